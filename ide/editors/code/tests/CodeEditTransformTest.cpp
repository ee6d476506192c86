/*
 * Runs the text-changing commands of CodeEdit against small documents and compares text, caret,
 * selection and undo list with the expected result. A table drives most commands by slot name
 * through one loop, which also undoes each change. Separate tests cover key input, selections,
 * write protection and macro recording, and a last one compares untabify and sort with external
 * programs. Overwrite mode and macro recording belong to the class and not to one editor, so tests
 * that switch them on also switch them off again.
 */
#include "EditorTestSupport.h"

#include "ide/editors/code/CodeEditShared.h"
#include "ide/editors/code/CodeEditUndo.h"

#include <QFile>
#include <QMetaObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// The defaults give tab stops every 4 columns and indentation steps of 2, written as blanks. Table
// rows are built by position, so the order of these members matters.
struct Options {
    int tabSize = 4;
    int indentSize = 2;
    bool useTabs = false;
    int indentMode = 1;
};

// Copies the options into an editor that already holds the text, so they affect later commands and
// not the loaded text.
std::unique_ptr<CodeEdit> editorWith(const QString& text, const Options& o = {})
{
    auto editor = makeEditor(text);
    auto& options = editor->editingOptions();
    options.tabSize = o.tabSize;
    options.indentSize = o.indentSize;
    options.useTabs = o.useTabs;
    options.indentMode = o.indentMode;
    return editor;
}

// Calls a command by name through the meta-object system, so the name must be one that Qt can
// invoke. A misspelt name compiles and fails only here. ASSERT_TRUE leaves this helper alone, and
// the calling test goes on.
void invoke(CodeEdit& editor, const char* slot)
{
    ASSERT_TRUE(QMetaObject::invokeMethod(&editor, slot)) << slot;
}

// Return, Backspace, Tab and Insert reach their commands through the key map of a bare
// editor, as typed.
TEST(CodeEditTransform, EditingKeysWorkInABareEditor)
{
    auto editor = editorWith(QStringLiteral("ab"));
    editor->setCaretPosition({ 0, 1 });
    QTest::keyClick(editor.get(), Qt::Key_Return);
    EXPECT_EQ(editor->text(), QStringLiteral("a\nb"));
    EXPECT_EQ(editor->caret(), (QCodeBufferPosition { 1, 0 }));
    // From column 0 the next indentation stop is 2, so two blanks are inserted, not the four of a
    // tab stop.
    QTest::keyClick(editor.get(), Qt::Key_Tab);
    EXPECT_EQ(editor->text(), QStringLiteral("a\n  b"));
    // Inside the indentation one Backspace takes away the whole step of two blanks. The next one,
    // at column 0, joins the lines.
    QTest::keyClick(editor.get(), Qt::Key_Backspace);
    EXPECT_EQ(editor->text(), QStringLiteral("a\nb"));
    QTest::keyClick(editor.get(), Qt::Key_Backspace);
    EXPECT_EQ(editor->text(), QStringLiteral("ab"));
    EXPECT_EQ(editor->caret(), (QCodeBufferPosition { 0, 1 }));
    QTest::keyClick(editor.get(), Qt::Key_Insert);
    EXPECT_TRUE(CodeEdit::overwriteMode());
    // In overwrite mode the X takes the place of the "b" behind the caret instead of pushing it
    // right.
    QTest::keyClicks(editor.get(), QStringLiteral("X"));
    EXPECT_EQ(editor->text(), QStringLiteral("aX"));
    // The mode is static and would carry over to editors in later tests, so it is toggled back.
    QTest::keyClick(editor.get(), Qt::Key_Insert);
    EXPECT_FALSE(CodeEdit::overwriteMode());
}

// One row of the command table. Text and expected text are UTF-8 literals in which \n separates
// lines.
struct Case {
    const char* name;
    const char* text;
    QCodeBufferPosition anchor; // { -1, -1 }: no selection
    QCodeBufferPosition caret;
    const char* slot;
    const char* expected;
    QCodeBufferPosition expectedCaret; // { -1, -1 }: not checked
    // Being last and having a default, this can be left out by rows that use the standard options.
    Options options = {};
};

