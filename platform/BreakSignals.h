#pragma once

#include <signal.h>

namespace platform {

// The interrupt and termination signals, for a console program that cleans up before it
// ends on a user break.

// Installs the handler for both signals; a signal that is ignored now (a program started
// in the background or under nohup) stays ignored. While the handler runs, both signals
// are held back.
void installBreakHandler(void (*handler)(int));

// Holds both signals back for its lifetime, so that data the handler reads is never
// seen half changed.
class BreakSignalsBlocked {
public:
    BreakSignalsBlocked();
    ~BreakSignalsBlocked();
    BreakSignalsBlocked(const BreakSignalsBlocked&) = delete;
    BreakSignalsBlocked& operator=(const BreakSignalsBlocked&) = delete;

private:
    sigset_t saved;
};

// What a handler may call (async-signal-safe).
void writeStandardErrorFromSignalHandler(const char* text);
void removeFileFromSignalHandler(const char* path);
[[noreturn]] void exitFromSignalHandler(int status);

} // namespace platform
