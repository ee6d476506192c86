/*
 * Appends program output to a read-only text view, through a cursor of its own rather than the
 * view's.
 */
#include "ide/debugwindows/StandInTerminal.h"

#include <QTextCursor>

StandInTerminal::StandInTerminal(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("$ide_debug_terminal_window"));
    setReadOnly(true);
}

void StandInTerminal::writeOutput(const QString& text)
{
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
}
