/*
 * Runs debugger expressions against a simulated target and compares the values, kinds, sizes,
 * location texts and error messages that come out. SetUp() fills memory and registers with known
 * contents, which the tests reach through symbol names such as i, arr and s. Evaluating a name
 * yields a location, and resolve() then reads it; the helpers do both, while the tests of location
 * texts stop after evaluate(). Assignments change the simulated target, so the write tests also
 * check raw memory and registers, and later statements in a test can depend on earlier ones.
 */
#include "ExpressionTestTarget.h"

#include "debugger/DebugMarkerType.h"
#include "objfmt/ZelkType.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// GoogleTest builds a new fixture object for each TEST_F, so what one test writes to t does not
// reach the next.
class ExpressionEvaluatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.setWord(0x200, 7); // i
        // c and pc directly follow the two bytes of i. A four-byte read at 0x200 therefore sees 07
        // 00 FF FF, which is why (long)i is expected to be 0xFFFF0007. Changing these bytes
        // changes that row too.
        t.data.bytes[0x202] = 0xFF; // c
        t.data.bytes[0x203] = 0xFF; // pc
        putUnsignedValue(t.data.bytes.data(), 0x204, 0x12345678, 4, false); // l
        putUnsignedValue(t.data.bytes.data(), 0x208, 0x1122334455667788ull, 8, false); // ll
        t.data.bytes[0x260] = 255; // uc
        // The bit pattern is copied with memcpy because putUnsignedValue takes an integer;
        // converting the float itself would store 1 instead of the encoding of 1.5.
        const float one = 1.5f;
        uint32_t floatBits;
        std::memcpy(&floatBits, &one, 4);
        putUnsignedValue(t.data.bytes.data(), 0x210, floatBits, 4, false);
        const double two = -2.25;
        uint64_t doubleBits;
        std::memcpy(&doubleBits, &two, 8);
        putUnsignedValue(t.data.bytes.data(), 0x218, doubleBits, 8, false);
        for (uint16_t k = 0; k < 4; ++k)
            t.setWord(0x220 + 2 * k, uint16_t(10 * (k + 1))); // arr = {10, 20, 30, 40}
        // p holds a byte address: *p reads 0x1000 and p[2] reads 0x1000 + 2 * 2 = 0x1004, the two
        // words set next.
        t.setWord(0x230, 0x1000); // p
        t.setWord(0x1000, 100);
        t.setWord(0x1004, 0xBEEF);
        // Word address 0x100 stands for byte address 0x200, so *wp must give the 7 stored in i.
        t.setWord(0x232, 0x100); // wp: word address of i
        t.setWord(0x240, 0xFFFE); // s.a
        // Bit fields of a little-endian target count from the most significant bit of their
        // unit: flag (bit 19) is bit 12 of the second word, mode (bits 20-22) bits 9-11.
        t.setWord(0x242, 0x0200); // flag 0, mode 1
        // sp holds the address of s, so sp->a and s.a reach the same word at 0x240.
        t.setWord(0x250, 0x240); // sp
        t.registers[1] = 0x3F0; // SP
        t.registers[2] = 0x0102; // SR: Z and GIE
        // R12 and R13 together hold r: low half 0x5678 and high half 0x1234 make 0x12345678.
        t.registers[12] = 0x5678;
        t.registers[13] = 0x1234;
        // This word lies 4 bytes above the SP value 0x3F0 set earlier.
        t.setWord(0x3F4, 0xABCD); // local
        putUnsignedValue(t.eeprom.bytes.data(), 0x10, 0x55AA, 2, false); // ep
    }

    DebugValue read(const char* text)
    {
        // A parser error is recorded together with the expression text and then rethrown, since
        // there is no value to return. A caller that wants to carry on with further expressions
        // has to catch it, as the table loop does.
        try {
            DebugValue v = t.evaluate(text);
            v.resolve();
            return v;
        } catch (const ParserException& e) {
            ADD_FAILURE() << text << ": " << e.message.toStdString();
            throw;
        }
    }

    // The number a value shows, read by its kind.
    static int64_t number(const DebugValue& v)
    {
        // toSigned() sign-extends by size, so an unsigned one-byte 255 would come out as -1. Only
        // the unsigned kind needs the other path; booleans go through toSigned() and give 0 or 1.
        return v.kind() == DebugValue::unsignedKind ? int64_t(v.toUnsigned()) : v.toSigned();
    }

    std::string error(const char* text)
    {
        // resolve() runs inside the guarded call too, so errors raised while reading the location
        // are caught along with those from evaluation.
        return parserError([&] {
            DebugValue v = t.evaluate(text);
            v.resolve();
        });
    }

    ExpressionTestTarget t;
};

} // namespace

