#include "debugger/ZelkExpressionEvaluator.h"

#include "debugger/DebugMarkerType.h"
#include "debugger/VariableListBuilder.h"

// Rows of values are not listed yet.

bool ZelkExpressionEvaluator::addLocationRows(
    const QString&, const QString&, const MyMarker&, VariableListBuilder*)
{
    return true;
}

bool ZelkExpressionEvaluator::addSymbolRows(ZelkSymbol*, VariableListBuilder*)
{
    return false;
}
