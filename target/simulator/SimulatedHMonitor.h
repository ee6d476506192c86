#pragma once

#include "target/interfaces/HMonitor.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <vector>

// The script-simulated peripherals of a simulated target, as the monitor drives them.
class SimulatedPeripherals {
public:
    virtual ~SimulatedPeripherals() = default;
    virtual void reset() = 0;
};

// The processor-independent half of an instruction-set simulator: connection state,
// cycle counter, peripheral script, breakpoints checked before and during each
// instruction, trace, execution counts, built-in breakpoints for the simulator's own
// error conditions, and the run loop. The processor comes from a subclass through
// serviceInterrupts and executeInstruction.
class SimulatedHMonitor : public HMonitor {
    Q_OBJECT
    Q_PROPERTY(QString peripheralFile READ peripheralFile WRITE setPeripheralFile)
    Q_PROPERTY(bool enablePeripheralFile READ peripheralFileEnabled WRITE setPeripheralFileEnabled)
    Q_PROPERTY(int traceBufferSize READ traceBufferSize WRITE setTraceBufferSize)
    Q_PROPERTY(int simulationTimeLimit READ simulationTimeLimit WRITE setSimulationTimeLimit)

public:
    // Built-in breakpoints by index; also the kinds of stop reason.
    enum BuiltinBreakpoint : uint32_t {
        UnsupportedOpcode = 0,
        ReadOutsideMemory = 1,
        WriteOutsideMemory = 2,
        UninitialisedRead = 3,
        MiscError = 4,
        UnalignedWordRead = 5,
        UnalignedWordWrite = 6,
        NoStopReason = 7,
    };
    // Trace kinds.
    enum TraceKind : uint32_t { TraceInstructions = 1, TraceJumps = 2, TraceDataAccesses = 4 };

    SimulatedHMonitor(QObject* parent, const char* name, bool extendedBuiltins);
    ~SimulatedHMonitor() override;

    QString peripheralFile() const { return peripheralPath; }
    void setPeripheralFile(const QString& path) { peripheralPath = path; }
    bool peripheralFileEnabled() const { return peripheralEnabled; }
    void setPeripheralFileEnabled(bool on) { peripheralEnabled = on; }
    int traceBufferSize() const { return traceLimit; }
    void setTraceBufferSize(int size) { traceLimit = size; }
    // How many milliseconds the command-line loader lets a program it starts run before
    // it stops the simulator; 0 (or less) lets it run until it stops.
    int simulationTimeLimit() const { return timeLimitMs; }
    void setSimulationTimeLimit(int ms) { timeLimitMs = ms; }

    // ---- TargetInterface
    const QPixmap* pixmap(bool open) const override;
    void connect() override;
    void disconnect() override;
    bool isConnected() const override { return connected; }
    uint32_t cycleCount() const override;
    bool reset(bool halt) override;
    void go() override;
    void start(uint32_t address, bool freeRun) override;
    void step() override;
    bool waitForStop(int argument, int timeoutMs, int unused) override;

    // ---- HMonitor
    bool isStopped() override { return stopFlag; }
    void stop() override { stopFlag = true; }
    void clearProgram() override;
    int builtinBreakpointCount() const override;
    const char* builtinBreakpointName(int index) const override;
    bool isBuiltinBreakpointEnabled(const char* name) const override;
    void setBuiltinBreakpointEnabled(const char* name, bool enable) override;
    const char* hitBuiltinBreakpointName(uint32_t* address) override;
    int breakpointCount() const override { return int(breakpoints.size()); }
    bool addBreakpoint(BreakpointDescription* breakpoint) override;
    bool removeBreakpoint(const BreakpointDescription* handle) override;
    const BreakpointDescription* hitBreakpoint() const override { return hit; }
    bool chainingSupported() const override { return true; }
    void setTraceEnabled(bool on) override { traceOn = on; }
    bool traceEnabled() const override { return traceOn; }
    void resetTrace() override { trace.clear(); }
    void setTraceWrapOnFull(bool on) override { traceWraps = on; }
    bool traceWrapOnFull() const override { return traceWraps; }
    uint32_t traceSupported() const override { return 0x0B; }
    void setTraceKinds(uint32_t kinds) override { traceKind = kinds; }
    uint32_t traceKinds() const override { return traceKind; }
    void firstTraceEntry() override { traceCursor = 0; }
    bool nextTraceEntry(uint32_t* address, uint32_t* data, uint32_t* cycle) override;
    uint32_t executionCountsSupported() const override { return 1; }
    void setExecutionCountsEnabled(bool) override { }
    bool executionCountsEnabled() const override { return true; }
    void resetExecutionCounts() override;
    void firstExecutionCount() override { countCursor = 0; }
    bool nextExecutionCount(uint32_t* address, uint32_t* count, uint32_t* extra) override;

