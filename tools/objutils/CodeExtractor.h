#pragma once

#include "tools/support/ArgParse.h"

#include <optional>
#include <ostream>
#include <set>
#include <string>

struct InternedString;

// The code extractor hex: writes the loadable (or the named) sections of an executable
// as load files in one of the code output formats, split into byte lanes for memories
// 2 or 4 bytes wide, with EEPROM sections in files of their own.
class HexArgParse : public ArgParse {
public:
    // The banner of -V goes to err at once.
    HexArgParse(Diagnostics& diagnostics, std::ostream& err);

    std::string format = "bin";
    unsigned blank = 0xFF;
    std::optional<std::string> prefix;
    std::optional<std::string> input;
    long long busWidth = 1;
    // Interned as written, so matching is exact and case-sensitive.
    std::set<const InternedString*> sectionNames;

    int formatCount = 0;
    int inputCount = 0;
    int outputCount = 0;
    int busWidthCount = 0;

protected:
    void argument(const char* word) override;

private:
    std::ostream& err;
};

// The file a lane of the code or the EEPROM image goes to.
std::string extractorFileName(
    const std::string& prefix, const std::string& format, int busWidth, int lane, bool eeprom);

// Runs one hex command line (argv[0] is the program name as invoked) and returns the
// exit status.
int runHex(int argc, const char* const* argv, std::ostream& err);
