/*
 * Runs real child processes and loads a small test library to check the Process and shared library
 * wrappers. Most process tests start a shell command, read its captured output to the end and then
 * wait for the exit code. The detached case has no such channel and is observed through a file the
 * child writes.
 */
#include "platform/Process.h"
#include "platform/SharedLibrary.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// A file that cannot be opened reads as empty text, which the polling in the detached test relies
// on.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct TempDir {
    std::filesystem::path path;
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvprocXXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

platform::ProcessOptions capturing()
{
    platform::ProcessOptions options;
    options.captureOutput = true;
    return options;
}

} // namespace

TEST(Process, ArgumentsArriveWholeAndExitCodeComesBack)
{
    const std::string tricky = "C:/Program Files/\"quoted\" name's \\ $HOME `x` ; | *";
    platform::Process p;
    // The word after the script becomes $0, so the tricky text is $1 and $# is 1. printf repeats
    // its format for each argument, giving two lines.
    ASSERT_TRUE(
        p.start({ "sh", "-c", "printf '%s\\n' \"$#\" \"$1\"; exit 7", "sh", tricky }, capturing()))
        << p.errorText();
    EXPECT_EQ(p.readAllOutput(), "1\n" + tricky + "\n");
    EXPECT_EQ(p.wait(), 7);
    // A second wait has no child left to reap, so the code must have been kept from the first.
    EXPECT_EQ(p.wait(), 7);
}

TEST(Process, StandardErrorIsCapturedWithOutput)
{
    platform::Process p;
    ASSERT_TRUE(p.start({ "sh", "-c", "echo out; echo err >&2" }, capturing()));
    EXPECT_EQ(p.readAllOutput(), "out\nerr\n");
    EXPECT_EQ(p.wait(), 0);
}

TEST(Process, WorkingDirectoryIsUsed)
{
    TempDir dir;
    platform::Process p;
    platform::ProcessOptions options = capturing();
    options.workingDirectory = dir.path.string();
    ASSERT_TRUE(p.start({ "pwd", "-P" }, options));
    // pwd -P prints the path with links resolved, so the expected folder is resolved too.
    EXPECT_EQ(p.readAllOutput(), std::filesystem::canonical(dir.path).string() + "\n");
    EXPECT_EQ(p.wait(), 0);
}

TEST(Process, MissingWorkingDirectoryFailsToStart)
{
    platform::ProcessOptions options;
    options.workingDirectory = "/nonexistent/orvane-folder";
    platform::Process p;
    EXPECT_FALSE(p.start({ "true" }, options));
}

TEST(Process, SignalEndIsReportedLikeAShell)
{
    platform::Process p;
    ASSERT_TRUE(p.start({ "sh", "-c", "kill -9 $$" }));
    // The shell kills itself with signal 9, which is reported as 137.
    EXPECT_EQ(p.wait(), 128 + 9);
}

TEST(Process, MissingProgramFailsToStart)
{
    platform::Process p;
    EXPECT_FALSE(p.start({ "/nonexistent/orvane-no-such-program" }));
    EXPECT_NE(p.errorText().find("cannot start"), std::string::npos);
    // With no child started, wait gives -1, a value outside the exit codes 0 to 255.
    EXPECT_EQ(p.wait(), -1);
    platform::Process empty;
    EXPECT_FALSE(empty.start({}));
}

TEST(Process, DetachedChildRunsWithoutBeingWaitedFor)
{
    TempDir dir;
    const auto marker = dir.path / "done";
    {
        platform::ProcessOptions options;
        options.detached = true;
        // This object is destroyed at the end of the block, before the marker is looked at.
        platform::Process p;
        ASSERT_TRUE(p.start({ "sh", "-c", "echo ran > \"$1\"", "sh", marker.string() }, options));
    }
    // Polls up to 500 times at 10 ms, so a child that fails to write ends the test after about
    // five seconds.
    for (int i = 0; i < 500 && readFile(marker).empty(); ++i)
        platform::sleepMs(10);
    EXPECT_EQ(readFile(marker), "ran\n");
}

TEST(Process, SleepWaitsAtLeastTheTime)
{
    auto before = std::chrono::steady_clock::now();
    platform::sleepMs(20);
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(20));
}

TEST(SharedLibrary, LoadsResolvesAndFrees)
{
    platform::LibraryHandle library = platform::loadLibrary(ORV_TEST_LIBRARY);
    ASSERT_NE(library, nullptr) << platform::lastLibraryError();
    // The cast is unchecked: the type must match the function in the test library, and the pointer
    // is valid only until the library is freed.
    auto answer = reinterpret_cast<int (*)()>(platform::resolveSymbol(library, "orvTestAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(platform::resolveSymbol(library, "orvNoSuchFunction"), nullptr);
    EXPECT_TRUE(platform::freeLibrary(library));
}

TEST(SharedLibrary, RefusesRelativeAndMissingPaths)
{
    // Keeps just the file name, so the refusal is about the form of the path.
    const std::string name = std::filesystem::path(ORV_TEST_LIBRARY).filename().string();
    EXPECT_EQ(platform::loadLibrary(name), nullptr);
    EXPECT_NE(platform::lastLibraryError().find("absolute"), std::string::npos);
    EXPECT_EQ(platform::loadLibrary("/nonexistent/libnothing.so"), nullptr);
    EXPECT_FALSE(platform::lastLibraryError().empty());
    EXPECT_FALSE(platform::freeLibrary(nullptr));
}
