#pragma once

// Pieces shared by the two ways this layer starts a child process.

#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <vector>

namespace platform::detail {

// The child's exit code from a wait status; a child killed by a signal gives 128 + the signal.
inline int exitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

// Owns the posix_spawn attribute and file-action objects for one start.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    // The child starts with no signal blocked and SIGPIPE at its default action: a caller
    // that ignores SIGPIPE (as programs writing to sockets and pipes do) must not pass that
    // on, or the child would not end when its reader goes away.
    void resetSignals(short extraFlags = 0)
    {
        sigset_t noSignals;
        sigemptyset(&noSignals);
        posix_spawnattr_setsigmask(&attributes, &noSignals);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(
            &attributes, short(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | extraFlags));
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// Why a start cannot go ahead (a child already started, no program named); empty when it can.
inline std::string startRefusal(pid_t pid, const std::vector<std::string>& arguments)
{
    if (pid > 0)
        return "a process was already started";
    if (arguments.empty() || arguments.front().empty())
        return "no program given";
    return std::string();
}

// The argv array for posix_spawn; it points into arguments, which must outlive it.
inline std::vector<char*> argumentVector(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

} // namespace platform::detail
