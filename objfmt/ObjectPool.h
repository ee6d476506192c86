#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <list>
#include <map>
#include <set>
#include <string>

constexpr uint32_t cacheLineSize = 64;
// What the linker's walks read of every item, from the item's start: the kind and mark that
// end the fields every node has, up to the item's fragment. It fits one cache line when
// the item is placed for it (ZelkInsn's operator new).
constexpr uint32_t walkedStretchBegins = 48;
constexpr uint32_t walkedStretchEnds = 112;

// Bump allocation for the nodes of the object model. A pool hands out 8-byte aligned
// blocks from 8192-byte chunks (or one chunk of the rounded size for a larger block)
// and frees everything at once; nothing is returned one by one.
class ObjectPool {
public:
    ObjectPool() = default;
    ~ObjectPool();
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    void* allocate(uint32_t size) { return nodes.allocate(size); }
    // The same for the memory of the model's containers, kept in chunks of its own: the
    // entries of a fragment's item list then lie side by side rather than each between two
    // nodes, and a walk over the list reads a few entries from each cache line.
    void* allocateForContainers(uint32_t size) { return containers.allocate(size); }
    // A node's block that begins lineOffset bytes (a multiple of 8) past the start of a
    // cache line.
    void* allocateAt(uint32_t size, uint32_t lineOffset)
    {
        return nodes.allocateAt(size, lineOffset);
    }
    void releaseAll();
    // Takes back the newest block of nodes when it is the one given (size as it was asked
    // for): a tool that finds a node it has just made of no use need not keep it. Answers
    // whether it did; an older block stays where it is.
    bool giveBack(const void* block, uint32_t size) { return nodes.giveBack(block, size); }

    // For tests and diagnostics: how much of the newest chunk of nodes is in use.
    uint32_t usedBytes() const { return nodes.used; }
    uint32_t chunkCapacity() const { return nodes.capacity; }

private:
    struct Chunk {
        Chunk* next;
        unsigned char* data;
        // Whether the chunk lies in a region (below) rather than in memory of its own.
        bool inRegion;
    };
    // Once an arena holds many chunks, its chunks are cut from large regions that the
    // system may back with large pages: a walk over a large model then needs far fewer
    // address translations than over thousands of scattered small chunks.
    struct Region {
        Region* next;
        unsigned char* data;
    };
    struct Arena {
        void* allocate(uint32_t size);
        void* allocateAt(uint32_t size, uint32_t lineOffset);
        void openChunk(uint32_t newCapacity);
        bool giveBack(const void* block, uint32_t size);
        void releaseAll();
        unsigned char* newChunk(uint32_t size, bool& inRegion);
        Chunk* chunks = nullptr;
        uint32_t used = 0;
        uint32_t capacity = 0;
        uint32_t chunkCount = 0;
        Region* regions = nullptr;
        uint32_t regionUsed = 0;
    };
    Arena nodes;
    Arena containers;
};

// Allocates from the current pool of the calling thread; when none is current a default
// pool (never released) is made current first.
void* poolAllocate(uint32_t size);
void* poolAllocateAt(uint32_t size, uint32_t lineOffset);
// ObjectPool::giveBack on the current pool.
bool poolGiveBack(const void* block, uint32_t size);
// Makes the pool current and returns the one that was current before (possibly null).
ObjectPool* setCurrentPool(ObjectPool* pool);
// The current pool, making the default pool current when there is none.
ObjectPool* currentObjectPool();

// Makes a pool current for a scope and gives the one before back at its end.
class CurrentPoolScope {
public:
    explicit CurrentPoolScope(ObjectPool* pool)
        : saved(setCurrentPool(pool))
    {
    }
    ~CurrentPoolScope() { setCurrentPool(saved); }
    CurrentPoolScope(const CurrentPoolScope&) = delete;
    CurrentPoolScope& operator=(const CurrentPoolScope&) = delete;

private:
    ObjectPool* saved;
};

