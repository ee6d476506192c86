#pragma once

#include <cstdint>

// A target's register set as the monitors see it: the program counter, which the run
// loop reads before each instruction and `start` sets. The debugger's register sets
// derive from it.
class TargetRegisterInterface {
public:
    virtual ~TargetRegisterInterface() = default;

    virtual uint32_t pc() = 0;
    virtual void setPC(uint32_t address) = 0;
};
