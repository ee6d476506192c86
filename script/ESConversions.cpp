// The conversions between value types. They are context operations because some of
// them make wrapper objects, call script methods or raise script errors.
#include "script/ESContext.h"

#include "core/NumberFormat.h"
#include "script/ESArray.h"
#include "script/ESDate.h"
#include "script/ESNativeBoolean.h"
#include "script/ESNumber.h"
#include "script/ESString.h"
#include "script/ESText.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

// A natural number of any size, in 32-bit limbs, least significant first: just enough
// arithmetic to print the digits of a large integral double.
struct BigNatural {
    std::vector<uint32_t> limbs;

    bool isZero() const { return limbs.empty(); }
    void trim()
    {
        while (!limbs.empty() && limbs.back() == 0)
            limbs.pop_back();
    }
    static BigNatural powerOfTwo(int exponent)
    {
        BigNatural n;
        n.limbs.assign(size_t(exponent / 32) + 1, 0);
        n.limbs.back() = uint32_t(1) << (exponent % 32);
        return n;
    }
    static BigNatural shifted(uint64_t value, int exponent)
    {
        BigNatural n;
        n.limbs.assign(size_t(exponent / 32) + 3, 0);
        const int shift = exponent % 32;
        const size_t at = size_t(exponent / 32);
        const uint64_t low = value << shift;
        const uint64_t high = shift == 0 ? 0 : value >> (64 - shift);
        n.limbs[at] = uint32_t(low);
        n.limbs[at + 1] = uint32_t(low >> 32);
        n.limbs[at + 2] = uint32_t(high);
        n.trim();
        return n;
    }
    // Divides in place and answers the remainder.
    uint32_t divide(uint32_t divisor)
    {
        uint64_t remainder = 0;
        for (size_t i = limbs.size(); i-- > 0;) {
            const uint64_t part = (remainder << 32) | limbs[i];
            limbs[i] = uint32_t(part / divisor);
            remainder = part % divisor;
        }
        trim();
        return uint32_t(remainder);
    }
    void multiply(uint32_t factor)
    {
        uint64_t carry = 0;
        for (uint32_t& limb : limbs) {
            const uint64_t part = uint64_t(limb) * factor + carry;
            limb = uint32_t(part);
            carry = part >> 32;
        }
        if (carry)
            limbs.push_back(uint32_t(carry));
        trim();
    }
    // this += other * factor
    void addProduct(const BigNatural& other, uint32_t factor)
    {
        if (limbs.size() < other.limbs.size() + 1)
            limbs.resize(other.limbs.size() + 1, 0);
        uint64_t carry = 0;
        for (size_t i = 0; i < limbs.size(); ++i) {
            const uint64_t term = i < other.limbs.size() ? uint64_t(other.limbs[i]) * factor : 0;
            const uint64_t part = uint64_t(limbs[i]) + uint32_t(term) + carry;
            limbs[i] = uint32_t(part);
            carry = (part >> 32) + (term >> 32);
        }
        if (carry)
            limbs.push_back(uint32_t(carry));
        trim();
    }
    // this - other, for other <= this.
    BigNatural minus(const BigNatural& other) const
    {
        BigNatural d = *this;
        int64_t borrow = 0;
        for (size_t i = 0; i < d.limbs.size(); ++i) {
            int64_t part = int64_t(d.limbs[i]) - borrow
                - (i < other.limbs.size() ? int64_t(other.limbs[i]) : 0);
            borrow = part < 0 ? 1 : 0;
            if (part < 0)
                part += int64_t(1) << 32;
            d.limbs[i] = uint32_t(part);
        }
        d.trim();
        return d;
    }
    static int compare(const BigNatural& a, const BigNatural& b)
    {
        if (a.limbs.size() != b.limbs.size())
            return a.limbs.size() < b.limbs.size() ? -1 : 1;
        for (size_t i = a.limbs.size(); i-- > 0;)
            if (a.limbs[i] != b.limbs[i])
                return a.limbs[i] < b.limbs[i] ? -1 : 1;
        return 0;
    }
};

