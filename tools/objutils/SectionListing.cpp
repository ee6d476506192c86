#include "tools/objutils/SectionListing.h"

#include "objfmt/ItemListing.h"
#include "objfmt/ObjectPool.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkObject.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/stat.h>

namespace {

constexpr uint32_t sectionKindMask = 0xF;
constexpr uint32_t sectionKindCode = 1;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Only regular files count: a directory of the same name is not the source.
File openSource(const std::string& path)
{
    if (path.empty())
        return nullptr;
    File file(std::fopen(path.c_str(), "r"));
    struct stat status { };
    if (file && (fstat(fileno(file.get()), &status) != 0 || !S_ISREG(status.st_mode)))
        file.reset();
    return file;
}

} // namespace

void SourceLine::addSearchDirectory(const std::string& dir)
{
    searchDirectories.push_back(internStdString(dir, 2));
}

std::string SourceLine::locateFile(const std::string&)
{
    return std::string();
}

const std::vector<std::string>* SourceLine::lines(const InternedString* file)
{
    auto found = files.find(file);
    if (found != files.end())
        return found->second ? &*found->second : nullptr;

    const std::string recorded = file->str();
    File handle = openSource(recorded);
    for (auto it = searchDirectories.begin(); !handle && it != searchDirectories.end(); ++it)
        handle = openSource((*it)->str() + "/" + recorded);
    if (!handle)
        handle = openSource(locateFile(recorded));
    if (!handle) {
        files.emplace(file, std::nullopt);
        return nullptr;
    }

    std::vector<std::string> result;
    std::string current;
    char block[1024];
    size_t count;
    while ((count = std::fread(block, 1, sizeof block, handle.get())) > 0) {
        for (size_t i = 0; i < count; ++i) {
            if (block[i] == '\n') {
                // Text mode: a line that ends in CR LF is the line without the CR.
                if (!current.empty() && current.back() == '\r')
                    current.pop_back();
                result.push_back(std::move(current));
                current.clear();
            } else {
                current += block[i];
            }
        }
        result.reserve(result.size() + 100);
    }
    result.push_back(std::move(current));
    auto stored = files.emplace(file, std::move(result)).first;
    return &*stored->second;
}

std::string SourceLine::line(const InternedString* file, int n)
{
    const std::vector<std::string>* text = lines(file);
    if (text && n >= 1 && static_cast<size_t>(n) <= text->size())
        return (*text)[static_cast<size_t>(n) - 1];
    return "File " + file->str() + " line " + std::to_string(n);
}

std::string DumpSections::addressText(uint32_t address) const
{
    return listingAddressText(address, addressWidth);
}

void DumpSections::dump(ZelkModule* module, SourceLine* sourceLines, bool allBytes, bool profiling)
{
    for (const auto& [name, section] : module->sections) {
        emitLine(std::string(), -1, 0);
        const uint32_t kind = section->flags & sectionKindMask;
        emitLine(sectionListingHeading(section->flags, name->str()), -1, 0);
        for (ZelkFragment* fragment : section->fragments) {
            emitLine(std::string(), -1, 0);
            for (ZelkInsn* item : fragment->items) {
                // Items of the second instruction record are the linker's own copies.
                if (item->hidden)
                    continue;
                dumpItem(kind == sectionKindCode, item, sourceLines, allBytes, profiling);
            }
        }
    }
}

void DumpSections::dumpItem(
    bool isCode, ZelkInsn* item, SourceLine* sourceLines, bool allBytes, bool profiling)
{
    std::string text;
    bool isSource = false;
    auto* locus = dynamic_cast<ZelkLocus*>(item);
    if (sourceLines && locus && locus->file && locus->file->fileName) {
        if (showLineNumbers) {
            char number[32];
            std::snprintf(number, sizeof number, "%4d: ", locus->line);
            text = number;
        }
        text += sourceLines->line(locus->file->fileName, locus->line);
        isSource = true;
    } else {
        text = item->listingText();
    }

    if (isSource != lastWasSource)
        emitLine(std::string(), -1, 0);
    lastWasSource = isSource;

    const int32_t total = std::max<int32_t>(item->byteCount(), 0);
    std::string line;
    if (!isSource) {
        if (item->address < 0) {
            line.assign(22, ' ');
        } else {
            appendItemCodeColumns(line, *item, profiling, showAddresses, addressWidth);
        }
    }
    line += "  ";
    appendExpandingTabs(line, text);
    if (isCode)
        emitLine(line, item->address, item->byteCount());
    else
        emitLine(line, -1, 0);

    if (allBytes && total > listingBytesPerLine) {
        for (int32_t offset = listingBytesPerLine; offset < total; offset += listingBytesPerLine) {
            // An unplaced item has no address to count from: blanks of the same width.
            std::string more = item->address < 0
                ? std::string(addressText(0).size(), ' ')
                : addressText(static_cast<uint32_t>(item->address) + static_cast<uint32_t>(offset));
            appendListingBytes(more, *item, offset, std::min(total, offset + listingBytesPerLine));
            emitLine(more, -1, 0);
        }
    }
}
