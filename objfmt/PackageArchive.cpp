/*
 * Reads the member table of a package container and writes new containers from members that sit in
 * other files. Reading turns the table's headers into entries of members_ and leaves the members'
 * bytes on disk. Writing checks sizes and paths before it touches the disk, then lays down the
 * file header, the whole table and the bytes, in the order of members_. Both leave the stream in
 * file_ and its name in path_, which close and discard work on later.
 */
#include "objfmt/PackageArchive.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

using Header = std::array<unsigned char, PackageArchive::memberHeaderSize>;

// Each byte is widened before its shift, since a byte of 0x80 or more moved 24 places would
// overflow a signed int. The bytes 78 56 34 12 give 0x12345678 on a host of either byte order.
std::uint32_t readLe32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16
        | std::uint32_t(p[3]) << 24;
}

void writeLe32(unsigned char* p, std::uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

PackageMember decodeHeader(const Header& h, const std::string& sourcePath)
{
    PackageMember m;
    const auto* name = reinterpret_cast<const char*>(h.data());
    // The bound matters for a name that fills its field, which has no NUL to stop at.
    m.name.assign(name, strnlen(name, PackageArchive::nameFieldSize));
    m.offset = readLe32(&h[1024]);
    m.size = readLe32(&h[1028]);
    m.attributeFlag = h[1032];
    m.modificationTime = readLe32(&h[1036]);
    m.sourcePath = sourcePath;
    return m;
}

// The offset is passed in because m.offset is a position in the member's source, not in the new
// container. Zero-filling the header first pads the name and clears the three bytes after the
// flag, which decodeHeader skips.
Header encodeHeader(const PackageMember& m, std::uint32_t offset)
{
    Header h {};
    std::memcpy(h.data(), m.name.data(), std::min(m.name.size(), PackageArchive::nameFieldSize));
    writeLe32(&h[1024], offset);
    writeLe32(&h[1028], m.size);
    h[1032] = m.attributeFlag;
    writeLe32(&h[1036], m.modificationTime);
    return h;
}

// Compares the files themselves, so two spellings of one path match. An error, as when the output
// does not exist yet, counts as different.
bool sameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

} // namespace

PackageArchive::~PackageArchive()
{
    close();
}

void PackageArchive::append(PackageMember member)
{
    members_.push_back(std::move(member));
    ++count_;
}

int PackageArchive::open(std::FILE* stream, const std::string& path)
{
    // The stream already held may be passed again to reread its table; closing it here would leave
    // the caller's pointer dangling.
    if (file_ && file_ != stream)
        close();
    path_ = path;
    file_ = stream;
    members_.clear();
    count_ = 0;
    if (!stream)
        return Ok;

    unsigned char header[fileHeaderSize];
    if (std::fseek(stream, 0, SEEK_SET) != 0
        || std::fread(header, 1, sizeof header, stream) != sizeof header)
        return BadHeader;
    // Read as signed, a count of 0x80000000 or more turns negative and is refused below.
    const std::int32_t announced = static_cast<std::int32_t>(readLe32(header + 4));
    if (readLe32(header) != packageMagic || announced < 0)
        return BadHeader;

    // Nothing is allocated from the announced count, so one that is too large merely ends at the
    // first header that cannot be read.
    for (std::int32_t i = 0; i < announced; ++i) {
        Header h;
        if (std::fread(h.data(), 1, h.size(), stream) != h.size())
            return ShortTable;
        append(decodeHeader(h, path));
    }
    return Ok;
}

bool PackageArchive::addMember(const std::string& sourcePath, const std::string& name,
    std::uint32_t offset, std::uint32_t size, std::uint8_t attributeFlag,
    std::uint32_t modificationTime)
{
    // A NUL inside the name would cut it short when the table is read back.
    if (name.size() > maxNameLength || name.find('\0') != std::string::npos)
        return false;
    append({ name, offset, size, attributeFlag, modificationTime, sourcePath });
    return true;
}

int PackageArchive::fail(const char* format, const std::string& path)
{
    std::snprintf(message_, sizeof message_, format, path.c_str());
    return Failed;
}

int PackageArchive::write(const std::string& path)
{
    static const char writeError[] = "FATAL: write error on %s.\n";
    static const char readError[] = "FATAL: read error on %s.\n";

    // Every new offset must fit the table's 32-bit field.
    std::uint64_t end = fileHeaderSize + std::uint64_t(memberHeaderSize) * members_.size();
    // Summed in 64 bits: two members of 3 GiB each would wrap a 32-bit total and seem to fit.
    for (const PackageMember& m : members_)
        end += m.size;
    if (end > UINT32_MAX)
        return fail(writeError, path);
    for (const PackageMember& m : members_) {
        if (sameFile(m.sourcePath, path))
            return fail(writeError, path);
    }

    // Closing waits until the refusals are past, so a refused write leaves the open container as
    // it was. With path_ empty, a failed fopen leaves discard nothing to delete; once the file
    // exists, path_ names it and discard can remove a partial one.
    close();
    path_.clear();
    std::FILE* out = std::fopen(path.c_str(), "wb+");
    if (!out)
        return fail(writeError, path);
    file_ = out;
    path_ = path;

    unsigned char header[fileHeaderSize];
    writeLe32(header, magic_);
    writeLe32(header + 4, static_cast<std::uint32_t>(members_.size()));
    if (std::fwrite(header, 1, sizeof header, out) != sizeof header)
        return fail(writeError, path_);

    // With two members of 100 and 50 bytes the table ends at 8 + 2 * 1040 = 2088, so they start at
    // 2088 and 2188.
    std::uint32_t offset
        = static_cast<std::uint32_t>(fileHeaderSize + memberHeaderSize * members_.size());
    for (const PackageMember& m : members_) {
        const Header h = encodeHeader(m, offset);
        if (std::fwrite(h.data(), 1, h.size(), out) != h.size())
            return fail(writeError, path_);
        offset += m.size;
    }

    // The offsets in the table hold only because this pass keeps the same order and copies exactly
    // m.size bytes per member; a source that ends early is therefore an error.
    for (const PackageMember& m : members_) {
        std::FILE* in = std::fopen(m.sourcePath.c_str(), "rb");
        if (!in)
            return fail(readError, m.sourcePath);
        if (std::fseek(in, static_cast<long>(m.offset), SEEK_SET) != 0) {
            std::fclose(in);
            return fail(readError, m.sourcePath);
        }
        unsigned char piece[1024];
        for (std::uint32_t remaining = m.size; remaining > 0;) {
            const std::size_t n = std::min<std::size_t>(remaining, sizeof piece);
            if (std::fread(piece, 1, n, in) != n) {
                std::fclose(in);
                return fail(readError, m.sourcePath);
            }
            if (std::fwrite(piece, 1, n, out) != n) {
                std::fclose(in);
                return fail(writeError, m.sourcePath);
            }
            remaining -= static_cast<std::uint32_t>(n);
        }
        std::fclose(in);
    }
    // A full disk may show only when the buffered bytes go out.
    if (std::fflush(out) != 0)
        return fail(writeError, path_);
    return Ok;
}

int PackageArchive::close()
{
    if (!file_)
        return 0;
    // file_ is cleared first, so a second close, or the destructor's, does not close the stream
    // twice.
    std::FILE* f = file_;
    file_ = nullptr;
    return std::fclose(f);
}

void PackageArchive::discard()
{
    // Closed before the removal, since some platforms refuse to delete an open file. Clearing
    // path_ afterwards keeps a second call from deleting a file made there later.
    close();
    if (!path_.empty())
        std::remove(path_.c_str());
    path_.clear();
}
