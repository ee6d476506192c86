/*
 * Turns bytes placed at 32-bit addresses into an output file in one of six formats chosen by name.
 * A caller sets an address, puts bytes, repeats as needed and calls end() last, since that writes
 * what is still held back and commits the file. The line formats collect consecutive bytes and
 * hand each finished line to their own writeRecord(), while the binary format keeps the image in
 * pages and writes it in end(). Both kinds send their output through write(), which gathers it in
 * memory before passing it to the AtomicSave that the constructor opened. Failure to open or to
 * commit is thrown as HException.
 */
#include "objfmt/CodeBuffer.h"

#include "core/HException.h"
#include "platform/AtomicSave.h"

#include <algorithm>
#include <cstring>

namespace {

const char hexDigits[] = "0123456789ABCDEF";

// value as width upper-case hex digits.
std::string hex(uint32_t value, int width)
{
    // Digits are filled from the right, and those beyond width are dropped: 0x1A5 at width 2 gives
    // "A5".
    std::string text(size_t(width), '0');
    for (int i = width - 1; i >= 0; --i, value >>= 4)
        text[size_t(i)] = hexDigits[value & 15];
    return text;
}

// Appends the byte as two upper-case hex digits, without a temporary string: the text
// formats do this for every byte of the image.
void appendHexByte(std::string& text, uint8_t byte)
{
    const char digits[2] = { hexDigits[byte >> 4], hexDigits[byte & 15] };
    text.append(digits, 2);
}

} // namespace

CodeBuffer::CodeBuffer(const std::string& path)
    : outputPath(path)
    , file(std::make_unique<platform::AtomicSave>(path, platform::AtomicSave::Kind::Output))
{
    // An empty path or one that names a folder cannot become the output file.
    if (path.empty())
        throw HException("can't open " + path + " for writing.");
    if (!file->open())
        throw HException("can't open " + path + " for writing: " + file->errorText() + ".");
}

// Defined here, where the full AtomicSave type is known, which deleting it requires.
CodeBuffer::~CodeBuffer() = default;

void CodeBuffer::putBytes(const uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        putByte(bytes[i]);
}

void CodeBuffer::write(const char* bytes, size_t length)
{
    constexpr size_t outputChunk = 64 * 1024;
    output.append(bytes, length);
    if (output.size() >= outputChunk)
        flushOutput();
}

void CodeBuffer::flushOutput()
{
    // A failed write makes commit() fail, which reports it once.
    if (!output.empty())
        file->write(output.data(), output.size());
    output.clear();
}

void CodeBuffer::writeLine(const std::string& text)
{
    write(text.data(), text.size());
    write("\r\n", 2);
}

void CodeBuffer::commit()
{
    // The last chunk is usually below the threshold in write(), so without this flush the end of
    // the file would be lost.
    flushOutput();
    if (!file->commit())
        throw HException("can't write " + outputPath + ": " + file->errorText());
}

void LineCodeBuffer::setAddress(uint32_t address)
{
    // Moving to the address already reached keeps the partly filled line open, so adjoining pieces
    // of code share a record.
    if (address == currentAddress)
        return;
    // Must come before currentAddress changes, because flushLine() takes the byte count from it.
    flushLine();
    currentAddress = address;
    lineStart = address;
}

void LineCodeBuffer::putByte(uint8_t byte)
{
    // The index stays below lineLength because a line is flushed as soon as it is full.
    line[currentAddress - lineStart] = byte;
    ++currentAddress;
    if (currentAddress - lineStart == lineLength || breaksBefore(currentAddress))
        flushLine();
}

// Repeats the steps of putByte() in one loop, so a change to when a line ends has to be made in
// both.
void LineCodeBuffer::putBytes(const uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        line[currentAddress - lineStart] = bytes[i];
        ++currentAddress;
        if (currentAddress - lineStart == lineLength || breaksBefore(currentAddress))
            flushLine();
    }
}

void LineCodeBuffer::end(uint32_t entryAddress)
{
    flushLine();
    writeEnd(entryAddress);
    commit();
}

void LineCodeBuffer::flushLine()
{
    // Zero right after a full line was flushed or before the first byte; no empty record is
    // written then.
    const uint32_t count = currentAddress - lineStart;
    if (count == 0)
        return;
    writeRecord(lineStart, line.data(), count);
    lineStart = currentAddress;
}

