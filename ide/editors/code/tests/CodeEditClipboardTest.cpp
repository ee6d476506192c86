/*
 * Checks the cut, copy and paste commands by what they leave in the text, on the system clipboard
 * and in a ring of fragments. The fixture installs a simple ring for all editors and connects the
 * cut and copy signals of the editor it opens to that ring, so one command feeds both the
 * clipboard and the ring, and the ring paste commands read from it. Conversions to string, comment
 * and HTML are tested directly on a bare editor, one of them by compiling the result. Clipboard,
 * ring pointer and auto-select are shared by the process, which is why they are set up again for
 * each fixture test.
 */
#include "EditorTestSupport.h"

#include "ide/editors/code/CodeEditClipboardRing.h"
#include "ide/editors/code/CodeEditPrompts.h"
#include "ide/editors/code/CodeEditUndo.h"

#include <QClipboard>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The ring as its window keeps it: every cut and copied text a fragment, stepping to the
// fragment before the current one.
class RecordingRing : public CodeEditClipboardRing {
public:
    QStringList fragments;
    // Index into fragments; -1 while nothing has been added.
    int current = -1;

    void add(const QString& text)
    {
        fragments.append(text);
        // The newest fragment becomes the current one.
        current = static_cast<int>(fragments.size()) - 1;
    }
    // Joined without a separator, so A, B and C paste as "ABC".
    QString allFragments() const override { return fragments.join(QString()); }
    QString currentFragment() const override
    {
        return current >= 0 ? fragments[current] : QString();
    }
    void step() override
    {
        // Adding the size less one, modulo the size, steps back without going negative: with three
        // fragments 0 goes to (0 + 2) % 3 = 2, then to 1. The check for an empty list also
        // prevents a division by zero.
        if (!fragments.isEmpty())
            current = (current + static_cast<int>(fragments.size()) - 1) % fragments.size();
    }
};

struct RingFixture : ::testing::Test {
    // Declared before the editor, so the editor, whose signals lead here, is destroyed first.
    RecordingRing ring;
    std::unique_ptr<CodeEdit> editor;

    void SetUp() override
    {
        CodeEdit::setClipboardRing(&ring);
        CodeEdit::setAutoSelect(true);
        // Emptied so that text left by an earlier test can't satisfy a comparison.
        QApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so the static pointer is
        // dropped while the ring still exists.
        CodeEdit::setClipboardRing(nullptr);
        CodeEdit::setAutoSelect(true);
    }
    CodeEdit& open(const QString& text)
    {
        // Replaces the editor of an earlier call; the fixture owns it, and the returned reference
        // is valid until the next call or the end of the test.
        editor = makeEditor(text);
        QObject::connect(
            editor.get(), &CodeEdit::textCut, [this](const QString& t) { ring.add(t); });
        QObject::connect(
            editor.get(), &CodeEdit::textCopied, [this](const QString& t) { ring.add(t); });
        return *editor;
    }
    static QString clipboard() { return QApplication::clipboard()->text(); }
};

TEST(CodeEditClipboard, ConvertedPastes)
{
    CodeEdit editor;
    struct Case {
        const char* text;
        const char* string;
        const char* comment;
        const char* html;
    };
    const Case cases[] = {
        { "a\\b\nc", "\"a\\\\b\\nc\"", "/*a\\b\nc*/", "a\\b\nc" },
        { "say \"hi\"", "\"say \\\"hi\\\"\"", "/*say \"hi\"*/", "say &quot;hi&quot;" },
        { "a*/b", "\"a*/b\"", "/*a**b*/", "a*/b" },
        { "a<b & \"c\"", "\"a<b & \\\"c\\\"\"", "/*a<b & \"c\"*/", "a&lt;b &amp; &quot;c&quot;" },
        { "", "\"\"", "/**/", "" },
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(editor.makeString(text), QString::fromUtf8(c.string)) << c.text;
        EXPECT_EQ(editor.makeComment(text), QString::fromUtf8(c.comment)) << c.text;
        EXPECT_EQ(editor.makeHTML(text), QString::fromUtf8(c.html)) << c.text;
    }
}

