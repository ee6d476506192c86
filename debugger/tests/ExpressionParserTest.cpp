/*
 * Checks the parser through text: the printed form of each tree, and the message of each
 * ParserException, is compared with an expected string. Most of the checks are table rows, and one
 * ExpressionTestTarget serves all rows of a test, so a parse must leave nothing behind that
 * disturbs the next. Rows that expect a tree go through parseWhole, which also compares the
 * reported position with the text length. Rows that expect an error call parse directly inside
 * parserError. Nothing is evaluated here, so memory and register contents play no part.
 */
#include "ExpressionTestTarget.h"

#include "debugger/Expression.h"
#include "debugger/ExpressionParser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The text must not be empty: parse gives no tree for it, and the result is dereferenced here
// without a test.
std::string printed(ExpressionTestTarget& parser, const char* text)
{
    return parser.parseWhole(text)->print().toStdString();
}

} // namespace

// The rows use names the target has no symbol for, such as b and next, so parsing must not require
// a symbol to exist. Type names differ: word and struct S are entries in the target's type map.
TEST(ExpressionParserTest, TreesPrintTheirStructure)
{
    ExpressionTestTarget parser;
    // Several spellings share one tree. Both x++ and ++x become x = x + 1, so x++ + 1 adds 1 to
    // the assignment's result, and x += 3 repeats x as the left operand of the sum. Likewise
    // p->next and p.next both print as Dot.
    struct Case {
        const char* text;
        // Must match print() character for character. Constants come out in decimal, so 017 is
        // 1*8+7 = 15, and the @ of a register is dropped, so @R5 prints just like a symbol named
        // R5.
        const char* tree;
    } cases[] = {
        { "a+1", "PlusExpression(Identifier(a),Constant(1))" },
        { "a-b-c", "MinusExpression(MinusExpression(Identifier(a),Identifier(b)),Identifier(c))" },
        // Assignments group to the left as well.
        { "a=b=c", "=(=(Identifier(a),Identifier(b)),Identifier(c))" },
        { "a||b&&c",
            "LogicalOrExpression(Identifier(a),LogicalAndExpression(Identifier(b),Identifier(c))"
            ")" },
        { "1+2*3", "PlusExpression(Constant(1),MultiplyExpression(Constant(2),Constant(3)))" },
        { "a|b^c&d",
            "BitOrExpression(Identifier(a),BitXorExpression(Identifier(b),BitAndExpression("
            "Identifier(c),Identifier(d))))" },
        { "a==b<c", "EqExpression(Identifier(a),LtExpression(Identifier(b),Identifier(c)))" },
        { "a<<1>=b>>2",
            "GeExpression(LshiftExpression(Identifier(a),Constant(1)),RshiftExpression(Identifier("
            "b),Constant(2)))" },
        { "a!=b%c/d",
            "NeExpression(Identifier(a),DivideExpression(ModExpression(Identifier(b),Identifier(c))"
            ",Identifier(d)))" },
        { "x = 2", "=(Identifier(x),Constant(2))" },
        { "++x", "=(Identifier(x),PlusExpression(Identifier(x),Constant(1)))" },
        { "x--", "=(Identifier(x),MinusExpression(Identifier(x),Constant(1)))" },
        { "x += 3", "=(Identifier(x),PlusExpression(Identifier(x),Constant(3)))" },
        { "x <<= 1", "=(Identifier(x),LshiftExpression(Identifier(x),Constant(1)))" },
        { "x |= y", "=(Identifier(x),BitOrExpression(Identifier(x),Identifier(y)))" },
        { "*p", "LeftSquareBracket(Identifier(p),Constant(0))" },
        { "a[i+1]", "LeftSquareBracket(Identifier(a),PlusExpression(Identifier(i),Constant(1)))" },
        { "p->next", "Dot(Identifier(p),Identifier(next))" },
        { "p.next", "Dot(Identifier(p),Identifier(next))" },
        { "a.b::c", "Dot(Identifier(a),Identifier(b::c))" },
        { "::x", "Identifier(x)" },
        { "A::b", "Identifier(A::b)" },
        { "@R5", "Identifier(R5)" },
        { "&x", "&Identifier(x)" },
        { "-x", "NegateExpression(Identifier(x))" },
        { "+x", "Identifier(x)" },
        { "!~x", "LogicalNotExpression(BitNotExpression(Identifier(x)))" },
        { "sizeof(x)", "sizeof(Identifier(x))" },
        { "0x10", "Constant(16)" },
        { "017", "Constant(15)" },
        { "\"ab c\"", "Constant(ab c)" },
        { "(x)", "Identifier(x)" },
        { "(unsigned)x", "(unsigned int)Identifier(x)" },
        { "(long unsigned)x", "(unsigned long)Identifier(x)" },
        { "(long long)x", "(long long)Identifier(x)" },
        { "(long int)x", "(int)Identifier(x)" },
        { "(const volatile char)x", "(char)Identifier(x)" },
        { "(signed short)x", "(short)Identifier(x)" },
        { "(char)a + 1", "(char)PlusExpression(Identifier(a),Constant(1))" },
        { "(word)x", "(word)Identifier(x)" },
        { "(int*[3])x", "(*int[Constant(3)])Identifier(x)" },
        { "(int[3]*)x", "(*int[Constant(3)])Identifier(x)" },
        { "(struct S)x", "(struct S)Identifier(x)" },
        { "(struct { int a; unsigned b:3; char; })x",
            "(int a;unsigned int b:3;char ;)Identifier(x)" },
        { "((register 2 C 0 1 Z 1 1;)@SR)", "(2 C 0 1 Z 1 1)Identifier(SR)" },
        { "(register 1 \"bit one\" 1 1;)x", "(1 \"bit one\" 1 1)Identifier(x)" },
        { "x++ + 1",
            "PlusExpression(=(Identifier(x),PlusExpression(Identifier(x),Constant(1))),Constant(1)"
            ")" },
    };
    // EXPECT lets the remaining rows run after a mismatch, with the expression named in the
    // output. An exception from parseWhole would end the whole test instead.
    for (const Case& c : cases)
        EXPECT_EQ(printed(parser, c.text), c.tree) << c.text;
}

