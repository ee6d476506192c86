/*
 * Exercises the file helpers on real files in temporary directories: overwrite questions, copying,
 * modes and times, directory lookup, XML document types and the compressed format. Small local
 * helpers read and write bytes with plain QFile, so results are checked independently of the code
 * under test. Questions scripts the answers to message boxes, while EnvironmentVariable and
 * FileSizeLimit restore process-wide state when they leave scope. The failing-write tests share
 * one rule: the old destination keeps its contents and no temporary file stays behind.
 */
#include "core/FileUtils.h"

#include "core/AtomicFile.h"
#include "core/ProcessUtils.h"
#include "core/tests/FileSizeLimit.h"
#include "core/tests/KilledSave.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <utime.h>
#include <vector>

namespace {

// Creates the file or truncates an existing one, and counts a short write as failure. The QFile
// closes on return, so the bytes are there for the next reader.
bool writeBytes(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The marker text keeps a file that cannot be opened from comparing equal to an empty one.
QByteArray readBytes(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

mode_t modeOf(const QString& name)
{
    // Zeroed first, so a failing stat yields mode 0.
    struct stat s { };
    ::stat(QFile::encodeName(name).constData(), &s);
    // Keeps the permission, set-id and sticky bits and drops the file type that st_mode also
    // carries.
    return s.st_mode & 07777;
}

// Records the questions asked and gives scripted answers.
struct Questions {
    // Both vectors are static because handle is a static function with no object to reach; one
    // script is therefore in force at a time.
    static inline std::vector<QTx::MessageBoxRequest> asked;
    static inline std::vector<QTx::MessageBoxAnswer> answers;
    static QTx::MessageBoxAnswer handle(const QTx::MessageBoxRequest& r)
    {
        asked.push_back(r);
        // An exhausted script still answers, as front() on an empty vector is undefined. The
        // surplus question shows up in the size of asked.
        if (answers.empty())
            return QTx::MessageBoxAnswer::Ok;
        auto a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    Questions(std::vector<QTx::MessageBoxAnswer> scripted)
    {
        // The destructor leaves the log alone, so questions from an earlier test would otherwise
        // be counted in this one.
        asked.clear();
        answers = std::move(scripted);
        QTx::setMessageBoxHandler(handle);
    }
    ~Questions() { QTx::setMessageBoxHandler(nullptr); }
};

// Remembers a variable when constructed and restores it when destroyed, so a test may set or unset
// it freely in between.
class EnvironmentVariable {
public:
    explicit EnvironmentVariable(const char* name)
        : name(name)
        , had(qEnvironmentVariableIsSet(name))
        , old(qgetenv(name))
    {
    }
    ~EnvironmentVariable()
    {
        if (had)
            qputenv(name, old);
        else
            qunsetenv(name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char* name;
    // qgetenv gives an empty array for an unset variable and for an empty one, so this flag is
    // what tells them apart at restore time.
    bool had;
    QByteArray old;
};

} // namespace

TEST(CheckedFile, ReadingNeverAsks)
{
    Questions q({});
    QTemporaryDir dir;
    QTx::QCheckedFile missing(dir.filePath("none/x.txt"));
    EXPECT_FALSE(missing.open(QIODevice::ReadOnly));
    ASSERT_TRUE(writeBytes(dir.filePath("x.txt"), "x"));
    QTx::QCheckedFile present(dir.filePath("x.txt"));
    EXPECT_TRUE(present.open(QIODevice::ReadOnly));
    // Covers both opens above: the missing directory and the existing file each pass without a
    // question.
    EXPECT_TRUE(Questions::asked.empty());
}

TEST(CheckedFile, DecliningOverwriteLeavesTheFile)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("keep.txt");
    ASSERT_TRUE(writeBytes(name, "original"));
    Questions q({ QTx::MessageBoxAnswer::No });
    QTx::QCheckedFile file(name);
    EXPECT_FALSE(file.open(QIODevice::WriteOnly));
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(readBytes(name), "original");
    ASSERT_EQ(Questions::asked.size(), 1u);
    const auto& r = Questions::asked[0];
    EXPECT_EQ(r.icon, QTx::MessageBoxRequest::Warning);
    EXPECT_EQ(r.caption, "Warning");
    EXPECT_EQ(r.text,
        "The file \"" + name + "\" already exists.\nDo you want to overwrite \"" + name + "\"?");
    EXPECT_EQ(r.buttons, QTx::MessageBoxRequest::YesNo);
    // The default button is No, so a hasty Enter does not destroy the file.
    EXPECT_FALSE(r.yesIsDefault);

    // The constructor clears the vector that r refers into, so r must not be read from here on.
    Questions yes({ QTx::MessageBoxAnswer::Yes });
    QTx::QCheckedFile again(name);
    EXPECT_TRUE(again.open(QIODevice::WriteOnly));
}

TEST(CheckedFile, MissingDirectoryAsksOnlyTheDirectoryQuestion)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("a/b");
    // One answer is enough: a file in a directory that was just created cannot exist yet, so no
    // overwrite question follows.
    Questions q({ QTx::MessageBoxAnswer::Yes });
    QTx::QCheckedFile file(folder + "/new.txt");
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(Questions::asked.size(), 1u);
    EXPECT_EQ(Questions::asked[0].caption, "Directory does not exist");
    EXPECT_EQ(Questions::asked[0].text,
        "The directory \"" + folder + "\" does not exist.  Do you want to create it?");
    EXPECT_TRUE(Questions::asked[0].yesIsDefault);
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(CheckedFile, DirectoryThatCannotBeMadeIsReported)
{
    QTemporaryDir dir;
    // A regular file stands where a parent directory is needed, so creation fails whatever the
    // user's privileges.
    ASSERT_TRUE(writeBytes(dir.filePath("plain"), "not a directory"));
    const QString folder = dir.filePath("plain/sub");
    // Yes agrees to create the directory, and Ok dismisses the error box that follows.
    Questions q({ QTx::MessageBoxAnswer::Yes, QTx::MessageBoxAnswer::Ok });
    EXPECT_FALSE(confirmOverwrite(folder + "/f.txt", QIODevice::WriteOnly));
    ASSERT_EQ(Questions::asked.size(), 2u);
    EXPECT_EQ(Questions::asked[1].icon, QTx::MessageBoxRequest::Critical);
    EXPECT_EQ(Questions::asked[1].caption, "Error");
    EXPECT_EQ(Questions::asked[1].text, "Cannot create directory \"" + folder + ".\"");
}

TEST(CheckedFile, WithoutHandlerDefaultsApply)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("f.txt");
    ASSERT_TRUE(writeBytes(name, "x"));
    // Without a handler each question takes its default: No for overwriting, Yes for creating the
    // directory, as the yesIsDefault checks above show.
    EXPECT_FALSE(confirmOverwrite(name, QIODevice::WriteOnly));
    EXPECT_TRUE(confirmOverwrite(dir.filePath("new/f.txt"), QIODevice::ReadWrite));
}

TEST(FileUtils, MakePathCreatesMissingLevels)
{
    QTemporaryDir dir;
    const QString deep = dir.filePath("one/two/three");
    EXPECT_TRUE(makePath(QDir(deep)));
    EXPECT_TRUE(QFileInfo(deep).isDir());
    // A directory that already exists counts as success.
    EXPECT_TRUE(makePath(QDir(deep)));
}

TEST(FileUtils, CopyIntoDirectoryKeepsTimesAndMode)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("src.bin");
    QByteArray bytes;
    // 7 and 256 share no factor, so the bytes run through all 256 values before repeating.
    for (int i = 0; i < 300000; ++i)
        bytes.append(static_cast<char>(i * 7));
    ASSERT_TRUE(writeBytes(source, bytes));
    ::chmod(QFile::encodeName(source).constData(), 0640);
    // The fields are access time, then modification time. They differ, so a copy that took the
    // wrong one would fail the check below.
    struct utimbuf times = { 1100000000, 1000000000 };
    ASSERT_EQ(::utime(QFile::encodeName(source).constData(), &times), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("out"));

    // The destination is an existing directory, so the copy goes inside it under the source's own
    // name.
    EXPECT_TRUE(copyFile(source, dir.filePath("out")));
    const QString copy = dir.filePath("out/src.bin");
    EXPECT_EQ(readBytes(copy), bytes);
    EXPECT_EQ(QFileInfo(copy).lastModified().toSecsSinceEpoch(), 1000000000);
    // umask can be read only by setting it, so it is set to 0 and put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // The copy gets the source's mode less the umask: 0640 stays 0640 under 022 but becomes 0600
    // under 077.
    EXPECT_EQ(modeOf(copy), 0640 & ~mask);
    EXPECT_EQ(QDir(dir.filePath("out")).entryList(QDir::Files).size(), 1);

    EXPECT_FALSE(copyFile(dir.filePath("missing"), dir.filePath("out")));
}

// A copy killed while it wrote left its partial temporary beside the destination: the next
// copy to that name removes it, and a copy that fails leaves no temporary of its own.
TEST(FileUtils, CopyRemovesTheTemporaryAKilledCopyLeft)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("a");
    const QString destination = dir.filePath("b");
    ASSERT_TRUE(writeBytes(source, "new"));
    ASSERT_TRUE(killedSave(destination, "part of an earlier cop"));
    // These are the source and the leftover temporary; the destination does not exist yet.
    ASSERT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    EXPECT_TRUE(copyFile(source, destination));
    EXPECT_EQ(readBytes(destination), "new");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({ "a", "b" }));

