/*
 * Replays scripted lists of program counters through the simulated monitor and checks where runs
 * stop, what is traced and what is counted, with no real instruction set involved. A test usually
 * connects, loads a sequence, registers breakpoints or hooks, then calls go(), which comes back
 * once the run has stopped, so results are read straight afterwards. Hooks stand in for what an
 * instruction does: they report memory accesses, jumps or errors while the PC still points at that
 * instruction. Breakpoint descriptions are handed over by pointer, and the monitor returns that
 * pointer as the hit, so they must stay in place while registered.
 */
#include "target/interfaces/tests/TargetTestSupport.h"

#include "target/interfaces/BreakpointDescription.h"
#include "target/interfaces/TargetRegisterInterface.h"
#include "target/simulator/SimulatedHMonitor.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using Lines = std::vector<std::string>;

class TestRegisters : public TargetRegisterInterface {
public:
    uint32_t pc() override { return value; }
    void setPC(uint32_t address) override { value = address; }
    uint32_t value = 0;
};

// The counter belongs to the simulator, not to this object, because the object is given away as a
// unique_ptr and the test still has to read the number of resets.
class CountingPeripherals : public SimulatedPeripherals {
public:
    explicit CountingPeripherals(int& resets)
        : resets(resets)
    {
    }
    void reset() override { ++resets; }
    int& resets;
};

// A processor that "executes" a scripted sequence of program counters: instruction i
// runs at pcs[i], takes one cycle, runs its hook and moves the PC to pcs[i + 1]. The run
// ends (stop) when the sequence is used up.
class ScriptedSimulator : public SimulatedHMonitor {
public:
    explicit ScriptedSimulator(bool extended = true)
        : SimulatedHMonitor(nullptr, "Scripted Simulator", extended)
    {
    }

    // Restarts only the script and the PC. The executed list, cycles, hooks and breakpoints carry
    // over, so a test that loads twice clears executed itself when it wants to count from zero.
    void load(std::vector<uint32_t> sequence)
    {
        pcs = std::move(sequence);
        next = 0;
        registers.setPC(pcs.empty() ? 0 : pcs[0]);
    }

    // Stops once the sequence is used up. The PC then still shows the last entry, since
    // executeInstruction() does not move it beyond the end.
    void serviceInterrupts() override
    {
        if (next >= pcs.size())
            stop();
    }
    void executeInstruction() override
    {
        // Recorded before the hook runs, so an instruction whose hook throws is listed too.
        executed.push_back(registers.pc());
        ++cycles;
        // The entry is used up before the hook runs. If the hook throws, next has advanced but the
        // PC has not, and the following run executes the same address again.
        const size_t i = next++;
        // Hooks are looked up by address, not by position, so one fires at each visit of its PC.
        auto hook = hooks.find(registers.pc());
        if (hook != hooks.end())
            hook->second(*this);
        if (i + 1 < pcs.size())
            registers.setPC(pcs[i + 1]);
    }

    // Program and data share one memory, so both interfaces return the same object.
    TargetMemoryInterface* programMemoryInterface() override { return &memory; }
    TargetMemoryInterface* dataMemoryInterface() override { return &memory; }
    TargetRegisterInterface* registerInterface() override { return &registers; }

    std::unique_ptr<SimulatedPeripherals> createPeripherals(const QString& text) override
    {
        // Keeping the text shows what the monitor read from the file; a null string means that
        // this method was never called.
        peripheralText = text;
        return std::make_unique<CountingPeripherals>(peripheralResets);
    }

    // Hooks may report stop reasons and accesses from inside an instruction.
    void reason(uint32_t kind, uint32_t datum, const QString& text = QString())
    {
        setStopReason(kind, datum, text);
    }
    bool isResetPending() const { return resetPending; }

    std::vector<uint32_t> pcs;
    // Index of the entry to run next. It is independent of the PC: setting the PC from outside
    // changes where one instruction runs, and the script then carries on with the following entry.
    size_t next = 0;
    std::map<uint32_t, std::function<void(ScriptedSimulator&)>> hooks;
    std::vector<uint32_t> executed;
    TestRegisters registers;
    RecordingMemory memory;
    QString peripheralText;
    int peripheralResets = 0;
};

