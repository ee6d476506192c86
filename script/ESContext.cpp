// The script context: object store, creation, evaluation, calls and script errors.
#include "script/ESContext.h"

#include "script/ESArray.h"
#include "script/ESCode.h"
#include "script/ESCompiler.h"
#include "script/ESDate.h"
#include "script/ESNativeBoolean.h"
#include "script/ESNativeError.h"
#include "script/ESNativeFunction.h"
#include "script/ESNativeGlobal.h"
#include "script/ESNativeObject.h"
#include "script/ESNumber.h"
#include "script/ESString.h"
#include "script/ESText.h"

#include <memory>

ESContext::ESContext() { }

ESContext::~ESContext()
{
    stack.reset();
    for (ESClass* c : ownedClasses)
        delete c;
    ownedClasses.clear();
    for (auto& batch : batches)
        for (int i = 0; i < objectBatchSize; ++i)
            if (batch[i].inUse)
                releaseObject(&batch[i]);
    // The objects themselves, with their slot storage, go with their batches.
    batches.clear();
    codeBlocks.clear();
    if (!atomsReleased())
        for (ESAtom* a : ownedAtoms)
            if (a->owner == this)
                freeAtom(a);
    ownedAtoms.clear();
    // Holders that outlive the context keep nothing.
    while (heldValues) {
        ESHeldValue* h = heldValues;
        heldValues = h->next;
        h->owner = nullptr;
        h->held = ESValue();
        h->previous = h->next = nullptr;
    }
}

bool ESContext::keepRunning()
{
    return true;
}

void ESContext::fatal(const char* text)
{
    throw ESFatalError(text);
}

ESContext* ESContext::create(ESObject* givenGlobal, ESContext* context)
{
    std::unique_ptr<ESContext> made;
    if (!context) {
        made = std::make_unique<ESContext>();
        context = made.get();
    }
    context->initialise(givenGlobal);
    made.release();
    return context;
}

void ESContext::initialise(ESObject* givenGlobal)
{
    // The fixed atoms are interned in this order before the first context is made;
    // interning again finds the same atoms.
    if (!givenGlobal || !esAtomLength) {
        esAtomLength = intern("length");
        esAtomPrototype = intern("prototype");
        esAtomNull = intern("null");
        esAtomTrue = intern("true");
        esAtomFalse = intern("false");
        esAtomEval = intern("eval");
        esAtomArguments = intern("arguments");
        esAtomCallee = intern("callee");
        esAtomConstructor = intern("constructor");
        esAtomIndex = intern("index");
    }

    auto own = [this](auto* c) {
        ownedClasses.push_back(c);
        return c;
    };
    objectClass = own(new ESNativeObject);
    booleanClass = own(new ESNativeBoolean);
    arrayClass = own(new ESNativeArray);
    globalClass = own(new ESNativeGlobal);
    auto* error = own(new ESNativeError);
    auto* rangeError = own(new ESNativeRangeError);
    auto* referenceError = own(new ESNativeReferenceError);
    auto* syntaxError = own(new ESNativeSyntaxError);
    auto* typeError = own(new ESNativeTypeError);
    auto* evalError = own(new ESNativeEvalError);
    errorClass = error;
    rangeErrorClass = rangeError;
    referenceErrorClass = referenceError;
    syntaxErrorClass = syntaxError;
    typeErrorClass = typeError;
    evalErrorClass = evalError;
    numberClass = own(new ESNativeNumber);
    mathClass = own(new ESNativeMath);
    stringClass = own(new ESNativeString);
    functionClass = own(new ESNativeFunction);
    dateClass = own(new ESNativeDate);
    activationClass = own(new ESActivation);

    stack = std::make_unique<ESValue[]>(stackSize);
    depth = 0;
    scopeChain = nullptr;
    argumentBase = nullptr;
    argumentCount = 0;

    if (!givenGlobal)
        givenGlobal
            = newObject(nullptr, globalClass, stringValue(QStringLiteral("[object global]")));
    globalObject = givenGlobal;
    thisObject = givenGlobal;
    // Compiled code addresses global variables by slot position.
    globalObject->fixedSlots = true;

    objectPrototype = newObject(nullptr, objectClass);
    functionPrototype = newObject(objectPrototype, functionClass);
    arrayPrototype = newObject(objectPrototype, arrayClass);
    stringPrototype = newObject(objectPrototype, stringClass);
    numberPrototype = newObject(objectPrototype, numberClass);
    booleanPrototype = newObject(objectPrototype, booleanClass);
    datePrototype = newObject(objectPrototype, dateClass);
    globalObject->prototype = objectPrototype;

    objectClass->defineMethods(this);
    booleanClass->defineMethods(this);
    arrayClass->defineMethods(this);
    globalClass->defineClass(this);
    error->defineClass(this);
    rangeError->defineClass(this);
    referenceError->defineClass(this);
    syntaxError->defineClass(this);
    typeError->defineClass(this);
    evalError->defineClass(this);
    numberClass->defineMethods(this);
    mathClass->defineMethods(this);
    stringClass->defineMethods(this);
    functionClass->defineMethods(this);
    dateClass->defineMethods(this);

    // Function.prototype is callable and answers undefined.
    auto* record = new ESFunctionRecord;
    functionPrototype->callRecord = record;
    functionPrototype->value = stringValue("Function.prototype");
    functionPrototype->cls->put(this, functionPrototype, esAtomLength, ESValue::fromNumber(0));
}

