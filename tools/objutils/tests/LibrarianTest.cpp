/*
 * Drives the librarian through runBundra in the test's own process, with the scratch folder as
 * working directory and two string streams in place of the standard ones. Most tests build an
 * archive with -c, run one more operation, and compare the exit status, the printed text and the
 * archive bytes exactly. Expected archives are put together by hand: a four-byte magic, a
 * four-byte member count, one 72-byte header per member with its data offset and size, then the
 * data in the same order. Failure tests also check that the archive is left byte for byte as it
 * was.
 */
#include "tools/objutils/Librarian.h"

#include "objfmt/archive/tests/ArchiveFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <unistd.h>

namespace {

const std::string magic = std::string("\xC8\xC3\x4B\x56", 4);

// Runs bundra as a library call inside a scratch folder, so that members can be
// named by short relative words as users write them.
class LibrarianTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The working directory belongs to the whole process, so it is saved here and put back in
        // TearDown for the tests that follow.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.root);
        // The three files have different letters and different sizes, 10, 5 and 3 bytes, so a
        // mixed-up member shows in the data, the offsets and the listing.
        writeFile("a.hzo", "AAAAAAAAAA");
        writeFile("b.hzo", "BBBBB");
        writeFile("c.hzo", "CCC");
    }
    // Runs before the fixture's members are destroyed, so the process has left the folder by the
    // time the folder object goes away.
    void TearDown() override { std::filesystem::current_path(previous); }

    // Both streams are emptied first, so a check after a call sees the text of that call alone.
    // The word list has no null pointer at its end; the count passed along is what bounds it.
    int bundra(std::vector<const char*> words)
    {
        words.insert(words.begin(), "bundra");
        out.str("");
        err.str("");
        return runBundra(static_cast<int>(words.size()), words.data(), out, err);
    }

    // Every file of the folder: an update leaves nothing else behind.
    std::vector<std::string> folderFiles()
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.root))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no set order, so the names are sorted to compare with a fixed
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }

    ScratchFolder folder;
    std::filesystem::path previous;
    std::ostringstream out;
    std::ostringstream err;
};

// Compared as a whole, so a new option or a reworded line in the help has to be repeated here.
const std::string usage = "Halvex for MSP430 Librarian   Release 1.4\n"
                          "Copyright (c) Tavolen Associates Limited. All rights reserved.\n"
                          "\n"
                          "Usage: bundra [options] archive file...\n"
                          "\n"
                          "-c          create new archive from files\n"
                          "-d          remove files from archive\n"
                          "-r          replace file in archive\n"
                          "-t          list contents of archive\n"
                          "-v          verbose\n"
                          "-V          show version\n";

TEST_F(LibrarianTest, NoArgumentsPrintsTheUsageOnStandardError)
{
    EXPECT_EQ(bundra({}), 0);
    EXPECT_EQ(err.str(), usage);
    EXPECT_EQ(out.str(), "");
}

// Listing without an archive name is a silent success, unlike -c and -d, which
// CommandLineErrorsEndWithStatusOne expects to fail with "no archive named".
TEST_F(LibrarianTest, NothingToDoWithoutAnArchive)
{
    EXPECT_EQ(bundra({ "-t" }), 0);
    EXPECT_EQ(out.str() + err.str(), "");
}

// Listing an archive that is not there says so and fails, with or without -t; it creates
// nothing. Creating one that is not there yet stays as it is.
TEST_F(LibrarianTest, ListingAMissingArchiveFails)
{
    for (const std::vector<const char*>& words :
        { std::vector<const char*> { "-t", "missing.hza" }, { "missing.hza" } }) {
        EXPECT_EQ(bundra(words), 1);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(), "bundra: fatal: no such archive missing.hza\n");
        EXPECT_FALSE(std::filesystem::exists("missing.hza"));
    }
    // The same name that could not be listed is fine for -c, which may start from nothing.
    EXPECT_EQ(bundra({ "-c", "missing.hza", "a.hzo" }), 0) << err.str();
    EXPECT_EQ(bundra({ "-t", "missing.hza" }), 0);
    EXPECT_EQ(out.str(), "a.hzo                 10\n");
}

