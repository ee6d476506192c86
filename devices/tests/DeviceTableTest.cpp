#include "PartlynLibrary.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int any = -1;
using Pattern = std::array<int, 9>;

struct Parameters {
    unsigned mainStart, mainEnd, infoStart, infoEnd, infoSegmentSize;
    unsigned ramStart, ramEnd, ram2Start, ram2End;
    int breakpoints, emulation, clockControl;
    int options; // bit 0x01 option 1, 0x02 option 2, 0x04 option 4, 0x08 option 8
    int msp430x;
    bool operator==(const Parameters&) const = default;
};

Parameters readParameters(DeviceTable& t)
{
    return { t.mainStart(), t.mainEnd(), t.infoStart(), t.infoEnd(), t.infoSegmentSize(),
        t.ramStart(), t.ramEnd(), t.ram2Start(), t.ram2End(), t.breakpointCount(),
        t.emulationLevel(), t.clockControlLevel(),
        t.deviceOption1() * 1 + t.deviceOption2() * 2 + t.deviceOption4() * 4
            + t.deviceOption8() * 8,
        t.isMSP430X() };
}

std::string moduleNames(DeviceTable& t)
{
    std::ostringstream out;
    for (unsigned m = 0; m < 32; ++m) {
        const char* name = t.clockModuleName(m);
        if (name == nullptr)
            out << m << "=<null>;";
        else if (*name != '\0')
            out << m << '=' << name << ';';
    }
    return out.str();
}

class DeviceTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        library = std::make_unique<PartlynLibrary>();
        ASSERT_NE(library->handle, nullptr) << library->error;
        ASSERT_NE(library->allocate, nullptr);
        ASSERT_NE(library->release, nullptr);
        ASSERT_NE(library->table, nullptr);
    }
    DeviceTable& table() { return *library->table; }
    Pattern pattern(int row)
    {
        Pattern p;
        p.fill(12345);
        EXPECT_EQ(table().deviceIdPattern(row, p.data()), 1) << row;
        return p;
    }

    std::unique_ptr<PartlynLibrary> library;
};

TEST_F(DeviceTableTest, BeforeAnySelectionEverythingIsUnknownAndZero)
{
    DeviceTable& t = table();
    EXPECT_EQ(t.deviceCount(), 92);
    EXPECT_STREQ(t.selectedDeviceName(), "Device_unknown");
    EXPECT_EQ(readParameters(t), (Parameters {}));
    EXPECT_EQ(t.clockModuleCount(), 32);
    EXPECT_STREQ(t.clockModuleName(0), "");
    EXPECT_EQ(t.clockModuleName(32), nullptr);
    EXPECT_EQ(t.clockModuleName(0xFFFFFFFFu), nullptr);
}

