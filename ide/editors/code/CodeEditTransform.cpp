// The commands that reshape text: comments, case, indentation, Tab and Enter, tabs and
// blanks, sorting, alignment, columns, transposition, the delete family and casts. Each is
// one command bracket, so one undo step, and does nothing when write access is refused.

#include "ide/editors/code/CodeEdit.h"
#include "ide/editors/code/CodeEditShared.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// The ids handed to recordMacro. They are a separate numbering from the undo kinds below:
// commenting is 63 here and 13 there, so the two must not be mixed up in a call.
enum MacroId {
    DeleteBack = 6,
    DeleteWordLeft = 8,
    DeleteWordRight = 9,
    Enter = 42,
    LineIndent = 60,
    LineOutdent = 61,
    CommentSelection = 63,
    UncommentSelection = 64,
    SortAscending = 65,
    SortDescending = 66,
    Tab = 78,
    Backtab = 79,
    Uppercase = 82,
    Lowercase = 83,
    Switchcase = 84,
    AlignLeft = 85,
    AlignRight = 86,
    Center = 87,
    DeleteLine = 97,
    DeleteWord = 98,
    DeleteStartOfLine = 99,
    DeleteEndOfLine = 100,
    DeleteSentence = 101,
    TransposeLines = 103,
    TransposeWords = 104,
};

// Undo kinds.
enum Kind {
    Delete = 3,
    Indent = 6,
    Outdent = 7,
    Typing = 8,
    MakeUppercase = 10,
    MakeLowercase = 11,
    SwitchCase = 12,
    Comment = 13,
    Uncomment = 14,
    SortUp = 15,
    SortDown = 16,
    TransposeLinesKind = 17,
    TransposeWordsKind = 18,
    Tabify = 20,
    Untabify = 21,
    Align = 22,
    Macro = 23,
};

// The comment commands use its length as a literal 2 when they delete it and move the caret, so a
// longer mark would need those changed as well.
const QString commentMark = QStringLiteral("//");

// A null character is not a word character, which ends the scans that use this at the end of a
// line.
bool isWordChar(QChar ch)
{
    return ch.isLetterOrNumber() || ch == QLatin1Char('_');
}

// Mode 0 is upper, 1 lower, and anything else flips: 'a' becomes 'A', 'A' becomes 'a', and '7'
// stays. One character always gives one character, so text keeps its length and positions in it
// stay valid.
QChar convertCase(QChar ch, int mode)
{
    switch (mode) {
    case 0:
        return ch.toUpper();
    case 1:
        return ch.toLower();
    default:
        if (ch.toUpper() != ch)
            return ch.toUpper();
        return ch.toLower();
    }
}

} // namespace

// Shared helpers.

std::pair<QCodeBufferPosition, QCodeBufferPosition> CodeEdit::selectedLineRange() const
{
    const auto [s, e] = orderedSelection();
    const int endLine = e.column != 0 ? e.line + 1 : e.line;
    return { { s.line, 0 }, { endLine, 0 } };
}

// Returns columns, not characters. At tab size 4 a tab followed by two blanks is 6 wide, and a
// blank followed by a tab is 4. The start column matters because it decides how far the first tab
// reaches.
int CodeEdit::leadingWhitespaceWidth(const QString& text, int startColumn) const
{
    const int tab = std::max(options_.tabSize, 1);
    int column = startColumn;
    for (QChar ch : text) {
        if (ch == QLatin1Char('\t'))
            column = (column / tab + 1) * tab;
        else if (ch.isSpace())
            ++column;
        else
            break;
    }
    return column - startColumn;
}

// Works by selecting the blanks and deleting the selection, so the current selection is lost.
// Callers take their line range beforehand and select again afterwards. A line of blanks alone
// ends up empty.
void CodeEdit::removeLeadingWhitespace(int line)
{
    const QString text = buffer_.lineText(line);
    int end = 0;
    while (end < text.size() && text[end].isSpace())
        ++end;
    if (end == 0)
        return;
    selectionAnchor_ = { line, 0 };
    selectionEnd_ = { line, end };
    deleteSelection();
}

QChar CodeEdit::charBeforeCaret() const
{
    if (caret_.column == 0)
        return QChar();
    return charAt({ caret_.line, caret_.column - 1 });
}

// The caret must stand on a character; changeCase checks that before it calls this. The bracket
// keeps the deletion and the insertion together, and nests inside the caller's.
void CodeEdit::replaceCharAtCaret(QChar ch)
{
    beginTransaction();
    deleteText(caret_, { caret_.line, caret_.column + 1 }, true);
    insertText(caret_, QString(ch), true);
    endTransaction();
}

// Sets only the two ends and leaves the caret where it is; selectRange moves the caret as well.
void CodeEdit::setSelection(QCodeBufferPosition anchor, QCodeBufferPosition end)
{
    beginTransaction();
    selectionAnchor_ = anchor;
    selectionEnd_ = end;
    endTransaction(RepaintAll);
}