ESCode* ESContext::adoptCode(ESCode* code)
{
    codeBlocks.emplace_back(code);
    return code;
}

ESObject* ESContext::newObject(ESObject* prototype, ESClass* cls)
{
    if (!freeList) {
        auto batch = std::make_unique<ESObject[]>(objectBatchSize);
        for (int i = objectBatchSize - 1; i >= 0; --i) {
            ESObject* o = &batch[i];
            o->freeNext = freeList;
            freeList = o;
        }
        batches.push_back(std::move(batch));
    }
    ESObject* o = freeList;
    freeList = o->freeNext;
    o->freeNext = nullptr;
    o->inUse = true;
    o->marked = false;
    o->prototype = prototype;
    o->cls = cls;
    // Arrays keep their elements in a vector while they are dense; activations and catch
    // scopes are addressed by slot position.
    o->denseElements = cls && cls == static_cast<ESClass*>(arrayClass);
    o->fixedSlots = cls && cls == static_cast<ESClass*>(activationClass);
    ++usedObjects;
    noteAllocation(sizeof(ESObject));
    return o;
}

void ESContext::releaseObject(ESObject* o)
{
    if (o->constructRecord != o->callRecord)
        delete o->constructRecord;
    delete o->callRecord;
    o->clear();
    o->inUse = false;
    o->marked = false;
}

ESObject* ESContext::newObject(ESObject* prototype, ESClass* cls, const ESValue& value)
{
    ESObject* o = newObject(prototype, cls);
    o->value = value;
    return o;
}

ESValue ESContext::newTextValue(const QString& text)
{
    auto cell = std::make_unique<ESTextCell>();
    cell->text = text;
    noteAllocation(sizeof(ESTextCell) + 32 + size_t(text.size()) * 2);
    textCells.push_back(std::move(cell));
    return ESValue::fromText(&textCells.back()->text);
}

ESValue ESContext::newTextCell(ESTextBuffer* buffer, qsizetype length)
{
    auto cell = std::make_unique<ESTextCell>();
    cell->buffer = buffer;
    cell->length = length;
    cell->materialised = false;
    noteAllocation(sizeof(ESTextCell) + 32);
    textCells.push_back(std::move(cell));
    return ESValue::fromText(&textCells.back()->text);
}