// The text of an integral double of magnitude 2^63 or more: the fewest significant digits
// in the radix that still read back as x (the nearest such number when several qualify),
// then zeros; in radix 10 with an exponent from 22 digits on ("1e+21").
std::string largeIntegralText(double x, int radix)
{
    int binaryExponent = 0;
    const double fraction = std::frexp(std::fabs(x), &binaryExponent);
    const uint64_t mantissa = uint64_t(std::ldexp(fraction, 53));
    const int shift = binaryExponent - 53; // at least 11 here
    const BigNatural value = BigNatural::shifted(mantissa, shift);

    // The numbers that read back as x lie within half a unit of its last place: above
    // always, below half as far when x is a power of two; the bounds count when the
    // mantissa is even (a tie rounds to the even neighbour).
    const BigNatural above = BigNatural::powerOfTwo(shift - 1);
    const BigNatural below
        = mantissa == (uint64_t(1) << 52) ? BigNatural::powerOfTwo(shift - 2) : above;
    const bool boundsCount = (mantissa & 1) == 0;
    auto within = [&](const BigNatural& distance, const BigNatural& bound) {
        const int c = BigNatural::compare(distance, bound);
        return c < 0 || (c == 0 && boundsCount);
    };

    std::vector<uint8_t> digits; // exact digits, least significant first
    for (BigNatural rest = value; !rest.isZero();)
        digits.push_back(uint8_t(rest.divide(uint32_t(radix))));

    // The most trailing digits that may become zeros: with k of them, x lies between two
    // multiples of radix^k; the nearer one that reads back as x is taken.
    size_t zeros = 0;
    bool roundUp = false;
    BigNatural remainder; // x modulo radix^k
    BigNatural unit = BigNatural::shifted(1, 0); // radix^k
    for (size_t k = 1; k <= digits.size(); ++k) {
        remainder.addProduct(unit, digits[k - 1]);
        unit.multiply(uint32_t(radix));
        const BigNatural upDistance = unit.minus(remainder);
        const bool downFits = within(remainder, below);
        const bool upFits = within(upDistance, above);
        if (!downFits && !upFits)
            break;
        zeros = k;
        roundUp = !downFits || (upFits && BigNatural::compare(upDistance, remainder) < 0);
    }

    std::vector<uint8_t> kept(digits.begin() + std::ptrdiff_t(zeros), digits.end());
    if (roundUp) {
        size_t i = 0;
        for (; i < kept.size() && kept[i] == radix - 1; ++i)
            kept[i] = 0;
        if (i == kept.size())
            kept.push_back(1);
        else
            ++kept[i];
    }
    size_t low = 0;
    while (low + 1 < kept.size() && kept[low] == 0)
        ++low;
    zeros += low;

    static const char alphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string significant;
    for (size_t i = kept.size(); i-- > low;)
        significant += alphabet[kept[i]];
    std::string text = x < 0 ? "-" : "";
    const size_t length = significant.size() + zeros;
    if (radix == 10 && length > 21) {
        text += significant[0];
        if (significant.size() > 1)
            text += '.' + significant.substr(1);
        text += "e+" + std::to_string(length - 1);
    } else {
        text += significant + std::string(zeros, '0');
    }
    return text;
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

int digitValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - '0';
    if (c >= u'a' && c <= u'z')
        return c.unicode() - 'a' + 10;
    if (c >= u'A' && c <= u'Z')
        return c.unicode() - 'A' + 10;
    return 99;
}

// The decimal reading of a stripped numeric text: an optional sign, then "Infinity" or
// digits with an optional fraction and exponent. Anything else gives NaN; a value too
// large for a double gives an infinity, as the C library reads it.
double readDecimal(const QString& text)
{
    int i = 0;
    const int n = text.size();
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (text.mid(i) == QLatin1String("Infinity"))
        return negative ? -esInfinity : esInfinity;
    int digits = 0;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && text[i] >= u'0' && text[i] <= u'9') {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return esNaN;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        int exponentDigits = 0;
        while (i < n && text[i] >= u'0' && text[i] <= u'9') {
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return esNaN;
    }
    if (i != n)
        return esNaN;
    QByteArray latin = text.toLatin1();
    return std::strtod(latin.constData(), nullptr);
}

} // namespace

