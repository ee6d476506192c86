#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>

// Every question and notice the main window and start-up put to the user goes through
// askUser. Without an installed answer a modal message box runs; a test installs one and
// answers as the user would, and is never left in a modal loop.
struct ShellQuestion {
    QMessageBox::Icon icon = QMessageBox::Warning;
    QWidget* parent = nullptr;
    QString caption;
    QString text;
    // The first button is the default; Cancel, where present, the escape button.
    QList<QMessageBox::StandardButton> buttons { QMessageBox::Ok };
    // Texts that replace the standard buttons' own, in the order of the buttons; empty
    // keeps the standard texts.
    QStringList buttonTexts;
};

using ShellAnswer = std::function<QMessageBox::StandardButton(const ShellQuestion&)>;

QMessageBox::StandardButton askUser(const ShellQuestion& question);
// An empty function restores the message boxes.
void setShellAnswer(ShellAnswer answer);

// Routes the core's message boxes and its beep through askUser and the toolkit.
void installCoreHandlers();
