/*
 * Checks the small file and folder helpers: comparing two files, removing a folder only if it is
 * empty, and finding parent and system folders. The first two tests work on real files in a
 * temporary folder that goes away with its QTemporaryDir; the last just compares paths.
 */
#include "InstallerTestSupport.h"

#include "installer/InstallUtils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString writeFile(const QDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    // An ASSERT cannot be used in a function that returns a value, so a failed opening is recorded
    // and the test goes on.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

TEST(InstallUtils, FilesEqual)
{
    QTemporaryDir temp(testRoot() + QStringLiteral("/utils-XXXXXX"));
    const QDir dir(temp.path());
    // Longer than one block of the comparison, so the difference lies in a later one.
    QByteArray block(2500, 'a');
    QByteArray lastDiffers = block;
    // Writing through the index detaches the copy, so block itself still holds 2500 times 'a'.
    // Just the byte at index 2499 differs.
    lastDiffers[lastDiffers.size() - 1] = 'b';
    const QString a = writeFile(dir, "a", block);
    const QString same = writeFile(dir, "same", block);
    const QString differs = writeFile(dir, "differs", lastDiffers);
    // Equal to the first file in each of its 2499 bytes, so the length alone tells them apart.
    const QString shorter = writeFile(dir, "shorter", block.left(2499));
    const QString empty1 = writeFile(dir, "empty1", QByteArray());
    const QString empty2 = writeFile(dir, "empty2", QByteArray());
    const QString missing = dir.filePath(QStringLiteral("missing"));

    // The unequal cases cover a missing file on either side, which counts as different and raises
    // no error, and an empty file against a full one.
    const struct {
        QString first;
        QString second;
        bool equal;
    } cases[] = {
        { a, a, true },
        { a, same, true },
        { empty1, empty2, true },
        { a, differs, false },
        { a, shorter, false },
        { a, missing, false },
        { missing, a, false },
        { empty1, a, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(filesEqual(c.first, c.second), c.equal)
            << c.first.toStdString() << " " << c.second.toStdString();
}

TEST(InstallUtils, RemoveDirectoryOnlyWhenEmpty)
{
    QTemporaryDir temp(testRoot() + QStringLiteral("/utils-XXXXXX"));
    QDir dir(temp.path());
    ASSERT_TRUE(dir.mkdir(QStringLiteral("full")));
    ASSERT_TRUE(dir.mkdir(QStringLiteral("empty")));
    writeFile(QDir(dir.filePath(QStringLiteral("full"))), "file", "x");

    // Refusal is a plain false, and the file inside must survive it.
    EXPECT_FALSE(removeDirectory(dir.filePath(QStringLiteral("full"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("full/file"))));
    // A trailing separator is the same folder.
    EXPECT_TRUE(removeDirectory(dir.filePath(QStringLiteral("empty/"))));
    EXPECT_FALSE(dir.exists(QStringLiteral("empty")));
}

TEST(InstallUtils, ParentAndSystemFolders)
{
    EXPECT_EQ(parentDirectory(QDir(QStringLiteral("/opt/Tavolen/App"))).absolutePath(),
        QStringLiteral("/opt/Tavolen"));
    // The parent of a top-level folder is the root, the one absolute path that ends in a slash.
    EXPECT_EQ(parentDirectory(QDir(QStringLiteral("/opt"))).absolutePath(), QStringLiteral("/"));
    EXPECT_EQ(windowsDirectory(), QStringLiteral("/"));
    EXPECT_EQ(systemRootDirectory(), QString());
}

} // namespace
