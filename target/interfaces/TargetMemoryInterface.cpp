#include "target/interfaces/TargetMemoryInterface.h"

#include "core/HException.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t arrayBlock = 256;
constexpr uint32_t verifyBlock = 1024;

bool contains(const TargetRange& r, uint32_t address)
{
    return r.low <= address && address <= r.high;
}

void checkSize(uint32_t size)
{
    if (size < 1 || size > 8)
        throw HException("invalid target access size " + std::to_string(size));
}

// The mask of the low n bits, for n up to 64.
uint64_t lowBits(uint32_t n)
{
    return n >= 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1;
}

uint32_t fieldShift(uint32_t size, uint32_t bitOffset, uint32_t bitLength, bool lsbNumbering)
{
    if (lsbNumbering)
        return bitOffset;
    const uint32_t bits = size * 8;
    return bits - (bitOffset % bits) - bitLength;
}

uint64_t shiftRight(uint64_t v, uint32_t n)
{
    return n >= 64 ? 0 : v >> n;
}

uint64_t shiftLeft(uint64_t v, uint32_t n)
{
    return n >= 64 ? 0 : v << n;
}

} // namespace

// ---- RangeList

void RangeList::add(uint32_t a, uint32_t b, bool merge)
{
    TargetRange added { std::min(a, b), std::max(a, b), 0 };
    if (merge) {
        bool changed = true;
        while (changed) {
            changed = false;
            for (auto it = ranges.begin(); it != ranges.end(); ++it) {
                if (it->kind != added.kind)
                    continue;
                const bool overlaps = contains(*it, added.low) || contains(*it, added.high)
                    || (added.low <= it->low && it->high <= added.high);
                if (overlaps) {
                    added.low = std::min(added.low, it->low);
                    added.high = std::max(added.high, it->high);
                    ranges.erase(it);
                    changed = true;
                    break;
                }
            }
        }
        changed = true;
        while (changed) {
            changed = false;
            for (auto it = ranges.begin(); it != ranges.end(); ++it) {
                if (it->kind != added.kind)
                    continue;
                if (added.high < 0xFFFFFFFFu && it->low == added.high + 1) {
                    added.high = it->high;
                } else if (added.low > 0 && it->high == added.low - 1) {
                    added.low = it->low;
                } else {
                    continue;
                }
                ranges.erase(it);
                changed = true;
                break;
            }
        }
    }
    auto at = std::find_if(
        ranges.begin(), ranges.end(), [&](const TargetRange& r) { return r.low >= added.low; });
    ranges.insert(at, added);
}

const TargetRange* RangeList::findRange(uint32_t low, uint32_t high) const
{
    for (const TargetRange& r : ranges)
        if (contains(r, low) && contains(r, high))
            return &r;
    return nullptr;
}

// ---- Byte order

uint16_t getUint16Value(const uint8_t* buffer, uint32_t offset, bool bigEndian)
{
    return uint16_t(getUnsignedValue(buffer, offset, 2, bigEndian));
}

uint32_t getUint32Value(const uint8_t* buffer, uint32_t offset, bool bigEndian)
{
    return uint32_t(getUnsignedValue(buffer, offset, 4, bigEndian));
}

uint64_t getUint64Value(const uint8_t* buffer, uint32_t offset, bool bigEndian)
{
    return getUnsignedValue(buffer, offset, 8, bigEndian);
}

void putUint16Value(uint8_t* buffer, uint32_t offset, uint16_t value, bool bigEndian)
{
    putUnsignedValue(buffer, offset, value, 2, bigEndian);
}

void putUint32Value(uint8_t* buffer, uint32_t offset, uint32_t value, bool bigEndian)
{
    putUnsignedValue(buffer, offset, value, 4, bigEndian);
}

void putUint64Value(uint8_t* buffer, uint32_t offset, uint64_t value, bool bigEndian)
{
    putUnsignedValue(buffer, offset, value, 8, bigEndian);
}

uint64_t getUnsignedValue(const uint8_t* buffer, uint32_t offset, uint32_t size, bool bigEndian)
{
    checkSize(size);
    uint64_t value = 0;
    for (uint32_t i = 0; i < size; ++i) {
        const uint8_t byte = buffer[offset + (bigEndian ? i : size - 1 - i)];
        value = (value << 8) | byte;
    }
    return value;
}

void putUnsignedValue(
    uint8_t* buffer, uint32_t offset, uint64_t value, uint32_t size, bool bigEndian)
{
    checkSize(size);
    for (uint32_t i = 0; i < size; ++i) {
        buffer[offset + (bigEndian ? size - 1 - i : i)] = uint8_t(value);
        value >>= 8;
    }
}

