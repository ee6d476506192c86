#pragma once

// ctest runs every test in a process of its own, with a settings folder that starts empty. A
// test program run whole keeps one folder for all its tests; emptying it before each test
// gives every test the same start as under ctest, so that no test reads what another stored.

#include <string>

namespace testsupport {

// From the next test on, empties the folder (which the program made for its settings, never
// a user's own) before each test starts.
void emptyFolderBeforeEachTest(const std::string& folder);

} // namespace testsupport