// Marks an absent anchor or an unchecked caret. The loop tests just the line for being negative,
// so a real position must have a line of 0 or more.
constexpr QCodeBufferPosition none { -1, -1 };

TEST(CodeEditTransform, CommandsReshapeTextAsOneUndoStep)
{
    // Indentation step 2 with tab characters allowed. From column 3 the next step is 4, which is
    // also a tab stop, so one tab is inserted. From column 4 the next step is 6, where a tab would
    // overshoot to 8, so two blanks are used.
    const Options tabs { 4, 2, true, 1 };
    // With indentMode 2, Enter after the "if" indented by 2 adds a step of 4, which puts the caret
    // at column 6.
    const Options smart { 4, 4, false, 2 };
    const Case cases[] = {
        { "comment lines 3 and 4", "0\n1\n2\n3\n4\n5", { 3, 2 }, { 5, 0 }, "commentSelection",
            "0\n1\n2\n//3\n//4\n5", none },
        { "comment caret line", "ab", none, { 0, 1 }, "commentSelection", "//ab", { 0, 3 } },
        { "uncomment caret line", "//ab", none, { 0, 3 }, "uncommentSelection", "ab", { 0, 1 } },
        { "uncomment selection", "//a\n    //b\n//c", { 0, 0 }, { 2, 1 }, "uncommentSelection",
            "a\n    //b\nc", none },
        { "switch case selection", "aBc1", { 0, 0 }, { 0, 4 }, "switchcase", "AbC1", { 0, 4 } },
        { "upper case char", "ab", none, { 0, 0 }, "uppercase", "Ab", { 0, 1 } },
        { "upper case at line end", "ab", none, { 0, 2 }, "uppercase", "ab", none },
        { "lower case selection", "ABC", { 0, 1 }, { 0, 3 }, "lowercase", "Abc", { 0, 3 } },
        { "tab to stop with tab char", "abc", none, { 0, 3 }, "tab", "abc\t", { 0, 4 }, tabs },
        { "tab at stop with blanks", "abcd", none, { 0, 4 }, "tab", "abcd  ", { 0, 6 }, tabs },
        { "tab over selection", "a\nb\nc", { 0, 1 }, { 1, 1 }, "tab", "  a\n  b\nc", none },
        { "backtab over selection", "    a\n b\nc", { 0, 0 }, { 2, 0 }, "backtab", "  a\nb\nc",
            none },
        { "backtab from 5", "     x", none, { 0, 5 }, "backtab", "     x", { 0, 4 } },
        { "backtab from 4", "    x", none, { 0, 4 }, "backtab", "    x", { 0, 2 } },
        { "backtab from 0", "x", none, { 0, 0 }, "backtab", "x", { 0, 0 } },
        { "line indent", "ab", none, { 0, 1 }, "lineIndent", "  ab", { 0, 3 } },
        { "line outdent", "   ab", none, { 0, 4 }, "lineOutdent", " ab", { 0, 2 } },
        { "backspace in indentation", "      x", none, { 0, 6 }, "deleteBack", "    x", { 0, 4 },
            { 4, 4, false, 1 } },
        { "backspace joins lines", "ab\ncd", none, { 1, 0 }, "deleteBack", "abcd", { 0, 2 } },
        { "enter keeps indentation", "    abcd", none, { 0, 6 }, "enter", "    ab\n    cd",
            { 1, 4 } },
        { "enter inside indentation", "    abcd", none, { 0, 2 }, "enter", "  \n  abcd", { 1, 2 } },
        { "smart enter after if", "  x = 1\n  if (a)", none, { 1, 8 }, "enter",
            "  x = 1\n  if (a)\n      ", { 2, 6 }, smart },
        { "untabify", "a\tb", { 0, 0 }, { 0, 3 }, "untabify", "a   b", none },
        { "tabify", "a   b", { 0, 0 }, { 0, 5 }, "tabify", "a\tb", none },
        { "sort to a line start", "x\ny\nc\na\nb\nz", { 2, 0 }, { 5, 0 }, "sortAscending",
            "x\ny\na\nb\nc\nz", none },
        { "sort to a line end", "x\ny\nc\na\nb\nz", { 2, 0 }, { 4, 1 }, "sortAscending",
            "x\ny\na\nb\nc\nz", none },
        { "sort descending", "b\nC\na", { 0, 0 }, { 2, 1 }, "sortDescending", "b\na\nC", none },
        { "columnize", "int a = 1;\nchar bb = 22;\n", { 0, 0 }, { 2, 0 }, "columnize",
            "int  a  = 1;  \nchar bb = 22; \n", none },
        { "align left", "    a\n  b\n      c", { 0, 0 }, { 2, 1 }, "alignLeft", "  a\n  b\n  c",
            none },
        { "align right", "ab\nabcd", { 0, 0 }, { 1, 4 }, "alignRight", "  ab\nabcd", none },
        { "center", "ab\nabcdef", { 0, 0 }, { 1, 6 }, "center", "  ab\nabcdef", none },
        { "transpose words", "foo bar", none, { 0, 5 }, "transposeWords", "bar foo", { 0, 5 } },
        { "transpose line 0", "a\nb\nc", none, { 0, 0 }, "transposeLines", "b\na\nc", none },
        { "transpose line 2", "a\nb\nc\nd", none, { 2, 0 }, "transposeLines", "a\nc\nb\nd", none },
        { "transpose last line", "a\nb\nc", none, { 2, 0 }, "transposeLines", "a\nc\nb", none },
        { "join line", "ab\n  cd", none, { 0, 1 }, "joinLine", "ab  cd", none },
        { "delete line", "a\nb\nc", none, { 1, 0 }, "deleteLine", "a\nc", none },
        { "delete word", "ab cd", none, { 0, 4 }, "deleteWord", "ab ", none },
        { "delete start of line", "abcd", none, { 0, 2 }, "deleteStartOfLine", "cd", { 0, 0 } },
        { "delete end of line", "abcd", none, { 0, 2 }, "deleteEndOfLine", "ab", { 0, 2 } },
        { "delete sentence", "x\n\n\npara 1\npara 2\n\ny", none, { 1, 0 }, "deleteSentence",
            "x\n\ny", { 1, 0 } },
        { "delete word left", "ab cd", none, { 0, 5 }, "deleteWordLeft", "ab ", { 0, 3 } },
        { "delete word right", "ab cd", none, { 0, 0 }, "deleteWordRight", "cd", { 0, 0 } },
    };
    for (const Case& c : cases) {
        // Names the row in failure messages, including those raised inside invoke.
        SCOPED_TRACE(c.name);
        auto editor = editorWith(QString::fromUtf8(c.text), c.options);
        if (c.anchor.line >= 0) {
            editor->setCaretPosition(c.caret);
            // The caret and the moving end of the selection get the same position, as they would
            // after selecting by hand.
            editor->setSelection(c.anchor, c.caret);
        } else {
            editor->setCaretPosition(c.caret, true);
        }
        // Read after the setup, so the difference counts what the command itself adds.
        const auto undoDepth = editor->undoList().size();
        invoke(*editor, c.slot);
        EXPECT_EQ(editor->text(), QString::fromUtf8(c.expected));
        if (c.expectedCaret.line >= 0) {
            EXPECT_EQ(editor->caret(), c.expectedCaret);
        }
        // Rows whose text stays the same, such as the backtab rows without a selection, add
        // nothing to undo and skip this part. For the others one undo must bring the text back,
        // however many edits the command made.
        if (editor->text() != QString::fromUtf8(c.text)) {
            EXPECT_EQ(editor->undoList().size(), undoDepth + 1);
            editor->undo();
            EXPECT_EQ(editor->text(), QString::fromUtf8(c.text));
        }
    }
}

