#pragma once

// The linker's forms of report over the tool's diagnostic sink: plain and counted as
// an error, a warning, a fatal report that is not counted, and an error located at a
// source position.

#include "tools/support/Diagnostics.h"

#include <string>

class ZelkLocus;

class LinkerDiagnostics {
public:
    explicit LinkerDiagnostics(Diagnostics& sink)
        : sink(sink)
    {
    }

    void error(const std::string& text);
    void warning(const std::string& text);
    void fatal(const std::string& text);
    // "file(line): error: text"; "<no file>" stands for a locus without a file.
    void locatedError(const ZelkLocus* locus, const std::string& text);
    // The program name and the text, counted as nothing.
    void note(const std::string& text);

    int errorCount() const { return sink.errors; }
    int warningCount() const { return sink.warnings; }

    Diagnostics& sink;
};
