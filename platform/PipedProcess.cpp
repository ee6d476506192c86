#include "platform/PipedProcess.h"
#include "platform/SpawnSupport.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

using detail::exitCodeOf;
using detail::SpawnSetup;

void closeFd(int& fd)
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

} // namespace

PipedProcess::~PipedProcess()
{
    closeAll();
    if (pid > 0 && !ended) {
        int status = 0;
        ::waitpid(pid, &status, WNOHANG);
    }
}

void PipedProcess::closeAll()
{
    closeFd(readFds[0]);
    closeFd(readFds[1]);
    closeFd(inputFd);
}

bool PipedProcess::start(const std::vector<std::string>& arguments)
{
    error = detail::startRefusal(pid, arguments);
    if (!error.empty())
        return false;
    std::vector<char*> argv = detail::argumentVector(arguments);

    // [0] read end, [1] write end; close-on-exec everywhere, the child gets dup2 copies.
    int outPipe[2] = { -1, -1 };
    int errPipe[2] = { -1, -1 };
    int inPipe[2] = { -1, -1 };
    auto closePipes = [&] {
        for (int* p : { outPipe, errPipe, inPipe }) {
            closeFd(p[0]);
            closeFd(p[1]);
        }
    };
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0
        || ::pipe2(inPipe, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        closePipes();
        return false;
    }

    SpawnSetup setup;
    posix_spawn_file_actions_adddup2(&setup.actions, inPipe[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&setup.actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&setup.actions, errPipe[1], STDERR_FILENO);
    setup.resetSignals();

    pid_t child = -1;
    const int rc
        = ::posix_spawnp(&child, argv[0], &setup.actions, &setup.attributes, argv.data(), environ);
    // The child's ends: once they are closed here, end of file on a read end means that
    // the child (and whatever it started) has let go of the stream.
    closeFd(outPipe[1]);
    closeFd(errPipe[1]);
    closeFd(inPipe[0]);
    if (rc != 0) {
        error = "cannot start '" + arguments.front() + "': " + std::strerror(rc);
        closePipes();
        return false;
    }
    pid = child;
    ended = false;
    code = -1;
    readFds[Output] = outPipe[0];
    readFds[Error] = errPipe[0];
    inputFd = inPipe[1];
    return true;
}

std::ptrdiff_t PipedProcess::readAvailable(Stream stream, char* buffer, std::size_t size)
{
    int& fd = readFds[stream];
    if (fd < 0)
        return -1;
    pollfd entry { fd, POLLIN, 0 };
    int ready;
    do
        ready = ::poll(&entry, 1, 0);
    while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return ready == 0 ? 0 : -1;
    ssize_t n;
    do
        n = ::read(fd, buffer, size);
    while (n < 0 && errno == EINTR);
    if (n <= 0) {
        closeFd(fd);
        return -1;
    }
    return n;
}

void PipedProcess::checkEnded()
{
    if (ended || pid <= 0)
        return;
    int status = 0;
    pid_t r;
    do
        r = ::waitpid(pid, &status, WNOHANG);
    while (r < 0 && errno == EINTR);
    if (r == pid) {
        ended = true;
        code = exitCodeOf(status);
    } else if (r < 0) {
        ended = true;
        code = -1;
    }
}

bool PipedProcess::poll(std::uint32_t milliseconds)
{
    pollfd entries[2];
    nfds_t count = 0;
    for (int fd : readFds)
        if (fd >= 0)
            entries[count++] = pollfd { fd, POLLIN, 0 };
    if (count == 0)
        return false;
    int ready;
    do
        ready = ::poll(entries, count, static_cast<int>(milliseconds));
    while (ready < 0 && errno == EINTR);
    return ready > 0;
}

bool PipedProcess::waitFor(std::uint32_t milliseconds)
{
    checkEnded();
    if (ended || pid <= 0)
        return true;
    if (readFds[Output] >= 0 || readFds[Error] >= 0) {
        poll(milliseconds);
    } else {
        // Both streams are closed: only the end of the child is left to wait for.
        timespec step { 0, 5 * 1000000L };
        for (std::uint32_t waited = 0; waited < milliseconds && !ended; waited += 5) {
            ::nanosleep(&step, nullptr);
            checkEnded();
        }
    }
    checkEnded();
    if (ended)
        closeFd(inputFd);
    return ended;
}

void terminateChildFromSignalHandler(pid_t child)
{
    if (child <= 0)
        return;
    ::kill(child, SIGTERM);
    int status = 0;
    const timespec step { 0, 10 * 1000000L };
    for (int i = 0; i < 200; ++i) {
        if (::waitpid(child, &status, WNOHANG) != 0)
            return;
        ::nanosleep(&step, nullptr);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
}

} // namespace platform
