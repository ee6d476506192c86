#pragma once

#include <string>
#include <vector>

namespace platform {

// Replaces the running program by the program at the path (taken as it is, never searched
// on PATH), started in the working directory with the argument vector, whose first item
// becomes the new program's argv[0]. Every item reaches it as one argument; no shell is
// involved. Returns only when the replacement failed, with the system's reason.
std::string replaceProcess(const std::string& program, const std::vector<std::string>& arguments,
    const std::string& workingDirectory);

} // namespace platform
