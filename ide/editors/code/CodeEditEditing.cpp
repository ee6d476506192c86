// The small editing operations that typing and the commands share: inserting at the caret,
// deleting ranges and the selection, white space up to a column, smart indentation, the
// template word at the caret and the matching-delimiter search and highlight.

#include "ide/editors/code/CodeEdit.h"
#include "ide/editors/languages/CodeEditParser.h"

#include <algorithm>
#include <vector>

namespace {

bool isWordChar(QChar ch)
{
    return ch.isLetterOrNumber() || ch == QLatin1Char('_');
}

bool isBlank(QChar ch)
{
    return ch == QLatin1Char(' ') || ch == QLatin1Char('\t');
}

} // namespace

void CodeEdit::insertAtCaret(const QString& text)
{
    if (!requestWriteAccess())
        return;
    beginTransaction(0, 0);
    insertText(caret_, text, true);
    endTransaction(RepaintAll);
}

// The two ends may come in either order, since minmax sorts them. No transaction is opened here,
// so a caller that groups the deletion with caret moves opens its own, as deleteSelection does.
void CodeEdit::deleteRange(QCodeBufferPosition a, QCodeBufferPosition b)
{
    if (!requestWriteAccess())
        return;
    const auto [begin, end] = std::minmax(a, b);
    deleteText(begin, end, true);
}

void CodeEdit::deleteSelection()
{
    if (!requestWriteAccess())
        return;
    beginTransaction(0, 3);
    if (hasSelection()) {
        // The ends are taken before the deletion, and the caret goes to the earlier one, the
        // position that still stands once the text between them is gone.
        const auto [begin, end] = orderedSelection();
        deleteRange(begin, end);
        setCaretPosition(begin);
        clearSelection();
    }
    endTransaction(0);
}

void CodeEdit::deleteForward()
{
    recordMacro(7);
    if (!requestWriteAccess())
        return;
    beginTransaction(0, 3);
    if (hasSelection()) {
        deleteSelection();
    } else {
        // The caret may stand beyond the end of its line. The gap is filled first, so that the
        // next line joins at the caret: with "ab" and column 5, a width of 3 goes in at column 2.
        padToPosition(caret_);
        const int last = buffer_.lineCount() - 1;
        // An empty buffer gives last = -1, which makes the first test true, so lineText is not
        // asked for line -1.
        const bool atDocumentEnd = caret_.line > last
            || (caret_.line == last && caret_.column >= buffer_.lineText(last).size());
        // At the end of the last line there is nothing to join: deleting "up to the next
        // line" would record a line break that undo would then insert.
        if (!atDocumentEnd)
            deleteText(caret_, buffer_.nextPosition(caret_, true), true);
    }
    endTransaction(0);
}

void CodeEdit::del()
{
    // Asking here first keeps a refused request away from deleteForward, which records its macro
    // step before its own check.
    if (requestWriteAccess())
        deleteForward();
}

QChar CodeEdit::charAt(QCodeBufferPosition position) const
{
    // Only the column is checked. One outside the line, such as the column just past the last
    // character, gives the null QChar.
    const QString text = buffer_.lineText(position.line);
    if (position.column < 0 || position.column >= text.size())
        return QChar();
    return text[position.column];
}

int CodeEdit::lineIndentWidth(int line) const
{
    if (line < 0)
        return 0;
    const QString text = buffer_.lineText(line);
    const int tab = std::max(options_.tabSize, 1);
    int width = 0;
    for (QChar ch : text) {
        // A tab runs to the next stop instead of adding a fixed width: with a tab size of 4, two
        // spaces and a tab give (2 / 4 + 1) * 4 = 4.
        if (ch == QLatin1Char('\t'))
            width = (width / tab + 1) * tab;
        else if (ch == QLatin1Char(' '))
            ++width;
        else
            break;
    }
    return width;
}

