/*
 * Runs MSP430 code in the simulated core and checks registers, flags, memory, cycles, breakpoints,
 * interrupts, traces and the choice of device. The instruction tables go through runCase(), which
 * loads the words at 0xC000, presets the state and steps once; other tests step or call go()
 * themselves. A run under go() is brought to an end by an opcode the core does not support,
 * 0x13C0, with the matching built-in breakpoint enabled, or by a breakpoint hit earlier. The
 * device tests work through two globals, the script host and the property group registry.
 */
#include "SimulatorTestSupport.h"

#include "objfmt/isa/MSP430Instruction.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace msp;

namespace {

// The status bits an instruction case compares. GIE, CPUOFF and the rest are left out, so the case
// that starts with 0x10 in SR expects flags of 0.
constexpr uint32_t flagMask = C | Z | N | V;

// One instruction with its starting state and expected outcome. A case checks a single register
// and at most one memory word, so another effect of the same instruction needs a case of its own.
struct InstructionCase {
    const char* name;
    std::vector<uint16_t> code;
    // Register numbers and values, written after the SP default of 0x400, so an entry for register
    // 1 replaces it.
    std::vector<std::pair<int, uint32_t>> registers;
    uint32_t sr;
    int checkRegister;
    uint32_t expected;
    uint32_t flags;
    uint32_t cycles;
    // Memory the instruction reads (word values) and one word it must leave behind.
    std::vector<std::pair<uint32_t, uint16_t>> memoryIn = {};
    // Address 0 means that no word is checked, so a case cannot check the word at address 0.
    std::pair<uint32_t, uint32_t> memoryOut = { 0, 0 };
};

// The simulator is new for each case, so nothing carries over and the cycle count is that of the
// one instruction. A fault fails the case too.
void runCase(const InstructionCase& c)
{
    SCOPED_TRACE(c.name);
    Simulator s(true);
    s.load(c.code);
    s.setReg(1, 0x400);
    for (auto [n, v] : c.registers)
        s.setReg(n, v);
    s.setReg(2, c.sr);
    for (auto [a, v] : c.memoryIn)
        s.writeWords(a, { v });
    s.step();
    EXPECT_EQ(s.reg(c.checkRegister), c.expected) << "register R" << c.checkRegister;
    EXPECT_EQ(s.sr() & flagMask, c.flags) << "flags";
    EXPECT_EQ(s.sim().cycleCount(), c.cycles) << "cycles";
    if (c.memoryOut.first) {
        EXPECT_EQ(s.word(c.memoryOut.first), c.memoryOut.second) << "memory";
    }
    EXPECT_EQ(s.sim().stopReason(), uint32_t(SimulatedHMonitor::NoStopReason));
}

// The arguments of fmt1 after the opcode are source register, source mode, byte flag, destination
// mode and destination register; the words after it are offsets, addresses or immediates. Register
// 3 with modes 1, 2 and 3 yields 1, 2 and -1, and register 2 with mode 3 yields 8, without a
// further word or a memory read, hence one cycle.
TEST(MSP430Simulator, TwoOperandResultsFlagsAndCycles)
{
    // SUB and CMP set C when there is no borrow: 5 - 3 gives C, 3 - 5 gives 0xFFFE with N alone.
    // DADD adds decimal digits and keeps V; a sum that wraps to 0 sets C but not Z, while 0 + 0
    // sets Z. XOR sets V when both operands are negative. An index on PC counts from the address
    // of its own word: 0xC002 + 0x0FFE is 0xD000.
    const std::vector<InstructionCase> cases = {
        { "MOV #-1,R5", { fmt1(MOV, 3, 3, 0, 0, 5) }, {}, 0, 5, 0xFFFF, 0, 1 },
        { "ADD #-1,R5 carries like 0xFFFF", { fmt1(ADD, 3, 3, 0, 0, 5) }, { { 5, 5 } }, 0, 5, 4, C,
            1 },
        { "ADD.B #-1,R5 carries like 0xFF", { fmt1(ADD, 3, 3, 1, 0, 5) }, { { 5, 5 } }, 0, 5, 4, C,
            1 },
        { "ADD #-1,R5 from 0", { fmt1(ADD, 3, 3, 0, 0, 5) }, { { 5, 0 } }, 0, 5, 0xFFFF, N, 1 },
        { "ADD #-1,R5 from 0x8000 overflows", { fmt1(ADD, 3, 3, 0, 0, 5) }, { { 5, 0x8000 } }, 0, 5,
            0x7FFF, C | V, 1 },
        { "ADD #1,R5 overflows", { fmt1(ADD, 3, 1, 0, 0, 5) }, { { 5, 0x7FFF } }, 0, 5, 0x8000,
            N | V, 1 },
        { "ADD #8,R5 (constant from SR)", { fmt1(ADD, 2, 3, 0, 0, 5) }, { { 5, 0xFFF8 } }, 0, 5, 0,
            Z | C, 1 },
        { "ADDC R6,R5 with carry", { fmt1(ADDC, 6, 0, 0, 0, 5) }, { { 5, 1 }, { 6, 1 } }, C, 5, 3,
            0, 1 },
        { "SUB R6,R5 borrows", { fmt1(SUB, 6, 0, 0, 0, 5) }, { { 5, 3 }, { 6, 5 } }, 0, 5, 0xFFFE,
            N, 1 },
        { "SUB R6,R5", { fmt1(SUB, 6, 0, 0, 0, 5) }, { { 5, 5 }, { 6, 3 } }, 0, 5, 2, C, 1 },
        { "SUB #1,R5 overflows", { fmt1(SUB, 3, 1, 0, 0, 5) }, { { 5, 0x8000 } }, 0, 5, 0x7FFF,
            C | V, 1 },
        { "SUB #-1,R5", { fmt1(SUB, 3, 3, 0, 0, 5) }, { { 5, 0xFFFF } }, 0, 5, 0, Z | C, 1 },
        { "SUBC R6,R5 without carry", { fmt1(SUBC, 6, 0, 0, 0, 5) }, { { 5, 5 }, { 6, 3 } }, 0, 5,
            1, C, 1 },
        { "CMP #-1,R5", { fmt1(CMP, 3, 3, 0, 0, 5) }, { { 5, 0xFFFF } }, 0, 5, 0xFFFF, Z | C, 1 },
        { "CMP.B R6,R5", { fmt1(CMP, 6, 0, 1, 0, 5) }, { { 5, 0x0110 }, { 6, 0x0220 } }, 0, 5,
            0x0110, N, 1 },
        { "DADD.B 99+1 wraps", { fmt1(DADD, 6, 0, 1, 0, 5) }, { { 5, 0x99 }, { 6, 0x01 } }, 0, 5, 0,
            C, 1 },
        { "DADD 1234+0766", { fmt1(DADD, 6, 0, 0, 0, 5) }, { { 5, 0x1234 }, { 6, 0x0766 } }, 0, 5,
            0x2000, 0, 1 },
        { "DADD 9999+1", { fmt1(DADD, 6, 0, 0, 0, 5) }, { { 5, 0x9999 }, { 6, 1 } }, 0, 5, 0, C,
            1 },
        { "DADD 0+0", { fmt1(DADD, 6, 0, 0, 0, 5) }, { { 5, 0 }, { 6, 0 } }, V, 5, 0, Z | V, 1 },
        { "DADD.B 45+44+C", { fmt1(DADD, 6, 0, 1, 0, 5) }, { { 5, 0x45 }, { 6, 0x44 } }, C, 5, 0x90,
            N, 1 },
        { "DADD 7999+1", { fmt1(DADD, 6, 0, 0, 0, 5) }, { { 5, 0x7999 }, { 6, 1 } }, 0, 5, 0x8000,
            N, 1 },
        { "XOR R6,R5", { fmt1(XOR, 6, 0, 0, 0, 5) }, { { 5, 0xFF00 }, { 6, 0x0F0F } }, 0, 5, 0xF00F,
            N | C, 1 },
        { "XOR to zero, both negative", { fmt1(XOR, 6, 0, 0, 0, 5) },
            { { 5, 0x8000 }, { 6, 0x8000 } }, 0, 5, 0, Z | V, 1 },
        { "AND to zero", { fmt1(AND, 6, 0, 0, 0, 5) }, { { 5, 0x00F0 }, { 6, 0x0F0F } }, V, 5, 0, Z,
            1 },
        { "BIT R6,R5", { fmt1(BIT, 6, 0, 0, 0, 5) }, { { 5, 0x8001 }, { 6, 0x8000 } }, 0, 5, 0x8001,
            N | C, 1 },
        { "BIC R6,R5", { fmt1(BIC, 6, 0, 0, 0, 5) }, { { 5, 0xFFFF }, { 6, 0x00FF } }, C, 5, 0xFF00,
            C, 1 },
        { "BIS R6,R5", { fmt1(BIS, 6, 0, 0, 0, 5) }, { { 5, 0x0F00 }, { 6, 0x00F0 } }, 0, 5, 0x0FF0,
            0, 1 },
        { "MOV.B R6,R5 clears the high byte", { fmt1(MOV, 6, 0, 1, 0, 5) },
            { { 5, 0xFFFF }, { 6, 0x1234 } }, 0, 5, 0x34, 0, 1 },
        { "MOV.B @SP+,R5 steps SP by 1", { fmt1(MOV, 1, 3, 1, 0, 5) }, { { 1, 0x300 } }, 0, 1,
            0x301, 0, 2, { { 0x300, 0x12AB } } },
        { "MOV.B #imm,R5 steps PC by 2", { fmt1(MOV, 0, 3, 1, 0, 5), 0x1234 }, {}, 0, 0, 0xC004, 0,
            2 },
        { "MOV R5,&0x250", { fmt1(MOV, 5, 0, 0, 1, 2), 0x0250 }, { { 5, 0xBEEF } }, 0, 5, 0xBEEF, 0,
            4, {}, { 0x250, 0xBEEF } },
        { "ADD 2(R6),R5", { fmt1(ADD, 6, 1, 0, 0, 5), 2 }, { { 5, 1 }, { 6, 0x300 } }, 0, 5, 0x11,
            0, 3, { { 0x302, 0x10 } } },
        { "ADD x(PC),R5", { fmt1(ADD, 0, 1, 0, 0, 5), 0x0FFE }, { { 5, 1 } }, 0, 5, 0x11, 0, 3,
            { { 0xD000, 0x10 } } },
        { "MOV @R6,0(R7)", { fmt1(MOV, 6, 2, 0, 1, 7), 0 }, { { 6, 0x300 }, { 7, 0x310 } }, 0, 6,
            0x300, 0, 5, { { 0x300, 0x4321 } }, { 0x310, 0x4321 } },
        { "ADD 2(R6),4(R7)", { fmt1(ADD, 6, 1, 0, 1, 7), 2, 4 }, { { 6, 0x300 }, { 7, 0x310 } }, 0,
            6, 0x300, 0, 6, { { 0x302, 0x0005 }, { 0x314, 0x0006 } }, { 0x314, 0x000B } },
        { "ADD #3,&0x250", { fmt1(ADD, 0, 3, 0, 1, 2), 3, 0x250 }, {}, 0, 5, 0, 0, 5,
            { { 0x250, 0x0004 } }, { 0x250, 0x0007 } },
        { "MOV R6,PC", { fmt1(MOV, 6, 0, 0, 0, 0) }, { { 6, 0xC100 } }, 0, 0, 0xC100, 0, 2 },
        { "MOV #imm,PC", { fmt1(MOV, 0, 3, 0, 0, 0), 0xC200 }, {}, 0, 0, 0xC200, 0, 3 },
        { "MOV @R6,PC", { fmt1(MOV, 6, 2, 0, 0, 0) }, { { 6, 0x300 } }, 0, 0, 0xC300, 0, 3,
            { { 0x300, 0xC300 } } },
        { "MOV x(R6),PC", { fmt1(MOV, 6, 1, 0, 0, 0), 2 }, { { 6, 0x300 } }, 0, 0, 0xC302, 0, 3,
            { { 0x302, 0xC302 } } },
    };
    for (const InstructionCase& c : cases)
        runCase(c);
}

// fmt2 takes the opcode, the operand mode and the register. Mode 0 is the register itself, 1
// indexed, 2 indirect, and 3 indirect with increment, or an immediate when the register is R0. R3
// with mode 3 is the constant -1, so RRC on it has nowhere to store its result.
TEST(MSP430Simulator, SingleOperandResultsFlagsAndCycles)
{
    // RRC shifts the old C in at the top: 0x0002 with C becomes 0x8001, and V is set because a
    // positive value turned negative. SXT sets C to the opposite of Z and clears V. PUSH.B moves
    // SP by two but writes one byte, so 0x1111 becomes 0x11CD. CALL pushes the address after its
    // last word. RETI takes SR from 0x400 first and then PC from 0x402.
    const std::vector<InstructionCase> cases = {
        { "SXT 0x0080", { fmt2(SXT, 0, 5) }, { { 5, 0x0080 } }, V, 5, 0xFF80, N | C, 1 },
        { "SXT 0x017F", { fmt2(SXT, 0, 5) }, { { 5, 0x017F } }, 0, 5, 0x007F, C, 1 },
        { "SXT 0x0100", { fmt2(SXT, 0, 5) }, { { 5, 0x0100 } }, C, 5, 0, Z, 1 },
        { "SXT @R6", { fmt2(SXT, 2, 6) }, { { 6, 0x300 } }, 0, 6, 0x300, N | C, 3,
            { { 0x300, 0x00F0 } }, { 0x300, 0xFFF0 } },
        { "RRC positive with C sets V", { fmt2(RRC, 0, 5) }, { { 5, 0x0002 } }, C, 5, 0x8001, N | V,
            1 },
        { "RRC negative with C", { fmt2(RRC, 0, 5) }, { { 5, 0x8002 } }, C, 5, 0xC001, N, 1 },
        { "RRC.B", { fmt2(RRCB, 0, 5) }, { { 5, 0x0181 } }, 0, 5, 0x40, C, 1 },
        { "RRC 2(R6)", { fmt2(RRC, 1, 6), 2 }, { { 6, 0x300 } }, 0, 6, 0x300, C | Z, 4,
            { { 0x302, 0x0001 } }, { 0x302, 0 } },
        { "RRA", { fmt2(RRA, 0, 5) }, { { 5, 0x8001 } }, V, 5, 0xC000, C | N, 1 },
        { "RRA.B", { fmt2(RRAB, 0, 5) }, { { 5, 0x0081 } }, 0, 5, 0xC0, C | N, 1 },
        { "RRA @R6+", { fmt2(RRA, 3, 6) }, { { 6, 0x300 } }, 0, 6, 0x302, 0, 3, { { 0x300, 4 } },
            { 0x300, 2 } },
        { "SWPB keeps flags", { fmt2(SWPB, 0, 5) }, { { 5, 0x1234 } }, C | V, 5, 0x3412, C | V, 1 },
        { "RRC #-1 changes only flags", { fmt2(RRC, 3, 3) }, {}, N | Z, 3, 0, C, 1 },
        { "PUSH R5", { fmt2(PUSH, 0, 5) }, { { 5, 0xABCD } }, 0, 1, 0x3FE, 0, 3, {},
            { 0x3FE, 0xABCD } },
        { "PUSH #imm", { fmt2(PUSH, 3, 0), 0x1357 }, {}, 0, 1, 0x3FE, 0, 4, {}, { 0x3FE, 0x1357 } },
        { "PUSH #-1", { fmt2(PUSH, 3, 3) }, {}, 0, 1, 0x3FE, 0, 3, {}, { 0x3FE, 0xFFFF } },
        { "PUSH 2(R6)", { fmt2(PUSH, 1, 6), 2 }, { { 6, 0x300 } }, 0, 1, 0x3FE, 0, 5,
            { { 0x302, 0x2468 } }, { 0x3FE, 0x2468 } },
        { "PUSH.B R5", { fmt2(PUSHB, 0, 5) }, { { 5, 0xABCD } }, 0, 1, 0x3FE, 0, 3,
            { { 0x3FE, 0x1111 } }, { 0x3FE, 0x11CD } },
        { "CALL R6", { fmt2(CALL, 0, 6) }, { { 6, 0xD000 } }, 0, 0, 0xD000, 0, 4, {},
            { 0x3FE, 0xC002 } },
        { "CALL @R6", { fmt2(CALL, 2, 6) }, { { 6, 0x300 } }, 0, 0, 0xD000, 0, 4,
            { { 0x300, 0xD000 } }, { 0x3FE, 0xC002 } },
        { "CALL #imm", { fmt2(CALL, 3, 0), 0xD000 }, {}, 0, 0, 0xD000, 0, 5, {},
            { 0x3FE, 0xC004 } },
        { "CALL &abs", { fmt2(CALL, 1, 2), 0x300 }, {}, 0, 0, 0xD002, 0, 5, { { 0x300, 0xD002 } },
            { 0x3FE, 0xC004 } },
        // SP moves before the operand is read, so PUSH SP stores the new SP and CALL
        // 2(SP) takes its target from the word the old SP pointed at.
        { "PUSH SP", { fmt2(PUSH, 0, 1) }, {}, 0, 1, 0x3FE, 0, 3, {}, { 0x3FE, 0x3FE } },
        { "CALL 2(SP)", { fmt2(CALL, 1, 1), 2 }, {}, 0, 0, 0xD006, 0, 5,
            { { 0x400, 0xD006 }, { 0x402, 0xEEEE } }, { 0x3FE, 0xC004 } },
        { "CPUOFF set keeps executing", { fmt2(SWPB, 0, 5) }, { { 5, 0x0102 } }, 0x10, 5, 0x0201, 0,
            1 },
        { "RETI", { fmt2(RETI, 0, 0) }, {}, 0, 0, 0xD004, N | C, 5,
            { { 0x400, 0x0005 }, { 0x402, 0xD004 } } },
    };
    for (const InstructionCase& c : cases)
        runCase(c);
}

// Registers and addresses are 20 bits wide here, with bits 19-16 of an immediate or absolute
// address in the opcode: 0x0185, 0x2345 loads 0x12345. In memory a 20-bit value takes two words,
// low word first, and the upper 12 bits of the second are ignored: 0x5678, 0xFFF9 reads as
// 0x95678.
TEST(MSP430Simulator, AddressWordInstructions)
{
    // CALLA pushes a 20-bit return address, so SP drops by four: 0xC002 goes to 0x3FC as the low
    // word and 0 to 0x3FE. The .A shifts work on 20 bits and the .W shifts on 16. RRCM.A #2 turns
    // 0x00003 into 0x00001 and then 0x80000, with the last bit shifted out in C.
    const std::vector<InstructionCase> cases = {
        { "MOVA #imm20,R5", { 0x0185, 0x2345 }, {}, 0, 5, 0x12345, 0, 2 },
        { "MOVA R6,R5", { 0x06C5 }, { { 6, 0xABCDE } }, 0, 5, 0xABCDE, 0, 1 },
        { "ADDA R6,R5", { 0x06E5 }, { { 5, 0x0FFFF }, { 6, 1 } }, 0, 5, 0x10000, 0, 1 },
        { "SUBA R6,R5", { 0x06F5 }, { { 5, 0x10000 }, { 6, 1 } }, 0, 5, 0x0FFFF, 0, 1 },
        { "ADDA #imm20,R5", { 0x01A5, 0x0000 }, { { 5, 0x00010 } }, 0, 5, 0x10010, 0, 2 },
        { "SUBA #1,R5 below zero", { 0x00B5, 0x0001 }, { { 5, 0 } }, 0, 5, 0xFFFFF, N | C, 2 },
        { "CMPA #imm20,R5 equal", { 0x0195, 0x2345 }, { { 5, 0x12345 } }, 0, 5, 0x12345, Z, 2 },
        { "CMPA R6,R5", { 0x06D5 }, { { 5, 1 }, { 6, 2 } }, 0, 5, 1, N | C, 1 },
        { "MOVA @R6,R5", { 0x0605 }, { { 6, 0x300 } }, 0, 5, 0x95678, 0, 3,
            { { 0x300, 0x5678 }, { 0x302, 0xFFF9 } } },
        { "MOVA @R6+,R5", { 0x0615 }, { { 6, 0x300 } }, 0, 6, 0x304, 0, 3 },
        { "MOVA &abs20,R5", { 0x0025, 0x0300 }, {}, 0, 5, 0x45678, 0, 4,
            { { 0x300, 0x5678 }, { 0x302, 0x0004 } } },
        { "MOVA 2(R6),R5", { 0x0635, 0x0002 }, { { 6, 0x2FE } }, 0, 5, 0x35678, 0, 4,
            { { 0x300, 0x5678 }, { 0x302, 0x0003 } } },
        { "MOVA R5,&abs20", { 0x0560, 0x0310 }, { { 5, 0x7ABCD } }, 0, 5, 0x7ABCD, 0, 4, {},
            { 0x312, 0x0007 } },
        { "MOVA R5,4(R6)", { 0x0576, 0x0004 }, { { 5, 0x7ABCD }, { 6, 0x30C } }, 0, 5, 0x7ABCD, 0,
            4, {}, { 0x310, 0xABCD } },
        // With PC as the index, the offset counts from its own word (0xC002), as the
        // symbolic operands of the 16-bit instructions do.
        { "MOVA EDE,R5", { 0x0035, 0x00FE }, {}, 0, 5, 0x35678, 0, 4,
            { { 0xC100, 0x5678 }, { 0xC102, 0x0003 } } },
        { "MOVA R5,EDE", { 0x0570, 0x010E }, { { 5, 0x7ABCD } }, 0, 5, 0x7ABCD, 0, 4, {},
            { 0xC110, 0xABCD } },
        { "RRCM.A #2,R5", { 0x0445 }, { { 5, 0x00003 } }, 0, 5, 0x80000, N | C, 0 },
        { "RLAM.W #4,R5", { 0x0E55 }, { { 5, 0x1234 } }, 0, 5, 0x2340, C, 0 },
        { "RRAM.W #1,R5", { 0x0155 }, { { 5, 0x8001 } }, V, 5, 0xC000, N | C | V, 0 },
        { "RRUM.A #1,R5", { 0x0345 }, { { 5, 0x80001 } }, 0, 5, 0x40000, C, 0 },
        { "RRUM.W #2,R5 to zero", { 0x0755 }, { { 5, 0x0001 } }, 0, 5, 0, Z, 0 },
        { "CALLA R6", { 0x1346 }, { { 6, 0x1C000 } }, 0, 0, 0x1C000, 0, 4, {}, { 0x3FC, 0xC002 } },
        { "CALLA #imm20", { 0x13B1, 0xC000 }, {}, 0, 0, 0x1C000, 0, 4, {}, { 0x3FE, 0x0000 } },
        { "CALLA &abs20", { 0x1380, 0x0300 }, {}, 0, 0, 0x2D000, 0, 6,
            { { 0x300, 0xD000 }, { 0x302, 0x0002 } }, { 0x3FC, 0xC004 } },
        { "CALLA EDE", { 0x1390, 0x0100 }, {}, 0, 0, 0xD008, 0, 6,
            { { 0xC102, 0xD008 }, { 0xC104, 0x0000 } } },
        // The index is 20 bits: bits 19-16 come from the instruction word, so 0xF41FE from
        // 0xC002 wraps to 0x0200, where a signed 16-bit offset would lead above 64 KiB.
        { "CALLA EDE, 20-bit index", { 0x139F, 0x41FE }, {}, 0, 0, 0xD00E, 0, 6,
            { { 0x0200, 0xD00E }, { 0x0202, 0x0000 } } },
        { "CALLA EDE, back", { 0x139F, 0xFF00 }, {}, 0, 0, 0xD010, 0, 6,
            { { 0xBF02, 0xD010 }, { 0xBF04, 0x0000 } } },
        { "CALLA 2(R6)", { 0x1356, 0x0002 }, { { 6, 0x2FE } }, 0, 0, 0xD00A, 0, 6,
            { { 0x300, 0xD00A }, { 0x302, 0 } } },
        { "CALLA @R6", { 0x1366 }, { { 6, 0x300 } }, 0, 0, 0xD00C, 0, 5,
            { { 0x300, 0xD00C }, { 0x302, 0 } } },
        { "CALLA @R6+", { 0x1376 }, { { 6, 0x300 } }, 0, 6, 0x304, 0, 5,
            { { 0x300, 0xD00C }, { 0x302, 0 } } },
    };
    for (const InstructionCase& c : cases)
        runCase(c);
}

// MOVA on a label, both ways, with the words the object model writes for it: the program
// reads and writes the label's 20-bit word.
TEST(MSP430Simulator, MovaOnALabelReachesTheLabel)
{
    constexpr uint32_t label = 0xC100;
    std::vector<uint16_t> program;
    for (uint32_t opcode : { 0x0037u, 0x0770u }) { // MOVA label, R7; MOVA R7, label + 4
        const uint32_t address = 0xC000 + 2 * uint32_t(program.size());
        const uint32_t target = opcode == 0x0037u ? label : label + 4;
        uint16_t words[4] = {};
        // The address passed in grows with the words already emitted, because the label is reached
        // by an offset from the instruction. The two flags change places since the label is the
        // source of the first MOVA and the destination of the second.
        const int count = msp430::encode(
            opcode, opcode == 0x0037u, opcode != 0x0037u, address, [target](int) { return target; },
            words);
        program.insert(program.end(), words, words + count);
    }
    Simulator s(true);
    s.load(program);
    s.writeWords(label, { 0x5678, 0x0003 });
    s.step(2);
    EXPECT_EQ(s.reg(7), 0x35678u);
    EXPECT_EQ(s.word(label + 4), 0x5678u);
    // The second word shows that bits 19-16 were stored as well; a 16-bit move would leave it
    // alone.
    EXPECT_EQ(s.word(label + 6), 0x0003u);
}

// A refused opcode still moves PC past its one word, so a run can continue after it. The value of
// the stop reason is the opcode itself.
TEST(MSP430Simulator, UnsupportedOpcodesChangeNothing)
{
    for (uint16_t opcode : { 0x10C0, 0x11C0, 0x12C0, 0x13A0, 0x13C0 }) {
        SCOPED_TRACE(opcode);
        Simulator s(true);
        s.load({ opcode });
        s.setReg(5, 0x1234);
        s.step();
        EXPECT_EQ(s.sim().stopReason(), uint32_t(SimulatedHMonitor::UnsupportedOpcode));
        EXPECT_EQ(s.sim().stopReasonValue(), opcode);
        EXPECT_EQ(s.sim().stopReasonText(), QStringLiteral("Unsupported opcode"));
        EXPECT_EQ(s.reg(0), 0xC002u);
        EXPECT_EQ(s.reg(5), 0x1234u);
        EXPECT_EQ(s.sr(), 0u);
        EXPECT_EQ(s.sim().cycleCount(), 0u);
    }
}

TEST(MSP430Simulator, ExtensionWordsAndMultiplePushesTakeNoCycles)
{
    Simulator s(true);
    // An extension word of a .W operation without address bits, then PUSHM.W #3,R12 and
    // POPM.W #3,R10.
    s.load({ 0x1840, 0x152C, 0x172A });
    s.setReg(1, 0x400);
    s.setReg(10, 0x1111);
    s.setReg(11, 0x2222);
    s.setReg(12, 0x3333);
    // The extension word is a step of its own, so two steps reach the end of PUSHM. R12 goes first
    // and highest, at 0x3FE, then R11 and R10, which leaves SP at 0x400 - 6 = 0x3FA.
    s.step(2);
    EXPECT_EQ(s.reg(1), 0x3FAu);
    EXPECT_EQ(s.word(0x3FA), 0x1111u);
    EXPECT_EQ(s.word(0x3FE), 0x3333u);
    for (int r = 10; r <= 12; ++r)
        s.setReg(r, 0);
    s.step();
    EXPECT_EQ(s.reg(10), 0x1111u);
    EXPECT_EQ(s.reg(11), 0x2222u);
    EXPECT_EQ(s.reg(12), 0x3333u);
    EXPECT_EQ(s.reg(1), 0x400u);
    EXPECT_EQ(s.sim().cycleCount(), 0u);
}

TEST(MSP430Simulator, AddressPushAndPopKeepTwentyBits)
{
    Simulator s(true);
    // PUSHM.A #2,R5 then POPM.A #2,R8.
    s.load({ 0x1415, 0x1618 });
    s.setReg(1, 0x400);
    s.setReg(4, 0x12345);
    s.setReg(5, 0xFEDCB);
    // PUSHM.A uses four bytes a register, so two registers take SP from 0x400 to 0x3F8. R5 lies at
    // 0x3FC, low word 0xEDCB and then 0x000F, and R4 lies below it. POPM.A then gives R8 what R4
    // held.
    s.step();
    EXPECT_EQ(s.reg(1), 0x3F8u);
    EXPECT_EQ(s.word(0x3FC), 0xEDCBu);
    EXPECT_EQ(s.word(0x3FE), 0x000Fu);
    s.step();
    EXPECT_EQ(s.reg(8), 0x12345u);
    EXPECT_EQ(s.reg(9), 0xFEDCBu);
    EXPECT_EQ(s.reg(1), 0x400u);
}

TEST(MSP430Simulator, JumpConditions)
{
    // The condition numbers are those of the opcode field: 0 tests Z clear, 1 Z set, 2 C clear, 3
    // C set, 4 N set, 5 N equal to V, 6 N different from V, and 7 jumps without a test. The table
    // gives each tested condition a status that jumps and one that does not.
    struct JumpCase {
        uint32_t condition;
        uint32_t sr;
        bool taken;
    };
    const JumpCase cases[] = {
        { 0, 0, true },
        { 0, Z, false },
        { 1, Z, true },
        { 1, 0, false },
        { 2, 0, true },
        { 2, C, false },
        { 3, C, true },
        { 3, 0, false },
        { 4, N, true },
        { 4, 0, false },
        { 5, N | V, true },
        { 5, N, false },
        { 6, N, true },
        { 6, V | N, false },
        { 7, 0, true },
    };
    for (const JumpCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "condition " << c.condition << " sr " << c.sr);
        Simulator s(true);
        s.load({ jump(c.condition, 5) });
        s.setReg(2, c.sr);
        s.step();
        // The offset counts words from the instruction after the jump: 0xC002 + 2 * 5 is 0xC00C.
        // Taken or not, a jump costs two cycles.
        EXPECT_EQ(s.reg(0), c.taken ? 0xC00Cu : 0xC002u);
        EXPECT_EQ(s.sim().cycleCount(), 2u);
    }
    Simulator s(true);
    s.load({ jump(7, -1) });
    s.step(3);
    EXPECT_EQ(s.reg(0), 0xC000u);
}

