// The MSP430X forms the interpreter does not run as the processor would are refused before
// they run, the ones it does run as before; 16-bit instructions take their operand words,
// their indexed operands and their stack from where the code and the registers are, also
// above 64 KiB.

#include "SimulatorTestSupport.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

using namespace msp;

namespace {

constexpr uint16_t stopWord = 0x13C0;

struct ExtendedCase {
    const char* name;
    std::vector<uint16_t> code;
    std::vector<std::pair<int, uint32_t>> registers;
    // Nothing when the instruction is refused, else the value it leaves in R6.
    std::optional<uint32_t> r6;
};

const ExtendedCase extendedCases[] = {
    { "MOVX.A #0x12345, R5", { 0x1880, 0x4075, 0x2345 }, {}, {} },
    { "ADDX.A R5, R6", { 0x1800, 0x5546 }, {}, {} },
    { "A/L and B/W clear: the reserved size", { 0x1800, 0x4506 }, {}, {} },
    { "MOVX.W #imm with bits 19-16", { 0x18C0, 0x4036, 0x2345 }, {}, {} },
    { "MOVX.W R5, &abs with bits 19-16", { 0x1841, 0x4582, 0x0200 }, {}, {} },
    { "RPT #4 RRCX.W R5", { 0x1843, 0x1005 }, {}, {} },
    { "RPT R4 RRCX.W R5", { 0x18C4, 0x1005 }, {}, {} },
    { "RRUX.W R5 (ZC)", { 0x1940, 0x1005 }, {}, {} },
    { "MOVX.W 0x8000(R5), R6 with the operand above 64 KiB", { 0x1840, 0x4516, 0x8000 },
        { { 5, 0x9000 } }, {} },
    { "MOVX.W @R5+, R6 stepping R5 past 64 KiB", { 0x1840, 0x4536 }, { { 5, 0xFFFE } }, {} },
    { "PUSHX.W R5 with SP at 0", { 0x1840, 0x1205 }, { { 1, 0 } }, {} },
    { "MOVX.W R5, R6", { 0x1840, 0x4506 }, {}, 0x1234 },
    { "MOVX.B R5, R6", { 0x1840, 0x4546 }, {}, 0x34 },
    { "ADDX.W #0x10, R6", { 0x1840, 0x5036, 0x0010 }, { { 6, 0x20 } }, 0x30 },
    { "MOVX.W 0x8000(R5), R6 within 64 KiB", { 0x1840, 0x4516, 0x8000 }, { { 5, 0x0100 } },
        0x4242 },
    { "RRCX.W R6", { 0x1840, 0x1006 }, { { 6, 0x0004 } }, 0x0002 },
};

TEST(ExtendedInstructions, ThoseTheInterpreterWouldRunWrongAreRefusedBeforeTheyRun)
{
    for (const ExtendedCase& c : extendedCases) {
        SCOPED_TRACE(c.name);
        for (bool stepped : { false, true }) {
            SCOPED_TRACE(stepped ? "step" : "go");
            Simulator s(true);
            std::vector<uint16_t> code = c.code;
            code.push_back(stopWord);
            s.load(code);
            s.writeWords(0x8100, { 0x4242 });
            s.setReg(1, 0x400);
            s.setReg(5, 0x1234);
            for (auto [n, v] : c.registers)
                s.setReg(n, v);
            std::vector<uint32_t> before;
            for (int r = 0; r < 16; ++r)
                before.push_back(s.reg(r));
            QStringList errors;
            QObject::connect(&s.sim(), &TargetInterface::error,
                [&errors](const QString& text) { errors.append(text); });
            s.sim().setBuiltinBreakpointEnabled("Unsupported opcode", true);
            if (stepped) {
                s.step();
                if (c.r6)
                    s.step();
            } else {
                s.sim().go();
            }
            if (!c.r6) {
                const QString reason
                    = QStringLiteral("MSP430X extended instruction at 0x0c000: not simulated");
                EXPECT_EQ(errors, QStringList { reason });
                EXPECT_EQ(s.sim().refusedInstruction(), reason);
                std::vector<uint32_t> after;
                for (int r = 0; r < 16; ++r)
                    after.push_back(s.reg(r));
                EXPECT_EQ(after, before);
                EXPECT_EQ(s.sim().cycleCount(), 0u);
                // Stopped as before a breakpoint: the instruction is not counted as run.
                s.sim().firstExecutionCount();
                uint32_t address = 0, count = 0, extra = 0;
                EXPECT_FALSE(s.sim().nextExecutionCount(&address, &count, &extra)) << address;
                EXPECT_EQ(s.sim().hitBuiltinBreakpointName(nullptr), nullptr);
                continue;
            }
            EXPECT_TRUE(errors.isEmpty()) << errors.join(' ').toStdString();
            EXPECT_TRUE(s.sim().refusedInstruction().isEmpty());
            EXPECT_EQ(s.reg(6), *c.r6);
            EXPECT_EQ(s.reg(0), 0xC000u + 2 * uint32_t(c.code.size()) + (stepped ? 0 : 2));
        }
    }
}

// The run that a refusal stopped starts again at the same instruction and stops again; once
// the program counter is moved past it the program runs on.
TEST(ExtendedInstructions, ARefusedInstructionStopsEveryRunThatReachesIt)
{
    Simulator s(true);
    s.load(
        { fmt1(MOV, 3, 1, 0, 0, 6), 0x1880, 0x4075, 0x2345, fmt1(ADD, 3, 1, 0, 0, 6), stopWord });
    s.sim().setBuiltinBreakpointEnabled("Unsupported opcode", true);
    for (int run = 0; run < 2; ++run) {
        s.sim().go();
        EXPECT_EQ(s.reg(0), 0xC002u);
        EXPECT_FALSE(s.sim().refusedInstruction().isEmpty());
    }
    EXPECT_EQ(s.reg(6), 1u);
    s.setReg(0, 0xC008);
    s.sim().go();
    EXPECT_TRUE(s.sim().refusedInstruction().isEmpty());
    EXPECT_EQ(s.reg(6), 2u);
    EXPECT_EQ(s.reg(0), 0xC00Cu);
}

struct WordFormCase {
    const char* name;
    uint32_t at;
    std::vector<uint16_t> code;
    std::vector<std::pair<int, uint32_t>> registers;
    std::vector<std::pair<uint32_t, uint16_t>> memoryIn;
    // The register and the value it ends with; then a word of memory and its value.
    int checkRegister;
    uint32_t expected;
    std::pair<uint32_t, uint16_t> memoryOut = { 0, 0 };
};

// Code in the upper 64 KiB of an MSP430X device. A symbolic offset counts from its own word
// and reaches 32 KiB either way; an index from a register in the low 64 KiB wraps there.
TEST(ExtendedInstructions, WordInstructionsTakeTheirOperandsWhereTheCodeAndRegistersAre)
{
    const WordFormCase cases[] = {
        { "ADD.W #0x100, R4", 0x10000, { fmt1(ADD, 0, 3, 0, 0, 4), 0x0100 }, { { 4, 0x1111 } }, {},
            4, 0x1211 },
        { "MOV.W symbolic, R6", 0x10000, { fmt1(MOV, 0, 1, 0, 0, 6), 0x00FE }, {},
            { { 0x10100, 0xBEEF } }, 6, 0xBEEF },
        { "MOV.W symbolic below 64 KiB, R6", 0x10000, { fmt1(MOV, 0, 1, 0, 0, 6), 0xFEFE }, {},
            { { 0xFF00, 0x5A5A } }, 6, 0x5A5A },
        { "MOV.W R6, symbolic", 0x10000, { fmt1(MOV, 6, 0, 0, 1, 0), 0x00FE }, { { 6, 0x1234 } },
            {}, 6, 0x1234, { 0x10100, 0x1234 } },
        { "MOV.B #0x12, symbolic", 0x10000, { fmt1(MOV, 0, 3, 1, 1, 0), 0x0012, 0x00FC }, {},
            { { 0x10100, 0xFFFF } }, 0, 0x10006, { 0x10100, 0xFF12 } },
        { "ADD.W @R5, R6", 0x10000, { fmt1(ADD, 5, 2, 0, 0, 6) }, { { 5, 0x10200 }, { 6, 1 } },
            { { 0x10200, 0x0041 } }, 6, 0x0042 },
        { "MOV.W @R5+, R6", 0x10000, { fmt1(MOV, 5, 3, 0, 0, 6) }, { { 5, 0x10200 } },
            { { 0x10200, 0x7777 } }, 5, 0x10202 },
        { "MOV.W 2(R5), R6", 0x10000, { fmt1(MOV, 5, 1, 0, 0, 6), 0x0002 }, { { 5, 0x10200 } },
            { { 0x10202, 0x6666 } }, 6, 0x6666 },
        { "MOV.W -2(R5), R6 into the low 64 KiB", 0x10000, { fmt1(MOV, 5, 1, 0, 0, 6), 0xFFFE },
            { { 5, 0x10000 } }, { { 0xFFFE, 0x5555 } }, 6, 0x5555 },
        { "MOV.W 2(R5), R6 wrapping in the low 64 KiB", 0xC000,
            { fmt1(MOV, 5, 1, 0, 0, 6), 0x0002 }, { { 5, 0xFFFE } }, { { 0x0000, 0x0000 } }, 6,
            0x0000 },
        { "PUSH.W R6 with the stack above 64 KiB", 0x10000, { fmt2(PUSH, 0, 6) },
            { { 1, 0x10100 }, { 6, 0x4321 } }, {}, 1, 0x100FE, { 0x100FE, 0x4321 } },
    };
    for (const WordFormCase& c : cases) {
        SCOPED_TRACE(c.name);
        Simulator s;
        // The memory of the MSP430FG4618: RAM from 0x1100, flash up to 0x1FFFF.
        s.sim().setMemoryRanges(0x1100, 0x30FF, 0x3100, 0x1FFFF, 0x1000, 0x10FF);
        s.connect();
        s.writeWords(c.at, c.code);
        for (auto [a, v] : c.memoryIn)
            s.writeWords(a, { v });
        s.setReg(0, c.at);
        for (auto [n, v] : c.registers)
            s.setReg(n, v);
        s.step();
        EXPECT_EQ(s.reg(c.checkRegister), c.expected) << "register R" << c.checkRegister;
        if (c.memoryOut.first) {
            EXPECT_EQ(s.word(c.memoryOut.first), c.memoryOut.second) << "memory";
        }
        EXPECT_EQ(s.sim().stopReason(), uint32_t(SimulatedHMonitor::NoStopReason))
            << s.sim().stopReasonText().toStdString() << " at " << s.sim().stopReasonValue();
    }
}

} // namespace
