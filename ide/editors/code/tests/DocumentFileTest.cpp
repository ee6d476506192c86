/*
 * Checks how a document's bytes become lines with an encoding and go back again, and how a save
 * writes them to disk and rotates the backups. The DocumentText tests work in memory on
 * decodeDocument, encodeDocument and backupName. The DocumentFiles tests work in temporary
 * directories and compare whole files with the cmp program. The backup depth outlives a single
 * call, so tests that rely on it set it through a DepthGuard.
 */
#include "ide/editors/code/DocumentFile.h"

#include "testsupport/Oracles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString dataFile(const char* name)
{
    return QStringLiteral(ORV_TEST_DATA "/") + name;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failed ASSERT returns from this helper alone, which is why it is void; the calling test
    // runs on, already marked as failed.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives a marker text, so it is not mistaken for an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

// Whether cmp finds the two files equal.
bool sameFiles(const QString& a, const QString& b)
{
    // cmp exits with 0 only for equal content. A missing file, or a cmp that does not start, gives
    // another value and counts as different.
    return QProcess::execute(QStringLiteral("cmp"), { QStringLiteral("-s"), a, b }) == 0;
}

// The backup depth for one test, restored after it.
class DepthGuard {
public:
    explicit DepthGuard(int depth)
        : saved_(backupDepth())
    {
        setBackupDepth(depth);
    }
    // Runs as well when a failed ASSERT leaves the test early, so the depth does not leak into
    // later tests.
    ~DepthGuard() { setBackupDepth(saved_); }

private:
    int saved_;
};

class DocumentFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ORV_REQUIRE_PROGRAM("cmp");
    }
    QString at(const QString& name) const { return dir.filePath(name); }
    // Expected content in a file of its own, for cmp.
    QString expected(const QByteArray& bytes)
    {
        // Expected files lie in the same directory as the files under test, so entries() lists
        // them too: take and compare a listing before calling this.
        const QString path = at(QStringLiteral("expected-%1").arg(++expectedCount));
        writeFile(path, bytes);
        return path;
    }
    QStringList entries() const
    {
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir dir;
    int expectedCount = 0;
};

} // namespace

TEST(DocumentText, LineEndsAndEncodings)
{
    using enum DocumentEncoding;
    struct Case {
        QByteArray bytes;
        QStringList lines;
        DocumentEncoding encoding;
    };
    // CR LF counts as one line end, and so does a lone CR or LF: \r\r\n\n is CR, CR LF, LF, three
    // ends and four empty lines, while \n\r is two ends and three lines. Even empty input has one
    // line. Bytes that are not valid UTF-8 are read as Latin-1. The case with a zero byte gives
    // its length, since the literal alone would end there.
    const Case cases[] = {
        { "a\r\nb\rc", { "a", "b", "c" }, Utf8 },
        { "a\n", { "a", "" }, Utf8 },
        { "", { "" }, Utf8 },
        { "\r\r\n\n", { "", "", "", "" }, Utf8 },
        { "\n\r", { "", "", "" }, Utf8 },
        { "caf\xc3\xa9", { QStringLiteral("caf\u00e9") }, Utf8 },
        { "caf\xe9\r\n", { QStringLiteral("caf\u00e9"), "" }, Latin1 },
        // A sequence broken off at the end of the file is no UTF-8.
        { "ok\n\xe2\x82", { "ok", QStringLiteral("\u00e2\u0082") }, Latin1 },
        { "\xef\xbb\xbfx", { QStringLiteral("\ufeffx") }, Utf8 },
        { QByteArray("a\0b", 3), { QString(QStringLiteral("a%1b")).arg(QChar(0)) }, Utf8 },
    };
    for (const Case& c : cases) {
        const DocumentText text = decodeDocument(c.bytes);
        EXPECT_EQ(text.lines, c.lines) << c.bytes.toHex().toStdString();
        EXPECT_EQ(text.encoding, c.encoding) << c.bytes.toHex().toStdString();
    }
}