TEST(MSP430Simulator, OddProgramCounterFaultsAtTheNextFetch)
{
    Simulator s(true);
    // Writing the odd value 0xC011 to PC leaves 0x1C010: bit 0 is dropped and 0x10000 added. That
    // lies above the default map's end at 0xFFFF, so the next fetch reports it, while the MOV
    // itself completes without a stop reason.
    s.load({ fmt1(MOV, 0, 3, 0, 0, 0), 0xC011 });
    s.step();
    EXPECT_EQ(s.reg(0), 0x1C010u);
    EXPECT_EQ(s.sim().stopReason(), uint32_t(SimulatedHMonitor::NoStopReason));
    s.step();
    EXPECT_EQ(s.sim().stopReason(), uint32_t(SimulatedHMonitor::ReadOutsideMemory));
    EXPECT_EQ(s.sim().stopReasonValue(), 0x1C010u);
}

TEST(MSP430Simulator, GoStopsAtAnEnabledBuiltinBreakpoint)
{
    Simulator s(true);
    // R5 counts down from 3, then an unsupported opcode ends the run.
    s.load({ fmt1(MOV, 0, 3, 0, 0, 5), 3, fmt1(SUB, 3, 1, 0, 0, 5), jump(0, -2), 0x13C0 });
    // With this name enabled, the stop reason ends go(). Under step() it is merely recorded, so
    // the tests that step do not need this call.
    s.sim().setBuiltinBreakpointEnabled("Unsupported opcode", true);
    s.sim().go();
    EXPECT_EQ(s.reg(5), 0u);
    EXPECT_EQ(s.reg(0), 0xC00Au);
    uint32_t datum = 0;
    EXPECT_STREQ(s.sim().hitBuiltinBreakpointName(&datum), "Unsupported opcode");
    EXPECT_EQ(datum, 0x13C0u);
    // MOV #3 (2) + three rounds of SUB #1 (1) and JNE (2).
    EXPECT_EQ(s.sim().cycleCount(), 11u);
}

