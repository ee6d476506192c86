#pragma once

#include <QString>
#include <QWidget>

class InstallApplication;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// The base of every wizard page: the texts the frame shows in its header and on its
// buttons while the page is visible, and which of the buttons are disabled.
class InstallWizardDialog : public QWidget {
    Q_OBJECT
public:
    // Bits of buttonFlags.
    enum ButtonFlag { HelpDisabled = 1, BackDisabled = 2, NextDisabled = 4, CancelDisabled = 8 };

    InstallWizardDialog(InstallApplication* application, const QString& title,
        const QString& subtitle, int buttonFlags, const QString& helpText = QStringLiteral("&Help"),
        const QString& backText = QStringLiteral("<&Back"),
        const QString& nextText = QStringLiteral("&Next>"),
        const QString& cancelText = QStringLiteral("&Cancel"));

    const QString& title() const { return titleText; }
    const QString& subtitle() const { return subtitleText; }
    // Sets both; the frame shows them at its next refresh.
    void setTitle(const QString& title, const QString& subtitle);
    const QString& helpText() const { return help; }
    const QString& backText() const { return back; }
    const QString& nextText() const { return next; }
    const QString& cancelText() const { return cancel; }
    int buttonFlags() const { return flags; }
    // Changes the flags and lets the frame refresh its buttons.
    void setButtonFlags(int buttonFlags);
    InstallApplication* application() const { return owner; }

signals:
    void stateChanged(InstallWizardDialog* dialog);

protected:
    QVBoxLayout* pageLayout;

private:
    QString titleText;
    QString subtitleText;
    QString help;
    QString back;
    QString next;
    QString cancel;
    int flags;
    InstallApplication* owner;
};

// A page that shows one text, expanded as a template when the page is made.
class InstallTextDialog : public InstallWizardDialog {
    Q_OBJECT
public:
    InstallTextDialog(InstallApplication* application, const QString& title,
        const QString& subtitle, const QString& text, int buttonFlags,
        const QString& helpText = QStringLiteral("&Help"),
        const QString& backText = QStringLiteral("<&Back"),
        const QString& nextText = QStringLiteral("&Next>"),
        const QString& cancelText = QStringLiteral("&Cancel"));

    // Shows the text as given: callers expand it first.
    void setText(const QString& text);
    QString text() const;

protected:
    // The text's area, which scrolls when the text is longer than the page.
    QScrollArea* textArea() const { return area; }

private:
    QScrollArea* area;
    QLabel* label = nullptr;
};
