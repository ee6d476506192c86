#pragma once

#include <string>

namespace platform {

// Absolute path of the running program, or an empty text when the kernel does not tell.
std::string programPath();

} // namespace platform