TEST_F(DeviceTableTest, RowNamesInOrder)
{
    const char* const names[92] = {
        "Device_unknown",
        "Prototype_MSP430F11x1",
        "MSP430F11x1",
        "MSP430F133",
        "MSP430F135",
        "MSP430F147",
        "MSP430F148",
        "MSP430F149",
        "Preliminary_MSP430F413",
        "MSP430F41x",
        "MSP430F11x1A",
        "MSP430F12x",
        "MSP430F43x",
        "MSP430F43x",
        "MSP430F44x",
        "Preliminary_MSP430F12x2",
        "MSP430F11x2",
        "MSP430F12x2/F11x2",
        "Preliminary_MSP430F16x",
        "MSP430FE423_P",
        "MSP430FE425_P",
        "MSP430FE427_P",
        "MSP430FE423_N",
        "MSP430FE425_N",
        "MSP430FE427_N",
        "MSP430FE423",
        "MSP430FE425",
        "MSP430FE427",
        "MSP430F423",
        "MSP430F425",
        "MSP430F427",
        "MSP430FW42x/F41x",
        "MSP430F4230",
        "MSP430F4250",
        "MSP430F42x0",
        "MSP430F155",
        "MSP430F156",
        "MSP430F157",
        "MSP430F167",
        "MSP430F168",
        "MSP430F169",
        "MSP430F1610",
        "MSP430F1611",
        "MSP430F1612",
        "MSP430F169",
        "MSP430FG43x",
        "MSP430FG4619",
        "MSP430F21x1",
        "TMS430FCAS001",
        "TMS430FCAS003",
        "TMS430ROMSHUTTLE",
        "TMS430EMU",
        "MSP430F20x3",
        "MSP430F20x2",
        "MSP430F20x1",
        "MSP430F2234",
        "MSP430F2254",
        "MSP430F2274",
        "MSP430FG4618",
        "MSP430F2330",
        "MSP430F2350",
        "MSP430F2370",
        "MSP430F2232",
        "MSP430F2252",
        "MSP430F2272",
        "MSP430F2619",
        "MSP430F2618",
        "MSP430F2419",
        "MSP430F2418",
        "MSP430FE423A",
        "MSP430FE425A",
        "MSP430FE427A",
        "MSP430F423A",
        "MSP430F425A",
        "MSP430F427A",
        "MSP430F4783",
        "MSP430F4784",
        "MSP430F4793",
        "MSP430F4794",
        "MSP430F249",
        "MSP430F248",
        "MSP430F247",
        "MSP430F235",
        "MSP430F2491",
        "MSP430F2481",
        "MSP430F2471",
        "MSP430F233",
        "MSP430F2410",
        "MSP430F2132",
        "MSP430F2122",
        "MSP430F2112",
        "End_of_devices",
    };
    for (int row = 0; row < 92; ++row) {
        EXPECT_STREQ(table().deviceName(row), names[row]) << "row " << row;
        ASSERT_EQ(table().selectDevice(row), 1);
        EXPECT_STREQ(table().selectedDeviceName(), names[row]) << "row " << row;
    }
}

TEST_F(DeviceTableTest, MatchWordsOfTellingRows)
{
    const std::map<int, Pattern> expected = {
        { 0, { 0, any, any, any, any, any, any, any, any } },
        { 1, { 241, 18, 0, 67, 0, 8, any, any, any } },
        { 2, { 241, 18, 16, 64, 0, 0, any, any, any } },
        { 3, { 241, 73, any, any, any, any, any, 5, 15 } },
        { 7, { 241, 73, any, any, any, any, any, 0, 15 } },
        { 14, { 244, 73, any, any, any, any, 0, 0, 15 } },
        { 19, { 244, 39, 0, any, any, any, 69, 2, 31 } },
        { 22, { 244, 39, 16, any, any, any, 69, 2, 31 } },
        { 25, { 244, 39, any, any, any, any, 69, 2, 31 } },
        { 31, { 244, 39, any, any, any, any, 87, any, any } },
        { 48, { 175, 19, 144, any, any, any, any, any, any } },
        { 52, { 242, 1, any, any, any, any, 3, any, any } },
        { 65, { 242, 111, any, any, any, any, any, 0, 7 } },
        { 88, { 242, 19, any, any, any, any, 2, 0, 3 } },
        { 91, { 0, any, any, any, any, any, any, any, any } },
    };
    for (const auto& [row, words] : expected)
        EXPECT_EQ(pattern(row), words) << "row " << row;
}

// The caller's identification rule: first row, in order, whose words all fit.
int identify(DeviceTable& t, const std::array<int, 16>& id, int fuses)
{
    static const int bytePositions[7] = { 0, 1, 2, 3, 8, 9, 13 };
    for (int row = 0; row < t.deviceCount(); ++row) {
        int words[9];
        t.deviceIdPattern(row, words);
        bool fits = true;
        for (int i = 0; i < 7 && fits; ++i)
            fits = words[i] == -1 || words[i] == id[bytePositions[i]];
        if (fits && words[7] != -1)
            fits = (fuses & words[8]) == (words[7] & words[8]);
        if (fits)
            return row;
    }
    return -1;
}

