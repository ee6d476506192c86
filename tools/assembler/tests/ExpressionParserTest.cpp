/*
 * Runs the assembler's expression and type parser on short source strings, then compares a compact
 * text form of the result and the exact diagnostic output with what is expected. Core supplies
 * symbols, sections and the location marker, Fixture joins it to a reader and a parser, and tree()
 * turns parsed nodes into text. Table rows drive the parameterised tests, while the separate tests
 * look at types, nesting limits and state that outlives one expression, such as referenced names
 * or rebound symbols. Text must be pushed with start() before a parse call, since that also reads
 * the first token.
 */
#include "tools/assembler/ExpressionParser.h"

#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkObject.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

const InternedString* name(const char* text)
{
    return internCString(text, 2);
}

// A module with the little of the assembler core that expressions use.
class Core : public AssemblerContext {
public:
    Core()
    {
        // The module has to exist before its pool can become current. The previous pool is kept,
        // so two live cores, as in the marker test, unwind in reverse order of construction.
        zelkModule = new ZelkModule;
        savedPool = setCurrentPool(zelkModule->pool);
    }
    ~Core() override
    {
        // The old pool goes back first; otherwise the current pool would belong to a module that
        // has just been released.
        setCurrentPool(savedPool);
        releaseModulePool(zelkModule);
    }
    ZelkModule* module() override { return zelkModule; }
    ZelkSymbol* findSymbol(const InternedString* symbolName) override
    {
        auto found = zelkModule->symbols.find(symbolName);
        // An entry that is not a ZelkSymbol makes the cast yield null, so the caller sees it as
        // not found.
        return found == zelkModule->symbols.end() ? nullptr
                                                  : dynamic_cast<ZelkSymbol*>(found->second);
    }
    ZelkMarker* locationMarker() override
    {
        // The marker is made on first request and then kept. Nothing here resets it, so one Core
        // stands for one statement, and markersMade shows how many were needed.
        if (!marker) {
            marker = new ZelkMarker;
            ++markersMade;
        }
        return marker;
    }
    // Defining a name again replaces the map entry but leaves the earlier symbol object alone, so
    // expressions already holding that object keep the old value. The value may be null and set
    // later, which is how the circular reference test builds its loop.
    ZelkSymbol* define(const char* symbolName, ZelkExpr* value, ZelkType* type = nullptr)
    {
        auto* symbol = new ZelkSymbol(name(symbolName));
        symbol->objectType = type;
        symbol->setValue(value);
        zelkModule->symbols[symbol->objectName] = symbol;
        symbol->ownerScope = zelkModule;
        return symbol;
    }

    ZelkModule* zelkModule;
    ObjectPool* savedPool;
    ZelkMarker* marker = nullptr;
    int markersMade = 0;
};

std::string opName(uint32_t op)
{
    switch (op) {
    case opAdd:
        return "add";
    case opSubtract:
        return "sub";
    case opMultiply:
        return "mul";
    case opDivide:
        return "div";
    case opModulus:
        return "mod";
    case opAnd:
        return "and";
    case opOr:
        return "or";
    case opXor:
        return "xor";
    case opShiftLeft:
        return "shl";
    case opShiftRight:
        return "shr";
    case opEqual:
        return "eq";
    case opNotEqual:
        return "ne";
    case opGreater:
        return "gt";
    case opLess:
        return "lt";
    case opGreaterEqual:
        return "ge";
    case opLessEqual:
        return "le";
    case opLogicalAnd:
        return "land";
    case opLogicalOr:
        return "lor";
    case opArithmeticShiftRight:
        return "ashr";
    default:
        // An operator without a name here still prints its number, so a mismatch shows which one
        // turned up.
        return "op" + std::to_string(op);
    }
}

// Writes the tree in prefix form by recursion, which makes grouping visible: "1+2*3" becomes
// add(1,mul(2,3)). Types leave no trace in the text, so tests that care about them call
// expressionType() or parseType().
std::string tree(ZelkExpr* e)
{
    if (!e)
        return "null";
    // The type wrapper is skipped, so "(5::WORD)" would print as plain 5.
    if (auto* t = dynamic_cast<ZelkTypeExpr*>(e))
        return tree(t->inner);
    if (auto* c = dynamic_cast<ZelkConstExpr*>(e))
        return std::to_string(c->value);
    if (auto* s = dynamic_cast<ZelkSymbolExpr*>(e))
        return s->symbol->objectName->str();
    // Every marker prints alike, so this text cannot tell one shared marker from two; markersMade
    // does that.
    if (dynamic_cast<ZelkMarkerExpr*>(e))
        return "$";
    if (auto* r = dynamic_cast<ZelkRegisterExpr*>(e))
        return "R" + std::to_string(r->registerNumber);
    if (auto* b = dynamic_cast<ZelkBinaryExpr*>(e))
        return opName(b->op) + "(" + tree(b->left) + "," + tree(b->right) + ")";
    return "?";
}

