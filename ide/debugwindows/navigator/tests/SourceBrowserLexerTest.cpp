/*
 * Feeds short pieces of C and C++ text to the lexer and checks the token codes, the kept text, the
 * line numbers and the comments that come back. The tests pull tokens one at a time until the end
 * code, and the queries for text, line and comment describe the state after the latest pull. That
 * is why the order of calls matters in the tests that mix the two.
 */
#include "ide/debugwindows/navigator/SourceBrowserLexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace T = SourceBrowserToken;

// Collects the codes up to the end code, which is not stored, so text without tokens gives an
// empty vector. Punctuation appears as its own character value.
std::vector<int> codes(const QByteArray& text)
{
    SourceBrowserLexer lexer(text);
    std::vector<int> found;
    for (int code = lexer.nextToken(); code != T::End; code = lexer.nextToken())
        found.push_back(code);
    return found;
}

TEST(SourceBrowserLexer, TokenTable)
{
    struct Case {
        const char* text;
        std::vector<int> codes;
    };
    // Some rows pin down choices that are easy to break. A fraction such as 1.5 is three tokens,
    // keywords are case-sensitive, and words such as inline vanish. A # that starts a line drops
    // the whole line, but in mid-line only the # itself goes. Neighbouring strings merge into one
    // token, even across a newline, and an unclosed string stops at the end of its line.
    const Case cases[] = {
        { "0x1F", { T::Number } },
        { "1.5", { T::Number, '.', T::Number } },
        { "a::b", { T::Identifier, T::Scope, T::Identifier } },
        { "...", { T::Ellipsis } },
        { "a: b", { T::Identifier, ':', T::Identifier } },
        { "signals public protected private", { T::Public, T::Public, T::Protected, T::Private } },
        { "inline Q_OBJECT slots", {} },
        { "Class CLASS class", { T::Identifier, T::Identifier, T::Class } },
        { "__interrupt __qzr_interrupt __monitor __toplevel __interrupts",
            { T::Interrupt, T::Interrupt, T::Interrupt, T::Interrupt, T::Identifier } },
        { "extern const volatile union static virtual enum typedef friend struct operator "
          "template throw namespace",
            { T::Extern, T::Const, T::Volatile, T::Union, T::Static, T::Virtual, T::Enum,
                T::Typedef, T::Friend, T::Struct, T::Operator, T::Template, T::Throw,
                T::Namespace } },
        { "!&()*+,-;<=>?[]^{}~/",
            { '!', '&', '(', ')', '*', '+', ',', '-', ';', '<', '=', '>', '?', '[', ']', '^', '{',
                '}', '~', '/' } },
        { "a || b $ % @ \\ ` \x01 \x7f \xff", { T::Identifier, T::Identifier } },
        { "#include <x.h>\nint", { T::Identifier } },
        { "a # b", { T::Identifier, T::Identifier } },
        { "x // comment ; y\nz", { T::Identifier, T::Identifier } },
        { "x /* ; */ y", { T::Identifier, T::Identifier } },
        { "'a' '\\'' L'x' '\\x41' '\\101'",
            { T::Number, T::Number, T::Number, T::Number, T::Number } },
        { "\"a\\\"b;\" c", { T::String, T::Identifier } },
        { "\"runs to the end\nx", { T::String, T::Identifier } },
        { "\"one\" \"two\"", { T::String } },
        { "\"one\"\n  \"two\" x", { T::String, T::Identifier } },
        { "L\"wide\" Lz", { T::String, T::Identifier } },
        { "", {} },
        { "/* never closed", {} },
    };
    for (const Case& c : cases) {
        // Names the failing row by its text, since all rows share one expectation.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(codes(c.text), c.codes);
    }
}

