/*
 * Checks when a FileStamp still counts as current for a pair of path and key, and when its text()
 * goes back to the disk. The fixture writes a real file in a temporary directory and sets its
 * modification time by hand, so a test decides whether a change shows in the time. The last test
 * makes reads fail and then looks at the state the stamp held before.
 */
#include "ide/widgets/FileStamp.h"

#include "core/HException.h"
#include "core/Path.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class FileStampTest : public ::testing::Test {
protected:
    void write(const QByteArray& bytes)
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    void setTime(const QDateTime& time)
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }

    // Declared before name, whose initializer calls dir.filePath().
    QTemporaryDir dir;
    QString name = dir.filePath("target.js");
    QDateTime then = QDateTime::currentDateTime().addSecs(-3600);
};

} // namespace

TEST_F(FileStampTest, IsCurrentUntilTheFileOrTheKeyDiffers)
{
    write("one");
    setTime(then);
    FileStamp stamp;
    stamp.set(Path(name), "sim");
    EXPECT_TRUE(stamp.isCurrent(Path(name), "sim"));
    EXPECT_FALSE(stamp.isCurrent(Path(name), "usb"));
    EXPECT_FALSE(stamp.isCurrent(Path(dir.filePath("other.js")), "sim"));
    // Touched with the same text.
    setTime(then.addSecs(1));
    EXPECT_FALSE(stamp.isCurrent(Path(name), "sim"));
    stamp.set(Path(name), "sim");
    EXPECT_TRUE(stamp.isCurrent(Path(name), "sim"));
    QFile::remove(name);
    EXPECT_FALSE(stamp.isCurrent(Path(name), "sim"));
}

TEST_F(FileStampTest, TextReadsTheFileOnlyWhenItChanged)
{
    write("first");
    setTime(then);
    FileStamp stamp;
    EXPECT_EQ(stamp.text(Path(name), "k"), "first");
    EXPECT_TRUE(stamp.isCurrent(Path(name), "k"));
    // Rewritten with the old time restored: the stamp cannot tell, and keeps its text.
    write("second");
    // "first" and "second" differ in length, 5 bytes against 6, so this also pins that a change of
    // size alone goes unnoticed.
    setTime(then);
    EXPECT_EQ(stamp.text(Path(name), "k"), "first");
    EXPECT_EQ(stamp.text(Path(name), "other key"), "second");
    setTime(then.addSecs(5));
    write("third");
    EXPECT_EQ(stamp.text(Path(name), "other key"), "third");
}

TEST_F(FileStampTest, AnUnreadableFileThrowsAndLeavesTheStamp)
{
    write("kept");
    setTime(then);
    FileStamp stamp;
    EXPECT_EQ(stamp.text(Path(name), "k"), "kept");
    const QString missing = dir.filePath("missing.js");
    try {
        stamp.text(Path(missing), "k");
        ADD_FAILURE() << "no exception";
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "Cannot open " + missing.toStdString());
    }
    const QString fifo = dir.filePath("fifo.js");
    // Opening a FIFO to read normally blocks until a writer appears, so text() has to reject it by
    // its type or this test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    try {
        stamp.text(Path(fifo), "k");
        ADD_FAILURE() << "no exception";
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "Cannot open " + fifo.toStdString() + ": it is not a regular file");
    }
    // Neither failed call replaced the path, key or text stored by the first one.
    EXPECT_TRUE(stamp.isCurrent(Path(name), "k"));
    EXPECT_EQ(stamp.text(Path(name), "k"), "kept");
}
