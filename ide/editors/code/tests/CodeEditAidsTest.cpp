/*
 * Drives the code editor's helper commands and compares caret, text, emitted signals and prompts
 * with literal values. A test typically builds an editor from a string, places the caret, runs one
 * command and reads back the effect; many loop over a table and use the input text as the failure
 * label. Two local subclasses replace collaborators: one editor records breakpoint requests, and
 * one checker gives a preset verdict. Prompt handlers and macro recording are set through free or
 * static calls, not on one editor, so the tests that use them reset them at their end.
 */
#include "EditorTestSupport.h"

#include "ide/editors/code/CodeEditPrompts.h"
#include "ide/editors/languages/CodeEditCParser.h"
#include "ide/editors/languages/CodeSyntaxChecker.h"

#include <QHelpEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

using Range = std::pair<QCodeBufferPosition, QCodeBufferPosition>;

TEST(CodeEditAids, StoredTemplatesAndTheBuiltInSet)
{
    // The list is read in threes: name, description, expansion. These ten strings give the names
    // a, b, a and c, so three entries remain. The second "a" replaces the first, and the
    // incomplete last group still makes an entry, with its two other fields empty.
    const auto templates = CodeEdit::codeTemplatesFromStringList(
        { "a", "first", "x|", "b", "second", "y", "a", "again", "z", "c" });
    ASSERT_EQ(templates.size(), 3);
    EXPECT_EQ(templates["a"].description, QStringLiteral("again"));
    EXPECT_EQ(templates["c"].description, QString());
    EXPECT_EQ(templates["c"].expansion, QString());

    const QStringList builtIn = CodeEdit::builtInCodeTemplates();
    // The built-in set has the same flat layout, 24 templates of three strings each, so adding a
    // template changes this number.
    ASSERT_EQ(builtIn.size(), 24 * 3);
    const auto map = CodeEdit::codeTemplatesFromStringList(builtIn);
    // The bar is still in the stored expansion: reading the list into a map does not interpret it.
    EXPECT_EQ(map["ife"].expansion, QStringLiteral("if (|)\n  {\n  }\nelse\n  {\n  }"));
    // Names are case-sensitive; "For" and "for" must stay two entries.
    EXPECT_NE(map["For"].expansion, map["for"].expansion);
    // Only the first line of the expansion is measured, which pins the width of that line at 79
    // characters.
    EXPECT_EQ(map["cb"].expansion.section('\n', 0, 0).size(), 79);
    EXPECT_EQ(map["inc"].expansion, QStringLiteral("#include \"|\""));
}

TEST(CodeEditAids, ExpandTemplateReportsAMissingName)
{
    struct Case {
        const char* text;
        int caret;
        const char* message; // empty: none
    };
    // A word counts when the caret stands at its end or, as in "xyz = 1", in front of it at column
    // 0. With a blank before the caret, or no text at all, there is no name to look up and
    // therefore no message.
    const Case cases[] = {
        { "xyz", 3, "No template found for 'xyz'." },
        { "xyz = 1", 0, "No template found for 'xyz'." },
        { "xyz ", 4, "" },
        { "", 0, "" },
    };
    for (const Case& c : cases) {
        auto editor = makeEditor(QString::fromUtf8(c.text));
        editor->setCaretPosition({ 0, c.caret });
        // The spy starts after the caret is placed, so it counts just what expandTemplate emits.
        QSignalSpy messages(editor.get(), &CodeEdit::message);
        editor->expandTemplate();
        EXPECT_EQ(editor->text(), QString::fromUtf8(c.text));
        if (*c.message) {
            ASSERT_EQ(messages.size(), 1) << c.text;
            EXPECT_EQ(messages[0][0].toString(), QString::fromUtf8(c.message));
        } else {
            EXPECT_TRUE(messages.isEmpty()) << c.text;
        }
    }
}

TEST(CodeEditAids, MatchDelimiterMovesToThePartner)
{
    // Declared outside the loop so that it outlives each editor that is given its address.
    CodeEditCParser parser;
    struct Case {
        const char* text;
        int caret;
        bool extend;
        QCodeBufferPosition caretAfter;
        Range selection; // extend only
    };
    const Case cases[] = {
        { "if (a)", 5, false, { 0, 3 }, {} },
        { "if (a)", 3, false, { 0, 6 }, {} },
        { "if (a)", 5, true, { 0, 3 }, { { 0, 6 }, { 0, 3 } } },
        { "x(y)z", 2, false, { 0, 4 }, {} },
        { "((a))", 0, false, { 0, 5 }, {} },
        { "(/*(*/a))", 0, false, { 0, 9 }, {} },
        { "(unclosed", 1, false, { 0, 1 }, {} },
    };
    for (const Case& c : cases) {
        auto editor = makeEditor(QString::fromUtf8(c.text));
        editor->setParser(&parser);
        editor->setCaretPosition({ 0, c.caret });
        if (c.extend) {
            editor->matchDelimiterExtend();
            // The selection covers both delimiters: its anchor is behind the closing one at 6 and
            // its moving end before the opening one at 3, so the direction is checked too.
            EXPECT_EQ((Range { editor->selectionAnchor(), editor->selectionEnd() }), c.selection)
                << c.text;
        } else {
            editor->matchDelimiter();
        }
        EXPECT_EQ(editor->caret(), c.caretAfter) << c.text << " from " << c.caret;
    }
}

