#pragma once

#include "DebuggerTestSupport.h"

#include "core/GlobalMacros.h"
#include "core/Path.h"
#include "debugger/DebugInformation.h"
#include "debugger/DownloadSections.h"
#include "objfmt/LoadFiles.h"
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkModuleCache.h"
#include "objfmt/ZelkObject.h"
#include "target/MSP430Monitor.h"
#include "target/MSP430Registers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

// A linked executable as the debugger is handed it: only its module matters here.
class LinkedModuleLoadFile : public LoadFileInterface {
public:
    explicit LinkedModuleLoadFile(ZelkModule* module)
        : zelkModule(module)
    {
    }
    bool hasStartAddress() const override { return true; }
    void setStartAddress(uint32_t) override { }
    uint32_t startAddress() const override { return 0xF000; }
    bool hasAddresses() const override { return true; }
    void setLoadAddress(uint32_t) override { }
    ZelkModule* module() const override { return zelkModule; }

protected:
    bool readSections() override { return true; }

private:
    ZelkModule* zelkModule;
};

// The executable of a tests/data source, assembled and linked once per copy name. Tests
// that edit the module through the object model use a copy of their own, since the
// module cache hands every reader of one file the same module.
inline std::string linkedFixture(const char* source, const char* copy, std::string& failure)
{
    struct Built {
        std::unique_ptr<QTemporaryDir> dir;
        std::string path;
        std::string failure;
    };
    static std::map<std::string, Built> built;
    Built& entry = built[std::string(source) + "/" + copy];
    if (!entry.dir) {
        entry.dir = std::make_unique<QTemporaryDir>();
        entry.path = buildExecutable(entry.dir->path(), source, entry.failure);
    }
    failure = entry.failure;
    return entry.path;
}

// The simulator, connected and named by the main window, with a fixture program's code
// downloaded into it and the program bound to the debugger.
class SimulatorProgram : public ::testing::Test {
protected:
    SimulatorProgram(const char* sourceName, const char* copyName)
        : source(sourceName)
        , copy(copyName)
    {
        testApplication();
        globalMacroTable.setMacro(QStringLiteral("VindleDir"), QStringLiteral(ORV_BUILD_DIR));
        simulator.connect();
    }

    void SetUp() override
    {
        std::string failure;
        path = linkedFixture(source, copy, failure);
        if (path.empty())
            GTEST_SKIP() << failure;
        module = loadZelkModule(Path(path.c_str()));
        ASSERT_NE(module, nullptr);
        loadFile = std::make_unique<LinkedModuleLoadFile>(module);
        for (auto& [name, section] : module->sections) {
            if (section && name && name->str() == "CODE")
                downloadSections(simulator, *section);
        }
        debugger.programLoaded(Path(path.c_str()), loadFile.get());
        ASSERT_NE(debugger.debugInformation(), nullptr);
    }

    // The address of a label of the fixture.
    uint32_t address(const char* label)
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

    MSP430Registers& live() { return *simulator.registers(); }

    void writeWord(uint32_t address, uint16_t value)
    {
        simulator.programMemoryInterface()->writeUint16(address, value);
    }

    const char* source;
    const char* copy;
    std::string path;
    ZelkModule* module = nullptr;
    std::unique_ptr<LinkedModuleLoadFile> loadFile;
    MSP430Monitor simulator;
    TestMainWindow window { &simulator };
    TestDebugger debugger;
};
