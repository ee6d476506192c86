// How the code editor turns keys, mouse actions, wheel turns and drops into commands, and
// its movement and scrolling commands. Every command runs in a command bracket, which
// keeps the caret in view and the selection consistent.

#include "ide/editors/code/CodeEdit.h"
#include "ide/editors/code/CodeEditPrompts.h"
#include "ide/editors/code/CodeEditShared.h"
#include "ide/editors/code/CodeEditUndo.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Decides where words end for word movement, double clicks and word selection. Letters and digits
// of any script count, and so does the underscore.
bool isWordChar(QChar ch)
{
    return ch.isLetterOrNumber() || ch == QLatin1Char('_');
}

// Narrower than QChar::isSpace(): only these two are skipped when selectWordAtCaret() looks for a
// word.
bool isBlank(QChar ch)
{
    return ch == QLatin1Char(' ') || ch == QLatin1Char('\t');
}

// Recorded movement commands by name, so the plain and extending forms share one body.
enum MacroId {
    // The extending form is mostly the plain id plus one, but the document end has them the other
    // way round, 73 extending and 74 plain. Name both ids and do not compute one from the other.
    TopOfWindow = 34,
    TopOfWindowExtend = 35,
    BottomOfWindow = 36,
    BottomOfWindowExtend = 37,
    CharLeft = 44,
    CharLeftExtend = 45,
    CharRight = 46,
    CharRightExtend = 47,
    WordLeft = 48,
    WordLeftExtend = 49,
    WordRight = 50,
    WordRightExtend = 51,
    LineUp = 52,
    LineUpExtend = 53,
    LineDown = 54,
    LineDownExtend = 55,
    LineStart = 56,
    LineStartExtend = 57,
    LineEnd = 58,
    LineEndExtend = 59,
    LineNextEnd = 62,
    PageUp = 67,
    PageUpExtend = 68,
    PageDown = 69,
    PageDownExtend = 70,
    DocumentStart = 71,
    DocumentStartExtend = 72,
    DocumentEndExtend = 73,
    DocumentEnd = 74,
    TypedText = 113,
};

} // namespace

// The macro recorder.

CodeEdit::MacroRecorderState CodeEdit::macroRecorderState()
{
    // The state is kept in codeEditShared() and not in an editor, so a recording goes on when the
    // user changes to another editor.
    return static_cast<MacroRecorderState>(codeEditShared().recorderState);
}

// Starts only from the off state. While a recording is paused this does nothing, so the commands
// recorded so far are not lost. A new start discards the previous recording.
void CodeEdit::startMacroRecording()
{
    CodeEditShared& shared = codeEditShared();
    if (shared.recorderState != RecorderOff)
        return;
    shared.recorderState = Recording;
    shared.recorded.clear();
}

void CodeEdit::pauseMacroRecording()
{
    CodeEditShared& shared = codeEditShared();
    if (shared.recorderState == Recording)
        shared.recorderState = RecorderPaused;
}

void CodeEdit::resumeMacroRecording()
{
    CodeEditShared& shared = codeEditShared();
    if (shared.recorderState == RecorderPaused)
        shared.recorderState = Recording;
}

// Keeps the recorded entries for macroRecording(), unlike cancelMacroRecording(), which empties
// the list as well.
void CodeEdit::stopMacroRecording()
{
    codeEditShared().recorderState = RecorderOff;
}

void CodeEdit::cancelMacroRecording()
{
    CodeEditShared& shared = codeEditShared();
    shared.recorderState = RecorderOff;
    shared.recorded.clear();
}

// This is the live list, not a copy: starting or cancelling a recording empties it under the
// caller.
const QList<CodeEdit::MacroEntry>& CodeEdit::macroRecording()
{
    return codeEditShared().recorded;
}

// May be called by every command without a check, since it does nothing unless a recording is
// running.
void CodeEdit::recordMacro(int id, const QString& text)
{
    CodeEditShared& shared = codeEditShared();
    if (shared.recorderState == Recording)
        shared.recorded.append(MacroEntry { id, text });
}

// Keys.

void CodeEdit::keyPressEvent(QKeyEvent* event)
{
    // The key map is asked first, so a key bound to a command does not type its character.
    const int code = EditorKeyMap::keyCode(event);
    if (keyMap_.activate(this, code)) {
        event->accept();
        if (hasSelection())
            repaintAll();
        return;
    }
    const QString typed = event->text();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool alt = event->modifiers() & Qt::AltModifier;
    const int key = event->key();
    // Ctrl with Alt types too: some keyboards reach their characters that way.
    const bool characterKey = key < Qt::Key_Escape || key == Qt::Key_unknown;
    // Ctrl and Alt must be both up or both down. Ctrl+C without a binding has only Ctrl down and
    // is refused, while a character reached through Ctrl+Alt is typed. Control characters are
    // refused too, so a key such as Backspace without a binding inserts nothing.
    if (typed.isEmpty() || ctrl != alt || !characterKey || typed.front().isNull()
        || (typed.size() == 1 && typed.front().category() == QChar::Other_Control)) {
        // An ignored event is passed on to the parent widget.
        event->ignore();
        return;
    }
    event->accept();
    const bool plainSpace = key == Qt::Key_Space
        && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    typeText(typed, plainSpace);
    if (hasSelection())
        repaintAll();
}

