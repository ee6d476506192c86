#pragma once

#include <cstdint>

// One breakpoint as the debugger keeps it. The debugger owns the record and hands a
// monitor its address, which is the breakpoint's handle for as long as the monitor holds
// it; the simulated monitor writes back `enabled` of chained breakpoints and `skipCount`.
struct BreakpointDescription {
    enum Kind : uint32_t { Execute = 0, Read = 1, Write = 2 };
    enum Action : uint32_t { Stop = 0, Trace = 1, TraceOn = 2, TraceOff = 3 };
    enum Condition : uint32_t { Equal = 0, NotEqual = 1, LessOrEqual = 2, GreaterOrEqual = 3 };

    bool enabled = true;
    // A register number for a register breakpoint.
    uint32_t address = 0;
    bool registerBreakpoint = false;
    // Bytes covered from the address.
    uint32_t size = 1;
    uint32_t kind = Execute;
    // Matches to let pass before the breakpoint hits.
    uint32_t skipCount = 0;
    // Match outside the range instead of inside.
    bool outside = false;
    bool compareValue = false;
    // Asks for a hardware breakpoint on a target that also sets software ones.
    bool useHardware = false;
    // Bits set here are ignored when the value is compared.
    uint64_t mask = 0;
    uint64_t value = 0;
    // The breakpoint whose hit arms this one, or null.
    const BreakpointDescription* chainedFrom = nullptr;
    uint32_t action = Stop;
    uint32_t condition = Equal;
};
