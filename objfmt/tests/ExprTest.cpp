#include "ModelFixture.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace {

struct OperatorCase {
    uint32_t op;
    int64_t left;
    int64_t right;
    int64_t value;
    const char* error;
};

const OperatorCase operatorCases[] = {
    { opAdd, 2, 3, 5, nullptr },
    { opAdd, INT64_MAX, 1, INT64_MIN, nullptr },
    { opSubtract, 2, 5, -3, nullptr },
    { opMultiply, -3, 7, -21, nullptr },
    { opMultiply, INT64_MAX, 2, -2, nullptr },
    { opDivide, -7, 2, -3, nullptr },
    { opDivide, 7, -2, -3, nullptr },
    { opDivide, INT64_MIN, -1, INT64_MIN, nullptr },
    { opDivide, 1, 0, 1, "division by zero" },
    { opModulus, -7, 2, -1, nullptr },
    { opModulus, 7, -2, 1, nullptr },
    { opModulus, INT64_MIN, -1, 0, nullptr },
    { opModulus, 5, 0, 5, "modulus by zero" },
    { opAnd, 0xF0F0, 0xFF00, 0xF000, nullptr },
    { opOr, 0xF0, 0x0F, 0xFF, nullptr },
    { opXor, 0xFF, 0x0F, 0xF0, nullptr },
    { opShiftLeft, 1, 4, 16, nullptr },
    { opShiftLeft, 1, 63, INT64_MIN, nullptr },
    { opShiftLeft, 1, 64, 0, nullptr },
    { opShiftLeft, 1, 255, 0, nullptr },
    { opShiftLeft, 1, 256, 1, nullptr },
    { opShiftLeft, 1, 257, 2, nullptr },
    { opShiftLeft, 1, -255, 2, nullptr },
    { opShiftRight, -8, 1, INT64_MAX - 3, nullptr },
    { opShiftRight, -1, 64, 0, nullptr },
    { opShiftRight, 256, 260, 16, nullptr },
    { opArithmeticShiftRight, -8, 1, -4, nullptr },
    { opArithmeticShiftRight, -8, 64, -1, nullptr },
    { opArithmeticShiftRight, 8, 200, 0, nullptr },
    { opArithmeticShiftRight, -8, 256, -8, nullptr },
    { opEqual, 3, 3, 1, nullptr },
    { opNotEqual, 3, 3, 0, nullptr },
    { opLess, -1, 1, 1, nullptr },
    { opGreater, -1, 1, 0, nullptr },
    { opGreaterEqual, 2, 2, 1, nullptr },
    { opLessEqual, 3, 2, 0, nullptr },
    { opLogicalAnd, 5, 0, 0, nullptr },
    { opLogicalAnd, 5, -1, 1, nullptr },
    { opLogicalOr, 0, 0, 0, nullptr },
    { opLogicalOr, 0, 9, 1, nullptr },
    { opRange, 9, 4, 9, nullptr },
    { opWordAddress, 0x1001, 0, 0x800, nullptr },
    { opWordAddress, -3, 0, -2, nullptr },
    { 200, 6, 1, 6, nullptr },
};

} // namespace

class ExprTest : public ModelTest { };

TEST_F(ExprTest, OperatorTable)
{
    for (const OperatorCase& c : operatorCases) {
        SCOPED_TRACE(
            testing::Message() << c.left << zelkOperatorText(c.op) << c.right << " op " << c.op);
        auto* node = new ZelkBinaryExpr(c.op, constant(c.left), constant(c.right));
        ZelkValue value;
        node->evaluate(value);
        EXPECT_EQ(value.value, c.value);
        EXPECT_EQ(value.error, c.error != nullptr);
        EXPECT_EQ(value.message, c.error ? c.error : "");
        EXPECT_EQ(value.section, nullptr);

        // Building the same operation folds it when it evaluates without an error.
        ZelkExpr* built = makeBinaryExpr(c.op, constant(c.left), constant(c.right));
        EXPECT_EQ(built->isConstant(), c.error == nullptr);
        ZelkValue again;
        built->evaluate(again);
        EXPECT_EQ(again.value, c.value);
        EXPECT_EQ(again.message, c.error ? c.error : "");
    }
}

TEST_F(ExprTest, ConstantText)
{
    const std::pair<int64_t, const char*> cases[] = { { 15, "15" }, { 16, "0x10" }, { -1, "-1" },
        { 255, "0xff" }, { 0, "0" }, { INT64_MIN, "-9223372036854775808" } };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(constant(value)->text(), text);
}