void HexBuffer::writeRecord(uint32_t start, const uint8_t* bytes, unsigned count)
{
    std::string text = hex(start, 8);
    for (unsigned i = 0; i < count; ++i) {
        text += ' ';
        appendHexByte(text, bytes[i]);
    }
    writeLine(text);
}

void IntelHexBuffer::writeIntelRecord(
    uint8_t type, uint16_t offset, const uint8_t* bytes, unsigned count)
{
    // Reuses the string's storage from record to record; assign() drops the previous text.
    std::string& text = record;
    text.assign(1, ':');
    uint32_t sum = 0;
    auto put = [&](uint8_t byte) {
        appendHexByte(text, byte);
        sum += byte;
    };
    put(uint8_t(count));
    put(uint8_t(offset >> 8));
    put(uint8_t(offset));
    put(type);
    for (unsigned i = 0; i < count; ++i)
        put(bytes[i]);
    // The checksum brings the sum of all bytes to zero modulo 256. One byte FF at offset 0010 sums
    // to 01 + 10 + FF = 110, so F0 is written: ":01001000FFF0".
    text += hex(uint8_t(0x100 - (sum & 0xFF)), 2);
    writeLine(text);
}

void IntelHexBuffer::writeRecord(uint32_t start, const uint8_t* bytes, unsigned count)
{
    // True when the upper 16 bits differ from those last announced. Data records carry just the
    // lower 16, so a type 04 record must come first. Only the start is examined, so all bytes of
    // one record have to share their upper half.
    if ((start ^ upperAddress) > 0xFFFF) {
        const uint8_t upper[2] = { uint8_t(start >> 24), uint8_t(start >> 16) };
        writeIntelRecord(0x04, 0, upper, 2);
        upperAddress = start;
    }
    writeIntelRecord(0x00, uint16_t(start), bytes, count);
}

void IntelHexBuffer::writeEnd(uint32_t)
{
    writeLine(":00000001FF");
}

SRecordBuffer::SRecordBuffer(const std::string& path)
    : LineCodeBuffer(path)
{
    // The header's text is the output path; a count byte holds at most 255, of which
    // the address and the checksum take three.
    const size_t length = std::min<size_t>(path.size(), 252);
    writeSRecord('0', 2, 0, reinterpret_cast<const uint8_t*>(path.data()), unsigned(length));
}

void SRecordBuffer::writeSRecord(
    char type, int addressBytes, uint32_t address, const uint8_t* bytes, unsigned count)
{
    std::string& text = record;
    text.assign({ 'S', type });
    uint32_t sum = 0;
    auto put = [&](uint8_t byte) {
        appendHexByte(text, byte);
        sum += byte;
    };
    // The count covers the address, the data and the checksum byte, but not itself.
    put(uint8_t(count + addressBytes + 1));
    for (int i = addressBytes - 1; i >= 0; --i)
        put(uint8_t(address >> (8 * i)));
    for (unsigned i = 0; i < count; ++i)
        put(bytes[i]);
    // Ones' complement of the sum's low byte: FF at 0010 sums to 04 + 10 + FF = 113, which gives
    // EC.
    text += hex(uint8_t(~sum), 2);
    writeLine(text);
}

void SRecordBuffer::writeRecord(uint32_t start, const uint8_t* bytes, unsigned count)
{
    const int addressBytes = start <= 0xFFFF ? 2 : start < 0xFFFFFF ? 3 : 4;
    // Remembered for writeEnd(), whose record must be no narrower than the widest data record.
    widestAddress = std::max(widestAddress, addressBytes);
    writeSRecord(char('0' + addressBytes - 1), addressBytes, start, bytes, count);
}

void SRecordBuffer::writeEnd(uint32_t entryAddress)
{
    // S9, S8 or S7 after S1, S2 or S3 data, wide enough for the whole entry address.
    const int entryBytes = entryAddress <= 0xFFFF ? 2 : entryAddress <= 0xFFFFFF ? 3 : 4;
    const int addressBytes = std::max(widestAddress, entryBytes);
    // After S2 data with entry address 0x100 the width is max(3, 2) = 3, so the type is 11 - 3 = 8
    // and the address reads 000100.
    writeSRecord(char('0' + 11 - addressBytes), addressBytes, entryAddress, nullptr, 0);
}

