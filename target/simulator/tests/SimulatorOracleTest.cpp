// The interpreter against an independent MSP430 simulator: mspdebug's "sim" driver runs the
// same programs from the same registers and memory, and its final registers and RAM must
// equal ours after the same number of steps. Programs are small hand-made ones and seeded
// random straight-line sequences. Left out are the places where the two are known to part
// on purpose: RRC's V flag, PUSH SP and CALL x(SP), odd values written to PC, CPUOFF and
// the MSP430X instructions, which mspdebug does not know.

#include "MspdebugSim.h"
#include "SimulatorTestSupport.h"
#include "testsupport/Oracles.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace msp;

namespace {

constexpr uint32_t ramLow = 0x200;
constexpr uint32_t ramSize = 0x200;
constexpr uint32_t codeAddress = 0xC000;

struct Program {
    std::vector<uint16_t> code;
    uint32_t registers[16] = {};
    std::vector<uint8_t> ram = std::vector<uint8_t>(ramSize, 0);
    int steps = 0;
};

struct MachineState {
    uint32_t registers[16] = {};
    std::vector<uint8_t> ram;
};

std::string intelHex(const Program& p)
{
    std::string out;
    appendIntelHex(out, ramLow, p.ram.data(), p.ram.size());
    std::vector<uint8_t> code;
    for (uint16_t w : p.code) {
        code.push_back(uint8_t(w));
        code.push_back(uint8_t(w >> 8));
    }
    appendIntelHex(out, codeAddress, code.data(), code.size());
    const uint8_t resetVector[] = { uint8_t(codeAddress), uint8_t(codeAddress >> 8) };
    appendIntelHex(out, 0xFFFE, resetVector, sizeof resetVector);
    out += intelHexEnd();
    return out;
}

// Runs the program in mspdebug's simulator; false with a reason when that fails.
bool runMspdebug(const Program& p, const QString& dir, MachineState& out, std::string& error)
{
    const QString path = dir + QStringLiteral("/program.hex");
    if (!writeHexFile(path, intelHex(p), error))
        return false;
    // The program counter comes from the reset vector.
    QStringList commands = mspdebugSetRegisters(p.registers, 1);
    commands << QStringLiteral("step %1").arg(p.steps) << QStringLiteral("regs")
             << QStringLiteral("md 0x%1 %2").arg(ramLow, 0, 16).arg(ramSize);
    QString text;
    if (!runMspdebugSim(path, commands, text, error))
        return false;
    static const QRegularExpression reg(
        QStringLiteral("\\(\\s*(PC|SP|SR|R\\d+):\\s*([0-9a-f]+)\\)"));
    std::vector<std::pair<QString, uint32_t>> found;
    for (auto it = reg.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        found.push_back({ m.captured(1), m.captured(2).toUInt(nullptr, 16) });
    }
    if (found.size() < 16) {
        error = "no registers in mspdebug's output:\n" + text.toStdString();
        return false;
    }
    for (size_t i = found.size() - 16; i < found.size(); ++i) {
        const QString& name = found[i].first;
        const int n = name == QLatin1String("PC") ? 0
            : name == QLatin1String("SP")         ? 1
            : name == QLatin1String("SR")         ? 2
                                                  : name.mid(1).toInt();
        out.registers[n] = found[i].second;
    }
    static const QRegularExpression line(QStringLiteral("^\\s+([0-9a-f]{5}):((?: [0-9a-f]{2})+)"),
        QRegularExpression::MultilineOption);
    out.ram.assign(ramSize, 0);
    size_t bytes = 0;
    for (auto it = line.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const uint32_t address = m.captured(1).toUInt(nullptr, 16);
        if (address < ramLow || address >= ramLow + ramSize)
            continue;
        const QStringList values = m.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (int i = 0; i < values.size() && address + uint32_t(i) < ramLow + ramSize; ++i, ++bytes)
            out.ram[address - ramLow + uint32_t(i)] = uint8_t(values[i].toUInt(nullptr, 16));
    }
    if (bytes != ramSize) {
        error = "incomplete memory dump from mspdebug:\n" + text.toStdString();
        return false;
    }
    return true;
}

MachineState runOurs(const Program& p)
{
    Simulator s(true);
    s.memory().writeBytes(ramLow, ramSize, p.ram.data());
    s.load(p.code);
    for (int r = 1; r < 16; ++r)
        s.setReg(r, p.registers[r]);
    s.step(p.steps);
    MachineState state;
    for (int r = 0; r < 16; ++r)
        state.registers[r] = s.reg(r);
    state.ram.resize(ramSize);
    s.memory().readBytes(ramLow, ramSize, state.ram.data());
    return state;
}

std::string describe(const Program& p)
{
    std::string text = "code:";
    char word[8];
    for (uint16_t w : p.code) {
        std::snprintf(word, sizeof word, " %04x", w);
        text += word;
    }
    return text;
}

void compare(const Program& p, const QString& dir)
{
    MachineState theirs;
    std::string error;
    ASSERT_TRUE(runMspdebug(p, dir, theirs, error)) << error;
    const MachineState ours = runOurs(p);
    for (int r = 0; r < 16; ++r)
        EXPECT_EQ(ours.registers[r], theirs.registers[r]) << "R" << r << "\n" << describe(p);
    for (uint32_t i = 0; i < ramSize; ++i)
        if (ours.ram[i] != theirs.ram[i]) {
            ADD_FAILURE() << "memory at " << std::hex << ramLow + i << ": ours " << int(ours.ram[i])
                          << ", mspdebug " << int(theirs.ram[i]) << "\n"
                          << describe(p);
            break;
        }
}

// ---- Random straight-line programs

class Generator {
public:
    explicit Generator(uint32_t seed)
        : random(seed)
    {
    }