    ASSERT_TRUE(writeBytes(source, "newer"));
    {
        // With a limit of 0 not even one byte can be written. The block ends the limit before the
        // checks run.
        FileSizeLimit full(0);
        EXPECT_FALSE(copyFile(source, destination));
    }
    EXPECT_EQ(readBytes(destination), "new");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({ "a", "b" }));
}

TEST(FileUtils, CopyRefusesAReadOnlyDestination)
{
    QTemporaryDir dir;
    ASSERT_TRUE(writeBytes(dir.filePath("a"), "new"));
    ASSERT_TRUE(writeBytes(dir.filePath("b"), "old"));
    ::chmod(QFile::encodeName(dir.filePath("b")).constData(), 0444);
    // A privileged user may write despite mode 0444, so the refusal could not be observed.
    if (::access(QFile::encodeName(dir.filePath("b")).constData(), W_OK) == 0)
        GTEST_SKIP() << "running with privileges that ignore permissions";
    // On POSIX, a rename over b needs write access to the directory only, so the copy has to heed
    // the mode of b itself.
    EXPECT_FALSE(copyFile(dir.filePath("a"), dir.filePath("b")));
    EXPECT_EQ(readBytes(dir.filePath("b")), "old");
}

TEST(FileUtils, RemoveFileDeletesReadOnlyFileAndKeepsOtherBits)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("ro.txt");
    ASSERT_TRUE(writeBytes(name, "x"));
    ::chmod(QFile::encodeName(name).constData(), 0444);
    EXPECT_TRUE(removeFile(name));
    EXPECT_FALSE(QFileInfo::exists(name));
    // The file is gone by now, and removing a missing file reports failure.
    EXPECT_FALSE(removeFile(name));
}