    // ---- What the processor supplies and uses
    // Cycle counter to 0, reset pending, peripherals reset.
    virtual void resetCore();
    // Called at the start of every pass of the run loop.
    virtual void serviceInterrupts() = 0;
    // Executes one instruction and adds its cycles.
    virtual void executeInstruction() = 0;
    // Whether the instruction at pc is one the processor model would run wrong. Asked before
    // every instruction of a run and of a step; a processor that answers true has called
    // refuseInstruction, and the instruction is not run.
    virtual bool refusesInstruction(uint32_t pc);
    // Why the last run or step stopped before an instruction it does not run; empty when
    // it did not.
    QString refusedInstruction() const { return refusal; }

    void setExecutionCountRange(uint32_t base, uint32_t size);
    // Data breakpoint checks, called for every memory and register access of an instruction.
    void checkMemoryAccess(uint32_t address, uint32_t size, uint64_t value, bool isRead);
    void checkRegisterAccess(uint32_t registerNumber, uint32_t size, uint64_t value, bool isRead);
    // Whether a data or register breakpoint is held, so that accesses need checking at all.
    bool watchesAccesses() const { return accessBreakpoints != 0; }
    // Records a jump of the current instruction in the trace.
    void recordJump();
    // The stop reason's name; for MiscError the reason's own text.
    QString stopReasonText() const;

    // The handle hitBreakpoint answers after the breakpoint that stopped the processor
    // was removed: not null, and the handle of no breakpoint.
    static const BreakpointDescription* removedBreakpointHandle();

protected:
    // Services interrupts, checks execution breakpoints, counts and executes instructions
    // until the processor stops.
    virtual void runLoop(TargetRegisterInterface& registers);
    // The run loop for a processor of the class given with its registers: where those
    // classes leave the functions the loop calls for every instruction final, the calls are
    // direct.
    template <class Processor, class Registers>
    void runInstructions(Processor& processor, Registers& registers);

    // Makes the peripherals from the peripheral script's text; none here.
    virtual std::unique_ptr<SimulatedPeripherals> createPeripherals(const QString& scriptText);
    SimulatedPeripherals* peripherals() const { return peripheralSimulator.get(); }

    // The run or step stops before the instruction at address, whatever built-in breakpoints
    // are enabled, and says why through the error signal once the processor has stopped:
    // a result the model cannot compute is never handed back as the program's.
    void refuseInstruction(uint32_t address, const QString& reason)
    {
        refusal = reason;
        hitBuiltinText = QString();
        setStopReason(MiscError, address, reason);
    }

    void setStopReason(uint32_t kind, uint32_t datum, const QString& text = QString())
    {
        stopReasonKind = kind;
        stopReasonDatum = datum;
        stopReasonMessage = text;
    }

    bool resetPending = false;
    // The address of the instruction being executed.
    uint32_t currentPC = 0;
    uint32_t cycles = 0;
    uint32_t stopReasonKind = NoStopReason;
    uint32_t stopReasonDatum = 0;
    QString stopReasonMessage;

private:
    struct TraceEntry {
        uint32_t address;
        uint32_t data;
        uint32_t cycle;
    };

