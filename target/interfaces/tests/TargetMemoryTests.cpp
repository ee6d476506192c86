#include "TargetTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using Calls = std::vector<std::string>;

TEST(TargetMemory, WordArraysFollowTheByteOrder)
{
    struct Case {
        bool bigEndian;
        std::vector<uint8_t> bytes16;
        std::vector<uint8_t> bytes32;
    };
    const Case cases[] = {
        { false, { 0x34, 0x12 }, { 0x78, 0x56, 0x34, 0x12 } },
        { true, { 0x12, 0x34 }, { 0x12, 0x34, 0x56, 0x78 } },
    };
    for (const Case& c : cases) {
        RecordingMemory m(c.bigEndian);
        const uint16_t v16 = 0x1234;
        m.writeUint16s(0x200, 1, &v16);
        EXPECT_EQ(
            std::vector<uint8_t>(m.bytes.begin() + 0x200, m.bytes.begin() + 0x202), c.bytes16);
        EXPECT_EQ(m.readUint16(0x200), 0x1234);
        m.writeUint32(0x300, 0x12345678);
        EXPECT_EQ(
            std::vector<uint8_t>(m.bytes.begin() + 0x300, m.bytes.begin() + 0x304), c.bytes32);
        EXPECT_EQ(m.readUint32(0x300), 0x12345678u);
        EXPECT_EQ(m.readUnsigned(0x300, 3), c.bigEndian ? 0x123456u : 0x345678u);
        EXPECT_EQ(m.readAddress(0x300), c.bigEndian ? 0x1234u : 0x5678u);
    }
}

TEST(TargetMemory, OperationsWorkInBlocks)
{
    struct Case {
        const char* what;
        std::function<void(RecordingMemory&)> run;
        Calls expected;
    };
    std::vector<uint16_t> words(300, 0xBEEF);
    std::vector<uint32_t> longs(70, 1);
    const Case cases[] = {
        { "fill 600", [](RecordingMemory& m) { m.fillBytes(0x1000, 600, 0xAA); },
            { "W 1000 256", "W 1100 256", "W 1200 88" } },
        { "fill 0", [](RecordingMemory& m) { m.fillBytes(0x1000, 0, 0xAA); }, {} },
        { "fill exact block", [](RecordingMemory& m) { m.fillBytes(0x1000, 256, 0); },
            { "W 1000 256" } },
        { "300 words", [&](RecordingMemory& m) { m.writeUint16s(0x2000, 300, words.data()); },
            { "W 2000 256", "W 2100 256", "W 2200 88" } },
        { "read 300 words",
            [&](RecordingMemory& m) {
                std::vector<uint16_t> out(300);
                m.readUint16s(0x2000, 300, out.data());
            },
            { "R 2000 256", "R 2100 256", "R 2200 88" } },
        { "70 longs", [&](RecordingMemory& m) { m.writeUint32s(0x2000, 70, longs.data()); },
            { "W 2000 256", "W 2100 24" } },
        { "fill 200 words", [](RecordingMemory& m) { m.fillUint16s(0x2000, 200, 0x55AA); },
            { "W 2000 256", "W 2100 144" } },
        { "verify 2500",
            [](RecordingMemory& m) {
                std::vector<uint8_t> same(
                    m.bytes.begin() + 0x4000, m.bytes.begin() + 0x4000 + 2500);
                EXPECT_TRUE(m.verifyBytes(0x4000, 2500, same.data()));
            },
            { "R 4000 1024", "R 4400 1024", "R 4800 452" } },
        { "verify stops at the first differing block",
            [](RecordingMemory& m) {
                std::vector<uint8_t> other(2500, 0x00);
                EXPECT_FALSE(m.verifyBytes(0x4000, 2500, other.data()));
            },
            { "R 4000 1024" } },
        { "verify 0", [](RecordingMemory& m) { EXPECT_TRUE(m.verifyBytes(0x4000, 0, nullptr)); },
            {} },
    };
    for (const Case& c : cases) {
        RecordingMemory m;
        c.run(m);
        EXPECT_EQ(m.calls, c.expected) << c.what;
    }
}

TEST(TargetMemory, FillPatternsKeepTheWholeValue)
{
    RecordingMemory m;
    m.fillUint16s(0x100, 3, 0x55AA);
    EXPECT_EQ(std::vector<uint8_t>(m.bytes.begin() + 0x100, m.bytes.begin() + 0x107),
        (std::vector<uint8_t> { 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xFF }));
    m.fillUint32s(0x200, 2, 0x11223344);
    EXPECT_EQ(std::vector<uint8_t>(m.bytes.begin() + 0x200, m.bytes.begin() + 0x209),
        (std::vector<uint8_t> { 0x44, 0x33, 0x22, 0x11, 0x44, 0x33, 0x22, 0x11, 0xFF }));
}

