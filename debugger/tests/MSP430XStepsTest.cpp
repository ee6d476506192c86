// MSP430X calls, returns and address moves, on msp430x_steps.s built with has and ostrel and
// downloaded into the simulator: where a step ends, checked one instruction at a time
// against the simulator's own single step; the call stack through CALLA's two-word return
// address, also from above 64 KB on the MSP430FG4618; and the disassembly text with every
// word of the instruction.

#include "SimulatorProgram.h"

#include "core/ProjectElement.h"
#include "core/PropertyGroupRegistry.h"
#include "target/interfaces/TargetScriptHost.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// RAM the operands and the stack use.
constexpr uint32_t ramWords = 0x0300;
constexpr uint32_t stackTop = 0x0320;

class MSP430XSteps : public SimulatorProgram {
protected:
    MSP430XSteps()
        : SimulatorProgram("msp430x_steps.s", "msp430x")
    {
    }

    void SetUp() override
    {
        SimulatorProgram::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        registerValues[1] = stackTop;
        registerValues[5] = 0x2345;
        registerValues[7] = address("sub");
        registerValues[8] = ramWords;
        registerValues[9] = 4;
        // 20-bit words: bits 15-0, then bits 19-16 in the next word.
        memoryWords = { { ramWords, uint16_t(address("sub")) }, { ramWords + 2, 0 },
            { ramWords + 4, uint16_t(address("far")) }, { ramWords + 6, 0 },
            { stackTop, uint16_t(address("far")) }, { stackTop + 2, 0 } };
    }

    // The live registers and the RAM words as a step starts at pc.
    MSP430Registers& registersAt(uint32_t pc)
    {
        for (const auto& [at, value] : memoryWords)
            writeWord(at, value);
        for (int r = 1; r < 16; ++r)
            live().setValue(r, registerValues[r]);
        live().setValue(2, 0);
        live().setPC(pc);
        return live();
    }

    uint32_t registerValues[16] = {};
    std::vector<std::pair<uint32_t, uint16_t>> memoryWords;
};

TEST_F(MSP430XSteps, StepsEndWhereTheLineIsLeft)
{
    struct Case {
        const char* what;
        const char* line;
        const char* lineEnd;
        bool over;
        const char* expected;
        int offset;
    };
    const Case cases[] = {
        { "CALLA #imm, into", "callaImm", "afterCallaImm", false, "sub", 0 },
        { "CALLA #imm, over", "callaImm", "afterCallaImm", true, "afterCallaImm", 0 },
        { "CALLA Rn, into", "callaReg", "afterCallaReg", false, "sub", 0 },
        { "CALLA Rn, over", "callaReg", "afterCallaReg", true, "afterCallaReg", 0 },
        { "CALLA &abs, into", "callaAbs", "afterCallaAbs", false, "sub", 0 },
        { "CALLA &abs, over", "callaAbs", "afterCallaAbs", true, "afterCallaAbs", 0 },
        { "MOVA with a 20-bit immediate: decoded linearly", "movaLine", "afterMovaLine", false,
            "afterMovaLine", 0 },
        { "CALLA Rn after a MOVA, into", "movaLater", "afterMovaLater", false, "movaLater", 4 },
        { "CALLA Rn after a MOVA, over", "movaLater", "afterMovaLater", true, "afterMovaLater", 0 },
        { "BRA #imm", "bra", "afterBra", false, "far", 0 },
        { "RETA first", "retaFirst", "afterRetaFirst", false, "far", 0 },
        { "RETA as a later instruction", "retaLater", "afterRetaLater", false, "retaLater", 2 },
        { "an extended move, PUSHM, POPM and ADDA: decoded linearly", "extended", "afterExtended",
            false, "afterExtended", 0 },
    };
    for (const Case& c : cases) {
        const uint32_t start = address(c.line);
        MSP430Registers& registers = registersAt(start);
        EXPECT_EQ(
            debugger.nextInstructionAddress(&registers, c.over, start, address(c.lineEnd) - start),
            address(c.expected) + uint32_t(c.offset))
            << c.what << " (" << shownInstruction(start) << ")";
    }
}

TEST_F(MSP430XSteps, OneInstructionStepEndsWhereTheSimulatorGoes)
{
    const uint32_t end = address("oracleEnd");
    int compared = 0;
    int refused = 0;
    for (uint32_t at = address("oracleStart"); at < end;) {
        // The assembler's length of the instruction; a word written as data is one word.
        ZelkInsn* insn = debugger.debugInformation()->instructionAt(at);
        const int length = insn ? int(insn->byteCount()) : 2;
        MSP430Registers& registers = registersAt(at);
        const uint32_t predicted = debugger.nextInstructionAddress(&registers, false, at, 1);
        // The simulator takes an extension word as a step of its own.
        do
            simulator.step();
        while (live().pc() > at && live().pc() < at + uint32_t(length));
        if (!simulator.refusedInstruction().isEmpty()) {
            // An .A operation the simulator does not run: it stays where it is.
            EXPECT_EQ(live().pc(), at) << shownInstruction(at);
            ++refused;
        } else {
            EXPECT_EQ(predicted, live().pc()) << shownInstruction(at);
            ++compared;
        }
        ASSERT_GT(length, 0);
        at += uint32_t(length);
    }
    EXPECT_EQ(compared, 23);
    EXPECT_EQ(refused, 1);
}

