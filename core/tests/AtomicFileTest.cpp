/*
 * Checks that saving a file either replaces it whole or leaves it as it was, with nothing else
 * left in the folder. A save opens a temporary, takes the bytes and puts them under the target's
 * name on commit; replaceFileContents does all this in one call. The kind of file decides what
 * happens when the name is a link or a device: the program's own files refuse both, a document
 * follows a link, and a tool's output writes into a device. Most tests end by listing the folder,
 * which is how a forgotten temporary would show.
 */
#include "core/AtomicFile.h"

#include "core/tests/KilledSave.h"
#include "testsupport/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Writes in place, cutting an existing file to nothing first, so it serves for setting up and not
// as an example of a save.
bool writeBytes(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString& name)
{
    QFile f(name);
    // The marker text keeps a file that cannot be opened apart from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A private copy of the null device in the folder, so that no fault can touch the system's
// own; empty where making one needs rights this process lacks.
QString nullDeviceIn(const QString& folder)
{
    const QString node = folder + "/null";
    return ::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0
        ? node
        : QString();
}

bool isCharacterDevice(const QString& name)
{
    struct stat s { };
    // lstat does not follow links, so a link to a device does not count as a device.
    return ::lstat(QFile::encodeName(name).constData(), &s) == 0 && S_ISCHR(s.st_mode);
}

struct stat statOf(const QString& name)
{
    // Starts zeroed, so a name that cannot be read gives zeros and not stray memory. Unlike
    // isCharacterDevice, this follows links.
    struct stat s { };
    ::stat(QFile::encodeName(name).constData(), &s);
    return s;
}

QStringList entriesOf(const QString& folder)
{
    // Hidden and System are needed to list dot files, devices, FIFOs and dangling links; without
    // them a leftover could go unnoticed. The names come sorted without regard to case.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

TEST(AtomicFile, ReplacesTheContentKeepingPermissionsAndLeavesNoOtherFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("main.c");
    ASSERT_TRUE(writeBytes(path, "old"));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    // Must be read before the save, since afterwards the name leads to another inode.
    const ino_t oldInode = statOf(path).st_ino;

    QString error;
    ASSERT_TRUE(replaceFileContents(path, "new content", &error)) << error.toStdString();
    EXPECT_EQ(readBytes(path), "new content");
    // The mask drops the file type bits and leaves the permissions with the special bits.
    EXPECT_EQ(statOf(path).st_mode & 07777, 0640u);
    // A new file took the name: whoever holds the old one still reads the old content.
    EXPECT_NE(statOf(path).st_ino, oldInode);
    EXPECT_EQ(entriesOf(dir.path()), QStringList { "main.c" });
}

TEST(AtomicFile, ADocumentWritesThroughASymbolicLinkToTheFileItNames)
{
    QTemporaryDir dir;
    const QString real = dir.filePath("real.s");
    const QString link = dir.filePath("link.s");
    ASSERT_TRUE(writeBytes(real, "old"));
    ASSERT_TRUE(QFile::link(real, link));
    // Both output pointers may be null. The kind matters: the default one refuses a symbolic link.
    ASSERT_TRUE(replaceFileContents(link, "new", nullptr, nullptr, AtomicFile::Kind::Document));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readBytes(real), "new");
}

TEST(AtomicFile, AFullDiskKeepsTheOldContentAndNamesTheCause)
{
    testsupport::SmallDisk disk(64 * 1024);
    ORV_REQUIRE_SMALL_DISK(disk);
    const QString path = QString::fromStdString(disk.path()) + "/big.s";
    // The old 20 KB fit on the 64 KB disk and leave at most 44 KB, so the 200 KB that follow
    // cannot be written.
    const QByteArray old(20 * 1024, 'o');
    ASSERT_TRUE(writeBytes(path, old));

    QString error;
    AtomicFile::Failure failure = AtomicFile::Failure::None;
    EXPECT_FALSE(replaceFileContents(path, QByteArray(200 * 1024, 'n'), &error, &failure));
    EXPECT_EQ(error, "No space left on device");
    EXPECT_EQ(failure, AtomicFile::Failure::Write);
    EXPECT_EQ(readBytes(path), old);
    // The temporary is gone too; left behind, it would go on filling the disk.
    EXPECT_EQ(entriesOf(QString::fromStdString(disk.path())), QStringList { "big.s" });
}

TEST(AtomicFile, TheHookSeesTheOldFileAndItsRefusalKeepsIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    ASSERT_TRUE(writeBytes(path, "old"));
    AtomicFile file(path);
    ASSERT_TRUE(file.open());
    ASSERT_EQ(file.write("new"), 3);
    QByteArray seen;
    // The hook runs inside commit while the old file still has its name. Returning false stops the
    // replacement, and the text it set becomes the file's error.
    EXPECT_FALSE(file.commit([&](const QString& target, QString* error) {
        seen = readBytes(target);
        *error = QStringLiteral("refused");
        return false;
    }));
    EXPECT_EQ(seen, "old");
    EXPECT_EQ(file.errorString(), "refused");
    EXPECT_EQ(readBytes(path), "old");
    EXPECT_EQ(entriesOf(dir.path()), QStringList { "a.txt" });
}

TEST(AtomicFile, AnUncommittedFileLeavesTheTargetAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    ASSERT_TRUE(writeBytes(path, "old"));
    {
        // The inner block ends the object's life without a commit. Its destructor has to remove
        // the temporary, so the folder is read only after the block.
        AtomicFile file(path);
        ASSERT_TRUE(file.open());
        file.write("half");
    }
    EXPECT_EQ(readBytes(path), "old");
    EXPECT_EQ(entriesOf(dir.path()), QStringList { "a.txt" });
}

TEST(AtomicFile, AFolderOrAMissingFolderIsRefusedWithItsCause)
{
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(replaceFileContents(dir.path(), "x", &error));
    EXPECT_EQ(error, "Is a directory");
    EXPECT_FALSE(replaceFileContents(dir.filePath("none/a.txt"), "x", &error));
    EXPECT_EQ(error, "No such file or directory");
}

TEST(AtomicFile, ABackupIsASecondNameThatKeepsTheOldContentAfterTheReplace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("main.c");
    const QString backup = path + ".bak";
    ASSERT_TRUE(writeBytes(path, "v1"));
    // A backup from an earlier save already has the name, and it has to give way to the new one.
    ASSERT_TRUE(writeBytes(backup, "v0"));
    QString error;
    ASSERT_TRUE(keepBackupOf(path, backup, &error)) << error.toStdString();
    EXPECT_EQ(readBytes(backup), "v1");
    // A document's backups are its own: a second name of it does not stop its save.
    ASSERT_TRUE(replaceFileContents(path, "v2", nullptr, nullptr, AtomicFile::Kind::Document));
    // The two names shared one inode until the save. Writing in place would have changed both;
    // here only the document's name moves to new content.
    EXPECT_EQ(readBytes(path), "v2");
    EXPECT_EQ(readBytes(backup), "v1");
    EXPECT_EQ(entriesOf(dir.path()), (QStringList { "main.c", "main.c.bak" }));
}

// What a file the program writes by itself finds under its name decides whether it is
// written: a link, a second hard link or a node is left as it was.
TEST(AtomicFile, AFileOfTheProgramsOwnNeverWritesThroughALinkOrOverANode)
{
    QTemporaryDir dir;
    const QString victim = dir.filePath("victim");
    ASSERT_TRUE(writeBytes(victim, "precious"));
    const QString symbolic = dir.filePath("Sum.hzs");
    ASSERT_TRUE(QFile::link(victim, symbolic));
    const QString hard = dir.filePath("hard.hzs");
    ASSERT_EQ(
        ::link(QFile::encodeName(victim).constData(), QFile::encodeName(hard).constData()), 0);
    const QString fifo = dir.filePath("fifo.hzs");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The link's target does not exist. Following the link would create it, which is checked
    // below.
    const QString dangling = dir.filePath("dangling.hzs");
    ASSERT_TRUE(QFile::link(dir.filePath("nowhere"), dangling));
    const QString node = nullDeviceIn(dir.path());
    struct Case {
        QString path;
        const char* cause;
    };
    const Case cases[] = {
        { symbolic, "it is a symbolic link, which is left alone" },
        { dangling, "it is a symbolic link, which is left alone" },
        { hard, "it has another hard link, which is left alone" },
        { fifo, "it is a device, FIFO or socket, not a regular file" },
        { node, "it is a device, FIFO or socket, not a regular file" },
    };
    // A case with an empty path is the device node that could not be made, and is passed over.
    for (const Case& c : cases) {
        if (c.path.isEmpty())
            continue;
        QString error;
        AtomicFile::Failure failure = AtomicFile::Failure::None;
        EXPECT_FALSE(replaceFileContents(c.path, "<session/>", &error, &failure))
            << c.path.toStdString();
        EXPECT_EQ(failure, AtomicFile::Failure::Refused) << c.path.toStdString();
        EXPECT_EQ(error, c.cause) << c.path.toStdString();
        // The same reason is available without trying to save.
        EXPECT_EQ(ownFileRefusal(c.path), c.cause) << c.path.toStdString();
    }
    EXPECT_EQ(readBytes(victim), "precious");
    EXPECT_TRUE(QFileInfo(symbolic).isSymLink());
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("nowhere")));
    // Sorted without regard to case, so "Sum.hzs" stands between "hard.hzs" and "victim". The
    // optional "null" belongs before it, at index 3.
    QStringList names { "dangling.hzs", "fifo.hzs", "hard.hzs", "Sum.hzs", "victim" };
    if (!node.isEmpty()) {
        EXPECT_TRUE(isCharacterDevice(node));
        names.insert(3, "null");
    }
    EXPECT_EQ(entriesOf(dir.path()), names);
}

