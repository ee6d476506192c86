/*
 * Pins down path text and then the behaviour of Path built on it: native form, key, ordering,
 * copying and questions to the file system. The first two tests run tables of inputs through one
 * loop, while the last two use files in temporary directories. Comparison and map lookup must
 * agree with the normalised text, so a change to the cleaning rules reaches the later tests too.
 */
#include "core/Path.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

TEST(Path, CleanPath)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // A ".." removes the segment before it only when that segment itself follows a separator:
    // "/x/y/../z" loses "y" and gives "/x/z", but "x/../y" stays as it is. Leading "./" and "../"
    // are kept, as are doubled separators and names that merely begin with dots, such as "..x".
    const Case cases[] = {
        { "a/./b", "a/b" },
        { "a/b/.", "a/b" },
        { "/x/y/../z", "/x/z" },
        { "/a/../b", "/b" },
        { "./a", "./a" },
        { "../a", "../a" },
        { "x/../y", "x/../y" },
        { "ab/../c", "ab/../c" },
        { "/x/../y", "/y" },
        { "/a/b/c/../../d", "/a/d" },
        { "/a/..", "/" },
        { "/.", "/" },
        { "a//b", "a//b" },
        { "/src/.hidden/..x/f.c", "/src/.hidden/..x/f.c" },
        { "/p/q/./../r", "/p/r" },
        { "", "" },
    };
    for (const auto& c : cases) {
        QString text = QString::fromUtf8(c.text);
        // The text is changed in place, so every row starts from a new string.
        cleanPath(text);
        EXPECT_EQ(text.toStdString(), c.expected) << c.text;
    }
}

TEST(Path, NativeFormAndKey)
{
    struct Case {
        const char* text;
        const char* native;
        const char* key;
    };
    // One trailing separator is dropped at most, and a lone "/" is never emptied: "//" becomes "/"
    // and "a//" becomes "a/".
    const Case cases[] = {
        { "/Work/Proj/", "/Work/Proj", "/Work/Proj" },
        { "/", "/", "/" },
        { "//", "/", "/" },
        { "a//", "a/", "a/" },
        { "rel/file.c", "rel/file.c", "rel/file.c" },
        { "", "", "" },
    };
    for (const auto& c : cases) {
        Path path(c.text);
        EXPECT_EQ(path.toString().toStdString(), c.native) << c.text;
        EXPECT_EQ(path.key().toStdString(), c.key) << c.text;
        EXPECT_STREQ(path.ascii(), c.native);
        EXPECT_STREQ(path.keyAscii(), c.key);
        const char* first = path.ascii();
        // On two char pointers EXPECT_EQ compares addresses, not text, so this checks that a
        // second call returns the same buffer.
        EXPECT_EQ(path.ascii(), first) << "the 8-bit text moved while the path was unchanged";
    }
}

TEST(Path, ComparisonIsCaseSensitiveAndIgnoresOneTrailingSeparator)
{
    EXPECT_EQ(Path("/a/b"), Path("/a/b/"));
    // QMap takes two keys as the same when neither is less than the other, so the ordering has to
    // agree with equality in both directions.
    EXPECT_FALSE(Path("/a/b") < Path("/a/b/"));
    EXPECT_FALSE(Path("/a/b/") < Path("/a/b"));
    EXPECT_NE(Path("/a/B"), Path("/a/b"));
    EXPECT_EQ(Path("/a/./b"), Path("/a/c/../b"));
    Path one("/x");
    Path same = one;
    EXPECT_EQ(one, same);
    EXPECT_FALSE(one < same);

    QMap<Path, int> map;
    map[Path("/b")] = 1;
    map[Path("/a/")] = 2;
    // This finds the entry made for "/a/" and replaces 2 with 3, which leaves two entries rather
    // than three.
    map[Path("/a")] = 3;
    ASSERT_EQ(map.size(), 2);
    EXPECT_EQ(map.firstKey().toString(), "/a");
    EXPECT_EQ(map.value(Path("/a")), 3);
}

TEST(Path, EmptinessAndCopies)
{
    EXPECT_TRUE(Path().isEmpty());
    EXPECT_FALSE(Path(".").isEmpty());

    Path first("/one/file.c");
    Path second = first;
    second.setPath("/two/file.c");
    EXPECT_EQ(first.toString(), "/one/file.c");
    EXPECT_EQ(second.toString(), "/two/file.c");
    // Assigned to itself through a second name; compilers flag the plain form.
    const Path& same = first;
    first = same;
    EXPECT_EQ(first.toString(), "/one/file.c");
    second = first;
    EXPECT_EQ(second, first);
}

TEST(Path, FileQuestionsAndFreshModificationTime)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.path() + "/file.txt";
    // The object is made before the file and kept throughout, so the answers below must come from
    // the disk at each call and not from an earlier one.
    Path path(name);
    EXPECT_FALSE(path.exists());
    EXPECT_FALSE(path.isReadable());
    EXPECT_FALSE(path.lastModified().isValid());

    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    struct utimbuf times = { 1000000000, 1000000000 };
    ASSERT_EQ(utime(name.toLocal8Bit().constData(), &times), 0);
    EXPECT_EQ(path.lastModified().toSecsSinceEpoch(), 1000000000);
    EXPECT_TRUE(path.exists());
    EXPECT_TRUE(path.isReadable());
    EXPECT_TRUE(path.isWritable());

    // A remembered time would still give 1000000000 here.
    times = { 1200000000, 1200000000 };
    ASSERT_EQ(utime(name.toLocal8Bit().constData(), &times), 0);
    EXPECT_EQ(path.lastModified().toSecsSinceEpoch(), 1200000000);
}

TEST(Path, FixCaseKeepsAnExactNameAndCopiesShareTheRecord)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The canonical directory contains no links, so the expected text holds even if the temporary
    // directory is reached through one.
    const QString name = QFileInfo(dir.path()).canonicalFilePath() + "/Main.c";
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    Path path(name + "/");
    Path copy = path;
    const QString keyBefore = path.key();
    path.fixCase();
    EXPECT_EQ(path.toString(), name);
    EXPECT_EQ(copy.toString(), name);
    // The key has to survive fixCase, or anything filed under it before the call could not be
    // found afterwards.
    EXPECT_EQ(path.key(), keyBefore);

    // Another letter case names another file here, which does not exist.
    Path other(QFileInfo(dir.path()).canonicalFilePath() + "/main.c");
    other.fixCase();
    EXPECT_EQ(other.toString(), QFileInfo(dir.path()).canonicalFilePath() + "/main.c");
}
