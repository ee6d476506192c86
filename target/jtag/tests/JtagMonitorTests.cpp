#include "target/interfaces/tests/TargetTestSupport.h"

#include "core/GlobalMacros.h"
#include "core/ProjectElement.h"
#include "core/PropertyGroupRegistry.h"
#include "devices/DeviceTable.h"
#include "target/interfaces/MSP430Registers.h"
#include "target/interfaces/TargetScriptHost.h"
#include "target/jtag/MSP430JTAGMonitorInterface.h"

#include <QMetaProperty>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace {

using Lines = std::vector<std::string>;

struct FakeDevice {
    int level = 3;
    int triggers = 8;
    int clockLevel = 2;
    uint32_t infoStart = 0x1000, infoEnd = 0x10FF, infoSegment = 128;
    uint32_t mainStart = 0x1100, mainEnd = 0xFFFF;
    uint32_t ramStart = 0x200, ramEnd = 0x9FF;
    bool msp430x = false;
};

// A device with a fake EEM: every register write is logged and kept; reads answer the
// kept value of the register's write number unless a test set a read value.
class FakeJtag : public MSP430JTAGMonitorInterface {
public:
    using Device = FakeDevice;

    explicit FakeJtag(Device d = Device())
        : MSP430JTAGMonitorInterface(nullptr, "Fake JTAG")
        , device(d)
        , memory(0x20000, 0xFF)
    {
    }

    void identifyDevice(const char* name)
    {
        identified = true;
        setUpDevice(QString::fromLatin1(name));
    }

    // ---- MSP430MonitorInterface
    uint32_t ramStart() override { return device.ramStart; }
    uint32_t ramEnd() override { return device.ramEnd; }
    uint32_t mainStart() override { return device.mainStart; }
    uint32_t mainEnd() override { return device.mainEnd; }
    uint32_t infoStart() override { return device.infoStart; }
    uint32_t infoEnd() override { return device.infoEnd; }
    uint32_t infoSegmentSize() override { return device.infoSegment; }
    bool eemAvailable() override { return identified; }
    uint32_t readEemRegister(int r) override
    {
        auto fixed = reads.find(r);
        if (fixed != reads.end())
            return fixed->second;
        auto kept = eem.find(r - 1);
        return kept == eem.end() ? 0 : kept->second;
    }
    void writeEemRegister(int r, uint32_t value) override
    {
        eem[r] = value;
        log.push_back("eem " + std::to_string(r) + "=" + RecordingMemory::hex(value));
        if (r == 154)
            reads[157] = traceData.count(value) ? traceData[value] : 0;
    }
    int emulationLevel() override { return identified ? device.level : 0; }
    int deviceBreakpointCount() override { return device.triggers; }
    bool isMSP430X() override { return device.msp430x; }

    // ---- The JTAG connection
    void setHardwareBreakpoint(int t, uint32_t value, uint32_t action) override
    {
        log.push_back("set " + std::to_string(t) + " " + RecordingMemory::hex(value) + " "
            + std::to_string(action));
    }
    void clearHardwareBreakpoint(int t, uint32_t action) override
    {
        log.push_back("clear " + std::to_string(t) + " " + std::to_string(action));
    }
    int clockControlLevel() override { return device.clockLevel; }
    int clockModuleCount() override { return 0; }
    QString clockModuleName(int) override { return QString(); }
    void eraseFlash(uint32_t address, uint32_t count) override
    {
        log.push_back("eraseFlash " + RecordingMemory::hex(address) + " " + std::to_string(count));
        std::fill(memory.begin() + address, memory.begin() + address + count, 0xFF);
    }
    bool pollStopped(int) override { return stopped; }
    bool acceptStop() override { return accept; }
    void writeBytes(uint32_t address, uint32_t count, const uint8_t* data) override
    {
        if (uint64_t(address) + count > memory.size())
            throw HException("cannot write target memory");
        log.push_back("write " + RecordingMemory::hex(address) + " " + std::to_string(count));
        std::copy(data, data + count, memory.begin() + address);
    }
    void readBytes(uint32_t address, uint32_t count, uint8_t* out) override
    {
        if (uint64_t(address) + count > memory.size())
            throw HException("cannot read target memory");
        std::copy(memory.begin() + address, memory.begin() + address + count, out);
    }
    void connect() override { identifyDevice("F149"); }
    void disconnect() override { clearConnection(); }
    bool reset(bool) override { return true; }
    void go() override { runState = Running; }
    void start(uint32_t, bool) override { }
    void step() override { }
    bool waitForStop(int, int, int) override { return true; }
    void stop() override { runState = Halted; }
    void clearProgram() override { forgetBreakpoints(); }