ESValue ESContext::concatenate(const ESValue& left, const ESValue& right)
{
    const QString r = toString(right);
    if (left.type == ESTypeString && left.string) {
        ESTextCell* cell = ESTextCell::of(left.string);
        ESTextBuffer* b = cell->buffer;
        // Only the longest string of a buffer may extend it: the others' characters
        // are followed by ones of a longer string already.
        if (b && b->text.size() == cell->size()) {
            checkStringLength(cell->size() + r.size());
            const qsizetype needed = b->text.size() + r.size();
            if (b->text.capacity() < needed) {
                const qsizetype before = b->text.capacity();
                b->text.reserve(std::max(needed, before + before / 2));
                noteAllocation(size_t(b->text.capacity() - before) * 2);
            }
            b->text.append(r);
            return newTextCell(b, b->text.size());
        }
    }
    const QString l = toString(left);
    checkStringLength(l.size() + r.size());
    if (l.size() + r.size() < longStringLength)
        return ESValue::fromAtom(internText(l + r));
    auto buffer = std::make_unique<ESTextBuffer>();
    buffer->text.reserve(2 * (l.size() + r.size()));
    buffer->text.append(l);
    buffer->text.append(r);
    ESTextBuffer* b = buffer.get();
    noteAllocation(sizeof(ESTextBuffer) + size_t(b->text.capacity()) * 2);
    textBuffers.push_back(std::move(buffer));
    return newTextCell(b, b->text.size());
}

void ESContext::checkStringLength(qsizetype length)
{
    if (length > maxStringLength)
        throwRuntimeError(rangeErrorClass->constructorObject, QStringLiteral("string too long"));
}

ESValue ESContext::newString(const QString& text)
{
    checkStringLength(text.size());
    return ESValue::fromAtom(internText(text));
}

ESValue ESContext::get(ESObject* object, ESAtom* atom)
{
    if (object->cls)
        return object->cls->get(this, object, atom);
    return ESClass("").ESClass::get(this, object, atom);
}

void ESContext::put(ESObject* object, ESAtom* atom, const ESValue& value)
{
    if (object->cls)
        object->cls->put(this, object, atom, value);
    else
        ESClass("").ESClass::put(this, object, atom, value);
}

bool ESContext::hasPrototype(ESObject* prototypeObject, const ESValue& value)
{
    if (value.type != ESTypeObject)
        return false;
    for (ESObject* o = value.object->prototype; o; o = o->prototype)
        if (o == prototypeObject)
            return true;
    return false;
}

ESValue* ESContext::ownElement(ESObject* object, uint32_t index)
{
    if (object->indexSlots > 0)
        if (ESAtom* name = existingIndexName(index))
            if (ESSlot* s = object->slotFor(name))
                return &s->value;
    return object->vectorElement(index);
}

ESValue ESContext::getIndex(ESObject* object, uint32_t index)
{
    if (!object->cls || !object->cls->ordinaryElements || index >= 2147483647u)
        return get(object, indexName(index));
    for (ESObject* o = object; o; o = o->prototype)
        if (ESValue* v = ownElement(o, index))
            return *v;
    return esUndefinedValue;
}

void ESContext::putIndex(ESObject* object, uint32_t index, const ESValue& value)
{
    if (!object->cls || !object->cls->ordinaryElements || index >= 2147483647u) {
        put(object, indexName(index), value);
        return;
    }
    putOwnElement(object, index, value);
    if (object->cls == arrayClass)
        arrayClass->raiseLength(this, object, index);
}

