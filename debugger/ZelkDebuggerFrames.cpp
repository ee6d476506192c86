#include "debugger/ZelkDebugger.h"

// Contexts other than the target's own, the variable lists and the evaluation of
// expressions are not offered yet.

void ZelkDebugger::setContextAtAddress(uint32_t) { }

void ZelkDebugger::setNewContext(int) { }

bool ZelkDebugger::locateFrame(
    debugMode&, FrameContext*, void*, QString&, QString&, int&, uint32_t&)
{
    return false;
}

void ZelkDebugger::listGlobals(FrameContext*, VariableListBuilder*) { }

void ZelkDebugger::listLocals(FrameContext*, VariableListBuilder*) { }

void ZelkDebugger::listParameters(FrameContext*, VariableListBuilder*) { }

bool ZelkDebugger::evaluateValue(const DebugContext&, const QString&, DebugValue&)
{
    return false;
}

bool ZelkDebugger::evaluate(const DebugContext&, void*, const QString&, VariableListBuilder*)
{
    return false;
}

void ZelkDebugger::setExpressionValue(const DebugContext&, const QString&, const DebugValue&) { }

QStringList ZelkDebugger::registerNames()
{
    return QStringList();
}
