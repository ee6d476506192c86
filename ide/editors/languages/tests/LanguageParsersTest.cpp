/*
 * Runs each language parser through one table of lines and compares the marked-up text and the
 * state left at the end. makeParser turns a Language into a parser, and colour sets the start
 * state, runs parseLine and reads the state back. States are the parser's own numbers: in XML 1 is
 * an open comment, 2 an open tag and 4 an open attribute value, while Assembly and VHDL use the
 * quote character itself for a continued literal. Later tests carry the state across lines, pass
 * null text, measure dense lines and pin the word lists.
 */
#include "ide/editors/languages/CodeEditAssemblyParser.h"
#include "ide/editors/languages/CodeEditBatchParser.h"
#include "ide/editors/languages/CodeEditCParser.h"
#include "ide/editors/languages/CodeEditJavaParser.h"
#include "ide/editors/languages/CodeEditJavaScriptParser.h"
#include "ide/editors/languages/CodeEditSVFParser.h"
#include "ide/editors/languages/CodeEditVHDLParser.h"
#include "ide/editors/languages/CodeEditXMLParser.h"
#include "ide/editors/languages/tests/MarkedUp.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

enum Language { Assembly, SVF, VHDL, XML, Java, JavaScript, Batch };

std::unique_ptr<CodeEditParser> makeParser(Language language)
{
    switch (language) {
    case Assembly:
        return std::make_unique<CodeEditAssemblyParser>();
    case SVF:
        return std::make_unique<CodeEditSVFParser>();
    case VHDL:
        return std::make_unique<CodeEditVHDLParser>();
    case XML:
        return std::make_unique<CodeEditXMLParser>();
    case Java:
        return std::make_unique<CodeEditJavaParser>();
    case JavaScript:
        return std::make_unique<CodeEditJavaScriptParser>();
    case Batch:
        return std::make_unique<CodeEditBatchParser>();
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above.
    return nullptr;
}

struct Case {
    Language language;
    std::int32_t start;
    const char* line;
    const char* expected;
    std::int32_t end;
};

} // namespace

TEST(LanguageParsers, ColourLinesExactly)
{
    // Some rows fix less obvious rules. An assembly word in column 0 is a label, so "mov" stays
    // plain there and takes class 3 after a blank. In VHDL a single quote with no closing one is
    // an operator, as in clk'event. XML writes a marker even for an empty line and may write
    // several in a row: "ab <" gives five markers, so 10 + 4 + 1 = 15 QChars for four characters.
    const Case cases[] = {
        { Assembly, 0, "label: mov.w r5, R6", "label{7}: {3}mov.w {8}r5{7}, {8}R6", 0 },
        { Assembly, 0, "#include \"x.h\" ; no", "{6}#include \"x.h\" ; no", 0 },
        { Assembly, 0, " #include \"x.h\"", " {7}#{3}include {1}\"x.h\"", 0 },
        { Assembly, 0, "mov", "mov", 0 },
        { Assembly, 0, "\tmov r0, R0", "\t{3}mov {8}r0{7}, {8}R0", 0 },
        { Assembly, 0, " jmp $ ; loop", " {3}jmp {7}$ {2}; loop", 0 },
        { Assembly, 0, " mov #$FF, &P1OUT // c", " {3}mov {7}#{1}$FF{7}, &{0}P1OUT {2}// c", 0 },
        { Assembly, 0, "x: .word 10h, 0x1F", "x{7}: {3}.word {1}10h{7}, {1}0x1F", 0 },
        { Assembly, 0, "a /* b", "a {2}/* b", 1 },
        { Assembly, 1, "#x */ add r1, Sp", "{2}#x */ {3}add {8}r1{7}, {0}Sp", 0 },
        { Assembly, 0, "s: .byte \"ab\\", "s{7}: {3}.byte {1}\"ab\\", '"' },
        { Assembly, '"', "cd\" ; x", "{1}cd\" {2}; x", 0 },
        { Assembly, 1, "", "", 1 },
        { SVF, 0, "SIR 8 TDI (FF);", "{3}SIR {1}8 {3}TDI {7}({1}FF{7});", 0 },
        { SVF, 0, "ENDSTATE IDLE;", "{3}ENDSTATE {6}IDLE{7};", 0 },
        { SVF, 0, "! comment", "{2}! comment", 0 },
        { SVF, 0, "RUNTEST 1E3 TCK; // x", "{3}RUNTEST {1}1E3 {6}TCK{7}; {2}// x", 0 },
        { SVF, 0, "\tHz", "\t{6}Hz", 0 },
        { VHDL, 0, "if clk'event then", "{3}if {0}clk{7}'{0}event {3}then", 0 },
        { VHDL, 0, "x <= 'a';", "x {7}<= {1}'a'{7};", 0 },
        { VHDL, 0, "a 'b", "a {7}'{0}b", 0 },
        { VHDL, 0, "disconnect ENTITY -- c", "{3}disconnect {0}ENTITY {2}-- c", 0 },
        { VHDL, 0, "s <= \"open", "s {7}<= {1}\"open", 0 },
        { VHDL, 0, "s <= \"open\\", "s {7}<= {1}\"open\\", '"' },
        { VHDL, '"', "rest\" & x", "{1}rest\" {7}& {0}x", 0 },
        { VHDL, '"', "", "", '"' },
        { VHDL, 0, "x := 16#FF#;", "x {7}:= {1}16{7}#{0}FF{7}#;", 0 },
        { XML, 0, "<a b=\"c\">t</a>", "{0}{3}<{5}a b={1}\"c\"{5}{3}>{0}{0}t{3}</{5}a{3}>{0}", 0 },
        { XML, 0, "<!-- open", "{0}{3}<!{2}-- open", 1 },
        { XML, 1, "middle", "{2}middle", 1 },
        { XML, 1, "end --> x", "{2}end --{3}>{0}{0} {0}x", 0 },
        { XML, 0, "ab <", "{0}{0}a{0}b{0} {3}<", 2 },
        { XML, 2, "x='y'/>", "{5}x='y'{3}/>{0}", 0 },
        { XML, 0, "<?xml v=\"1\"?>", "{0}{3}<?xml v=\"1\"?>{0}", 0 },
        { XML, 0, "<!DOCTYPE x>", "{0}{3}<{5}!DOCTYPE x{3}>{0}", 0 },
        { XML, 4, "long\" y=\"", "{1}long\"{5} y={1}\"", 4 },
        { XML, 0, "", "{0}", 0 },
        { XML, 3, "", "{3}", 3 },
        { Java, 0, "null Null", "{3}null{0} Null", 0 },
        { JavaScript, 0, "function null", "{3}function{0} null", 0 },
        { Batch, 0, "echo ECHO rem x", "{3}echo{0} ECHO {3}rem{0} x", 0 },
    };
    for (const Case& c : cases) {
        // A new parser for each row, so a row can inherit nothing from the one before.
        const auto parser = makeParser(c.language);
        const Coloured result = colour(*parser, c.start, QString::fromUtf8(c.line));
        EXPECT_EQ(result.text, QString::fromUtf8(c.expected)) << c.line;
        EXPECT_EQ(result.state, c.end) << c.line;
    }
}

