/*
 * Decides by probing the file system anew on each call, so a changed permission can change the
 * answer.
 */
#include "platform/WritableFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {

namespace {

bool isWritableFolder(const std::string& path)
{
    struct stat status { };
    // Creating entries in a folder takes search permission as well as write permission.
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)
        && ::access(path.c_str(), W_OK | X_OK) == 0;
}

std::string homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    // An unset or empty HOME falls back to the user database.
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return {};
}

} // namespace

std::string writableFolder(const std::string& installation, const std::string& name)
{
    const std::string inInstallation = installation + "/" + name;
    struct stat status { };
    const bool exists = ::stat(inInstallation.c_str(), &status) == 0;
    // A plain file of that name rules the installation out, even a writable one.
    if (exists ? isWritableFolder(inInstallation) : isWritableFolder(installation))
        return inInstallation;
    const std::string home = homeFolder();
    return home.empty() ? inInstallation : home + "/" + name;
}

} // namespace platform
