/*
 * Lets a type travel with an expression: the wrapper hands marking and comparison on to the inner
 * expression.
 */
#include "tools/assembler/ZelkTypeExpr.h"

void ZelkTypeExpr::mark(uint8_t v)
{
    if (markValue == v)
        return;
    markValue = v;
    inner->mark(v);
}

bool ZelkTypeExpr::equals(const ZelkExpr* other) const
{
    if (auto* typed = dynamic_cast<const ZelkTypeExpr*>(other))
        return typed->type == type && inner->equals(typed->inner);
    // Against an expression without a wrapper the type is ignored.
    return inner->equals(other);
}

ZelkType* expressionType(ZelkExpr* expression)
{
    if (!expression)
        return nullptr;
    if (auto* typed = dynamic_cast<ZelkTypeExpr*>(expression))
        return typed->type;
    return expression->objectType;
}
