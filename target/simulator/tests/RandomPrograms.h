/*
 * Builds random programs that two simulators can run from the same starting state.
 * Generator::make() fills RAM and registers, draws the instructions, then patches jumps and
 * symbolic operands once the instruction lengths are known; intelHex() turns the result into an
 * image. The choice of registers and addresses keeps data accesses in RAM and word accesses even,
 * and jumps go forward until the closing loop.
 */
#pragma once

// Seeded random straight-line MSP430 programs with their registers and RAM, and the Intel
// hex image that loads one into mspdebug's simulator: the programs the simulator is compared
// with mspdebug on, for every test program that compares a run with mspdebug's.

#include "target/simulator/tests/MspdebugSim.h"
#include "target/simulator/tests/SimulatorTestSupport.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace randomprograms {

using namespace msp;

// RAM covers 0x200 to 0x3FF. The pointer start values, the stack pointer and the operand ranges
// below are fitted to these bounds, so change them together.
constexpr uint32_t ramLow = 0x200;
constexpr uint32_t ramSize = 0x200;
constexpr uint32_t codeAddress = 0xC000;

struct Program {
    std::vector<uint16_t> code;
    // make() leaves registers[0] at 0; the program's start is codeAddress, so code that loads all
    // sixteen registers has to put that address in R0 first.
    uint32_t registers[16] = {};
    std::vector<uint8_t> ram = std::vector<uint8_t>(ramSize, 0);
    int steps = 0;
};

inline std::string intelHex(const Program& p)
{
    std::string out;
    appendIntelHex(out, ramLow, p.ram.data(), p.ram.size());
    std::vector<uint8_t> code;
    for (uint16_t w : p.code) {
        // MSP430 words are little-endian, so the low byte goes first: 0x1234 becomes 34 12.
        code.push_back(uint8_t(w));
        code.push_back(uint8_t(w >> 8));
    }
    appendIntelHex(out, codeAddress, code.data(), code.size());
    // The word at 0xFFFE is where the processor fetches its PC on reset.
    const uint8_t resetVector[] = { uint8_t(codeAddress), uint8_t(codeAddress >> 8) };
    appendIntelHex(out, 0xFFFE, resetVector, sizeof resetVector);
    out += intelHexEnd();
    return out;
}

// ---- Random straight-line programs

class Generator {
public:
    explicit Generator(uint32_t seed)
        : random(seed)
    {
    }

    // Successive calls carry on the same random sequence and so give different programs. Adding,
    // removing or reordering a next() call changes what a given seed produces.
    Program make(int count)
    {
        Program p;
        for (uint8_t& b : p.ram)
            b = uint8_t(next(256));
        // R4 to R7 are the pointers, starting even between 0x280 and 0x37E. With offsets of -0x20
        // to 0x1F, the first accesses fall within 0x260 to 0x39D. No instruction writes them
        // directly; they change only by the 2 that @Rn+ adds.
        for (int r = 4; r <= 7; ++r)
            p.registers[r] = 0x280 + 2 * next(0x80);
        for (int r = 8; r <= 15; ++r)
            p.registers[r] = next(0x10000);
        // Forty pushes at most take the stack from 0x3F0 down to 0x3A0, still inside RAM.
        p.registers[1] = 0x3F0;
        // Only the four arithmetic flags are random; GIE and the low-power bits stay clear, so the
        // program cannot be interrupted or put to sleep.
        p.registers[2]
            = (next(2) ? C : 0) | (next(2) ? Z : 0) | (next(2) ? N : 0) | (next(2) ? V : 0);
        std::vector<std::vector<uint16_t>> instructions;
        std::vector<int> jumpSkips;
        pushes = 0;
        for (int i = 0; i < count; ++i) {
            // At least two instructions must follow a jump so that its target exists. The
            // condition is 0 to 6, because 7 is the unconditional jump.
            if (next(8) == 0 && i + 2 < count) {
                // A conditional jump over the next one or two instructions, patched below.
                instructions.push_back({ uint16_t(next(7)) });
                jumpSkips.push_back(1 + int(next(2)));
                continue;
            }
            // Must be set before the operands are drawn, since any fixup they record refers to
            // this index.
            currentInstruction = instructions.size();
            instructions.push_back(next(4) == 0 ? single() : twoOperand());
            jumpSkips.push_back(0);
        }
        for (size_t i = 0; i < instructions.size(); ++i) {
            if (!jumpSkips[i])
                continue;
            // Jump offsets count words from the word after the jump. Skipping a three-word and a
            // one-word instruction therefore needs an offset of 4.
            int words = 0;
            for (size_t k = i + 1; k <= i + size_t(jumpSkips[i]) && k < instructions.size(); ++k)
                words += int(instructions[k].size());
            instructions[i][0] = jump(instructions[i][0], words);
        }
        for (size_t i = 0; i < instructions.size(); ++i) {
            // Symbolic operands are relative to where their word ends up.
            for (size_t w = 0; w < instructions[i].size(); ++w) {
                // Symbolic mode adds the operand word to that word's own address, so the word
                // holds the difference modulo 0x10000. For target 0x210 with its word at 0xC002
                // this is 0x420E. The instruction is appended only afterwards, because
                // p.code.size() has to be its start here.
                for (const Fixup& f : fixups)
                    if (f.instruction == i && f.word == w)
                        instructions[i][w]
                            = uint16_t(f.target - (codeAddress + 2 * (p.code.size() + w)));
            }
            p.code.insert(p.code.end(), instructions[i].begin(), instructions[i].end());
        }
        fixups.clear();
        // A jump to itself. Each taken jump leaves steps over, and they are spent here without
        // changing registers or memory, so count steps always end at this point.
        p.code.push_back(jump(7, -1));
        p.steps = count;
        return p;
    }

private:
    // Marks an operand word whose value depends on its final address; word counts from the opcode,
    // which is word 0.
    struct Fixup {
        size_t instruction;
        size_t word;
        uint32_t target;
    };