uint64_t extractBitField(const uint8_t* buffer, uint32_t offset, uint32_t size, uint32_t bitOffset,
    uint32_t bitLength, bool bigEndian, bool lsbNumbering)
{
    const uint64_t value = getUnsignedValue(buffer, offset, size, bigEndian);
    return shiftRight(value, fieldShift(size, bitOffset, bitLength, lsbNumbering))
        & lowBits(bitLength);
}

void insertBitField(uint8_t* buffer, uint32_t offset, uint64_t value, uint32_t size,
    uint32_t bitOffset, uint32_t bitLength, bool bigEndian, bool lsbNumbering)
{
    uint64_t word = getUnsignedValue(buffer, offset, size, bigEndian);
    const uint32_t shift = fieldShift(size, bitOffset, bitLength, lsbNumbering);
    const uint64_t mask = lowBits(bitLength);
    word &= ~shiftLeft(mask, shift);
    word |= shiftLeft(value & mask, shift);
    putUnsignedValue(buffer, offset, word, size, bigEndian);
}

// ---- TargetMemoryInterface

TargetMemoryInterface::TargetMemoryInterface(
    uint32_t bigEndian, uint32_t addressSize, bool needsErase)
    : bigEndian_(bigEndian)
    , addressSize_(addressSize)
    , needsErase_(needsErase)
    , addressDigits_(addressSize * 2)
{
}

TargetMemoryInterface::~TargetMemoryInterface() = default;

void TargetMemoryInterface::downloadBlock(
    uint32_t address, uint32_t count, const uint8_t* data, bool)
{
    downloadBytes(address, count, data);
}

void TargetMemoryInterface::downloadBytes(uint32_t address, uint32_t count, const uint8_t* data)
{
    writeBytes(address, count, data);
}

void TargetMemoryInterface::uploadBytes(uint32_t address, uint32_t count, uint8_t* out)
{
    readBytes(address, count, out);
}

void TargetMemoryInterface::fillBytes(uint32_t address, uint32_t count, uint8_t value)
{
    uint8_t block[arrayBlock];
    std::memset(block, value, sizeof block);
    while (count > 0) {
        const uint32_t n = std::min(count, arrayBlock);
        writeBytes(address, n, block);
        address += n;
        count -= n;
    }
}

bool TargetMemoryInterface::verifyBytes(uint32_t address, uint32_t count, const uint8_t* expected)
{
    uint8_t block[verifyBlock];
    while (count > 0) {
        const uint32_t n = std::min(count, verifyBlock);
        uploadBytes(address, n, block);
        if (std::memcmp(block, expected, n) != 0)
            return false;
        address += n;
        count -= n;
        expected += n;
    }
    return true;
}

void TargetMemoryInterface::beginErase() { }

void TargetMemoryInterface::endErase() { }

void TargetMemoryInterface::eraseBytes(
    uint32_t address, uint32_t count, uint32_t* erasedStart, uint32_t* erasedCount)
{
    if (erasedStart)
        *erasedStart = address;
    if (erasedCount)
        *erasedCount = count;
}

void TargetMemoryInterface::eraseAll() { }

bool TargetMemoryInterface::needsErase() const
{
    return needsErase_;
}

namespace {

// Writes count values of width bytes each from values through the memory in blocks.
template <class T>
void writeWords(TargetMemoryInterface& memory, uint32_t address, uint32_t count, const T* values,
    bool bigEndian)
{
    uint8_t block[arrayBlock];
    constexpr uint32_t perBlock = arrayBlock / sizeof(T);
    while (count > 0) {
        const uint32_t n = std::min(count, perBlock);
        for (uint32_t i = 0; i < n; ++i)
            putUnsignedValue(block, i * sizeof(T), values[i], sizeof(T), bigEndian);
        memory.writeBytes(address, n * sizeof(T), block);
        address += n * sizeof(T);
        count -= n;
        values += n;
    }
}

template <class T>
void readWords(
    TargetMemoryInterface& memory, uint32_t address, uint32_t count, T* out, bool bigEndian)
{
    uint8_t block[arrayBlock];
    constexpr uint32_t perBlock = arrayBlock / sizeof(T);
    while (count > 0) {
        const uint32_t n = std::min(count, perBlock);
        memory.readBytes(address, n * sizeof(T), block);
        for (uint32_t i = 0; i < n; ++i)
            out[i] = T(getUnsignedValue(block, i * sizeof(T), sizeof(T), bigEndian));
        address += n * sizeof(T);
        count -= n;
        out += n;
    }
}

template <class T>
void fillWords(
    TargetMemoryInterface& memory, uint32_t address, uint32_t count, T value, bool bigEndian)
{
    uint8_t block[arrayBlock];
    for (uint32_t i = 0; i < arrayBlock; i += sizeof(T))
        putUnsignedValue(block, i, value, sizeof(T), bigEndian);
    uint64_t bytes = uint64_t(count) * sizeof(T);
    while (bytes > 0) {
        const uint32_t n = uint32_t(std::min<uint64_t>(bytes, arrayBlock));
        memory.writeBytes(address, n, block);
        address += n;
        bytes -= n;
    }
}

} // namespace

