#include "ide/settings/FindComboBoxes.h"

#include "core/EnvironmentSettings.h"

FindStringComboBox::FindStringComboBox(QWidget* parent)
    : PropertyHistoryComboBox(EnvironmentSettings::current()->findHistory, parent)
{
    connect(this, &QComboBox::editTextChanged, this, &FindStringComboBox::textChanged);
}

ReplaceStringComboBox::ReplaceStringComboBox(QWidget* parent)
    : PropertyHistoryComboBox(EnvironmentSettings::current()->replaceHistory, parent)
{
    connect(this, &QComboBox::editTextChanged, this, &ReplaceStringComboBox::textChanged);
}
