#pragma once

#include <cstdint>
#include <string>

// A growable byte buffer: writers append records and strings to it, and the object-file
// reader walks the bytes of a file read whole into one.
class HByteStream {
public:
    HByteStream(uint32_t increment, uint32_t initialCapacity);
    virtual ~HByteStream();
    HByteStream(const HByteStream&) = delete;
    HByteStream& operator=(const HByteStream&) = delete;

    void putByte(unsigned char byte)
    {
        if (dataEnd == capacityEnd)
            grow(grownCapacity(0));
        *dataEnd++ = byte;
    }
    void putBytes(const void* bytes, uint32_t count);
    void grow(size_t newCapacity);

    const unsigned char* begin() const { return buffer; }
    const unsigned char* end() const { return dataEnd; }
    size_t size() const { return static_cast<size_t>(dataEnd - buffer); }
    size_t capacity() const { return static_cast<size_t>(capacityEnd - buffer); }
    size_t positionOffset() const { return static_cast<size_t>(position - buffer); }
    void setPositionOffset(size_t offset) { position = buffer + offset; }

protected:
    HByteStream() = default;
    size_t grownCapacity(size_t extra) const;
    // A buffer of that capacity, as grow and releaseBuffer handle it (sets mapped).
    unsigned char* allocateBuffer(size_t capacity);
    void releaseBuffer();

    uint32_t increment = 0;
    unsigned char* buffer = nullptr;
    unsigned char* dataEnd = nullptr;
    unsigned char* position = nullptr;
    unsigned char* capacityEnd = nullptr;
    // The buffer is a mapping of its own rather than a block of malloc's.
    bool mapped = false;
};

// The whole content of one file.
class HFileInputByteStream : public HByteStream {
public:
    explicit HFileInputByteStream(const std::string& fileName);
};
