#pragma once

#include "script/ESValue.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class ESClass;
class ESContext;
struct ESCode;

// An interned property name. A pointer to one identifies the name everywhere (property
// slots, string values, compiled code). Atoms interned through ESContext::intern live
// until the program ends; the atoms that a context makes for the strings its scripts
// compute live as long as something in that context still refers to them.
class ESAtom {
public:
    ESAtom(uint32_t i, const QString& t);
    // The position in the atom table; atoms that may still be collected have none yet
    // (noIndex) and get one when they are interned for good.
    uint32_t index;
    QString text;

    static constexpr uint32_t noIndex = 0xFFFFFFFFu;

    // Creation order of the store: for-in lists names in this order.
    uint64_t order = 0;
    size_t hash = 0;
    // The array index that the text names in its canonical decimal form (0 to
    // 2147483646), or -1.
    int32_t elementIndex = -1;
    // The context whose collector may free the atom; null for atoms that live until the
    // program ends.
    ESContext* owner = nullptr;
    // The collection in which the atom was last found in use.
    uint32_t mark = 0;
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

// A hash of atoms to slot positions, made once an object has more slots than a linear
// search handles quickly. Entries of deleted slots stay until the next rebuild; they no
// longer match, because a deleted slot has no atom.
class ESSlotIndex {
public:
    void rebuild(const std::vector<ESSlot>& slotList);
    // The position of the first slot with the atom, or -1.
    int64_t find(const ESAtom* atom, const std::vector<ESSlot>& slotList) const;
    // Enters the last of the slots, which has just been appended.
    void added(const std::vector<ESSlot>& slotList);
    size_t bytes() const { return table.capacity() * sizeof(uint32_t); }

private:
    static size_t slotHash(const ESAtom* atom);
    void insert(uint32_t position, const ESAtom* atom);
    // Slot position + 1; 0 marks an empty entry.
    std::vector<uint32_t> table;
    size_t used = 0;
};

// Every script object, scope node and activation. Objects come from the context's pool;
// the collector returns the ones that nothing reaches any more.
//
// Properties are named slots in insertion order. An object may also keep elements 0 to
// n-1 in a dense vector (arrays while they are dense, for-in enumerators); an element
// outside the vector is a named slot like any other property. A named slot of an
// element index comes before the vector entry of the same index, which is then absent.
class ESObject {
public:
    ESObject* prototype = nullptr;
    ESValue value;
    ESFunctionRecord* callRecord = nullptr;
    ESFunctionRecord* constructRecord = nullptr;
    ESClass* cls = nullptr;
    std::vector<ESSlot> properties;
    // Element i at position i; an absent element has type ESTypeNone.
    std::vector<ESValue> elements;
    int32_t builtinId = -1;
    ESObject* freeNext = nullptr;

    // Named slots whose name is an element index.
    uint32_t indexSlots = 0;
    // Slots cleared by deletes that still take their place.
    uint32_t deadSlots = 0;
    // Stores of element indexes may grow the element vector.
    bool denseElements = false;
    // The slots are addressed by position (the global object, activations), so deleted
    // slots keep their place for good.
    bool fixedSlots = false;
    // Pool bookkeeping.
    bool inUse = false;
    bool marked = false;

    void setValue(const ESValue& v) { value = v; }

    // The named slot of the name, or null. A cleared (deleted) slot matches no name.
    ESSlot* slotFor(const ESAtom* atom)
    {
        if (properties.size() <= linearSlots) {
            for (ESSlot& s : properties)
                if (s.atom == atom)
                    return &s;
            return nullptr;
        }
        return indexedSlotFor(atom);
    }
    // The own element in the vector, or null when it is absent there.
    ESValue* vectorElement(uint32_t i)
    {
        return i < elements.size() && elements[i].type != ESTypeNone ? &elements[i] : nullptr;
    }
    // The value of the own property of that name, element or named slot, or null.
    ESValue* ownValue(const ESAtom* atom);
    bool findSlot(const ESAtom* atom) { return atom && ownValue(atom) != nullptr; }
    bool isEnumerable(const ESAtom* atom);
    bool hasProperty(const ESAtom* atom);
    bool deleteOwn(const ESAtom* atom);
    // Appends a slot without looking for an existing one; callers know the name is new.
    void appendSlot(ESAtom* atom, uint32_t attributes, const ESValue& v);
    // Drops the slot index after the slots were changed other than by appendSlot.
    void slotsChanged() { slotIndex.reset(); }
    // Marks element i absent in the vector and shortens it past its last element.
    void removeVectorElement(uint32_t i);
    // Returns the object to its state in the pool, freeing its storage.
    void clear();
    // Storage the object holds besides its own record.
    size_t storageBytes() const;

    static constexpr size_t linearSlots = 8;

private:
    ESSlot* indexedSlotFor(const ESAtom* atom);
    void compactSlots();
    std::unique_ptr<ESSlotIndex> slotIndex;
};