// startColumn is a visual column, because the first tab reaches only to the next stop. With
// tabSize 4, width 10 and startColumn 3 the first tab covers 1 column, two more cover 8 and a
// space the last one. A width that falls short of the stop becomes spaces alone.
QString CodeEdit::makeWhitespace(bool useTabs, int tabSize, int width, int startColumn) const
{
    if (width <= 0)
        return QString();
    if (!useTabs || tabSize <= 0)
        return QString(width, QLatin1Char(' '));
    QString white;
    const int toStop = tabSize - startColumn % tabSize;
    if (width >= toStop) {
        white += QLatin1Char('\t');
        width -= toStop;
        white += QString(width / tabSize, QLatin1Char('\t'));
        width %= tabSize;
    }
    white += QString(width, QLatin1Char(' '));
    return white;
}

// Widens the run of blanks around the position, so that tabs and spaces are laid out afresh for
// the whole run. With tabs of 4, a run from column 2 to 4 and width 2, the new run is 4 columns
// wide: a tab to column 4 and two spaces.
void CodeEdit::insertWhitespace(bool useTabs, QCodeBufferPosition position, int width, bool record)
{
    const QString text = buffer_.lineText(position.line);
    const int column = std::min(position.column, static_cast<int>(text.size()));
    int a = column;
    while (a > 0 && isBlank(text[a - 1]))
        --a;
    int b = column;
    while (b < text.size() && isBlank(text[b]))
        ++b;
    if (position.column > text.size() || a == b) {
        insertText(position,
            makeWhitespace(useTabs, options_.tabSize, width, visualColumn(position).column),
            record);
        return;
    }
    const QCodeBufferPosition begin { position.line, a };
    const QCodeBufferPosition end { position.line, b };
    // Both visual columns are computed from the text that is about to be deleted, so they must be
    // read first.
    const int startVisual = visualColumn(begin).column;
    const int runWidth = visualColumn(end).column - startVisual;
    beginTransaction();
    deleteText(begin, end, record);
    insertText(
        begin, makeWhitespace(useTabs, options_.tabSize, width + runWidth, startVisual), record);
    endTransaction();
}

void CodeEdit::insertWhitespace(QCodeBufferPosition position, int width, bool record)
{
    insertWhitespace(options_.useTabs, position, width, record);
}

void CodeEdit::padToPosition(QCodeBufferPosition position)
{
    const int length = static_cast<int>(buffer_.lineText(position.line).size());
    if (position.column > length)
        insertWhitespace({ position.line, length }, position.column - length, true);
}

