/*
 * Tests the byte store beneath the binary editor without any widget. Each test builds a store from
 * a path or an empty one, changes bytes through its calls or through a shared array, and compares
 * the content, the read-only, fixed-size and modified flags, and the files on disk. The writable
 * check is a static hook, so it has to be set before the store is constructed and is cleared after
 * each test.
 */
#include "BinaryEditTestSupport.h"

#include "testsupport/Oracles.h"

#include <QDir>

namespace {

class FileBinaryEditTest : public ::testing::Test {
protected:
    void TearDown() override { FileBinaryEdit::setWritableCheck({}); }
    QString file(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(FileBinaryEditTest, FileThatMayNotBeWrittenIsReadOnlyAndStaysFixedSize)
{
    writeBytes(file("locked.bin"), QByteArray("\x01\x02\x03", 3));
    FileBinaryEdit::setWritableCheck([](const Path&) { return false; });
    FileBinaryEdit store { Path(file("locked.bin")) };
    EXPECT_TRUE(store.isReadOnly());
    EXPECT_TRUE(store.isFixedSize());
    EXPECT_EQ(store.size(), 3u);
    // The answer is true although the size stays fixed, so callers have to ask isFixedSize for the
    // real state.
    EXPECT_TRUE(store.setFixedSize(false));
    EXPECT_TRUE(store.isFixedSize());
    EXPECT_FALSE(store.writeByte(0, 9));
    EXPECT_FALSE(store.save());
    // The switch clears the read-only flag even though the check still says no; the fixed size
    // remains.
    EXPECT_FALSE(store.toggleReadOnly());
    EXPECT_FALSE(store.isReadOnly());
    EXPECT_TRUE(store.isFixedSize());
    EXPECT_FALSE(store.isModified());
}

TEST_F(FileBinaryEditTest, ByteOperations)
{
    FileBinaryEdit store { Path() };
    EXPECT_FALSE(store.isReadOnly());
    // Inserting behind the end fills the gap with zeros, here addresses 0 to 3, and only the low
    // byte of 0x1AB is stored.
    EXPECT_TRUE(store.insertByte(4, 0x1AB));
    EXPECT_EQ(store.byteArray(), QByteArray("\0\0\0\0\xAB", 5));
    EXPECT_TRUE(store.insertByte(1, 0x11));
    EXPECT_EQ(store.byteArray(), QByteArray("\0\x11\0\0\0\xAB", 6));
    // find and count also reduce the value to its low byte, so 0x2AB finds 0xAB and 0x100 counts
    // zeros. The start address itself is included, and the search does not wrap.
    EXPECT_EQ(store.find(0x2AB, 0), 5);
    EXPECT_EQ(store.find(0, 2), 2);
    EXPECT_EQ(store.find(0x11, 2), -1);
    EXPECT_EQ(store.count(0x100), 4);
    int value = -1;
    bool ok = true;
    store.readByte(6, value, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(store.removeByte(0));
    EXPECT_FALSE(store.removeByte(5));
    EXPECT_EQ(store.byteArray(), QByteArray("\x11\0\0\0\xAB", 5));
    store.setFixedSize(true);
    EXPECT_FALSE(store.insertByte(0, 1));
    EXPECT_FALSE(store.resize(9));
    // With a fixed size, removal overwrites the byte with zero instead of closing the gap. An
    // address behind the end changes nothing but still answers true.
    EXPECT_TRUE(store.removeByte(0));
    EXPECT_TRUE(store.removeByte(40));
    EXPECT_EQ(store.byteArray(), QByteArray("\0\0\0\0\xAB", 5));
    EXPECT_TRUE(store.isModified());
}

TEST_F(FileBinaryEditTest, SharedArrayChangesAreSeen)
{
    FileBinaryEdit store { Path() };
    auto array = std::make_shared<QByteArray>("ab");
    store.setData(array);
    (*array)[0] = 'z';
    // Even the length is read from the shared array each time, so an append from outside counts at
    // once.
    array->append('c');
    EXPECT_EQ(store.size(), 3u);
    int value = 0;
    bool ok = false;
    store.readByte(0, value, ok);
    EXPECT_EQ(value, 'z');
    EXPECT_FALSE(store.isModified());
}

TEST_F(FileBinaryEditTest, SaveKeepsTheOldFileAsBackupAndWritesEveryByte)
{
    ORV_REQUIRE_PROGRAM("cmp");
    const QByteArray original("\x00\x10\x20\xFF", 4);
    writeBytes(file("data.bin"), original);
    writeBytes(file("expected.bin"), QByteArray("\x00\x10\x20\xFF\x07", 5));
    FileBinaryEdit store { Path(file("data.bin")) };
    // Inserting at an address equal to the size appends.
    ASSERT_TRUE(store.insertByte(4, 7));
    ASSERT_TRUE(store.save());
    EXPECT_FALSE(store.isModified());
    EXPECT_TRUE(cmpEqual(file("data.bin"), file("expected.bin")));
    EXPECT_EQ(readBytes(file("data.bin.bak")), original);
}

TEST_F(FileBinaryEditTest, SaveAsNamesTheStoreOnlyWhenWritten)
{
    writeBytes(file("data.bin"), "xyz");
    writeBytes(file("blocker"), "a file where a folder should be");
    FileBinaryEdit::setWritableCheck([](const Path&) { return false; });
    FileBinaryEdit store { Path(file("data.bin")) };
    ASSERT_TRUE(store.isReadOnly());
    // The parent of the target is a plain file, so it cannot be written; path and read-only flag
    // must stay as they were.
    EXPECT_FALSE(store.saveAs(Path(file("blocker/copy.bin"))));
    EXPECT_EQ(store.path().toString(), file("data.bin"));
    EXPECT_TRUE(store.isReadOnly());
    ASSERT_TRUE(store.saveAs(Path(file("copy.bin"))));
    EXPECT_EQ(store.path().toString(), file("copy.bin"));
    // A successful saveAs clears the read-only flag without regard to the check, which still
    // answers false.
    EXPECT_FALSE(store.isReadOnly());
    EXPECT_TRUE(store.isFixedSize());
    EXPECT_EQ(readBytes(file("copy.bin")), QByteArray("xyz"));
}

} // namespace
