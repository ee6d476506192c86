/*
 * Pins down exact sizes, addresses and results of the object pool, the prefetching list walk, the
 * string interning table, the character helpers and the byte streams. Pool tests compare returned
 * pointers and the two counters, usedBytes() and chunkCapacity(), after each request or release.
 * Interning tests compare record pointers, since equal text after folding must yield the same
 * record. Stream tests fill a buffer past its capacity and compare both the new capacity and the
 * bytes held. The file tests share a directory under the build tree and write their input there
 * before opening it.
 */
#include "core/HException.h"
#include "objfmt/HByteStream.h"
#include "objfmt/ObjectPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <list>
#include <string>
#include <vector>

TEST(ObjectPool, EmptyAllocationAddsAChunkWithoutUsingIt)
{
    ObjectPool pool;
    void* first = pool.allocate(0);
    EXPECT_EQ(pool.chunkCapacity(), 8192u);
    // The chunk is there after a request for zero bytes, but nothing in it is taken, so the next
    // request starts at the very same address.
    EXPECT_EQ(pool.usedBytes(), 0u);
    EXPECT_EQ(pool.allocate(8), first);
}

TEST(ObjectPool, ChunkSizesFollowTheRequest)
{
    ObjectPool pool;
    pool.allocate(8192);
    EXPECT_EQ(pool.chunkCapacity(), 8192u);
    EXPECT_EQ(pool.usedBytes(), 8192u);

    ObjectPool large;
    // 8192 bytes still fit a standard chunk. 8193 is rounded up to 8200, the next multiple of
    // eight, and the chunk is made just that large.
    large.allocate(8193);
    EXPECT_EQ(large.chunkCapacity(), 8200u);
    EXPECT_EQ(large.usedBytes(), 8200u);
}

TEST(ObjectPool, ABlockThatDoesNotFitStartsANewChunk)
{
    ObjectPool pool;
    auto* first = static_cast<char*>(pool.allocate(8000));
    auto* second = static_cast<char*>(pool.allocate(400));
    EXPECT_NE(second, first + 8000);
    // 8000 + 400 is more than 8192, so the second block opens a chunk. The counter then tells of
    // the newest chunk alone: 400, not 8400.
    EXPECT_EQ(pool.usedBytes(), 400u);
    EXPECT_EQ(pool.chunkCapacity(), 8192u);
}

TEST(ObjectPool, BlocksAreRoundedToEightBytesAndAligned)
{
    ObjectPool pool;
    auto* a = static_cast<char*>(pool.allocate(3));
    auto* b = static_cast<char*>(pool.allocate(1));
    auto* c = static_cast<char*>(pool.allocate(9));
    auto* d = static_cast<char*>(pool.allocate(1));
    // The gaps are the rounded sizes: 3 and 1 take 8 bytes each, 9 takes 16. The last one-byte
    // block exists only to show where the third ends.
    EXPECT_EQ(b - a, 8);
    EXPECT_EQ(c - b, 8);
    EXPECT_EQ(d - c, 16);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 8, 0u);
}

TEST(ObjectPool, ContainersTakeChunksOfTheirOwn)
{
    ObjectPool pool;
    {
        // The inner scope makes the list die before releaseAll(). Its destructor walks the
        // entries, so their memory must still be there.
        auto* first = static_cast<char*>(pool.allocate(24));
        PoolList<int*> list { PoolAllocator<int*>(&pool) };
        for (int k = 0; k < 100; ++k)
            list.push_back(nullptr);
        auto* second = static_cast<char*>(pool.allocate(24));
        // The list's entries went elsewhere, and lie side by side there.
        EXPECT_EQ(second, first + 24);
        auto entry = list.begin();
        auto* node = reinterpret_cast<char*>(&*entry);
        ++entry;
        // Both addresses are of the stored element, so their difference is the size of a whole
        // entry wherever the element lies in it: two links and one pointer of eight bytes each.
        EXPECT_EQ(reinterpret_cast<char*>(&*entry) - node, 24);
        // The list lets its entries go here, while the pool still holds their memory.
    }
    pool.releaseAll();
    EXPECT_EQ(pool.usedBytes(), 0u);
}

