#pragma once

#include "ide/editors/languages/CodeEditParser.h"

// XML. Unlike the other parsers it writes a marker before every character of plain text,
// and a line starts with the marker of the state it begins in.
class CodeEditXMLParser : public CodeEditParser {
public:
    // The states it leaves between lines.
    enum State : std::int32_t {
        InText = 0,
        InComment = 1,
        InTag = 2,
        InProcessingInstruction = 3,
        InAttributeValue = 4,
    };

    QChar* parseLine(const QChar* text, QChar* out) override;
    QString delimiters() const override;
};
