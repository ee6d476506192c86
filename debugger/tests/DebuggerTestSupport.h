#pragma once

#include "TestMemory.h"

#include "debugger/DebuggerMainWindow.h"
#include "debugger/MSP430Debugger.h"
#include "objfmt/LoadFiles.h"
#include "target/interfaces/MSP430Registers.h"
#include "target/interfaces/TargetMemoryInterface.h"
#include "target/simulator/SimulatedHMonitor.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One QCoreApplication for the tests that run an event loop.
QCoreApplication& testApplication();

// A processor reduced to what polling needs. Words it acts on: 0x3FFF (a jump to itself)
// stops with the program counter on it; 0x0001 stops as a built-in breakpoint with the
// instruction's address as its datum; 0x0002 w leaves w in the debug I/O control word and
// stops; 0x0003 jumps back to loopStart; every other word is a one-word instruction.
// Every 64 instructions it lets the event loop run, as the real simulator does.
class TestMonitor : public SimulatedHMonitor {
    Q_OBJECT
public:
    TestMonitor();

    void go() override;
    void serviceInterrupts() override;
    void executeInstruction() override;
    TargetMemoryInterface* programMemoryInterface() override { return &memory; }
    TargetMemoryInterface* dataMemoryInterface() override { return &memory; }
    TargetRegisterInterface* registerInterface() override { return &registers; }
    const char* hitBuiltinBreakpointName(uint32_t* datum) override;

    TestMemory memory;
    MSP430Registers registers { false };
    uint32_t loopStart = 0;
    uint32_t controlWord = 0x0200;
    int runs = 0;
    uint64_t executed = 0;
    std::function<void()> onYield;
    std::function<void()> onGo;

private:
    bool builtinPending = false;
    uint32_t builtinDatum = 0;
};

// The main window as the debugger sees it, with the requests it was asked to serve.
class TestMainWindow : public DebuggerMainWindow {
public:
    explicit TestMainWindow(TargetInterface* target = nullptr);
    ~TestMainWindow() override;
    TargetInterface* targetInterface() override { return connected; }
    void serviceTargetIO(TargetMemoryInterface* data, TargetMemoryInterface* program, int code,
        uint32_t commWordAddress) override;

    TargetInterface* connected;
    std::vector<int> requests;
};

// The MSP430 debugger, with its poll timer shown.
class TestDebugger : public MSP430Debugger {
    Q_OBJECT
public:
    using MSP430Debugger::MSP430Debugger;

    int pollTimerInterval() const;
};

// Assembles and links a fixture of tests/data into dir, with further assembler options
// (such as -D definitions) when given, and sections placed where linkerPlaces says (-T
// options) instead of CODE at 0xF000 and UDATA0 at 0x0200; the executable's path, or an
// empty string (with the tools' output in failure) when the tools are missing or fail.
std::string buildExecutable(const QString& dir, const char* sourceName, std::string& failure,
    const QStringList& assemblerOptions = {}, const QStringList& linkerPlaces = {});

// The executable of a tests/data source, assembled and linked once per copy name into a
// directory that lasts as long as the tests. Tests that edit the module through the
// object model use a copy of their own, since the module cache hands every reader of one
// file the same module; so does a copy assembled with other options.
std::string linkedFixture(const char* sourceName, const char* copyName, std::string& failure,
    const QStringList& assemblerOptions = {}, const QStringList& linkerPlaces = {});

// A linked executable as the debugger is handed it. Without code only its module matters;
// with code its CODE section is also a load-file section, so that a step decodes from the
// file rather than from the target.
class LinkedModuleLoadFile : public LoadFileInterface {
public:
    explicit LinkedModuleLoadFile(ZelkModule* module, bool withCode = false)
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
    bool readSections() override;

private:
    ZelkModule* zelkModule;
    bool withCode;
    std::vector<uint8_t> code;
};
