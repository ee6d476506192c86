#pragma once

#include "target/BreakpointDescription.h"

// A breakpoint as the debug windows hold it.
class DebuggerBreakpoint {
public:
    virtual ~DebuggerBreakpoint() = default;
};

// A breakpoint of the object-format debugger: the record it hands the target, and
// whether it goes after its first hit or serves a step.
class ZelkBreakpoint : public DebuggerBreakpoint {
public:
    BreakpointDescription record;
    bool temporary = false;
    bool stepping = false;
};
