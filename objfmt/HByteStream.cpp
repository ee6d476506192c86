#include "objfmt/HByteStream.h"

#include "core/HException.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

HByteStream::HByteStream(uint32_t increment, uint32_t initialCapacity)
    : increment(increment)
{
    buffer = allocateBuffer(initialCapacity);
    dataEnd = buffer;
    position = buffer;
    capacityEnd = buffer + initialCapacity;
}

HByteStream::~HByteStream()
{
    releaseBuffer();
    buffer = nullptr;
    dataEnd = nullptr;
    position = nullptr;
    capacityEnd = nullptr;
}

// A full buffer grows by its increment, and at least by its own size, so that a
// stream of many megabytes is copied a few times in all instead of once per increment.
size_t HByteStream::grownCapacity(size_t extra) const
{
    return std::max(capacity() + increment, 2 * capacity()) + extra;
}

void HByteStream::putBytes(const void* bytes, uint32_t count)
{
    if (static_cast<size_t>(capacityEnd - dataEnd) <= count)
        grow(grownCapacity(count));
    if (count)
        std::memcpy(dataEnd, bytes, count);
    dataEnd += count;
}

namespace {

// From this size on a buffer is a mapping of its own: it grows by moving its pages rather
// than by a copy (with the old and the new buffer in memory at once), and its memory goes
// back to the system when it is released, whatever the allocator keeps.
constexpr size_t mappedFrom = size_t(1) << 20;

unsigned char* mapBuffer(size_t capacity)
{
    void* block
        = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    return static_cast<unsigned char*>(block);
}

} // namespace

unsigned char* HByteStream::allocateBuffer(size_t capacity)
{
    mapped = capacity >= mappedFrom;
    if (mapped)
        return mapBuffer(capacity);
    auto* block = static_cast<unsigned char*>(std::malloc(capacity ? capacity : 1));
    if (!block)
        throw std::bad_alloc();
    return block;
}

void HByteStream::releaseBuffer()
{
    if (!buffer)
        return;
    if (mapped)
        munmap(buffer, capacity());
    else
        std::free(buffer);
}

void HByteStream::grow(size_t newCapacity)
{
    const size_t held = size();
    const size_t positionAt = positionOffset();
    unsigned char* newBuffer = nullptr;
    if (mapped) {
        void* moved = mremap(buffer, capacity(), newCapacity, MREMAP_MAYMOVE);
        if (moved == MAP_FAILED)
            throw std::bad_alloc();
        newBuffer = static_cast<unsigned char*>(moved);
    } else if (newCapacity >= mappedFrom) {
        newBuffer = mapBuffer(newCapacity);
        if (held)
            std::memcpy(newBuffer, buffer, held);
        std::free(buffer);
        mapped = true;
    } else {
        newBuffer = static_cast<unsigned char*>(std::realloc(buffer, newCapacity));
        if (!newBuffer)
            throw std::bad_alloc();
    }
    buffer = newBuffer;
    dataEnd = buffer + held;
    position = buffer + positionAt;
    capacityEnd = buffer + newCapacity;
}

HFileInputByteStream::HFileInputByteStream(const std::string& fileName)
    : HByteStream(1024, 1024)
{
    // Opened without waiting: a FIFO with no writer would otherwise hold the program.
    const int descriptor = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    std::unique_ptr<FILE, int (*)(FILE*)> file(
        descriptor < 0 ? nullptr : ::fdopen(descriptor, "rb"), std::fclose);
    if (!file) {
        if (descriptor >= 0)
            ::close(descriptor);
        throw HException("can't open file " + fileName);
    }
    // A directory or a device has no size to read whole.
    struct stat status { };
    if (fstat(fileno(file.get()), &status) != 0 || S_ISDIR(status.st_mode))
        throw HException("can't read file " + fileName);
    if (!S_ISREG(status.st_mode))
        throw HException("can't read file " + fileName + ": it is not a regular file");
    long size = -1;
    if (std::fseek(file.get(), 0, SEEK_END) == 0)
        size = std::ftell(file.get());
    if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0)
        throw HException("can't read file " + fileName);
    releaseBuffer();
    buffer = nullptr;
    buffer = allocateBuffer(static_cast<size_t>(size) ? static_cast<size_t>(size) : 1);
    position = buffer;
    dataEnd = capacityEnd = buffer + size;
    if (size
        && std::fread(buffer, 1, static_cast<size_t>(size), file.get())
            != static_cast<size_t>(size)) {
        if (std::ferror(file.get()))
            throw HException("can't read file " + fileName);
        throw HException(fileName + ": the file changed while it was read");
    }
    // A file that grew, or was cut and written again, while it was read.
    struct stat after { };
    if (fstat(fileno(file.get()), &after) != 0 || after.st_size != status.st_size
        || after.st_mtim.tv_sec != status.st_mtim.tv_sec
        || after.st_mtim.tv_nsec != status.st_mtim.tv_nsec)
        throw HException(fileName + ": the file changed while it was read");
}
