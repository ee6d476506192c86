#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// A library archive (.hza): an 8-byte header (magic, member count), a table of
// 72-byte member headers (64-byte name, offset, size) and the members' data back to
// back. Every integer is 32 bits, little-endian; there is no padding.
//
// The archive never looks inside a member. Member data is never held in memory: it
// is copied from each member's source file through one small buffer.

struct LibraryArchiveMember {
    static constexpr std::size_t nameSize = 64;

    // Exactly as in the member header: NUL-padded, no terminator when 64 bytes long.
    char name[nameSize] = {};
    // Position of the data within sourcePath (not within an archive being written).
    uint32_t offset = 0;
    uint32_t size = 0;
    std::string sourcePath;

    // The name as text: up to its first NUL or the end of the field.
    std::string nameText() const;
};

class LibraryArchive {
public:
    static constexpr uint32_t archiveMagic = 0x564BC3C8;
    static constexpr std::size_t headerSize = 8;
    static constexpr std::size_t memberHeaderSize = 72;

    enum Result {
        Ok = 0,
        BadHeader = 1, // short header, other magic or a negative count
        BadTableOfContents = 2, // fewer member headers than the count
        WriteFailed = 3, // message() tells why
    };

    LibraryArchive() = default;
    ~LibraryArchive() = default;
    LibraryArchive(const LibraryArchive&) = delete;
    LibraryArchive& operator=(const LibraryArchive&) = delete;

    // Reads the header and table of contents from a file opened for binary reading,
    // which the archive keeps open (and owns) until close() or discard(). No handle
    // stands for an archive that does not exist yet: it opens empty.
    int open(std::FILE* handle, const std::string& path);

    // Appends a member; a name of 64 bytes or more keeps its first 64 bytes.
    void addMember(
        const std::string& sourcePath, const std::string& name, uint32_t offset, uint32_t size);

    // The name field of the first member whose name equals the given one, ASCII letters
    // compared without regard to case; null when there is none. A name longer than the
    // field is compared by the 64 bytes a member of that name would keep. Writing a NUL
    // into the first byte marks the member as removed.
    char* findMember(const std::string& name);

    // Writes the whole archive to path, which it creates or cuts to zero length, and
    // keeps the file open until close(). Ok, or WriteFailed with message() set.
    int write(const std::string& path);
    // The same into a file opened for writing, which the archive then owns; path names
    // the archive in messages.
    int write(std::FILE* handle, const std::string& path);

    void close();
    // close(), then deletes the file named by path() and forgets the path.
    void discard();

    const std::vector<LibraryArchiveMember>& members() const { return memberList; }
    int32_t count() const { return static_cast<int32_t>(memberList.size()); }
    uint32_t magic() const { return magicWord; }
    const std::string& path() const { return archivePath; }
    // The text of the last failed write, ending in a newline.
    const std::string& message() const { return failure; }
    // What the last failed write failed on: the file it was reading (a member's source)
    // or writing (the archive), and why, in the system's words where it gave some.
    bool failedReading() const { return failureOnRead; }
    const std::string& failedPath() const { return failurePath; }
    const std::string& failureCause() const { return cause; }

private:
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };

    int fail(const char* format, const std::string& path, const std::string& why);
    int copyMemberData(std::FILE* out, const LibraryArchiveMember& member);

    std::vector<LibraryArchiveMember> memberList;
    uint32_t magicWord = archiveMagic;
    std::string archivePath;
    std::unique_ptr<std::FILE, FileCloser> file;
    std::string failure;
    bool failureOnRead = false;
    std::string failurePath;
    std::string cause;
};
