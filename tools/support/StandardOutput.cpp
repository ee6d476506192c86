#include "tools/support/StandardOutput.h"

#include <ext/stdio_sync_filebuf.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include <unistd.h>

namespace {

// The cause of the first write of standard output that failed; 0 while none has.
int firstFailure = 0;

// C's stream discards its buffer when a flush fails and keeps only an error flag, so the
// cause is taken here, where the bytes meet the descriptor.
ssize_t writeStandardOutput(void*, const char* data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(STDOUT_FILENO, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (firstFailure == 0)
                firstFailure = n < 0 ? errno : EIO;
            return -1;
        }
        done += size_t(n);
    }
    return ssize_t(size);
}

} // namespace

StandardOutputCheck::StandardOutputCheck(const char* programName)
    : programName(programName && *programName ? programName : "error")
{
    std::cout.flush();
    std::fflush(stdout);
    cookie_io_functions_t functions {};
    functions.write = writeStandardOutput;
    std::FILE* checked = ::fopencookie(nullptr, "w", functions);
    if (!checked)
        return;
    // Buffered as the C library buffers standard output: by line for a terminal, so that
    // progress shows as it happens.
    std::setvbuf(checked, nullptr, ::isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, BUFSIZ);
    stdout = checked;
    // std::cout writes into the C stream (so that its text and printf's keep their order);
    // it is given the checked one. Never freed: the stream is flushed at exit, after
    // every destructor.
    static auto* buffer = new __gnu_cxx::stdio_sync_filebuf<char>(checked);
    std::cout.rdbuf(buffer);
}

int StandardOutputCheck::finish(int status)
{
    std::cout.flush();
    const bool flushed = std::fflush(stdout) == 0;
    if (flushed && !std::ferror(stdout) && !std::cout.bad() && firstFailure == 0)
        return status;
    std::fprintf(stderr, "%s: cannot write the standard output: %s\n", programName.c_str(),
        firstFailure != 0 ? std::strerror(firstFailure) : "an earlier write failed");
    std::fflush(stderr);
    return status != 0 ? status : 1;
}
