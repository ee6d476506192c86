// The call stack rebuilt from stack memory, on callstack_levels.s and callstack_labels.s
// built with has and ostrel and run on the simulator. has records no stack offsets and no
// saved registers; the tests that need them give the linked module's instructions and
// function types the values a compiler would, through the object model.

#include "SimulatorProgram.h"

#include "objfmt/ObjectPool.h"
#include "objfmt/ZelkType.h"
#include "testsupport/Oracles.h"

#include <QTemporaryDir>

#include <vector>

namespace {

constexpr uint32_t stackTop = 0x0A00;
// At stop: 0x2222, level2's R11 and R12, the return into level1, level1's R10, the
// return into main and main's 0x1111, from SP upward.
constexpr uint32_t spAtStop = stackTop - 14;
constexpr uint32_t returnIntoLevel1Slot = spAtStop + 6;
constexpr uint32_t level1R10Slot = spAtStop + 8;

class CallStack : public SimulatorProgram {
protected:
    explicit CallStack(const char* copyName = "plain")
        : SimulatorProgram("callstack_levels.s", copyName)
    {
    }

    // Runs main to the breakpoint at stop; the stop rebuilds the call stack.
    void runToStop()
    {
        runToBreakpoint(simulator, debugger, address("main"), stop);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(live().value(1), spAtStop);
    }

    // Places inside the procedures, found from the procedures' addresses.
    void SetUp() override
    {
        SimulatorProgram::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        stop = address("level2") + 0x10;
        back1 = address("level1") + 0x0C;
        done = address("main") + 0x18;
        TargetMemoryInterface* memory = simulator.programMemoryInterface();
        ASSERT_EQ(memory->readUint16(stop), 0x4303) << "NOP at stop";
        ASSERT_EQ(memory->readUint16(back1 - 2), 0x128F) << "CALL R15 before back1";
        ASSERT_EQ(memory->readUint16(done - 4), 0x12B0) << "CALL #level1 before done";
    }

    uint32_t stop = 0;
    uint32_t back1 = 0;
    uint32_t done = 0;

    std::vector<uint32_t> framePCs()
    {
        std::vector<uint32_t> pcs;
        for (int i = 0; i < debugger.frameCount(); ++i)
            pcs.push_back(debugger.frame(i)->registers->pc());
        return pcs;
    }

    // Rebuilds the call stack from the live registers as they are.
    void rebuild() { debugger.setContextFromTarget(); }