TEST_F(LibrarianTest, CreateLaysOutTheNamedFilesInOrder)
{
    ASSERT_EQ(bundra({ "-c", "lib.hza", "a.hzo", "b.hzo" }), 0) << err.str();
    // Two headers end at 8 + 2 * 72 = 152, where the data of a.hzo begins; b.hzo follows its 10
    // bytes at 162.
    EXPECT_EQ(readFile("lib.hza"),
        magic + word(2) + memberHeader("a.hzo", 152, 10) + memberHeader("b.hzo", 162, 5)
            + "AAAAAAAAAABBBBB");
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(folderFiles(), (std::vector<std::string> { "a.hzo", "b.hzo", "c.hzo", "lib.hza" }));

    // Naming no files is allowed: the result is a valid archive of eight bytes, the magic and a
    // count of zero.
    ASSERT_EQ(bundra({ "-c", "lib.hza" }), 0);
    EXPECT_EQ(readFile("lib.hza"), magic + word(0)) << "create drops the old contents";
}

// A name is padded to 20 columns, followed by two spaces and the size, which is not aligned to the
// right. A name longer than 20 is printed in full and pushes its size along.
TEST_F(LibrarianTest, ListPrintsNamesInTwentyColumnsAndSizes)
{
    const std::string longName = "a-name-of-25-characters.o";
    ASSERT_EQ(longName.size(), 25u);
    writeFile(longName, std::string(1234, 'x'));
    ASSERT_EQ(bundra({ "-c", "lib.hza", "a.hzo", longName.c_str() }), 0);
    EXPECT_EQ(bundra({ "-t", "lib.hza" }), 0);
    EXPECT_EQ(out.str(),
        "a.hzo                 10\n"
        "a-name-of-25-characters.o  1234\n");
    // Listing is what happens when no operation is given.
    EXPECT_EQ(bundra({ "lib.hza" }), 0);
    EXPECT_EQ(out.str(),
        "a.hzo                 10\n"
        "a-name-of-25-characters.o  1234\n");
    // The archive is not created anew, and b.hzo neither joins it nor narrows the listing.
    EXPECT_EQ(bundra({ "-c", "-t", "lib.hza", "b.hzo" }), 0) << "the last operation wins";
    EXPECT_EQ(out.str(),
        "a.hzo                 10\n"
        "a-name-of-25-characters.o  1234\n");
}

TEST_F(LibrarianTest, VerbosePrintsTheBannerBeforeTheListing)
{
    ASSERT_EQ(bundra({ "-c", "lib.hza", "c.hzo" }), 0);
    EXPECT_EQ(bundra({ "-v", "-t", "lib.hza" }), 0);
    std::string text = out.str();
    EXPECT_EQ(text.rfind("Halvex for MSP430 Librarian   Release 1.4\n"
                         "Copyright (c) Tavolen Associates Limited. All rights reserved.\n"
                         "\n"
                         "Release build on ",
                  0),
        0u)
        << text;
    // Build date and time vary, so the check skips them: 12 is the four characters of " at " plus
    // eight for the time. What remains must be the line end and the listing.
    EXPECT_EQ(text.substr(text.find(" at ") + 12), "\nc.hzo                 3\n") << text;
}

TEST_F(LibrarianTest, VersionPrintsTheBannerWhenTheOptionIsRead)
{
    EXPECT_EQ(bundra({ "-V" }), 0);
    EXPECT_EQ(out.str().rfind("Halvex for MSP430 Librarian   Release 1.4\n", 0), 0u) << out.str();
    EXPECT_EQ(err.str(), "");
    ASSERT_EQ(bundra({ "-c", "lib.hza", "c.hzo" }), 0);
    // Each -V prints while the words are being read, and the listing waits until all are read. It
    // therefore comes after both banners, even though -t stands first.
    EXPECT_EQ(bundra({ "-t", "-V", "lib.hza", "-V" }), 0);
    std::string text = out.str();
    // Searching from position 1 passes over the banner at the very start and finds the second one.
    std::size_t second = text.find("Halvex", 1);
    ASSERT_NE(second, std::string::npos) << "one banner per -V: " << text;
    EXPECT_NE(text.find("c.hzo                 3\n", second), std::string::npos) << text;
}

