// Stepping through the debugger on the simulator: a has-built program with nested calls
// is run to a line, stepped into, over and out of, and moved with set next statement,
// and every stop must land where a user at the source expects it.

#include "SimulatorProgram.h"

#include "debugger/ZelkBreakpoint.h"
#include "testsupport/Oracles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Mode = SymbolicDebuggerInterface::debugMode;
constexpr Mode source = SymbolicDebuggerInterface::sourceMode;
constexpr Mode interlisting = SymbolicDebuggerInterface::interlistingMode;
constexpr Mode disassembly = SymbolicDebuggerInterface::disassemblyMode;
const QString nestedC = QStringLiteral("nested.c");

class SteppingNested : public SimulatorProgram {
protected:
    SteppingNested()
        : SimulatorProgram("stepping_nested.s", "plain")
    {
    }

    // With code bytes in the load file, so that a step decodes from the file.
    void SetUp() override { load("plain", nullptr, true); }

    uint32_t line(int number) { return debugger.addressOfLine(source, nullptr, nestedC, number); }
    uint32_t pc() { return live().pc(); }
    uint16_t total() { return simulator.dataMemoryInterface()->readUint16(address("total")); }

    bool run(const std::function<bool()>& operation) { return stopCounter.run(operation); }

    bool runToLine(int number)
    {
        return run([&] {
            debugger.setSourceBreakpoint(source, nullptr, nestedC, number, true, false, 0, 0);
            debugger.go();
            return true;
        });
    }

    bool startAtMain(int number)
    {
        simulator.dataMemoryInterface()->writeUint16(address("total"), 0);
        live().setPC(address("main"));
        return runToLine(number);
    }

    StopCounter stopCounter { debugger };
};

