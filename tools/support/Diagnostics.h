#pragma once

#include <iostream>
#include <string>

// The diagnostic sink of a command-line tool: one per process, created before the
// option parser and kept until exit. Every report, located or not, is counted here.
class Diagnostics {
public:
    explicit Diagnostics(const char* programName, std::ostream& stream = std::cerr)
        : programName(programName ? programName : "")
        , stream(stream)
    {
    }

    // Counts an error and returns the stream after the program name; the caller writes
    // the text and std::endl.
    std::ostream& error()
    {
        ++errors;
        stream << programName << ": ";
        return stream;
    }

    std::string programName;
    std::ostream& stream;
    int errors = 0;
    int warnings = 0;
};
