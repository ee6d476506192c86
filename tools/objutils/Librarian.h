#pragma once

#include "tools/support/ArgParse.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The librarian bundra: creates library archives from files, lists them, removes
// members and replaces members.

class BundraArgParse : public ArgParse {
public:
    enum Operation { List, Create, Remove, Replace };

    // The banner goes to out, at once for -V.
    BundraArgParse(Diagnostics& diagnostics, std::ostream& out);

    Operation operation = List;
    bool verbose = false;
    std::optional<std::string> archivePath;
    std::vector<std::string> files;

protected:
    void argument(const char* word) override;

private:
    std::ostream& out;
};

// Runs one bundra command line (argv[0] is the program name as invoked) and returns
// the exit status: 0, or 1 after a fatal error or an abandoned update.
int runBundra(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