    using MSP430JTAGMonitorInterface::applyClockControl;
    using MSP430JTAGMonitorInterface::findBreakpointAt;
    using MSP430JTAGMonitorInterface::inStepRange;
    using MSP430JTAGMonitorInterface::projectDeviceName;
    using MSP430JTAGMonitorInterface::restoreTimers;
    using MSP430JTAGMonitorInterface::runState;

    Lines logOf(const std::string& prefix) const
    {
        Lines out;
        for (const std::string& l : log)
            if (l.rfind(prefix, 0) == 0)
                out.push_back(l);
        return out;
    }

    Device device;
    bool identified = false;
    bool stopped = false;
    bool accept = true;
    std::map<int, uint32_t> eem;
    std::map<int, uint32_t> reads;
    std::map<uint32_t, uint32_t> traceData;
    std::vector<uint8_t> memory;
    Lines log;
};

BreakpointDescription execute(uint32_t address, uint32_t size = 1)
{
    BreakpointDescription b;
    b.address = address;
    b.size = size;
    return b;
}

std::string refusal(FakeJtag& t, BreakpointDescription& b)
{
    try {
        t.addBreakpoint(&b);
    } catch (const HException& e) {
        return e.message;
    }
    return "accepted";
}

} // namespace

TEST(JtagMonitor, SetUpDescribesTheIdentifiedDevice)
{
    FakeJtag::Device d;
    d.msp430x = true;
    d.mainEnd = 0x1FFFF;
    FakeJtag t(d);
    EXPECT_EQ(t.capabilities(), 0x57Fu);
    EXPECT_TRUE(t.loaderEraseAll());
    EXPECT_TRUE(t.identify());
    EXPECT_EQ(t.property("emulation").toString(), QString());
    EXPECT_EQ(t.registerInterface(), nullptr);
    SignalLog log(t);

    t.connect();
    EXPECT_EQ(log.lines, Lines { "state 0" });
    EXPECT_TRUE(t.isConnected());
    EXPECT_EQ(t.property("device_id").toString(), QStringLiteral("F149"));
    EXPECT_EQ(t.property("emulation").toString(), QStringLiteral("High"));
    EXPECT_EQ(t.property("clockControl").toString(), QStringLiteral("Extended"));
    EXPECT_EQ(t.addressDigits(), 5u);
    ASSERT_EQ(t.ranges().count(), 1);
    EXPECT_EQ(t.ranges().at(0).high, 0x20000u);
    auto* registers = dynamic_cast<MSP430Registers*>(t.registerInterface());
    ASSERT_NE(registers, nullptr);
    EXPECT_EQ(registers->registerSize(4), 3);
    EXPECT_EQ(registers->registerSize(2), 2);
    EXPECT_EQ(t.programMemoryInterface(), static_cast<TargetMemoryInterface*>(&t));
    EXPECT_NE(t.qt_metacast("MSP430MonitorInterface"), nullptr);
    EXPECT_NE(t.qt_metacast("TargetMemoryInterface"), nullptr);

    // Read-only properties and the writable ones.
    EXPECT_FALSE(t.setProperty("emulation", QStringLiteral("Low")));
    EXPECT_TRUE(t.setProperty("unlockSegmentA", true));
    EXPECT_TRUE(t.unlockSegmentA());
    const QMetaObject* meta = t.metaObject();
    PropertyValue* emulation = t.propertyValue(meta->property(meta->indexOfProperty("emulation")));
    ASSERT_NE(emulation, nullptr);
    EXPECT_TRUE(emulation->isReadOnly());
    EXPECT_EQ(emulation->stringValue(), QStringLiteral("High"));
    EXPECT_EQ(
        t.propertyInfos()[QStringLiteral("releaseJTAG")].shortName, QStringLiteral("Release JTAG"));

    log.lines.clear();
    t.disconnect();
    EXPECT_EQ(log.lines, Lines { "state 1" });
    EXPECT_FALSE(t.isConnected());
    EXPECT_EQ(t.registerInterface(), nullptr);
    EXPECT_EQ(t.property("device_id").toString(), QString());
}

