#pragma once

#include "ide/widgets/TextLogWidget.h"
#include "target/debugio/DebugIOTerminal.h"

#include <QStringList>
#include <QWidget>

class QContextMenuEvent;
class QKeyEvent;

// The console of the program under debug. The debug I/O server writes the program's
// output here and reads its input from what the user typed ahead, a line only once Return
// ended it. Typed input is echoed at once and stays below any output written later.
//
// The log always ends with the pending input exactly as typed: the first pending entry
// within the log's last line, one log line per further entry. Output lifts that echo
// off, goes in its place and puts the echo back; reading takes from the front of the
// queue and leaves the log alone, so what was read stays above later output.
class TargetIOServerTerminal : public TextLogWidget, public DebugIOTerminal {
public:
    explicit TargetIOServerTerminal(QWidget* parent = nullptr);
    ~TargetIOServerTerminal() override;

    void resetInput();
    void typeCharacter(QChar c);
    void backspace();
    // Typed input not yet read, oldest first. Never empty: the last entry is the line
    // being typed, every one before it was ended with Return.
    const QStringList& pendingInput() const { return inputLines; }

    // Clearing the log drops the typed-ahead input with it.
    void clear() override;
    // Typing, pasting and Return all come here.
    void userInput(const QString& text) override;

    void writeOutput(const QString& text) override;
    bool hasInput() const override;
    int completeLineCount() const override;
    void readChar(QChar& c) override;
    QString readLine() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QStringList inputLines;
};

// The "Debug I/O Terminal" tool window around the terminal.
class TargetIOServerWindow : public QWidget {
public:
    explicit TargetIOServerWindow(QWidget* parent = nullptr);
    ~TargetIOServerWindow() override;

    TargetIOServerTerminal* terminal() const { return terminal_; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    TargetIOServerTerminal* terminal_;
};
