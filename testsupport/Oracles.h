#pragma once

// Independent checkers of the tests' results (mspdebug, srecord, duktape, mujs, xmllint,
// python3, the msp430mcu device data): a developer without them still runs the rest of a
// test suite, but the test command sets ORV_REQUIRE_ORACLES=1, so there a missing checker
// fails its test instead of leaving the run green.

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// Whether an executable of that name is on PATH.
bool programOnPath(const std::string& name);

// Whether ORV_REQUIRE_ORACLES=1 asks for every checker.
bool oraclesRequired();

// For a test that compares with several checkers and goes on with those it finds: a missing
// one fails the test when every checker is required, and is passed over otherwise.
void noteMissingOracle(const std::string& what);

} // namespace testsupport

// Ends the test (or the SetUp, or the void helper it is used in) when the checker is not
// available: as a failure when every checker is required, otherwise as a skip.
#define ORV_REQUIRE_ORACLE(available, what)                                                        \
    do {                                                                                           \
        if (!(available)) {                                                                        \
            if (::testsupport::oraclesRequired())                                                  \
                GTEST_FAIL() << (what) << " is not installed, and ORV_REQUIRE_ORACLES=1";          \
            else                                                                                   \
                GTEST_SKIP() << (what) << " is not installed";                                     \
        }                                                                                          \
    } while (false)

// The same for a program looked up on PATH.
#define ORV_REQUIRE_PROGRAM(name) ORV_REQUIRE_ORACLE(::testsupport::programOnPath(name), name)
