/*
 * Moves values between the target and the parser through a stack of byte buffers. fetch() pushes a
 * buffer filled from a location, the read and write functions work at the cursor of the newest
 * buffer, store() sends that buffer back, and pop() drops it. Reads and writes share the cursor,
 * so each continues where the last one ended. The target itself is reached only through virtual
 * functions, which do nothing useful until a debugger overrides them, and errors are thrown as
 * ParserException.
 */
#include "debugger/DebugExpressionParser.h"

#include "debugger/DebugMarkerType.h"
#include "target/interfaces/TargetMemoryInterface.h"

#include <algorithm>
#include <cstring>

DebugExpressionParser::DebugExpressionParser(
    bool bigEndian, int intSize, std::unique_ptr<ExpressionLexer> lexer)
    : ExpressionParser(std::move(lexer))
    , bigEndianTarget(bigEndian)
    , targetIntSize(intSize)
{
}

DebugExpressionParser::~DebugExpressionParser() = default;

// Without a debugger behind it there is no target: memory reads leave the buffer at zero
// and writes go nowhere.
void DebugExpressionParser::readDataMemory(uint32_t, uint32_t, uint8_t*) { }
void DebugExpressionParser::writeDataMemory(uint32_t, uint32_t, const uint8_t*) { }
void DebugExpressionParser::readProgramMemory(uint32_t, uint32_t, uint8_t*) { }
void DebugExpressionParser::writeProgramMemory(uint32_t, uint32_t, const uint8_t*) { }
void DebugExpressionParser::readEepromMemory(uint32_t, uint32_t, uint8_t*) { }
void DebugExpressionParser::writeEepromMemory(uint32_t, uint32_t, const uint8_t*) { }
void DebugExpressionParser::readSpace0Memory(uint32_t, uint32_t, uint8_t*) { }
void DebugExpressionParser::writeSpace0Memory(uint32_t, uint32_t, const uint8_t*) { }

uint64_t DebugExpressionParser::registerValue(int)
{
    return 0;
}

int DebugExpressionParser::registerSize(int)
{
    return targetIntSize;
}

void DebugExpressionParser::setRegisterValue(int, uint64_t) { }

// An override may return a negative number to say that no register follows; walkRegisters() then
// throws if bytes are still missing.
int DebugExpressionParser::nextAddress(int number)
{
    return number + 1;
}

int DebugExpressionParser::registerIndex(const QString&)
{
    return -1;
}

QString DebugExpressionParser::registerName(int)
{
    return QString();
}

DebugExpressionParser::LocationBuffer& DebugExpressionParser::newest()
{
    // back() on an empty vector is undefined, so using a value before any fetch becomes an error
    // the caller can catch.
    if (buffers.empty())
        throw ParserException(QStringLiteral("no location fetched"));
    return buffers.back();
}

template <class Action>
void DebugExpressionParser::walkRegisters(
    const DebugMarkerType& location, uint32_t total, Action action)
{
    // Checked before the cast, so that the number fits an int without changing.
    if (int64_t(location.address) < 0 || location.address > 0x7FFFFFFF)
        throw ParserException(QStringLiteral("no such register"));
    int number = int(location.address);
    // The first register's size sets the step for the whole value. With 2-byte registers and a
    // total of 4, the action gets bytes 0 to 1 from the first register and bytes 2 to 3 from the
    // next. A size of 0 or less puts everything in one register.
    const int first = registerSize(number);
    uint32_t position = 0;
    while (position < total) {
        // Tested only while bytes remain, so a chain that ends exactly with the value is no error.
        if (number < 0)
            throw ParserException(QStringLiteral("no such register"));
        const uint32_t rest = total - position;
        const uint32_t chunk = first <= 0 ? rest : std::min(uint32_t(first), rest);
        // A register value has 64 bits; what a wider chunk asks beyond that stays zero.
        action(number, position, std::min(chunk, uint32_t(8)));
        position += chunk;
        number = nextAddress(number);
    }
}

