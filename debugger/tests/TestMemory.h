#pragma once

#include "target/interfaces/TargetMemoryInterface.h"

#include <cstdint>
#include <vector>

// 64 KB of memory, all of it valid; addresses wrap at 64 KB.
class TestMemory : public TargetMemoryInterface {
public:
    explicit TestMemory(bool bigEndian = false);
    void writeBytes(uint32_t address, uint32_t count, const uint8_t* data) override;
    void readBytes(uint32_t address, uint32_t count, uint8_t* out) override;
    // Stores the words low byte first, whatever the memory's byte order.
    void putWords(uint32_t address, const std::vector<uint16_t>& words);

    std::vector<uint8_t> bytes;
};
