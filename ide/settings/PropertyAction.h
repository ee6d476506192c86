#pragma once

#include "ide/widgets/VindleAction.h"

class PropertyValue;

// A toggle command that mirrors one Boolean environment setting: toggling it writes the
// setting ("Yes" or "No"), and every change of any setting makes it read its own again.
// The two directions meet without end only because the settings write nothing for a
// text they already hold.
class PropertyAction : public VindleAction {
    Q_OBJECT

public:
    PropertyAction(PropertyValue* setting, const QString& text, const QIcon& icon,
        const QString& menuText, const QKeySequence& key, QObject* parent, const char* name);

    PropertyValue* setting() const { return value; }

public slots:
    // Sets the check state and writes the same value to the setting.
    void setOn(bool on);
    // Reads the setting again.
    void settingChanged();

private:
    PropertyValue* value;
};