// reset() only asks for a reset; the next go() carries it out by loading PC from the vector at
// 0xFFFE and clearing the low byte of SR. A step in between leaves the request standing, so R5
// gets 1 from the code at 0xC000 before R6 gets 2 from the code at 0xC100.
TEST(MSP430Simulator, ResetTakesEffectAtTheNextRunOnly)
{
    Simulator s(true);
    s.writeWords(0xFFFE, { 0xC100 });
    s.writeWords(0xC000, { fmt1(MOV, 3, 1, 0, 0, 5) });
    s.writeWords(0xC100, { fmt1(MOV, 3, 2, 0, 0, 6), 0x13C0 });
    s.setReg(0, 0xC000);
    s.setReg(2, 0xFF);
    ASSERT_TRUE(s.sim().reset(true));
    s.step();
    EXPECT_EQ(s.reg(5), 1u) << "step after reset runs at the current PC";
    s.sim().setBuiltinBreakpointEnabled("Unsupported opcode", true);
    s.sim().go();
    EXPECT_EQ(s.reg(6), 2u);
    EXPECT_EQ(s.reg(0), 0xC104u);
    EXPECT_EQ(s.sr() & 0xFF, 0u);
}

// A program that idles in a loop at 0xC000 with interrupt vectors pointing at handlers
// that each leave a mark in R(4 + level % 12) and stop.
class InterruptTest : public testing::Test {
protected:
    // Vectors are words from 0xFFE0 up, one for each level, so level 5 has its vector at 0xFFEA
    // and its handler at 0xD050. The handlers are 16 bytes apart and six bytes long, so they do
    // not overlap.
    void SetUp() override
    {
        s.load({ jump(7, -1) });
        for (uint32_t level = 0; level < 16; ++level) {
            const uint32_t handler = 0xD000 + 0x10 * level;
            s.writeWords(0xFFE0 + 2 * level, { uint16_t(handler) });
            // The mark is the level number, written to R4 to R15, clear of PC, SP, SR and the
            // constant register. Levels 12 to 15 share R4 to R7 with levels 0 to 3, so a test must
            // check the value, not merely that the register changed.
            s.writeWords(
                handler, { fmt1(MOV, 0, 3, 0, 0, 4 + level % 12), uint16_t(level), 0x13C0 });
        }
        s.setReg(1, 0x400);
        s.sim().setBuiltinBreakpointEnabled("Unsupported opcode", true);
    }
    Simulator s { true };
};

