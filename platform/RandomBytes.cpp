#include "platform/RandomBytes.h"

#include <cerrno>

#include <sys/random.h>

namespace platform {

bool randomBytes(unsigned char* buffer, std::size_t count)
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::getrandom(buffer + done, count - done, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += std::size_t(got);
    }
    return true;
}

} // namespace platform
