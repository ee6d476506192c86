#pragma once

#include "target/interfaces/TargetMemoryInterface.h"
#include "target/simulator/MSP430Monitor.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

// The MSP430's 16 x 16 hardware multiplier at 0x130 to 0x13F.
class HardwareMultiplier {
public:
    uint32_t read(uint32_t address) const;
    void write(uint32_t address, uint32_t value);

    uint32_t op1 = 0;
    uint32_t op2 = 0;
    // 0 unsigned multiply, 1 signed multiply, 2 unsigned and 3 signed multiply-accumulate.
    uint32_t mode = 0;
    uint64_t result = 0;
    uint32_t sumExtension = 0;

private:
    void multiply();
};

// The simulator's memory: a flat image of the 20-bit address space, the valid ranges of
// the device, and the peripheral page 0x000 to 0x1FF served by the multiplier, the
// peripheral script or plain bytes. The interpreter uses the guarded accessors, which
// record range and alignment faults as stop reasons and carry on; the debugger and the
// download use readBytes and writeBytes, which check nothing.
class MSP430Memory final : public TargetMemoryInterface {
public:
    static constexpr uint32_t imageSize = 0x100000;
    static constexpr uint32_t peripheralEnd = 0x200;

    MSP430Memory(MSP430Monitor& monitor, uint32_t ramStart, uint32_t ramEnd, uint32_t mainStart,
        uint32_t mainEnd, uint32_t infoStart, uint32_t infoEnd, bool hasMultiplier);
    ~MSP430Memory() override;

    void writeBytes(uint32_t address, uint32_t count, const uint8_t* data) override;
    void readBytes(uint32_t address, uint32_t count, uint8_t* out) override;

    // size is 1 or 2 (4 is taken as two words); little-endian.
    [[gnu::always_inline]] uint32_t readValue(uint32_t address, uint32_t size)
    {
        if (!isValid(address, size))
            monitor.recordFault(SimulatedHMonitor::ReadOutsideMemory, address);
        if (address < peripheralEnd)
            return peripheralRead(address);
        if (address + size <= imageSize) {
            const uint8_t* p = image.get() + address;
            return size == 1 ? uint32_t(p[0] ^ unwritten)
                : size == 2  ? uint32_t(p[0] | p[1] << 8) ^ (unwritten * 0x101u)
                             : readLong(address);
        }
        return readBeyond(address, size);
    }
    [[gnu::always_inline]] void writeValue(uint32_t address, uint32_t size, uint32_t value)
    {
        if (!isValid(address, size))
            monitor.recordFault(SimulatedHMonitor::WriteOutsideMemory, address);
        if (address < peripheralEnd) {
            peripheralWrite(address, value, size);
            return;
        }
        for (uint32_t i = 0; i < size; ++i, value >>= 8) {
            if (uint64_t(address) + i >= imageSize)
                return;
            image[address + i] = uint8_t(value) ^ unwritten;
            written[address + i] = 1;
        }
    }
    [[gnu::always_inline]] uint32_t readWord(uint32_t address)
    {
        if (address & 1)
            monitor.recordFault(SimulatedHMonitor::UnalignedWordRead, address);
        const uint32_t value = readValue(address, 2) & 0xFFFF;
        if (monitor.watchesAccesses())
            monitor.checkMemoryAccess(address, 2, value, true);
        return value;
    }
    [[gnu::always_inline]] void writeWord(uint32_t address, uint32_t value)
    {
        if (address & 1)
            monitor.recordFault(SimulatedHMonitor::UnalignedWordWrite, address);
        value &= 0xFFFF;
        writeValue(address, 2, value);
        if (monitor.watchesAccesses())
            monitor.checkMemoryAccess(address, 2, value, false);
    }
    // A byte read gives a byte, even where the peripheral answers a wider value.
    [[gnu::always_inline]] uint32_t readByte(uint32_t address)
    {
        const uint32_t value = readValue(address, 1) & 0xFF;
        if (monitor.watchesAccesses())
            monitor.checkMemoryAccess(address, 1, value, true);
        return value;
    }
    [[gnu::always_inline]] void writeByte(uint32_t address, uint32_t value)
    {
        value &= 0xFF;
        writeValue(address, 1, value);
        if (monitor.watchesAccesses())
            monitor.checkMemoryAccess(address, 1, value, false);
    }
    // 20-bit values as two words: bits 15-0, then bits 19-16 in the low nibble.
    uint32_t readAddressWord(uint32_t address)
    {
        const uint32_t low = readWord(address);
        const uint32_t high = readWord(address + 2);
        return low | (high & 0xF) << 16;
    }
    void writeAddressWord(uint32_t address, uint32_t value)
    {
        writeWord(address, value & 0xFFFF);
        writeWord(address + 2, (value >> 16) & 0xF);
    }

    // The word of code at an address, as a look ahead at an instruction reads it: no range
    // or alignment check, no access report. The peripheral page and the addresses past the
    // image hold no code and read as 0.
    [[gnu::always_inline]] uint32_t peekCodeWord(uint32_t address) const
    {
        if (address < peripheralEnd || uint64_t(address) + 1 >= imageSize)
            return 0;
        const uint8_t* p = image.get() + address;
        return uint32_t(p[0] | p[1] << 8) ^ (unwritten * 0x101u);
    }

    // The peripheral page, unguarded. A write's size tells a byte from a word.
    uint32_t peripheralRead(uint32_t address);
    void peripheralWrite(uint32_t address, uint32_t value, uint32_t size);

    HardwareMultiplier* multiplier() const { return multiplier_.get(); }
    bool isWritten(uint32_t address) const { return address < imageSize && written[address]; }

private:
    // Whether [address, address + size - 1] lies inside one valid range, taken in the
    // order of the range list.
    [[gnu::always_inline]] bool isValid(uint32_t address, uint32_t size) const
    {
        // Nearly every access lies in a page wholly inside one range.
        const uint32_t page = address / pageSize;
        if (page < pageCount && wholePages[page] && address % pageSize + size <= pageSize)
            return true;
        const uint64_t last = uint64_t(address) + size - 1;
        for (uint32_t i = 0; i < rangeCount; ++i)
            if (fastRanges[i].low <= address && last <= fastRanges[i].high)
                return true;
        return false;
    }
    uint32_t readLong(uint32_t address) const;
    uint32_t readBeyond(uint32_t address, uint32_t size) const;

    // Memory that nothing wrote reads as unwritten. The image holds every byte exclusive-ored
    // with it, so both arrays start as zeros: the system hands them out without touching a
    // page, and a run pays only for the pages its program uses.
    static constexpr uint8_t unwritten = 0xCD;
    struct FreeDeleter {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    using ZeroedBytes = std::unique_ptr<uint8_t[], FreeDeleter>;
    static ZeroedBytes zeroedBytes(size_t count);

    MSP430Monitor& monitor;
    ZeroedBytes image;
    ZeroedBytes written;
    std::unique_ptr<HardwareMultiplier> multiplier_;
    // A copy of the range list in its order, for the interpreter's checks.
    TargetRange fastRanges[4] = {};
    uint32_t rangeCount = 0;
    // Which pages of the image lie wholly inside one of those ranges.
    static constexpr uint32_t pageSize = 0x100;
    static constexpr uint32_t pageCount = imageSize / pageSize;
    bool wholePages[pageCount] = {};
};
