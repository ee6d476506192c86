/*
 * Checks the editor's caret, write protection, text handling and navigation by calling CodeEdit
 * directly and, where the input path matters, by sending it key events. Positions are zero-based
 * pairs of line and column. Tests that need a known number of visible lines pass it to makeEditor.
 * Signals are counted with QSignalSpy, attached just ahead of the calls whose signals matter.
 */
#include "EditorTestSupport.h"

#include "ide/editors/code/CodeEditUndo.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(CodeEdit, PositionTextExpandsTabsAndNumbersFromOne)
{
    CodeEdit editor;
    QStringList lines;
    for (int n = 0; n < 12; ++n)
        lines << QStringLiteral("\tabc");
    editor.setLines(lines);
    editor.editingOptions().tabSize = 4;
    // Column 3 lies behind the tab, "a" and "b". With a tab size of 4 the tab reaches display
    // column 4 and the two letters reach 6, so counting from one gives Col 7, and line index 11
    // gives Ln 12.
    editor.setCaretPosition({ 11, 3 });
    EXPECT_EQ(editor.positionText(), QStringLiteral("Ln 12 Col 7"));
    editor.setCaretPosition({ 0, 0 });
    EXPECT_EQ(editor.positionText(), QStringLiteral("Ln 1 Col 1"));
}

TEST(CodeEdit, CaretIsClampedToTheTextUnlessVirtualSpaceIsOn)
{
    QStringList lines;
    for (int n = 0; n < 10; ++n)
        lines << QStringLiteral("line");
    auto editor = makeEditor(lines.join(QLatin1Char('\n')), 20);
    // The virtual space limit below is worked out from this height, so the test stops here if it
    // differs.
    ASSERT_EQ(editor->visibleLines(), 20);

    editor->setCaretPosition({ -3, -1 });
    EXPECT_EQ(editor->caret(), (QCodeBufferPosition { 0, 0 }));
    editor->setCaretPosition({ 60, 0 });
    EXPECT_EQ(editor->caret(), (QCodeBufferPosition { 9, 0 }));
    editor->setCaretPosition({ 2, 30 });
    EXPECT_EQ(editor->caret(), (QCodeBufferPosition { 2, 4 }));
    // The caret stops at the end of "line", but the requested column 30 is kept apart from it as
    // the desired position.
    EXPECT_EQ(editor->desiredCaret(), (QCodeBufferPosition { 2, 30 }));

    editor->editingOptions().virtualSpace = true;
    editor->setCaretPosition({ 60, 0 });
    EXPECT_EQ(editor->caret(), (QCodeBufferPosition { 28, 0 }));
}

TEST(CodeEdit, ModStateLockAndWriteAccess)
{
    CodeEdit editor;
    QSignalSpy refused(&editor, &CodeEdit::readOnlyFileEdit);
    EXPECT_TRUE(editor.requestWriteAccess());

    editor.setModState(Edit::Locked, true);
    // With false as second argument the call cannot lift Locked, although the same call further
    // down does lift ReadOnly.
    editor.setModState(Edit::Modifiable, false);
    EXPECT_EQ(editor.modState(), Edit::Locked);
    EXPECT_FALSE(editor.requestWriteAccess());
    // The editReadOnly option opens a ReadOnly document for editing but has no effect on a Locked
    // one.
    editor.editingOptions().editReadOnly = true;
    EXPECT_FALSE(editor.canModify());

    editor.setModState(Edit::ReadOnly, true);
    EXPECT_TRUE(editor.canModify());
    EXPECT_TRUE(editor.requestWriteAccess());
    editor.editingOptions().editReadOnly = false;
    EXPECT_FALSE(editor.canModify());
    // A receiver of the signal may make the document writable before the answer.
    EXPECT_FALSE(editor.requestWriteAccess());
    QObject::connect(&editor, &CodeEdit::readOnlyFileEdit, &editor,
        [&] { editor.setModState(Edit::Modifiable, false); });
    EXPECT_TRUE(editor.requestWriteAccess());
    // The three signals come from the refusal while Locked and the last two requests. Granted
    // requests with no refusal behind them and plain canModify calls emit nothing.
    EXPECT_EQ(refused.count(), 3);
}

TEST(CodeEdit, TypingIntoALockedDocumentChangesNothing)
{
    auto editor = makeEditor(QStringLiteral("abc"));
    editor->setModState(Edit::Locked, true);
    QTest::keyClicks(editor.get(), QStringLiteral("xy"));
    QTest::keyClick(editor.get(), Qt::Key_Delete);
    EXPECT_EQ(editor->text(), QStringLiteral("abc"));
    // A refused keystroke must not leave an empty transaction behind either.
    EXPECT_TRUE(editor->undoList().empty());
}

TEST(CodeEdit, CommandAvailability)
{
    CodeEdit editor;
    struct Case {
        int id;
        bool enabled;
    };
    for (const Case& c : { Case { 113, true }, Case { 0, true }, Case { 1, false },
             Case { 27, false }, Case { 110, false }, Case { 38, false }, Case { 39, false },
             Case { 111, false }, Case { 112, false }, Case { 44, true }, Case { 7, true } })
        EXPECT_EQ(editor.isCommandEnabled(c.id), c.enabled) << c.id;
    // Read-only state turns off the ids in this list, while id 16 stays available, so the state is
    // not a switch for the whole command set.
    editor.setModState(Edit::ReadOnly, true);
    for (int id : { 6, 15, 29, 42, 60, 63, 78, 87, 97, 105 })
        EXPECT_FALSE(editor.isCommandEnabled(id)) << id;
    EXPECT_TRUE(editor.isCommandEnabled(16));
}

TEST(CodeEdit, TextLinesAndTips)
{
    CodeEdit editor;
    editor.setText(QStringLiteral("a\nb\n"));
    // A final line feed opens a further, empty line, which is why text() can give back the same
    // string.
    EXPECT_EQ(editor.buffer().lineCount(), 3);
    EXPECT_EQ(editor.buffer().lineText(2), QString());
    EXPECT_EQ(editor.text(), QStringLiteral("a\nb\n"));
    editor.setText(QString());
    EXPECT_EQ(editor.buffer().lineCount(), 1);

    editor.appendTipText(QStringLiteral("a"));
    editor.appendTipText(QStringLiteral("b"));
    EXPECT_EQ(editor.tipText(), QStringLiteral("a\nb"));

    editor.setLineNumbering(4);
    // The value 1 is not taken over, and the 4 set before it stays.
    editor.setLineNumbering(1);
    EXPECT_EQ(editor.lineNumbering(), 4);
}

TEST(CodeEdit, GoToPositionDropsTheSelectionAndShowsTheCaret)
{
    QStringList lines;
    for (int n = 0; n < 100; ++n)
        lines << QStringLiteral("line %1").arg(n);
    auto editor = makeEditor(lines.join(QLatin1Char('\n')), 20);
    QTest::keyClick(editor.get(), Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_TRUE(editor->hasSelection());
    // The spy is created after the Shift+Right keystroke so that it counts the jump alone.
    QSignalSpy finished(editor.get(), &CodeEdit::finished);
    editor->goToPosition(60, 2);
    EXPECT_FALSE(editor->hasSelection());
    EXPECT_EQ(editor->caret(), (QCodeBufferPosition { 60, 2 }));
    EXPECT_LE(editor->topLine(), 60);
    EXPECT_GT(editor->topLine() + editor->visibleLines(), 60);
    EXPECT_EQ(finished.count(), 1);
}

} // namespace
