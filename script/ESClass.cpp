/*
 * Holds the fallback behaviour of script objects, used wherever a derived class overrides nothing.
 * Reads search the object and then its prototypes, while writes change or add a property on the
 * object itself and report a new slot's size to the context. The remaining hooks answer false, a
 * default value or null.
 */
#include "script/ESClass.h"

#include "script/ESContext.h"

ESValue ESClass::get(ESContext*, ESObject* object, ESAtom* atom)
{
    if (!atom)
        return esUndefinedValue;
    for (ESObject* o = object; o; o = o->prototype)
        if (ESValue* v = o->ownValue(atom))
            return *v;
    return esUndefinedValue;
}

void ESClass::put(ESContext* context, ESObject* object, ESAtom* atom, const ESValue& value)
{
    if (!atom)
        return;
    // A name such as "7" goes to the element store only if the object is dense or already holds
    // elements; on other objects it is kept as a slot.
    if (atom->elementIndex >= 0 && (object->denseElements || !object->elements.empty())) {
        context->putOwnElement(object, uint32_t(atom->elementIndex), value);
        return;
    }
    if (ESSlot* s = object->slotFor(atom)) {
        // A write to a read-only slot is dropped silently, and returning here keeps the name from
        // getting a second slot.
        if (!(s->attributes & ESReadOnly))
            s->value = value;
        return;
    }
    object->appendSlot(atom, 0, value);
    context->noteAllocation(sizeof(ESSlot));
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