// Collects address and data of the trace records, oldest first. The cycle is left out so that
// expectations do not depend on timing. firstTraceEntry() has to come first, as it puts the
// iteration back to the start.
std::vector<std::pair<uint32_t, uint32_t>> traceOf(SimulatedHMonitor& m)
{
    std::vector<std::pair<uint32_t, uint32_t>> out;
    m.firstTraceEntry();
    uint32_t address, data, cycle;
    while (m.nextTraceEntry(&address, &data, &cycle))
        out.emplace_back(address, data);
    return out;
}

std::map<uint32_t, uint32_t> countsOf(SimulatedHMonitor& m)
{
    std::map<uint32_t, uint32_t> out;
    m.firstExecutionCount();
    // The value 99 makes the check below meaningful: the first entry passes only if
    // nextExecutionCount() itself writes 0.
    uint32_t address, count, extra = 99;
    while (m.nextExecutionCount(&address, &count, &extra)) {
        out[address] = count;
        EXPECT_EQ(extra, 0u);
    }
    return out;
}

// Sets only address and size. The callers rely on the remaining defaults giving an enabled
// breakpoint that stops on execution.
BreakpointDescription executeAt(uint32_t address, uint32_t size = 1)
{
    BreakpointDescription b;
    b.address = address;
    b.size = size;
    return b;
}

} // namespace

TEST(SimulatedMonitor, BuiltinBreakpointTable)
{
    ScriptedSimulator basic(false);
    EXPECT_EQ(basic.builtinBreakpointCount(), 5);
    EXPECT_STREQ(basic.builtinBreakpointName(4), "Misc error");
    // Index 5 is one past the end here, but a real entry in the extended table, which adds indexes
    // 5 and 6.
    EXPECT_STREQ(basic.builtinBreakpointName(5), "Invalid Error");
    EXPECT_STREQ(basic.builtinBreakpointName(-1), "Invalid Error");

    ScriptedSimulator extended;
    EXPECT_EQ(extended.builtinBreakpointCount(), 7);
    EXPECT_STREQ(extended.builtinBreakpointName(6), "Unaligned access on word write");
    EXPECT_FALSE(extended.isBuiltinBreakpointEnabled("Misc error"));
    // An unknown name falls back to "Misc error", for setting as well as for querying, so this
    // call enables that one.
    extended.setBuiltinBreakpointEnabled("no such error", true);
    EXPECT_TRUE(extended.isBuiltinBreakpointEnabled("Misc error"));
    extended.setBuiltinBreakpointEnabled("Uninitialised memory read", true);
    EXPECT_TRUE(extended.isBuiltinBreakpointEnabled("Uninitialised memory read"));
    extended.setBuiltinBreakpointEnabled("Misc error", false);
    // The unknown name again answers for "Misc error", which is now off, although the
    // uninitialised read breakpoint is still on.
    EXPECT_FALSE(extended.isBuiltinBreakpointEnabled("anything else"));
}

// Counts far apart, at the edges of the range and just outside it, come back in address
// order; a range whose size is not a round number counts its last address and no further.
TEST(SimulatedMonitor, ExecutionCountsAcrossTheRange)
{
    struct Case {
        uint32_t base, size;
        std::vector<uint32_t> pcs;
        std::map<uint32_t, uint32_t> counts;
    };
    // In the second case the range 0x1100 with size 0x401 ends at 0x1500 inclusive, so 0x10FF and
    // 0x1501 are executed but not counted. In the third case size 0 covers no address at all, not
    // even its base.
    const std::vector<Case> cases = {
        { 0, 0x100000, { 0xFFFFE, 0x0, 0x400, 0x3FE, 0xFFFFE, 0x44000 },
            { { 0x0, 1 }, { 0x3FE, 1 }, { 0x400, 1 }, { 0x44000, 1 }, { 0xFFFFE, 2 } } },
        { 0x1100, 0x401, { 0x10FF, 0x1100, 0x1500, 0x1501, 0x1100 },
            { { 0x1100, 2 }, { 0x1500, 1 } } },
        { 0x2000, 0, { 0x2000 }, {} },
    };
    for (const Case& c : cases) {
        ScriptedSimulator sim;
        sim.connect();
        sim.setExecutionCountRange(c.base, c.size);
        // Addresses that have not run are left out of the iteration instead of being reported with
        // a count of 0.
        EXPECT_TRUE(countsOf(sim).empty());
        sim.load(c.pcs);
        sim.go();
        EXPECT_EQ(countsOf(sim), c.counts) << "range at " << c.base;
        // A second run adds to the counts; clearing the program clears them.
        sim.load(c.pcs);
        sim.go();
        std::map<uint32_t, uint32_t> twice = c.counts;
        for (auto& entry : twice)
            entry.second *= 2;
        EXPECT_EQ(countsOf(sim), twice);
        // Only the counts go; the range survives, because the run below counts again without
        // setting it anew.
        sim.clearProgram();
        EXPECT_TRUE(countsOf(sim).empty());
        sim.load(c.pcs);
        sim.go();
        EXPECT_EQ(countsOf(sim), c.counts);
    }
}

