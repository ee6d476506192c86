// Where a step leaves a line, on step_lines.s built with has and ostrel and downloaded
// into the simulator; one-instruction steps are checked against mspdebug's simulator.

#include "SimulatorProgram.h"
#include "testsupport/Oracles.h"

#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// SR bit masks for the flags that conditional jumps test: C is bit 0, Z bit 1, N bit 2 and V bit
// 8.
constexpr uint32_t srCarry = 0x0001;
constexpr uint32_t srZero = 0x0002;
constexpr uint32_t srNegative = 0x0004;
constexpr uint32_t srOverflow = 0x0100;

// RAM the operands and the stack use.
constexpr uint32_t ramWords = 0x0300;
// SP starts here with words already at and above it, so a return has something to pop. It must
// stay within the 0x40 bytes from ramWords that the mspdebug test copies.
constexpr uint32_t stackTop = 0x0320;

// SetUp fixes one set of registers and RAM words. Tests reload the registers through registersAt
// before asking for a step's end, but the RAM words are written only once per test, so a word a
// test overwrites stays changed until that test ends.
class StepDecoder : public SimulatorProgram {
protected:
    StepDecoder()
        : SimulatorProgram("step_lines.s", "step")
    {
    }

    void SetUp() override
    {
        SimulatorProgram::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const uint32_t far = address("far");
        registerValues[4] = ramWords;
        registerValues[5] = 0x0310;
        registerValues[6] = 0x1111;
        registerValues[7] = far;
        registerValues[8] = ramWords;
        registerValues[9] = 0x0010;
        registerValues[15] = address("sub");
        registerValues[1] = stackTop;
        // The words at stackTop suit RETI, which pops SR and then PC: SR gets 0x0008 and PC gets
        // far + 2. A plain RET would take 0x0008 as its address, so the RET test writes its own
        // word there.
        memoryWords = { { ramWords, uint16_t(far + 2) }, { ramWords + 2, uint16_t(address("sub")) },
            { ramWords + 4, uint16_t(far + 4) }, { ramWords + 6, uint16_t(far) },
            { stackTop, 0x0008 }, { stackTop + 2, uint16_t(far + 2) } };
        for (const auto& [at, value] : memoryWords)
            writeWord(at, value);
    }

    // The live registers as a step starts at pc with the status register sr.
    MSP430Registers& registersAt(uint32_t pc, uint32_t sr)
    {
        // The loop also puts the table's zero into R2, so the status register has to be set after
        // it.
        for (int r = 1; r < 16; ++r)
            live().setValue(r, registerValues[r]);
        live().setValue(2, sr);
        live().setPC(pc);
        return live();
    }

    // Indexed by register number. Entries 0 and 2 stay zero because PC and SR are given separately
    // for each step.
    uint32_t registerValues[16] = {};
    std::vector<std::pair<uint32_t, uint16_t>> memoryWords;
};

TEST_F(StepDecoder, StepsEndWhereTheLineIsLeft)
{
    struct Case {
        const char* what;
        const char* line;
        // Null for a range of one byte.
        const char* lineEnd;
        bool over;
        uint32_t sr;
        // A label, or null with the result given as a label plus an offset.
        const char* expected;
        int offset;
    };
    // A later instruction whose target depends on run-time state is itself the result: in movCall,
    // stepping into ends at the CALL, 4 bytes in, because the register may not be loaded yet.
    // Stepping over needs no target and ends at afterMovCall. Fixed targets such as CALL #imm are
    // followed even when they come later.
    const Case cases[] = {
        // Simulating would stop at the JNZ, a later instruction that needs the flags.
        { "no jump out, call or PC write: decoded linearly", "plain", "afterPlain", false, 0,
            "afterPlain", 0 },
        { "CALL #imm, into", "callImm", "afterCallImm", false, 0, "sub", 0 },
        { "CALL #imm, over", "callImm", "afterCallImm", true, 0, "afterCallImm", 0 },
        { "CALL Rn, into", "callReg", "afterCallReg", false, 0, "sub", 0 },
        { "CALL Rn, over", "callReg", "afterCallReg", true, 0, "afterCallReg", 0 },
        { "CALL Rn as a later instruction, into", "movCall", "afterMovCall", false, 0, "movCall",
            4 },
        { "CALL Rn as a later instruction, over", "movCall", "afterMovCall", true, 0,
            "afterMovCall", 0 },
        { "JEQ first, Z set", "jumpFirst", "afterJumpFirst", false, srZero, "far", 0 },
        { "JEQ first, Z clear", "jumpFirst", "afterJumpFirst", false, 0, "afterJumpFirst", 0 },
        { "JEQ as a later instruction", "jumpLater", "afterJumpLater", false, srZero, "jumpLater",
            2 },
        { "RETI first", "retiFirst", "afterRetiFirst", false, 0, "far", 2 },
        { "RET as a later instruction", "retLater", "afterRetLater", false, 0, "retLater", 2 },
        { "BIT #imm, PC leaves PC alone", "bitPc", "afterBitPc", false, 0, "afterBitPc", 0 },
        { "CMP Rn, PC leaves PC alone", "cmpPc", "afterCmpPc", false, 0, "afterCmpPc", 0 },
        { "BR #imm", "branch", "afterBranch", false, 0, "far", 0 },
        { "PUSH with immediate and indexed sources", "pushLine", "afterPush", false, 0, "afterPush",
            0 },
        { "a later JMP is followed, then CALL into", "jmpIn", "afterJmpIn", false, 0, "sub", 0 },
        { "a later JMP is followed, then CALL over", "jmpIn", "afterJmpIn", true, 0, "afterJmpIn",
            0 },
        // A jump inside the line is taken for a loop that ends, so the whole line ends at
        // its last byte; a one-byte range is simulated, up to the instruction limit.
        { "a jump to itself inside the line", "self", "afterSelf", false, 0, "afterSelf", 0 },
        { "a jump to itself runs out of instructions", "self", nullptr, false, 0, "self", 0 },
    };
    for (const Case& c : cases) {
        const uint32_t start = address(c.line);
        // The end label is exclusive. With length 1 only the first byte is in the range, so the
        // following instruction already counts as outside.
        const uint32_t length = c.lineEnd ? address(c.lineEnd) - start : 1;
        MSP430Registers& registers = registersAt(start, c.sr);
        EXPECT_EQ(debugger.nextInstructionAddress(&registers, c.over, start, length),
            address(c.expected) + uint32_t(c.offset))
            << c.what << " (" << shownInstruction(start) << ")";
    }
}