TEST(JtagMonitor, LowEmulationTakesTwoSingleBreakpoints)
{
    FakeJtag::Device d;
    d.level = 1;
    d.triggers = 2;
    FakeJtag t(d);
    t.connect();
    BreakpointDescription range = execute(0x1100, 4);
    EXPECT_EQ(refusal(t, range), "Breakpoint type not supported");
    BreakpointDescription a = execute(0xF000), b = execute(0xF010), c = execute(0xF020);
    EXPECT_EQ(refusal(t, a), "accepted");
    EXPECT_EQ(refusal(t, b), "accepted");
    EXPECT_EQ(refusal(t, c), "No more breakpoints available");
    EXPECT_EQ(t.logOf("set"), (Lines { "set 0 f000 0", "set 1 f010 0" }));
    EXPECT_EQ(t.eem[2], 0u);
    EXPECT_EQ(t.eem[6], 1u);
    EXPECT_EQ(t.eem[14], 2u);
    EXPECT_EQ(t.breakpointCount(), 2);
    BreakpointDescription data;
    data.kind = BreakpointDescription::Write;
    EXPECT_EQ(refusal(t, data), "Breakpoint type not supported");

    EXPECT_EQ(t.findBreakpointAt(0xF010), &b);
    EXPECT_EQ(t.hitBreakpoint(), &b);
    EXPECT_EQ(t.findBreakpointAt(0xF012), nullptr);

    EXPECT_TRUE(t.removeBreakpoint(&a));
    EXPECT_EQ(t.logOf("clear"), Lines { "clear 0 0" });
    EXPECT_EQ(refusal(t, c), "accepted");
    EXPECT_EQ(t.logOf("set").back(), "set 0 f020 0");
}

TEST(JtagMonitor, OutsideRangeOfOneAddressIsTheStepRange)
{
    FakeJtag t;
    t.connect();
    BreakpointDescription step = execute(0x1200, 1);
    step.outside = true;
    EXPECT_EQ(refusal(t, step), "accepted");
    EXPECT_TRUE(t.logOf("set").empty());
    EXPECT_EQ(t.breakpointCount(), 1);
    EXPECT_TRUE(t.inStepRange(0x1200));
    EXPECT_FALSE(t.inStepRange(0x1201));
    BreakpointDescription second = step;
    EXPECT_EQ(refusal(t, second), "Breakpoint type not supported");
    EXPECT_TRUE(t.removeBreakpoint(&step));
    EXPECT_EQ(t.breakpointCount(), 0);
    EXPECT_EQ(refusal(t, second), "accepted");

    // A wider outside range takes two triggers below and above it.
    BreakpointDescription outside = execute(0x1200, 0x100);
    outside.outside = true;
    EXPECT_EQ(refusal(t, outside), "accepted");
    EXPECT_EQ(t.logOf("set"), (Lines { "set 0 11ff 0", "set 1 1300 0" }));
    EXPECT_EQ(t.eem[2], 0x10u);
    EXPECT_EQ(t.eem[6], 1u);
    EXPECT_EQ(t.eem[10], 0x08u);
    EXPECT_EQ(t.eem[14], 2u);
}

TEST(JtagMonitor, RefusedBreakpoints)
{
    struct Case {
        const char* what;
        int level;
        std::function<void(BreakpointDescription&)> shape;
        std::string expected;
    };
    const Case cases[] = {
        { "count on a read", 3,
            [](BreakpointDescription& b) {
                b.kind = BreakpointDescription::Read;
                b.skipCount = 1;
            },
            "Count can only be applied to Execute/Stop CPU breakpoints" },
        { "count on a trace action", 3,
            [](BreakpointDescription& b) {
                b.skipCount = 2;
                b.action = BreakpointDescription::Trace;
            },
            "Count can only be applied to Execute/Stop CPU breakpoints" },
        { "valued long", 3,
            [](BreakpointDescription& b) {
                b.kind = BreakpointDescription::Write;
                b.size = 4;
                b.compareValue = true;
                b.value = 5;
            },
            "Data valued breakpoints only supported on words" },
        { "register without register triggers", 2,
            [](BreakpointDescription& b) {
                b.registerBreakpoint = true;
                b.address = 4;
            },
            "No more breakpoints available" },
        { "register on low emulation", 1,
            [](BreakpointDescription& b) { b.registerBreakpoint = true; },
            "Breakpoint type not supported" },
        { "unknown kind", 3, [](BreakpointDescription& b) { b.kind = 7; },
            "Breakpoint type not supported" },
    };
    for (const Case& c : cases) {
        FakeJtag::Device d;
        d.level = c.level;
        FakeJtag t(d);
        t.connect();
        BreakpointDescription b = execute(0x0200, 2);
        c.shape(b);
        EXPECT_EQ(refusal(t, b), c.expected) << c.what;
        EXPECT_EQ(t.breakpointCount(), 0) << c.what;
        EXPECT_TRUE(t.logOf("set").empty()) << c.what;
    }
}

