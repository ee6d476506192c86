#include "objfmt/ObjectPool.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <ostream>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr uint32_t chunkSize = 8192;
// Regions are the size and alignment of a large page; an arena cuts its chunks from them
// once it has this many, so that a small pool never holds a region.
constexpr size_t regionSize = size_t { 1 } << 21;
constexpr uint32_t chunksBeforeRegions = 128;

// Each thread allocates from a pool of its own choosing, so links on two threads never
// share one.
thread_local ObjectPool* currentPool = nullptr;

} // namespace

ObjectPool::~ObjectPool()
{
    releaseAll();
}

void* ObjectPool::Arena::allocate(uint32_t size)
{
    if (size > UINT32_MAX - 7)
        throw std::bad_alloc();
    const uint32_t rounded = (size + 7u) & ~7u;
    if (!chunks || rounded > capacity - used)
        openChunk(size <= chunkSize ? chunkSize : rounded);
    void* result = chunks->data + used;
    used += rounded;
    return result;
}

bool ObjectPool::Arena::giveBack(const void* block, uint32_t size)
{
    if (!chunks || size > UINT32_MAX - 7)
        return false;
    const uint32_t rounded = (size + 7u) & ~7u;
    if (rounded > used || block != chunks->data + used - rounded)
        return false;
    used -= rounded;
    return true;
}

void* ObjectPool::Arena::allocateAt(uint32_t size, uint32_t lineOffset)
{
    if (size > UINT32_MAX - 7 - cacheLineSize)
        throw std::bad_alloc();
    const uint32_t rounded = (size + 7u) & ~7u;
    auto padding = [&]() {
        const auto at = reinterpret_cast<uintptr_t>(chunks->data + used);
        return static_cast<uint32_t>((lineOffset - at) & (cacheLineSize - 1));
    };
    if (!chunks || padding() + rounded > capacity - used) {
        const uint32_t room = rounded + cacheLineSize;
        openChunk(room <= chunkSize ? chunkSize : room);
    }
    used += padding();
    return allocate(size);
}

void ObjectPool::Arena::openChunk(uint32_t newCapacity)
{
    bool inRegion = false;
    unsigned char* data = newChunk(newCapacity, inRegion);
    try {
        chunks = new Chunk { chunks, data, inRegion };
    } catch (...) {
        if (!inRegion)
            ::operator delete(data);
        throw;
    }
    ++chunkCount;
    capacity = newCapacity;
    used = 0;
}

unsigned char* ObjectPool::Arena::newChunk(uint32_t size, bool& inRegion)
{
    inRegion = size == chunkSize && chunkCount >= chunksBeforeRegions;
    if (!inRegion) {
        // operator new aligns to at least 16 bytes, which keeps every block 8-byte aligned.
        return static_cast<unsigned char*>(::operator new(size));
    }
    if (!regions || regionUsed + chunkSize > regionSize) {
        auto* data = static_cast<unsigned char*>(
            ::operator new (regionSize, std::align_val_t { regionSize }));
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        // Only advice: without large pages the region works as any other memory.
        madvise(data, regionSize, MADV_HUGEPAGE);
#endif
        try {
            regions = new Region { regions, data };
        } catch (...) {
            ::operator delete (data, std::align_val_t { regionSize });
            throw;
        }
        regionUsed = 0;
    }
    unsigned char* data = regions->data + regionUsed;
    regionUsed += chunkSize;
    return data;
}

void ObjectPool::releaseAll()
{
    nodes.releaseAll();
    containers.releaseAll();
}

void ObjectPool::Arena::releaseAll()
{
    while (chunks) {
        Chunk* next = chunks->next;
        if (!chunks->inRegion)
            ::operator delete(chunks->data);
        delete chunks;
        chunks = next;
    }
    while (regions) {
        Region* next = regions->next;
        ::operator delete (regions->data, std::align_val_t { regionSize });
        delete regions;
        regions = next;
    }
    used = 0;
    capacity = 0;
    chunkCount = 0;
    regionUsed = 0;
}

ObjectPool* currentObjectPool()
{
    if (!currentPool)
        currentPool = new ObjectPool; // a thread's default pool lives until the program ends
    return currentPool;
}

void* poolAllocate(uint32_t size)
{
    return currentObjectPool()->allocate(size);
}

void* poolAllocateAt(uint32_t size, uint32_t lineOffset)
{
    return currentObjectPool()->allocateAt(size, lineOffset);
}

bool poolGiveBack(const void* block, uint32_t size)
{
    return currentObjectPool()->giveBack(block, size);
}

ObjectPool* setCurrentPool(ObjectPool* pool)
{
    ObjectPool* previous = currentPool;
    currentPool = pool;
    return previous;
}

void* PoolObject::operator new(size_t size)
{
    if (size > UINT32_MAX - 8)
        throw std::bad_alloc();
    return poolAllocate(static_cast<uint32_t>(size));
}

// ---------------------------------------------------------------------------------------

