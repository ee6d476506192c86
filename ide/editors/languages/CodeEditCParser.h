#pragma once

#include "ide/editors/languages/CodeEditStandardParser.h"

// C and C++, with the MSP430 compiler's own keywords.
class CodeEditCParser : public CodeEditStandardParser {
public:
    CodeEditCParser();
};
