#pragma once

#include "tools/assembler/FileHandle.h"

#include <string>
#include <vector>

// An ordered list of directories in which included files are looked for.
class SearchFile {
public:
    virtual ~SearchFile() = default;

    void add(const std::string& directory) { directories.push_back(directory); }
    // Tries each directory in order and returns the first file that opens, or null.
    // The full path of that file is kept in foundPath().
    FileHandle find(const std::string& name, bool binary);

    const std::string& foundPath() const { return found; }
    const std::vector<std::string>& list() const { return directories; }

private:
    std::vector<std::string> directories;
    std::string found;
};