QString CodeEdit::selectedText() const
{
    if (!hasSelection())
        return QString();
    const auto [begin, end] = orderedSelection();
    return buffer_.text(begin, end);
}

// The end is stored after the caret has moved, so it holds the given position whatever the move
// does to the selection. The argument order sets the direction: the caret lands on the second
// position.
void CodeEdit::selectRange(QCodeBufferPosition anchor, QCodeBufferPosition caret)
{
    beginTransaction();
    selectionAnchor_ = anchor;
    setCaretPosition(caret, true);
    selectionEnd_ = caret;
    endTransaction(RepaintAll);
}

// Rewrites every run of white space in the line, not only the indentation, and keeps each
// following character in its visual column. At tab size 4, "a", tab, "b" has a run from column 1
// to 4, so without tabs it becomes three blanks.
void CodeEdit::retabLine(int line, bool useTabs)
{
    const QString text = buffer_.lineText(line);
    const int tab = std::max(options_.tabSize, 1);
    QString result;
    int visual = 0;
    int i = 0;
    while (i < text.size()) {
        if (!text[i].isSpace()) {
            result += text[i];
            ++visual;
            ++i;
            continue;
        }
        const int start = visual;
        while (i < text.size() && text[i].isSpace()) {
            if (text[i] == QLatin1Char('\t'))
                visual = (visual / tab + 1) * tab;
            else
                ++visual;
            ++i;
        }
        // The start column goes along because the same width needs different tabs depending on
        // where the run begins.
        result += makeWhitespace(useTabs, tab, visual - start, start);
    }
    // An unchanged line is not touched, so it adds no edit to the undo step.
    if (result == text)
        return;
    beginTransaction();
    deleteText({ line, 0 }, { line, static_cast<int>(text.size()) }, true);
    insertText({ line, 0 }, result, true);
    endTransaction();
}

// Comments.

void CodeEdit::commentSelection()
{
    recordMacro(CommentSelection);
    if (!requestWriteAccess())
        return;
    beginTransaction(0, Comment);
    if (!hasSelection()) {
        const QCodeBufferPosition at = caret_;
        insertText({ at.line, 0 }, commentMark, true);
        // The caret moves with the two inserted characters and stays before the same text.
        setCaretPosition({ at.line, at.column + 2 });
    } else {
        // Taken once before the edits. Inserting at column 0 adds no lines, so the range still
        // fits afterwards and the selection grows to whole lines. Lines that already start with
        // the mark get a second one, which one uncomment takes off again.
        const auto [first, end] = selectedLineRange();
        for (int line = first.line; line < end.line; ++line)
            insertText({ line, 0 }, commentMark, true);
        selectRange(first, end);
    }
    endTransaction(RepaintAll);
}

void CodeEdit::uncommentSelection()
{
    recordMacro(UncommentSelection);
    if (!requestWriteAccess())
        return;
    if (!hasSelection()) {
        // Only a mark in column 0 counts; one behind indentation stays. The test comes before the
        // bracket opens, so a line without a mark starts no command.
        if (!buffer_.lineText(caret_.line).startsWith(commentMark))
            return;
        beginTransaction(0, Uncomment);
        deleteText({ caret_.line, 0 }, { caret_.line, 2 }, true);
        // A caret inside the mark, at column 1, goes to 0 instead of -1.
        setCaretPosition({ caret_.line, std::max(caret_.column - 2, 0) });
        endTransaction(RepaintAll);
        return;
    }
    beginTransaction(0, Uncomment);
    const auto [first, end] = selectedLineRange();
    for (int line = first.line; line < end.line; ++line)
        if (buffer_.lineText(line).startsWith(commentMark))
            deleteText({ line, 0 }, { line, 2 }, true);
    selectRange(first, end);
    endTransaction(RepaintAll);
}

// Case.

void CodeEdit::changeCase(int mode, bool selection)
{
    // Indexed by the mode, so its order must match the cases of convertCase.
    static const int kinds[] = { MakeUppercase, MakeLowercase, SwitchCase };
    if (!requestWriteAccess())
        return;
    if (!selection) {
        if (charAt(caret_).isNull()) {
            // Moves as Right does, but as part of this command: a recording replays the
            // command alone.
            beginTransaction();
            setCaretPosition(buffer_.nextPosition(caret_, true));
            endTransaction();
            return;
        }
        beginTransaction(0, kinds[mode]);
        replaceCharAtCaret(convertCase(charAt(caret_), mode));
        endTransaction(0);
        return;
    }
    // The ends are kept in their own order, apart from the sorted pair used for the edit, so a
    // selection made backwards comes back backwards with the caret at the same end. The old
    // positions still fit because the text keeps its length.
    const QCodeBufferPosition anchor = selectionAnchor_;
    const QCodeBufferPosition end = selectionEnd_;
    const auto [begin, last] = orderedSelection();
    QString text = buffer_.text(begin, last);
    for (QChar& ch : text)
        ch = convertCase(ch, mode);
    beginTransaction(0, kinds[mode]);
    deleteSelection();
    insertText(begin, text, true);
    selectionAnchor_ = anchor;
    setCaretPosition(end, true);
    selectionEnd_ = end;
    endTransaction(RepaintAll);
}

