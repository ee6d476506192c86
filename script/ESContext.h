#pragma once

#include "script/ESClass.h"
#include "script/ESException.h"
#include "script/ESObject.h"
#include "script/ESValue.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct ESCode;
struct ESTextBuffer;
struct ESTextCell;
class ESHeldValue;
class ESNativeObject;
class ESNativeFunction;
class ESNativeBoolean;
class ESNativeArray;
class ESNativeGlobal;
class ESNativeError;
class ESNativeNumber;
class ESNativeMath;
class ESNativeString;
class ESNativeDate;

// The fixed atoms, interned when the first context is created.
extern ESAtom* esAtomLength;
extern ESAtom* esAtomPrototype;
extern ESAtom* esAtomNull;
extern ESAtom* esAtomTrue;
extern ESAtom* esAtomFalse;
extern ESAtom* esAtomEval;
extern ESAtom* esAtomArguments;
extern ESAtom* esAtomCallee;
extern ESAtom* esAtomConstructor;
extern ESAtom* esAtomIndex;

// One script run or host: the object store, the VM stack and the machine registers.
class ESContext {
public:
    static constexpr int stackSize = 1024;
    static constexpr int objectBatchSize = 4096;

    ESContext();
    virtual ~ESContext();
    ESContext(const ESContext&) = delete;
    ESContext& operator=(const ESContext&) = delete;

    // Asked before every instruction; a false answer ends the run.
    virtual bool keepRunning();

    static ESContext* create(ESObject* globalObject = nullptr, ESContext* context = nullptr);
    ESCompletion evaluate(const QString& text);
    ESValue runCode(ESCode* code);
    void run(ESCode* code);

    // Atoms (process-wide).
    static ESAtom* intern(const QString& text);
    static ESAtom* intern(const char* text) { return intern(QString::fromLatin1(text)); }
    static ESAtom* atomAt(uint32_t index);
    static uint32_t atomCount();
    static ESAtom* indexAtom(uint32_t index);
    static ESAtom* indexAtom(int32_t index);
    static void internIndexAtoms();
    static void releaseAtoms();
    // The atom of a text that this context computed: it lives while the context still
    // refers to it. Hosts that keep an atom use intern instead.
    ESAtom* internText(QString text);
    // The atom of an index that this context uses as a property name, and the atom of it
    // when one exists (null otherwise).
    ESAtom* indexName(uint32_t index);
    static ESAtom* existingIndexName(uint32_t index);
    static ESAtom* findAtom(const QString& text);

    // Objects and properties.
    ESObject* newObject(ESObject* prototype, ESClass* cls);
    ESObject* newObject(ESObject* prototype, ESClass* cls, const ESValue& value);
    bool hasPrototype(ESObject* prototypeObject, const ESValue& value);
    ESValue getIndex(ESObject* object, uint32_t index);
    bool deleteIndex(ESObject* object, uint32_t index);
    // Element access by number: the same as get and put with the index's name, without
    // making the name where the object's class keeps to the ordinary rules.
    void putIndex(ESObject* object, uint32_t index, const ESValue& value);
    // Stores element index of the object itself as the ordinary put does.
    void putOwnElement(ESObject* object, uint32_t index, const ESValue& value);
    // The object's own element, or null.
    ESValue* ownElement(ESObject* object, uint32_t index);
    // A number that names an element: a whole number from 0 to 2147483646.
    static bool isElementKey(const ESValue& key, uint32_t& index)
    {
        if (key.type != ESTypeNumber || !(key.number >= 0.0 && key.number < 2147483647.0))
            return false;
        index = uint32_t(key.number);
        return double(index) == key.number;
    }
    ESValue lookupVariable(ESAtom* atom);
    void assignVariable(ESAtom* atom, const ESValue& value);
    bool deleteVariable(ESAtom* atom);
    ESValue get(ESObject* object, ESAtom* atom);
    void put(ESObject* object, ESAtom* atom, const ESValue& value);

