/*
 * Feeds short texts to the expression lexer and checks token codes, operator precedences, number
 * values, token texts and input positions. setInput() already reads the first token, and advance()
 * moves to the next until token() returns 0 at the end. Both can therefore throw on text that
 * matches no token, and extra tokens must be added before setInput().
 */
#include "debugger/ExpressionLexer.h"
#include "debugger/DebugValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Collects the codes of all tokens in the text. The current token is looked at before advancing
// because setInput() has already read one; blank or empty text thus gives an empty list.
std::vector<int> codes(const char* text)
{
    ExpressionLexer lexer;
    lexer.setInput(QString::fromLatin1(text));
    std::vector<int> result;
    while (lexer.token() != 0) {
        result.push_back(lexer.token());
        lexer.advance();
    }
    return result;
}

} // namespace

TEST(ExpressionLexerTest, LongerOperatorsWinOverTheirPrefixes)
{
    // In these rows 8 is a name, 3 a decimal number, 4 a hexadecimal one, 9 a register and 7 a
    // string. "x>>>=2" must give the single code 53 in the middle, not 32 for >>> followed by 44
    // for =.
    struct Case {
        const char* text;
        std::vector<int> codes;
    } cases[] = {
        { "a&&b", { 8, 42, 8 } },
        { "a&b", { 8, 39, 8 } },
        { "a!=b", { 8, 38, 8 } },
        { "x>>>=2", { 8, 53, 3 } },
        { "x >>> 2 >> 1 >>= 3", { 8, 32, 3, 31, 3, 51, 3 } },
        { "a<<=b<=c<d<<e", { 8, 52, 8, 34, 8, 33, 8, 30, 8 } },
        { "p->n.m", { 8, 20, 8, 19, 8 } },
        { "::a::b:c", { 12, 8, 12, 8, 11, 8 } },
        { "++i--", { 21, 8, 22 } },
        { "a*=b/=c%=d+=e-=f", { 8, 48, 8, 49, 8, 50, 8, 46, 8, 47, 8 } },
        { "a^=b|=c&=d^e|f||g", { 8, 55, 8, 56, 8, 54, 8, 40, 8, 41, 8, 43, 8 } },
        { "!a~b?c=d,e;{}[]()", { 24, 8, 23, 8, 44, 8, 45, 8, 57, 8, 10, 17, 18, 15, 16, 13, 14 } },
        { "a==b>=c>d", { 8, 37, 8, 36, 8, 35, 8 } },
        { "0x1F 12 @R5 \"s\"", { 4, 3, 9, 7 } },
        { "   ", {} },
        { "", {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(codes(c.text), c.codes) << c.text;
}

TEST(ExpressionLexerTest, PrecedencesOfBinaryOperators)
{
    // Larger numbers bind tighter, from 9 for * down to -4 for the comma. Tokens that are not
    // binary operators report 10. Plain = has -2 and the compound assignments -3, so the two
    // groups are not equal as they are in C.
    struct Case {
        const char* text;
        int precedence;
    } cases[] = {
        { "*", 9 },
        { "%", 9 },
        { "+", 8 },
        { "-", 8 },
        { "<<", 7 },
        { ">>>", 7 },
        { "<", 6 },
        { ">=", 6 },
        { "==", 5 },
        { "!=", 5 },
        { "&", 4 },
        { "^", 3 },
        { "|", 2 },
        { "&&", 1 },
        { "||", 0 },
        { "?", -1 },
        { "=", -2 },
        { "+=", -3 },
        { ">>>=", -3 },
        { ",", -4 },
        { "x", 10 },
        { "(", 10 },
        { "++", 10 },
        { "!", 10 },
    };
    ExpressionLexer lexer;
    for (const Case& c : cases) {
        lexer.setInput(QString::fromLatin1(c.text));
        EXPECT_EQ(lexer.precedence(), c.precedence) << c.text;
    }
}

TEST(ExpressionLexerTest, TokenTextsAndValues)
{
    ExpressionLexer lexer;
    lexer.setInput(QStringLiteral("0x"));
    EXPECT_EQ(lexer.token(), 4);
    // The prefix without digits is accepted as a hexadecimal token with value zero.
    EXPECT_EQ(lexer.hexValue(), 0u);
    lexer.setInput(QStringLiteral("0x123456789"));
    // Too many digits saturate at the 32-bit maximum; wrapping would have given 0x23456789.
    EXPECT_EQ(lexer.hexValue(), 0xFFFFFFFFu);
    lexer.setInput(QStringLiteral("0xFFFFFFFF"));
    EXPECT_EQ(lexer.hexValue(), 0xFFFFFFFFu);
    lexer.setInput(QStringLiteral("017"));
    EXPECT_EQ(lexer.token(), 3);
    // A leading zero means octal: 1 * 8 + 7 = 15. In the next text 9 is no octal digit, and the
    // number reads as decimal 9.
    EXPECT_EQ(lexer.decimalValue(), 15);
    lexer.setInput(QStringLiteral("09"));
    EXPECT_EQ(lexer.decimalValue(), 9);
    lexer.setInput(QStringLiteral("@"));
    EXPECT_EQ(lexer.token(), 9);
    EXPECT_EQ(lexer.tokenText(), QByteArray("@"));
    lexer.setInput(QStringLiteral("@R5"));
    EXPECT_TRUE(lexer.isText("@R5"));
    lexer.setInput(QStringLiteral("\"ab c\""));
    EXPECT_EQ(lexer.token(), 7);
    // The quotes belong to the token text: four characters inside plus two quotes make 6.
    EXPECT_EQ(lexer.tokenText().size(), 6);
    lexer.setInput(QStringLiteral("  abc  "));
    // The position is just past the current token: two blanks plus three letters. Advancing then
    // skips the trailing blanks up to the end at 7.
    EXPECT_EQ(lexer.position(), 5);
    lexer.advance();
    EXPECT_EQ(lexer.token(), 0);
    EXPECT_EQ(lexer.position(), 7);
}

TEST(ExpressionLexerTest, UnrecognisedTokens)
{
    ExpressionLexer lexer;
    try {
        // setInput() succeeds because it reads only a; the error comes from advance(), which skips
        // the blank first. The position therefore points at # (2), and the message quotes the rest
        // of the input from there.
        lexer.setInput(QStringLiteral("a # b"));
        lexer.advance();
        FAIL() << "no error";
    } catch (const ParserException& e) {
        EXPECT_EQ(e.message.toStdString(), "unrecognised token: # b");
        EXPECT_EQ(lexer.position(), 2);
    }
    // An unterminated string is no token either.
    EXPECT_THROW(lexer.setInput(QStringLiteral("\"abc")), ParserException);
}

TEST(ExpressionLexerTest, AddedTokensComeLast)
{
    ExpressionLexer lexer;
    // # is not a built-in token, as the test above shows, so it has to be registered before
    // setInput() reads it.
    lexer.addToken(QStringLiteral("#"), 99, 10);
    lexer.setInput(QStringLiteral("#"));
    EXPECT_EQ(lexer.token(), 99);
}
