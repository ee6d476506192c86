#pragma once

#include <QDialog>
#include <QString>

class PropertyValue;
class QCheckBox;

// A yes-or-no question that the user may switch off through a boolean setting: once the
// setting reads false the question is no longer asked and counts as yes. Callers use the
// two confirm functions and never build the dialog themselves.
class ConfirmDialog : public QDialog {
    Q_OBJECT
public:
    ConfirmDialog(const QString& caption, const QString& text, const QString& checkText,
        PropertyValue* setting, QWidget* parent = nullptr);

    // True when the user answers yes, or at once when the setting is off.
    static bool confirm(const QString& caption, const QString& text, const QString& checkText,
        PropertyValue* setting, QWidget* parent = nullptr);
    // The same with the check text "Display this warning next time".
    static bool confirm(const QString& caption, const QString& text, PropertyValue* setting,
        QWidget* parent = nullptr);

    QCheckBox* checkBox() const { return checkBox_; }

public slots:
    void yesClicked();
    void noClicked();
    void stateChanged(int state);

protected:
    void showEvent(QShowEvent* event) override;

private:
    PropertyValue* setting_ = nullptr;
    QCheckBox* checkBox_ = nullptr;
};