// A document follows its link to a regular file, a tool's output writes into a node; a
// document never replaces a node.
TEST(AtomicFile, ADocumentRefusesANodeAndAToolsOutputWritesIntoIt)
{
    QTemporaryDir dir;
    const QString node = nullDeviceIn(dir.path());
    if (node.isEmpty())
        GTEST_SKIP() << "making a device node needs the superuser";
    QString error;
    AtomicFile::Failure failure = AtomicFile::Failure::None;
    EXPECT_FALSE(replaceFileContents(node, "text", &error, &failure, AtomicFile::Kind::Document));
    EXPECT_EQ(failure, AtomicFile::Failure::Refused);
    const QString link = dir.filePath("out.htm");
    ASSERT_TRUE(QFile::link(node, link));
    // Output follows the link and writes into the device behind it. The device swallows the text,
    // so success shows in the result and in both entries keeping their kind.
    EXPECT_TRUE(replaceFileContents(link, "discarded", &error, &failure, AtomicFile::Kind::Output))
        << error.toStdString();
    EXPECT_TRUE(replaceFileContents(node, "discarded", &error, &failure, AtomicFile::Kind::Output))
        << error.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(isCharacterDevice(node));
    EXPECT_EQ(entriesOf(dir.path()), (QStringList { "null", "out.htm" }));
}

