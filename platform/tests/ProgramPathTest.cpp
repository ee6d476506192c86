/*
 * Checks that programPath gives an absolute path ending in platform_tests, so renaming the test
 * executable breaks it.
 */
#include "platform/ProgramPath.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(ProgramPath, NamesThisTestProgram)
{
    std::string path = platform::programPath();
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(std::filesystem::path(path).is_absolute());
    EXPECT_EQ(std::filesystem::path(path).filename(), "platform_tests");
}
