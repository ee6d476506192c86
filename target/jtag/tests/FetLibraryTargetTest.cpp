#include "target/interfaces/tests/TargetTestSupport.h"
#include "target/simulator/tests/SimulatorTestSupport.h"

#include "core/GlobalMacros.h"
#include "core/HException.h"
#include "core/PropertyClass.h"
#include "platform/SharedLibrary.h"
#include "target/factory/MSP430TargetFactory.h"
#include "target/jtag/MSP430TargetInterface.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

const std::string stubDir = ORV_BUILD_DIR "/tests/lib";

std::string stubPath(const char* variant = "")
{
    return stubDir + "/libmsp430fet" + variant + ".so";
}

std::string connectError(MSP430TargetInterface& t)
{
    try {
        t.connect();
    } catch (const HException& e) {
        return e.message;
    }
    return "connected";
}

// Holds the stand-in library open beside the target, to read its call log.
class FetStub {
public:
    explicit FetStub(const std::string& path)
        : handle(platform::loadLibrary(path))
    {
        calls
            = reinterpret_cast<const char* (*)()>(platform::resolveSymbol(handle, "FetStub_Calls"));
        clear = reinterpret_cast<void (*)()>(platform::resolveSymbol(handle, "FetStub_ClearCalls"));
        failNext = reinterpret_cast<void (*)(const char*)>(
            platform::resolveSymbol(handle, "FetStub_FailNext"));
    }
    ~FetStub() { platform::freeLibrary(handle); }

    bool loaded() const { return calls && clear && failNext; }
    Lines log(const std::string& prefix = "MSP430_") const
    {
        Lines out;
        std::istringstream in(calls());
        for (std::string line; std::getline(in, line);)
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line);
        return out;
    }

    platform::LibraryHandle handle;
    const char* (*calls)() = nullptr;
    void (*clear)() = nullptr;
    void (*failNext)(const char*) = nullptr;
};

class FetTarget : public ::testing::Test {
protected:
    void SetUp() override
    {
        globalMacroTable.setMacro(QStringLiteral("VindleDir"), QStringLiteral(ORV_BUILD_DIR));
        globalMacroTable.setMacro(QStringLiteral("FetStubDir"), QString::fromStdString(stubDir));
        ASSERT_TRUE(stub.loaded()) << platform::lastLibraryError();
        stub.clear();
        target.setTargetDllPath(QStringLiteral("$(FetStubDir)/libmsp430fet.so"));
    }
    void TearDown() override
    {
        if (target.isConnected())
            target.disconnect();
    }

    // Lets the CPU run until it stops; false when it never does.
    bool runToStop()
    {
        for (int i = 0; i < 200; ++i)
            if (target.isStopped())
                return true;
        return false;
    }

    uint32_t reg(int n)
    {
        return static_cast<MSP430Registers*>(target.registerInterface())->readRegister(n);
    }

    // mov #5, r4; again: add #1, r4; jmp again; with the reset vector at 0xC000.
    static void addCounterProgram(TestLoadFile& file)
    {
        using namespace msp;
        const uint16_t words[]
            = { fmt1(MOV, 0, 3, false, 0, 4), 5, fmt1(ADD, 3, 1, false, 0, 4), jump(7, -2) };
        std::vector<uint8_t> code;
        for (uint16_t w : words) {
            code.push_back(uint8_t(w));
            code.push_back(uint8_t(w >> 8));
        }
        file.add("code", 0xC000, code);
        file.add("reset", 0xFFFE, { 0x00, 0xC0 });
    }

    FetStub stub { stubPath() };
    MSP430TargetInterface target;
};

} // namespace