void CodeEdit::uppercaseSelection()
{
    changeCase(0, true);
}

void CodeEdit::lowercaseSelection()
{
    changeCase(1, true);
}

void CodeEdit::switchCaseSelection()
{
    changeCase(2, true);
}

void CodeEdit::uppercaseChar()
{
    changeCase(0, false);
}

void CodeEdit::lowercaseChar()
{
    changeCase(1, false);
}

void CodeEdit::switchCaseChar()
{
    changeCase(2, false);
}

// Only this level records. The selection and character versions it calls do not, so one key press
// gives one recorded command.
void CodeEdit::uppercase()
{
    recordMacro(Uppercase);
    hasSelection() ? uppercaseSelection() : uppercaseChar();
}

void CodeEdit::lowercase()
{
    recordMacro(Lowercase);
    hasSelection() ? lowercaseSelection() : lowercaseChar();
}

void CodeEdit::switchcase()
{
    recordMacro(Switchcase);
    hasSelection() ? switchCaseSelection() : switchCaseChar();
}

// Indentation.

void CodeEdit::outdentLine(int line)
{
    // The whole indentation is removed and the remainder written anew, because a single tab may
    // span more columns than one step. With an indent size of 4, a width of 6 leaves 2 and a width
    // of 3 leaves none.
    const int width = lineIndentWidth(line);
    const int step = std::min(width, options_.indentSize);
    if (width > 0)
        deleteText({ line, 0 }, positionOfVisualColumn(line, width), true);
    if (width - step > 0)
        insertWhitespace({ line, 0 }, width - step, true);
}

void CodeEdit::lineIndent()
{
    recordMacro(LineIndent);
    if (!requestWriteAccess())
        return;
    // Only the caret's line is indented, even when a selection spans several; tab is the command
    // that indents every selected line.
    beginTransaction(DropSelection, Indent);
    const QCodeBufferPosition at = caret_;
    const int before = static_cast<int>(buffer_.lineText(at.line).size());
    insertWhitespace({ at.line, 0 }, options_.indentSize, true);
    // With tabs the characters added can be fewer than the columns; the caret keeps its
    // place in the text.
    const int added = static_cast<int>(buffer_.lineText(at.line).size()) - before;
    setCaretPosition({ at.line, at.column + added }, true);
    endTransaction(RepaintAll);
}

void CodeEdit::lineOutdent()
{
    recordMacro(LineOutdent);
    if (!requestWriteAccess())
        return;
    beginTransaction(DropSelection, Outdent);
    const int line = caret_.line;
    const int column = caret_.column;
    outdentLine(line);
    setCaretPosition({ line, std::max(column - options_.indentSize, 0) }, true);
    endTransaction(RepaintAll);
}

void CodeEdit::tab()
{
    recordMacro(Tab);
    if (!requestWriteAccess())
        return;
    if (hasSelection()) {
        beginTransaction(0, Indent);
        const auto [first, end] = selectedLineRange();
        for (int line = first.line; line < end.line; ++line)
            insertWhitespace({ line, 0 }, options_.indentSize, true);
        // The anchor goes to the end and the caret to the start of the block, and whole lines stay
        // selected, so the command can be repeated at once.
        selectRange(end, first);
        endTransaction(RepaintAll);
        return;
    }
    beginTransaction(0, Typing);
    // At least 1, because the remainder below divides by it.
    const int step = std::max(options_.indentSize, 1);
    const int v = visualColumn(caret_).column;
    // The caret may stand beyond the end of the line; the gap is filled first so that the new
    // blanks start at the caret.
    padToPosition(caret_);
    const int line = caret_.line;
    // Goes to the next stop, a full step when already on one. With a step of 4, column 5 gets 3
    // columns and reaches 8, and column 8 gets 4.
    insertWhitespace(caret_, step - v % step, true);
    // Found by visual column, since the inserted columns may be fewer characters when tabs are
    // used.
    setCaretPosition(positionOfVisualColumn(line, v + step - v % step));
    endTransaction(0);
}

