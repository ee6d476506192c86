#pragma once

#include "ide/editors/languages/CodeEditParser.h"

// The Serial Vector Format of JTAG boundary scan. Statements are coloured line by line, so
// the state stays as it is; words are looked up in lower case.
class CodeEditSVFParser : public CodeEditParser {
public:
    CodeEditSVFParser();
    QChar* parseLine(const QChar* text, QChar* out) override;

    QStringList commandWords() const { return commandWords_; }
    QStringList parameterWords() const { return parameterWords_; }

private:
    QStringList commandWords_;
    QStringList parameterWords_;
};
