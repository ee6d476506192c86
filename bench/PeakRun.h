#pragma once

// Running a program as a user does, a fresh process, through the peak_run launcher: its
// wall time, and its own peak memory, page faults and CPU time.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

struct ProcessRun {
    bool ok = false;
    double seconds = 0;
    double cpuSeconds = 0;
    long peakKb = 0;
    long minorFaults = 0;
};

// Runs words[0] with the rest of words as its arguments, its output thrown away. ok when it
// ran and ended with status 0.
inline ProcessRun runMeasured(const std::vector<std::string>& words)
{
    ProcessRun run;
    const std::string result = (std::filesystem::temp_directory_path()
        / ("orvane-peak-run-" + std::to_string(getpid()) + ".txt"))
                                   .string();
    std::vector<std::string> all = { ORV_PEAK_RUN, result };
    all.insert(all.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (std::string& w : all)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return run;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double user = 0, system = 0;
    std::ifstream in(result);
    if (!(in >> run.peakKb >> run.minorFaults >> user >> system))
        return run;
    std::filesystem::remove(result);
    run.cpuSeconds = user + system;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}
