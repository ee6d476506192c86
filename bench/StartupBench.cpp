// The start of the command-line loader: the program started with -help, which loads its
// libraries, builds its settings and prints its usage, then ends; and a whole run of a
// simulated program, from the start through loading, verifying and running it to the end of
// the process. The same runs of mspdebug, where it is installed, are measured beside them.
// And the assembler's start on a small source.

#include "PeakRun.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

// Starts the program with its output thrown away and waits for it; false when it could not
// be started or failed.
bool runOnce(const std::vector<std::string>& words)
{
    std::vector<char*> argv;
    for (const std::string& w : words)
        argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void start(benchmark::State& state, const std::vector<std::string>& words)
{
    if (access(words[0].c_str(), X_OK) != 0) {
        state.SkipWithError((words[0] + " is not installed").c_str());
        return;
    }
    for (auto _ : state) {
        if (!runOnce(words)) {
            state.SkipWithError((words[0] + " failed").c_str());
            return;
        }
    }
}

void TamselHelp(benchmark::State& state)
{
    start(state, { ORV_BENCH_TAMSEL, "-help" });
}
BENCHMARK(TamselHelp)->Unit(benchmark::kMillisecond)->UseRealTime();

// The assembler's start on a source of three lines, which every file of a build pays: the
// libraries it loads weigh as much as the assembling.
void HasSmallSource(benchmark::State& state)
{
    char folder[] = "/tmp/orv-startup-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::string source = std::string(folder) + "/small.s";
    const std::string object = std::string(folder) + "/small.hzo";
    std::ofstream(source) << " .code\nstart::\n jmp start\n";
    start(state, { ORV_BENCH_HAS, source, "-o", object });
    unlink(object.c_str());
    unlink(source.c_str());
    rmdir(folder);
}
BENCHMARK(HasSmallSource)->Unit(benchmark::kMillisecond)->UseRealTime();

void MspdebugHelp(benchmark::State& state)
{
    start(state, { "/usr/bin/mspdebug", "--help" });
}
BENCHMARK(MspdebugHelp)->Unit(benchmark::kMillisecond)->UseRealTime();

// A program of 8 words at 0xC000 with its reset vector: a loop of 65,535 turns (MOV #1,R6;
// outer: MOV #-1,R5; inner: DEC R5; JNE inner; DEC R6; JNE outer), then a word no one runs.
const std::string& loopHexFile()
{
    static const std::string path = [] {
        const std::string file
            = (std::filesystem::temp_directory_path() / "orvane-startup-bench-loop.hex").string();
        std::ofstream(file) << ":10C000003640010035431583FE231683FB23C013FE\n"
                               ":02FFFE0000C041\n"
                               ":00000001FF\n";
        return file;
    }();
    return path;
}
constexpr const char* loopEnd = "0xc00e";

// Whole runs as fresh processes, with each run's page faults and peak memory.
void measuredRuns(benchmark::State& state, const std::vector<std::string>& words)
{
    if (access(words[0].c_str(), X_OK) != 0) {
        state.SkipWithError((words[0] + " is not installed").c_str());
        return;
    }
    long faults = 0, peakKb = 0;
    double cpu = 0;
    for (auto _ : state) {
        const ProcessRun run = runMeasured(words);
        if (!run.ok) {
            state.SkipWithError((words[0] + " failed").c_str());
            return;
        }
        state.SetIterationTime(run.seconds);
        faults += run.minorFaults;
        cpu += run.cpuSeconds;
        peakKb = std::max(peakKb, run.peakKb);
    }
    const double n = double(state.iterations());
    state.counters["minor_faults"] = double(faults) / n;
    state.counters["cpu_ms"] = cpu * 1000 / n;
    state.counters["peak_MB"] = double(peakKb) / 1024;
}

// The loader on the simulator as a user starts a program: connect, download, verify, start,
// disconnect. A simulated program runs until the loader's time limit stops it, here 1 ms.
void TamselSimulatedRun(benchmark::State& state)
{
    measuredRuns(state,
        { ORV_BENCH_TAMSEL, "-target", "sim", "-quiet", "-setprop", "Simulation Time Limit=1",
            loopHexFile() });
}
BENCHMARK(TamselSimulatedRun)->Unit(benchmark::kMillisecond)->UseManualTime();

// mspdebug's simulator on the same file: load it and run the loop to its end.
void MspdebugSimulatedRun(benchmark::State& state)
{
    measuredRuns(state,
        { "/usr/bin/mspdebug", "-q", "sim", "prog " + loopHexFile(),
            std::string("setbreak ") + loopEnd, "run" });
}
BENCHMARK(MspdebugSimulatedRun)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
