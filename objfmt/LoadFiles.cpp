#include "objfmt/LoadFiles.h"

#include "core/HException.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <sys/stat.h>

namespace {

// makeContiguous turns a span of addresses into one buffer; far-apart sections in a
// hostile or mistaken file must not make that an allocation of gigabytes. The
// devices' whole address space is 1 MiB.
constexpr uint64_t maximumContiguousSpan = 16u * 1024 * 1024;

class ContiguousLoadFileSection : public StandardLoadFileSection {
public:
    ContiguousLoadFileSection(uint32_t address, std::unique_ptr<uint8_t[]> bytes, uint32_t size)
        : StandardLoadFileSection("Contiguous section", address, size, bytes.get())
        , buffer(std::move(bytes))
    {
    }

private:
    std::unique_ptr<uint8_t[]> buffer;
};

uint64_t endOf(const LoadFileSectionInterface* section)
{
    return uint64_t(section->address()) + section->size();
}

} // namespace

StandardLoadFileSection::StandardLoadFileSection(
    const char* name, uint32_t address, uint32_t size, const uint8_t* data)
    : sectionName(name ? name : "")
    , sectionAddress(address)
    , sectionSize(size)
    , sectionData(data)
{
}

ExpandingLoadFileSection::ExpandingLoadFileSection(const char* name, uint32_t address)
    : StandardLoadFileSection(name, address, 0, nullptr)
{
}

uint8_t* ExpandingLoadFileSection::extend(uint32_t n)
{
    if (uint64_t(sectionSize) + n > UINT32_MAX)
        throw HException("load file section too large");
    try {
        buffer.resize(size_t(sectionSize) + n);
    } catch (const std::bad_alloc&) {
        throw HException("out of memory");
    }
    uint8_t* added = buffer.data() + sectionSize;
    sectionSize += n;
    sectionData = buffer.data();
    return added;
}

LoadFileSections::~LoadFileSections()
{
    clear();
}

void LoadFileSections::addSection(std::unique_ptr<LoadFileSectionInterface> section)
{
    first.push_back(section.get());
    section.release();
}

void LoadFileSections::addSection2(LoadFileSectionInterface* section)
{
    second.push_back(section);
}

void LoadFileSections::clear()
{
    for (LoadFileSectionInterface* section : first)
        delete section;
    first.clear();
}

LoadFileSectionInterface* LoadFileSections::find(uint32_t address, uint32_t length) const
{
    for (LoadFileSectionInterface* section : first) {
        if (section->address() <= address && endOf(section) >= uint64_t(address) + length)
            return section;
    }
    return nullptr;
}

uint64_t LoadFileSections::totalSize() const
{
    uint64_t total = 0;
    for (const LoadFileSectionInterface* section : first)
        total += section->size();
    return total;
}

uint64_t LoadFileSections::totalSize2() const
{
    uint64_t total = 0;
    for (const LoadFileSectionInterface* section : second)
        total += section->size();
    return total;
}

LoadFileSections& LoadFileInterface::sections()
{
    if (!sectionsRead) {
        if (!readSections())
            throw HException("cannot read sections from load file");
        sectionsRead = true;
    }
    return sectionLists;
}

void LoadFileInterface::makeContiguous(uint8_t fill)
{
    LoadFileSections::List& list = sectionLists.first;
    if (list.empty())
        return;
    uint32_t lowest = UINT32_MAX;
    uint64_t highest = 0;
    for (const LoadFileSectionInterface* section : list) {
        lowest = std::min(lowest, section->address());
        highest = std::max(highest, endOf(section));
    }
    if (highest == 0)
        return;
    const uint64_t span = highest - lowest;
    if (span > maximumContiguousSpan)
        throw HException("load file sections are too far apart to be made contiguous");
    std::unique_ptr<uint8_t[]> image(new uint8_t[span]);
    std::memset(image.get(), fill, span);
    for (const LoadFileSectionInterface* section : list) {
        if (section->size() != 0 && section->data())
            std::memcpy(
                image.get() + (section->address() - lowest), section->data(), section->size());
    }
    sectionLists.clear();
    sectionLists.addSection(
        std::make_unique<ContiguousLoadFileSection>(lowest, std::move(image), uint32_t(span)));
}

