#pragma once

#include "target/jtag/Msp430dDriver.h"

// The parallel-port FET's transport: entries 0 to 21 as calls of the FET kernel driver.
// open takes the port name (a NUL-terminated 8-bit text), the sharing flag and a word
// that receives the port's base address.
void initParallelPortDriver(Msp430dDriver* driver);