// The rows contain no assignments, so they can be reordered or extended without affecting each
// other, as long as that stays true.
TEST_F(ExpressionEvaluatorTest, ValuesAndResultKinds)
{
    // Kind and size are checked besides the value because they decide where arithmetic wraps. In
    // "uc + 1" the result stays one byte, so 255 + 1 = 256 becomes 0. Plain literals are signed
    // and 8 bytes wide, so "1 + (unsigned)uc" has room for 0x100: the cast reads two bytes as
    // 0x00FF, whose sign bit is clear, and 1 + 255 = 256. Comparisons and ! give booleans of size
    // 0, whereas "i && 0" keeps the signed two-byte form of i.
    struct Case {
        const char* text;
        uint32_t kind;
        uint32_t size;
        int64_t value;
    } cases[] = {
        { "i", DebugValue::signedKind, 2, 7 },
        { "c", DebugValue::signedKind, 1, -1 },
        { "pc", DebugValue::unsignedKind, 1, 255 }, // plain char decodes unsigned
        { "l", DebugValue::signedKind, 4, 0x12345678 },
        { "ll", DebugValue::signedKind, 8, 0x1122334455667788ll },
        { "uc", DebugValue::unsignedKind, 1, 255 },
        { "arr[2]", DebugValue::signedKind, 2, 30 },
        { "arr[i-6]", DebugValue::signedKind, 2, 20 },
        { "*p", DebugValue::signedKind, 2, 100 },
        { "p[2]", DebugValue::signedKind, 2, int16_t(0xBEEF) },
        { "*wp", DebugValue::signedKind, 2, 7 },
        { "s.a", DebugValue::signedKind, 2, -2 },
        { "s.mode", DebugValue::unsignedKind, 2, 1 },
        { "sp->a", DebugValue::signedKind, 2, -2 },
        { "sp.a", DebugValue::signedKind, 2, -2 },
        { "K", DebugValue::signedKind, 2, 42 },
        { "local", DebugValue::signedKind, 2, int16_t(0xABCD) },
        { "r", DebugValue::signedKind, 4, 0x12345678 },
        { "@R12", DebugValue::unsignedKind, 2, 0x5678 },
        { "ep", DebugValue::signedKind, 2, 0x55AA },
        { "sizeof(i)", DebugValue::unsignedKind, 4, 2 },
        { "sizeof(arr)", DebugValue::unsignedKind, 4, 8 },
        { "sizeof(s)", DebugValue::unsignedKind, 4, 4 },
        { "sizeof(ll)", DebugValue::unsignedKind, 4, 8 },
        // The result takes its kind and size from the left operand.
        { "uc + 1", DebugValue::unsignedKind, 1, 0 },
        // The right operand converts by toSigned, which sign-extends by size: 255 is -1.
        { "1 + uc", DebugValue::signedKind, 8, 0 },
        { "1 + (unsigned)uc", DebugValue::signedKind, 8, 0x100 },
        { "c * 2", DebugValue::signedKind, 1, -2 },
        { "i / 2", DebugValue::signedKind, 2, 3 },
        { "-i", DebugValue::signedKind, 2, -7 },
        { "!i", DebugValue::booleanKind, 0, 0 },
        { "~uc", DebugValue::unsignedKind, 1, 0 },
        { "i == 7", DebugValue::booleanKind, 0, 1 },
        { "i > 7 || i < 8", DebugValue::booleanKind, 0, 1 },
        { "i && 0", DebugValue::signedKind, 2, 0 },
        { "(char)300", DebugValue::signedKind, 1, 44 },
        { "(unsigned char)c", DebugValue::unsignedKind, 1, 255 },
        { "(unsigned)c", DebugValue::unsignedKind, 2, 0xFFFF }, // the same bytes, read wider
        { "(long)i", DebugValue::signedKind, 4, 0xFFFF0007 - 0x100000000ll },
        { "(word)l", DebugValue::unsignedKind, 2, 0x5678 },
        { "(char)i + 1", DebugValue::signedKind, 1, 8 }, // casts the whole of i + 1
        { "1 << 4", DebugValue::signedKind, 8, 16 },
        { "-8 >> 1", DebugValue::signedKind, 8, -4 },
        { "((register 2 C 0 1 Z 1 1 GIE 3 1 N 2 1 V 8 1;)@SR).Z", DebugValue::unsignedKind, 2, 1 },
        { "((register 2 C 0 1 Z 1 1 GIE 3 1 N 2 1 V 8 1;)@SR).C", DebugValue::unsignedKind, 2, 0 },
        { "((register 2 C 0 1 Z 1 1 GIE 3 1 N 2 1 V 8 1;)@SR).V", DebugValue::unsignedKind, 2, 1 },
        { "((register 2 low 0 8 high 8 8;)@SR).high", DebugValue::unsignedKind, 2, 1 },
        { "((register 2;)@SR)", DebugValue::unsignedKind, 2, 0x0102 },
        { "((struct { char lo; char hi; })i).hi", DebugValue::signedKind, 1, 0 },
        { "((struct { char lo; char hi; })i).lo", DebugValue::signedKind, 1, 7 },
        { "((struct { int a; int b; })arr).b", DebugValue::signedKind, 2, 20 },
        { "((struct { long a; int b; })arr).b", DebugValue::signedKind, 2, 30 },
        { "((struct { unsigned :3; unsigned f:2; })i).f", DebugValue::unsignedKind, 2, 0 },
        { "((int[4])arr)[3]", DebugValue::signedKind, 2, 40 },
        { "*(int*)0x1000", DebugValue::signedKind, 2, 100 },
        { "((int*)p)[2]", DebugValue::signedKind, 2, int16_t(0xBEEF) },
    };
    // In the register casts each field is a name, a start bit and a width, counted from the least
    // significant bit. SR holds 0x0102, bits 1 and 8, so "Z 1 1" reads 1, "C 0 1" reads 0 and
    // "high 8 8" reads 0x01. The struct casts lay a new type over the same memory: after a long of
    // 4 bytes, b falls on arr[2], which is 30.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // read() rethrows, so without this catch the first row that fails to parse would end the
        // test and leave the remaining rows unchecked.
        try {
            const DebugValue v = read(c.text);
            EXPECT_EQ(v.kind(), c.kind);
            EXPECT_EQ(v.size(), c.size);
            EXPECT_EQ(number(v), c.value);
        } catch (const ParserException& e) {
            ADD_FAILURE() << e.message.toStdString();
        }
    }
    // Floating-point values are compared outside the table, whose value column is an integer. The
    // constants are exact in binary, so plain equality works.
    EXPECT_EQ(read("fl").toDouble(), 1.5);
    EXPECT_EQ(read("fl").size(), 4u);
    EXPECT_EQ(read("d").toDouble(), -2.25);
    EXPECT_EQ(read("d * 2").toDouble(), -4.5);
    EXPECT_EQ(read("\"abc\"").text(), QStringLiteral("abc"));
}

