// The uninstaller the installer hands over to after a removal: it removes the installer's
// own files and then the folders, each named by its arguments, that are empty by then, in
// the order given; no other folder, so a folder the installation did not make stays. The
// installer
// starts it from a copy in a private folder of the temporary folder, which it removes
// with the copy once it is done.
#include "installer/uninstaller/UninstallerMarker.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Kept in the program, where the installer looks for it before it hands over.
[[gnu::used]] const UninstallerMarker marker
    = { "KVxUnInstall", uninstallerMarkerMajor, uninstallerMarkerMinor };

bool isEmptyFolder(const fs::path& folder)
{
    std::error_code error;
    return fs::is_directory(folder, error) && fs::is_empty(folder, error) && !error;
}

} // namespace

int main(int argc, char** argv)
{
    int status = 0;
    std::vector<fs::path> folders;
    for (int i = 1; i < argc; ++i) {
        const fs::path file = fs::absolute(argv[i]);
        std::error_code error;
        const fs::file_status what = fs::symlink_status(file, error);
        if (fs::is_directory(what)) {
            folders.push_back(file);
            continue;
        }
        if (fs::exists(what) && !fs::remove(file, error)) {
            std::fprintf(stderr, "KVxUnInstall: cannot remove %s: %s\n", file.c_str(),
                error.message().c_str());
            status = 1;
        }
    }
    for (const fs::path& folder : folders) {
        std::error_code error;
        if (isEmptyFolder(folder))
            fs::remove(folder, error);
    }
    // The copy the installer made for the hand-over goes with its folder.
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error && self.parent_path().filename().string().rfind(handOverFolderPrefix, 0) == 0) {
        fs::remove(self, error);
        fs::remove(self.parent_path(), error);
    }
    return status;
}
