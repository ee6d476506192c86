/*
 * Carries the debugger's memory, execution-count and trace requests to the target, through the
 * memory interface of a numbered space or through the monitor. Display reads are cut to the target
 * range that holds the address and fed to a MemoryDump unit by unit, while raw reads and writes
 * pass on the caller's address and count. The execution-count and trace calls mostly forward:
 * without a monitor they do nothing, or answer false or 0. The position within counts or trace
 * entries is not kept here; every "next" call asks the monitor for the following entry.
 */
#include "debugger/DebugInformation.h"
#include "debugger/MemoryDump.h"
#include "debugger/ZelkDebugger.h"
#include "objfmt/ZelkInsn.h"
#include "target/interfaces/HMonitor.h"
#include "target/interfaces/TargetMemoryInterface.h"

#include <QByteArray>

#include <algorithm>
#include <vector>

namespace {

// Display reads are staged in blocks of this many units, so a view over a large range
// never needs a buffer of the whole range.
constexpr uint32_t displayBlockUnits = 1024;

} // namespace

QStringList ZelkDebugger::auxiliaryNames()
{
    return QStringList();
}

// Counts from address to the inclusive end of its range: with high at 0x1FFF, address 0x1F00 gives
// 0x100. An address outside the ranges, or a space without a memory interface, gives 0, which
// readMemoryForDisplay turns into an empty dump.
uint32_t ZelkDebugger::bytesInRange(int space, uint32_t address)
{
    TargetMemoryInterface* memory = memoryInterface(space);
    if (!memory)
        return 0;
    const TargetRange* range = memory->ranges().findAddress(address);
    if (!range)
        return 0;
    // A range spanning the whole 32-bit space holds one byte more than a count can say.
    if (range->high - address == 0xFFFFFFFFu)
        return 0xFFFFFFFFu;
    return range->high - address + 1;
}

void ZelkDebugger::readMemoryForDisplay(int space, uint32_t address, uint32_t count, int unitSize,
    bool nativeAccess, MemoryDump* display)
{
    TargetMemoryInterface* memory = memoryInterface(space);
    if (!memory || !display)
        return;
    // The range is looked up with the address as given, before native access rounds it down.
    count = std::min(count, bytesInRange(space, address));
    if (nativeAccess) {
        // Native reads start on a multiple of the unit: 0x1003 becomes 0x1002 for 2-byte units and
        // 0x1000 for 4-byte units.
        if (unitSize == 2)
            address &= ~1u;
        else if (unitSize == 4)
            address &= ~3u;
    }
    // A unit size the view cannot mean shows as an empty block rather than dividing by it.
    const uint32_t units = unitSize > 0 ? count / uint32_t(unitSize) : 0;
    // The dump is opened even when no unit follows, so the display still gets its address and unit
    // size. A tail shorter than a unit is dropped: 10 bytes in 4-byte units make 2 units.
    display->beginDump(address, int(memory->addressDigits()), unitSize, units);
    if (units == 0)
        return;

    const uint32_t size = uint32_t(unitSize);
    // Native access uses the read call of the unit's own width, so values arrive as whole numbers
    // and need no decoding here.
    if (nativeAccess) {
        if (size != 1 && size != 2 && size != 4)
            return;
        std::vector<uint8_t> bytes;
        std::vector<uint16_t> words;
        std::vector<uint32_t> longs;
        for (uint32_t done = 0; done < units;) {
            // The last block may be shorter: 2500 units are read as 1024, 1024 and 452.
            const uint32_t n = std::min(units - done, displayBlockUnits);
            const uint32_t at = address + done * size;
            if (size == 1) {
                // Cleared before each read, so a unit that the read leaves unfilled shows as 0 and
                // not as a value of the block before.
                bytes.assign(n, 0);
                memory->readBytes(at, n, bytes.data());
            } else if (size == 2) {
                words.assign(n, 0);
                memory->readUint16s(at, n, words.data());
            } else {
                longs.assign(n, 0);
                memory->readUint32s(at, n, longs.data());
            }
            for (uint32_t i = 0; i < n; ++i) {
                const uint64_t value = size == 1 ? bytes[i] : size == 2 ? words[i] : longs[i];
                display->dumpValue(at + i * size, value);
            }
            done += n;
        }
        return;
    }

    // Decoded here in the debugger's byte order, so the unit need not match the memory's
    // access width; units wider than a value holds cannot be shown.
    if (size > 8)
        return;
    // With units of at most 8 bytes, this buffer never holds more than 8192 bytes.
    std::vector<uint8_t> block;
    for (uint32_t done = 0; done < units;) {
        const uint32_t n = std::min(units - done, displayBlockUnits);
        const uint32_t at = address + done * size;
        block.assign(size_t(n) * size, 0);
        memory->readBytes(at, n * size, block.data());
        for (uint32_t i = 0; i < n; ++i)
            display->dumpValue(
                at + i * size, getUnsignedValue(block.data(), i * size, size, isBigEndian()));
        done += n;
    }
}

// The result is the count asked for once the request has been handed over; 0 also stands for a
// missing interface or buffer.
uint32_t ZelkDebugger::writeMemory(
    int space, uint32_t address, uint32_t count, const uint8_t* bytes)
{
    TargetMemoryInterface* memory = memoryInterface(space);
    if (!memory || !bytes)
        return 0;
    memory->writeBytes(address, count, bytes);
    return count;
}