TEST_F(ExpressionEvaluatorTest, NoShortCircuitAndLeftGroupedAssignments)
{
    // Both sides run: the assignment on the right of && happens although the left is 0.
    read("0 && (i = 9)");
    EXPECT_EQ(t.word(0x200), 9);
    read("1 || (arr[0] = 5)");
    EXPECT_EQ(t.word(0x220), 5);

    // a = b = c is (a = b) = c. An assignment yields the value read back, no location, so
    // the outer one is refused after the inner one has been made.
    t.setWord(0x220, 1);
    // Three different values tell the groupings apart. Grouping from the right would put 3 into
    // arr[1] and then arr[0]; the expected outcome is 2, 2, 3.
    t.setWord(0x222, 2);
    t.setWord(0x224, 3);
    EXPECT_EQ(error("arr[0] = arr[1] = arr[2]"), "bad expression type");
    EXPECT_EQ(t.word(0x220), 2);
    EXPECT_EQ(t.word(0x222), 2);
    EXPECT_EQ(t.word(0x224), 3);

    // x++ yields the new value.
    t.setWord(0x200, 7);
    // The next four lines form a chain on i: 7 becomes 8, then 7, then 17, then 34. Removing or
    // moving one changes the results after it.
    EXPECT_EQ(read("i++").toSigned(), 8);
    EXPECT_EQ(t.word(0x200), 8);
    EXPECT_EQ(read("--i").toSigned(), 7);
    EXPECT_EQ(read("i += 10").toSigned(), 17);
    EXPECT_EQ(read("i <<= 1").toSigned(), 34);

    // The right operand is only a location until the addition reads it.
    EXPECT_EQ(read("(i = 1) + i").toSigned(), 2);
}

