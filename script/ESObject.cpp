#include "script/ESObject.h"

bool ESObject::isEnumerable(const ESAtom* atom)
{
    ESSlot* s = atom ? slotFor(atom) : nullptr;
    return s && !(s->attributes & ESDontEnum);
}

bool ESObject::hasProperty(const ESAtom* atom)
{
    if (!atom)
        return false;
    for (ESObject* o = this; o; o = o->prototype)
        if (o->slotFor(atom))
            return true;
    return false;
}

bool ESObject::deleteOwn(const ESAtom* atom)
{
    ESSlot* s = atom ? slotFor(atom) : nullptr;
    if (!s)
        return true;
    if (s->attributes & ESDontDelete)
        return false;
    // The slot keeps its place: global variables are addressed by slot index.
    s->atom = nullptr;
    s->attributes = 0;
    s->value = ESValue();
    return true;
}

void ESObject::appendSlot(ESAtom* atom, uint32_t attributes, const ESValue& v)
{
    if (properties.capacity() <= properties.size())
        properties.reserve(properties.size() + 50);
    properties.push_back(ESSlot { atom, attributes, v });
}
