#pragma once

#include <QString>

#include <cstdint>
#include <memory>

class DebugValue;

// The error of the whole expression language: the debug windows catch it and show the
// message.
class ParserException {
public:
    explicit ParserException(const QString& text)
        : message(text)
    {
    }
    QString message;
};

// What a marker value stands for: a typed location in the target. The values only share
// it; the location classes supply what a value needs of it.
class MarkerType {
public:
    MarkerType() = default;
    virtual ~MarkerType() = default;
    MarkerType(const MarkerType&) = default;
    MarkerType& operator=(const MarkerType&) = default;

    virtual QString text() const = 0;
    virtual DebugValue value() = 0;
    virtual bool equals(const MarkerType* other) const = 0;
    virtual bool lessThan(const MarkerType* other) const = 0;
    virtual void setFromText(const QString& text) = 0;
};

// The one value type of the expression language. Integers keep the full 64-bit result
// of what made them; every reader interprets the payload by the size.
class DebugValue {
public:
    enum Kind : uint32_t {
        booleanKind = 0,
        signedKind = 1,
        unsignedKind = 2,
        stringKind = 3,
        markerKind = 4,
        floatingKind = 5,
    };

    DebugValue() = default;
    explicit DebugValue(bool value);
    static DebugValue fromSigned(uint32_t low, uint32_t high, uint32_t size, uint32_t bitWidth = 0);
    static DebugValue fromUnsigned(
        uint32_t low, uint32_t high, uint32_t size, uint32_t bitWidth = 0);
    // Convenience forms over a whole 64-bit pattern.
    static DebugValue makeSigned(int64_t value, uint32_t size, uint32_t bitWidth = 0);
    static DebugValue makeUnsigned(uint64_t value, uint32_t size, uint32_t bitWidth = 0);
    DebugValue(const QString& text, uint32_t size);
    // The characters up to the first NUL, at most count of them.
    DebugValue(const char* characters, int count);
    // The value shares the location; the location lives as long as any value (or other
    // owner) holds it.
    explicit DebugValue(std::shared_ptr<MarkerType> location);
    // A location owned elsewhere: the values only point at it.
    explicit DebugValue(MarkerType* location);
    DebugValue(double value, uint32_t size);
    static DebugValue fromText(const DebugValue& prototype, const QString& text);

    uint32_t kind() const { return valueKind; }
    uint32_t size() const { return valueSize; }
    uint32_t bitWidth() const { return valueBitWidth; }
    const QString& text() const { return valueText; }
    uint64_t payload() const { return bits; }
    bool isNumeric() const;
    int64_t toSigned() const;
    uint64_t toUnsigned() const;
    double toDouble() const;
    MarkerType* marker() const { return location.get(); }
    const std::shared_ptr<MarkerType>& sharedMarker() const { return location; }
    QString typeName(bool asByte = false) const;
    bool equals(const DebugValue& other) const;
    void resolve();
    QString toString(int radix = 10, bool unsignedDecimal = false, bool asCharacter = false,
        const char* floatFormat = nullptr) const;

    DebugValue add(DebugValue right) const;
    DebugValue subtract(DebugValue right) const;
    DebugValue multiply(DebugValue right) const;
    DebugValue divide(DebugValue right) const;
    DebugValue remainder(DebugValue right) const;
    DebugValue bitAnd(DebugValue right) const;
    DebugValue bitOr(DebugValue right) const;
    DebugValue bitXor(DebugValue right) const;
    DebugValue logicalAnd(DebugValue right) const;
    DebugValue logicalOr(DebugValue right) const;
    DebugValue shiftLeft(DebugValue right) const;
    DebugValue shiftRight(DebugValue right) const;
    DebugValue equal(DebugValue right) const;
    DebugValue notEqual(DebugValue right) const;
    DebugValue less(DebugValue right) const;
    DebugValue greater(DebugValue right) const;
    DebugValue lessOrEqual(DebugValue right) const;
    DebugValue greaterOrEqual(DebugValue right) const;
    DebugValue logicalNot() const;
    DebugValue bitNot() const;
    DebugValue negate() const;

private:
    enum class Op;
    enum class Compare;
    DebugValue arithmetic(Op op, DebugValue right) const;
    DebugValue compare(Compare op, DebugValue right) const;
    DebugValue shift(bool left, DebugValue right) const;

    uint32_t valueKind = signedKind;
    uint64_t bits = 0;
    uint32_t valueSize = 2;
    uint32_t valueBitWidth = 0;
    QString valueText;
    std::shared_ptr<MarkerType> location;
};