void CodeEdit::backtab()
{
    recordMacro(Backtab);
    if (hasSelection()) {
        if (!requestWriteAccess())
            return;
        beginTransaction(0, Outdent);
        const auto [first, end] = selectedLineRange();
        for (int line = first.line; line < end.line; ++line)
            outdentLine(line);
        selectRange(end, first);
        endTransaction(RepaintAll);
        return;
    }
    // Without a selection only the caret moves and the text stays, which is why write access is
    // not asked for on this path.
    const int step = std::max(options_.indentSize, 1);
    const int v = visualColumn(caret_).column;
    if (v <= 0)
        return;
    beginTransaction();
    // Subtracting 1 first makes the result lie strictly to the left. With a step of 4, column 8
    // goes to 8 - 1 - 3 = 4, and column 6 goes to 6 - 1 - 1 = 4.
    setCaretPosition(positionOfVisualColumn(caret_.line, v - 1 - (v - 1) % step), true);
    endTransaction();
}

// Enter.

void CodeEdit::enter()
{
    recordMacro(Enter);
    if (!requestWriteAccess())
        return;
    beginTransaction(0, Typing);
    if (hasSelection())
        deleteSelection();
    // Indentation and column are read before the line is broken, because afterwards the caret's
    // line is the new one.
    int indent = lineIndentWidth(caret_.line);
    const int v = visualColumn(caret_).column;
    // In overwrite mode no line break is inserted; the caret just goes to the next line, below the
    // indentation when indent mode is 1 and to column 0 otherwise.
    if (overwriteMode()) {
        const int next = caret_.line + 1;
        const int column = options_.indentMode == 1 ? indent : 0;
        setCaretPosition({ next, 0 }, true);
        setCaretPosition(positionOfVisualColumn(next, column), true);
        smartIndent(true);
    } else {
        const int length = static_cast<int>(buffer_.lineText(caret_.line).size());
        // An empty line has no indentation to copy, so the column of a caret standing in its empty
        // space is used. Repeated Enter thus keeps its column.
        if (length == 0)
            indent = caret_.column;
        // Brings the caret back to the text, so the break is inserted at the line's real end.
        if (caret_.column > length)
            setCaretPosition({ caret_.line, length });
        // The rows from the caret's down are painted again, not the whole view.
        insertText(caret_, QStringLiteral("\n"), true);
        if (options_.indentMode == 1) {
            if (buffer_.lineText(caret_.line).isEmpty()) {
                // Nothing follows on the new line, so only the caret moves to the indentation. No
                // blanks are written, and an unused line stays empty.
                setCaretPosition({ caret_.line, indent }, true);
            } else {
                // Blanks that followed the caret already indent the new line; together
                // with the added ones they make no more than the caret's column, so a
                // break inside the indentation does not indent the rest further.
                const int line = caret_.line;
                // With an indentation of 8 and the caret at column 4, the rest already brings 4
                // blanks: min(8, 4) - 4 = 0, and nothing is added. With the caret at column 11
                // directly before text, min(8, 11) - 0 = 8 are added.
                const int width = std::min(indent, v) - lineIndentWidth(line);
                if (width > 0)
                    insertWhitespace(caret_, width, true);
                setCaretPosition(positionOfVisualColumn(line, lineIndentWidth(line)));
            }
        }
        smartIndent(true);
    }
    endTransaction(0);
    // Scrolling waits until the bracket is closed and the caret has its final place.
    ensureCaretVisible();
}

// Backspace and Delete.

void CodeEdit::deleteBack()
{
    recordMacro(DeleteBack);
    if (!requestWriteAccess())
        return;
    beginTransaction(0, Delete);
    if (hasSelection()) {
        deleteSelection();
        // Every early return after the bracket opens has to close it first, or the command would
        // stay open.
        endTransaction(0);
        return;
    }
    // Fills the gap when the caret stands past the end of the line, so that there is a character
    // before it to delete.
    padToPosition(caret_);
    const int v = visualColumn(caret_).column;
    const int line = caret_.line;
    // With the caret right at the end of the indentation, one key press goes back to the previous
    // indent stop. With a step of 4, a width of 8 or 6 becomes 4... and a width of 4 becomes 0.
    // The indentation is rewritten rather than cut, since a tab may reach across the stop.
    if (options_.indentMode == 1 && v > 0 && v == lineIndentWidth(line)) {
        const int step = std::max(options_.indentSize, 1);
        const int width = v - 1 - (v - 1) % step;
        deleteText({ line, 0 }, caret_, true);
        if (width > 0)
            insertWhitespace({ line, 0 }, width, true);
        setCaretPosition(positionOfVisualColumn(line, width));
    } else if (caret_ != QCodeBufferPosition { 0, 0 }) {
        // At column 0 the previous position is the end of the line above, so the deletion takes
        // the line break and joins the two lines.
        const QCodeBufferPosition before = buffer_.previousPosition(caret_, true);
        deleteText(before, caret_, true);
        setCaretPosition(before);
    }
    endTransaction(0);
}

