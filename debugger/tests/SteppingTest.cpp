// Stepping through the debugger on the simulator: a has-built program with nested calls
// is run to a line, stepped into, over and out of, and moved with set next statement,
// and every stop must land where a user at the source expects it.

#include "DebuggerTestSupport.h"

#include "core/GlobalMacros.h"
#include "core/Path.h"
#include "debugger/DebugInformation.h"
#include "debugger/DownloadSections.h"
#include "debugger/ZelkBreakpoint.h"
#include "objfmt/LoadFiles.h"
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkModuleCache.h"
#include "objfmt/ZelkObject.h"
#include "target/MSP430Monitor.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Mode = SymbolicDebuggerInterface::debugMode;
constexpr Mode source = SymbolicDebuggerInterface::sourceMode;
constexpr Mode interlisting = SymbolicDebuggerInterface::interlistingMode;
constexpr Mode disassembly = SymbolicDebuggerInterface::disassemblyMode;
const QString nestedC = QStringLiteral("nested.c");

// The linked program as the debugger is handed it. With code bytes, its CODE section is
// also a load-file section, so a step decodes from the file rather than from the target.
class ModuleLoadFile : public LoadFileInterface {
public:
    ModuleLoadFile(ZelkModule* module, bool withCode)
        : zelkModule(module)
        , withCode(withCode)
    {
    }
    bool hasStartAddress() const override { return true; }
    void setStartAddress(uint32_t) override { }
    uint32_t startAddress() const override { return 0xF000; }
    bool hasAddresses() const override { return true; }
    void setLoadAddress(uint32_t) override { }
    ZelkModule* module() const override { return zelkModule; }

protected:
    bool readSections() override
    {
        if (!withCode)
            return true;
        for (auto& [name, section] : zelkModule->sections) {
            if (!section || !name || name->str() != "CODE")
                continue;
            section->computeExtent();
            code.resize(section->size());
            section->fillImage(code.data());
            sectionLists.addSection(std::make_unique<StandardLoadFileSection>(
                "CODE", uint32_t(section->lowestAddress), uint32_t(code.size()), code.data()));
        }
        return true;
    }

private:
    ZelkModule* zelkModule;
    bool withCode;
    std::vector<uint8_t> code;
};

// The fixture's executable, built once per variant: variants that edit the module have
// a file of their own, as the module cache hands every reader of one file one module.
std::string nestedExecutable(const std::string& variant, std::string& failure)
{
    struct Built {
        std::unique_ptr<QTemporaryDir> dir;
        std::string path;
        std::string failure;
    };
    static std::map<std::string, Built> built;
    Built& entry = built[variant];
    if (!entry.dir) {
        entry.dir = std::make_unique<QTemporaryDir>();
        entry.path = buildExecutable(entry.dir->path(), "stepping_nested.s", entry.failure);
    }
    failure = entry.failure;
    return entry.path;
}

class SteppingNested : public ::testing::Test {
protected:
    SteppingNested()
    {
        testApplication();
        globalMacroTable.setMacro(QStringLiteral("VindleDir"), QStringLiteral(ORV_BUILD_DIR));
        simulator.connect();
        QObject::connect(&debugger, &SymbolicDebuggerInterface::onBreakpoint, [this] { ++stops; });
        // A step that never ends would hold the test in the simulator's run loop.
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            forcedStop = true;
            debugger.stop();
        });
    }

    void SetUp() override { load("plain", nullptr, true); }

    void load(
        const std::string& variant, const std::function<void(ZelkModule*)>& edit, bool withCode)
    {
        std::string failure;
        const std::string path = nestedExecutable(variant, failure);
        if (path.empty())
            GTEST_SKIP() << failure;
        module = loadZelkModule(Path(path.c_str()));
        ASSERT_NE(module, nullptr);
        if (edit && !edited.count(variant)) {
            edit(module);
            edited.insert(variant);
        }
        loadFile = std::make_unique<ModuleLoadFile>(module, withCode);
        for (auto& [name, section] : module->sections)
            if (section && name && name->str() == "CODE")
                downloadSections(simulator, *section);
        debugger.programLoaded(Path(path.c_str()), loadFile.get());
        ASSERT_NE(debugger.debugInformation(), nullptr);
    }

    uint32_t label(const char* name)
    {
        ZelkSymbol* symbol = debugger.debugInformation()->findGlobalSymbol(name);
        if (!symbol || !symbol->value) {
            ADD_FAILURE() << "the fixture has no label " << name;
            return 0;
        }
        ZelkValue value;
        symbol->value->evaluate(value);
        return uint32_t(value.value);
    }

    uint32_t line(int number) { return debugger.addressOfLine(source, nullptr, nestedC, number); }
    uint32_t pc() { return simulator.registers()->pc(); }
    uint16_t total() { return simulator.dataMemoryInterface()->readUint16(label("total")); }

    // Runs one debugger operation and waits for the stop it leads to; false when the
    // operation refused or no stop (or a forced one) was reported.
    bool run(const std::function<bool()>& operation)
    {
        stops = 0;
        forcedStop = false;
        watchdog.start(5000);
        const bool started = operation();
        if (started)
            waitForStops();
        watchdog.stop();
        return started && stops == 1 && !forcedStop;
    }

    void waitForStops()
    {
        QElapsedTimer clock;
        clock.start();
        while (stops == 0 && clock.elapsed() < 5000)
            QCoreApplication::processEvents(
                QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        // Time for a second, wrong report to show.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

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
        simulator.dataMemoryInterface()->writeUint16(label("total"), 0);
        simulator.registers()->setPC(label("main"));
        return runToLine(number);
    }

    static inline std::set<std::string> edited;
    ZelkModule* module = nullptr;
    std::unique_ptr<ModuleLoadFile> loadFile;
    MSP430Monitor simulator;
    TestMainWindow window { &simulator };
    TestDebugger debugger;
    QTimer watchdog;
    int stops = 0;
    bool forcedStop = false;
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
    const uint32_t afterSpinCall = label("spin") + 4;
    const Case cases[] = {
        { "into the call of middle", into, source, [&] { return line(6); }, 0 },
        { "into the call of leaf", into, source, [&] { return line(3); }, 0 },
        { "out of leaf", out, source, [&] { return line(7); }, 1 },
        { "over an addition in the listing", over, interlisting, [&] { return line(8); }, 3 },
        { "over the return of middle", over, source, [&] { return line(12); }, 3 },
        { "over the loop's first move", over, source, [&] { return label("spin"); }, 3 },
        { "over a call", over, source, [&] { return afterSpinCall; }, 4 },
        { "one instruction", into, disassembly, [&] { return label("spinTest"); }, 4 },
        { "a jump taken by the flags", into, source, [&] { return label("spin"); }, 4 },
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
    const uint32_t outside = label("idle") + 0x10;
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
        load("plain", nullptr, false);
        if (IsSkipped() || HasFatalFailure())
            return;
        const uint32_t first = line(12);
        const uint32_t last = label("spinTest");
        // Without code in the load file: the steps read the code from the target.
        load(
            "loopLine", [=](ZelkModule* m) { joinLoopLine(m, first, last); }, false);
    }
};