// Types one key's text as a single command: replace the selection or the overwritten character,
// insert, indent, then join the undo step to the previous one if allowed. The text must not be
// empty, because its first character is used for the delimiter highlight.
void CodeEdit::typeText(const QString& typed, bool plainSpace)
{
    if (!requestWriteAccess())
        return;
    if (macroRecorderState() != Recording && plainSpace && options_.autoExpandTemplates) {
        QString word;
        int start = 0;
        int end = 0;
        wordBeforeCaret(word, start, end);
        // A template expands only if its word stands alone on the line. With "  for" and the word
        // at columns 2 to 5, the text on both sides is blank and the expansion is tried; in "x =
        // for" the left side is not. If it succeeds, the space itself is not typed.
        const QString line = buffer_.lineText(caret_.line);
        if (!word.isEmpty() && line.left(start).trimmed().isEmpty()
            && line.mid(end).trimmed().isEmpty() && expandTemplateAt(word, start, end))
            return;
    }
    // Taken before the bracket opens, while the head is still the step before this key.
    // mergeTyping() needs it at the end.
    CodeEditTransaction* previous = undoHead();
    if (options_.hideCursorWhenTyping)
        setCursor(Qt::BlankCursor);
    beginTransaction(0, 9);
    bool deleted = false;
    if (overwriteMode() && !hasSelection()) {
        // At the end of a line there is no character to overwrite, so the text is simply appended.
        if (!charAt(caret_).isNull()) {
            deleteForward();
            deleted = true;
        }
    } else if (hasSelection()) {
        del();
        deleted = true;
    }
    const int mode = undoMode();
    // A key that deleted something starts its own undo step. Mode 2 may join every other key to
    // the step before; mode 1 does not join a space. Typing "ab cd" in mode 1 thus gives the steps
    // "ab" and " cd", provided canMergeTyping() agrees each time.
    bool merge = !deleted && (mode == 2 || (mode == 1 && typed != QLatin1String(" ")));
    padToPosition(caret_);
    merge = merge && canMergeTyping(previous);
    // Through the primitive, not insertAtCaret: a key repaints only the rows it changed,
    // not the whole view.
    insertText(caret_, typed, true);
    recordMacro(TypedText, typed);
    // Inside the bracket, so the indentation belongs to the same command as the key that caused
    // it.
    smartIndent(false);
    endTransaction(0);
    if (mateMatchingSetting() == 1)
        highlightMatchingDelimiter(typed.front());
    // Only now, with the bracket closed, is this key's own step complete and ready to be joined.
    if (merge)
        mergeTyping(previous);
}

bool CodeEdit::focusNextPrevChild(bool)
{
    // Tab and Shift+Tab are editing keys here, not focus moves.
    return false;
}

// Positions and movement.

QCodeBufferPosition CodeEdit::positionAt(QPoint point) const
{
    const QPoint local = point - contentsRect().topLeft();
    int y = local.y();
    // Integer division rounds towards zero, so a point just above the text would land on the top
    // line. With rows of 16 pixels, y = -5 becomes -21 and gives row -1, where -5 alone would give
    // row 0.
    if (y < 0)
        y -= 16;
    // The line may be negative or lie below the last one; callers that need a real line limit it
    // themselves.
    const int line = topLine_ + y / lineHeight_;
    // Picks the nearer gap between two characters. With a width of 8, an offset of 4 into a
    // character gives (4 + 3) / 8 = 0 and stays before it, and an offset of 5 gives 1 and goes
    // behind it.
    const int visual = (local.x() - marginWidth() + charWidth_ / 2 - 1) / charWidth_ + leftColumn_;
    return positionOfVisualColumn(line, visual);
}

int CodeEdit::firstNonBlank(int line) const
{
    const QString text = buffer_.lineText(line);
    int column = 0;
    while (column < text.size() && text[column].isSpace())
        ++column;
    return column;
}

// Shared by most movement commands. The target is worked out by the caller; extend decides whether
// the selection grows with the caret or is dropped.
void CodeEdit::moveCaret(QCodeBufferPosition position, bool extend, int macroId)
{
    recordMacro(macroId);
    beginTransaction(extend ? ExtendSelection : 0, 0);
    setCaretPosition(position);
    endTransaction(extend ? ExtendSelection : DropSelection);
}

// With a selection the caret goes to its start and takes no further step. charRight() goes to its
// end in the same way.
void CodeEdit::charLeft()
{
    if (hasSelection()) {
        recordMacro(CharLeft);
        beginTransaction();
        setCaretPosition(orderedSelection().first);
        endTransaction(DropSelection);
        return;
    }
    moveCaret(buffer_.previousPosition(caret_, true), false, CharLeft);
}

