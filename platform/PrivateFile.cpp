#include "platform/PrivateFile.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool createPrivateFile(const std::string& path, const std::string& contents)
{
    // Written under a temporary name beside the target, then linked to its name: link
    // refuses an existing name, so two processes making the file at once cannot mix
    // their contents, and nobody sees it half written.
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    bool written = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    std::size_t done = 0;
    while (written && done < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            written = false;
        else
            done += std::size_t(n);
    }
    if (written)
        written = ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && ::link(temporary.c_str(), path.c_str()) != 0) {
        written = false;
        error = errno;
    }
    ::unlink(temporary.c_str());
    errno = error;
    return written;
}

} // namespace platform