    // Calls.
    void callFunction(ESObject* function, ESObject* thisObject, int argc);
    void call(
        ESObject* function, ESObject* thisObject, int argc, const ESValue* args, ESValue& result);
    ESObject* construct(ESObject* constructor, int argc, ESValue* args);
    ESObject* constructObject(int argc, const ESValue* args);
    [[noreturn]] void throwRuntimeError(ESObject* errorConstructor, const QString& text);
    [[noreturn]] void throwTypeError(const QString& text);
    [[noreturn]] void throwError(const QString& text);
    [[noreturn]] void throwSyntaxError(const QString& text);
    [[noreturn]] static void fatal(const char* text);
    void push(const ESValue& value);
    ESValue pop();

    // Host protocol.
    ESObject* defineBuiltin(
        ESObject* holder, const ESBuiltinSpec& spec, ESObject* prototype, ESClass* cls);
    ESObject* defineConstructor(const ESBuiltinSpec& spec, ESObject* prototypeObject, ESClass* cls);
    // Takes a host class made for this context: it is deleted with the context, so that
    // what a host makes for every run does not pile up.
    void adoptClass(ESClass* cls) { ownedClasses.push_back(cls); }
    // Defines each row as a function of holder; the prefix starts its qualified name.
    void defineBuiltins(
        ESObject* holder, const char* prefix, std::span<const ESBuiltinRow> rows, ESClass* cls);
    void putProperty(ESObject* object, uint32_t attributes, ESAtom* atom, const ESValue& value);
    void putProperty(ESObject* object, ESAtom* atom, const ESValue& value);
    static ESValue argument(int argc, const ESValue* args, int i);
    ESObject* newArray(int n, const ESValue* values);
    ESValue newArrayFromBytes(const uint8_t* bytes, int n);
    ESValue newArrayFromUint16s(const uint16_t* words, int n);
    ESValue newArrayFromUint32s(const uint32_t* words, int n);
    uint8_t* arrayToBytes(const ESValue& value, int& count);
    uint16_t* arrayToUint16s(const ESValue& value, int& count);
    uint32_t* arrayToUint32s(const ESValue& value, int& count);
    // A type 4 string whose text the context keeps while it is reachable.
    ESValue newTextValue(const QString& text);
    // A string value that the engine computed; a text longer than maxStringLength raises
    // a RangeError.
    ESValue newString(const QString& text);
    // Raises the RangeError of a string longer than maxStringLength.
    void checkStringLength(qsizetype length);
    static constexpr qsizetype maxStringLength = qsizetype(1) << 27;
    // The concatenation of two primitive values, left first, as a string value. Results of
    // at least longStringLength code units are not interned: they are texts that a
    // following concatenation can extend in place.
    ESValue concatenate(const ESValue& left, const ESValue& right);
    static constexpr qsizetype longStringLength = 256;
    // The number of code units of a string value, and its characters (valid until the
    // next change of the engine's state).
    static qsizetype textLength(const ESValue& value);
    static QStringView textView(const ESValue& value);

    // Conversions.
    bool toBoolean(const ESValue& value);
    ESValue booleanValue(bool b) const { return b ? esTrueValue : esFalseValue; }
    ESValue booleanValueOf(const ESValue& value) const;
    void toNumber(ESValue& value);
    void toNumberIfNeeded(ESValue& value)
    {
        if (value.type != ESTypeNumber)
            toNumber(value);
    }
    double toNumberValue(const ESValue& value);
    double toIntegerValue(const ESValue& value);
    uint32_t toInteger(const ESValue& value);
    uint16_t toUint16(const ESValue& value) { return uint16_t(toInteger(value)); }
    QString toString(const ESValue& value, int radix = 10);
    // The text of a thrown value: an object's message property, any other value as text.
    // When making the text throws in turn, the text of that exception.
    QString thrownText(const ESValue& thrown);
    // toString (radix 10) of a value; when that throws, the text of what it threw.
    QString textOrThrownText(const ESValue& value);
    void toPrimitive(ESValue& value, int hint);
    ESValue defaultValue(ESObject* object, int hint);
    void toObject(ESValue& value);
    void toObjectIfNeeded(ESValue& value)
    {
        if (value.type != ESTypeObject)
            toObject(value);
    }
    ESValue toObjectCopy(const ESValue& value);
    void wrapPrimitive(ESValue& value);
    ESValue wrapPrimitiveCopy(const ESValue& value);
    ESAtom* toAtom(const ESValue& value);
    bool strictEquals(const ESValue& a, const ESValue& b);
    ESValue unwrapValue(const ESValue& value);
    static ESValue stringValue(const QString& text) { return ESValue::fromAtom(intern(text)); }
    static ESValue stringValue(const char* text) { return ESValue::fromAtom(intern(text)); }
    static ESAtom* atomOf(const ESValue& value);
    static QString valueText(const ESValue& value);
    bool isStringObject(const ESObject* object) const;
    bool isNumberObject(const ESObject* object) const;
    bool isBooleanObject(const ESObject* object) const;
    bool isDateObject(const ESObject* object) const;
    bool isArray(const ESObject* object) const;