TEST(JtagMonitor, InsideRangeUsesTheFirstTwoFreeTriggers)
{
    FakeJtag t;
    t.connect();
    BreakpointDescription first = execute(0xF000), third = execute(0xF004);
    BreakpointDescription skip = execute(0xF002);
    t.addBreakpoint(&first);
    t.addBreakpoint(&skip);
    t.addBreakpoint(&third);
    t.removeBreakpoint(&skip);
    t.log.clear();
    BreakpointDescription range = execute(0xE000, 0x20);
    // Triggers 0 and 2 are taken: the range goes to 1 and 3.
    t.addBreakpoint(&range);
    EXPECT_EQ(t.logOf("set"), (Lines { "set 1 e000 0", "set 3 e01f 0" }));
    EXPECT_EQ(t.eem[8 + 6], 0x0Au);
    EXPECT_EQ(t.eem[24 + 6], 0x0Au);
    EXPECT_EQ(t.eem[8 + 2], 0x08u);
    EXPECT_EQ(t.eem[24 + 2], 0x10u);
    t.log.clear();
    t.removeBreakpoint(&range);
    EXPECT_EQ(t.logOf("clear"), (Lines { "clear 1 0", "clear 3 0" }));
}

TEST(JtagMonitor, DataAndRegisterTriggers)
{
    FakeJtag t;
    t.connect();
    BreakpointDescription valued;
    valued.kind = BreakpointDescription::Write;
    valued.address = 0x0200;
    valued.size = 2;
    valued.compareValue = true;
    valued.value = 0x11234;
    valued.mask = 0xFF00;
    valued.condition = BreakpointDescription::NotEqual;
    t.addBreakpoint(&valued);
    EXPECT_EQ(t.logOf("set"), (Lines { "set 0 200 0", "set 1 1234 0" }));
    EXPECT_EQ(t.eem[2], 0x26u);
    EXPECT_EQ(t.eem[10], 0x26u | 0x18u | 0x01u);
    EXPECT_EQ(t.eem[12], 0xFF00u);
    EXPECT_EQ(t.eem[6], 3u);
    EXPECT_EQ(t.eem[14], 3u);

    // A value compare for 0 still compares: two triggers, not a plain access breakpoint.
    BreakpointDescription zero = valued;
    zero.address = 0x0300;
    zero.value = 0;
    zero.condition = BreakpointDescription::Equal;
    t.addBreakpoint(&zero);
    EXPECT_EQ(t.breakpointCount(), 4);
    EXPECT_EQ(t.eem[8 * 3 + 2], 0x27u);

    BreakpointDescription read;
    read.kind = BreakpointDescription::Read;
    read.address = 0x0400;
    read.size = 2;
    t.addBreakpoint(&read);
    EXPECT_EQ(t.eem[8 * 4 + 2], 0x24u);
    EXPECT_EQ(t.eem[8 * 4 + 6], 1u << 4);

    t.log.clear();
    BreakpointDescription r5;
    r5.registerBreakpoint = true;
    r5.address = 5;
    r5.kind = BreakpointDescription::Write;
    r5.condition = BreakpointDescription::GreaterOrEqual;
    t.addBreakpoint(&r5);
    EXPECT_EQ(t.logOf("set"), Lines { "set 5 0 0" });
    EXPECT_EQ(t.eem[8 * 5 + 6], 1u << 8);
    EXPECT_EQ(t.eem[8 * 8 + 4], 0xFFFFu);
    EXPECT_EQ(t.eem[8 * 8 + 2], 0x508u);
}

