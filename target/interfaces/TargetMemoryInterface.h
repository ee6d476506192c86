#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One valid address range of a target memory; both ends inclusive.
struct TargetRange {
    uint32_t low;
    uint32_t high;
    uint32_t kind;
};

// The valid address ranges of a memory, kept ordered by low address.
class RangeList {
public:
    // Adds [min(a, b), max(a, b)] with kind 0. With merge, ranges of the same kind that
    // overlap or adjoin the new one are folded into it.
    void add(uint32_t a, uint32_t b, bool merge);
    // The first range in list order that holds both addresses; null when none does. The
    // pointer stays valid until the list changes.
    const TargetRange* findRange(uint32_t low, uint32_t high) const;
    const TargetRange* findAddress(uint32_t address) const { return findRange(address, address); }
    int count() const { return int(ranges.size()); }
    void clear() { ranges.clear(); }

    const TargetRange& at(int index) const { return ranges[size_t(index)]; }
    std::vector<TargetRange>::const_iterator begin() const { return ranges.begin(); }
    std::vector<TargetRange>::const_iterator end() const { return ranges.end(); }

private:
    std::vector<TargetRange> ranges;
};

// Values of 1 to 8 bytes in a byte buffer, in either byte order.
uint16_t getUint16Value(const uint8_t* buffer, uint32_t offset, bool bigEndian);
uint32_t getUint32Value(const uint8_t* buffer, uint32_t offset, bool bigEndian);
uint64_t getUint64Value(const uint8_t* buffer, uint32_t offset, bool bigEndian);
void putUint16Value(uint8_t* buffer, uint32_t offset, uint16_t value, bool bigEndian);
void putUint32Value(uint8_t* buffer, uint32_t offset, uint32_t value, bool bigEndian);
void putUint64Value(uint8_t* buffer, uint32_t offset, uint64_t value, bool bigEndian);
// size is 1 to 8; the value is unsigned.
uint64_t getUnsignedValue(const uint8_t* buffer, uint32_t offset, uint32_t size, bool bigEndian);
void putUnsignedValue(
    uint8_t* buffer, uint32_t offset, uint64_t value, uint32_t size, bool bigEndian);

// A bit field inside a size-byte value. Bit offsets count from the least significant bit
// with lsbNumbering, otherwise from the most significant one. Fields of 1 to 64 bits; an
// inserted value is cut to the field's width.
uint64_t extractBitField(const uint8_t* buffer, uint32_t offset, uint32_t size, uint32_t bitOffset,
    uint32_t bitLength, bool bigEndian, bool lsbNumbering);
void insertBitField(uint8_t* buffer, uint32_t offset, uint64_t value, uint32_t size,
    uint32_t bitOffset, uint32_t bitLength, bool bigEndian, bool lsbNumbering);

// The one way to target memory. A concrete memory supplies writeBytes and readBytes;
// every wider access, array, fill and verification is built on them here, in blocks
// staged on the stack, so none of these operations allocates.
class TargetMemoryInterface {
public:
    static constexpr uint32_t noLimit = 0xFFFFFFFFu;

    TargetMemoryInterface(uint32_t bigEndian, uint32_t addressSize, bool needsErase);
    virtual ~TargetMemoryInterface();
    TargetMemoryInterface(const TargetMemoryInterface&) = delete;
    TargetMemoryInterface& operator=(const TargetMemoryInterface&) = delete;

    virtual void writeBytes(uint32_t address, uint32_t count, const uint8_t* data) = 0;
    virtual void readBytes(uint32_t address, uint32_t count, uint8_t* out) = 0;
    // last is set on the final block of a download pass.
    virtual void downloadBlock(uint32_t address, uint32_t count, const uint8_t* data, bool last);
    virtual void downloadBytes(uint32_t address, uint32_t count, const uint8_t* data);
    virtual void uploadBytes(uint32_t address, uint32_t count, uint8_t* out);
    virtual void fillBytes(uint32_t address, uint32_t count, uint8_t value);
    // False at the first block that differs; true for a count of 0.
    virtual bool verifyBytes(uint32_t address, uint32_t count, const uint8_t* expected);
    virtual void beginErase();
    virtual void endErase();
    // Erases at least the request and reports what was erased (here: the request itself,
    // erasing nothing). The outputs may be null.
    virtual void eraseBytes(
        uint32_t address, uint32_t count, uint32_t* erasedStart, uint32_t* erasedCount);
    virtual void eraseAll();
    virtual bool needsErase() const;
    virtual void writeUint16s(uint32_t address, uint32_t count, const uint16_t* values);
    virtual void readUint16s(uint32_t address, uint32_t count, uint16_t* out);
    virtual void fillUint16s(uint32_t address, uint32_t count, uint16_t value);
    virtual void writeUint32s(uint32_t address, uint32_t count, const uint32_t* values);
    virtual void readUint32s(uint32_t address, uint32_t count, uint32_t* out);
    virtual void fillUint32s(uint32_t address, uint32_t count, uint32_t value);
    virtual void writeUint8(uint32_t address, uint8_t value);
    virtual uint8_t readUint8(uint32_t address);
    virtual void writeUint16(uint32_t address, uint16_t value);
    virtual uint16_t readUint16(uint32_t address);
    virtual void writeUint32(uint32_t address, uint32_t value);
    virtual uint32_t readUint32(uint32_t address);
    virtual void writeAddress(uint32_t address, uint64_t value);
    virtual uint64_t readAddress(uint32_t address);
    // size is 1 to 8 bytes; HException otherwise.
    virtual void writeUnsigned(uint32_t address, uint32_t size, uint64_t value);
    virtual uint64_t readUnsigned(uint32_t address, uint32_t size);
    virtual bool isBigEndian() const;
    // Whether [address, address + count - 1] lies inside the first range that holds the
    // address.
    virtual bool isValidRange(uint32_t address, uint32_t count) const;
    virtual const RangeList& ranges() const;
    // The largest blocks the callers hand over at once.
    virtual uint32_t transferBlockSize() const;
    virtual uint32_t writeBlockSize() const;
    virtual uint32_t readBlockSize() const;
    virtual uint32_t fillBlockSize() const;
    virtual uint32_t eraseBlockSize() const;
    virtual uint32_t verifyBlockSize() const;

    uint32_t addressSize() const { return addressSize_; }
    uint32_t addressDigits() const { return addressDigits_; }
    void setAddressDigits(uint32_t digits) { addressDigits_ = digits; }

protected:
    RangeList& rangeList() { return ranges_; }

private:
    uint32_t bigEndian_;
    uint32_t addressSize_;
    RangeList ranges_;
    bool needsErase_;
    uint32_t addressDigits_;
};
