#include "ide/editors/code/QCodeBuffer.h"

#include "ide/editors/languages/CodeEditCParser.h"

#include <gtest/gtest.h>

#include <ostream>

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
        coloured << QString(text);
        return CodeEditCParser::parseLine(text, out);
    }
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
    EXPECT_EQ(buffer.line(0)->startState, -1);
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
    EXPECT_EQ(buffer.textBetween({ 2, 1 }, { 1, 1 }), "ef\ng");
}

TEST(QCodeBuffer, NextAndPreviousPositions)
{
    const QCodeBuffer buffer = bufferOf({ "", "abc", "", "x", "" });
    const QCodeBuffer five = bufferOf({ "", "", "12345", "" });
    EXPECT_EQ(five.previousPosition({ 3, 0 }, true), (QCodeBufferPosition { 2, 5 }));
    EXPECT_EQ(buffer.previousPosition({ 0, 0 }, true), (QCodeBufferPosition { 0, 0 }));
    EXPECT_EQ(buffer.previousPosition({ 0, 0 }, false), (QCodeBufferPosition { 0, -1 }));
    EXPECT_EQ(buffer.previousPosition({ 1, 2 }, true), (QCodeBufferPosition { 1, 1 }));
    EXPECT_EQ(buffer.nextPosition({ 1, 3 }, true), (QCodeBufferPosition { 2, 0 }));
    EXPECT_EQ(bufferOf({ "", "abc" }).nextPosition({ 1, 3 }, true), (QCodeBufferPosition { 2, 0 }));
    EXPECT_EQ(buffer.nextPosition({ 1, 3 }, false), (QCodeBufferPosition { 1, 4 }));
}

TEST(QCodeBuffer, LineWalk)
{
    QCodeBuffer buffer = bufferOf({ "a", "b", "c" });
    EXPECT_EQ(buffer.line(3), nullptr);
    EXPECT_EQ(buffer.nextLine()->text, "b");
    EXPECT_EQ(buffer.firstLine()->text, "a");
    EXPECT_EQ(buffer.previousLine(), nullptr);
    EXPECT_EQ(buffer.nextLine()->text, "b");
    EXPECT_EQ(buffer.line(2)->text, "c");
    EXPECT_EQ(buffer.previousLine()->text, "b");
    buffer.line(2);
    EXPECT_EQ(buffer.nextLine(), nullptr);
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
