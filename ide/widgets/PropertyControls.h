#pragma once

#include "ide/widgets/VindleAction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMap>
#include <QString>
#include <QStringList>

class EnvironmentPropertyValue;
class PropertyValue;

// One of several commands that each stand for one value of a setting; in an exclusive
// group the one that matches the setting is on.
class PropertyValueAction : public VindleAction {
    Q_OBJECT

public:
    PropertyValueAction(PropertyValue* setting, const QString& valueText, const QString& menuText,
        const QKeySequence& key, QObject* parent, const char* name);

    PropertyValue* setting() const { return value; }
    const QString& valueText() const { return text_; }

public slots:
    // Switched on, the action writes its value text; switched off, it writes nothing.
    void setOn(bool on);
    // Switches the action on when the setting holds its value text; never off.
    void settingChanged();

private:
    PropertyValue* value;
    QString text_;
};

// An editable combo box whose items are a string-list history setting, most recent first.
class PropertyHistoryComboBox : public QComboBox {
    Q_OBJECT

public:
    PropertyHistoryComboBox(EnvironmentPropertyValue* history, QWidget* parent = nullptr);

    EnvironmentPropertyValue* history() const { return setting; }
    // Puts the current text first in the history (at most ten entries); an empty text is
    // not kept.
    void addCurrentToHistory();

public slots:
    // Fills the box from the history and makes its first entry current.
    void propertyChanged();

private:
    EnvironmentPropertyValue* setting;
};

// A check box bound to a Boolean setting: toggling writes it, and a write elsewhere checks
// or unchecks the box without writing it back. A value that is no environment setting is
// written but not followed.
class PropertyCheckBox : public QCheckBox {
    Q_OBJECT

public:
    PropertyCheckBox(PropertyValue* setting, const QString& text, QWidget* parent = nullptr);

    PropertyValue* setting() const { return value; }

public slots:
    void stateChanged(int state);
    void propertyChanged();

private:
    PropertyValue* value;
};

// The file types the IDE knows, each a filter text (a description, '|', and the extensions
// without dots separated by ';') with flags; flag 1 marks a type offered in filter lists.
class FileFilterTable {
public:
    // The filter texts whose flags share a bit with the mask, in the order of their texts.
    static QStringList filters(int mask);
    // Every filter text, those left out of filter lists too.
    static QStringList allFilters();
    // The description of the first type that lists the extension (compared exactly), or
    // "Other Files".
    static QString filterName(const QString& extension);

private:
    static const QMap<QString, int>& table();
};
