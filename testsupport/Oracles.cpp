/*
 * Looks up checker programs on PATH and decides, by an environment variable, whether a missing one
 * fails the test.
 */
#include "testsupport/Oracles.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

#include <unistd.h>

namespace testsupport {

bool programOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    // An unset PATH is read as empty, so nothing is found.
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // Empty PATH entries, which a shell takes as the current folder, are passed over.
        if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

bool oraclesRequired()
{
    const char* value = std::getenv("ORV_REQUIRE_ORACLES");
    // Only the exact value 1 counts; "true" or "01" does not.
    return value && std::strcmp(value, "1") == 0;
}

void noteMissingOracle(const std::string& what)
{
    if (oraclesRequired())
        ADD_FAILURE() << what << " is not installed, and ORV_REQUIRE_ORACLES=1";
}

} // namespace testsupport