TEST(JtagMonitor, PcInRamBuiltinBreakpoint)
{
    FakeJtag t;
    t.connect();
    EXPECT_EQ(t.builtinBreakpointCount(), 0);
    EXPECT_STREQ(t.builtinBreakpointName(3), "Address written to PC is in RAM");
    EXPECT_FALSE(t.isBuiltinBreakpointEnabled(nullptr));
    t.setBuiltinBreakpointEnabled("Address written to PC is in RAM", true);
    EXPECT_TRUE(t.isBuiltinBreakpointEnabled("anything"));
    EXPECT_EQ(t.breakpointCount(), 1);
    EXPECT_EQ(t.eem[8 * 8], 0x9FFu);
    EXPECT_EQ(t.eem[8 * 8 + 4], 0u);
    EXPECT_EQ(t.eem[8 * 8 + 2], 0x010u);
    t.setBuiltinBreakpointEnabled("Address written to PC is in RAM", false);
    EXPECT_FALSE(t.isBuiltinBreakpointEnabled(nullptr));
    EXPECT_EQ(t.breakpointCount(), 0);

    // On a device without register triggers the refusal reaches the caller.
    FakeJtag::Device d;
    d.level = 2;
    FakeJtag medium(d);
    medium.connect();
    EXPECT_THROW(medium.setBuiltinBreakpointEnabled(nullptr, true), HException);
    EXPECT_FALSE(medium.isBuiltinBreakpointEnabled(nullptr));
}

TEST(JtagMonitor, TraceInTheStateStorage)
{
    FakeJtag t;
    t.connect();
    EXPECT_EQ(t.traceSupported(), 13u);
    t.setTraceEnabled(true);
    EXPECT_TRUE(t.traceEnabled());
    t.setTraceWrapOnFull(false);
    EXPECT_FALSE(t.traceWrapOnFull());
    t.setTraceWrapOnFull(true);
    EXPECT_TRUE(t.traceWrapOnFull());
    for (uint32_t kind : { 1u, 4u, 8u }) {
        t.setTraceKinds(kind);
        EXPECT_EQ(t.traceKinds(), kind);
    }
    t.setTraceKinds(2);
    EXPECT_EQ(t.traceKinds(), 8u);
    EXPECT_TRUE(t.traceEnabled());
    t.resetTrace();
    EXPECT_EQ(t.eem[158] & 0x40, 0x40u);

    for (uint32_t e = 0; e < 8; ++e) {
        t.traceData[e * 4] = 0xF000 + e;
        t.traceData[e * 4 + 1] = 0x100 + e;
    }
    struct Case {
        uint32_t control, position;
        std::vector<std::pair<uint32_t, uint32_t>> entries;
    };
    const Case cases[] = {
        { 0x001, 3u << 10, {} },
        { 0x101, 3u << 10, { { 0xF000, 0x100 }, { 0xF001, 0x101 }, { 0xF002, 0x102 } } },
        { 0x301, 6u << 10,
            { { 0xF006, 0x106 }, { 0xF007, 0x107 }, { 0xF000, 0x100 }, { 0xF001, 0x101 },
                { 0xF002, 0x102 }, { 0xF003, 0x103 }, { 0xF004, 0x104 }, { 0xF005, 0x105 } } },
    };
    for (const Case& c : cases) {
        t.reads[159] = c.control;
        t.reads[155] = c.position;
        t.firstTraceEntry();
        std::vector<std::pair<uint32_t, uint32_t>> got;
        uint32_t a, d, x = 9;
        while (t.nextTraceEntry(&a, &d, &x))
            got.emplace_back(a, d);
        EXPECT_EQ(got, c.entries) << std::hex << c.control;
        EXPECT_EQ(x, 0u);
    }

    FakeJtag::Device d;
    d.level = 2;
    FakeJtag medium(d);
    medium.connect();
    EXPECT_EQ(medium.traceSupported(), 0u);
}

