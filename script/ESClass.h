#pragma once

#include "script/ESObject.h"
#include "script/ESValue.h"

#include <QString>

#include <cstdint>

class ESContext;

// The behaviour of a kind of script object. Native classes and every scriptable host
// derive from it; a host makes builtin function objects whose class is its own ESClass
// part and answers their calls in `call`, switching on the function's builtin id.
class ESClass {
public:
    explicit ESClass(const char* name)
        : className(name)
    {
    }
    virtual ~ESClass() = default;

    virtual ESValue get(ESContext* context, ESObject* object, ESAtom* atom);
    virtual void put(ESContext* context, ESObject* object, ESAtom* atom, const ESValue& value);
    virtual bool query2(ESContext* context, ESObject* object, ESAtom* atom);
    virtual bool query3(ESContext* context, ESObject* object, ESAtom* atom);
    virtual bool query4(ESContext* context, ESObject* object, ESAtom* atom);
    virtual void defaultValue(ESContext* context, ESObject* object, int hint, ESValue& result);
    // args points to argc entries of the VM stack; the result goes into args[0], which
    // exists even when argc is 0. Read every argument before writing the result.
    virtual void call(
        ESContext* context, ESObject* function, ESObject* thisObject, int argc, ESValue* args);
    // Answers the new object, or null (which makes ESContext::construct raise an Error).
    virtual ESObject* construct(ESContext* context, ESObject* constructor, int argc, ESValue* args);

    const char* className;
    // The class reads and writes elements by the ordinary rules of get and put (its
    // overrides, if any, concern other names), so the engine may reach elements by number.
    bool ordinaryElements = false;
};

// A method description, built on the stack and consumed at once by defineBuiltin.
struct ESBuiltinSpec {
    ESBuiltinSpec(const char* nameText, const char* qualifiedText, int argumentCount, uint8_t flag,
        int builtinId);
    ESBuiltinSpec(const QString& nameText, const QString& qualifiedText, int argumentCount,
        uint8_t flag, int builtinId);

    ESAtom* name;
    ESAtom* qualifiedName;
    int32_t argumentCount;
    int32_t builtinId;
    uint8_t flag;
};

// One row of a table of built-in functions that share a holder and a name prefix.
struct ESBuiltinRow {
    const char* name;
    int argumentCount;
    int builtinId;
};

// The class of the activation objects that hold a function's arguments and locals.
class ESActivation : public ESClass {
public:
    ESActivation()
        : ESClass("activation")
    {
        ordinaryElements = true;
    }
};
