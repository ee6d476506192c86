#pragma once

#include <cstdio>
#include <memory>
#include <string>

struct FileCloser {
    void operator()(std::FILE* file) const
    {
        if (file)
            std::fclose(file);
    }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// The path made absolute against the current directory, with every backslash turned
// into a forward slash: the form in which sources are named in dependency lists and
// debug records.
std::string fullSourcePath(const std::string& path);

// Opens a source file for reading. Only regular files count, and without waiting: a
// directory (which fopen accepts on this host) or a device would never read as a source,
// and a FIFO would hold the assembler until a writer came. On this host text and binary
// reads are the same.
FileHandle openInputFile(const std::string& path, bool binary);