TEST(ObjectPool, ALargePoolKeepsEveryBlockApartAndReleasesThem)
{
    // Far more chunks than a small pool has, so that later ones come from large regions,
    // and more than one region of them; then all of it again after a release.
    ObjectPool pool;
    for (int round = 0; round < 2; ++round) {
        std::vector<unsigned char*> blocks;
        // Eight blocks of 1000 bytes fit a chunk of 8192 and leave 192 unused, so 5000 blocks need
        // 625 chunks, about five megabytes a round.
        for (int k = 0; k < 5000; ++k) {
            auto* block = static_cast<unsigned char*>(pool.allocate(1000));
            std::memset(block, k & 0xFF, 1000);
            blocks.push_back(block);
            EXPECT_EQ(pool.chunkCapacity(), 8192u);
        }
        // Checking waits until the whole round is allocated, so that an overlap by a later block
        // shows. Neighbours carry different bytes, and the first and last byte of a block are
        // where they would collide.
        for (int k = 0; k < 5000; k += 97) {
            EXPECT_EQ(blocks[k][0], k & 0xFF) << k;
            EXPECT_EQ(blocks[k][999], k & 0xFF) << k;
        }
        pool.releaseAll();
        EXPECT_EQ(pool.usedBytes(), 0u);
    }
}

TEST(ObjectPool, PlacedBlocksStartWhereAskedAndKeepClearOfOthers)
{
    // Placed blocks of several sizes (one larger than a chunk) between plain ones of odd
    // sizes, so that some placements find too little room for their padding at a chunk's
    // end; every block is filled with a byte of its own and must keep it.
    struct Block {
        unsigned char* data;
        uint32_t size;
    };
    ObjectPool pool;
    std::vector<Block> blocks;
    const uint32_t placedSizes[] = { 8, 152, 168, 9000 };
    const uint32_t plainSizes[] = { 12, 40, 100, 4000 };
    const uint32_t offsets[] = { 0, 16, 56 };
    // The sizes repeat every four rounds and the offsets every three, so each of the twelve
    // pairings comes up five times in 60 rounds.
    for (int round = 0; round < 60; ++round) {
        const uint32_t size = placedSizes[round % 4];
        const uint32_t offset = offsets[round % 3];
        auto* placed = static_cast<unsigned char*>(pool.allocateAt(size, offset));
        // The offset is a remainder within a cache line, not a distance from the chunk's start, so
        // values in the offsets table must stay below cacheLineSize.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(placed) % cacheLineSize, offset)
            << "size " << size << ", round " << round;
        blocks.push_back({ placed, size });
        const uint32_t plain = plainSizes[round % 4];
        blocks.push_back({ static_cast<unsigned char*>(pool.allocate(plain)), plain });
    }
    // Filling starts only after the last allocation, so blocks that overlap would overwrite one
    // another. There are 120 blocks, fewer than 251, hence no two share a fill byte.
    for (size_t n = 0; n < blocks.size(); ++n)
        std::memset(blocks[n].data, static_cast<int>(n % 251), blocks[n].size);
    for (size_t n = 0; n < blocks.size(); ++n) {
        const unsigned char* data = blocks[n].data;
        EXPECT_TRUE(std::all_of(data, data + blocks[n].size,
            [n](unsigned char c) { return c == static_cast<unsigned char>(n % 251); }))
            << "block " << n;
    }
}

namespace {

// Keeps what it frees, overwritten: a walk that went on through a freed list node would
// follow garbage and fail rather than find the node as it was.
template <class T> struct PoisoningAllocator {
    using value_type = T;
    PoisoningAllocator() = default;
    // std::list rebinds its allocator from the element type to its own node type, and this
    // conversion is what lets it do so.
    template <class U> PoisoningAllocator(const PoisoningAllocator<U>&) { }
    T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T))); }
    void deallocate(T* p, size_t n)
    {
        // The memory is overwritten but not returned to the heap, so a stale iterator reads the
        // 0xA5 pattern and not a node that has been reused.
        std::memset(static_cast<void*>(p), 0xA5, n * sizeof(T));
        kept().push_back(p);
    }
    // Allocators hold no state of their own, so memory from one may be released through another.
    template <class U> bool operator==(const PoisoningAllocator<U>&) const { return true; }
    // The vector is a static of the template, so each element type the allocator is instantiated
    // for has a separate one.
    static std::vector<void*>& kept()
    {
        static std::vector<void*> blocks;
        return blocks;
    }
};

} // namespace