    Program make(int count)
    {
        Program p;
        for (uint8_t& b : p.ram)
            b = uint8_t(next(256));
        for (int r = 4; r <= 7; ++r)
            p.registers[r] = 0x280 + 2 * next(0x80);
        for (int r = 8; r <= 15; ++r)
            p.registers[r] = next(0x10000);
        p.registers[1] = 0x3F0;
        p.registers[2]
            = (next(2) ? C : 0) | (next(2) ? Z : 0) | (next(2) ? N : 0) | (next(2) ? V : 0);
        std::vector<std::vector<uint16_t>> instructions;
        std::vector<int> jumpSkips;
        pushes = 0;
        for (int i = 0; i < count; ++i) {
            if (next(8) == 0 && i + 2 < count) {
                // A conditional jump over the next one or two instructions, patched below.
                instructions.push_back({ uint16_t(next(7)) });
                jumpSkips.push_back(1 + int(next(2)));
                continue;
            }
            currentInstruction = instructions.size();
            instructions.push_back(next(4) == 0 ? single() : twoOperand());
            jumpSkips.push_back(0);
        }
        for (size_t i = 0; i < instructions.size(); ++i) {
            if (!jumpSkips[i])
                continue;
            int words = 0;
            for (size_t k = i + 1; k <= i + size_t(jumpSkips[i]) && k < instructions.size(); ++k)
                words += int(instructions[k].size());
            instructions[i][0] = jump(instructions[i][0], words);
        }
        for (size_t i = 0; i < instructions.size(); ++i) {
            // Symbolic operands are relative to where their word ends up.
            for (size_t w = 0; w < instructions[i].size(); ++w) {
                for (const Fixup& f : fixups)
                    if (f.instruction == i && f.word == w)
                        instructions[i][w]
                            = uint16_t(f.target - (codeAddress + 2 * (p.code.size() + w)));
            }
            p.code.insert(p.code.end(), instructions[i].begin(), instructions[i].end());
        }
        fixups.clear();
        p.code.push_back(jump(7, -1));
        p.steps = count;
        return p;
    }

private:
    struct Fixup {
        size_t instruction;
        size_t word;
        uint32_t target;
    };

