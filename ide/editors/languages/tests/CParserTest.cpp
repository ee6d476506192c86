/*
 * Runs the C parser over single lines and compares the marked-up result and the state it leaves.
 * That state is what the next line would start from: 0 is plain code, 1 an open comment, and a
 * quote character an open literal. The colour helper sets it before each line, so cases do not
 * depend on their order.
 */
#include "ide/editors/languages/CodeEditCParser.h"
#include "ide/editors/languages/tests/MarkedUp.h"

#include <gtest/gtest.h>

TEST(CParser, ColoursEachKindOfToken)
{
    struct Case {
        std::int32_t start;
        const char* line;
        const char* expected;
        std::int32_t end;
    };
    const Case cases[] = {
        { 0, "int x; // hi", "{3}int{0} x{7};{0} {2}// hi", 0 },
        { 0, "bitor sfrw Int", "{3}bitor{0} {3}sfrw{0} Int", 0 },
        { 0, "__interrupt void _Bool", "{3}__interrupt{0} {3}void{0} {3}_Bool", 0 },
        { 0, "_x $y @z", "{7}_{0}x $y @z", 0 },
        { 0, "#define N 1", "{6}#define{0} N {1}1", 0 },
        { 0, "#include <stdio.h>", "{6}#include{0} {7}<{0}stdio{7}.{0}h{7}>", 0 },
        { 0, "x=#y;", "x{7}={6}#y{7};", 0 },
        { 0, "####################", "{6}####################", 0 },
        { 0, "0x1F+1.5", "{1}0x1F{7}+{1}1{7}.{1}5", 0 },
        { 0, "s = \"a<b\";", "s {7}={0} {1}\"a<b\"{7};", 0 },
        { 0, "'\\'' x", "{1}'\\''{0} x", 0 },
        { 0, "\"open", "{1}\"open", 0 },
        { 0, "\"open\\", "{1}\"open\\", '"' },
        { 0, "a /* b", "a {2}/* b", 1 },
        { 0, "/*/ still", "{2}/*/ still", 1 },
        { 0, "/**/x", "{2}/**/{0}x", 0 },
        { 1, " x */ y", "{2} x */{0} y", 0 },
        { 1, "", "", 1 },
        { '"', "", "", '"' },
        { '"', "rest\" x", "{1}rest\"{0} x", 0 },
        { '"', "/* not a comment", "{1}/* not a comment", 0 },
        { '\'', "c' 'd\\", "{1}c'{0} {1}'d\\", '\'' },
    };
    CodeEditCParser parser;
    for (const Case& c : cases) {
        const Coloured result = colour(parser, c.start, QString::fromUtf8(c.line));
        EXPECT_EQ(result.text, QString::fromUtf8(c.expected)) << c.line;
        EXPECT_EQ(result.state, c.end) << c.line;
    }
}

TEST(CParser, NullTextWritesOnlyTheEndAndKeepsTheState)
{
    CodeEditCParser parser;
    parser.setState(1);
    QChar out[2] = { QChar(u'x'), QChar(u'x') };
    // The returned pointer is one past the end character, so a line with no text still counts as
    // one QChar.
    EXPECT_EQ(parser.parseLine(nullptr, out), out + 1);
    EXPECT_EQ(out[0].unicode(), 0);
    EXPECT_EQ(parser.state(), 1);
}

TEST(CParser, WorstCaseLinesStayWithinTheBound)
{
    CodeEditCParser parser;
    // In "a;" the class changes at every character: 10,000 characters take 9,999 markers of two
    // QChars and the end character, 29,999 in all.
    for (const QString& line : { QString("a;").repeated(5000), QString("1a\"").repeated(300),
             QString(";#").repeated(4000) }) {
        const Coloured result = colour(parser, 0, line);
        EXPECT_LE(result.written, CodeEditParser::outputCapacity(line.size()));
    }
}

TEST(CParser, WordListsAndDelimiters)
{
    CodeEditCParser parser;
    EXPECT_EQ(parser.keywords().size(), 83);
    // Words after a # get class 6 without this list, as "#y" shows in the first test.
    EXPECT_TRUE(parser.preprocessorWords().isEmpty());
    for (const char* bracket : { "\\{", "\\}", "\\[", "\\]", "\\(", "\\)" })
        EXPECT_TRUE(parser.delimiters().contains(QLatin1String(bracket))) << bracket;
}
