#pragma once

#include <QDialog>

class QString;

// The buttons of the installer's message box, as bits of a set; they stand in this order
// from left to right.
enum InstallButton {
    InstallButtonYes = 0x1,
    InstallButtonYesToAll = 0x2,
    InstallButtonOk = 0x4,
    InstallButtonRetry = 0x8,
    InstallButtonNo = 0x10,
    InstallButtonNoToAll = 0x20,
    InstallButtonIgnore = 0x40,
    InstallButtonIgnoreAll = 0x80,
    InstallButtonCancel = 0x100,
};

// A question with a bold heading, a rich-text message and a row of buttons chosen by a bit
// set; it ends with the bit of the pressed button, or 0 when closed by Escape or the
// title bar. Heading and message are expanded as installer templates.
class InstallCheckMessageBox : public QDialog {
    Q_OBJECT
public:
    InstallCheckMessageBox(const QString& heading, const QString& text, int buttons,
        int defaultButton, QWidget* parent = nullptr);

public slots:
    void buttonClicked(int button);
};

// Shows the box over the wizard and returns its result.
int messageBox(const QString& heading, const QString& text, int buttons, int defaultButton);
// Yes, Yes to All, No, No to All and Cancel.
int question(const QString& heading, const QString& text, int defaultButton);