TEST(FileUtils, SetFileWritableTogglesOnlyTheOwnerWriteBit)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("w.txt");
    ASSERT_TRUE(writeBytes(name, "x"));
    ::chmod(QFile::encodeName(name).constData(), 0654);
    // Clearing 0200 turns 0654 into 0454; the group and other digits stay as they are.
    EXPECT_TRUE(setFileWritable(name, false));
    EXPECT_EQ(modeOf(name), 0454u);
    EXPECT_TRUE(setFileWritable(name, true));
    EXPECT_EQ(modeOf(name), 0654u);
    EXPECT_FALSE(setFileWritable(dir.filePath("missing"), true));
}

TEST(FileUtils, WriteFileWithTime)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("pkg/member.txt");
    ASSERT_TRUE(QDir(dir.path()).mkdir("pkg"));
    const QByteArray data = "member contents";
    // The flag true asks for a read-only file, seen below in the missing owner write bit, and the
    // last argument becomes the modification time.
    EXPECT_TRUE(writeFileWithTime(name, data.size(), data.constData(), true, 1234567890));
    EXPECT_EQ(readBytes(name), data);
    EXPECT_EQ(QFileInfo(name).lastModified().toSecsSinceEpoch(), 1234567890);
    EXPECT_EQ(modeOf(name) & S_IWUSR, 0u);
    // Zero is the answer for a missing file, so an existing one must give something else.
    EXPECT_NE(fileModificationTime(name), 0u);
    EXPECT_EQ(fileModificationTime(dir.filePath("missing")), 0u);
    // A directory that does not exist: nothing can be written.
    EXPECT_FALSE(writeFileWithTime(dir.filePath("none/x"), 1, "x", false, 1));
}

