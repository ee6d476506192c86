#include "debugger/MSP430Debugger.h"

#include "target/MSP430MonitorInterface.h"
#include "target/MSP430Registers.h"
#include "target/TargetInterface.h"

MSP430Debugger::MSP430Debugger(QObject* parent)
    : ZelkDebugger(0, 2, parent)
{
}

MSP430Debugger::~MSP430Debugger() = default;

TargetRegisterInterface* MSP430Debugger::registersAtAddress(uint32_t address)
{
    auto* device = dynamic_cast<MSP430MonitorInterface*>(target());
    auto* registers = new MSP430Registers(device && device->isMSP430X());
    registers->setPC(address);
    return registers;
}

TargetRegisterInterface* MSP430Debugger::createRegisters(int wide)
{
    return new MSP430Registers(wide != 0);
}

TargetMemoryInterface* MSP430Debugger::memoryInterface(int)
{
    TargetInterface* t = target();
    return t ? t->programMemoryInterface() : nullptr;
}

// ---- Not offered yet: call-stack contexts, stepping decode, register groups and the
// target's built-in breakpoints

void MSP430Debugger::setContext(FrameContext* frame)
{
    clearFrames();
    frames.push_back(frame);
    context = frame;
}

uint16_t MSP430Debugger::stackWord(uint32_t)
{
    return 0xFFFF;
}

void MSP430Debugger::clearStackCache()
{
    stackCache.clear();
    stackCacheStart = 0;
}

uint32_t MSP430Debugger::debugIORequestPending(uint32_t controlWordAddress)
{
    return ZelkDebugger::debugIORequestPending(controlWordAddress);
}

int MSP430Debugger::registerIndex(const QString& name)
{
    return ZelkDebugger::registerIndex(name);
}

QString MSP430Debugger::registerName(int number)
{
    return ZelkDebugger::registerName(number);
}

uint64_t MSP430Debugger::locationRegisterValue(int number)
{
    return registerValue(number);
}

uint32_t MSP430Debugger::nextInstructionAddress(TargetRegisterInterface*, bool, uint32_t, uint32_t)
{
    return 0xFFFFFFFFu;
}

void MSP430Debugger::setInterruptsEnabled(bool) { }

bool MSP430Debugger::interruptsEnabled()
{
    return true;
}

QStringList MSP430Debugger::registerGroupNames()
{
    return QStringList();
}


QStringList MSP430Debugger::memorySpaceNames()
{
    return QStringList();
}

QStringList MSP430Debugger::builtinBreakpointGroups()
{
    return QStringList();
}

QList<BuiltinBreakpointState> MSP430Debugger::builtinBreakpoints(int)
{
    return builtinBreakpointList;
}

bool MSP430Debugger::builtinBreakpointGroupEnabled(int)
{
    return false;
}
