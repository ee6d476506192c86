#pragma once

#include <cstddef>
#include <string>

namespace platform {

// A regular file mapped read-only into memory, for a reader that walks it once from start
// to end: the pages it has passed can be given back, so a large file costs the process
// only the stretch being read and not its whole size. A page given back and read again is
// read again from the file, so a pointer into the file stays good.
//
// A file that another process cuts while it is mapped would kill the reader when it reaches
// the missing pages. While one file is mapped, such a fault is caught instead: the rest of the
// mapping then reads as zeros, and changed() says the file was cut. changed() also tells a
// file that grew or was written to since it was mapped, so the reader's result is thrown
// away rather than trusted.
class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // False when the file cannot be opened, is not a regular file, is empty, or another
    // file is mapped in this process already.
    bool open(const std::string& path);
    const unsigned char* begin() const { return data; }
    const unsigned char* end() const { return data + length; }
    // Gives back the whole pages below position (a pointer into the file).
    void releaseBefore(const unsigned char* position);
    // True when the file was cut, grew or was written to since open.
    bool changed() const;

private:
    unsigned char* data = nullptr;
    size_t length = 0;
    size_t released = 0;
    int descriptor = -1;
    long long size = 0;
    long long modifiedSeconds = 0;
    long modifiedNanoseconds = 0;
};

} // namespace platform