void TargetMemoryInterface::writeUint16s(uint32_t address, uint32_t count, const uint16_t* values)
{
    writeWords(*this, address, count, values, bigEndian_ != 0);
}

void TargetMemoryInterface::readUint16s(uint32_t address, uint32_t count, uint16_t* out)
{
    readWords(*this, address, count, out, bigEndian_ != 0);
}

void TargetMemoryInterface::fillUint16s(uint32_t address, uint32_t count, uint16_t value)
{
    fillWords(*this, address, count, value, bigEndian_ != 0);
}

void TargetMemoryInterface::writeUint32s(uint32_t address, uint32_t count, const uint32_t* values)
{
    writeWords(*this, address, count, values, bigEndian_ != 0);
}

void TargetMemoryInterface::readUint32s(uint32_t address, uint32_t count, uint32_t* out)
{
    readWords(*this, address, count, out, bigEndian_ != 0);
}

void TargetMemoryInterface::fillUint32s(uint32_t address, uint32_t count, uint32_t value)
{
    fillWords(*this, address, count, value, bigEndian_ != 0);
}

void TargetMemoryInterface::writeUint8(uint32_t address, uint8_t value)
{
    writeBytes(address, 1, &value);
}

uint8_t TargetMemoryInterface::readUint8(uint32_t address)
{
    uint8_t value = 0;
    readBytes(address, 1, &value);
    return value;
}

void TargetMemoryInterface::writeUint16(uint32_t address, uint16_t value)
{
    writeUint16s(address, 1, &value);
}

uint16_t TargetMemoryInterface::readUint16(uint32_t address)
{
    uint16_t value = 0;
    readUint16s(address, 1, &value);
    return value;
}

void TargetMemoryInterface::writeUint32(uint32_t address, uint32_t value)
{
    writeUint32s(address, 1, &value);
}

uint32_t TargetMemoryInterface::readUint32(uint32_t address)
{
    uint32_t value = 0;
    readUint32s(address, 1, &value);
    return value;
}

void TargetMemoryInterface::writeAddress(uint32_t address, uint64_t value)
{
    writeUnsigned(address, addressSize_, value);
}

uint64_t TargetMemoryInterface::readAddress(uint32_t address)
{
    return readUnsigned(address, addressSize_);
}

void TargetMemoryInterface::writeUnsigned(uint32_t address, uint32_t size, uint64_t value)
{
    checkSize(size);
    uint8_t bytes[8];
    putUnsignedValue(bytes, 0, value, size, bigEndian_ != 0);
    writeBytes(address, size, bytes);
}

uint64_t TargetMemoryInterface::readUnsigned(uint32_t address, uint32_t size)
{
    checkSize(size);
    uint8_t bytes[8] = {};
    readBytes(address, size, bytes);
    return getUnsignedValue(bytes, 0, size, bigEndian_ != 0);
}

bool TargetMemoryInterface::isBigEndian() const
{
    return bigEndian_ != 0;
}

bool TargetMemoryInterface::isValidRange(uint32_t address, uint32_t count) const
{
    const TargetRange* r = ranges_.findAddress(address);
    if (!r)
        return false;
    if (count == 0)
        return true;
    const uint64_t last = uint64_t(address) + count - 1;
    return last <= r->high;
}

const RangeList& TargetMemoryInterface::ranges() const
{
    return ranges_;
}

uint32_t TargetMemoryInterface::transferBlockSize() const
{
    return noLimit;
}

uint32_t TargetMemoryInterface::writeBlockSize() const
{
    return noLimit;
}

uint32_t TargetMemoryInterface::readBlockSize() const
{
    return noLimit;
}

uint32_t TargetMemoryInterface::fillBlockSize() const
{
    return noLimit;
}

uint32_t TargetMemoryInterface::eraseBlockSize() const
{
    return noLimit;
}

uint32_t TargetMemoryInterface::verifyBlockSize() const
{
    return noLimit;
}
