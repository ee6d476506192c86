#pragma once

#include <cstddef>
#include <string>

namespace testsupport {

// A full disk for tests: a file system of a fixed small size (a tmpfs) mounted at a fresh
// folder in a mount namespace of the calling thread's own, so no other process sees it
// (the programs this thread starts do). Making the namespace needs the right to (root, or
// unprivileged user namespaces in a process with one thread); without it the disk is not
// mounted and reason() says why.
class SmallDisk {
public:
    explicit SmallDisk(std::size_t bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }

private:
    std::string path_;
    std::string reason_;
    bool mounted_ = false;
};

} // namespace testsupport

// Ends the test as skipped when no small disk can be mounted here.
#define ORV_REQUIRE_SMALL_DISK(disk)                                                               \
    do {                                                                                           \
        if (!(disk).mounted())                                                                     \
            GTEST_SKIP() << "no small disk: " << (disk).reason();                                  \
    } while (false)
