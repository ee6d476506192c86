#include "platform/ProgramPath.h"

#include <climits>
#include <unistd.h>

namespace platform {

std::string programPath()
{
    char buffer[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    return std::string(buffer, static_cast<size_t>(n));
}

} // namespace platform
