/*
 * Checks a text buffer made of lines: edits at line and column positions, steps between positions,
 * the walk over the lines, and the colouring that is brought up to date after edits. Small tables
 * fix the edge cases, with bufferOf building a buffer and linesOf reading it back. For the
 * colouring, CountingParser notes which lines it was given, and updateParseStates has to run after
 * the edits before start states are compared. The last test plays the same random edits on a
 * buffer and on a plain vector and compares the two.
 */
#include "ide/editors/code/QCodeBuffer.h"

#include "ide/editors/languages/CodeEditCParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

namespace {

QCodeBuffer bufferOf(const QStringList& lines)
{
    QCodeBuffer buffer;
    for (const QString& line : lines)
        buffer.appendLine(line);
    return buffer;
}

QStringList linesOf(const QCodeBuffer& buffer)
{
    QStringList lines;
    for (int n = 0; n < buffer.lineCount(); ++n)
        lines << buffer.lineText(n);
    return lines;
}

// The C parser, noting the text of every line it colours.
class CountingParser : public CodeEditCParser {
public:
    QChar* parseLine(const QChar* text, QChar* out) override
    {
        // The text has to end with a zero character, which is where QString stops reading.
        coloured << QString(text);
        return CodeEditCParser::parseLine(text, out);
    }
    // Grows from pass to pass; a test clears it to see the lines of one update alone.
    QStringList coloured;
};

} // namespace

TEST(QCodeBuffer, InsertSplitsLinesAndReturnsTheEnd)
{
    struct Case {
        QStringList before;
        QCodeBufferPosition at;
        const char* text;
        QStringList after;
        QCodeBufferPosition end;
    };
    const Case cases[] = {
        { { "xy" }, { 0, 0 }, "a\r\nb\r\n", { "a", "b", "xy" }, { 2, 0 } },
        { { "xy" }, { 0, 1 }, "", { "xy" }, { 0, 1 } },
        { { "xy" }, { 0, 1 }, "ab", { "xaby" }, { 0, 3 } },
        { { "xy" }, { 1, 0 }, "abc", { "xy", "abc" }, { 1, 3 } },
        { { "xy" }, { 1, 0 }, "a\nb", { "xy", "a", "b" }, { 2, 1 } },
        { { "xy", "z" }, { 0, 1 }, "1\n\n23", { "x1", "", "23y", "z" }, { 2, 2 } },
        { {}, { 0, 0 }, "one", { "one" }, { 0, 3 } },
    };
    for (const Case& c : cases) {
        QCodeBuffer buffer = bufferOf(c.before);
        EXPECT_EQ(buffer.insert(c.at, QString::fromUtf8(c.text)), c.end) << c.text;
        EXPECT_EQ(linesOf(buffer), c.after) << c.text;
    }
}

TEST(QCodeBuffer, InsertKeepsTheFlagsOfTheLineAndForgetsItsState)
{
    QCodeBuffer buffer = bufferOf({ "xy" });
    CodeEditCParser parser;
    buffer.setParser(&parser);
    buffer.updateParseStates();
    buffer.setLineFlags(0, QCodeLine::Bookmark);
    buffer.insert({ 0, 1 }, "");
    // A start state of -1 stands for one not known. Even an insert of nothing resets the line to
    // it, although the text stays the same.
    EXPECT_EQ(buffer.line(0)->startState, -1);
    // Splits xy into xa and by. The bookmark stays with the first part, and the new line starts
    // without flags or state.
    buffer.insert({ 0, 1 }, "a\nb");
    EXPECT_EQ(buffer.lineFlags(0), QCodeLine::Bookmark);
    EXPECT_EQ(buffer.lineFlags(1), 0u);
    EXPECT_EQ(buffer.line(1)->startState, -1);
}

TEST(QCodeBuffer, RemoveJoinsLines)
{
    struct Case {
        QCodeBufferPosition begin;
        QCodeBufferPosition end;
        QStringList after;
    };
    // What is left of the first line is joined to what is left of the last: 11 and 333 give 11333.
    // An end past the last line removes up to the end of the text, yet the line where the range
    // begins stays, if empty. From 0, 4 to 1, 0 only the line end goes.
    const Case cases[] = {
        { { 1, 2 }, { 3, 1 }, { "0000", "11333" } },
        { { 2, 0 }, { 99, 0 }, { "0000", "1111", "" } },
        { { 1, 1 }, { 1, 3 }, { "0000", "11", "2222", "3333" } },
        { { 0, 4 }, { 1, 0 }, { "00001111", "2222", "3333" } },
    };
    for (const Case& c : cases) {
        QCodeBuffer buffer = bufferOf({ "0000", "1111", "2222", "3333" });
        buffer.setLineFlags(2, QCodeLine::Diagnostic);
        buffer.remove(c.begin, c.end);
        EXPECT_EQ(linesOf(buffer), c.after);
        // The line where a removal begins keeps its flags, even when all its text is gone.
        if (c.begin.line == 2) {
            EXPECT_EQ(buffer.lineFlags(2), QCodeLine::Diagnostic);
        }
    }
}