    // Registers.
    ESValue accumulator;
    ESValue second;

    // VM stack.
    std::unique_ptr<ESValue[]> stack;
    int depth = 0;

    ESObject* scopeChain = nullptr;

    ESObject* objectPrototype = nullptr;
    ESObject* functionPrototype = nullptr;
    ESObject* stringPrototype = nullptr;
    ESObject* numberPrototype = nullptr;
    ESObject* booleanPrototype = nullptr;
    ESObject* arrayPrototype = nullptr;
    ESObject* datePrototype = nullptr;

    ESObject* globalObject = nullptr;
    ESObject* thisObject = nullptr;
    ESValue* argumentBase = nullptr;
    int argumentCount = 0;

    ESNativeGlobal* globalClass = nullptr;
    ESNativeArray* arrayClass = nullptr;
    ESNativeFunction* functionClass = nullptr;
    ESNativeError* errorClass = nullptr;
    ESNativeError* evalErrorClass = nullptr;
    ESNativeNumber* numberClass = nullptr;
    ESNativeString* stringClass = nullptr;
    ESNativeBoolean* booleanClass = nullptr;
    ESNativeError* referenceErrorClass = nullptr;
    ESNativeError* rangeErrorClass = nullptr;
    ESNativeError* syntaxErrorClass = nullptr;
    ESNativeError* typeErrorClass = nullptr;
    ESNativeDate* dateClass = nullptr;
    ESNativeObject* objectClass = nullptr;
    ESNativeMath* mathClass = nullptr;
    ESActivation* activationClass = nullptr;

    ESObject* freeList = nullptr;

    int currentLine = 0;

    // Exception handlers installed by try statements of the running code.
    struct Handler {
        int target;
        int depth;
        ESObject* scopeChain;
        ESValue accumulator;
    };
    std::vector<Handler> handlers;

    // Takes a compiled function's code block; it lives while a function made from it,
    // or a running code block that can make one, is reachable.
    ESCode* adoptCode(ESCode* code);

    // The collector. Objects, strings, closures and code blocks that nothing reaches are
    // freed: reachable means reachable from the registers, the VM stack, the scope chain,
    // the global and this objects, the prototypes and constructors, the calls and code
    // blocks being run, the values that C++ code holds (ESHeldValue, ESLocalRoots) and
    // what these refer to. A collection runs between two instructions once the memory
    // allocated since the last one passes the threshold: the memory in use after that
    // collection, and at least collectionThreshold bytes.
    void collectGarbage();
    size_t collectionThreshold = size_t(1) << 18;
    // Objects taken from the pool and not yet returned, and an estimate of the bytes the
    // context's objects and strings take (what the last collection left plus what was
    // allocated since).
    size_t objectsInUse() const { return usedObjects; }
    size_t heapBytes() const { return liveBytes + allocatedSinceCollection; }
    uint64_t collections() const { return collectionCount; }
    // Counts memory that the context allocated for its objects and strings.
    void noteAllocation(size_t bytes)
    {
        allocatedSinceCollection += bytes;
        if (allocatedSinceCollection >= collectionThreshold
            && allocatedSinceCollection >= liveBytes)
            collectionPending = true;
    }
    // A collection is due: the interpreter runs it before its next instruction.
    bool collectionPending = false;

private:
    friend class ESHeldValue;
    friend class ESLocalRoots;
    friend class ESVectorRoot;
    friend struct ESCallFrame;
    friend struct ESRunningCode;