TEST(SimulatedMonitor, RunKeepsTraceAndExecutionCounts)
{
    ScriptedSimulator sim;
    sim.connect();
    sim.setExecutionCountRange(0, 0x10000);
    sim.setTraceEnabled(true);
    sim.setTraceKinds(SimulatedHMonitor::TraceInstructions);
    const std::vector<uint32_t> loop
        = { 0x1100, 0x1102, 0x1104, 0x1102, 0x1104, 0x1102, 0x1104, 0x1106, 0x1108, 0x110A };
    sim.load(loop);
    SignalLog log(sim);
    sim.go();
    EXPECT_EQ(sim.executed, loop);
    // Both state changes are logged by the time go() returns: one for the start of the run, one
    // for its end.
    EXPECT_EQ(log.lines, (Lines { "state 3", "state 4" }));
    EXPECT_TRUE(sim.isStopped());
    EXPECT_EQ(sim.cycleCount(), 10u);
    EXPECT_EQ(countsOf(sim),
        (std::map<uint32_t, uint32_t> { { 0x1100, 1 }, { 0x1102, 3 }, { 0x1104, 3 }, { 0x1106, 1 },
            { 0x1108, 1 }, { 0x110A, 1 } }));
    // Trace buffer of 8 without wrapping: the ninth and tenth records are dropped.
    auto trace = traceOf(sim);
    ASSERT_EQ(trace.size(), 8u);
    EXPECT_EQ(trace.front().first, 0x1100u);
    // 0x1106 is the eighth entry of the loop, the last that fits.
    EXPECT_EQ(trace.back().first, 0x1106u);

    sim.resetTrace();
    // With wrapping, ten records in a buffer of eight overwrite the oldest two, 0x1100 and 0x1102.
    // The trace then begins with the third entry, 0x1104, and ends with the tenth.
    sim.setTraceWrapOnFull(true);
    sim.load(loop);
    sim.go();
    trace = traceOf(sim);
    ASSERT_EQ(trace.size(), 8u);
    EXPECT_EQ(trace.front().first, 0x1104u);
    EXPECT_EQ(trace.back().first, 0x110Au);

    sim.resetExecutionCounts();
    EXPECT_TRUE(countsOf(sim).empty());
    sim.disconnect();
    EXPECT_EQ(sim.cycleCount(), 0u);
    // A second disconnect must be accepted and change nothing.
    sim.disconnect();
    EXPECT_FALSE(sim.isConnected());
}

TEST(SimulatedMonitor, ExecuteBreakpointStopsAndResumes)
{
    ScriptedSimulator sim;
    sim.connect();
    sim.load({ 0x1100, 0x1102, 0x1104, 0x1102, 0x1104, 0x1106 });
    BreakpointDescription b = executeAt(0x1104);
    ASSERT_TRUE(sim.addBreakpoint(&b));
    EXPECT_EQ(sim.breakpointCount(), 1);

    sim.go();
    // An execute breakpoint stops before its instruction: 0x1104 is the current PC but is not in
    // the executed list.
    EXPECT_EQ(sim.executed, (std::vector<uint32_t> { 0x1100, 0x1102 }));
    EXPECT_EQ(sim.hitBreakpoint(), &b);
    EXPECT_EQ(sim.registers.pc(), 0x1104u);
    // Going on from the breakpoint does not stop at the same PC again.
    sim.go();
    EXPECT_EQ(sim.executed, (std::vector<uint32_t> { 0x1100, 0x1102, 0x1104, 0x1102 }));
    EXPECT_EQ(sim.hitBreakpoint(), &b);

    // Removing the breakpoint that stopped the processor leaves a non-null handle until
    // the next run.
    EXPECT_TRUE(sim.removeBreakpoint(&b));
    EXPECT_EQ(sim.breakpointCount(), 0);
    // The description may be gone after removal, so the monitor reports a placeholder instead of
    // its pointer. Callers can still tell that a breakpoint caused the stop, but must not treat
    // the handle as a description.
    EXPECT_EQ(sim.hitBreakpoint(), SimulatedHMonitor::removedBreakpointHandle());
    EXPECT_NE(sim.hitBreakpoint(), nullptr);
    sim.go();
    EXPECT_EQ(sim.hitBreakpoint(), nullptr);
    // The last run executes the remaining 0x1104 and 0x1106 without a stop, making six in total.
    EXPECT_EQ(sim.executed.size(), 6u);
}