TEST(PrefetchAhead, AWalkMayEraseFurtherOnOnceItSaysSo)
{
    // The walk erases the elements the prefetcher stands on, one at a time and in runs,
    // and lastly everything up to the end; what it visits is what is left in order.
    using List = std::list<int*, PoisoningAllocator<int*>>;
    constexpr int lead = PrefetchAhead<List>::distance;
    constexpr int count = lead + 32;
    // The list holds pointers into this vector, so it gets its full size at once and must not grow
    // afterwards.
    std::vector<int> values(count);
    for (int k = 0; k < count; ++k)
        values[k] = k;
    List list;
    for (int& v : values)
        list.push_back(&v);
    std::vector<int> visited;
    PrefetchAhead prefetch(list);
    for (auto it = list.begin(); it != list.end(); ++it) {
        prefetch.step();
        visited.push_back(**it);
        if (**it == 3) {
            // The prefetcher has asked for the next `lead` and stands on the one after.
            auto far = std::next(it, lead + 1);
            // The prefetcher must hear of an erasure while the iterator is still valid, since it
            // may stand on that node and has to move off it. Calling erase() first would leave it
            // on overwritten memory.
            prefetch.erasing(far);
            list.erase(far);
            for (int k = 0; k < 5; ++k) {
                // The successor is looked up afresh each time, as the erased iterator is no longer
                // valid. Five turns at element 3 remove 4 to 8.
                auto next = std::next(it);
                prefetch.erasing(next);
                list.erase(next);
            }
        } else if (**it == count - 10) {
            // Nine elements follow count - 10. All of them go, so the prefetcher is pushed to the
            // end of the list while the walk still stands on a live element.
            while (std::next(it) != list.end()) {
                prefetch.erasing(std::next(it));
                list.erase(std::next(it));
            }
        }
    }
    std::vector<int> expected { 0, 1, 2, 3 };
    // 0 to 3 were visited before any erasure. Then 4 to 8 are gone, so the walk goes on at 9 and
    // leaves out the single element erased at 3 + lead + 1.
    for (int k = 9; k <= count - 10; ++k) {
        if (k != 3 + lead + 1)
            expected.push_back(k);
    }
    EXPECT_EQ(visited, expected);
}

TEST(ObjectPool, ReleasedPoolCanBeUsedAgain)
{
    ObjectPool pool;
    pool.allocate(100);
    pool.releaseAll();
    EXPECT_EQ(pool.usedBytes(), 0u);
    // A released pool has no chunk at all, unlike one that served an empty request, which reports
    // 8192. The next allocation must therefore make a chunk again.
    EXPECT_EQ(pool.chunkCapacity(), 0u);
    std::memset(pool.allocate(16), 0xAB, 16);
    EXPECT_EQ(pool.usedBytes(), 16u);
}

TEST(ObjectPool, CurrentPoolIsSwappedAndADefaultOneIsMade)
{
    ObjectPool mine;
    ObjectPool* before = setCurrentPool(&mine);
    poolAllocate(24);
    EXPECT_EQ(mine.usedBytes(), 24u);
    // setCurrentPool() returns the pool it replaces. Passing null leaves none current, and the
    // next poolAllocate() has to provide one.
    EXPECT_EQ(setCurrentPool(nullptr), &mine);
    poolAllocate(8); // makes the default pool current
    // This both fetches the default pool and puts the earlier one back. The local pool must not be
    // current when the test ends, because it is destroyed there.
    ObjectPool* defaultPool = setCurrentPool(before);
    ASSERT_NE(defaultPool, nullptr);
    EXPECT_NE(defaultPool, &mine);
    EXPECT_EQ(mine.usedBytes(), 24u);
}

TEST(InternedString, EqualTextsShareOneRecord)
{
    const InternedString* abc = internCString("abc", 2);
    // The length bounds the text, so only "abc" of "abcdef" is looked up. The source need not end
    // there, yet the record's own text does end in a NUL.
    EXPECT_EQ(internString("abcdef", 3, 2), abc);
    EXPECT_NE(internCString("abcd", 2), abc);
    const InternedString* empty = internCString("", 2);
    EXPECT_EQ(empty->length, 0u);
    EXPECT_EQ(internString("xyz", 0, 2), empty);
    EXPECT_STREQ(abc->text, "abc");
}