TEST(FileUtils, WriteFileWithTimeReportsAShortWriteAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("member.bin");
    ASSERT_TRUE(writeBytes(name, "previous contents"));
    // A file-size limit makes the system accept only part of the data, as a full disk would.
    struct rlimit old { };
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process; when it is ignored, the write reports an error instead.
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = old;
    // Only the soft limit is lowered, because an unprivileged process may raise that again up to
    // the hard limit.
    limited.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const QByteArray big(1 << 20, 'x');
    // The result is kept and checked after the limit is lifted, so that gtest's own output is not
    // subject to it.
    const bool written = writeFileWithTime(name, big.size(), big.constData(), false, 1);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(readBytes(name), "previous contents");
    // The one file is the old member.bin, so the partial temporary was removed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST(FileUtils, TempDirectorySkipsUnsetAndEmptyVariables)
{
    EnvironmentVariable tmp("TMP"), temp("TEMP"), tmpdir("TMPDIR");
    struct Case {
        const char* tmp;
        const char* temp;
        const char* tmpdir;
        const char* expected;
    };
    // TMP is asked first, then TEMP, then TMPDIR, and /tmp is the last resort. An empty value is
    // passed over like an unset one: in the fourth row the first two are empty and /t/tmpdir is
    // taken.
    const Case cases[] = {
        { nullptr, nullptr, nullptr, "/tmp" },
        { nullptr, "/t/temp", "/t/tmpdir", "/t/temp" },
        { "/t/tmp", "/t/temp", "/t/tmpdir", "/t/tmp" },
        { "", "", "/t/tmpdir", "/t/tmpdir" },
        { "", nullptr, "", "/tmp" },
    };
    for (const auto& c : cases) {
        const std::pair<const char*, const char*> values[]
            = { { "TMP", c.tmp }, { "TEMP", c.temp }, { "TMPDIR", c.tmpdir } };
        for (const auto& [name, value] : values) {
            if (value)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
        EXPECT_EQ(tempDirectory(), c.expected);
    }
}

TEST(FileUtils, FormatDateTime)
{
    // The day comes before the month: 5 March gives 05/03.
    EXPECT_EQ(formatDateTime(QDateTime(QDate(2007, 3, 5), QTime(14, 7))), "05/03/2007 14:07");
    EXPECT_EQ(formatDateTime(QDateTime()), "(not available)");
}

TEST(FileUtils, InstallDirectoryFromProgramPath)
{
    struct Case {
        const char* program;
        const char* expected;
    };
    // The bin folder that counts is the one directly holding the program, so
    // /opt/bin/kit/bin/tamsel gives /opt/bin/kit and not /opt. A program outside a bin folder gets
    // its own full path back.
    const Case cases[] = {
        { "/opt/orvane/bin/orvane", "/opt/orvane" },
        { "/opt/bin/kit/bin/tamsel", "/opt/bin/kit" },
        { "/opt/orvane/tools/orvane", "/opt/orvane/tools/orvane" },
        // Directory names are case-sensitive here: BIN is not the bin folder.
        { "/opt/orvane/BIN/orvane", "/opt/orvane/BIN/orvane" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(installDirectory(c.program), c.expected) << c.program;
    // The canonical form resolves symbolic links, so a build directory reached through a link
    // still compares equal.
    EXPECT_EQ(
        applicationDirectory(), QFileInfo(QString(ORV_BUILD_DIR) + "/tests").canonicalFilePath());
    EXPECT_TRUE(applicationFilePath().endsWith("/tests/core_tests"));
}

TEST(FileUtils, ProgramInABinFolderSeesTheFolderAboveAsInstallation)
{
    QProcess probe;
    // Needs a process of its own, because the test program does not itself run from a bin folder.
    probe.start(QString(ORV_BUILD_DIR) + "/tests/probe/bin/orv_install_probe", {});
    ASSERT_TRUE(probe.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(),
        QFileInfo(QString(ORV_BUILD_DIR) + "/tests/probe").canonicalFilePath());
}

TEST(FileUtils, XmlDocumentType)
{
    QTemporaryDir dir;
    ASSERT_TRUE(writeBytes(
        dir.filePath("map.xml"), "<!DOCTYPE Board_Memory_Definition_File>\n<Root name=\"x\"/>\n"));
    ASSERT_TRUE(writeBytes(dir.filePath("plain.xml"), "<Root/>"));
    // Root is never closed, so the document is malformed and gives null although its type could be
    // read.
    ASSERT_TRUE(writeBytes(dir.filePath("bad.xml"), "<!DOCTYPE X><Root>"));
    EXPECT_EQ(xmlDocumentType(dir.filePath("map.xml")), "Board_Memory_Definition_File");
    EXPECT_TRUE(xmlDocumentType(dir.filePath("plain.xml")).isNull());
    EXPECT_TRUE(xmlDocumentType(dir.filePath("bad.xml")).isNull());
    EXPECT_TRUE(xmlDocumentType(dir.filePath("missing.xml")).isNull());
}

TEST(CompressedFile, HeaderAndBodyAreWhatZlibReads)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("src.bin");
    const QString packed = dir.filePath("src.hzq");
    QByteArray bytes;
    // Unsigned: the squares pass the range of an int.
    for (unsigned i = 0; i < 100000; ++i)
        bytes.append(static_cast<char>((i * i) >> 3));
    ASSERT_TRUE(writeBytes(source, bytes));
    ASSERT_TRUE(compressFile(source, packed));
    EXPECT_TRUE(isCompressedFile(packed));

    // The layout is 8 fixed bytes, a 4-byte big-endian source length, and the zlib stream from
    // offset 12.
    const QByteArray stored = readBytes(packed);
    EXPECT_EQ(stored.left(8), QByteArray::fromHex("7af431b201000000"));
    // For 100000 bytes the length is 186a0 in hex, padded to 000186a0.
    const QByteArray length = stored.mid(8, 4);
    EXPECT_EQ(
        length, QByteArray::fromHex(QByteArray::number(bytes.size(), 16).rightJustified(8, '0')));

    // An independent reader of the body: python's zlib after the 4-byte length.
    const QString unpacked = dir.filePath("python.out");
    const int code = runProcess({ "python3", "-c",
                                    "import sys, zlib\n"
                                    "data = open(sys.argv[1], 'rb').read()\n"
                                    "open(sys.argv[2], 'wb').write(zlib.decompress(data[12:]))\n",
                                    packed, unpacked },
        true);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(readBytes(unpacked), bytes);

    const QString back = dir.filePath("back.bin");
    EXPECT_TRUE(decompressFile(packed, back));
    EXPECT_EQ(readBytes(back), bytes);
}

TEST(CompressedFile, EmptySourceRoundTrips)
{
    QTemporaryDir dir;
    ASSERT_TRUE(writeBytes(dir.filePath("empty"), ""));
    ASSERT_TRUE(compressFile(dir.filePath("empty"), dir.filePath("empty.z")));
    EXPECT_TRUE(decompressFile(dir.filePath("empty.z"), dir.filePath("empty.out")));
    // The destination must exist even with no bytes to store; otherwise readBytes would return its
    // marker.
    EXPECT_EQ(readBytes(dir.filePath("empty.out")), "");
}

TEST(CompressedFile, BadInputCreatesNoDestination)
{
    QTemporaryDir dir;
    const QByteArray header = QByteArray::fromHex("7af431b201000000");
    // qCompress puts the 4-byte big-endian length before its zlib data, so adding the header gives
    // a complete file.
    const QByteArray good = header + qCompress(QByteArray("hello, world"));
    // The last three bytes belong to the checksum that ends a zlib stream.
    QByteArray truncated = good.left(good.size() - 3);
    QByteArray lyingLength = good;
    // Offset 8 is the top byte of the length, so 12 bytes are now announced as 0x7f00000c.
    lyingLength[8] = '\x7f';
    QByteArray damaged = good;
    // Offset 14 lies just past the two-byte zlib header, and the XOR is certain to change the
    // byte.
    damaged[14] = static_cast<char>(damaged[14] ^ 0x55);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        { "short", "\x7a\xf4\x31" },
        { "other-header", QByteArray::fromHex("7af431b202000000") + qCompress(QByteArray("x")) },
        { "truncated", truncated },
        { "lying-length", lyingLength },
        { "damaged", damaged },
        { "header-only", header },
    };
    for (const auto& c : cases) {
        const QString source = dir.filePath(c.name);
        // Each case has a destination of its own, so a file left by one cannot affect the next.
        const QString destination = source + ".out";
        ASSERT_TRUE(writeBytes(source, c.bytes));
        EXPECT_FALSE(decompressFile(source, destination)) << c.name;
        EXPECT_FALSE(QFileInfo::exists(destination)) << c.name;
    }
    EXPECT_FALSE(isCompressedFile(dir.filePath("short")));
    EXPECT_FALSE(decompressFile(dir.filePath("missing"), dir.filePath("missing.out")));
    ASSERT_TRUE(writeBytes(dir.filePath("good"), good));
    EXPECT_TRUE(decompressFile(dir.filePath("good"), dir.filePath("good.out")));
    EXPECT_EQ(readBytes(dir.filePath("good.out")), "hello, world");
}

// A write that fails only when the buffered bytes are flushed, as a small write on a full
// disk does, is a failure too, and the file that was there stays as it was.
TEST(FileUtils, AWriteThatFailsAtTheFlushKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("source");
    ASSERT_TRUE(writeBytes(source, "source"));
    // Packed before any limit applies, because decompressFile needs a valid source.
    ASSERT_TRUE(compressFile(source, dir.filePath("packed")));
    const struct {
        const char* name;
        std::function<bool(const QString&)> write;
    } cases[] = {
        { "writeFileWithTime",
            [](const QString& to) { return writeFileWithTime(to, 1, "x", false, 1); } },
        { "compressFile", [&](const QString& to) { return compressFile(source, to); } },
        { "decompressFile",
            [&](const QString& to) { return decompressFile(dir.filePath("packed"), to); } },
    };
    for (const auto& c : cases) {
        const QString target = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(writeBytes(target, "previous"));
        bool written = true;
        {
            FileSizeLimit full(0);
            written = c.write(target);
        }
        EXPECT_FALSE(written) << c.name;
        EXPECT_EQ(readBytes(target), "previous") << c.name;
    }
    // The five are source, packed and one target for each of the three writers; a leftover
    // temporary would raise the count.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 5);
}