TEST(SimulatedMonitor, SkipCountsAndOutsideRanges)
{
    struct Case {
        const char* what;
        BreakpointDescription breakpoint;
        std::vector<size_t> stops; // executed-instruction counts at each stop
    };
    BreakpointDescription skip3 = executeAt(0x1102);
    skip3.skipCount = 3;
    BreakpointDescription outside = executeAt(0x1100, 0x10);
    // Matches any PC that is not in 0x1100 to 0x110F. The script leaves that range at 0x2000,
    // after eight instructions, and is still outside at 0x2002, after nine.
    outside.outside = true;
    BreakpointDescription disabled = executeAt(0x1102);
    disabled.enabled = false;
    const Case cases[] = {
        // 0x1102 is executed at steps 1, 3, 5, 7: the third match stops, and every one after.
        { "skip count 3", skip3, { 5, 7 } },
        { "outside", outside, { 8, 9 } },
        { "disabled", disabled, {} },
    };
    for (const Case& c : cases) {
        ScriptedSimulator sim;
        sim.connect();
        sim.load(
            { 0x1100, 0x1102, 0x1104, 0x1102, 0x1104, 0x1102, 0x1108, 0x1102, 0x2000, 0x2002 });
        // The cases are const, while addBreakpoint() takes a pointer to a description that the
        // monitor may change, as chaining does with enabled. Each run therefore works on its own
        // copy.
        BreakpointDescription b = c.breakpoint;
        sim.addBreakpoint(&b);
        std::vector<size_t> stops;
        // The limit of ten runs keeps a breakpoint that stops forever at one PC from hanging the
        // test. A run that ends because the script is used up has no hit breakpoint and adds no
        // stop.
        for (int run = 0; run < 10 && sim.next < sim.pcs.size(); ++run) {
            sim.go();
            if (sim.hitBreakpoint())
                stops.push_back(sim.executed.size());
        }
        EXPECT_EQ(stops, c.stops) << c.what;
    }
}

TEST(SimulatedMonitor, ExecuteBreakpointsStopWhereTheyCoverAndNowhereElse)
{
    // Each program counter runs once; a case lists the ones it stops at.
    const std::vector<uint32_t> pcs = { 0x1100, 0x113F, 0x1140, 0x117F, 0x1180, 0x11C0, 0x11C1,
        0xFFFFE, 0x100000, 0x100001, 0x2000 };
    struct Case {
        const char* what;
        std::vector<BreakpointDescription> breakpoints;
        // Breakpoints removed again before the run, by index.
        std::vector<size_t> removed;
        std::vector<uint32_t> stops;
    };
    // The first range starts at 0x113F and has size 0x82, so its last address is 0x11C0 and 0x11C1
    // must not stop. The second covers 0xFFFFE to 0x100000 and leaves out 0x100001. In the last
    // case the removed range 0x1100 to 0x1140 shares its final address with the other breakpoint,
    // which must go on stopping there.
    const Case cases[] = {
        { "a range across whole and partial words", { executeAt(0x113F, 0x82) }, {},
            { 0x113F, 0x1140, 0x117F, 0x1180, 0x11C0 } },
        { "a range that reaches beyond the marked addresses", { executeAt(0xFFFFE, 3) }, {},
            { 0xFFFFE, 0x100000 } },
        { "one beyond them", { executeAt(0x100001) }, {}, { 0x100001 } },
        { "two at one address, one removed", { executeAt(0x1140), executeAt(0x1140) }, { 0 },
            { 0x1140 } },
        { "the only one removed", { executeAt(0x1140) }, { 0 }, {} },
        { "removed where another covers", { executeAt(0x1100, 0x41), executeAt(0x1140) }, { 0 },
            { 0x1140 } },
    };
    for (const Case& c : cases) {
        ScriptedSimulator sim;
        sim.connect();
        sim.load(pcs);
        // Copied in full before any address is taken: the monitor is given pointers to the
        // elements, so the vector must not grow afterwards.
        std::vector<BreakpointDescription> breakpoints = c.breakpoints;
        for (BreakpointDescription& b : breakpoints)
            sim.addBreakpoint(&b);
        for (size_t index : c.removed)
            sim.removeBreakpoint(&breakpoints[index]);
        std::vector<uint32_t> stops;
        // Allows one run more than there are program counters, enough for a stop at each of them
        // plus the run to the end.
        for (size_t run = 0; run <= pcs.size() && sim.next < sim.pcs.size(); ++run) {
            sim.go();
            if (sim.hitBreakpoint())
                stops.push_back(sim.registers.pc());
        }
        EXPECT_EQ(stops, c.stops) << c.what;
    }
}