// Checks which text remains selected, which the command table does not look at.
TEST(CodeEditTransform, SelectionsAfterCommands)
{
    auto editor = editorWith(QStringLiteral("0\n1\n2\n3\n4\n5"));
    editor->setCaretPosition({ 5, 0 });
    editor->setSelection({ 3, 2 }, { 5, 0 });
    editor->commentSelection();
    // The anchor was at column 2, past the end of "3". Afterwards the selection starts at column 0
    // and so includes the inserted marks.
    EXPECT_EQ(editor->selectedLineRange(),
        (std::pair<QCodeBufferPosition, QCodeBufferPosition> { { 3, 0 }, { 5, 0 } }));
    EXPECT_EQ(editor->selectedText(), QStringLiteral("//3\n//4\n"));

    editor->setText(QStringLiteral("aBc1"));
    editor->setCaretPosition({ 0, 4 });
    editor->setSelection({ 0, 1 }, { 0, 4 });
    editor->switchcase();
    // Changing case keeps the length, so anchor and end still fit the same characters and a
    // repeated command would act on them again.
    EXPECT_EQ(editor->selectionAnchor(), (QCodeBufferPosition { 0, 1 }));
    EXPECT_EQ(editor->selectionEnd(), (QCodeBufferPosition { 0, 4 }));
}