// A killed save leaves its temporary; the next save of that file takes it away, and never
// one that a running save holds, nor another file's.
TEST(AtomicFile, TheNextSaveRemovesTheTemporaryOfAKilledOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("main.c");
    ASSERT_TRUE(writeBytes(path, "old"));
    const QString other = dir.filePath("other.c");
    ASSERT_TRUE(writeBytes(other, "other"));
    // A megabyte of one letter marks the leftover by its content, so it can be looked for whatever
    // its name is.
    const QByteArray killedBytes(1 << 20, 'x');
    ASSERT_TRUE(killedSave(path, killedBytes));
    ASSERT_TRUE(killedSave(other, "x"));
    QString othersStale;
    int left = 0;
    // Temporaries are told apart by the prefix made from the name of the file they belong to.
    for (const QString& name : entriesOf(dir.path())) {
        if (name.startsWith(QFileInfo(temporaryPrefix(other)).fileName()))
            othersStale = dir.filePath(name);
        if (name.startsWith(QFileInfo(temporaryPrefix(path)).fileName()))
            ++left;
    }
    ASSERT_EQ(left, 1) << "the killed save left its temporary";
    ASSERT_FALSE(othersStale.isEmpty());

    for (int run = 0; run < 2; ++run) {
        // Again with a temporary that a second killed save left while the first one's stood.
        if (run == 1) {
            ASSERT_TRUE(killedSave(path, killedBytes));
            ASSERT_TRUE(killedSave(path, killedBytes));
        }
        // This save is opened before the other one starts and committed after it ends. The
        // cleaning done by the save in between must spare its temporary, or the commit below would
        // fail.
        AtomicFile running(path);
        ASSERT_TRUE(running.open());
        ASSERT_TRUE(replaceFileContents(path, "new"));
        for (const QString& name : entriesOf(dir.path()))
            EXPECT_NE(readBytes(dir.filePath(name)), killedBytes) << name.toStdString();
        // A save of main.c leaves the leftover of other.c alone, as that belongs to another file's
        // next save.
        EXPECT_TRUE(QFileInfo::exists(othersStale));
        ASSERT_EQ(running.write("newer"), 5);
        EXPECT_TRUE(running.commit()) << running.errorString().toStdString();
        // The save that commits last wins: "newer" replaces the "new" written in between.
        EXPECT_EQ(readBytes(path), "newer");
        EXPECT_EQ(entriesOf(dir.path()),
            (QStringList { "main.c", "other.c", QFileInfo(othersStale).fileName() }));
    }
}