TEST(SimulatedMonitor, ChainedBreakpointArmsItsSuccessor)
{
    ScriptedSimulator sim;
    sim.connect();
    sim.load({ 0x1100, 0x1102, 0x1104, 0x1106, 0x1100, 0x1102 });
    BreakpointDescription a = executeAt(0x1102);
    BreakpointDescription b = executeAt(0x1100);
    // B starts disabled; otherwise the very first instruction at 0x1100 would already stop the
    // run.
    b.enabled = false;
    b.chainedFrom = &a;
    sim.addBreakpoint(&a);
    sim.addBreakpoint(&b);
    EXPECT_TRUE(sim.chainingSupported());
    sim.go();
    // A at 0x1102 arms B and does not stop; B stops at the second visit of 0x1100.
    EXPECT_TRUE(b.enabled);
    EXPECT_EQ(sim.hitBreakpoint(), &b);
    EXPECT_EQ(sim.executed, (std::vector<uint32_t> { 0x1100, 0x1102, 0x1104, 0x1106 }));
}

TEST(SimulatedMonitor, DataBreakpointsCompareMaskedValues)
{
    struct Case {
        const char* what;
        uint32_t condition;
        uint64_t wanted;
        uint64_t mask;
        uint32_t accessSize;
        uint64_t accessValue;
        bool stops;
    };
    // Bits set in the mask are ignored, so 0x12AB matches 0x1200 under mask 0xFF, and mask 0
    // compares every bit of the access. The value is first cut to the access size: with two bytes,
    // 0xFFFF1234 counts as 0x1234. An unknown condition never matches, even when the values are
    // equal.
    const Case cases[] = {
        { "equal", BreakpointDescription::Equal, 0x1234, 0, 2, 0x1234, true },
        { "equal, other value", BreakpointDescription::Equal, 0x1234, 0, 2, 0x1235, false },
        { "masked low byte", BreakpointDescription::Equal, 0x1200, 0xFF, 2, 0x12AB, true },
        { "bits above the size ignored", BreakpointDescription::Equal, 0x1234, 0, 2, 0xFFFF1234,
            true },
        { "not equal", BreakpointDescription::NotEqual, 0x1234, 0, 2, 0x1235, true },
        { "less or equal", BreakpointDescription::LessOrEqual, 0x100, 0, 2, 0x100, true },
        { "less or equal, above", BreakpointDescription::LessOrEqual, 0x100, 0, 2, 0x101, false },
        { "greater or equal", BreakpointDescription::GreaterOrEqual, 0x100, 0, 2, 0x101, true },
        { "unknown condition", 9, 0x100, 0, 2, 0x100, false },
    };
    for (const Case& c : cases) {
        ScriptedSimulator sim;
        sim.connect();
        sim.load({ 0x1100, 0x1102, 0x1104 });
        sim.hooks[0x1102] = [&](ScriptedSimulator& s) {
            // The final argument is true for a read and false for a write, so this access can
            // trigger the Write breakpoint below.
            s.checkMemoryAccess(0x0200, c.accessSize, c.accessValue, false);
        };
        BreakpointDescription b;
        b.kind = BreakpointDescription::Write;
        b.address = 0x0200;
        b.size = 2;
        b.compareValue = true;
        b.condition = c.condition;
        b.value = c.wanted;
        b.mask = c.mask;
        sim.addBreakpoint(&b);
        sim.go();
        // A data breakpoint stops after the instruction that made the access.
        EXPECT_EQ(sim.hitBreakpoint() == &b, c.stops) << c.what;
        // The access happens in the second of three instructions, so a hit leaves two executed and
        // a miss lets all three run.
        EXPECT_EQ(sim.executed.size(), c.stops ? 2u : 3u) << c.what;
    }
}

