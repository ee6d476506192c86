#pragma once

#include "DebuggerTestSupport.h"

#include "core/GlobalMacros.h"
#include "core/Path.h"
#include "debugger/DebugInformation.h"
#include "objfmt/LoadFiles.h"
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkModuleCache.h"
#include "objfmt/ZelkObject.h"
#include "target/interfaces/BreakpointDescription.h"
#include "target/interfaces/MSP430Registers.h"
#include "target/interfaces/ZelkSectionDownload.h"
#include "target/simulator/MSP430Monitor.h"
#include "target/simulator/tests/MspdebugSim.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Downloads the CODE sections (and FARCODE, code above 64 KB) of the load file's module
// into the simulator and hands the program at path to the debugger.
inline void downloadAndBind(MSP430Monitor& simulator, TestDebugger& debugger,
    const std::string& path, LoadFileInterface& loadFile)
{
    for (auto& [name, section] : loadFile.module()->sections) {
        if (section && name && (name->str() == "CODE" || name->str() == "FARCODE"))
            downloadSections(simulator, *section);
    }
    debugger.programLoaded(Path(path.c_str()), &loadFile);
    ASSERT_NE(debugger.debugInformation(), nullptr);
}

// The address of a global label of the program the debugger holds.
inline uint32_t labelAddress(TestDebugger& debugger, const char* label)
{
    ZelkSymbol* symbol = debugger.debugInformation()->findGlobalSymbol(label);
    if (!symbol || !symbol->value) {
        ADD_FAILURE() << "the fixture has no label " << label;
        return 0;
    }
    ZelkValue value;
    symbol->value->evaluate(value);
    return uint32_t(value.value);
}

// The Intel hex records of count bytes of target memory from low.
inline void appendTargetHex(
    std::string& image, TargetMemoryInterface& memory, uint32_t low, uint32_t count)
{
    std::vector<uint8_t> bytes(count);
    memory.readBytes(low, count, bytes.data());
    appendIntelHex(image, low, bytes.data(), bytes.size());
}

// Lets the event loop run until the debugger reports a stop, for at most five seconds.
inline void waitForFirstStop(const int& stops)
{
    QElapsedTimer clock;
    clock.start();
    while (stops == 0 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
}

// Starts the program at entry with a breakpoint at stopAddress, and fails the test unless
// the debugger reports the one stop there. A program that misses the breakpoint is stopped
// after five seconds rather than hang the test.
inline void runToBreakpoint(
    MSP430Monitor& simulator, TestDebugger& debugger, uint32_t entry, uint32_t stopAddress)
{
    BreakpointDescription atStop;
    atStop.address = stopAddress;
    ASSERT_TRUE(simulator.addBreakpoint(&atStop));
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&debugger] { debugger.stop(); });
    watchdog.start(5000);
    int stops = 0;
    const QMetaObject::Connection counting = QObject::connect(
        &debugger, &SymbolicDebuggerInterface::onBreakpoint, [&stops] { ++stops; });
    debugger.start(entry, 0);
    waitForFirstStop(stops);
    QObject::disconnect(counting);
    watchdog.stop();
    simulator.removeBreakpoint(&atStop);
    ASSERT_EQ(stops, 1);
    ASSERT_EQ(simulator.registerInterface()->pc(), stopAddress);
}

// Counts the stops the debugger reports while an operation runs, and stops a run that
// never ends, which would otherwise hold the test in the simulator's run loop.
class StopCounter {
public:
    explicit StopCounter(TestDebugger& debugger)
    {
        QObject::connect(&debugger, &SymbolicDebuggerInterface::onBreakpoint, [this] { ++stops; });
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [this, &debugger] {
            forcedStop = true;
            debugger.stop();
        });
    }

    // Runs one debugger operation and waits for the stop it leads to; false when the
    // operation refused or no stop (or a forced one, or more than one) was reported.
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
        waitForFirstStop(stops);
        // Time for a second, wrong report to show.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    QTimer watchdog;
    int stops = 0;
    bool forcedStop = false;
};

// The application and the installation folder, there before the simulator is made: the
// simulator loads the device table from $(VindleDir) as it is constructed.
struct BuildTreeInstallation {
    BuildTreeInstallation()
    {
        testApplication();
        globalMacroTable.setMacro(QStringLiteral("VindleDir"), QStringLiteral(ORV_BUILD_DIR));
    }
};

// The simulator, connected and named by the main window, with a fixture program's code
// downloaded into it and the program bound to the debugger.
class SimulatorProgram : public ::testing::Test, private BuildTreeInstallation {
protected:
    SimulatorProgram(const char* sourceName, const char* copyName)
        : fixtureSource(sourceName)
        , fixtureCopy(copyName)
    {
        simulator.connect();
    }

    void SetUp() override { load(fixtureCopy); }

    // Loads the copy of the fixture and binds it; edit changes the copy's module once, the
    // first time the copy is loaded in the process.
    void load(
        const char* copy, const std::function<void(ZelkModule*)>& edit = {}, bool withCode = false)
    {
        std::string failure;
        path = linkedFixture(fixtureSource, copy, failure, assemblerOptions, linkerPlaces);
        if (path.empty())
            GTEST_FAIL() << failure;
        module = loadZelkModule(Path(path.c_str()));
        ASSERT_NE(module, nullptr);
        const std::string key = std::string(fixtureSource) + "/" + copy;
        if (edit && !edited.count(key)) {
            edit(module);
            edited.insert(key);
        }
        loadFile = makeLoadFile(module, withCode);
        downloadAndBind(simulator, debugger, path, *loadFile);
    }

    // The load file the debugger is handed the program as.
    virtual std::unique_ptr<LoadFileInterface> makeLoadFile(ZelkModule* loaded, bool withCode)
    {
        return std::make_unique<LinkedModuleLoadFile>(loaded, withCode);
    }

    // The address of a label of the fixture.
    uint32_t address(const char* label) { return labelAddress(debugger, label); }

    // The instruction at an address as the debugger shows it, after the address.
    std::string shownInstruction(uint32_t at)
    {
        int length = 0;
        bool hasTarget = false;
        uint32_t target = 0;
        char where[16];
        std::snprintf(where, sizeof where, "%04X ", at);
        return where + std::string(debugger.disassembleInstruction(at, length, hasTarget, target));
    }

    MSP430Registers& live() { return *simulator.registers(); }

    void writeWord(uint32_t address, uint16_t value)
    {
        simulator.programMemoryInterface()->writeUint16(address, value);
    }

    static inline std::set<std::string> edited;
    // Options for has when a copy of the fixture is built, and where ostrel places its
    // sections when not at the usual places.
    QStringList assemblerOptions;
    QStringList linkerPlaces;
    const char* fixtureSource;
    const char* fixtureCopy;
    std::string path;
    ZelkModule* module = nullptr;
    std::unique_ptr<LoadFileInterface> loadFile;
    MSP430Monitor simulator;
    TestMainWindow window { &simulator };
    TestDebugger debugger;
};