bool ESContext::toBoolean(const ESValue& v)
{
    switch (v.type) {
    case ESTypeUndefined:
    case ESTypeNull:
        return false;
    case ESTypeBoolean:
    case ESTypeNumber:
        return !(v.number == 0.0 || esIsNaN(v.number));
    case ESTypeString:
        return textLength(v) != 0;
    case ESTypeAtom:
        return !v.atom->text.isEmpty();
    case ESTypeObject:
        return true;
    default:
        fatal("bad type in toBoolean");
    }
}

ESValue ESContext::booleanValueOf(const ESValue& v) const
{
    return (v.type == ESTypeBoolean && v.number == 1.0) ? esTrueValue : esFalseValue;
}

void ESContext::toNumber(ESValue& v)
{
    switch (v.type) {
    case ESTypeUndefined:
        v = ESValue::fromNumber(esNaN);
        return;
    case ESTypeNull:
        v = ESValue::fromNumber(0.0);
        return;
    case ESTypeBoolean:
        v.type = ESTypeNumber;
        return;
    case ESTypeNumber:
        return;
    case ESTypeString:
    case ESTypeAtom: {
        const QString text = valueText(v).trimmed();
        double result;
        if (text.isEmpty()) {
            result = esNaN;
        } else if (text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("0X"))) {
            // An unsigned 32-bit hexadecimal integer; no digits, a bad digit or more
            // than 32 bits give NaN.
            uint64_t value = 0;
            bool ok = text.size() > 2;
            for (int i = 2; ok && i < text.size(); ++i) {
                if (!isHexDigit(text[i]))
                    ok = false;
                else
                    value = value * 16 + uint64_t(digitValue(text[i]));
                if (value > 0xFFFFFFFFull)
                    ok = false;
            }
            result = ok ? double(value) : esNaN;
        } else {
            result = readDecimal(text);
        }
        v = ESValue::fromNumber(result);
        return;
    }
    case ESTypeObject: {
        ESValue p = v;
        toPrimitive(p, ESTypeNumber);
        if (p.type != ESTypeNumber)
            toNumber(p);
        v = p;
        return;
    }
    default:
        fatal("bad type in toNumber");
    }
}

double ESContext::toNumberValue(const ESValue& value)
{
    if (value.type == ESTypeNumber)
        return value.number;
    ESValue copy = value;
    toNumber(copy);
    return copy.number;
}

double ESContext::toIntegerValue(const ESValue& value)
{
    const double x = toNumberValue(value);
    if (esIsNaN(x))
        return 0.0;
    if (x == 0.0 || !esIsFinite(x))
        return x;
    return std::copysign(std::floor(std::fabs(x)), x);
}

uint32_t ESContext::toInteger(const ESValue& value)
{
    const double x = toNumberValue(value);
    if (esIsNaN(x) || x == 0.0 || !esIsFinite(x))
        return 0;
    // Fast path for values that already are 32-bit integers.
    if (x >= -2147483648.0 && x <= 4294967295.0 && x == double(int64_t(x)))
        return uint32_t(int64_t(x));
    const double v = std::copysign(std::floor(std::fabs(x)), x);
    const double r = std::fmod(v, 4294967296.0);
    return uint32_t(int64_t(r));
}

