/*
 * Edits the buffer through insertText, deleteText and replaceText, and keeps enough about each
 * edit to reverse it. Each of these primitives opens a nested transaction and, when asked to
 * record, appends an action to the one the outermost beginTransaction created. When the outermost
 * endTransaction closes, it scrolls, repaints and puts a non-empty transaction at the front of
 * undoList_. Undo and redo move transactions between undoList_ and redoList_ and replay their
 * actions through the same primitives with recording off. Whether the document is modified follows
 * from comparing the front of undoList_ with savedMark_.
 */
#include "ide/editors/code/CodeEditUndo.h"

#include "ide/editors/code/CodeEdit.h"

#include <QScrollBar>
#include <QSignalBlocker>

#include <climits>

QString abbreviatedActionText(const QString& text)
{
    // A text of 10 characters is shown whole, while one of 11 becomes its first 10 plus three
    // dots.
    if (text.size() <= 10)
        return text;
    return text.left(10) + QStringLiteral("...");
}

CodeEditInsertAction::CodeEditInsertAction(
    const QString& text, QCodeBufferPosition begin, QCodeBufferPosition end)
    : text(text)
    , begin(begin)
    , end(end)
{
}

void CodeEditInsertAction::undo(CodeEdit* editor)
{
    // Recording is off because the replay runs inside a transaction of its own; a recorded edit
    // would make that transaction non-empty, and closing it would then clear the redo list.
    editor->deleteText(begin, end, false);
    // deleteText does not place the caret itself, so it is set here.
    editor->setCaretPosition(begin, false);
}

void CodeEditInsertAction::redo(CodeEdit* editor)
{
    editor->insertText(begin, text, false);
    editor->setCaretPosition(end, false);
}

QString CodeEditInsertAction::description() const
{
    return QStringLiteral("Insert \"") + abbreviatedActionText(text) + QLatin1Char('"');
}

CodeEditDeleteAction::CodeEditDeleteAction(
    const QString& text, QCodeBufferPosition begin, QCodeBufferPosition end)
    : text(text)
    , begin(begin)
    , end(end)
{
}

void CodeEditDeleteAction::undo(CodeEdit* editor)
{
    editor->insertText(begin, text, false);
    editor->setCaretPosition(end, false);
}

void CodeEditDeleteAction::redo(CodeEdit* editor)
{
    editor->deleteText(begin, end, false);
    editor->setCaretPosition(begin, false);
}

QString CodeEditDeleteAction::description() const
{
    return QStringLiteral("Delete \"") + abbreviatedActionText(text) + QLatin1Char('"');
}

CodeEditReplaceAction::CodeEditReplaceAction(
    const QString& oldText, const QString& newText, QCodeBufferPosition at)
    : oldText(oldText)
    , newText(newText)
    , at(at)
{
}

namespace {

// Where a text inserted at a position ends; a replacement may span lines.
QCodeBufferPosition endOfText(QCodeBufferPosition at, const QString& text)
{
    const qsizetype lastBreak = text.lastIndexOf(QLatin1Char('\n'));
    if (lastBreak < 0)
        return { at.line, at.column + int(text.size()) };
    return { at.line + int(text.count(QLatin1Char('\n'))), int(text.size() - lastBreak - 1) };
}

// The text in present must be what the buffer holds at that position, since its length alone
// decides how much is removed. The caret ends up after wanted, because insertText moves it there.
void exchange(
    CodeEdit* editor, QCodeBufferPosition at, const QString& present, const QString& wanted)
{
    editor->deleteText(at, endOfText(at, present), false);
    editor->insertText(at, wanted, false);
}

} // namespace

void CodeEditReplaceAction::undo(CodeEdit* editor)
{
    exchange(editor, at, newText, oldText);
}

void CodeEditReplaceAction::redo(CodeEdit* editor)
{
    exchange(editor, at, oldText, newText);
}

QString CodeEditReplaceAction::description() const
{
    return QStringLiteral("Replace \"") + abbreviatedActionText(oldText) + QLatin1Char('"');
}

CodeEditTransaction::CodeEditTransaction(int kind, QCodeBufferPosition startCaret)
    : kind(kind)
    , startCaret(startCaret)
    , endCaret(startCaret)
{
}

QString CodeEditTransaction::kindName(int kind)
{
    static const char* const names[] = { "Cut", "Paste", "Delete", "Move", "Copy", "Indent",
        "Outdent", "Typing", "Typing", "Make Uppercase", "Make Lowercase", "Switch Case", "Comment",
        "Uncomment", "Sort Ascending", "Sort Descending", "Transpose Lines", "Transpose Words",
        "Template Expansion", "Tabify", "Untabify", "Align", "Macro" };
    if (kind < 1 || kind > int(std::size(names)))
        return QStringLiteral("???");
    return QString::fromLatin1(names[kind - 1]);
}

