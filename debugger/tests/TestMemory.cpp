/*
 * Backs target memory with a 64 KB byte array and masks each address to 16 bits, so that a
 * transfer passing 0xFFFF goes on at 0.
 */
#include "TestMemory.h"

TestMemory::TestMemory(bool bigEndian)
    : TargetMemoryInterface(bigEndian ? 1 : 0, 2, false)
    , bytes(0x10000, 0)
{
    rangeList().add(0, 0xFFFF, false);
}

void TestMemory::writeBytes(uint32_t address, uint32_t count, const uint8_t* data)
{
    // Two bytes written at 0xFFFF land at 0xFFFF and 0x0000.
    for (uint32_t i = 0; i < count; ++i)
        bytes[(address + i) & 0xFFFF] = data[i];
}

void TestMemory::readBytes(uint32_t address, uint32_t count, uint8_t* out)
{
    for (uint32_t i = 0; i < count; ++i)
        out[i] = bytes[(address + i) & 0xFFFF];
}

void TestMemory::putWords(uint32_t address, const std::vector<uint16_t>& words)
{
    for (uint16_t w : words) {
        bytes[address & 0xFFFF] = uint8_t(w);
        bytes[(address + 1) & 0xFFFF] = uint8_t(w >> 8);
        address += 2;
    }
}