QString ESContext::toString(const ESValue& v, int radix)
{
    switch (v.type) {
    case ESTypeUndefined:
        return QStringLiteral("undefined");
    case ESTypeNull:
        return QStringLiteral("null");
    case ESTypeBoolean:
        return v.number == 0.0 ? QStringLiteral("false") : QStringLiteral("true");
    case ESTypeNumber: {
        const double x = v.number;
        if (esIsNaN(x))
            return QStringLiteral("NaN");
        if (x == 0.0)
            return QStringLiteral("0");
        if (!esIsFinite(x))
            return x > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
        double integral;
        if (std::modf(x, &integral) != 0.0)
            return QString::number(x, 'g', 6);
        if (radix < 2 || radix > 36)
            radix = 10;
        // A 64-bit integer cannot hold these: they take the shortest digits that read back
        // as the same number, as other engines print them.
        if (std::fabs(x) >= 9223372036854775808.0)
            return QString::fromLatin1(largeIntegralText(x, radix));
        const int64_t n = int64_t(x);
        if (radix == 10)
            return QString::fromLatin1(formatInteger(n, 10));
        return QString::fromLatin1(formatUnsigned(uint64_t(n), radix));
    }
    case ESTypeString:
        return valueText(v);
    case ESTypeAtom:
        return v.atom->text;
    case ESTypeObject: {
        ESValue p = v;
        toPrimitive(p, ESTypeString);
        return toString(p, 10);
    }
    default:
        fatal("unknown type in toString");
    }
}

QString ESContext::thrownText(const ESValue& thrown)
{
    static ESAtom* const messageAtom = intern("message");
    // Making the text may throw again (a message whose toString throws); each exception
    // gives way to the one it raised, a few times, then to a text made without script.
    ESValue value = thrown;
    ESLocalRoots roots(this, &value);
    for (int attempts = 0;; ++attempts) {
        const ESValue text = value.type == ESTypeObject ? get(value.object, messageAtom) : value;
        if (attempts == 8 && text.type == ESTypeObject)
            return QStringLiteral("[object %1]")
                .arg(QLatin1String(text.object->cls ? text.object->cls->className : "null"));
        try {
            return toString(text);
        } catch (const ESException& e) {
            value = e.value;
        }
    }
}

QString ESContext::textOrThrownText(const ESValue& value)
{
    ESValue held = value;
    ESLocalRoots roots(this, &held);
    try {
        return toString(held);
    } catch (const ESException& e) {
        return thrownText(e.value);
    }
}

void ESContext::toPrimitive(ESValue& v, int hint)
{
    if (v.type != ESTypeObject)
        return;
    if (v.object == globalObject) {
        if (globalText.type != ESTypeString)
            globalText = newTextValue(QStringLiteral("[object global]"));
        v = globalText;
        return;
    }
    v = defaultValue(v.object, hint);
    if (v.type == ESTypeObject)
        fatal("bad type in toPrimitive");
}

ESValue ESContext::defaultValue(ESObject* object, int hint)
{
    static ESAtom* const toStringAtom = intern("toString");
    static ESAtom* const valueOfAtom = intern("valueOf");
    ESAtom* order[2];
    if (hint == ESTypeString || (hint == ESTypeNone && isDateObject(object))) {
        order[0] = toStringAtom;
        order[1] = valueOfAtom;
    } else {
        order[0] = valueOfAtom;
        order[1] = toStringAtom;
    }
    for (ESAtom* name : order) {
        ESValue method = object->cls ? object->cls->get(this, object, name) : ESValue();
        if (method.type == ESTypeObject && method.object->callRecord) {
            ESValue result;
            call(method.object, object, 0, nullptr, result);
            if (result.type != ESTypeUndefined && result.type != ESTypeObject)
                return result;
        }
    }
    throwTypeError(QStringLiteral("type error: no default value"));
}

void ESContext::toObject(ESValue& v)
{
    switch (v.type) {
    case ESTypeUndefined:
        throwTypeError(QStringLiteral("can't convert undefined to an object"));
    case ESTypeNull:
        throwTypeError(QStringLiteral("can't convert null to an object"));
    case ESTypeBoolean:
        v = ESValue::fromObject(newObject(
            booleanPrototype, booleanClass, v.number == 0.0 ? esFalseValue : esTrueValue));
        return;
    case ESTypeNumber:
        v = ESValue::fromObject(newObject(numberPrototype, numberClass, v));
        return;
    case ESTypeString:
    case ESTypeAtom:
        // A long string made by concatenation stays as it is, rather than being interned.
        v = ESValue::fromObject(newObject(stringPrototype, stringClass, v));
        return;
    case ESTypeObject:
        return;
    default:
        fatal("unknown type in toObject");
    }
}

