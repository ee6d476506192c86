#pragma once

#include <cstddef>

namespace platform {

// Fills the buffer from the system's random source, fit for keys. False when the source
// cannot give enough bytes; errno says why.
bool randomBytes(unsigned char* buffer, std::size_t count);

} // namespace platform
