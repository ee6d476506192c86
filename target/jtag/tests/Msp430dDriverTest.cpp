#include "JtagTapModel.h"

#include "target/jtag/Msp430dDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tap.attach(driver);
        driver.resetTap(&driver);
        tap.log.clear();
    }

    Msp430dDriver driver {};
    JtagTapModel tap;
};

// Records the table-level calls of the flash algorithms, to see how a write is split.
Lines* flashCalls = nullptr;

void recordFlashEntries(Msp430dDriver& d, Lines& calls)
{
    flashCalls = &calls;
    d.writeFlashWords = [](Msp430dDriver*, uint16_t a, uint16_t n, const uint16_t*) {
        flashCalls->push_back("words " + JtagTapModel::hex(a) + " " + std::to_string(n));
        return 1;
    };
    d.beginFlashBlockWrite = [](Msp430dDriver*) {
        flashCalls->push_back("begin");
        return 1;
    };
    d.writeFlashBlocks = [](Msp430dDriver*, uint16_t a, const uint16_t*, uint16_t blocks) {
        flashCalls->push_back("blocks " + JtagTapModel::hex(a) + " " + std::to_string(blocks));
        return 1;
    };
    d.endFlashWrite = [](Msp430dDriver*) {
        flashCalls->push_back("end");
        return 1;
    };
}

} // namespace

TEST_F(DriverTest, UnsuppliedPrimitivesFailWithTheirReasonAndNeverEndTheProcess)
{
    Msp430dDriver bare {};
    initDefaultDriver(&bare);
    uint32_t word = 0;
    EXPECT_EQ(bare.open(&bare, "usb", 0, &word), 0);
    EXPECT_STREQ(bare.lastError, "msp430d function not implemented");
    EXPECT_STREQ(bare.takeLastError(&bare), "msp430d function not implemented");
    EXPECT_EQ(bare.takeLastError(&bare), nullptr);
    bare.setTdi(&bare, 1);
    EXPECT_EQ(bare.readTargetVoltage(&bare), 0);
    bare.setDeviceOptions(&bare, 0x0B);
    EXPECT_EQ(bare.deviceOptions, 0x0B);
}

TEST_F(DriverTest, ShiftsFollowTheTapStateMachine)
{
    tap.irCapture = 0x89;
    tap.respond = [](uint8_t ir, int bits, int) { return ir == 0x84 && bits == 16 ? 0xC0DEu : 0u; };
    driver.resetTap(&driver);
    EXPECT_EQ(tap.state, JtagTapModel::RunTestIdle);
    EXPECT_EQ(driver.irShiftCapture(&driver, 0x84), 0x89);
    EXPECT_EQ(driver.drShift16Capture(&driver, 0x2401), 0xC0DE);
    driver.drShift8(&driver, 0x34);
    driver.irShift(&driver, 0x12);
    EXPECT_EQ(driver.drShift8Capture(&driver, 0xA5), 0);
    EXPECT_EQ(tap.log, (Lines { "IR 84", "DR16 2401", "DR8 34", "IR 12", "DR8 A5" }));
    EXPECT_EQ(tap.state, JtagTapModel::RunTestIdle);
}

TEST_F(DriverTest, ResetTapReachesIdleFromAnyState)
{
    tap.state = JtagTapModel::ShiftIr;
    driver.resetTap(&driver);
    EXPECT_EQ(tap.state, JtagTapModel::RunTestIdle);
}

TEST_F(DriverTest, FuseCheckTriesThreeTimes)
{
    struct Case {
        int answeringTry; // -1: never
        int expected;
        size_t tries;
    };
    for (const Case c : { Case { 1, 1, 2 }, Case { 2, 1, 3 }, Case { -1, 0, 3 } }) {
        tap.log.clear();
        tap.dataShifts = 0;
        tap.respond
            = [c](uint8_t, int, int index) { return index == c.answeringTry ? 0x5555u : 0x0u; };
        EXPECT_EQ(driver.isFuseBlown(&driver), c.expected);
        EXPECT_EQ(tap.only({ "DR16 AAAA" }).size(), c.tries);
    }
}