void CodeEditTransaction::append(std::unique_ptr<CodeEditAction> action)
{
    actions_.push_back(std::move(action));
}

void CodeEditTransaction::takeActions(CodeEditTransaction& other)
{
    // The moved actions go after the existing ones, so replay order stays chronological. Moving
    // leaves null pointers in the other list, which is why it is cleared afterwards.
    for (auto& action : other.actions_)
        actions_.push_back(std::move(action));
    other.actions_.clear();
}

void CodeEditTransaction::undo(CodeEdit* editor)
{
    // Runs backwards because an action's positions fit only the text as it stood right after that
    // action. If "a" and then "b" were inserted at the same place, "b" must go first.
    for (auto action = actions_.rbegin(); action != actions_.rend(); ++action)
        (*action)->undo(editor);
}

void CodeEditTransaction::redo(CodeEdit* editor)
{
    for (auto& action : actions_)
        action->redo(editor);
}

namespace {

// Stands for a saved state that no transaction of the lists can bring back any more (it
// was undone and then dropped with the redo list): the document stays modified until it
// is saved again, even when a new transaction happens to reuse the dropped one's memory.
const CodeEditTransaction* const lostSavedState
    = reinterpret_cast<const CodeEditTransaction*>(&lostSavedState);

// Makes the position exist: line breaks after the last line, spaces after the end of the
// line, inserted (and recorded) like any other text.
void ensurePosition(CodeEdit* editor, QCodeBufferPosition position, bool record)
{
    const QCodeBuffer& buffer = editor->buffer();
    const int count = buffer.lineCount();
    if (position.line >= qMax(count, 1)) {
        const int lastLine = qMax(count - 1, 0);
        editor->insertText({ lastLine, int(buffer.lineText(lastLine).size()) },
            QString(position.line - lastLine, QLatin1Char('\n')), record);
    }
    const int length = int(buffer.lineText(position.line).size());
    if (position.column > length)
        editor->insertText(
            { position.line, length }, QString(position.column - length, QLatin1Char(' ')), record);
}

} // namespace

void CodeEdit::beginTransaction(int flags, int kind)
{
    // Only the outermost call sets anything up; the flags and kind of a nested call are ignored.
    if (commandDepth_++ > 0)
        return;
    currentTransaction_ = std::make_unique<CodeEditTransaction>(kind, caret_);
    const int row = caret_.line - topLine_;
    // Remembers whether the caret began inside a scroll margin, in which case endTransaction
    // leaves the vertical position alone.
    caretInTopFence_ = row <= fenceTop();
    caretInBottomFence_ = row >= visibleLines_ - fenceBottom();
    if (flags & DropSelection)
        clearSelection();
    if ((flags & ExtendSelection) && !hasSelection())
        selectionAnchor_ = caret_;
    commandFlags_ = flags;
    startCaret_ = caret_;
    // Taken after the flags have changed the selection, so the comparison at the end sees only
    // what the command itself altered.
    openSelectionAnchor_ = selectionAnchor_;
    openSelectionEnd_ = selectionEnd_;
}

// A single integer is the kind here, whereas endTransaction takes its single integer as flags.
void CodeEdit::beginTransaction(int kind)
{
    beginTransaction(0, kind);
}

void CodeEdit::beginTransaction()
{
    beginTransaction(0, 0);
}

void CodeEdit::endTransaction()
{
    endTransaction(0);
}