TEST(JtagMonitor, InformationSegmentIsErasedOnce)
{
    FakeJtag t;
    t.connect();
    SignalLog log(t);
    t.beginErase();
    uint32_t start = 0, count = 0;
    t.eraseBytes(0x1000, 1, &start, &count);
    EXPECT_EQ(start, 0x1000u);
    EXPECT_EQ(count, 1u);
    t.eraseBytes(0x1010, 4, nullptr, nullptr);
    t.eraseBytes(0x1100, 0, nullptr, nullptr);
    t.endErase();
    EXPECT_EQ(log.lines,
        (Lines { "progress 0/1 Erasing FLASH memory sectors",
            "message: Erasing segment 0x1000 - 0x107f", "progress 1" }));
    EXPECT_EQ(t.logOf("eraseFlash"), Lines { "eraseFlash 1000 128" });
    // Without a plan nothing is erased.
    t.endErase();
    EXPECT_EQ(t.logOf("eraseFlash").size(), 1u);
}

TEST(JtagMonitor, DownloadErasesEverySegmentItProgramsAboveAndBelow64K)
{
    FakeJtag::Device d;
    d.msp430x = true;
    d.infoSegment = 64;
    d.mainEnd = 0x1FFFF;
    FakeJtag t(d);
    t.connect();
    t.setLoaderEraseAll(false);
    std::fill(t.memory.begin(), t.memory.end(), 0x00);
    TestLoadFile file;
    file.add("info", 0x1040, { 1, 2 });
    file.add("low", 0x1100, std::vector<uint8_t>(0x120, 3));
    file.add("vectors", 0xFFFE, { 0x00, 0x31 });
    file.add("far", 0x10100, std::vector<uint8_t>(0x200, 4));
    SignalLog log(t);
    t.download(&file, "far.hex", true);
    EXPECT_EQ(t.logOf("eraseFlash"),
        (Lines { "eraseFlash 1040 64", "eraseFlash 1100 256", "eraseFlash 1200 512",
            "eraseFlash fe00 512", "eraseFlash 10000 512", "eraseFlash 10200 512" }));
    // Every segment is erased before anything is programmed.
    const auto firstWrite = std::find_if(
        t.log.begin(), t.log.end(), [](const std::string& l) { return l.rfind("write", 0) == 0; });
    const auto lastErase = std::find(t.log.begin(), t.log.end(), "eraseFlash 10200 512");
    EXPECT_LT(lastErase - t.log.begin(), firstWrite - t.log.begin());
    EXPECT_EQ(t.memory[0x10100], 4);
    EXPECT_EQ(t.memory[0x102FF], 4);
    EXPECT_EQ(t.memory[0x10300], 0xFF);
    EXPECT_TRUE(t.verify(&file, "far.hex"));

    // A section past the device's memory is refused before anything is erased.
    TestLoadFile beyond;
    beyond.add("beyond", 0x1FFF0, std::vector<uint8_t>(0x20, 1));
    t.log.clear();
    EXPECT_THROW(t.download(&beyond, "beyond.hex", true), HException);
    EXPECT_TRUE(t.log.empty());
}

TEST(JtagMonitor, PollingAndSoftwareClockControl)
{
    FakeJtag t;
    t.connect();
    t.go();
    EXPECT_FALSE(t.isStopped());
    t.stopped = true;
    t.accept = false;
    EXPECT_FALSE(t.isStopped());
    t.accept = true;

    t.setSoftwareClockControl(0, true);
    t.setSoftwareClockControl(1, true);
    t.setSoftwareClockControl(2, true);
    t.memory[0x40] = 0x00;
    t.memory[0x41] = 0x12;
    t.memory[0x160] = 0x34;
    t.memory[0x161] = 0x02;
    t.memory[0x180] = 0x04;
    t.memory[0x181] = 0x00;
    t.log.clear();
    EXPECT_TRUE(t.isStopped());
    // Basic Timer not held: cleared; Timer A counting: its mode bits cleared; Timer B stopped
    // already: left alone.
    EXPECT_EQ(t.logOf("write"), (Lines { "write 40 2", "write 160 2" }));
    EXPECT_EQ(t.memory[0x40], 0x00);
    EXPECT_EQ(t.memory[0x41], 0x00);
    EXPECT_EQ(t.memory[0x160], 0x04);
    t.log.clear();
    t.restoreTimers();
    EXPECT_EQ(t.logOf("write"), (Lines { "write 40 2", "write 160 2", "write 180 2" }));
    EXPECT_EQ(t.memory[0x41], 0x12);
    EXPECT_EQ(t.memory[0x160], 0x34);

    t.stop();
    t.stopped = false;
    EXPECT_TRUE(t.isStopped());
}

