#pragma once

#include <string>

// The check of a command-line tool's standard output, made first thing in its main and
// ended by its last statement. What a tool prints sits in a buffer, and a write to a full
// disk or a closed pipe fails only when the buffer is written, often after the tool has
// chosen its status: the check keeps the cause of the first failed write of standard
// output (C's stdout and std::cout alike), and finish() flushes what is left and, when any
// of it could not be written, says so on standard error ("program: cannot write the
// standard output: No space left on device") and ends a successful run with 1 instead, so
// that a lost listing never ends 0.
class StandardOutputCheck {
public:
    explicit StandardOutputCheck(const char* programName);
    StandardOutputCheck(const StandardOutputCheck&) = delete;
    StandardOutputCheck& operator=(const StandardOutputCheck&) = delete;

    // The status the program ends with.
    int finish(int status);

private:
    std::string programName;
};
