/*
 * Checks HMonitor's defaults and its module download against a recording memory, then the two
 * section functions on their own. TestMonitor supplies empty run control and one memory,
 * ModuleFixture builds a module from named sections with placed bytes, and SignalLog captures the
 * signals a download emits. The tests compare memory calls and signal lines as text, so block
 * sizes, addresses and order all count.
 */
#include "TargetTestSupport.h"

#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkObject.h"
#include "target/interfaces/BreakpointDescription.h"
#include "target/interfaces/HMonitor.h"
#include "target/interfaces/ZelkSectionDownload.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

// Placed bytes, as the linker leaves them in an executable's sections.
class PlacedBytes : public ZelkInsn {
public:
    // The bytes are fixed at construction; computeBytes and encode do nothing, so what a test
    // passes in is what gets downloaded.
    PlacedBytes(int32_t at, std::vector<uint8_t> data)
    {
        address = at;
        for (uint8_t b : data)
            appendByte(b);
    }
    std::string listingText() override { return "bytes"; }
    int32_t byteCount() override { return heldByteCount; }
    void computeBytes() override { }
    void encode(ZelkWriter&) override { }
};

class TestMonitor : public HMonitor {
public:
    TestMonitor()
        : HMonitor(0x57F, nullptr, "Test Monitor")
    {
    }
    void connect() override { }
    void disconnect() override { }
    bool isConnected() const override { return true; }
    // Program and data memory are the same object, so a test finds its writes in one call list.
    TargetMemoryInterface* programMemoryInterface() override { return &memory; }
    TargetMemoryInterface* dataMemoryInterface() override { return &memory; }
    TargetRegisterInterface* registerInterface() override { return nullptr; }
    bool reset(bool) override { return true; }
    void go() override { }
    void start(uint32_t, bool) override { }
    void step() override { }
    bool waitForStop(int, int, int) override { return true; }
    bool isStopped() override { return true; }
    void stop() override { }
    void clearProgram() override { }

    RecordingMemory memory;
};

// A module whose nodes live in its own pool, released with it.
struct ModuleFixture {
    // Declared before previous, whose initialiser reads module->pool; with the two members swapped
    // it would read an unset pointer.
    ZelkModule* module = new ZelkModule;
    ObjectPool* previous = setCurrentPool(module->pool);

    ~ModuleFixture()
    {
        // The earlier pool is made current again first, so that the current pool is not the one
        // being released.
        setCurrentPool(previous);
        releaseModulePool(module);
    }

    // Adds one section with one item at the address. The flags are stored as given, and in these
    // tests they decide whether downloadModule takes the section: 0x80001 is written, 0x00003 is
    // passed over.
    ZelkSection* add(const char* name, uint32_t flags, int32_t address, std::vector<uint8_t> bytes)
    {
        ZelkSection* s = module->newSection(internCString(name, 2));
        s->flags = flags;
        s->addInsn(new PlacedBytes(address, std::move(bytes)));
        return s;
    }
};

} // namespace

TEST(Monitor, DefaultsOfferNothing)
{
    TestMonitor m;
    BreakpointDescription* none = nullptr;
    EXPECT_FALSE(m.addBreakpoint(none));
    EXPECT_EQ(m.builtinBreakpointCount(), 0);
    EXPECT_EQ(m.builtinBreakpointName(0), nullptr);
    uint32_t a, b, c;
    m.firstTraceEntry();
    EXPECT_FALSE(m.nextTraceEntry(&a, &b, &c));
    EXPECT_FALSE(m.nextExecutionCount(&a, &b, &c));
    EXPECT_EQ(m.traceSupported(), 0u);
    EXPECT_EQ(m.hitBreakpoint(), nullptr);
    EXPECT_FALSE(m.chainingSupported());
}

TEST(Monitor, DownloadModuleWritesLoadableSections)
{
    TestMonitor m;
    ModuleFixture f;
    f.add(".text", 0x80001, 0xF000, { 1, 2, 3, 4 });
    f.add(".bss", 0x00003, 0x0200, { 0, 0 });
    SignalLog log(m);
    // The .text bytes go out in one write; the .bss section gives neither a write nor a progress
    // line.
    m.downloadModule(f.module);
    EXPECT_EQ(m.memory.callsOf("W"), Lines { "W f000 4" });
    EXPECT_EQ(m.memory.bytes[0xF003], 4);
    EXPECT_EQ(
        log.lines, (Lines { "progress 0/4 Programming 4 bytes of .text bytes", "progress 4" }));
}

