#pragma once

#include "target/jtag/Msp430dDriver.h"

// The USB adapters' transports. open takes a USBDevice*. The packet transport (product
// ID 1) talks in 64-byte command packets; the stream transport (product ID 5) in byte
// messages. Both run most algorithms in the adapter's firmware.
void initUsbPacketDriver(Msp430dDriver* driver);
void initUsbStreamDriver(Msp430dDriver* driver);