TEST(CodeEditAids, BookmarkCommandsWrap)
{
    // Each line holds its own index, and the thirteen lines leave room before, between and after
    // the two bookmarks.
    auto editor = makeEditor(QStringLiteral("0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12"));
    editor->setCaretPosition({ 3, 0 });
    editor->bookmarkToggle();
    editor->setCaretPosition({ 10, 0 });
    editor->bookmarkToggle();
    editor->setCaretPosition({ 12, 1 });
    editor->bookmarkNext();
    EXPECT_EQ(editor->caret(), (QCodeBufferPosition { 3, 0 }));
    editor->bookmarkPrev();
    EXPECT_EQ(editor->caret(), (QCodeBufferPosition { 10, 0 }));
    editor->bookmarkFirst();
    EXPECT_EQ(editor->caret(), (QCodeBufferPosition { 3, 0 }));
    editor->bookmarkLast();
    EXPECT_EQ(editor->caret(), (QCodeBufferPosition { 10, 0 }));
    editor->bookmarkToggle();
    editor->setCaretPosition({ 3, 1 });
    editor->bookmarkNext();
    EXPECT_EQ(editor->caret(), (QCodeBufferPosition { 3, 0 }));
    editor->bookmarkClearAll();
    for (int n = 0; n < editor->buffer().lineCount(); ++n)
        EXPECT_FALSE(editor->buffer().lineFlags(n) & QCodeLine::Bookmark) << n;
}

// The breakpoint commands hand the new kind to the editor that keeps breakpoints.
class BreakpointEditor : public CodeEdit {
public:
    // Reported for whatever line is asked about, so a case sets the state a command sees with one
    // assignment.
    int kind = 1;
    QList<std::pair<int, int>> calls;
    int lineMarkerKind(int, const QCodeLine*) const override { return kind; }
    // Records the request without changing kind.
    void setBreakpointAtLine(int line, int newKind) override { calls.append({ line, newKind }); }
};

TEST(CodeEditAids, BreakpointCommandsChooseTheNewKind)
{
    struct Case {
        int kind;
        const char* command;
        int newKind;
    };
    const Case cases[] = {
        { 0, "toggleBreakpoint", 2 },
        { 3, "toggleBreakpoint", 1 },
        { 1, "toggleBreakpointEnable", 2 },
        { 2, "toggleBreakpointEnable", 3 },
        { 4, "toggleBreakpointEnable", 2 },
        { 2, "deleteBreakpoint", 1 },
    };
    for (const Case& c : cases) {
        BreakpointEditor editor;
        editor.setText(QStringLiteral("a\nb"));
        // The caret is on the second line so that a recorded 1 can't be mistaken for a default of
        // 0.
        editor.setCaretPosition({ 1, 0 });
        editor.kind = c.kind;
        // Calling by name lets the table hold the command as text. A name that can't be invoked
        // records no call, and the comparison below fails.
        QMetaObject::invokeMethod(&editor, c.command);
        EXPECT_EQ(editor.calls, (QList<std::pair<int, int>> { { 1, c.newKind } })) << c.command;
    }
}

// The toolkit's tip request where the mouse rests: the editor asks for the word or the
// margin line under it, shows what the receivers add, and takes it down on leaving.
TEST(CodeEditAids, ATipRequestAsksForTheWordOrMarginLineUnderTheMouse)
{
    auto editor = makeEditor(QStringLiteral("int total = 1;\nb\n"));
    QStringList asked;
    // Just "total" gets a reply. A request for another word is noted but adds no text, which gives
    // the case where the editor asks and shows nothing.
    QObject::connect(
        editor.get(), &CodeEdit::dataTipRequested, [&](CodeEdit* e, int line, const QString& word) {
            asked << QStringLiteral("data %1 %2").arg(line).arg(word);
            if (word == QLatin1String("total"))
                e->appendTipText(QStringLiteral("  total = 1  "));
        });
    QObject::connect(editor.get(), &CodeEdit::marginTipRequested, [&](CodeEdit* e, int line) {
        asked << QStringLiteral("margin %1").arg(line);
        if (line == 0)
            e->appendTipText(QStringLiteral("0x1100-0x1103"));
    });
    // sendEvent delivers the request before it returns, so the asked list is already filled;
    // processEvents then lets pending tip work run.
    const auto rest = [&](QPoint at) {
        QHelpEvent help(QEvent::ToolTip, at, editor->mapToGlobal(at));
        QApplication::sendEvent(editor.get(), &help);
        QApplication::processEvents();
    };
    const struct {
        QPoint at;
        const char* asked;
        const char* shown;
    } cases[] = {
        { cellPoint(*editor, 0, 6), "data 0 total", "  total = 1  " },
        { cellPoint(*editor, 0, 1), "data 0 int", nullptr },
        { cellPoint(*editor, 0, 3), nullptr, nullptr },
        { QPoint(3, cellPoint(*editor, 0, 0).y()), "margin 0", "0x1100-0x1103" },
        { QPoint(3, cellPoint(*editor, 1, 0).y()), "margin 1", nullptr },
    };
    // The order matters: a case without a tip may follow one that showed a tip, and must then take
    // the earlier one down.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked ? c.asked : "blank");
        asked.clear();
        rest(c.at);
        EXPECT_EQ(asked, c.asked ? QStringList { QString::fromLatin1(c.asked) } : QStringList());
        if (c.shown) {
            EXPECT_TRUE(QToolTip::isVisible());
            EXPECT_EQ(QToolTip::text(), QString::fromLatin1(c.shown));
        } else {
            // QToolTip hides after a short delay, so this polls for up to two seconds instead of
            // testing once.
            EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000))
                << QToolTip::text().toStdString();
        }
    }
    // The loop ended without a tip, so one is brought up again for the leave event to remove.
    rest(cellPoint(*editor, 0, 6));
    ASSERT_TRUE(QToolTip::isVisible());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(editor.get(), &leave);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
}

