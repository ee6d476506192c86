/*
 * Checks how folders and single files are listed, measured and extracted, using real files in two
 * test folders. Each test fills the source, opens it as an archive and extracts into the target,
 * then compares the files on disk with the signals sent on the way. The first argument of
 * extractedFile is treated as a running total of bytes, which must reach the archive's total size
 * even when a file is skipped.
 */
#include "InstallerTestSupport.h"

#include "installer/Archive.h"
#include "installer/InstallExceptions.h"
#include "installer/InstallFileHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class Archives : public testing::Test {
protected:
    void SetUp() override
    {
        testApplication();
        // An answer remembered in an earlier test could otherwise settle the overwrite question
        // here without asking.
        forgetRememberedAnswers();
        source = makeTestFolder(QStringLiteral("archive-source"));
        target = makeTestFolder(QStringLiteral("archive-target"));
    }
    QString source;
    QString target;
};

TEST_F(Archives, AFolderListsItsRegularFilesByNameWithoutHiddenOrEmptyFolders)
{
    writeFile(source + QStringLiteral("/b.txt"), "b");
    writeFile(source + QStringLiteral("/A.txt"), "A");
    writeFile(source + QStringLiteral("/sub/c.s"), "c");
    writeFile(source + QStringLiteral("/.hidden"), "h");
    // Here the folder is hidden and the file in it is not; d must still be left out.
    writeFile(source + QStringLiteral("/sub/.hidden/d"), "d");
    QDir().mkpath(source + QStringLiteral("/empty/deeper"));
    // A link back up the tree is walked once.
    QFile::link(source, source + QStringLiteral("/sub/loop"));

    std::unique_ptr<Archive> archive = Archive::open(source);
    ASSERT_TRUE(archive);
    EXPECT_TRUE(qobject_cast<FileSystemArchive*>(archive.get()));
    const QStringList files = archive->fileList();
    EXPECT_EQ(files,
        (QStringList {
            QStringLiteral("A.txt"), QStringLiteral("b.txt"), QStringLiteral("sub/c.s") }));
    // Three files of one byte each.
    EXPECT_EQ(archive->totalSize(files), 3);

    QSignalSpy extracted(archive.get(), &Archive::extractedFile);
    QSignalSpy started(archive.get(), &Archive::extractingArchive);
    archive->extract(files, QDir(target));
    EXPECT_EQ(started.count(), 1);
    ASSERT_EQ(extracted.count(), 3);
    // The last signal carries the sum, 3, not the size of the last file, 1.
    EXPECT_EQ(extracted.last()[0].toLongLong(), archive->totalSize(files));
    EXPECT_EQ(readFile(target + QStringLiteral("/sub/c.s")), "c");
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/empty")));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/.hidden")));
}

TEST_F(Archives, AnEmptyFolderExtractsNothingButSaysSo)
{
    std::unique_ptr<Archive> archive = Archive::open(source);
    ASSERT_TRUE(archive);
    QSignalSpy started(archive.get(), &Archive::extractingArchive);
    EXPECT_TRUE(archive->fileList().isEmpty());
    // Extracting nothing still announces the archive once, so a listener sees a start for it as
    // for any other.
    archive->extract({}, QDir(target));
    EXPECT_EQ(started.count(), 1);
    EXPECT_TRUE(QDir(target).isEmpty());
    // A path that does not exist gives a null archive instead of an exception.
    EXPECT_FALSE(Archive::open(source + QStringLiteral("/missing")));
}

TEST_F(Archives, ASingleFileGoesUnderItsOwnNameWhateverTheList)
{
    const QString file = source + QStringLiteral("/setup.bin");
    // The third argument sets the modification time in seconds since the epoch, which extraction
    // must carry over to the copy.
    writeFile(file, "12345", 1000000000);
    std::unique_ptr<Archive> archive = Archive::open(file);
    ASSERT_TRUE(qobject_cast<SingleFileArchive*>(archive.get()));
    EXPECT_EQ(archive->fileList(), QStringList { QStringLiteral("setup.bin") });
    // The list is ignored for the size as it is for extraction: an empty one still gives the
    // file's 5 bytes.
    EXPECT_EQ(archive->totalSize({}), 5);
    QSignalSpy extracted(archive.get(), &Archive::extractedFile);
    // The deep folder does not exist yet, so extraction has to make it.
    archive->extract({ QStringLiteral("other") }, QDir(target + QStringLiteral("/deep")));
    EXPECT_EQ(readFile(target + QStringLiteral("/deep/setup.bin")), "12345");
    EXPECT_EQ(
        QFileInfo(target + QStringLiteral("/deep/setup.bin")).lastModified().toSecsSinceEpoch(),
        1000000000);
    ASSERT_EQ(extracted.count(), 1);
    EXPECT_EQ(extracted[0][0].toLongLong(), 5);
}

TEST_F(Archives, AFolderThatCannotBeMadeFailsAndKeepsWhatWasCopied)
{
    writeFile(source + QStringLiteral("/a"), "a");
    writeFile(source + QStringLiteral("/b/c"), "c");
    // A file where the folder b must go: no one can make it, root included.
    writeFile(target + QStringLiteral("/b"), "blocker");
    std::unique_ptr<Archive> archive = Archive::open(source);
    // The file a is listed before b/c, so it is already copied when making the folder b fails;
    // nothing takes it back.
    EXPECT_EQ(thrownMessage([&] { archive->extract(archive->fileList(), QDir(target)); }),
        "Cannot create folder " + (target + QStringLiteral("/b")).toStdString() + ": File exists");
    EXPECT_EQ(readFile(target + QStringLiteral("/a")), "a");
}

TEST_F(Archives, AFileNotToBeOverwrittenIsSkippedAndStillCounts)
{
    // The source is newer than the target, so the old content can survive only because of the
    // answer No.
    writeFile(source + QStringLiteral("/a"), "new", 2000000000);
    writeFile(target + QStringLiteral("/a"), "old", 1000000000);
    Questions questions({ QStringLiteral("&No") });
    std::unique_ptr<Archive> archive = Archive::open(source);
    QSignalSpy extracted(archive.get(), &Archive::extractedFile);
    archive->extract(archive->fileList(), QDir(target));
    EXPECT_EQ(readFile(target + QStringLiteral("/a")), "old");
    ASSERT_EQ(extracted.count(), 1);
    // The skipped file's 3 bytes are counted, which lets the progress reach its end.
    EXPECT_EQ(extracted[0][0].toLongLong(), 3);
}

} // namespace