TEST(LanguageParsers, XmlCommentOverThreeLinesColoursTheMiddleLineAsComment)
{
    CodeEditXMLParser parser;
    // The state is handed from line to line by the test: 0 goes in, 1 comes out of the first two
    // lines, and the third brings it back to 0.
    std::int32_t state = 0;
    QStringList lines;
    for (const char* line : { "<a><!-- one", "two", "three --></a>" }) {
        const Coloured result = colour(parser, state, QString::fromUtf8(line));
        lines << result.text;
        state = result.state;
    }
    EXPECT_TRUE(lines[1].startsWith("{2}"));
    EXPECT_EQ(lines[2], "{2}three --{3}>{0}{3}</{5}a{3}>{0}");
    EXPECT_EQ(state, 0);
}

TEST(LanguageParsers, NullTextWritesOnlyTheEndAndKeepsTheState)
{
    for (Language language : { Assembly, SVF, VHDL, XML }) {
        const auto parser = makeParser(language);
        // State 2 has a meaning for XML but is not among the states the fuzz targets allow the
        // other three; null text must leave it alone in all four.
        parser->setState(2);
        QChar out[2] = { QChar(u'x'), QChar(u'x') };
        EXPECT_EQ(parser->parseLine(nullptr, out), out + 1) << language;
        EXPECT_EQ(out[0].unicode(), 0);
        EXPECT_EQ(parser->state(), 2);
    }
}

TEST(LanguageParsers, WorstCaseLinesStayWithinTheBound)
{
    for (Language language : { Assembly, SVF, VHDL, XML }) {
        const auto parser = makeParser(language);
        // Each pattern mixes signs, brackets or quotes with letters or digits so that markers pile
        // up. outputCapacity is given only the length, so one bound has to hold for every pattern
        // and parser.
        for (const QString& line : { QString("<a>").repeated(3000), QString("</>").repeated(3000),
                 QString("<\"\"a/>").repeated(2000), QString("a;").repeated(5000),
                 QString(" $1,").repeated(2000), QString("a'").repeated(4000) }) {
            // State 2 starts XML inside a tag, where the same text is split differently.
            for (std::int32_t start : { 0, 2 }) {
                const Coloured result = colour(*parser, start, line);
                EXPECT_LE(result.written, CodeEditParser::outputCapacity(line.size()))
                    << language << " " << line.left(6).toStdString();
            }
        }
    }
}

TEST(LanguageParsers, WordListsAndDelimiters)
{
    EXPECT_EQ(CodeEditJavaParser().keywords().size(), 50);
    EXPECT_EQ(CodeEditJavaScriptParser().keywords().size(), 56);
    EXPECT_EQ(CodeEditBatchParser().keywords().size(), 34);
    EXPECT_EQ(CodeEditVHDLParser().keywords().size(), 95);
    EXPECT_EQ(CodeEditAssemblyParser().registers().size(), 38);
    // Instructions get class 3 all the same, by where they stand in the line, as the two rows for
    // "mov" show.
    EXPECT_TRUE(CodeEditAssemblyParser().keywords().isEmpty());
    EXPECT_EQ(CodeEditSVFParser().commandWords().size(), 20);
    EXPECT_EQ(CodeEditSVFParser().parameterWords().size(), 26);
    // Each delimiter has a backslash before it, written as two in these C++ literals.
    EXPECT_EQ(CodeEditXMLParser().delimiters(), "\\<\\>");
    EXPECT_EQ(CodeEditVHDLParser().delimiters(), "\\{\\}\\[\\]\\(\\)");
}
