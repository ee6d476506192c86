#pragma once

#include <csignal>
#include <sys/resource.h>

// While it lives, every write that would make a regular file larger than the limit fails
// with EFBIG, as writes fail on a full disk: in this process and in the programs it starts,
// which inherit the limit and the ignored SIGXFSZ. The test writes its own files before.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        savedSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, savedSignal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved {};
    void (*savedSignal)(int) = SIG_DFL;
};