void CodeEdit::deleteWordLeft()
{
    recordMacro(DeleteWordLeft);
    // At the very start of the document there is nothing to the left, so write access is not asked
    // for either.
    if (caret_ == QCodeBufferPosition { 0, 0 } || !requestWriteAccess())
        return;
    beginTransaction(DropSelection, Delete);
    if (hasSelection())
        deleteSelection();
    // The word is removed by way of the selection: from the caret back to the word's start, then
    // deleteSelection, which accepts the ends in either order.
    selectionAnchor_ = caret_;
    selectionEnd_ = wordLeftOf(caret_);
    deleteSelection();
    endTransaction(RepaintAll);
}

void CodeEdit::deleteWordRight()
{
    recordMacro(DeleteWordRight);
    // At or past the end of the last line nothing follows the caret, and the command ends without
    // a bracket. At the end of an earlier line it goes on.
    const int last = buffer_.lineCount() - 1;
    if (caret_.line > last
        || (caret_.line == last && caret_.column >= buffer_.lineText(last).size())
        || !requestWriteAccess())
        return;
    beginTransaction(DropSelection, Delete);
    if (hasSelection())
        deleteSelection();
    selectionAnchor_ = caret_;
    selectionEnd_ = wordRightOf(caret_);
    deleteSelection();
    endTransaction(RepaintAll);
}

void CodeEdit::joinLine()
{
    if (!requestWriteAccess() || caret_.line + 1 >= buffer_.lineCount())
        return;
    beginTransaction(0, Delete);
    // Selects just the line break, from the end of this line's text to the start of the next. The
    // next line's indentation is kept, and no blank is put between the two.
    selectionAnchor_ = { caret_.line, static_cast<int>(buffer_.lineText(caret_.line).size()) };
    selectionEnd_ = { caret_.line + 1, 0 };
    deleteSelection();
    endTransaction(RepaintAll);
}

void CodeEdit::deleteLine()
{
    recordMacro(DeleteLine);
    if (!requestWriteAccess())
        return;
    beginTransaction(0, Delete);
    selectLine();
    deleteSelection();
    endTransaction(RepaintAll);
}

void CodeEdit::deleteWord()
{
    recordMacro(DeleteWord);
    if (!requestWriteAccess())
        return;
    beginTransaction(0, Delete);
    selectWordAtCaret(true);
    deleteSelection();
    endTransaction(RepaintAll);
}

void CodeEdit::deleteStartOfLine()
{
    recordMacro(DeleteStartOfLine);
    if (!requestWriteAccess())
        return;
    beginTransaction(0, Delete);
    const int length = static_cast<int>(buffer_.lineText(caret_.line).size());
    selectionAnchor_ = { caret_.line, 0 };
    // A caret beyond the text is brought back to its end, so the selection names only characters
    // that exist.
    selectionEnd_ = { caret_.line, std::min(caret_.column, length) };
    deleteSelection();
    endTransaction(RepaintAll);
}

void CodeEdit::deleteEndOfLine()
{
    recordMacro(DeleteEndOfLine);
    if (!requestWriteAccess())
        return;
    beginTransaction(0, Delete);
    const int length = static_cast<int>(buffer_.lineText(caret_.line).size());
    // At or past the end of the text nothing is deleted. The line break stays in every case;
    // joinLine is the command that removes it.
    if (caret_.column < length) {
        selectionAnchor_ = caret_;
        selectionEnd_ = { caret_.line, length };
        deleteSelection();
    }
    endTransaction(RepaintAll);
}

void CodeEdit::deleteSentence()
{
    recordMacro(DeleteSentence);
    if (!requestWriteAccess())
        return;
    const int count = buffer_.lineCount();
    // Skips blank lines, then the lines of text after them, and stops at the next blank line. For
    // the lines "a", "b", blank, "c" with the caret in the first, e is 2: the text up to (2,0)
    // goes and the blank line stays. From a blank line, the paragraph after it is deleted too.
    int e = caret_.line;
    while (e < count && buffer_.lineText(e).trimmed().isEmpty())
        ++e;
    while (e < count && !buffer_.lineText(e).trimmed().isEmpty())
        ++e;
    beginTransaction(0, Delete);
    const int length = static_cast<int>(buffer_.lineText(caret_.line).size());
    selectionAnchor_ = { caret_.line, std::min(caret_.column, length) };
    // Past the last line the paragraph ends at the end of the document.
    if (e >= count)
        selectionEnd_ = { count - 1, static_cast<int>(buffer_.lineText(count - 1).size()) };
    else
        selectionEnd_ = { e, 0 };
    deleteSelection();
    endTransaction(RepaintAll);
}

// Tabs and blanks.

