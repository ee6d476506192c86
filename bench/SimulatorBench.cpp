// Simulated MSP430 instructions per second, run through the simulator's own run loop.

#include "core/GlobalMacros.h"
#include "target/interfaces/BreakpointDescription.h"
#include "target/interfaces/MSP430Registers.h"
#include "target/simulator/MSP430Memory.h"
#include "target/simulator/MSP430Monitor.h"
#include "target/simulator/tests/MspdebugSim.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

uint16_t fmt1(uint32_t op, uint32_t src, uint32_t as, bool byte, uint32_t ad, uint32_t dst)
{
    return uint16_t(op << 12 | src << 8 | ad << 7 | uint32_t(byte) << 6 | as << 4 | dst);
}
uint16_t fmt2(uint32_t kind, uint32_t as, uint32_t reg)
{
    return uint16_t(0x1000 | kind << 6 | as << 4 | reg);
}
uint16_t jump(uint32_t condition, int offset)
{
    return uint16_t(0x2000 | condition << 10 | (uint32_t(offset) & 0x3FF));
}
constexpr uint32_t MOV = 4, ADD = 5, SUB = 8, BIS = 13, XOR = 14, AND = 15;
constexpr uint32_t RRA = 4, SWPB = 2, PUSH = 8, CALL = 10;
constexpr uint16_t stopWord = 0x13C0;

std::vector<uint8_t> bytesOf(const std::vector<uint16_t>& code)
{
    std::vector<uint8_t> bytes;
    for (uint16_t w : code) {
        bytes.push_back(uint8_t(w));
        bytes.push_back(uint8_t(w >> 8));
    }
    return bytes;
}

std::unique_ptr<MSP430Monitor> makeSimulator(const std::vector<uint16_t>& code)
{
    globalMacroTable.setMacro(QStringLiteral("VindleDir"), QStringLiteral(ORV_BENCH_BUILD_DIR));
    auto sim = std::make_unique<MSP430Monitor>();
    sim->connect();
    const std::vector<uint8_t> bytes = bytesOf(code);
    sim->memory()->writeBytes(0xC000, uint32_t(bytes.size()), bytes.data());
    sim->setBuiltinBreakpointEnabled("Unsupported opcode", true);
    return sim;
}

// Runs the program from its start again and again; each run must end at endsAt when given.
void run(benchmark::State& state, MSP430Monitor& sim, uint64_t instructionsPerRun,
    const BreakpointDescription* endsAt = nullptr)
{
    uint64_t total = 0;
    for (auto _ : state) {
        sim.registers()->writeRegister(0, 0xC000);
        sim.registers()->writeRegister(1, 0x9F0);
        sim.go();
        if (endsAt && sim.hitBreakpoint() != endsAt) {
            state.SkipWithError("the run did not end at the breakpoint");
            return;
        }
        total += instructionsPerRun;
    }
    state.counters["instructions/s"]
        = benchmark::Counter(double(total), benchmark::Counter::kIsRate);
}

// DEC R5; JNE back, 65535 times over, once in each of the outer rounds; then the stop word.
std::vector<uint16_t> countedLoop(uint16_t rounds)
{
    return {
        fmt1(MOV, 0, 3, 0, 0, 6),
        rounds, // MOV #rounds,R6
        fmt1(MOV, 3, 3, 0, 0, 5), // outer: MOV #-1,R5
        fmt1(SUB, 3, 1, 0, 0, 5),
        jump(0, -2), // inner: DEC R5; JNE inner
        fmt1(SUB, 3, 1, 0, 0, 6),
        jump(0, -5), // DEC R6; JNE outer
        stopWord,
    };
}
constexpr uint32_t countedLoopEnd = 0xC00E;
uint64_t countedLoopInstructions(uint64_t rounds)
{
    return 1 + rounds * (1 + 2 * 65535 + 2);
}

// Sixteen rounds, run until the stop word stops the simulator.
void TightLoop(benchmark::State& state)
{
    run(state, *makeSimulator(countedLoop(16)), countedLoopInstructions(16) + 1);
}
BENCHMARK(TightLoop)->Unit(benchmark::kMillisecond);