TEST(TargetFactory, ListsTheFourKindsAndCreatesByWholeClassName)
{
    MSP430TargetInterfaceFactory* factory = MSP430TargetInterfaceFactory::instance();
    EXPECT_EQ(factory, MSP430TargetInterfaceFactory::instance());
    Lines listed;
    for (const auto& e : factory->entries)
        listed.push_back(e.className + "|" + e.typeName + "|" + e.description);
    EXPECT_EQ(listed,
        (Lines { "MSP430Monitor|sim|MSP430 Core Simulator",
            "MSP430ParallelPortFETTargetInterface|fet|Flash Emulation Tool (MSP-FET430PIF)",
            "MSP430USBJorvixTargetInterface|usb|MSP430 USB Jorvix",
            "MSP430TargetInterface|msp430_dll|TI MSP430.dll Interface" }));

    for (const auto& e : factory->entries) {
        std::unique_ptr<TargetInterface> t(factory->create(e.className.c_str(), nullptr));
        ASSERT_NE(t, nullptr) << e.className;
        EXPECT_STREQ(t->metaObject()->className(), e.className.c_str());
    }
    std::unique_ptr<TargetInterface> fet(factory->create("MSP430TargetInterface", nullptr));
    EXPECT_EQ(fet->objectName(), QStringLiteral("TI MSP430.dll Interface"));
    EXPECT_EQ(fet->capabilities(), 0x57Fu);
    for (const char* name : { "msp430_dll", "sim", "MSP430Target", "MSP430TargetInterface2",
             "msp430monitor", "", "ObjectTreeFolder" })
        EXPECT_EQ(factory->create(name, nullptr), nullptr) << name;
    EXPECT_EQ(factory->create(nullptr, nullptr), nullptr);
}

TEST_F(FetTarget, LibraryPathAndBindingFailures)
{
    target.setTargetDllPath(QString());
    EXPECT_EQ(connectError(target), "MSP430 target driver DLL path not specified");

    const std::string incomplete = stubPath("_noerasecheck");
    target.setTargetDllPath(QString::fromStdString(incomplete));
    EXPECT_EQ(connectError(target), "Cannot load target driver DLL " + incomplete + ".");
    EXPECT_FALSE(target.isConnected());

    // A bare name is never looked up on the loader's search path.
    target.setTargetDllPath(QStringLiteral("libmsp430fet.so"));
    EXPECT_EQ(connectError(target), "Cannot load target driver DLL libmsp430fet.so.");
    EXPECT_TRUE(stub.log().empty());

    target.setSupportsSpyBiWire(false);
    target.setTargetDllPath(QStringLiteral("$(FetStubDir)/libmsp430fet.so"));
    EXPECT_EQ(connectError(target), "connected");
}

TEST_F(FetTarget, TheDefaultPathNamesTheLibraryInTheInstallationsBinFolder)
{
    // An installation with the stand-in where the default path looks for the FET library.
    QTemporaryDir installation;
    ASSERT_TRUE(QDir(installation.path()).mkpath(QStringLiteral("bin")));
    const QString library = installation.filePath(QStringLiteral("bin/libmsp430fet.so"));
    globalMacroTable.setMacro(QStringLiteral("VindleDir"), installation.path());
    target.setTargetDllPath(TargetInterface::targetDllPathProperty()->defaultValue());
    EXPECT_EQ(connectError(target), "Cannot load target driver DLL " + library.toStdString() + ".");

    ASSERT_TRUE(QFile::copy(QString::fromStdString(stubPath()), library));
    EXPECT_EQ(connectError(target), "connected");
    EXPECT_EQ(target.connectedName(), QStringLiteral("MSP430F149"));
}

TEST_F(FetTarget, ConnectIdentifiesAndDisconnectCloses)
{
    ASSERT_EQ(connectError(target), "connected");
    EXPECT_EQ(stub.log(),
        (Lines { "MSP430_Initialize USB", "MSP430_VCC 3300", "MSP430_Configure 8 0",
            "MSP430_Identify 80 0", "MSP430_EEM_Open" }));
    EXPECT_EQ(target.connectedName(), QStringLiteral("MSP430F149"));
    EXPECT_EQ(target.version(), QStringLiteral("30300000"));
    EXPECT_EQ(target.mainStart(), 0x1100u);
    EXPECT_EQ(target.mainEnd(), 0xFFFFu);
    EXPECT_EQ(target.ramStart(), 0x200u);
    EXPECT_EQ(target.infoSegmentSize(), 128u);
    EXPECT_FALSE(target.isMSP430X());
    EXPECT_TRUE(target.eemAvailable());
    EXPECT_EQ(target.deviceBreakpointCount(), 8);
    EXPECT_EQ(connectError(target), "target interface already connected");
    // The stand-in's table stores module 15 down to 0, then 31 down to 16.
    EXPECT_EQ(target.clockModuleName(0), QStringLiteral("Module 0"));
    EXPECT_EQ(target.clockModuleName(16), QStringLiteral("Module 16"));
    EXPECT_EQ(target.clockModuleName(31), QStringLiteral("Module 31"));
    EXPECT_TRUE(target.clockModuleName(32).isNull());

    stub.clear();
    target.disconnect();
    EXPECT_FALSE(target.isConnected());
    EXPECT_TRUE(target.version().isEmpty());
    const Lines closing = stub.log();
    ASSERT_GE(closing.size(), 3u);
    EXPECT_EQ(Lines(closing.end() - 3, closing.end()),
        (Lines { "MSP430_VCC 0", "MSP430_EEM_Close", "MSP430_Close 0" }));
    try {
        target.disconnect();
        FAIL();
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "target interface not connected");
    }
}

