#pragma once

#include <cstdint>

// The memory window's display callback: one call that announces a block of units, then
// one call per unit in ascending address order.
class MemoryDump {
public:
    virtual ~MemoryDump() = default;
    virtual void beginDump(uint32_t address, int addressDigits, int unitSize, uint32_t unitCount)
        = 0;
    virtual void dumpValue(uint32_t address, uint64_t value) = 0;
};