void ESContext::putOwnElement(ESObject* object, uint32_t index, const ESValue& value)
{
    if (object->indexSlots > 0) {
        if (ESAtom* name = existingIndexName(index)) {
            if (ESSlot* s = object->slotFor(name)) {
                if (!(s->attributes & ESReadOnly))
                    s->value = value;
                return;
            }
        }
    }
    std::vector<ESValue>& elements = object->elements;
    const size_t size = elements.size();
    if (index < size) {
        elements[index] = value;
        return;
    }
    // The vector grows at its end and across small gaps; an element far beyond it is a
    // named slot, so that a sparse array takes the room of its elements only.
    if (object->denseElements
        && (index == size || (object->indexSlots == 0 && index - size <= 16 + size / 8))) {
        const size_t before = elements.capacity();
        elements.resize(index, ESValue(ESTypeNone, 0.0));
        elements.push_back(value);
        if (elements.capacity() != before)
            noteAllocation((elements.capacity() - before) * sizeof(ESValue));
        // Named elements that now continue the vector move into it.
        while (object->indexSlots > 0) {
            ESAtom* name = existingIndexName(uint32_t(elements.size()));
            ESSlot* s = name ? object->slotFor(name) : nullptr;
            if (!s || s->attributes != 0)
                break;
            const ESValue moved = s->value;
            object->deleteOwn(name);
            elements.push_back(moved);
        }
        return;
    }
    object->appendSlot(indexName(index), 0, value);
    noteAllocation(sizeof(ESSlot));
}

bool ESContext::deleteIndex(ESObject* object, uint32_t index)
{
    if (index >= 2147483647u)
        return object->deleteOwn(indexName(index));
    // Without an atom of the index no slot can carry it as a name.
    if (object->indexSlots > 0)
        if (ESAtom* name = existingIndexName(index))
            return object->deleteOwn(name);
    object->removeVectorElement(index);
    return true;
}

ESValue ESContext::lookupVariable(ESAtom* atom)
{
    for (ESObject* node = scopeChain; node; node = node->prototype) {
        ESObject* scope = node->value.object;
        if (scope->hasProperty(atom))
            return get(scope, atom);
    }
    return get(globalObject, atom);
}

void ESContext::assignVariable(ESAtom* atom, const ESValue& value)
{
    for (ESObject* node = scopeChain; node; node = node->prototype) {
        ESObject* scope = node->value.object;
        if (scope->hasProperty(atom)) {
            put(scope, atom, value);
            return;
        }
    }
    put(globalObject, atom, value);
}

bool ESContext::deleteVariable(ESAtom* atom)
{
    for (ESObject* node = scopeChain; node; node = node->prototype) {
        ESObject* scope = node->value.object;
        if (scope->findSlot(atom))
            return scope->deleteOwn(atom);
    }
    return false;
}

void ESContext::push(const ESValue& value)
{
    if (depth >= stackSize)
        fatal("virtual machine stack too small");
    stack[depth++] = accumulator;
    accumulator = value;
}

ESValue ESContext::pop()
{
    if (depth <= 0)
        fatal("virtual machine stack underflow");
    ESValue top = accumulator;
    accumulator = stack[--depth];
    return top;
}

ESObject* ESContext::makeArgumentsObject(int argc, const ESValue* args)
{
    ESObject* a = newObject(objectPrototype, objectClass);
    a->properties.reserve(size_t(argc) + 1);
    for (int i = 0; i < argc; ++i)
        a->appendSlot(indexName(uint32_t(i)), 0, args[i]);
    a->appendSlot(esAtomLength, ESDontEnum, ESValue::fromNumber(argc));
    noteAllocation(sizeof(ESSlot) * (size_t(argc) + 1));
    return a;
}

// Keeps a call's function and this object, and the caller's this object and scope chain,
// reachable while the call runs.
struct ESCallFrame {
    ESCallFrame(ESContext* c, ESObject* function, ESObject* thisObject)
        : context(c)
    {
        context->frames.push_back(
            ESContext::Frame { function, thisObject, context->thisObject, context->scopeChain });
    }
    ~ESCallFrame() { context->frames.pop_back(); }
    ESContext* context;
};