TEST_F(MSP430XSteps, CallStackWalksThroughCallaReturnAddress)
{
    runToBreakpoint(simulator, debugger, address("main"), address("sub"));
    if (HasFatalFailure())
        return;
    ASSERT_EQ(debugger.frameCount(), 2);
    EXPECT_EQ(debugger.frame(0)->registers->pc(), address("sub"));
    // CALLA leaves four bytes on the stack: the caller's SP is above both.
    EXPECT_EQ(debugger.frame(1)->registers->pc(), address("afterCallaImm"));
    EXPECT_EQ(debugger.frame(1)->registers->value(1), 0x0A00u);
}

TEST_F(MSP430XSteps, DisassemblyShowsEveryWordAndTheInstructionText)
{
    struct Case {
        const char* label;
        int offset;
        const char* words;
        const char* text;
        int length;
        bool hasTarget;
    };
    char subWord[8];
    std::snprintf(
        subWord, sizeof subWord, "%02x%02x", address("sub") & 0xFF, (address("sub") >> 8) & 0xFF);
    const std::string callaImm = std::string("b013") + subWord;
    char subText[32];
    std::snprintf(subText, sizeof subText, "CALLA #0x%04x", address("sub"));
    const Case cases[] = {
        { "callaImm", 0, callaImm.c_str(), subText, 4, true },
        { "callaReg", 0, "4713", "CALLA R7", 2, true },
        { "callaAbs", 0, "80130003", "CALLA &0x0300", 4, true },
        { "movaLine", 0, "85014523", "MOVA #0x12345, R5", 4, false },
        { "movaLine", 4, "c605", "MOVA R5, R6", 2, false },
        { "retaFirst", 0, "1001", "RETA", 2, false },
        { "extended", 0, "8018f24045230003", "MOVX.A #0x12345, &0x0300", 8, false },
        { "extended", 8, "1b15", "PUSHM.W #2, R11", 2, false },
        { "extended", 10, "1a17", "POPM.W #2, R11", 2, false },
        { "extended", 12, "a8000200", "ADDA #0x0002, R8", 4, false },
    };
    for (const Case& c : cases) {
        const uint32_t at = address(c.label) + uint32_t(c.offset);
        int length = 0;
        bool hasTarget = !c.hasTarget;
        uint32_t target = 0xDEAD;
        const std::string line = debugger.disassembleInstruction(at, length, hasTarget, target);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(line.substr(1, line.find(' ', 1) - 1), c.words);
        EXPECT_EQ(line.find_first_not_of(' ', 1 + std::string(c.words).size()), 27u);
        EXPECT_EQ(line.size() > 27 ? line.substr(27) : std::string(), c.text);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(hasTarget, c.hasTarget);
    }
}

// A project whose Target is the installation's MSP430FG4618, as the simulator asks for it
// when it connects.
struct FG4618Project : TargetScriptHost {
    FG4618Project()
    {
        registry.selectFile(QStringLiteral(ORV_BUILD_DIR "/targets/propertyGroups.xml"));
        thePropertyGroupRegistry = &registry;
        common = new ProjectElement(QStringLiteral("configuration"));
        common->setName(QStringLiteral("Common"));
        common->setProperty(QStringLiteral("Target"), QStringLiteral("MSP430FG4618"));
        project.appendChild(common);
        setTargetScriptHost(this);
    }
    ~FG4618Project() override
    {
        setTargetScriptHost(nullptr);
        thePropertyGroupRegistry = nullptr;
    }
    ProjectElement* activeProject() override { return &project; }
    QString activeConfiguration() override { return QStringLiteral("Debug"); }
    const PropertyClass* projectProperty(const QString&) override { return nullptr; }
    ProjectElement* buildFileOfKind(ProjectElement*, const QString&, const QString&) override
    {
        return nullptr;
    }
    bool runScript(TargetInterface*, const QString&) override { return true; }

    PropertyGroupRegistry registry;
    ProjectElement project { QStringLiteral("project") };
    ProjectElement* common = nullptr;
};

// msp430x_far.s on the simulator of the MSP430FG4618, with code above 64 KB.
class MSP430XFarCall : public SimulatorProgram {
protected:
    MSP430XFarCall()
        : SimulatorProgram("msp430x_far.s", "far")
    {
        linkerPlaces = { QStringLiteral("-TCODE=3100"), QStringLiteral("-TFARCODE=10000"),
            QStringLiteral("-TUDATA0=1100") };
    }

    void SetUp() override
    {
        // The device is the project's: the simulator takes it as it connects.
        simulator.connect();
        ASSERT_TRUE(simulator.isMSP430X());
        SimulatorProgram::SetUp();
    }

    FG4618Project device;
};

TEST_F(MSP430XFarCall, CallStackTakesBits19To16OfTheReturnAddress)
{
    ASSERT_EQ(address("far1"), 0x10000u);
    runToBreakpoint(simulator, debugger, address("main"), address("inner"));
    if (HasFatalFailure())
        return;
    ASSERT_EQ(debugger.frameCount(), 3);
    EXPECT_EQ(debugger.frame(1)->registers->pc(), address("farBack"));
    EXPECT_EQ(debugger.frame(1)->registers->value(1), 0x30FCu);
    EXPECT_EQ(debugger.frame(2)->registers->pc(), address("back"));
    EXPECT_EQ(debugger.frame(2)->registers->value(1), 0x3100u);
}

} // namespace
