#pragma once

#include "ide/editors/languages/CodeEditStandardParser.h"

// Batch files: the C-like scanner with the lower-case command words. A rem line is no comment: rem
// is a keyword and the rest is scanned as usual.
class CodeEditBatchParser : public CodeEditStandardParser {
public:
    CodeEditBatchParser();
};