TEST_F(StepDecoder, ReturnFromTheFirstInstructionGoesToTheWordAtSP)
{
    const uint32_t start = address("retFirst");
    // Two different return addresses show that the result follows the word in memory.
    for (uint16_t returnAddress : { uint16_t(address("far")), uint16_t(address("sub")) }) {
        writeWord(stackTop, returnAddress);
        MSP430Registers& registers = registersAt(start, 0);
        EXPECT_EQ(debugger.nextInstructionAddress(&registers, false, start, 2), returnAddress);
    }
}

// Both range lengths are tried because a one-byte range is simulated while a longer one is
// decoded.
TEST_F(StepDecoder, AProgramCounterOutsideTheRangeIsTheResult)
{
    const uint32_t pc = address("far");
    MSP430Registers& registers = registersAt(pc, 0);
    const uint32_t start = address("plain");
    EXPECT_EQ(debugger.nextInstructionAddress(&registers, false, start, 8), pc);
    EXPECT_EQ(debugger.nextInstructionAddress(&registers, false, start, 1), pc);
}

// ---- One instruction against mspdebug's simulator

TEST_F(StepDecoder, OneInstructionStepIntoAgreesWithMspdebug)
{
    ORV_REQUIRE_ORACLE(mspdebugInstalled(), "mspdebug");

    // The same memory for both: the program's code and the RAM words.
    const uint32_t codeLow = address("plain");
    // Includes the first word of sub. Code outside plain to sub + 2 is not in mspdebug's image, so
    // the compared instructions must lie between them.
    const uint32_t codeHigh = address("sub") + 2;
    std::string image;
    appendTargetHex(image, *simulator.programMemoryInterface(), codeLow, codeHigh - codeLow);
    // Covers 0x0300 to 0x033F, which takes in the operand words and the stack words at 0x0320 and
    // 0x0322.
    appendTargetHex(image, *simulator.programMemoryInterface(), ramWords, 0x40);
    image += intelHexEnd();
    QTemporaryDir dir;
    const QString hexPath = dir.path() + QStringLiteral("/step.hex");
    std::string written;
    ASSERT_TRUE(writeHexFile(hexPath, image, written)) << written;

    // Works on a copy so that the shared table keeps its values. The signed 64-bit result leaves
    // negative numbers free to report failure beside any 32-bit PC.
    auto mspdebugPC = [&](uint32_t pc, uint32_t sr, std::string& error) -> int64_t {
        uint32_t registers[16];
        std::copy(std::begin(registerValues), std::end(registerValues), registers);
        registers[0] = pc;
        registers[2] = sr;
        return mspdebugPCAfterOneStep(hexPath, registers, error);
    };

    // JGE and JL test N xor V, so N and V occur both alone and together: N alone takes JL, while N
    // with V takes JGE.
    const uint32_t srValues[] = { 0, srCarry, srZero, srNegative, srOverflow,
        srNegative | srOverflow, srCarry | srZero | srNegative };
    const uint32_t end = address("oracleEnd");
    int compared = 0;
    // Advances by each instruction's length, so the code between the two labels must be
    // instructions without gaps.
    for (uint32_t at = address("oracleStart"); at < end;) {
        ZelkInsn* insn = debugger.debugInformation()->instructionAt(at);
        ASSERT_NE(insn, nullptr) << std::hex << at;
        for (uint32_t sr : srValues) {
            std::string error;
            const int64_t theirs = mspdebugPC(at, sr, error);
            // Checked before the cast below, which would turn a negative result into a large
            // address.
            ASSERT_GE(theirs, 0) << error;
            MSP430Registers& registers = registersAt(at, sr);
            EXPECT_EQ(debugger.nextInstructionAddress(&registers, false, at, 1), uint32_t(theirs))
                << shownInstruction(at) << " with SR " << std::hex << sr;
            ++compared;
        }
        at += uint32_t(insn->byteCount());
    }
    // Guards against a walk that compares little or nothing. With seven SR values per instruction,
    // passing takes at least 43 instructions (43 * 7 = 301).
    EXPECT_GT(compared, 300);
}

} // namespace