// Member order matters: diagnostics writes to err, the reader needs diagnostics, and the parser
// needs both reader and core. With core first, its pool is current while the rest is built and is
// released after the rest is gone.
struct Fixture {
    Core core;
    std::ostringstream err;
    Diagnostics diagnostics { "has", err };
    SourceReader reader { diagnostics };
    HAsExpressionParser parser { reader, core };
    ZelkStrucType* structure = nullptr;

    Fixture()
    {
        // The built-in types must be registered before the findType() calls below can find BYTE
        // and WORD.
        parser.registerTypes();
        parser.registerOperatorWords();
        // A register is an ordinary symbol whose value is a register expression.
        core.define("R5", new ZelkRegisterExpr(5));
        core.zelkModule->newSection(name("CODE"));
        structure = new ZelkStrucType(name("S"));
        auto* first = new ZelkDynamicField(name("a"), parser.findType(name("BYTE")));
        auto* second = new ZelkDynamicField(name("f"), parser.findType(name("WORD")));
        // Sixteen bits place f at byte 2, which is why "s.f" parses to add(s,2). The two bytes of
        // WORD after it give the size of 4 set below.
        second->bitOffset = 16;
        structure->addField(first);
        structure->addField(second);
        structure->size = 4;
        parser.defineType(name("S"), structure);
        core.define("s", newConstExpr(0x200), structure);
        core.define("w", newConstExpr(0x300), parser.findType(name("WORD")));
    }

    void start(const std::string& text)
    {
        reader.pushText(text + "\n", "e.s43", 0);
        reader.nextToken(1);
    }
};

// The errors field holds the message without its location prefix; an empty string means that no
// output at all is expected.
struct TreeCase {
    const char* source;
    const char* tree;
    const char* errors;
};

class Trees : public testing::TestWithParam<TreeCase> { };

TEST_P(Trees, ParseAsWritten)
{
    const TreeCase& c = GetParam();
    // A new fixture for each row keeps names referenced by one row from being seen as known by the
    // next.
    Fixture f;
    f.start(c.source);
    ZelkExpr* e = f.parser.parseExpression();
    EXPECT_EQ(tree(e), c.tree) << c.source;
    std::string expected;
    if (c.errors[0])
        expected = std::string("e.s43(1): error: ") + c.errors + "\n";
    EXPECT_EQ(f.err.str(), expected) << c.source;
    // A row without errors must use up its whole text. Rows with errors say nothing about where
    // the reader stops.
    if (!c.errors[0]) {
        EXPECT_EQ(f.reader.token(), TokenNewline) << c.source;
    }
}

