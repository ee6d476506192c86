/*
 * Drives the debugger's memory, trace and execution count calls against a simulated MSP430 and
 * compares the results with worked tables. The MemoryAccess fixture connects one simulator that
 * the tests reach from two sides: through the debugger, and directly to prepare memory or to
 * confirm that a setting arrived. RecordingDump collects what a display call sends to a memory
 * window. ProgramTrace links a small assembler program, downloads it and runs it, so that
 * addresses can be matched to source lines. Traces and counts are both read by one call that
 * restarts the list and further calls until one returns false.
 */
#include "SimulatorProgram.h"

#include "debugger/MemoryDump.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Mode = SymbolicDebuggerInterface::debugMode;

// What the memory window is told, in order.
class RecordingDump : public MemoryDump {
public:
    // Keeps the header of the latest call and counts the calls, so a test can tell an empty block,
    // one call with zero units, from no block at all.
    void beginDump(uint32_t address, int addressDigits, int unitSize, uint32_t unitCount) override
    {
        ++begins;
        start = address;
        digits = addressDigits;
        unit = unitSize;
        units = unitCount;
    }
    // Appends without clearing, so a dump object serves one display call; a second call would add
    // its values to the first's.
    void dumpValue(uint32_t address, uint64_t value) override
    {
        values.emplace_back(address, value);
    }

    int begins = 0;
    uint32_t start = 0;
    int digits = 0;
    int unit = 0;
    uint32_t units = 0;
    std::vector<std::pair<uint32_t, uint64_t>> values;
};

// The simulator, able to add one execution count at an address outside its memory map, as
// a monitor may report for code it ran that the memory map does not describe.
class CountingSimulator : public MSP430Monitor {
public:
    // Arms the extra entry anew at each restart, then restarts the simulator's own list, which
    // stays untouched until the extra entry has been handed out.
    void firstExecutionCount() override
    {
        outsidePending = addOutsideEntry;
        MSP430Monitor::firstExecutionCount();
    }
    // Puts the extra entry in front of the simulator's own entries. That call does not advance the
    // base list, so the first real count still follows it.
    bool nextExecutionCount(uint32_t* address, uint32_t* count, uint32_t* extra) override
    {
        if (!outsidePending)
            return MSP430Monitor::nextExecutionCount(address, count, extra);
        // Cleared before returning, so one pass yields the entry once; left set, the list would
        // never end.
        outsidePending = false;
        *address = 0x0A00;
        *count = 7;
        *extra = 0;
        return true;
    }

    // Read only in firstExecutionCount(), so a change takes effect at the next restart.
    bool addOutsideEntry = false;

private:
    bool outsidePending = false;
};

// The simulator's default map: peripherals 0x0000-0x01FF, RAM 0x0200-0x09FF,
// information memory 0x1000-0x10FF and main memory 0x1100-0xFFFF, as separate ranges.
class MemoryAccess : public ::testing::Test {
protected:
    // The members are already built when this body runs, so the window and the debugger exist
    // before the simulator connects.
    MemoryAccess()
    {
        testApplication();
        globalMacroTable.setMacro(QStringLiteral("VindleDir"), QStringLiteral(ORV_BUILD_DIR));
        simulator.connect();
    }

    // Writes through the simulator's own interface, so a display test does not depend on the
    // debugger's write path. The vector is taken by value because that gives writeBytes() storage
    // that is not const.
    void putBytes(uint32_t address, std::vector<uint8_t> bytes)
    {
        simulator.programMemoryInterface()->writeBytes(
            address, uint32_t(bytes.size()), bytes.data());
    }

    // Declared before the window, which is given its address: members are built in this order and
    // destroyed in reverse, so the simulator outlives the window.
    CountingSimulator simulator;
    TestMainWindow window { &simulator };
    TestDebugger debugger;
};

