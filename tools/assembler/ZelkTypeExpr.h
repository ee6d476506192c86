#pragma once

#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkType.h"

// An expression viewed with a type. The type lives only while the source is assembled:
// evaluating, printing and writing the expression are those of the inner expression.
class ZelkTypeExpr : public ZelkExpr {
public:
    ZelkTypeExpr(ZelkExpr* inner, ZelkType* type)
        : inner(inner)
        , type(type)
    {
        objectType = type;
    }

    void mark(uint8_t v) override;
    bool isConstant() const override { return inner->isConstant(); }
    bool equals(const ZelkExpr* other) const override;
    void evaluate(ZelkValue& result) override { inner->evaluate(result); }
    std::string text() override { return inner->text(); }
    void encode(ZelkWriter& writer) override { inner->encode(writer); }
    uint32_t depth() const override { return inner->depth(); }

    ZelkExpr* inner;
    ZelkType* type;
};

// The type an expression carries, or null.
ZelkType* expressionType(ZelkExpr* expression);
