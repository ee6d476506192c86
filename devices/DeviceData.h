#pragma once

// The constant device data inside libpartlyn.so. Nothing here is visible to the
// library's users, who reach it through DeviceTable only.

#include <array>
#include <cstdint>

namespace partlyn {

constexpr int matchWordCount = 9;
constexpr int clockModuleSlots = 32;

struct DeviceRow {
    int16_t match[matchWordCount];
    uint16_t parameterIndex;
    const char* name;
};

// All ends inclusive; mainEnd passes 0xFFFF on devices with more than 64 KB of flash.
struct MemoryRecord {
    uint16_t mainStart;
    uint32_t mainEnd;
    uint16_t infoStart;
    uint16_t infoEnd;
    uint16_t infoSegmentSize;
    uint16_t ramStart;
    uint16_t ramEnd;
    uint16_t ram2Start;
    uint16_t ram2End;
};

struct ParameterSet {
    uint16_t memoryRecord;
    uint16_t breakpoints;
    uint16_t emulationLevel;
    uint16_t clockControlLevel;
    // An option is set when its word is exactly 1.
    uint16_t option1;
    uint16_t option2;
    uint16_t option4;
    uint16_t option8;
    uint8_t msp430x;
};

extern const DeviceRow deviceRows[];
extern const uint16_t deviceRowCount;
extern const MemoryRecord memoryRecords[];
extern const int memoryRecordCount;
extern const ParameterSet parameterSets[];
extern const int parameterSetCount;
// Per parameter set, the module names in their stored order: modules 15 down to 0,
// then 31 down to 16; an absent module has the empty text.
extern const std::array<const char*, clockModuleSlots> clockModuleNames[];

// Position of a module's name within a set's stored names; -1 above module 31.
constexpr int clockModulePosition(unsigned module)
{
    if (module < 16)
        return 15 - static_cast<int>(module);
    if (module < 32)
        return 47 - static_cast<int>(module);
    return -1;
}

} // namespace partlyn
