#pragma once

#include <cstdint>

// What every MSP430 target tells of its device: memory layout, the embedded emulation
// module (EEM) and the instruction set. EEM register numbers are even for writing a
// register and odd (the same number plus 1) for reading it.
class MSP430MonitorInterface {
public:
    virtual ~MSP430MonitorInterface() = default;

    // The RAM block programs use: the second block when the device has one.
    virtual uint32_t ramStart() = 0;
    virtual uint32_t ramEnd() = 0;
    virtual uint32_t mainStart() = 0;
    virtual uint32_t mainEnd() = 0;
    virtual uint32_t infoStart() = 0;
    virtual uint32_t infoEnd() = 0;
    virtual uint32_t infoSegmentSize() = 0;
    // The EEM windows touch EEM registers only while this answers true.
    virtual bool eemAvailable() { return false; }
    virtual uint32_t readEemRegister(int registerNumber)
    {
        (void)registerNumber;
        return 0;
    }
    virtual void writeEemRegister(int registerNumber, uint32_t value)
    {
        (void)registerNumber;
        (void)value;
    }
    // 0 none, 1 low, 2 medium, 3 high.
    virtual int emulationLevel() { return 0; }
    // The device's number of hardware triggers. (Named apart from the monitors'
    // breakpointCount, the number of breakpoints set, which MSP430 targets also have.)
    virtual int deviceBreakpointCount() { return 0; }
    virtual bool isMSP430X() = 0;
};
