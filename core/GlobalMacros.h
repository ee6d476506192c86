#pragma once

#include "core/MacroTable.h"

// The program's one macro table: Date and Time, and the installation entries (VindleDir,
// Platform, ...) that start-up sets. Expansions go through
// globalMacroTable.macroMapWithGlobals(true), which adds the user's global macros from
// the environment settings over these.
extern MacroTable globalMacroTable;