TEST_F(SteppingNested, RunToCursorStepIntoOverAndOut)
{
    ASSERT_TRUE(startAtMain(11));
    ASSERT_EQ(pc(), line(11));

    enum Operation { into, over, out };
    struct Case {
        const char* what;
        Operation operation;
        Mode mode;
        std::function<uint32_t()> expectedPC;
        uint16_t expectedTotal;
    };
    const uint32_t afterSpinCall = address("spin") + 4;
    const Case cases[] = {
        { "into the call of middle", into, source, [&] { return line(6); }, 0 },
        { "into the call of leaf", into, source, [&] { return line(3); }, 0 },
        { "out of leaf", out, source, [&] { return line(7); }, 1 },
        { "over an addition in the listing", over, interlisting, [&] { return line(8); }, 3 },
        { "over the return of middle", over, source, [&] { return line(12); }, 3 },
        { "over the loop's first move", over, source, [&] { return address("spin"); }, 3 },
        { "over a call", over, source, [&] { return afterSpinCall; }, 4 },
        { "one instruction", into, disassembly, [&] { return address("spinTest"); }, 4 },
        { "a jump taken by the flags", into, source, [&] { return address("spin"); }, 4 },
        { "into leaf again", into, source, [&] { return line(3); }, 4 },
        { "out to the caller's next instruction", out, source, [&] { return afterSpinCall; }, 5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool stopped = run([&] {
            switch (c.operation) {
            case into:
                return debugger.stepInto(c.mode);
            case over:
                return debugger.stepOver(c.mode);
            case out:
                return debugger.stepOut(c.mode);
            }
            return false;
        });
        ASSERT_TRUE(stopped);
        EXPECT_EQ(pc(), c.expectedPC());
        EXPECT_EQ(total(), c.expectedTotal);
        // Every step's breakpoint is gone once its stop is taken.
        EXPECT_EQ(simulator.breakpointCount(), 0);
        EXPECT_TRUE(debugger.isStopped());
    }
}

TEST_F(SteppingNested, SetNextStatement)
{
    ASSERT_TRUE(startAtMain(11));
    int handle = 0;
    struct Case {
        const char* what;
        void* handle;
        int line;
        bool moved;
    };
    const Case cases[] = {
        { "no editor handle", nullptr, 13, false },
        { "a line without code", &handle, 1, false },
        { "a line past the file's end", &handle, 99, false },
        { "a line with code", &handle, 13, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t before = pc();
        simulator.registers()->clearChanged();
        EXPECT_EQ(debugger.setNextStatement(source, c.handle, nestedC, c.line), c.moved);
        EXPECT_EQ(pc(), c.moved ? line(c.line) : before);
        EXPECT_EQ(simulator.registers()->changedMask() & 1u, c.moved ? 1u : 0u);
    }
    // The program goes on from there: middle is skipped, leaf runs once.
    ASSERT_TRUE(run([&] { return debugger.stepOver(source); }));
    EXPECT_EQ(pc(), line(14));
    EXPECT_EQ(total(), 1);
}

TEST_F(SteppingNested, SourceStepWhereNoLineIsOneInstruction)
{
    ASSERT_TRUE(startAtMain(11));
    // Past the program's code there is no line: a source step is one instruction.
    const uint32_t outside = address("idle") + 0x10;
    simulator.programMemoryInterface()->writeUint16(outside, 0x4303); // NOP
    simulator.registers()->setPC(outside);
    debugger.setContextFromTarget();
    ASSERT_TRUE(run([&] { return debugger.stepInto(source); }));
    EXPECT_EQ(pc(), outside + 2);
}

// The four instructions of line 12 as one line, as a compiler places a loop on the line
// of its for statement: the items share the first one's source position.
void joinLoopLine(ZelkModule* module, uint32_t first, uint32_t last)
{
    for (auto& [name, section] : module->sections) {
        for (ZelkFragment* fragment : section->fragments) {
            ZelkLocus* shared = nullptr;
            for (auto it = fragment->items.begin(); it != fragment->items.end();) {
                ZelkInsn* item = *it;
                const bool inLine
                    = item->address >= int32_t(first) && item->address <= int32_t(last);
                auto* locus = dynamic_cast<ZelkLocus*>(item);
                if (inLine && locus && shared && locus->address > int32_t(first)) {
                    it = fragment->items.erase(it);
                    continue;
                }
                if (inLine && locus && !shared)
                    shared = locus;
                if (inLine && !locus && shared)
                    item->locus = shared;
                ++it;
            }
        }
    }
}

class SteppingLoopLine : public SteppingNested {
protected:
    void SetUp() override
    {
        // The addresses are those of the plain build, which this one shares.
        load("plain");
        if (IsSkipped() || HasFatalFailure())
            return;
        const uint32_t first = line(12);
        const uint32_t last = address("spinTest");
        // Without code in the load file: the steps read the code from the target.
        load("loopLine", [=](ZelkModule* m) { joinLoopLine(m, first, last); });
    }
};

TEST_F(SteppingLoopLine, LoopInsideOneLineReArms)
{
    uint32_t start = 0;
    uint32_t length = 0;
    ASSERT_TRUE(debugger.debugInformation()->lineRange(address("spinTest"), start, length));
    ASSERT_EQ(start, line(12));
    ASSERT_EQ(start + length, line(13));

    ASSERT_TRUE(startAtMain(12));
    // Over: the call inside the line and the backward jump keep the step inside the line
    // until the loop has run three times.
    ASSERT_TRUE(run([&] { return debugger.stepOver(source); }));
    EXPECT_EQ(pc(), line(13));
    EXPECT_EQ(total(), 3 + 3);
    EXPECT_EQ(simulator.breakpointCount(), 0);

    // Into: the call inside the line leads into leaf.
    ASSERT_TRUE(debugger.setNextStatement(source, this, nestedC, 12));
    ASSERT_TRUE(run([&] { return debugger.stepInto(source); }));
    EXPECT_EQ(pc(), line(3));
}

TEST_F(SteppingLoopLine, StepOntoAUsersBreakpointLeavesItWhereItWas)
{
    const uint32_t jump = address("spinTest");
    DebuggerBreakpoint* user = debugger.setAddressBreakpoint(
        DebugContext {}, QStringLiteral("spinTest"), 0, false, true, 0, 0, 0, false, false);
    ASSERT_NE(user, nullptr);
    ASSERT_TRUE(startAtMain(12));

    // The step's first stop is the loop's jump, where the user's breakpoint is: the step
    // borrows it, moves it on to the end of the line, and gives it back when it ends.
    ASSERT_TRUE(run([&] { return debugger.stepOver(source); }));
    EXPECT_EQ(pc(), line(13));
    auto* handle = static_cast<ZelkBreakpoint*>(user);
    EXPECT_EQ(handle->record.address, jump);
    EXPECT_FALSE(handle->stepping);
    EXPECT_FALSE(handle->stepOver);
    EXPECT_EQ(simulator.breakpointCount(), 1);
    DebuggerBreakpoint* found = nullptr;
    ASSERT_TRUE(debugger.findBreakpoint(source, nullptr, nestedC, 13, found));
    EXPECT_EQ(found, nullptr);

    // And it still stops the program there.
    ASSERT_TRUE(debugger.setNextStatement(source, this, nestedC, 12));
    ASSERT_TRUE(run([&] {
        debugger.go();
        return true;
    }));
    EXPECT_EQ(pc(), jump);
    EXPECT_EQ(debugger.hitBreakpoint(), user);
}

// ---- The simulator against Debian's mspdebug, one instruction at a time

TEST_F(SteppingNested, OneInstructionStepIntoAgreesWithMspdebug)
{
    ORV_REQUIRE_ORACLE(mspdebugInstalled(), "mspdebug");
    ASSERT_TRUE(startAtMain(11));
    QTemporaryDir dir;
    const QString hexPath = dir.path() + QStringLiteral("/state.hex");

    // Where mspdebug's simulator goes from the simulator's present state: the code, the
    // RAM with the stack, and the registers.
    auto mspdebugPC = [&](std::string& error) -> int64_t {
        std::string image;
        appendTargetHex(image, *simulator.programMemoryInterface(), address("leaf"),
            address("idle") + 2 - address("leaf"));
        appendTargetHex(image, *simulator.programMemoryInterface(), 0x0200, 0x0800);
        image += intelHexEnd();
        if (!writeHexFile(hexPath, image, error))
            return -1;
        uint32_t registers[16];
        for (int r = 0; r < 16; ++r)
            registers[r] = live().value(r);
        return mspdebugPCAfterOneStep(hexPath, registers, error);
    };

    // Calls, additions, returns, moves and the loop's taken and untaken jumps.
    for (int n = 0; n < 25; ++n) {
        SCOPED_TRACE(n);
        std::string error;
        const int64_t theirs = mspdebugPC(error);
        ASSERT_GE(theirs, 0) << error;
        const uint32_t from = pc();
        ASSERT_TRUE(run([&] { return debugger.stepInto(disassembly); }));
        EXPECT_EQ(pc(), uint32_t(theirs)) << std::hex << "from 0x" << from;
    }
    EXPECT_EQ(pc(), address("idle"));

    // A jump to itself never leaves the instruction: the step runs on until the user
    // stops it, and that stop ends it at once.
    QTimer::singleShot(300, &debugger, [this] { debugger.stop(); });
    stopCounter.stops = 0;
    ASSERT_TRUE(debugger.stepInto(disassembly));
    stopCounter.waitForStops();
    EXPECT_EQ(stopCounter.stops, 1);
    EXPECT_EQ(pc(), address("idle"));
    EXPECT_EQ(simulator.breakpointCount(), 0);
}

// ---- Without a target that takes the step's breakpoint

class RefusingMonitor : public TestMonitor {
public:
    bool addBreakpoint(BreakpointDescription*) override { return false; }
};

TEST(SteppingRefused, StepThatCannotPlantItsBreakpointDoesNotRun)
{
    testApplication();
    RefusingMonitor monitor;
    monitor.connect();
    TestMainWindow window { &monitor };
    TestDebugger debugger;
    monitor.registers.setPC(0xC000);
    debugger.setContextFromTarget();
    const Mode modes[] = { source, interlisting, disassembly };
    for (Mode mode : modes) {
        EXPECT_FALSE(debugger.stepInto(mode));
        EXPECT_FALSE(debugger.stepOver(mode));
    }
    // This target shows no call stack: there is no caller to step out to.
    ASSERT_EQ(debugger.frameCount(), 1);
    EXPECT_FALSE(debugger.stepOut(source));
    EXPECT_EQ(monitor.runs, 0);
    EXPECT_EQ(monitor.registers.pc(), 0xC000u);
}

} // namespace