TEST_F(InterruptTest, RaisedInterruptIsTakenAtTheNextPollEvenWithGieClear)
{
    // Valid levels are 0 to 15. A number outside them is ignored and must not mark a valid level
    // as pending.
    s.sim().raiseInterrupt(16);
    s.sim().raiseInterrupt(-1);
    for (int level = 0; level < 16; ++level)
        EXPECT_FALSE(s.sim().isInterruptPending(level));
    s.setReg(2, C | N);
    s.sim().raiseInterrupt(3);
    s.sim().go();
    EXPECT_EQ(s.reg(7), 3u);
    // The loop's 2-cycle jumps run until the poll at cycle 100.
    EXPECT_EQ(s.sim().lastPollCycleCount(), 100u);
    // PC is pushed first, at 0x3FE, and SR second, at 0x3FC, which suits the order in which RETI
    // takes them back.
    EXPECT_EQ(s.word(0x3FE), 0xC000u) << "return address";
    EXPECT_EQ(s.word(0x3FC), C | N) << "saved status";
    EXPECT_EQ(s.reg(1), 0x3FCu);
}

TEST_F(InterruptTest, HigherLevelFirstAndGieCleared)
{
    s.setReg(2, GIE);
    s.sim().raiseInterrupt(5);
    s.sim().raiseInterrupt(12);
    s.sim().go();
    // R4 is the mark of levels 0 and 12; the value 12 tells them apart. Level 5 stays pending
    // while this handler runs.
    EXPECT_EQ(s.reg(4), 12u);
    EXPECT_EQ(s.sr() & GIE, 0u);
    EXPECT_TRUE(s.sim().isInterruptPending(5));
}

