#pragma once

#include "tools/assembler/Preprocessor.h"
#include "tools/assembler/SourceReader.h"
#include "tools/support/ArgParse.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// What the command line sets for the whole run of the assembler.
struct AssemblerSettings {
    std::string outputFile;
    // Empty names get their defaults when assembly starts.
    std::string codeSection;
    std::string dataSection;
    std::string constSection;
    std::string vectorSection;
    std::string zeroedSection;
    bool debugInfo = false;
    bool warningsShown = true;
    bool warningsAreErrors = false;
    // "-S" symbols, in command-line order.
    std::vector<std::pair<std::string, int32_t>> predefinedSymbols;
};

// The assembler's options. Preprocessor options go to the preprocessor at once, so
// that they are in force before the first source is read.
class HasArgParse : public ArgParse {
public:
    HasArgParse(Diagnostics& diagnostics, AssemblerSettings& settings, Preprocessor& preprocessor,
        SourceReader& reader);

    int outputCount = 0;
    bool versionShown = false;
    // Source files in command-line order; the words live as long as the parser.
    std::vector<const char*> sourceFiles;

    const AssemblerSettings& assemblerSettings() const { return settings; }

protected:
    void argument(const char* word) override;

private:
    AssemblerSettings& settings;
    Preprocessor& preprocessor;
    SourceReader& reader;
};

// The value of a "-S" text: after the first "=", a signed number in the base its prefix
// gives ("0x" hexadecimal, a leading "0" octal, else decimal), read up to the first
// character that does not fit; -1 for a plain name.
std::pair<std::string, int32_t> parseSymbolDefinition(const std::string& text);

void writeAssemblerBanner(std::ostream& out);
void writeAssemblerUsage(std::ostream& out);

// Reads the command line (the words after the program name) and checks what assembly
// needs. Returns the status to end with, or -1 when the sources are to be assembled;
// the error and warning counts are then back at 0.
int readAssemblerCommandLine(
    HasArgParse& options, Diagnostics& diagnostics, int count, const char* const* words);
