#include "platform/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

const char* notRegularFileText()
{
    return "it is not a regular file";
}

int openRegularFileDescriptor(const std::string& path, std::string* why)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int cause = errno;
        if (why)
            *why = std::strerror(cause);
        errno = cause;
        return -1;
    }
    struct stat status { };
    int cause = 0;
    if (::fstat(fd, &status) != 0)
        cause = errno;
    else if (S_ISDIR(status.st_mode))
        cause = EISDIR;
    else if (!S_ISREG(status.st_mode))
        cause = EINVAL;
    if (cause != 0) {
        ::close(fd);
        if (why)
            *why = cause == EINVAL ? notRegularFileText() : std::strerror(cause);
        errno = cause;
        return -1;
    }
    // A regular file never waits; the reads after this one block as usual.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::FILE* openRegularFile(const std::string& path, std::string* why)
{
    const int fd = openRegularFileDescriptor(path, why);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        const int cause = errno;
        ::close(fd);
        if (why)
            *why = std::strerror(cause);
        errno = cause;
    }
    return file;
}

} // namespace platform