// Unary operators come out as binary nodes, for example -x as sub(0,x). HIGH 0x1234 gives (4660 >>
// 8) & 255. Strings pack with the first character highest, so "AB" is 65 * 256 + 66 = 16706;
// "ABCDE" keeps the last four characters, as the first is shifted out of 32 bits. The character
// \xff is sign-extended and then shown as an unsigned 32-bit value.
INSTANTIATE_TEST_SUITE_P(Operators, Trees,
    testing::Values(TreeCase { "1+2*3", "add(1,mul(2,3))", "" },
        TreeCase { "(1 + 2) * 3", "mul(add(1,2),3)", "" },
        TreeCase { "a - b - c", "sub(sub(a,b),c)", "" },
        TreeCase { "HIGH 0x1234", "and(shr(4660,8),255)", "" },
        TreeCase { ">0x1234", "and(shr(4660,8),255)", "" },
        TreeCase { ".HIGH. 0x1234", "and(shr(4660,8),255)", "" },
        TreeCase { "high 0x1234", "and(shr(4660,8),255)", "" }, TreeCase { "High", "High", "" },
        TreeCase { "LOW x", "and(x,255)", "" }, TreeCase { "HWORD x", "and(shr(x,16),65535)", "" },
        TreeCase { "LWORD x", "and(x,65535)", "" }, TreeCase { "GT 5", "and(shr(5,8),255)", "" },
        TreeCase { "SHL 5", "and(5,65535)", "" }, TreeCase { "a EQ b", "eq(a,b)", "" },
        TreeCase { "a .EQ. b", "eq(a,b)", "" }, TreeCase { "a == b", "eq(a,b)", "" },
        TreeCase { "a = b", "eq(a,b)", "" }, TreeCase { "a <> b", "ne(a,b)", "" },
        TreeCase { "a != b", "ne(a,b)", "" }, TreeCase { "a ne b", "ne(a,b)", "" },
        TreeCase { "a ASHR 2", "ashr(a,2)", "" },
        TreeCase { "1 || 2 && 3", "lor(1,land(2,3))", "" },
        TreeCase { "1 LOR 2 LAND 3", "lor(1,land(2,3))", "" },
        TreeCase { "1 | 2 ^ 3 & 4", "or(1,xor(2,and(3,4)))", "" },
        TreeCase { "1 < 2 == 3", "eq(lt(1,2),3)", "" },
        TreeCase { "1 <= 2 >= 3", "ge(le(1,2),3)", "" },
        TreeCase { "1 << 2 + 3", "shl(1,add(2,3))", "" },
        TreeCase { "7 % 2 / 1", "div(mod(7,2),1)", "" }, TreeCase { "~1", "xor(-1,1)", "" },
        TreeCase { "NOT 1", "xor(-1,1)", "" }, TreeCase { "!x", "eq(0,x)", "" },
        TreeCase { "-x", "sub(0,x)", "" }, TreeCase { "+x", "x", "" },
        TreeCase { "0FFFFFFFFH", "4294967295", "" }, TreeCase { "'A'", "65", "" },
        TreeCase { "\"AB\"", "16706", "" }, TreeCase { "\"ABCDE\"", "1111704645", "" },
        TreeCase { "\"\\xff\"", "4294967295", "" }, TreeCase { "\"\"", "0", "" },
        TreeCase { "$ + THIS", "add($,$)", "" }));

// Error rows still yield a usable tree, with 0 standing in for a missing operand or the base kept
// when a selection fails. Index and field offsets are in bytes: in "(x::S[2])[1].f" index 1 times
// size 4 adds 4, then f adds 2.
INSTANTIATE_TEST_SUITE_P(Special, Trees,
    testing::Values(TreeCase { "SIZEOF CODE", "sub(___end_CODE,___begin_CODE)", "" },
        TreeCase { "SIZEOF 5", "1", "SIZEOF requires a typed expression or section name" },
        TreeCase { "SIZEOF (5::WORD)", "2", "" }, TreeCase { "SIZEOF s", "4", "" },
        TreeCase { "STARTOF(CODE) + SFE CODE", "add(___begin_CODE,___end_CODE)", "" },
        TreeCase { "ENDOF nosec", "0", "unknown section nosec" },
        TreeCase { "STARTOF 5", "0", "identifier expected" },
        TreeCase { "DEFINED(s", "1", ") expected" }, TreeCase { "DEFINED nothing", "0", "" },
        TreeCase { "R5 + 1", "add(R5,1)", "register is illegal in an expression" },
        TreeCase { "", "0", "expression required" },
        TreeCase { "1 + )", "add(1,0)", "expression expected" },
        TreeCase { "(1", "1", "')' expected" }, TreeCase { "s.f", "add(s,2)", "" },
        TreeCase { "s.g", "s", "field g does not exist in type S" },
        TreeCase { "x.f", "x", "no type information for field selection" },
        TreeCase { "x[1]", "x", "no type information for array indexing" },
        TreeCase { "w[1]", "w", "indexed value is not an array" },
        TreeCase { "(x::WORD[4])[2]", "add(x,4)", "" },
        TreeCase { "(x::S[2])[1].f", "add(add(x,4),2)", "" },
        TreeCase {
            "(x::WORD[4])[z]", "x", "absolute assemble-time constant required for array index" },
        TreeCase { "x :: S.f", "add(x,2)", "" }));

TEST(ExpressionParser, DollarIsOneMarkerPerStatementAndTypedOperandsKeepTheirType)
{
    Fixture f;
    f.start("$ - $");
    f.parser.parseExpression();
    EXPECT_EQ(f.core.markersMade, 1);

    Fixture g;
    g.start("s.f");
    // The tree for s.f is an addition, yet it must carry the field's type, WORD, of 2 bytes.
    ZelkType* type = expressionType(g.parser.parseExpression());
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->size, 2);
}