TEST_F(InterruptTest, PollIntervalIsAProperty)
{
    // Counted in cycles: at 10 the poll comes after five of the two-cycle jumps, where the default
    // waits for 100.
    s.sim().setProperty("interruptPollInterval", 10);
    EXPECT_EQ(s.sim().property("interruptPollInterval").toInt(), 10);
    s.sim().raiseInterrupt(1);
    s.sim().go();
    EXPECT_EQ(s.reg(5), 1u);
    EXPECT_EQ(s.sim().lastPollCycleCount(), 10u);
}

TEST(MSP430Simulator, InterruptNames)
{
    Simulator s(false);
    EXPECT_EQ(s.sim().interruptCount(), 16);
    int number = -5;
    QString name = QStringLiteral("keep"), text = QStringLiteral("keep");
    s.sim().interruptNames(5, number, name, text);
    EXPECT_EQ(number, 5);
    EXPECT_EQ(name, QStringLiteral("Timer A3 (CCIFG1, CCIFG2)"));
    EXPECT_EQ(text, QStringLiteral("Timer A3 (CCIFG1, CCIFG2)\tPriority 5 - FFEA"));
    s.sim().interruptNames(14, number, name, text);
    EXPECT_EQ(name, QStringLiteral("NMI / Oscillator Fault / FLASH AV"));
    EXPECT_EQ(text, QStringLiteral("NMI, Oscillator Fault, FLASH AV\tPriority 14 - FFFC"));
    // Level 16 does not exist. The number is still handed back, but the name keeps what the call
    // for level 14 left in it, so a caller must not take it for an answer.
    s.sim().interruptNames(16, number, name, text);
    EXPECT_EQ(number, 16);
    EXPECT_EQ(name, QStringLiteral("NMI / Oscillator Fault / FLASH AV"));
}

