#include "objfmt/archive/LibraryArchive.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

uint32_t readWord(const unsigned char* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8
        | static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void putWord(unsigned char* bytes, uint32_t value)
{
    bytes[0] = static_cast<unsigned char>(value);
    bytes[1] = static_cast<unsigned char>(value >> 8);
    bytes[2] = static_cast<unsigned char>(value >> 16);
    bytes[3] = static_cast<unsigned char>(value >> 24);
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::size_t fieldLength(const char* field)
{
    return static_cast<std::size_t>(
        std::find(field, field + LibraryArchiveMember::nameSize, '\0') - field);
}

std::string systemCause()
{
    return errno != 0 ? std::strerror(errno) : "an unknown error";
}

// Why a read of a member's bytes came short: the system's error, or the file's end.
std::string readCause(std::FILE* source)
{
    return source && std::ferror(source) ? systemCause() : "the file ends before the member";
}

struct SourceCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

std::string LibraryArchiveMember::nameText() const
{
    return std::string(name, fieldLength(name));
}

int LibraryArchive::open(std::FILE* handle, const std::string& path)
{
    archivePath = path;
    memberList.clear();
    file.reset(handle);
    if (!handle)
        return Ok;

    unsigned char header[headerSize];
    if (std::fseek(handle, 0, SEEK_SET) != 0
        || std::fread(header, 1, headerSize, handle) != headerSize)
        return BadHeader;
    magicWord = readWord(header);
    int32_t storedCount = static_cast<int32_t>(readWord(header + 4));
    if (magicWord != archiveMagic || storedCount < 0)
        return BadHeader;

    // The count is not trusted for an allocation: headers are read one at a time, so a
    // count far beyond the file's size ends at the first short read.
    for (int32_t i = 0; i < storedCount; ++i) {
        unsigned char entry[memberHeaderSize];
        if (std::fread(entry, 1, memberHeaderSize, handle) != memberHeaderSize)
            return BadTableOfContents;
        const char* name = reinterpret_cast<const char*>(entry);
        addMember(
            path, std::string(name, fieldLength(name)), readWord(entry + 64), readWord(entry + 68));
    }
    return Ok;
}

void LibraryArchive::addMember(
    const std::string& sourcePath, const std::string& name, uint32_t offset, uint32_t size)
{
    LibraryArchiveMember member;
    std::memcpy(member.name, name.data(), std::min(name.size(), LibraryArchiveMember::nameSize));
    member.offset = offset;
    member.size = size;
    member.sourcePath = sourcePath;
    memberList.push_back(std::move(member));
}

char* LibraryArchive::findMember(const std::string& name)
{
    // A member added under this name keeps only its first 64 bytes.
    std::size_t length = std::min(name.size(), LibraryArchiveMember::nameSize);
    for (LibraryArchiveMember& member : memberList) {
        std::size_t memberLength = fieldLength(member.name);
        // An emptied name marks a member already removed.
        if (memberLength == 0 || memberLength != length)
            continue;
        bool same = true;
        for (std::size_t i = 0; i < length && same; ++i)
            same = lowerAscii(member.name[i]) == lowerAscii(name[i]);
        if (same)
            return member.name;
    }
    return nullptr;
}

int LibraryArchive::fail(const char* format, const std::string& path, const std::string& why)
{
    failure = format;
    failure.replace(failure.find("%s"), 2, path);
    failureOnRead = std::strstr(format, "read") != nullptr;
    failurePath = path;
    cause = why;
    return WriteFailed;
}

int LibraryArchive::write(const std::string& path)
{
    std::FILE* handle = std::fopen(path.c_str(), "w+b");
    if (!handle) {
        archivePath = path;
        file.reset();
        return fail("FATAL: can't create %s.\n", path, systemCause());
    }
    return write(handle, path);
}

int LibraryArchive::write(std::FILE* handle, const std::string& path)
{
    archivePath = path;
    failure.clear();
    file.reset(handle);

    unsigned char header[headerSize];
    putWord(header, magicWord);
    putWord(header + 4, static_cast<uint32_t>(memberList.size()));
    if (std::fwrite(header, 1, headerSize, file.get()) != headerSize)
        return fail("FATAL: write error on %s.\n", path, systemCause());

    // Offsets are 32 bits: an archive whose data would reach past 4 GB cannot be written.
    uint64_t offset = headerSize + memberHeaderSize * static_cast<uint64_t>(memberList.size());
    for (const LibraryArchiveMember& member : memberList) {
        if (offset + member.size > UINT32_MAX)
            return fail("FATAL: write error on %s.\n", path, "the archive would exceed 4 GB");
        unsigned char entry[memberHeaderSize];
        std::memcpy(entry, member.name, LibraryArchiveMember::nameSize);
        putWord(entry + 64, static_cast<uint32_t>(offset));
        putWord(entry + 68, member.size);
        if (std::fwrite(entry, 1, memberHeaderSize, file.get()) != memberHeaderSize)
            return fail("FATAL: write error on %s.\n", path, systemCause());
        offset += member.size;
    }

    for (const LibraryArchiveMember& member : memberList) {
        int result = copyMemberData(file.get(), member);
        if (result != Ok)
            return result;
    }
    // Buffered data may only fail to reach the disk here.
    if (std::fflush(file.get()) != 0)
        return fail("FATAL: write error on %s.\n", path, systemCause());
    return Ok;
}

int LibraryArchive::copyMemberData(std::FILE* out, const LibraryArchiveMember& member)
{
    errno = 0;
    std::unique_ptr<std::FILE, SourceCloser> source(std::fopen(member.sourcePath.c_str(), "rb"));
    if (!source || std::fseek(source.get(), static_cast<long>(member.offset), SEEK_SET) != 0)
        return fail("FATAL: read error on %s.\n", member.sourcePath, systemCause());
    char buffer[1024];
    uint32_t remaining = member.size;
    while (remaining > 0) {
        std::size_t chunk = std::min<std::size_t>(remaining, sizeof buffer);
        if (std::fread(buffer, 1, chunk, source.get()) != chunk)
            return fail("FATAL: read error on %s.\n", member.sourcePath, readCause(source.get()));
        if (std::fwrite(buffer, 1, chunk, out) != chunk)
            return fail("FATAL: write error on %s.\n", archivePath, systemCause());
        remaining -= static_cast<uint32_t>(chunk);
    }
    return Ok;
}

void LibraryArchive::close()
{
    file.reset();
}

void LibraryArchive::discard()
{
    close();
    if (!archivePath.empty())
        std::remove(archivePath.c_str());
    archivePath.clear();
}