void CodeEdit::charLeftExtend()
{
    moveCaret(buffer_.previousPosition(caret_, true), true, CharLeftExtend);
}

void CodeEdit::charRight()
{
    if (hasSelection()) {
        recordMacro(CharRight);
        beginTransaction();
        setCaretPosition(orderedSelection().second);
        endTransaction(DropSelection);
        return;
    }
    QCodeBufferPosition next = buffer_.nextPosition(caret_, !options_.virtualSpace);
    // Past the end of the last line there is nowhere to go.
    if (next.line >= buffer_.lineCount())
        next = caret_;
    moveCaret(next, false, CharRight);
}

// Unlike charRight(), it does not treat a selection specially, since the selection is what it
// extends.
void CodeEdit::charRightExtend()
{
    QCodeBufferPosition next = buffer_.nextPosition(caret_, !options_.virtualSpace);
    if (next.line >= buffer_.lineCount())
        next = caret_;
    moveCaret(next, true, CharRightExtend);
}

// In "foo = bar" repeated steps go from column 9 to 6, 3 and 0. From 6 the blank and the "=" are
// skipped as one run, together with the blank before it, which ends behind "foo". At column 0 the
// search carries on from the end of the line above, and at the document's start the position is
// returned unchanged.
QCodeBufferPosition CodeEdit::wordLeftOf(QCodeBufferPosition position) const
{
    int line = position.line;
    QString text = buffer_.lineText(line);
    // The caret may stand beyond the end of the text; limiting it here keeps the lookups below
    // inside the string.
    int column = std::min(position.column, static_cast<int>(text.size()));
    if (column == 0) {
        if (line == 0)
            return position;
        --line;
        text = buffer_.lineText(line);
        column = static_cast<int>(text.size());
    }
    while (column > 0 && text[column - 1].isSpace())
        --column;
    if (column > 0 && isWordChar(text[column - 1])) {
        while (column > 0 && isWordChar(text[column - 1]))
            --column;
    } else {
        while (column > 0 && !isWordChar(text[column - 1]))
            --column;
    }
    return { line, column };
}

// In "foo = bar" the steps go from column 0 to 4, 6 and 9. A word takes the blanks after it along,
// and a run of other characters takes everything up to the next word. From the end of a line it
// goes to the first text of the next one; on the last line it stays.
QCodeBufferPosition CodeEdit::wordRightOf(QCodeBufferPosition position) const
{
    const QString text = buffer_.lineText(position.line);
    int column = position.column;
    if (column >= text.size()) {
        if (position.line >= buffer_.lineCount() - 1)
            return position;
        return { position.line + 1, firstNonBlank(position.line + 1) };
    }
    const int length = static_cast<int>(text.size());
    if (isWordChar(text[column])) {
        while (column < length && isWordChar(text[column]))
            ++column;
        while (column < length && text[column].isSpace())
            ++column;
    } else if (text[column].isSpace()) {
        while (column < length && text[column].isSpace())
            ++column;
    } else {
        while (column < length && !isWordChar(text[column]))
            ++column;
    }
    return { position.line, column };
}

void CodeEdit::wordLeft()
{
    moveCaret(wordLeftOf(caret_), false, WordLeft);
}

void CodeEdit::wordLeftExtend()
{
    moveCaret(wordLeftOf(caret_), true, WordLeftExtend);
}

void CodeEdit::wordRight()
{
    moveCaret(wordRightOf(caret_), false, WordRight);
}

void CodeEdit::wordRightExtend()
{
    moveCaret(wordRightOf(caret_), true, WordRightExtend);
}

void CodeEdit::lineMove(int lines, bool extend, int macroId)
{
    recordMacro(macroId);
    beginTransaction(extend ? ExtendSelection : 0, 0);
    // A plain move with a selection starts from the edge it heads for: its start when going up,
    // its end when going down.
    if (!extend && hasSelection()) {
        const auto [begin, end] = orderedSelection();
        setCaretPosition(lines < 0 ? begin : end);
    }
    // The column asked for last is kept through short lines.
    const int visual = visualColumn({ caret_.line, desiredCaret_.column }).column;
    // The column is carried over as a screen column and turned back into a text column on the new
    // line, so tabs do not shift the caret sideways.
    setCaretPosition(positionOfVisualColumn(caret_.line + lines, visual));
    endTransaction(extend ? ExtendSelection : DropSelection);
}

void CodeEdit::lineUp()
{
    lineMove(-1, false, LineUp);
}

void CodeEdit::lineUpExtend()
{
    lineMove(-1, true, LineUpExtend);
}

void CodeEdit::lineDown()
{
    lineMove(1, false, LineDown);
}

void CodeEdit::lineDownExtend()
{
    lineMove(1, true, LineDownExtend);
}

