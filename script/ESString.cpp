/*
 * Implements the script's String constructor, its methods and the objects that wrap a text.
 * defineMethods registers the functions with this class and an id for each; when a script calls
 * one, `call` picks the case by the builtinId of the function object. Arguments and result share
 * one array: args[0] brings the first argument in and takes the answer out, so a case must finish
 * reading it before storing there. Methods that work on text first convert the this object to a
 * string, so they also accept objects of other classes. `construct` makes the wrapper objects, and
 * `get` derives their length from the stored text.
 */
#include "script/ESString.h"

#include "script/ESContext.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// The order matters: `call` accepts the range from IdCharAt to IdToLocaleUpperCase as methods
// working on the this text. A new method of that sort needs its id inside the range, and any id
// before it must be handled by the first switch.
enum StringId {
    IdConstructor = 0,
    IdFromCharCode,
    IdToString,
    IdValueOf,
    IdCharAt,
    IdCharCodeAt,
    IdConcat,
    IdIndexOf,
    IdLastIndexOf,
    IdLocaleCompare,
    IdMatch,
    IdReplace,
    IdSearch,
    IdSlice,
    IdSplit,
    IdSubstring,
    IdToLowerCase,
    IdToLocaleLowerCase,
    IdToUpperCase,
    IdToLocaleUpperCase,
};

// The text every method but toString and valueOf works on: the this object converted
// through its default value, whatever its class.
QString subjectText(ESContext* context, ESObject* self)
{
    // Without a this object the conversion is applied to the null value.
    return context->toString(self ? ESValue::fromObject(self) : ESValue::null(), 10);
}

// ToInteger limited to a 32-bit position: the infinities give the ends of the range,
// other values keep their low 32 bits.
int32_t clampToInt(ESContext* context, const ESValue& value)
{
    // The infinities are sorted out before the 32-bit conversion, which has no room for them;
    // `slice(0, Infinity)` has to reach the end of the text.
    const double x = context->toIntegerValue(value);
    if (x == -std::numeric_limits<double>::infinity())
        return std::numeric_limits<int32_t>::min();
    if (x == std::numeric_limits<double>::infinity())
        return std::numeric_limits<int32_t>::max();
    return int32_t(context->toInteger(ESValue::fromNumber(x)));
}

// A position of slice: negative counts from the end; the result lies within the text.
qsizetype slicePosition(int32_t position, qsizetype length)
{
    // With length 5, position -2 gives 3, -9 gives -4 and so 0, and 9 gives 5.
    qsizetype p = position;
    if (p < 0) {
        p += length;
        return p < 0 ? 0 : p;
    }
    return p < length ? p : length;
}

// The rule of substring: a negative position is the start, not a count from the end. With length
// 5, -2 gives 0 and 9 gives 5.
qsizetype boundedPosition(int32_t position, qsizetype length)
{
    if (position < 0)
        return 0;
    return position < length ? position : length;
}

} // namespace

// The length rule is the wrapper objects'; the constructor and the methods, whose class
// this also is, keep the ordinary `length` slot that holds their argument count.
ESValue ESNativeString::get(ESContext* context, ESObject* object, ESAtom* atom)
{
    if (atom == esAtomLength && !object->callRecord)
        return ESValue::fromNumber(double(ESContext::textLength(object->value)));
    return ESClass::get(context, object, atom);
}

void ESNativeString::put(ESContext* context, ESObject* object, ESAtom* atom, const ESValue& value)
{
    // Assigning to the length of a wrapper object is ignored without an error.
    if (atom == esAtomLength && !object->callRecord)
        return;
    ESClass::put(context, object, atom, value);
}

void ESNativeString::defineMethods(ESContext* context)
{
    ESObject* constructor = context->defineConstructor(
        ESBuiltinSpec("String", "String", 1, 1, IdConstructor), context->stringPrototype, this);
    context->stringPrototype->setValue(ESContext::stringValue(QString()));
    context->putProperty(context->stringPrototype, 7, esAtomLength, ESValue::fromNumber(1));
    context->defineBuiltin(constructor,
        ESBuiltinSpec("fromCharCode", "String.fromCharCode", 1, 0, IdFromCharCode),
        context->functionPrototype, this);
    const ESBuiltinRow methods[] = {
        { "toString", 0, IdToString },
        { "valueOf", 0, IdValueOf },
        { "charAt", 1, IdCharAt },
        { "charCodeAt", 1, IdCharCodeAt },
        { "concat", 0, IdConcat },
        { "indexOf", 2, IdIndexOf },
        { "lastIndexOf", 2, IdLastIndexOf },
        { "localeCompare", 1, IdLocaleCompare },
        { "match", 1, IdMatch },
        { "replace", 2, IdReplace },
        { "search", 1, IdSearch },
        { "slice", 2, IdSlice },
        { "split", 2, IdSplit },
        { "substring", 2, IdSubstring },
        { "toLowerCase", 0, IdToLowerCase },
        { "toLocaleLowerCase", 0, IdToLocaleLowerCase },
        { "toUpperCase", 0, IdToUpperCase },
        { "toLocaleUpperCase", 0, IdToLocaleUpperCase },
    };
    context->defineBuiltins(context->stringPrototype, "String.prototype.", methods, this);
}

