#pragma once

#include "ide/editors/languages/CodeEditStandardParser.h"

// Java: the C-like scanner with Java's keywords and literal words.
class CodeEditJavaParser : public CodeEditStandardParser {
public:
    CodeEditJavaParser();
};