// Derives the caret line's indentation from at most contextLines lines above it. The depth counts
// open levels, and the stack tells whether a brace or a keyword still awaiting its statement
// opened each. Without force, the line changes only when the caret stands right after a lone brace
// on it.
void CodeEdit::smartIndent(bool force)
{
    if (options_.indentMode != 2)
        return;
    enum Level { BraceLevel, KeywordLevel };
    static const QRegularExpression keyword(QStringLiteral("if|else|while|do|for|switch"));
    static const QRegularExpression onlyOpen(QStringLiteral("^\\s*\\{\\s*$"));
    static const QRegularExpression onlyClose(QStringLiteral("^\\s*\\}\\s*$"));

    const int caretLine = caret_.line;
    const int k = caret_.column;
    int depth = 0;
    std::vector<Level> levels { BraceLevel };
    int anchor = -1;
    int anchorDepth = 0;
    auto top = [&] { return levels.empty() ? BraceLevel : levels.back(); };
    // The bottom entry stays, so surplus closing braces in the scanned lines cannot empty the
    // stack.
    auto pop = [&] {
        if (levels.size() > 1)
            levels.pop_back();
    };
    for (int n = std::max(caretLine - options_.contextLines, 0); n < caretLine; ++n) {
        const QString text = buffer_.lineText(n);
        if (text.contains(QLatin1Char('{'))) {
            if (top() == BraceLevel) {
                ++depth;
                levels.push_back(BraceLevel);
            } else {
                // The brace is the body of the keyword before it and takes over its level: "if
                // (a)" followed by "{" leaves the depth at 1.
                levels.back() = BraceLevel;
            }
        } else if (text.contains(QLatin1Char('}'))) {
            if (depth > 0) {
                --depth;
                pop();
            }
            // The closed block was the statement its keywords waited for. After "for", "if" and
            // "{" lines the depth is 2, and the "}" brings it back to 0.
            while (top() == KeywordLevel && depth >= 1) {
                pop();
                --depth;
            }
        } else if (text.contains(QLatin1Char(';'))) {
            while (top() == KeywordLevel && depth >= 1) {
                pop();
                --depth;
            }
        } else if (text.contains(keyword)) {
            ++depth;
            levels.push_back(KeywordLevel);
        } else {
            // The last such line is the reference for the indentation. Its depth is kept with it,
            // because only levels opened or closed since then count.
            anchor = n;
            anchorDepth = depth;
        }
    }
    const QString line = buffer_.lineText(caretLine);
    bool reindent = force;
    if (onlyOpen.match(line).hasMatch()) {
        if (!force)
            reindent = line.indexOf(QLatin1Char('{')) == k - 1;
        // With openBrace the brace is indented like the body it opens; without it, it goes back
        // level with its keyword. At depth 2 after an "if" line, the depth stays 2 in the first
        // case and becomes 1 in the second.
        if (options_.openBrace) {
            if (top() == BraceLevel) {
                ++depth;
                levels.push_back(BraceLevel);
            }
        } else if (top() == KeywordLevel) {
            pop();
            --depth;
        }
    } else if (onlyClose.match(line).hasMatch()) {
        if (!force)
            reindent = line.indexOf(QLatin1Char('}')) == k - 1;
        if (!options_.closeBrace && depth > 0) {
            --depth;
            pop();
        }
    }
    if (!reindent)
        return;
    // An anchor indented by 4 at depth 1, with the depth now 2 and an indentSize of 4, gives 4 +
    // (2 - 1) * 4 = 8.
    const int width = std::max(
        (anchor >= 0 ? lineIndentWidth(anchor) : 0) + (depth - anchorDepth) * options_.indentSize,
        0);
    const int oldWidth = lineIndentWidth(caretLine);
    // Read before the edits, then shifted by the change in indentation: visual column 9 with the
    // width going from 8 to 4 becomes 5.
    const int caretVisual = visualColumn(caret_).column;
    beginTransaction();
    if (oldWidth > 0)
        deleteText({ caretLine, 0 }, positionOfVisualColumn(caretLine, oldWidth), true);
    if (width > 0)
        insertWhitespace({ caretLine, 0 }, width, true);
    setCaretPosition(
        positionOfVisualColumn(caretLine, std::max(caretVisual + width - oldWidth, 0)));
    endTransaction();
}

// The character before the caret, or the first one at column 0, decides whether there is a word.
// The word runs on past the caret: "for" with the caret at 2 gives columns 0 and 3. Without a
// word, both column arguments keep the caller's values.
void CodeEdit::wordBeforeCaret(QString& word, int& startColumn, int& endColumn) const
{
    word = QString();
    const QString text = buffer_.lineText(caret_.line);
    const int c = caret_.column;
    if (c > text.size() || text.isEmpty())
        return;
    const int examined = c > 0 ? c - 1 : 0;
    if (!isWordChar(text[examined]))
        return;
    int start = examined;
    while (start > 0 && isWordChar(text[start - 1]))
        --start;
    int end = c;
    while (end < text.size() && isWordChar(text[end]))
        ++end;
    startColumn = start;
    endColumn = end;
    word = text.mid(start, end - start);
}

// column and line are both start and result, and they name a match only when true is returned,
// since a failed search moves them too. A positive lineLimit is the number of lines examined; a
// negative one sets no limit.
bool CodeEdit::searchLines(const QRegularExpression& expression, bool forwards, int& column,
    int& line, int lineLimit) const
{
    QString text = buffer_.lineText(line);
    while (line >= 0 && line <= buffer_.lineCount()) {
        if (lineLimit == 0)
            return false;
        if (lineLimit > 0)
            --lineLimit;
        // A backward search may arrive with column -1, from before the first character.
        // QString::lastIndexOf would count that from the end of the text, so the line is passed
        // over.
        if (column >= 0) {
            column = forwards ? static_cast<int>(text.indexOf(expression, column))
                              : static_cast<int>(text.lastIndexOf(
                                  expression, std::min(column, static_cast<int>(text.size()))));
        }
        if (column != -1)
            return true;
        line += forwards ? 1 : -1;
        text = buffer_.lineText(line);
        column = forwards ? 0 : static_cast<int>(text.size());
        if (line < 0)
            return false;
    }
    return false;
}

