// Feeds arbitrary bytes to the archive reader as a file, then copies what it read
// into a new archive: the copy must end in a result, never in a crash, whatever the
// offsets and sizes in the table of contents say.
#include "objfmt/archive/LibraryArchive.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

char scratchName[] = "/tmp/archive_reader_fuzzXXXXXX";

void removeScratch()
{
    std::remove(scratchName);
}

const std::string& scratchPath()
{
    static const std::string path = [] {
        int fd = ::mkstemp(scratchName);
        if (fd >= 0) {
            ::close(fd);
            std::atexit(removeScratch);
        }
        return std::string(scratchName);
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = scratchPath();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    LibraryArchive archive;
    int result = archive.open(std::fopen(path.c_str(), "rb"), path);
    if (result != LibraryArchive::Ok && result != LibraryArchive::BadHeader
        && result != LibraryArchive::BadTableOfContents)
        std::abort();
    if (result != LibraryArchive::Ok)
        return 0;
    for (const LibraryArchiveMember& member : archive.members())
        archive.findMember(member.nameText());

    LibraryArchive copy;
    copy.open(nullptr, "");
    for (const LibraryArchiveMember& member : archive.members())
        copy.addMember(member.sourcePath, member.nameText(), member.offset, member.size);
    result = copy.write("/dev/null");
    if (result != LibraryArchive::Ok && result != LibraryArchive::WriteFailed)
        std::abort();
    return 0;
}
