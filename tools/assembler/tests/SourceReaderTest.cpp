/*
 * Feeds short in-memory texts to the assembler's scanner and compares tokens, expansions and
 * diagnostics with literal expectations. The parameterised suites collect a whole text through
 * Reader::tokens and then check the captured error stream, while the single tests call the reader
 * step by step where the state between calls matters: line numbers, nested texts, includes and
 * hooks. The macro tests compile a body with makeMacro and then instantiate it against an argument
 * line. Expected token kinds are written as bare numbers, so renumbering the kinds breaks these
 * lists.
 */
#include "tools/assembler/SourceReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string dataDir = ORV_TEST_DATA;

// The member order matters: diagnostics is built on err and reader on diagnostics, and members are
// initialised in the order of their declaration.
struct Reader {
    std::ostringstream err;
    Diagnostics diagnostics { "has", err };
    SourceReader reader { diagnostics };

    explicit Reader(const std::string& text = std::string(), const std::string& name = "t.s43")
    {
        // An empty text pushes nothing, so a default Reader has no open source. TextLevelLimit
        // needs that to count levels from zero, and IncludeWithoutOpenSourceUsesProgramName to get
        // the message without a file name.
        if (!text.empty())
            reader.pushText(text, name, 0);
    }

    // Every token of the input up to its end, written as kind:text for identifiers and
    // strings, kind:value for numbers.
    std::vector<std::string> tokens(int mode = 1)
    {
        std::vector<std::string> out;
        // The bound keeps a scanner that never reaches its end from hanging the test; the list
        // then stops at 1000 entries and the comparison fails.
        for (int guard = 0; guard < 1000; ++guard) {
            const int kind = reader.nextToken(mode);
            if (kind == TokenEnd)
                break;
            std::string item = std::to_string(kind);
            if (kind == TokenIdentifier || kind == TokenString)
                item += ":" + reader.tokenText();
            else if (kind == TokenInteger)
                item += ":" + std::to_string(reader.tokenValue());
            else if (kind == TokenSingleFloat || kind == TokenDoubleFloat) {
                // Default stream formatting drops trailing zeros and exponents of this size, so
                // 1.5D3 is listed as 6:1500 and 2.0D-1 as 6:0.2.
                std::ostringstream v;
                v << reader.tokenFloat();
                item += ":" + v.str();
            }
            out.push_back(item);
        }
        return out;
    }
};

using Tokens = std::vector<std::string>;

// The errors text is compared with the whole diagnostic output, so an empty one demands that the
// scan reports nothing.
struct TokenCase {
    const char* text;
    Tokens tokens;
    const char* errors;
};

class ReaderTokens : public testing::TestWithParam<TokenCase> { };

TEST_P(ReaderTokens, Scans)
{
    const TokenCase& c = GetParam();
    Reader r(c.text);
    EXPECT_EQ(r.tokens(), c.tokens) << c.text;
    EXPECT_EQ(r.err.str(), c.errors) << c.text;
}

// A hexadecimal number with a suffix must start with a digit: 0FFH is 255, FFH an identifier.
// Values come out as signed 32-bit numbers, so 4294967295 reads as -1. A digit too large for its
// base is reported but still added in: 12A gives 12*10+10 = 130, and 102B gives 1*4+0*2+2 = 6. A
// float without its type letter, or with text after it, yields a float token of value 0.
INSTANTIATE_TEST_SUITE_P(Numbers, ReaderTokens,
    testing::Values(TokenCase { "0FFH 0x1F $1F 1FH 0h10\n",
                        { "4:255", "4:31", "4:31", "4:31", "4:16", "1" }, "" },
        TokenCase { "FFH\n", { "18:FFH", "1" }, "" },
        TokenCase { "101B 0B101 17Q 0Q17 17o 10UL 42\n",
            { "4:5", "4:5", "4:15", "4:15", "4:15", "4:10", "4:42", "1" }, "" },
        TokenCase { "4294967295 0FFFFFFFFH\n", { "4:-1", "4:-1", "1" }, "" },
        TokenCase { "12A\n", { "4:130", "1" }, "t.s43(1): error: badly-formed numeric literal\n" },
        TokenCase { "102B\n", { "4:6", "1" }, "t.s43(1): error: badly-formed numeric literal\n" },
        TokenCase { "1.5F 1.5D3 2.0D-1\n", { "5:1.5", "6:1500", "6:0.2", "1" }, "" },
        TokenCase { "1.5\n", { "6:0", "1" },
            "t.s43(1): error: `F' or `D' required to type floating-point constant\n" },
        TokenCase {
            "1.5FX\n", { "5:0", "1" }, "t.s43(1): error: error in floating-point constant\n" }));