TEST(ExpressionParser, DeepNestingIsAnErrorNotACrash)
{
    // Parentheses, unary operators and array suffixes are three separate ways to nest, so each
    // needs to meet the depth limit.
    for (const std::string& source :
        { std::string(100000, '(') + "1", std::string(100000, '-') + "1", [] {
             std::string suffixes = "x::BYTE";
             for (int i = 0; i < 30000; ++i)
                 suffixes += "[1]";
             return suffixes;
         }() }) {
        Fixture f;
        f.start(source);
        f.parser.parseExpression();
        EXPECT_EQ(f.err.str(), "e.s43(1): error: expression nested too deeply\n");
        // The rest of the line is dropped after the error, which also keeps the message from being
        // repeated for each open level.
        EXPECT_EQ(f.reader.token(), TokenNewline);
    }
    Fixture f;
    // The limit must leave room for ordinary nesting: 200 levels have to parse without a message.
    f.start(std::string(200, '(') + "1" + std::string(200, ')'));
    EXPECT_EQ(tree(f.parser.parseExpression()), "1");
    EXPECT_EQ(f.err.str(), "");
}

TEST(ExpressionParser, DefinedSeesReferencedNames)
{
    Fixture f;
    // Operands are handled from left to right. The first DEFINED gives 0, the plain use then makes
    // the name known, and the last DEFINED gives 1.
    f.start("DEFINED later + later + DEFINED(later)");
    EXPECT_EQ(tree(f.parser.parseExpression()), "add(add(0,later),1)");
    EXPECT_EQ(f.err.str(), "");
}

struct TypeCase {
    const char* source;
    int32_t size;
    bool array;
    bool pointer;
    const char* errors;
};

class Types : public testing::TestWithParam<TypeCase> { };

TEST_P(Types, Parse)
{
    const TypeCase& c = GetParam();
    Fixture f;
    f.start(c.source);
    ZelkType* type = f.parser.parseType();
    // A type comes back even after an error, so the rows can check the fallback as well as the
    // message.
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->size, c.size) << c.source;
    EXPECT_EQ(type->isArray(), c.array) << c.source;
    EXPECT_EQ(type->isPtr(), c.pointer) << c.source;
    std::string expected;
    if (c.errors[0])
        expected = std::string("e.s43(1): error: ") + c.errors + "\n";
    EXPECT_EQ(f.err.str(), expected) << c.source;
}

// An array of one element collapses to its element type, so WORD[1] is not an array. A rejected
// dimension is dropped and the rest kept: LONG[65536][65536] ends as 65536 * 4 = 262144 bytes. An
// unknown type name falls back to size 1.
INSTANTIATE_TEST_SUITE_P(Cases, Types,
    testing::Values(TypeCase { "CHAR", 1, false, false, "" },
        TypeCase { "LONGLONG", 8, false, false, "" }, TypeCase { "ADDR", 2, false, true, "" },
        TypeCase { "WORD[1]", 2, false, false, "" },
        TypeCase { "WORD[0]", 2, false, false, "arrays must have strictly positive size" },
        TypeCase {
            "LONG[x]", 4, false, false, "absolute assemble-time constant required for array size" },
        TypeCase { "BYTE[2][3]", 6, true, false, "" }, TypeCase { "WORD PTR", 2, false, true, "" },
        TypeCase { "S[3] PTR", 2, false, true, "" },
        TypeCase { "WORD[2", 4, true, false, "expected ']'" },
        TypeCase { "NOPE", 1, false, false, "type NOPE not defined" },
        TypeCase { "5", 1, false, false, "type identifier expected" },
        TypeCase { "LONG[65536][65536]", 262144, true, false, "array size too large" }));

TEST(ExpressionParser, NestedArraySuffixBelongsToTheElement)
{
    Fixture f;
    f.start("BYTE[2][3]");
    ZelkType* type = f.parser.parseType();
    // This has to stop the test on failure, since the cast below relies on the type being an
    // array.
    ASSERT_TRUE(type->isArray());
    EXPECT_EQ(static_cast<ZelkArrayType*>(type)->count, 2);
    ASSERT_TRUE(type->elementType()->isArray());
    EXPECT_EQ(type->elementType()->size, 3);
}