void CodeEdit::endTransaction(int flags)
{
    // Flags from nested calls accumulate, so an inner NoScroll or RepaintAll still governs the
    // outermost close.
    commandFlags_ |= flags;
    // An unmatched call cannot push the depth below zero, but it still runs the closing steps,
    // with currentTransaction_ null.
    if (commandDepth_ > 0)
        --commandDepth_;
    if (commandDepth_ == 0) {
        if (matchShown_) {
            commandFlags_ |= RepaintAll;
            matchShown_ = false;
        }
        if (!(commandFlags_ & NoScroll)) {
            const int column = visualColumn(caret_).column;
            int left = leftColumn_;
            if (column < leftColumn_)
                left = qMax(column - 10, 0);
            else if (column >= leftColumn_ + visibleColumns_)
                left = leftColumnForCaret();
            leftFollowsCaret_ = true;
            if (left != leftColumn_) {
                leftColumn_ = left;
                if (hScrollBar_) {
                    // Blocked so that setValue does not emit valueChanged for a scroll that is
                    // already under way.
                    const QSignalBlocker blocker(hScrollBar_);
                    hScrollBar_->setValue(leftColumn_);
                }
                commandFlags_ |= Scrolled | RepaintAll;
            }
        }
        if (!(commandFlags_ & NoScroll) && fenceEnabled() && visibleLines_ > 12 && !caretInTopFence_
            && !caretInBottomFence_) {
            const int row = caret_.line - topLine_;
            int top = topLine_;
            if (row <= fenceTop())
                top = qMax(caret_.line - fenceTop() - 1, 0);
            else if (row >= visibleLines_ - fenceBottom())
                top = qMin(qMax(caret_.line - visibleLines_ + fenceBottom() + 1, 0),
                    qMax(buffer_.lineCount() - 1, 0));
            if (top != topLine_) {
                topLine_ = top;
                if (vScrollBar_) {
                    const QSignalBlocker blocker(vScrollBar_);
                    vScrollBar_->setValue(topLine_);
                }
                commandFlags_ |= Scrolled | RepaintAll;
            }
        }
        if (mateMatchingSetting() == 2) {
            highlightMatchingDelimiter(charAt(caret_));
            if (matchShown_)
                commandFlags_ |= RepaintAll;
        }
        if (selectionAnchor_ != openSelectionAnchor_ || selectionEnd_ != openSelectionEnd_)
            commandFlags_ |= RepaintAll;
        if (commandFlags_ & (RepaintAll | ExtendSelection)) {
            repaintAll();
        } else {
            repaintChangedLines();
            if (caret_ != startCaret_)
                updateCaretDisplay();
        }

        // Taken out of the member before finished() is emitted, so a slot that starts a new
        // transaction finds none pending.
        std::unique_ptr<CodeEditTransaction> transaction = std::move(currentTransaction_);
        // An empty transaction is dropped and leaves redoList_ alone, which is what lets undo and
        // redo run inside transactions.
        if (transaction && !transaction->isEmpty()) {
            transaction->endCaret = caret_;
            // Must run before the clear: afterwards savedMark_ would point to a destroyed
            // transaction.
            for (const auto& undone : redoList_) {
                if (undone.get() == savedMark_)
                    savedMark_ = lostSavedState;
            }
            redoList_.clear();
            undoList_.push_front(std::move(transaction));
        }
        if (!(commandFlags_ & NoFinished))
            emit finished();
    }
    // Tests the flags of this call, not the accumulated ones, so a nested call also changes the
    // selection at once.
    if (flags & ExtendSelection)
        selectionEnd_ = caret_;
    if (flags & DropSelection)
        clearSelection();
}

// Write access is asked for before the transaction opens, so a refusal leaves the depth balanced.
// Padding is recorded as separate earlier actions, so undo removes the text first and the padding
// after it.
void CodeEdit::insertText(QCodeBufferPosition position, const QString& text, bool record)
{
    if (!requestWriteAccess())
        return;
    beginTransaction();
    ensurePosition(this, position, record);
    // Counted after the padding, whose own insertText calls have already announced their lines.
    const int before = buffer_.lineCount();
    const QCodeBufferPosition end = buffer_.insert(position, text);
    // New lines move every row below them.
    noteChangedLines(position.line, buffer_.lineCount() > before ? INT_MAX : end.line);
    if (buffer_.lineCount() > before)
        emit numberOfLinesChanged(position.line + 1, buffer_.lineCount() - before);
    setCaretPosition(end);
    if (record && currentTransaction_)
        currentTransaction_->append(std::make_unique<CodeEditInsertAction>(text, position, end));
    endTransaction(Scrolled);
}

namespace {

void emitRemoved(CodeEdit* editor, QCodeBufferPosition begin, int before, int after)
{
    if (after < before)
        emit editor->numberOfLinesChanged(
            begin.column > 0 ? begin.line + 2 : begin.line + 1, after - before);
}

} // namespace

void CodeEdit::deleteText(QCodeBufferPosition begin, QCodeBufferPosition end, bool record)
{
    if (!requestWriteAccess())
        return;
    // A range taken from a selection may run backwards.
    if (end < begin)
        std::swap(begin, end);
    beginTransaction();
    ensurePosition(this, begin, record);
    // The action has to copy the text before the buffer loses it.
    if (record && currentTransaction_)
        currentTransaction_->append(
            std::make_unique<CodeEditDeleteAction>(buffer_.text(begin, end), begin, end));
    const int before = buffer_.lineCount();
    buffer_.remove(begin, end);
    noteChangedLines(begin.line, buffer_.lineCount() < before ? INT_MAX : begin.line);
    emitRemoved(this, begin, before, buffer_.lineCount());
    endTransaction(Scrolled);
}