// Past the table's first growths every name still finds its own record, and no two
// names share one.
TEST(InternedString, ManyNamesKeepTheirOwnRecords)
{
    std::vector<const InternedString*> records;
    for (int i = 0; i < 200000; ++i)
        records.push_back(internStdString("many_" + std::to_string(i), 2));
    std::vector<const InternedString*> sorted = records;
    // Sorting the pointers brings equal ones together, so a single pass over neighbours finds two
    // names that share a record.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    for (int i = 0; i < 200000; i += 997) {
        const std::string text = "many_" + std::to_string(i);
        // Interning again must give the address handed out earlier, so growth of the table may not
        // move the records.
        ASSERT_EQ(internStdString(text, 2), records[size_t(i)]);
        EXPECT_EQ(records[size_t(i)]->str(), text);
    }
}

TEST(InternedString, FoldingFlags)
{
    const InternedString* lower = internCString("c:/dir", 2);
    EXPECT_EQ(internCString("C:\\Dir", 0x11), lower);
    EXPECT_EQ(internCString("c:/dir", 0x11), lower);
    // In these calls a low digit of 0 gives upper case, 1 lower case, and 2 or 3 keep the case. A
    // high digit of 1 turns backslashes into slashes and 2 does the reverse.
    EXPECT_STREQ(internCString("c:/Dir", 0x00)->text, "C:/DIR");
    EXPECT_STREQ(internCString("a/B", 0x23)->text, "a\\B");
    EXPECT_STREQ(internCString("a\\B", 0x12)->text, "a/B"); // case kept, separators folded
    EXPECT_NE(internCString("Mixed", 2), internCString("Mixed", 0));
}

TEST(InternedString, HashUsesTheFixedRows)
{
    EXPECT_EQ(internCString("a", 2)->hash, 0x429C69D3u);
    EXPECT_EQ(internCString("A", 2)->hash, 0x6819306Du);
    // The last byte counts once and the one before it twice, so the order of characters matters.
    // The sums are unsigned 32-bit and may wrap.
    EXPECT_EQ(internCString("@A", 2)->hash, 0x6819306Du + 2u * 0x077816AFu);
    const char bytes[] = { 1, 0, '\xFF' };
    // The explicit length carries the hash past the zero byte, and the three rows are nested with
    // the same doubling as above.
    EXPECT_EQ(internString(bytes, 3, 2)->hash, 0x5F80DC7Cu + 2u * (0x7BE9C1BDu + 2u * 0x088AA102u));
}

TEST(InternedString, StdStringStopsAtItsFirstNul)
{
    // The explicit count of 5 puts the NUL and "cd" inside the string. Without it the constructor
    // itself would stop at the NUL and the test would show nothing.
    const std::string text("ab\0cd", 5);
    EXPECT_EQ(internStdString(text, 2), internCString("ab", 2));
}

TEST(InternedString, Decimal)
{
    EXPECT_STREQ(internDecimal(0)->text, "0");
    EXPECT_STREQ(internDecimal(-7)->text, "-7");
    // The magnitude of INT32_MIN does not fit an int32_t, so the conversion cannot simply negate
    // the value first.
    EXPECT_STREQ(internDecimal(INT32_MIN)->text, "-2147483648");
    EXPECT_EQ(internDecimal(42), internCString("42", 2));
}

TEST(InternedString, LongTextsGetTheirOwnArenaBlock)
{
    std::string big(10000, 'q');
    const InternedString* record = internStdString(big, 2);
    EXPECT_EQ(record->length, 10000u);
    EXPECT_EQ(std::string(record->text), big);
    EXPECT_EQ(internStdString(big, 2), record);
}

TEST(CharacterHelpers, DigitValue)
{
    EXPECT_EQ(digitValue('7', 8), 7);
    // -1 means that the character is no digit of the given base. Letters of either case count on
    // from 10, so 'z' is 35 and needs base 36.
    EXPECT_EQ(digitValue('8', 8), -1);
    EXPECT_EQ(digitValue('f', 16), 15);
    EXPECT_EQ(digitValue('F', 16), 15);
    EXPECT_EQ(digitValue('G', 16), -1);
    EXPECT_EQ(digitValue('z', 36), 35);
    EXPECT_EQ(digitValue('-', 36), -1);
}

