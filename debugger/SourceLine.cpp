#include "debugger/SourceLine.h"

#include "core/OwnFolder.h"
#include "objfmt/ObjectPool.h"

#include <QFile>

#include <optional>

namespace {

// The sources are found by the names the program's debug records give, in the search
// folders: a FIFO or a device under such a name is not read.
std::optional<QByteArray> readSource(const std::string& path)
{
    QByteArray bytes;
    if (path.empty() || !readOwnFile(QFile::decodeName(path.c_str()), &bytes))
        return std::nullopt;
    return bytes;
}

// Lines split at each line feed; every other byte, a carriage return too, stays in its
// line, and the text after the last line feed is the last line.
std::vector<std::string> readLines(const QByteArray& bytes)
{
    std::vector<std::string> lines(1);
    for (const char c : bytes) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back().push_back(c);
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
    std::optional<QByteArray> f = readSource(name);
    for (size_t i = 0; !f && i < searchDirectories.size(); ++i)
        f = readSource(searchDirectories[i] + '/' + name);
    if (!f)
        f = readSource(locate(name));
    std::optional<std::vector<std::string>> lines;
    if (f)
        lines = readLines(*f);
    return cache.emplace(file, std::move(lines)).first->second;
}

std::string SourceLine::lineText(const InternedString* file, int line)
{
    const auto& lines = fileLines(file);
    if (lines && line >= 1 && size_t(line) <= lines->size())
        return (*lines)[size_t(line) - 1];
    return "File " + (file ? file->str() : std::string()) + " line " + std::to_string(line);
}
