/*
 * Feeds short source texts to ESCompiler's scanner and compares the tokens, decoded literals and
 * line numbers with expected lists. Most tests go through lex(), which calls nextToken() up to the
 * end token and copies out the compiler's state after each call, because that state describes just
 * the latest token. The error test runs whole scripts through ScriptHarness instead, since a
 * malformed token reaches the caller as a thrown SyntaxError with the line in its message.
 */
#include "ScriptHarness.h"

#include "script/ESCompiler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// tokens and lines run in parallel, with one entry per token, the end token included. numbers and
// names are packed: their index counts number or name tokens, not positions in tokens.
struct Lexed {
    std::vector<int> tokens;
    std::vector<double> numbers;
    std::vector<QString> names;
    std::vector<int> lines;
};

Lexed lex(ESContext* context, const QString& text)
{
    ESCompiler compiler(context);
    compiler.setSource(text);
    Lexed out;
    for (;;) {
        const int t = compiler.nextToken();
        out.tokens.push_back(t);
        // Read after nextToken(), so it is the line the scanner has reached once the token is
        // consumed.
        out.lines.push_back(compiler.line);
        if (t == TokenNumber)
            out.numbers.push_back(compiler.tokenNumber());
        // For identifiers and strings alike, tokenValue is an atom index, and the decoded text
        // comes from the atom table. Keywords have tokens of their own and leave no entry in
        // names.
        if (t == TokenIdentifier || t == TokenString)
            out.names.push_back(ESContext::atomAt(uint32_t(compiler.tokenValue))->text);
        if (t == TokenEnd)
            return out;
    }
}