// args is read without regard to argc in several cases, so the caller must supply at least one
// slot, and two for indexOf, lastIndexOf, slice and substring, with undefined where an argument is
// missing.
void ESNativeString::call(
    ESContext* context, ESObject* function, ESObject* self, int argc, ESValue* args)
{
    const int id = function->builtinId;
    switch (id) {
    case IdConstructor:
        args[0] = context->newString(context->toString(args[0], 10));
        return;
    case IdFromCharCode: {
        QString text;
        text.reserve(argc);
        // All arguments are gathered before args[0] is overwritten. Each is reduced to 16 bits, so
        // 65601 (65536 + 65) gives "A".
        for (int i = 0; i < argc; ++i)
            text += QChar(context->toUint16(args[i]));
        args[0] = context->newString(text);
        return;
    }
    case IdToString:
    case IdValueOf:
        // These two return the stored value itself, so the object must be a String. Converting it
        // as the other methods do would ask the object's own toString for its default value and
        // come back here.
        if (!context->isStringObject(self))
            context->throwTypeError(id == IdToString
                    ? QStringLiteral("String.prototype.toString called on non-String object")
                    : QStringLiteral("String.prototype.valueOf called on non-String object"));
        args[0] = self->value;
        return;
    case IdMatch:
    case IdReplace:
    case IdSearch:
    case IdSplit:
        args[0] = ESValue();
        return;
    default:
        break;
    }

    // Tested before the this object is converted, since that conversion can run script code.
    if (id < IdCharAt || id > IdToLocaleUpperCase)
        context->throwError(QStringLiteral("bad signature in builtin call"));

    const QString text = subjectText(context, self);
    const qsizetype length = text.size();
    switch (id) {
    case IdCharAt:
    case IdCharCodeAt: {
        const double p = context->toIntegerValue(args[0]);
        // Compared as doubles, so a huge position such as 4294967296 counts as outside instead of
        // wrapping to 0. The narrowing to an index happens only for positions inside the text.
        const bool inside = p >= 0 && p < double(length);
        if (id == IdCharAt)
            args[0] = context->newString(inside ? QString(text[qsizetype(p)]) : QString());
        else
            args[0] = ESValue::fromNumber(inside ? double(text[qsizetype(p)].unicode()) : esNaN);
        return;
    }
    case IdConcat: {
        QString result = text;
        for (int i = 0; i < argc; ++i) {
            const QString next = context->toString(args[i], 10);
            // The length is checked before appending, so a result that is too long is refused
            // before it is built.
            context->checkStringLength(result.size() + next.size());
            result += next;
        }
        args[0] = context->newString(result);
        return;
    }
    case IdIndexOf:
    case IdLastIndexOf: {
        const QString search = context->toString(args[0], 10);
        int32_t position;
        if (args[1].type == ESTypeUndefined)
            position = id == IdIndexOf ? 0 : std::numeric_limits<int32_t>::max();
        else
            position = int32_t(context->toInteger(args[1]));
        if (position < 0)
            position = 0;
        qsizetype found;
        if (id == IdIndexOf) {
            found = text.indexOf(search, position);
        } else {
            // Searching backwards starts where the search text still fits.
            const qsizetype from = std::min<qsizetype>(position, length - search.size());
            // QString::lastIndexOf takes a negative start as counted from the end, so a search
            // text longer than the subject is answered with -1 here. For "bc" in "abcabc" the
            // start is at most 6 - 2 = 4, where it is found.
            found = from < 0 ? -1 : text.lastIndexOf(search, from);
        }
        args[0] = ESValue::fromNumber(double(found));
        return;
    }
    case IdLocaleCompare:
        args[0] = ESValue::fromNumber(
            double(QString::localeAwareCompare(text, context->toString(args[0], 10))));
        return;
    case IdSlice:
    case IdSubstring: {
        const int32_t first = clampToInt(context, args[0]);
        const int32_t second = args[1].type == ESTypeUndefined
            ? int32_t(length > std::numeric_limits<int32_t>::max()
                    ? std::numeric_limits<int32_t>::max()
                    : length)
            : clampToInt(context, args[1]);
        qsizetype start, end;
        // The two differ when the positions are reversed: on "abcdef", slice(4, 1) gives an empty
        // text, while substring(4, 1) swaps them and gives "bcd". Negative positions differ too:
        // slice(-3, -1) covers 3 to 5 and gives "de".
        if (id == IdSlice) {
            start = slicePosition(first, length);
            end = slicePosition(second, length);
            if (end < start)
                end = start;
        } else {
            start = boundedPosition(first, length);
            end = boundedPosition(second, length);
            if (start > end)
                std::swap(start, end);
        }
        args[0] = context->newString(text.mid(start, end - start));
        return;
    }
    // Both names give the same result, because QString::toLower does not depend on the user's
    // locale; toUpper below behaves likewise.
    case IdToLowerCase:
    case IdToLocaleLowerCase:
        args[0] = context->newString(text.toLower());
        return;
    case IdToUpperCase:
    case IdToLocaleUpperCase:
        args[0] = context->newString(text.toUpper());
        return;
    default:
        context->throwError(QStringLiteral("bad signature in builtin call"));
    }
}

// `new String(x)` makes an object around the text, whereas calling String(x) as a function answers
// the plain string. Passing this class to newObject is what gives the object the length rule of
// `get` and `put`.
ESObject* ESNativeString::construct(
    ESContext* context, ESObject* constructor, int argc, ESValue* args)
{
    if (constructor->builtinId != IdConstructor)
        context->throwError(QStringLiteral("bad signature in builtin construct"));
    const ESValue value = ESContext::argument(argc, args, 0);
    return context->newObject(
        context->stringPrototype, this, context->newString(context->toString(value, 10)));
}