namespace {
int countdown(CharSource*)
{
    // The count lives on between calls and is not reset, so the source yields 'x' twice in the
    // whole process and -1 from then on.
    static int left = 2;
    return left-- > 0 ? 'x' : -1;
}
} // namespace

TEST(CharacterHelpers, NextSourceChar)
{
    // The first member selects the source: 1 reads the text at position, 0 calls the function in
    // next.
    CharSource fromText { 1, {} };
    fromText.position = "a\xE9";
    EXPECT_EQ(nextSourceChar(&fromText), 'a');
    // Bytes above 0x7F come back sign-extended, here 0xE9 as -23, and not as 233.
    EXPECT_EQ(nextSourceChar(&fromText), static_cast<signed char>('\xE9'));
    EXPECT_EQ(nextSourceChar(&fromText), -1);
    // The end is lasting: a further call gives -1 again and does not read beyond the terminating
    // NUL.
    EXPECT_EQ(nextSourceChar(&fromText), -1);

    CharSource fromFunction { 0, {} };
    fromFunction.next = countdown;
    EXPECT_EQ(nextSourceChar(&fromFunction), 'x');
    EXPECT_EQ(nextSourceChar(&fromFunction), 'x');
    EXPECT_EQ(nextSourceChar(&fromFunction), -1);
}

TEST(HByteStream, GrowsByItsIncrementWhenFull)
{
    HByteStream stream(10, 4);
    for (unsigned char b = 0; b < 4; ++b)
        stream.putByte(b);
    // putByte() may use the last free place; only the fifth byte makes the buffer grow, from 4 by
    // the increment of 10 to 14.
    EXPECT_EQ(stream.capacity(), 4u);
    stream.putByte(4);
    EXPECT_EQ(stream.capacity(), 14u);
    EXPECT_EQ(stream.size(), 5u);
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(stream.begin()[i], i);
}

TEST(HByteStream, PutBytesGrowsWhenTheEndWouldReachTheCapacity)
{
    HByteStream stream(10, 8);
    stream.putBytes("abcd", 4);
    stream.setPositionOffset(3);
    stream.putBytes("efgh", 4); // exactly four bytes of room: still grows
    EXPECT_EQ(stream.capacity(), 8u + 10u + 4u);
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(stream.begin()), stream.size()), "abcdefgh");
    // The write position is an offset that must survive the move to a larger buffer, and appending
    // does not change it.
    EXPECT_EQ(stream.positionOffset(), 3u);
    stream.putBytes("i", 1);
    EXPECT_EQ(stream.capacity(), 22u);
}

// A large stream grows by its own size, not by its small increment, so that appending
// megabytes copies the held bytes only a few times.
TEST(HByteStream, ALargeStreamAtLeastDoublesWhenFull)
{
    HByteStream stream(16, 4096);
    for (unsigned i = 0; i < 4096; ++i)
        stream.putByte(static_cast<unsigned char>(i));
    stream.putByte(0xAB);
    EXPECT_EQ(stream.capacity(), 8192u);
    std::string block(10000, 'x');
    stream.putBytes(block.data(), static_cast<uint32_t>(block.size()));
    // The capacities in these tests fit one rule: the old capacity, plus the larger of it and the
    // increment, plus the length for putBytes(). Here that is 8192 + 8192 + 10000 = 26384.
    EXPECT_EQ(stream.capacity(), 2u * 8192u + 10000u);
    ASSERT_EQ(stream.size(), 4097u + 10000u);
    for (unsigned i = 0; i < 4096; ++i)
        ASSERT_EQ(stream.begin()[i], static_cast<unsigned char>(i));
    EXPECT_EQ(stream.begin()[4096], 0xAB);
    EXPECT_EQ(stream.begin()[4097 + 9999], 'x');
}