TEST_F(ExprTest, SumsKeepOneConstantOnTheRight)
{
    ZelkSymbol* x = symbol("x");
    ZelkExpr* xPlus6 = makeBinaryExpr(opAdd, ref(x), constant(6));
    EXPECT_EQ(makeBinaryExpr(opAdd, constant(4), xPlus6)->text(), "x + 10");
    EXPECT_EQ(makeBinaryExpr(opAdd, xPlus6, constant(4))->text(), "x + 10");
    EXPECT_EQ(makeBinaryExpr(opSubtract, xPlus6, constant(4))->text(), "x + 6 - 4");
    EXPECT_EQ(
        makeBinaryExpr(opAdd, constant(4), makeBinaryExpr(opSubtract, ref(x), constant(6)))->text(),
        "4 + x - 6");
    auto* five = makeBinaryExpr(opAdd, constant(2), constant(3));
    ASSERT_TRUE(five->isConstant());
    EXPECT_EQ(static_cast<ZelkConstExpr*>(five)->value, 5);
}

TEST_F(ExprTest, Texts)
{
    ZelkSymbol* s = symbol("sym");
    ZelkExpr* sum = new ZelkBinaryExpr(opAdd, ref(s), constant(1));
    EXPECT_EQ((new ZelkBinaryExpr(opWordAddress, ref(s), constant(0)))->text(), "W:sym");
    EXPECT_EQ((new ZelkBinaryExpr(opWordAddress, constant(32), constant(0)))->text(), "W:0x20");
    EXPECT_EQ((new ZelkBinaryExpr(opWordAddress, sum, constant(0)))->text(), "W:(sym + 1)");
    EXPECT_EQ((new ZelkBinaryExpr(opRange, ref(s), constant(2)))->text(), "[sym, 2]");
    EXPECT_EQ((new ZelkBinaryExpr(opOr, ref(s), constant(2)))->text(), "sym | 2");
    EXPECT_EQ((new ZelkBinaryExpr(opLogicalOr, ref(s), constant(2)))->text(), "sym || 2");
    EXPECT_EQ(
        (new ZelkBinaryExpr(opArithmeticShiftRight, ref(s), constant(2)))->text(), "sym ASHR 2");
    EXPECT_EQ((new ZelkBinaryExpr(99, ref(s), constant(2)))->text(), "sym ?? 2");
    EXPECT_EQ((new ZelkRegisterExpr(1))->text(), "SP");
}

// A listed expression means what its tree does: an operand whose operator binds less
// tightly than the one around it is bracketed, and so is a right operand of the same
// binding that would regroup otherwise.
TEST_F(ExprTest, TextsBracketWhatTheTreeGroups)
{
    ZelkExpr* len = ref(symbol("len"));
    ZelkExpr* b = ref(symbol("b"));
    auto op
        = [](uint32_t code, ZelkExpr* l, ZelkExpr* r) { return new ZelkBinaryExpr(code, l, r); };
    const std::pair<ZelkExpr*, const char*> cases[] = {
        { op(opMultiply, op(opAdd, len, constant(1)), constant(2)), "(len + 1) * 2" },
        { op(opAdd, len, op(opMultiply, constant(1), constant(2))), "len + 1 * 2" },
        { op(opSubtract, len, op(opSubtract, b, constant(1))), "len - (b - 1)" },
        { op(opSubtract, op(opSubtract, len, b), constant(1)), "len - b - 1" },
        { op(opAdd, len, op(opSubtract, b, constant(1))), "len + b - 1" },
        { op(opDivide, len, op(opMultiply, b, constant(2))), "len / (b * 2)" },
        { op(opMultiply, len, op(opMultiply, b, constant(2))), "len * b * 2" },
        { op(opShiftLeft, constant(1), op(opAdd, len, constant(2))), "1 << len + 2" },
        { op(opAdd, op(opShiftLeft, constant(1), len), constant(2)), "(1 << len) + 2" },
        { op(opAnd, op(opOr, len, b), constant(0xFF)), "(len | b) & 0xff" },
        { op(opLogicalAnd, op(opEqual, len, b), op(opLogicalOr, len, b)),
            "len == b && (len || b)" },
        { op(opSubtract, constant(0), op(opAdd, len, b)), "0 - (len + b)" },
        { op(opWordAddress, op(opAdd, len, constant(1)), constant(0)), "W:(len + 1)" },
        { op(opMultiply, op(opRange, len, constant(2)), constant(2)), "[len, 2] * 2" },
        { op(opAdd, op(99, len, b), constant(1)), "(len ?? b) + 1" },
    };
    for (const auto& [expression, text] : cases)
        EXPECT_EQ(expression->text(), text);
}

TEST_F(ExprTest, SectionsOfResults)
{
    ZelkSection* section = new ZelkSection(name("CODE"));
    auto* label = new ZelkMarker;
    section->addInsn(label);
    label->setAddress(0x1000);
    auto value = [](ZelkExpr* e) {
        ZelkValue v;
        e->evaluate(v);
        return v;
    };
    auto* l = new ZelkMarkerExpr(label);
    EXPECT_EQ(value(l).value, 0x1000);
    EXPECT_EQ(value(l).section, section);
    EXPECT_EQ(value(new ZelkBinaryExpr(opAdd, l, constant(4))).section, section);
    EXPECT_EQ(value(new ZelkBinaryExpr(opAdd, constant(4), l)).section, section);
    EXPECT_EQ(value(new ZelkBinaryExpr(opSubtract, l, l)).section, nullptr);
    EXPECT_EQ(value(new ZelkBinaryExpr(opSubtract, constant(4), l)).section, section);
    EXPECT_EQ(value(new ZelkBinaryExpr(opMultiply, l, constant(2))).section, section);
    EXPECT_EQ(value(new ZelkBinaryExpr(opMultiply, constant(2), l)).section, nullptr);
    EXPECT_EQ(value(new ZelkBinaryExpr(opWordAddress, l, constant(0))).section, section);
    EXPECT_EQ(value(new ZelkBinaryExpr(opAnd, l, constant(0xFF))).section, nullptr);
}

