/*
 * Pins how a DebugValue, a number, boolean, string or marker with a kind and a byte size, is
 * built, combined, compared, read from text and shown. Small builders make the operands, and many
 * cases sit in tables whose loop checks the result's kind, size and value, its text, or the
 * message it throws. In arithmetic and comparisons the left operand decides how the right one is
 * converted. A location that counts its reads stands behind the marker cases, to show when an
 * operand is fetched.
 */
#include "debugger/DebugValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

// The size is in bytes, and the default of 2 makes a bare s(7) a 16-bit signed value.
DebugValue s(int64_t v, uint32_t size = 2)
{
    return DebugValue::makeSigned(v, size);
}

DebugValue u(uint64_t v, uint32_t size = 2)
{
    return DebugValue::makeUnsigned(v, size);
}

DebugValue f(double v, uint32_t size = 8)
{
    return DebugValue(v, size);
}

// Runs the action and gives back the text of the ParserException it throws. An action that returns
// normally yields a text that no table of messages holds, so a missing throw shows as a mismatch.
// Exceptions of other types pass through.
std::string thrown(const std::function<void()>& action)
{
    try {
        action();
    } catch (const ParserException& e) {
        return e.message.toStdString();
    }
    return "(nothing thrown)";
}

// A location that counts the values read from it.
class FixedLocation : public MarkerType {
public:
    explicit FixedLocation(DebugValue v)
        : held(std::move(v))
    {
    }
    QString text() const override { return QStringLiteral("0x0200"); }
    DebugValue value() override
    {
        ++reads;
        return held;
    }
    // Two locations are equal only when they are the same object; the held values play no part.
    bool equals(const MarkerType* other) const override { return other == this; }
    bool lessThan(const MarkerType*) const override { return false; }
    void setFromText(const QString& t) override { lastText = t; }
    DebugValue held;
    int reads = 0;
    QString lastText;
};

} // namespace

TEST(DebugValueTest, ConstructionAndConversions)
{
    DebugValue d;
    EXPECT_EQ(d.kind(), DebugValue::signedKind);
    EXPECT_EQ(d.size(), 2u);
    EXPECT_EQ(d.toSigned(), 0);

    // The payload is kept whole and read by the size.
    const DebugValue wide = DebugValue::fromUnsigned(300, 0, 1);
    // 300 is 0x12C; read as one byte it leaves 0x2C, which is 44.
    EXPECT_EQ(wide.toUnsigned(), 44u);
    EXPECT_EQ(wide.payload(), 300u);
    // The arguments are the low 32 bits, the high 32 bits and the size. The sign comes from the
    // top bit within that size, so 0xFF in one byte is -1.
    EXPECT_EQ(DebugValue::fromSigned(0xFF, 0, 1).toSigned(), -1);
    EXPECT_EQ(DebugValue::fromSigned(0xFFFF8000u, 0xFFFFFFFFu, 4).toSigned(), -32768);
    EXPECT_EQ(DebugValue::fromSigned(0, 1, 8).toSigned(), int64_t(1) << 32);
    // Reading a signed value as unsigned does not spread the sign: two bytes of 0x8000 stay 32768.
    EXPECT_EQ(DebugValue::fromSigned(0x8000, 0, 2).toUnsigned(), 0x8000u);
    // The fraction is dropped toward zero; rounding down would give -4.
    EXPECT_EQ(f(-3.9).toSigned(), -3);
    EXPECT_EQ(DebugValue(true).toSigned(), 1);
    // Both sides round to 2 to the power 64 as doubles. Reading the payload as signed would give
    // -1 instead.
    EXPECT_EQ(u(~uint64_t(0), 8).toDouble(), 18446744073709551615.0);
    EXPECT_TRUE(f(1.0).isNumeric());
    EXPECT_FALSE(DebugValue(true).isNumeric());

    // The text ends at the first NUL or at the given length, whichever comes first.
    EXPECT_EQ(DebugValue("abc\0def", 7).text(), QStringLiteral("abc"));
    EXPECT_EQ(DebugValue("abcdef", 2).text(), QStringLiteral("ab"));
}

