#pragma once

#include "ide/editors/code/QCodeLine.h"
#include "ide/editors/code/QCodeLineList.h"

#include <QString>

#include <cstdint>

class CodeEditParser;

// A place in the text: a line and a character (one 16-bit code unit) within it, both
// counted from 0; the column equal to the line's length is the line's end. -1 in either
// stands for no position where one is optional.
struct QCodeBufferPosition {
    std::int32_t line = 0;
    std::int32_t column = 0;

    friend auto operator<=>(const QCodeBufferPosition&, const QCodeBufferPosition&) = default;
};

// The text of one code editor as a list of lines, with each line's marks and colouring
// start state. Lines are inserted and removed in the middle at the cost of a few hundred
// lines, not of every line below; line n is still reached by its index, so find,
// bookmarks and save may read lines by index, and the painter walks on from one line with
// nextLine. Every change of a line's text
// makes its start state unknown, and updateParseStates re-colours from there only as far
// as the states change.
class QCodeBuffer {
public:
    void setParser(CodeEditParser* parser);
    CodeEditParser* parser() const { return parser_; }

    int lineCount() const { return static_cast<int>(lines_.size()); }
    // Removes every line; start a new walk afterwards.
    void clear();
    void appendLine(const QString& text);
    // A null string when n is no line.
    QString lineText(int n) const;
    // n may be the line count, which appends the line.
    void setLineText(int n, const QString& text);
    std::uint32_t lineFlags(int n) const;
    void setLineFlags(int n, std::uint32_t flags);

    // The walk over the lines. The pointers stay valid until lines are inserted or removed.
    QCodeLine* firstLine();
    // Null for no line n, and the walk then restarts at the first line.
    QCodeLine* line(int n);
    QCodeLine* nextLine();
    QCodeLine* previousLine();

    // "\n" separates lines; a "\r" before it is dropped. Returns the position just after the
    // inserted text.
    QCodeBufferPosition insert(QCodeBufferPosition position, const QString& text);
    // From begin (inclusive) to end (exclusive); lines past the end read as empty.
    void remove(QCodeBufferPosition begin, QCodeBufferPosition end);
    // The text between, with "\n" between lines; null when the two are equal.
    QString text(QCodeBufferPosition begin, QCodeBufferPosition end) const;
    // The same for two positions in either order.
    QString textBetween(QCodeBufferPosition a, QCodeBufferPosition b) const;

    QCodeBufferPosition nextPosition(QCodeBufferPosition position, bool wrap) const;
    QCodeBufferPosition previousPosition(QCodeBufferPosition position, bool wrap) const;

    // Brings every line's start state up to date, colouring only the lines whose start
    // state is unknown or changed.
    void updateParseStates();
    // The last line whose start state updateParseStates set since the previous call, or -1;
    // a line after an edit shows other colours only up to there.
    int takeRecolouredEnd();

private:
    bool isLine(int n) const { return n >= 0 && n < lineCount(); }
    std::int32_t colourLine(const QCodeLine& line, std::int32_t state);
    // Widens the range of lines whose start state may be unknown.
    void markStale(std::size_t first, std::size_t end);

    CodeEditParser* parser_ = nullptr;
    QCodeLineList lines_;
    // The walk's line; the line count stands for the end.
    std::size_t cursor_ = 0;
    bool dirty_ = false;
    // The lines from staleFirst_ up to staleEnd_ (exclusive) are the only ones whose start
    // state may be unknown, so that bringing the states up to date after an edit costs the
    // lines it changed, not the whole document.
    std::size_t staleFirst_ = 0;
    std::size_t staleEnd_ = 0;
    int recolouredEnd_ = -1;
};
