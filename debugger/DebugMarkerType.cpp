/*
 * Prints, compares and orders target locations. MyMarker passes register names, register order and
 * the reading of values on to its evaluator, and the base class's text and lessThan reach those
 * overrides through virtual calls.
 */
#include "debugger/DebugMarkerType.h"

#include "debugger/ZelkExpressionEvaluator.h"

QString DebugMarkerType::registerName(uint64_t number) const
{
    return QStringLiteral("R%1").arg(number);
}

QString DebugMarkerType::text() const
{
    if (space == registerSpace) {
        QString result = registerName(address);
        if (offset != 0)
            result += QStringLiteral("+") + QString::number(offset);
        return result;
    }
    // Pads to two hex digits per address byte: address 0x12 with offset 4 and addressSize 2 gives
    // 0x0016.
    return QStringLiteral("0x")
        + QString::number(address + offset, 16)
              .rightJustified(int(addressSize * 2), QLatin1Char('0'));
}

bool DebugMarkerType::equals(const MarkerType* other) const
{
    const auto* o = dynamic_cast<const DebugMarkerType*>(other);
    if (!o)
        return false;
    // Byte order and address size take no part in the comparison.
    return space == o->space && address == o->address && offset == o->offset && size == o->size
        && bitPosition == o->bitPosition && bitSize == o->bitSize;
}

bool DebugMarkerType::lessThan(const MarkerType* other) const
{
    const auto* o = dynamic_cast<const DebugMarkerType*>(other);
    if (!o)
        return false;
    if (space != o->space)
        return space < o->space;
    if (address != o->address) {
        if (space == registerSpace)
            return addressLess(address, o->address);
        return address < o->address;
    }
    if (offset != o->offset)
        return offset < o->offset;
    // In a little-endian location the field with the higher bit position sorts first.
    if (bitPosition != o->bitPosition)
        return littleEndian ? bitPosition > o->bitPosition : bitPosition < o->bitPosition;
    return false;
}

DebugValue MyMarker::value()
{
    return evaluator->valueOf(this);
}

// The text names a register, so the marker moves to register space whatever space it had before.
void MyMarker::setFromText(const QString& text)
{
    space = registerSpace;
    address = uint64_t(int64_t(evaluator->registerIndex(text)));
}

QString MyMarker::registerName(uint64_t number) const
{
    return evaluator->registerName(int(number));
}

bool MyMarker::addressLess(uint64_t a, uint64_t b) const
{
    return evaluator->addressLess(a, b);
}