TEST(SimulatedMonitor, DataBreakpointKindsAndRanges)
{
    ScriptedSimulator sim;
    sim.connect();
    sim.load({ 0x1100, 0x1102, 0x1104, 0x1106 });
    // Lies inside the range 0x0200 to 0x021F but is a write, so the Read breakpoint must let it
    // pass; the same access as a read in the next hook stops.
    sim.hooks[0x1100] = [](ScriptedSimulator& s) { s.checkMemoryAccess(0x0210, 1, 5, false); };
    sim.hooks[0x1102] = [](ScriptedSimulator& s) { s.checkMemoryAccess(0x0210, 1, 5, true); };
    sim.hooks[0x1104] = [](ScriptedSimulator& s) { s.checkRegisterAccess(4, 2, 0x55, false); };
    BreakpointDescription read;
    read.kind = BreakpointDescription::Read;
    read.address = 0x0200;
    read.size = 0x20;
    sim.addBreakpoint(&read);
    BreakpointDescription r4;
    r4.kind = BreakpointDescription::Write;
    r4.registerBreakpoint = true;
    // For a register breakpoint the address is the register number, not a memory address.
    r4.address = 4;
    r4.compareValue = true;
    r4.value = 0x55;
    sim.addBreakpoint(&r4);

    sim.go();
    EXPECT_EQ(sim.hitBreakpoint(), &read);
    EXPECT_EQ(sim.executed.size(), 2u);
    sim.go();
    EXPECT_EQ(sim.hitBreakpoint(), &r4);
    EXPECT_EQ(sim.executed.size(), 3u);
}

TEST(SimulatedMonitor, TraceActions)
{
    ScriptedSimulator sim;
    sim.connect();
    sim.load({ 0x1100, 0x1102, 0x1104, 0x1106, 0x1108 });
    sim.hooks[0x1102] = [](ScriptedSimulator& s) { s.checkMemoryAccess(0x0300, 2, 0xBEEF, true); };
    sim.hooks[0x1106] = [](ScriptedSimulator& s) { s.checkMemoryAccess(0x0300, 2, 0xCAFE, true); };
    BreakpointDescription traced;
    traced.kind = BreakpointDescription::Read;
    traced.address = 0x0300;
    traced.size = 2;
    traced.action = BreakpointDescription::Trace;
    sim.addBreakpoint(&traced);
    // Adding a breakpoint with the Trace action switches tracing on and selects its kind by
    // itself; the test has set neither.
    EXPECT_TRUE(sim.traceEnabled());
    EXPECT_EQ(sim.traceKinds(), 4u);
    sim.go();
    EXPECT_EQ(sim.executed.size(), 5u);
    // Data records hold the accessed address and value, not the PC of the instruction. Tracing
    // does not stop the run, so all five instructions are executed.
    EXPECT_EQ(traceOf(sim),
        (std::vector<std::pair<uint32_t, uint32_t>> { { 0x300, 0xBEEF }, { 0x300, 0xCAFE } }));

    // Trace on at 0x1102, off at 0x1106: only the instructions between are recorded.
    ScriptedSimulator sim2;
    sim2.connect();
    sim2.setTraceKinds(SimulatedHMonitor::TraceInstructions);
    sim2.load({ 0x1100, 0x1102, 0x1104, 0x1106, 0x1108 });
    BreakpointDescription on = executeAt(0x1102);
    on.action = BreakpointDescription::TraceOn;
    BreakpointDescription off = executeAt(0x1106);
    off.action = BreakpointDescription::TraceOff;
    sim2.addBreakpoint(&on);
    sim2.addBreakpoint(&off);
    sim2.go();
    EXPECT_EQ(sim2.executed.size(), 5u);
    // Both actions take effect before their instruction is recorded: 0x1102 is in the trace,
    // 0x1106 is not. Instruction records carry 0 as data.
    EXPECT_EQ(traceOf(sim2),
        (std::vector<std::pair<uint32_t, uint32_t>> { { 0x1102, 0 }, { 0x1104, 0 } }));
    EXPECT_FALSE(sim2.traceEnabled());
}

