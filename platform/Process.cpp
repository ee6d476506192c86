#include "platform/Process.h"
#include "platform/SpawnSupport.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

using detail::exitCodeOf;
using detail::SpawnSetup;

// Children that nobody waits for; each start collects those that have ended.
std::vector<pid_t>& unwaitedChildren()
{
    static std::vector<pid_t> children;
    return children;
}

void reapUnwaitedChildren()
{
    auto& children = unwaitedChildren();
    for (auto it = children.begin(); it != children.end();) {
        int status = 0;
        pid_t r = ::waitpid(*it, &status, WNOHANG);
        if (r == *it || (r < 0 && errno == ECHILD))
            it = children.erase(it);
        else
            ++it;
    }
}

} // namespace

Process::~Process()
{
    closeOutput();
    if (pid > 0 && !waited)
        unwaitedChildren().push_back(pid);
}

void Process::closeOutput()
{
    if (outputFd >= 0) {
        ::close(outputFd);
        outputFd = -1;
    }
}

bool Process::start(const std::vector<std::string>& arguments, const ProcessOptions& options)
{
    reapUnwaitedChildren();
    error = detail::startRefusal(pid, arguments);
    if (!error.empty())
        return false;
    std::vector<char*> argv = detail::argumentVector(arguments);

    SpawnSetup setup;
    int pipeFds[2] = { -1, -1 };
    if (options.captureOutput) {
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
            error = std::string("cannot create a pipe: ") + std::strerror(errno);
            return false;
        }
        // dup2 clears close-on-exec on the child's copies only.
        posix_spawn_file_actions_adddup2(&setup.actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&setup.actions, pipeFds[1], STDERR_FILENO);
    }
    if (!options.workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&setup.actions, options.workingDirectory.c_str());

    setup.resetSignals(options.detached ? POSIX_SPAWN_SETSID : 0);

    pid_t child = -1;
    int rc
        = ::posix_spawnp(&child, argv[0], &setup.actions, &setup.attributes, argv.data(), environ);
    if (options.captureOutput)
        ::close(pipeFds[1]);
    if (rc != 0) {
        if (options.captureOutput)
            ::close(pipeFds[0]);
        error = "cannot start '" + arguments.front() + "': " + std::strerror(rc);
        return false;
    }
    pid = child;
    waited = false;
    exitCode = -1;
    outputFd = options.captureOutput ? pipeFds[0] : -1;
    return true;
}

std::ptrdiff_t Process::readOutput(char* buffer, std::size_t size)
{
    if (outputFd < 0)
        return 0;
    for (;;) {
        ssize_t n = ::read(outputFd, buffer, size);
        if (n >= 0)
            return n;
        if (errno != EINTR)
            return -1;
    }
}

std::string Process::readAllOutput()
{
    std::string text;
    char buffer[4096];
    std::ptrdiff_t n;
    while ((n = readOutput(buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

int Process::wait()
{
    if (pid <= 0)
        return -1;
    if (waited)
        return exitCode;
    int status = 0;
    pid_t r;
    do
        r = ::waitpid(pid, &status, 0);
    while (r < 0 && errno == EINTR);
    waited = true;
    exitCode = r == pid ? exitCodeOf(status) : -1;
    closeOutput();
    return exitCode;
}

void sleepMs(std::uint32_t milliseconds)
{
    timespec remaining { static_cast<time_t>(milliseconds / 1000),
        static_cast<long>(milliseconds % 1000) * 1000000L };
    while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR) { }
}

} // namespace platform
