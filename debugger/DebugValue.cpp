/*
 * Implements the value that debugger expressions calculate with: a kind, 64 raw bits, a size in
 * bytes and, for some kinds, a text or a location. Integers keep all 64 bits and are narrowed when
 * toSigned or toUnsigned reads them; floating values store the image of a double whatever their
 * size. Binary operations go through arithmetic, shift or compare, which work on copies and first
 * replace locations by the values found there. The left operand's kind then selects the operation,
 * and unsupported combinations end in a ParserException.
 */
#include "debugger/DebugValue.h"

#include "core/NumberFormat.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Copies the bit pattern instead of converting the number: 1.0 becomes 0x3FF0000000000000.
uint64_t doubleBits(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double bitsDouble(uint64_t bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

uint32_t floatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Truncation toward zero that stays defined outside the range of the result.
int64_t truncateSigned(double value)
{
    // NaN fails both range tests below, and casting it to an integer is undefined, so it is caught
    // first.
    if (std::isnan(value))
        return 0;
    // As a double this constant rounds up to 2^63, the first value that no longer fits, so
    // equality has to be included.
    if (value >= 9223372036854775807.0)
        return std::numeric_limits<int64_t>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

uint64_t truncateUnsigned(double value)
{
    if (std::isnan(value))
        return 0;
    // Casting a negative double of -1 or below straight to an unsigned type is undefined. By way
    // of the signed result, -1.0 wraps to 0xFFFFFFFFFFFFFFFF.
    if (value < 0)
        return static_cast<uint64_t>(truncateSigned(value));
    if (value >= 18446744073709551615.0)
        return std::numeric_limits<uint64_t>::max();
    return static_cast<uint64_t>(value);
}

// An integer of size bytes read from the low bytes of bits, sign- or
// zero-extended by the types given; any other size uses all 64 bits.
template <class T1, class T2, class T4, class T8> T8 narrowed(uint64_t bits, uint32_t size)
{
    // For bits 0xFF and size 1 the signed types give -1 and the unsigned ones 255.
    switch (size) {
    case 1:
        return T1(bits);
    case 2:
        return T2(bits);
    case 4:
        return T4(bits);
    default:
        return T8(bits);
    }
}

// Does not return, which is why functions may end in a call to it without a return statement.
[[noreturn]] void fail(const char* message)
{
    throw ParserException(QString::fromLatin1(message));
}

const char* const binaryError = "unsupported binary numeric operation";
const char* const unaryError = "unsupported unary num operation";

} // namespace

enum class DebugValue::Op {
    add,
    subtract,
    multiply,
    divide,
    remainder,
    bitAnd,
    bitOr,
    bitXor,
    logicalAnd,
    logicalOr,
};

// The order is tied to the codes in compareBy, since compare passes the enumerator's number. A
// change here needs the same change there.
enum class DebugValue::Compare {
    equal,
    notEqual,
    less,
    greater,
    lessOrEqual,
    greaterOrEqual,
};

DebugValue::DebugValue(bool value)
    : valueKind(booleanKind)
    , bits(value ? 1 : 0)
    , valueSize(0)
{
}

// high is widened before the shift, as shifting a 32-bit value by 32 is undefined. low 0xFFFFFFFE
// with high 0xFFFFFFFF gives -2.
DebugValue DebugValue::fromSigned(uint32_t low, uint32_t high, uint32_t size, uint32_t bitWidth)
{
    return makeSigned(int64_t((uint64_t(high) << 32) | low), size, bitWidth);
}

DebugValue DebugValue::fromUnsigned(uint32_t low, uint32_t high, uint32_t size, uint32_t bitWidth)
{
    return makeUnsigned((uint64_t(high) << 32) | low, size, bitWidth);
}

// Stores the value uncut even if it does not fit size bytes. A bitWidth other than 0 sets how many
// digits toString prints in bases 2 and 16.
DebugValue DebugValue::makeSigned(int64_t value, uint32_t size, uint32_t bitWidth)
{
    DebugValue v;
    v.valueKind = signedKind;
    v.bits = uint64_t(value);
    v.valueSize = size;
    v.valueBitWidth = bitWidth;
    return v;
}

DebugValue DebugValue::makeUnsigned(uint64_t value, uint32_t size, uint32_t bitWidth)
{
    DebugValue v;
    v.valueKind = unsignedKind;
    v.bits = value;
    v.valueSize = size;
    v.valueBitWidth = bitWidth;
    return v;
}

DebugValue::DebugValue(const QString& text, uint32_t size)
    : valueKind(stringKind)
    , valueSize(size)
    , valueText(text)
{
}

DebugValue::DebugValue(const char* characters, int count)
    : valueKind(stringKind)
    , valueSize(0)
{
    int n = 0;
    // Stops at the first null character or after count characters. A null pointer or a count below
    // 1 gives an empty text.
    while (characters && n < count && characters[n] != '\0')
        ++n;
    valueText = QString::fromLatin1(characters, n);
}

DebugValue::DebugValue(std::shared_ptr<MarkerType> marker)
    : valueKind(markerKind)
    , valueSize(0)
    , location(std::move(marker))
{
}

// The empty deleter leaves ownership with the caller, who must keep the marker alive as long as
// this value or a copy of it is in use.
DebugValue::DebugValue(MarkerType* marker)
    : valueKind(markerKind)
    , valueSize(0)
    , location(marker, [](MarkerType*) {})
{
}

// Keeps double precision even for size 4; the size matters for the type name, for equals and for
// the printed bit pattern.
DebugValue::DebugValue(double value, uint32_t size)
    : valueKind(floatingKind)
    , bits(doubleBits(value))
    , valueSize(size)
{
}

DebugValue DebugValue::fromText(const DebugValue& prototype, const QString& text)
{
    DebugValue v;
    v.valueKind = prototype.valueKind;
    v.valueSize = prototype.valueSize;
    v.valueBitWidth = prototype.valueBitWidth;
    const QByteArray latin = text.toLatin1();
    switch (prototype.valueKind) {
    case booleanKind:
        // Anything but the two words reads as a number: non-zero is true.
        if (text == QLatin1String("true"))
            v.bits = 1;
        else if (text == QLatin1String("false"))
            v.bits = 0;
        else
            v.bits = parseInteger(latin.constData()) != 0 ? 1 : 0;
        break;
    case signedKind:
    case unsignedKind:
        v.bits = uint64_t(parseInteger(latin.constData()));
        break;
    case stringKind:
        v.valueText = text;
        break;
    case markerKind:
        // The location is shared with the prototype and not copied, so setting it from the text
        // changes the prototype's location too.
        v.location = prototype.location;
        if (v.location)
            v.location->setFromText(text);
        break;
    case floatingKind:
        v.bits = doubleBits(parseDouble(latin.constData()));
        break;
    default:
        break;
    }
    return v;
}

bool DebugValue::isNumeric() const
{
    return valueKind == signedKind || valueKind == unsignedKind || valueKind == floatingKind;
}

// Reads the low bytes as a signed number for both integer kinds, so an unsigned 0xFF of size 1
// gives -1. Texts and locations give 0; a location has to be resolved first.
int64_t DebugValue::toSigned() const
{
    switch (valueKind) {
    case booleanKind:
        return bits & 0xFF ? 1 : 0;
    case signedKind:
    case unsignedKind:
        return narrowed<int8_t, int16_t, int32_t, int64_t>(bits, valueSize);
    case floatingKind:
        return truncateSigned(bitsDouble(bits));
    default:
        return 0;
    }
}

// The counterpart of toSigned: a signed -1 of size 2 reads as 65535.
uint64_t DebugValue::toUnsigned() const
{
    switch (valueKind) {
    case booleanKind:
        return bits & 0xFF ? 1 : 0;
    case signedKind:
    case unsignedKind:
        return narrowed<uint8_t, uint16_t, uint32_t, uint64_t>(bits, valueSize);
    case floatingKind:
        return truncateUnsigned(bitsDouble(bits));
    default:
        return 0;
    }
}

double DebugValue::toDouble() const
{
    switch (valueKind) {
    case booleanKind:
        return bits & 0xFF ? 1.0 : 0.0;
    case signedKind:
        return double(toSigned());
    case unsignedKind:
        return double(toUnsigned());
    case floatingKind:
        return bitsDouble(bits);
    default:
        return 0.0;
    }
}

// asByte changes only the name of a signed 1-byte value. Integers of an unlisted size stay
// unknown, and floating values of any size but 4 are called double.
QString DebugValue::typeName(bool asByte) const
{
    const char* name = "unknown";
    switch (valueKind) {
    case booleanKind:
        name = "boolean";
        break;
    case signedKind:
        switch (valueSize) {
        case 1:
            name = asByte ? "byte" : "char";
            break;
        case 2:
            name = "short";
            break;
        case 4:
            name = "int";
            break;
        case 8:
            name = "long long";
            break;
        }
        break;
    case unsignedKind:
        switch (valueSize) {
        case 1:
            name = "unsigned char";
            break;
        case 2:
            name = "unsigned short";
            break;
        case 4:
            name = "unsigned int";
            break;
        case 8:
            name = "unsigned long long";
            break;
        }
        break;
    case stringKind:
        name = "string";
        break;
    case markerKind:
        name = "marker";
        break;
    case floatingKind:
        name = valueSize == 4 ? "float" : "double";
        break;
    }
    return QString::fromLatin1(name);
}

// Compares without conversion: 5 in 2 bytes differs from 5 in 4 bytes, and locations are compared
// as places, not by their content. The bit width is ignored.
bool DebugValue::equals(const DebugValue& other) const
{
    if (valueKind != other.valueKind)
        return false;
    switch (valueKind) {
    case booleanKind:
        return uint8_t(bits) == uint8_t(other.bits);
    case signedKind:
    case unsignedKind:
        return valueSize == other.valueSize && bits == other.bits;
    case stringKind:
        return valueText == other.valueText;
    case markerKind:
        if (!location || !other.location)
            return location == other.location;
        return location->equals(other.location.get());
    case floatingKind:
        // Compared as numbers and not as bits, so 0.0 equals -0.0 and NaN does not equal itself.
        return valueSize == other.valueSize && bitsDouble(bits) == bitsDouble(other.bits);
    default:
        return false;
    }
}

// A location becomes the value read from it, and other kinds stay as they are. A marker without a
// location also stays one, and arithmetic then rejects it as a left operand.
void DebugValue::resolve()
{
    if (valueKind != markerKind)
        return;
    // Keep the location alive while its value replaces this one.
    const std::shared_ptr<MarkerType> held = location;
    if (!held)
        return;
    *this = held->value();
}

// Booleans, texts and locations ignore the formatting arguments. For numbers asCharacter wins over
// radix, and unsignedDecimal matters only for signed values in base 10: -1 in 2 bytes then prints
// as 65535.
QString DebugValue::toString(
    int radix, bool unsignedDecimal, bool asCharacter, const char* floatFormat) const
{
    switch (valueKind) {
    case booleanKind:
        return QString::fromLatin1(bits & 0xFF ? "true" : "false");
    case stringKind:
        return valueText;
    case markerKind:
        return location ? location->text() : QString();
    case signedKind:
    case unsignedKind:
    case floatingKind:
        break;
    default:
        return QString();
    }
    if (asCharacter) {
        const char16_t c = char16_t(bits & 0xFFFF);
        if (c >= 0x20 && c <= 0x7E)
            return QString(QChar(c));
        return QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
    }
    if (valueKind == signedKind && radix == 10 && !unsignedDecimal)
        return QString::fromLatin1(formatInteger(toSigned(), 10));
    if (valueKind == floatingKind && radix == 10)
        return QString::fromLatin1(
            formatDouble(bitsDouble(bits), floatFormat ? floatFormat : "%g"));

    uint64_t number;
    // Outside base 10 a floating value prints its bit pattern. Unless the size is 8 it is
    // converted to float first, so 1.0 in 4 bytes shows the digits of 0x3F800000.
    if (valueKind == floatingKind)
        number = valueSize == 8 ? bits : floatBits(float(bitsDouble(bits)));
    else
        number = toUnsigned();
    QString digits = QString::fromLatin1(formatUnsigned(number, radix));

    // The widths are the digit counts of the largest unsigned number of each size: 255 has 3
    // decimal digits and 65535 has 5, and in octal they are 377 and 177777. An unlisted size gives
    // 0, which turns padding and cutting off.
    auto sizeWidth = [this](int w1, int w2, int w4, int w8) {
        switch (valueSize) {
        case 1:
            return w1;
        case 2:
            return w2;
        case 4:
            return w4;
        case 8:
            return w8;
        default:
            return 0;
        }
    };
    int width = 0;
    bool pad = true;
    QString prefix;
    switch (radix) {
    case 16:
        // A bit field is rounded up to whole hex digits: 5 bits need (5 + 3) / 4 = 2.
        width = valueBitWidth ? int((valueBitWidth + 3) / 4) : int(valueSize * 2);
        prefix = QStringLiteral("0x");
        break;
    case 10:
        width = sizeWidth(3, 5, 10, 20);
        pad = false;
        break;
    case 8:
        width = sizeWidth(3, 6, 11, 22);
        prefix = QStringLiteral("0");
        break;
    case 2:
        width = valueBitWidth ? int(valueBitWidth) : int(valueSize * 8);
        prefix = QStringLiteral("0b");
        break;
    default:
        return digits;
    }
    if (width > 0) {
        if (pad && digits.size() < width)
            digits = QString(width - digits.size(), QLatin1Char('0')) + digits;
        // Keeps the low-order digits. A 3-bit field holding -1 in 1 byte has the binary digits
        // 11111111 and prints as 0b111.
        if (digits.size() > width)
            digits = digits.right(width);
    }
    return prefix + digits;
}

// The result takes its kind and size from the left operand. Bit width, text and location are
// cleared, because the result is a plain number and no longer a field or a place.
DebugValue DebugValue::arithmetic(Op op, DebugValue right) const
{
    DebugValue left = *this;
    left.resolve();
    right.resolve();
    DebugValue result = left;
    result.valueBitWidth = 0;
    result.valueText.clear();
    result.location.reset();

    switch (left.valueKind) {
    case booleanKind: {
        const unsigned a = unsigned(left.bits & 0xFF);
        const unsigned b = unsigned(right.bits & 0xFF);
        unsigned r = 0;
        // Results are truth values again: true + true stays true, and true - true is false.
        switch (op) {
        case Op::add:
            r = (a + b) != 0;
            break;
        case Op::subtract:
            r = a != b;
            break;
        case Op::multiply:
            r = (a * b) != 0;
            break;
        case Op::divide:
            if (b == 0)
                fail("divide by zero");
            r = (a / b) != 0;
            break;
        case Op::remainder:
            if (b == 0)
                fail("divide by zero");
            r = (a % b) != 0;
            break;
        case Op::bitAnd:
            r = a & b;
            break;
        case Op::bitOr:
            r = (a | b) != 0;
            break;
        case Op::bitXor:
            r = (a ^ b) != 0;
            break;
        case Op::logicalAnd:
            r = a != 0 && b != 0;
            break;
        case Op::logicalOr:
            r = a != 0 || b != 0;
            break;
        }
        result.bits = r;
        return result;
    }
    case signedKind:
    case unsignedKind: {
        const bool isSigned = left.valueKind == signedKind;
        const uint64_t a = left.bits;
        // The right operand is converted to the left one's kind, which drops fractions: a signed 7
        // divided by 2.9 is 7 / 2 = 3.
        const uint64_t b = isSigned ? uint64_t(right.toSigned()) : right.toUnsigned();
        uint64_t r = 0;
        // Working on unsigned 64-bit words makes overflow wrap instead of being undefined, and
        // sums, differences and products have the same bits for signed values. The result is not
        // cut to the size here; readers do that.
        switch (op) {
        case Op::add:
            r = a + b;
            break;
        case Op::subtract:
            r = a - b;
            break;
        case Op::multiply:
            r = a * b;
            break;
        case Op::divide:
        case Op::remainder:
            if (b == 0)
                fail("divide by zero");
            // Quotient and remainder depend on the sign, so the signed case needs its own branch.
            // It rounds toward zero: -7 / 2 is -3 and -7 % 2 is -1.
            if (isSigned) {
                const int64_t sa = int64_t(a);
                const int64_t sb = int64_t(b);
                // The one quotient that overflows wraps, as the 64-bit machine result does.
                if (sb == -1)
                    r = op == Op::divide ? 0 - a : 0;
                else
                    r = uint64_t(op == Op::divide ? sa / sb : sa % sb);
            } else {
                r = op == Op::divide ? a / b : a % b;
            }
            break;
        case Op::bitAnd:
            r = a & b;
            break;
        case Op::bitOr:
            r = a | b;
            break;
        case Op::bitXor:
            r = a ^ b;
            break;
        case Op::logicalAnd:
            r = (a != 0 && b != 0) ? 1 : 0;
            break;
        case Op::logicalOr:
            r = (a != 0 || b != 0) ? 1 : 0;
            break;
        }
        result.bits = r;
        return result;
    }
    case floatingKind: {
        const double a = bitsDouble(left.bits);
        const double b = right.toDouble();
        double r = 0;
        switch (op) {
        case Op::add:
            r = a + b;
            break;
        case Op::subtract:
            r = a - b;
            break;
        case Op::multiply:
            r = a * b;
            break;
        case Op::divide:
            // Refused as for integers, instead of letting the division give infinity or NaN.
            if (b == 0.0)
                fail("divide by zero");
            r = a / b;
            break;
        // Remainder, bitwise and logical operations have no floating form and throw.
        default:
            fail(binaryError);
        }
        result.bits = doubleBits(r);
        return result;
    }
    default:
        fail(binaryError);
    }
}

// arithmetic gets its own copy of the right operand and may resolve it freely, and this value is
// not changed. The same holds for the wrappers that follow.
DebugValue DebugValue::add(DebugValue right) const
{
    return arithmetic(Op::add, std::move(right));
}

DebugValue DebugValue::subtract(DebugValue right) const
{
    return arithmetic(Op::subtract, std::move(right));
}

DebugValue DebugValue::multiply(DebugValue right) const
{
    return arithmetic(Op::multiply, std::move(right));
}

DebugValue DebugValue::divide(DebugValue right) const
{
    return arithmetic(Op::divide, std::move(right));
}

DebugValue DebugValue::remainder(DebugValue right) const
{
    return arithmetic(Op::remainder, std::move(right));
}

DebugValue DebugValue::bitAnd(DebugValue right) const
{
    return arithmetic(Op::bitAnd, std::move(right));
}

DebugValue DebugValue::bitOr(DebugValue right) const
{
    return arithmetic(Op::bitOr, std::move(right));
}

DebugValue DebugValue::bitXor(DebugValue right) const
{
    return arithmetic(Op::bitXor, std::move(right));
}

// Both operands are already evaluated here, so nothing is short-circuited. For integers the result
// is 1 or 0 in the left operand's kind and size, not a boolean.
DebugValue DebugValue::logicalAnd(DebugValue right) const
{
    return arithmetic(Op::logicalAnd, std::move(right));
}

DebugValue DebugValue::logicalOr(DebugValue right) const
{
    return arithmetic(Op::logicalOr, std::move(right));
}

// The count has to be of the signed kind; an unsigned count throws just as a text does.
DebugValue DebugValue::shift(bool toLeft, DebugValue right) const
{
    DebugValue left = *this;
    left.resolve();
    right.resolve();
    if (right.valueKind != signedKind)
        fail("integer shift value expected");
    if (left.valueKind != signedKind && left.valueKind != unsignedKind)
        fail("can only shift numeric values");
    // Only the low 8 bits of the count matter: 256 shifts by 0, and -1 turns into 255.
    const unsigned count = unsigned(uint64_t(right.toSigned()) & 0xFF);
    DebugValue result = left;
    result.valueBitWidth = 0;
    const uint64_t a = left.bits;
    if (toLeft) {
        // C++ leaves shifting a 64-bit word by 64 or more undefined, so larger counts get their
        // result directly.
        result.bits = count >= 64 ? 0 : a << count;
    } else if (left.valueKind == signedKind) {
        // 63 is enough to fill the word with the sign bit: -8 shifted right by 100 gives -1.
        const unsigned n = count >= 64 ? 63 : count;
        result.bits = uint64_t(int64_t(a) >> n);
    } else {
        result.bits = count >= 64 ? 0 : a >> count;
    }
    return result;
}

DebugValue DebugValue::shiftLeft(DebugValue right) const
{
    return shift(true, std::move(right));
}

DebugValue DebugValue::shiftRight(DebugValue right) const
{
    return shift(false, std::move(right));
}

namespace {

// op is the number of a DebugValue::Compare enumerator; greaterOrEqual lands in the default
// branch.
template <class T> bool compareBy(T a, T b, int op)
{
    switch (op) {
    case 0:
        return a == b;
    case 1:
        return a != b;
    case 2:
        return a < b;
    case 3:
        return a > b;
    case 4:
        return a <= b;
    default:
        return a >= b;
    }
}

} // namespace

// The left kind picks the comparison, and integer right operands are converted to match: an
// unsigned 5 against a signed -1 of 4 bytes compares 5 with 4294967295. A floating value on the
// left throws.
DebugValue DebugValue::compare(Compare op, DebugValue right) const
{
    DebugValue left = *this;
    left.resolve();
    right.resolve();
    const int code = int(op);
    switch (left.valueKind) {
    case booleanKind:
        return DebugValue(compareBy(uint8_t(left.bits), uint8_t(right.bits), code));
    case signedKind:
        return DebugValue(compareBy(int64_t(left.bits), right.toSigned(), code));
    case unsignedKind:
        return DebugValue(compareBy(left.bits, right.toUnsigned(), code));
    case stringKind:
        return DebugValue(compareBy(left.valueText, right.valueText, code));
    default:
        fail("unsupported comparison operation");
    }
}

// Unlike equals, this and the comparisons below read the content of locations and return a boolean
// DebugValue that can be used in further operations.
DebugValue DebugValue::equal(DebugValue right) const
{
    return compare(Compare::equal, std::move(right));
}

DebugValue DebugValue::notEqual(DebugValue right) const
{
    return compare(Compare::notEqual, std::move(right));
}

DebugValue DebugValue::less(DebugValue right) const
{
    return compare(Compare::less, std::move(right));
}

DebugValue DebugValue::greater(DebugValue right) const
{
    return compare(Compare::greater, std::move(right));
}

DebugValue DebugValue::lessOrEqual(DebugValue right) const
{
    return compare(Compare::lessOrEqual, std::move(right));
}

DebugValue DebugValue::greaterOrEqual(DebugValue right) const
{
    return compare(Compare::greaterOrEqual, std::move(right));
}

// The unary operations read a variable's value as the binary ones do, so that !flag and
// -x work on locations and not only on constants.
DebugValue DebugValue::logicalNot() const
{
    // resolve overwrites the value it is called on, so it runs on a copy and this value keeps its
    // location.
    DebugValue v = *this;
    v.resolve();
    switch (v.valueKind) {
    case booleanKind:
        return DebugValue((v.bits & 0xFF) == 0);
    case signedKind:
    case unsignedKind:
        return DebugValue(v.bits == 0);
    case floatingKind:
        return DebugValue(bitsDouble(v.bits) == 0.0);
    default:
        fail(unaryError);
    }
}

// Flips all 64 bits and leaves the cut to the readers: ~0x0F in 1 byte reads as 0xF0 unsigned.
// Booleans and floating values throw.
DebugValue DebugValue::bitNot() const
{
    DebugValue v = *this;
    v.resolve();
    if (v.valueKind != signedKind && v.valueKind != unsignedKind)
        fail(unaryError);
    v.bits = ~v.bits;
    v.valueBitWidth = 0;
    return v;
}

DebugValue DebugValue::negate() const
{
    DebugValue v = *this;
    v.resolve();
    switch (v.valueKind) {
    case booleanKind:
        // A boolean turns into a signed number, true into -1. With size 0 the readers use all 64
        // bits.
        return makeSigned((v.bits & 0xFF) ? -1 : 0, 0);
    case signedKind:
    case unsignedKind:
        // Unsigned subtraction also covers the smallest 64-bit number, whose negation does not fit
        // and wraps to itself. An unsigned 1 in 2 bytes reads as 65535 afterwards.
        v.bits = 0 - v.bits;
        v.valueBitWidth = 0;
        return v;
    case floatingKind:
        v.bits = doubleBits(-bitsDouble(v.bits));
        return v;
    default:
        fail(unaryError);
    }
}