TEST(SimulatedMonitor, JumpsAreTracedWithTheirKind)
{
    ScriptedSimulator sim;
    sim.connect();
    sim.setTraceEnabled(true);
    sim.setTraceKinds(SimulatedHMonitor::TraceJumps);
    sim.load({ 0x1100, 0x1102, 0x1200 });
    // The jump is recorded while the PC is still 0x1102, so the trace shows where the jump came
    // from, not its target 0x1200.
    sim.hooks[0x1102] = [](ScriptedSimulator& s) { s.recordJump(); };
    sim.go();
    EXPECT_EQ(traceOf(sim), (std::vector<std::pair<uint32_t, uint32_t>> { { 0x1102, 0 } }));
    EXPECT_EQ(sim.traceSupported(), 0x0Bu);
}

TEST(SimulatedMonitor, BuiltinBreakpointsStopOnEnabledReasons)
{
    ScriptedSimulator sim;
    sim.connect();
    sim.load({ 0x1100, 0x1102, 0x1104, 0x1106 });
    sim.hooks[0x1102]
        = [](ScriptedSimulator& s) { s.reason(SimulatedHMonitor::UnsupportedOpcode, 0x1102); };
    sim.go();
    // Not enabled: the error is recorded but the run goes on.
    EXPECT_EQ(sim.executed.size(), 4u);
    uint32_t datum = 0;
    EXPECT_EQ(sim.hitBuiltinBreakpointName(&datum), nullptr);

    sim.setBuiltinBreakpointEnabled("Unsupported opcode", true);
    sim.load({ 0x1100, 0x1102, 0x1104, 0x1106 });
    sim.executed.clear();
    sim.go();
    // The instruction that reports the error still completes; the stop follows it, with the PC
    // already moved on to 0x1104.
    EXPECT_EQ(sim.executed.size(), 2u);
    EXPECT_STREQ(sim.hitBuiltinBreakpointName(&datum), "Unsupported opcode");
    EXPECT_EQ(datum, 0x1102u);
    EXPECT_EQ(sim.stopReasonText(), QStringLiteral("Unsupported opcode"));

    // "Misc error" carries its own text.
    sim.setBuiltinBreakpointEnabled("Misc error", true);
    sim.hooks[0x1104] = [](ScriptedSimulator& s) {
        s.reason(SimulatedHMonitor::MiscError, 7, QStringLiteral("stack overflow"));
    };
    // Continues at 0x1104, whose hook reports the next error. For "Misc error" the name returned
    // is the text given with the reason, and the datum is passed through unchanged.
    sim.go();
    EXPECT_STREQ(sim.hitBuiltinBreakpointName(&datum), "stack overflow");
    EXPECT_EQ(datum, 7u);

    // Clearing the program also switches off the builtin breakpoints and forgets the last stop
    // reason.
    sim.clearProgram();
    EXPECT_FALSE(sim.isBuiltinBreakpointEnabled("Misc error"));
    EXPECT_EQ(sim.hitBuiltinBreakpointName(&datum), nullptr);
}

TEST(SimulatedMonitor, StepStartAndReset)
{
    ScriptedSimulator sim;
    sim.connect();
    sim.load({ 0x1100, 0x1102, 0x1104 });
    BreakpointDescription b = executeAt(0x1100);
    sim.addBreakpoint(&b);
    sim.step();
    // A step ignores breakpoints.
    EXPECT_EQ(sim.executed, std::vector<uint32_t> { 0x1100 });
    EXPECT_EQ(sim.hitBreakpoint(), nullptr);
    EXPECT_FALSE(sim.waitForStop(0, 1000, 0));

    // Also removes the breakpoint at 0x1100, so the runs below are not interrupted.
    sim.clearProgram();
    EXPECT_EQ(sim.breakpointCount(), 0);
    sim.load({ 0x1100, 0x1102, 0x1104 });
    sim.executed.clear();
    // start() replaces the loaded PC 0x1100 by 0x1180 and runs. The script index is still 0, so
    // execution goes on with the second entry, 0x1102.
    sim.start(0x1180, false);
    EXPECT_EQ(sim.executed, (std::vector<uint32_t> { 0x1180, 0x1102, 0x1104 }));

    sim.executed.clear();
    sim.load({ 0x1100, 0x1102 });
    // Passing true holds the processor in reset: the cycles are cleared, yet nothing runs until
    // reset(false) releases it and the two loaded instructions execute.
    EXPECT_TRUE(sim.reset(true));
    EXPECT_TRUE(sim.isResetPending());
    EXPECT_EQ(sim.cycleCount(), 0u);
    EXPECT_TRUE(sim.executed.empty());
    EXPECT_TRUE(sim.reset(false));
    EXPECT_EQ(sim.executed.size(), 2u);
}

