#include "platform/PrivateDirectory.h"

#include <cstdlib>

namespace platform {

std::string makePrivateDirectory(const std::string& parent, const std::string& prefix)
{
    std::string pattern = parent;
    if (pattern.empty() || pattern.back() != '/')
        pattern += '/';
    pattern += prefix + "XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return {};
    return pattern;
}

} // namespace platform
