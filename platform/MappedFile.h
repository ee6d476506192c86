#pragma once

#include <cstddef>
#include <string>

namespace platform {

// A regular file mapped read-only into memory, for a reader that walks it once from start
// to end: the pages it has passed can be given back, so a large file costs the process
// only the stretch being read and not its whole size. A page given back and read again is
// read again from the file, so a pointer into the file stays good.
class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // False when the file cannot be opened, is not a regular file or is empty.
    bool open(const std::string& path);
    const unsigned char* begin() const { return data; }
    const unsigned char* end() const { return data + length; }
    // Gives back the whole pages below position (a pointer into the file).
    void releaseBefore(const unsigned char* position);

private:
    unsigned char* data = nullptr;
    size_t length = 0;
    size_t released = 0;
};

} // namespace platform
