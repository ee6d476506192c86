#pragma once

#include "objfmt/ZelkObject.h"

#include <cstdint>
#include <string>

// The result of evaluating an expression.
struct ZelkValue {
    bool error = false;
    int64_t value = 0;
    int32_t codelet = -1;
    bool patchable = false;
    bool patched = false;
    std::string message;
    ZelkSection* section = nullptr;
};

// Operator codes; they are also the tags of the operator records.
enum ZelkOperator : uint32_t {
    opAdd = 11,
    opSubtract = 12,
    opMultiply = 13,
    opDivide = 14,
    opModulus = 15,
    opAnd = 16,
    opOr = 17,
    opXor = 18,
    opShiftLeft = 19,
    opShiftRight = 20,
    opEqual = 21,
    opNotEqual = 22,
    opGreater = 23,
    opLess = 24,
    opGreaterEqual = 25,
    opLessEqual = 26,
    opLogicalAnd = 27,
    opLogicalOr = 28,
    opArithmeticShiftRight = 85,
    opRange = 94,
    opWordAddress = 105,
};

class ZelkExpr : public ZelkObject {
public:
    virtual bool isConstant() const { return false; }
    virtual bool equals(const ZelkExpr* other) const = 0;
    virtual void evaluate(ZelkValue& result) = 0;
    virtual std::string text() = 0;
    virtual void encode(ZelkWriter& writer) = 0;

    // How deep the tree under this node goes; leaves are 0.
    virtual uint32_t depth() const { return 0; }
};

class ZelkConstExpr : public ZelkExpr {
public:
    static bool hasKind(ZelkKind k) { return k == ZelkKind::constExpr; }
    explicit ZelkConstExpr(int64_t value)
        : value(value)
    {
        objectKind = ZelkKind::constExpr;
    }
    void mark(uint8_t v) override { markValue = v; }
    bool isConstant() const override { return true; }
    bool equals(const ZelkExpr* other) const override;
    void evaluate(ZelkValue& result) override;
    std::string text() override;
    void encode(ZelkWriter& writer) override;

    int64_t value;
};

class ZelkSymbolExpr : public ZelkExpr {
public:
    static bool hasKind(ZelkKind k) { return k == ZelkKind::symbolExpr; }
    explicit ZelkSymbolExpr(ZelkSymbol* symbol)
        : symbol(symbol)
    {
        objectKind = ZelkKind::symbolExpr;
    }
    void mark(uint8_t v) override;
    bool equals(const ZelkExpr* other) const override;
    void evaluate(ZelkValue& result) override;
    std::string text() override;
    void encode(ZelkWriter& writer) override;

    // The marker the symbol's value is a label of; null when the value is something else.
    ZelkMarker* namedMarker();

    ZelkSymbol* symbol;
    int32_t busy = 0;

private:
    // namedMarker's answer, as it stood when symbolValueChanges had the count beside it.
    uint64_t markerChecked = 0;
    ZelkMarker* marker = nullptr;
};

class ZelkMarkerExpr : public ZelkExpr {
public:
    static bool hasKind(ZelkKind k) { return k == ZelkKind::markerExpr; }
    explicit ZelkMarkerExpr(ZelkMarker* marker)
        : marker(marker)
    {
        objectKind = ZelkKind::markerExpr;
    }
    void mark(uint8_t v) override;
    bool equals(const ZelkExpr* other) const override;
    void evaluate(ZelkValue& result) override;
    std::string text() override;
    void encode(ZelkWriter& writer) override;

    ZelkMarker* marker;
};

class ZelkRegisterExpr : public ZelkExpr {
public:
    static bool hasKind(ZelkKind k) { return k == ZelkKind::registerExpr; }
    explicit ZelkRegisterExpr(int32_t registerNumber)
        : registerNumber(registerNumber)
    {
        objectKind = ZelkKind::registerExpr;
    }
    void mark(uint8_t v) override { markValue = v; }
    bool equals(const ZelkExpr*) const override { return false; }
    void evaluate(ZelkValue& result) override;
    std::string text() override;
    void encode(ZelkWriter& writer) override;

    int32_t registerNumber;
};

class ZelkBinaryExpr : public ZelkExpr {
public:
    // The right operand may be absent: a word address built from one operand.
    ZelkBinaryExpr(uint32_t op, ZelkExpr* left, ZelkExpr* right);
    static bool hasKind(ZelkKind k) { return k == ZelkKind::binaryExpr; }
    void mark(uint8_t v) override;
    bool equals(const ZelkExpr* other) const override;
    void evaluate(ZelkValue& result) override;
    std::string text() override;
    void encode(ZelkWriter& writer) override;
    uint32_t depth() const override { return treeDepth; }

    uint32_t op;
    ZelkExpr* left;
    ZelkExpr* right;

private:
    uint32_t treeDepth;
};

ZelkConstExpr* newConstExpr(int64_t value);
// Folds constant operands at once, and keeps a sum of a term and constants as term + one
// constant.
ZelkExpr* makeBinaryExpr(uint32_t op, ZelkExpr* left, ZelkExpr* right);
// The text that an operator puts between its operands.
const char* zelkOperatorText(uint32_t op);

// Operators and symbol references that an evaluation follows at most inside one another; a
// deeper chain evaluates to an error instead of exhausting the machine stack.
constexpr int maxEvaluationDepth = 10000;
