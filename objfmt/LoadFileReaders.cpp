// The text load-file readers: Intel hex, the plain hex listing, TI text and
// Motorola S-records. Each reads its whole file in its constructor.

#include "objfmt/LoadFileText.h"

#include "core/HException.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include <sys/stat.h>

LoadFileLineReader::LoadFileLineReader(const char* path)
    : path(path ? path : "")
{
    file = std::fopen(this->path.c_str(), "rb");
    struct stat status;
    if (file && (fstat(fileno(file), &status) != 0 || S_ISDIR(status.st_mode))) {
        std::fclose(file);
        file = nullptr;
    }
    if (!file)
        throw HException("cannot open " + this->path);
}

LoadFileLineReader::~LoadFileLineReader()
{
    std::fclose(file);
}

bool LoadFileLineReader::fill()
{
    count = std::fread(buffer, 1, sizeof buffer, file);
    position = 0;
    if (count == 0 && std::ferror(file))
        throw HException("cannot read " + path);
    return count != 0;
}

int LoadFileLineReader::peek()
{
    if (position == count && !fill())
        return EOF;
    return buffer[position];
}

int LoadFileLineReader::next()
{
    const int c = peek();
    if (c != EOF)
        ++position;
    return c;
}

bool LoadFileLineReader::readLine(std::string& line, size_t maxChars)
{
    line.clear();
    while (line.size() < maxChars) {
        int c = next();
        if (c == EOF)
            break;
        if (c == '\r' && peek() == '\n')
            c = next();
        line.push_back(char(c));
        if (c == '\n')
            break;
    }
    atLineStart = line.empty() || line.back() == '\n';
    return !line.empty();
}

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Runs one reader over the file and gives every failure after the file was opened the
// number of the line being read.
template <typename Body> void readLines(const char* path, Body body)
{
    LoadFileLineReader reader(path);
    int lineNumber = 0;
    try {
        body(reader, lineNumber);
    } catch (const HException& e) {
        throw HException(e.message + " : line " + std::to_string(lineNumber));
    }
}

uint32_t readBigEndian(LineCursor& cursor, int bytes, uint8_t* sum)
{
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | readAsciiHexByte(cursor, sum);
    return value;
}

} // namespace

uint8_t readAsciiHexByte(LineCursor& cursor, uint8_t* sum)
{
    const int high = hexDigit(cursor.take());
    if (high < 0)
        throw HException("invalid ASCII encoded byte");
    const int low = hexDigit(cursor.take());
    if (low < 0)
        throw HException("invalid ASCII encoded byte");
    const uint8_t byte = uint8_t(high << 4 | low);
    if (sum)
        *sum = uint8_t(*sum + byte);
    return byte;
}

std::string hexAddress(uint64_t address)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(address));
    return text;
}

void SectionGrower::checkFree(uint32_t address, uint64_t end) const
{
    // The section that starts last below the end is the only earlier one that can reach
    // into the range, as earlier sections do not overlap one another.
    auto after = earlier.lower_bound(static_cast<uint32_t>(std::min<uint64_t>(end, UINT32_MAX)));
    if (end > UINT32_MAX)
        after = earlier.end();
    if (after != earlier.begin()) {
        const auto before = std::prev(after);
        if (before->second > address)
            throw HException("overlapping data at address "
                + hexAddress(std::max<uint64_t>(address, before->first)));
    }
}

uint8_t* SectionGrower::store(uint32_t address, uint32_t n)
{
    const uint64_t end = uint64_t(address) + n;
    if (end > uint64_t(UINT32_MAX) + 1)
        throw HException("data at address " + hexAddress(address) + " runs past 0xFFFFFFFF");
    const bool continues = current && uint64_t(current->address()) + current->size() == address;
    if (n != 0) {
        // Two records for one address would leave which of them is loaded to chance.
        checkFree(address, end);
        if (current && !continues) {
            const uint64_t currentEnd = uint64_t(current->address()) + current->size();
            if (address < currentEnd && end > current->address())
                throw HException("overlapping data at address "
                    + hexAddress(std::max<uint64_t>(address, current->address())));
        }
    }
    if (!continues) {
        if (current && current->size() != 0)
            earlier[current->address()] = uint64_t(current->address()) + current->size();
        auto section = std::make_unique<ExpandingLoadFileSection>("", address);
        current = section.get();
        sections.addSection(std::move(section));
    }
    stored += n;
    return current->extend(n);
}

void SectionGrower::requireData() const
{
    if (stored == 0)
        throw HException("no data in load file");
}

IntelHexLoadFile::IntelHexLoadFile(const char* path)
{
    readLines(path, [this](LoadFileLineReader& reader, int& lineNumber) {
        SectionGrower grower(sectionLists);
        uint32_t segmentBase = 0;
        uint32_t linearBase = 0;
        std::string line;
        for (;;) {
            if (reader.startsLine())
                ++lineNumber;
            if (!reader.readLine(line, 529))
                throw HException("invalid end of file in hex file");
            LineCursor cursor(line);
            if (cursor.take() != ':')
                throw HException("missing record mark in hex file");
            uint8_t sum = 0;
            const uint8_t count = readAsciiHexByte(cursor, &sum);
            const uint32_t offset = readBigEndian(cursor, 2, &sum);
            const uint8_t type = readAsciiHexByte(cursor, &sum);
            switch (type) {
            case 0x00: {
                const uint32_t address = ((linearBase << 16) | offset) + (segmentBase << 4);
                uint8_t* bytes = grower.store(address, count);
                for (unsigned i = 0; i < count; ++i)
                    bytes[i] = readAsciiHexByte(cursor, &sum);
                break;
            }
            case 0x02:
                segmentBase = readBigEndian(cursor, 2, &sum);
                break;
            case 0x03:
            case 0x05:
                start = readBigEndian(cursor, 4, &sum);
                startGiven = true;
                break;
            case 0x04:
                linearBase = readBigEndian(cursor, 2, &sum);
                break;
            default:
                break;
            }
            const uint8_t checksum = readAsciiHexByte(cursor);
            if (checksum != uint8_t(256 - sum))
                throw HException("invalid checksum");
            if (type == 0x01) {
                grower.requireData();
                return;
            }
        }
    });
}