void DebugExpressionParser::fetch(const DebugMarkerType& location)
{
    // Registers are read from their first byte, so the bytes before the offset count too. The sum
    // is made in 64 bits and can't wrap round below the limit.
    const uint64_t total = uint64_t(location.size)
        + (location.space == DebugMarkerType::registerSpace ? location.offset : 0);
    if (total > maxLocationBytes)
        throw ParserException(QStringLiteral("location too large"));
    LocationBuffer buffer;
    // Zero-filled, so bytes that a read leaves alone are 0.
    buffer.data.assign(size_t(total), 0);
    const uint32_t at = uint32_t(location.address + location.offset);
    uint8_t* data = buffer.data.data();
    switch (location.space) {
    case DebugMarkerType::space0:
        readSpace0Memory(at, location.size, data);
        break;
    case DebugMarkerType::eepromSpace:
        readEepromMemory(at, location.size, data);
        break;
    case DebugMarkerType::programSpace:
        readProgramMemory(at, location.size, data);
        break;
    case DebugMarkerType::dataSpace:
        readDataMemory(at, location.size, data);
        break;
    case DebugMarkerType::registerSpace:
        walkRegisters(location, uint32_t(total), [&](int number, uint32_t position, uint32_t n) {
            putUnsignedValue(data, position, registerValue(number), n, bigEndianTarget);
        });
        // For a 1-byte value at offset 1, two bytes are fetched and the cursor starts at 1, on the
        // value itself.
        buffer.cursor = location.offset;
        break;
    case DebugMarkerType::constantSpace:
        // A constant has no storage: its address field is the value, put into target byte order so
        // that it is decoded like any other.
        if (location.size > 0)
            putUnsignedValue(
                data, 0, location.address, std::min(location.size, uint32_t(8)), bigEndianTarget);
        break;
    default:
        throw ParserException(QStringLiteral("invalid address"));
    }
    // Pushed last, so a fetch that throws leaves the stack as it was. FetchedLocation relies on
    // this, because its destructor, and with it the pop, doesn't run when its constructor throws.
    buffers.push_back(std::move(buffer));
}

void DebugExpressionParser::pop()
{
    if (!buffers.empty())
        buffers.pop_back();
}

void DebugExpressionParser::store(const DebugMarkerType& location)
{
    LocationBuffer& buffer = newest();
    buffer.cursor = 0;
    const uint8_t* data = buffer.data.data();
    const uint32_t at = uint32_t(location.address + location.offset);
    // The location may be larger than the buffer; no more is written than the buffer holds.
    const uint32_t count = std::min(location.size, uint32_t(buffer.data.size()));
    switch (location.space) {
    case DebugMarkerType::space0:
        writeSpace0Memory(at, count, data);
        break;
    case DebugMarkerType::eepromSpace:
        writeEepromMemory(at, count, data);
        break;
    case DebugMarkerType::programSpace:
        writeProgramMemory(at, count, data);
        break;
    case DebugMarkerType::dataSpace:
        writeDataMemory(at, count, data);
        break;
    case DebugMarkerType::registerSpace:
        // Covers the whole buffer, including the bytes before the offset, so the rest of a
        // register gets back what was fetched with it.
        walkRegisters(
            location, uint32_t(buffer.data.size()), [&](int number, uint32_t position, uint32_t n) {
                setRegisterValue(number, getUnsignedValue(data, position, n, bigEndianTarget));
            });
        break;
    case DebugMarkerType::constantSpace:
        throw ParserException(QStringLiteral("can't update a constant"));
    default:
        throw ParserException(QStringLiteral("invalid address"));
    }
}

uint64_t DebugExpressionParser::readInteger(uint32_t count)
{
    LocationBuffer& buffer = newest();
    // A count of 0 reads nothing and gives 0, but a buffer must still exist.
    if (count == 0)
        return 0;
    // Checked before anything is touched, so on an error the cursor stays where it was. Adding in
    // 64 bits keeps a large cursor from wrapping past the test.
    if (count > 8 || uint64_t(buffer.cursor) + count > buffer.data.size())
        throw ParserException(QStringLiteral("can't decode non simple type"));
    const uint64_t value
        = getUnsignedValue(buffer.data.data(), buffer.cursor, count, bigEndianTarget);
    buffer.cursor += count;
    return value;
}

void DebugExpressionParser::writeInteger(uint64_t value, uint32_t count)
{
    LocationBuffer& buffer = newest();
    if (count == 0)
        return;
    if (count > 8 || uint64_t(buffer.cursor) + count > buffer.data.size())
        throw ParserException(QStringLiteral("can't encode non simple type"));
    putUnsignedValue(buffer.data.data(), buffer.cursor, value, count, bigEndianTarget);
    buffer.cursor += count;
}

double DebugExpressionParser::readFloat(uint32_t size)
{
    // Only a size of 8 is read as a double; every other size takes four bytes as a float. memcpy
    // reinterprets the bits without breaking aliasing rules, and the byte order has already been
    // settled by readInteger().
    if (size == 8) {
        const uint64_t bits = readInteger(8);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    const uint32_t bits = uint32_t(readInteger(4));
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void DebugExpressionParser::writeFloat(double value, uint32_t size)
{
    if (size == 8) {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        writeInteger(bits, 8);
        return;
    }
    // Narrowing rounds to the nearest float, so 0.1 doesn't read back as the same double, while
    // 1.0 is stored as 0x3F800000 and does.
    const float narrow = float(value);
    uint32_t bits;
    std::memcpy(&bits, &narrow, sizeof bits);
    writeInteger(bits, 4);
}
