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

namespace {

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
        // Integral values beyond the 64-bit range truncate to the most negative one.
        int64_t n = (x >= 9223372036854775808.0 || x < -9223372036854775808.0)
            ? std::numeric_limits<int64_t>::min()
            : int64_t(x);
        if (radix == 10)
            return QString::fromLatin1(formatInteger(n, 10));
        if (radix < 2 || radix > 36)
            radix = 10;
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
