/*
 * Tests a container made of an 8-byte header (magic, member count), one 1040-byte header per
 * member, then the member bodies. A member in memory is a reference to a source path, offset and
 * size; write copies the bytes from there, and opening a container yields members that point back
 * into it. Write leaves the stream open, so tests close the archive before reading the output, or
 * discard it to delete the file. Expected bytes come from helpers here and from a Python script,
 * independently of the class under test.
 */
#include "objfmt/PackageArchive.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Each test gets a temporary directory that is removed with the fixture. The assertion in SetUp
// keeps the test body from running if it could not be created.
class PackageArchiveTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }

    // Truncation lets a test reuse a file name without leftovers of longer content. An assertion
    // failing here leaves only this helper; the calling test carries on.
    void writeFile(const std::string& name, const QByteArray& bytes) const
    {
        QFile f(QString::fromStdString(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    // A file that cannot be opened reads as empty bytes.
    static QByteArray readFile(const std::string& name)
    {
        QFile f(QString::fromStdString(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The container's layout as python's struct module reads it.
    static QStringList layout(const std::string& file)
    {
        QProcess python;
        python.start(
            "python3", { ORV_TEST_DATA "/package/layout.py", QString::fromStdString(file) });
        // A failure of the script comes back as a one-line list, so the caller's comparison fails
        // and prints the script's error output.
        if (!python.waitForFinished(10000) || python.exitCode() != 0)
            return { "python3 failed: " + QString::fromUtf8(python.readAllStandardError()) };
        return QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }

    // Shifting makes the byte order independent of the host: 0x564BC3C8 becomes C8 C3 4B 56.
    static QByteArray le32(std::uint32_t v)
    {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = char(v >> (8 * i));
        return b;
    }

    // Builds a header by hand: 1024 name bytes padded with NUL, or cut if longer, then offset,
    // size, four zero bytes and a zero time, 1040 bytes in all. No terminator is added when the
    // name fills the field.
    static QByteArray memberHeader(const QByteArray& name, std::uint32_t offset, std::uint32_t size)
    {
        QByteArray h = name.leftJustified(1024, '\0', true);
        h += le32(offset) + le32(size) + QByteArray(4, '\0') + le32(0);
        return h;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(PackageArchiveTest, EmptyContainerIsJustTheHeader)
{
    PackageArchive archive;
    EXPECT_EQ(archive.magic(), 0x564BC3C8u);
    EXPECT_EQ(archive.count(), 0);
    EXPECT_TRUE(archive.path().empty());
    ASSERT_EQ(archive.write(path("empty.hzq")), PackageArchive::Ok);
    EXPECT_EQ(archive.path(), path("empty.hzq"));
    EXPECT_EQ(archive.close(), 0);
    EXPECT_EQ(readFile(path("empty.hzq")), QByteArray::fromHex("c8c34b5600000000"));
    // Closing again with no stream open is allowed and also returns 0.
    EXPECT_EQ(archive.close(), 0);
}

TEST_F(PackageArchiveTest, TwoMembersLaidOutAsTheTableSays)
{
    writeFile(path("ten.bin"), "0123456789");
    writeFile(path("three.bin"), "xyzABC");
    PackageArchive archive;
    ASSERT_TRUE(archive.addMember(path("ten.bin"), "targets/ten.bin", 0, 10, 1, 1700000000));
    // A member may start inside its source file.
    ASSERT_TRUE(archive.addMember(path("three.bin"), "three", 3, 3, 0, 42));
    EXPECT_EQ(archive.count(), 2);
    ASSERT_EQ(archive.write(path("out.hzq")), PackageArchive::Ok);
    ASSERT_EQ(archive.close(), 0);

    // Bodies start after the header and both member headers: 8 + 2 * 1040 = 2088. The first takes
    // 10 bytes, so the second starts at 2098 and the file ends at 2101. Its body is ABC, the three
    // bytes from offset 3 of its source.
    EXPECT_EQ(layout(path("out.hzq")),
        QStringList({ "magic 564BC3C8 count 2",
            "targets/ten.bin at 2088 size 10 flag 1 time 1700000000 padded True body "
            "30313233343536373839",
            "three at 2098 size 3 flag 0 time 42 padded True body 414243", "length 2101" }));
    // The members in memory keep pointing into their sources.
    EXPECT_EQ(archive.members()[1].offset, 3u);
    EXPECT_EQ(archive.members()[1].sourcePath, path("three.bin"));
}

TEST_F(PackageArchiveTest, ReopenedContainerCopiesOutOfItsSource)
{
    writeFile(path("a.bin"), "alpha");
    writeFile(path("b.bin"), "be");
    {
        // There is no close call here: leaving the block has to flush and close the file before it
        // is opened below.
        PackageArchive first;
        first.addMember(path("a.bin"), "a", 0, 5, 1, 7);
        first.addMember(path("b.bin"), "b", 0, 2, 0, 8);
        ASSERT_EQ(first.write(path("A.hzq")), PackageArchive::Ok);
    }
    std::FILE* in = std::fopen(path("A.hzq").c_str(), "rb");
    ASSERT_NE(in, nullptr);
    PackageArchive reread;
    ASSERT_EQ(reread.open(in, path("A.hzq")), PackageArchive::Ok);
    // Opening reads the headers only and leaves the stream at the first body.
    EXPECT_EQ(std::ftell(in), 8 + 2 * 1040);
    ASSERT_EQ(reread.members().size(), 2u);
    const PackageMember& a = reread.members()[0];
    EXPECT_EQ(a.name, "a");
    // Offsets of a reopened container count from the start of the container file, which is now the
    // source of its members.
    EXPECT_EQ(a.offset, 2088u);
    EXPECT_EQ(a.size, 5u);
    EXPECT_EQ(a.attributeFlag, 1);
    EXPECT_EQ(a.modificationTime, 7u);
    EXPECT_EQ(a.sourcePath, path("A.hzq"));

    // A second container that keeps only "b" reads it out of A at its old offset.
    PackageArchive kept;
    // b follows the five bytes of a, at 2088 + 5 = 2093 in A. With a single header in B its body
    // moves to 8 + 1040 = 1048.
    const PackageMember& b = reread.members()[1];
    kept.addMember(b.sourcePath, b.name, b.offset, b.size, b.attributeFlag, b.modificationTime);
    ASSERT_EQ(kept.write(path("B.hzq")), PackageArchive::Ok);
    kept.close();
    EXPECT_EQ(layout(path("B.hzq")),
        QStringList({ "magic 564BC3C8 count 1",
            "b at 1048 size 2 flag 0 time 8 padded True body 6265", "length 1050" }));

    // The same object written elsewhere: new offsets on disk, old ones in memory.
    ASSERT_EQ(reread.write(path("C.hzq")), PackageArchive::Ok);
    reread.close();
    // Names, sizes, flags, times and order are unchanged, so the copy is identical byte for byte.
    EXPECT_EQ(readFile(path("C.hzq")), readFile(path("A.hzq")));
    EXPECT_EQ(reread.members()[1].offset, 2093u);
    EXPECT_EQ(reread.members()[1].sourcePath, path("A.hzq"));
}

TEST_F(PackageArchiveTest, OpenWithoutStreamIsEmpty)
{
    PackageArchive archive;
    // A null stream stands for a container that does not exist yet: the path is taken over and the
    // result is Ok with no members.
    EXPECT_EQ(archive.open(nullptr, path("new.hzq")), PackageArchive::Ok);
    EXPECT_EQ(archive.path(), path("new.hzq"));
    EXPECT_TRUE(archive.members().empty());
    EXPECT_EQ(archive.count(), 0);
}

TEST_F(PackageArchiveTest, BadHeadersAndShortTables)
{
    const QByteArray magic = le32(0x564BC3C8);
    // BadHeader covers fewer than 8 bytes, a different magic and a count that is negative as a
    // signed number. ShortTable means the header was good but the table ended early; complete
    // headers read up to then are kept, so a second header of 1039 bytes leaves one member. The
    // huge count must not be used to reserve memory up front, as 0x7FFFFFFF headers would take
    // over 2 TB.
    const struct {
        const char* name;
        QByteArray bytes;
        int result;
        std::size_t members;
    } cases[] = {
        { "empty", QByteArray(), PackageArchive::BadHeader, 0 },
        { "short header", magic + QByteArray(3, '\0'), PackageArchive::BadHeader, 0 },
        { "other magic", le32(0x564BC3C9) + le32(1) + memberHeader("x", 1048, 0),
            PackageArchive::BadHeader, 0 },
        { "negative count", magic + le32(0xFFFFFFFF), PackageArchive::BadHeader, 0 },
        { "3 announced, 2 there",
            magic + le32(3) + memberHeader("one", 3128, 0) + memberHeader("two", 3128, 0),
            PackageArchive::ShortTable, 2 },
        { "last header cut short",
            magic + le32(2) + memberHeader("one", 2088, 0)
                + memberHeader("two", 2088, 0).left(1039),
            PackageArchive::ShortTable, 1 },
        { "huge count, no table", magic + le32(0x7FFFFFFF), PackageArchive::ShortTable, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path("in.hzq"), c.bytes);
        std::FILE* in = std::fopen(path("in.hzq").c_str(), "rb");
        ASSERT_NE(in, nullptr);
        PackageArchive archive;
        EXPECT_EQ(archive.open(in, path("in.hzq")), c.result);
        EXPECT_EQ(archive.members().size(), c.members);
        // The count reflects the members actually read, not the number the file announced.
        EXPECT_EQ(archive.count(), static_cast<std::int32_t>(c.members));
        // Even after reading a foreign magic, the archive reports its own.
        EXPECT_EQ(archive.magic(), 0x564BC3C8u);
        // The stream passed to open is closed through the archive; the test does not close it
        // itself.
        EXPECT_EQ(archive.close(), 0);
    }
}

TEST_F(PackageArchiveTest, NameFillingTheWholeFieldSurvivesARoundTrip)
{
    // With all 1024 bytes used there is no NUL in the field, so the reader has to stop at the
    // field's length instead of searching for a terminator.
    const QByteArray longName(1024, 'n');
    writeFile(path("in.hzq"), le32(0x564BC3C8) + le32(1) + memberHeader(longName, 1048, 2) + "ok");
    PackageArchive archive;
    ASSERT_EQ(
        archive.open(std::fopen(path("in.hzq").c_str(), "rb"), path("in.hzq")), PackageArchive::Ok);
    ASSERT_EQ(archive.members()[0].name.size(), 1024u);
    ASSERT_EQ(archive.write(path("out.hzq")), PackageArchive::Ok);
    archive.close();
    EXPECT_EQ(readFile(path("out.hzq")), readFile(path("in.hzq")));

    // A name added by a user must leave room for its terminator.
    PackageArchive added;
    EXPECT_TRUE(added.addMember(path("in.hzq"), std::string(1023, 'm'), 0, 1, 0, 0));
    EXPECT_FALSE(added.addMember(path("in.hzq"), std::string(1024, 'm'), 0, 1, 0, 0));
    // The refused name leaves the archive as it was, with one member.
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(added.members().size(), 1u);
}

TEST_F(PackageArchiveTest, OutputThatCannotBeCreatedIsAFailure)
{
    PackageArchive archive;
    const std::string missing = path("no/such/dir/out.hzq");
    EXPECT_EQ(archive.write(missing), PackageArchive::Failed);
    EXPECT_STREQ(archive.message(), ("FATAL: write error on " + missing + ".\n").c_str());
    // Nothing was opened, so there is neither a stream nor a path to discard.
    EXPECT_EQ(archive.file(), nullptr);
    EXPECT_TRUE(archive.path().empty());
}

TEST_F(PackageArchiveTest, UnreadableSourcesAreReadErrors)
{
    writeFile(path("short.bin"), "abc");
    // short.bin holds 3 bytes, so size 4 asks for one too many. Seeking to offset 10 can succeed
    // past the end of a file, so that case has to be caught by the read that follows.
    const struct {
        const char* name;
        std::string source;
        std::uint32_t offset;
        std::uint32_t size;
    } cases[] = {
        { "missing source", path("missing.bin"), 0, 1 },
        { "source too short", path("short.bin"), 0, 4 },
        { "offset beyond end", path("short.bin"), 10, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PackageArchive archive;
        // Adding a member does not report an unusable source; the error appears only when write
        // copies the body, and its message names the source, not the output.
        archive.addMember(c.source, "m", c.offset, c.size, 0, 0);
        EXPECT_EQ(archive.write(path("out.hzq")), PackageArchive::Failed);
        EXPECT_STREQ(archive.message(), ("FATAL: read error on " + c.source + ".\n").c_str());
        // Left as far as it was written, and still open for the caller to discard.
        EXPECT_NE(archive.file(), nullptr);
        archive.discard();
        EXPECT_FALSE(QFile::exists(dir.filePath("out.hzq")));
        EXPECT_TRUE(archive.path().empty());
    }
}

TEST_F(PackageArchiveTest, WritingOverAMembersSourceIsRefused)
{
    writeFile(path("data.bin"), "precious");
    PackageArchive archive;
    archive.addMember(path("data.bin"), "data", 0, 8, 0, 0);
    // The refusal has to come before the output is opened, since opening for writing would
    // truncate the very bytes to be copied.
    EXPECT_EQ(archive.write(path("data.bin")), PackageArchive::Failed);
    EXPECT_EQ(readFile(path("data.bin")), "precious");
    // Through another name of the same file, too.
    ASSERT_EQ(symlink(path("data.bin").c_str(), path("link.bin").c_str()), 0);
    EXPECT_EQ(archive.write(path("link.bin")), PackageArchive::Failed);
    EXPECT_EQ(readFile(path("data.bin")), "precious");
}

TEST_F(PackageArchiveTest, RefusedWriteIsAWriteError)
{
    // A child process whose files may not grow past 4096 bytes stands in for a full disk.
    writeFile(path("data.bin"), QByteArray(5000, 'd'));
    const std::string source = path("data.bin");
    const std::string output = path("out.hzq");
    // The size limit is set in a child so that it cannot affect later tests. The 5000-byte source
    // is written beforehand, as it would exceed the limit itself.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal kills the process when a file passes its limit; ignored, it lets
        // the write return an error instead.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit { 4096, 4096 };
        setrlimit(RLIMIT_FSIZE, &limit);
        PackageArchive archive;
        // The output would need 8 + 1040 + 5000 = 6048 bytes, which is more than 4096.
        archive.addMember(source, "data", 0, 5000, 0, 0);
        const bool failed = archive.write(output) == PackageArchive::Failed
            && std::string(archive.message()).rfind("FATAL: write error on ", 0) == 0;
        // _exit skips destructors and exit handlers, so the child neither removes the temporary
        // directory it shares with the parent nor continues the test run. Its exit status carries
        // the verdict.
        _exit(failed ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Tells a normal exit from death by a signal, for which the exit status has no meaning.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(PackageArchiveTest, DiscardDeletesTheFileJustWritten)
{
    PackageArchive archive;
    ASSERT_EQ(archive.write(path("gone.hzq")), PackageArchive::Ok);
    ASSERT_TRUE(QFile::exists(dir.filePath("gone.hzq")));
    // Discard closes the stream, deletes the file and clears the path, even after a write that
    // succeeded.
    archive.discard();
    EXPECT_FALSE(QFile::exists(dir.filePath("gone.hzq")));
    EXPECT_EQ(archive.file(), nullptr);
    EXPECT_TRUE(archive.path().empty());
}
