#pragma once

#include "tools/linker/HLinker.h"

// The linker that the program creates: the MSP430 optimizer, the option "-fcpu6" and
// the writing of the executable or a load file.
class HMSP430Linker : public HLinker {
public:
    HMSP430Linker(LinkerDiagnostics& diagnostics, std::ostream& out);

    void writeOutput() override;
    bool handleOption(const std::string& word) override;
};

// The program: the linker over the words after the program name, reporting to err and
// writing progress and the map to out. Returns the exit status.
int ostrelMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
