#pragma once

#include <QString>

// Checks a whole document's syntax; on an error it gives the message and the position,
// counting lines and columns from 1.
class CodeSyntaxChecker {
public:
    virtual ~CodeSyntaxChecker() = default;
    virtual void setOptions(unsigned options) { (void)options; }
    // With non-zero options, setOptions is called with them first.
    bool check(const QString& text, QString& message, int& line, int& column, unsigned options)
    {
        if (options)
            setOptions(options);
        return checkText(text, message, line, column);
    }

protected:
    virtual bool checkText(const QString& text, QString& message, int& line, int& column) = 0;
};
