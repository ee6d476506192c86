#include "tools/linker/HOptimizer.h"

// The block-level passes of the schedule. Until a pass is given its own body here it
// leaves the code as it is and reports no change, so the schedule around it runs
// unchanged.

int32_t HOptimizer::codeFactoring(ItemList&)
{
    return 0;
}

int32_t HOptimizer::codeMotion(ItemList&)
{
    return 0;
}

int32_t HOptimizer::tailMergeReturns(ItemList&)
{
    return 0;
}

int32_t HOptimizer::jumpThreading(ItemList&)
{
    return 0;
}

int32_t HOptimizer::jumpChaining(ItemList&)
{
    return 0;
}

int32_t HOptimizer::jumpStraightening(ItemList&)
{
    return 0;
}

int32_t HOptimizer::deadCodeElimination(ItemList&)
{
    return 0;
}

int32_t HOptimizer::relaxAlignConstraints(ItemList&)
{
    return 0;
}

int32_t HOptimizer::blockLocalization(ItemList&)
{
    return 0;
}

int32_t HOptimizer::subroutineFlattening(ItemList&)
{
    return 0;
}

int32_t HOptimizer::crossJumping1(ItemList&)
{
    return 0;
}

int32_t HOptimizer::crossJumping2(ItemList&)
{
    return 0;
}
