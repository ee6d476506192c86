#pragma once

#include <string>

namespace platform {

// Where the program keeps the user's own files of a kind (new projects, targets): the
// folder of that name in the installation when the user may write there (it exists and is
// writable, or it can be made in a writable installation folder); otherwise, as for a
// system-wide installation, the folder of that name in the user's home. Nothing is made.
std::string writableFolder(const std::string& installation, const std::string& name);

} // namespace platform