// A row that an earlier row always shadows could never be identified: the order
// of rows is part of the data. Only the end marker repeats row 0 on purpose.
TEST_F(DeviceTableTest, EveryDeviceRowCanBeIdentified)
{
    static const int bytePositions[7] = { 0, 1, 2, 3, 8, 9, 13 };
    for (int row = 0; row < 91; ++row) {
        Pattern words = pattern(row);
        std::array<int, 16> id;
        id.fill(0x5A);
        for (int i = 0; i < 7; ++i)
            if (words[i] != -1)
                id[bytePositions[i]] = words[i];
        int fuses = words[7] == -1 ? 0x5A : words[7];
        EXPECT_EQ(identify(table(), id, fuses), row) << table().deviceName(row);
    }
    std::array<int, 16> f149 {};
    f149[0] = 0xF1;
    f149[1] = 0x49;
    EXPECT_STREQ(table().deviceName(identify(table(), f149, 0x10)), "MSP430F149");
    EXPECT_STREQ(table().deviceName(identify(table(), f149, 0x15)), "MSP430F133");
}

TEST_F(DeviceTableTest, MemoryRecordsOfTellingDevices)
{
    struct Case {
        int row;
        unsigned mainStart, mainEnd, infoStart, infoEnd, segment, ramStart, ramEnd, ram2Start,
            ram2End;
    };
    const Case cases[] = {
        { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
        { 91, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
        { 7, 0x1100, 0xFFFF, 0x1000, 0x10FF, 128, 0x0200, 0x09FF, 0, 0 },
        { 40, 0x1100, 0xFFFF, 0x1000, 0x10FF, 128, 0x0200, 0x09FF, 0, 0 },
        { 42, 0x4000, 0xFFFF, 0x1000, 0x10FF, 128, 0x0200, 0x09FF, 0x1100, 0x38FF },
        { 58, 0x3100, 0x1FFFF, 0x1000, 0x10FF, 128, 0x0200, 0x09FF, 0x1100, 0x30FF },
        { 48, 0x1000, 0xFFFF, 0x1000, 0x107F, 128, 0x0500, 0x0CFF, 0, 0 },
        { 51, 0x1000, 0xFFFF, 0x1000, 0x107F, 128, 0x0500, 0x0CFF, 0, 0 },
        { 52, 0xF800, 0xFFFF, 0x1000, 0x10FF, 64, 0x0200, 0x027F, 0, 0 },
        { 53, 0xF800, 0xFFFF, 0x1000, 0x10FF, 64, 0x0200, 0x027F, 0, 0 },
        { 54, 0xF800, 0xFFFF, 0x1000, 0x10FF, 64, 0x0200, 0x027F, 0, 0 },
        { 65, 0x2100, 0x1FFFF, 0x1000, 0x10FF, 64, 0x0200, 0x09FF, 0x1100, 0x20FF },
        { 67, 0x2100, 0x1FFFF, 0x1000, 0x10FF, 64, 0x0200, 0x09FF, 0x1100, 0x20FF },
    };
    DeviceTable& t = table();
    for (const Case& c : cases) {
        SCOPED_TRACE(t.deviceName(c.row));
        ASSERT_EQ(t.selectDevice(c.row), 1);
        EXPECT_EQ(t.mainStart(), c.mainStart);
        EXPECT_EQ(t.mainEnd(), c.mainEnd);
        EXPECT_EQ(t.infoStart(), c.infoStart);
        EXPECT_EQ(t.infoEnd(), c.infoEnd);
        EXPECT_EQ(t.infoSegmentSize(), c.segment);
        EXPECT_EQ(t.ramStart(), c.ramStart);
        EXPECT_EQ(t.ramEnd(), c.ramEnd);
        EXPECT_EQ(t.ram2Start(), c.ram2Start);
        EXPECT_EQ(t.ram2End(), c.ram2End);
    }
}

// Ranges every real device must keep, whatever record it uses.
TEST_F(DeviceTableTest, RangesAreOrderedAndSegmentsAreFlashSized)
{
    DeviceTable& t = table();
    for (int row = 1; row < 91; ++row) {
        SCOPED_TRACE(t.deviceName(row));
        t.selectDevice(row);
        EXPECT_LT(t.mainStart(), t.mainEnd());
        EXPECT_LT(t.infoStart(), t.infoEnd());
        EXPECT_LT(t.ramStart(), t.ramEnd());
        EXPECT_TRUE(t.infoSegmentSize() == 64 || t.infoSegmentSize() == 128);
        EXPECT_EQ((t.infoEnd() - t.infoStart() + 1) % t.infoSegmentSize(), 0u);
        EXPECT_EQ(t.mainEnd() & 0xFFFF, 0xFFFFu) << "flash ends with the vectors";
        if (t.ram2Start() != 0) {
            EXPECT_LT(t.ram2Start(), t.ram2End());
        }
        EXPECT_EQ(t.mainEnd() > 0xFFFF, t.isMSP430X() == 1);
    }
}

TEST_F(DeviceTableTest, LevelsOptionsAndMsp430xOfEveryRow)
{
    struct Group {
        int breakpoints, emulation, clockControl;
        std::vector<int> rows;
    };
    const Group groups[] = {
        { 2, 0, 0, { 0, 1 } },
        { 2, 1, 0, { 2, 10, 11, 15, 16, 17 } },
        { 2, 1, 1,
            { 8, 9, 31, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 32, 33, 34, 69, 70, 71, 72,
                73, 74, 52, 53, 54, 47, 88, 89, 90, 55, 56, 57, 62, 63, 64, 59, 60, 61 } },
        { 2, 1, 2, { 45, 75, 76, 77, 78 } },
        { 3, 2, 0, { 3, 4, 5, 6, 7, 18 } },
        { 3, 2, 2, { 79, 80, 81, 82, 83, 84, 85, 86, 87 } },
        { 8, 3, 2,
            { 35, 36, 37, 38, 39, 40, 44, 41, 42, 43, 12, 13, 14, 58, 46, 67, 68, 65, 66, 48,
                51 } },
        { 0, 0, 0, { 49, 50, 91 } },
    };
    std::map<int, int> options = { { 0, 0x7 }, { 1, 0x2 }, { 8, 0x9 }, { 9, 0x9 }, { 11, 0x1 },
        { 31, 0x8 }, { 32, 0xC }, { 33, 0xC }, { 34, 0xC } };
    for (int row :
        { 12, 13, 14, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 72, 73, 74, 75, 76, 77, 78 })
        options[row] = 0x4;
    const std::set<int> msp430x = { 58, 46, 68, 67, 66, 65 };

    DeviceTable& t = table();
    std::set<int> seen;
    for (const Group& g : groups) {
        for (int row : g.rows) {
            SCOPED_TRACE(t.deviceName(row));
            EXPECT_TRUE(seen.insert(row).second);
            ASSERT_EQ(t.selectDevice(row), 1);
            EXPECT_EQ(t.breakpointCount(), g.breakpoints);
            EXPECT_EQ(t.emulationLevel(), g.emulation);
            EXPECT_EQ(t.clockControlLevel(), g.clockControl);
            int expectedOptions = options.count(row) ? options[row] : 0;
            EXPECT_EQ(readParameters(t).options, expectedOptions);
            EXPECT_EQ(t.isMSP430X(), msp430x.count(row) ? 1 : 0);
        }
    }
    EXPECT_EQ(seen.size(), 92u);
}

TEST_F(DeviceTableTest, ClockModuleNamesOfEveryRow)
{
    const std::string f43x = "0=Watchdog Timer;1=TimerA;2=TimerB;4=Basic Timer;5=LCD Frequency;"
                             "8=USART0;10=Flash Control;11=ADC12;12=ACLK (Pin);13=SMCLK (Pin);"
                             "14=MCLK (Pin);";
    const std::string f44x = "0=Watchdog Timer;1=TimerA;2=TimerB;4=Basic Timer;5=LCD Frequency;"
                             "8=USART0;9=USART1;10=Flash Control;11=ADC12;12=ACLK (Pin);"
                             "13=SMCLK (Pin);14=MCLK (Pin);";
    const std::string f16x = "0=Watchdog Timer;1=TimerA;2=TimerB;8=USART0;9=USART1;"
                             "10=Flash Control;11=ADC12;12=ACLK (Pin);13=SMCLK (Pin);"
                             "14=MCLK (Pin);";
    const std::string f15x = "0=Watchdog Timer;1=TimerA;2=TimerB;8=USART0;"
                             "10=Flash Control;11=ADC12;12=ACLK (Pin);13=SMCLK (Pin);"
                             "14=MCLK (Pin);";
    const std::string fg461x = "0=Watchdog Timer;1=TimerA;2=TimerB;4=Basic Timer;"
                               "5=LCD Frequency;8=USART0;9=USCI1;10=Flash Control;11=ADC12;"
                               "12=ACLK (Pin);13=SMCLK (Pin);14=MCLK (Pin);";
    const std::string f26xx = "0=Watchdog Timer;1=TimerA;2=TimerB;4=Basic Timer;8=USCI0;"
                              "9=USCI1;10=Flash Control;11=ADC12;12=ACLK (Pin);13=SMCLK (Pin);"
                              "14=MCLK (Pin);";
    const std::string f47xx = "0=Watchdog Timer/ACLK (Pin);1=TimerA/SMCLK (Pin);"
                              "2=TimerB/MCLK (Pin);4=Basic Timer;5=LCD Frequency;8=USCI0;"
                              "9=USCI1;10=Flash Control;11=SD16;";
    const std::string f247 = "0=Watchdog Timer;1=TimerA;2=TimerB;8=USCI0;9=USCI1;11=ADC12;"
                             "12=ACLK (Pin);13=SMCLK (Pin);14=MCLK (Pin);";
    const std::string f235 = "0=Watchdog Timer;1=TimerA;2=TimerB;8=USCI0;11=ADC12;"
                             "12=ACLK (Pin);13=SMCLK (Pin);14=MCLK (Pin);";
    const std::string f2471 = "0=Watchdog Timer;1=TimerA;2=TimerB;8=USCI0;9=USCI1;"
                              "12=ACLK (Pin);13=SMCLK (Pin);14=MCLK (Pin);";
    const std::string end = "0=Watchdog Timer;1=SPI;2=CAN;3=RTI;4=Flash Control;5=GPT;6=ADC10;";

    std::map<int, std::string> expected;
    for (int row : { 12, 13, 45 })
        expected[row] = f43x;
    expected[14] = f44x;
    for (int row : { 18, 38, 39, 40, 44, 41, 42, 43 })
        expected[row] = f16x;
    for (int row : { 35, 36, 37 })
        expected[row] = f15x;
    for (int row : { 46, 58 })
        expected[row] = fg461x;
    for (int row : { 65, 66, 67, 68 })
        expected[row] = f26xx;
    for (int row : { 75, 76, 77, 78 })
        expected[row] = f47xx;
    for (int row : { 79, 80, 81, 87 })
        expected[row] = f247;
    for (int row : { 82, 86 })
        expected[row] = f235;
    for (int row : { 83, 84, 85 })
        expected[row] = f2471;
    expected[91] = end;

    DeviceTable& t = table();
    for (int row = 0; row < 92; ++row) {
        ASSERT_EQ(t.selectDevice(row), 1);
        EXPECT_EQ(moduleNames(t), expected.count(row) ? expected[row] : "") << t.deviceName(row);
    }
}

TEST_F(DeviceTableTest, RowsOfOneParameterSetAnswerAlike)
{
    DeviceTable& t = table();
    for (auto [a, b] : { std::pair { 12, 13 }, { 19, 22 }, { 19, 25 }, { 40, 44 } }) {
        t.selectDevice(a);
        Parameters first = readParameters(t);
        std::string firstNames = moduleNames(t);
        t.selectDevice(b);
        EXPECT_EQ(readParameters(t), first) << a << " and " << b;
        EXPECT_EQ(moduleNames(t), firstNames) << a << " and " << b;
    }
}

TEST_F(DeviceTableTest, MSP430F149)
{
    DeviceTable& t = table();
    ASSERT_EQ(t.selectDevice(7), 1);
    EXPECT_EQ(readParameters(t),
        (Parameters { 0x1100, 0xFFFF, 0x1000, 0x10FF, 128, 0x0200, 0x09FF, 0, 0, 3, 2, 0, 0, 0 }));
}

TEST_F(DeviceTableTest, MSP430FG4618)
{
    DeviceTable& t = table();
    ASSERT_EQ(t.selectDevice(58), 1);
    EXPECT_EQ(t.mainEnd(), 0x1FFFFu);
    EXPECT_EQ(t.isMSP430X(), 1);
    EXPECT_EQ(t.breakpointCount(), 8);
    EXPECT_EQ(t.emulationLevel(), 3);
    EXPECT_EQ(t.clockControlLevel(), 2);
    EXPECT_STREQ(t.clockModuleName(9), "USCI1");
}

TEST_F(DeviceTableTest, MSP430F4793)
{
    DeviceTable& t = table();
    ASSERT_EQ(t.selectDevice(77), 1);
    EXPECT_EQ(readParameters(t).options, 0x4);
    EXPECT_STREQ(t.clockModuleName(0), "Watchdog Timer/ACLK (Pin)");
}

TEST_F(DeviceTableTest, SelectUnknownKeepsTheParameterBlock)
{
    DeviceTable& t = table();
    ASSERT_EQ(t.selectDevice(58), 1);
    EXPECT_EQ(t.selectUnknown(), 1);
    EXPECT_STREQ(t.selectedDeviceName(), "Device_unknown");
    EXPECT_EQ(t.mainEnd(), 0x1FFFFu);
    EXPECT_EQ(t.isMSP430X(), 1);
    EXPECT_STREQ(t.clockModuleName(9), "");
}

TEST_F(DeviceTableTest, SelectingRowZeroLoadsTheUnknownSet)
{
    DeviceTable& t = table();
    ASSERT_EQ(t.selectDevice(58), 1);
    ASSERT_EQ(t.selectDevice(0), 1);
    EXPECT_STREQ(t.selectedDeviceName(), "Device_unknown");
    EXPECT_EQ(readParameters(t), (Parameters { 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0x7, 0 }));
}

TEST_F(DeviceTableTest, RowsOutsideTheTableAreRefused)
{
    DeviceTable& t = table();
    ASSERT_EQ(t.selectDevice(7), 1);
    Parameters before = readParameters(t);
    for (int row : { -1, 92, 100000 }) {
        EXPECT_EQ(t.selectDevice(row), 0) << row;
        EXPECT_EQ(t.deviceName(row), nullptr) << row;
        int words[9] = { 7, 7, 7, 7, 7, 7, 7, 7, 7 };
        EXPECT_EQ(t.deviceIdPattern(row, words), 0) << row;
        EXPECT_EQ(words[0], 7);
    }
    EXPECT_STREQ(t.selectedDeviceName(), "MSP430F149");
    EXPECT_EQ(readParameters(t), before);
}

TEST_F(DeviceTableTest, SelectionIsSharedByObjectsAndOutlivesThem)
{
    DeviceTable* second = library->allocate();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, library->table);
    second->selectDevice(42);
    EXPECT_STREQ(table().selectedDeviceName(), "MSP430F1611");
    EXPECT_EQ(table().ram2End(), 0x38FFu);
    library->release(second);
    EXPECT_STREQ(table().selectedDeviceName(), "MSP430F1611");
    library->release(nullptr);
}

TEST_F(DeviceTableTest, LoadingAfreshStartsUnselected)
{
    table().selectDevice(58);
    library.reset();
    PartlynLibrary again;
    ASSERT_NE(again.table, nullptr) << again.error;
    EXPECT_STREQ(again.table->selectedDeviceName(), "Device_unknown");
    EXPECT_EQ(readParameters(*again.table), (Parameters {}));
}

std::string run(const std::string& command)
{
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    ::pclose(pipe);
    return output;
}

TEST(PartlynBinary, ExportsTheTwoEntryPointsAndNeedsOnlyTheCLibrary)
{
    std::string path = PartlynLibrary::path();
    std::string exports = run("nm -D --defined-only --extern-only '" + path + "'");
    std::set<std::string> names;
    std::istringstream lines(exports);
    for (std::string line; std::getline(lines, line);) {
        std::string name = line.substr(line.find_last_of(' ') + 1);
        if (!name.empty())
            names.insert(name);
    }
    EXPECT_EQ(names, (std::set<std::string> { "AllocatePartlyn", "ReleasePartlyn" })) << exports;

    std::string dynamic = run("readelf -d '" + path + "'");
    std::set<std::string> needed;
    std::istringstream entries(dynamic);
    for (std::string line; std::getline(entries, line);) {
        auto open = line.find("Shared library: [");
        if (open != std::string::npos)
            needed.insert(line.substr(open + 17, line.find(']', open) - open - 17));
    }
    EXPECT_EQ(needed, (std::set<std::string> { "libc.so.6" })) << dynamic;
}

} // namespace