TEST(JtagMonitor, ClockControlByLevel)
{
    struct Case {
        int level;
        Lines writes;
    };
    const Case cases[] = {
        { 0, {} },
        { 1, { "eem 136=26" } },
        { 2, { "eem 136=e", "eem 138=60d7" } },
    };
    for (const Case& c : cases) {
        FakeJtag::Device d;
        d.clockLevel = c.level;
        FakeJtag t(d);
        t.applyClockControl();
        EXPECT_EQ(t.log, c.writes) << c.level;
    }
    FakeJtag t;
    EXPECT_EQ(t.generalClockControl(), 0x2Eu);
    EXPECT_EQ(t.moduleClockControl(), 0x60D7u);
}

TEST(JtagMonitor, ProcessorCompatibilityAndProjectDevice)
{
    FakeJtag t;
    EXPECT_FALSE(t.isCompatibleProcessor(QStringLiteral("MSP430F149")));
    PropertyGroupRegistry registry;
    registry.selectFile(QStringLiteral(ORV_TEST_DATA "/targets.xml"));
    ASSERT_TRUE(registry.hasCurrentFile());
    thePropertyGroupRegistry = &registry;

    EXPECT_FALSE(t.isCompatibleProcessor(QStringLiteral("MSP430F149")));
    t.connect();
    struct Case {
        const char* processor;
        bool compatible;
    };
    const Case cases[] = { { "MSP430F149", true }, { "MSP430F1611", false }, { "Unnamed", false },
        { "Other", false } };
    for (const Case& c : cases)
        EXPECT_EQ(t.isCompatibleProcessor(QString::fromLatin1(c.processor)), c.compatible)
            << c.processor;

    // The active project's choice of the Target group names the device.
    struct Host : TargetScriptHost {
        ProjectElement project { QStringLiteral("project") };
        ProjectElement* activeProject() override { return &project; }
        QString activeConfiguration() override { return QStringLiteral("Debug"); }
        const PropertyClass* projectProperty(const QString&) override { return nullptr; }
        ProjectElement* buildFileOfKind(ProjectElement*, const QString&, const QString&) override
        {
            return nullptr;
        }
        bool runScript(TargetInterface*, const QString&) override { return true; }
    } host;
    auto* common = new ProjectElement(QStringLiteral("configuration"));
    common->setName(QStringLiteral("Common"));
    host.project.appendChild(common);
    setTargetScriptHost(&host);
    // Nothing chosen: the group's default entry.
    EXPECT_EQ(t.projectDeviceName(), QStringLiteral("F149"));
    common->setProperty(QStringLiteral("Target"), QStringLiteral("MSP430F1611"));
    EXPECT_EQ(t.projectDeviceName(), QStringLiteral("F1611"));
    setTargetScriptHost(nullptr);
    thePropertyGroupRegistry = nullptr;
}

TEST(JtagMonitor, DeviceTableIsLoadedOnceAndSharedByUse)
{
    globalMacroTable.setMacro(QStringLiteral("VindleDir"), QStringLiteral(ORV_BUILD_DIR));
    DeviceTable* first = MSP430JTAGMonitorInterface::loadDeviceTable();
    ASSERT_NE(first, nullptr);
    EXPECT_GT(first->deviceCount(), 1);
    EXPECT_EQ(MSP430JTAGMonitorInterface::loadDeviceTable(), first);
    MSP430JTAGMonitorInterface::releaseDeviceTable();
    MSP430JTAGMonitorInterface::releaseDeviceTable();
    // Released by its last user: the next use loads it again, and it still works.
    DeviceTable* again = MSP430JTAGMonitorInterface::loadDeviceTable();
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again->deviceName(again->deviceCount() - 1), "End_of_devices");
    MSP430JTAGMonitorInterface::releaseDeviceTable();

    globalMacroTable.setMacro(QStringLiteral("VindleDir"), QStringLiteral("/nonexistent-orv"));
    try {
        MSP430JTAGMonitorInterface::loadDeviceTable();
        FAIL() << "no exception";
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "cannot access \"/nonexistent-orv/bin/libpartlyn.so\"");
    }
    globalMacroTable.setMacro(QStringLiteral("VindleDir"), QStringLiteral(ORV_BUILD_DIR));
    EXPECT_NE(MSP430JTAGMonitorInterface::loadDeviceTable(), nullptr);
    MSP430JTAGMonitorInterface::releaseDeviceTable();
}