// Switches between the first text and column 0. With an indent of 4, a caret at 7 goes to 4, then
// to 0, then back to 4.
void CodeEdit::lineStart()
{
    const int first = firstNonBlank(caret_.line);
    moveCaret({ caret_.line, caret_.column == first ? 0 : first }, false, LineStart);
}

void CodeEdit::lineStartExtend()
{
    const int first = firstNonBlank(caret_.line);
    moveCaret({ caret_.line, caret_.column == first ? 0 : first }, true, LineStartExtend);
}

void CodeEdit::lineEnd()
{
    moveCaret(
        { caret_.line, static_cast<int>(buffer_.lineText(caret_.line).size()) }, false, LineEnd);
}

void CodeEdit::lineEndExtend()
{
    moveCaret({ caret_.line, static_cast<int>(buffer_.lineText(caret_.line).size()) }, true,
        LineEndExtend);
}

// Goes to the first text without the switching of lineStart(), and is not recorded.
void CodeEdit::textStart()
{
    beginTransaction();
    setCaretPosition({ caret_.line, firstNonBlank(caret_.line) });
    endTransaction(DropSelection);
}

void CodeEdit::lineNextEnd()
{
    recordMacro(LineNextEnd);
    beginTransaction();
    // From column 0 lineStart() goes to the first text. Had the caret already been there, it would
    // have gone to column 0.
    setCaretPosition({ caret_.line, 0 });
    lineStart();
    lineDown();
    // On a blank line the caret stays in the column that lineDown() gave it, which is the indent
    // of the line above.
    if (!buffer_.lineText(caret_.line).trimmed().isEmpty())
        lineEnd();
    endTransaction(DropSelection);
}

// Moves the view and the caret by the same number of lines, so away from the document's ends the
// caret keeps its row in the window.
void CodeEdit::pageMove(int direction, bool extend, int macroId)
{
    recordMacro(macroId);
    beginTransaction(extend ? ExtendSelection : 0, 0);
    setTopLine(topLine_ + direction * visibleLines_);
    const int visual = visualColumn({ caret_.line, desiredCaret_.column }).column;
    int line = caret_.line + direction * visibleLines_;
    // Paging down may go below the last line. With 100 lines and 30 rows the top line stops at 99,
    // and the limit of 128 is the bottom row of that view.
    line = direction < 0 ? std::max(line, 0)
                         : std::min(line, buffer_.lineCount() + visibleLines_ - 2);
    setCaretPosition(positionOfVisualColumn(line, visual));
    endTransaction(extend ? ExtendSelection : DropSelection);
}

void CodeEdit::pageUp()
{
    pageMove(-1, false, PageUp);
}

void CodeEdit::pageUpExtend()
{
    pageMove(-1, true, PageUpExtend);
}

void CodeEdit::pageDown()
{
    pageMove(1, false, PageDown);
}

void CodeEdit::pageDownExtend()
{
    pageMove(1, true, PageDownExtend);
}

// Goes by the rows now on screen, so the view has no need to scroll. The screen column asked for
// last is kept.
void CodeEdit::topOfWindow()
{
    const int visual = visualColumn({ caret_.line, desiredCaret_.column }).column;
    moveCaret(positionOfVisualColumn(topLine_, visual), false, TopOfWindow);
}

void CodeEdit::topOfWindowExtend()
{
    const int visual = visualColumn({ caret_.line, desiredCaret_.column }).column;
    moveCaret(positionOfVisualColumn(topLine_, visual), true, TopOfWindowExtend);
}

// The bottom row is the top line plus the visible lines less one; in a short document it can lie
// below the last line.
void CodeEdit::bottomOfWindow()
{
    const int visual = visualColumn({ caret_.line, desiredCaret_.column }).column;
    moveCaret(positionOfVisualColumn(topLine_ + visibleLines_ - 1, visual), false, BottomOfWindow);
}

void CodeEdit::bottomOfWindowExtend()
{
    const int visual = visualColumn({ caret_.line, desiredCaret_.column }).column;
    moveCaret(
        positionOfVisualColumn(topLine_ + visibleLines_ - 1, visual), true, BottomOfWindowExtend);
}

void CodeEdit::documentStart()
{
    moveCaret({ 0, 0 }, false, DocumentStart);
}

void CodeEdit::documentStartExtend()
{
    moveCaret({ 0, 0 }, true, DocumentStartExtend);
}

void CodeEdit::documentEnd()
{
    const int last = std::max(buffer_.lineCount() - 1, 0);
    moveCaret({ last, static_cast<int>(buffer_.lineText(last).size()) }, false, DocumentEnd);
}

void CodeEdit::documentEndExtend()
{
    const int last = std::max(buffer_.lineCount() - 1, 0);
    moveCaret({ last, static_cast<int>(buffer_.lineText(last).size()) }, true, DocumentEndExtend);
}

