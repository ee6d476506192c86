#include "debugger/ZelkDebugger.h"

#include "core/HException.h"
#include "debugger/DebugInformation.h"
#include "debugger/ZelkBreakpoint.h"
#include "objfmt/LoadFiles.h"
#include "target/interfaces/HMonitor.h"
#include "target/interfaces/TargetRegisterInterface.h"

namespace {

bool inRange(uint32_t address, uint32_t start, uint32_t length)
{
    return address >= start && uint64_t(address) < uint64_t(start) + length;
}

// The register set a step starts from: the innermost frame's, or the target's own when no
// stop has built a call stack yet.
TargetRegisterInterface* stepRegisters(ZelkDebugger& debugger, TargetInterface* target)
{
    if (FrameContext* innermost = debugger.frame(0); innermost && innermost->registers)
        return innermost->registers;
    return target ? target->registerInterface() : nullptr;
}

} // namespace

bool ZelkDebugger::stepInto(debugMode mode)
{
    return step(mode, false);
}

bool ZelkDebugger::stepOver(debugMode mode)
{
    return step(mode, true);
}

bool ZelkDebugger::step(debugMode mode, bool over)
{
    TargetRegisterInterface* registers = stepRegisters(*this, target());
    if (!registers)
        return false;
    const uint32_t pc = registers->pc();

    uint32_t rangeStart = pc;
    uint32_t rangeLength = 1;
    if (mode == disassemblyMode) {
        fillCodeCache(pc, 1);
    } else {
        if (mode == sourceMode
            && !(debugInfo && debugInfo->lineRange(pc, rangeStart, rangeLength) && rangeLength > 0))
            return step(disassemblyMode, over);
        loadCodeCache(rangeStart, rangeLength);
    }

    const uint32_t stop = nextInstructionAddress(registers, over, rangeStart, rangeLength);
    ZelkBreakpoint* handle
        = setInternalBreakpoint(stop, true, true, BreakpointDescription::Stop, 0);
    if (!handle)
        return false;
    handle->stepping = true;
    handle->stepOver = over;
    handle->rangeStart = rangeStart;
    handle->rangeLength = rangeLength;
    go();
    return true;
}

void ZelkDebugger::loadCodeCache(uint32_t start, uint32_t length)
{
    // The bound file's bytes are what the program was built from; reading them costs no
    // target access. The target is read when no section holds the whole range.
    if (loadFile) {
        try {
            LoadFileSectionInterface* section = loadFile->sections().find(start, length);
            if (section && section->data()) {
                setCodeCache(section->address(), section->size(), section->data());
                return;
            }
        } catch (const HException&) {
            // A load file that can no longer be read leaves the target as the source.
        }
    }
    fillCodeCache(start, length);
}

bool ZelkDebugger::stepOut(debugMode)
{
    FrameContext* caller = frame(1);
    if (!caller || !caller->registers)
        return false;
    if (!setInternalBreakpoint(
            caller->registers->pc(), true, false, BreakpointDescription::Stop, 0))
        return false;
    go();
    return true;
}

bool ZelkDebugger::setNextStatement(debugMode mode, void* handle, const QString& file, int line)
{
    if (!handle)
        return false;
    FrameContext* innermost = frame(0);
    uint32_t address = 0;
    if (!innermost || !innermost->registers || !addressOfPosition(mode, file, line, address))
        return false;
    innermost->registers->setPC(address);
    return true;
}

bool ZelkDebugger::continueStep(ZelkBreakpoint* hit)
{
    if (!hit->stepping || stopped)
        return false;
    TargetInterface* t = target();
    HMonitor* m = monitor();
    TargetRegisterInterface* live = t ? t->registerInterface() : nullptr;
    if (!m || !live || !inRange(live->pc(), hit->rangeStart, hit->rangeLength))
        return false;
    m->removeBreakpoint(&hit->record);
    hit->record.address
        = nextInstructionAddress(live, hit->stepOver, hit->rangeStart, hit->rangeLength);
    if (!m->addBreakpoint(&hit->record)) {
        // Without its breakpoint the step cannot go on: the stop is taken where it is.
        return false;
    }
    go();
    return true;
}

void ZelkDebugger::endSteps()
{
    HMonitor* m = monitor();
    for (auto& [address, handle] : executeBreakpoints) {
        if (!handle->stepping)
            continue;
        handle->stepping = false;
        handle->stepOver = false;
        handle->rangeStart = 0;
        handle->rangeLength = 0;
        // A step may have borrowed a user's breakpoint and moved it on; it goes back to
        // where the user put it, which is its key. A temporary one is deleted by the stop.
        if (handle->temporary || handle->record.address == address)
            continue;
        if (m)
            m->removeBreakpoint(&handle->record);
        handle->record.address = address;
        if (m)
            m->addBreakpoint(&handle->record);
    }
}
