/*
 * Models a 16-bit hardware multiplier and the flat byte image behind the simulated address space.
 * Image bytes are stored XORed with unwritten, so the zeroed allocation reads as that value until
 * something is stored, and every access here must apply the same XOR. Peripheral accesses try the
 * multiplier first, then the peripheral script, and fall back to the image. Block transfers pass
 * through byte peripherals, word peripherals and plain memory in that order, since each needs a
 * different access width.
 */
#include "target/simulator/MSP430Memory.h"

#include "target/simulator/PeripheralSimulator.h"

#include <algorithm>
#include <cstring>
#include <new>

// ---- Hardware multiplier

uint32_t HardwareMultiplier::read(uint32_t address) const
{
    switch (address) {
    case 0x130:
    case 0x132:
    case 0x134:
    case 0x136:
        return op1;
    case 0x138:
        return op2;
    case 0x13A:
        return uint32_t(result & 0xFFFF);
    case 0x13C:
        return uint32_t((result >> 16) & 0xFFFF);
    case 0x13E:
        return sumExtension & 0xFFFF;
    default:
        return 0;
    }
}

void HardwareMultiplier::write(uint32_t address, uint32_t value)
{
    switch (address) {
    case 0x130:
    case 0x132:
    case 0x134:
    case 0x136:
        // The address of the first operand also selects the operation: a write to 0x134 gives mode
        // (0x134 - 0x130) / 2 = 2, the unsigned accumulate.
        op1 = value;
        mode = (address - 0x130) / 2;
        break;
    case 0x138:
        op2 = value;
        // Storing the second operand starts the calculation, so the first operand and any preset
        // sum must be in place before it.
        multiply();
        break;
    case 0x13A:
        result = (result & 0xFFFF0000u) | (value & 0xFFFF);
        break;
    case 0x13C:
        result = (result & 0x0000FFFFu) | uint64_t(value & 0xFFFF) << 16;
        break;
    case 0x13E:
        sumExtension = value;
        break;
    default:
        break;
    }
}

void HardwareMultiplier::multiply()
{
    const uint32_t a = op1 & 0xFFFF;
    const uint32_t b = op2 & 0xFFFF;
    const int32_t signedProduct = int32_t(int16_t(a)) * int32_t(int16_t(b));
    switch (mode) {
    case 0:
        result = uint64_t(a) * b;
        sumExtension = 0;
        break;
    case 1:
        // The cast keeps a negative product to 32 bits: -2 is held as 0xFFFFFFFE.
        result = uint32_t(signedProduct);
        sumExtension = signedProduct < 0 ? 0xFFFFFFFFu : 0;
        break;
    case 2: {
        // The sum is formed in 64 bits so that the carry can be seen: 0xFFFFFFFF + 1 * 1 leaves
        // result 0 and sumExtension 1.
        const uint64_t sum = (result & 0xFFFFFFFFu) + uint64_t(a) * b;
        sumExtension = sum > 0xFFFFFFFFu ? 1 : 0;
        result = sum & 0xFFFFFFFFu;
        break;
    }
    default: {
        // A negative product is added in two's complement and cut to 32 bits afterwards: 5 + (-7)
        // gives 0xFFFFFFFE, whose bit 31 fills sumExtension with ones.
        const uint64_t sum = (result & 0xFFFFFFFFu) + uint64_t(int64_t(signedProduct));
        sumExtension = (sum & 0x80000000u) ? 0xFFFFFFFFu : 0;
        result = sum & 0xFFFFFFFFu;
        break;
    }
    }
}

// ---- Memory

MSP430Memory::MSP430Memory(MSP430Monitor& owner, uint32_t ramStart, uint32_t ramEnd,
    uint32_t mainStart, uint32_t mainEnd, uint32_t infoStart, uint32_t infoEnd, bool hasMultiplier)
    : TargetMemoryInterface(false, 2, true)
    , monitor(owner)
    , image(zeroedBytes(imageSize))
    , written(zeroedBytes(imageSize))
{
    if (hasMultiplier)
        multiplier_ = std::make_unique<HardwareMultiplier>();
    if (mainEnd > 0xFFFF)
        setAddressDigits(5);
    RangeList& list = rangeList();
    list.add(0x000, 0x1FF, false);
    list.add(ramStart, ramEnd, false);
    list.add(infoStart, infoEnd, false);
    list.add(mainStart, mainEnd, false);
    for (const TargetRange& r : list) {
        if (rangeCount == 4)
            break;
        fastRanges[rangeCount++] = r;
    }
    // A page is marked only when a single range holds both its first and last byte; one that is
    // partly mapped stays unmarked.
    for (uint32_t page = 0; page < pageCount; ++page)
        for (uint32_t i = 0; i < rangeCount; ++i)
            if (fastRanges[i].low <= page * pageSize
                && page * pageSize + pageSize - 1 <= fastRanges[i].high)
                wholePages[page] = true;
}

