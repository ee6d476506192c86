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
