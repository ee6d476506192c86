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

    // Objects and properties.
    ESObject* newObject(ESObject* prototype, ESClass* cls);
    ESObject* newObject(ESObject* prototype, ESClass* cls, const ESValue& value);
    bool hasPrototype(ESObject* prototypeObject, const ESValue& value);
    ESValue getIndex(ESObject* object, uint32_t index);
    bool deleteIndex(ESObject* object, uint32_t index);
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
    // A type 4 string whose text the context keeps until it is destroyed.
    ESValue newTextValue(const QString& text);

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
    QString thrownText(const ESValue& thrown);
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

    ESObject* allObjects = nullptr;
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

    // Takes a compiled function's code block; it lives as long as the context, since
    // function objects made from it may be kept anywhere.
    ESCode* adoptCode(ESCode* code);

private:
    void initialise(ESObject* givenGlobal);
    ESObject* makeArgumentsObject(int argc, const ESValue* args);

    std::vector<std::unique_ptr<ESObject[]>> batches;
    std::vector<std::unique_ptr<QString>> texts;
    ESValue globalText; // the text of the global object as a primitive, made once
    std::vector<ESClass*> ownedClasses;
    std::vector<std::unique_ptr<ESCode>> codeBlocks;
};
