#include "platform/BreakSignals.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <initializer_list>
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

} // namespace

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