// Uses parse rather than parseWhole so that the message comes from the parser itself and not from
// the check for text left behind.
TEST(ExpressionParserTest, SyntaxErrors)
{
    ExpressionTestTarget parser;
    struct Case {
        const char* text;
        // Compared whole. For an unrecognised token the message also carries the rest of the text
        // from that token on, so a $ b reports $ b.
        const char* message;
    } cases[] = {
        { "a,b", "operator not supported" },
        { "a?b:c", "operator not supported" },
        { "a>>>b", "operator not supported" },
        { "a>>>=b", "operator not supported" },
        { "sizeof a", "'(' expected" },
        { "sizeof(a", "')' expected" },
        { "a[1", "expected ']'" },
        { "(int[2)x", "']' expected" },
        { "(a", "')' expected" },
        { "(int x", "')' expected" },
        { "a+", "expression expected" },
        { ")", "expression expected" },
        { "a.", "identifier expected" },
        { "::", "identifier expected" },
        { "a::1", "identifier expected after '::'" },
        { "(struct T)x", "struct type not found" },
        { "(struct 1)x", "'{' expected" },
        { "(struct { x; })y", "struct parse error" },
        { "(struct { int a:b; })y", "integer must follow ':'" },
        { "(struct { int a })y", "';' expected" },
        { "(struct { int a;", "struct parse error" },
        { "(register x)y", "size expected" },
        { "(register 2 1 0 1;)y", "fieldname expected" },
        { "(register 2 C x;)y", "bitoffset expected" },
        { "(register 2 C 0 x;)y", "bitsize expected" },
        { "(register 2 C 0 1", "fieldname expected" },
        { "a $ b", "unrecognised token: $ b" },
    };
    // The same parser takes the next row straight after throwing, so an exception must leave it
    // usable. A text that is accepted shows up as "(nothing thrown)".
    for (const Case& c : cases)
        EXPECT_EQ(parserError([&] { parser.parse(c.text); }), c.message) << c.text;
}

TEST(ExpressionParserTest, PositionAndEmptyText)
{
    ExpressionTestTarget parser;
    // No offset into a text can be -1, so the checks below show that parse really stored a
    // position.
    int position = -1;
    // The tree holds only the 3, yet the position is 3, the length of the text: the token 4 that
    // ended the expression has been read as well.
    auto tree = parser.parse("3 4", &position);
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->print().toStdString(), "Constant(3)");
    EXPECT_EQ(position, 3);
    position = -1;
    tree = parser.parse("a + b", &position);
    EXPECT_EQ(position, 5);
    // An arbitrary marker: empty and null text must give no tree, throw nothing and leave the
    // caller's position as it was.
    position = 77;
    EXPECT_FALSE(parser.parse("", &position));
    EXPECT_FALSE(parser.parse(nullptr, &position));
    EXPECT_EQ(position, 77);
    // The parser is reused for expression after expression.
    EXPECT_EQ(parser.parse("x")->print().toStdString(), "Identifier(x)");
}

TEST(ExpressionParserTest, DeepNestingIsRefusedNotCrashed)
{
    ExpressionTestTarget parser;
    // There are no closing brackets, so the depth limit has to act on the way in, before the
    // missing ')' could be reported.
    const std::string open(100000, '(');
    EXPECT_EQ(
        parserError([&] { parser.parse((open + "1").c_str()); }), "expression nested too deeply");
    // The text has no brackets, but + groups to the left, so each +1 puts another level on top of
    // the tree, which would end up 50000 levels deep.
    std::string sum = "1";
    for (int i = 0; i < 50000; ++i)
        sum += "+1";
    EXPECT_EQ(parserError([&] { parser.parse(sum.c_str()); }), "expression nested too deeply");
    // Even taken in pairs as --, these are 50000 prefix operators in front of one operand.
    const std::string minus(100000, '-');
    EXPECT_EQ(
        parserError([&] { parser.parse((minus + "1").c_str()); }), "expression nested too deeply");
    // Each increment visits its operand twice: forty of them would take 2^40 steps.
    const std::string increments(80, '+');
    // Eighty plus signs are forty ++ operators. The expected message differs from the one above,
    // so this has to be stopped by the amount of work and not by the depth.
    EXPECT_EQ(
        parserError([&] { parser.parse((increments + "x").c_str()); }), "expression too complex");
    // Postfix operators each wrap the tree built so far, so the limit must hold on this path as
    // well as for prefix ones.
    EXPECT_EQ(
        parserError([&] { parser.parse(("x" + increments).c_str()); }), "expression too complex");
    // Moderate nesting is fine.
    EXPECT_EQ(parser.parse("((((((((((1))))))))))")->print().toStdString(), "Constant(1)");
}
