/*
 * Sends keys, mouse events and drops to an editor and checks the caret, the selection, the text
 * and the undo list that result. Most tests build a fresh editor, place the caret, send events and
 * compare zero-based line and column positions. Two small subclasses open up what plain events
 * cannot show: one records the breakpoint calls, the other puts the editor into its drag state.
 * The undo mode, the macro recorder and the prompt handlers are shared between editors, so tests
 * that change them put them back or clear them at the end.
 */
#include "EditorTestSupport.h"

#include "ide/editors/code/CodeEditPrompts.h"
#include "ide/editors/code/CodeEditUndo.h"

#include <QMimeData>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Key {
    int key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// One row of the movement table: the keys are pressed in order from start, and expected is the
// caret after the last of them.
struct MoveCase {
    const char* name;
    const char* text;
    QCodeBufferPosition start;
    std::vector<Key> keys;
    QCodeBufferPosition expected;
    bool virtualSpace = false;
};

TEST(CodeEditInput, MovementKeys)
{
    const char* words = "foo + bar\n  baz";
    // In "foo + bar" the blanks are at columns 3 and 5. Word right skips the operator and the
    // blank after it, 4 to 6; word left from 6 skips both blanks and the operator and stops behind
    // foo at 3, yet from the next line it stops at the start of bar. The tab case starts at visual
    // column 3, which on the next line lies inside a tab four wide, so the caret lands behind the
    // tab at buffer column 1. Passing the short line "x" does not lose column 5.
    const std::vector<MoveCase> cases {
        { "wordLeft to the end of foo", words, { 0, 6 }, { { Qt::Key_Left, Qt::ControlModifier } },
            { 0, 3 } },
        { "wordRight over the operator", words, { 0, 4 },
            { { Qt::Key_Right, Qt::ControlModifier } }, { 0, 6 } },
        { "wordRight over foo and the blank", words, { 0, 0 },
            { { Qt::Key_Right, Qt::ControlModifier } }, { 0, 4 } },
        { "wordLeft from the next line's start", words, { 1, 0 },
            { { Qt::Key_Left, Qt::ControlModifier } }, { 0, 6 } },
        { "wordRight from the line end to the first non-blank", words, { 0, 9 },
            { { Qt::Key_Right, Qt::ControlModifier } }, { 1, 2 } },
        { "wordRight at the document end stays", words, { 1, 5 },
            { { Qt::Key_Right, Qt::ControlModifier } }, { 1, 5 } },
        { "charRight wraps at the line end", "ab\ncd", { 0, 2 }, { { Qt::Key_Right } }, { 1, 0 } },
        { "charRight into virtual space", "ab\ncd", { 0, 2 }, { { Qt::Key_Right } }, { 0, 3 },
            true },
        { "charRight at the document end stays", "ab\ncd", { 1, 2 }, { { Qt::Key_Right } },
            { 1, 2 } },
        { "charLeft wraps to the previous line end", "ab\ncd", { 1, 0 }, { { Qt::Key_Left } },
            { 0, 2 } },
        { "lineDown on the last line stays", "ab\ncd", { 1, 1 }, { { Qt::Key_Down } }, { 1, 1 } },
        { "lineDown keeps the column through a short line", "abcdef\nx\nabcdef", { 0, 5 },
            { { Qt::Key_Down }, { Qt::Key_Down } }, { 2, 5 } },
        { "lineDown keeps the visual column over a tab", "abcd\n\tx", { 0, 3 },
            { { Qt::Key_Down } }, { 1, 1 } },
        { "Home goes to the first non-blank, then to column 0", "   x", { 0, 4 },
            { { Qt::Key_Home } }, { 0, 3 } },
        { "Home twice", "   x", { 0, 4 }, { { Qt::Key_Home }, { Qt::Key_Home } }, { 0, 0 } },
        { "Shift+Return goes to the end of the next line", "ab\n  cd\nef", { 0, 1 },
            { { Qt::Key_Return, Qt::ShiftModifier } }, { 1, 4 } },
        { "Ctrl+End", "ab\ncd\nxyz", { 0, 1 }, { { Qt::Key_End, Qt::ControlModifier } }, { 2, 3 } },
        { "Ctrl+Home", "ab\ncd\nxyz", { 2, 1 }, { { Qt::Key_Home, Qt::ControlModifier } },
            { 0, 0 } },
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto editor = makeEditor(QString::fromUtf8(c.text));
        // Fixed here because the tab case depends on the width.
        editor->editingOptions().tabSize = 4;
        editor->editingOptions().virtualSpace = c.virtualSpace;
        editor->setCaretPosition(c.start);
        for (const Key& key : c.keys)
            QTest::keyClick(editor.get(), static_cast<Qt::Key>(key.key), key.modifiers);
        EXPECT_EQ(editor->caret(), c.expected)
            << editor->caret().line << "," << editor->caret().column;
        // None of these keys may edit: Shift+Return adds no line, and a step into virtual space
        // adds no blank.
        EXPECT_EQ(editor->text(), QString::fromUtf8(c.text));
    }
}