// Gives a preset verdict without looking at the text: ok decides between success and one fixed
// error, and the text handed over is kept for comparison in both cases.
class FixedChecker : public CodeSyntaxChecker {
public:
    bool ok = true;
    QString checked;

protected:
    bool checkText(const QString& text, QString& message, int& line, int& column) override
    {
        checked = text;
        if (ok)
            return true;
        message = QStringLiteral("missing ';'");
        line = 3;
        column = 5;
        return false;
    }
};

TEST(CodeEditAids, SyntaxCheckReportsAndGoesToTheError)
{
    // The handler captures these locals by reference, so a later change of answer alters the next
    // reply without installing a new handler.
    FixedChecker checker;
    QList<CodeEditMessage> boxes;
    int answer = 0;
    CodeEditPromptHandlers handlers;
    handlers.message = [&](const CodeEditMessage& m) {
        boxes.append(m);
        return answer;
    };
    setCodeEditPromptHandlers(handlers);
    auto editor = makeEditor(QStringLiteral("a\nb\nabcdef\nd"));
    editor->setSyntaxChecker(&checker);
    editor->checkSyntax();
    EXPECT_EQ(checker.checked, QStringLiteral("a\nb\nabcdef\nd"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, QStringLiteral(" No errors were detected."));
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Syntax Check"));

    checker.ok = false;
    editor->checkSyntax();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(
        boxes[1].text, QStringLiteral(" missing ';'\n error on line: 3 column: 5\n go to line?"));
    EXPECT_EQ(editor->caret(), (QCodeBufferPosition { 2, 4 }));

    // Moved away from the error first; otherwise a jump to it would leave the caret where it
    // already was and go unnoticed.
    editor->setCaretPosition({ 0, 0 });
    answer = 1;
    editor->checkSyntax();
    EXPECT_EQ(editor->caret(), (QCodeBufferPosition { 0, 0 }));
    EXPECT_EQ(editor->text(), QStringLiteral("a\nb\nabcdef\nd"));
    // The handlers refer to this test's locals and must not outlast them.
    setCodeEditPromptHandlers({});
    editor->setSyntaxChecker(nullptr);
}

TEST(CodeEditAids, HelpOnTheTextAtTheCaret)
{
    auto editor = makeEditor(QStringLiteral("foo  bar"));
    // help is both the command without arguments and the signal that carries the text, so the
    // overload has to be chosen.
    QSignalSpy helps(editor.get(), qOverload<const QString&>(&CodeEdit::help));
    // Column 4 lies between the two blanks. The signal is still emitted, with an empty string,
    // while column 6 inside "bar" yields the whole word.
    editor->setCaretPosition({ 0, 4 });
    editor->help();
    editor->setCaretPosition({ 0, 6 });
    editor->help();
    ASSERT_EQ(helps.size(), 2);
    EXPECT_EQ(helps[0][0].toString(), QString());
    EXPECT_EQ(helps[1][0].toString(), QStringLiteral("bar"));
}

// A recording replays its commands and its typed text; typed text is a plain insertion, so
// a space after a template name expands nothing.
TEST(CodeEditAids, PlaybackRunsTheRecordedCommands)
{
    auto editor = makeEditor(QStringLiteral("ab"));
    editor->setCaretPosition({ 0, 2 });
    CodeEdit::startMacroRecording();
    QTest::keyClicks(editor.get(), QStringLiteral("ife "));
    editor->enter();
    editor->commentSelection();
    CodeEdit::stopMacroRecording();
    EXPECT_EQ(editor->text(), QStringLiteral("abife \n//"));
    // Recording has stopped, so this new text is not part of the macro; playback has to append the
    // same keys and commands to "x".
    editor->setText(QStringLiteral("x"));
    editor->setCaretPosition({ 0, 1 });
    editor->playMacro();
    EXPECT_EQ(editor->text(), QStringLiteral("xife \n//"));
    // Recording is static, so it is ended here and not left to later tests.
    CodeEdit::cancelMacroRecording();
}

} // namespace
