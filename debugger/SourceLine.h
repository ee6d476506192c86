#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

struct InternedString;

// The source lines an object-file listing shows beside the code, read once per file.
class SourceLine {
public:
    virtual ~SourceLine() = default;

    // A path to try last for a file found neither under its own name nor in a search
    // directory; empty when there is none.
    virtual std::string locate(const std::string& fileName);

    // The line (from 1) of the file, or "File <name> line <n>" when the file cannot be
    // read or has no such line.
    std::string lineText(const InternedString* file, int line);

    std::vector<std::string> searchDirectories;

private:
    // The file's lines, or nothing when it could not be opened; failures are kept too.
    const std::optional<std::vector<std::string>>& fileLines(const InternedString* file);

    std::map<const InternedString*, std::optional<std::vector<std::string>>> cache;
};