namespace {

// The hash's byte table: a few rows are fixed, the rest only spread texts over buckets.
constexpr std::array<uint32_t, 256> makeHashTable()
{
    std::array<uint32_t, 256> table {};
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (auto& entry : table) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        entry = static_cast<uint32_t>(state >> 33) & 0x7FFFFFFF;
    }
    table[0] = 0x7BE9C1BD;
    table[1] = 0x088AA102;
    table[64] = 0x077816AF;
    table[65] = 0x6819306D;
    table[97] = 0x429C69D3;
    table[255] = 0x5F80DC7C;
    return table;
}

constexpr std::array<uint32_t, 256> hashTable = makeHashTable();

// An open-addressed table that keeps each record's hash beside its pointer, so that a
// probe touches one slot and only an equal hash leads to the record: a program with a
// million names then finds or enters each one with about one memory access. The table
// doubles before it is half full; records are never moved, only the slots are rebuilt.
struct InternTable {
    // Names are shared by every thread; a lookup and its insertion are one step.
    std::mutex lock;
    struct Slot {
        uint32_t hash = 0;
        InternedString* record = nullptr;
    };
    std::vector<Slot> slots = std::vector<Slot>(2048);
    unsigned shift = 32 - 11;
    size_t count = 0;
    char* free = nullptr;
    char* end = nullptr;

    // The hash's low bits follow the last few characters only, so the slot is taken from
    // all of its bits.
    size_t home(uint32_t hash) const { return static_cast<uint32_t>(hash * 0x9E3779B1u) >> shift; }

    void grow()
    {
        std::vector<Slot> larger(slots.size() * 2);
        --shift;
        const size_t mask = larger.size() - 1;
        for (const Slot& slot : slots) {
            if (!slot.record)
                continue;
            size_t at = home(slot.hash);
            while (larger[at].record)
                at = (at + 1) & mask;
            larger[at] = slot;
        }
        slots.swap(larger);
    }
};

InternTable& internTable()
{
    static InternTable* table = new InternTable; // never emptied, never freed
    return *table;
}

void foldText(char* text, uint32_t length, uint32_t flags)
{
    const uint32_t caseFlags = flags & 0xF;
    const uint32_t separatorFlags = flags & 0xF0;
    for (uint32_t i = 0; i < length; ++i) {
        char& c = text[i];
        if (caseFlags == 0 && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (caseFlags == 1 && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (separatorFlags == 0x10 && c == '\\')
            c = '/';
        else if (separatorFlags == 0x20 && c == '/')
            c = '\\';
    }
}

} // namespace

const InternedString* internString(const char* text, uint32_t length, uint32_t flags)
{
    std::string folded;
    if (flags != 2) {
        folded.assign(text, length);
        foldText(folded.data(), length, flags);
        text = folded.data();
    }
    uint32_t hash = 0;
    for (uint32_t i = 0; i < length; ++i)
        hash = hashTable[static_cast<unsigned char>(text[i])] + 2 * hash;

    InternTable& table = internTable();
    const std::lock_guard<std::mutex> guard(table.lock);
    const size_t mask = table.slots.size() - 1;
    size_t at = table.home(hash);
    for (; table.slots[at].record; at = (at + 1) & mask) {
        const InternTable::Slot& slot = table.slots[at];
        if (slot.hash == hash && slot.record->length == length
            && std::memcmp(slot.record->text, text, length) == 0)
            return slot.record;
    }
    if (static_cast<size_t>(length) + 1 >= static_cast<size_t>(table.end - table.free)) {
        const size_t blockSize = static_cast<size_t>(length) + 4096;
        table.free = static_cast<char*>(::operator new(blockSize));
        table.end = table.free + blockSize;
    }
    char* stored = table.free;
    std::memcpy(stored, text, length);
    stored[length] = '\0';
    table.free += length + 1;
    auto* record = new InternedString { hash, stored, length, nullptr };
    table.slots[at] = { hash, record };
    if (++table.count * 2 > table.slots.size())
        table.grow();
    return record;
}

const InternedString* internCString(const char* text, uint32_t flags)
{
    return internString(text, static_cast<uint32_t>(std::strlen(text)), flags);
}

const InternedString* internStdString(const std::string& text, uint32_t flags)
{
    return internString(text.c_str(), static_cast<uint32_t>(std::strlen(text.c_str())), flags);
}

const InternedString* internDecimal(int32_t value)
{
    const std::string text = std::to_string(static_cast<int64_t>(value));
    return internString(text.c_str(), static_cast<uint32_t>(text.size()), 2);
}

std::ostream& printPooledString(std::ostream& out, const InternedString* string)
{
    return out.write(string->text, string->length);
}

int digitValue(int character, int radix)
{
    int value;
    if (character >= '0' && character <= '9')
        value = character - '0';
    else if (character >= 'a' && character <= 'z')
        value = character - 'a' + 10;
    else if (character >= 'A' && character <= 'Z')
        value = character - 'A' + 10;
    else
        return -1;
    return value < radix ? value : -1;
}

int nextSourceChar(CharSource* source)
{
    if (!source->fromString)
        return source->next(source);
    const signed char c = static_cast<signed char>(*source->position);
    if (c == 0)
        return -1;
    ++source->position;
    return c;
}