TEST_F(ExpressionEvaluatorTest, TypedWritesOfEveryBaseType)
{
    // -2 is cut to the single byte 0xFE. A two-byte write would have changed pc at 0x203 as well.
    read("c = -2");
    EXPECT_EQ(t.data.bytes[0x202], 0xFE);
    EXPECT_EQ(t.data.bytes[0x203], 0xFF); // the neighbour is untouched
    read("l = 0x01020304");
    EXPECT_EQ(getUnsignedValue(t.data.bytes.data(), 0x204, 4, false), 0x01020304u);
    EXPECT_EQ(t.data.bytes[0x204], 0x04); // little-endian
    read("ll = -1");
    EXPECT_EQ(getUnsignedValue(t.data.bytes.data(), 0x208, 8, false), ~uint64_t(0));
    // Only the low byte of 0x1FF is stored, and the expression yields what was stored, 0xFF, not
    // the value on the right.
    EXPECT_EQ(read("uc = 0x1FF").toUnsigned(), 0xFFu);
    EXPECT_EQ(read("fl = 3").toDouble(), 3.0);
    // Uses the 3.0 written to fl one line earlier: 3 / 2 is 1.5 because the left operand is
    // floating point.
    EXPECT_EQ(read("d = fl / 2").toDouble(), 1.5);
    EXPECT_EQ(read("p = 0x2000").toUnsigned(), 0x2000u);
    EXPECT_EQ(t.word(0x230), 0x2000);
    read("arr[3] = 99");
    EXPECT_EQ(t.word(0x226), 99);
    read("sp->a = 5");
    EXPECT_EQ(t.word(0x240), 5);
    read("ep = 0x1234");
    EXPECT_EQ(getUnsignedValue(t.eeprom.bytes.data(), 0x10, 2, false), 0x1234u);
    // ep sits at 0x10 in EEPROM. The same address exists in data memory, so a write sent to the
    // wrong space would show here.
    EXPECT_EQ(t.data.bytes[0x10], 0); // not data memory
    EXPECT_EQ(read("local = 3").toSigned(), 3);
    EXPECT_EQ(t.word(0x3F4), 3);

    // A long in two 16-bit registers: the low half in R12 on a little-endian target.
    EXPECT_EQ(read("r = 0x11112222").toSigned(), 0x11112222);
    EXPECT_EQ(t.registers[12], 0x2222u);
    EXPECT_EQ(t.registers[13], 0x1111u);
    read("@SP = 0x400");
    EXPECT_EQ(t.registers[1], 0x400u);
}

