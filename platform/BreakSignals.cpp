/*
 * Routes SIGINT and SIGTERM to a handler, either the caller's own or noteBreak(), which turns a
 * break into a byte in a pipe. noteBreak() and the ordinary code share the caught signal's number,
 * which is set once and not cleared again, and the pipe's write end. A loop woken by the pipe
 * drains it, asks for the signal and, after its cleanup, ends the process by it.
 */
#include "platform/BreakSignals.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

sigset_t breakSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

volatile std::sig_atomic_t caughtSignal = 0;
int breakPipeWriteEnd = -1;

void noteBreak(int signalNumber)
{
    // The write below may change errno while the interrupted code is about to test it.
    const int saved = errno;
    if (caughtSignal == 0)
        caughtSignal = signalNumber;
    if (breakPipeWriteEnd >= 0) {
        // A full pipe already wakes the loop.
        [[maybe_unused]] const ssize_t written = ::write(breakPipeWriteEnd, "", 1);
    }
    errno = saved;
}

} // namespace

int installBreakPipe()
{
    int ends[2] = { -1, -1 };
    // Without O_NONBLOCK a full pipe would hang the handler, and drainBreakPipe() would wait on an
    // empty one.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        ends[0] = ends[1] = -1;
    // Set before the handler goes in, so that the first signal already finds the pipe.
    breakPipeWriteEnd = ends[1];
    installBreakHandler(noteBreak);
    return ends[0];
}

void drainBreakPipe(int readEnd)
{
    char bytes[64];
    while (readEnd >= 0) {
        const ssize_t n = ::read(readEnd, bytes, sizeof bytes);
        if (n <= 0 && !(n < 0 && errno == EINTR))
            return;
    }
}

int caughtBreakSignal()
{
    return caughtSignal;
}

void endBySignal(int signalNumber)
{
    struct sigaction action { };
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signalNumber, &action, nullptr);
    // Raised while blocked, the signal would stay pending and SIGINT would end in exit status 130
    // (128 + 2).
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signalNumber);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signalNumber);
    // Only where the signal's default is not to end the process.
    std::_Exit(128 + signalNumber);
}

void installBreakHandler(void (*handler)(int))
{
    for (int signalNumber : { SIGINT, SIGTERM }) {
        struct sigaction current { };
        if (::sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action { };
        action.sa_handler = handler;
        action.sa_mask = breakSignals();
        ::sigaction(signalNumber, &action, nullptr);
    }
}

BreakSignalsBlocked::BreakSignalsBlocked()
{
    const sigset_t set = breakSignals();
    ::sigprocmask(SIG_BLOCK, &set, &saved);
}

// Restores the earlier mask instead of unblocking, so an inner holder leaves an outer one's block
// in place.
BreakSignalsBlocked::~BreakSignalsBlocked()
{
    ::sigprocmask(SIG_SETMASK, &saved, nullptr);
}

void writeStandardErrorFromSignalHandler(const char* text)
{
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, text, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}

void removeFileFromSignalHandler(const char* path)
{
    ::unlink(path);
}

void exitFromSignalHandler(int status)
{
    ::_exit(status);
}

} // namespace platform
