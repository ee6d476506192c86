#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// One entry of a package container: its table header and the file its bytes are copied
// from when a container is written.
struct PackageMember {
    // Up to 1024 bytes; the name field on disk is NUL-padded (and NUL-terminated unless the
    // name fills it).
    std::string name;
    // Where the bytes start in sourcePath.
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    // 1 when the file was writable by its owner as it was packed: installed, it is writable
    // again; 0 installs it read-only.
    std::uint8_t attributeFlag = 0;
    // Seconds since 1970-01-01 UTC, of the file the member was made from.
    std::uint32_t modificationTime = 0;
    std::string sourcePath;
};

// A container of named files (support packages, combined build outputs): an 8-byte
// header, a table of 1040-byte member headers and the members' bytes, all little-endian.
// Reading takes in the table only; users read a member's bytes at its recorded offset.
class PackageArchive {
public:
    static constexpr std::uint32_t packageMagic = 0x564BC3C8;
    static constexpr std::size_t fileHeaderSize = 8;
    static constexpr std::size_t memberHeaderSize = 1040;
    static constexpr std::size_t nameFieldSize = 1024;
    static constexpr std::size_t maxNameLength = nameFieldSize - 1;

    // Results of open and write.
    enum Result { Ok = 0, BadHeader = 1, ShortTable = 2, Failed = 3 };

    PackageArchive() = default;
    PackageArchive(const PackageArchive&) = delete;
    PackageArchive& operator=(const PackageArchive&) = delete;
    // Closes a stream still open; the file stays.
    ~PackageArchive();

    // Takes over a stream opened for binary reading (null: a container not made yet, which
    // is empty) and reads the table. Ok, BadHeader (short header, wrong magic, negative
    // count) or ShortTable (the members read so far stay). The stream stays open, after
    // the table.
    int open(std::FILE* stream, const std::string& path);
    // False, adding nothing, when the name does not fit the name field.
    bool addMember(const std::string& sourcePath, const std::string& name, std::uint32_t offset,
        std::uint32_t size, std::uint8_t attributeFlag, std::uint32_t modificationTime);
    // Writes a new container at path from the members, copying each one's bytes out of its
    // source, and keeps the new file open. Ok, or Failed with message() set. Refuses a path
    // that names a member's source, since creating the output truncates it.
    int write(const std::string& path);
    // The stream library's result of closing, or 0 when no stream was open.
    int close();
    // Closes the stream and deletes the container's file.
    void discard();

    const std::vector<PackageMember>& members() const { return members_; }
    std::uint32_t magic() const { return magic_; }
    std::int32_t count() const { return count_; }
    const std::string& path() const { return path_; }
    std::FILE* file() const { return file_; }
    const char* message() const { return message_; }

private:
    void append(PackageMember member);
    int fail(const char* format, const std::string& path);

    std::vector<PackageMember> members_;
    std::uint32_t magic_ = packageMagic;
    std::int32_t count_ = 0;
    std::string path_;
    std::FILE* file_ = nullptr;
    char message_[1024] = {};
};
