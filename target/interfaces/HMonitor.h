#pragma once

#include "target/interfaces/TargetInterface.h"

#include <cstdint>

struct BreakpointDescription;
class ZelkModule;

// The targets that can be debugged at instruction level: run control, breakpoints,
// built-in breakpoints (stop reasons the target detects itself), trace and execution
// counts, and the download of an object-file module. The defaults offer none of these.
class HMonitor : public ZelkTargetInterface {
    Q_OBJECT
public:
    // Downloads the module's loadable sections through the program memory; a failing
    // section is posted at level 4 and its exception travels on.
    virtual void downloadModule(ZelkModule* module);
    virtual bool isStopped() = 0;
    virtual void stop() = 0;
    // Forgets the loaded program's breakpoints, trace and counts.
    virtual void clearProgram() = 0;

    TargetRegisterInterface* registerInterface() override = 0;

    virtual int builtinBreakpointCount() const;
    // Null for an index the target does not know.
    virtual const char* builtinBreakpointName(int index) const;
    virtual bool isBuiltinBreakpointEnabled(const char* name) const;
    virtual void setBuiltinBreakpointEnabled(const char* name, bool enable);
    // The name of the built-in breakpoint that stopped the processor, or null; its
    // datum goes to address.
    virtual const char* hitBuiltinBreakpointName(uint32_t* address);

    virtual int breakpointCount() const;
    // False when the breakpoint is not accepted.
    virtual bool addBreakpoint(BreakpointDescription* breakpoint);
    virtual bool removeBreakpoint(const BreakpointDescription* handle);
    // The breakpoint that stopped the processor, or null.
    virtual const BreakpointDescription* hitBreakpoint() const;
    virtual bool chainingSupported() const;

    virtual void setTraceEnabled(bool on);
    virtual bool traceEnabled() const;
    virtual void resetTrace();
    virtual void setTraceWrapOnFull(bool on);
    virtual bool traceWrapOnFull() const;
    // The trace kinds offered, as bits.
    virtual uint32_t traceSupported() const;
    virtual void setTraceKinds(uint32_t kinds);
    virtual uint32_t traceKinds() const;
    // Starts an iteration; each next call answers one entry, oldest first, or false.
    virtual void firstTraceEntry();
    virtual bool nextTraceEntry(uint32_t* address, uint32_t* data, uint32_t* extra);

    virtual uint32_t executionCountsSupported() const;
    virtual void setExecutionCountsEnabled(bool on);
    virtual bool executionCountsEnabled() const;
    virtual void resetExecutionCounts();
    virtual void firstExecutionCount();
    virtual bool nextExecutionCount(uint32_t* address, uint32_t* count, uint32_t* extra);

protected:
    using ZelkTargetInterface::ZelkTargetInterface;
};
