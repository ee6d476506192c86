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

void ZelkDebugger::setEvaluationContext(const DebugContext& newContext)
{
    contextPath = newContext.file;
    contextLine = newContext.line;
    context = newContext.frame;
    setRegisterMode(false);
}

// ---- Evaluator hooks

void ZelkDebugger::readDataMemory(uint32_t, uint32_t, uint8_t*) { }

void ZelkDebugger::writeDataMemory(uint32_t, uint32_t, const uint8_t*) { }

void ZelkDebugger::readProgramMemory(uint32_t, uint32_t, uint8_t*) { }

void ZelkDebugger::writeProgramMemory(uint32_t, uint32_t, const uint8_t*) { }

void ZelkDebugger::readEepromMemory(uint32_t, uint32_t, uint8_t*) { }

void ZelkDebugger::writeEepromMemory(uint32_t, uint32_t, const uint8_t*) { }

uint64_t ZelkDebugger::registerValue(int)
{
    return 0;
}

int ZelkDebugger::registerSize(int)
{
    return intSize();
}

void ZelkDebugger::setRegisterValue(int, uint64_t) { }

ZelkSymbol* ZelkDebugger::findSymbol(const char*)
{
    return nullptr;
}

ZelkType* ZelkDebugger::findType(const char*)
{
    return nullptr;
}

uint32_t ZelkDebugger::currentFrameSize()
{
    return 0;
}