// Picks the delimiter nearest the caret and walks away from it, counting nesting. Both positions
// lie on the outer sides of the pair, so the range between them includes both delimiters. Callers
// must go by found, as other outputs may be set before the search fails.
void CodeEdit::findMatchingDelimiter(QCodeBufferPosition& nearPosition,
    QCodeBufferPosition& farPosition, QChar& opening, QChar& closing, bool limited,
    bool& found) const
{
    found = false;
    nearPosition = farPosition = { 0, 0 };
    if (!parser_)
        return;
    const QString delimiters = parser_->delimiters();
    const QRegularExpression any(QLatin1Char('[') + delimiters + QLatin1Char(']'));
    const QString text = buffer_.lineText(caret_.line);
    const int c = std::min(caret_.column, static_cast<int>(text.size()));
    const int after = static_cast<int>(text.indexOf(any, c));
    // This also accepts a match at c itself. At equal distances the earlier delimiter wins: with
    // some at 3 and 5 and c at 4, chosen is 3.
    const int before = static_cast<int>(text.lastIndexOf(any, c));
    int chosen = -1;
    if (after < 0 && before < 0)
        return;
    if (after < 0)
        chosen = before;
    else if (before < 0)
        chosen = after;
    else
        chosen = after - c < c - before ? after : before;

    const QChar ch = text[chosen];
    const int index = static_cast<int>(delimiters.indexOf(ch));
    if (index < 0)
        return;
    // Groups of four hold the opening character second and the closing one fourth. Index 6 belongs
    // to the group starting at 4, and (6 / 2) % 2 = 1 marks it as closing.
    const QString pair = delimiters.mid(4 * (index / 4), 4);
    if (pair.size() < 4)
        return;
    opening = pair[1];
    closing = pair[3];
    const bool isOpening = (index / 2) % 2 == 0;
    const int direction = isOpening ? 1 : -1;
    nearPosition = { caret_.line, isOpening ? chosen : chosen + 1 };

    const QRegularExpression partner(QLatin1Char('[') + pair + QLatin1Char(']'));
    // The count reaches 0 at the partner. In "(a(b))" from column 0 it runs 1, 2, 1, 0 and stops
    // at column 5, so farPosition gets column 6.
    int depth = direction;
    int line = caret_.line;
    int column = chosen + direction;
    const int limit = limited ? visibleLines_ + 1 : -1;
    for (;;) {
        if (!searchLines(partner, direction > 0, column, line, limit))
            return;
        depth += buffer_.lineText(line)[column] == opening ? 1 : -1;
        if (depth == 0)
            break;
        column += direction;
    }
    farPosition = { line, direction > 0 ? column + 1 : column };
    found = true;
}

void CodeEdit::highlightMatchingDelimiter(QChar ch)
{
    if (mateMatchingSetting() == 0)
        return;
    if (!parser_ || !parser_->delimiters().contains(ch))
        return;
    QCodeBufferPosition nearPosition;
    QCodeBufferPosition farPosition;
    bool found = false;
    findMatchingDelimiter(
        nearPosition, farPosition, matchCharacters_[0], matchCharacters_[1], true, found);
    matchShown_ = found;
    if (!found)
        return;
    QCodeBufferPosition first = std::min(nearPosition, farPosition);
    QCodeBufferPosition second = std::max(nearPosition, farPosition);
    const auto visible
        = [this](int line) { return line >= topLine_ && line < topLine_ + visibleLines_; };
    if (visible(first.line) && visible(second.line)) {
        // The later position lies just after its delimiter; one column back names the character
        // itself, so 0 and 6 become 0 and 5.
        second.column -= 1;
        matchPositions_ = { first, second };
        update();
    } else {
        matchShown_ = false;
    }
}
