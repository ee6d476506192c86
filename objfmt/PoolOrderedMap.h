/*
 * Provides a map and a set that remember the order of insertion, both built the same way: a
 * std::list holds the entries and a std::map leads from a key to its list node. Walks use the
 * list, lookups use the index, and insertion and erasure change both, so a list node and its index
 * entry exist together. New map entries all pass through try_emplace and new set keys through
 * insert. Copies replay the source's entries through these, because an index can refer only to the
 * nodes of its own list.
 */
#pragma once

#include "objfmt/ObjectPool.h"

#include <cstddef>
#include <iterator>
#include <list>
#include <map>
#include <stdexcept>
#include <tuple>
#include <utility>

// Maps and sets of the model keyed by interned names. Lookups go by name identity, but a
// walk visits the entries in the order they were first entered, never in the order of the
// keys' addresses: those differ from run to run, and the writer, the linker and the listings
// walk these containers, so their output would too. Replacing the value of a key keeps its
// place; erasing it and entering it again moves it to the end. Everything lives in the pool
// that was current when the container was made (or the one given).
template <class K, class V> class PoolOrderedMap {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<const K, V>;
    using allocator_type = PoolAllocator<value_type>;
    using size_type = std::size_t;

private:
    using List = std::list<value_type, allocator_type>;

public:
    using iterator = typename List::iterator;
    using const_iterator = typename List::const_iterator;

    PoolOrderedMap() = default;
    // The index allocates nodes of another type, so it gets an allocator of its own, made from the
    // same pool as the list's.
    explicit PoolOrderedMap(const allocator_type& allocator)
        : entries(allocator)
        , index(IndexAllocator(allocator.pool))
    {
    }
    // The copy is made in the source's pool, not in the current one. Replaying the entries in list
    // order keeps their order and fills an index that points to the new nodes.
    PoolOrderedMap(const PoolOrderedMap& other)
        : entries(other.entries.get_allocator())
        , index(IndexAllocator(other.entries.get_allocator().pool))
    {
        for (const value_type& entry : other.entries)
            emplace(entry.first, entry.second);
    }
    PoolOrderedMap& operator=(const PoolOrderedMap& other)
    {
        // Without this test, assigning a container to itself would clear the entries it is about
        // to copy. Unlike copy construction, assignment keeps the pool this container already has.
        if (this != &other) {
            clear();
            for (const value_type& entry : other.entries)
                emplace(entry.first, entry.second);
        }
        return *this;
    }
    // A move copies: the index refers to the list's nodes, which a move between pools
    // would not keep.
    PoolOrderedMap(PoolOrderedMap&& other)
        : PoolOrderedMap(static_cast<const PoolOrderedMap&>(other))
    {
    }
    // Copies as well, so the source keeps its entries and K and V must be copyable.
    PoolOrderedMap& operator=(PoolOrderedMap&& other)
    {
        return *this = static_cast<const PoolOrderedMap&>(other);
    }

    iterator begin() { return entries.begin(); }
    iterator end() { return entries.end(); }
    const_iterator begin() const { return entries.begin(); }
    const_iterator end() const { return entries.end(); }
    size_type size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    allocator_type get_allocator() const { return entries.get_allocator(); }

    // A miss in the index is turned into the list's end, so callers can compare the result with
    // end().
    iterator find(const K& key)
    {
        auto found = index.find(key);
        return found == index.end() ? entries.end() : found->second;
    }
    const_iterator find(const K& key) const
    {
        auto found = index.find(key);
        return found == index.end() ? entries.end() : const_iterator(found->second);
    }
    size_type count(const K& key) const { return index.count(key); }
    bool contains(const K& key) const { return index.count(key) != 0; }

    // Unlike operator[], a missing key throws and adds nothing.
    V& at(const K& key)
    {
        auto found = index.find(key);
        if (found == index.end())
            throw std::out_of_range("PoolOrderedMap::at");
        return found->second->second;
    }
    const V& at(const K& key) const
    {
        auto found = index.find(key);
        if (found == index.end())
            throw std::out_of_range("PoolOrderedMap::at");
        return found->second->second;
    }
    // A missing key is entered at the end with a value-initialized V, 0 for an integer, so even
    // reading through this operator can grow the map. V must be constructible without arguments.
    V& operator[](const K& key) { return try_emplace(key).first->second; }

    // A key already present keeps its value and place, and the arguments go unused. Entering b,
    // then a, then b again returns the first b with false, and a walk still gives b, a.
    template <class... Args> std::pair<iterator, bool> try_emplace(const K& key, Args&&... args)
    {
        auto found = index.find(key);
        if (found != index.end())
            return { found->second, false };
        // Piecewise construction builds the value in its list node directly from the arguments, so
        // V need not be copied or moved here.
        entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
            std::forward_as_tuple(std::forward<Args>(args)...));
        // The index may store this iterator because a std::list iterator stays valid while other
        // entries come and go.
        auto last = std::prev(entries.end());
        index.emplace(key, last);
        return { last, true };
    }
    // Does not overwrite: to replace the value of a present key, assign through operator[], at or
    // the returned iterator.
    template <class Value> std::pair<iterator, bool> emplace(const K& key, Value&& value)
    {
        return try_emplace(key, std::forward<Value>(value));
    }
    std::pair<iterator, bool> insert(const value_type& entry)
    {
        return try_emplace(entry.first, entry.second);
    }

    size_type erase(const K& key)
    {
        auto found = index.find(key);
        if (found == index.end())
            return 0;
        // The list node goes first, while the index entry can still lead to it. Both erasures go
        // by iterator, so key may be a reference into the entry being erased.
        entries.erase(found->second);
        index.erase(found);
        return 1;
    }
    iterator erase(const_iterator position)
    {
        // The index entry has to go first, since its key is read from the list node. The position
        // must not be end(). The returned iterator is the next entry in order, so a walk can erase
        // as it goes.
        index.erase(position->first);
        return entries.erase(position);
    }
    void clear()
    {
        index.clear();
        entries.clear();
    }