TEST(DocumentText, UnchangedTextEncodesToItsBytesWithLineFeeds)
{
    const QByteArray cases[]
        = { "", "a\nb", "x\n", "caf\xe9\n\xff", "\xe2\x82\xac\n\n", "\xef\xbb\xbf//\n" };
    for (const QByteArray& bytes : cases) {
        const DocumentText text = decodeDocument(bytes);
        // Starts at a value other than -1, so the check shows that encodeDocument set it.
        int bad = 0;
        EXPECT_EQ(encodeDocument(text.lines, text.encoding, &bad), bytes);
        EXPECT_EQ(bad, -1);
    }
    const DocumentText mixed = decodeDocument("a\r\nb\rc\r\n");
    EXPECT_EQ(encodeDocument(mixed.lines, mixed.encoding, nullptr), QByteArray("a\nb\nc\n"));
}

TEST(DocumentText, LatinOneRefusesACharacterItCannotStore)
{
    const QStringList lines = { QStringLiteral("caf\u00e9"), QStringLiteral("ok"),
        QStringLiteral("5 \u20ac"), QStringLiteral("\u4e2d") };
    int bad = 0;
    // An empty result alone is no sign of refusal, as an empty document gives one too; bad tells
    // them apart.
    EXPECT_TRUE(encodeDocument(lines, DocumentEncoding::Latin1, &bad).isEmpty());
    EXPECT_EQ(bad, 2);
    EXPECT_EQ(encodeDocument(lines, DocumentEncoding::Utf8, &bad),
        QStringLiteral("caf\u00e9\nok\n5 \u20ac\n\u4e2d").toUtf8());
    EXPECT_EQ(bad, -1);
}

TEST(DocumentText, BackupNames)
{
    EXPECT_EQ(backupName(1, QStringLiteral("/w/main.c")), QStringLiteral("/w/main.c.bak"));
    EXPECT_EQ(backupName(2, QStringLiteral("/w/main.c")), QStringLiteral("/w/main.c.bak.2"));
    EXPECT_EQ(backupName(12, QStringLiteral("m")), QStringLiteral("m.bak.12"));
}

TEST_F(DocumentFiles, FixturesSavedUnchangedAreByteIdentical)
{
    for (const char* name : { "latin1.c", "utf8.c" }) {
        const DocumentText text = decodeDocument(readFile(dataFile(name)));
        const QString copy = at(QString::fromLatin1(name));
        int bad = 0;
        ASSERT_TRUE(writeDocumentFile(copy, encodeDocument(text.lines, text.encoding, &bad)));
        EXPECT_EQ(bad, -1);
        EXPECT_TRUE(sameFiles(copy, dataFile(name))) << name;
    }
    // Makes sure the fixtures still cover both encodings; a latin1.c stored anew as UTF-8 would
    // pass the comparison above.
    EXPECT_EQ(decodeDocument(readFile(dataFile("latin1.c"))).encoding, DocumentEncoding::Latin1);
    EXPECT_EQ(decodeDocument(readFile(dataFile("utf8.c"))).encoding, DocumentEncoding::Utf8);
}

TEST_F(DocumentFiles, BackupsRotateToTheDepth)
{
    struct Case {
        int depth;
        // The files there before the save, by suffix after "main.c".
        std::vector<std::pair<const char*, QByteArray>> before;
        std::vector<std::pair<const char*, QByteArray>> after;
    };
    // At depth 3 with three backups present, each moves up one and the oldest, v1, drops out.
    // Depth 0 makes no backup and leaves an existing .bak as it was. With no file before the save
    // there is nothing to back up.
    const Case cases[] = {
        { 3, { { "", "v3" }, { ".bak", "v2" }, { ".bak.2", "v1" } },
            { { "", "new" }, { ".bak", "v3" }, { ".bak.2", "v2" }, { ".bak.3", "v1" } } },
        { 3, { { "", "v4" }, { ".bak", "v3" }, { ".bak.2", "v2" }, { ".bak.3", "v1" } },
            { { "", "new" }, { ".bak", "v4" }, { ".bak.2", "v3" }, { ".bak.3", "v2" } } },
        { 1, { { "", "v2" }, { ".bak", "v1" } }, { { "", "new" }, { ".bak", "v2" } } },
        { 0, { { "", "v2" }, { ".bak", "v1" } }, { { "", "new" }, { ".bak", "v1" } } },
        { 2, {}, { { "", "new" } } },
    };
    for (const Case& c : cases) {
        QTemporaryDir caseDir;
        const QString main = caseDir.filePath(QStringLiteral("main.c"));
        for (const auto& [suffix, bytes] : c.before)
            writeFile(main + QLatin1String(suffix), bytes);
        DepthGuard depth(c.depth);
        ASSERT_TRUE(writeDocumentFile(main, "new")) << c.depth;
        QStringList names;
        for (const auto& [suffix, bytes] : c.after) {
            names << QStringLiteral("main.c") + QLatin1String(suffix);
            EXPECT_TRUE(sameFiles(main + QLatin1String(suffix), expected(bytes)))
                << c.depth << suffix;
        }
        names.sort();
        // The whole listing must match, so a backup beyond the depth or a stray temporary file
        // fails the case.
        EXPECT_EQ(QDir(caseDir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), names)
            << c.depth;
    }
}