ESValue ESContext::toObjectCopy(const ESValue& value)
{
    ESValue copy = value;
    toObject(copy);
    return copy;
}

void ESContext::wrapPrimitive(ESValue& v)
{
    switch (v.type) {
    case ESTypeBoolean:
        v = ESValue::fromObject(newObject(booleanPrototype, booleanClass, v));
        return;
    case ESTypeNumber:
        v = ESValue::fromObject(newObject(numberPrototype, numberClass, v));
        return;
    case ESTypeString:
    case ESTypeAtom:
        v = ESValue::fromObject(newObject(stringPrototype, stringClass, v));
        return;
    default:
        return;
    }
}

ESValue ESContext::wrapPrimitiveCopy(const ESValue& value)
{
    ESValue copy = value;
    wrapPrimitive(copy);
    return copy;
}

ESAtom* ESContext::toAtom(const ESValue& v)
{
    if (v.type == ESTypeAtom)
        return v.atom;
    if (v.type == ESTypeString)
        return internText(valueText(v));
    if (v.type == ESTypeNumber && v.number >= 0.0 && v.number < 100.0
        && v.number == double(int(v.number)))
        return indexAtom(uint32_t(v.number));
    return internText(toString(v, 10));
}

bool ESContext::strictEquals(const ESValue& a, const ESValue& b)
{
    const uint32_t ta = a.type == ESTypeAtom ? ESTypeString : a.type;
    const uint32_t tb = b.type == ESTypeAtom ? ESTypeString : b.type;
    if (ta != tb)
        return false;
    switch (ta) {
    case ESTypeUndefined:
    case ESTypeNull:
        return true;
    case ESTypeBoolean:
        return a.number == b.number;
    case ESTypeNumber:
        return !esIsNaN(a.number) && !esIsNaN(b.number) && a.number == b.number;
    case ESTypeString:
        if (a.type == ESTypeAtom && b.type == ESTypeAtom)
            return a.atom == b.atom;
        return textView(a) == textView(b);
    case ESTypeObject:
        return a.object == b.object;
    default:
        return false;
    }
}

ESValue ESContext::unwrapValue(const ESValue& v)
{
    if (v.type == ESTypeObject
        && (isStringObject(v.object) || isNumberObject(v.object) || isBooleanObject(v.object)))
        return v.object->value;
    return v;
}

ESAtom* ESContext::atomOf(const ESValue& v)
{
    if (v.type == ESTypeAtom)
        return v.atom;
    return intern(valueText(v));
}

QString ESContext::valueText(const ESValue& v)
{
    if (v.type == ESTypeAtom)
        return v.atom->text;
    if (v.type == ESTypeString && v.string)
        return ESTextCell::of(v.string)->materialise();
    return QString();
}

qsizetype ESContext::textLength(const ESValue& v)
{
    if (v.type == ESTypeAtom)
        return v.atom->text.size();
    if (v.type == ESTypeString && v.string)
        return ESTextCell::of(v.string)->size();
    return 0;
}

QStringView ESContext::textView(const ESValue& v)
{
    if (v.type == ESTypeAtom)
        return v.atom->text;
    if (v.type == ESTypeString && v.string)
        return ESTextCell::of(v.string)->view();
    return QStringView();
}

bool ESContext::isStringObject(const ESObject* o) const
{
    return o && o->cls == stringClass;
}
bool ESContext::isNumberObject(const ESObject* o) const
{
    return o && o->cls == numberClass;
}
bool ESContext::isBooleanObject(const ESObject* o) const
{
    return o && o->cls == booleanClass;
}
bool ESContext::isDateObject(const ESObject* o) const
{
    return o && o->cls == dateClass;
}
bool ESContext::isArray(const ESObject* o) const
{
    return o && o->cls == arrayClass;
}
