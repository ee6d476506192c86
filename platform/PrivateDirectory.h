#pragma once

#include <string>

namespace platform {

// Makes a new folder below the parent that only this user may enter (mode 0700), named by
// the prefix and six random characters, and returns its path. No one else can have made
// it or put anything into it. Empty when it cannot be made; errno says why.
std::string makePrivateDirectory(const std::string& parent, const std::string& prefix);

} // namespace platform
