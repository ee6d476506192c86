/*
 * Keeps an editor's text as lines and tracks which of them need their parser start state worked
 * out again. Edits go through setLineText or change the line list directly, and widen or shift a
 * single stale range to match. updateParseStates later walks that range, feeding the end state of
 * each line it colours into the next, and runs on past the range while the stored states disagree.
 * The parser is shared by those steps and carries the state between them, while a separate cursor
 * serves callers that walk the lines.
 */
#include "ide/editors/code/QCodeBuffer.h"

#include "ide/editors/languages/CodeEditParser.h"

#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <utility>

namespace {

// The state pass only needs the end states, so all buffers colour into one scratch line
// that grows to the longest line seen and never shrinks.
std::vector<QChar>& stateScratch()
{
    static std::vector<QChar> scratch(1024);
    return scratch;
}

// Callers always order the two; a wrong order is reported and the operation goes on.
void checkOrder(QCodeBufferPosition begin, QCodeBufferPosition end, int sourceLine)
{
    if (end < begin)
        qWarning("ASSERT: \"%s\" in %s (%d)", "begin <= end", "CodeBuffer", sourceLine);
}

} // namespace

void QCodeBuffer::setParser(CodeEditParser* parser)
{
    parser_ = parser;
    dirty_ = true;
    markStale(0, lines_.size());
}

void QCodeBuffer::clear()
{
    lines_.clear();
    cursor_ = 0;
    staleFirst_ = staleEnd_ = 0;
}

void QCodeBuffer::appendLine(const QString& text)
{
    lines_.push_back(QCodeLine { text });
    markStale(lines_.size() - 1, lines_.size());
}

void QCodeBuffer::markStale(std::size_t first, std::size_t end)
{
    if (staleFirst_ >= staleEnd_) {
        staleFirst_ = first;
        staleEnd_ = end;
        return;
    }
    staleFirst_ = std::min(staleFirst_, first);
    staleEnd_ = std::max(staleEnd_, end);
}

QString QCodeBuffer::lineText(int n) const
{
    return isLine(n) ? lines_[n].text : QString();
}

void QCodeBuffer::setLineText(int n, const QString& text)
{
    // After the append, n is a valid line and the text is stored below as for any other.
    if (n == lineCount())
        appendLine(QString());
    if (!isLine(n))
        return;
    lines_[n].text = text;
    // Marks the line as a starting point for updateParseStates, which passes over lines with a
    // known state even inside the stale range. Flags stay as they were.
    lines_[n].startState = -1;
    dirty_ = true;
    markStale(std::size_t(n), std::size_t(n) + 1);
}

std::uint32_t QCodeBuffer::lineFlags(int n) const
{
    return isLine(n) ? lines_[n].flags : 0;
}

void QCodeBuffer::setLineFlags(int n, std::uint32_t flags)
{
    if (isLine(n))
        lines_[n].flags = flags;
}

QCodeLine* QCodeBuffer::firstLine()
{
    cursor_ = 0;
    return lines_.empty() ? nullptr : &lines_[0];
}

QCodeLine* QCodeBuffer::line(int n)
{
    if (!isLine(n)) {
        cursor_ = 0;
        return nullptr;
    }
    cursor_ = static_cast<std::size_t>(n);
    return &lines_[cursor_];
}

QCodeLine* QCodeBuffer::nextLine()
{
    if (cursor_ >= lines_.size())
        return nullptr;
    // Stepping off the last line leaves the cursor at the line count, so previousLine then returns
    // the last line.
    ++cursor_;
    return cursor_ < lines_.size() ? &lines_[cursor_] : nullptr;
}

QCodeLine* QCodeBuffer::previousLine()
{
    if (cursor_ == 0)
        return nullptr;
    --cursor_;
    return &lines_[cursor_];
}

// Inserting "X\nY" at column 2 of "abcd" leaves "abX" and "Ycd" and returns column 1 of the second
// line. The first half keeps the flags of the split line; the added lines start with none.
QCodeBufferPosition QCodeBuffer::insert(QCodeBufferPosition p, const QString& text)
{
    dirty_ = true;
    QStringList pieces = text.split(QLatin1Char('\n'));
    for (QString& piece : pieces) {
        if (piece.endsWith(QLatin1Char('\r')))
            piece.chop(1);
    }
    const QString current = lineText(p.line);
    if (pieces.size() == 1) {
        setLineText(p.line, current.left(p.column) + pieces[0] + current.mid(p.column));
        return { p.line, p.column + static_cast<std::int32_t>(pieces[0].size()) };
    }
    const std::int32_t last = p.line + static_cast<std::int32_t>(pieces.size()) - 1;
    // Measured before the rest of the split line is attached, so the returned position lies
    // between the inserted text and that rest.
    const std::int32_t lastLength = static_cast<std::int32_t>(pieces.constLast().size());
    if (p.line >= lineCount()) {
        for (const QString& piece : pieces)
            appendLine(piece);
        return { last, lastLength };
    }
    const QString rest = current.mid(p.column);
    setLineText(p.line, current.left(p.column) + pieces[0]);
    std::vector<QCodeLine> added;
    added.reserve(pieces.size() - 1);
    for (qsizetype i = 1; i < pieces.size(); ++i)
        added.push_back(QCodeLine { pieces[i] });
    added.back().text += rest;
    // The end is exclusive, so a range ending exactly at this index lies wholly above the new
    // lines and must not grow; a range starting here moves down.
    const std::size_t at = std::size_t(p.line) + 1;
    const std::size_t addedCount = added.size();
    lines_.insert(at, std::move(added));
    // Stale lines below the new ones moved down with them.
    if (staleEnd_ > at)
        staleEnd_ += addedCount;
    if (staleFirst_ >= at)
        staleFirst_ += addedCount;
    markStale(at, at + addedCount);
    return { last, lastLength };
}

