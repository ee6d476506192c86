#pragma once

class DeviceTable;

// The device table library, loaded once per process and shared by use count between the
// simulator and the hardware targets. Throws HException when the library or its entry
// cannot be found.
DeviceTable* loadMSP430DeviceTable();
void releaseMSP430DeviceTable();
