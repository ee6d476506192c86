#pragma once

#include "ide/editors/languages/CodeEditParser.h"

// The scanner of the C-like languages: block and line comments, strings and character
// literals in either quote (a backslash at the line end continues them), "#" with the word
// glued to it, words looked up in the word lists, numbers and punctuation. Its subclasses
// only fill the word lists.
class CodeEditStandardParser : public CodeEditParser {
public:
    // The states it leaves between lines.
    enum State : std::int32_t {
        Normal = 0,
        InBlockComment = 1,
        InDoubleQuotedString = '"',
        InSingleQuotedString = '\'',
    };

    QChar* parseLine(const QChar* text, QChar* out) override;
};