// Each word takes out one member. A.HZO removes the first a.hzo and leaves the second, which moves
// up behind b.hzo: the headers end at 152, and 152 + 5 = 157.
TEST_F(LibrarianTest, RemoveTakesOutTheFirstMemberOfThatNameWhateverItsCase)
{
    ASSERT_EQ(bundra({ "-c", "lib.hza", "a.hzo", "b.hzo", "a.hzo", "c.hzo" }), 0);
    ASSERT_EQ(bundra({ "-d", "lib.hza", "A.HZO", "c.hzo" }), 0) << err.str();
    EXPECT_EQ(readFile("lib.hza"),
        magic + word(2) + memberHeader("b.hzo", 152, 5) + memberHeader("a.hzo", 157, 10)
            + "BBBBBAAAAAAAAAA");
    ASSERT_EQ(bundra({ "-a", "lib.hza", "a.hzo" }), 0) << "-a removes like -d";
    // One header is left, so the data starts at 8 + 72 = 80.
    EXPECT_EQ(readFile("lib.hza"), magic + word(1) + memberHeader("b.hzo", 80, 5) + "BBBBB");
}

// All or nothing: a.hzo is in the archive, but it stays because x.hzo is not.
TEST_F(LibrarianTest, RemovingAMissingMemberWarnsAndChangesNothing)
{
    ASSERT_EQ(bundra({ "-c", "lib.hza", "a.hzo", "b.hzo" }), 0);
    std::string before = readFile("lib.hza");
    EXPECT_EQ(bundra({ "-d", "lib.hza", "a.hzo", "x.hzo" }), 1);
    EXPECT_EQ(err.str(), "bundra: warning: x.hzo not in archive.\n");
    EXPECT_EQ(readFile("lib.hza"), before);
    EXPECT_EQ(folderFiles(), (std::vector<std::string> { "a.hzo", "b.hzo", "c.hzo", "lib.hza" }));
}

