// What the MSP430 debugger answers of its own: register names and indexes, the register
// group, and when the debug I/O channel is read on the own JTAG driver.

#include "SimulatorProgram.h"

#include "target/jtag/MSP430TargetInterface2.h"
#include "target/jtag/Msp430dDriver.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

TEST(MSP430DebuggerNames, RegistersGroupsAndMemorySpaces)
{
    testApplication();
    TestDebugger debugger;
    const struct {
        const char* name;
        int index;
    } cases[] = { { "PC", 0 }, { "pc", 0 }, { "r0", 0 }, { "SP", 1 }, { "R1", 1 }, { "sr", 2 },
        { "r2", 2 }, { "R3", 3 }, { "r15", 15 }, { "R16", -1 }, { "cg", -1 }, { "", -1 } };
    for (const auto& c : cases)
        EXPECT_EQ(debugger.registerIndex(QString::fromLatin1(c.name)), c.index) << c.name;
    EXPECT_EQ(debugger.registerName(0), QStringLiteral("PC"));
    EXPECT_EQ(debugger.registerName(2), QStringLiteral("SR"));
    EXPECT_EQ(debugger.registerName(15), QStringLiteral("R15"));
    EXPECT_TRUE(debugger.registerName(16).isNull());
    EXPECT_TRUE(debugger.registerName(-1).isNull());
    EXPECT_EQ(debugger.registerGroupNames(), QStringList { QStringLiteral("CPU Registers") });
    EXPECT_TRUE(debugger.memorySpaceNames().isEmpty());
}

// The own JTAG driver target with its address bus and memory made up: only the bus read
// and memory reads happen while the debug I/O channel is asked for a request. The table's
// entries take no context, so the bus value is the double's one static.
class JtagTargetDouble : public MSP430TargetInterface2 {
public:
    JtagTargetDouble()
        : MSP430TargetInterface2(nullptr, "JtagTargetDouble")
    {
        auto table = std::make_unique<Msp430dDriver>();
        table->irShift = [](Msp430dDriver*, uint8_t) {};
        table->drShift16Capture = [](Msp430dDriver*, uint16_t) { return bus; };
        setDriver(std::move(table));
    }

    bool isConnected() const override { return true; }
    void reconnect() override { }
    void readBytes(uint32_t address, uint32_t count, uint8_t* out) override
    {
        ++reads;
        for (uint32_t i = 0; i < count; ++i)
            out[i] = memory[(address + i) & 0xFFFF];
    }

    static inline uint16_t bus = 0;
    std::vector<uint8_t> memory = std::vector<uint8_t>(0x10000, 0);
    int reads = 0;
};

class DebugIORequests : public SimulatorProgram {
protected:
    DebugIORequests()
        : SimulatorProgram("step_lines.s", "step")
    {
    }
};

TEST_F(DebugIORequests, OnTheOwnDriverTheWordIsReadOnlyInTheCatchRoutine)
{
    constexpr uint32_t controlWord = 0x0200;
    const uint32_t catchRoutine = address("___debug_catch_me_here");
    JtagTargetDouble jtag;
    jtag.memory[controlWord] = 0x2E;
    window.connected = &jtag;

    const struct {
        const char* what;
        uint32_t pc;
        uint32_t expected;
        int reads;
    } cases[] = {
        { "at the routine", catchRoutine, 0x2E, 1 },
        { "at its last byte", catchRoutine + 5, 0x2E, 1 },
        { "past it", catchRoutine + 6, 0, 0 },
        { "before it", catchRoutine - 2, 0, 0 },
        { "at the control word's own address", controlWord, 0x2E, 1 },
    };
    for (const auto& c : cases) {
        JtagTargetDouble::bus = uint16_t(c.pc);
        jtag.reads = 0;
        EXPECT_EQ(debugger.debugIORequestPending(controlWord), c.expected) << c.what;
        EXPECT_EQ(jtag.reads, c.reads) << c.what;
    }
    window.connected = &simulator;
}

TEST_F(DebugIORequests, OtherTargetsAreAlwaysAsked)
{
    constexpr uint32_t controlWord = 0x0200;
    live().setPC(address("far"));
    writeWord(controlWord, 0x0011);
    EXPECT_EQ(debugger.debugIORequestPending(controlWord), 0x0011u);
    writeWord(controlWord, 0);
    EXPECT_EQ(debugger.debugIORequestPending(controlWord), 0u);
}

} // namespace
