// bundra as users run it: the program from the build tree's bin/, with the archive
// layout checked by an independent reader (python3's struct).
#include "objfmt/archive/tests/ArchiveFiles.h"

#include "core/tests/FileSizeLimit.h"
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Outcome {
    int status;
    std::string output; // standard output and error together
};

class BundraCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeFile(folder.path("start.hzo"), std::string("\x01\x02\x03\x00\xff", 5));
        writeFile(folder.path("main.hzo"), std::string(3000, 'm'));
        writeFile(folder.path("empty.hzo"), "");
    }

    Outcome run(std::vector<std::string> arguments)
    {
        platform::Process process;
        platform::ProcessOptions options;
        options.workingDirectory = folder.root.string();
        options.captureOutput = true;
        if (!process.start(arguments, options))
            return { -1, process.errorText() };
        std::string output = process.readAllOutput();
        return { process.wait(), output };
    }

    Outcome bundra(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), std::string(ORV_BIN_DIR) + "/bundra");
        return run(arguments);
    }

    Outcome checkArchive(std::vector<std::string> members)
    {
        members.insert(members.begin(),
            { "python3", std::string(ORV_TEST_DATA) + "/check_archive.py", "lib.hza" });
        return run(members);
    }

    ScratchFolder folder;
};

TEST_F(BundraCommandTest, CreateListAndRemove)
{
    Outcome created = bundra({ "-c", "lib.hza", "start.hzo", "main.hzo", "empty.hzo" });
    ASSERT_EQ(created.status, 0) << created.output;
    EXPECT_EQ(created.output, "");
    Outcome checked = checkArchive({ "start.hzo", "main.hzo", "empty.hzo" });
    EXPECT_EQ(checked.status, 0) << checked.output;

    Outcome listed = bundra({ "-t", "lib.hza" });
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.output,
        "start.hzo             5\n"
        "main.hzo              3000\n"
        "empty.hzo             0\n");

    Outcome removed = bundra({ "-d", "lib.hza", "main.hzo" });
    EXPECT_EQ(removed.status, 0) << removed.output;
    checked = checkArchive({ "start.hzo", "empty.hzo" });
    EXPECT_EQ(checked.status, 0) << checked.output;
}

TEST_F(BundraCommandTest, AMissingMemberLeavesTheArchiveByteIdentical)
{
    ASSERT_EQ(bundra({ "-c", "lib.hza", "start.hzo", "main.hzo" }).status, 0);
    std::string before = readFile(folder.path("lib.hza"));
    Outcome outcome = bundra({ "-d", "lib.hza", "other.hzo" });
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(
        outcome.output, std::string(ORV_BIN_DIR) + "/bundra: warning: other.hzo not in archive.\n");
    EXPECT_EQ(readFile(folder.path("lib.hza")), before);
}

TEST_F(BundraCommandTest, ABadMagicIsFatal)
{
    writeFile(folder.path("lib.hza"), "not an archive at all");
    Outcome outcome = bundra({ "-t", "lib.hza" });
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output,
        std::string(ORV_BIN_DIR) + "/bundra: fatal: bad header in archive lib.hza\n");
}

TEST_F(BundraCommandTest, ListingAMissingArchiveFails)
{
    Outcome outcome = bundra({ "-t", "missing.hza" });
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(
        outcome.output, std::string(ORV_BIN_DIR) + "/bundra: fatal: no such archive missing.hza\n");
    EXPECT_FALSE(std::filesystem::exists(folder.path("missing.hza")));
}

TEST_F(BundraCommandTest, NoArgumentsShowsTheUsage)
{
    Outcome outcome = bundra({});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.output.find("Usage: bundra [options] archive file...\n"), std::string::npos)
        << outcome.output;
}

} // namespace

// Killed while it writes a large archive, bundra leaves no file of its own behind.
TEST_F(BundraCommandTest, AKilledRunLeavesNoTemporaryFile)
{
    const std::string big = folder.path("big.hzo");
    writeFile(big, "");
    std::filesystem::resize_file(big, 1u << 30);
    const std::string program = std::string(ORV_BIN_DIR) + "/bundra";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::chdir(folder.root.c_str()) == 0)
            ::execl(program.c_str(), program.c_str(), "-c", "lib.hza", "big.hzo", nullptr);
        ::_exit(127);
    }
    // Waits until the child has its output open, then kills it.
    bool writing = false;
    const std::string fds = "/proc/" + std::to_string(child) + "/fd";
    for (int tries = 0; tries < 2000 && !writing; ++tries) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(fds, ec)) {
            const std::string target = std::filesystem::read_symlink(entry.path(), ec).string();
            if (target.rfind(folder.root.string(), 0) == 0 && target != big)
                writing = true;
        }
        if (!writing)
            ::usleep(1000);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(writing) << "bundra never opened its output";
    ASSERT_TRUE(WIFSIGNALED(status)) << "bundra ended before it was killed";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.root))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(
        names, (std::vector<std::string> { "big.hzo", "empty.hzo", "main.hzo", "start.hzo" }));
}

// Every failure names the program, the file the user named (never bundra's temporary) and
// the cause; the run ends 1 and the archive is as it was.
TEST_F(BundraCommandTest, EachFailureNamesTheProgramTheFileAndTheCause)
{
    ASSERT_EQ(bundra({ "-c", "lib.hza", "start.hzo" }).status, 0);
    writeFile(folder.path("cut.hza"),
        std::string("\xc8\xc3\x4b\x56\x01\x00\x00\x00", 8) + "a.hzo" + std::string(59, '\0')
            + std::string("\x50\x00\x00\x00\xe8\x03\x00\x00", 8) + "tiny");
    std::filesystem::create_directory(folder.path("folder.hzo"));
    const std::string program = std::string(ORV_BIN_DIR) + "/bundra";
    struct Case {
        std::vector<std::string> words;
        std::string message;
        bool diskFull;
    };
    const Case cases[] = {
        { { "-c", "nowhere/x.hza", "start.hzo" },
            "fatal: can't create archive nowhere/x.hza: No such file or directory\n", false },
        { { "-c", "lib.hza", "gone.hzo" },
            "can't open gone.hzo for reading: No such file or directory\n", false },
        { { "-r", "lib.hza", "folder.hzo" }, "can't open folder.hzo for reading: Is a directory\n",
            false },
        { { "-r", "cut.hza", "start.hzo" },
            "fatal: can't read cut.hza: the file ends before the member\n", false },
        { { "-r", "lib.hza", "main.hzo" }, "fatal: can't write archive lib.hza: File too large\n",
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const std::string lib = readFile(folder.path("lib.hza"));
        const std::string cut = readFile(folder.path("cut.hza"));
        Outcome outcome;
        {
            std::optional<FileSizeLimit> full;
            if (c.diskFull)
                full.emplace(100);
            outcome = bundra(c.words);
        }
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.output, program + ": " + c.message);
        EXPECT_EQ(readFile(folder.path("lib.hza")), lib);
        EXPECT_EQ(readFile(folder.path("cut.hza")), cut);
        EXPECT_FALSE(std::filesystem::exists(folder.path("nowhere")));
        size_t files = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.root))
            ++files;
        EXPECT_EQ(files, 6u) << "a temporary was left behind";
    }
}
