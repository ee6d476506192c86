/*
 * Ties a checkable action to a property value in both directions.
 */
#include "ide/settings/PropertyAction.h"

#include "core/EnvironmentSettings.h"
#include "core/PropertyValue.h"

PropertyAction::PropertyAction(PropertyValue* setting, const QString& text, const QIcon& icon,
    const QString& menuText, const QKeySequence& key, QObject* parent, const char* name)
    : VindleAction(text, icon, menuText, key, parent, name, false)
    , value(setting)
{
    setCheckable(true);
    setStatusTip(value->propertyClass()->description());
    // Runs before toggled is connected, so the first state is written once, by setOn itself.
    setOn(value->toBool());
    connect(this, &QAction::toggled, this, [this](bool on) { value->setValue(on); });
    if (EnvironmentSettings* settings = EnvironmentSettings::current())
        connect(
            settings, &EnvironmentSettings::settingChanged, this, &PropertyAction::settingChanged);
}

void PropertyAction::setOn(bool on)
{
    setChecked(on);
    // When the check state changed, toggled has already written this; the line matters when it did
    // not.
    value->setValue(on);
}

void PropertyAction::settingChanged()
{
    setOn(value->toBool());
}