    uint32_t next(uint32_t bound) { return uint32_t(random() % bound); }
    uint32_t dataRegister() { return 8 + next(8); }
    uint32_t pointerRegister() { return 4 + next(4); }
    uint32_t ramAddress(bool byte) { return (ramLow + next(ramSize - 0x20)) & (byte ? ~0u : ~1u); }
    uint16_t offset(bool byte)
    {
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
        static const uint32_t ops[] = { MOV, ADD, ADDC, SUBC, SUB, CMP, BIT, BIC, BIS, XOR, AND };
        const uint32_t op = ops[next(11)];
        const bool byte = next(3) == 0;
        uint32_t srcReg, as;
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

class SimulatorOracle : public testing::Test {
protected:
    void SetUp() override
    {
        ORV_REQUIRE_ORACLE(mspdebugInstalled(), "mspdebug");
        ASSERT_TRUE(dir.isValid());
    }
    QTemporaryDir dir;
};

TEST_F(SimulatorOracle, HandWrittenPrograms)
{
    struct Case {
        const char* name;
        std::vector<uint16_t> code;
        int steps;
    };
    const Case cases[] = {
        // Sum of 1..10 into R8: MOV #10,R9; CLR R8; loop: ADD R9,R8; DEC R9; JNE loop.
        { "counting loop",
            { fmt1(MOV, 0, 3, 0, 0, 9), 10, fmt1(MOV, 3, 0, 0, 0, 8), fmt1(ADD, 9, 0, 0, 0, 8),
                fmt1(SUB, 3, 1, 0, 0, 9), jump(0, -3), jump(7, -1) },
            40 },
        // Copy eight words from 0x200 to 0x300 with @R4+.
        { "block copy",
            { fmt1(MOV, 0, 3, 0, 0, 4), 0x200, fmt1(MOV, 0, 3, 0, 0, 5), 0x300,
                fmt1(MOV, 2, 2, 0, 0, 9), fmt1(MOV, 4, 3, 0, 1, 5), 0, fmt1(ADD, 3, 2, 0, 0, 5),
                fmt1(SUB, 3, 1, 0, 0, 9), jump(0, -5), jump(7, -1) },
            40 },
        // Shift-and-add multiply of R8 by R9 into R10.
        { "shift and add",
            { fmt1(MOV, 0, 3, 0, 0, 8), 1234, fmt1(MOV, 0, 3, 0, 0, 9), 37,
                fmt1(MOV, 3, 0, 0, 0, 10), fmt1(BIT, 3, 1, 0, 0, 9), jump(1, 1),
                fmt1(ADD, 8, 0, 0, 0, 10), fmt1(ADD, 8, 0, 0, 0, 8), fmt2(RRA, 0, 9), jump(0, -6),
                jump(7, -1) },
            60 },
        // A subroutine through CALL #, with PUSH and POP (MOV @SP+) inside, and RET.
        { "call and return",
            { fmt1(MOV, 0, 3, 0, 0, 1), 0x400, fmt1(MOV, 0, 3, 0, 0, 8), 0x1111, fmt2(CALL, 3, 0),
                0xC010, fmt1(ADD, 3, 1, 0, 0, 8), jump(7, -1), fmt2(PUSH, 0, 8),
                fmt1(ADD, 8, 0, 0, 0, 8), fmt1(MOV, 8, 0, 0, 1, 2), 0x210, fmt1(MOV, 1, 3, 0, 0, 8),
                fmt1(MOV, 1, 3, 0, 0, 0) },
            12 },
        // A BCD counter in a byte and a word; every sum stays valid and nonzero.
        { "decimal counter",
            { fmt1(MOV, 0, 3, 0, 0, 8), 0x0987, fmt1(MOV, 0, 3, 0, 0, 9), 0x0045,
                fmt1(MOV, 0, 3, 0, 0, 10), 30, fmt1(DADD, 3, 1, 0, 0, 8), fmt1(DADD, 9, 0, 1, 1, 2),
                0x220, fmt1(SUB, 3, 1, 0, 0, 10), jump(0, -5), jump(7, -1) },
            100 },
        // The constant generator carries: ADD #-1 down to zero, ADDC and SUBC after it.
        { "constant carries",
            { fmt1(MOV, 0, 3, 0, 0, 8), 3, fmt1(ADD, 3, 3, 0, 0, 8), fmt1(ADDC, 3, 0, 0, 0, 9),
                fmt1(ADD, 3, 3, 1, 0, 10), fmt1(SUBC, 3, 3, 0, 0, 11), fmt1(ADD, 2, 3, 0, 0, 12),
                fmt1(CMP, 3, 3, 0, 0, 8), jump(0, -7), jump(7, -1) },
            40 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program p;
        p.code = c.code;
        p.steps = c.steps;
        for (uint32_t i = 0; i < ramSize; ++i)
            p.ram[i] = uint8_t(i * 7 + 3);
        p.registers[1] = 0x3F0;
        p.registers[12] = 0xFFF8;
        compare(p, dir.path());
    }
}

TEST_F(SimulatorOracle, RandomStraightLineSequences)
{
    for (uint32_t seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Generator generator(seed);
        const Program p = generator.make(24);
        compare(p, dir.path());
        if (HasFailure())
            return;
    }
}

} // namespace