void CodeEdit::replaceText(
    QCodeBufferPosition begin, QCodeBufferPosition end, const QString& text, bool record)
{
    if (!requestWriteAccess())
        return;
    if (end < begin)
        std::swap(begin, end);
    beginTransaction();
    ensurePosition(this, begin, record);
    const QString oldText = buffer_.text(begin, end);
    const int original = buffer_.lineCount();
    int before = original;
    buffer_.remove(begin, end);
    emitRemoved(this, begin, before, buffer_.lineCount());
    // Removal and insertion are announced separately, so the count is read again here. Replacing a
    // range over two lines with text of three lines reports -1 and then +2.
    before = buffer_.lineCount();
    const QCodeBufferPosition newEnd = buffer_.insert(begin, text);
    noteChangedLines(begin.line,
        buffer_.lineCount() != original || end.line != newEnd.line ? INT_MAX : newEnd.line);
    if (buffer_.lineCount() > before)
        emit numberOfLinesChanged(begin.line + 1, buffer_.lineCount() - before);
    setCaretPosition(newEnd);
    // Only the start is stored, since the action works out either end from the text it holds.
    if (record && currentTransaction_)
        currentTransaction_->append(std::make_unique<CodeEditReplaceAction>(oldText, text, begin));
    endTransaction(Scrolled);
}

CodeEditTransaction* CodeEdit::undoHead() const
{
    return undoList_.empty() ? nullptr : undoList_.front().get();
}

// Compares addresses, which survive moves between the lists: after a save, one undo makes the
// document modified and redoing that step makes it unmodified again. With no steps and a null mark
// it is unmodified.
bool CodeEdit::isModified() const
{
    return undoHead() != savedMark_;
}

// Asked before the new keystroke is recorded, while previous is still the newest step. A caret
// that has moved since that step ended prevents the merge.
bool CodeEdit::canMergeTyping(const CodeEditTransaction* previous) const
{
    // Typing after a save starts a step of its own, so that undoing back to the saved
    // text stays possible and the document reads as modified.
    return previous && redoList_.empty() && undoHead() == previous
        && previous->kind == CodeEditTransaction::KeyTyping && previous->endCaret == caret_
        && previous != savedMark_;
}

// Runs once the keystroke has its own transaction at the front, with previous right behind it. The
// end caret is copied before pop_front destroys the keystroke, so the reference must not be used
// after that.
void CodeEdit::mergeTyping(CodeEditTransaction* previous)
{
    if (!previous || undoList_.size() < 2 || undoList_[1].get() != previous)
        return;
    CodeEditTransaction& keystroke = *undoList_.front();
    previous->takeActions(keystroke);
    previous->endCaret = keystroke.endCaret;
    undoList_.pop_front();
}

void CodeEdit::deleteTransactions()
{
    undoList_.clear();
    redoList_.clear();
    // Matches the null head of an empty undo list, so the document reads as unmodified.
    savedMark_ = nullptr;
}

void CodeEdit::undo()
{
    recordMacro(38);
    if (undoList_.empty() || !requestWriteAccess())
        return;
    // If an enclosing transaction has recorded edits of its own, its close clears redoList_,
    // including the step moved there here.
    beginTransaction();
    redoList_.push_front(std::move(undoList_.front()));
    undoList_.pop_front();
    redoList_.front()->undo(this);
    endTransaction(DropSelection | RepaintAll);
}

void CodeEdit::redo()
{
    recordMacro(39);
    if (redoList_.empty() || !requestWriteAccess())
        return;
    beginTransaction();
    undoList_.push_front(std::move(redoList_.front()));
    redoList_.pop_front();
    undoList_.front()->redo(this);
    endTransaction(DropSelection | RepaintAll);
}

void CodeEdit::undoAll()
{
    recordMacro(40);
    if (!requestWriteAccess())
        return;
    int steps = 0;
    // The enclosing transaction puts off scrolling and repainting until all steps are done.
    beginTransaction();
    while (!undoList_.empty()) {
        const std::size_t before = undoList_.size();
        undo();
        // undo() returns without taking a step when write access is refused, and the loop would
        // then never end.
        if (undoList_.size() >= before)
            break;
        ++steps;
    }
    endTransaction();
    // Counts transactions, not single edits, and is sent even when the count is 0.
    emit message(QStringLiteral("Undone %1 actions").arg(steps));
}

void CodeEdit::redoAll()
{
    recordMacro(41);
    if (!requestWriteAccess())
        return;
    int steps = 0;
    beginTransaction();
    while (!redoList_.empty()) {
        const std::size_t before = redoList_.size();
        redo();
        // The same guard as in undoAll, measured on redoList_, which each successful redo()
        // shortens by one.
        if (redoList_.size() >= before)
            break;
        ++steps;
    }
    endTransaction();
    emit message(QStringLiteral("Redone %1 actions").arg(steps));
}