void CodeEdit::selectAll()
{
    const int last = std::max(buffer_.lineCount() - 1, 0);
    const QCodeBufferPosition end { last, static_cast<int>(buffer_.lineText(last).size()) };
    beginTransaction();
    // The anchor is at the start and the caret at the end, so a following extending move changes
    // the selection at the document's end.
    selectionAnchor_ = { 0, 0 };
    setCaretPosition(end);
    selectionEnd_ = end;
    endTransaction(RepaintAll);
}

// Ending at column 0 of the next line takes the line break in as well. The caret is not moved.
void CodeEdit::selectLine()
{
    beginTransaction();
    selectionAnchor_ = { caret_.line, 0 };
    selectionEnd_ = { caret_.line + 1, 0 };
    endTransaction(RepaintAll);
}

// With skipBlanks the search first passes spaces and tabs, and a character outside a word is
// selected by itself: in "a  == b" a caret at 1 selects the first "=". Without it only a word
// directly at the caret is selected. At the end of the line nothing changes.
void CodeEdit::selectWordAtCaret(bool skipBlanks)
{
    const QString text = buffer_.lineText(caret_.line);
    int column = caret_.column;
    if (skipBlanks)
        while (column < text.size() && isBlank(text[column]))
            ++column;
    if (column >= text.size())
        return;
    int begin = column;
    int end = column + 1;
    if (isWordChar(text[column])) {
        while (begin > 0 && isWordChar(text[begin - 1]))
            --begin;
        while (end < text.size() && isWordChar(text[end]))
            ++end;
    } else if (!skipBlanks) {
        return;
    }
    beginTransaction();
    selectionAnchor_ = { caret_.line, begin };
    setCaretPosition({ caret_.line, end });
    selectionEnd_ = { caret_.line, end };
    endTransaction(RepaintAll);
}

void CodeEdit::selectWord()
{
    selectWordAtCaret(true);
}

// Brings a caret that stands beyond the end of its line back to that end; otherwise it opens no
// command at all.
void CodeEdit::limitCursor()
{
    const int length = static_cast<int>(buffer_.lineText(caret_.line).size());
    if (caret_.column <= length)
        return;
    beginTransaction();
    setCaretPosition({ caret_.line, length });
    endTransaction();
}

// Sets the caret to the place it already has, so what remains is the effect of the command
// bracket, such as bringing the caret into view.
void CodeEdit::downLine()
{
    beginTransaction();
    setCaretPosition(caret_);
    endTransaction();
}

// The user counts lines from 1 and the caret from 0. The highest answer is one more than the
// number of lines, the empty place after the last line. If the question is cancelled there is no
// value and the caret stays.
void CodeEdit::gotoLine()
{
    CodeEditIntegerQuestion question;
    question.parent = this;
    question.caption = QStringLiteral("Go To Line");
    question.label = QStringLiteral("Enter Line Number");
    question.value = caret_.line + 1;
    question.minimum = 1;
    question.maximum = buffer_.lineCount() + 1;
    question.step = 1;
    if (const std::optional<int> line = askCodeEditInteger(question))
        gotoLine(std::clamp(*line, question.minimum, question.maximum));
}

// Takes a number counted from 1 and does not limit it; the question above does that for its own
// answers.
void CodeEdit::gotoLine(int line)
{
    beginTransaction();
    setCaretPosition({ line - 1, 0 });
    endTransaction(DropSelection);
}

// Scrolling.

void CodeEdit::scrollWindow(int lines)
{
    setTopLine(topLine_ + lines);
}

// Up is the way the text moves: the top line number grows by one and later lines come into view.
// scrollDown() brings back earlier ones.
void CodeEdit::scrollUp()
{
    scrollWindow(1);
}

void CodeEdit::scrollDown()
{
    scrollWindow(-1);
}

void CodeEdit::scrollTop()
{
    setTopLine(caret_.line);
}

void CodeEdit::scrollMiddle()
{
    setTopLine(caret_.line - visibleLines_ / 2);
}

void CodeEdit::scrollBottom()
{
    setTopLine(caret_.line - visibleLines_ + 1);
}

void CodeEdit::ensureCaretVisible()
{
    ensureCaretVisible(false);
}

// Without centring the view moves only as far as needed, and not at all if the caret's line is
// already shown.
void CodeEdit::ensureCaretVisible(bool centre)
{
    if (centre)
        setTopLine(caret_.line - visibleLines_ / 2);
    else if (caret_.line < topLine_)
        setTopLine(caret_.line);
    else if (caret_.line >= topLine_ + visibleLines_)
        setTopLine(caret_.line - visibleLines_ + 1);
    beginTransaction();
    endTransaction();
}

