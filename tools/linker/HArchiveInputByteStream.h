#pragma once

#include "objfmt/HByteStream.h"

#include <cstdint>
#include <cstdio>
#include <string>

struct LibraryArchiveMember;

// The bytes of one archive member, read from the archive's open file. The member's
// offset and size come from the archive and are checked against the file's length
// before anything is read or allocated.
class HArchiveInputByteStream : public HByteStream {
public:
    // Throws HException "read error on <archive path>" when the member does not lie
    // within the file or the file ends early.
    HArchiveInputByteStream(
        std::FILE* file, const std::string& archivePath, const LibraryArchiveMember& member);
};