MSP430Memory::~MSP430Memory() = default;

// The bytes come from calloc, so the deleter of ZeroedBytes has to release them with free.
MSP430Memory::ZeroedBytes MSP430Memory::zeroedBytes(size_t count)
{
    auto* bytes = static_cast<uint8_t*>(std::calloc(count, 1));
    if (!bytes)
        throw std::bad_alloc();
    return ZeroedBytes(bytes);
}

// There is no range check: address + 3 must lie inside the image. The multiplication repeats
// unwritten in all four bytes.
uint32_t MSP430Memory::readLong(uint32_t address) const
{
    const uint8_t* p = image.get() + address;
    return (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24)
        ^ (unwritten * 0x01010101u);
}

// Bytes past the image read as zero. The 64-bit sum stops an address near 0xFFFFFFFF from wrapping
// round to the start of the image.
uint32_t MSP430Memory::readBeyond(uint32_t address, uint32_t size) const
{
    uint32_t value = 0;
    for (uint32_t i = 0; i < size; ++i)
        if (uint64_t(address) + i < imageSize)
            value |= uint32_t(image[address + i] ^ unwritten) << (8 * i);
    return value;
}

uint32_t MSP430Memory::peripheralRead(uint32_t address)
{
    if (multiplier_ && address >= 0x130 && address < 0x140)
        return multiplier_->read(address) & 0xFFFF;
    if (PeripheralSimulator* script = monitor.peripheralScript())
        return uint32_t(script->loadPeripheral(address)) & 0xFFFF;
    if (address < 0x100)
        return image[address] ^ unwritten;
    return (uint32_t(image[address]) | uint32_t(image[address + 1]) << 8) ^ (unwritten * 0x101u);
}

void MSP430Memory::peripheralWrite(uint32_t address, uint32_t value, uint32_t size)
{
    if (multiplier_ && address >= 0x130 && address < 0x140) {
        // Writes to odd multiplier addresses are dropped, and reach neither the script nor the
        // image.
        if (!(address & 1))
            multiplier_->write(address, value & 0xFFFF);
        return;
    }
    if (PeripheralSimulator* script = monitor.peripheralScript()) {
        script->storePeripheral(address, value);
        return;
    }
    if (address < 0x100) {
        image[address] = uint8_t(value) ^ unwritten;
        return;
    }
    // Word peripherals see a byte write as a word with a zero high byte; a byte at an odd
    // address is the high half of such a word and must leave the low half alone.
    if (size == 1 && (address & 1)) {
        image[address] = uint8_t(value) ^ unwritten;
        return;
    }
    image[address] = uint8_t(value) ^ unwritten;
    image[address + 1] = uint8_t(size == 1 ? 0 : value >> 8) ^ unwritten;
}

void MSP430Memory::readBytes(uint32_t address, uint32_t count, uint8_t* out)
{
    while (count && address < 0x100) {
        *out++ = uint8_t(peripheralRead(address));
        ++address;
        --count;
    }
    // Each word is read once and split, so a script sees one load per word rather than two.
    while (count && address < peripheralEnd) {
        const uint32_t word = peripheralRead(address);
        *out++ = uint8_t(word);
        if (count == 1)
            return;
        *out++ = uint8_t(word >> 8);
        address += 2;
        count -= 2;
    }
    if (!count || address >= imageSize)
        return;
    // The copy is clipped at the image end; the rest of out keeps its previous contents.
    const uint32_t n = std::min(count, imageSize - address);
    const uint8_t* from = image.get() + address;
    for (uint32_t i = 0; i < n; ++i)
        out[i] = from[i] ^ unwritten;
}

void MSP430Memory::writeBytes(uint32_t address, uint32_t count, const uint8_t* data)
{
    while (count && address < 0x100) {
        peripheralWrite(address, *data++, 1);
        ++address;
        --count;
    }
    while (count && address < peripheralEnd) {
        if (count == 1) {
            peripheralWrite(address, *data, 1);
            return;
        }
        // Both bytes go out as one word: 0x34, 0x12 at 0x138 multiplies once, by 0x1234.
        peripheralWrite(address, uint32_t(data[0]) | uint32_t(data[1]) << 8, 2);
        data += 2;
        address += 2;
        count -= 2;
    }
    if (!count || address >= imageSize)
        return;
    const uint32_t n = std::min(count, imageSize - address);
    uint8_t* to = image.get() + address;
    for (uint32_t i = 0; i < n; ++i)
        to[i] = data[i] ^ unwritten;
    // Only plain memory is marked as written here; the peripheral loops above leave the map alone.
    std::memset(written.get() + address, 1, n);
}