// The last line may become the top line, leaving empty rows below it. An unchanged top line
// returns before the bracket, so it costs no repaint.
void CodeEdit::setTopLine(int line)
{
    line = std::clamp(line, 0, std::max(buffer_.lineCount() - 1, 0));
    if (line == topLine_)
        return;
    // Alone it neither scrolls back to the caret nor reports a finished command; inside
    // a command the outer bracket decides both.
    beginTransaction(commandDepth_ == 0 ? NoScroll | NoFinished : 0, 0);
    topLine_ = line;
    {
        // Blocked because the change comes from here: the scroll bar is to follow the view and not
        // report the new value as a move by the user.
        const QSignalBlocker blocker(vScrollBar_);
        vScrollBar_->setValue(line);
    }
    endTransaction(RepaintAll);
}

void CodeEdit::setLeftColumn(int column)
{
    column = std::max(column, 0);
    // Cleared even if the column stays the same, as setting the column by hand ends the following
    // of the caret.
    leftFollowsCaret_ = false;
    if (column == leftColumn_)
        return;
    leftColumn_ = column;
    {
        const QSignalBlocker blocker(hScrollBar_);
        hScrollBar_->setValue(column);
    }
    repaintAll();
}

// The mouse.

void CodeEdit::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    mousePosition_ = point;
    // mouseTick() waits for a real movement, so a plain click does not turn into a selection.
    mouseMoved_ = false;
    QCodeBufferPosition position = positionAt(point);
    position.line = std::max(position.line, 0);
    position.column = std::max(position.column, 0);
    const bool inMargin = point.x() - contentsRect().left() < marginWidth();

    if (event->button() == Qt::RightButton) {
        if (!inMargin) {
            beginTransaction(NoScroll, 0);
            setCaretPosition(position);
            endTransaction();
        }
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (inMargin) {
        // A press in the margin is just noted. mouseReleaseEvent() acts on it if the button comes
        // up at the very same point; (-1, -1) means that no such press is waiting.
        pressPosition_ = point;
        return;
    }
    pressPosition_ = QPoint(-1, -1);
    if (dragDropEditing() && isInsideSelection(position)) {
        mouseMode_ = DragText;
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        const auto [begin, end] = orderedSelection();
        data->setText(buffer_.text(begin, end));
        drag->setMimeData(data);
        // Waits here until the drag is over. A drop into this same editor runs dropEvent()
        // meanwhile, which does the whole move and sets the mode back to idle.
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
        // Still dragging: the text went to another widget, not into this editor.
        if (action == Qt::MoveAction && mouseMode_ == DragText && drag->target() != this) {
            beginTransaction(0, 4);
            setCaretPosition(dragStart_);
            deleteSelection();
            endTransaction();
        }
        // The text was not dropped here, or the button was released without a drag, so the press
        // ends by clearing the selection.
        if (mouseMode_ == DragText) {
            clearSelection();
            mouseMode_ = MouseIdle;
        }
        return;
    }
    // Tested after the drag, so with drag editing on, a Ctrl press inside the selection starts a
    // drag and not a Ctrl click.
    if ((event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        == Qt::ControlModifier) {
        controlClickEvent(event);
        return;
    }
    beginTransaction(NoScroll, 0);
    mouseMode_ = SelectChars;
    if (event->modifiers() & Qt::ShiftModifier) {
        // A negative anchor means there is none yet. The old caret takes its place, which must
        // happen before the caret moves to the clicked position.
        if (selectionAnchor_.line < 0 || selectionAnchor_.column < 0)
            selectionAnchor_ = caret_;
        setCaretPosition(position);
        selectionEnd_ = caret_;
        endTransaction(RepaintAll);
    } else {
        clearSelection();
        setCaretPosition(position);
        selectionAnchor_ = caret_;
        endTransaction();
    }
    // mouseMoveEvent() only notes where the pointer is; the selection grows in mouseTick(). That
    // lets it go on while the pointer rests outside the view and the lines scroll past under it.
    mouseTimer_.start(50);
}

void CodeEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    if (point.x() - contentsRect().left() < marginWidth())
        return;
    mousePosition_ = point;
    mouseMoved_ = false;
    QCodeBufferPosition position = positionAt(point);
    position.line = std::max(position.line, 0);
    position.column = std::max(position.column, 0);
    beginTransaction(NoScroll, 0);
    setCaretPosition(position);
    const QString text = buffer_.lineText(caret_.line);
    const int column = caret_.column;
    // On white space or beyond the text the whole line is selected, and dragging then goes by
    // lines. Elsewhere it is the word, or the single character if it belongs to no word.
    if (column >= text.size() || text[column].isSpace()) {
        selectLine();
        mouseMode_ = SelectLines;
    } else {
        int begin = column;
        int end = column + 1;
        if (isWordChar(text[column])) {
            while (begin > 0 && isWordChar(text[begin - 1]))
                --begin;
            while (end < text.size() && isWordChar(text[end]))
                ++end;
        }
        // Remembered so that mouseTick() keeps this word selected in whichever direction the
        // pointer goes.
        wordRange_ = { QCodeBufferPosition { caret_.line, begin },
            QCodeBufferPosition { caret_.line, end } };
        selectionAnchor_ = wordRange_[0];
        setCaretPosition(wordRange_[1]);
        selectionEnd_ = wordRange_[1];
        mouseMode_ = SelectWords;
    }
    endTransaction(RepaintAll);
    mouseTimer_.start(50);
}