    void initialise(ESObject* givenGlobal);
    ESObject* makeArgumentsObject(int argc, const ESValue* args);
    static void freeAtom(ESAtom* atom);
    static uint32_t nextCollectionEpoch();
    static bool atomsReleased();
    void releaseObject(ESObject* object);

    ESValue newTextCell(ESTextBuffer* buffer, qsizetype length);

    std::vector<std::unique_ptr<ESObject[]>> batches;
    std::vector<std::unique_ptr<ESTextCell>> textCells;
    std::vector<std::unique_ptr<ESTextBuffer>> textBuffers;
    ESValue globalText; // the text of the global object as a primitive, made once
    std::vector<ESClass*> ownedClasses;
    std::vector<std::unique_ptr<ESCode>> codeBlocks;

    // What the collector counts as reachable besides the registers and the stack.
    struct Frame {
        ESObject* function;
        ESObject* thisObject;
        ESObject* callerThis;
        ESObject* callerScope;
    };
    std::vector<Frame> frames;
    std::vector<const ESCode*> runningCodes;
    std::vector<ESValue*> localRoots;
    std::vector<const std::vector<ESValue>*> vectorRoots;
    ESHeldValue* heldValues = nullptr;
    // The atoms this context made that may still be freed.
    std::vector<ESAtom*> ownedAtoms;

    size_t usedObjects = 0;
    size_t liveBytes = 0;
    size_t allocatedSinceCollection = 0;
    uint64_t collectionCount = 0;
};

// A script value that C++ code keeps: the collector counts it as reachable while the
// holder holds it. A holder that outlives its context holds undefined afterwards.
class ESHeldValue {
public:
    ESHeldValue() = default;
    ESHeldValue(ESContext* context, const ESValue& value);
    ESHeldValue(const ESHeldValue& other);
    ESHeldValue& operator=(const ESHeldValue& other);
    ~ESHeldValue();

    void reset(ESContext* context, const ESValue& value);
    void clear() { reset(nullptr, ESValue()); }
    const ESValue& value() const { return held; }
    ESObject* object() const { return held.type == ESTypeObject ? held.object : nullptr; }
    ESContext* context() const { return owner; }

private:
    friend class ESContext;
    void link();
    void unlink();
    ESContext* owner = nullptr;
    ESValue held;
    ESHeldValue* previous = nullptr;
    ESHeldValue* next = nullptr;
};

// Makes C++ locals reachable while they live, for engine code that keeps values across
// a call that may run script (and so collect). Scoped: roots are released in reverse
// order of creation.
class ESLocalRoots {
public:
    template <typename... V>
    explicit ESLocalRoots(ESContext* c, V*... values)
        : context(c)
        , count(sizeof...(V))
    {
        (context->localRoots.push_back(values), ...);
    }
    ~ESLocalRoots() { context->localRoots.resize(context->localRoots.size() - count); }
    ESLocalRoots(const ESLocalRoots&) = delete;
    ESLocalRoots& operator=(const ESLocalRoots&) = delete;

private:
    ESContext* context;
    size_t count;
};

// The same for a vector of values, which may be resized while it is rooted.
class ESVectorRoot {
public:
    ESVectorRoot(ESContext* c, const std::vector<ESValue>* values)
        : context(c)
    {
        context->vectorRoots.push_back(values);
    }
    ~ESVectorRoot() { context->vectorRoots.pop_back(); }
    ESVectorRoot(const ESVectorRoot&) = delete;
    ESVectorRoot& operator=(const ESVectorRoot&) = delete;

private:
    ESContext* context;
};