// Octal 0101 is 64+1 and hexadecimal 41 is 4*16+1, both 65, the letter A. An unknown escape loses
// its backslash and keeps its letter. After an overlong character constant the first character
// stands and scanning resumes behind the closing quote, or at the newline if there is none.
INSTANTIATE_TEST_SUITE_P(Strings, ReaderTokens,
    testing::Values(TokenCase { "\"\\0101\\x41\\n\\\"\"\n", { "7:AA\n\"", "1" }, "" },
        TokenCase {
            "\"a\\q\"\n", { "7:aq", "1" }, "t.s43(1): error: unsupported escape sequence \\q\n" },
        TokenCase {
            "\"open\n", { "7:open", "1" }, "t.s43(1): error: string not closed at end of line\n" },
        TokenCase { "'A' '\\t' '\\''\n", { "4:65", "4:9", "4:39", "1" }, "" },
        TokenCase {
            "'AB\n", { "4:65", "1" }, "t.s43(1): error: unterminated character constant\n" },
        TokenCase { "'ABC', x\n", { "4:65", "335", "18:x", "1" },
            "t.s43(1): error: unterminated character constant\n" }));

// In mode 1 a dot starts a name at the beginning of a word, as in .b or .EQ., but is a token of
// its own after a name, a parenthesis or a bracket. A star at the start of a line opens a comment,
// elsewhere it multiplies. A block comment swallows its newlines, so b and c share a line. Input
// without a final newline still ends in a newline token, except when a comment is left open.
INSTANTIATE_TEST_SUITE_P(Words, ReaderTokens,
    testing::Values(TokenCase { "a.b\n", { "18:a", "23", "18:b", "1" }, "" },
        TokenCase { ".b\n", { "18:.b", "1" }, "" },
        TokenCase { "x .EQ. y\n", { "18:x", "18:.EQ.", "18:y", "1" }, "" },
        TokenCase { "(a).f [1].g\n",
            { "19", "18:a", "20", "23", "18:f", "21", "4:1", "22", "23", "18:g", "1" }, "" },
        TokenCase {
            "lab$1 _x@y $ $+2\n", { "18:lab$1", "18:_x@y", "13", "13", "61", "4:2", "1" }, "" },
        TokenCase { "* comment line\n2*3 ; rest\n", { "1", "4:2", "31", "4:3", "1" }, "" },
        TokenCase { "a // rest\nb /* x\n y */ c\n", { "18:a", "1", "18:b", "18:c", "1" }, "" },
        TokenCase { "a /* never closed\n", { "18:a" },
            "t.s43(1): error: multi-line comment not closed at end of file\n" },
        TokenCase { "<> != <= < << >> >= > == = && & || | ^ ~ ! :: : # @ , % / - +\n",
            { "153", "153", "122", "121", "91", "92", "124", "123", "152", "151", "271", "181",
                "301", "241", "211", "17", "24", "332", "331", "333", "334", "335", "33", "32",
                "62", "61", "1" },
            "" },
        TokenCase { "a ` b\n", { "18:a", "18:b", "1" }, "t.s43(1): error: bad character '`'\n" },
        TokenCase { "last", { "18:last", "1" }, "" }));

TEST(SourceReader, EscapeWithoutHexDigitIsReported)
{
    Reader r("\"\\xg\"\n");
    r.tokens();
    EXPECT_EQ(r.err.str(), "t.s43(1): error: bad hexadecimal escape sequence\n");
}

