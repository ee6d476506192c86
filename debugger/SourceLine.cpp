#include "debugger/SourceLine.h"

#include "objfmt/ObjectPool.h"

#include <cstdio>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File openForReading(const std::string& path)
{
    return File(path.empty() ? nullptr : std::fopen(path.c_str(), "rb"));
}

// Lines split at each line feed; every other byte, a carriage return too, stays in its
// line, and the text after the last line feed is the last line. A read that fails
// part-way keeps what was read.
std::vector<std::string> readLines(std::FILE* f)
{
    std::vector<std::string> lines(1);
    char block[1024];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0) {
        for (size_t i = 0; i < n; ++i) {
            if (block[i] == '\n')
                lines.emplace_back();
            else
                lines.back().push_back(block[i]);
        }
    }
    return lines;
}

} // namespace

std::string SourceLine::locate(const std::string&)
{
    return std::string();
}

const std::optional<std::vector<std::string>>& SourceLine::fileLines(const InternedString* file)
{
    const auto cached = cache.find(file);
    if (cached != cache.end())
        return cached->second;
    const std::string name = file ? file->str() : std::string();
    File f = openForReading(name);
    for (size_t i = 0; !f && i < searchDirectories.size(); ++i)
        f = openForReading(searchDirectories[i] + '/' + name);
    if (!f)
        f = openForReading(locate(name));
    std::optional<std::vector<std::string>> lines;
    if (f)
        lines = readLines(f.get());
    return cache.emplace(file, std::move(lines)).first->second;
}

std::string SourceLine::lineText(const InternedString* file, int line)
{
    const auto& lines = fileLines(file);
    if (lines && line >= 1 && size_t(line) <= lines->size())
        return (*lines)[size_t(line) - 1];
    return "File " + (file ? file->str() : std::string()) + " line " + std::to_string(line);
}