TEST_F(DriverTest, InstructionFetchGivesUpAfterFiftyCaptures)
{
    EXPECT_EQ(driver.setInstructionFetch(&driver), 0);
    EXPECT_EQ(tap.only({ "DR16" }).size(), 50u);
    EXPECT_EQ(tap.only({ "TCLK 0" }).size(), 50u);
    EXPECT_EQ(tap.only({ "TCLK 1" }).size(), 50u);

    // A failed halt leaves memory untouched.
    tap.log.clear();
    EXPECT_EQ(driver.writeWord(&driver, 0x0200, 0x1234), 0);
    EXPECT_TRUE(tap.only({ "IR 83", "IR 85" }).empty());
}

TEST_F(DriverTest, WordWriteSequence)
{
    tap.respond = [](uint8_t ir, int, int) { return ir == 0x14 ? 0x0080u : 0u; };
    EXPECT_EQ(driver.writeWord(&driver, 0x0120, 0x5A80), 1);
    EXPECT_EQ(tap.only({ "IR", "DR" }),
        (Lines { "IR 14", "DR16 0000", "IR 13", "DR16 2401", "IR 41", "DR16 3FFF", "IR 13",
            "DR16 2409", "IR 13", "DR16 2408", "IR 83", "DR16 0120", "IR 85", "DR16 5A80", "IR 12",
            "DR8 01" }));
}

TEST_F(DriverTest, RegistersAreReadWithoutPcAndCgAndWrittenPcLast)
{
    tap.respond = [](uint8_t ir, int, int) { return ir == 0x14 ? 0x0080u : 0u; };
    uint32_t regs[16] = {};
    driver.readRegisters(&driver, regs);
    Lines moves;
    for (const std::string& l : tap.only({ "DR16 4" }))
        moves.push_back(l);
    EXPECT_EQ(moves,
        (Lines { "DR16 4282", "DR16 4182", "DR16 4482", "DR16 4582", "DR16 4682", "DR16 4782",
            "DR16 4882", "DR16 4982", "DR16 4A82", "DR16 4B82", "DR16 4C82", "DR16 4D82",
            "DR16 4E82", "DR16 4F82" }));

    static Lines order;
    order.clear();
    driver.setRegister = [](Msp430dDriver*, int r, uint16_t) {
        order.push_back(std::to_string(r));
        return 1;
    };
    driver.writeRegisters(&driver, regs, 0xFFFF);
    EXPECT_EQ(order,
        (Lines {
            "15", "14", "13", "12", "11", "10", "9", "8", "7", "6", "5", "4", "1", "2", "0" }));
}

TEST_F(DriverTest, BlockModeSplitsFlashWritesAtSixtyFourByteBlocks)
{
    struct Case {
        uint16_t address;
        uint16_t count;
        Lines calls;
    };
    const Case cases[] = {
        { 0xF010, 40, { "words F010 40" } },
        { 0xF010, 100, { "words F010 24", "begin", "blocks F040 2", "end", "words F0C0 12" } },
        { 0xF000, 64, { "words F000 64" } },
        { 0xF000, 65, { "begin", "blocks F000 2", "end", "words F080 1" } },
    };
    std::vector<uint16_t> words(200, 0x1234);
    for (const Case& c : cases) {
        Lines calls;
        recordFlashEntries(driver, calls);
        EXPECT_EQ(driver.programFlashWords(&driver, c.address, c.count, words.data(), 1), 1);
        EXPECT_EQ(calls, c.calls) << c.address << " " << c.count;
        calls.clear();
        driver.programFlashWords(&driver, c.address, c.count, words.data(), 0);
        EXPECT_EQ(calls.size(), 1u);
    }
}