TEST(SourceReader, OverlongNumberIsCut)
{
    // The 130 digits exceed the limit by three. The surplus must be swallowed with the number and
    // not come back as a second one, hence three tokens: the cut number, 7 and the newline.
    Reader r(std::string(130, '1') + " 7\n");
    Tokens t = r.tokens();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[1], "4:7");
    EXPECT_EQ(r.err.str(), "t.s43(1): error: numeric literal too long; maximum 127 characters\n");
}

TEST(SourceReader, ModesDecideBlanksAndDots)
{
    // Mode 0 reports each run of blanks as one token and splits names at dots. Mode 2 drops blanks
    // and keeps dots inside names.
    Reader r("  mov.w  x\n");
    EXPECT_EQ(r.tokens(0), Tokens({ "3", "18:mov", "23", "18:w", "3", "18:x", "1" }));
    Reader r2("mov.w x.y\n");
    EXPECT_EQ(r2.tokens(2), Tokens({ "18:mov.w", "18:x.y", "1" }));
}

TEST(SourceReader, LineNumbersAndNestedTexts)
{
    Reader r("a\nb\n", "outer");
    EXPECT_EQ(r.reader.nextToken(1), TokenIdentifier);
    EXPECT_EQ(r.reader.currentLine(), 1);
    r.reader.nextToken(1);
    // The newline token does not read the next line yet: diagnostics still name line 1.
    EXPECT_EQ(r.reader.currentLine(), 1);
    ASSERT_TRUE(r.reader.pushText("m1\nm2\n", "macro", 10));
    EXPECT_EQ(r.reader.level(), 2);
    EXPECT_EQ(r.tokens(), Tokens({ "18:m1", "1", "18:m2", "1", "18:b", "1" }));
    EXPECT_EQ(r.reader.currentName(), "outer");
    EXPECT_EQ(r.reader.currentLine(), 2);
    EXPECT_EQ(r.reader.level(), 1);
}

TEST(SourceReader, RestOfLineAndSkipLine)
{
    Reader r("CALLM 1, 2 ; c\nnext\n");
    r.reader.nextToken(1);
    // The raw rest comes back with its leading blank, comment and newline. The newline counts as
    // consumed, so the next token is already on the following line.
    EXPECT_EQ(r.reader.restOfLine(), " 1, 2 ; c\n");
    EXPECT_EQ(r.reader.token(), TokenNewline);
    EXPECT_EQ(r.tokens(), Tokens({ "18:next", "1" }));
}

TEST(SourceReader, AngleString)
{
    Reader r("<file.inc> x\n");
    // angleString continues from a less-than token that has just been scanned and replaces it with
    // a string token; scanning then goes on behind the closing bracket.
    EXPECT_EQ(r.reader.nextToken(1), TokenLess);
    r.reader.angleString();
    EXPECT_EQ(r.reader.token(), TokenString);
    EXPECT_EQ(r.reader.tokenText(), "file.inc");
    EXPECT_EQ(r.reader.nextToken(1), TokenIdentifier);
    Reader open("<never\n");
    open.reader.nextToken(1);
    open.reader.angleString();
    EXPECT_EQ(open.err.str(), "t.s43(1): error: string not closed at end of line\n");
}

TEST(SourceReader, DiagnosticForms)
{
    std::ostringstream err;
    Diagnostics diagnostics("has", err);
    SourceReader reader(diagnostics);
    reader.error() << "first" << std::endl;
    reader.pushText("x\n", "src.s43", 0);
    reader.nextToken(1);
    reader.warning() << "shown" << std::endl;
    // Promotion changes both the wording and the counter: the two errors are the first message and
    // the promoted warning. Hiding wins over promotion, so the last warning is neither printed nor
    // counted.
    reader.warningsAreErrors = true;
    reader.warning() << "promoted" << std::endl;
    reader.warningsShown = false;
    reader.warning() << "hidden" << std::endl;
    EXPECT_EQ(err.str(),
        "<no file>(0): error: first\n"
        "src.s43(1): warning: shown\n"
        "src.s43(1): error: promoted\n");
    EXPECT_EQ(diagnostics.errors, 2);
    EXPECT_EQ(diagnostics.warnings, 1);
}

