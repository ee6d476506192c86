/*
 * Checks a member's range against the archive's real length, then copies the member into the
 * stream's own buffer, so the file is not needed afterwards.
 */
#include "tools/linker/HArchiveInputByteStream.h"

#include "core/HException.h"
#include "objfmt/archive/LibraryArchive.h"

#include <sys/stat.h>

HArchiveInputByteStream::HArchiveInputByteStream(
    std::FILE* file, const std::string& archivePath, const LibraryArchiveMember& member)
    : HByteStream(1024, 1024)
{
    const std::string failure = "read error on " + archivePath;
    struct stat status { };
    if (!file || fstat(fileno(file), &status) != 0 || status.st_size < 0)
        throw HException(failure);
    const uint64_t length = static_cast<uint64_t>(status.st_size);
    // Added in 64 bits so that the sum cannot wrap: 0xFFFFFFF0 + 0x20 stays beyond the file's end
    // instead of becoming 0x10.
    if (static_cast<uint64_t>(member.offset) + member.size > length)
        throw HException(failure);
    if (member.size > capacity())
        grow(member.size + 1);
    if (std::fseek(file, static_cast<long>(member.offset), SEEK_SET) != 0)
        throw HException(failure);
    unsigned char block[1024];
    uint32_t remaining = member.size;
    while (remaining > 0) {
        // A member of 2500 bytes is read as 1024, 1024 and 452.
        const uint32_t wanted = remaining < sizeof block ? remaining : uint32_t(sizeof block);
        if (std::fread(block, 1, wanted, file) != wanted)
            throw HException(failure);
        putBytes(block, wanted);
        remaining -= wanted;
    }
}
