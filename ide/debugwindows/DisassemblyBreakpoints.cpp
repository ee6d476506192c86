/*
 * Holds the one installed breakpoint access pointer, null until something is set.
 */
#include "ide/debugwindows/DisassemblyBreakpoints.h"

namespace {
BreakpointAccess* installed = nullptr;
}

BreakpointAccess* breakpointAccess()
{
    return installed;
}

void setBreakpointAccess(BreakpointAccess* access)
{
    installed = access;
}