// The loop with the outer rounds of the argument, the way a user debugs it: an execution
// breakpoint on the stop word ends the run, a range breakpoint lies over code that never
// runs, and every instruction is counted, as always.
void LoopToABreakpoint(benchmark::State& state)
{
    const auto rounds = static_cast<uint16_t>(state.range(0));
    auto sim = makeSimulator(countedLoop(rounds));
    BreakpointDescription atEnd;
    atEnd.address = countedLoopEnd;
    BreakpointDescription unused;
    unused.address = 0xE000;
    unused.size = 0x100;
    sim->addBreakpoint(&unused);
    sim->addBreakpoint(&atEnd);
    run(state, *sim, countedLoopInstructions(rounds), &atEnd);
}
BENCHMARK(LoopToABreakpoint)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

// The same loop in mspdebug's simulator, run to the same breakpoint, as a user runs it: each
// iteration times the whole mspdebug process, from its start through loading the program
// and the run to its end.
void MspdebugLoopToABreakpoint(benchmark::State& state)
{
    if (!mspdebugInstalled()) {
        state.SkipWithError("mspdebug is not installed");
        return;
    }
    const auto rounds = static_cast<uint16_t>(state.range(0));
    const std::vector<uint8_t> bytes = bytesOf(countedLoop(rounds));
    std::string image;
    appendIntelHex(image, 0xC000, bytes.data(), bytes.size());
    image += intelHexEnd();
    QTemporaryDir dir;
    const QString hexPath = dir.filePath(QStringLiteral("loop.hex"));
    std::string error;
    if (!writeHexFile(hexPath, image, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const QStringList toTheEnd = { QStringLiteral("set 0 0xc000"), QStringLiteral("set 1 0x9f0"),
        QStringLiteral("setbreak 0x%1").arg(countedLoopEnd, 0, 16), QStringLiteral("run") };
    uint64_t total = 0;
    double seconds = 0;
    for (auto _ : state) {
        QString output;
        QElapsedTimer clock;
        clock.start();
        if (!runMspdebugSim(hexPath, toTheEnd, output, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const double whole = double(std::max<qint64>(clock.nsecsElapsed(), 1)) / 1e9;
        const std::vector<std::vector<uint32_t>> stops = mspdebugRegisterBlocks(output);
        if (stops.empty() || stops.back()[0] != countedLoopEnd) {
            state.SkipWithError("mspdebug did not stop at the breakpoint");
            return;
        }
        state.SetIterationTime(whole);
        seconds += whole;
        total += countedLoopInstructions(rounds);
    }
    if (seconds > 0)
        state.counters["instructions/s"] = double(total) / seconds;
}
BENCHMARK(MspdebugLoopToABreakpoint)
    ->Arg(4)
    ->Arg(16)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// Memory reads and writes, immediates, the stack, a call and a return, byte and word
// arithmetic: fifteen instructions an iteration.
void MixedProgram(benchmark::State& state)
{
    const std::vector<uint16_t> code = {
        fmt1(MOV, 0, 3, 0, 0, 4), 0x200, // MOV #0x200,R4
        fmt1(MOV, 3, 3, 0, 0, 5), // MOV #-1,R5
        // loop:
        fmt1(MOV, 4, 3, 0, 0, 8), // MOV @R4+,R8
        fmt1(AND, 0, 3, 0, 0, 4), 0x00FE, // AND #0xFE,R4
        fmt1(BIS, 0, 3, 0, 0, 4), 0x0200, // BIS #0x200,R4
        fmt1(ADD, 8, 0, 0, 0, 9), // ADD R8,R9
        fmt1(XOR, 0, 3, 0, 0, 9), 0x5A5A, // XOR #0x5A5A,R9
        fmt1(MOV, 9, 0, 0, 1, 4), 0x0100, // MOV R9,0x100(R4)
        fmt2(PUSH, 0, 9), // PUSH R9
        fmt2(CALL, 3, 0), 0xC030, // CALL #sub
        fmt1(MOV, 1, 3, 0, 0, 11), // POP R11
        fmt1(SUB, 3, 1, 0, 0, 5), jump(0, -16), // DEC R5; JNE loop
        stopWord, 0x4303, 0x4303, 0x4303, 0x4303, // padding up to 0xC030
        // sub:
        fmt2(RRA, 0, 9), // RRA R9
        fmt2(SWPB, 0, 9), // SWPB R9
        fmt1(ADD, 2, 1, 1, 0, 10), 0x0200, // ADD.B &0x200,R10
        fmt1(MOV, 1, 3, 0, 0, 0), // RET
    };
    run(state, *makeSimulator(code), 2 + 65535ull * 15 + 1);
}
BENCHMARK(MixedProgram)->Unit(benchmark::kMillisecond);

} // namespace

// The runs happen with an application object, as in the IDE and the loader, so the cost of
// serving the event loop during a run is part of what is measured.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
