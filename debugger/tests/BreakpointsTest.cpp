// Breakpoints through the debugger: records made from expressions, source lines and
// addresses, and the simulator evaluating them on a has-built program whose counter is
// bumped from nested calls.

#include "SimulatorProgram.h"

#include "core/HException.h"
#include "debugger/ZelkBreakpoint.h"

#include <gtest/gtest.h>

namespace {

constexpr auto source = SymbolicDebuggerInterface::sourceMode;
const QString counterC = QStringLiteral("counter.c");

ZelkBreakpoint* zelk(DebuggerBreakpoint* breakpoint)
{
    return static_cast<ZelkBreakpoint*>(breakpoint);
}

class BreakpointsCounter : public SimulatorProgram {
protected:
    BreakpointsCounter()
        : SimulatorProgram("breakpoints_counter.s", "plain")
    {
    }

    void SetUp() override
    {
        SimulatorProgram::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        simulator.dataMemoryInterface()->writeUint16(address("total"), 0);
        live().setPC(address("main"));
    }

    uint32_t line(int number) { return debugger.addressOfLine(source, nullptr, counterC, number); }
    uint32_t pc() { return live().pc(); }
    uint16_t total() { return simulator.dataMemoryInterface()->readUint16(address("total")); }

    // Lets the program run on and waits for the one stop it reports.
    bool go()
    {
        return stopCounter.run([this] {
            debugger.go();
            return true;
        });
    }

    DebuggerBreakpoint* addressBreakpoint(const char* expression, int count = 0)
    {
        return debugger.setAddressBreakpoint(DebugContext {}, QString::fromLatin1(expression), 0,
            false, true, 0, 0, count, false, false);
    }

