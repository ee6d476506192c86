// Stands in for the uninstaller: it carries the marker the installer checks, removes
// nothing, and appends to the file named by ORV_UNINSTALLER_RECORD how it was started:
// its own path, the mode of its folder, its working directory and each argument, one per
// line, then a line "end".
#include "installer/uninstaller/UninstallerMarker.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[gnu::used]] const UninstallerMarker marker
    = { "KVxUnInstall", uninstallerMarkerMajor, uninstallerMarkerMinor };

} // namespace

int main(int argc, char** argv)
{
    const char* recordFile = std::getenv("ORV_UNINSTALLER_RECORD");
    if (!recordFile)
        return 2;
    FILE* record = std::fopen(recordFile, "a");
    if (!record)
        return 2;
    char self[PATH_MAX] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0)
        self[n] = '\0';
    char folder[PATH_MAX] = {};
    std::snprintf(folder, sizeof folder, "%s", self);
    if (char* slash = std::strrchr(folder, '/'))
        *slash = '\0';
    struct stat status { };
    ::stat(folder, &status);
    char cwd[PATH_MAX] = {};
    if (!::getcwd(cwd, sizeof cwd))
        cwd[0] = '\0';
    std::fprintf(record, "self %s\nmode %o\ncwd %s\n", self, unsigned(status.st_mode & 07777), cwd);
    for (int i = 0; i < argc; ++i)
        std::fprintf(record, "arg %s\n", argv[i]);
    std::fprintf(record, "end\n");
    std::fclose(record);
    return 0;
}