TEST(SourceReader, TextLevelLimit)
{
    Reader r;
    for (int i = 0; i < SourceReader::maxLevel; ++i)
        ASSERT_TRUE(r.reader.pushText("x\n", "m", 0));
    EXPECT_FALSE(r.reader.pushText("x\n", "m", 0));
    EXPECT_EQ(r.err.str(), "m(0): error: exceeded macro instantiation level limit 1024\n");
}

TEST(SourceReader, IncludeSearchOrder)
{
    Reader r("x\n");
    r.reader.userSearch.add(dataDir + "/include/user");
    r.reader.systemSearch.add(dataDir + "/include/system");
    ASSERT_TRUE(r.reader.openInclude("common.inc", false));
    // Collecting the tokens runs through the include and the outer text as well, so the next
    // include is opened after the input has ended.
    EXPECT_EQ(r.tokens().front(), "18:USERDEF");
    ASSERT_TRUE(r.reader.openInclude("common.inc", true));
    EXPECT_EQ(r.reader.nextToken(1), TokenIdentifier);
    EXPECT_EQ(r.reader.tokenText(), "SYSDEF");
    EXPECT_EQ(r.reader.currentName(),
        std::filesystem::path(dataDir + "/include/system/common.inc").lexically_normal().string());
    // This is the third successful open but only the second distinct file, so includeSet stays at
    // 2. The line is 0 until a token is read.
    ASSERT_TRUE(r.reader.openInclude("common.inc", false));
    EXPECT_EQ(r.reader.currentLine(), 0);
    EXPECT_EQ(r.reader.includeSet.size(), 2u);
    EXPECT_FALSE(r.reader.openInclude("missing.inc", false));
    EXPECT_EQ(
        r.err.str(), r.reader.currentName() + "(0): error: can't access file 'missing.inc'\n");
}

TEST(SourceReader, IncludeWithoutOpenSourceUsesProgramName)
{
    Reader r;
    EXPECT_FALSE(r.reader.openInclude("missing.inc", false));
    EXPECT_EQ(r.err.str(), "has: can't access file missing.inc\n");
}

// Records announced source names and answers symbol lookups with each of the three results; value
// is written only for SIZE, the one name that is found.
class RecordingHooks : public SourceReaderHooks {
public:
    void sourceFile(const std::string& name) override { files.push_back(name); }
    SymbolLookup symbolValue(const std::string& name, int64_t& value) override
    {
        if (name == "SIZE") {
            value = -42;
            return SymbolLookup::Found;
        }
        if (name == "LABEL")
            return SymbolLookup::NotAbsolute;
        return SymbolLookup::Missing;
    }
    std::vector<std::string> files;
};

TEST(SourceReader, DebugInfoAnnouncesSources)
{
    Reader r;
    RecordingHooks hooks;
    r.reader.setHooks(&hooks);
    r.reader.debugInfo = true;
    r.reader.pushText("a\n", "/abs/outer.s43", 0);
    r.reader.pushText("b\n", "/abs/inner.s43", 0);
    r.tokens();
    // The outer name appears twice because the reader announces it again when the inner text is
    // used up and scanning returns to it.
    EXPECT_EQ(hooks.files,
        std::vector<std::string>({ "/abs/outer.s43", "/abs/inner.s43", "/abs/outer.s43" }));
}

// The count is taken from the same list the body is compiled with, so the argument check in
// instantiateMacro and the body agree.
AssemblerMacro makeMacro(
    SourceReader& reader, const std::string& body, const std::vector<std::string>& parameters)
{
    AssemblerMacro macro;
    macro.name = "M";
    macro.parameterCount = static_cast<int>(parameters.size());
    macro.body = reader.compileMacroBody(body, parameters);
    return macro;
}

struct MacroCase {
    const char* arguments;
    const char* expansion;
    const char* errors;
};

class MacroArguments : public testing::TestWithParam<MacroCase> { };

