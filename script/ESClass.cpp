#include "script/ESClass.h"

#include "script/ESContext.h"

ESValue ESClass::get(ESContext*, ESObject* object, ESAtom* atom)
{
    for (ESObject* o = object; o; o = o->prototype)
        if (ESSlot* s = o->slotFor(atom))
            return s->value;
    return esUndefinedValue;
}

void ESClass::put(ESContext*, ESObject* object, ESAtom* atom, const ESValue& value)
{
    if (!atom)
        return;
    if (ESSlot* s = object->slotFor(atom)) {
        if (!(s->attributes & ESReadOnly))
            s->value = value;
        return;
    }
    object->appendSlot(atom, 0, value);
}

bool ESClass::query2(ESContext*, ESObject*, ESAtom*)
{
    return false;
}
bool ESClass::query3(ESContext*, ESObject*, ESAtom*)
{
    return false;
}
bool ESClass::query4(ESContext*, ESObject*, ESAtom*)
{
    return false;
}

void ESClass::defaultValue(ESContext*, ESObject*, int, ESValue& result)
{
    result = ESValue();
}

void ESClass::call(ESContext*, ESObject*, ESObject*, int, ESValue* args)
{
    args[0] = ESValue();
}

ESObject* ESClass::construct(ESContext*, ESObject*, int, ESValue*)
{
    return nullptr;
}

ESBuiltinSpec::ESBuiltinSpec(
    const char* nameText, const char* qualifiedText, int count, uint8_t f, int id)
    : name(ESContext::intern(nameText))
    , qualifiedName(ESContext::intern(qualifiedText))
    , argumentCount(count)
    , builtinId(id)
    , flag(f)
{
}

ESBuiltinSpec::ESBuiltinSpec(
    const QString& nameText, const QString& qualifiedText, int count, uint8_t f, int id)
    : name(ESContext::intern(nameText))
    , qualifiedName(ESContext::intern(qualifiedText))
    , argumentCount(count)
    , builtinId(id)
    , flag(f)
{
}