TEST(QCodeBuffer, TextBetweenPositions)
{
    const QCodeBuffer buffer = bufferOf({ "abc", "def", "ghi" });
    EXPECT_TRUE(buffer.text({ 0, 1 }, { 0, 1 }).isNull());
    EXPECT_EQ(buffer.text({ 0, 1 }, { 1, 2 }), "bc\nde");
    EXPECT_EQ(buffer.text({ 0, 0 }, { 3, 0 }), "abc\ndef\nghi\n");
    // textBetween takes its two positions in either order.
    EXPECT_EQ(buffer.textBetween({ 2, 1 }, { 1, 1 }), "ef\ng");
}

TEST(QCodeBuffer, NextAndPreviousPositions)
{
    const QCodeBuffer buffer = bufferOf({ "", "abc", "", "x", "" });
    const QCodeBuffer five = bufferOf({ "", "", "12345", "" });
    // With true, a step crosses line ends: back from column 0 lands after the last character of
    // the line before. With false, only the column changes, so it can become -1 or pass the end of
    // the text, as the checks below show.
    EXPECT_EQ(five.previousPosition({ 3, 0 }, true), (QCodeBufferPosition { 2, 5 }));
    EXPECT_EQ(buffer.previousPosition({ 0, 0 }, true), (QCodeBufferPosition { 0, 0 }));
    EXPECT_EQ(buffer.previousPosition({ 0, 0 }, false), (QCodeBufferPosition { 0, -1 }));
    EXPECT_EQ(buffer.previousPosition({ 1, 2 }, true), (QCodeBufferPosition { 1, 1 }));
    EXPECT_EQ(buffer.nextPosition({ 1, 3 }, true), (QCodeBufferPosition { 2, 0 }));
    // Past the end of the last line the step gives the line after it, a position that insert
    // accepts too.
    EXPECT_EQ(bufferOf({ "", "abc" }).nextPosition({ 1, 3 }, true), (QCodeBufferPosition { 2, 0 }));
    EXPECT_EQ(buffer.nextPosition({ 1, 3 }, false), (QCodeBufferPosition { 1, 4 }));
}

TEST(QCodeBuffer, LineWalk)
{
    QCodeBuffer buffer = bufferOf({ "a", "b", "c" });
    EXPECT_EQ(buffer.line(3), nullptr);
    EXPECT_EQ(buffer.nextLine()->text, "b");
    EXPECT_EQ(buffer.firstLine()->text, "a");
    // A step back from the first line gives null but leaves the walk on that line, so the next
    // step forward is b and not a.
    EXPECT_EQ(buffer.previousLine(), nullptr);
    EXPECT_EQ(buffer.nextLine()->text, "b");
    EXPECT_EQ(buffer.line(2)->text, "c");
    EXPECT_EQ(buffer.previousLine()->text, "b");
    // Called only to set the walk on the last line; line, firstLine, nextLine and previousLine
    // share one current place.
    buffer.line(2);
    EXPECT_EQ(buffer.nextLine(), nullptr);
    // Past the end the walk stands still however often it is stepped, and one step back gives the
    // last line again.
    EXPECT_EQ(buffer.nextLine(), nullptr);
    EXPECT_EQ(buffer.previousLine()->text, "c");
    EXPECT_TRUE(buffer.lineText(-1).isNull());
    EXPECT_EQ(buffer.lineFlags(7), 0u);
    buffer.clear();
    EXPECT_EQ(buffer.firstLine(), nullptr);
}

TEST(QCodeBuffer, RecoloursOnlyUntilAStoredStateMatches)
{
    QStringList lines;
    for (int n = 0; n < 50; ++n)
        lines << QString("x%1").arg(n);
    lines[10] = "/* open";
    lines[40] = "end */";
    QCodeBuffer buffer = bufferOf(lines);
    CountingParser parser;
    buffer.setParser(&parser);
    buffer.updateParseStates();
    EXPECT_EQ(parser.coloured, lines);
    for (int n = 0; n < 50; ++n)
        EXPECT_EQ(buffer.line(n)->startState, n > 10 && n <= 40 ? 1 : 0) << n;

    parser.coloured.clear();
    buffer.updateParseStates();
    EXPECT_TRUE(parser.coloured.isEmpty());

    // Closing the comment on line 10 changes the states of lines 11 to 40; line 41 already
    // had the state it keeps. The line before the change is coloured again for its end state.
    buffer.setLineText(10, "/* closed */");
    buffer.updateParseStates();
    EXPECT_EQ(parser.coloured.size(), 32);
    EXPECT_EQ(parser.coloured.first(), "x9");
    EXPECT_EQ(parser.coloured.last(), "end */");
    for (int n = 0; n < 50; ++n)
        EXPECT_EQ(buffer.line(n)->startState, 0) << n;

    // A change that leaves the end state alone colours the line and the one before it.
    parser.coloured.clear();
    buffer.setLineText(20, "y");
    buffer.updateParseStates();
    EXPECT_EQ(parser.coloured, QStringList({ "x19", "y" }));
}