    StopCounter stopCounter { debugger };
};

TEST_F(BreakpointsCounter, RecordsMadeFromExpressions)
{
    struct Case {
        const char* expression;
        int size;
        bool autoTrigger;
        int trigger;
        uint32_t address;
        uint32_t expectedSize;
        uint32_t kind;
        bool isRegister;
        const char* rangeText;
    };
    constexpr auto execute = BreakpointDescription::Execute;
    constexpr auto read = BreakpointDescription::Read;
    constexpr auto write = BreakpointDescription::Write;
    const uint32_t bump = address("bump");
    const Case cases[] = {
        // A function is code: one byte to execute, whatever size was asked.
        { "bump", 4, true, 0, bump, 1, execute, false, "0xf000" },
        // A variable in BSS is watched for writes over its size.
        { "total", 0, true, 0, 0x200, 2, write, false, "0x200-0x201" },
        { "total", 1, true, 0, 0x200, 1, write, false, "0x200" },
        // A plain number takes the kind of the program's memory it lies in.
        { "0xf002", 0, true, 0, 0xF002, 1, execute, false, "0xf002" },
        // A literal is a value of eight bytes; that is the size it gives.
        { "0x0200", 0, true, 0, 0x200, 8, write, false, "0x200-0x207" },
        { "0x1000", 2, true, 0, 0x1000, 2, execute, false, "0x1000-0x1001" },
        // Without the automatic trigger the caller's numbers are read and write swapped.
        { "total", 0, false, 1, 0x200, 2, write, false, "0x200-0x201" },
        { "total", 0, false, 2, 0x200, 2, read, false, "0x200-0x201" },
        { "total", 0, false, 7, 0x200, 2, execute, false, "0x200-0x201" },
        // A register is watched for writes; the address is its number.
        { "r5", 0, true, 0, 5, 2, write, true, "0x5-0x6" },
        { "@r5", 0, false, 2, 5, 2, read, true, "0x5-0x6" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        DebuggerBreakpoint* handle
            = debugger.setAddressBreakpoint(DebugContext {}, QString::fromLatin1(c.expression),
                c.size, false, c.autoTrigger, c.trigger, 0, 3, false, false);
        ASSERT_NE(handle, nullptr);
        const BreakpointDescription& record = zelk(handle)->record;
        EXPECT_EQ(record.address, c.address);
        EXPECT_EQ(record.size, c.expectedSize);
        EXPECT_EQ(record.kind, c.kind);
        EXPECT_EQ(record.registerBreakpoint, c.isRegister);
        EXPECT_EQ(record.skipCount, 3u);
        EXPECT_EQ(handle->rangeText(), QString::fromLatin1(c.rangeText));
        EXPECT_EQ(handle->currentCount(), 3);
        EXPECT_EQ(simulator.breakpointCount(), 1);
        debugger.deleteBreakpoint(handle);
        EXPECT_EQ(simulator.breakpointCount(), 0);
    }
}

TEST_F(BreakpointsCounter, RegisterWidthComesFromTheContext)
{
    auto sizeOfR5 = [&](FrameContext* frame) {
        DebuggerBreakpoint* handle = debugger.setAddressBreakpoint(DebugContext { frame, {}, 0 },
            QStringLiteral("r5"), 0, false, true, 0, 0, 0, false, false);
        const uint32_t size = handle ? zelk(handle)->record.size : 0;
        debugger.deleteBreakpoint(handle);
        return size;
    };
    EXPECT_EQ(sizeOfR5(nullptr), 2u);
    debugger.setContextFromTarget();
    EXPECT_EQ(sizeOfR5(debugger.frame(0)), 2u);
    // A frame from an earlier stop is no longer followed: the innermost frame stands in.
    MSP430Registers wide(true);
    FrameContext earlier { &wide, false };
    EXPECT_EQ(sizeOfR5(&earlier), 2u);
    // An MSP430X register context holds 20-bit registers in three bytes.
    debugger.setNewContext(1);
    EXPECT_EQ(sizeOfR5(debugger.frame(0)), 3u);
}

TEST_F(BreakpointsCounter, ErrorsNameWhatIsWrong)
{
    struct Case {
        const char* expression;
        const char* message;
    };
    const Case cases[] = {
        { "", "Invalid expression" },
        { "1 +", "Invalid expression" },
        { "bump junk", "Invalid expression" },
        { "\"bump\"", "Expression has no address" },
        { "1 == 1", "Expression has no address" },
        { "nosuch", "nosuch symbol not found" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        try {
            addressBreakpoint(c.expression);
            ADD_FAILURE() << "no error";
        } catch (const HException& error) {
            EXPECT_EQ(error.message, c.message);
        }
        try {
            debugger.setDataBreakpoint(DebugContext {}, QString::fromLatin1(c.expression), 0, 0, 0,
                0, 0, true, 0, 0, 0, 0);
            ADD_FAILURE() << "no error";
        } catch (const HException& error) {
            EXPECT_EQ(error.message, c.message);
        }
    }
    try {
        debugger.setSourceBreakpoint(source, nullptr, counterC, 1, false, false, 0, 0);
        ADD_FAILURE() << "no error";
    } catch (const HException& error) {
        EXPECT_EQ(error.message, "No code for breakpoint");
    }
    EXPECT_EQ(simulator.breakpointCount(), 0);
}

TEST_F(BreakpointsCounter, SourceLineStopsThereAndIsFoundAgain)
{
    DebuggerBreakpoint* atLine7
        = debugger.setSourceBreakpoint(source, nullptr, counterC, 7, false, false, 0, 0);
    ASSERT_NE(atLine7, nullptr);
    // The same line again, or a breakpoint on its address, is the same breakpoint.
    EXPECT_EQ(
        debugger.setSourceBreakpoint(source, nullptr, counterC, 7, true, false, 0, 0), atLine7);
    EXPECT_FALSE(zelk(atLine7)->temporary);

    struct Find {
        int line;
        bool hasCode;
        DebuggerBreakpoint* found;
    };
    const Find finds[] = { { 7, true, atLine7 }, { 6, true, nullptr }, { 1, false, nullptr } };
    for (const Find& f : finds) {
        SCOPED_TRACE(f.line);
        DebuggerBreakpoint* found = atLine7;
        EXPECT_EQ(debugger.findBreakpoint(source, nullptr, counterC, f.line, found), f.hasCode);
        EXPECT_EQ(found, f.found);
    }

    ASSERT_TRUE(go());
    EXPECT_EQ(pc(), line(7));
    EXPECT_EQ(total(), 2);
    EXPECT_EQ(debugger.hitBreakpoint(), atLine7);
    // A breakpoint the user set stays after its stop.
    EXPECT_EQ(simulator.breakpointCount(), 1);
}

TEST_F(BreakpointsCounter, SkipCountLetsHitsPass)
{
    DebuggerBreakpoint* atBump = addressBreakpoint("bump", 2);
    ASSERT_NE(atBump, nullptr);
    EXPECT_EQ(atBump->currentCount(), 2);
    ASSERT_TRUE(go());
    EXPECT_EQ(pc(), address("bump"));
    // The targets count down to the hit that stops: the second entry of bump, after the
    // first has bumped the counter. The handle shows the count the target left.
    EXPECT_EQ(atBump->currentCount(), 0);
    EXPECT_EQ(total(), 1);
}

TEST_F(BreakpointsCounter, DataValueStopsTheWriteOfThatValue)
{
    DebuggerBreakpoint* third = debugger.setDataBreakpoint(
        DebugContext {}, QStringLiteral("total"), 0, 3, 0, 0, 0, true, 0, 0, 0, 0);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(zelk(third)->record.kind, uint32_t(BreakpointDescription::Write));
    EXPECT_TRUE(zelk(third)->record.compareValue);
    ASSERT_TRUE(go());
    EXPECT_EQ(total(), 3);
    // The stop is after the instruction that wrote it, in the third call of bump.
    EXPECT_EQ(pc(), line(4));
    EXPECT_EQ(debugger.hitBreakpoint(), third);
}

TEST_F(BreakpointsCounter, ChainedBreakpointWaitsForItsPredecessor)
{
    DebuggerBreakpoint* atTwice = addressBreakpoint("twice");
    DebuggerBreakpoint* atBump = addressBreakpoint("bump");
    ASSERT_TRUE(atTwice && atBump);
    debugger.chainBreakpoint(atBump, atTwice);
    EXPECT_FALSE(zelk(atBump)->record.enabled);
    EXPECT_EQ(zelk(atBump)->record.chainedFrom, &zelk(atTwice)->record);

    // bump's first call, from main, passes; twice arms the breakpoint in bump instead of
    // stopping, and its first call of bump stops.
    ASSERT_TRUE(go());
    EXPECT_EQ(pc(), address("bump"));
    EXPECT_EQ(total(), 1);
    EXPECT_EQ(debugger.hitBreakpoint(), atBump);

    // Unchained again, it stands on its own.
    debugger.chainBreakpoint(atBump, nullptr);
    EXPECT_TRUE(zelk(atBump)->record.enabled);
    EXPECT_EQ(zelk(atBump)->record.chainedFrom, nullptr);
}

TEST_F(BreakpointsCounter, DeletingAPredecessorFreesItsSuccessor)
{
    DebuggerBreakpoint* atTwice = addressBreakpoint("twice");
    DebuggerBreakpoint* atBump = addressBreakpoint("bump");
    ASSERT_TRUE(atTwice && atBump);
    debugger.chainBreakpoint(atBump, atTwice);
    debugger.deleteBreakpoint(atTwice);
    EXPECT_EQ(zelk(atBump)->record.chainedFrom, nullptr);
    EXPECT_TRUE(zelk(atBump)->record.enabled);
    ASSERT_TRUE(go());
    EXPECT_EQ(pc(), address("bump"));
    EXPECT_EQ(total(), 0);
}

TEST_F(BreakpointsCounter, TwoBreakpointsAtOneAddressAreDeletedOneByOne)
{
    DebuggerBreakpoint* first = addressBreakpoint("bump");
    DebuggerBreakpoint* second = addressBreakpoint("bump");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(simulator.breakpointCount(), 2);
    // A source breakpoint on the line there is the first of them, unchanged.
    EXPECT_EQ(debugger.setSourceBreakpoint(source, nullptr, counterC, 3, true, false, 0, 0), first);
    EXPECT_FALSE(zelk(first)->temporary);

    debugger.deleteBreakpoint(first);
    EXPECT_EQ(simulator.breakpointCount(), 1);
    DebuggerBreakpoint* found = nullptr;
    ASSERT_TRUE(debugger.findBreakpoint(source, nullptr, counterC, 3, found));
    EXPECT_EQ(found, second);
    // The one left still stops the program and is reported as the hit.
    ASSERT_TRUE(go());
    EXPECT_EQ(pc(), address("bump"));
    EXPECT_EQ(debugger.hitBreakpoint(), second);

    debugger.deleteBreakpoint(second);
    EXPECT_EQ(simulator.breakpointCount(), 0);
    ASSERT_TRUE(debugger.findBreakpoint(source, nullptr, counterC, 3, found));
    EXPECT_EQ(found, nullptr);
    // A handle already deleted, or from before the program was cleared, is ignored.
    DebuggerBreakpoint* beforeClear = addressBreakpoint("twice");
    debugger.clearProgram();
    debugger.deleteBreakpoint(beforeClear);
    debugger.deleteBreakpoint(second);
    EXPECT_EQ(simulator.breakpointCount(), 0);
}

// ---- A target that cannot chain breakpoints, as the monitor base answers

class NonChainingMonitor : public TestMonitor {
public:
    bool chainingSupported() const override { return HMonitor::chainingSupported(); }
};

TEST(BreakpointsWithoutChaining, ChainingIsRefused)
{
    testApplication();
    NonChainingMonitor monitor;
    monitor.connect();
    TestMainWindow window { &monitor };
    TestDebugger debugger;
    DebuggerBreakpoint* first = debugger.setAddressBreakpoint(
        DebugContext {}, QStringLiteral("0xc000"), 0, false, false, 0, 0, 0, false, false);
    DebuggerBreakpoint* second = debugger.setAddressBreakpoint(
        DebugContext {}, QStringLiteral("0xc004"), 0, false, false, 0, 0, 0, false, false);
    ASSERT_TRUE(first && second);
    for (DebuggerBreakpoint* after : { first, static_cast<DebuggerBreakpoint*>(nullptr) }) {
        try {
            debugger.chainBreakpoint(second, after);
            ADD_FAILURE() << "no error";
        } catch (const HException& error) {
            EXPECT_EQ(error.message, "Chaining not supported");
        }
    }
    EXPECT_TRUE(zelk(second)->record.enabled);
    EXPECT_EQ(zelk(second)->record.chainedFrom, nullptr);
    debugger.deleteBreakpoint(first);
    debugger.deleteBreakpoint(second);
    EXPECT_EQ(monitor.breakpointCount(), 0);
}

// ---- A target that keeps its breakpoints over a cleared program, as a probe keeps the
// triggers it was given: only the debugger can take them out

class KeepingMonitor : public TestMonitor {
public:
    void clearProgram() override { }
};

TEST(BreakpointsOfAClearedProgram, AreTakenOutOfTheTarget)
{
    testApplication();
    KeepingMonitor monitor;
    monitor.connect();
    TestMainWindow window { &monitor };
    TestDebugger debugger;
    ASSERT_TRUE(debugger.setAddressBreakpoint(
        DebugContext {}, QStringLiteral("0xc000"), 0, false, false, 0, 0, 0, false, false));
    ASSERT_TRUE(debugger.setAddressBreakpoint(
        DebugContext {}, QStringLiteral("0x0200"), 2, false, false, 1, 0, 0, false, false));
    ASSERT_TRUE(debugger.setAddressBreakpoint(
        DebugContext {}, QStringLiteral("0xc004"), 0, false, false, 0, 0, 0, false, true));
    ASSERT_EQ(monitor.breakpointCount(), 3);
    // The records the target held are gone with their handles: it must not keep them.
    debugger.clearProgram();
    EXPECT_EQ(monitor.breakpointCount(), 0);
    EXPECT_EQ(monitor.hitBreakpoint(), nullptr);
}

} // namespace
