/*
 * Checks how OpenFiles turns a path into lines of text: what it keeps after a successful read,
 * what it forgets, and how the main window can refuse a file. The tests write real files into a
 * temporary directory and ask for them by their local 8-bit name. Rewriting a file between two
 * lookups tells kept lines from a new read.
 */
#include "DebuggerTestSupport.h"

#include "debugger/OpenFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A failed open ends only this helper, because ASSERT_TRUE returns from the function it stands in;
// the calling test goes on. WriteOnly drops the file's earlier content, and the destructor closes
// the file, so the text is written out on return.
void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Sends every file the debugger asks for to one place, and counts the questions.
class RedirectingWindow : public TestMainWindow {
public:
    Path locateSourceFile(const Path& path) override
    {
        ++located;
        return declined ? Path() : path;
    }
    int located = 0;
    bool declined = false;
};

} // namespace

TEST(OpenFilesTest, LinesAreReadOnceAndKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("main.s"));
    writeText(path, "first\n\tsecond\r\nthird");
    OpenFiles files;
    const QByteArray name = path.toLocal8Bit();
    const QStringList& lines = files.lines(name.constData());
    EXPECT_EQ(lines,
        (QStringList {
            QStringLiteral("first"), QStringLiteral("\tsecond"), QStringLiteral("third") }));
    // The kept lines are handed out again although the file changed on disk.
    writeText(path, "changed\n");
    // Comparing addresses shows that the same list is handed out, not an equal copy.
    EXPECT_EQ(&files.lines(name.constData()), &lines);
    EXPECT_EQ(files.lines(name.constData()).size(), 3);
    files.clear();
    EXPECT_EQ(files.lines(name.constData()), QStringList { QStringLiteral("changed") });
}

TEST(OpenFilesTest, MissingAndEmptyFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("late.s"));
    const QByteArray name = path.toLocal8Bit();
    OpenFiles files;
    EXPECT_TRUE(files.lines(name.constData()).isEmpty());
    EXPECT_FALSE(files.isCached(name)) << "a failed read is not kept";
    writeText(path, "now here\n");
    EXPECT_EQ(files.lines(name.constData()), QStringList { QStringLiteral("now here") });

    const QString empty = dir.filePath(QStringLiteral("empty.s"));
    writeText(empty, "");
    EXPECT_TRUE(files.lines(empty.toLocal8Bit().constData()).isEmpty());
    EXPECT_EQ(QByteArray(files.fileKey("Main.S")), QByteArray("Main.S"));
}

TEST(OpenFilesTest, TheMainWindowLocatesFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("main.s"));
    writeText(path, "line\n");
    RedirectingWindow window;
    OpenFiles files;
    window.declined = true;
    EXPECT_TRUE(files.lines(path.toLocal8Bit().constData()).isEmpty());
    window.declined = false;
    EXPECT_EQ(files.lines(path.toLocal8Bit().constData()).size(), 1);
    // Two lookups, two questions: the refusal was not remembered, so the second lookup asked
    // again.
    EXPECT_EQ(window.located, 2);
    EXPECT_EQ(window.lineText(path, 1), QStringLiteral("line"));
    EXPECT_TRUE(window.lineText(path, 2).isEmpty());
}