TEST(SourceBrowserLexer, WordsAndCharactersKeepTheirTextOthersLeaveTheLastOne)
{
    SourceBrowserLexer lexer("name 42 :: \"s\" ;");
    EXPECT_EQ(lexer.nextToken(), T::Identifier);
    EXPECT_EQ(lexer.tokenText(), QStringLiteral("name"));
    EXPECT_EQ(lexer.nextToken(), T::Number);
    // The number leaves tokenText() at the earlier word; only tokenSource() follows it. A caller
    // that needs a literal as written must use the latter.
    EXPECT_EQ(lexer.tokenText(), QStringLiteral("name"));
    EXPECT_EQ(lexer.tokenSource(), QStringLiteral("42"));
    EXPECT_EQ(lexer.nextToken(), T::Scope);
    EXPECT_EQ(lexer.tokenSource(), QStringLiteral("::"));
    EXPECT_EQ(lexer.nextToken(), T::String);
    EXPECT_EQ(lexer.tokenText(), QStringLiteral("name"));
    EXPECT_EQ(lexer.nextToken(), ';');
    EXPECT_EQ(lexer.tokenText(), QStringLiteral(";"));
    EXPECT_EQ(lexer.nextToken(), T::End);
    // Asking again after the end is allowed and gives the end code once more.
    EXPECT_EQ(lexer.nextToken(), T::End);
}

TEST(SourceBrowserLexer, CountsLines)
{
    struct Case {
        const char* text;
        int lastTokenLine;
    };
    const Case cases[] = {
        { "x", 1 },
        { "\n\nx", 3 },
        { "/* a\n b\n c */ x", 3 },
        { "#define A\n#define B\nx", 3 },
        // The continuation lines of a directive count, so later lines stay true.
        { "#define TWICE(x) \\\n    ((x) * 2)\nx", 3 },
        { "  # pragma\nx", 2 },
        { "a\r\nx", 3 },
        { "\"one\"\n\"two\" x", 2 },
        { "// line\nx", 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SourceBrowserLexer lexer(c.text);
        // The line is read inside the loop, before the end code arrives, so it belongs to the last
        // real token. Counting starts at 1, so 0 would mean that no token was found.
        int line = 0;
        while (lexer.nextToken() != T::End)
            line = lexer.tokenLine();
        EXPECT_EQ(line, c.lastTokenLine);
    }
}

TEST(SourceBrowserLexer, KeepsTheLastBlockCommentWithItsOpeningLine)
{
    SourceBrowserLexer lexer("a\n/* first */\nb /* second\n  spans\n  three */ c");
    // Before any comment has been passed the line is -1.
    EXPECT_EQ(lexer.commentLine(), -1);
    EXPECT_EQ(lexer.nextToken(), T::Identifier);
    EXPECT_EQ(lexer.nextToken(), T::Identifier);
    // Fetching b has already passed the first comment, but not the second, which stands after b. A
    // comment is therefore available together with the token that follows it.
    EXPECT_EQ(lexer.comment(), QStringLiteral(" first "));
    EXPECT_EQ(lexer.commentLine(), 2);
    EXPECT_EQ(lexer.tokenLine(), 3);
    EXPECT_EQ(lexer.nextToken(), T::Identifier);
    EXPECT_EQ(lexer.comment(), QStringLiteral(" second\n  spans\n  three "));
    EXPECT_EQ(lexer.commentLine(), 3);
    EXPECT_EQ(lexer.tokenLine(), 5);
}

TEST(SourceBrowserLexer, ReadsInPlaceOrFromACopyAlike)
{
    const char* text = "int f(char *s); /* c */";
    // Built from a C string, the array stops at the terminator; the NUL and the g are then added
    // as real content.
    QByteArray bytes(text);
    // Bytes after an embedded NUL are still read from a copy; the NUL itself is skipped.
    bytes.append('\0').append("g");
    SourceBrowserLexer lexer(text);
    std::vector<int> inPlace;
    for (int code = lexer.nextToken(); code != T::End; code = lexer.nextToken())
        inPlace.push_back(code);
    // The eight are int, f, (, char, *, s, ) and the semicolon; the trailing comment adds none.
    // The g in the longer text accounts for the one identifier added next.
    EXPECT_EQ(inPlace.size(), 8u);
    inPlace.push_back(T::Identifier);
    EXPECT_EQ(codes(bytes), inPlace);
}

} // namespace