// The bytes between two items of a section are not the section's: what the target holds
// there stays.
TEST(Monitor, DownloadModuleWritesOnlyTheBytesOfTheSections)
{
    TestMonitor m;
    ModuleFixture f;
    ZelkSection* code = f.add(".text", 0x80001, 0xF000, { 1, 2 });
    code->addInsn(new PlacedBytes(0xF010, { 3, 4 }));
    std::fill(m.memory.bytes.begin() + 0xF000, m.memory.bytes.begin() + 0xF020, 0xAA);
    SignalLog log(m);
    m.downloadModule(f.module);
    EXPECT_EQ(m.memory.callsOf("W"), (Lines { "W f000 2", "W f010 2" }));
    for (uint32_t at = 0xF002; at < 0xF010; ++at)
        EXPECT_EQ(m.memory.bytes[at], 0xAA) << std::hex << at;
    EXPECT_EQ(m.memory.bytes[0xF011], 4);
    // The title gives the extent, F000 to F011 or 18 bytes, while the progress runs to 4, the
    // bytes that are sent.
    EXPECT_EQ(log.lines,
        (Lines { "progress 0/4 Programming 18 bytes of .text bytes", "progress 2", "progress 4" }));
}

TEST(Monitor, ModuleWithoutLoadableSectionsDownloadsNothing)
{
    TestMonitor m;
    ModuleFixture f;
    f.add(".bss", 0x3, 0x0200, { 0, 0 });
    SignalLog log(m);
    m.downloadModule(f.module);
    EXPECT_TRUE(m.memory.calls.empty());
    EXPECT_TRUE(log.lines.empty());
}

TEST(Monitor, FailingSectionIsPostedAndTravelsOn)
{
    TestMonitor m;
    ModuleFixture f;
    f.add("a_ok", 0x80001, 0x1000, { 1, 2 });
    // These two bytes would go to FFFFF and 100000, and the write fails. The error is both shown
    // as a message and thrown to the caller, and the address in its text is the start of the
    // block.
    f.add("b_far", 0x80001, 0xFFFFF, { 1, 2 });
    SignalLog log(m);
    EXPECT_THROW(m.downloadModule(f.module), HException);
    EXPECT_EQ(
        log.linesOf("message[4]: "), Lines { "message[4]: cannot access target memory at fffff" });
}

TEST(Monitor, SectionDownloadBlocksAndCheck)
{
    struct Case {
        uint32_t transfer;
        Lines writes;
    };
    // An unlimited transfer size is cut to 8192: 10000 bytes go as 8192 and 1808. 1023 is rounded
    // down to 1020, three times for 3060 bytes. 2 stays 2, since rounding it to a multiple of 4
    // would leave nothing.
    const Case cases[] = {
        { 0xFFFFFFFF, { "W 1000 8192", "W 3000 1808" } },
        { 1023, { "W 1000 1020", "W 13fc 1020", "W 17f8 1020" } },
        { 2, { "W 1000 2", "W 1002 2", "W 1004 2", "W 1006 2" } },
    };
    for (const Case& c : cases) {
        struct SizedMemory : RecordingMemory {
            uint32_t transfer = 0;
            uint32_t transferBlockSize() const override { return transfer; }
        };
        TestMonitor m;
        ModuleFixture f;
        const uint32_t size = c.transfer == 0xFFFFFFFF ? 10000 : (c.transfer == 2 ? 8 : 3060);
        ZelkSection* s = f.add(".text", 0x80001, 0x1000, std::vector<uint8_t>(size, 0x5A));
        SizedMemory memory;
        memory.transfer = c.transfer;
        struct Target : TestMonitor {
            TargetMemoryInterface* mem = nullptr;
            TargetMemoryInterface* programMemoryInterface() override { return mem; }
        } target;
        target.mem = &memory;
        downloadSections(target, *s);
        EXPECT_EQ(memory.callsOf("W"), c.writes) << c.transfer;
    }

    TestMonitor m;
    // The memory ends at 1FFF: the first section fills 1000 to 1FFF exactly, while the second runs
    // from 1800 to 27FF and is refused.
    m.memory.addRange(0x1000, 0x1FFF);
    ModuleFixture f;
    ZelkSection* fits = f.add("fits", 0x80001, 0x1000, std::vector<uint8_t>(0x1000, 1));
    ZelkSection* big = f.add("big", 0x80001, 0x1800, std::vector<uint8_t>(0x1000, 1));
    EXPECT_NO_THROW(checkZelkSectionFits(m, *fits));
    try {
        checkZelkSectionFits(m, *big);
        FAIL() << "no exception";
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "Section big is too big for target");
    }
    EXPECT_TRUE(m.memory.calls.empty());
}