void TIHexBuffer::writeRecord(uint32_t start, const uint8_t* bytes, unsigned count)
{
    // The address keeps every digit it needs, in an even number of them, so that it
    // reads back whole.
    if (start != nextExpected)
        writeLine("@" + hex(start, start <= 0xFFFF ? 4 : start <= 0xFFFFFF ? 6 : 8));
    std::string text;
    for (unsigned i = 0; i < count; ++i) {
        if (i)
            text += ' ';
        appendHexByte(text, bytes[i]);
    }
    writeLine(text);
    // A record that continues here needs no new "@" line.
    nextExpected = start + count;
}

void TIHexBuffer::writeEnd(uint32_t)
{
    writeLine("q");
}

void TekHexBuffer::writeTekRecord(int type, uint32_t address, const uint8_t* bytes, unsigned count)
{
    int digits = 1;
    // The limit of 8 also keeps the shift below 32 bits, where it would be undefined. Address 0
    // still gets one digit.
    while (digits < 8 && (address >> (4 * digits)) != 0)
        ++digits;
    // The length counts characters after the "%": two for itself, one for the type, two for the
    // checksum, one for the digit count, then address and data. One byte at 0x1000 gives 6 + 4 + 2
    // = 12, written as 0C.
    std::string body = hex(uint32_t(6 + digits + 2 * count), 2) + hex(uint32_t(type), 1);
    std::string rest = hex(uint32_t(digits), 1) + hex(address, digits);
    for (unsigned i = 0; i < count; ++i)
        appendHexByte(rest, bytes[i]);
    // This checksum adds the values of the single hex digits, not of bytes, and leaves out the
    // checksum's own place.
    unsigned sum = 0;
    for (const std::string* part : { &body, &rest }) {
        for (char c : *part)
            sum += unsigned(std::strchr(hexDigits, c) - hexDigits);
    }
    writeLine("%" + body + hex(sum & 0xFF, 2) + rest);
}

void TekHexBuffer::writeRecord(uint32_t start, const uint8_t* bytes, unsigned count)
{
    writeTekRecord(6, start, bytes, count);
}

void TekHexBuffer::writeEnd(uint32_t entryAddress)
{
    writeTekRecord(8, entryAddress, nullptr, 0);
}

// Bytes may arrive in any address order, and a later byte at the same address replaces the earlier
// one.
void BinaryBuffer::putByte(uint8_t byte)
{
    lowest = std::min(lowest, currentAddress);
    highest = std::max(highest, currentAddress);
    std::unique_ptr<Page>& page = pages[currentAddress / pageSize];
    if (!page) {
        page = std::make_unique<Page>();
        page->fill(0xFF);
    }
    (*page)[currentAddress % pageSize] = byte;
    ++currentAddress;
}

void BinaryBuffer::end(uint32_t)
{
    // False if no byte was put, which leaves an empty file. Otherwise the file starts at the
    // lowest address, not at 0: bytes at 0x10 and 0x12 give three bytes, the middle one FF.
    if (lowest <= highest) {
        // Page by page, so that a wide image costs no more memory than its pages.
        Page gap;
        gap.fill(0xFF);
        // 64 bits wide, since one past a highest address of 0xFFFFFFFF would wrap to 0 and the
        // loop would not end.
        uint64_t address = lowest;
        while (address <= highest) {
            const uint32_t number = uint32_t(address / pageSize);
            const uint32_t offset = uint32_t(address % pageSize);
            const uint64_t pageEnd
                = std::min<uint64_t>(uint64_t(number) * pageSize + pageSize, uint64_t(highest) + 1);
            const auto found = pages.find(number);
            const Page& source = found != pages.end() ? *found->second : gap;
            write(reinterpret_cast<const char*>(source.data() + offset), size_t(pageEnd - address));
            address = pageEnd;
        }
    }
    commit();
}

// Names are matched exactly, and an unknown one gives null without touching the path. A known one
// opens the output at once and so may throw. Note that "hex" selects Intel records, while
// HexBuffer belongs to "lst".
std::unique_ptr<CodeBuffer> createCodeBuffer(const std::string& format, const std::string& path)
{
    if (format == "hex")
        return std::make_unique<IntelHexBuffer>(path);
    if (format == "lst")
        return std::make_unique<HexBuffer>(path);
    if (format == "srec")
        return std::make_unique<SRecordBuffer>(path);
    if (format == "bin")
        return std::make_unique<BinaryBuffer>(path);
    if (format == "tek")
        return std::make_unique<TekHexBuffer>(path);
    if (format == "txt")
        return std::make_unique<TIHexBuffer>(path);
    return nullptr;
}
