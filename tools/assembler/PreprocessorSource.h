#pragma once

// Internal to the preprocessor's implementation files.
#include "tools/assembler/Preprocessor.h"

#include <string>

struct Preprocessor::Source {
    std::string name;
    // Base for quoted includes and for relative names in line markers.
    std::string directory;
    std::string buffer;
    size_t position = 0;
    // Line of the next character to be read.
    int line = 1;
    // Line on which the row being processed began.
    int rowLine = 1;
    // Open conditionals when the file was entered.
    size_t conditionalDepth = 0;
    bool missingFinalNewline = false;
};

enum PpKeyword {
    KwNone = 0,
    KwIf,
    KwIfdef,
    KwIfndef,
    KwElif,
    KwElse,
    KwEndif,
    KwInclude,
    KwDefine,
    KwUndef,
    KwLine,
    KwError,
    KwWarning,
    KwRemark,
    KwPragma,
    KwEval,
    KwDefined,
    KwLineMacro,
    KwFileMacro,
    KwDateMacro,
    KwTimeMacro,
};

// Joins the texts of a row up to its newline, a blank where white space stood.
std::string rowText(const PpRow& row, size_t start);
