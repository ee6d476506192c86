#pragma once

#include "core/Path.h"

#include <QString>

#include <cstdint>

class TargetInterface;
class TargetMemoryInterface;

// What the debugger core asks of the IDE's main window: the connected target, the
// target I/O server, source-file location and the text of source lines. The main window
// implements it and registers itself; the debugger keeps no target of its own and asks
// here anew for every operation. Without a registered window there is no target, files
// are read where the debug information says, and no target I/O is served.
class DebuggerMainWindow {
public:
    virtual ~DebuggerMainWindow() = default;

    // The connected target, or null when none.
    virtual TargetInterface* targetInterface() = 0;
    // Performs one debug I/O request of the target program.
    virtual void serviceTargetIO(TargetMemoryInterface* dataMemory,
        TargetMemoryInterface* programMemory, int requestCode, uint32_t commWordAddress);
    // The path to read for a source file the debug information names: the file itself
    // by default; an empty path when the user declines to locate it.
    virtual Path locateSourceFile(const Path& path);
    // The text of a line (counted from 1) of a source file; empty when there is none.
    virtual QString lineText(const QString& file, int line);

    // The window the debugger core uses, or null.
    static DebuggerMainWindow* instance();
    static void setInstance(DebuggerMainWindow* window);
};