// A step that would leave the range stops at that range's first or last byte, and an address in no
// range comes back unchanged. For example 0x09F0 + 0x20 would be 0x0A10, past RAM, and gives
// 0x09FF.
TEST_F(MemoryAccess, AddressArithmeticStaysInsideTheRangeOfTheAddress)
{
    const struct {
        const char* what;
        bool increment;
        uint32_t address;
        uint32_t delta;
        // The wrapping rows catch a check made on the truncated sum: 0xFFF0 + 0xFFFFFFF0 is 0xFFE0
        // in 32 bits, a valid address in the same range but below the start, while 0xFFFF is
        // expected. The rows about neighbouring ranges use results that are mapped too: 0x10F0 +
        // 0x100 is 0x11F0 in main memory, yet the answer stays at 0x10FF.
        uint32_t expected;
    } cases[] = {
        { "inside", true, 0x0900, 0x10, 0x0910 },
        { "to the last byte", true, 0x09F0, 0x0F, 0x09FF },
        { "past the top of RAM", true, 0x09F0, 0x20, 0x09FF },
        { "wrapping past 0xFFFFFFFF", true, 0xFFF0, 0xFFFFFFF0u, 0xFFFF },
        { "not into the next range", true, 0x10F0, 0x100, 0x10FF },
        { "outside every range", true, 0x0A00, 0x10, 0x0A00 },
        { "inside", false, 0x0910, 0x10, 0x0900 },
        { "to the first byte", false, 0x0210, 0x10, 0x0200 },
        { "below the bottom of RAM", false, 0x0210, 0x20, 0x0200 },
        { "wrapping below 0", false, 0x0100, 0x0200, 0x0000 },
        { "not into the range before", false, 0x1100, 0x01, 0x1100 },
        { "outside every range", false, 0x0C00, 0x10, 0x0C00 },
    };
    for (const auto& c : cases) {
        const uint32_t result = c.increment ? debugger.incrementAddress(c.address, c.delta)
                                            : debugger.decrementAddress(c.address, c.delta);
        EXPECT_EQ(result, c.expected) << (c.increment ? "increment " : "decrement ") << c.what;
    }
    // The last byte of RAM, the first byte of the gap after it and the first byte behind the gap.
    EXPECT_TRUE(debugger.isValidAddress(0x09FF));
    EXPECT_FALSE(debugger.isValidAddress(0x0A00));
    EXPECT_TRUE(debugger.isValidAddress(0x1000));
}

