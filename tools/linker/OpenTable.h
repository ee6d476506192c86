#pragma once

// A hash table for the optimizer's per-pass look-ups, which ask it once for every
// instruction: keys and values lie side by side in the order they came, and a power-of-two
// array of their numbers, never more than half full, is probed linearly, so nothing is
// allocated per key.

#include <cstddef>
#include <cstdint>
#include <vector>

template <class Key, class Value, class Hash> class OpenTable {
public:
    // Room for the given number of keys without growing.
    void reserve(size_t count)
    {
        if (2 * count > slots.size())
            rehash(2 * count);
    }

    // The key's value; a key not held yet is added with the given value.
    Value& insert(const Key& key, const Value& value)
    {
        if (2 * (keys.size() + 1) > slots.size())
            rehash(2 * (keys.size() + 1));
        const size_t at = slotOf(key);
        if (slots[at] < 0) {
            slots[at] = static_cast<int32_t>(keys.size());
            keys.push_back(key);
            values.push_back(value);
        }
        return values[static_cast<size_t>(slots[at])];
    }
    Value& operator[](const Key& key) { return insert(key, Value()); }

    const Value* find(const Key& key) const
    {
        if (slots.empty())
            return nullptr;
        const int32_t number = slots[slotOf(key)];
        return number < 0 ? nullptr : &values[static_cast<size_t>(number)];
    }

    size_t size() const { return keys.size(); }

private:
    size_t slotOf(const Key& key) const
    {
        const size_t mask = slots.size() - 1;
        size_t at = Hash()(key) & mask;
        while (slots[at] >= 0 && !(keys[static_cast<size_t>(slots[at])] == key))
            at = (at + 1) & mask;
        return at;
    }
    void rehash(size_t least)
    {
        size_t places = 16;
        while (places < least)
            places *= 2;
        slots.assign(places, -1);
        for (size_t n = 0; n < keys.size(); ++n) {
            size_t at = Hash()(keys[n]) & (places - 1);
            while (slots[at] >= 0)
                at = (at + 1) & (places - 1);
            slots[at] = static_cast<int32_t>(n);
        }
    }

    std::vector<Key> keys;
    std::vector<Value> values;
    std::vector<int32_t> slots;
};