void CodeEdit::tabify()
{
    if (!requestWriteAccess())
        return;
    int first = caret_.line;
    int last = caret_.line;
    if (hasSelection()) {
        const auto [s, e] = orderedSelection();
        first = s.line;
        last = e.line;
    }
    // Retabbing changes how many characters stand before the caret, so its place is kept as a
    // visual column and turned back into a position afterwards.
    const QCodeBufferPosition visual = visualColumn(caret_);
    beginTransaction(DropSelection, Tabify);
    // The line holding the selection's end is included even when the end is at column 0, unlike in
    // selectedLineRange.
    for (int line = first; line <= last && line < buffer_.lineCount(); ++line)
        retabLine(line, true);
    setCaretPosition(positionOfVisualColumn(visual.line, visual.column), true);
    endTransaction(RepaintAll);
}

void CodeEdit::untabify()
{
    if (!requestWriteAccess())
        return;
    int first = caret_.line;
    int last = caret_.line;
    if (hasSelection()) {
        const auto [s, e] = orderedSelection();
        first = s.line;
        last = e.line;
    }
    const QCodeBufferPosition visual = visualColumn(caret_);
    // Saved for a caller that nests this command and needs its selection after the edits, which
    // may clear or move it.
    const QCodeBufferPosition anchor = selectionAnchor_;
    const QCodeBufferPosition end = selectionEnd_;
    beginTransaction(0, Untabify);
    for (int line = first; line <= last && line < buffer_.lineCount(); ++line)
        retabLine(line, false);
    setCaretPosition(positionOfVisualColumn(visual.line, visual.column), true);
    // Alignment untabifies first and works on the selection afterwards.
    if (commandDepth_ > 1) {
        // The columns can be out of date once tabs have become blanks. The alignment commands only
        // take the line range from them, where it matters just whether the end column is zero.
        selectionAnchor_ = anchor;
        selectionEnd_ = end;
    } else {
        clearSelection();
    }
    endTransaction(RepaintAll);
}

// Sorting, columns and alignment.

void CodeEdit::sortLines(bool descending)
{
    recordMacro(descending ? SortDescending : SortAscending);
    if (!hasSelection() || !requestWriteAccess())
        return;
    const auto [first, end] = selectedLineRange();
    const int count = buffer_.lineCount();
    // The last line to sort, inclusive. The range's end may lie one past the document, so it is
    // clamped first.
    const int last = std::min(end.line, count) - 1;
    if (last < first.line)
        return;
    QStringList lines;
    for (int line = first.line; line <= last; ++line)
        lines.append(buffer_.lineText(line));
    // Compares by character code, so capitals come before small letters: "B" sorts before "a".
    lines.sort(Qt::CaseSensitive);
    if (descending)
        std::reverse(lines.begin(), lines.end());
    beginTransaction(0, descending ? SortDown : SortUp);
    // Replaces up to the end of the last line's text and leaves its line break alone. The joined
    // text has breaks only between lines, so the line count stays the same.
    replaceText(
        first, { last, static_cast<int>(buffer_.lineText(last).size()) }, lines.join('\n'), true);
    selectRange(first, end);
    endTransaction(RepaintAll);
}

void CodeEdit::sortAscending()
{
    sortLines(false);
}

void CodeEdit::sortDescending()
{
    sortLines(true);
}

