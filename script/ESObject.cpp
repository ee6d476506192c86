/*
 * Stores an object's properties in two places: named slots in a list, and array elements in a
 * vector. Lookups try the slots first, and a name that is an array index falls back to the vector.
 * A hash table from names to slot positions can be built over the list to speed up searches.
 * Deleting only blanks a slot, so positions hold until compactSlots closes the gaps and discards
 * the table. appendSlot keeps list, table and counters in step.
 */
#include "script/ESObject.h"

#include <algorithm>

namespace {
constexpr uint32_t minimumIndexSize = 16;
}

// The low address bits vary little because of alignment and are dropped. The multiplication
// spreads the rest, and the shift brings higher product bits down to where the callers' mask keeps
// them.
size_t ESSlotIndex::slotHash(const ESAtom* atom)
{
    return size_t((uintptr_t(atom) >> 4) * 0x9E3779B97F4A7C15ull >> 20);
}

// Entries hold the position plus one, since 0 marks a free place. The probe ends only at a free
// place, so the table must never be full.
void ESSlotIndex::insert(uint32_t position, const ESAtom* atom)
{
    const size_t mask = table.size() - 1;
    for (size_t h = slotHash(atom) & mask;; h = (h + 1) & mask) {
        if (table[h] == 0) {
            table[h] = position + 1;
            ++used;
            return;
        }
    }
}

void ESSlotIndex::rebuild(const std::vector<ESSlot>& slotList)
{
    size_t live = 0;
    for (const ESSlot& s : slotList)
        if (s.atom)
            ++live;
    // The size stays a power of two, as the masks require, and at least twice the live count: 10
    // live slots need 22 places and get 32.
    size_t size = minimumIndexSize;
    while (size < 2 * live + 2)
        size *= 2;
    table.assign(size, 0);
    used = 0;
    // In slot order, so that the first of two slots with one name is found first, as a
    // linear search finds it.
    for (size_t i = 0; i < slotList.size(); ++i)
        if (slotList[i].atom)
            insert(uint32_t(i), slotList[i].atom);
}

// A deleted slot's entry stays in the table. Its atom is null and matches no name, yet it keeps
// the probe going to entries behind it. The name asked for must therefore not be null.
int64_t ESSlotIndex::find(const ESAtom* atom, const std::vector<ESSlot>& slotList) const
{
    const size_t mask = table.size() - 1;
    for (size_t h = slotHash(atom) & mask;; h = (h + 1) & mask) {
        const uint32_t entry = table[h];
        if (entry == 0)
            return -1;
        if (slotList[entry - 1].atom == atom)
            return int64_t(entry) - 1;
    }
}

// Must run after the slot was appended. Entries of deleted slots count in used, and a rebuild
// sheds them. With 16 places the eighth entry still fits, and the ninth causes a rebuild.
void ESSlotIndex::added(const std::vector<ESSlot>& slotList)
{
    if (2 * (used + 1) > table.size())
        rebuild(slotList);
    else if (slotList.back().atom)
        insert(uint32_t(slotList.size() - 1), slotList.back().atom);
}

// The table is made on the first search that comes here. The pointer returned is good only until
// the slot list grows or is compacted.
ESSlot* ESObject::indexedSlotFor(const ESAtom* atom)
{
    if (!slotIndex) {
        slotIndex = std::make_unique<ESSlotIndex>();
        slotIndex->rebuild(properties);
    }
    const int64_t at = slotIndex->find(atom, properties);
    return at < 0 ? nullptr : &properties[size_t(at)];
}

ESValue* ESObject::ownValue(const ESAtom* atom)
{
    if (atom->elementIndex >= 0) {
        // indexSlots counts the slots named by an array index. While it is 0 the slot search can
        // be skipped for elements.
        if (indexSlots > 0)
            if (ESSlot* s = slotFor(atom))
                return &s->value;
        return vectorElement(uint32_t(atom->elementIndex));
    }
    ESSlot* s = slotFor(atom);
    return s ? &s->value : nullptr;
}