TEST(CodeEditTransform, WhitespaceIsBuiltFromTabStops)
{
    CodeEdit editor;
    // Six columns starting at column 2 end at column 8. With a tab size of 4 the first tab goes
    // from 2 to 4 and the second from 4 to 8.
    EXPECT_EQ(editor.makeWhitespace(true, 4, 6, 2), QStringLiteral("\t\t"));
    EXPECT_EQ(editor.makeWhitespace(false, 4, 6, 2), QStringLiteral("      "));
    editor.editingOptions().tabSize = 4;
    // The blank reaches column 1, the tab jumps to 4 and the second blank makes 5.
    EXPECT_EQ(editor.leadingWhitespaceWidth(QStringLiteral(" \t x"), 0), 5);
    // The second argument is the starting column: a tab that starts at column 2 is just two
    // columns wide.
    EXPECT_EQ(editor.leadingWhitespaceWidth(QStringLiteral("\tx"), 2), 2);
}

// Indentation is corrected twice here: Enter indents for a statement under the "if", and typing a
// brace as the first character of that line moves it back to the column of the "if".
TEST(CodeEditTransform, SmartIndentPullsALoneBraceBackToTheIf)
{
    auto editor = editorWith(QStringLiteral("  x = 1\n  if (a)"), { 4, 4, false, 2 });
    editor->editingOptions().openBrace = false;
    editor->setCaretPosition({ 1, 8 });
    editor->enter();
    EXPECT_EQ(editor->buffer().lineText(2), QStringLiteral("      "));
    QTest::keyClicks(editor.get(), QStringLiteral("{"));
    EXPECT_EQ(editor->buffer().lineText(2), QStringLiteral("  {"));
}

// The result depends on the selection: with one, type and expression both get parentheses; without
// one, the bare type name and a blank go in at the caret.
TEST(CodeEditTransform, CastWrapsTheSelection)
{
    auto editor = editorWith(QStringLiteral("y = x + 1;"));
    editor->setCaretPosition({ 0, 9 });
    editor->setSelection({ 0, 4 }, { 0, 9 });
    editor->cast(QStringLiteral("int"));
    EXPECT_EQ(editor->text(), QStringLiteral("y = (int)(x + 1);"));
    EXPECT_FALSE(editor->hasSelection());
    // The parts put before and after the selection form one step, so a single undo removes both.
    editor->undo();
    EXPECT_EQ(editor->text(), QStringLiteral("y = x + 1;"));

    editor->setCaretPosition({ 0, 0 });
    editor->cast(QStringLiteral("int"));
    EXPECT_EQ(editor->text(), QStringLiteral("int y = x + 1;"));

    // While a macro is being recorded, cast leaves the text alone. Recording is class-wide, so it
    // is cancelled before the test goes on.
    CodeEdit::startMacroRecording();
    editor->cast(QStringLiteral("long"));
    CodeEdit::cancelMacroRecording();
    EXPECT_EQ(editor->text(), QStringLiteral("int y = x + 1;"));
}

