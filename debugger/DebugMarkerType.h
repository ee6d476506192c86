#pragma once

#include "debugger/DebugValue.h"

#include <cstdint>

class ZelkExpressionEvaluator;
class ZelkType;

// A typed target location: so many bytes at an address of a memory space, in registers
// or held as a constant, possibly narrowed to a bit field.
class DebugMarkerType : public MarkerType {
public:
    enum Space : uint32_t {
        space0 = 0,
        eepromSpace = 1,
        programSpace = 2,
        dataSpace = 3,
        registerSpace = 4,
        constantSpace = 5,
    };

    QString text() const override;
    bool equals(const MarkerType* other) const override;
    bool lessThan(const MarkerType* other) const override;
    void setFromText(const QString&) override { }
    virtual QString registerName(uint64_t number) const;
    virtual bool addressLess(uint64_t a, uint64_t b) const { return a < b; }

    uint32_t space = dataSpace;
    bool littleEndian = true;
    uint32_t addressSize = 2;
    // The first register's number for registers; the value itself for a constant.
    uint64_t address = 0;
    uint32_t offset = 0;
    uint32_t size = 0;
    uint32_t bitPosition = 0;
    uint32_t bitSize = 0;
};

// The location with its object-model type, read and written through its evaluator.
class MyMarker : public DebugMarkerType {
public:
    MyMarker(ZelkType* type, ZelkExpressionEvaluator* evaluator)
        : type(type)
        , evaluator(evaluator)
    {
    }
    DebugValue value() override;
    void setFromText(const QString& text) override;
    QString registerName(uint64_t number) const override;
    bool addressLess(uint64_t a, uint64_t b) const override;

    ZelkType* type;
    ZelkExpressionEvaluator* evaluator;
};