// The C compiler reads the literal back: the program prints exactly the original text.
TEST(CodeEditClipboard, StringLiteralCompilesBackToTheText)
{
    // Holds real line breaks and also a backslash followed by the letter n. The two must be
    // escaped differently to come back as they were.
    const QString text = QStringLiteral("back\\slash \"quoted\"\n\ttab line\n\\n not a break");
    CodeEdit editor;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile source(dir.filePath(QStringLiteral("literal.c")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    // fputs adds no line end of its own, unlike puts, so the output can be compared exactly.
    source.write("#include <stdio.h>\nint main(void) { fputs(");
    source.write(editor.makeString(text).toUtf8());
    source.write(", stdout); return 0; }\n");
    // Closing flushes the source to disk before the compiler reads it.
    source.close();
    const QString program = dir.filePath(QStringLiteral("literal"));
    // The result is the exit code, so a compile error fails here; execute returns a negative
    // number if gcc can't be started.
    ASSERT_EQ(QProcess::execute(
                  QStringLiteral("gcc"), { QStringLiteral("-o"), program, source.fileName() }),
        0);
    QProcess run;
    run.start(program, {});
    ASSERT_TRUE(run.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(run.readAllStandardOutput()), text);
}

TEST_F(RingFixture, CopyWithoutSelectionFollowsAutoSelect)
{
    CodeEdit& e = open(QStringLiteral("one\ntwo"));
    e.setCaretPosition({ 1, 1 });
    QSignalSpy messages(&e, &CodeEdit::message);
    e.copy();
    // The last line has no line end in the text, yet the copied line gets one.
    EXPECT_EQ(clipboard(), QStringLiteral("two\n"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0][0].toString(), QStringLiteral("Line copied to clipboard"));

    // A known text on the clipboard makes a copy that does nothing visible: it must survive, and
    // no second message may appear.
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    CodeEdit::setAutoSelect(false);
    e.copy();
    EXPECT_EQ(clipboard(), QStringLiteral("kept"));
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(RingFixture, CopyLinesTakesWholeLines)
{
    CodeEdit& e = open(QStringLiteral("l0\nl1\nline2\nline3\nline4\nl5"));
    e.setCaretPosition({ 4, 3 });
    e.setSelection({ 2, 5 }, { 4, 3 });
    e.copyLines();
    EXPECT_EQ(clipboard(), QStringLiteral("line2\nline3\nline4\n"));
    e.setSelection({ 2, 1 }, { 4, 0 });
    e.copyLines();
    EXPECT_EQ(clipboard(), QStringLiteral("line2\nline3\n"));
}

TEST_F(RingFixture, CopyAppendJoinsOnTheClipboardAndKeepsTwoFragments)
{
    CodeEdit& e = open(QStringLiteral("xy"));
    QSignalSpy messages(&e, &CodeEdit::message);
    e.setSelection({ 0, 0 }, { 0, 1 });
    e.copy();
    e.setSelection({ 0, 1 }, { 0, 2 });
    e.copyAppend();
    EXPECT_EQ(clipboard(), QStringLiteral("xy"));
    // The clipboard joins the pieces, but the signal carries just the appended one, so the ring
    // keeps "x" and "y" apart.
    EXPECT_EQ(ring.fragments, (QStringList { QStringLiteral("x"), QStringLiteral("y") }));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[1][0].toString(), QStringLiteral("Selection appended to clipboard"));
}

TEST_F(RingFixture, CutMarkedLinesIsOneUndoStep)
{
    CodeEdit& e = open(QStringLiteral("a\nb\nc\nd\ne"));
    e.setBookmark(1);
    e.setBookmark(3);
    e.setCaretPosition({ 4, 1 });
    e.cutMarked();
    EXPECT_EQ(clipboard(), QStringLiteral("b\nd\n"));
    EXPECT_EQ(e.text(), QStringLiteral("a\nc\ne"));
    EXPECT_EQ(e.caret(), (QCodeBufferPosition { 0, 0 }));
    for (int n = 0; n < e.buffer().lineCount(); ++n)
        EXPECT_FALSE(e.buffer().lineFlags(n) & QCodeLine::Bookmark) << n;
    // Both removed lines are grouped into one undo entry, so the single undo below brings back "b"
    // and "d" together.
    EXPECT_EQ(e.undoList().size(), 1u);
    e.undo();
    EXPECT_EQ(e.text(), QStringLiteral("a\nb\nc\nd\ne"));
}

TEST_F(RingFixture, CutLineOnTheLastLineEmptiesIt)
{
    CodeEdit& e = open(QStringLiteral("a\nlast"));
    e.setCaretPosition({ 1, 2 });
    QSignalSpy messages(&e, &CodeEdit::message);
    e.cutLines();
    EXPECT_EQ(e.text(), QStringLiteral("a\n"));
    EXPECT_EQ(e.buffer().lineCount(), 2);
    EXPECT_EQ(clipboard(), QStringLiteral("last\n"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0][0].toString(), QStringLiteral("Line cut to clipboard"));
    e.undo();
    EXPECT_EQ(e.text(), QStringLiteral("a\nlast"));
}

TEST_F(RingFixture, CutAndPasteMoveText)
{
    CodeEdit& e = open(QStringLiteral("hello world"));
    e.setCaretPosition({ 0, 5 });
    e.setSelection({ 0, 0 }, { 0, 5 });
    e.cut();
    EXPECT_EQ(e.text(), QStringLiteral(" world"));
    EXPECT_EQ(clipboard(), QStringLiteral("hello"));
    // The undo entry's kind tells the cut (1) from the paste (2) further down.
    EXPECT_EQ(e.undoHead()->kind, 1);
    // Puts the caret behind " world", so the quoted text is appended there.
    e.lineEnd();
    QSignalSpy messages(&e, &CodeEdit::message);
    e.pasteAsString();
    EXPECT_EQ(e.text(), QStringLiteral(" world\"hello\""));
    EXPECT_EQ(e.undoHead()->kind, 2);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0][0].toString(), QStringLiteral("Inserted from the clipboard"));

    // With an empty clipboard the paste must change nothing and send no message.
    QApplication::clipboard()->setText(QString());
    e.pasteAsHTML();
    EXPECT_EQ(e.text(), QStringLiteral(" world\"hello\""));
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(RingFixture, CyclingStepsThroughTheRing)
{
    CodeEdit& e = open(QStringLiteral("x"));
    // Filled directly, without cutting or copying, so that the starting fragment is known to be A
    // at index 0.
    ring.fragments = { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") };
    ring.current = 0;
    e.setCaretPosition({ 0, 1 });
    e.cycleClipboardRing();
    EXPECT_EQ(e.text(), QStringLiteral("xA"));
    // Each further cycle replaces what the last one inserted instead of adding to it: the pasted
    // fragment stays selected. Stepping back from index 0 gives C, then B.
    e.cycleClipboardRing();
    EXPECT_EQ(e.text(), QStringLiteral("xC"));
    e.cycleClipboardRing();
    EXPECT_EQ(e.text(), QStringLiteral("xB"));
    EXPECT_EQ(clipboard(), QStringLiteral("B"));
    EXPECT_EQ(e.selectedText(), QStringLiteral("B"));

    // B is still selected, so the joined text takes its place: "xB" becomes "xABC".
    e.pasteAll();
    EXPECT_EQ(e.text(), QStringLiteral("xABC"));
}

TEST_F(RingFixture, InsertFileAndItsFailure)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("part.txt"));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One line ends in a carriage return and line feed, the other in a line feed. The insertion
    // has plain line feeds between lines, and the final line end adds no extra line.
    file.write("one\r\ntwo\n");
    file.close();
    // Captured by reference, so assigning another name later redirects the next file question.
    QString chosen = name;
    QStringList warnings;
    CodeEditPromptHandlers handlers;
    handlers.openFileName = [&](const CodeEditFileQuestion&) { return chosen; };
    handlers.message = [&](const CodeEditMessage& m) {
        warnings.append(m.text);
        return 0;
    };
    setCodeEditPromptHandlers(handlers);
    CodeEdit& e = open(QStringLiteral("[]"));
    e.setCaretPosition({ 0, 1 });
    QSignalSpy messages(&e, &CodeEdit::message);
    e.insertFile();
    EXPECT_EQ(e.text(), QStringLiteral("[one\ntwo]"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0][0].toString(), QStringLiteral("Inserted from file '") + name + "'");

    chosen = dir.filePath(QStringLiteral("missing.txt"));
    e.insertFile();
    EXPECT_EQ(e.text(), QStringLiteral("[one\ntwo]"));
    EXPECT_EQ(warnings, QStringList { QStringLiteral("Can't open ") + chosen + " for reading" });
    setCodeEditPromptHandlers({});
}

TEST_F(RingFixture, ReadOnlyRefusesCutsButCopies)
{
    CodeEdit& e = open(QStringLiteral("ab"));
    e.setModState(Edit::Locked, true);
    e.setSelection({ 0, 0 }, { 0, 1 });
    e.cut();
    e.paste();
    EXPECT_EQ(e.text(), QStringLiteral("ab"));
    // Copying changes no text and is still allowed; the refused cut has left the selection in
    // place.
    e.copy();
    EXPECT_EQ(clipboard(), QStringLiteral("a"));
}

} // namespace
