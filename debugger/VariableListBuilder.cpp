#include "debugger/VariableListBuilder.h"

void VariableListBuilder::setItemContext(const DebugContext&) { }

int VariableListBuilder::pointerDisplay(const QString&, const QString&, int, int*)
{
    return pointerValue;
}

int VariableListBuilder::arrayDisplay(const QString&, const QString&, int*)
{
    return arrayExpanded;
}

int VariableListBuilder::structDisplay(const QString&, const QString&)
{
    return 1;
}

void VariableListBuilder::clear() { }