// A name at the file system's limit saves: its temporary gets a short name of its own.
TEST(AtomicFile, ANameAtTheLimitSavesThroughAShortTemporary)
{
    QTemporaryDir dir;
    // 255 is the longest name allowed, and 248 leaves just seven characters for anything added.
    // The name is built from length - 2 letters and ".c".
    for (const int length : { 248, 255 }) {
        const QString path = dir.filePath(QString(length - 2, u'n') + ".c");
        ASSERT_TRUE(writeBytes(path, "old")) << length;
        QString error;
        EXPECT_TRUE(replaceFileContents(path, "new", &error)) << length << error.toStdString();
        EXPECT_EQ(readBytes(path), "new");
        // At 255 the suffix would make 259 characters, so the name has to be shortened. At 248 it
        // makes 252, which fits.
        const QString shorter = nameWithSuffix(path, ".bak");
        EXPECT_LE(QFileInfo(shorter).fileName().size(), 255);
        EXPECT_EQ(QFileInfo(shorter).path(), dir.path());
        // Two long names that differ only in their letters must not end up with the same shortened
        // name, or one backup would overwrite the other.
        EXPECT_NE(shorter, nameWithSuffix(dir.filePath(QString(length - 2, u'm') + ".c"), ".bak"));
        QFile::remove(path);
    }
    EXPECT_EQ(entriesOf(dir.path()), QStringList());
}

// Another user's file keeps its owner where the saver may give it (the superuser may),
// and says when it could not.
TEST(AtomicFile, TheReplacementKeepsTheOwnerWhereTheSaverMayGiveIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file another owner needs the superuser";
    QTemporaryDir dir;
    const QString path = dir.filePath("theirs.c");
    ASSERT_TRUE(writeBytes(path, "old"));
    // Has to come before open(), because ownerKept() already answers once the file is open, before
    // a byte is written.
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    AtomicFile file(path);
    ASSERT_TRUE(file.open());
    EXPECT_TRUE(file.ownerKept());
    file.write("new");
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(statOf(path).st_uid, 65534u);
    EXPECT_EQ(statOf(path).st_gid, 65534u);
}

} // namespace