bool ESObject::isEnumerable(const ESAtom* atom)
{
    if (!atom)
        return false;
    if (atom->elementIndex < 0 || indexSlots > 0)
        if (ESSlot* s = slotFor(atom))
            return !(s->attributes & ESDontEnum);
    return atom->elementIndex >= 0 && vectorElement(uint32_t(atom->elementIndex));
}

bool ESObject::hasProperty(const ESAtom* atom)
{
    if (!atom)
        return false;
    for (ESObject* o = this; o; o = o->prototype)
        if (o->ownValue(atom))
            return true;
    return false;
}

void ESObject::removeVectorElement(uint32_t i)
{
    if (i >= elements.size())
        return;
    // A removed element becomes a hole, and holes at the end are cut off. Removing index 2 from a
    // value, a hole and a value leaves one element.
    elements[i] = ESValue(ESTypeNone, 0.0);
    while (!elements.empty() && elements.back().type == ESTypeNone)
        elements.pop_back();
}

bool ESObject::deleteOwn(const ESAtom* atom)
{
    if (!atom)
        return true;
    ESSlot* s = (atom->elementIndex < 0 || indexSlots > 0) ? slotFor(atom) : nullptr;
    // Deleting a name that does not exist counts as success.
    if (!s) {
        if (atom->elementIndex >= 0)
            removeVectorElement(uint32_t(atom->elementIndex));
        return true;
    }
    if (s->attributes & ESDontDelete)
        return false;
    // The slot keeps its place: global variables and activation slots are addressed by
    // position. Elsewhere the cleared slots are dropped once they are many, so that an
    // object whose names come and go does not grow.
    if (atom->elementIndex >= 0)
        --indexSlots;
    s->atom = nullptr;
    s->attributes = 0;
    s->value = ESValue();
    ++deadSlots;
    // Both limits must be passed: of 40 slots, 17 dead ones stay, and the 21st brings on the
    // compaction.
    if (!fixedSlots && deadSlots > 16 && deadSlots * 2 > properties.size())
        compactSlots();
    return true;
}

// The surviving slots keep their order but change position, so the table, which stores positions,
// has to go.
void ESObject::compactSlots()
{
    properties.erase(std::remove_if(properties.begin(), properties.end(),
                         [](const ESSlot& s) { return s.atom == nullptr; }),
        properties.end());
    if (properties.capacity() > 2 * properties.size() + linearSlots)
        properties.shrink_to_fit();
    deadSlots = 0;
    slotIndex.reset();
}

void ESObject::appendSlot(ESAtom* atom, uint32_t attributes, const ESValue& v)
{
    if (atom && atom->elementIndex >= 0) {
        // The named slot takes the place of the vector entry.
        removeVectorElement(uint32_t(atom->elementIndex));
        ++indexSlots;
    }
    if (properties.capacity() <= properties.size())
        properties.reserve(properties.empty() ? 4 : properties.size() * 2);
    properties.push_back(ESSlot { atom, attributes, v });
    if (slotIndex)
        slotIndex->added(properties);
}

void ESObject::clear()
{
    prototype = nullptr;
    value = ESValue();
    callRecord = nullptr;
    constructRecord = nullptr;
    cls = nullptr;
    // Swapping with an empty vector gives the memory back, which the vector's own clear need not
    // do.
    std::vector<ESSlot>().swap(properties);
    std::vector<ESValue>().swap(elements);
    builtinId = -1;
    indexSlots = 0;
    deadSlots = 0;
    denseElements = false;
    fixedSlots = false;
    slotIndex.reset();
}

// Counts capacity, not size, because reserved room takes memory too. The object itself is not
// included.
size_t ESObject::storageBytes() const
{
    return properties.capacity() * sizeof(ESSlot) + elements.capacity() * sizeof(ESValue)
        + (slotIndex ? slotIndex->bytes() + sizeof(ESSlotIndex) : 0);
}
