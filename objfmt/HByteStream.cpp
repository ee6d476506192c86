#include "objfmt/HByteStream.h"

#include "core/HException.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <sys/stat.h>

HByteStream::HByteStream(uint32_t increment, uint32_t initialCapacity)
    : increment(increment)
    , buffer(allocateBuffer(initialCapacity))
    , dataEnd(buffer)
    , position(buffer)
    , capacityEnd(buffer + initialCapacity)
{
}

HByteStream::~HByteStream()
{
    std::free(buffer);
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

unsigned char* HByteStream::allocateBuffer(size_t capacity)
{
    auto* block = static_cast<unsigned char*>(std::malloc(capacity ? capacity : 1));
    if (!block)
        throw std::bad_alloc();
    return block;
}

void HByteStream::grow(size_t newCapacity)
{
    const size_t held = size();
    const size_t positionAt = positionOffset();
    // realloc moves a large buffer by remapping its pages: a stream of many megabytes grows
    // without a copy, and without the old and the new buffer in memory at once.
    auto* newBuffer = static_cast<unsigned char*>(std::realloc(buffer, newCapacity));
    if (!newBuffer)
        throw std::bad_alloc();
    buffer = newBuffer;
    dataEnd = buffer + held;
    position = buffer + positionAt;
    capacityEnd = buffer + newCapacity;
}

HFileInputByteStream::HFileInputByteStream(const std::string& fileName)
    : HByteStream(1024, 1024)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(fileName.c_str(), "rb"), std::fclose);
    if (!file)
        throw HException("can't open file " + fileName);
    // A directory or a device has no size to read whole.
    struct stat status { };
    if (fstat(fileno(file.get()), &status) != 0 || !S_ISREG(status.st_mode))
        throw HException("can't read file " + fileName);
    long size = -1;
    if (std::fseek(file.get(), 0, SEEK_END) == 0)
        size = std::ftell(file.get());
    if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0)
        throw HException("can't read file " + fileName);
    std::free(buffer);
    buffer = nullptr;
    buffer = allocateBuffer(static_cast<size_t>(size));
    position = buffer;
    dataEnd = capacityEnd = buffer + size;
    if (size
        && std::fread(buffer, 1, static_cast<size_t>(size), file.get())
            != static_cast<size_t>(size))
        throw HException("can't read file " + fileName);
}
