/*
 * Adds a gtest listener that empties a folder at the start of each test.
 */
#include "testsupport/FreshSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

namespace testsupport {

namespace {

class FolderEmptier : public ::testing::EmptyTestEventListener {
public:
    explicit FolderEmptier(std::string folder)
        : folder(std::move(folder))
    {
    }

    void OnTestStart(const ::testing::TestInfo&) override
    {
        // With the error code, a folder that is missing gives an empty loop instead of an
        // exception. Only the entries are removed; the folder itself stays.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            std::filesystem::remove_all(entry.path(), error);
    }

private:
    std::string folder;
};

} // namespace

// The listener list takes ownership of the new object, so nothing here deletes it.
void emptyFolderBeforeEachTest(const std::string& folder)
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new FolderEmptier(folder));
}

} // namespace testsupport
