// How the toolchain's cost grows with its input: many labels, many macro calls, many data
// bytes through the assembler and the linker, straight code through assembler and linker
// together, and load files written by hex. Each runs at three sizes so that the growth
// shows; where another tool does the same job (srec_cat writing the same bytes as a load
// file) it runs in the same iteration on the same data, and the ratio is a counter.
// The tools run as the programs of the build tree, each in a process of its own, as a
// user runs them: nothing one run leaves in memory helps the next.

#include "PeakRun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A scratch folder for one benchmark, removed with it.
struct Scratch {
    Scratch()
        : folder(
            std::filesystem::temp_directory_path() / ("orvane-growth-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(folder);
    }
    ~Scratch() { std::filesystem::remove_all(folder); }
    std::string path(const std::string& name) const { return (folder / name).string(); }
    std::filesystem::path folder;
};

void writeText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string labelSource(int64_t count)
{
    std::string text = " .code\n";
    for (int64_t i = 0; i < count; ++i)
        text += "l" + std::to_string(i) + ": nop\n";
    return text;
}

std::string macroSource(int64_t count)
{
    std::string text = "ld macro v, r\n mov #v, r\n endm\n .code\n";
    for (int64_t i = 0; i < count; ++i)
        text += " ld " + std::to_string(i & 0xFFFF) + ", r5\n";
    return text;
}

std::string straightSource(int64_t count)
{
    static const char* const lines[]
        = { " mov r5, r6\n", " add #1, r7\n", " mov @r4+, 2(r8)\n", " xor.b r9, r10\n" };
    std::string text = " .code\nstart::\n";
    for (int64_t i = 0; i < count; ++i)
        text += lines[i % 4];
    return text;
}

uint8_t payloadByte(int64_t i)
{
    return static_cast<uint8_t>(i * 7 + 13);
}

// The bytes as data lines of sixteen, the way a table or an image is written: sixteen
// bytes, or eight words of two payload bytes each.
std::string dataSource(int64_t bytes, bool words = false)
{
    std::string text = " .code\nstart::\n";
    for (int64_t i = 0; i < bytes; i += 16) {
        text += words ? " .word " : " .db ";
        for (int64_t j = i; j < i + 16 && j < bytes; j += words ? 2 : 1) {
            const int value = words ? payloadByte(j) | payloadByte(j + 1) << 8 : payloadByte(j);
            text += (j > i ? "," : "") + std::to_string(value);
        }
        text += '\n';
    }
    return text;
}

// Runs a program (a path, or a name found on PATH) with its output thrown away; answers
// its exit status, or -1 when it could not be started.
int runProgram(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The build tree's programs, or those of the folder ORV_BENCH_TOOLS names (an earlier
// build, to compare against).
std::string tool(const char* name)
{
    const char* folder = std::getenv("ORV_BENCH_TOOLS");
    return (folder ? std::string(folder) : std::string(ORV_BENCH_BUILD_DIR) + "/bin") + "/" + name;
}

bool assemble(const std::string& source, const std::string& object, std::string& failure)
{
    if (runProgram({ tool("has"), source, "-o", object }) == 0)
        return true;
    failure = "has failed on " + source;
    return false;
}

bool link(const std::string& object, const std::string& format, const std::string& output,
    std::string& failure)
{
    if (runProgram({ tool("ostrel"), "-TCODE=10000", "-F" + format, "-o", output, object }) == 0)
        return true;
    failure = "ostrel failed on " + object;
    return false;
}

void AssembleLabels(benchmark::State& state)
{
    Scratch scratch;
    const std::string source = scratch.path("labels.s");
    writeText(source, labelSource(state.range(0)));
    std::string failure;
    for (auto _ : state) {
        if (!assemble(source, scratch.path("labels.hzo"), failure)) {
            state.SkipWithError(failure.c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(AssembleLabels)
    ->Arg(100000)
    ->Arg(300000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void AssembleMacroCalls(benchmark::State& state)
{
    Scratch scratch;
    const std::string source = scratch.path("macros.s");
    writeText(source, macroSource(state.range(0)));
    std::string failure;
    for (auto _ : state) {
        if (!assemble(source, scratch.path("macros.hzo"), failure)) {
            state.SkipWithError(failure.c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(AssembleMacroCalls)
    ->Arg(100000)
    ->Arg(300000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The object file of a data image: one item per byte, so the record stream is about ten
// times the payload.
void AssembleDataBytes(benchmark::State& state)
{
    Scratch scratch;
    const std::string source = scratch.path("data.s");
    writeText(source, dataSource(state.range(0)));
    std::string failure;
    for (auto _ : state) {
        if (!assemble(source, scratch.path("data.hzo"), failure)) {
            state.SkipWithError(failure.c_str());
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(AssembleDataBytes)
    ->Arg(512 << 10)
    ->Arg(1 << 20)
    ->Arg(2 << 20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The linked executable of the same data image, written as an object file again.
void LinkDataBytes(benchmark::State& state)
{
    Scratch scratch;
    const std::string source = scratch.path("data.s");
    const std::string object = scratch.path("data.hzo");
    writeText(source, dataSource(state.range(0)));
    std::string failure;
    if (!assemble(source, object, failure)) {
        state.SkipWithError(failure.c_str());
        return;
    }
    for (auto _ : state) {
        if (!link(object, "hzx", scratch.path("data.hzx"), failure)) {
            state.SkipWithError(failure.c_str());
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(LinkDataBytes)
    ->Arg(512 << 10)
    ->Arg(1 << 20)
    ->Arg(2 << 20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Assembly and a plain link to Intel hex of straight code; the counters give each tool's
// share, and link_per_assembly how much the link adds to the assembly.
void AssembleAndLinkStraightCode(benchmark::State& state)
{
    Scratch scratch;
    const std::string source = scratch.path("straight.s");
    const std::string object = scratch.path("straight.hzo");
    writeText(source, straightSource(state.range(0)));
    std::string failure;
    double assembling = 0;
    double linking = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!assemble(source, object, failure)) {
            state.SkipWithError(failure.c_str());
            break;
        }
        const auto assembled = Clock::now();
        if (!link(object, "hex", scratch.path("straight.hex"), failure)) {
            state.SkipWithError(failure.c_str());
            break;
        }
        assembling += std::chrono::duration<double>(assembled - start).count();
        linking += secondsSince(assembled);
    }
    const double n = static_cast<double>(state.iterations());
    if (n > 0) {
        state.counters["has_s"] = assembling / n;
        state.counters["ostrel_s"] = linking / n;
        state.counters["link_per_assembly"] = linking / assembling;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(AssembleAndLinkStraightCode)
    ->Arg(100000)
    ->Arg(300000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// hex writing a linked image as Intel hex (0) or S-records (1), the image made by one
// .fill (payload kind 0) or by data lines of one item per byte (kind 1); srec_cat writes
// the same bytes at the same address from a binary file in the same iteration. The time
// is hex's alone.
void WriteLoadFile(benchmark::State& state)
{
    const int64_t bytes = state.range(0);
    const bool srecords = state.range(1) != 0;
    const bool items = state.range(2) != 0;
    Scratch scratch;
    const std::string source = scratch.path("image.s");
    const std::string object = scratch.path("image.hzo");
    const std::string executable = scratch.path("image.hzx");
    std::string binary(static_cast<size_t>(bytes), '\x5A');
    if (items) {
        writeText(source, dataSource(bytes));
        for (int64_t i = 0; i < bytes; ++i)
            binary[static_cast<size_t>(i)] = static_cast<char>(payloadByte(i));
    } else {
        writeText(source, " .code\nstart::\n .fill " + std::to_string(bytes) + ", 0x5A\n");
    }
    writeText(scratch.path("image.bin"), binary);
    std::string failure;
    if (!assemble(source, object, failure) || !link(object, "hzx", executable, failure)) {
        state.SkipWithError(failure.c_str());
        return;
    }
    const std::string format = srecords ? "srec" : "hex";
    const std::vector<std::string> hex
        = { tool("hex"), "-TCODE", "-F" + format, "-o", scratch.path("image"), executable };
    const std::vector<std::string> peer
        = { "srec_cat", scratch.path("image.bin"), "-binary", "-offset", "0x10000", "-o",
              scratch.path("peer." + format), srecords ? "-motorola" : "-intel" };
    double ours = 0;
    double theirs = 0;
    long ourPeakKb = 0;
    long theirPeakKb = 0;
    bool peerRan = true;
    for (auto _ : state) {
        const ProcessRun run = runMeasured(hex);
        if (!run.ok) {
            state.SkipWithError("hex failed");
            break;
        }
        ours += run.seconds;
        ourPeakKb = std::max(ourPeakKb, run.peakKb);
        state.SetIterationTime(run.seconds);
        const ProcessRun peerRun = runMeasured(peer);
        peerRan = peerRan && peerRun.ok;
        theirs += peerRun.seconds;
        theirPeakKb = std::max(theirPeakKb, peerRun.peakKb);
    }
    const double n = static_cast<double>(state.iterations());
    if (n > 0) {
        state.counters["hex_s"] = ours / n;
        state.counters["hex_peak_MB"] = static_cast<double>(ourPeakKb) / 1024;
        if (peerRan) {
            state.counters["srec_cat_s"] = theirs / n;
            state.counters["per_srec_cat"] = ours / theirs;
            state.counters["srec_cat_peak_MB"] = static_cast<double>(theirPeakKb) / 1024;
            state.counters["peak_per_srec_cat"]
                = static_cast<double>(ourPeakKb) / static_cast<double>(theirPeakKb);
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(WriteLoadFile)
    ->ArgNames({ "bytes", "srec", "items" })
    ->Args({ 2 << 20, 0, 0 })
    ->Args({ 4 << 20, 0, 0 })
    ->Args({ 8 << 20, 0, 0 })
    ->Args({ 2 << 20, 1, 0 })
    ->Args({ 4 << 20, 1, 0 })
    ->Args({ 8 << 20, 1, 0 })
    ->Args({ 256 << 10, 0, 1 })
    ->Args({ 512 << 10, 0, 1 })
    ->Args({ 1 << 20, 0, 1 })
    ->Args({ 256 << 10, 1, 1 })
    ->Args({ 512 << 10, 1, 1 })
    ->Args({ 1 << 20, 1, 1 })
    ->Args({ 8 << 20, 0, 1 })
    ->Args({ 8 << 20, 1, 1 })
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// Data lines of sixteen bytes (.db, or .word with eight words) assembled and linked into an
// executable, each tool a fresh process: the payload per second of the two tools' CPU time,
// the larger of their two peaks per payload byte, and each tool's share of both.
void DataLinesToExecutable(benchmark::State& state)
{
    const int64_t bytes = state.range(0);
    const bool words = state.range(1) != 0;
    Scratch scratch;
    const std::string source = scratch.path("data.s");
    const std::string object = scratch.path("data.hzo");
    writeText(source, dataSource(bytes, words));
    double cpu = 0;
    double assemblerCpu = 0;
    long peakKb = 0;
    long assemblerPeakKb = 0;
    long linkerPeakKb = 0;
    for (auto _ : state) {
        const ProcessRun assembly = runMeasured({ tool("has"), source, "-o", object });
        const ProcessRun linking = runMeasured(
            { tool("ostrel"), "-TCODE=10000", "-Fhzx", "-o", scratch.path("data.hzx"), object });
        if (!assembly.ok || !linking.ok) {
            state.SkipWithError("has or ostrel failed");
            break;
        }
        state.SetIterationTime(assembly.seconds + linking.seconds);
        cpu += assembly.cpuSeconds + linking.cpuSeconds;
        assemblerCpu += assembly.cpuSeconds;
        assemblerPeakKb = std::max(assemblerPeakKb, assembly.peakKb);
        linkerPeakKb = std::max(linkerPeakKb, linking.peakKb);
        peakKb = std::max({ peakKb, assembly.peakKb, linking.peakKb });
    }
    if (cpu > 0) {
        const double mebibytes = static_cast<double>(bytes) / (1 << 20);
        const double perByte = 1024 / static_cast<double>(bytes);
        state.counters["MiB_per_cpu_s"] = mebibytes * static_cast<double>(state.iterations()) / cpu;
        state.counters["peak_bytes_per_byte"] = static_cast<double>(peakKb) * perByte;
        state.counters["has_cpu_share"] = assemblerCpu / cpu;
        state.counters["has_peak_per_byte"] = static_cast<double>(assemblerPeakKb) * perByte;
        state.counters["ostrel_peak_per_byte"] = static_cast<double>(linkerPeakKb) * perByte;
    }
}
BENCHMARK(DataLinesToExecutable)
    ->ArgNames({ "bytes", "words" })
    ->Args({ 1 << 20, 0 })
    ->Args({ 2 << 20, 0 })
    ->Args({ 4 << 20, 0 })
    ->Args({ 8 << 20, 0 })
    ->Args({ 1 << 20, 1 })
    ->Args({ 2 << 20, 1 })
    ->Args({ 4 << 20, 1 })
    ->Args({ 8 << 20, 1 })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace

// has writing its object into a folder that holds no other file, or 100,000 of them: the
// save looks for what a killed save of the same file left, which should not cost a look at
// every other file there.
void AssembleIntoAFolderOfManyFiles(benchmark::State& state)
{
    Scratch scratch;
    const std::string folder = scratch.path("many");
    std::filesystem::create_directory(folder);
    for (int64_t i = 0; i < state.range(0); ++i)
        std::ofstream(folder + "/f" + std::to_string(i) + ".hzo");
    const std::string source = scratch.path("small.s");
    writeText(source, " .code\nstart::\n jmp start\n");
    for (auto _ : state) {
        const ProcessRun run = runMeasured({ tool("has"), source, "-o", folder + "/small.hzo" });
        if (!run.ok) {
            state.SkipWithError("has failed");
            break;
        }
        state.SetIterationTime(run.seconds);
    }
}
BENCHMARK(AssembleIntoAFolderOfManyFiles)
    ->ArgName("files")
    ->Arg(0)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

BENCHMARK_MAIN();