TEST_F(SteppingLoopLine, LoopInsideOneLineReArms)
{
    uint32_t start = 0;
    uint32_t length = 0;
    ASSERT_TRUE(debugger.debugInformation()->lineRange(label("spinTest"), start, length));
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
    const uint32_t jump = label("spinTest");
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

std::string hexRecord(uint32_t address, uint32_t type, const uint8_t* data, uint32_t count)
{
    std::vector<uint8_t> b
        = { uint8_t(count), uint8_t(address >> 8), uint8_t(address), uint8_t(type) };
    b.insert(b.end(), data, data + count);
    uint32_t sum = 0;
    std::string text = ":";
    char digits[3];
    for (uint8_t v : b) {
        sum += v;
        std::snprintf(digits, sizeof digits, "%02X", v);
        text += digits;
    }
    std::snprintf(digits, sizeof digits, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
    return text + digits + "\n";
}

TEST_F(SteppingNested, OneInstructionStepIntoAgreesWithMspdebug)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/mspdebug")))
        GTEST_SKIP() << "mspdebug is not installed";
    ASSERT_TRUE(startAtMain(11));
    QTemporaryDir dir;
    const QString hexPath = dir.path() + QStringLiteral("/state.hex");

    // Where mspdebug's simulator goes from the simulator's present state: the code, the
    // RAM with the stack, and the registers.
    auto mspdebugPC = [&](std::string& error) -> int64_t {
        std::string image;
        auto block = [&](uint32_t low, uint32_t count) {
            std::vector<uint8_t> bytes(count);
            simulator.programMemoryInterface()->readBytes(low, count, bytes.data());
            for (uint32_t i = 0; i < count; i += 16)
                image += hexRecord(low + i, 0, bytes.data() + i, std::min(16u, count - i));
        };
        block(label("leaf"), label("idle") + 2 - label("leaf"));
        block(0x0200, 0x0800);
        image += hexRecord(0, 1, nullptr, 0);
        QFile file(hexPath);
        if (!file.open(QIODevice::WriteOnly)) {
            error = "cannot write the hex file";
            return -1;
        }
        file.write(image.c_str());
        file.close();
        QStringList args
            = { QStringLiteral("-n"), QStringLiteral("sim"), QStringLiteral("prog ") + hexPath };
        for (int r = 0; r < 16; ++r)
            if (r != 3)
                args << QStringLiteral("set %1 0x%2")
                            .arg(r)
                            .arg(simulator.registers()->value(r), 0, 16);
        args << QStringLiteral("step 1") << QStringLiteral("regs");
        QProcess process;
        process.start(QStringLiteral("/usr/bin/mspdebug"), args);
        if (!process.waitForFinished(20000)) {
            error = "mspdebug did not finish";
            return -1;
        }
        const QString output = QString::fromLatin1(process.readAllStandardOutput());
        static const QRegularExpression pcField(QStringLiteral("\\(\\s*PC:\\s*([0-9a-f]+)\\)"));
        int64_t last = -1;
        for (auto it = pcField.globalMatch(output); it.hasNext();)
            last = it.next().captured(1).toLongLong(nullptr, 16);
        if (last < 0)
            error = "no PC in mspdebug's output:\n" + output.toStdString();
        return last;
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
    EXPECT_EQ(pc(), label("idle"));

    // A jump to itself never leaves the instruction: the step runs on until the user
    // stops it, and that stop ends it at once.
    QTimer::singleShot(300, &debugger, [this] { debugger.stop(); });
    stops = 0;
    ASSERT_TRUE(debugger.stepInto(disassembly));
    waitForStops();
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(pc(), label("idle"));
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