namespace {

struct EditSequence {
    const char* what;
    void (*edit)(QCodeBuffer&);
};

// Lets GoogleTest show the description of a case in place of its raw bytes. It finds this function
// through the namespace of EditSequence, so the two must stay together.
void PrintTo(const EditSequence& sequence, std::ostream* out)
{
    *out << sequence.what;
}

class QCodeBufferStates : public ::testing::TestWithParam<EditSequence> { };

} // namespace

// After edits in several places, with lines added and removed between them, every line's
// start state is the one a first colouring of the resulting text gives, and lines far from
// every edit are not coloured again.
TEST_P(QCodeBufferStates, AreThoseOfAFreshColouring)
{
    QStringList lines;
    for (int n = 0; n < 200; ++n)
        lines << QString("x%1").arg(n);
    QCodeBuffer buffer = bufferOf(lines);
    CountingParser parser;
    buffer.setParser(&parser);
    buffer.updateParseStates();
    parser.coloured.clear();

    GetParam().edit(buffer);
    buffer.updateParseStates();
    EXPECT_LT(parser.coloured.size(), 60) << GetParam().what;

    // A buffer without any stored states gives the reference, as it has to colour all its lines.
    QCodeBuffer fresh = bufferOf(linesOf(buffer));
    CountingParser freshParser;
    fresh.setParser(&freshParser);
    fresh.updateParseStates();
    ASSERT_EQ(buffer.lineCount(), fresh.lineCount());
    for (int n = 0; n < fresh.lineCount(); ++n)
        EXPECT_EQ(buffer.line(n)->startState, fresh.line(n)->startState)
            << GetParam().what << ", line " << n;
}

INSTANTIATE_TEST_SUITE_P(Edits, QCodeBufferStates,
    ::testing::Values(EditSequence { "a comment opened below lines added above it",
                          [](QCodeBuffer& b) {
                              b.setLineText(150, "/* open");
                              b.insert({ 20, 1 }, "a\nb\nc");
                          } },
        EditSequence { "a comment opened below lines removed above it",
            [](QCodeBuffer& b) {
                b.setLineText(150, "/* open");
                b.remove({ 20, 0 }, { 30, 0 });
                b.setLineText(145, "end */");
            } },
        EditSequence { "lines removed through an edited line",
            [](QCodeBuffer& b) {
                b.setLineText(100, "/* open");
                b.setLineText(105, "end */");
                b.remove({ 98, 1 }, { 103, 1 });
            } },
        EditSequence { "lines added at the end",
            [](QCodeBuffer& b) {
                b.setLineText(190, "/* open");
                b.appendLine("end */");
                b.appendLine("x");
            } },
        EditSequence {
            "a comment opened and its lines joined into the line before", [](QCodeBuffer& b) {
                b.insert({ 50, 0 }, "/* open\n");
                b.insert({ 60, 0 }, "end */");
                b.remove({ 40, 2 }, { 51, 0 });
            } }));

