// The bytecode interpreter. The top of the stack lives in the accumulator: a push moves
// the accumulator onto the VM stack, a pop takes the last entry back.
#include "script/ESCode.h"
#include "script/ESContext.h"
#include "script/ESArray.h"
#include "script/ESDate.h"
#include "script/ESNativeBoolean.h"
#include "script/ESNativeFunction.h"
#include "script/ESNumber.h"
#include "script/ESString.h"
#include "script/ESNativeObject.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

ESAtom* typeName(int which)
{
    static ESAtom* const names[] = {
        ESContext::intern("undefined"),
        ESContext::intern("object"),
        ESContext::intern("boolean"),
        ESContext::intern("number"),
        ESContext::intern("string"),
        ESContext::intern("function"),
    };
    return names[which];
}

int32_t asInt32(uint32_t v)
{
    return int32_t(v);
}

// Removes the handlers that a run installed when it ends, however it ends.
struct HandlerGuard {
    std::vector<ESContext::Handler>& handlers;
    size_t base;
    ~HandlerGuard()
    {
        if (handlers.size() > base)
            handlers.resize(base);
    }
};

} // namespace

// Keeps a code block, and so the functions it can make, while it runs.
struct ESRunningCode {
    ESRunningCode(ESContext* c, const ESCode* code)
        : context(c)
    {
        context->runningCodes.push_back(code);
    }
    ~ESRunningCode() { context->runningCodes.pop_back(); }
    ESContext* context;
};