void CodeEdit::columnize()
{
    if (!hasSelection() || !requestWriteAccess())
        return;
    const auto [first, end] = selectedLineRange();
    std::vector<QStringList> rows;
    QList<int> widths;
    for (int line = first.line; line < end.line && line < buffer_.lineCount(); ++line) {
        // Splits at blanks only and drops empty parts, so indentation and repeated blanks vanish,
        // while a tab stays part of its word.
        QStringList words = buffer_.lineText(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (int j = 0; j < words.size(); ++j) {
            // Rows may have different numbers of words; the list of widths grows with the longest
            // row.
            if (j >= widths.size())
                widths.append(0);
            widths[j] = std::max(widths[j], static_cast<int>(words[j].size()));
        }
        rows.push_back(words);
    }
    QString text;
    for (const QStringList& words : rows) {
        // Each word is padded to its column's width plus one blank. The rows "ab c" and "abc d"
        // have widths 3 and 1, and become "ab  c " and "abc d ", with a blank after the last word
        // too.
        for (int j = 0; j < words.size(); ++j)
            text += words[j].leftJustified(widths[j] + 1, QLatin1Char(' '));
        text += QLatin1Char('\n');
    }
    beginTransaction(0, Align);
    const int count = buffer_.lineCount();
    if (end.line < count) {
        // The end is the start of the line after the block, so the old text includes the last line
        // break, as the new text does.
        replaceText(first, end, text, true);
    } else {
        // The range runs to the end of the document, which has no line break after its
        // last line: replace up to its end and leave the final break out.
        text.chop(1);
        replaceText(
            first, { count - 1, static_cast<int>(buffer_.lineText(count - 1).size()) }, text, true);
    }
    selectRange(first, end);
    endTransaction(RepaintAll);
}

void CodeEdit::alignLeft()
{
    recordMacro(AlignLeft);
    if (!hasSelection() || !requestWriteAccess())
        return;
    const auto [first, end] = selectedLineRange();
    const int last = std::min(end.line, buffer_.lineCount());
    int m = 9999;
    // All lines get the smallest indentation found: widths of 8, 4 and 6 all become 4. A line
    // without any white space in front, an empty one included, makes it 0.
    for (int line = first.line; line < last; ++line)
        m = std::min(m, leadingWhitespaceWidth(buffer_.lineText(line), 0));
    beginTransaction(0, Align);
    for (int line = first.line; line < last; ++line) {
        removeLeadingWhitespace(line);
        insertWhitespace({ line, 0 }, m, true);
    }
    selectRange(end, first);
    endTransaction(RepaintAll);
}

void CodeEdit::alignRight()
{
    recordMacro(AlignRight);
    if (!hasSelection() || !requestWriteAccess())
        return;
    beginTransaction(0, Align);
    // Must run inside the bracket, because untabify keeps the selection only when nested in
    // another command. With the tabs gone, a line's length in characters can serve as its width in
    // columns.
    untabify();
    const auto [first, end] = selectedLineRange();
    const int last = std::min(end.line, buffer_.lineCount());
    int widest = 0;
    for (int line = first.line; line < last; ++line)
        widest = std::max(widest, static_cast<int>(buffer_.lineText(line).size()));
    for (int line = first.line; line < last; ++line) {
        removeLeadingWhitespace(line);
        // The length is read after the old indentation is gone. With a widest line of 10 and a
        // remaining text of 6, 4 columns go in front, so all lines end at column 10. Trailing
        // blanks count as text.
        insertWhitespace(
            { line, 0 }, widest - static_cast<int>(buffer_.lineText(line).size()), true);
    }
    selectRange(end, first);
    endTransaction(RepaintAll);
}

void CodeEdit::center()
{
    recordMacro(Center);
    if (!hasSelection() || !requestWriteAccess())
        return;
    beginTransaction(0, Align);
    untabify();
    const auto [first, end] = selectedLineRange();
    const int last = std::min(end.line, buffer_.lineCount());
    int narrowest = 9999;
    int widest = 0;
    for (int line = first.line; line < last; ++line) {
        const QString text = buffer_.lineText(line);
        narrowest = std::min(narrowest, leadingWhitespaceWidth(text, 0));
        widest = std::max(widest, static_cast<int>(text.size()));
    }
    for (int line = first.line; line < last; ++line) {
        removeLeadingWhitespace(line);
        const int length = static_cast<int>(buffer_.lineText(line).size());
        // Centres the text between the smallest indentation and the widest line's end. With 2 and
        // 12, a text of 4 gets (2 + 12 - 4) / 2 = 5 columns, which puts its middle at 7, halfway
        // between them. An odd remainder is rounded down.
        insertWhitespace({ line, 0 }, (narrowest + widest - length) / 2, true);
    }
    selectRange(end, first);
    endTransaction(RepaintAll);
}

// Transposition.

void CodeEdit::transposeLines()
{
    recordMacro(TransposeLines);
    // A swap needs two lines; this also ensures that the last line handled below has one above it.
    if (!requestWriteAccess() || buffer_.lineCount() < 2)
        return;
    beginTransaction(0, TransposeLinesKind);
    const int line = caret_.line;
    const int count = buffer_.lineCount();
    if (line + 1 >= count) {
        // The last line has no line break of its own: swap it with the one above by
        // moving that one (with its break) below it.
        const QString above = buffer_.lineText(line - 1);
        // After this the caret's line has moved up by one and is the last line. For "a" and "b"
        // only "b" is left, and inserting a break plus "a" at its end gives "b" and "a".
        deleteText({ line - 1, 0 }, { line, 0 }, true);
        const int length = static_cast<int>(buffer_.lineText(line - 1).size());
        insertText({ line - 1, length }, QLatin1Char('\n') + above, true);
        setCaretPosition({ line, caret_.column });
        endTransaction(RepaintAll);
        return;
    }
    selectLine();
    const QString text = buffer_.text(selectionAnchor_, selectionEnd_);
    deleteSelection();
    // The moves are part of this command, so a recording replays it alone.
    if (caret_.line == 0) {
        // The first line has none above it, so it goes below the line that has taken its place.
        insertText({ 1, 0 }, text, true);
        setCaretPosition({ 1, 0 });
    } else {
        // Any other line changes places with the one above. With the caret on "c" in "a", "b",
        // "c", "d", the result is "a", "c", "b", "d", and the caret goes to the start of "b", the
        // line pushed down.
        const int above = caret_.line - 1;
        insertText({ above, 0 }, text, true);
        setCaretPosition({ above + 1, 0 });
    }
    endTransaction(RepaintAll);
}

void CodeEdit::transposeWords()
{
    recordMacro(TransposeWords);
    if (!requestWriteAccess())
        return;
    static const QRegularExpression word(QStringLiteral("\\b[\\w_]+\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QCodeBufferPosition saved = caret_;
    beginTransaction(0, TransposeWordsKind);
    QCodeBufferPosition p = caret_;
    // Between words, or past the end of a line, the word to the left is taken. The walk crosses
    // line breaks and stops at the start of the document.
    while (!isWordChar(charAt(p)) && p != QCodeBufferPosition { 0, 0 })
        p = buffer_.previousPosition(p, true);
    setCaretPosition(p, true);
    limitCursor();
    p = caret_;
    // Backs up to the start of the word, so the forward search finds it whole and the backward
    // search starts before it.
    while (p.column > 0 && isWordChar(charAt({ p.line, p.column - 1 })))
        --p.column;
    int line = p.line;
    int column = p.column;
    if (!searchLines(word, true, column, line, -1)) {
        setCaretPosition(saved, true);
        endTransaction(0);
        return;
    }
    const QString lineText = buffer_.lineText(line);
    int stop = column;
    while (stop < lineText.size() && isWordChar(lineText[stop]))
        ++stop;
    const QString w1 = lineText.mid(column, stop - column);
    const QCodeBufferPosition w1Start { line, column };
    // The right-hand word goes first. It lies after the other one, so removing it does not shift
    // the position that the backward search finds.
    deleteText(w1Start, { line, column + static_cast<int>(w1.size()) }, true);
    int prevLine = p.line;
    int prevColumn = p.column - 1;
    QString w2;
    if (prevColumn < 0) {
        --prevLine;
        prevColumn = static_cast<int>(buffer_.lineText(prevLine).size());
    }
    bool found = prevLine >= 0 && searchLines(word, false, prevColumn, prevLine, -1);
    if (found) {
        // The backwards search lands inside a word; take the word from its start.
        const QString prev = buffer_.lineText(prevLine);
        while (prevColumn > 0 && isWordChar(prev[prevColumn - 1]))
            --prevColumn;
        int prevStop = prevColumn;
        while (prevStop < prev.size() && isWordChar(prev[prevStop]))
            ++prevStop;
        w2 = prev.mid(prevColumn, prevStop - prevColumn);
        found = !w2.isEmpty();
    }
    if (!found) {
        // There is no earlier word to swap with, so the removed one is put back and the caret
        // restored before the bracket closes.
        insertText(w1Start, w1, true);
        setCaretPosition(saved, true);
        endTransaction(0);
        return;
    }
    deleteText(
        { prevLine, prevColumn }, { prevLine, prevColumn + static_cast<int>(w2.size()) }, true);
    insertText({ prevLine, prevColumn }, w1, true);
    QCodeBufferPosition at = w1Start;
    // On the same line the gap has shifted by the difference in length. For "ab, cdef" the gap at
    // 4 moves to 4 + 4 - 2 = 6, and the result is "cdef, ab". On different lines it stays where it
    // was.
    if (at.line == prevLine)
        at.column += static_cast<int>(w1.size()) - static_cast<int>(w2.size());
    insertText(at, w2, true);
    setCaretPosition(saved, true);
    endTransaction(RepaintAll);
}

// Casts.

void CodeEdit::cast(const QString& type)
{
    // Does nothing while a macro is being recorded, since this command has no id for recordMacro
    // and takes a type that the id alone would not carry.
    if (macroRecorderState() == Recording || !requestWriteAccess())
        return;
    beginTransaction(0, Macro);
    if (!hasSelection()) {
        insertAtCaret(type + QLatin1Char(' '));
    } else {
        auto [s, e] = orderedSelection();
        // Turns a selected x into (int)(x) for the type int. The opening part goes in first, so
        // the selection's end has to be corrected before the closing bracket is placed.
        insertText(s, QLatin1Char('(') + type + QStringLiteral(")("), true);
        // The three added characters are the brackets around the type and the one before the
        // expression, so "int" shifts the end by 6. An end on a later line keeps its column.
        if (s.line == e.line)
            e.column += static_cast<int>(type.size()) + 3;
        insertText(e, QStringLiteral(")"), true);
        setCaretPosition({ e.line, e.column + 1 });
    }
    endTransaction(DropSelection | RepaintAll);
}

// Overwrite mode, one for all editors.

void CodeEdit::overwriteToggle()
{
    setOverwrite(!overwriteMode());
}

void CodeEdit::setOverwrite(bool on)
{
    // Setting the mode it already has causes no redraw and no signal.
    if (on == overwriteMode())
        return;
    // The mode is one for every editor; only this one redraws its caret in the new style.
    codeEditShared().overwriteMode = on;
    updateCaretDisplay();
    emit finished();
}