    static bool inRange(uint32_t base, uint32_t size, uint32_t address)
    {
        return base <= address && uint64_t(address) < uint64_t(base) + size;
    }
    void checkExecution(uint32_t pc);
    // Counts the held breakpoints by kind and marks the addresses execution breakpoints
    // cover, after the list changed.
    void indexBreakpoints();
    void match(BreakpointDescription* breakpoint, uint32_t address, uint64_t value);
    // Acts on the hit breakpoint's action; true when the run must stop.
    bool evaluateHit();
    void record(uint32_t address, uint32_t data);
    void loadPeripherals();

    bool connected = false;
    bool stopFlag = true;
    QString refusal;
    const BreakpointDescription* hit = nullptr;
    std::vector<BreakpointDescription*> breakpoints;
    // What indexBreakpoints finds: the execution breakpoints, whether one matches outside
    // its range or beyond the marked addresses (then every address is checked), the
    // addresses the others cover (held ones, enabled or not: a chain enables its successors
    // as the program runs), and the data and register breakpoints.
    size_t executeBreakpoints = 0;
    bool executeAnywhere = false;
    static constexpr uint32_t markedAddresses = 0x100000;
    std::vector<uint64_t> executeMarks;
    size_t accessBreakpoints = 0;
    uint32_t lastAccessAddress = 0;
    uint32_t lastAccessValue = 0;
    std::deque<TraceEntry> trace;
    size_t traceCursor = 0;
    bool traceOn = false;
    uint32_t traceKind = 0;
    int traceLimit = 8;
    int timeLimitMs = 500;
    bool traceWraps = false;
    // The execution counters, a page of addresses at a time: a page is made when the first
    // instruction in it runs, so a program pays for the few pages it runs in, not for the
    // whole range, and clearing the counts frees the pages.
    static constexpr uint32_t countPageBits = 10;
    static constexpr uint32_t countPageSize = 1u << countPageBits;
    void countExecution(uint32_t pc)
    {
        if (!inRange(countBase, countSize, pc))
            return;
        const uint32_t index = pc - countBase;
        std::unique_ptr<uint32_t[]>& page = countPages[index >> countPageBits];
        if (!page)
            page = std::make_unique<uint32_t[]>(countPageSize);
        ++page[index & (countPageSize - 1)];
    }
    uint32_t countBase = 0;
    uint32_t countSize = 0;
    std::vector<std::unique_ptr<uint32_t[]>> countPages;
    size_t countCursor = 0;
    std::set<uint32_t> enabledBuiltins;
    QString hitBuiltinText;
    QByteArray hitBuiltinText8;
    uint32_t hitBuiltinDatum = 0;
    bool extendedBuiltins;
    std::unique_ptr<SimulatedPeripherals> peripheralSimulator;
    bool peripheralEnabled = false;
    QString peripheralPath;
};

template <class Processor, class Registers>
void SimulatedHMonitor::runInstructions(Processor& processor, Registers& registers)
{
    do {
        processor.serviceInterrupts();
        if (stopFlag)
            break;
        const uint32_t pc = registers.pc();
        if (hit) {
            // Resuming from the breakpoint that stopped the last run.
            hit = nullptr;
            hitBuiltinText = QString();
        } else if (executeBreakpoints != 0) {
            // Most instructions lie where no breakpoint does.
            if (executeAnywhere || (pc < markedAddresses && executeMarks[pc / 64] >> (pc % 64) & 1))
                checkExecution(pc);
        }
        if (hit && evaluateHit()) {
            stopFlag = true;
            break;
        }
        if (processor.refusesInstruction(pc)) {
            stopFlag = true;
            break;
        }
        currentPC = pc;
        if (traceOn && (traceKind & TraceInstructions))
            record(pc, 0);
        countExecution(pc);
        processor.executeInstruction();
        if (!stopFlag && hit && evaluateHit())
            stopFlag = true;
        if (stopReasonKind != NoStopReason && enabledBuiltins.count(stopReasonKind)) {
            hitBuiltinText = stopReasonText();
            hitBuiltinDatum = stopReasonDatum;
            stopFlag = true;
        }
    } while (!stopFlag);
}