TEST_F(FetTarget, WithoutIdentifyTheLibraryListIsSearched)
{
    target.setIdentify(false);
    ASSERT_EQ(connectError(target), "connected");
    // No project names a device: the whole list is walked and index 0 identified.
    EXPECT_EQ(stub.log("MSP430_Device"),
        (Lines { "MSP430_Device 0", "MSP430_Device 1", "MSP430_Device 2" }));
    EXPECT_EQ(stub.log("MSP430_Identify"), (Lines { "MSP430_Identify 80 0" }));
}

TEST_F(FetTarget, FailedIdentificationClosesTheAdapter)
{
    stub.failNext("MSP430_Identify");
    EXPECT_EQ(connectError(target), "Can't identify target device: Requested failure");
    EXPECT_FALSE(target.isConnected());
    EXPECT_EQ(stub.log().back(), "MSP430_Close 0");
}

TEST_F(FetTarget, FlashIsErasedAndWrittenInWords)
{
    ASSERT_EQ(connectError(target), "connected");
    target.stop();
    stub.clear();
    target.eraseFlash(0x1001, 2);
    target.eraseFlash(0x0200, 16); // RAM: nothing to erase
    EXPECT_EQ(stub.log(), (Lines { "MSP430_Erase 0 1001 4" }));

    target.eraseFlash(0xC000, 1024);
    stub.clear();
    const uint8_t data[] = { 0x11, 0x22, 0x33 };
    target.writeBytes(0xC101, 3, data);
    EXPECT_EQ(stub.log("MSP430_Memory"),
        (Lines { "MSP430_Memory c100 1 r", "MSP430_Memory c100 2 w", "MSP430_Memory c102 2 w" }));
    uint8_t back[4] = {};
    target.readBytes(0xC100, 4, back);
    EXPECT_EQ(back[0], 0xFF);
    EXPECT_EQ(back[1], 0x11);
    EXPECT_EQ(back[2], 0x22);
    EXPECT_EQ(back[3], 0x33);

    // An even address with an odd count completes the last word from the target.
    stub.clear();
    target.writeBytes(0xC200, 3, data);
    EXPECT_EQ(stub.log("MSP430_Memory"),
        (Lines { "MSP430_Memory c200 2 w", "MSP430_Memory c203 1 r", "MSP430_Memory c202 2 w" }));

    stub.clear();
    target.writeBytes(0x0300, 3, data);
    EXPECT_EQ(stub.log("MSP430_Memory"), (Lines { "MSP430_Memory 300 3 w" }));

    target.eraseAll();
    EXPECT_EQ(stub.log("MSP430_Erase"), (Lines { "MSP430_Erase 2 1000 256" }));

    stub.failNext("MSP430_Erase");
    try {
        target.eraseFlash(0xC000, 512);
        FAIL();
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "FLASH erase failed: Requested failure");
    }
    stub.failNext("MSP430_Memory");
    uint8_t byte = 0;
    EXPECT_THROW(target.readBytes(0x200, 1, &byte), HException);
}

