#include "tools/assembler/SearchFile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

std::string fullSourcePath(const std::string& path)
{
    std::string text = path;
    std::replace(text.begin(), text.end(), '\\', '/');
    std::error_code failure;
    std::filesystem::path absolute = std::filesystem::absolute(text, failure);
    if (failure)
        return text;
    return absolute.lexically_normal().generic_string();
}

FileHandle openInputFile(const std::string& path, bool binary)
{
    FileHandle file(std::fopen(path.c_str(), binary ? "rb" : "r"));
    struct stat status;
    if (file && (::fstat(fileno(file.get()), &status) != 0 || !S_ISREG(status.st_mode)))
        return nullptr;
    return file;
}

FileHandle SearchFile::find(const std::string& name, bool binary)
{
    for (const std::string& directory : directories) {
        std::string candidate = directory;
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
