#pragma once

#include <QChar>
#include <QString>

// The console of the program under debug, as the target I/O server sees it. The IDE's
// terminal window implements it. Typed input is a queue of lines: every line but the
// last was ended with Return; the last is the line still being typed.
class DebugIOTerminal {
public:
    virtual ~DebugIOTerminal() = default;

    virtual void writeOutput(const QString& text) = 0;
    // True when a line was ended or the line being typed is not empty.
    virtual bool hasInput() const = 0;
    // The number of lines ended with Return.
    virtual int completeLineCount() const = 0;
    // Takes the first typed character; the end of a completed line reads as '\n'. With
    // no input the character is null and nothing changes.
    virtual void readChar(QChar& c) = 0;
    // Takes the first completed line without its line end (an empty line is an empty,
    // not null, string); the null string when no line is completed.
    virtual QString readLine() = 0;
};
