#pragma once

#include <string>

namespace platform {

// Creates the file with the contents, readable and writable by this user only (mode 0600),
// all at once: the file appears under its name only when it is complete, and an existing
// file is never replaced. False when it cannot be made; errno is EEXIST when the file was
// already there (made perhaps by another process meanwhile).
bool createPrivateFile(const std::string& path, const std::string& contents);

} // namespace platform