TEST_F(ExprTest, EvaluationErrors)
{
    ZelkSymbol* self = symbol("self");
    self->setValue(makeBinaryExpr(opAdd, ref(self), constant(1)));
    for (int pass = 0; pass < 2; ++pass) {
        ZelkValue v;
        ref(self)->evaluate(v);
        EXPECT_TRUE(v.error);
        EXPECT_EQ(v.message, "circular reference to self");
    }

    ZelkValue undefined;
    ref(symbol("nowhere"))->evaluate(undefined);
    EXPECT_TRUE(undefined.error);
    EXPECT_EQ(undefined.message, "undefined symbol nowhere");

    auto* label = new ZelkMarker;
    auto* forward = new ZelkMarkerExpr(label);
    ZelkValue unplaced;
    forward->evaluate(unplaced);
    EXPECT_TRUE(unplaced.error);
    EXPECT_EQ(unplaced.message, "forward reference to label");
    forward->objectName = name("later");
    forward->evaluate(unplaced);
    EXPECT_EQ(unplaced.message, "forward reference to label later");

    ZelkValue reg;
    (new ZelkRegisterExpr(4))->evaluate(reg);
    EXPECT_TRUE(reg.error);
    EXPECT_EQ(reg.message, "");

    // The left operand's error is the one reported.
    ZelkValue first;
    (new ZelkBinaryExpr(opAdd, ref(symbol("a")), ref(symbol("b"))))->evaluate(first);
    EXPECT_EQ(first.message, "undefined symbol a");
    (new ZelkBinaryExpr(opAdd, constant(1), ref(symbol("b"))))->evaluate(first);
    EXPECT_EQ(first.message, "undefined symbol b");
}

TEST_F(ExprTest, ValuesCarryTheSymbolsPatchData)
{
    ZelkSymbol* s = symbol("patched");
    s->setValue(constant(0x44));
    s->codelet = 3;
    s->patchable = true;
    ZelkValue v;
    (new ZelkBinaryExpr(opAdd, ref(s), constant(1)))->evaluate(v);
    EXPECT_EQ(v.value, 0x45);
    EXPECT_EQ(v.codelet, 3);
    EXPECT_TRUE(v.patchable);
    EXPECT_FALSE(v.patched);
}

TEST_F(ExprTest, AVeryLongChainOfSymbolsEndsInAnError)
{
    std::vector<ZelkSymbol*> chain { symbol("chain0") };
    chain[0]->setValue(constant(1));
    for (int i = 1; i < 50000; ++i) {
        ZelkSymbol* next = new ZelkSymbol(internStdString("chain" + std::to_string(i), 2));
        next->setValue(makeBinaryExpr(opAdd, ref(chain.back()), constant(1)));
        chain.push_back(next);
    }
    ZelkSymbol* last = chain.back();
    ZelkValue v;
    ref(last)->evaluate(v);
    EXPECT_TRUE(v.error);
    EXPECT_NE(v.message.find("nested too deeply"), std::string::npos);

    ZelkValue shortChain;
    ref(chain[100])->evaluate(shortChain);
    EXPECT_FALSE(shortChain.error);
    EXPECT_EQ(shortChain.value, 101);
}

TEST_F(ExprTest, Equality)
{
    ZelkSymbol* s = symbol("s");
    auto* label = new ZelkMarker;
    EXPECT_TRUE(constant(3)->equals(constant(3)));
    EXPECT_FALSE(constant(3)->equals(constant(4)));
    EXPECT_TRUE(ref(s)->equals(ref(s)));
    EXPECT_FALSE(ref(s)->equals(ref(symbol("t"))));
    EXPECT_TRUE((new ZelkMarkerExpr(label))->equals(new ZelkMarkerExpr(label)));
    EXPECT_TRUE((new ZelkBinaryExpr(opAdd, ref(s), constant(1)))
                    ->equals(new ZelkBinaryExpr(opAdd, ref(s), constant(1))));
    EXPECT_FALSE((new ZelkBinaryExpr(opAdd, ref(s), constant(1)))
                     ->equals(new ZelkBinaryExpr(opSubtract, ref(s), constant(1))));
    auto* r = new ZelkRegisterExpr(4);
    EXPECT_FALSE(r->equals(r));
    EXPECT_FALSE(constant(3)->equals(ref(s)));
}