TEST(DebugValueTest, TypeNames)
{
    // The signed one-byte value appears twice, since asByte turns its name from char into byte. A
    // size without a C type, such as 3, is named unknown rather than refused.
    struct Case {
        DebugValue value;
        bool asByte;
        const char* name;
    } cases[] = {
        { DebugValue(false), false, "boolean" },
        { s(1, 1), false, "char" },
        { s(1, 1), true, "byte" },
        { s(1, 2), false, "short" },
        { s(1, 4), false, "int" },
        { s(1, 8), false, "long long" },
        { u(1, 1), false, "unsigned char" },
        { u(1, 8), false, "unsigned long long" },
        { u(1, 3), false, "unknown" },
        { DebugValue(QStringLiteral("x"), 0), false, "string" },
        { f(1, 4), false, "float" },
        { f(1, 8), false, "double" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.typeName(c.asByte).toStdString(), c.name);
}

// The result takes its kind and size from the left operand; the right is converted.
TEST(DebugValueTest, ArithmeticTakesTheLeftOperandsKindAndSize)
{
    // The sum 255 + 1 is not cut down when stored: the payload holds 256, while reading and
    // printing it by its one-byte size give 0.
    const DebugValue r = u(255, 1).add(s(1, 8));
    EXPECT_EQ(r.kind(), DebugValue::unsignedKind);
    EXPECT_EQ(r.size(), 1u);
    EXPECT_EQ(r.payload(), 256u);
    EXPECT_EQ(r.toUnsigned(), 0u);
    EXPECT_EQ(r.toString(16).toStdString(), "0x00");

    // In the kind column 0 is boolean, 1 signed and 2 unsigned, and a boolean has size 0. The
    // right operand is converted before the operation: in 10 + 2.75 the 2.75 becomes 2 and the sum
    // is 12, and in the unsigned quotient -1 becomes 0xFFFF, so 0xFFFF / 0xFFFF is 1.
    struct Case {
        const char* what;
        DebugValue result;
        uint32_t kind;
        uint32_t size;
        int64_t value;
    } cases[] = {
        { "7-9 signed", s(7).subtract(s(9)), 1, 2, -2 },
        { "-7/2 truncates", s(-7).divide(s(2)), 1, 2, -3 },
        { "-7%2", s(-7).remainder(s(2)), 1, 2, -1 },
        { "unsigned quotient", u(0xFFFF, 2).divide(s(-1, 2)), 2, 2, 1 },
        { "6*7", s(6, 4).multiply(u(7, 1)), 1, 4, 42 },
        { "and", u(0xF0F0).bitAnd(u(0xFF00)), 2, 2, int16_t(0xF000) },
        { "or", u(0x0F).bitOr(u(0xF0)), 2, 2, 0xFF },
        { "xor", u(0xFF).bitXor(u(0x0F)), 2, 2, 0xF0 },
        { "logical and is 0/1 of the left kind", u(5, 4).logicalAnd(s(3)), 2, 4, 1 },
        { "logical and with zero", s(5).logicalAnd(s(0)), 1, 2, 0 },
        { "logical or", s(0, 1).logicalOr(u(9)), 1, 1, 1 },
        { "signed left, float right", s(10).add(f(2.75)), 1, 2, 12 },
        { "boolean add", DebugValue(true).add(s(0)), 0, 0, 1 },
        { "boolean subtract", DebugValue(true).subtract(s(1)), 0, 0, 0 },
        { "boolean bitAnd keeps the raw byte", DebugValue(true).bitAnd(s(3)), 0, 0, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result.kind(), c.kind);
        EXPECT_EQ(c.result.size(), c.size);
        // Unsigned results are read as signed too, which is why the "and" row expects
        // int16_t(0xF000), or -4096, and not 61440.
        EXPECT_EQ(c.result.toSigned(), c.value);
    }

    const DebugValue q = f(10.0).divide(f(0.5));
    EXPECT_EQ(q.kind(), DebugValue::floatingKind);
    EXPECT_EQ(q.toDouble(), 20.0);
    EXPECT_EQ(f(1.0, 4).add(s(2)).size(), 4u);
    // 1e-320 is tiny but not zero, so the division is carried out and overflows to infinity
    // instead of being refused.
    EXPECT_TRUE(std::isinf(f(1.0).divide(f(1e-320)).toDouble()));
}

TEST(DebugValueTest, RefusedOperationsThrowTheirMessages)
{
    // Zero is judged after the divisor is converted for the left operand: 0.5 becomes 0 for a
    // signed one, 0x10000 is 0 in two bytes, and 0x100 has a zero low byte for a boolean. The rows
    // with other messages are operations the left kind lacks, except the shift by u(1), where it
    // is the count that must be signed.
    struct Case {
        std::function<void()> action;
        const char* message;
    } cases[] = {
        { [] { s(10).divide(f(0.5)); }, "divide by zero" },
        { [] { s(10).remainder(s(0)); }, "divide by zero" },
        { [] { u(10).divide(s(0x10000, 2)); }, "divide by zero" }, // converted by its size
        { [] { f(1.0).divide(s(0)); }, "divide by zero" },
        { [] { DebugValue(true).divide(s(0x100)); }, "divide by zero" },
        { [] { f(5.0).remainder(f(2.0)); }, "unsupported binary numeric operation" },
        { [] { f(5.0).bitAnd(s(1)); }, "unsupported binary numeric operation" },
        { [] { f(5.0).logicalOr(s(1)); }, "unsupported binary numeric operation" },
        { [] { DebugValue(QStringLiteral("a"), 0).add(s(1)); },
            "unsupported binary numeric operation" },
        { [] { f(1.0).less(f(2.0)); }, "unsupported comparison operation" },
        { [] { s(1).shiftLeft(u(1)); }, "integer shift value expected" },
        { [] { f(1.0).shiftLeft(s(1)); }, "can only shift numeric values" },
        { [] { DebugValue(QStringLiteral("a"), 0).negate(); }, "unsupported unary num operation" },
        { [] { f(1.0).bitNot(); }, "unsupported unary num operation" },
        { [] { DebugValue(QStringLiteral("a"), 0).logicalNot(); },
            "unsupported unary num operation" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(thrown(c.action), c.message);
}

TEST(DebugValueTest, Shifts)
{
    // A C++ shift by the operand's width or more is undefined, so large counts need an answer of
    // their own: zero for a left shift or an unsigned right shift, and copies of the sign bit for
    // a signed right shift.
    EXPECT_EQ(s(1, 8).shiftLeft(s(64)).payload(), 0u);
    EXPECT_EQ(s(1, 8).shiftLeft(s(4)).toSigned(), 16);
    EXPECT_EQ(s(-8, 8).shiftRight(s(70)).toSigned(), -1);
    EXPECT_EQ(s(-8, 8).shiftRight(s(1)).toSigned(), -4);
    // Of 64 one bits the shift by 60 leaves four, which is 15; zeros come in at the top because
    // the value is unsigned.
    EXPECT_EQ(u(~uint64_t(0), 8).shiftRight(s(60)).toUnsigned(), 15u);
    EXPECT_EQ(u(0x80, 8).shiftRight(s(100)).toUnsigned(), 0u);
    // Only the low byte of the count counts: 257 is 1.
    EXPECT_EQ(s(1, 8).shiftLeft(s(257)).toSigned(), 2);
}

TEST(DebugValueTest, Comparisons)
{
    // The conversion to the left kind decides several rows. 1 < -1 holds for an unsigned left
    // operand, since -1 in two bytes is 65535; 0x101 equals true because its low byte is 1; and 5
    // > 4.5 is settled as 5 > 4.
    struct Case {
        const char* what;
        DebugValue result;
        bool expected;
    } cases[] = {
        { "-1 == all ones, converted to signed", s(-1, 8).equal(u(~uint64_t(0), 8)), true },
        { "signed less", s(-1).less(s(0)), true },
        { "unsigned compares the right unsigned", u(1).less(s(-1, 2)), true },
        { "boolean compares low bytes", DebugValue(true).equal(s(0x101)), true },
        { "string order",
            DebugValue(QStringLiteral("abc"), 0).less(DebugValue(QStringLiteral("abd"), 0)), true },
        { "string against a number's empty text", DebugValue(QStringLiteral(""), 0).equal(s(5)),
            true },
        { ">=", s(3).greaterOrEqual(s(3)), true },
        { "<=", s(4).lessOrEqual(s(3)), false },
        { "!=", u(4).notEqual(u(4)), false },
        { ">", s(5).greater(f(4.5)), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result.kind(), DebugValue::booleanKind);
        EXPECT_EQ(c.result.toSigned() != 0, c.expected);
    }
}

TEST(DebugValueTest, UnaryOperations)
{
    EXPECT_EQ(f(0.0).logicalNot().toSigned(), 1);
    EXPECT_EQ(f(0.0).logicalNot().kind(), DebugValue::booleanKind);
    EXPECT_EQ(u(0x100, 1).logicalNot().toSigned(), 0); // the whole payload is tested
    EXPECT_EQ(DebugValue(true).logicalNot().toSigned(), 0);
    EXPECT_EQ(s(0, 2).bitNot().toSigned(), -1);
    EXPECT_EQ(u(0, 1).bitNot().toUnsigned(), 0xFFu);
    EXPECT_EQ(s(5, 4).negate().toSigned(), -5);
    // Negation wraps within the size: 0 - 1 in two unsigned bytes is 0xFFFF, and the result stays
    // unsigned.
    EXPECT_EQ(u(1, 2).negate().toUnsigned(), 0xFFFFu);
    EXPECT_EQ(u(1, 2).negate().kind(), DebugValue::unsignedKind);
    EXPECT_EQ(f(2.5, 4).negate().toDouble(), -2.5);
    // A boolean cannot hold -1, so negating one changes the kind to signed, while the size stays
    // 0.
    const DebugValue b = DebugValue(true).negate();
    EXPECT_EQ(b.kind(), DebugValue::signedKind);
    EXPECT_EQ(b.size(), 0u);
    EXPECT_EQ(b.toSigned(), -1);
}

TEST(DebugValueTest, MarkerOperandsAreReadWhenUsed)
{
    // The marker gets a plain pointer to an object on the stack, so it does not own the location,
    // which must outlive the marker and its copies.
    FixedLocation location(s(40));
    const DebugValue marker(&location);
    EXPECT_EQ(marker.kind(), DebugValue::markerKind);
    EXPECT_EQ(marker.add(s(2)).toSigned(), 42);
    EXPECT_EQ(s(2).add(marker).toSigned(), 42);
    EXPECT_EQ(marker.negate().toSigned(), -40);
    EXPECT_EQ(marker.toString().toStdString(), "0x0200");
    // The two sums and the negation fetch the value once each. Asking for the kind or the text
    // fetches nothing, as the text comes from the location's text().
    EXPECT_EQ(location.reads, 3);

    DebugValue resolved = marker;
    // Resolving replaces the marker in this copy by the value read at that moment; the original
    // still points at the location.
    resolved.resolve();
    EXPECT_EQ(resolved.kind(), DebugValue::signedKind);
    EXPECT_EQ(resolved.toSigned(), 40);

    // Copies share the location; fromText hands the text to it.
    const DebugValue other = DebugValue::fromText(marker, QStringLiteral("R5"));
    EXPECT_EQ(other.marker(), &location);
    EXPECT_EQ(location.lastText, QStringLiteral("R5"));
    EXPECT_TRUE(other.equals(marker));
}

TEST(DebugValueTest, SharedLocationsLiveAsLongAsTheirValues)
{
    auto owned = std::make_shared<FixedLocation>(s(1));
    std::weak_ptr<FixedLocation> watch = owned;
    {
        // Moving owned hands over the one strong reference, so from here on the values alone keep
        // the location alive and the weak pointer can tell when they let go.
        DebugValue a(std::shared_ptr<MarkerType>(std::move(owned)));
        DebugValue b = a;
        // Assigning between two values that share a location must leave it alive.
        a = b;
        EXPECT_FALSE(watch.expired());
    }
    EXPECT_TRUE(watch.expired());
}

// Unlike equal, which converts the right operand, equals is strict: kind and size must match as
// well as the contents. For strings the number given with the text plays no part.
TEST(DebugValueTest, Equality)
{
    EXPECT_TRUE(s(5, 2).equals(s(5, 2)));
    EXPECT_FALSE(s(5, 2).equals(s(5, 4)));
    EXPECT_FALSE(s(5, 2).equals(u(5, 2)));
    EXPECT_TRUE(f(1.5, 8).equals(f(1.5, 8)));
    EXPECT_FALSE(f(1.5, 8).equals(f(1.5, 4)));
    EXPECT_TRUE(DebugValue(QStringLiteral("a"), 1).equals(DebugValue(QStringLiteral("a"), 0)));
    EXPECT_TRUE(DebugValue(true).equals(DebugValue(true)));
}

// The first argument is a pattern that supplies the kind and size of the result. Integer prefixes
// choose the base after leading spaces and a sign, so -017 is octal and gives -15, while 09 cannot
// be octal and is read as decimal 9.
TEST(DebugValueTest, FromText)
{
    EXPECT_EQ(DebugValue::fromText(u(0, 2), QStringLiteral("0x1F")).toUnsigned(), 0x1Fu);
    EXPECT_EQ(DebugValue::fromText(u(0, 2), QStringLiteral("0x1F")).size(), 2u);
    EXPECT_EQ(DebugValue::fromText(s(0, 4), QStringLiteral("  -017")).toSigned(), -15);
    EXPECT_EQ(DebugValue::fromText(s(0, 4), QStringLiteral("0b101")).toSigned(), 5);
    EXPECT_EQ(DebugValue::fromText(s(0, 4), QStringLiteral("09")).toSigned(), 9);
    EXPECT_EQ(DebugValue::fromText(DebugValue(false), QStringLiteral("true")).toSigned(), 1);
    EXPECT_EQ(DebugValue::fromText(DebugValue(true), QStringLiteral("false")).toSigned(), 0);
    EXPECT_EQ(DebugValue::fromText(f(0), QStringLiteral("2.5")).toDouble(), 2.5);
    EXPECT_EQ(DebugValue::fromText(DebugValue(QString(), 3), QStringLiteral("hi")).text(),
        QStringLiteral("hi"));
}

TEST(DebugValueTest, DisplayTexts)
{
    // Hexadecimal and binary are padded and cut to the size, at two or eight digits a byte, so
    // 0x12345 in two bytes prints 0x2345; size 0 gives no padding. Octal shows a byte as three
    // digits behind a leading 0. Base 36 has no prefix: 255 is 7 * 36 + 3, hence 73. A floating
    // value in base 16 shows its bit pattern, and booleans and strings ignore the base.
    struct Case {
        DebugValue value;
        int radix;
        bool unsignedDecimal;
        bool asCharacter;
        const char* text;
    } cases[] = {
        { DebugValue::makeUnsigned(0x3F, 1, 6), 16, false, false, "0x3f" },
        { u(5, 2), 2, false, false, "0b0000000000000101" },
        { s(-1, 1), 10, true, false, "255" },
        { s(-1, 1), 10, false, false, "-1" },
        { s(-1, 2), 16, false, false, "0xffff" },
        { u(0x12345, 2), 16, false, false, "0x2345" },
        { u(7, 1), 8, false, false, "0007" },
        { u(123456, 4), 10, false, false, "123456" },
        { s(10, 0), 16, false, false, "0xa" },
        { u(0x0A, 2), 10, false, true, "\\u000a" },
        { u('A', 2), 10, false, true, "A" },
        { f(1.5), 10, false, false, "1.5" },
        { f(1.0, 4), 16, false, false, "0x3f800000" },
        { f(1.0, 8), 16, false, false, "0x3ff0000000000000" },
        { u(255, 1), 36, false, false, "73" },
        { DebugValue(true), 16, false, false, "true" },
        { DebugValue(QStringLiteral("text"), 0), 16, false, false, "text" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            c.value.toString(c.radix, c.unsignedDecimal, c.asCharacter).toStdString(), c.text);
    EXPECT_EQ(f(2.0).toString(10, false, false, "%.3f").toStdString(), "2.000");
    // printf itself would write nan or inf in lower case, so these spellings must be produced
    // apart from the number format.
    EXPECT_EQ(f(NAN).toString(10).toStdString(), "NaN");
    // An infinity keeps its sign, in both widths.
    EXPECT_EQ(f(INFINITY).toString(10).toStdString(), "Inf");
    EXPECT_EQ(f(-INFINITY).toString(10).toStdString(), "-Inf");
    EXPECT_EQ(f(-INFINITY, 4).toString(10).toStdString(), "-Inf");
}
