// The start of the command-line loader: the program started with -help, which loads its
// libraries, builds its settings and prints its usage, then ends. The same start of
// mspdebug, where it is installed, is measured beside it.

#include <benchmark/benchmark.h>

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

void MspdebugHelp(benchmark::State& state)
{
    start(state, { "/usr/bin/mspdebug", "--help" });
}
BENCHMARK(MspdebugHelp)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
