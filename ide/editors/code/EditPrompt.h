#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// A question an editor puts to the user: a message box with buttons of its own. The
// editors ask only through askEditPrompt, so a test (or a program without windows)
// installs a handler that answers instead of a modal box nobody can reach.
struct EditPrompt {
    enum Icon { Information, Warning, Critical, Question };
    Icon icon = Warning;
    QString caption;
    QString text;
    // Button texts, "&" before a shortcut letter.
    QStringList buttons;
    int defaultButton = 0;
    // The button that Escape and the window's close button press; -1 for none, when
    // they press the default button.
    int escapeButton = -1;
};

// Answers with the index of the pressed button.
using EditPromptHandler = std::function<int(const EditPrompt&)>;
// An empty handler restores the message box.
void setEditPromptHandler(EditPromptHandler handler);
// Shows the prompt over the parent (the application's active window when null) and
// returns the index of the pressed button.
int askEditPrompt(const EditPrompt& prompt, QWidget* parent = nullptr);

// Asks for a file name to save under; the empty text when the user cancels.
using SaveFileNameHandler = std::function<QString(const QString& start)>;
void setSaveFileNameHandler(SaveFileNameHandler handler);
QString askSaveFileName(const QString& start, QWidget* parent = nullptr);
