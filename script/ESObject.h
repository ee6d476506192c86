#pragma once

#include "script/ESValue.h"

#include <QString>

#include <cstdint>
#include <vector>

class ESClass;
struct ESCode;

// An interned property name. Atoms live until the program ends, so a pointer to one
// identifies the name everywhere (property properties, string values, compiled code).
class ESAtom {
public:
    ESAtom(uint32_t i, const QString& t)
        : index(i)
        , text(t)
    {
    }
    uint32_t index;
    QString text;
};

// Property attribute bits.
enum ESAttribute : uint32_t {
    ESReadOnly = 1,
    ESDontEnum = 2,
    ESDontDelete = 4,
    ESParameter = 8,
};

struct ESSlot {
    ESAtom* atom = nullptr;
    uint32_t attributes = 0;
    ESValue value;
};

// What makes an object callable; owned by the object that points to it.
struct ESFunctionRecord {
    uint32_t parameterCount = 0;
    uint32_t localCount = 0;
    ESCode* code = nullptr;
    ESObject* scope = nullptr;
};

// Every script object, scope node and activation. Objects come from the context's pool
// and live as long as the context.
class ESObject {
public:
    ESObject* prototype = nullptr;
    ESValue value;
    ESFunctionRecord* callRecord = nullptr;
    ESFunctionRecord* constructRecord = nullptr;
    ESClass* cls = nullptr;
    std::vector<ESSlot> properties;
    int32_t builtinId = -1;
    ESObject* freeNext = nullptr;
    ESObject* allNext = nullptr;

    void setValue(const ESValue& v) { value = v; }

    // The own slot of the name, or null. A cleared (deleted) slot matches no name.
    ESSlot* slotFor(const ESAtom* atom)
    {
        for (ESSlot& s : properties)
            if (s.atom == atom)
                return &s;
        return nullptr;
    }
    bool findSlot(const ESAtom* atom) { return atom && slotFor(atom) != nullptr; }
    bool isEnumerable(const ESAtom* atom);
    bool hasProperty(const ESAtom* atom);
    bool deleteOwn(const ESAtom* atom);
    // Appends a slot without looking for an existing one; callers know the name is new.
    void appendSlot(ESAtom* atom, uint32_t attributes, const ESValue& v);
};
