/*
 * Makes a fresh folder, moves the calling thread into a mount namespace of its own and mounts a
 * tmpfs of the asked size on the folder. A step that fails stores its reason and ends the
 * constructor early, so the object exists but stays unmounted. The destructor undoes only the
 * steps that were reached.
 */
#include "testsupport/SmallDisk.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {

namespace {

bool ownMountNamespace(std::string& reason)
{
    if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        reason = std::string("unshare: ") + std::strerror(errno);
        return false;
    }
    // Mounts made from here on must not reach the namespace this one was copied from.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        reason = std::string("making mounts private: ") + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace

SmallDisk::SmallDisk(std::size_t bytes)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/small-disk-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        reason_ = std::string("mkdtemp: ") + std::strerror(errno);
        return;
    }
    path_ = pattern;
    if (!ownMountNamespace(reason_))
        return;
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    if (::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        reason_ = std::string("mount: ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
}

SmallDisk::~SmallDisk()
{
    // A lazy unmount succeeds even while a file on the disk is open, so rmdir then finds the empty
    // folder beneath.
    if (mounted_)
        ::umount2(path_.c_str(), MNT_DETACH);
    if (!path_.empty())
        ::rmdir(path_.c_str());
}

} // namespace testsupport