TEST(SimulatedMonitor, PeripheralScriptIsLoadedAtConnect)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("peripherals.js"));
    {
        // The inner scope closes the file, and so flushes it, before connect() reads it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("function reset() {}");
    }
    ScriptedSimulator sim;
    sim.setPeripheralFile(path);
    sim.connect();
    // Not enabled: nothing is loaded.
    EXPECT_TRUE(sim.peripheralText.isNull());
    sim.disconnect();

    // Must be set before connect(), since that is when the script is read.
    EXPECT_TRUE(sim.setProperty("enablePeripheralFile", true));
    sim.connect();
    // The text arrives with a newline at its end that the file does not have.
    EXPECT_EQ(sim.peripheralText, QStringLiteral("function reset() {}\n"));
    sim.resetCore();
    EXPECT_EQ(sim.peripheralResets, 1);
    sim.disconnect();

    ScriptedSimulator missing;
    missing.setPeripheralFileEnabled(true);
    missing.setPeripheralFile(dir.filePath(QStringLiteral("none.js")));
    // A script that cannot be found does not prevent the connection; no peripherals are created.
    missing.connect();
    EXPECT_TRUE(missing.isConnected());
    EXPECT_TRUE(missing.peripheralText.isNull());
}

TEST(SimulatedMonitor, PropertiesAndCapabilities)
{
    ScriptedSimulator sim;
    EXPECT_EQ(sim.capabilities(), 0x2BFu);
    EXPECT_EQ(sim.property("traceBufferSize").toInt(), 8);
    EXPECT_TRUE(sim.setProperty("traceBufferSize", 3));
    EXPECT_EQ(sim.traceBufferSize(), 3);
    EXPECT_TRUE(sim.setProperty("peripheralFile", QStringLiteral("$(VindleDir)/x.js")));
    // The path comes back exactly as it was set, with the variable not expanded.
    EXPECT_EQ(sim.peripheralFile(), QStringLiteral("$(VindleDir)/x.js"));
    const auto& infos = sim.propertyInfos();
    ASSERT_TRUE(infos.contains(QStringLiteral("jumpCountEnabled")));
    EXPECT_EQ(
        infos[QStringLiteral("traceBufferSize")].shortName, QStringLiteral("Trace Buffer Size"));
    EXPECT_EQ(infos[QStringLiteral("enablePeripheralFile")].group, QStringLiteral("Peripherals"));
    EXPECT_EQ(sim.executionCountsSupported(), 1u);
    EXPECT_TRUE(sim.executionCountsEnabled());
}

TEST(SimulatedMonitor, FailingInstructionLeavesTheProcessorStopped)
{
    ScriptedSimulator sim;
    sim.connect();
    sim.load({ 0x1100, 0x1102, 0x1104 });
    // The read at 0x200000 makes the test memory throw, which ends the instruction halfway
    // through.
    sim.hooks[0x1102] = [](ScriptedSimulator& s) { s.memory.readUint8(0x200000); };
    SignalLog log(sim);
    EXPECT_THROW(sim.go(), HException);
    EXPECT_TRUE(sim.isStopped());
    // The exception leaves go(), but the change to the stopped state is still signalled first, so
    // listeners do not go on showing a running processor.
    EXPECT_EQ(log.lines, (Lines { "state 3", "state 4" }));
    // The simulator stays usable: the failed instruction, whose PC never moved on, runs
    // again.
    sim.hooks.clear();
    log.lines.clear();
    sim.go();
    EXPECT_EQ(sim.executed, (std::vector<uint32_t> { 0x1100, 0x1102, 0x1102 }));
    EXPECT_EQ(log.lines, (Lines { "state 3", "state 4" }));
}