void QCodeBuffer::remove(QCodeBufferPosition b, QCodeBufferPosition e)
{
    checkOrder(b, e, __LINE__);
    if (b.line == e.line) {
        const QString current = lineText(b.line);
        setLineText(b.line, current.left(b.column) + current.mid(e.column));
    } else {
        // The tail of the end line is joined on before that line is erased below. The joined line
        // keeps the flags of the first line; those of the erased lines are lost.
        setLineText(b.line, lineText(b.line).left(b.column) + lineText(e.line).mid(e.column));
        const int first = b.line + 1;
        const int last = qMin(e.line, lineCount() - 1);
        if (first >= 0 && first <= last) {
            lines_.erase(std::size_t(first), std::size_t(last) + 1);
            const auto moveUp = [first, last](std::size_t& index) {
                if (index > std::size_t(last))
                    index -= std::size_t(last - first + 1);
                else if (index > std::size_t(first))
                    index = std::size_t(first);
            };
            moveUp(staleFirst_);
            moveUp(staleEnd_);
        }
    }
    dirty_ = true;
}

QString QCodeBuffer::text(QCodeBufferPosition b, QCodeBufferPosition e) const
{
    checkOrder(b, e, __LINE__);
    if (b == e)
        return QString();
    if (b.line == e.line)
        return lineText(b.line).mid(b.column, e.column - b.column);
    QString result = lineText(b.line).mid(b.column);
    for (int n = b.line + 1; n < e.line; ++n)
        result += QLatin1Char('\n') + lineText(n);
    result += QLatin1Char('\n') + lineText(e.line).left(e.column);
    return result;
}

QString QCodeBuffer::textBetween(QCodeBufferPosition a, QCodeBufferPosition b) const
{
    return a < b ? text(a, b) : text(b, a);
}

QCodeBufferPosition QCodeBuffer::nextPosition(QCodeBufferPosition p, bool wrap) const
{
    // In a line of length 3, column 2 steps to 3, the line's end, and only from there to the next
    // line. Without wrap the column grows past the end.
    if (wrap && p.column + 1 > lineText(p.line).size())
        return { p.line + 1, 0 };
    return { p.line, p.column + 1 };
}

QCodeBufferPosition QCodeBuffer::previousPosition(QCodeBufferPosition p, bool wrap) const
{
    if (!wrap)
        return { p.line, p.column - 1 };
    if (p.line > 0 && p.column == 0)
        return { p.line - 1, static_cast<std::int32_t>(lineText(p.line - 1).size()) };
    if (p.column > 0)
        return { p.line, p.column - 1 };
    // With wrap, the start of the text has nothing before it and is returned unchanged.
    return p;
}

// Returns the state after the line, which is the start state of the next one. The coloured
// characters are discarded. Needs a parser, which updateParseStates checks for.
std::int32_t QCodeBuffer::colourLine(const QCodeLine& line, std::int32_t state)
{
    std::vector<QChar>& scratch = stateScratch();
    const std::size_t needed = CodeEditParser::outputCapacity(line.text.size());
    if (scratch.size() < needed)
        scratch.resize(needed);
    parser_->setState(state);
    parser_->parseLine(line.text.constData(), scratch.data());
    return parser_->state();
}

void QCodeBuffer::updateParseStates()
{
    if (!parser_ || !dirty_)
        return;
    dirty_ = false;
    // Every line outside the stale range has its state: the walk starts at the range and
    // leaves it only while the states it sets differ from the ones stored.
    std::size_t i = staleFirst_;
    const std::size_t end = std::min(staleEnd_, lines_.size());
    staleFirst_ = staleEnd_ = 0;
    while (i < end) {
        if (lines_[i].startState >= 0) {
            ++i;
            continue;
        }
        // The first line starts in state 0; any other gets its state by colouring the line above
        // again, since end states are not stored.
        std::int32_t state
            = i == 0 ? 0 : colourLine(lines_[i - 1], std::max(lines_[i - 1].startState, 0));
        // From the first line whose stored state is already right, nothing changes.
        do {
            lines_[i].startState = state;
            state = colourLine(lines_[i], state);
            ++i;
        } while (i < lines_.size() && lines_[i].startState != state);
        // i is already one past the last line set; the maximum keeps the furthest line over
        // several runs until takeRecolouredEnd resets it.
        recolouredEnd_ = std::max(recolouredEnd_, static_cast<int>(i) - 1);
    }
}

int QCodeBuffer::takeRecolouredEnd()
{
    const int end = recolouredEnd_;
    recolouredEnd_ = -1;
    return end;
}
