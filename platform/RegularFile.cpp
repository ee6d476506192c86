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

int openRegularFileDescriptor(const std::string& path, std::string* why, Links links)
{
    const int flags
        = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0);
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        // O_NOFOLLOW says ELOOP for a link under the name.
        const int cause = errno == ELOOP && links == Links::Refuse ? EINVAL : errno;
        if (why)
            *why = cause == EINVAL ? notRegularFileText() : std::strerror(cause);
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
    const int statusFlags = ::fcntl(fd, F_GETFL);
    if (statusFlags >= 0)
        ::fcntl(fd, F_SETFL, statusFlags & ~O_NONBLOCK);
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
