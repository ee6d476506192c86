#pragma once

#include "tools/objutils/SectionListing.h"
#include "tools/support/ArgParse.h"

#include <ostream>
#include <string>

class ZelkModule;
class ZelkScope;
class ZelkSymbol;

// The object file dumper dumrik: prints what a Zelk object file or executable holds.
class DumrikArgParse : public ArgParse {
public:
    DumrikArgParse(Diagnostics& diagnostics, SourceLine& sourceLines);

    bool attributes = false;
    bool publics = false;
    bool symbols = false;
    bool scopes = false;
    bool listing = false;
    bool sectionTable = false;
    bool entryPoints = false;
    bool linkPriority = false;
    bool externals = false;
    bool profiling = false;
    bool allBytes = false;
    bool sourceLines = false;
    bool trace = false;
    bool version = false;
    std::string input;
    std::string output;

    int inputCount = 0;
    int outputCount = 0;

protected:
    void argument(const char* word) override;
};

// The listing as dumrik prints it: every line and a line end on the stream.
class MyDumpSections : public DumpSections {
public:
    explicit MyDumpSections(std::ostream& out);

protected:
    void emitLine(const std::string& text, int32_t address, int32_t byteCount) override;

private:
    std::ostream& out;
};

// The parts of a dump, each written to out.
void dumpSymbolLine(std::ostream& out, ZelkSymbol* symbol);
void dumpAttributes(std::ostream& out, ZelkModule* module);
void dumpPublics(std::ostream& out, ZelkModule* module);
void dumpSymbols(std::ostream& out, ZelkModule* module);
void dumpScopes(std::ostream& out, ZelkScope* outermost);
void dumpSectionTable(std::ostream& out, ZelkModule* module);
void dumpEntryPoints(std::ostream& out, ZelkModule* module);
void dumpLinkPriority(std::ostream& out, ZelkModule* module);

// Runs one dumrik command line (argv[0] is the program name as invoked) and returns the
// exit status: 0 after a dump, 1 after command-line errors or when the input could not
// be read as an object file.
int runDumrik(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
