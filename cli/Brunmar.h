#pragma once

#include "tools/support/ArgParse.h"

#include <QString>

#include <iosfwd>

// The options of the command-line build tool.
class BrunmarArgParse : public ArgParse {
public:
    explicit BrunmarArgParse(Diagnostics& diagnostics);

    // Build flags for the build system: 7 for a clean, or-ed with 2 for a rebuild and
    // with 8 unless verbose.
    int buildFlags() const;

    QString configuration;
    QString solutionFile;
    QString projectName;
    QString solutionName;
    bool batch = false;
    bool clean = false;
    bool echo = false;
    bool show = false;
    bool rebuild = false;
    bool verbose = false;
    // Set by -help: the usage text is printed and the run ends.
    bool help = false;

protected:
    void argument(const char* word) override;

private:
    void defineMacro(const char* argument);
};

// The build tool's usage text.
void printBrunmarUsage(std::ostream& out);

// The whole build tool: start-up, option checks, the build. Output goes to out (the
// builder's lines and the "can't find" lists) and err (usage, diagnostics and failures).
int brunmarMain(int argc, char** argv, std::ostream& out, std::ostream& err);