TEST_F(LibrarianTest, ReplaceMovesReplacedAndNewMembersToTheEnd)
{
    ASSERT_EQ(bundra({ "-c", "lib.hza", "a.hzo", "b.hzo" }), 0);
    writeFile("a.hzo", "new");
    ASSERT_EQ(bundra({ "-r", "lib.hza", "a.hzo", "c.hzo" }), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    // b.hzo was not named and keeps its place at the front. With three headers the data starts at
    // 8 + 3 * 72 = 224, then 224 + 5 = 229 and 229 + 3 = 232. The size of a.hzo is now 3, taken
    // from the rewritten file.
    EXPECT_EQ(readFile("lib.hza"),
        magic + word(3) + memberHeader("b.hzo", 224, 5) + memberHeader("a.hzo", 229, 3)
            + memberHeader("c.hzo", 232, 3) + "BBBBBnewCCC");
}

// The run does not stop at the first bad file: both are reported in command line order, while
// b.hzo between them is readable and goes unmentioned. One bad file is enough to stop the write.
TEST_F(LibrarianTest, UnreadableFilesAreAllReportedAndNothingIsWritten)
{
    ASSERT_EQ(bundra({ "-c", "lib.hza", "a.hzo" }), 0);
    std::string before = readFile("lib.hza");
    std::filesystem::create_directory("folder.hzo");
    for (const char* operation : { "-c", "-r" }) {
        EXPECT_EQ(bundra({ operation, "lib.hza", "gone.hzo", "b.hzo", "folder.hzo" }), 1);
        EXPECT_EQ(err.str(),
            "bundra: can't open gone.hzo for reading: No such file or directory\n"
            "bundra: can't open folder.hzo for reading: Is a directory\n");
        EXPECT_EQ(readFile("lib.hza"), before);
    }
    // With no archive there beforehand, the failure must not leave an empty or partial one.
    EXPECT_EQ(bundra({ "-c", "new.hza", "gone.hzo" }), 1);
    EXPECT_FALSE(std::filesystem::exists("new.hza"));
}

TEST_F(LibrarianTest, ABadArchiveIsFatalForEveryOperation)
{
    struct Case {
        std::string bytes;
        std::string message;
    };
    // In order: a foreign file, a magic cut short, a count whose table would not even fit in 32
    // bits, and a count of 2 with a single header. The last file has 85 bytes, while two headers
    // need 152.
    const Case cases[] = {
        { "!<arch>\nsomething else", "bundra: fatal: bad header in archive lib.hza\n" },
        { magic.substr(0, 3), "bundra: fatal: bad header in archive lib.hza\n" },
        { magic + word(0xFFFFFFFF), "bundra: fatal: bad header in archive lib.hza\n" },
        { magic + word(2) + memberHeader("a.hzo", 152, 1) + "short",
            "bundra: fatal: bad table of contents in archive lib.hza\n" },
    };
    for (const Case& c : cases) {
        writeFile("lib.hza", c.bytes);
        // Even -c, which discards the old contents, first checks that the existing file is an
        // archive and refuses to overwrite one that is not.
        for (const char* operation : { "-t", "-c", "-d", "-r" }) {
            SCOPED_TRACE(operation);
            EXPECT_EQ(bundra({ operation, "lib.hza", "a.hzo" }), 1);
            EXPECT_EQ(err.str(), c.message);
            EXPECT_EQ(out.str(), "");
            EXPECT_EQ(readFile("lib.hza"), c.bytes);
        }
    }
}

// An archive cut anywhere inside its members' data is not listed as if it were whole.
TEST_F(LibrarianTest, ATruncatedArchiveIsNotListed)
{
    ASSERT_EQ(bundra({ "-c", "lib.hza", "a.hzo", "b.hzo" }), 0);
    const std::string whole = readFile("lib.hza");
    // The whole file has 152 + 15 = 167 bytes. Cut to 166 it lacks the last byte of b.hzo; cut to
    // 155 it holds three bytes of a.hzo and nothing of b.hzo, and the first damaged member is the
    // one named.
    for (size_t length : { whole.size() - 1, size_t(8 + 2 * 72 + 3) }) {
        SCOPED_TRACE(length);
        writeFile("lib.hza", whole.substr(0, length));
        EXPECT_EQ(bundra({ "-t", "lib.hza" }), 1);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(),
            std::string("bundra: fatal: archive lib.hza ends inside member ")
                + (length == whole.size() - 1 ? "b.hzo" : "a.hzo") + "\n");
    }
}

// A member whose data lies beyond the end of the old archive cannot be copied: the
// failed write is reported and the archive stays as it was.
TEST_F(LibrarianTest, AFailedWriteLeavesTheArchiveAndNoTemporaryFile)
{
    // The header promises bytes 80 to 1080, but the file ends at 84. Adding b.hzo means copying
    // a.hzo into the new archive, and that is where the run fails.
    std::string crafted = magic + word(1) + memberHeader("a.hzo", 80, 1000) + "tiny";
    writeFile("lib.hza", crafted);
    EXPECT_EQ(bundra({ "-r", "lib.hza", "b.hzo" }), 1);
    EXPECT_EQ(err.str(), "bundra: fatal: can't read lib.hza: the file ends before the member\n");
    EXPECT_EQ(readFile("lib.hza"), crafted);
    EXPECT_EQ(folderFiles(), (std::vector<std::string> { "a.hzo", "b.hzo", "c.hzo", "lib.hza" }));
}

// Neither creating nor replacing may use a file of this plain name for its own work, or the user's
// data would be lost.
TEST_F(LibrarianTest, AUsersFileNamedTmpIsLeftAlone)
{
    writeFile("tmp", "precious");
    ASSERT_EQ(bundra({ "-c", "lib.hza", "a.hzo" }), 0);
    ASSERT_EQ(bundra({ "-r", "lib.hza", "b.hzo" }), 0);
    EXPECT_EQ(readFile("tmp"), "precious");
    EXPECT_EQ(
        folderFiles(), (std::vector<std::string> { "a.hzo", "b.hzo", "c.hzo", "lib.hza", "tmp" }));
}