    uint32_t next(uint32_t bound) { return uint32_t(random() % bound); }
    uint32_t dataRegister() { return 8 + next(8); }
    uint32_t pointerRegister() { return 4 + next(4); }
    // Gives 0x200 to 0x3DF, with bit 0 cleared for word operands: 0x3DF becomes 0x3DE.
    uint32_t ramAddress(bool byte) { return (ramLow + next(ramSize - 0x20)) & (byte ? ~0u : ~1u); }
    uint16_t offset(bool byte)
    {
        // Gives -32 to 31, or even values from -32 to 30 for words, since clearing bit 0 turns 31
        // into 30 and -31 into -32.
        return uint16_t(int(next(0x40)) - 0x20) & (byte ? 0xFFFF : 0xFFFE);
    }

    // Source operand: register, mode and any extension word.
    void source(bool byte, uint32_t& reg, uint32_t& as, std::vector<uint16_t>& extension,
        size_t index, size_t wordIndex)
    {
        switch (next(9)) {
        case 0:
        case 1:
            reg = next(5) == 0 ? pointerRegister() : dataRegister();
            as = 0;
            break;
        case 2: { // constant generators, #-1 included
            // Register and mode pairs that yield 0, 1, 2, -1, 4 and 8 without an extension word.
            static const uint32_t forms[6][2]
                = { { 3, 0 }, { 3, 1 }, { 3, 2 }, { 3, 3 }, { 2, 2 }, { 2, 3 } };
            const uint32_t f = next(6);
            reg = forms[f][0];
            as = forms[f][1];
            break;
        }
        case 3:
            reg = 0;
            as = 3;
            extension.push_back(uint16_t(next(0x10000)));
            break;
        case 4:
            reg = 2;
            as = 1;
            extension.push_back(uint16_t(ramAddress(byte)));
            break;
        case 5:
            reg = pointerRegister();
            as = 1;
            extension.push_back(offset(byte));
            break;
        case 6:
            reg = pointerRegister();
            as = 2;
            break;
        case 7:
            // A byte access through @Rn+ would add 1 and leave the pointer odd for later word
            // accesses, so bytes use plain @Rn.
            reg = pointerRegister();
            as = byte ? 2 : 3;
            break;
        default:
            reg = 0;
            as = 1;
            fixups.push_back({ index, wordIndex, ramAddress(byte) });
            extension.push_back(0);
            break;
        }
    }

    std::vector<uint16_t> twoOperand()
    {
        // DADD is not among these operations. The bound passed to next() below must match the
        // length of this list.
        static const uint32_t ops[] = { MOV, ADD, ADDC, SUBC, SUB, CMP, BIT, BIC, BIS, XOR, AND };
        const uint32_t op = ops[next(11)];
        const bool byte = next(3) == 0;
        uint32_t srcReg, as;
        // Word 0 is reserved for the opcode, which is known only after both operands; source()
        // appends its extension word, if any, as word 1.
        std::vector<uint16_t> words(1);
        const size_t index = currentIndex();
        source(byte, srcReg, as, words, index, 1);
        uint32_t dstReg, ad = 0;
        switch (next(5)) {
        case 0:
            dstReg = 2;
            ad = 1;
            words.push_back(uint16_t(ramAddress(byte)));
            break;
        case 1:
            dstReg = pointerRegister();
            ad = 1;
            words.push_back(offset(byte));
            break;
        case 2:
            dstReg = 0;
            ad = 1;
            // The destination word is number 1 or 2, depending on whether the source took one, so
            // its position is read from the current size.
            fixups.push_back({ index, words.size(), ramAddress(byte) });
            words.push_back(0);
            break;
        default:
            dstReg = dataRegister();
            break;
        }
        words[0] = fmt1(op, srcReg, as, byte, ad, dstReg);
        return words;
    }

    // RRC, CALL and RETI are not generated. Choices 4 and 5 both mean PUSH, until the limit is
    // reached.
    std::vector<uint16_t> single()
    {
        const uint32_t choice = next(6);
        std::vector<uint16_t> words(1);
        const size_t index = currentIndex();
        uint32_t kind;
        bool byte = false;
        switch (choice) {
        case 0:
            kind = SWPB;
            break;
        case 1:
            kind = RRA;
            break;
        case 2:
            kind = RRAB;
            byte = true;
            break;
        case 3:
            kind = SXT;
            break;
        default:
            // No instruction before the closing loop runs twice, so limiting the pushes generated
            // also limits the pushes executed.
            if (pushes < 40) {
                // Only word pushes: mspdebug stores PUSH.B as a word with a zero high byte.
                kind = PUSH;
                ++pushes;
            } else {
                kind = SXT;
            }
            break;
        }
        uint32_t reg, as;
        if (kind == PUSH || kind == PUSHB) {
            source(byte, reg, as, words, index, 1);
        } else {
            // RRA, SWPB and SXT on a register or on memory.
            switch (next(4)) {
            case 0:
                reg = pointerRegister();
                as = 1;
                words.push_back(offset(byte));
                break;
            case 1:
                reg = pointerRegister();
                as = 2;
                break;
            default:
                reg = dataRegister();
                as = 0;
                break;
            }
        }
        words[0] = fmt2(kind, as, reg);
        return words;
    }

    size_t currentIndex() const { return currentInstruction; }

    std::mt19937 random;
    std::vector<Fixup> fixups;
    size_t currentInstruction = 0;
    int pushes = 0;
};

} // namespace randomprograms