void ESContext::callFunction(ESObject* function, ESObject* thisObj, int argc)
{
    if (depth > stackSize)
        fatal("virtual machine stack too small");
    ESFunctionRecord* record = function ? function->callRecord : nullptr;
    if (!record)
        throwTypeError(QStringLiteral("can only call function objects"));
    const int actualArgc = argc;
    while (argc < int(record->parameterCount)) {
        if (depth >= stackSize)
            fatal("virtual machine stack too small");
        stack[depth++] = ESValue();
        ++argc;
    }
    const int base = depth - argc;
    ESValue* args = &stack[base];
    ESCallFrame frame(this, function, thisObj);

    if (function->builtinId >= 0) {
        // The result goes into args[0], which must be a stack entry even without arguments.
        if (base >= stackSize)
            fatal("virtual machine stack too small");
        if (function->cls)
            function->cls->call(this, function, thisObj, argc, args);
        else
            args[0] = ESValue();
        accumulator = args[0];
        depth = base;
        return;
    }

    ESCode* code = record->code;
    if (!code) {
        // Function.prototype: callable, answers undefined.
        accumulator = ESValue();
        depth = base;
        return;
    }
    ESObject* savedThis = thisObject;
    ESValue* savedBase = argumentBase;
    int savedCount = argumentCount;
    ESObject* savedScope = scopeChain;

    thisObject = thisObj;
    argumentBase = args;
    argumentCount = argc;
    scopeChain = record->scope;

    const int locals = int(record->localCount);
    if (code->needsActivation) {
        ESObject* activation = newObject(nullptr, activationClass);
        activation->properties.resize(size_t(argc) + size_t(locals));
        noteAllocation(activation->properties.size() * sizeof(ESSlot));
        const int params = int(record->parameterCount);
        const int templateSize = int(code->variables.size());
        for (int i = 0; i < params && i < templateSize; ++i)
            activation->properties[i] = code->variables[i];
        for (int i = params; i < argc; ++i)
            activation->properties[i].attributes = ESDontEnum;
        for (int l = 0; l < locals && params + l < templateSize; ++l)
            activation->properties[argc + l] = code->variables[params + l];
        for (int i = 0; i < argc; ++i)
            activation->properties[i].value = args[i];
        activation->slotsChanged();
        ESObject* node = newObject(record->scope, nullptr, ESValue::fromObject(activation));
        scopeChain = node;
    } else {
        if (depth + locals > stackSize)
            fatal("virtual machine stack too small");
        for (int l = 0; l < locals; ++l)
            stack[depth++] = ESValue();
    }
    if (code->hasArgumentsStore)
        push(ESValue::fromObject(makeArgumentsObject(actualArgc, args)));

    run(code);

    thisObject = savedThis;
    argumentBase = savedBase;
    argumentCount = savedCount;
    scopeChain = savedScope;
    depth = base;
}

void ESContext::call(
    ESObject* function, ESObject* thisObj, int argc, const ESValue* args, ESValue& result)
{
    if (argc < 0)
        argc = 0;
    if (depth + argc + 1 > stackSize)
        fatal("virtual machine stack too small");
    const int saved = depth;
    stack[depth++] = accumulator;
    for (int i = 0; i < argc; ++i)
        stack[depth++] = args[i];
    callFunction(function, thisObj, argc);
    result = accumulator;
    depth = saved;
    accumulator = stack[saved];
}

ESObject* ESContext::construct(ESObject* constructor, int argc, ESValue* args)
{
    ESObject* made = nullptr;
    if (constructor->cls && constructor->builtinId >= 0) {
        made = constructor->cls->construct(this, constructor, argc, args);
    } else {
        ESValue p = get(constructor, esAtomPrototype);
        ESObject* prototype = p.type == ESTypeObject && p.object ? p.object : objectPrototype;
        ESObject* object = newObject(prototype, objectClass);
        ESValue result;
        call(constructor, object, argc, args, result);
        made = (result.type == ESTypeObject && result.object) ? result.object : object;
    }
    if (!made)
        throwError(toString(constructor->value) + QStringLiteral(" failed to generate an object"));
    return made;
}

ESObject* ESContext::constructObject(int argc, const ESValue* args)
{
    const ESValue v = argc > 0 ? args[0] : ESValue();
    switch (v.type) {
    case ESTypeBoolean:
        return newObject(booleanPrototype, booleanClass, v);
    case ESTypeNumber:
        return newObject(numberPrototype, numberClass, v);
    case ESTypeString:
    case ESTypeAtom:
        return newObject(stringPrototype, stringClass, v);
    case ESTypeObject:
        return v.object;
    default:
        return newObject(objectPrototype, objectClass);
    }
}