TEST_F(LibrarianTest, AnArchiveInAMissingFolderIsNotCreated)
{
    // The folder is not created on the way; the system's reason is passed on in the message.
    EXPECT_EQ(bundra({ "-c", "nowhere/lib.hza", "a.hzo" }), 1);
    EXPECT_EQ(err.str(),
        "bundra: fatal: can't create archive nowhere/lib.hza: No such file or directory\n");
    EXPECT_FALSE(std::filesystem::exists("nowhere"));
}

TEST_F(LibrarianTest, AnArchiveInAnotherFolderIsUpdatedInPlace)
{
    std::filesystem::create_directory("libs");
    ASSERT_EQ(bundra({ "-c", "libs/lib.hza", "a.hzo" }), 0) << err.str();
    // An unusual mode is set on purpose, so that an update which leaves the file with default
    // permissions is caught by the check below.
    std::filesystem::permissions("libs/lib.hza", std::filesystem::perms(0640));
    ASSERT_EQ(bundra({ "-r", "libs/lib.hza", "c.hzo" }), 0) << err.str();
    EXPECT_EQ(readFile("libs/lib.hza"),
        magic + word(2) + memberHeader("a.hzo", 152, 10) + memberHeader("c.hzo", 162, 3)
            + "AAAAAAAAAACCC");
    EXPECT_EQ(std::filesystem::status("libs/lib.hza").permissions(), std::filesystem::perms(0640));
    // The archive must be the folder's only entry, so no work file stays beside it either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("libs"),
                  std::filesystem::directory_iterator()),
        1);
}

TEST_F(LibrarianTest, AnArchiveThatCannotBeReadIsNotReplaced)
{
    // Root reads files whatever their mode, so the refusal expected below would never come.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root from reading";
    ASSERT_EQ(bundra({ "-c", "lib.hza", "a.hzo" }), 0);
    std::filesystem::permissions("lib.hza", std::filesystem::perms::none);
    EXPECT_EQ(bundra({ "-c", "lib.hza", "b.hzo" }), 1);
    EXPECT_EQ(err.str(), "bundra: fatal: can't open lib.hza for reading: Permission denied\n");
    // Access has to be restored before the test itself can read the archive back.
    std::filesystem::permissions("lib.hza", std::filesystem::perms(0644));
    EXPECT_EQ(readFile("lib.hza"), magic + word(1) + memberHeader("a.hzo", 80, 10) + "AAAAAAAAAA");
}

TEST_F(LibrarianTest, OptionsComeFromIndirectFilesAndUnknownOnesAreReported)
{
    // The words of the file take the place of @args. Line ends separate words just as spaces do,
    // and the line starting with # is skipped, so this reads as -c lib.hza b.hzo c.hzo.
    writeFile("args", "# librarian arguments\n-c lib.hza\nb.hzo c.hzo\n");
    ASSERT_EQ(bundra({ "@args" }), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(bundra({ "-t", "lib.hza" }), 0);
    EXPECT_EQ(out.str(),
        "b.hzo                 5\n"
        "c.hzo                 3\n");
}

// Every error printed ends the run with status 1, before the archive is touched.
TEST_F(LibrarianTest, CommandLineErrorsEndWithStatusOne)
{
    ASSERT_EQ(bundra({ "-c", "lib.hza", "a.hzo" }), 0);
    const std::string before = readFile("lib.hza");
    // The file names itself, so following it would never end; the run has to stop with a message.
    writeFile("self", "@self\n");
    const struct {
        std::vector<const char*> words;
        std::string message;
    } cases[] = {
        { { "-x", "-c", "lib.hza", "b.hzo" }, "bundra: unrecognised option -x\n" },
        { { "-t", "lib.hza", "-x" }, "bundra: unrecognised option -x\n" },
        { { "-c", "lib.hza", "@missing" },
            "bundra: can't open indirect file missing: No such file or directory\n" },
        { { "-c", "lib.hza", "@self" }, "bundra: too many indirect files\n" },
        { { "-c" }, "bundra: no archive named\n" },
        { { "-d" }, "bundra: no archive named\n" },
    };
    // The case with -x at the end shows that all words are read before any work starts: the -t in
    // front of it lists nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(bundra(c.words), 1);
        EXPECT_EQ(err.str(), c.message);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(readFile("lib.hza"), before);
    }
}

} // namespace