TEST_P(MacroArguments, Expand)
{
    const MacroCase& c = GetParam();
    Reader r("x\n");
    r.reader.nextToken(1);
    AssemblerMacro macro = makeMacro(r.reader, " MOV a,b\n", { "a", "b" });
    EXPECT_EQ(r.reader.instantiateMacro(macro, c.arguments), c.expansion) << c.arguments;
    EXPECT_EQ(r.err.str(), c.errors) << c.arguments;
}

// A trailing comma adds no argument, but an empty one in the middle counts, so 1,,2 makes three.
// Blanks vanish even inside quotes. An escaped quote does not end a string, while a semicolon
// starts a comment even within one and leaves it unterminated. A failed call expands to an empty
// text.
INSTANTIATE_TEST_SUITE_P(Cases, MacroArguments,
    testing::Values(MacroCase { " 1, 2\n", " MOV 1,2\n", "" },
        MacroCase { "1,2,\n", " MOV 1,2\n", "" },
        MacroCase { "r 4 , #\"a b\" ; comment\n", " MOV r4,#\"ab\"\n", "" },
        MacroCase { "\"a\\\",b\",c\n", " MOV \"a\\\",b\",c\n", "" },
        MacroCase { "1,,2\n", "", "t.s43(1): error: MACRO M expected 2 arguments, got 3\n" },
        MacroCase { "\"x;y\",2\n", "", "t.s43(1): error: MACRO passed unterminated string\n" },
        MacroCase { "\n", "", "t.s43(1): error: MACRO M expected 2 arguments, got 0\n" }));

TEST(SourceReaderMacros, UniqueNumbersCountInstantiations)
{
    Reader r("x\n");
    // The question mark becomes the number of the instantiation, the same throughout one
    // expansion, so a label and the jump to it match.
    AssemblerMacro macro = makeMacro(r.reader, "L?: JMP L?\n", {});
    EXPECT_EQ(r.reader.instantiateMacro(macro, ""), "L0: JMP L0\n");
    EXPECT_EQ(r.reader.instantiateMacro(macro, ""), "L1: JMP L1\n");
    EXPECT_EQ(r.reader.instantiationCount(), 2);
}

TEST(SourceReaderMacros, SegmentsAndSymbolValues)
{
    Reader r("x\n");
    r.reader.nextToken(1);
    RecordingHooks hooks;
    r.reader.setHooks(&hooks);
    // The double hash joins its neighbours and disappears, while a single $ or # stays in front of
    // the replaced parameter. A symbol that is not absolute or not found is reported and expands
    // to nothing, which leaves the two slashes after -42; the rest of the line is still expanded.
    AssemblerMacro macro = makeMacro(r.reader, "p##_x $p #p $$SIZE/$$LABEL/$$NONE 1p\n", { "p" });
    EXPECT_EQ(r.reader.instantiateMacro(macro, "Q"), "Q_x $Q #Q -42// 1Q\n");
    EXPECT_EQ(r.err.str(),
        "t.s43(1): error: absolute assemble-time constant need for MACRO symbol value\n"
        "t.s43(1): error: reference to non-existent symbol NONE\n");
}

TEST(SourceReaderMacros, SplitItems)
{
    Reader r;
    EXPECT_EQ(r.reader.splitItems(" a, b c ,d ; x\n", false),
        std::vector<std::string>({ "a", "bc", "d" }));
    EXPECT_EQ(r.reader.splitItems("a,,b,\n", false), std::vector<std::string>({ "a", "", "b" }));
    // With the flag set, a string is split into one character constant per character, and a single
    // quote gets a backslash; without it the string stays one item.
    EXPECT_EQ(
        r.reader.splitItems("\"ab\",c\n", true), std::vector<std::string>({ "'a'", "'b'", "c" }));
    EXPECT_EQ(
        r.reader.splitItems("\"ab\",c\n", false), std::vector<std::string>({ "\"ab\"", "c" }));
    EXPECT_EQ(r.reader.splitItems("\"'\"\n", true), std::vector<std::string>({ "'\\''" }));
}

} // namespace
