#include "platform/SharedLibrary.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {

namespace {

std::string& errorText()
{
    static std::string text;
    return text;
}

void takeDlError()
{
    const char* e = ::dlerror();
    errorText() = e ? e : "";
}

bool readAt(int fd, void* into, size_t size, off_t offset)
{
    auto* bytes = static_cast<char*>(into);
    while (size > 0) {
        const ssize_t n = ::pread(fd, bytes, size, offset);
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}

// The end of the bytes the loader maps and the section table, by the ELF headers; 0 when
// the headers themselves are not whole.
template <typename Header, typename Segment>
unsigned long long contentsEnd(int fd, unsigned long long size)
{
    Header header {};
    if (size < sizeof header || !readAt(fd, &header, sizeof header, 0))
        return 0;
    unsigned long long end = sizeof header;
    if (header.e_shoff != 0)
        end = std::max<unsigned long long>(end,
            header.e_shoff + static_cast<unsigned long long>(header.e_shnum) * header.e_shentsize);
    const unsigned long long table
        = header.e_phoff + static_cast<unsigned long long>(header.e_phnum) * sizeof(Segment);
    if (header.e_phentsize != sizeof(Segment) || table > size)
        return std::max(end, table);
    std::vector<Segment> segments(header.e_phnum);
    if (!segments.empty()
        && !readAt(fd, segments.data(), segments.size() * sizeof(Segment),
            static_cast<off_t>(header.e_phoff)))
        return 0;
    end = std::max(end, table);
    for (const Segment& segment : segments)
        end = std::max<unsigned long long>(end, segment.p_offset + segment.p_filesz);
    return end;
}

// A library whose file ends before the contents its headers describe (an interrupted copy)
// would be mapped all the same, and the first touch of a missing page kills the process:
// it is named instead. What is no ELF file at all is left to the loader's own words.
bool isWhole(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true;
    struct stat status { };
    unsigned char ident[EI_NIDENT] {};
    bool whole = true;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        const auto size = static_cast<unsigned long long>(status.st_size);
        if (size < 4 || !readAt(fd, ident, std::min<size_t>(sizeof ident, size), 0)
            || std::memcmp(ident, ELFMAG, SELFMAG) != 0) {
            ::close(fd);
            return true;
        }
        unsigned long long end = 0;
        if (size >= EI_NIDENT && ident[EI_CLASS] == ELFCLASS64)
            end = contentsEnd<Elf64_Ehdr, Elf64_Phdr>(fd, size);
        else if (size >= EI_NIDENT && ident[EI_CLASS] == ELFCLASS32)
            end = contentsEnd<Elf32_Ehdr, Elf32_Phdr>(fd, size);
        if (end == 0 || end > size) {
            errorText() = "the library file is cut short (" + std::to_string(size) + " bytes"
                + (end > size ? " of " + std::to_string(end) : std::string()) + ")";
            whole = false;
        }
    }
    ::close(fd);
    return whole;
}

} // namespace

LibraryHandle loadLibrary(const std::string& absolutePath, Binding binding)
{
    if (absolutePath.empty() || absolutePath.front() != '/') {
        errorText() = "not an absolute library path: '" + absolutePath + "'";
        return nullptr;
    }
    if (!isWhole(absolutePath))
        return nullptr;
    LibraryHandle handle = ::dlopen(
        absolutePath.c_str(), (binding == Binding::Now ? RTLD_NOW : RTLD_LAZY) | RTLD_LOCAL);
    if (!handle)
        takeDlError();
    return handle;
}

void* resolveSymbol(LibraryHandle library, const std::string& name)
{
    if (!library)
        return nullptr;
    ::dlerror();
    void* address = ::dlsym(library, name.c_str());
    if (!address)
        takeDlError();
    return address;
}

bool freeLibrary(LibraryHandle library)
{
    if (!library)
        return false;
    if (::dlclose(library) != 0) {
        takeDlError();
        return false;
    }
    return true;
}

std::string lastLibraryError()
{
    return errorText();
}

} // namespace platform
