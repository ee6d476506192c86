#include "platform/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

MappedFile::~MappedFile()
{
    if (data)
        ::munmap(data, length);
}

bool MappedFile::open(const std::string& path)
{
    if (data)
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status { };
    void* mapped = MAP_FAILED;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        length = static_cast<size_t>(status.st_size);
        mapped = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
    }
    ::close(fd);
    if (mapped == MAP_FAILED) {
        length = 0;
        return false;
    }
    data = static_cast<unsigned char*>(mapped);
    ::madvise(data, length, MADV_SEQUENTIAL);
    return true;
}

void MappedFile::releaseBefore(const unsigned char* position)
{
    if (!data || position <= data)
        return;
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    size_t offset = static_cast<size_t>(position - data);
    if (offset > length)
        offset = length;
    offset -= offset % page;
    if (offset <= released)
        return;
    ::madvise(data + released, offset - released, MADV_DONTNEED);
    released = offset;
}

} // namespace platform