void ESContext::run(ESCode* code)
{
    const uint8_t* bytes = code->code.data();
    const int size = int(code->code.size());
    const int* lines = code->lines.data();
    const double* numbers = code->numbers.data();
    const int numberCount = int(code->numbers.size());
    ESAtom* const* atoms = code->atoms.data();
    const int atomCount = int(code->atoms.size());
    ESObject* const entryThis = thisObject;
    ESValue* const entryBase = argumentBase;
    const int entryCount = argumentCount;
    HandlerGuard guard { handlers, handlers.size() };
    ESRunningCode running(this, code);
    int pc = 0;

    // The helpers of every instruction are inlined into the loop.
    auto operand = [&]() __attribute__((always_inline))->int
    {
        if (pc + 2 > size)
            fatal("bad instruction");
        const int v = (bytes[pc] << 8) | bytes[pc + 1];
        pc += 2;
        return v;
    };
    auto atomOperand = [&]() __attribute__((always_inline))->ESAtom*
    {
        const int index = operand();
        if (index >= atomCount)
            fatal("bad instruction");
        return atoms[index];
    };
    auto pushValue = [&](const ESValue& v) __attribute__((always_inline))
    {
        if (depth >= stackSize)
            fatal("virtual machine stack too small");
        stack[depth++] = accumulator;
        accumulator = v;
    };
    auto popValue = [&]() __attribute__((always_inline))->ESValue
    {
        if (depth <= 0)
            fatal("virtual machine stack underflow");
        ESValue top = accumulator;
        accumulator = stack[--depth];
        return top;
    };
    // The left operand of a binary operator goes to the second register.
    auto popLeft = [&]() __attribute__((always_inline))
    {
        if (depth <= 0)
            fatal("virtual machine stack underflow");
        second = stack[--depth];
    };
    auto globalSlot = [&](int g) -> ESSlot& {
        if (g >= int(globalObject->properties.size()))
            fatal("bad instruction");
        return globalObject->properties[size_t(g)];
    };
    auto argumentAt = [&](int i) -> ESValue& {
        if (i >= argumentCount)
            fatal("bad instruction");
        return argumentBase[i];
    };
    auto localAt = [&](int l) -> ESValue& {
        if (!argumentBase)
            fatal("bad instruction");
        ESValue* p = argumentBase + argumentCount + l;
        if (p >= stack.get() + depth)
            fatal("bad instruction");
        return *p;
    };
    auto activationSlot = [&](int i) -> ESValue& {
        if (!scopeChain)
            fatal("bad instruction");
        ESObject* a = scopeChain->value.object;
        // The activation is the innermost scope; inside with bodies names go by name.
        if (size_t(i) >= a->properties.size())
            fatal("bad instruction");
        return a->properties[size_t(i)].value;
    };
    // Reading a property of a primitive goes through a wrapper that lives only for the
    // read, so that loops over a string's length make no garbage. Calls still get a
    // wrapper of the store as their this object, since a method may keep it.
    auto propertyGet = [&](ESValue base, ESAtom* atom) -> ESValue {
        if (base.type == ESTypeObject)
            return get(base.object, atom);
        ESObject wrapper;
        switch (base.type) {
        case ESTypeString:
        case ESTypeAtom:
            wrapper.prototype = stringPrototype;
            wrapper.cls = stringClass;
            wrapper.value = base;
            break;
        case ESTypeNumber:
            wrapper.prototype = numberPrototype;
            wrapper.cls = numberClass;
            wrapper.value = base;
            break;
        case ESTypeBoolean:
            wrapper.prototype = booleanPrototype;
            wrapper.cls = booleanClass;
            wrapper.value = base.number == 0.0 ? esFalseValue : esTrueValue;
            break;
        default:
            toObject(base);
            return get(base.object, atom);
        }
        return get(&wrapper, atom);
    };
    // valueOf of an object may run script that moves the slot (a new global variable
    // grows the global object), so the place is looked up again after the conversion.
    // A property key: an element number, or an atom (kept in a value, so that it can be
    // made reachable while script runs).
    struct Key {
        ESValue name;
        uint32_t element = 0;
        bool byNumber = false;
    };
    auto keyOf = [&](const ESValue& v) {
        Key k;
        k.byNumber = isElementKey(v, k.element);
        if (!k.byNumber)
            k.name = ESValue::fromAtom(toAtom(v));
        return k;
    };
    auto getKey = [&](ESObject* o, const Key& k) {
        return k.byNumber ? getIndex(o, k.element) : get(o, k.name.atom);
    };
    auto putKey = [&](ESObject* o, const Key& k, const ESValue& v) {
        if (k.byNumber)
            putIndex(o, k.element, v);
        else
            put(o, k.name.atom, v);
    };
    auto increment = [&](auto place, double delta) {
        if (place().type == ESTypeNumber) {
            place().number += delta;
            return;
        }
        ESValue v = place();
        ESLocalRoots roots(this, &v);
        toNumber(v);
        place() = ESValue::fromNumber(v.number + delta);
    };
    auto callWith = [&](const ESValue& f, ESObject* self, int argc) {
        if (f.type != ESTypeObject || !f.object->callRecord)
            throwTypeError(QStringLiteral("not a function object"));
        callFunction(f.object, self, argc);
    };
    // Moves the last argument (or, without arguments, the value below) from the
    // accumulator onto the VM stack, so that all arguments lie on the stack.
    auto flush = [&]() {
        if (depth >= stackSize)
            fatal("virtual machine stack too small");
        stack[depth++] = accumulator;
    };
    auto lessThan = [&](ESValue x, ESValue y, bool orEqual) -> bool {
        if (x.type == ESTypeNumber && y.type == ESTypeNumber)
            return orEqual ? x.number <= y.number : x.number < y.number;
        ESLocalRoots roots(this, &x, &y);
        toPrimitive(x, ESTypeNumber);
        toPrimitive(y, ESTypeNumber);
        if (esIsString(x) && esIsString(y)) {
            const QStringView a = textView(x);
            const QStringView b = textView(y);
            return orEqual ? a <= b : a < b;
        }
        const double a = toNumberValue(x);
        const double b = toNumberValue(y);
        if (esIsNaN(a) || esIsNaN(b))
            return false;
        return orEqual ? a <= b : a < b;
    };
    auto looseEquals = [&](ESValue x, ESValue y) -> bool {
        if (x.type == y.type && x.type != ESTypeObject)
            return strictEquals(x, y);
        ESLocalRoots roots(this, &x, &y);
        for (;;) {
            const uint32_t tx = x.type == ESTypeAtom ? ESTypeString : x.type;
            const uint32_t ty = y.type == ESTypeAtom ? ESTypeString : y.type;
            if (tx == ty)
                return strictEquals(x, y);
            if (tx == ESTypeNumber && ty == ESTypeString)
                toNumber(y);
            else if (tx == ESTypeString && ty == ESTypeNumber)
                toNumber(x);
            else if (tx == ESTypeBoolean)
                toNumber(x);
            else if (ty == ESTypeBoolean)
                toNumber(y);
            else if (tx == ESTypeObject && (ty == ESTypeString || ty == ESTypeNumber))
                toPrimitive(x, ESTypeNone);
            else if (ty == ESTypeObject && (tx == ESTypeString || tx == ESTypeNumber))
                toPrimitive(y, ESTypeNone);
            else
                return false;
        }
    };
    auto arithmetic = [&](int op, ESValue left, ESValue right) -> ESValue {
        switch (op) {
        case OpAdd: {
            if (left.type == ESTypeNumber && right.type == ESTypeNumber)
                return ESValue::fromNumber(left.number + right.number);
            if (left.type == ESTypeObject || right.type == ESTypeObject) {
                // The right operand's conversion may run script after the left one's,
                // whose result then exists only here.
                ESLocalRoots roots(this, &left, &right);
                toPrimitive(left, ESTypeNone);
                toPrimitive(right, ESTypeNone);
            }
            if (esIsString(left) || esIsString(right))
                return concatenate(left, right);
            return ESValue::fromNumber(toNumberValue(left) + toNumberValue(right));
        }
        case OpSub:
            return ESValue::fromNumber(toNumberValue(left) - toNumberValue(right));
        case OpMul:
            return ESValue::fromNumber(toNumberValue(left) * toNumberValue(right));
        case OpDiv:
            return ESValue::fromNumber(toNumberValue(left) / toNumberValue(right));
        case OpMod:
            return ESValue::fromNumber(std::fmod(toNumberValue(left), toNumberValue(right)));
        case OpBitAnd:
            return ESValue::fromNumber(asInt32(toInteger(left) & toInteger(right)));
        case OpBitOr:
            return ESValue::fromNumber(asInt32(toInteger(left) | toInteger(right)));
        case OpBitXor:
            return ESValue::fromNumber(asInt32(toInteger(left) ^ toInteger(right)));
        case OpShl: {
            const uint32_t a = toInteger(left);
            const uint32_t s = toInteger(right) & 31;
            return ESValue::fromNumber(asInt32(a << s));
        }
        case OpShr: {
            const int32_t a = asInt32(toInteger(left));
            const uint32_t s = toInteger(right) & 31;
            return ESValue::fromNumber(a >> s);
        }
        case OpUShr: {
            const uint32_t a = toInteger(left);
            const uint32_t s = toInteger(right) & 31;
            return ESValue::fromNumber(double(a >> s));
        }
        default:
            fatal("bad instruction");
        }
    };

    for (;;) {
        try {
            while (keepRunning()) {
                if (collectionPending)
                    collectGarbage();
                if (pc < 0 || pc >= size)
                    fatal("bad instruction");
                currentLine = lines[pc];
                const int op = bytes[pc++];
                switch (op) {
                case OpNum: {
                    const int n = operand();
                    if (n >= numberCount)
                        fatal("bad instruction");
                    pushValue(ESValue::fromNumber(numbers[n]));
                    break;
                }
                case OpNum0:
                case OpNum1:
                case OpNum2:
                case OpNum3:
                case OpNum4:
                    pushValue(ESValue::fromNumber(op - OpNum0));
                    break;
                case OpNumM1:
                    pushValue(ESValue::fromNumber(-1));
                    break;
                case OpNull:
                    pushValue(ESValue::null());
                    break;
                case OpTrue:
                    pushValue(esTrueValue);
                    break;
                case OpFalse:
                    pushValue(esFalseValue);
                    break;
                case OpUndefined:
                    pushValue(ESValue());
                    break;
                case OpThis:
                    pushValue(thisObject ? ESValue::fromObject(thisObject) : ESValue::null());
                    break;
                case OpStr:
                    pushValue(ESValue::fromAtom(atomOperand()));
                    break;
                case OpNew:
                case OpNewA: {
                    const int argc = op == OpNewA ? operand() : 0;
                    ESValue f = accumulator;
                    if (f.type != ESTypeObject || !f.object->constructRecord)
                        throwTypeError(QStringLiteral("new must be given a constructor object"));
                    if (argc > depth)
                        fatal("virtual machine stack underflow");
                    ESObject* made = construct(f.object, argc, &stack[depth - argc]);
                    depth -= argc;
                    accumulator = ESValue::fromObject(made);
                    break;
                }
                case OpDrop:
                    popValue();
                    break;
                case OpDup:
                    pushValue(accumulator);
                    break;
                case OpVoid:
                    accumulator = ESValue();
                    break;
                case OpTypeof: {
                    int which;
                    switch (accumulator.type) {
                    case ESTypeUndefined:
                        which = 0;
                        break;
                    case ESTypeNull:
                        which = 1;
                        break;
                    case ESTypeBoolean:
                        which = 2;
                        break;
                    case ESTypeNumber:
                        which = 3;
                        break;
                    case ESTypeString:
                    case ESTypeAtom:
                        which = 4;
                        break;
                    default:
                        which = accumulator.object->callRecord ? 5 : 1;
                        break;
                    }
                    accumulator = ESValue::fromAtom(typeName(which));
                    break;
                }
                case OpEnum: {
                    toObjectIfNeeded(accumulator);
                    std::vector<ESAtom*> names;
                    for (ESObject* o = accumulator.object; o; o = o->prototype) {
                        for (const ESSlot& s : o->properties)
                            if (s.atom && !(s.attributes & ESDontEnum))
                                names.push_back(s.atom);
                        for (uint32_t i = 0; i < o->elements.size(); ++i)
                            if (o->elements[i].type != ESTypeNone)
                                names.push_back(indexName(i));
                    }
                    // In the order in which the names were first interned, each once.
                    std::sort(names.begin(), names.end(),
                        [](const ESAtom* a, const ESAtom* b) { return a->order < b->order; });
                    names.erase(std::unique(names.begin(), names.end()), names.end());
                    ESObject* e = newObject(objectPrototype, objectClass);
                    e->appendSlot(esAtomIndex, 0, ESValue::fromNumber(0));
                    e->appendSlot(esAtomLength, 0, ESValue::fromNumber(double(names.size())));
                    e->denseElements = true;
                    e->elements.reserve(names.size());
                    for (ESAtom* name : names)
                        e->elements.push_back(ESValue::fromAtom(name));
                    noteAllocation(names.size() * sizeof(ESValue) + 2 * sizeof(ESSlot));
                    accumulator = ESValue::fromObject(e);
                    break;
                }
                case OpNext: {
                    const int target = operand();
                    if (accumulator.type != ESTypeObject)
                        fatal("tos isn't a property object");
                    ESObject* e = accumulator.object;
                    const double index = toNumberValue(get(e, esAtomIndex));
                    const double count = toNumberValue(get(e, esAtomLength));
                    if (index < count) {
                        put(e, esAtomIndex, ESValue::fromNumber(index + 1));
                        accumulator = getIndex(e, uint32_t(index));
                        pc = target;
                    } else {
                        popValue();
                    }
                    break;
                }
                case OpClosure: {
                    const int index = operand();
                    if (index >= int(code->functions.size()))
                        fatal("bad instruction");
                    ESCode* f = code->functions[size_t(index)];
                    auto* record = new ESFunctionRecord;
                    noteAllocation(sizeof(ESFunctionRecord));
                    record->parameterCount = uint32_t(f->parameterCount);
                    record->localCount = uint32_t(f->localCount);
                    record->code = f;
                    record->scope = scopeChain;
                    ESObject* function = newObject(functionPrototype, functionClass);
                    function->callRecord = record;
                    function->constructRecord = record;
                    ESObject* prototype = newObject(objectPrototype, objectClass);
                    put(function, esAtomLength, ESValue::fromNumber(f->parameterCount));
                    put(function, esAtomPrototype, ESValue::fromObject(prototype));
                    putProperty(
                        prototype, ESDontEnum, esAtomConstructor, ESValue::fromObject(function));
                    pushValue(ESValue::fromObject(function));
                    break;
                }
                case OpMkArray: {
                    const int k = operand();
                    if (k > depth)
                        fatal("virtual machine stack underflow");
                    // The k values are the top k entries of the logical stack: k - 1 on
                    // the VM stack and the last in the accumulator.
                    flush();
                    ESObject* a = newArray(k, &stack[depth - k]);
                    depth -= k;
                    accumulator = stack[depth - 1];
                    --depth;
                    pushValue(ESValue::fromObject(a));
                    break;
                }
                case OpNewObj:
                    pushValue(ESValue::fromObject(newObject(objectPrototype, objectClass)));
                    break;
                case OpWith: {
                    ESValue o = popValue();
                    toObjectIfNeeded(o);
                    scopeChain = newObject(scopeChain, nullptr, o);
                    break;
                }
                case OpEndWith:
                    if (scopeChain)
                        scopeChain = scopeChain->prototype;
                    break;
                case OpInitF: {
                    ESAtom* a = atomOperand();
                    ESValue v = popValue();
                    if (accumulator.type == ESTypeObject)
                        put(accumulator.object, a, v);
                    break;
                }
                case OpCallW: {
                    ESAtom* a = atomOperand();
                    const int argc = operand();
                    ESObject* holder = globalObject;
                    for (ESObject* node = scopeChain; node; node = node->prototype) {
                        if (node->value.object->hasProperty(a)) {
                            holder = node->value.object;
                            break;
                        }
                    }
                    const ESValue f = get(holder, a);
                    flush();
                    callWith(f, holder, argc);
                    break;
                }
                case OpCallF: {
                    ESAtom* a = atomOperand();
                    const int argc = operand();
                    ESValue receiver = popValue();
                    toObjectIfNeeded(receiver);
                    const ESValue f = get(receiver.object, a);
                    flush();
                    callWith(f, receiver.object, argc);
                    break;
                }
                case OpCallG: {
                    const int g = operand();
                    const int argc = operand();
                    const ESValue f = globalSlot(g).value;
                    flush();
                    callWith(f, globalObject, argc);
                    break;
                }
                case OpCallA:
                case OpCallAM:
                case OpCallL:
                case OpCallLM: {
                    const int i = operand();
                    const int argc = operand();
                    ESValue f;
                    if (op == OpCallA)
                        f = argumentAt(i);
                    else if (op == OpCallL)
                        f = localAt(i);
                    else if (op == OpCallAM)
                        f = activationSlot(i);
                    else
                        f = activationSlot(argumentCount + i);
                    flush();
                    callWith(f, globalObject, argc);
                    break;
                }
                case OpCallX: {
                    const int argc = operand();
                    const ESValue keyValue = popValue();
                    uint32_t element = 0;
                    const bool byNumber = isElementKey(keyValue, element);
                    ESAtom* key = byNumber ? nullptr : toAtom(keyValue);
                    ESValue receiver = popValue();
                    toObjectIfNeeded(receiver);
                    const ESValue f
                        = byNumber ? getIndex(receiver.object, element) : get(receiver.object, key);
                    flush();
                    callWith(f, receiver.object, argc);
                    break;
                }
                case OpCallV: {
                    const int argc = operand();
                    const ESValue f = popValue();
                    flush();
                    callWith(f, globalObject, argc);
                    break;
                }
                case OpGetW:
                    pushValue(lookupVariable(atomOperand()));
                    break;
                case OpGetF:
                    accumulator = propertyGet(accumulator, atomOperand());
                    break;
                case OpGetG:
                    pushValue(globalSlot(operand()).value);
                    break;
                case OpGetA:
                    pushValue(argumentAt(operand()));
                    break;
                case OpGetL:
                    pushValue(localAt(operand()));
                    break;
                case OpGetAM:
                    pushValue(activationSlot(operand()));
                    break;
                case OpGetLM:
                    pushValue(activationSlot(argumentCount + operand()));
                    break;
                case OpGetX: {
                    const ESValue keyValue = popValue();
                    uint32_t element = 0;
                    if (accumulator.type == ESTypeObject && isElementKey(keyValue, element))
                        accumulator = getIndex(accumulator.object, element);
                    else
                        accumulator = propertyGet(accumulator, toAtom(keyValue));
                    break;
                }
                case OpPutW: {
                    ESAtom* a = atomOperand();
                    assignVariable(a, popValue());
                    break;
                }
                case OpPutF: {
                    ESAtom* a = atomOperand();
                    ESValue object = popValue();
                    ESValue v = popValue();
                    toObjectIfNeeded(object);
                    put(object.object, a, v);
                    break;
                }
                case OpPutG: {
                    const int g = operand();
                    // A host's read-only global keeps its value, as an assignment by name
                    // leaves it.
                    ESSlot& slot = globalSlot(g);
                    const ESValue v = popValue();
                    if (!(slot.attributes & ESReadOnly))
                        slot.value = v;
                    break;
                }
                case OpPutA: {
                    const int i = operand();
                    argumentAt(i) = popValue();
                    break;
                }
                case OpPutL: {
                    const int l = operand();
                    localAt(l) = popValue();
                    break;
                }
                case OpPutAM: {
                    const int i = operand();
                    activationSlot(i) = popValue();
                    break;
                }
                case OpPutLM: {
                    const int l = operand();
                    activationSlot(argumentCount + l) = popValue();
                    break;
                }
                case OpPutX: {
                    ESValue key = popValue();
                    ESValue object = popValue();
                    ESValue v = popValue();
                    ESLocalRoots roots(this, &key, &object, &v);
                    toObjectIfNeeded(object);
                    uint32_t element = 0;
                    if (isElementKey(key, element)) {
                        putIndex(object.object, element, v);
                    } else {
                        ESAtom* name = toAtom(key);
                        put(object.object, name, v);
                    }
                    break;
                }
                case OpAdd:
                case OpSub:
                case OpMul:
                case OpDiv:
                case OpMod:
                case OpBitAnd:
                case OpBitOr:
                case OpBitXor:
                case OpShl:
                case OpShr:
                case OpUShr:
                    popLeft();
                    accumulator = arithmetic(op, second, accumulator);
                    break;
                case OpAddX:
                case OpSubX:
                case OpMulX:
                case OpDivX:
                case OpModX:
                case OpBitAndX:
                case OpBitOrX:
                case OpBitXorX:
                case OpShlX:
                case OpShrX:
                case OpUShrX: {
                    Key key = keyOf(popValue());
                    ESValue object = popValue();
                    ESLocalRoots roots(this, &key.name, &object);
                    toObjectIfNeeded(object);
                    const ESValue current = getKey(object.object, key);
                    const ESValue result = arithmetic(op - 1, current, accumulator);
                    putKey(object.object, key, result);
                    accumulator = result;
                    break;
                }
                case OpIncG:
                case OpDecG: {
                    const int g = operand();
                    increment(
                        [&]() -> ESValue& { return globalSlot(g).value; }, op == OpIncG ? 1 : -1);
                    break;
                }
                case OpIncA:
                case OpDecA: {
                    const int i = operand();
                    increment([&]() -> ESValue& { return argumentAt(i); }, op == OpIncA ? 1 : -1);
                    break;
                }
                case OpIncL:
                case OpDecL: {
                    const int l = operand();
                    increment([&]() -> ESValue& { return localAt(l); }, op == OpIncL ? 1 : -1);
                    break;
                }
                case OpIncM:
                case OpDecAM: {
                    const int i = operand();
                    increment(
                        [&]() -> ESValue& { return activationSlot(i); }, op == OpIncM ? 1 : -1);
                    break;
                }
                case OpIncLM:
                case OpDecLM: {
                    const int l = operand();
                    increment([&]() -> ESValue& { return activationSlot(argumentCount + l); },
                        op == OpIncLM ? 1 : -1);
                    break;
                }
                case OpPreIncX:
                case OpPostIncX:
                case OpPreDecX:
                case OpPostDecX: {
                    ESValue nameValue = ESValue::fromAtom(toAtom(accumulator));
                    ESLocalRoots roots(this, &nameValue);
                    ESAtom* name = nameValue.atom;
                    const double delta = (op == OpPreIncX || op == OpPostIncX) ? 1 : -1;
                    const double value = toNumberValue(lookupVariable(name)) + delta;
                    assignVariable(name, ESValue::fromNumber(value));
                    const bool prefix = op == OpPreIncX || op == OpPreDecX;
                    accumulator = ESValue::fromNumber(prefix ? value : value - delta);
                    break;
                }
                case OpPreIncP:
                case OpPostIncP:
                case OpPreDecP:
                case OpPostDecP: {
                    Key key = keyOf(popValue());
                    ESValue object = accumulator;
                    ESLocalRoots roots(this, &key.name, &object);
                    toObjectIfNeeded(object);
                    const double old = toNumberValue(getKey(object.object, key));
                    const double delta = (op == OpPreIncP || op == OpPostIncP) ? 1 : -1;
                    putKey(object.object, key, ESValue::fromNumber(old + delta));
                    const bool prefix = op == OpPreIncP || op == OpPreDecP;
                    accumulator = ESValue::fromNumber(prefix ? old + delta : old);
                    break;
                }
                case OpDeleteW:
                    pushValue(booleanValue(deleteVariable(atomOperand())));
                    break;
                case OpDeleteX: {
                    const ESValue keyValue = popValue();
                    uint32_t element = 0;
                    const bool byNumber = isElementKey(keyValue, element);
                    ESAtom* key = byNumber ? nullptr : internText(toString(keyValue));
                    ESValue object = accumulator;
                    toObjectIfNeeded(object);
                    accumulator = booleanValue(byNumber ? deleteIndex(object.object, element)
                                                        : object.object->deleteOwn(key));
                    break;
                }
                case OpLt:
                case OpLe:
                    popLeft();
                    accumulator = booleanValue(lessThan(second, accumulator, op == OpLe));
                    break;
                case OpEq:
                case OpNe: {
                    popLeft();
                    const bool equal = looseEquals(second, accumulator);
                    accumulator = booleanValue(op == OpEq ? equal : !equal);
                    break;
                }
                case OpIdentity:
                case OpNotIdentity: {
                    popLeft();
                    const bool same = strictEquals(second, accumulator);
                    accumulator = booleanValue(op == OpIdentity ? same : !same);
                    break;
                }
                case OpLogNot:
                    accumulator = booleanValue(!toBoolean(accumulator));
                    break;
                case OpBitNot:
                    accumulator = ESValue::fromNumber(asInt32(~toInteger(accumulator)));
                    break;
                case OpPos:
                    toNumberIfNeeded(accumulator);
                    break;
                case OpNeg:
                    accumulator = ESValue::fromNumber(-toNumberValue(accumulator));
                    break;
                case OpLogAnd:
                case OpLogOr: {
                    const int target = operand();
                    const bool truth = toBoolean(accumulator);
                    if (truth == (op == OpLogOr))
                        pc = target;
                    else
                        popValue();
                    break;
                }
                case OpJ:
                    pc = operand();
                    break;
                case OpJT:
                case OpJF: {
                    const int target = operand();
                    const bool truth = toBoolean(popValue());
                    if (truth == (op == OpJT))
                        pc = target;
                    break;
                }
                case OpJTDrop: {
                    const int target = operand();
                    const bool truth = toBoolean(popValue());
                    if (truth) {
                        popValue();
                        pc = target;
                    }
                    break;
                }
                case OpJLt: {
                    const int target = operand();
                    const ESValue right = popValue();
                    const ESValue left = popValue();
                    if (lessThan(left, right, false))
                        pc = target;
                    break;
                }
                case OpRet:
                    return;
                case OpRetU:
                    pushValue(ESValue());
                    return;
                case OpThrow:
                    throw ESException(popValue());
                case OpTry: {
                    const int target = operand();
                    // A handler resumes with one more entry on the stack, so it must fit.
                    if (depth >= stackSize)
                        fatal("virtual machine stack too small");
                    handlers.push_back(Handler { target, depth, scopeChain, accumulator });
                    break;
                }
                case OpEndTry:
                    if (handlers.size() > guard.base)
                        handlers.pop_back();
                    break;
                case OpCatchScope: {
                    ESAtom* name = atomOperand();
                    ESObject* scope = newObject(nullptr, activationClass);
                    scope->appendSlot(name, ESDontDelete, popValue());
                    scopeChain = newObject(scopeChain, nullptr, ESValue::fromObject(scope));
                    break;
                }
                default:
                    fatal("bad instruction");
                }
            }
            return;
        } catch (const ESException& e) {
            if (handlers.size() <= guard.base)
                throw;
            const Handler h = handlers.back();
            handlers.pop_back();
            thisObject = entryThis;
            argumentBase = entryBase;
            argumentCount = entryCount;
            scopeChain = h.scopeChain;
            depth = h.depth;
            stack[depth++] = h.accumulator;
            accumulator = e.value;
            pc = h.target;
        }
    }
}