TEST(CodeEditTransform, RefusedWriteAccessChangesNothing)
{
    const char* commands[] = { "commentSelection", "uppercase", "tab", "enter", "deleteBack",
        "sortAscending", "columnize", "alignRight", "transposeLines", "deleteLine", "untabify" };
    for (const char* slot : commands) {
        // A new editor for each command keeps the undo check independent. The text has a tab and
        // two lines out of order, so untabify and sortAscending would have something to change if
        // they were let through.
        auto editor = editorWith(QStringLiteral("b\ta\na"));
        editor->setCaretPosition({ 1, 1 });
        editor->setSelection({ 0, 0 }, { 1, 1 });
        // The lock comes after caret and selection are set up, and the command must then fail on
        // write access and not for want of a selection.
        editor->setModState(Edit::Locked, true);
        invoke(*editor, slot);
        EXPECT_EQ(editor->text(), QStringLiteral("b\ta\na")) << slot;
        EXPECT_TRUE(editor->undoList().empty()) << slot;
    }
}

// A command that moves the caret inside records only itself, so playback does not move twice.
TEST(CodeEditTransform, CommandsRecordOnlyThemselves)
{
    auto editor = editorWith(QStringLiteral("ab cd\nef"));
    editor->setCaretPosition({ 0, 5 });
    CodeEdit::startMacroRecording();
    editor->deleteWordLeft();
    // The word "cd" is gone and the caret stands at the end of "ab ", so there is no character to
    // change. The command is recorded all the same.
    editor->uppercase();
    editor->transposeLines();
    CodeEdit::stopMacroRecording();
    // The recorded entries can still be read after the recording has stopped. They are copied out
    // before it is cancelled.
    QList<int> ids;
    for (const CodeEdit::MacroEntry& entry : CodeEdit::macroRecording())
        ids.append(entry.id);
    CodeEdit::cancelMacroRecording();
    EXPECT_EQ(ids, (QList<int> { 8, 82, 103 }));
    EXPECT_EQ(editor->text(), QStringLiteral("ef\nab "));
}

// Reads the sample text shared with the external programs. EXPECT_TRUE is used because ASSERT_TRUE
// cannot return from a function with a result, so a file that does not open is reported and the
// test continues with empty text.
QString fixture()
{
    QFile file(QStringLiteral(ORV_TEST_DATA "/transform.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    text.chop(1); // the final line feed ends the last line
    return text;
}

// Runs a program on the sample file and returns its standard output. The file path is added behind
// the given arguments, as in "expand -t4" followed by the path.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    auto environment = QProcessEnvironment::systemEnvironment();
    // In the C locale sort compares by byte value, so the result does not depend on the language
    // settings of the machine.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    process.start(
        program, arguments + QStringList { QStringLiteral(ORV_TEST_DATA "/transform.txt") });
    EXPECT_TRUE(process.waitForFinished(10000)) << program.toStdString();
    QString out = QString::fromUtf8(process.readAllStandardOutput());
    // Drops the final line feed, as fixture() does, so that both sides end alike.
    out.chop(1);
    return out;
}

// coreutils give the expected text: expand for untabify, sort in the C locale for Sort
// Ascending.
TEST(CodeEditTransform, UntabifyAndSortAgreeWithCoreutils)
{
    // The tab size has to match the -t4 given to expand.
    const Options four { 4, 4, false, 1 };
    auto editor = editorWith(fixture(), four);
    editor->selectAll();
    editor->untabify();
    EXPECT_EQ(editor->text(), run(QStringLiteral("expand"), { QStringLiteral("-t4") }));
    editor->selectAll();
    // Tabify may write a run of blanks differently from the file, so its output is not compared
    // directly. Expanding it again must give the same columns as before.
    editor->tabify();
    editor->selectAll();
    editor->untabify();
    EXPECT_EQ(editor->text(), run(QStringLiteral("expand"), { QStringLiteral("-t4") }))
        << "tabify keeps every run's columns";

    // Sort reads the file with its tabs, so the editor must start again from the unexpanded text.
    editor->setText(fixture());
    editor->selectAll();
    editor->sortAscending();
    EXPECT_EQ(editor->text(), run(QStringLiteral("sort"), {}));
}

} // namespace
