/*
 * Drives the archive class through real files in a scratch folder and compares the bytes it writes
 * with headers assembled by hand. Tests of the layout write an archive, close it and read the file
 * back as a string; several then open it again, so writer and reader are checked against each
 * other as well as against the expected bytes. The others cover malformed input, name lookup,
 * failed writes and deletion.
 */
#include "ArchiveFiles.h"

#include "objfmt/archive/LibraryArchive.h"

#include <gtest/gtest.h>

namespace {

// The bytes of 0x564BC3C8, lowest first. Being a literal, it checks the byte order without leaning
// on word().
const std::string magic = std::string("\xC8\xC3\x4B\x56", 4);

class LibraryArchiveTest : public ::testing::Test {
protected:
    // The archive takes over the handle, so nothing here closes it. If fopen() fails, open() gets
    // null and reports an empty archive as Ok; a test that expects Ok should therefore check the
    // members too.
    int openFile(LibraryArchive& archive, const std::string& path)
    {
        return archive.open(std::fopen(path.c_str(), "rb"), path);
    }
    ScratchFolder folder;
};

TEST_F(LibraryArchiveTest, AnArchiveWithoutMembersIsItsHeader)
{
    LibraryArchive archive;
    EXPECT_EQ(archive.magic(), 0x564BC3C8u);
    EXPECT_EQ(archive.count(), 0);
    EXPECT_EQ(archive.path(), "");
    std::string path = folder.path("empty.hza");
    ASSERT_EQ(archive.write(path), LibraryArchive::Ok) << archive.message();
    EXPECT_EQ(archive.path(), path);
    archive.close();
    EXPECT_EQ(readFile(path), magic + word(0));
}

TEST_F(LibraryArchiveTest, AMissingArchiveOpensEmpty)
{
    LibraryArchive archive;
    EXPECT_EQ(archive.open(nullptr, "lib.hza"), LibraryArchive::Ok);
    EXPECT_EQ(archive.count(), 0);
    EXPECT_EQ(archive.path(), "lib.hza");
}

TEST_F(LibraryArchiveTest, BadHeadersAndTablesOfContents)
{
    // members is the count left after open(), which need not be zero on failure: the truncated
    // table has 8 + 2 * 72 + 71 = 223 bytes, one short of three headers, and its two whole entries
    // stay listed. The count 0x7FFFFFFF is the largest that is not negative, so it passes the
    // header check and has to fail for want of entries; room for that many reserved in advance
    // would take over 150 GB.
    struct Case {
        const char* what;
        std::string bytes;
        int result;
        int members;
    };
    const Case cases[] = {
        { "empty file", "", LibraryArchive::BadHeader, 0 },
        { "seven bytes", magic + std::string(3, '\0'), LibraryArchive::BadHeader, 0 },
        { "other magic", "!<arch>\n" + std::string(72, '\0'), LibraryArchive::BadHeader, 0 },
        { "top bit of the count", magic + word(0x80000000u), LibraryArchive::BadHeader, 0 },
        { "count -1", magic + word(0xFFFFFFFFu), LibraryArchive::BadHeader, 0 },
        { "three announced, two there",
            magic + word(3) + memberHeader("a.hzo", 224, 1) + memberHeader("b.hzo", 225, 1)
                + std::string(71, 'x'),
            LibraryArchive::BadTableOfContents, 2 },
        { "a count beyond any file", magic + word(0x7FFFFFFF), LibraryArchive::BadTableOfContents,
            0 },
        { "header only", magic + word(0), LibraryArchive::Ok, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = folder.path("bad.hza");
        writeFile(path, c.bytes);
        LibraryArchive archive;
        EXPECT_EQ(openFile(archive, path), c.result);
        EXPECT_EQ(archive.count(), c.members);
    }
}

TEST_F(LibraryArchiveTest, OffsetsRunOnFromTheTableOfContents)
{
    // With three members the data starts at 8 + 3 * 72 = 224. The ten bytes of a.hzo end at 234,
    // the empty b.hzo takes no room, so c.hzo has offset 234 too, and its five bytes bring the
    // file to 239. Offset 2 in c.hzo skips the "xx".
    writeFile(folder.path("a.hzo"), "0123456789");
    writeFile(folder.path("b.hzo"), "");
    writeFile(folder.path("c.hzo"), "xxabcde");
    LibraryArchive archive;
    archive.addMember(folder.path("a.hzo"), "a.hzo", 0, 10);
    archive.addMember(folder.path("b.hzo"), "b.hzo", 0, 0);
    archive.addMember(folder.path("c.hzo"), "c.hzo", 2, 5);
    std::string path = folder.path("lib.hza");
    ASSERT_EQ(archive.write(path), LibraryArchive::Ok) << archive.message();
    archive.close();
    // The entries keep their source offsets; only the file holds archive offsets.
    EXPECT_EQ(archive.members()[2].offset, 2u);

    std::string bytes = readFile(path);
    ASSERT_EQ(bytes.size(), 239u);
    EXPECT_EQ(bytes.substr(0, 8), magic + word(3));
    EXPECT_EQ(bytes.substr(8, 72), memberHeader("a.hzo", 224, 10));
    EXPECT_EQ(bytes.substr(80, 72), memberHeader("b.hzo", 234, 0));
    EXPECT_EQ(bytes.substr(152, 72), memberHeader("c.hzo", 234, 5));
    EXPECT_EQ(bytes.substr(224), "0123456789abcde");

    // After reopening, the same entries describe the archive itself: the offset is now 234 and the
    // source path is that of the archive.
    LibraryArchive again;
    ASSERT_EQ(openFile(again, path), LibraryArchive::Ok);
    ASSERT_EQ(again.count(), 3);
    EXPECT_EQ(again.members()[0].nameText(), "a.hzo");
    EXPECT_EQ(again.members()[2].offset, 234u);
    EXPECT_EQ(again.members()[2].size, 5u);
    EXPECT_EQ(again.members()[2].sourcePath, path);
}

// Members taken out of one archive into another read their data from the first.
TEST_F(LibraryArchiveTest, MembersCopyFromAnOpenedArchive)
{
    std::string first = folder.path("first.hza");
    writeFile(folder.path("a"), "alpha");
    writeFile(folder.path("b"), "bravo!");
    {
        // The block ends the archive's life without a call to close(); its destructor closes the
        // file, so first.hza is complete before it is opened below.
        LibraryArchive archive;
        archive.addMember(folder.path("a"), "a", 0, 5);
        archive.addMember(folder.path("b"), "b", 0, 6);
        ASSERT_EQ(archive.write(first), LibraryArchive::Ok);
    }
    LibraryArchive old;
    ASSERT_EQ(openFile(old, first), LibraryArchive::Ok);
    LibraryArchive copy;
    // Copying in reverse makes both offsets change: b moves from 157 to 152 and a from 152 to 158.
    // Offsets carried over unchanged would show up in the headers compared below.
    for (auto it = old.members().rbegin(); it != old.members().rend(); ++it)
        copy.addMember(it->sourcePath, it->nameText(), it->offset, it->size);
    std::string second = folder.path("second.hza");
    ASSERT_EQ(copy.write(second), LibraryArchive::Ok) << copy.message();
    copy.close();
    std::string bytes = readFile(second);
    EXPECT_EQ(bytes.substr(8, 72), memberHeader("b", 152, 6));
    EXPECT_EQ(bytes.substr(80, 72), memberHeader("a", 158, 5));
    EXPECT_EQ(bytes.substr(152), "bravo!alpha");
}

TEST_F(LibraryArchiveTest, NamesKeepAtMostSixtyFourBytes)
{
    const std::string exact(64, 'e');
    const std::string longer = std::string(64, 'l') + "tail!!";
    writeFile(folder.path("data"), "12");
    LibraryArchive archive;
    archive.addMember(folder.path("data"), exact, 0, 1);
    archive.addMember(folder.path("data"), longer, 1, 1);
    std::string path = folder.path("names.hza");
    ASSERT_EQ(archive.write(path), LibraryArchive::Ok);
    archive.close();
    std::string bytes = readFile(path);
    EXPECT_EQ(bytes.substr(8, 64), exact) << "no terminator";
    // The offset field follows the name directly, at 8 + 64 = 72. Its value, 8 + 2 * 72 = 152,
    // shows that a name filling the whole field did not run into it.
    EXPECT_EQ(wordAt(bytes, 72), 152u);
    EXPECT_EQ(bytes.substr(80, 64), longer.substr(0, 64));

    LibraryArchive again;
    ASSERT_EQ(openFile(again, path), LibraryArchive::Ok);
    EXPECT_EQ(again.members()[0].nameText(), exact);
    EXPECT_EQ(again.members()[1].nameText(), longer.substr(0, 64));
    EXPECT_EQ(again.findMember(longer), again.members()[1].name);
}

TEST_F(LibraryArchiveTest, FindMemberIgnoresCaseAndTakesTheFirstStillNamed)
{
    LibraryArchive archive;
    archive.addMember("x", "a.hzo", 0, 1);
    archive.addMember("y", "B.hzo", 0, 2);
    archive.addMember("z", "A.HZO", 0, 3);
    // findMember() returns a pointer into the list, so it can be compared with the name field of
    // an entry. Such pointers hold only while no member is added, since growth of the vector moves
    // the entries.
    const auto& members = archive.members();
    EXPECT_EQ(archive.findMember("A.HZO"), members[0].name);
    EXPECT_EQ(archive.findMember("b.HZO"), members[1].name);
    EXPECT_EQ(archive.findMember("a.hz"), nullptr);
    EXPECT_EQ(archive.findMember("a.hzo "), nullptr);
    EXPECT_EQ(archive.findMember(""), nullptr);
    // Clearing the first byte takes the first entry out of the search but not out of the list, so
    // the same name now finds the third entry, A.HZO.
    archive.findMember("a.hzo")[0] = '\0';
    EXPECT_EQ(archive.findMember("a.hzo"), members[2].name);
}

TEST_F(LibraryArchiveTest, WriteFailuresNameTheFileAndReportFailure)
{
    // The source has three bytes, so offset 1 with size 3 asks for one too many. Seeking far past
    // the end of a file can succeed, in which case only the read that follows shows the error.
    // Read failures name the member's source, a failure to create names the archive.
    writeFile(folder.path("short"), "abc");
    struct Case {
        const char* what;
        std::string source;
        uint32_t offset, size;
        std::string output;
        std::string message;
    };
    const Case cases[] = {
        { "missing source", folder.path("missing"), 0, 1, folder.path("out.hza"),
            "FATAL: read error on " + folder.path("missing") + ".\n" },
        { "data past the end of the source", folder.path("short"), 1, 3, folder.path("out.hza"),
            "FATAL: read error on " + folder.path("short") + ".\n" },
        { "offset past the end of the source", folder.path("short"), 0xFFFFFF00u, 1,
            folder.path("out.hza"), "FATAL: read error on " + folder.path("short") + ".\n" },
        { "output folder missing", folder.path("short"), 0, 3, folder.path("no/out.hza"),
            "FATAL: can't create " + folder.path("no/out.hza") + ".\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LibraryArchive archive;
        archive.addMember(c.source, "m", c.offset, c.size);
        EXPECT_EQ(archive.write(c.output), LibraryArchive::WriteFailed);
        EXPECT_EQ(archive.message(), c.message);
    }
}

TEST_F(LibraryArchiveTest, AnArchiveOfMoreThanFourGigabytesIsRefused)
{
    // The sizes add up to 0x100000F00, more than a 32-bit offset can express. The source x does
    // not exist, yet the message blames the archive: the total has to be refused before any
    // member's source is opened.
    LibraryArchive archive;
    archive.addMember(folder.path("x"), "big", 0, 0xFFFFFF00u);
    archive.addMember(folder.path("x"), "more", 0, 0x1000u);
    std::string path = folder.path("big.hza");
    EXPECT_EQ(archive.write(path), LibraryArchive::WriteFailed);
    EXPECT_EQ(archive.message(), "FATAL: write error on " + path + ".\n");
}

TEST_F(LibraryArchiveTest, DiscardDeletesTheFileItNames)
{
    std::string path = folder.path("gone.hza");
    writeFile(path, magic + word(0));
    LibraryArchive archive;
    ASSERT_EQ(openFile(archive, path), LibraryArchive::Ok);
    archive.discard();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(archive.path(), "");
    // With the path forgotten, a second discard() has no file to delete, and neither has an
    // archive that was never given a path.
    archive.discard();

    LibraryArchive unnamed;
    unnamed.discard();
    EXPECT_EQ(unnamed.path(), "");
}

} // namespace
