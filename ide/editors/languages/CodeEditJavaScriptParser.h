#pragma once

#include "ide/editors/languages/CodeEditStandardParser.h"

// JavaScript: the C-like scanner with the keywords and the reserved words; true, false and null
// stay plain text.
class CodeEditJavaScriptParser : public CodeEditStandardParser {
public:
    CodeEditJavaScriptParser();
};
