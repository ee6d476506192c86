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

// A break for a program with an event loop, which ends only once it has cleaned up: the
// handler (installed as installBreakHandler does) only notes the first signal and writes a
// byte to a pipe, whose read end, returned, the loop watches; -1 when no pipe can be made
// (the signal is then noted all the same). Call once.
int installBreakPipe();
// Reads what the handler wrote, so that the pipe's end reads as empty again.
void drainBreakPipe(int readEnd);
// The first signal the break pipe's handler caught, 0 while none; safe to ask at any time.
int caughtBreakSignal();
// Ends the process by the signal as if it had never been caught: its default action
// restored, the signal unblocked and raised.
[[noreturn]] void endBySignal(int signalNumber);

// What a handler may call (async-signal-safe).
void writeStandardErrorFromSignalHandler(const char* text);
void removeFileFromSignalHandler(const char* path);
[[noreturn]] void exitFromSignalHandler(int status);

} // namespace platform