void ESContext::throwRuntimeError(ESObject* errorConstructor, const QString& text)
{
    ESValue message
        = ESValue::fromAtom(internText(QStringLiteral("line %1: %2").arg(currentLine).arg(text)));
    ESObject* error = construct(errorConstructor, 1, &message);
    throw ESException(ESValue::fromObject(error));
}

void ESContext::throwTypeError(const QString& text)
{
    throwRuntimeError(typeErrorClass->constructorObject, text);
}

void ESContext::throwError(const QString& text)
{
    throwRuntimeError(errorClass->constructorObject, text);
}

void ESContext::throwSyntaxError(const QString& text)
{
    throwRuntimeError(syntaxErrorClass->constructorObject, text);
}

ESValue ESContext::runCode(ESCode* code)
{
    const int savedDepth = depth;
    ESValue savedAccumulator = accumulator;
    ESLocalRoots roots(this, &savedAccumulator);
    run(code);
    ESValue result = accumulator;
    depth = savedDepth;
    accumulator = savedAccumulator;
    return result;
}

ESCompletion ESContext::evaluate(const QString& text)
{
    const int savedDepth = depth;
    ESObject* savedScope = scopeChain;
    ESObject* savedThis = thisObject;
    ESValue* savedBase = argumentBase;
    const int savedCount = argumentCount;
    ESValue savedAccumulator = accumulator;
    const size_t savedHandlers = handlers.size();
    // What a failed run restores must survive the collections of the run.
    ESValue savedScopeValue = ESValue::fromObject(savedScope);
    ESValue savedThisValue = ESValue::fromObject(savedThis);
    ESLocalRoots roots(this, &savedAccumulator, &savedScopeValue, &savedThisValue);
    auto restore = [&] {
        depth = savedDepth;
        scopeChain = savedScope;
        thisObject = savedThis;
        argumentBase = savedBase;
        argumentCount = savedCount;
        accumulator = savedAccumulator;
        handlers.resize(savedHandlers);
    };

    ESCompletion completion;
    try {
        ESCompiler compiler(this);
        compiler.setSource(text);
        std::unique_ptr<ESCode> code(compiler.compileProgram());
        completion.value = runCode(code.get());
    } catch (const ESException& e) {
        restore();
        completion.type = ESCompletionThrow;
        completion.value = e.value;
    } catch (...) {
        // Internal and host errors reach the host, but the context stays usable.
        restore();
        throw;
    }
    return completion;
}

ESObject* ESContext::defineBuiltin(
    ESObject* holder, const ESBuiltinSpec& spec, ESObject* prototype, ESClass* cls)
{
    auto* record = new ESFunctionRecord;
    record->parameterCount = uint32_t(spec.argumentCount < 0 ? 0 : spec.argumentCount);
    noteAllocation(sizeof(ESFunctionRecord));
    ESObject* f = newObject(prototype, cls, ESValue::fromAtom(spec.qualifiedName));
    f->callRecord = record;
    f->builtinId = spec.builtinId;
    cls->put(this, f, esAtomLength, ESValue::fromNumber(spec.argumentCount));
    putProperty(holder, ESDontEnum, spec.name, ESValue::fromObject(f));
    return f;
}

void ESContext::defineBuiltins(
    ESObject* holder, const char* prefix, std::span<const ESBuiltinRow> rows, ESClass* cls)
{
    for (const ESBuiltinRow& row : rows)
        defineBuiltin(holder,
            ESBuiltinSpec(QString::fromLatin1(row.name),
                QString::fromLatin1(prefix) + QLatin1String(row.name), row.argumentCount, 0,
                row.builtinId),
            functionPrototype, cls);
}