TEST_F(DocumentFiles, FailedSaveLeavesFileAndBackupsIntact)
{
    const QString main = at(QStringLiteral("main.c"));
    DepthGuard depth(2);

    // A directory where the file was: nothing may be written or moved.
    QDir(dir.path()).mkdir(QStringLiteral("main.c"));
    writeFile(at(QStringLiteral("main.c/inside")), "kept");
    writeFile(backupName(1, main), "b1");
    writeFile(backupName(2, main), "b2");
    const QStringList before = entries();
    EXPECT_FALSE(writeDocumentFile(main, "new"));
    EXPECT_EQ(entries(), before);
    EXPECT_TRUE(sameFiles(at(QStringLiteral("main.c/inside")), expected("kept")));
    EXPECT_TRUE(sameFiles(backupName(1, main), expected("b1")));
    EXPECT_TRUE(sameFiles(backupName(2, main), expected("b2")));

    // A directory where a backup goes: the rotation stops before it moves anything.
    QDir(main).removeRecursively();
    // With .bak about to become a directory, main.c has no place to go. The second backup still
    // holds b2, which would be lost if .bak were moved onto it before the failure is seen.
    QFile::remove(backupName(1, main));
    writeFile(main, "old");
    QDir(dir.path()).mkdir(QStringLiteral("main.c.bak"));
    const QStringList second = entries();
    EXPECT_FALSE(writeDocumentFile(main, "new"));
    EXPECT_EQ(entries(), second);
    EXPECT_TRUE(sameFiles(main, expected("old")));
    EXPECT_TRUE(sameFiles(backupName(2, main), expected("b2")));
}

TEST_F(DocumentFiles, SaveKeepsTheModeAndFollowsALink)
{
    const QString real = at(QStringLiteral("real.c"));
    writeFile(real, "old");
    const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(real, mode));
    const QString link = at(QStringLiteral("link.c"));
    ASSERT_TRUE(QFile::link(real, link));

    DepthGuard depth(1);
    ASSERT_TRUE(writeDocumentFile(link, "new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(sameFiles(real, expected("new")));
    // The backup takes its name from the link's target, not from the link.
    EXPECT_TRUE(sameFiles(backupName(1, real), expected("old")));
    // Qt also reports the current user's rights, in the bits 0x0700, which mode does not set. The
    // mask drops them: 0x6640 as read becomes 0x6040, the value of mode.
    const auto bits = [](QFile::Permissions p) { return p.toInt() & 0x7077; };
    EXPECT_EQ(bits(QFile::permissions(real)), bits(mode));
    EXPECT_FALSE(QFileInfo::exists(backupName(1, link)));

    // A new file gets the mode any new file gets.
    const QString plain = at(QStringLiteral("plain"));
    writeFile(plain, "");
    const QString fresh = at(QStringLiteral("fresh.c"));
    ASSERT_TRUE(writeDocumentFile(fresh, "new"));
    EXPECT_EQ(bits(QFile::permissions(fresh)), bits(QFile::permissions(plain)));
}

TEST_F(DocumentFiles, MakeBackupAloneMovesTheFileToItsFirstBackup)
{
    const QString data = at(QStringLiteral("image.bin"));
    writeFile(data, "v2");
    writeFile(backupName(1, data), "v1");
    DepthGuard depth(2);
    // The file is moved, not copied, so nothing is left under its name until it is written again.
    // v1 has to move on to .bak.2 before v2 takes .bak.
    ASSERT_TRUE(makeBackup(data));
    EXPECT_FALSE(QFileInfo::exists(data));
    EXPECT_TRUE(sameFiles(backupName(1, data), expected("v2")));
    EXPECT_TRUE(sameFiles(backupName(2, data), expected("v1")));
}