TEST(MSP430Simulator, ConnectionLifecycle)
{
    Simulator s(false);
    EXPECT_EQ(s.sim().registerInterface(), nullptr);
    EXPECT_EQ(s.sim().objectName(), QStringLiteral("MSP430 Core Simulator"));
    EXPECT_EQ(
        s.sim().peripheralFile(), QStringLiteral("$(VindleDir)/targets/msp430peripherals.js"));
    EXPECT_EQ(s.sim().ramStart(), 0x200u);
    EXPECT_EQ(s.sim().mainEnd(), 0xFFFFu);
    EXPECT_FALSE(s.sim().isMSP430X());
    s.connect();
    ASSERT_NE(s.sim().memory(), nullptr);
    EXPECT_EQ(s.sim().programMemoryInterface(), s.sim().dataMemoryInterface());
    EXPECT_EQ(s.reg(0), 0u);
    // The memory object and the register interface are gone after this, so pointers to them must
    // not be kept across a disconnect.
    s.sim().disconnect();
    EXPECT_EQ(s.sim().memory(), nullptr);
    EXPECT_EQ(s.sim().registerInterface(), nullptr);
    EXPECT_FALSE(s.sim().isConnected());
}

TEST(MSP430Simulator, ExecutionCountsCoverTheAddressSpace)
{
    Simulator s(true);
    s.load({ fmt1(MOV, 3, 1, 0, 0, 5), 0x13C0 });
    s.sim().setBuiltinBreakpointEnabled("Unsupported opcode", true);
    s.sim().go();
    // Puts the enumeration at its start; the next call then yields the first address that was
    // executed.
    s.sim().firstExecutionCount();
    uint32_t address = 0, count = 0;
    ASSERT_TRUE(s.sim().nextExecutionCount(&address, &count, nullptr));
    EXPECT_EQ(address, 0xC000u);
    EXPECT_EQ(count, 1u);
}

} // namespace

#include "core/ProjectElement.h"
#include "core/PropertyClass.h"
#include "core/PropertyGroupRegistry.h"
#include "devices/DeviceTable.h"
#include "target/interfaces/BreakpointDescription.h"
#include "target/interfaces/MSP430DeviceTable.h"
#include "target/interfaces/TargetScriptHost.h"