TEST(ExpressionParser, RequireAbsoluteNamesTheCause)
{
    Fixture f;
    auto* marker = new ZelkMarker;
    f.core.define("label", new ZelkMarkerExpr(marker));
    ZelkSymbol* a = f.core.define("a", nullptr);
    ZelkSymbol* b = f.core.define("b", new ZelkSymbolExpr(a));
    // Closes the loop: a refers to b and b refers back to a. It can be done only now because b
    // needed the symbol a to exist first.
    a->setValue(new ZelkSymbolExpr(b));
    struct Case {
        const char* source;
        const char* cause;
    };
    for (const Case& c : { Case { "label + 1", "forward reference to label" },
             Case { "undef", "undefined symbol undef" }, Case { "1 / 0", "division by zero" },
             Case { "1 % (2 - 2)", "modulus by zero" }, Case { "a", "circular reference to b" } }) {
        // All cases share one fixture, so earlier output is cleared here, and skipLine() at the
        // end drops what is left of the line before the next text is pushed.
        f.err.str("");
        f.start(c.source);
        EXPECT_FALSE(f.parser.requireAbsolute(f.parser.parseExpression(), "ORG")) << c.source;
        EXPECT_EQ(f.err.str(),
            std::string("e.s43(1): error: absolute constant required for ORG (cause: ") + c.cause
                + ")\n")
            << c.source;
        f.reader.skipLine();
    }
    // Both parts are known while assembling: 0x300 * 2 + 4 = 1540.
    f.start("w * 2 + SIZEOF s");
    EXPECT_TRUE(f.parser.requireAbsolute(f.parser.parseExpression(), "ORG"));
    EXPECT_TRUE(f.parser.requireAbsolute(nullptr, "ORG"));
}

TEST(ExpressionParser, ExpressionLists)
{
    Fixture f;
    std::vector<ZelkExpr*> list;
    f.start("\"a\\xff\", 3 , \"\", 1+1");
    // With true, a string adds one item per character and an empty string adds none. The character
    // \xff is sign-extended and appears as -1.
    f.parser.parseExpressionList(list, true);
    std::vector<std::string> got;
    for (ZelkExpr* e : list)
        got.push_back(tree(e));
    EXPECT_EQ(got, std::vector<std::string>({ "97", "-1", "3", "add(1,1)" }));

    f.reader.skipLine();
    f.start("\"ab\", \"\"");
    // With false, each string becomes one packed constant, so "ab" is 97 * 256 + 98 = 24930 and an
    // empty string is 0. The vector still holds the first results here, so the call must replace
    // them rather than append.
    f.parser.parseExpressionList(list, false);
    got.clear();
    for (ZelkExpr* e : list)
        got.push_back(tree(e));
    EXPECT_EQ(got, std::vector<std::string>({ "24930", "0" }));
}

TEST(ExpressionParser, Registers)
{
    Fixture f;
    f.start("R5, foo, 7");
    EXPECT_EQ(f.parser.parseRegister(), 5);
    EXPECT_EQ(f.reader.token(), TokenComma);
    f.reader.nextToken(1);
    // A name that is not a register gives 0 and a message, and the name is not consumed. That is
    // why two nextToken() calls follow, one to reach the comma and one to reach the 7.
    EXPECT_EQ(f.parser.parseRegister(), 0);
    EXPECT_EQ(f.err.str(), "e.s43(1): error: register expected\n");
    f.reader.nextToken(1);
    f.reader.nextToken(1);
    EXPECT_EQ(tree(f.parser.parseRegisterOrExpression()), "7");
    f.reader.skipLine();
    f.start("R5 x");
    EXPECT_EQ(tree(f.parser.parseRegisterOrExpression()), "R5");
    // A register ends the parse at once, leaving x as the current token.
    EXPECT_EQ(f.reader.token(), TokenIdentifier);
}

TEST(ExpressionParser, CopySeesTheNewestBinding)
{
    Fixture f;
    f.core.define("n", newConstExpr(1));
    f.start("(n + 1)::WORD");
    ZelkExpr* original = f.parser.parseExpression();
    // The original still points at the first n and evaluates to 1 + 1 = 2. Copying looks the name
    // up again and finds the new symbol, giving 5 + 1 = 6, and the WORD type must survive the
    // copy.
    f.core.define("n", newConstExpr(5));
    ZelkExpr* copy = f.parser.copyExpression(original);
    ZelkValue first, second;
    original->evaluate(first);
    copy->evaluate(second);
    EXPECT_EQ(first.value, 2);
    EXPECT_EQ(second.value, 6);
    EXPECT_EQ(expressionType(copy), f.parser.findType(name("WORD")));
}

} // namespace