ESObject* ESContext::defineConstructor(
    const ESBuiltinSpec& spec, ESObject* prototypeObject, ESClass* cls)
{
    ESObject* f = defineBuiltin(globalObject, spec, functionPrototype, cls);
    f->constructRecord = f->callRecord;
    put(f, esAtomPrototype, ESValue::fromObject(prototypeObject));
    putProperty(prototypeObject, ESDontEnum, esAtomConstructor, ESValue::fromObject(f));
    return f;
}

void ESContext::putProperty(
    ESObject* object, uint32_t attributes, ESAtom* atom, const ESValue& value)
{
    // Only the don't-enumerate bit is kept, on a property made here: built-in methods and
    // constants stay out of for-in, while scripts can still overwrite and delete them.
    const bool existed = object->findSlot(atom);
    put(object, atom, value);
    if (existed || !(attributes & ESDontEnum) || !atom)
        return;
    if (ESSlot* s = object->slotFor(atom)) {
        s->attributes |= ESDontEnum;
    } else if (atom->elementIndex >= 0) {
        // An element that went into the vector becomes a named slot, which has attributes.
        if (ESValue* v = object->vectorElement(uint32_t(atom->elementIndex))) {
            const ESValue stored = *v;
            object->appendSlot(atom, ESDontEnum, stored);
            noteAllocation(sizeof(ESSlot));
        }
    }
}

void ESContext::putProperty(ESObject* object, ESAtom* atom, const ESValue& value)
{
    put(object, atom, value);
}

ESValue ESContext::argument(int argc, const ESValue* args, int i)
{
    return i < argc ? args[i] : ESValue();
}

ESObject* ESContext::newArray(int n, const ESValue* values)
{
    ESObject* a = newObject(arrayPrototype, arrayClass);
    put(a, esAtomLength, ESValue::fromNumber(n));
    // Storing each element in turn in a new array fills the vector in order and leaves
    // the length as it is.
    if (n > 0) {
        a->elements.assign(values, values + n);
        noteAllocation(size_t(n) * sizeof(ESValue));
    }
    return a;
}

namespace {
template <typename T> ESValue arrayFromWords(ESContext* context, const T* words, int n)
{
    std::vector<ESValue> values(size_t(n > 0 ? n : 0));
    for (int i = 0; i < n; ++i)
        values[size_t(i)] = ESValue::fromNumber(double(words[i]));
    return ESValue::fromObject(context->newArray(n, values.data()));
}

template <typename T> T* wordsFromArray(ESContext* context, const ESValue& value, int& count)
{
    if (value.type != ESTypeObject || !context->isArray(value.object))
        context->throwError(QStringLiteral("array argument expected"));
    ESObject* a = value.object;
    count = int(context->toInteger(context->get(a, esAtomLength)));
    if (count < 0)
        count = 0;
    // An element's valueOf may run script, which may collect or throw.
    std::unique_ptr<T[]> buffer(new T[size_t(count) > 0 ? size_t(count) : 1]);
    ESValue held = value;
    ESLocalRoots roots(context, &held);
    for (int i = 0; i < count; ++i)
        buffer[i] = T(context->toInteger(context->getIndex(a, uint32_t(i))));
    return buffer.release();
}
} // namespace

ESValue ESContext::newArrayFromBytes(const uint8_t* bytes, int n)
{
    return arrayFromWords(this, bytes, n);
}

ESValue ESContext::newArrayFromUint16s(const uint16_t* words, int n)
{
    return arrayFromWords(this, words, n);
}

ESValue ESContext::newArrayFromUint32s(const uint32_t* words, int n)
{
    return arrayFromWords(this, words, n);
}

uint8_t* ESContext::arrayToBytes(const ESValue& value, int& count)
{
    return wordsFromArray<uint8_t>(this, value, count);
}

uint16_t* ESContext::arrayToUint16s(const ESValue& value, int& count)
{
    return wordsFromArray<uint16_t>(this, value, count);
}

uint32_t* ESContext::arrayToUint32s(const ESValue& value, int& count)
{
    return wordsFromArray<uint32_t>(this, value, count);
}
