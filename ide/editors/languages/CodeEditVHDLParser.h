#pragma once

#include "ide/editors/languages/CodeEditParser.h"

// VHDL. A tick right after an identifier (spaces between allowed) is the attribute operator;
// elsewhere it opens a character literal.
class CodeEditVHDLParser : public CodeEditParser {
public:
    // The states it leaves between lines: VHDL has no block comments.
    enum State : std::int32_t {
        Normal = 0,
        InDoubleQuotedString = '"',
        InSingleQuotedString = '\'',
    };

    CodeEditVHDLParser();
    QChar* parseLine(const QChar* text, QChar* out) override;
};