// Edits all over a document of a few thousand lines, some adding or removing hundreds of
// lines at once: the buffer holds the text and the marks of a plain list of lines that took
// the same edits, line by line and along its walks.
TEST(QCodeBuffer, HoldsWhatAPlainListOfLinesHoldsThroughEditsAllOverALongDocument)
{
    struct Line {
        QString text;
        std::uint32_t flags = 0;
    };
    std::vector<Line> model;
    QCodeBuffer buffer;
    for (int n = 0; n < 3000; ++n) {
        model.push_back({ QString("line %1").arg(n) });
        buffer.appendLine(model.back().text);
    }
    // A fixed seed gives the same edits on each run. The checks inside the loop draw from it too,
    // so adding or dropping one changes all later edits.
    std::mt19937 random(115);
    const auto below = [&random](std::size_t end) {
        return end == 0 ? std::size_t(0) : std::size_t(random() % end);
    };
    const auto someLines = [&](int count) {
        QStringList pieces;
        for (int i = 0; i < count; ++i)
            pieces << QString("new %1").arg(random() % 100000);
        return pieces;
    };
    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE(step);
        const int kind = int(random() % 6);
        if (model.empty() || kind == 0) {
            const QString text = QString("end %1").arg(step);
            buffer.appendLine(text);
            model.push_back({ text });
            continue;
        }
        const std::size_t n = below(model.size());
        // The column may equal the length of the text, which is the place after its last
        // character.
        const std::int32_t column = std::int32_t(below(std::size_t(model[n].text.size()) + 1));
        switch (kind) {
        case 1: { // Typing, or a Return, in a line.
            const QString typed = random() % 3 == 0 ? QString("\n") : QString("x");
            buffer.insert({ std::int32_t(n), column }, typed);
            Line& at = model[n];
            if (typed == "\n") {
                model.insert(model.begin() + std::ptrdiff_t(n) + 1, Line { at.text.mid(column) });
                // Goes through model[n] again, because the insert above may move the vector's
                // storage and leave the reference at dangling.
                model[n].text.truncate(column);
            } else {
                at.text.insert(column, typed);
            }
            break;
        }
        case 2: { // A paste of up to 700 lines.
            const QStringList pieces = someLines(1 + int(random() % 700));
            buffer.insert({ std::int32_t(n), column }, pieces.join('\n'));
            const QString rest = model[n].text.mid(column);
            model[n].text = model[n].text.left(column) + pieces.first();
            std::vector<Line> added;
            for (qsizetype i = 1; i < pieces.size(); ++i)
                added.push_back({ pieces[i] });
            // A single piece stays within the line, so the rest of the line goes back onto it;
            // otherwise the rest follows the last new line.
            if (added.empty())
                model[n].text += rest;
            else
                added.back().text += rest;
            model.insert(model.begin() + std::ptrdiff_t(n) + 1, added.begin(), added.end());
            break;
        }
        case 3: { // A removal of up to 900 lines, joining the ends.
            const std::size_t last = std::min(model.size() - 1, n + below(900));
            const std::int32_t endColumn
                = std::int32_t(below(std::size_t(model[last].text.size()) + 1));
            // On a single line the random end may fall before the start; such a step removes
            // nothing. Equal columns go through as an empty removal.
            if (last == n && endColumn < column)
                break;
            buffer.remove({ std::int32_t(n), column }, { std::int32_t(last), endColumn });
            if (last == n) {
                model[n].text.remove(column, endColumn - column);
            } else {
                // Line n keeps its own flags and those of the last line are dropped. The text is
                // joined before the erase, while model[last] is still there.
                model[n].text = model[n].text.left(column) + model[last].text.mid(endColumn);
                model.erase(model.begin() + std::ptrdiff_t(n) + 1,
                    model.begin() + std::ptrdiff_t(last) + 1);
            }
            break;
        }
        case 4: { // A mark on a line.
            // Gives 1 to 0x7FF and never 0, so a marked line differs from an unmarked one.
            const std::uint32_t flags = 1 + std::uint32_t(random() % 0x7FF);
            buffer.setLineFlags(int(n), flags);
            model[n].flags = flags;
            break;
        }
        default: { // A line rewritten.
            const QString text = QString("set %1").arg(step);
            buffer.setLineText(int(n), text);
            model[n].text = text;
            break;
        }
        }
        // The counts are compared first, so the index drawn next is valid in both. One random line
        // is compared at each step; the full comparison waits until after the loop.
        ASSERT_EQ(std::size_t(buffer.lineCount()), model.size());
        const std::size_t probe = below(model.size());
        ASSERT_EQ(buffer.lineText(int(probe)), model[probe].text) << "line " << probe;
    }
    for (std::size_t n = 0; n < model.size(); ++n) {
        ASSERT_EQ(buffer.lineText(int(n)), model[n].text) << "line " << n;
        ASSERT_EQ(buffer.lineFlags(int(n)), model[n].flags) << "line " << n;
    }
    // The walks, forward from the first line and back from the end.
    std::size_t walked = 0;
    for (QCodeLine* line = buffer.firstLine(); line; line = buffer.nextLine())
        ASSERT_EQ(line->text, model[walked++].text) << "line " << walked - 1;
    EXPECT_EQ(walked, model.size());
    // The forward walk has stopped past the end, so the first step back gives the last line
    // without any lookup in between.
    for (QCodeLine* line = buffer.previousLine(); line; line = buffer.previousLine())
        ASSERT_EQ(line->text, model[--walked].text) << "line " << walked;
    EXPECT_EQ(walked, 0u);
    // Everything removed, then typed anew.
    buffer.remove({ 0, 0 }, { buffer.lineCount() - 1, int(model.back().text.size()) });
    // Removing the whole text leaves one empty line, unlike clear, after which there is no first
    // line.
    EXPECT_EQ(buffer.lineCount(), 1);
    EXPECT_EQ(buffer.lineText(0), QString());
    EXPECT_EQ(buffer.insert({ 0, 0 }, "a\nb"), (QCodeBufferPosition { 1, 1 }));
    EXPECT_EQ(linesOf(buffer), QStringList({ "a", "b" }));
}