// Past a megabyte the buffer is a mapping of its own that moves as it grows: what it held
// before stays, from the small buffer into the mapping and from one mapping to the next.
TEST(HByteStream, AStreamKeepsItsBytesAsItGrowsIntoMappings)
{
    HByteStream stream(1024, 1024);
    std::vector<unsigned char> expected;
    uint32_t seed = 1;
    while (expected.size() < (size_t(5) << 20)) {
        // A fixed seed and wrapping unsigned arithmetic give the same bytes on every run, so a
        // failure can be repeated.
        seed = seed * 1103515245u + 12345u;
        const auto byte = static_cast<unsigned char>(seed >> 16);
        // Single bytes and pairs take turns: sizes 0, 1, 3, 4, 6 and so on. Growth is thus reached
        // through both ways of appending.
        if (expected.size() % 3 == 0) {
            stream.putByte(byte);
            expected.push_back(byte);
        } else {
            const unsigned char pair[2] = { byte, static_cast<unsigned char>(~byte) };
            stream.putBytes(pair, 2);
            expected.insert(expected.end(), pair, pair + 2);
        }
    }
    // The last pair may step over the five megabytes, so the size is compared with the vector and
    // not with the loop's limit.
    ASSERT_EQ(stream.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), stream.begin()));
    EXPECT_GE(stream.capacity(), stream.size());
}

TEST(ObjectPool, OnlyTheNewestBlockIsGivenBack)
{
    ObjectPool pool;
    void* first = pool.allocate(24);
    void* second = pool.allocate(20);
    // Both blocks take 24 bytes, the second rounded up from 20, so 48 are in use. A refused call
    // must leave that number alone.
    const uint32_t used = pool.usedBytes();
    EXPECT_FALSE(pool.giveBack(first, 24));
    EXPECT_FALSE(pool.giveBack(second, 40)); // not the size it was asked for
    EXPECT_EQ(pool.usedBytes(), used);
    EXPECT_TRUE(pool.giveBack(second, 20));
    EXPECT_EQ(pool.usedBytes(), used - 24);
    // The first block became the newest once the second was returned, so blocks can be given back
    // one by one in reverse order.
    EXPECT_TRUE(pool.giveBack(first, 24));
    EXPECT_EQ(pool.usedBytes(), 0u);
    EXPECT_FALSE(pool.giveBack(first, 24));
    // The block given back is handed out again.
    EXPECT_EQ(pool.allocate(16), first);
}

// The directory is kept between runs, and creating it again does no harm. No test may write
// "missing.bin", since one test needs it to be absent.
class FileStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        directory = std::filesystem::path(ORV_BUILD_DIR) / "objfmt-test-files";
        std::filesystem::create_directories(directory);
    }
    std::filesystem::path directory;
};

TEST_F(FileStreamTest, ReadsAWholeFile)
{
    const std::string file = (directory / "bytes.bin").string();
    {
        // The inner scope closes the file and so flushes it; otherwise the stream below could find
        // fewer than 3000 bytes.
        std::ofstream out(file, std::ios::binary);
        for (int i = 0; i < 3000; ++i)
            out.put(static_cast<char>(i));
    }
    HFileInputByteStream stream(file);
    ASSERT_EQ(stream.size(), 3000u);
    // The buffer is sized to the file exactly, with no spare room, and reading starts at offset 0.
    EXPECT_EQ(stream.capacity(), 3000u);
    EXPECT_EQ(stream.positionOffset(), 0u);
    EXPECT_EQ(stream.begin()[2999], static_cast<unsigned char>(2999 & 0xFF));
}

TEST_F(FileStreamTest, EmptyFileHasNoBytes)
{
    const std::string file = (directory / "empty.bin").string();
    std::ofstream(file, std::ios::binary).close();
    HFileInputByteStream stream(file);
    EXPECT_EQ(stream.size(), 0u);
}

TEST_F(FileStreamTest, Failures)
{
    const std::string missing = (directory / "missing.bin").string();
    try {
        HFileInputByteStream stream(missing);
        // Reached only if the constructor did not throw, which would otherwise let the test pass
        // without checking a message.
        FAIL();
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "can't open file " + missing);
    }
    try {
        // A directory gets past the opening step and fails at reading, which is how the second
        // message is reached.
        HFileInputByteStream stream(directory.string());
        FAIL();
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "can't read file " + directory.string());
    }
}