// The scanner takes the longest operator that fits at each point, so "i+++j" is ++ and then +,
// never + and then ++. One-character operators are their own character code, which is why '+'
// stands among the Token constants. A comment that is never closed runs to the end of input
// without an error token.
TEST(Lexer, OperatorsAreMatchedLongestFirst)
{
    ScriptHarness h;
    const struct {
        const char* text;
        std::vector<int> tokens;
    } cases[] = {
        { "a!==b", { TokenIdentifier, TokenStrictNe, TokenIdentifier, TokenEnd } },
        { "a!=b", { TokenIdentifier, TokenNe, TokenIdentifier, TokenEnd } },
        { "x>>>=1", { TokenIdentifier, TokenUShrAssign, TokenNumber, TokenEnd } },
        { "x>>=y>>z>=w",
            { TokenIdentifier, TokenShrAssign, TokenIdentifier, TokenShr, TokenIdentifier, TokenGe,
                TokenIdentifier, TokenEnd } },
        { "a<<=b<=c<<d",
            { TokenIdentifier, TokenShlAssign, TokenIdentifier, TokenLe, TokenIdentifier, TokenShl,
                TokenIdentifier, TokenEnd } },
        { "i+++j", { TokenIdentifier, TokenIncrement, '+', TokenIdentifier, TokenEnd } },
        { "a&&b||c&=d|=e^=f",
            { TokenIdentifier, TokenAndAnd, TokenIdentifier, TokenOrOr, TokenIdentifier,
                TokenAndAssign, TokenIdentifier, TokenOrAssign, TokenIdentifier, TokenXorAssign,
                TokenIdentifier, TokenEnd } },
        { "a===b==c",
            { TokenIdentifier, TokenStrictEq, TokenIdentifier, TokenEq, TokenIdentifier,
                TokenEnd } },
        { "x.5", { TokenIdentifier, TokenNumber, TokenEnd } },
        { "", { TokenEnd } },
        { "$x _y", { TokenIdentifier, TokenIdentifier, TokenEnd } },
        { "while typeof true", { TokenWhile, TokenTypeof, TokenTrue, TokenEnd } },
        { "a // comment\nb /* block\n */ c",
            { TokenIdentifier, TokenIdentifier, TokenIdentifier, TokenEnd } },
        { "a /* never closed", { TokenIdentifier, TokenEnd } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(lex(h.context.get(), QString::fromLatin1(c.text)).tokens, c.tokens) << c.text;
}

// tokenCount includes the end token, so 2 means the whole text was one number. A leading zero
// starts an octal literal: 0777 is 7*64 + 7*8 + 7 = 511. In "08" the 8 is no octal digit, so 0
// ends there and 8 starts a second number, which makes three tokens.
TEST(Lexer, NumberLiterals)
{
    ScriptHarness h;
    const struct {
        const char* text;
        std::vector<double> numbers;
        int tokenCount;
    } cases[] = {
        { "010", { 8 }, 2 },
        { "0x1f", { 31 }, 2 },
        { "0X1F", { 31 }, 2 },
        { "1.5e3", { 1500 }, 2 },
        { "1.", { 1 }, 2 },
        { ".5", { 0.5 }, 2 },
        { "08", { 0, 8 }, 3 },
        { "1e", { 1 }, 3 },
        { "1e+", { 1 }, 4 },
        { "0", { 0 }, 2 },
        { "1e-2", { 0.01 }, 2 },
        { "0.25", { 0.25 }, 2 },
        { "0777", { 511 }, 2 },
        { "123456789", { 123456789 }, 2 },
    };
    for (const auto& c : cases) {
        const Lexed l = lex(h.context.get(), QString::fromLatin1(c.text));
        EXPECT_EQ(l.numbers, c.numbers) << c.text;
        EXPECT_EQ(int(l.tokens.size()), c.tokenCount) << c.text;
    }
    const Lexed hexAlone = lex(h.context.get(), QStringLiteral("0X"));
    ASSERT_EQ(hexAlone.numbers.size(), 1u);
    // NaN is unequal to itself, so this case cannot sit in the table, where the vectors are
    // compared with ==.
    EXPECT_TRUE(std::isnan(hexAlone.numbers[0]));
    const Lexed exponent = lex(h.context.get(), QStringLiteral("1e+"));
    // An exponent without digits is not part of the number: the scanner stops after 1, and the e
    // and the + are read again as tokens.
    EXPECT_EQ(exponent.tokens, (std::vector<int> { TokenNumber, TokenIdentifier, '+', TokenEnd }));
}

// The backslashes are doubled for C++, so the scanner sees '\x41'. An octal escape stops before it
// would exceed one byte: \400 would be 256, so it is read as \40, a space, followed by the
// character 0. An escape letter without a meaning here, v included, stands for itself.
TEST(Lexer, StringEscapes)
{
    ScriptHarness h;
    const struct {
        const char* text;
        QString value;
    } cases[] = {
        { "'\\x41\\102\\u0043'", QStringLiteral("ABC") },
        { "'\\101'", QStringLiteral("A") },
        { "'\\400'", QStringLiteral(" 0") },
        { "'\\b\\f\\n\\r\\t'", QStringLiteral("\b\f\n\r\t") },
        { "'\\v\\q'", QStringLiteral("vq") },
        { "\"it's \\\"q\\\"\"", QStringLiteral("it's \"q\"") },
        { "'a\\\nb'", QStringLiteral("a\nb") },
        { "'\\x80'", QString(QChar(0x80)) },
        { "'\\0'", QString(QChar(0)) },
    };
    for (const auto& c : cases) {
        const Lexed l = lex(h.context.get(), QString::fromLatin1(c.text));
        // Stops the test unless there is exactly one string, since the next check reads names[0].
        ASSERT_EQ(l.names.size(), 1u) << c.text;
        EXPECT_EQ(l.names[0], c.value) << c.text;
    }
}

TEST(Lexer, LineNumbers)
{
    ScriptHarness h;
    // Line feed counts, a carriage return alone does not, CR LF counts once, and line
    // feeds inside block comments count.
    const Lexed l = lex(h.context.get(), QStringLiteral("a\nb\rc\r\nd /*\n\n*/ e"));
    EXPECT_EQ(l.lines, (std::vector<int> { 1, 2, 2, 3, 5, 5 }));

    // Driven by hand because lex() does not record newlineFlag. The first two calls read a and b,
    // the third reads c, which follows a line feed outside a comment.
    ESCompiler compiler(h.context.get());
    compiler.setSource(QStringLiteral("a /*\n*/ b\nc"));
    compiler.nextToken();
    compiler.nextToken();
    EXPECT_FALSE(compiler.newlineFlag) << "a block comment does not set the newline flag";
    compiler.nextToken();
    EXPECT_TRUE(compiler.newlineFlag);
}

TEST(Lexer, TokenNames)
{
    EXPECT_EQ(ESCompiler::tokenName(';'), QStringLiteral(";"));
    EXPECT_EQ(ESCompiler::tokenName(TokenEnd), QStringLiteral("end of input"));
    EXPECT_EQ(ESCompiler::tokenName(TokenIdentifier), QStringLiteral("an identifier"));
    EXPECT_EQ(ESCompiler::tokenName(TokenUShrAssign), QStringLiteral(">>>="));
    EXPECT_EQ(ESCompiler::tokenName(TokenDecrement), QStringLiteral("--"));
    EXPECT_EQ(ESCompiler::tokenName(TokenReturn), QStringLiteral("return"));
    EXPECT_EQ(ESCompiler::tokenName(TokenTry), QStringLiteral("try"));
    // A code without a text of its own is printed as its number in angle brackets.
    EXPECT_EQ(ESCompiler::tokenName(181), QStringLiteral("token<181>"));
    EXPECT_EQ(ESCompiler::tokenName(214), QStringLiteral("try-catch-finally"));
}

TEST(Lexer, ErrorsAreSyntaxErrorsWithTheLine)
{
    ScriptHarness h;
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        { "x = 1;\nvar s = 'abc", "line 2: end of file in string constant" },
        { "var s = 'ab\ncd';", "line 1: newline in string constant" },
        { "\n\nx = #;", "line 3: unknown character '#'" },
        { "x = @", "line 1: unknown character '@'" },
        { "var s = '\\x4g';", "line 1: malformed hex escape sequence" },
        { "var s = '\\u12';", "line 1: malformed hex escape sequence" },
    };
    for (const auto& c : cases) {
        const ESCompletion r = h.run(QString::fromLatin1(c.script));
        ASSERT_EQ(r.type, ESCompletionThrow) << c.script;
        EXPECT_EQ(h.messageOf(r.value), QString::fromLatin1(c.message)) << c.script;
        // The message does not contain the error's class, so the name property is read from the
        // thrown object itself.
        EXPECT_EQ(h.context->toString(h.context->get(r.value.object, ESContext::intern("name"))),
            QStringLiteral("SyntaxError"));
    }
    // A letter above code 255 is no identifier character.
    EXPECT_EQ(h.errorOf(QString(QChar(0x3B1))),
        QString(QStringLiteral("line 1: unknown character '") + QChar(0x3B1) + QLatin1Char('\'')));
}

} // namespace
