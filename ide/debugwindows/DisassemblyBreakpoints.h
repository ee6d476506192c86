#pragma once

#include "core/Path.h"

#include <QString>

// What the call stack and the disassembly views ask of the breakpoints window, which owns
// every breakpoint of the IDE. Lines count from 1; modes are the debugger's view modes;
// states: 1 none (setting it deletes the breakpoint), 2 enabled, 3 disabled, 4 enabled but
// not set in the debugger. The window installs itself once it exists; without it there are
// no breakpoints and the commands do nothing.
class BreakpointAccess {
public:
    virtual ~BreakpointAccess() = default;

    // The state of the source breakpoint at the position, 1 when there is none.
    virtual int breakpointState(const Path& file, int line, int mode) = 0;
    // The state of the expression breakpoint with the text, 1 when there is none.
    virtual int breakpointStateByText(const QString& text) = 0;
    // Sets, enables, disables or deletes the source breakpoint at the position.
    virtual void setBreakpoint(const Path& file, int line, int mode, int state) = 0;
    // The same for the expression breakpoint found by its text; state 2 makes it when
    // there is none.
    virtual void setBreakpointByText(const QString& text, int state) = 0;
    // Always adds a new expression breakpoint.
    virtual void addExpressionBreakpoint(const QString& text) = 0;
    // Deletes the source breakpoint at the position, or sets one.
    virtual void toggleBreakpoint(const Path& file, int line, int mode) = 0;
};

BreakpointAccess* breakpointAccess();
void setBreakpointAccess(BreakpointAccess* access);