HexLoadFile::HexLoadFile(const char* path)
{
    readLines(path, [this](LoadFileLineReader& reader, int& lineNumber) {
        SectionGrower grower(sectionLists);
        std::string line;
        for (;;) {
            if (reader.startsLine())
                if (reader.startsLine())
                    ++lineNumber;
            if (!reader.readLine(line, 63)) {
                grower.requireData();
                return;
            }
            if (line.size() < 8)
                throw HException("invalid address");
            const uint32_t count = uint32_t(line.size() - 8) / 3;
            LineCursor cursor(line);
            const uint32_t address = readBigEndian(cursor, 4, nullptr);
            uint8_t* bytes = grower.store(address, count);
            for (uint32_t i = 0; i < count; ++i) {
                if (cursor.take() != ' ')
                    throw HException("invalid seperator");
                bytes[i] = readAsciiHexByte(cursor);
            }
        }
    });
}

TIHexLoadFile::TIHexLoadFile(const char* path)
{
    readLines(path, [this](LoadFileLineReader& reader, int& lineNumber) {
        SectionGrower grower(sectionLists);
        uint32_t address = 0;
        std::string line;
        for (;;) {
            if (reader.startsLine())
                ++lineNumber;
            if (!reader.readLine(line, 63))
                throw HException("unexpected end of file");
            LineCursor cursor(line);
            if (line[0] == '@') {
                cursor.skip();
                // Any number of digits up to eight: writers drop leading zeros (@100).
                address = 0;
                int digits = 0;
                while (static_cast<unsigned char>(cursor.peek()) > ' ') {
                    const int digit = hexDigit(cursor.take());
                    if (digit < 0 || ++digits > 8)
                        throw HException("invalid address");
                    address = address << 4 | uint32_t(digit);
                }
                if (digits == 0)
                    throw HException("invalid address");
            } else if (line[0] == 'q') {
                grower.requireData();
                return;
            } else {
                const uint32_t count = uint32_t(line.size() + 1) / 3;
                uint8_t* bytes = grower.store(address, count);
                for (uint32_t i = 0; i < count; ++i) {
                    bytes[i] = readAsciiHexByte(cursor);
                    // Between bytes only blanks: another character would be a byte lost.
                    const char separator = cursor.take();
                    if (separator != ' ' && separator != '\t' && separator != '\n'
                        && separator != '\r' && separator != '\0')
                        throw HException("invalid seperator");
                }
                address += count;
            }
        }
    });
}

SRecordLoadFile::SRecordLoadFile(const char* path)
{
    readLines(path, [this](LoadFileLineReader& reader, int& lineNumber) {
        SectionGrower grower(sectionLists);
        uint32_t dataRecords = 0;
        bool terminated = false;
        std::string line;
        for (;;) {
            if (reader.startsLine())
                ++lineNumber;
            if (!reader.readLine(line, 529)) {
                // Only an end record shows that no record was lost at the end.
                if (!terminated)
                    throw HException("no termination record");
                grower.requireData();
                return;
            }
            LineCursor cursor(line);
            if (cursor.take() != 'S')
                throw HException("no leading 'S' character");
            const char type = cursor.take();
            uint8_t sum = 0;
            const uint8_t count = readAsciiHexByte(cursor, &sum);
            switch (type) {
            case '0':
                for (int i = 0; i < int(count) - 1; ++i)
                    readAsciiHexByte(cursor, &sum);
                break;
            case '1':
            case '2':
            case '3': {
                const int addressLength = type - '0' + 1;
                const uint32_t address = readBigEndian(cursor, addressLength, &sum);
                const uint8_t length = uint8_t(count - addressLength - 1);
                uint8_t* bytes = grower.store(address, length);
                for (unsigned i = 0; i < length; ++i)
                    bytes[i] = readAsciiHexByte(cursor, &sum);
                ++dataRecords;
                break;
            }
            case '5':
            case '6': {
                // S5 holds the count in 16 bits; writers switch to the 24-bit S6 once
                // a file has more data records than that.
                const int countBytes = type - '5' + 2;
                const uint32_t mask = (uint32_t(1) << (8 * countBytes)) - 1;
                if (readBigEndian(cursor, countBytes, &sum) != (dataRecords & mask))
                    throw HException("incorrect data record count");
                // The count of the records before it ends a file as well as a
                // termination record does: many writers give no start address.
                terminated = true;
                break;
            }
            case '7':
            case '8':
            case '9':
                start = readBigEndian(cursor, '9' - type + 2, &sum);
                startGiven = true;
                terminated = true;
                break;
            default:
                break;
            }
            const uint8_t checksum = readAsciiHexByte(cursor);
            if (checksum != uint8_t(255 - sum))
                throw HException("invalid checksum");
        }
    });
}
