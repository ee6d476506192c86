#pragma once

#include "target/interfaces/BreakpointDescription.h"

#include <QString>

#include <cstdint>

// A breakpoint as the debug windows hold it.
class DebuggerBreakpoint {
public:
    virtual ~DebuggerBreakpoint() = default;
    // Hits still to be let pass, as the target counts them down.
    virtual int currentCount() const = 0;
    // "0x%x", or "0x%x-0x%x" for a breakpoint covering more than one byte.
    virtual QString rangeText() const = 0;
    virtual QString addressText() const = 0;
    virtual unsigned size() const = 0;
};

// A breakpoint of the object-format debugger. It owns the record that the target
// evaluates in place, and carries a step in progress: stepping, stepOver and the address
// range of the line or instruction being stepped.
class ZelkBreakpoint : public DebuggerBreakpoint {
public:
    int currentCount() const override { return int(record.skipCount); }
    QString rangeText() const override;
    QString addressText() const override;
    unsigned size() const override { return record.size; }

    BreakpointDescription record;
    bool temporary = false;
    bool stepping = false;
    bool stepOver = false;
    uint32_t rangeStart = 0;
    uint32_t rangeLength = 0;
};
