#pragma once

#include <ostream>

// The whole run of the assembler `has` over its command line (the program's own name
// first); every diagnostic goes to `err`. Returns the exit status: 0 when the usage was
// shown or the object file was written, 1 after an error, 10 after a fatal preprocessor
// error.
int runAssembler(int argc, const char* const* argv, std::ostream& err);