TEST_F(ExpressionEvaluatorTest, BitFields)
{
    // flag is bit 19 of the struct: bit 3 of its second 16-bit unit.
    EXPECT_EQ(read("s.flag = 1").toUnsigned(), 1u);
    // The word held 0x0200, mode 1. Setting bit 12 adds 0x1000 and must leave mode alone, giving
    // 0x1200.
    EXPECT_EQ(t.word(0x242), 0x1200);
    EXPECT_EQ(t.word(0x240), 0xFFFE);
    read("s.mode = 6");
    // mode 6 is 6 << 9 = 0xC00, and with flag still set the word becomes 0x1C00. The old mode bit
    // 0x0200 has to be cleared first, otherwise it would remain as 0x1E00.
    EXPECT_EQ(t.word(0x242), 0x1C00);
    EXPECT_EQ(read("s.mode").toString(16).toStdString(), "0x6");

    // An element of an array of structures: arr + 4 + 2.
    t.setWord(0x24A, 0x1000);
    EXPECT_EQ(read("sarr[1].flag").toUnsigned(), 1u);
    // Without resolve() the value is still a location, and its text is the address of the 16-bit
    // unit holding the field, not of the structure.
    const DebugValue location = t.evaluate("sarr[1].flag");
    EXPECT_EQ(location.toString().toStdString(), "0x024a");

    // A register field keeps the other bits.
    t.registers[2] = 0x0000;
    EXPECT_EQ(read("((register 2 C 0 1 Z 1 1 GIE 3 1;)@SR).GIE = 1").toUnsigned(), 1u);
    // GIE at position 3 becomes 0x0008, so register fields count from the least significant bit,
    // unlike the structure fields above.
    EXPECT_EQ(t.registers[2], 0x0008u);
    // Assigning to the whole register value replaces all bits: GIE, set just before, is gone and
    // 0x0003 remains.
    read("((register 2 C 0 1 Z 1 1 GIE 3 1;)@SR) = 0x3");
    EXPECT_EQ(t.registers[2], 0x0003u);
}

TEST_F(ExpressionEvaluatorTest, BigEndianTargetsReadTheOtherByteOrder)
{
    // A separate target is needed for the other byte order; the values from SetUp() are in t only,
    // so this test fills in what it reads.
    ExpressionTestTarget big(true);
    big.data.bytes[0x200] = 0x12;
    big.data.bytes[0x201] = 0x34;
    // The addition reads the location itself, so no resolve() is needed; adding a zero leaves the
    // number unchanged.
    EXPECT_EQ(big.evaluate("i").add(DebugValue::makeSigned(0, 2)).toUnsigned(), 0x1234u);
    // Here R12 supplies the high half of r, the reverse of the little-endian case.
    big.registers[12] = 0x1111;
    big.registers[13] = 0x2222;
    DebugValue r = big.evaluate("r");
    r.resolve();
    EXPECT_EQ(r.toUnsigned(), 0x11112222u);
}

