#include "script/ESArray.h"

#include "script/ESContext.h"
#include "script/ESNativeError.h"

#include <vector>

namespace {

enum ArrayId {
    IdConstructor = 0,
    IdToString = 2,
    IdToLocaleString,
    IdConcat,
    IdPop,
    IdPush,
    IdReverse,
    IdShift,
    IdSlice,
    IdSort,
};

// The property name of an element index. Indexes above the 32-bit range arise only when
// push appends past a length of 2^32 - 1; they are named by their decimal text.
ESAtom* elementAtom(double index)
{
    if (index >= 0 && index <= 4294967295.0)
        return ESContext::indexAtom(uint32_t(index));
    return ESContext::intern(QString::number(index, 'f', 0));
}

ESValue getElement(ESContext* context, ESObject* object, double index)
{
    return context->get(object, elementAtom(index));
}

void putElement(ESContext* context, ESObject* object, double index, const ESValue& value)
{
    context->put(object, elementAtom(index), value);
}

uint32_t lengthOf(ESContext* context, ESObject* object)
{
    return context->toInteger(context->get(object, esAtomLength));
}

void putLength(ESContext* context, ESObject* object, double length)
{
    context->put(object, esAtomLength, ESValue::fromNumber(length));
}

// Methods reached with no this object (a native calling a constructor plainly) fail as
// a conversion of null would.
ESObject* requireObject(ESContext* context, ESObject* self)
{
    if (!self) {
        ESValue v = ESValue::null();
        context->toObject(v);
    }
    return self;
}

ESObject* newEmptyArray(ESContext* context)
{
    return context->newArray(0, nullptr);
}

// A position argument of slice: negative counts from the end, and the result lies
// within 0 to the length.
int64_t relativePosition(int32_t position, uint32_t length)
{
    int64_t p = position;
    if (p < 0) {
        p += length;
        return p < 0 ? 0 : p;
    }
    return p < int64_t(length) ? p : int64_t(length);
}

// The sort order: a script compare function, or the texts compared by code unit.
class SortOrder {
public:
    SortOrder(ESContext* c, ESObject* a, ESObject* f)
        : context(c)
        , array(a)
        , compare(f)
    {
    }

    // True when b belongs before a, that is when a is greater.
    bool moves(const ESValue& a, const ESValue& b)
    {
        if (!compare) {
            const QString x = context->toString(a, 10);
            const QString y = context->toString(b, 10);
            return x > y;
        }
        const ESValue pair[2] = { a, b };
        ESValue result;
        context->call(compare, array, 2, pair, result);
        // NaN moves too: only a result of 0 or below keeps the order.
        return !(context->toNumberValue(result) <= 0);
    }

private:
    ESContext* context;
    ESObject* array;
    ESObject* compare;
};

} // namespace

void ESNativeArray::put(ESContext* context, ESObject* object, ESAtom* atom, const ESValue& value)
{
    ESClass::put(context, object, atom, value);
    if (atom == esAtomLength) {
        const ESValue stored = ESClass::get(context, object, esAtomLength);
        ESClass::put(
            context, object, esAtomLength, ESValue::fromNumber(double(context->toInteger(stored))));
        return;
    }
    if (!atom)
        return;
    // Only the canonical decimal text of an index raises the length: "05", "+5" and "5.0"
    // are ordinary names.
    bool ok = false;
    const int n = atom->text.toInt(&ok, 10);
    if (!ok || n < 0 || n >= 2147483647 || ESContext::indexAtom(int32_t(n)) != atom)
        return;
    const uint32_t length = context->toInteger(ESClass::get(context, object, esAtomLength));
    if (length <= uint32_t(n))
        ESClass::put(context, object, esAtomLength, ESValue::fromNumber(double(n) + 1));
}

void ESNativeArray::setElement(
    ESContext* context, ESObject* object, double index, const ESValue& value)
{
    if (value.type == ESTypeUndefined)
        object->deleteOwn(elementAtom(index));
    else
        putElement(context, object, index, value);
}

QString ESNativeArray::joinElements(ESContext* context, ESObject* object, const QString& separator)
{
    const uint32_t length = lengthOf(context, object);
    QString text;
    for (uint32_t i = 0; i < length; ++i) {
        if (i > 0)
            text += separator;
        const ESValue element = getElement(context, object, i);
        if (element.type != ESTypeNull)
            text += context->toString(element, 10);
    }
    return text;
}

void ESNativeArray::defineMethods(ESContext* context)
{
    context->defineConstructor(
        ESBuiltinSpec("Array", "Array", 0, 1, IdConstructor), context->arrayPrototype, this);
    context->putProperty(context->arrayPrototype, 6, esAtomLength, ESValue::fromNumber(0));
    const ESBuiltinRow methods[] = {
        { "toString", 0, IdToString },
        { "toLocaleString", 0, IdToLocaleString },
        { "concat", 0, IdConcat },
        { "pop", 0, IdPop },
        { "push", 0, IdPush },
        { "reverse", 0, IdReverse },
        { "shift", 0, IdShift },
        { "slice", 2, IdSlice },
        { "sort", 1, IdSort },
    };
    context->defineBuiltins(context->arrayPrototype, "Array.prototype.", methods, this);
}

