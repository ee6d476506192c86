// Simulated MSP430 instructions per second, run through the simulator's own run loop.

#include "core/GlobalMacros.h"
#include "target/interfaces/MSP430Registers.h"
#include "target/simulator/MSP430Memory.h"
#include "target/simulator/MSP430Monitor.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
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

std::unique_ptr<MSP430Monitor> makeSimulator(const std::vector<uint16_t>& code)
{
    globalMacroTable.setMacro(QStringLiteral("VindleDir"), QStringLiteral(ORV_BENCH_BUILD_DIR));
    auto sim = std::make_unique<MSP430Monitor>();
    sim->connect();
    std::vector<uint8_t> bytes;
    for (uint16_t w : code) {
        bytes.push_back(uint8_t(w));
        bytes.push_back(uint8_t(w >> 8));
    }
    sim->memory()->writeBytes(0xC000, uint32_t(bytes.size()), bytes.data());
    sim->setBuiltinBreakpointEnabled("Unsupported opcode", true);
    return sim;
}

void run(benchmark::State& state, const std::vector<uint16_t>& code, uint64_t instructionsPerRun)
{
    auto sim = makeSimulator(code);
    uint64_t total = 0;
    for (auto _ : state) {
        sim->registers()->writeRegister(0, 0xC000);
        sim->registers()->writeRegister(1, 0x9F0);
        sim->go();
        total += instructionsPerRun;
    }
    state.counters["instructions/s"]
        = benchmark::Counter(double(total), benchmark::Counter::kIsRate);
}

// DEC R5; JNE back, 65535 times over, sixteen times.
void TightLoop(benchmark::State& state)
{
    const std::vector<uint16_t> code = {
        fmt1(MOV, 0, 3, 0, 0, 6),
        16, // MOV #16,R6
        fmt1(MOV, 3, 3, 0, 0, 5), // outer: MOV #-1,R5
        fmt1(SUB, 3, 1, 0, 0, 5),
        jump(0, -2), // inner: DEC R5; JNE inner
        fmt1(SUB, 3, 1, 0, 0, 6),
        jump(0, -5), // DEC R6; JNE outer
        stopWord,
    };
    run(state, code, 1 + 16ull * (1 + 2 * 65535 + 2) + 1);
}
BENCHMARK(TightLoop)->Unit(benchmark::kMillisecond);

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
    run(state, code, 2 + 65535ull * 15 + 1);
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