void CodeEdit::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    mousePosition_ = point;
    mouseMoved_ = true;
    const QRect contents = contentsRect();
    // Leaves out the margin, and 16 pixels on the right or at the bottom for a scroll bar that is
    // shown.
    const bool overText = point.x() - contents.left() >= marginWidth()
        && point.x() < contents.right() - (vScrollBar_->isVisible() ? 16 : 0)
        && point.y() < contents.bottom() - (hScrollBar_->isVisible() ? 16 : 0);
    if (!overText) {
        setCursor(Qt::ArrowCursor);
    } else if (dragDropEditing() && mouseMode_ == MouseIdle
        && isInsideSelection(positionAt(point))) {
        setCursor(Qt::ArrowCursor);
    } else {
        setCursor(options_.ibeamCursor ? Qt::IBeamCursor : Qt::ArrowCursor);
    }
    if (event->modifiers() == Qt::ControlModifier && event->buttons() == Qt::NoButton)
        mouseHover(event);
}

void CodeEdit::mouseTick()
{
    // Relies on the order of the modes: the three selecting ones must stay next to each other,
    // with SelectChars first and SelectLines last.
    if (!mouseMoved_ || mouseMode_ < SelectChars || mouseMode_ > SelectLines)
        return;
    QCodeBufferPosition position = positionAt(mousePosition_);
    position.line = std::max(position.line, 0);
    position.column = std::max(position.column, 0);
    beginTransaction();
    switch (mouseMode_) {
    case SelectChars:
        setCaretPosition(position);
        selectionEnd_ = caret_;
        break;
    case SelectWords: {
        const auto [begin, end] = std::minmax(wordRange_[0], wordRange_[1]);
        const QString text = buffer_.lineText(position.line);
        // With "beta" double-clicked in "alpha beta gamma", the first range is 6 to 10. Dragging
        // to column 2 selects 0 to 10, dragging to 13 selects 6 to 16, and back over the word it
        // is 6 to 10 again. The caret goes to the side the pointer is on, except over the word
        // itself, where it goes to the end.
        if (position < begin) {
            int column = std::min(position.column, static_cast<int>(text.size()));
            if (column < text.size() && isWordChar(text[column]))
                while (column > 0 && isWordChar(text[column - 1]))
                    --column;
            setCaretPosition({ position.line, column });
            selectionAnchor_ = caret_;
            selectionEnd_ = end;
        } else if (end < position) {
            int column = position.column;
            if (column < text.size() && isWordChar(text[column]))
                while (column < text.size() && isWordChar(text[column]))
                    ++column;
            setCaretPosition({ position.line, column });
            selectionAnchor_ = begin;
            selectionEnd_ = caret_;
        } else {
            setCaretPosition(end);
            selectionAnchor_ = begin;
            selectionEnd_ = end;
        }
        break;
    }
    case SelectLines:
        setCaretPosition(position);
        // The anchor's column is set anew on each tick, because the drag may cross the first line:
        // upwards that line counts up to its end, downwards from its start. Either way both outer
        // lines are selected whole.
        if (position < selectionAnchor_) {
            selectionAnchor_.column
                = static_cast<int>(buffer_.lineText(selectionAnchor_.line).size());
            selectionEnd_ = { caret_.line, 0 };
        } else {
            selectionAnchor_.column = 0;
            selectionEnd_ = { caret_.line + 1, 0 };
        }
        break;
    default:
        break;
    }
    endTransaction(RepaintAll);
}

void CodeEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    if (pressPosition_ != QPoint(-1, -1) && point == pressPosition_) {
        const int line = positionAt(point).line;
        const int kind = lineMarkerKind(line, buffer_.line(line));
        const bool ctrl = event->modifiers() & Qt::ControlModifier;
        int newKind = 1;
        // A plain click turns kinds 0 and 1 into 2, and 2, 3 and 4 into 1. With Ctrl, 2 and 3
        // change into each other and 4 stays. Any other kind becomes 1.
        switch (kind) {
        case 0:
        case 1:
            newKind = 2;
            break;
        case 2:
            newKind = ctrl ? 3 : 1;
            break;
        case 3:
            newKind = ctrl ? 2 : 1;
            break;
        case 4:
            newKind = ctrl ? 4 : 1;
            break;
        default:
            break;
        }
        setBreakpointAtLine(line, newKind);
        repaintAll();
    }
    pressPosition_ = QPoint(-1, -1);
    // Only the selecting modes end here; the mode of a text drag is settled in mousePressEvent()
    // and dropEvent().
    if (mouseMode_ >= SelectChars && mouseMode_ <= SelectLines)
        mouseMode_ = MouseIdle;
    mouseTimer_.stop();
}

