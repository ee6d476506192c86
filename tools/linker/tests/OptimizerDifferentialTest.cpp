// Generated programs linked without optimisation and with every pass must leave the same
// registers and memory behind when run in mspdebug's simulator.

#include "tools/linker/tests/LinkerTestSupport.h"

#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkObject.h"
#include "testsupport/Oracles.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

using namespace linkertest;

namespace {

constexpr uint32_t resultArea = 0x0200;
constexpr int resultWords = 23;

// Writes random but deterministic programs: straight arithmetic, if/else with shared
// tails, counted loops, calls of functions with equal tails, arguments passed on the
// stack, repeated sequences and computed jumps into a table of jumps.
class ProgramGenerator {
public:
    explicit ProgramGenerator(uint32_t seed)
        : random(seed)
        , large(seed % 4 == 0)
    {
    }

    void write(ModuleBuilder& m)
    {
        m.section("CODE", 1);
        m.label("start");
        emit(m, 0x4031, constant(0x0A00)); // MOV #0x0A00, SP
        for (uint32_t r = 4; r <= 13; ++r)
            emit(m, 0x4030 | r, constant(pick(0, 0xFFFF))); // MOV #n, Rr
        const int functions = 4;
        for (int n = 0; n < functions; ++n)
            functionSymbols.push_back(m.external("f" + std::to_string(n)));
        // Large programs have jumps beyond the reach of the short form.
        const int segments = large ? pick(90, 140) : pick(12, 24);
        for (int n = 0; n < segments; ++n)
            segment(m);
        ZelkSymbol* done = m.external("done");
        m.label("done", false);
        emit(m, 0x3C00, symbolRef(done)); // JMP done
        // Code after the final jump that nothing reaches.
        emit(m, 0x5506);
        emit(m, 0x5607);
        m.label("bail", false);
        emit(m, 0x4082 | 4 << 8, nullptr, constant(resultArea + 2 * resultWords)); // MOV R4, &a
        emit(m, 0x3C00, symbolRef(done));
        for (int n = 0; n < functions; ++n)
            function(m, n);
        m.section("VECTORS", 0x12);
        m.label("reset");
        m.data(symbolRef(m.external("start")), 2);
    }

private:
    // Every instruction of a segment assembled without optimisation carries the bits
    // that pin it.
    void emit(ModuleBuilder& m, uint32_t opcode, ZelkExpr* source = nullptr,
        ZelkExpr* destination = nullptr, uint32_t flags = 0)
    {
        m.insn(opcode, source, destination, flags | pinned);
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    uint32_t work() { return static_cast<uint32_t>(pick(4, 13)); }
    ZelkSymbol* fresh(ModuleBuilder& m) { return m.external("L" + std::to_string(labels++)); }
    void place(ModuleBuilder& m, ZelkSymbol* label) { m.label(label->name()->str(), false); }

    void arithmetic(ModuleBuilder& m)
    {
        static const uint32_t twoOperand[] = { 0x5000, 0x8000, 0xE000, 0xF000, 0xD000, 0x6000 };
        const uint32_t s = work();
        const uint32_t d = work();
        switch (pick(0, 3)) {
        case 0:
            emit(m, twoOperand[pick(0, 5)] | s << 8 | d);
            break;
        case 1:
            emit(m, 0x5030 | d, constant(pick(0, 0xFFFF))); // ADD #n, Rd
            break;
        case 2:
            emit(m, 0x1000 | d); // RRC Rd
            break;
        default:
            emit(m, 0x4082 | s << 8, nullptr,
                constant(resultArea + 2 * pick(0, resultWords - 1))); // MOV Rs, &a
            break;
        }
    }

    void arithmeticRun(ModuleBuilder& m, int count)
    {
        for (int n = 0; n < count; ++n)
            arithmetic(m);
    }

    // The same few instructions again and again, for factoring and tail merging.
    void repeated(ModuleBuilder& m)
    {
        const uint32_t a = 4 + static_cast<uint32_t>(repeats % 5);
        emit(m, 0x5000 | a << 8 | 12); // ADD Ra, R12
        emit(m, 0xE000 | 12 << 8 | 13); // XOR R12, R13
        emit(m, 0x4082 | 13 << 8, nullptr, constant(resultArea + 2 * (repeats % 4)));
        ++repeats;
    }

    void segment(ModuleBuilder& m)
    {
        pinned = pick(0, 5) == 0 ? 0x0C : 0;
        static const uint32_t conditions[]
            = { 0x2000, 0x2400, 0x2800, 0x2C00, 0x3000, 0x3400, 0x3800 };
        switch (pick(0, 8)) {
        case 0:
            arithmeticRun(m, pick(1, 6));
            break;
        case 1: { // if/else whose two arms end alike, joined through a jump chain
            ZelkSymbol* otherwise = fresh(m);
            ZelkSymbol* hop = fresh(m);
            ZelkSymbol* join = fresh(m);
            emit(m, 0x9000 | work() << 8 | work()); // CMP Rs, Rd
            emit(m, conditions[pick(0, 6)], symbolRef(otherwise));
            arithmeticRun(m, pick(0, 3));
            const int tail = repeats;
            repeated(m);
            emit(m, 0x3C00, symbolRef(hop));
            place(m, otherwise);
            arithmeticRun(m, pick(0, 3));
            if (pick(0, 1))
                repeats = tail;
            repeated(m);
            emit(m, 0x3C00, symbolRef(join));
            place(m, hop);
            emit(m, 0x3C00, symbolRef(join));
            place(m, join);
            break;
        }
        case 2: { // a counted loop
            ZelkSymbol* loop = fresh(m);
            emit(m, 0x4030 | 14, constant(pick(1, 5))); // MOV #n, R14
            place(m, loop);
            arithmeticRun(m, pick(1, 4));
            emit(m, 0x831E); // DEC R14
            emit(m, 0x2000, symbolRef(loop)); // JNE loop
            break;
        }
        case 3: // a call
            emit(m, 0x12B0, symbolRef(functionSymbols[pick(0, 3)]), nullptr, 1);
            break;
        case 4: { // an argument on the stack
            emit(m, 0x1200 | work()); // PUSH Rs
            emit(m, 0x12B0, symbolRef(functionSymbols[0]), nullptr, 1);
            emit(m, 0x4130 | work()); // POP Rd
            break;
        }
        case 5: { // a conditional jump over a jump
            ZelkSymbol* skip = fresh(m);
            ZelkSymbol* over = fresh(m);
            emit(m, 0x9000 | work() << 8 | work());
            emit(m, conditions[pick(0, 6)], symbolRef(skip));
            emit(m, 0x3C00, symbolRef(over));
            place(m, skip);
            arithmeticRun(m, pick(1, 3));
            place(m, over);
            break;
        }
        case 6: { // a computed jump into a table of jumps; entry 0 is the next instruction
            ZelkSymbol* join = fresh(m);
            std::vector<ZelkSymbol*> cases;
            for (int n = 0; n < 3; ++n)
                cases.push_back(fresh(m));
            emit(m, 0x4030 | 15, constant(2 * pick(0, 2))); // MOV #2k, R15
            emit(m, 0x5000 | 15 << 8); // ADD R15, PC
            for (ZelkSymbol* c : cases)
                emit(m, 0x3C00, symbolRef(c));
            for (ZelkSymbol* c : cases) {
                place(m, c);
                arithmeticRun(m, pick(1, 2));
                repeated(m);
                emit(m, 0x3C00, symbolRef(join));
            }
            place(m, join);
            break;
        }
        case 7: // a rare way out, to a block at the end of the code
            emit(m, 0x9030 | work(), constant(0x1234)); // CMP #0x1234, Rd
            emit(m, 0x2400, symbolRef(m.external("bail"))); // JEQ bail
            break;
        default: { // stack-relative work on a pushed value
            emit(m, 0x1200 | work());
            for (int n = 0; n < 2; ++n) {
                emit(m, 0x4110 | 15, constant(0)); // MOV 0(SP), R15
                emit(m, 0x5000 | 15 << 8 | 12); // ADD R15, R12
                emit(m, 0x4081 | 12 << 8, nullptr, constant(0)); // MOV R12, 0(SP)
            }
            emit(m, 0x4130 | work()); // POP Rd
            break;
        }
        }
    }

    void function(ModuleBuilder& m, int n)
    {
        m.label("f" + std::to_string(n), false);
        if (n == 0) {
            // Reads the argument above its return address.
            emit(m, 0x4110 | 12, constant(2)); // MOV 2(SP), R12
            emit(m, 0x5000 | 12 << 8 | 13); // ADD R12, R13
        } else {
            arithmeticRun(m, pick(0, 3));
        }
        // Equal tails before the returns.
        emit(m, 0x5000 | 4 << 8 | 5);
        emit(m, 0xE000 | 5 << 8 | 6);
        emit(m, 0x4130); // RET
    }

    std::mt19937 random;
    bool large;
    uint32_t pinned = 0;
    std::vector<ZelkSymbol*> functionSymbols;
    int labels = 0;
    int repeats = 0;
};

struct SimulatorState {
    bool finished = false;
    // The registers but PC, which moves with the code, and the result area.
    std::string state;
};

SimulatorState runInSimulator(const std::string& hexFile)
{
    RunResult r = runProgram({ "mspdebug", "-n", "sim", "prog " + hexFile, "step 20000", "regs",
        "md 0x200 48", "step 10", "regs" });
    std::istringstream lines(r.out);
    std::string line;
    std::vector<std::string> dumps(1);
    SimulatorState result;
    while (std::getline(lines, line)) {
        const bool registers = line.find("( SP:") != std::string::npos
            || line.find("( PC:") != std::string::npos || line.find("( SR:") != std::string::npos
            || line.find("( R3:") != std::string::npos;
        const bool memory = line.find('|') != std::string::npos;
        if (registers) {
            dumps.back() += line + "\n";
            if (line.find("( R3:") != std::string::npos)
                dumps.emplace_back();
            const size_t pc = line.find("( PC:");
            if (pc != std::string::npos)
                line.erase(pc, line.find(')', pc) + 1 - pc);
        }
        if ((registers && dumps.size() <= 2) || memory)
            result.state += line + "\n";
    }
    // The two register dumps agree when the program sits in its final jump.
    result.finished = dumps.size() >= 3 && !dumps[0].empty() && dumps[0] == dumps[1];
    return result;
}

TEST(OptimizerDifferential, OptimisedProgramsComputeWhatThePlainOnesDo)
{
    ORV_REQUIRE_PROGRAM("mspdebug");
    ScratchDir dir;
    // Each pass alone, so that a difference names its pass, and then all of them together.
    const std::vector<std::vector<std::string>> variants { { "-Ojt" }, { "-Odc" }, { "-Oxj" },
        { "-Otm" }, { "-Ocm" }, { "-Obl" }, { "-Ojc" }, { "-Oph" }, { "-Oxc" },
        { "-Oxcx=6", "-Oxcp=1" }, { "-Ox" }, { "-Oxx" } };
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        ModuleBuilder m;
        ProgramGenerator(seed).write(m);
        const std::string object = dir.path("p" + std::to_string(seed) + ".hzo");
        m.save(object);
        auto build = [&](const std::vector<std::string>& words, const std::string& name) {
            std::vector<std::string> all { object, "-estart", "-TCODE=F000", "-TVECTORS=FFFE",
                "-Fhex", "-v", "-o", dir.path(name) };
            all.insert(all.end(), words.begin(), words.end());
            RunResult r = link(all);
            EXPECT_EQ(r.status, 0) << r.err;
            return r.out;
        };
        build({}, "plain.hex");
        const SimulatorState expected = runInSimulator(dir.path("plain.hex"));
        ASSERT_TRUE(expected.finished) << "seed " << seed << "\n" << expected.state;
        for (const auto& words : variants) {
            build(words, "opt.hex");
            const SimulatorState optimized = runInSimulator(dir.path("opt.hex"));
            EXPECT_TRUE(optimized.finished) << "seed " << seed << " with " << words.front();
            EXPECT_EQ(optimized.state, expected.state)
                << "seed " << seed << " with " << words.front();
        }
    }
}

} // namespace
