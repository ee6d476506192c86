#include "debugger/MSP430Debugger.h"

#include "debugger/DebugInformation.h"
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkObject.h"
#include "objfmt/isa/MSP430Isa.h"
#include "target/interfaces/MSP430MonitorInterface.h"
#include "target/interfaces/MSP430Registers.h"
#include "target/interfaces/TargetInterface.h"
#include "target/jtag/MSP430TargetInterface2.h"

namespace {

// The general interrupt enable bit of the status register.
constexpr uint32_t interruptEnableBit = msp430::flagGIE;
constexpr int statusRegister = 2;

// The routine that the debug I/O library stops in while it waits for the debugger.
constexpr const char* debugCatchSymbol = "___debug_catch_me_here";
// Bytes of that routine during which the stop counts as a debug I/O request.
constexpr uint32_t debugCatchLength = 6;

} // namespace

MSP430Debugger::MSP430Debugger(QObject* parent)
    : ZelkDebugger(0, 2, parent)
{
    clearStackCache();
}

MSP430Debugger::~MSP430Debugger()
{
    memorySpaces.clear();
}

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

// ---- Debug I/O

uint32_t MSP430Debugger::debugIORequestPending(uint32_t controlWordAddress)
{
    // On the own JTAG driver the control word is read only while the CPU sits in the
    // library's catch routine (or at the control word's own address): reading memory
    // over JTAG would otherwise disturb the running program on every poll.
    auto* jtag = dynamic_cast<MSP430TargetInterface2*>(target());
    if (jtag && debugInfo) {
        ZelkSymbol* symbol = debugInfo->findPublicSymbol(debugCatchSymbol);
        if (!symbol)
            symbol = debugInfo->findGlobalSymbol(debugCatchSymbol);
        ZelkValue value;
        if (symbol && symbol->value) {
            symbol->value->evaluate(value);
            const uint32_t catchAddress = uint32_t(value.value);
            const uint32_t pc = jtag->readAddressBus();
            const bool inCatch = pc >= catchAddress && pc - catchAddress < debugCatchLength;
            if (!inCatch && pc != controlWordAddress)
                return 0;
        }
    }
    return ZelkDebugger::debugIORequestPending(controlWordAddress);
}

// ---- Interrupts

void MSP430Debugger::setInterruptsEnabled(bool enabled)
{
    auto update = [enabled](TargetRegisterInterface* registers) {
        const uint32_t sr = registers->value(statusRegister);
        registers->setValue(
            statusRegister, enabled ? sr | interruptEnableBit : sr & ~interruptEnableBit);
    };
    TargetRegisterInterface* innermost = frames.empty() ? nullptr : frames.front()->registers;
    if (innermost)
        update(innermost);
    // The live set gets the same bit; its other flags stay the target's own, which they
    // would not if a context the debugger made were copied over them.
    TargetInterface* t = target();
    TargetRegisterInterface* live = t ? t->registerInterface() : nullptr;
    if (live && live != innermost)
        update(live);
}

bool MSP430Debugger::interruptsEnabled()
{
    TargetRegisterInterface* innermost = frames.empty() ? nullptr : frames.front()->registers;
    return innermost && (innermost->value(statusRegister) & interruptEnableBit) != 0;
}

// ---- Names

QStringList MSP430Debugger::registerGroupNames()
{
    return { QStringLiteral("CPU Registers") };
}

QStringList MSP430Debugger::memorySpaceNames()
{
    return memorySpaces;
}

int MSP430Debugger::registerIndex(const QString& name)
{
    return MSP430Registers(false).indexOfName(name);
}

QString MSP430Debugger::registerName(int number)
{
    return MSP430Registers(false).name(number);
}

uint64_t MSP430Debugger::locationRegisterValue(int number)
{
    return registerValue(number);
}

// ---- Built-in breakpoints: the MSP430 debugger defines none of its own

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
