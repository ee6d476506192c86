#include "debugger/MSP430Debugger.h"

// Register rows are not listed yet.
void MSP430Debugger::listRegisters(FrameContext*, int, VariableListBuilder*) { }