void CodeEdit::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers == Qt::ControlModifier) {
        // Paging with Ctrl takes the caret along, while the plain wheel below moves just the view.
        if (delta > 0)
            pageUp();
        else if (delta < 0)
            pageDown();
    } else if (modifiers == Qt::NoModifier) {
        // A usual wheel notch reports 120, which makes 4 lines. Turning away from the user is
        // positive and goes towards the start.
        setTopLine(topLine_ - delta / 30);
    }
    event->accept();
}

// Drag and drop.

void CodeEdit::dragEnterEvent(QDragEnterEvent* event)
{
    if (!dragDropEditing() || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    // mousePressEvent() puts the caret back here before it deletes text that was moved to another
    // widget.
    dragStart_ = caret_;
    hideCaret();
    dragOver_ = true;
    dropPosition_ = caret_;
    dragScrollClock_.start();
    updateCaretDisplay();
    mouseTimer_.start(50);
    event->acceptProposedAction();
}

void CodeEdit::dragMoveEvent(QDragMoveEvent* event)
{
    // Set only by an accepted dragEnterEvent(), so a drag without text is refused here as well.
    if (!dragOver_) {
        event->ignore();
        return;
    }
    const QPoint point = event->position().toPoint();
    QCodeBufferPosition position = positionAt(point);
    beginTransaction(NoScroll, 0);
    // In the top row the view scrolls by one line at a time, with more than 50 milliseconds
    // between steps. The pointer is then over the line before, so the position follows by one.
    if (position.line <= topLine_ && topLine_ > 0 && point.y() < lineHeight_
        && dragScrollClock_.elapsed() > 50) {
        scrollDown();
        --position.line;
        dragScrollClock_.restart();
    }
    // A drop has to land on an existing line, so the marker is not shown below the last one.
    position.line = std::clamp(position.line, 0, std::max(buffer_.lineCount() - 1, 0));
    position.column = std::max(position.column, 0);
    dropPosition_ = position;
    updateCaretDisplay();
    endTransaction();
    event->acceptProposedAction();
}

void CodeEdit::dragLeaveEvent(QDragLeaveEvent*)
{
    mouseTimer_.stop();
    hideCaret();
    dragOver_ = false;
    updateCaretDisplay();
}

void CodeEdit::dropEvent(QDropEvent* event)
{
    dragOver_ = false;
    mouseTimer_.stop();
    const QString dropped = event->mimeData()->text();
    QCodeBufferPosition target = positionAt(event->position().toPoint());
    target.line = std::clamp(target.line, 0, std::max(buffer_.lineCount() - 1, 0));
    target.column = std::max(target.column, 0);
    const bool move = event->dropAction() == Qt::MoveAction;
    if (mouseMode_ == DragText) {
        // Tells mousePressEvent(), still waiting in the drag, that the drop was handled here;
        // otherwise it would go on to treat it as a drag without a drop in this editor.
        mouseMode_ = MouseIdle;
        if (isInsideSelection(target)) {
            clearSelection();
        } else {
            beginTransaction(0, move ? 4 : 5);
            if (move) {
                // Both ends are read before the deletion, as they are needed afterwards to correct
                // the target.
                const auto [begin, end] = orderedSelection();
                deleteSelection();
                if (end <= target) {
                    // The deletion moved the text after the selection: on the selection's
                    // end line it now follows the selection's start.
                    if (target.line == end.line)
                        target = { begin.line, target.column - end.column + begin.column };
                    else
                        target.line -= end.line - begin.line;
                }
            }
            setCaretPosition(target);
            // Anchoring at the target before the insertion lets the selection extend over the
            // dropped text. Text from elsewhere is inserted without this.
            selectionAnchor_ = caret_;
            insertAtCaret(dropped);
            endTransaction(ExtendSelection);
        }
    } else {
        beginTransaction(0, 2);
        setCaretPosition(target);
        insertAtCaret(dropped);
        endTransaction();
    }
    dragStart_ = caret_;
    event->acceptProposedAction();
    updateCaretDisplay();
}

// Focus and the pointer.

void CodeEdit::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    showCaret();
    repaintAll();
    emit editorFocused();
}

void CodeEdit::focusOutEvent(QFocusEvent* event)
{
    QFrame::focusOutEvent(event);
    // A popup such as a context menu takes the focus just for a while, so the mouse state and the
    // caret are left as they are.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    // The release may go to another widget, so a selection still being dragged ends here.
    if (mouseMode_ >= SelectChars && mouseMode_ <= SelectLines)
        mouseMode_ = MouseIdle;
    mouseTimer_.stop();
    // The editor's own find dialog keeps the caret where its match ends in view.
    if (!findDialog_) {
        hideCaret();
        caretActive_ = false;
    }
    repaintAll();
}

void CodeEdit::enterEvent(QEnterEvent* event)
{
    QFrame::enterEvent(event);
    mouseInside_ = true;
}

void CodeEdit::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    mouseInside_ = false;
}
