/*
 * Exercises createPrivateFile and randomBytes against the real file system and random source. The
 * file test makes one file, then tries the same name again and checks that contents and folder are
 * unchanged.
 */
#include "platform/PrivateFile.h"
#include "platform/RandomBytes.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TempDir {
    std::filesystem::path path;
    TempDir()
    {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string.
        std::string pattern = (std::filesystem::temp_directory_path() / "orvfileXXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

std::string contentsOf(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(PrivateFile, MadeWholeForThisUserAndNeverReplaced)
{
    TempDir folder;
    const std::filesystem::path path = folder.path / "key";
    // The explicit length of 5 carries the zero byte through; a plain literal would end after
    // "ab".
    ASSERT_TRUE(platform::createPrivateFile(path.string(), std::string("ab\0cd", 5)));
    struct stat status;
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // The mask drops the file type bits but keeps setuid, setgid and sticky, so 0600 must match
    // exactly.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(contentsOf(path), std::string("ab\0cd", 5));

    errno = 0;
    EXPECT_FALSE(platform::createPrivateFile(path.string(), "other"));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(contentsOf(path), std::string("ab\0cd", 5));
    // Nothing of the attempts is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path),
                  std::filesystem::directory_iterator()),
        1);
    EXPECT_FALSE(platform::createPrivateFile((folder.path / "missing/key").string(), "x"));
}

TEST(RandomBytes, FillsTheBuffer)
{
    std::array<unsigned char, 64> first {};
    std::array<unsigned char, 64> second {};
    ASSERT_TRUE(platform::randomBytes(first.data(), first.size()));
    ASSERT_TRUE(platform::randomBytes(second.data(), second.size()));
    // Both buffers start as zeros, so calls that wrote nothing would leave them equal.
    EXPECT_NE(first, second);
}