TEST_F(ExpressionEvaluatorTest, LocationsAndTheirTexts)
{
    DebugValue v = t.evaluate("@R4");
    ASSERT_EQ(v.kind(), DebugValue::markerKind);
    auto* location = dynamic_cast<DebugMarkerType*>(v.marker());
    ASSERT_TRUE(location);
    EXPECT_EQ(location->space, uint32_t(DebugMarkerType::registerSpace));
    EXPECT_EQ(v.toString().toStdString(), "R4");

    v = t.evaluate("&i");
    // v now holds a different marker, so the pointer has to be fetched again.
    location = dynamic_cast<DebugMarkerType*>(v.marker());
    // An address taken with & is a constant whose own value is 0x200. Resolving it yields that
    // number and does not read i.
    EXPECT_EQ(location->space, uint32_t(DebugMarkerType::constantSpace));
    EXPECT_TRUE(static_cast<MyMarker*>(location)->type->isPtr());
    v.resolve();
    EXPECT_EQ(v.toUnsigned(), 0x200u);
    EXPECT_EQ(read("*&arr[1]").toSigned(), 20);
    EXPECT_EQ(read("*(&i)").toSigned(), 7);

    // 0x220 + 2 * 2 = 0x224: the index is scaled by the two-byte element size.
    EXPECT_EQ(t.evaluate("arr[2]").toString().toStdString(), "0x0224");
    EXPECT_EQ(t.evaluate("K").toString().toStdString(), "0x002a");

    // Memory location 0x200 with offset 4 and registers with an offset.
    auto memory = t.newLocation(nullptr, 0x200, DebugMarkerType::dataSpace, 4);
    EXPECT_EQ(memory->text().toStdString(), "0x0204");
    auto reg = t.newLocation(nullptr, 1, DebugMarkerType::registerSpace, 2);
    EXPECT_EQ(reg->text().toStdString(), "SP+2");

    // Equality ignores the type; order goes by space, address, offset, bit position.
    auto a = t.newLocation(t.builtinType("int"), 0x200, DebugMarkerType::dataSpace);
    auto b = t.newLocation(t.builtinType("unsigned int"), 0x200, DebugMarkerType::dataSpace);
    EXPECT_TRUE(a->equals(b.get()));
    auto c = t.newLocation(nullptr, 0x202, DebugMarkerType::dataSpace);
    EXPECT_TRUE(a->lessThan(c.get()));
    EXPECT_FALSE(c->lessThan(a.get()));
    // Equal locations must not be less than each other in spite of their different types, as a
    // strict ordering requires.
    EXPECT_FALSE(a->lessThan(b.get()));
    // Space is compared before address: the data location 0x202 sorts before register 1 although
    // its address is larger.
    EXPECT_TRUE(c->lessThan(reg.get()));
    auto high = t.newLocation(nullptr, 0x200, DebugMarkerType::dataSpace, 0, 2, 8, 1);
    auto low = t.newLocation(nullptr, 0x200, DebugMarkerType::dataSpace, 0, 2, 3, 1);
    EXPECT_TRUE(high->lessThan(low.get())); // larger bit positions first on little-endian

    // A marker value set from text becomes that register.
    DebugValue named = DebugValue::fromText(t.evaluate("i"), QStringLiteral("R7"));
    // The location of i only supplies a marker to start from; the result names the register given
    // in the text.
    EXPECT_EQ(named.toString().toStdString(), "R7");
}

TEST_F(ExpressionEvaluatorTest, ErrorMessages)
{
    // Some rows fail on the form of the expression, others on the type or value of an operand. The
    // last one asks for two bits from position 15, which would need bit 16 of a 16-bit register.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        { "nosuch", "nosuch symbol not found" },
        { "@R99", "no such register" },
        { "A::b", ":: not supported" },
        { "s.x::y", ":: not supported" },
        { "K = 1", "can't update a constant" },
        { "&@R4", "can't take address of register/constant" },
        { "&K", "can't take address of register/constant" },
        { "&3", "cannot take address of a constant" },
        { "sizeof(1)", "cannot determine sizeof of a constant" },
        { "3[1]", "bad expression type" },
        { "5 = 1", "bad expression type" },
        { "3.x", "bad expression type" },
        { "arr[\"a\"]", "bad index type" },
        { "arr[d]", "bad index type" },
        { "i[1]", "not an array type" },
        { "i.a", "not a struct type" },
        { "s.nosuch", "unknown field" },
        { "s", "can't decode non simple type" },
        { "s = 1", "can't encode non simple type" },
        { "i / 0", "divide by zero" },
        { "fl < 1", "unsupported comparison operation" },
        { "(int[\"x\"])i", "bad index type" },
        { "(int[100000000])i", "array size out of range" },
        { "((register 2 X 15 2;)@SR).X", "register field out of range" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(error(c.text), c.message) << c.text;
    // Checked once after all the failing rows on the same target, so a level left behind by an
    // exception in any of them would still show.
    EXPECT_EQ(t.bufferDepth(), 0u);
}

TEST_F(ExpressionEvaluatorTest, StaticMembersLeaveTheLocation)
{
    // 0x0240 is the address of s itself, so selecting a static member adds no offset.
    EXPECT_EQ(t.evaluate("s.shared").toString().toStdString(), "0x0240");
}

TEST_F(ExpressionEvaluatorTest, RegisterIndexingUsesTheDebuggersChoice)
{
    // The evaluator alone selects register 0.
    EXPECT_EQ(t.evaluate("@R5[3]").toString().toStdString(), "PC");
}
