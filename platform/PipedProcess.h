#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

// A child process whose standard output, standard error and standard input are pipes of
// their own, for a caller that relays the child's output while it runs. The child is
// started from an argument vector (the first item names the program, searched on PATH
// when it holds no '/'); no shell is ever involved. Nothing is written to the child's
// standard input, which stays open until the child has ended.
class PipedProcess {
public:
    enum Stream { Output = 0, Error = 1 };

    PipedProcess() = default;
    PipedProcess(const PipedProcess&) = delete;
    PipedProcess& operator=(const PipedProcess&) = delete;
    // Closes every handle; a child that was not waited for is reaped later.
    ~PipedProcess();

    // False when a pipe cannot be made or the program cannot be started; errorText()
    // then holds the system's reason.
    bool start(const std::vector<std::string>& arguments);

    // Reads at most size bytes that are already waiting, without blocking: the count
    // read, 0 when nothing is waiting, -1 once the stream has ended (or failed).
    std::ptrdiff_t readAvailable(Stream stream, char* buffer, std::size_t size);

    // Waits up to the time for the child to end, returning earlier when output arrives.
    // True once the child has ended.
    bool waitFor(std::uint32_t milliseconds);

    bool hasEnded() const { return ended; }
    // The child's exit code; a child ended by a signal gives 128 plus its number.
    int exitCode() const { return code; }
    pid_t processId() const { return pid; }
    const std::string& errorText() const { return error; }

private:
    bool poll(std::uint32_t milliseconds);
    void checkEnded();
    void closeAll();

    pid_t pid = -1;
    int readFds[2] = { -1, -1 };
    int inputFd = -1;
    bool ended = false;
    int code = -1;
    std::string error;
};

// For a signal handler (async-signal-safe): asks the child to terminate, waits up to a
// grace time for it and kills it when it is still there, then reaps it.
void terminateChildFromSignalHandler(pid_t child);

} // namespace platform