namespace {

// An active project with a Common configuration whose properties the test sets.
struct ProjectHost : TargetScriptHost {
    // Installs itself through a global setter, so one ProjectHost is in effect at a time, and it
    // has to exist before connect() looks up the project.
    ProjectHost()
    {
        common = new ProjectElement(QStringLiteral("configuration"));
        common->setName(QStringLiteral("Common"));
        project.appendChild(common);
        setTargetScriptHost(this);
    }
    ~ProjectHost() override { setTargetScriptHost(nullptr); }
    ProjectElement* activeProject() override { return &project; }
    QString activeConfiguration() override { return QStringLiteral("Debug"); }
    // Just the multiplier property has a class here; a lookup of another name gets null, which the
    // caller has to accept.
    const PropertyClass* projectProperty(const QString& name) override
    {
        return name == multiplier.name() ? &multiplier : nullptr;
    }
    ProjectElement* buildFileOfKind(ProjectElement*, const QString&, const QString&) override
    {
        return nullptr;
    }
    bool runScript(TargetInterface*, const QString&) override { return true; }

    ProjectElement project { QStringLiteral("project") };
    ProjectElement* common = nullptr;
    PropertyClass multiplier { QStringLiteral("build_use_hardware_multiplier"),
        PropertyClass::Boolean, QStringLiteral("Build Options"),
        QStringLiteral("Use Hardware Multiplier"), QString(), QStringLiteral("No") };
};

TEST(MSP430Simulator, ConnectTakesTheDeviceFromTheProject)
{
    PropertyGroupRegistry registry;
    registry.selectFile(QStringLiteral(ORV_TEST_DATA "/simulator-targets.xml"));
    ASSERT_TRUE(registry.hasCurrentFile());
    thePropertyGroupRegistry = &registry;
    struct Case {
        const char* entry;
        const char* multiplier;
        uint32_t ramStart, ramEnd, mainStart;
        bool msp430x;
        bool hasMultiplier;
    };
    const Case cases[] = {
        { "MSP430F1611", "Yes", 0x1100, 0x38FF, 0x4000, false, true },
        { "MSP430F149", "No", 0x200, 0x9FF, 0x1100, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Declared before the simulator, so it is destroyed after it and stays installed for the
        // whole life of the connection.
        ProjectHost host;
        host.common->setProperty(QStringLiteral("Target"), QString::fromLatin1(c.entry));
        host.common->setProperty(
            QStringLiteral("build_use_hardware_multiplier"), QString::fromLatin1(c.multiplier));
        Simulator s;
        s.connect();
        EXPECT_EQ(s.sim().ramStart(), c.ramStart);
        EXPECT_EQ(s.sim().ramEnd(), c.ramEnd);
        EXPECT_EQ(s.sim().mainStart(), c.mainStart);
        EXPECT_EQ(s.sim().isMSP430X(), c.msp430x);
        EXPECT_EQ(s.memory().multiplier() != nullptr, c.hasMultiplier);
        EXPECT_EQ(s.sim().connectedName(), QString::fromLatin1(c.entry));
        EXPECT_TRUE(s.sim().isCompatibleProcessor(QString::fromLatin1(c.entry)));
        EXPECT_FALSE(s.sim().isCompatibleProcessor(QStringLiteral("MSP430F2618")));
        // The RAM of the device is the valid range.
        const TargetRange* ram = s.memory().ranges().findAddress(c.ramStart);
        ASSERT_NE(ram, nullptr);
        EXPECT_EQ(ram->low, c.ramStart);
        EXPECT_EQ(ram->high, c.ramEnd);
    }
    {
        // No matching row: the default map.
        ProjectHost host;
        host.common->setProperty(QStringLiteral("Target"), QStringLiteral("Unknown"));
        Simulator s;
        s.connect();
        EXPECT_EQ(s.sim().ramStart(), 0x200u);
        EXPECT_EQ(s.sim().mainStart(), 0x1100u);
    }
    thePropertyGroupRegistry = nullptr;
}

// One simulator in the target list, connected for one project after another: each
// connection has the device of the project it is made for, or the default map when the
// device table does not know it, whatever the connection before chose; and another user of
// the shared device table does not change the connected device.
TEST(MSP430Simulator, EachConnectionTakesTheDeviceOfItsOwnProject)
{
    PropertyGroupRegistry registry;
    registry.selectFile(QStringLiteral(ORV_TEST_DATA "/simulator-targets.xml"));
    ASSERT_TRUE(registry.hasCurrentFile());
    thePropertyGroupRegistry = &registry;
    struct Case {
        const char* entry;
        uint32_t ramStart, ramEnd, mainStart, mainEnd;
        bool msp430x;
    };
    // The order matters. The unknown device follows a 20-bit one, so limits or the wide address
    // mode left from before would show, and the MSP430F2618 returns after a 16-bit device.
    const Case cases[] = {
        { "MSP430F2618", 0x1100, 0x30FF, 0x3100, 0x1FFFF, true },
        { "Unknown", 0x200, 0x9FF, 0x1100, 0xFFFF, false },
        { "MSP430F1611", 0x1100, 0x38FF, 0x4000, 0xFFFF, false },
        { "MSP430F2618", 0x1100, 0x30FF, 0x3100, 0x1FFFF, true },
        { "MSP430F149", 0x200, 0x9FF, 0x1100, 0xFFFF, false },
    };
    Simulator s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        ProjectHost host;
        host.common->setProperty(QStringLiteral("Target"), QString::fromLatin1(c.entry));
        s.connect();
        EXPECT_EQ(s.sim().connectedName(), QString::fromLatin1(c.entry));
        EXPECT_EQ(s.sim().isMSP430X(), c.msp430x);
        EXPECT_EQ(s.memory().addressDigits(), c.msp430x ? 5u : 4u);
        const TargetRange* ram = s.memory().ranges().findAddress(c.ramStart);
        ASSERT_NE(ram, nullptr);
        EXPECT_EQ(ram->low, c.ramStart);
        EXPECT_EQ(ram->high, c.ramEnd);
        const TargetRange* flash = s.memory().ranges().findAddress(c.mainStart);
        ASSERT_NE(flash, nullptr);
        EXPECT_EQ(flash->high, c.mainEnd);
        if (c.msp430x) {
            // The JTAG layer selects the device it found in the shared table.
            DeviceTable* table = loadMSP430DeviceTable();
            ASSERT_NE(table, nullptr);
            for (int row = 0; row < table->deviceCount(); ++row)
                if (const char* name = table->deviceName(row);
                    name && QByteArray(name) == "MSP430F149")
                    table->selectDevice(row);
            // The loop above selected a 16-bit device in the table that both users share. The
            // connected simulator still reports MSP430X, so it must not follow the table's current
            // selection after connect().
            EXPECT_TRUE(s.sim().isMSP430X());
            releaseMSP430DeviceTable();
        }
        s.sim().disconnect();
    }
    thePropertyGroupRegistry = nullptr;
}

TEST(MSP430Simulator, DataBreakpointsSeeTheInterpretersAccesses)
{
    Simulator s(true);
    // MOV #5,&0x250 (writes, does not read); ADD &0x250,R5 (reads); MOV R5,R6
    s.load({ fmt1(MOV, 0, 3, 0, 1, 2), 5, 0x250, fmt1(ADD, 2, 1, 0, 0, 5), 0x250,
        fmt1(MOV, 5, 0, 0, 0, 6), 0x13C0 });
    s.sim().setBuiltinBreakpointEnabled("Unsupported opcode", true);
    BreakpointDescription read;
    // A read breakpoint must not fire on the MOV that writes the same address. It takes effect
    // once the accessing instruction has finished, so PC stands at the one after it.
    read.kind = BreakpointDescription::Read;
    read.address = 0x250;
    read.size = 2;
    s.sim().addBreakpoint(&read);
    s.sim().go();
    EXPECT_EQ(s.sim().hitBreakpoint(), &read);
    EXPECT_EQ(s.reg(0), 0xC00Au) << "stopped after the reading ADD, not the writing MOV";
    s.sim().removeBreakpoint(&read);

    BreakpointDescription r6;
    r6.kind = BreakpointDescription::Write;
    // Makes address a register number, so 6 means R6 and not memory at 0x0006. With compareValue
    // set, the stop also depends on the value written, here 5.
    r6.registerBreakpoint = true;
    r6.address = 6;
    r6.compareValue = true;
    r6.value = 5;
    s.sim().addBreakpoint(&r6);
    s.sim().go();
    EXPECT_EQ(s.sim().hitBreakpoint(), &r6);
    EXPECT_EQ(s.reg(6), 5u);
    EXPECT_EQ(s.reg(0), 0xC00Cu);
}

TEST(MSP430Simulator, RegisterBreakpointsIgnoreMemoryAtTheRegistersNumber)
{
    struct Case {
        const char* what;
        uint32_t kind;
        bool compareValue;
        // PC after the stop, which is past the instruction that hit. MOV R4,R6 at 0xC00A is the
        // first to read R4, so a read stops at 0xC00C; MOV #9,R4 fills 0xC00C to 0xC00F, so a
        // write stops at 0xC010. A stop on memory address 4 would show 0xC006 or 0xC00A.
        uint32_t stopsAt;
    } const cases[] = {
        { "write", BreakpointDescription::Write, false, 0xC010 },
        { "write of 9", BreakpointDescription::Write, true, 0xC010 },
        { "read", BreakpointDescription::Read, false, 0xC00C },
    };
    for (const Case& c : cases) {
        Simulator s(true);
        // MOV #9,&0x0004; MOV &0x0004,R5; MOV R4,R6; MOV #9,R4: memory at address 4 is
        // written and read before register 4 is read, then written.
        s.load({ fmt1(MOV, 0, 3, 0, 1, 2), 9, 0x0004, fmt1(MOV, 2, 1, 0, 0, 5), 0x0004,
            fmt1(MOV, 4, 0, 0, 0, 6), fmt1(MOV, 0, 3, 0, 0, 4), 9, 0x13C0 });
        s.sim().setBuiltinBreakpointEnabled("Unsupported opcode", true);
        BreakpointDescription r4;
        r4.kind = c.kind;
        r4.registerBreakpoint = true;
        r4.address = 4;
        r4.size = 2;
        r4.compareValue = c.compareValue;
        // The same 9 is stored at memory address 4 first, so comparing the value alone would not
        // keep the two apart.
        r4.value = 9;
        s.sim().addBreakpoint(&r4);
        s.sim().go();
        EXPECT_EQ(s.sim().hitBreakpoint(), &r4) << c.what;
        EXPECT_EQ(s.reg(0), c.stopsAt) << c.what;
        EXPECT_EQ(s.reg(5), 9u) << c.what;
    }
}

TEST(MSP430Simulator, JumpTraceRecordsTakenJumps)
{
    Simulator s(true);
    // The jump at 0xC000 skips the word at 0xC002 and lands on the CALL at 0xC004, which goes to
    // 0xC00A. The instruction there is MOV @SP+,PC, a return, and leads back to 0xC008, where the
    // unsupported opcode ends the run.
    s.load({ jump(7, 1), 0x4303, fmt2(CALL, 3, 0), 0xC00A, 0x13C0, fmt1(MOV, 1, 3, 0, 0, 0) });
    s.setReg(1, 0x400);
    s.sim().setBuiltinBreakpointEnabled("Unsupported opcode", true);
    s.sim().setTraceKinds(SimulatedHMonitor::TraceJumps);
    s.sim().setTraceEnabled(true);
    s.sim().setTraceBufferSize(16);
    s.sim().go();
    std::vector<uint32_t> addresses;
    s.sim().firstTraceEntry();
    uint32_t address = 0;
    while (s.sim().nextTraceEntry(&address, nullptr, nullptr))
        addresses.push_back(address);
    // JMP at C000, CALL at C004, RET at C00A.
    EXPECT_EQ(addresses, (std::vector<uint32_t> { 0xC000, 0xC004, 0xC00A }));
}

} // namespace

