#include "script/ESArray.h"

#include "script/ESContext.h"
#include "script/ESNativeError.h"

#include <algorithm>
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
ESAtom* elementAtom(ESContext* context, double index)
{
    if (index >= 0 && index <= 4294967295.0)
        return context->indexName(uint32_t(index));
    return context->internText(QString::number(index, 'f', 0));
}

ESValue getElement(ESContext* context, ESObject* object, double index)
{
    if (index >= 0 && index < 2147483647.0)
        return context->getIndex(object, uint32_t(index));
    return context->get(object, elementAtom(context, index));
}

void putElement(ESContext* context, ESObject* object, double index, const ESValue& value)
{
    if (index >= 0 && index < 2147483647.0)
        context->putIndex(object, uint32_t(index), value);
    else
        context->put(object, elementAtom(context, index), value);
}

void deleteElement(ESContext* context, ESObject* object, double index)
{
    if (index >= 0 && index < 2147483647.0)
        context->deleteIndex(object, uint32_t(index));
    else
        object->deleteOwn(elementAtom(context, index));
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

// The sort order over the values being sorted: a script compare function, or the texts
// compared by code unit. The texts of primitive values are made once; an object's text
// is asked for at every comparison, since its toString may answer differently.
class SortOrder {
public:
    SortOrder(ESContext* c, ESObject* a, ESObject* f, const std::vector<ESValue>& v)
        : context(c)
        , array(a)
        , compare(f)
        , values(v)
    {
        if (!compare) {
            texts.resize(values.size());
            for (size_t i = 0; i < values.size(); ++i)
                if (values[i].type != ESTypeObject && values[i].type != ESTypeUndefined)
                    texts[i] = context->toString(values[i], 10);
        }
    }

    // True when value j belongs before value i, that is when value i is greater.
    bool moves(uint32_t i, uint32_t j)
    {
        const ESValue& a = values[i];
        const ESValue& b = values[j];
        if (!compare) {
            if (a.type != ESTypeObject && b.type != ESTypeObject)
                return texts[i] > texts[j];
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
    const std::vector<ESValue>& values;
    std::vector<QString> texts;
};

// A stable merge sort of positions: a value moves before an earlier one only when the
// order says the earlier one is greater, so equal values keep their order.
void sortPositions(std::vector<uint32_t>& positions, SortOrder& order)
{
    const size_t n = positions.size();
    constexpr size_t run = 8;
    for (size_t start = 0; start < n; start += run) {
        const size_t end = std::min(n, start + run);
        for (size_t i = start + 1; i < end; ++i) {
            const uint32_t p = positions[i];
            size_t j = i;
            while (j > start && order.moves(positions[j - 1], p)) {
                positions[j] = positions[j - 1];
                --j;
            }
            positions[j] = p;
        }
    }
    std::vector<uint32_t> merged(n);
    for (size_t width = run; width < n; width *= 2) {
        for (size_t left = 0; left < n; left += 2 * width) {
            const size_t middle = std::min(n, left + width);
            const size_t right = std::min(n, left + 2 * width);
            size_t i = left;
            size_t j = middle;
            size_t k = left;
            while (i < middle && j < right)
                merged[k++]
                    = order.moves(positions[i], positions[j]) ? positions[j++] : positions[i++];
            while (i < middle)
                merged[k++] = positions[i++];
            while (j < right)
                merged[k++] = positions[j++];
        }
        positions.swap(merged);
    }
}

// The array index a property name stands for (canonical decimal, 0 to 4294967294), or -1.
int64_t arrayIndexOf(const ESAtom* atom)
{
    if (atom->elementIndex >= 0)
        return atom->elementIndex;
    const QString& t = atom->text;
    if (t.size() != 10 || t[0] == u'0')
        return -1;
    int64_t value = 0;
    for (QChar c : t) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value <= 4294967294ll ? value : -1;
}

// The indexes below length at which the object or a prototype has an element, in order;
// every index below length when a class along the chain has rules of its own.
std::vector<uint32_t> elementIndexes(ESObject* object, uint32_t length)
{
    std::vector<uint32_t> indexes;
    bool ordinary = true;
    for (ESObject* o = object; o && ordinary; o = o->prototype)
        ordinary = !o->cls || o->cls->ordinaryElements;
    if (!ordinary) {
        indexes.resize(length);
        for (uint32_t i = 0; i < length; ++i)
            indexes[i] = i;
        return indexes;
    }
    for (ESObject* o = object; o; o = o->prototype) {
        const uint32_t inVector = uint32_t(std::min<size_t>(o->elements.size(), length));
        for (uint32_t i = 0; i < inVector; ++i)
            if (o->elements[i].type != ESTypeNone)
                indexes.push_back(i);
        for (const ESSlot& s : o->properties) {
            if (!s.atom)
                continue;
            const int64_t i = arrayIndexOf(s.atom);
            if (i >= 0 && i < int64_t(length))
                indexes.push_back(uint32_t(i));
        }
    }
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    return indexes;
}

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
    // Only the canonical decimal text of an index raises the length: "05", "+5" and "5.0"
    // are ordinary names.
    if (atom && atom->elementIndex >= 0)
        raiseLength(context, object, uint32_t(atom->elementIndex));
}

void ESNativeArray::raiseLength(ESContext* context, ESObject* object, uint32_t index)
{
    const ESSlot* own = object->slotFor(esAtomLength);
    const ESValue stored = own ? own->value : ESClass::get(context, object, esAtomLength);
    const uint32_t length = stored.type == ESTypeNumber && stored.number >= 0
            && stored.number <= 4294967295.0 && stored.number == double(uint32_t(stored.number))
        ? uint32_t(stored.number)
        : context->toInteger(stored);
    if (length <= index)
        ESClass::put(context, object, esAtomLength, ESValue::fromNumber(double(index) + 1));
}

void ESNativeArray::setElement(
    ESContext* context, ESObject* object, double index, const ESValue& value)
{
    if (value.type == ESTypeUndefined)
        deleteElement(context, object, index);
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
        context->checkStringLength(text.size());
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
        args[0] = context->newString(joinElements(context, self, QStringLiteral(",")));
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
        deleteElement(context, self, length - 1);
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
        deleteElement(context, self, length - 1);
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
            const uint32_t index = uint32_t(k);
            bool present = false;
            for (ESObject* o = self; o && !present; o = o->prototype)
                present = index < 2147483647u ? context->ownElement(o, index) != nullptr
                                              : o->findSlot(context->indexName(index));
            if (present)
                putElement(context, result, double(k - start), getElement(context, self, k));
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
        const uint32_t length = lengthOf(context, self);
        if (length < 2) {
            args[0] = ESValue::fromObject(self);
            return;
        }
        // The values are read once and sorted by position; undefined values (absent
        // elements read as undefined) go to the end. Only the places whose value changed
        // are written, an undefined one by deleting the element there, so an error from
        // the compare function leaves the array as it was. Places that hold no element
        // on the object or its prototypes read as undefined and stay as they are, so
        // only the others are read.
        std::vector<uint32_t> indexes = elementIndexes(self, length);
        std::vector<ESValue> values(indexes.size());
        ESVectorRoot root(context, &values);
        std::vector<uint32_t> positions;
        for (size_t k = 0; k < indexes.size(); ++k) {
            values[k] = getElement(context, self, indexes[k]);
            if (values[k].type != ESTypeUndefined)
                positions.push_back(uint32_t(k));
        }
        SortOrder order(context, self, compare, values);
        sortPositions(positions, order);
        // The defined values fill places 0 to n - 1, wherever they came from.
        std::vector<ESValue> sorted(positions.size());
        ESVectorRoot sortedRoot(context, &sorted);
        for (size_t k = 0; k < positions.size(); ++k)
            sorted[k] = values[positions[k]];
        size_t next = 0; // the first index read at or after place i
        for (uint32_t i = 0; i < sorted.size(); ++i) {
            while (next < indexes.size() && indexes[next] < i)
                ++next;
            const bool same
                = next < indexes.size() && indexes[next] == i && positions[i] == uint32_t(next);
            if (!same)
                putElement(context, self, i, sorted[i]);
        }
        for (size_t k = 0; k < indexes.size(); ++k)
            if (indexes[k] >= sorted.size() && values[k].type != ESTypeUndefined)
                deleteElement(context, self, indexes[k]);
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
