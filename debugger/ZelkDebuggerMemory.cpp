#include "debugger/ZelkDebugger.h"

// Memory views and built-in breakpoint switches are not offered yet.

QStringList ZelkDebugger::auxiliaryNames()
{
    return QStringList();
}

uint32_t ZelkDebugger::bytesInRange(int, uint32_t)
{
    return 0;
}

void ZelkDebugger::readMemoryForDisplay(int, uint32_t, uint32_t, int, bool, MemoryDump*) { }

uint32_t ZelkDebugger::writeMemory(int, uint32_t, uint32_t, const uint8_t*)
{
    return 0;
}

void ZelkDebugger::writeValue(int, uint32_t, uint32_t, int) { }

uint32_t ZelkDebugger::readMemory(int, uint32_t, uint32_t, uint8_t*)
{
    return 0;
}

void ZelkDebugger::setBuiltinBreakpoint(const QString&, bool) { }

bool ZelkDebugger::canControlInterrupts()
{
    return true;
}

bool ZelkDebugger::executionCountsSupported()
{
    return false;
}

void ZelkDebugger::resetExecutionCounts() { }

void ZelkDebugger::setExecutionCountsEnabled(bool) { }

bool ZelkDebugger::executionCountsEnabled()
{
    return false;
}

void ZelkDebugger::firstExecutionCount() { }

bool ZelkDebugger::nextExecutionCount(
    debugMode&, void*, QString&, int&, uint32_t&, QString&, uint32_t&, uint32_t&)
{
    return false;
}

bool ZelkDebugger::traceSupported()
{
    return false;
}

void ZelkDebugger::resetTrace() { }

void ZelkDebugger::setTraceEnabled(bool) { }

bool ZelkDebugger::traceEnabled()
{
    return false;
}

void ZelkDebugger::setTraceWrapOnFull(bool) { }

bool ZelkDebugger::traceWrapOnFull()
{
    return false;
}

void ZelkDebugger::setTraceKinds(uint32_t) { }

uint32_t ZelkDebugger::traceKinds()
{
    return 0;
}

void ZelkDebugger::firstTraceEntry() { }

bool ZelkDebugger::nextTraceEntry(
    debugMode&, void*, QString&, int&, uint32_t&, QString&, uint32_t&, QString&)
{
    return false;
}