namespace {

TEST(MSP430Simulator, RunsWithoutTheDeviceTable)
{
    // A directory that does not exist, so the device table cannot be found there. connect() still
    // has to work, with the default map.
    globalMacroTable.setMacro(QStringLiteral("VindleDir"), QStringLiteral("/nonexistent-orv"));
    MSP430Monitor sim;
    sim.connect();
    EXPECT_EQ(sim.ramStart(), 0x200u);
    EXPECT_FALSE(sim.isMSP430X());
    sim.disconnect();
    // The macro table is global and outlives this test, so the build directory is put back for the
    // tests after it.
    globalMacroTable.setMacro(QStringLiteral("VindleDir"), QStringLiteral(ORV_BUILD_DIR));
}

} // namespace

#include <random>

namespace {

// Arbitrary words as code, from arbitrary registers: faults become stop reasons and the
// interpreter goes on, whatever the program counter and the stack pointer turn into.
TEST(MSP430Simulator, ArbitraryCodeNeverLeavesTheImage)
{
    // mt19937 gives the same sequence for a seed everywhere, so a failing seed, named in the
    // trace, can be run again on its own.
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        Simulator s(true);
        // 0xFE00 bytes, from the start of RAM to 0xFFFF. They also cover gaps between the ranges,
        // where an access records a fault.
        std::vector<uint8_t> bytes(0x10000 - 0x200);
        for (uint8_t& b : bytes)
            b = uint8_t(random());
        s.memory().writeBytes(0x200, uint32_t(bytes.size()), bytes.data());
        for (int r = 0; r < 16; ++r)
            s.setReg(r, random() & (r == 0 ? 0xFFFFEu : 0xFFFFFu));
        for (int i = 0; i < 20000; ++i) {
            s.step();
            // An extended instruction the simulator refuses is stepped over, and a program
            // counter run off the image is brought back, as a debugger user would.
            if (!s.sim().refusedInstruction().isEmpty())
                s.setReg(0, s.reg(0) + 2);
            // The image is 0x100000 bytes, so PC can pass its end. The new value is even and below
            // 0x10000, in the random bytes or the peripheral page.
            if (s.reg(0) >= MSP430Memory::imageSize)
                s.setReg(0, random() & 0xFFFE);
        }
        EXPECT_LE(s.reg(1), 0xFFFFFu);
    }
}

} // namespace