void ZelkDebugger::writeValue(int space, uint32_t address, uint32_t value, int size)
{
    TargetMemoryInterface* memory = memoryInterface(space);
    if (!memory || size <= 0)
        return;
    const bool big = isBigEndian();
    // These widths are encoded first and written with one call. The value has 32 bits, so for size
    // 8 the upper half is zero.
    if (size == 1 || size == 2 || size == 4 || size == 8) {
        uint8_t encoded[8] = {};
        putUnsignedValue(encoded, 0, value, uint32_t(size), big);
        memory->writeBytes(address, uint32_t(size), encoded);
        return;
    }
    // Other widths go a byte at a time; bytes beyond the 32-bit value are zero.
    for (int i = 0; i < size; ++i) {
        // significance is the byte's rank within the value, 0 being the lowest. Three bytes of
        // 0x123456 go out as 12 34 56 in big-endian order and as 56 34 12 in little-endian order.
        // The test against 4 also keeps the shift below 32 bits, where it is defined.
        const int significance = big ? size - 1 - i : i;
        const uint8_t byte = significance < 4 ? uint8_t(value >> (8 * significance)) : 0;
        memory->writeUint8(address + uint32_t(i), byte);
    }
}

uint32_t ZelkDebugger::readMemory(int space, uint32_t address, uint32_t count, uint8_t* bytes)
{
    TargetMemoryInterface* memory = memoryInterface(space);
    if (!memory || !bytes)
        return 0;
    memory->readBytes(address, count, bytes);
    return count;
}

void ZelkDebugger::setBuiltinBreakpoint(const QString& name, bool enabled)
{
    // The converted name is a temporary that lives until the end of this statement, so the pointer
    // is valid only during the call.
    if (HMonitor* m = monitor())
        m->setBuiltinBreakpointEnabled(name.toLocal8Bit().constData(), enabled);
}

bool ZelkDebugger::canControlInterrupts()
{
    return true;
}

// ---- Execution counts

bool ZelkDebugger::executionCountsSupported()
{
    HMonitor* m = monitor();
    return m && m->executionCountsSupported() != 0;
}

void ZelkDebugger::resetExecutionCounts()
{
    if (HMonitor* m = monitor())
        m->resetExecutionCounts();
}

void ZelkDebugger::setExecutionCountsEnabled(bool enabled)
{
    if (HMonitor* m = monitor())
        m->setExecutionCountsEnabled(enabled);
}

bool ZelkDebugger::executionCountsEnabled()
{
    HMonitor* m = monitor();
    return m && m->executionCountsEnabled();
}

void ZelkDebugger::firstExecutionCount()
{
    if (HMonitor* m = monitor())
        m->firstExecutionCount();
}

bool ZelkDebugger::nextExecutionCount(debugMode& mode, void* reserved, QString& file, int& line,
    uint32_t& address, QString& function, uint32_t& count, uint32_t& extra)
{
    HMonitor* m = monitor();
    if (!m)
        return false;
    uint32_t entryAddress = 0;
    uint32_t entryCount = 0;
    uint32_t entryExtra = 0;
    // Entries that cannot be located are passed over, so one call may use up several of them.
    // address, count and extra are written only for the entry that is returned; false means the
    // monitor has no more.
    while (m->nextExecutionCount(&entryAddress, &entryCount, &entryExtra)) {
        if (!locateAddress(mode, entryAddress, reserved, file, function, line))
            continue;
        address = entryAddress;
        count = entryCount;
        extra = entryExtra;
        return true;
    }
    return false;
}

// ---- Trace

uint32_t ZelkDebugger::traceSupported()
{
    HMonitor* m = monitor();
    return m ? m->traceSupported() : 0;
}

void ZelkDebugger::resetTrace()
{
    if (HMonitor* m = monitor())
        m->resetTrace();
}

void ZelkDebugger::setTraceEnabled(bool enabled)
{
    if (HMonitor* m = monitor())
        m->setTraceEnabled(enabled);
}

bool ZelkDebugger::traceEnabled()
{
    HMonitor* m = monitor();
    return m && m->traceEnabled();
}

void ZelkDebugger::setTraceWrapOnFull(bool wrap)
{
    if (HMonitor* m = monitor())
        m->setTraceWrapOnFull(wrap);
}

bool ZelkDebugger::traceWrapOnFull()
{
    HMonitor* m = monitor();
    return m && m->traceWrapOnFull();
}

void ZelkDebugger::setTraceKinds(uint32_t mask)
{
    if (HMonitor* m = monitor())
        m->setTraceKinds(mask);
}

uint32_t ZelkDebugger::traceKinds()
{
    HMonitor* m = monitor();
    return m ? m->traceKinds() : 0;
}

void ZelkDebugger::firstTraceEntry()
{
    if (HMonitor* m = monitor())
        m->firstTraceEntry();
}

bool ZelkDebugger::nextTraceEntry(debugMode& mode, void* reserved, QString& file, int& line,
    uint32_t& address, QString& function, uint32_t& kind, QString& text)
{
    text = QString();
    HMonitor* m = monitor();
    if (!m)
        return false;
    uint32_t entryAddress = 0;
    uint32_t data = 0;
    uint32_t entryKind = 0;
    if (!m->nextTraceEntry(&entryAddress, &data, &entryKind) || !debugInfo)
        return false;
    kind = entryKind;
    if (ZelkInsn* item = debugInfo->instructionAt(entryAddress)) {
        address = entryAddress;
        text = QString::fromLatin1(QByteArray::fromStdString(item->listingLine()));
        if (!locateAddress(mode, entryAddress, reserved, file, function, line))
            line = 0;
        return true;
    }
    // With no known instruction at the address, the raw numbers become the text. address is then
    // 0, so the entry's real address is found only in that text.
    text = QString::asprintf("address:0x%x data:0x%x", entryAddress, data);
    function = QString();
    line = 0;
    address = 0;
    return true;
}