// The count includes the address itself, so the last byte of a range gives 1 and 0x0200 gives
// 0x0A00 - 0x0200 = 0x800. Touching ranges are not joined: 0x1000 counts 0x100 bytes up to 0x10FF
// although 0x1100 is mapped. Addresses in a gap or above 0xFFFF give 0.
TEST_F(MemoryAccess, BytesInRangeCountToTheRangesHighAddress)
{
    const struct {
        uint32_t address;
        uint32_t expected;
    } cases[] = { { 0x0200, 0x800 }, { 0x09FF, 1 }, { 0x0A00, 0 }, { 0x0FFF, 0 }, { 0x1000, 0x100 },
        { 0x1100, 0xEF00 }, { 0xFFFF, 1 }, { 0x10000, 0 }, { 0xFFFFFFFFu, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ(debugger.bytesInRange(0, c.address), c.expected) << std::hex << c.address;
}

// Covers how a request becomes units: the start may be aligned, the length is cut at the end of
// the range, a remainder smaller than a unit is dropped, and the bytes are decoded low byte first.
TEST_F(MemoryAccess, DisplayBlocksAreClampedAlignedAndDecoded)
{
    // These are the last eight bytes of RAM, so a longer request from here must be cut at 0x09FF.
    putBytes(0x09F8, { 0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87 });
    // Nine bytes make three whole units of three.
    putBytes(0x1000, { 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09 });
    using Values = std::vector<std::pair<uint32_t, uint64_t>>;
    const struct {
        const char* what;
        uint32_t address;
        // A length in bytes, not units. Seven bytes in units of 2 give three words, and the byte
        // at 0x1006 is left out.
        uint32_t count;
        int unitSize;
        // Native access rounds the start down to a multiple of the unit size: 0x1003 with unit 4
        // starts at 0x1000, and the 8 bytes are then taken from there. Without it 0x1001 stays
        // odd, and the bytes 02 03 read as 0x0302.
        bool native;
        uint32_t start;
        Values values;
    } cases[] = {
        { "bytes stop at the end of RAM, which is shown", 0x09FC, 16, 1, false, 0x09FC,
            { { 0x09FC, 0x54 }, { 0x09FD, 0x65 }, { 0x09FE, 0x76 }, { 0x09FF, 0x87 } } },
        { "words decoded little-endian from an odd address", 0x1001, 4, 2, false, 0x1001,
            { { 0x1001, 0x0302 }, { 0x1003, 0x0504 } } },
        { "native words start at the even address", 0x1001, 4, 2, true, 0x1000,
            { { 0x1000, 0x0201 }, { 0x1002, 0x0403 } } },
        { "native long words start at the 4-byte boundary", 0x1003, 8, 4, true, 0x1000,
            { { 0x1000, 0x04030201 }, { 0x1004, 0x08070605 } } },
        { "native bytes", 0x1002, 3, 1, true, 0x1002,
            { { 0x1002, 0x03 }, { 0x1003, 0x04 }, { 0x1004, 0x05 } } },
        { "a partial unit is not shown", 0x1000, 7, 2, false, 0x1000,
            { { 0x1000, 0x0201 }, { 0x1002, 0x0403 }, { 0x1004, 0x0605 } } },
        { "three-byte units", 0x1000, 9, 3, false, 0x1000,
            { { 0x1000, 0x030201 }, { 0x1003, 0x060504 }, { 0x1006, 0x090807 } } },
        { "long words past the end of RAM", 0x09F8, 0x100, 4, false, 0x09F8,
            { { 0x09F8, 0x43322110 }, { 0x09FC, 0x87766554 } } },
        { "outside the map", 0x0A00, 16, 1, false, 0x0A00, {} },
        { "no unit size", 0x1000, 16, 0, false, 0x1000, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingDump dump;
        debugger.readMemoryForDisplay(0, c.address, c.count, c.unitSize, c.native, &dump);
        // The header is expected even where no value follows, outside the map or with a unit size
        // of 0; the unit count is then 0.
        EXPECT_EQ(dump.begins, 1);
        EXPECT_EQ(dump.start, c.start);
        EXPECT_EQ(dump.digits, 4);
        EXPECT_EQ(dump.unit, c.unitSize);
        // The count announced in the header must match the values that are really delivered.
        EXPECT_EQ(dump.units, uint32_t(c.values.size()));
        EXPECT_EQ(dump.values, c.values);
    }
}

// A display of a whole range reaches its last unit, however large the range.
TEST_F(MemoryAccess, DisplayOfAWholeRange)
{
    RecordingDump dump;
    // The length is the largest 32-bit value, so address plus length would wrap to 0x10FF, below
    // the start. Cut to the range it is 0xEF00 bytes, or 0x7780 words, the last of them at 0xFFFE.
    debugger.readMemoryForDisplay(0, 0x1100, 0xFFFFFFFFu, 2, true, &dump);
    EXPECT_EQ(dump.units, 0xEF00u / 2);
    // Stops the test on a mismatch, because front() and back() need a vector that is not empty.
    ASSERT_EQ(dump.values.size(), size_t(0xEF00 / 2));
    EXPECT_EQ(dump.values.front().first, 0x1100u);
    EXPECT_EQ(dump.values.back().first, 0xFFFEu);
}

// The low byte goes to the lowest address. Sizes above 4 pad the 32-bit value with zero bytes, and
// size 0 writes nothing.
TEST_F(MemoryAccess, ValuesAreWrittenInTheDebuggersByteOrder)
{
    const struct {
        int size;
        std::array<uint8_t, 10> expected;
    } cases[] = {
        { 1, { 0x44, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE } },
        { 2, { 0x44, 0x33, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE } },
        { 3, { 0x44, 0x33, 0x22, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE } },
        { 4, { 0x44, 0x33, 0x22, 0x11, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE } },
        { 6, { 0x44, 0x33, 0x22, 0x11, 0x00, 0x00, 0xEE, 0xEE, 0xEE, 0xEE } },
        { 8, { 0x44, 0x33, 0x22, 0x11, 0x00, 0x00, 0x00, 0x00, 0xEE, 0xEE } },
        { 0, { 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE } },
    };
    for (const auto& c : cases) {
        std::array<uint8_t, 10> fill;
        // The pattern shows exactly which bytes a write touched. Ten bytes leave two of them
        // beyond the largest size, 8, to reveal a write that runs too far.
        fill.fill(0xEE);
        EXPECT_EQ(debugger.writeMemory(0, 0x0300, uint32_t(fill.size()), fill.data()), 10u);
        debugger.writeValue(0, 0x0300, 0x11223344, c.size);
        std::array<uint8_t, 10> back {};
        EXPECT_EQ(debugger.readMemory(0, 0x0300, uint32_t(back.size()), back.data()), 10u);
        EXPECT_EQ(back, c.expected) << "size " << c.size;
    }
    // The simulator's own word access agrees on the order.
    debugger.writeValue(0, 0x0310, 0xBEEF, 2);
    // The word is read back past the debugger: reading through it as well would not notice an
    // order that is wrong both ways.
    EXPECT_EQ(simulator.programMemoryInterface()->readUint16(0x0310), 0xBEEF);
}

// With the monitor disconnected, reads and writes report 0 bytes, queries give their empty answers
// and setters leave no mark.
TEST_F(MemoryAccess, NothingAnswersWithoutAConnectedMonitor)
{
    simulator.disconnect();
    uint8_t bytes[4] = { 1, 2, 3, 4 };
    EXPECT_EQ(debugger.bytesInRange(0, 0x0200), 0u);
    EXPECT_EQ(debugger.readMemory(0, 0x0200, 4, bytes), 0u);
    EXPECT_EQ(debugger.writeMemory(0, 0x0200, 4, bytes), 0u);
    debugger.writeValue(0, 0x0200, 1, 2);
    RecordingDump dump;
    debugger.readMemoryForDisplay(0, 0x0200, 16, 1, false, &dump);
    // No header at all, unlike an address outside the map, which still gets a header with 0 units.
    EXPECT_EQ(dump.begins, 0);
    EXPECT_FALSE(debugger.isValidAddress(0x0200));
    // Without ranges to step in, the address comes back as it was given.
    EXPECT_EQ(debugger.incrementAddress(0x0200, 4), 0x0200u);
    EXPECT_EQ(debugger.decrementAddress(0x0200, 4), 0x0200u);

    // The setters run first so that the getters below show that the debugger keeps no value of its
    // own to report later.
    debugger.setTraceEnabled(true);
    debugger.setTraceWrapOnFull(true);
    debugger.setTraceKinds(7);
    debugger.setExecutionCountsEnabled(true);
    debugger.setBuiltinBreakpoint(QStringLiteral("Unsupported Opcode"), true);
    debugger.resetTrace();
    debugger.resetExecutionCounts();
    EXPECT_EQ(debugger.traceSupported(), 0u);
    EXPECT_FALSE(debugger.traceEnabled());
    EXPECT_FALSE(debugger.traceWrapOnFull());
    EXPECT_EQ(debugger.traceKinds(), 0u);
    EXPECT_FALSE(debugger.executionCountsSupported());
    EXPECT_FALSE(debugger.executionCountsEnabled());
    EXPECT_TRUE(debugger.auxiliaryNames().isEmpty());
    // This query alone answers true without a monitor.
    EXPECT_TRUE(debugger.canControlInterrupts());

    Mode mode = SymbolicDebuggerInterface::sourceMode;
    QString file;
    QString function;
    // Filled beforehand, so that the null check below proves the failing call cleared it.
    QString text = QStringLiteral("stale");
    int line = 0;
    uint32_t address = 0;
    uint32_t count = 0;
    uint32_t extra = 0;
    debugger.firstTraceEntry();
    EXPECT_FALSE(
        debugger.nextTraceEntry(mode, nullptr, file, line, address, function, extra, text));
    EXPECT_TRUE(text.isNull());
    debugger.firstExecutionCount();
    EXPECT_FALSE(
        debugger.nextExecutionCount(mode, nullptr, file, line, address, function, count, extra));
    // Nothing reached the simulator while it was not connected.
    EXPECT_FALSE(simulator.traceEnabled());
    // Asked of the simulator itself, to show that the setter above was dropped.
    EXPECT_FALSE(simulator.isBuiltinBreakpointEnabled("Unsupported Opcode"));
}

// Each trace switch is set through the debugger and then read both from the simulator and through
// the debugger, so a value that was merely remembered on the way would not pass.
TEST_F(MemoryAccess, TraceAndCountSwitchesReachTheSimulator)
{
    // The simulator traces instructions, jumps and cycles, not breakpoints.
    EXPECT_EQ(debugger.traceSupported(), 0x0Bu);
    EXPECT_TRUE(debugger.executionCountsSupported());
    EXPECT_TRUE(debugger.executionCountsEnabled());
    debugger.setTraceEnabled(true);
    debugger.setTraceWrapOnFull(true);
    // 5 is binary 0101 and has bit 2, which the supported mask 0x0B (1011) lacks. It still reads
    // back as 5, so the kinds are kept as given and not masked.
    debugger.setTraceKinds(5);
    EXPECT_TRUE(simulator.traceEnabled());
    EXPECT_TRUE(debugger.traceEnabled());
    EXPECT_TRUE(simulator.traceWrapOnFull());
    EXPECT_TRUE(debugger.traceWrapOnFull());
    EXPECT_EQ(simulator.traceKinds(), 5u);
    EXPECT_EQ(debugger.traceKinds(), 5u);

    // The name is taken from the simulator's own list, so the test does not rely on a particular
    // spelling.
    const char* name = simulator.builtinBreakpointName(0);
    ASSERT_NE(name, nullptr);
    debugger.setBuiltinBreakpoint(QString::fromLatin1(name), true);
    EXPECT_TRUE(simulator.isBuiltinBreakpointEnabled(name));
    debugger.setBuiltinBreakpoint(QString::fromLatin1(name), false);
    EXPECT_FALSE(simulator.isBuiltinBreakpointEnabled(name));
}

// ---- Trace and execution counts of a program built with has and ostrel

const QString traceSource = QStringLiteral(ORV_TEST_DATA "/trace_counts.s");

// One row of the execution counts, asked for in source mode as a window asks for each row.
struct CountRow {
    // Fills this row in place and returns false at the end of the list. The mode goes in as a
    // request and comes back as the kind of position found, so each row should be asked for with a
    // new object; a reused one would pass on the previous answer.
    bool next(TestDebugger& debugger)
    {
        return debugger.nextExecutionCount(
            mode, nullptr, file, line, address, function, count, extra);
    }

    Mode mode = SymbolicDebuggerInterface::sourceMode;
    QString file;
    QString function;
    int line = 0;
    uint32_t address = 0;
    uint32_t count = 0;
    uint32_t extra = 0;
};

// trace_counts.s linked with its code at 0xF000 and counter at 0x0200:
//   line 6  F000 mov.w #3, r12
//   line 7  F004 sub.w #1, r12
//   line 8  F006 jnz again
//   line 9  F008 call #0xE000     (E000 holds a RET the test puts there)
//   line 10 F00C mov.w #0x1234, &counter
//   line 11 F012 jmp done
class ProgramTrace : public MemoryAccess {
protected:
    // Runs after the MemoryAccess constructor, so the simulator is already connected. The steps
    // depend on each other: the linked file gives the module, the module gives the load file, and
    // the download needs both the path and the load file.
    void SetUp() override
    {
        std::string failure;
        path = linkedFixture("trace_counts.s", "trace", failure);
        // The failure macro returns from SetUp(), and the test body is then not run.
        if (path.empty())
            GTEST_FAIL() << failure;
        module = loadZelkModule(Path(path.c_str()));
        ASSERT_NE(module, nullptr);
        loadFile = std::make_unique<LinkedModuleLoadFile>(module);
        // The called routine is not part of the linked program; without a RET here the call at
        // F008 would not come back to F00C.
        simulator.programMemoryInterface()->writeUint16(0xE000, 0x4130);
        downloadAndBind(simulator, debugger, path, *loadFile);
    }

    // Runs from main until the jump to itself at done.
    void runToDone() { runToBreakpoint(simulator, debugger, 0xF000, 0xF012); }

    std::string path;
    ZelkModule* module = nullptr;
    // A member rather than a local, so that it lives on after SetUp() while the test uses the
    // debugger.
    std::unique_ptr<LinkedModuleLoadFile> loadFile;
};

// R12 starts at 3, so the SUB and the JNZ run three times each and the other listed instructions
// once. The jump at F012 has no row, because the run stops there before executing it.
TEST_F(ProgramTrace, ExecutionCountsAreLocatedToSourceLines)
{
    runToDone();
    // Must be set before firstExecutionCount(), which is where the simulator looks at it.
    simulator.addOutsideEntry = true;
    struct Count {
        uint32_t address;
        uint32_t count;
        Mode mode;
        int line;
        const char* function;
    };
    // The count at 0x0A00 lies outside the memory map and is left out. The RET at 0xE000
    // has no source line and is shown in a disassembly block. Each count is asked for in
    // source mode, as a window asks for each row. The label again inside main does not
    // hide the procedure.
    const Count expected[] = {
        { 0xE000, 1, SymbolicDebuggerInterface::disassemblyMode, -1, "" },
        { 0xF000, 1, SymbolicDebuggerInterface::sourceMode, 6, "main" },
        { 0xF004, 3, SymbolicDebuggerInterface::sourceMode, 7, "main" },
        { 0xF006, 3, SymbolicDebuggerInterface::sourceMode, 8, "main" },
        { 0xF008, 1, SymbolicDebuggerInterface::sourceMode, 9, "main" },
        { 0xF00C, 1, SymbolicDebuggerInterface::sourceMode, 10, "main" },
    };
    debugger.firstExecutionCount();
    size_t n = 0;
    for (;; ++n) {
        CountRow row;
        if (!row.next(debugger))
            break;
        // Checked before expected is indexed, so a surplus row ends the test instead of reading
        // past the table.
        ASSERT_LT(n, std::size(expected));
        const Count& e = expected[n];
        SCOPED_TRACE(n);
        EXPECT_EQ(row.address, e.address);
        EXPECT_EQ(row.count, e.count);
        EXPECT_EQ(row.mode, e.mode);
        EXPECT_EQ(row.function, QLatin1String(e.function));
        // A line of -1 in the table marks a row without a source position.
        if (e.line > 0) {
            EXPECT_EQ(row.line, e.line);
            EXPECT_EQ(row.file, traceSource);
        } else {
            // The block's own line of the instruction.
            QStringList lines;
            // In disassembly mode the row's file names a block whose text can be fetched; its line
            // is 1-based, hence the bounds check and the index line - 1.
            ASSERT_TRUE(debugger.displayLines(row.mode, nullptr, row.file, lines));
            ASSERT_GE(row.line, 1);
            ASSERT_LE(row.line, lines.size());
            EXPECT_TRUE(lines.at(row.line - 1).endsWith(QStringLiteral("RET")))
                << lines.at(row.line - 1).toStdString();
        }
    }
    // The loop also ends early when rows are missing, which only this count reveals.
    EXPECT_EQ(n, std::size(expected));

    debugger.resetExecutionCounts();
    // Switched off so that the simulator itself has no entry to offer; the debugger would hide the
    // outside one in any case.
    simulator.addOutsideEntry = false;
    debugger.firstExecutionCount();
    CountRow row;
    EXPECT_FALSE(row.next(debugger));
}

// The expected trace is the order of execution: the MOV, three rounds of SUB and JNZ, the call,
// the RET at E000, the store and its data access, eleven entries in all.
TEST_F(ProgramTrace, TraceEntriesShowTheirInstructionOrTheirDataAccess)
{
    // The buffer has to hold the whole run, as a wrapped one would lose the first entries.
    simulator.setTraceBufferSize(64);
    debugger.resetTrace();
    // The store to counter goes to the trace as an access at a data address. Adding a
    // tracing breakpoint makes the simulator trace data accesses only, so the kinds are set
    // after it.
    BreakpointDescription store;
    store.kind = BreakpointDescription::Write;
    // The address and size cover the word counter, which only the instruction at F00C writes.
    store.address = 0x0200;
    store.size = 2;
    store.action = BreakpointDescription::Trace;
    ASSERT_TRUE(simulator.addBreakpoint(&store));
    debugger.setTraceKinds(
        SimulatedHMonitor::TraceInstructions | SimulatedHMonitor::TraceDataAccesses);
    debugger.setTraceEnabled(true);
    runToDone();
    // Taken off after the run through the same description, which therefore has to live until
    // here; the recorded entries are read afterwards.
    simulator.removeBreakpoint(&store);

    struct Entry {
        int line;
        uint32_t address;
        QString function;
        QString text;
    };
    std::vector<Entry> entries;
    debugger.firstTraceEntry();
    for (;;) {
        Mode mode = SymbolicDebuggerInterface::sourceMode;
        QString file;
        QString function = QStringLiteral("stale");
        QString text;
        int line = -1;
        // This value, the line of -1 and the stale function name show that an entry without a
        // source position resets its outputs to 0, 0 and null.
        uint32_t address = 0xDEAD;
        uint32_t kind = 0;
        if (!debugger.nextTraceEntry(mode, nullptr, file, line, address, function, kind, text))
            break;
        entries.push_back({ line, address, function, text });
        // Bounds the loop in case the list does not end.
        ASSERT_LT(entries.size(), size_t(100));
    }

    // An instruction of the program shows its listing line (address, bytes, text) and its
    // source position; anything else shows its address and datum only.
    const QString mov3 = QStringLiteral("00F000\t3C400300\tMOV.W\t#3, R12");
    // The bytes stand in memory order, so 1C83 is the word 0x831C. The constant 1 is encoded in
    // the instruction itself, while #3 above needs a second word, 0300. A two-byte instruction is
    // followed by an extra tab to keep the columns aligned.
    const QString sub = QStringLiteral("00F004\t1C83\t\tSUB.W\t#1, R12");
    // The word 0x23FE holds a jump offset of -2 words, counted from the next instruction: F008 - 4
    // = F004.
    const QString jnz = QStringLiteral("00F006\tFE23\t\tJNZ\tagain\t ; = F004");
    const QString call = QStringLiteral("00F008\tB01200E0\tCALL\t#0xe000");
    const QString store1234 = QStringLiteral("00F00C\tB24034120002\tMOV.W\t#0x1234, &counter");
    const QString main = QStringLiteral("main");
    const struct {
        int line;
        uint32_t address;
        QString function;
        QString text;
    } expected[] = {
        { 6, 0xF000, main, mov3 },
        { 7, 0xF004, main, sub },
        { 8, 0xF006, main, jnz },
        { 7, 0xF004, main, sub },
        { 8, 0xF006, main, jnz },
        { 7, 0xF004, main, sub },
        { 8, 0xF006, main, jnz },
        { 9, 0xF008, main, call },
        { 0, 0, QString(), QStringLiteral("address:0xe000 data:0x0") },
        { 10, 0xF00C, main, store1234 },
        { 0, 0, QString(), QStringLiteral("address:0x200 data:0x1234") },
    };
    // The loop below indexes both lists by the same i, so differing lengths must stop the test
    // here.
    ASSERT_EQ(entries.size(), std::size(expected));
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].text, expected[i].text);
        EXPECT_EQ(entries[i].line, expected[i].line);
        EXPECT_EQ(entries[i].address, expected[i].address);
        EXPECT_EQ(entries[i].function, expected[i].function);
        // Compared separately because QString treats a null and an empty string as equal.
        EXPECT_EQ(entries[i].function.isNull(), expected[i].function.isNull());
    }
}

