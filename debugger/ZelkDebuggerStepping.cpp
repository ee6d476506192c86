#include "debugger/ZelkDebugger.h"

// Stepping is not offered yet: every request answers that it cannot be done.

bool ZelkDebugger::setNextStatement(debugMode, void*, const QString&, int)
{
    return false;
}

bool ZelkDebugger::stepInto(debugMode)
{
    return false;
}

bool ZelkDebugger::stepOver(debugMode)
{
    return false;
}

bool ZelkDebugger::stepOut(debugMode)
{
    return false;
}

bool ZelkDebugger::continueStep(ZelkBreakpoint*)
{
    return false;
}

void ZelkDebugger::endSteps() { }
