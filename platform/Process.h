#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

struct ProcessOptions {
    // Empty: the child starts in the caller's directory.
    std::string workingDirectory;
    // A new session, so the child outlives the caller's terminal and is not stopped with it.
    bool detached = false;
    // The child's standard output and error go into one pipe that the caller reads;
    // otherwise the child shares the caller's standard handles.
    bool captureOutput = false;
};

// A child process started from an argument vector: the first item names the program
// (searched on PATH when it holds no '/'), and every item reaches the child as one
// argument. No shell is ever involved.
class Process {
public:
    Process() = default;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    // A child that was not waited for is reaped later, so it never stays a zombie.
    ~Process();

    // False when the program cannot be started; errorText() says why.
    bool start(const std::vector<std::string>& arguments, const ProcessOptions& options = {});

    // Reads captured output; blocks until some arrives. 0 at the end of the output,
    // -1 on error.
    std::ptrdiff_t readOutput(char* buffer, std::size_t size);
    std::string readAllOutput();

    // Waits for the child to end and returns its exit code; a child ended by a signal
    // gives 128 plus the signal number, as shells report it. -1 when nothing was started.
    int wait();

    bool isStarted() const { return pid > 0; }
    const std::string& errorText() const { return error; }

private:
    void closeOutput();

    pid_t pid = -1;
    int outputFd = -1;
    bool waited = false;
    int exitCode = -1;
    std::string error;
};

void sleepMs(std::uint32_t milliseconds);

} // namespace platform
