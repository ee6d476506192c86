/*
 * Turns names into normalised full paths and opens the first match along an ordered directory
 * list; find() opens through openInputFile() and keeps the fullSourcePath() of its hit.
 */
#include "tools/assembler/SearchFile.h"

#include "platform/RegularFile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

std::string fullSourcePath(const std::string& path)
{
    std::string text = path;
    std::replace(text.begin(), text.end(), '\\', '/');
    std::error_code failure;
    std::filesystem::path absolute = std::filesystem::absolute(text, failure);
    if (failure)
        return text;
    // Purely textual: "a/./b/../c" ends in "a/c", and links on disk are not followed.
    return absolute.lexically_normal().generic_string();
}

FileHandle openInputFile(const std::string& path, bool)
{
    return FileHandle(platform::openRegularFile(path));
}

FileHandle SearchFile::find(const std::string& name, bool binary)
{
    for (const std::string& directory : directories) {
        std::string candidate = directory;
        // An empty directory adds no slash, so the name is tried as given.
        if (!candidate.empty() && candidate.back() != '/' && candidate.back() != '\\')
            candidate += '/';
        candidate += name;
        FileHandle file = openInputFile(candidate, binary);
        if (file) {
            found = fullSourcePath(candidate);
            return file;
        }
    }
    return nullptr;
}
