#pragma once

#include <cstdint>
#include <vector>

// One bit per fixed-size flash segment of an address range, set when an erase request
// touched the segment. Marks only accumulate, so a segment touched twice counts once.
class FlashSegmentMap {
public:
    FlashSegmentMap(uint32_t base, uint32_t segmentSize, uint32_t segmentCount);

    // Marks every segment that [address, address + length - 1] touches; answers the
    // number of segments that were not marked before.
    uint32_t markRange(uint32_t address, uint32_t length);
    bool isMarked(uint32_t segment) const;
    const std::vector<uint8_t>& bitBytes() const { return bits; }

private:
    std::vector<uint8_t> bits;
    uint32_t base;
    uint32_t segmentSize;
    uint32_t segmentCount;
};

// The clock module names used when TI's library has no table of its own; entries
// without a module are empty texts, never null.
extern const char* const defaultClockModuleNames[32];
// Stands in for the library's MSP430_CcGetModuleNames: always answers 0.
int32_t ccGetModuleNamesFallback(int32_t deviceId, const char* const** table);
