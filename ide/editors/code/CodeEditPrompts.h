#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// The questions the code editor asks the user: message boxes, the go-to-line number and
// the save-as file name. They go through installable handlers so that tests (and a host
// with dialogs of its own) answer them; without a handler the toolkit's dialogs ask.

struct CodeEditMessage {
    enum Icon { Information, Warning, Question };
    QWidget* parent = nullptr;
    Icon icon = Warning;
    QString caption;
    QString text;
    // Button texts, with '&' marking the accelerator. An empty list is one "OK" button.
    QStringList buttons;
    int defaultButton = 0;
    // The button that Escape (or closing the box) chooses; -1 for none.
    int escapeButton = -1;
    // The box's object name; empty for none.
    QString objectName;
};

struct CodeEditIntegerQuestion {
    QWidget* parent = nullptr;
    QString caption;
    QString label;
    int value = 0;
    int minimum = 0;
    int maximum = 0;
    int step = 1;
};

struct CodeEditFileQuestion {
    QWidget* parent = nullptr;
    // The file the dialog starts at; empty for the current folder.
    QString start;
    // The dialog's caption, name filter ("*.xml") and object name; empty for none.
    QString caption;
    QString filter;
    QString objectName;
};

struct CodeEditPromptHandlers {
    // The index of the chosen button.
    std::function<int(const CodeEditMessage&)> message;
    // The number, or nothing when the user cancelled.
    std::function<std::optional<int>(const CodeEditIntegerQuestion&)> integer;
    // The chosen file, or an empty text when the user cancelled.
    std::function<QString(const CodeEditFileQuestion&)> saveFileName;
    // The file to read, or an empty text when the user cancelled.
    std::function<QString(const CodeEditFileQuestion&)> openFileName;
};

// Replaces the handlers; an empty member asks with the toolkit's dialog.
void setCodeEditPromptHandlers(CodeEditPromptHandlers handlers);
const CodeEditPromptHandlers& codeEditPromptHandlers();

int askCodeEditMessage(const CodeEditMessage& message);
std::optional<int> askCodeEditInteger(const CodeEditIntegerQuestion& question);
QString askCodeEditSaveFileName(const CodeEditFileQuestion& question);
QString askCodeEditOpenFileName(const CodeEditFileQuestion& question);