void ESNativeArray::call(
    ESContext* context, ESObject* function, ESObject* self, int argc, ESValue* args)
{
    switch (function->builtinId) {
    case IdConstructor: {
        if (argc == 1 && args[0].type == ESTypeNumber) {
            const double requested = args[0].number;
            const uint32_t n = context->toInteger(args[0]);
            if (double(n) != requested)
                context->throwRuntimeError(context->rangeErrorClass->constructorObject,
                    QStringLiteral("bad length in array constructor"));
            ESObject* a = newEmptyArray(context);
            putLength(context, a, n);
            args[0] = ESValue::fromObject(a);
        } else {
            args[0] = ESValue::fromObject(context->newArray(argc, args));
        }
        return;
    }
    case IdToString:
    case IdToLocaleString:
        if (!context->isArray(self))
            context->throwTypeError(QStringLiteral("Array.prototype.toString requires an array"));
        args[0] = ESContext::stringValue(joinElements(context, self, QStringLiteral(",")));
        return;
    case IdConcat: {
        ESObject* result = newEmptyArray(context);
        double next = 0;
        auto append = [&](const ESValue& item) {
            if (item.type == ESTypeObject && context->isArray(item.object)) {
                const uint32_t length = lengthOf(context, item.object);
                for (uint32_t i = 0; i < length; ++i) {
                    const ESValue element = getElement(context, item.object, i);
                    // Undefined and absent elements take no place in the result.
                    if (element.type != ESTypeUndefined)
                        putElement(context, result, next++, element);
                }
            } else {
                putElement(context, result, next++, item);
            }
        };
        append(self ? ESValue::fromObject(self) : ESValue::null());
        for (int i = 0; i < argc; ++i)
            append(args[i]);
        args[0] = ESValue::fromObject(result);
        return;
    }
    case IdPop: {
        requireObject(context, self);
        const uint32_t length = lengthOf(context, self);
        if (length == 0) {
            putLength(context, self, 0);
            args[0] = ESValue();
            return;
        }
        const ESValue last = getElement(context, self, length - 1);
        context->deleteIndex(self, length - 1);
        putLength(context, self, length - 1);
        args[0] = last;
        return;
    }
    case IdPush: {
        requireObject(context, self);
        const double length = lengthOf(context, self);
        for (int i = 0; i < argc; ++i)
            putElement(context, self, length + i, args[i]);
        args[0] = ESValue::fromNumber(length + argc);
        return;
    }
    case IdReverse: {
        requireObject(context, self);
        const uint32_t length = lengthOf(context, self);
        for (uint32_t i = 0; i < length / 2; ++i) {
            const uint32_t j = length - 1 - i;
            const ESValue low = getElement(context, self, i);
            const ESValue high = getElement(context, self, j);
            setElement(context, self, i, high);
            setElement(context, self, j, low);
        }
        args[0] = ESValue::fromObject(self);
        return;
    }
    case IdShift: {
        requireObject(context, self);
        const uint32_t length = lengthOf(context, self);
        if (length == 0) {
            putLength(context, self, 0);
            args[0] = ESValue();
            return;
        }
        const ESValue first = getElement(context, self, 0);
        for (uint32_t i = 1; i < length; ++i)
            putElement(context, self, i - 1, getElement(context, self, i));
        context->deleteIndex(self, length - 1);
        putLength(context, self, length - 1);
        args[0] = first;
        return;
    }
    case IdSlice: {
        requireObject(context, self);
        const uint32_t length = lengthOf(context, self);
        const int64_t start = relativePosition(int32_t(context->toInteger(args[0])), length);
        const int64_t end = args[1].type == ESTypeUndefined
            ? int64_t(length)
            : relativePosition(int32_t(context->toInteger(args[1])), length);
        ESObject* result = newEmptyArray(context);
        // Absent elements stay holes: the result index advances past them.
        for (int64_t k = start; k < end; ++k) {
            ESAtom* name = elementAtom(double(k));
            if (self->hasProperty(name))
                putElement(context, result, double(k - start), context->get(self, name));
        }
        args[0] = ESValue::fromObject(result);
        return;
    }
    case IdSort: {
        requireObject(context, self);
        ESObject* compare = nullptr;
        if (args[0].type != ESTypeUndefined) {
            if (args[0].type != ESTypeObject || !args[0].object->callRecord)
                context->throwError(
                    QStringLiteral("Array.prototype.sort argument is not a function"));
            compare = args[0].object;
        }
        SortOrder order(context, self, compare);
        const int64_t length = lengthOf(context, self);
        // A Shell sort whose insertion steps run from the end, so that undefined values
        // (and absent elements) sink to the end, where their positions are deleted.
        for (int64_t gap = (length + 3) / 5; gap > 0; gap = (gap + 1) / 3) {
            for (int64_t i = length - gap - 1; i >= 0; --i) {
                const ESValue a = getElement(context, self, double(i));
                int64_t hole = i;
                int64_t lastWritten = -1;
                for (int64_t j = i + gap; j < length; j += gap) {
                    const ESValue b = getElement(context, self, double(j));
                    if (b.type == ESTypeUndefined)
                        break;
                    if (a.type != ESTypeUndefined && !order.moves(a, b))
                        break;
                    putElement(context, self, double(hole), b);
                    lastWritten = j;
                    hole = j;
                }
                if (lastWritten >= 0)
                    setElement(context, self, double(lastWritten), a);
            }
        }
        args[0] = ESValue::fromObject(self);
        return;
    }
    default:
        context->throwError(QStringLiteral("bad signature in builtin call"));
    }
}

ESObject* ESNativeArray::construct(
    ESContext* context, ESObject* constructor, int argc, ESValue* args)
{
    if (constructor->builtinId != IdConstructor)
        context->throwError(QStringLiteral("bad signature in builtin construct"));
    ESValue result;
    context->call(constructor, nullptr, argc, args, result);
    return context->toObjectCopy(result).object;
}