TEST(CodeEditInput, ShiftMovesExtendTheSelectionAndPlainMovesDropIt)
{
    auto editor = makeEditor(QStringLiteral("abcdef\nghi"));
    editor->setCaretPosition({ 0, 1 });
    QTest::keyClick(editor.get(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(editor.get(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(editor->selectionAnchor(), (QCodeBufferPosition { 0, 1 }));
    EXPECT_EQ(editor->selectionEnd(), (QCodeBufferPosition { 1, 2 }));
    // With a selection, Left only goes to its start.
    QTest::keyClick(editor.get(), Qt::Key_Left);
    EXPECT_FALSE(editor->hasSelection());
    EXPECT_EQ(editor->caret(), (QCodeBufferPosition { 0, 1 }));
}

TEST(CodeEditInput, CtrlUpAndDownScrollWithoutMovingTheCaret)
{
    QStringList lines;
    for (int n = 0; n < 100; ++n)
        lines << QString::number(n);
    auto editor = makeEditor(lines.join(QLatin1Char('\n')), 10);
    editor->setCaretPosition({ 12, 0 });
    editor->setTopLine(8);
    QTest::keyClick(editor.get(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(editor->topLine(), 7);
    EXPECT_EQ(editor->caret(), (QCodeBufferPosition { 12, 0 }));
    QTest::keyClick(editor.get(), Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(editor.get(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(editor->topLine(), 9);
    EXPECT_EQ(editor->caret(), (QCodeBufferPosition { 12, 0 }));
}

TEST(CodeEditInput, PageDownClampsUnlessVirtualSpace)
{
    QStringList lines;
    for (int n = 0; n < 25; ++n)
        lines << QString::number(n);
    for (bool virtualSpace : { false, true }) {
        auto editor = makeEditor(lines.join(QLatin1Char('\n')), 10);
        editor->editingOptions().virtualSpace = virtualSpace;
        editor->setCaretPosition({ 20, 0 });
        QTest::keyClick(editor.get(), Qt::Key_PageDown);
        EXPECT_EQ(editor->caret().line, virtualSpace ? 30 : 24);
    }
}

TEST(CodeEditInput, WheelScrollsFourLinesANotch)
{
    QStringList lines;
    for (int n = 0; n < 100; ++n)
        lines << QString::number(n);
    auto editor = makeEditor(lines.join(QLatin1Char('\n')), 10);
    QWheelEvent towards(QPointF(50, 20), editor->mapToGlobal(QPointF(50, 20)), QPoint(),
        QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor.get(), &towards);
    EXPECT_EQ(editor->topLine(), 4);
}

TEST(CodeEditInput, GoToLineAsksForOneToTheLineCountPlusOne)
{
    QStringList lines;
    for (int n = 0; n < 10; ++n)
        lines << QString::number(n);
    auto editor = makeEditor(lines.join(QLatin1Char('\n')));
    editor->setCaretPosition({ 4, 0 });
    CodeEditIntegerQuestion asked;
    // The handler refers to this variable, so changing it below changes what the next Ctrl+G is
    // told.
    std::optional<int> answer = 11;
    CodeEditPromptHandlers handlers;
    handlers.integer = [&](const CodeEditIntegerQuestion& question) {
        asked = question;
        return answer;
    };
    setCodeEditPromptHandlers(handlers);
    QTest::keyClick(editor.get(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(asked.caption, QStringLiteral("Go To Line"));
    EXPECT_EQ(asked.label, QStringLiteral("Enter Line Number"));
    EXPECT_EQ(asked.value, 5);
    EXPECT_EQ(asked.minimum, 1);
    EXPECT_EQ(asked.maximum, 11);
    // Answer 11 would be line index 10, one past the last line, and is held at 9.
    EXPECT_EQ(editor->caret(), (QCodeBufferPosition { 9, 0 }));
    answer = 1;
    QTest::keyClick(editor.get(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(editor->caret(), (QCodeBufferPosition { 0, 0 }));
    // An empty answer leaves the caret where it is.
    answer = std::nullopt;
    editor->setCaretPosition({ 3, 0 });
    QTest::keyClick(editor.get(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(editor->caret(), (QCodeBufferPosition { 3, 0 }));
    // The handler refers to locals of this test and must be gone before they are.
    setCodeEditPromptHandlers({});
}

TEST(CodeEditInput, DoubleClickSelectsAWordOrTheLine)
{
    struct Case {
        int column;
        QCodeBufferPosition anchor;
        QCodeBufferPosition end;
    };
    // x=foo_bar; + a blank
    const Case cases[] = {
        { 4, { 0, 2 }, { 0, 9 } },
        { 1, { 0, 1 }, { 0, 2 } },
        { 10, { 0, 0 }, { 1, 0 } },
        { 20, { 0, 0 }, { 1, 0 } },
    };
    for (const Case& c : cases) {
        auto editor = makeEditor(QStringLiteral("x=foo_bar; \nnext"));
        QTest::mouseDClick(
            editor.get(), Qt::LeftButton, Qt::NoModifier, cellPoint(*editor, 0, c.column));
        EXPECT_EQ(editor->selectionAnchor(), c.anchor) << c.column;
        EXPECT_EQ(editor->selectionEnd(), c.end) << c.column;
    }
}

TEST(CodeEditInput, PressAndMoveSelectsAtTheNextTick)
{
    auto editor = makeEditor(QStringLiteral("abcdef\nghijkl"));
    QTest::mousePress(editor.get(), Qt::LeftButton, Qt::NoModifier, cellPoint(*editor, 0, 2));
    EXPECT_EQ(editor->caret(), (QCodeBufferPosition { 0, 2 }));
    EXPECT_FALSE(editor->hasSelection());
    // A move with the button held carries no button of its own; the left one appears just in the
    // set of pressed buttons.
    QMouseEvent moved(QEvent::MouseMove, cellPoint(*editor, 1, 3),
        editor->mapToGlobal(cellPoint(*editor, 1, 3)), Qt::NoButton, Qt::LeftButton,
        Qt::NoModifier);
    QApplication::sendEvent(editor.get(), &moved);
    // The selection follows the mouse on a tick, not on the move event. Calling the tick by hand
    // spares the test from waiting for a timer.
    editor->mouseTick();
    EXPECT_EQ(editor->selectionAnchor(), (QCodeBufferPosition { 0, 2 }));
    EXPECT_EQ(editor->selectionEnd(), (QCodeBufferPosition { 1, 3 }));
    EXPECT_EQ(editor->caret(), (QCodeBufferPosition { 1, 3 }));
    // Ends the drag, so that the Shift+click is a click of its own; it still starts from the
    // anchor the drag left at column 2.
    QTest::mouseRelease(editor.get(), Qt::LeftButton, Qt::NoModifier, cellPoint(*editor, 1, 3));
    // Shift+click extends from the anchor.
    QTest::mouseClick(editor.get(), Qt::LeftButton, Qt::ShiftModifier, cellPoint(*editor, 0, 5));
    EXPECT_EQ(editor->selectionAnchor(), (QCodeBufferPosition { 0, 2 }));
    EXPECT_EQ(editor->selectionEnd(), (QCodeBufferPosition { 0, 5 }));
}

// The breakpoint hooks of the IDE editor, recorded.
class MarkerEdit : public CodeEdit {
public:
    // Reports the same kind for whatever line is asked, so a test chooses the state through the
    // field.
    int lineMarkerKind(int, const QCodeLine*) const override { return kind; }
    // Does not store the new kind in the kind field, so a click has no effect on the state the
    // next one meets.
    void setBreakpointAtLine(int line, int newKind) override
    {
        lines.push_back(line);
        kinds.push_back(newKind);
    }
    int kind = 1;
    std::vector<int> lines;
    std::vector<int> kinds;
};

TEST(CodeEditInput, MarginClicksChangeTheBreakpointByItsKind)
{
    struct Case {
        int kind;
        bool ctrl;
        int expected;
    };
    // A plain click turns kinds 0 and 1 into 2, and kinds 2, 3 and 4 into 1. With Ctrl, 2 and 3
    // change into each other, 1 becomes 2, and 4 is set again as 4.
    const Case cases[] = { { 0, false, 2 }, { 1, false, 2 }, { 1, true, 2 }, { 2, false, 1 },
        { 2, true, 3 }, { 3, false, 1 }, { 3, true, 2 }, { 4, false, 1 }, { 4, true, 4 } };
    MarkerEdit editor;
    editor.setText(QStringLiteral("a\nb\nc\nd"));
    editor.resize(400, 300);
    editor.show();
    for (const Case& c : cases) {
        editor.kind = c.kind;
        QTest::mouseClick(&editor, Qt::LeftButton, c.ctrl ? Qt::ControlModifier : Qt::NoModifier,
            QPoint(5, 2 * editor.lineHeight() + 2));
        // Calling back() on an empty vector is undefined, so the test stops here if no call came.
        ASSERT_FALSE(editor.kinds.empty());
        EXPECT_EQ(editor.kinds.back(), c.expected) << c.kind << (c.ctrl ? " ctrl" : "");
        EXPECT_EQ(editor.lines.back(), 2);
    }
    // One call for one click; a click that set the breakpoint twice would show here.
    EXPECT_EQ(editor.kinds.size(), std::size(cases));
    // A click in the text is no margin click.
    QTest::mouseClick(&editor, Qt::LeftButton, Qt::NoModifier, QPoint(200, 3));
    EXPECT_EQ(editor.kinds.size(), std::size(cases));
}

TEST(CodeEditInput, TypingMakesUndoStepsByTheUndoMode)
{
    struct Case {
        int mode;
        std::size_t steps;
    };
    // The mode belongs to the class, not to one editor, so it is saved here and put back at the
    // end for the other tests.
    const int before = CodeEdit::undoMode();
    // The five characters of "ab cd" make five steps in mode 0, two in mode 1 and one in mode 2.
    for (const Case& c : { Case { 0, 5 }, Case { 1, 2 }, Case { 2, 1 } }) {
        CodeEdit::setUndoMode(c.mode);
        auto editor = makeEditor(QString());
        QTest::keyClicks(editor.get(), QStringLiteral("ab cd"));
        EXPECT_EQ(editor->text(), QStringLiteral("ab cd"));
        EXPECT_EQ(editor->undoList().size(), c.steps) << "undo mode " << c.mode;
        for (std::size_t n = 0; n < c.steps; ++n)
            editor->undo();
        EXPECT_EQ(editor->text(), QString());
        // Undoing back to the starting text also clears the modified state.
        EXPECT_FALSE(editor->isModified());
    }
    CodeEdit::setUndoMode(before);
}

TEST(CodeEditInput, TypingReplacesTheSelectionInOneStep)
{
    auto editor = makeEditor(QStringLiteral("hello world"));
    editor->setCaretPosition({ 0, 6 });
    // Selects "world", columns 6 to 11.
    QTest::keyClick(editor.get(), Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClicks(editor.get(), QStringLiteral("there"));
    EXPECT_EQ(editor->text(), QStringLiteral("hello there"));
    // Removing the selection and typing the five letters count as one step, so a single undo
    // brings "world" back and leaves the list empty.
    editor->undo();
    EXPECT_EQ(editor->text(), QStringLiteral("hello world"));
    EXPECT_EQ(editor->undoList().size(), 0u);
}

TEST(CodeEditInput, DeleteJoinsLinesAndStopsAtTheDocumentEnd)
{
    auto editor = makeEditor(QStringLiteral("ab\ncd"));
    editor->setCaretPosition({ 0, 2 });
    QTest::keyClick(editor.get(), Qt::Key_Delete);
    EXPECT_EQ(editor->text(), QStringLiteral("abcd"));
    QTest::keyClick(editor.get(), Qt::Key_End);
    QTest::keyClick(editor.get(), Qt::Key_Delete);
    EXPECT_EQ(editor->text(), QStringLiteral("abcd"));
    // The second Delete stood at the end of the document and left no undo step, so the one step is
    // the joining of the lines.
    EXPECT_EQ(editor->undoList().size(), 1u);
    editor->undo();
    EXPECT_EQ(editor->text(), QStringLiteral("ab\ncd"));
}

TEST(CodeEditInput, TypingInVirtualSpacePadsTheLine)
{
    auto editor = makeEditor(QStringLiteral("ab"));
    editor->editingOptions().virtualSpace = true;
    editor->editingOptions().useTabs = false;
    // Three columns past the end of "ab". The blanks for columns 2 to 4 are inserted with the
    // typed character; with tabs off they are spaces.
    editor->setCaretPosition({ 0, 5 });
    QTest::keyClick(editor.get(), Qt::Key_X);
    EXPECT_EQ(editor->text(), QStringLiteral("ab   x"));
}

// Exposes the drag state and the drop, so a drop can stand for the end of a drag from
// this editor (a real drag runs an event loop of its own, which a test cannot reach).
class DragEdit : public CodeEdit {
public:
    using CodeEdit::dropEvent;
    // The drop code tells a drag from this editor by the mouse mode, so this must be called before
    // the drop.
    void setDragging() { mouseMode_ = DragText; }
    // Hides the function of the same name in CodeEdit and writes just the two ends, leaving the
    // caret where it is.
    void setSelection(QCodeBufferPosition anchor, QCodeBufferPosition end)
    {
        selectionAnchor_ = anchor;
        selectionEnd_ = end;
    }
};

// Hands the event straight to the editor. The event offers both copy and move, so setDropAction
// decides which one the editor sees. The event merely points to the data, which therefore has to
// live until the call is over.
void drop(DragEdit& editor, QPoint point, const QString& text, Qt::DropAction action)
{
    QMimeData data;
    data.setText(text);
    QDropEvent event(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    event.setDropAction(action);
    editor.dropEvent(&event);
}

TEST(CodeEditInput, MovingTextAfterAMultiLineSelectionOnItsEndLine)
{
    DragEdit editor;
    editor.setText(QStringLiteral("abcdef\nghijkl\nmnopqr"));
    editor.resize(400, 300);
    editor.show();
    editor.setSelection({ 0, 1 }, { 1, 3 });
    editor.setDragging();
    // Dropped before the l of the end line, which after the move follows "ajk".
    drop(editor, cellPoint(editor, 1, 5), QStringLiteral("bcdef\nghi"), Qt::MoveAction);
    EXPECT_EQ(editor.text(), QStringLiteral("ajkbcdef\nghil\nmnopqr"));
    EXPECT_EQ(editor.selectionAnchor(), (QCodeBufferPosition { 0, 3 }));
    EXPECT_EQ(editor.selectionEnd(), (QCodeBufferPosition { 1, 3 }));
    // Removal and insertion form one Move step, so one undo restores both places.
    ASSERT_EQ(editor.undoList().size(), 1u);
    EXPECT_EQ(editor.undoList().front()->kind, CodeEditTransaction::Move);
    editor.undo();
    EXPECT_EQ(editor.text(), QStringLiteral("abcdef\nghijkl\nmnopqr"));
}

TEST(CodeEditInput, DropsFromThisEditor)
{
    struct Case {
        const char* name;
        QCodeBufferPosition dropAt;
        Qt::DropAction action;
        const char* expected;
    };
    // The selection is "bcd", columns 1 to 4. A drop behind it on the same line shifts left by its
    // three characters, so column 6 becomes 3; a drop before it or on another line keeps its
    // column. A copy removes nothing and needs no shift.
    const Case cases[] = {
        { "move to the first line's end", { 0, 6 }, Qt::MoveAction, "aefbcd\nxyz" },
        { "move to a later line", { 1, 1 }, Qt::MoveAction, "aef\nxbcdyz" },
        { "move before the selection", { 0, 0 }, Qt::MoveAction, "bcdaef\nxyz" },
        { "copy", { 1, 0 }, Qt::CopyAction, "abcdef\nbcdxyz" },
        { "inside the selection moves nothing", { 0, 2 }, Qt::MoveAction, "abcdef\nxyz" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DragEdit editor;
        editor.setText(QStringLiteral("abcdef\nxyz"));
        editor.resize(400, 300);
        editor.show();
        editor.setSelection({ 0, 1 }, { 0, 4 });
        editor.setDragging();
        drop(editor, cellPoint(editor, c.dropAt.line, c.dropAt.column), QStringLiteral("bcd"),
            c.action);
        EXPECT_EQ(editor.text(), QString::fromUtf8(c.expected));
    }
}

TEST(CodeEditInput, MacroRecorderRecordsTypingMovesAndUndo)
{
    auto editor = makeEditor(QStringLiteral("ab"));
    editor->setCaretPosition({ 0, 2 });
    CodeEdit::startMacroRecording();
    EXPECT_EQ(CodeEdit::macroRecorderState(), CodeEdit::Recording);
    QTest::keyClick(editor.get(), Qt::Key_Q);
    QTest::keyClick(editor.get(), Qt::Key_Left);
    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier);
    CodeEdit::stopMacroRecording();
    // Typing is recorded with its text, the move and the undo by number alone, in the order of the
    // keys.
    const QList<CodeEdit::MacroEntry> expected { { 113, QStringLiteral("q") }, { 44, QString() },
        { 38, QString() } };
    EXPECT_EQ(CodeEdit::macroRecording(), expected);
    // Undo was carried out as well as recorded, so the typed q is gone again.
    EXPECT_EQ(editor->text(), QStringLiteral("ab"));
    // Stopped, nothing more is recorded and the list stays for playing.
    QTest::keyClick(editor.get(), Qt::Key_Left);
    EXPECT_EQ(CodeEdit::macroRecording(), expected);
    // The recording is shared by the class, so it is dropped for the tests that follow.
    CodeEdit::cancelMacroRecording();
}

TEST(CodeEditInput, MacroRecorderStates)
{
    // Starts from a known state whatever an earlier test left; pausing a recorder that is off
    // leaves it off.
    CodeEdit::cancelMacroRecording();
    CodeEdit::pauseMacroRecording();
    EXPECT_EQ(CodeEdit::macroRecorderState(), CodeEdit::RecorderOff);
    CodeEdit::startMacroRecording();
    CodeEdit::recordMacro(44);
    CodeEdit::pauseMacroRecording();
    EXPECT_EQ(CodeEdit::macroRecorderState(), CodeEdit::RecorderPaused);
    // Dropped, because the recorder is paused.
    CodeEdit::recordMacro(46);
    // Starting again while paused changes nothing.
    CodeEdit::startMacroRecording();
    EXPECT_EQ(CodeEdit::macroRecorderState(), CodeEdit::RecorderPaused);
    CodeEdit::resumeMacroRecording();
    EXPECT_EQ(CodeEdit::macroRecorderState(), CodeEdit::Recording);
    CodeEdit::recordMacro(48);
    // Starting while already recording keeps the list: 44 and 48 are still there after the stop,
    // which makes two.
    CodeEdit::startMacroRecording();
    CodeEdit::stopMacroRecording();
    EXPECT_EQ(CodeEdit::macroRecorderState(), CodeEdit::RecorderOff);
    EXPECT_EQ(CodeEdit::macroRecording().size(), 2);
    // From the off state a start empties the finished list. Stop keeps the entries for playing,
    // while cancel throws them away, as with 50 below.
    CodeEdit::startMacroRecording();
    EXPECT_TRUE(CodeEdit::macroRecording().isEmpty());
    CodeEdit::recordMacro(50);
    CodeEdit::cancelMacroRecording();
    EXPECT_EQ(CodeEdit::macroRecorderState(), CodeEdit::RecorderOff);
    EXPECT_TRUE(CodeEdit::macroRecording().isEmpty());
}

} // namespace