// The root of the model's classes: every node lives in the pool that was current when it
// was made, and deleting one runs its destructor without returning memory.
class PoolObject {
public:
    static void* operator new(size_t size);
    static void operator delete(void*) noexcept { }
};

// Standard-container allocator over the pool that was current when the container was
// made, so the containers of model nodes go with their pool as well; deallocation is a
// no-op.
template <class T> class PoolAllocator {
public:
    using value_type = T;
    PoolAllocator() noexcept
        : pool(currentObjectPool())
    {
    }
    explicit PoolAllocator(ObjectPool* p) noexcept
        : pool(p)
    {
    }
    template <class U>
    PoolAllocator(const PoolAllocator<U>& other) noexcept
        : pool(other.pool)
    {
    }
    T* allocate(size_t n)
    {
        if (n > (UINT32_MAX - 8) / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T*>(pool->allocateForContainers(static_cast<uint32_t>(n * sizeof(T))));
    }
    void deallocate(T*, size_t) noexcept { }
    template <class U> bool operator==(const PoolAllocator<U>& other) const noexcept
    {
        return pool == other.pool;
    }

    ObjectPool* pool;
};

template <class T> using PoolList = std::list<T, PoolAllocator<T>>;

// Runs a fixed distance ahead of a walk over a list of model nodes and asks the memory
// system for each node it passes: a large model's nodes do not stay in the caches, and a
// walk that waits for each node in turn spends most of its time waiting. The walk calls
// step() once per element it visits or passes over, and may erase the element it stands
// on; it tells erasing() before it erases one further on.
template <class List> class PrefetchAhead {
public:
    // How many elements ahead of the walk it runs. Where a large model's items come from
    // the shared cache or from memory, the wait for one spans the work on some dozens.
    static constexpr int distance = 32;

    explicit PrefetchAhead(List& list)
        : ahead(list.begin())
        , end(list.end())
    {
        for (int k = 0; k < distance && ahead != end; ++k)
            step();
    }
    void step()
    {
        if (ahead == end)
            return;
        // What the walks read of an item lies on one line (walkedStretchBegins).
        __builtin_prefetch(reinterpret_cast<const char*>(*ahead) + walkedStretchBegins);
        ++ahead;
    }
    // The element goes: the walk's lead stays as it was, and the element is not held.
    void erasing(typename List::iterator element)
    {
        if (element == ahead)
            ++ahead;
        step();
    }

private:
    typename List::iterator ahead;
    typename List::iterator end;
};

// For lookups only when keyed by pointers: a walk follows the keys' addresses, which differ
// from run to run. What is walked to make output uses PoolOrderedMap (PoolOrderedMap.h).
template <class K, class V>
using PoolMap = std::map<K, V, std::less<K>, PoolAllocator<std::pair<const K, V>>>;
template <class K> using PoolSet = std::set<K, std::less<K>, PoolAllocator<K>>;

// One shared, immutable record per distinct text: equal names are the same pointer.
struct InternedString {
    uint32_t hash;
    const char* text;
    uint32_t length;
    InternedString* next;

    std::string str() const { return std::string(text, length); }
};

// Flags: exactly 2 takes the text as it is; otherwise the low four bits fold case (0 upper,
// 1 lower, other values keep it) and bits 4-7 fold separators (0x10 '\' to '/', 0x20 '/' to
// '\').
const InternedString* internString(const char* text, uint32_t length, uint32_t flags);
const InternedString* internCString(const char* text, uint32_t flags);
const InternedString* internStdString(const std::string& text, uint32_t flags);
const InternedString* internDecimal(int32_t value);
std::ostream& printPooledString(std::ostream& out, const InternedString* string);

// The value of a digit or letter in the radix, or -1.
int digitValue(int character, int radix);

// A source of characters for formatted input: a string, or a function that delivers them.
struct CharSource {
    unsigned char fromString;
    union {
        const char* position;
        int (*next)(CharSource*);
    };
};
int nextSourceChar(CharSource* source);
