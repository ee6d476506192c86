#pragma once

#include <cstdio>
#include <string>

namespace platform {

// Opens a file for reading without waiting: a plain open of a FIFO waits until a writer
// comes, and a reader that needs the file's size or reads it whole would then refuse it
// all the same. Only a regular file is opened, through any link; anything else gives -1
// (or null) at once, with the cause in why: the system's words ("No such file or
// directory", "Is a directory") or notRegularFileText(). errno keeps the system's code of a
// failed open (ENOENT for a missing file) and is EINVAL for a file that is not regular.
// With links refused, a link under the name counts as no regular file: the product's own
// records are never read through one.
enum class Links { Follow, Refuse };
int openRegularFileDescriptor(
    const std::string& path, std::string* why = nullptr, Links links = Links::Follow);
std::FILE* openRegularFile(const std::string& path, std::string* why = nullptr);

// The cause given for a FIFO, a device or a socket.
const char* notRegularFileText();

} // namespace platform
