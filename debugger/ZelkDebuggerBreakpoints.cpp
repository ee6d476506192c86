#include "debugger/ZelkDebugger.h"

// Breakpoints are not set yet: every request is refused.

DebuggerBreakpoint* ZelkDebugger::setDataBreakpoint(const DebugContext&, const QString&, int,
    uint32_t, uint32_t, uint32_t, uint32_t, bool, int, int, int, int)
{
    return nullptr;
}

DebuggerBreakpoint* ZelkDebugger::setAddressBreakpoint(
    const DebugContext&, const QString&, int, bool, bool, int, int, int, bool, bool)
{
    return nullptr;
}

DebuggerBreakpoint* ZelkDebugger::setSourceBreakpoint(
    debugMode, void*, const QString&, int, bool, bool, int, int)
{
    return nullptr;
}

void ZelkDebugger::deleteBreakpoint(DebuggerBreakpoint*) { }

void ZelkDebugger::chainBreakpoint(DebuggerBreakpoint*, DebuggerBreakpoint*) { }

bool ZelkDebugger::findBreakpoint(debugMode, void*, const QString&, int, DebuggerBreakpoint*& found)
{
    found = nullptr;
    return false;
}

BreakpointDescription* ZelkDebugger::newTargetBreakpoint(
    const DebugContext&, const QString&, int, bool, int, int, int)
{
    return nullptr;
}

ZelkBreakpoint* ZelkDebugger::setInternalBreakpoint(uint32_t, bool, bool, int, int)
{
    return nullptr;
}
