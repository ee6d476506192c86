#include "core/AtomicFile.h"

#include "testsupport/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

bool writeBytes(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

struct stat statOf(const QString& name)
{
    struct stat s { };
    ::stat(QFile::encodeName(name).constData(), &s);
    return s;
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

TEST(AtomicFile, ReplacesTheContentKeepingPermissionsAndLeavesNoOtherFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("main.c");
    ASSERT_TRUE(writeBytes(path, "old"));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    const ino_t oldInode = statOf(path).st_ino;

    QString error;
    ASSERT_TRUE(replaceFileContents(path, "new content", &error)) << error.toStdString();
    EXPECT_EQ(readBytes(path), "new content");
    EXPECT_EQ(statOf(path).st_mode & 07777, 0640u);
    // A new file took the name: whoever holds the old one still reads the old content.
    EXPECT_NE(statOf(path).st_ino, oldInode);
    EXPECT_EQ(entriesOf(dir.path()), QStringList { "main.c" });
}

TEST(AtomicFile, WritesThroughASymbolicLinkToTheFileItNames)
{
    QTemporaryDir dir;
    const QString real = dir.filePath("real.s");
    const QString link = dir.filePath("link.s");
    ASSERT_TRUE(writeBytes(real, "old"));
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(replaceFileContents(link, "new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readBytes(real), "new");
}

TEST(AtomicFile, AFullDiskKeepsTheOldContentAndNamesTheCause)
{
    testsupport::SmallDisk disk(64 * 1024);
    ORV_REQUIRE_SMALL_DISK(disk);
    const QString path = QString::fromStdString(disk.path()) + "/big.s";
    const QByteArray old(20 * 1024, 'o');
    ASSERT_TRUE(writeBytes(path, old));

    QString error;
    AtomicFile::Failure failure = AtomicFile::Failure::None;
    EXPECT_FALSE(replaceFileContents(path, QByteArray(200 * 1024, 'n'), &error, &failure));
    EXPECT_EQ(error, "No space left on device");
    EXPECT_EQ(failure, AtomicFile::Failure::Write);
    EXPECT_EQ(readBytes(path), old);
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
    ASSERT_TRUE(writeBytes(backup, "v0"));
    QString error;
    ASSERT_TRUE(keepBackupOf(path, backup, &error)) << error.toStdString();
    EXPECT_EQ(readBytes(backup), "v1");
    ASSERT_TRUE(replaceFileContents(path, "v2"));
    EXPECT_EQ(readBytes(path), "v2");
    EXPECT_EQ(readBytes(backup), "v1");
    EXPECT_EQ(entriesOf(dir.path()), (QStringList { "main.c", "main.c.bak" }));
}

} // namespace