    ZelkFunctionType* functionType(const char* name)
    {
        ZelkSymbol* symbol = debugger.debugInformation()->findGlobalSymbol(name);
        return symbol ? dynamic_cast<ZelkFunctionType*>(symbol->objectType) : nullptr;
    }
};

TEST_F(CallStack, ThreeFramesOfAProgramStoppedAtABreakpoint)
{
    runToStop();
    const uint32_t returnIntoMain = done;
    EXPECT_EQ(framePCs(), (std::vector<uint32_t> { stop, back1, returnIntoMain }));
    ASSERT_EQ(debugger.frameCount(), 3);
    EXPECT_EQ(debugger.frame(0)->registers, simulator.registerInterface());
    EXPECT_TRUE(debugger.frame(0)->targetOwned);
    EXPECT_EQ(debugger.frame(3), nullptr);

    const uint32_t expectedSP[] = { spAtStop, returnIntoLevel1Slot + 2, level1R10Slot + 4 };
    for (int i = 1; i < 3; ++i) {
        FrameContext* frame = debugger.frame(i);
        EXPECT_FALSE(frame->targetOwned);
        auto* registers = dynamic_cast<MSP430Registers*>(frame->registers);
        ASSERT_NE(registers, nullptr);
        EXPECT_EQ(registers->value(1), expectedSP[i]) << "frame " << i;
        EXPECT_EQ(registers->changedMask(), 0x3u) << "frame " << i;
        // Without saved-register records every other register is the innermost frame's.
        for (int r = 2; r < 16; ++r)
            EXPECT_EQ(registers->value(r), live().value(r)) << "frame " << i << " R" << r;
    }
}

class CallStackWithSavedRegisters : public CallStack {
protected:
    CallStackWithSavedRegisters()
        : CallStack("saved")
    {
    }
};

TEST_F(CallStackWithSavedRegisters, SavedRegistersComeFromTheCalleesEntryCode)
{
    // level2 pushes R12 then R11 below its return address, level1 pushes R10.
    ZelkFunctionType* level1 = functionType("level1");
    ZelkFunctionType* level2 = functionType("level2");
    ASSERT_NE(level1, nullptr);
    ASSERT_NE(level2, nullptr);
    level2->numbers[0] = (1 << 11) | (1 << 12);
    level2->numbers[1] = -4;
    level1->numbers[0] = 1 << 10;
    level1->numbers[1] = -2;
    runToStop();
    ASSERT_EQ(debugger.frameCount(), 3);
    const struct {
        int frame;
        int reg;
        uint32_t expected;
    } cases[] = {
        // level1's frame: what level2 saved; R10 is still level1's own, as live.
        { 1, 11, 0xB11B },
        { 1, 12, 0xC12C },
        { 1, 10, 0x5555 },
        // main's frame: what level1 saved; R11 and R12 as in the innermost frame, since
        // every frame starts from the innermost one's registers.
        { 2, 10, 0xA10A },
        { 2, 11, 0x6666 },
        { 2, 12, 0x7777 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(debugger.frame(c.frame)->registers->value(c.reg), c.expected)
            << "frame " << c.frame << " R" << c.reg;
    auto* main = dynamic_cast<MSP430Registers*>(debugger.frame(2)->registers);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->changedMask(), (1u << 0) | (1u << 1) | (1u << 10));
}

class CallStackWithStackOffsets : public CallStack {
protected:
    CallStackWithStackOffsets()
        : CallStack("offsets")
    {
    }
};

TEST_F(CallStackWithStackOffsets, KnownOffsetsFindTheCallerWithoutScanning)
{
    runToStop();
    ZelkInsn* atStop = debugger.debugInformation()->instructionAt(stop);
    ZelkInsn* callInLevel1 = debugger.debugInformation()->instructionAt(back1 - 2);
    ASSERT_NE(atStop, nullptr);
    ASSERT_NE(callInLevel1, nullptr);
    // Words that look like return addresses, where the offsets jump over them: the value
    // level2 pushed and the R10 that level1 saved.
    writeWord(spAtStop, uint16_t(back1));
    writeWord(level1R10Slot, uint16_t(back1));

    const struct {
        const char* what;
        int32_t atStop;
        int32_t atCall;
        std::vector<uint32_t> pcs;
    } cases[] = {
        { "offset 0 everywhere: every look-alike is a frame", 0, 0,
            { stop, back1, back1, back1, done } },
        { "known offsets: straight to each return address", -6, -2, { stop, back1, done } },
        { "an offset into the frame below ends the walk", -6, 4, { stop, back1 } },
        // Past a CALL of unknown offset the scan goes on at the next word, so R10's
        // look-alike counts as a frame as every other look-alike does.
        { "unknown offsets", 1, 1, { stop, back1, back1, back1, done } },
    };
    for (const auto& c : cases) {
        atStop->stackAdjustment = c.atStop;
        callInLevel1->stackAdjustment = c.atCall;
        rebuild();
        EXPECT_EQ(framePCs(), c.pcs) << c.what;
    }
    atStop->stackAdjustment = 0;
    callInLevel1->stackAdjustment = 0;
}

TEST_F(CallStack, TheScanEndsAfterAHundredWordsOrAtTheTopOfTheStack)
{
    const struct {
        const char* what;
        uint32_t sp;
        // Where the one return address lies, or 0 for none.
        uint32_t slot;
        int frames;
    } cases[] = {
        { "no return address below the top", 0x09C0, 0, 1 },
        { "the hundredth word", 0x0400, 0x0400 + 2 * 99, 2 },
        { "the hundred-and-first word", 0x0400, 0x0400 + 2 * 100, 1 },
        { "the word at the top of the stack", 0x09F0, 0x0A00, 2 },
        { "above the top of the stack", 0x09F0, 0x0A02, 1 },
        { "SP above the top of the stack", 0x0A02, 0x0A02, 1 },
        // Peripheral space is read only where the data memory maps it; this one is.
        { "a stack in peripheral space", 0x01F0, 0x01F4, 2 },
    };
    for (const auto& c : cases) {
        for (uint32_t a = 0x01F0; a < 0x0A10; a += 2)
            writeWord(a, 0);
        if (c.slot)
            writeWord(c.slot, uint16_t(done));
        live().setPC(stop);
        live().setValue(1, c.sp);
        rebuild();
        EXPECT_EQ(debugger.frameCount(), c.frames) << c.what;
        if (c.frames == 2) {
            EXPECT_EQ(debugger.frame(1)->registers->value(1), c.slot + 2) << c.what;
        }
    }
}

// callstack_plain.s: no procedure saves a register, so the return address into main lies
// right above the return address into outer, the word after the one just found.
class CallStackOfPlainCalls : public SimulatorProgram {
protected:
    CallStackOfPlainCalls()
        : SimulatorProgram("callstack_plain.s", "plain")
    {
    }
};

TEST_F(CallStackOfPlainCalls, AdjacentReturnAddressesAreEachAFrame)
{
    const uint32_t stop = address("inner");
    runToBreakpoint(simulator, debugger, address("main"), stop);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(live().value(1), stackTop - 4u);
    std::vector<uint32_t> pcs;
    std::vector<uint32_t> sps;
    for (int i = 0; i < debugger.frameCount(); ++i) {
        pcs.push_back(debugger.frame(i)->registers->pc());
        sps.push_back(debugger.frame(i)->registers->value(1));
    }
    EXPECT_EQ(pcs, (std::vector<uint32_t> { stop, address("outer") + 4, address("main") + 8 }));
    EXPECT_EQ(sps, (std::vector<uint32_t> { stackTop - 4, stackTop - 2, stackTop }));
}

// callstack_labels.s: the procedures hold labels. has records no saved registers, so the
// procedures' function types get the records a compiler would write for their entry code.
class CallStackBehindLabels : public SimulatorProgram {
protected:
    CallStackBehindLabels()
        : SimulatorProgram("callstack_labels.s", "labels")
    {
    }

    void SetUp() override
    {
        load(fixtureCopy, recordSavedRegisters);
        if (IsSkipped() || HasFatalFailure())
            return;
        stop = address("l2_stop");
        returnPoints = { address("l1_back"), address("m_back") };
    }

    static void recordSavedRegisters(ZelkModule* module)
    {
        const struct {
            const char* name;
            int32_t mask;
            int32_t offset;
        } records[] = {
            // level1 pushes R12, R11, R10: R10 lies six bytes below its return address.
            { "level1", (1 << 10) | (1 << 11) | (1 << 12), -6 },
            { "level2", (1 << 11) | (1 << 12), -4 },
        };
        for (const auto& r : records) {
            auto found = module->publics.find(internCString(r.name, 2));
            ASSERT_NE(found, module->publics.end()) << r.name;
            auto* type = dynamic_cast<ZelkFunctionType*>(found->second->objectType);
            ASSERT_NE(type, nullptr) << r.name;
            type->numbers[0] = r.mask;
            type->numbers[1] = r.offset;
        }
    }

    // The registers of each frame after the program ran from main to the stop.
    std::vector<std::vector<uint32_t>> framesAtStop()
    {
        runToBreakpoint(simulator, debugger, address("main"), stop);
        std::vector<std::vector<uint32_t>> frames;
        for (int i = 0; i < debugger.frameCount(); ++i) {
            std::vector<uint32_t> registers(16, 0);
            for (int r = 0; r < 16; ++r)
                registers[size_t(r)] = r == 3 ? 0 : debugger.frame(i)->registers->value(r);
            frames.push_back(registers);
        }
        return frames;
    }

    uint32_t stop = 0;
    std::vector<uint32_t> returnPoints;
};

TEST_F(CallStackBehindLabels, EachFrameHoldsTheRegistersTheProgramReturnsThereWith)
{
    ORV_REQUIRE_ORACLE(mspdebugInstalled(), "mspdebug");
    // mspdebug's simulator runs the same code from the same registers to the stop and on
    // to each return point in turn.
    uint32_t start[16];
    for (int r = 0; r < 16; ++r)
        start[r] = live().value(r);
    start[0] = address("main");
    ZelkSection* code = debugger.debugInformation()->sectionAt(address("main"));
    ASSERT_NE(code, nullptr);
    code->computeExtent();
    std::string image;
    appendTargetHex(
        image, *simulator.programMemoryInterface(), uint32_t(code->lowestAddress), code->size());
    image += intelHexEnd();
    QTemporaryDir dir;
    const QString hexPath = dir.path() + QStringLiteral("/code.hex");
    std::string error;
    ASSERT_TRUE(writeHexFile(hexPath, image, error)) << error;
    std::vector<uint32_t> stops { stop };
    stops.insert(stops.end(), returnPoints.begin(), returnPoints.end());
    const std::vector<std::vector<uint32_t>> theirs
        = mspdebugRegistersAtStops(hexPath, start, stops, error);
    ASSERT_EQ(theirs.size(), 3u) << error;

    const std::vector<std::vector<uint32_t>> frames = framesAtStop();
    ASSERT_EQ(frames.size(), 3u);
    for (size_t i = 0; i < frames.size(); ++i)
        for (size_t r = 0; r < 16; ++r)
            EXPECT_EQ(frames[i][r], theirs[i][r]) << "frame " << i << " R" << r;
}

TEST_F(CallStackBehindLabels, UnwindsAsWithTheLabelsRemoved)
{
    const std::vector<std::vector<uint32_t>> withLabels = framesAtStop();
    ASSERT_EQ(withLabels.size(), 3u);
    // The same code without its labels; the stop's address is the same.
    assemblerOptions = QStringList { QStringLiteral("-DNO_LABELS") };
    load("no labels", recordSavedRegisters);
    ASSERT_EQ(debugger.debugInformation()->findGlobalSymbol("l2_stop"), nullptr);
    EXPECT_EQ(framesAtStop(), withLabels);
}

// A register set of another processor.
class ForeignRegisters : public TargetRegisterInterface {
public:
    uint32_t pc() override { return 0xF000; }
    void setPC(uint32_t) override { }
};

TEST_F(CallStack, ContextsThatCannotBeUnwoundStayOneFrame)
{
    runToStop();
    ASSERT_EQ(debugger.frameCount(), 3);
    auto* foreign = new ForeignRegisters;
    debugger.setContext(new FrameContext { foreign, false });
    ASSERT_EQ(debugger.frameCount(), 1);
    EXPECT_EQ(debugger.frame(0)->registers, foreign);

    // Re-selecting the current innermost frame keeps it and its registers.
    debugger.setContext(debugger.frame(0));
    ASSERT_EQ(debugger.frameCount(), 1);
    EXPECT_EQ(debugger.frame(0)->registers, foreign);

    debugger.setContextFromTarget();
    EXPECT_EQ(debugger.frameCount(), 3);
}

TEST_F(CallStack, TheNewInnermostFrameIsWhereRegistersAreRead)
{
    runToStop();
    EXPECT_EQ(debugger.registerValue(10), 0x5555u);
    EXPECT_EQ(debugger.locationRegisterValue(1), spAtStop);

    auto* made = new MSP430Registers(false);
    made->setValue(10, 0x1234);
    debugger.setContext(new FrameContext { made, false });
    EXPECT_EQ(debugger.registerValue(10), 0x1234u);
    EXPECT_EQ(debugger.locationRegisterValue(10), 0x1234u);
}

TEST_F(CallStack, InterruptEnableChangesOnlyGIEInTheFrameAndOnTheTarget)
{
    live().setValue(2, 0x0107);
    rebuild();
    debugger.setInterruptsEnabled(true);
    EXPECT_EQ(live().value(2), 0x010Fu);
    EXPECT_TRUE(debugger.interruptsEnabled());
    debugger.setInterruptsEnabled(false);
    EXPECT_EQ(live().value(2), 0x0107u);
    EXPECT_FALSE(debugger.interruptsEnabled());

    // A context the debugger made: its own SR and the target's each keep their flags.
    auto* made = new MSP430Registers(false);
    made->setValue(2, 0x0001);
    debugger.setContext(new FrameContext { made, false });
    live().setValue(2, 0x0104);
    debugger.setInterruptsEnabled(true);
    EXPECT_EQ(made->value(2), 0x0009u);
    EXPECT_EQ(live().value(2), 0x010Cu);
    EXPECT_TRUE(debugger.interruptsEnabled());
}

} // namespace