void LoadFileInterface::sortSections()
{
    auto byAddress = [](const LoadFileSectionInterface* a, const LoadFileSectionInterface* b) {
        return a->address() < b->address();
    };
    std::sort(sectionLists.first.begin(), sectionLists.first.end(), byAddress);
    std::sort(sectionLists.second.begin(), sectionLists.second.end(), byAddress);
}

BinaryLoadFile::BinaryLoadFile(const char* path)
{
    const std::string name = path ? path : "";
    std::FILE* file = std::fopen(name.c_str(), "rb");
    struct stat status;
    if (!file || fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) {
        if (file)
            std::fclose(file);
        throw HException("cannot open " + name);
    }
    // A section's size is 32 bits; nothing larger can be a program image.
    if (uint64_t(status.st_size) > UINT32_MAX) {
        std::fclose(file);
        throw HException("cannot read " + name);
    }
    size_t length = size_t(status.st_size);
    size_t got = 0;
    try {
        bytes.resize(length);
        got = length ? std::fread(bytes.data(), 1, length, file) : 0;
    } catch (const std::bad_alloc&) {
        std::fclose(file);
        throw HException("cannot read " + name);
    }
    std::fclose(file);
    if (got != length)
        throw HException("cannot read " + name);
}

void BinaryLoadFile::setLoadAddress(uint32_t address)
{
    if (address == loadAddress)
        return;
    sectionLists.clear();
    sectionsRead = false;
    loadAddress = address;
}

bool BinaryLoadFile::readSections()
{
    sectionLists.clear();
    sectionLists.addSection(std::make_unique<StandardLoadFileSection>(
        "data", loadAddress, uint32_t(bytes.size()), bytes.empty() ? nullptr : bytes.data()));
    return true;
}

LoadFileFactory::LoadFileFactory()
    : formatList {
        { "bin", "*.bin *.rom", "Binary" },
        { "ihex", "*.hex", "Intel Hex" },
        { "hex", "*.lst", "Hex" },
        { "tihex", "*.txt", "TI Hex" },
        { "srec", "*.s19 *.srec", "Motorola S-Record" },
    }
{
}

std::unique_ptr<LoadFileInterface> LoadFileFactory::create(const char* path, const char* format)
{
    if (!format)
        return nullptr;
    const std::string name = format;
    if (name == "bin")
        return std::make_unique<BinaryLoadFile>(path);
    if (name == "ihex")
        return std::make_unique<IntelHexLoadFile>(path);
    if (name == "hex")
        return std::make_unique<HexLoadFile>(path);
    if (name == "tihex")
        return std::make_unique<TIHexLoadFile>(path);
    if (name == "srec")
        return std::make_unique<SRecordLoadFile>(path);
    return nullptr;
}

const char* LoadFileFactory::formatOf(const char* path)
{
    if (!path)
        return nullptr;
    const std::string text = path;
    auto endsWith = [&text](const char* suffix) {
        const size_t n = std::strlen(suffix);
        return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
    };
    struct Rule {
        const char* format;
        const char* suffixes[4];
    };
    static const Rule rules[] = {
        { "bin", { ".bin", ".BIN", ".rom", ".ROM" } },
        { "ihex", { ".hex", ".HEX", nullptr, nullptr } },
        { "hex", { ".lst", ".LST", nullptr, nullptr } },
        { "tihex", { ".txt", ".TXT", nullptr, nullptr } },
        { "srec", { ".srec", ".SREC", ".s19", ".S19" } },
    };
    for (const Rule& rule : rules) {
        for (const char* suffix : rule.suffixes) {
            if (suffix && endsWith(suffix))
                return rule.format;
        }
    }
    return nullptr;
}
