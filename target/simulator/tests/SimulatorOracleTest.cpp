// The interpreter against an independent MSP430 simulator: mspdebug's "sim" driver runs the
// same programs from the same registers and memory, and its final registers and RAM must
// equal ours after the same number of steps. Programs are small hand-made ones and seeded
// random straight-line sequences. Left out are the places where the two are known to part
// on purpose: RRC's V flag, PUSH SP and CALL x(SP), odd values written to PC, CPUOFF and
// the MSP430X instructions, which mspdebug does not know.

#include "MspdebugSim.h"
#include "RandomPrograms.h"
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
using namespace randomprograms;

namespace {

struct MachineState {
    uint32_t registers[16] = {};
    std::vector<uint8_t> ram;
};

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
