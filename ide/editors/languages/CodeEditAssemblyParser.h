#pragma once

#include "ide/editors/languages/CodeEditParser.h"

// MSP430 assembly. The fields of a line are told apart by the runs of white space before
// them: the word after the first run is the mnemonic or directive, register names anywhere
// else are registers, and a line that starts with "#" is a preprocessor line.
class CodeEditAssemblyParser : public CodeEditParser {
public:
    // The states it leaves between lines, as the C-like scanner's.
    enum State : std::int32_t {
        Normal = 0,
        InBlockComment = 1,
        InDoubleQuotedString = '"',
        InSingleQuotedString = '\'',
    };

    CodeEditAssemblyParser();
    QChar* parseLine(const QChar* text, QChar* out) override;

    QStringList registers() const { return registers_; }

private:
    QStringList registers_;
};