TEST(TargetMemory, BadAccessSizesAreRefused)
{
    RecordingMemory m;
    EXPECT_THROW(m.readUnsigned(0x100, 0), HException);
    EXPECT_THROW(m.writeUnsigned(0x100, 9, 0), HException);
    EXPECT_TRUE(m.calls.empty());
}

TEST(TargetMemory, BaseEraseReportsTheRequest)
{
    struct PlainMemory : TargetMemoryInterface {
        PlainMemory()
            : TargetMemoryInterface(false, 2, false)
        {
        }
        void writeBytes(uint32_t, uint32_t, const uint8_t*) override { }
        void readBytes(uint32_t, uint32_t, uint8_t*) override { }
    } m;
    uint32_t start = 0, count = 0;
    m.eraseBytes(0x1234, 10, &start, &count);
    EXPECT_EQ(start, 0x1234u);
    EXPECT_EQ(count, 10u);
    m.eraseBytes(0x1234, 10, nullptr, nullptr);
    EXPECT_FALSE(m.needsErase());
    EXPECT_EQ(m.addressDigits(), 4u);
    EXPECT_EQ(m.writeBlockSize(), 0xFFFFFFFFu);
}

TEST(RangeList, AddMergesOverlappingAndAdjacentRanges)
{
    struct Add {
        uint32_t a, b;
        bool merge;
    };
    struct Case {
        const char* what;
        std::vector<Add> adds;
        std::vector<std::pair<uint32_t, uint32_t>> expected;
    };
    const Case cases[] = {
        { "adjacent, merged", { { 0x1000, 0x10FF, true }, { 0x1100, 0x11FF, true } },
            { { 0x1000, 0x11FF } } },
        { "adjacent, not merged", { { 0x1100, 0x11FF, false }, { 0x1000, 0x10FF, false } },
            { { 0x1000, 0x10FF }, { 0x1100, 0x11FF } } },
        { "reversed ends", { { 0x2000, 0x1000, false } }, { { 0x1000, 0x2000 } } },
        { "adjacent below", { { 0x1100, 0x11FF, true }, { 0x1000, 0x10FF, true } },
            { { 0x1000, 0x11FF } } },
        { "overlap", { { 0x1000, 0x1FFF, true }, { 0x1800, 0x2FFF, true } },
            { { 0x1000, 0x2FFF } } },
        { "covers two",
            { { 0x1000, 0x10FF, true }, { 0x3000, 0x30FF, true }, { 0x0000, 0xFFFF, true } },
            { { 0x0000, 0xFFFF } } },
        { "bridges a gap",
            { { 0x1000, 0x10FF, true }, { 0x1200, 0x12FF, true }, { 0x1100, 0x11FF, true } },
            { { 0x1000, 0x12FF } } },
        { "disjoint kept ordered", { { 0x3000, 0x30FF, true }, { 0x1000, 0x10FF, true } },
            { { 0x1000, 0x10FF }, { 0x3000, 0x30FF } } },
        { "top of the address space", { { 0xFFFFFF00, 0xFFFFFFFF, true }, { 0, 0xFF, true } },
            { { 0, 0xFF }, { 0xFFFFFF00, 0xFFFFFFFF } } },
    };
    for (const Case& c : cases) {
        RangeList list;
        for (const Add& a : c.adds)
            list.add(a.a, a.b, a.merge);
        std::vector<std::pair<uint32_t, uint32_t>> got;
        for (const TargetRange& r : list)
            got.emplace_back(r.low, r.high);
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST(RangeList, FindAndValidRanges)
{
    RecordingMemory m;
    EXPECT_FALSE(m.isValidRange(0x0200, 0x100));
    m.addRange(0x0200, 0x09FF);
    m.addRange(0xF000, 0xFFFF);
    struct Case {
        uint32_t address, count;
        bool valid;
    };
    const Case cases[] = {
        { 0x0200, 0x100, true },
        { 0x0200, 0x800, true },
        { 0x0200, 0x801, false },
        { 0x09FF, 1, true },
        { 0x01FF, 2, false },
        { 0x0A00, 1, false },
        { 0xF000, 0x1000, true },
        { 0xFFFF, 0xFFFFFFFF, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.isValidRange(c.address, c.count), c.valid)
            << std::hex << c.address << " " << c.count;
    ASSERT_NE(m.ranges().findAddress(0x0300), nullptr);
    EXPECT_EQ(m.ranges().findAddress(0x0300)->low, 0x0200u);
    EXPECT_EQ(m.ranges().findRange(0x0300, 0xF000), nullptr);
}

TEST(ByteOrder, UnsignedValuesOfEverySize)
{
    struct Case {
        std::vector<uint8_t> bytes;
        uint32_t size;
        uint64_t little;
        uint64_t big;
    };
    const Case cases[] = {
        { { 0x81 }, 1, 0x81, 0x81 },
        { { 0x01, 0x02 }, 2, 0x0201, 0x0102 },
        { { 0x01, 0x02, 0x03 }, 3, 0x030201, 0x010203 },
        { { 0xFF, 0xFF, 0xFF, 0xFF }, 4, 0xFFFFFFFF, 0xFFFFFFFF },
        { { 1, 2, 3, 4, 5 }, 5, 0x0504030201, 0x0102030405 },
        { { 1, 2, 3, 4, 5, 6, 7, 8 }, 8, 0x0807060504030201, 0x0102030405060708 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(getUnsignedValue(c.bytes.data(), 0, c.size, false), c.little) << c.size;
        EXPECT_EQ(getUnsignedValue(c.bytes.data(), 0, c.size, true), c.big) << c.size;
        std::vector<uint8_t> out(c.size + 2, 0xEE);
        putUnsignedValue(out.data(), 1, c.little, c.size, false);
        EXPECT_EQ(std::vector<uint8_t>(out.begin() + 1, out.end() - 1), c.bytes) << c.size;
        EXPECT_EQ(out.front(), 0xEE);
        EXPECT_EQ(out.back(), 0xEE);
        putUnsignedValue(out.data(), 1, c.big, c.size, true);
        EXPECT_EQ(std::vector<uint8_t>(out.begin() + 1, out.end() - 1), c.bytes) << c.size;
    }
    uint8_t b[8] = {};
    putUint16Value(b, 0, 0xABCD, true);
    EXPECT_EQ(getUint16Value(b, 0, true), 0xABCD);
    EXPECT_EQ(b[0], 0xAB);
    putUint64Value(b, 0, 0x1122334455667788ull, false);
    EXPECT_EQ(getUint64Value(b, 0, false), 0x1122334455667788ull);
    EXPECT_EQ(getUint32Value(b, 4, false), 0x11223344u);
}

TEST(ByteOrder, BitFields)
{
    struct Case {
        std::vector<uint8_t> bytes;
        uint32_t size, bitOffset, bitLength;
        bool bigEndian, lsb;
        uint64_t field;
    };
    const Case cases[] = {
        { { 0xF0, 0x00 }, 2, 4, 4, false, true, 0xF },
        { { 0xF0, 0x00 }, 2, 0, 4, false, true, 0x0 },
        // Counted from the top: bits 8-11 of 0x00F0 from the most significant end.
        { { 0xF0, 0x00 }, 2, 8, 4, false, false, 0xF },
        { { 0x00, 0xF0 }, 2, 8, 4, true, false, 0xF },
        { { 0x80 }, 1, 7, 1, false, true, 1 },
        { { 0x80 }, 1, 0, 1, false, false, 1 },
        { { 0xFF, 0xFF, 0xFF, 0xFF }, 4, 0, 32, false, true, 0xFFFFFFFF },
        { { 0x00, 0x00, 0x00, 0x80 }, 4, 31, 1, false, true, 1 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(extractBitField(
                      c.bytes.data(), 0, c.size, c.bitOffset, c.bitLength, c.bigEndian, c.lsb),
            c.field)
            << c.bitOffset << "/" << c.bitLength;
        // Clearing the field and putting it back restores the bytes.
        std::vector<uint8_t> copy = c.bytes;
        insertBitField(copy.data(), 0, 0, c.size, c.bitOffset, c.bitLength, c.bigEndian, c.lsb);
        EXPECT_EQ(
            extractBitField(copy.data(), 0, c.size, c.bitOffset, c.bitLength, c.bigEndian, c.lsb),
            0u);
        insertBitField(
            copy.data(), 0, c.field, c.size, c.bitOffset, c.bitLength, c.bigEndian, c.lsb);
        EXPECT_EQ(copy, c.bytes);
    }
    // A value wider than its field leaves the neighbouring bits alone.
    uint8_t word[2] = { 0x00, 0x00 };
    insertBitField(word, 0, 0x1F, 2, 4, 4, false, true);
    EXPECT_EQ(word[0], 0xF0);
    EXPECT_EQ(word[1], 0x00);
}