private:
    using IndexAllocator = PoolAllocator<std::pair<const K, iterator>>;
    // Holds the keys and values; the index has a second copy of each key.
    List entries;
    // For lookups only; never walked.
    std::map<K, iterator, std::less<K>, IndexAllocator> index;
};

// A set of keys in the order of first entry, as PoolOrderedMap.
template <class K> class PoolOrderedSet {
private:
    using List = std::list<K, PoolAllocator<K>>;

public:
    using key_type = K;
    using value_type = K;
    using allocator_type = PoolAllocator<K>;
    using size_type = std::size_t;
    using iterator = typename List::const_iterator;
    using const_iterator = typename List::const_iterator;

    PoolOrderedSet() = default;
    explicit PoolOrderedSet(const allocator_type& allocator)
        : entries(allocator)
        , index(IndexAllocator(allocator.pool))
    {
    }
    // Uses the source's pool and replays its keys, as the map's copy does.
    PoolOrderedSet(const PoolOrderedSet& other)
        : entries(other.entries.get_allocator())
        , index(IndexAllocator(other.entries.get_allocator().pool))
    {
        for (const K& key : other.entries)
            insert(key);
    }
    PoolOrderedSet& operator=(const PoolOrderedSet& other)
    {
        // Self-assignment must not reach clear, which would empty the source too.
        if (this != &other) {
            clear();
            for (const K& key : other.entries)
                insert(key);
        }
        return *this;
    }
    // A copy, for the map's reason: the index's iterators belong to the list they were taken from.
    PoolOrderedSet(PoolOrderedSet&& other)
        : PoolOrderedSet(static_cast<const PoolOrderedSet&>(other))
    {
    }
    PoolOrderedSet& operator=(PoolOrderedSet&& other)
    {
        return *this = static_cast<const PoolOrderedSet&>(other);
    }

    // Only const iterators are handed out, because a key changed in place would no longer match
    // its index entry.
    const_iterator begin() const { return entries.begin(); }
    const_iterator end() const { return entries.end(); }
    size_type size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    allocator_type get_allocator() const { return entries.get_allocator(); }

    const_iterator find(const K& key) const
    {
        auto found = index.find(key);
        return found == index.end() ? entries.end() : const_iterator(found->second);
    }
    size_type count(const K& key) const { return index.count(key); }
    bool contains(const K& key) const { return index.count(key) != 0; }

    // A key already present keeps its place and comes back with false; a new one goes to the end
    // of the list and then into the index.
    std::pair<const_iterator, bool> insert(const K& key)
    {
        auto found = index.find(key);
        if (found != index.end())
            return { found->second, false };
        entries.push_back(key);
        auto last = std::prev(entries.end());
        index.emplace(key, last);
        return { last, true };
    }
    size_type erase(const K& key)
    {
        auto found = index.find(key);
        if (found == index.end())
            return 0;
        // As in the map, the list node is erased while the index entry still leads to it, and key
        // is not used afterwards.
        entries.erase(found->second);
        index.erase(found);
        return 1;
    }
    void clear()
    {
        index.clear();
        entries.clear();
    }

private:
    using IndexAllocator = PoolAllocator<std::pair<const K, typename List::iterator>>;
    List entries;
    std::map<K, typename List::iterator, std::less<K>, IndexAllocator> index;
};