// Without debug information the trace shows nothing, though the monitor holds entries.
TEST_F(MemoryAccess, TraceNeedsDebugInformation)
{
    simulator.setTraceKinds(SimulatedHMonitor::TraceInstructions);
    simulator.setTraceEnabled(true);
    // 0x4303 is a NOP and 0x3FFF a jump to itself, which gives the run one instruction to trace
    // and then a place to stay.
    simulator.programMemoryInterface()->writeUint16(0xC000, 0x4303);
    simulator.programMemoryInterface()->writeUint16(0xC002, 0x3FFF);
    BreakpointDescription atLoop;
    // Without this breakpoint on the endless jump the run would have no end.
    atLoop.address = 0xC002;
    ASSERT_TRUE(simulator.addBreakpoint(&atLoop));
    simulator.registerInterface()->setPC(0xC000);
    simulator.go();
    simulator.removeBreakpoint(&atLoop);
    uint32_t address = 0;
    simulator.firstTraceEntry();
    // Confirms that the simulator really holds an entry; otherwise the false expected from the
    // debugger would prove nothing.
    ASSERT_TRUE(simulator.nextTraceEntry(&address, nullptr, nullptr));
    EXPECT_EQ(address, 0xC000u);

    debugger.firstTraceEntry();
    Mode mode = SymbolicDebuggerInterface::sourceMode;
    QString file;
    QString function;
    QString text;
    int line = 0;
    uint32_t kind = 0;
    EXPECT_FALSE(debugger.nextTraceEntry(mode, nullptr, file, line, address, function, kind, text));
    EXPECT_TRUE(text.isNull());
}

} // namespace