TEST_F(FetTarget, DownloadVerifyAndRunToACountedBreakpoint)
{
    ASSERT_EQ(connectError(target), "connected");
    // Programmed twice with different code: flash only takes the second after an erase.
    TestLoadFile first;
    first.add("code", 0xC000, std::vector<uint8_t>(8, 0x00));
    target.download(&first, "first.hex", true);
    TestLoadFile file;
    addCounterProgram(file);
    stub.clear();
    target.download(&file, "counter.hex", true);
    EXPECT_EQ(stub.log("MSP430_Erase"), (Lines { "MSP430_Erase 2 1000 256" }));
    EXPECT_EQ(stub.log("MSP430_Configure"), (Lines { "MSP430_Configure 5 0" }));
    EXPECT_EQ(stub.log("MSP430_Reset").back(), "MSP430_Reset 7 0 0");
    EXPECT_TRUE(target.verify(&file, "counter.hex"));

    // Segment erase when erase-all is off: the program's segment and the vectors' segment.
    target.setLoaderEraseAll(false);
    stub.clear();
    target.download(&file, "counter.hex", true);
    EXPECT_EQ(
        stub.log("MSP430_Erase"), (Lines { "MSP430_Erase 0 c000 512", "MSP430_Erase 0 fe00 512" }));
    EXPECT_TRUE(target.verify(&file, "counter.hex"));

    target.stop();
    EXPECT_EQ(reg(0), 0xC000u);
    BreakpointDescription b;
    b.address = 0xC006;
    b.skipCount = 2;
    ASSERT_TRUE(target.addBreakpoint(&b));
    stub.clear();
    target.go();
    EXPECT_EQ(stub.log("MSP430_Run"), (Lines { "MSP430_Run 3 0" }));
    ASSERT_TRUE(runToStop());
    EXPECT_EQ(reg(0), 0xC006u);
    EXPECT_EQ(reg(4), 7u); // stopped at the second pass only
    EXPECT_EQ(b.skipCount, 0u);
    EXPECT_EQ(target.hitBreakpoint(), &b);
    EXPECT_EQ(stub.log("MSP430_Run"), (Lines { "MSP430_Run 3 0", "MSP430_Run 3 0" }));

    // A single step over the jump, then one over the add.
    target.step();
    ASSERT_TRUE(runToStop());
    EXPECT_EQ(reg(0), 0xC004u);
    target.step();
    ASSERT_TRUE(runToStop());
    EXPECT_EQ(reg(0), 0xC006u);
    EXPECT_EQ(reg(4), 8u);

    // A changed register is written before the CPU goes on.
    static_cast<MSP430Registers*>(target.registerInterface())->writeRegister(4, 100);
    target.go();
    ASSERT_TRUE(runToStop());
    EXPECT_EQ(reg(4), 101u);

    target.removeBreakpoint(&b);
    stub.clear();
    target.clearProgram();
    EXPECT_EQ(stub.log("MSP430_Breakpoint").size(), 8u);
}

TEST_F(FetTarget, FirmwareUpdateReportsProgress)
{
    SignalLog reported(target);
    target.upgradeFirmware();
    EXPECT_EQ(stub.log(),
        (Lines { "MSP430_Initialize USB", "MSP430_FET_GetFwVersion", "MSP430_Close 1",
            "MSP430_FET_FwUpdate (null)" }));
    EXPECT_EQ(reported.linesOf("progress"),
        (Lines { "progress 0/100 Initializing Bootloader...", "progress 100",
            "progress 0/100 Erasing Interrupt Vectors...", "progress 100",
            "progress 0/100 Erasing Firmware...", "progress 100",
            "progress 0/100 Programming New Firmware...", "progress 50", "progress 100",
            "progress 100", "progress 0/100 Finishing...", "progress 100" }));
    MSP430TargetInterface::unbindFetLibrary();
}

TEST_F(FetTarget, LibraryWithoutFirmwareUpdateStillConnects)
{
    FetStub other(stubPath("_nofwupdate"));
    ASSERT_TRUE(other.loaded());
    other.clear();
    target.setTargetDllPath(QString::fromStdString(stubPath("_nofwupdate")));
    ASSERT_EQ(connectError(target), "connected");
    target.disconnect();
    SignalLog reported(target);
    target.upgradeFirmware();
    EXPECT_EQ(other.log().back(), "MSP430_Close 1");
    EXPECT_TRUE(reported.linesOf("progress").empty());
    MSP430TargetInterface::unbindFetLibrary();
}

TEST_F(FetTarget, LibraryWithoutModuleNamesUsesTheBuiltInTable)
{
    target.setTargetDllPath(QString::fromStdString(stubPath("_noccnames")));
    ASSERT_EQ(connectError(target), "connected");
    EXPECT_EQ(target.clockModuleName(9), QStringLiteral("USART1"));
    EXPECT_EQ(target.clockModuleName(0), QStringLiteral("Watchdog Timer"));
    EXPECT_TRUE(target.clockModuleName(3).isEmpty());
}