TEST_F(DriverTest, FlashBytesAreMergedWithTheirNeighbours)
{
    static Lines calls;
    calls.clear();
    driver.readBytes = [](Msp430dDriver*, uint16_t a, uint16_t n, uint8_t* out) {
        calls.push_back("read " + JtagTapModel::hex(a) + " " + std::to_string(n));
        out[0] = 0xEE;
        return 1;
    };
    driver.programFlashWords = [](Msp430dDriver*, uint16_t a, uint16_t n, const uint16_t* w, int) {
        std::string line = "program " + JtagTapModel::hex(a);
        for (uint16_t i = 0; i < n; ++i)
            line += " " + JtagTapModel::hex(w[i]);
        calls.push_back(line);
        return 1;
    };
    const uint8_t bytes[] = { 0x11, 0x22, 0x33 };
    driver.programFlashBytes(&driver, 0xC001, 3, bytes, 0);
    EXPECT_EQ(calls, (Lines { "read C000 1", "program C000 11EE", "program C002 3322" }));
    calls.clear();
    driver.programFlashBytes(&driver, 0xC000, 3, bytes, 0);
    EXPECT_EQ(calls, (Lines { "program C000 2211", "read C003 1", "program C002 EE33" }));
}

TEST_F(DriverTest, SegmentEraseStrobesAndFlashBlocksTiming)
{
    tap.respond = [](uint8_t ir, int, int) { return ir == 0x14 ? 0x0080u : 0u; };
    EXPECT_EQ(driver.eraseSegment(&driver, 0xF000), 1);
    EXPECT_EQ(tap.only({ "STROBE" }), (Lines { "STROBE 9640" }));
    EXPECT_EQ(tap.only({ "DR16 A502", "DR16 55AA" }), (Lines { "DR16 A502", "DR16 55AA" }));
    tap.log.clear();
    EXPECT_EQ(driver.eraseAllFlash(&driver), 1);
    EXPECT_EQ(tap.only({ "STROBE" }), (Lines { "STROBE 201400" }));

    tap.log.clear();
    std::vector<uint16_t> words(32, 0);
    driver.writeFlashBlocks(&driver, 0xF000, words.data(), 1);
    const Lines strobes = tap.only({ "STROBE" });
    ASSERT_EQ(strobes.size(), 33u);
    EXPECT_EQ(strobes.front(), "STROBE 30");
    EXPECT_EQ(strobes[1], "STROBE 21");
    EXPECT_EQ(strobes.back(), "STROBE 6");
    EXPECT_EQ(tap.only({ "DR8 3E" }).size(), 1u); // the low address byte of the last word
}

TEST_F(DriverTest, SignatureVerification)
{
    // The recurrence by hand for two words at 0x1000.
    uint16_t v = 0x0FFE;
    for (uint16_t w : { uint16_t(0x1234), uint16_t(0xFFFF) })
        v = uint16_t(((v & 0x8000) ? ((v ^ 0x0805) << 1) | 1 : v << 1) ^ w);
    const uint16_t data[] = { 0x1234, 0xFFFF };
    EXPECT_EQ(msp430d::psaSignature(0x1000, 2, data), v);
    const uint16_t blank[] = { 0xFFFF, 0xFFFF };
    EXPECT_EQ(msp430d::psaSignature(0x1000, 2, nullptr), msp430d::psaSignature(0x1000, 2, blank));

    for (bool matches : { true, false }) {
        const uint16_t expected = msp430d::psaSignature(0xC000, 2, data);
        tap.respond = [=](uint8_t ir, int, int) -> uint32_t {
            if (ir == 0x14)
                return 0x0080;
            return ir == 0x46 ? (matches ? expected : expected ^ 1) : 0;
        };
        EXPECT_EQ(driver.verifyPsa(&driver, 0xC000, 2, data), matches ? 1 : 0);
    }
}

TEST_F(DriverTest, ResetAnswersWhetherTheJtagIdWasSeen)
{
    tap.respond = [](uint8_t ir, int, int) {
        return ir == 0x14 ? 0x0080u : ir == 0x84 ? 0xC000u : 0u;
    };
    uint16_t pc = 0;
    tap.irCapture = 0x89;
    EXPECT_EQ(driver.resetCpu(&driver, &pc, nullptr), 1);
    EXPECT_EQ(pc, 0xC000);
    tap.irCapture = 0xFF;
    EXPECT_EQ(driver.resetCpu(&driver, nullptr, nullptr), 0);
}
