#pragma once

// The interface object that the device-table library libpartlyn.so hands out.
//
// Users load the library at run time, resolve AllocatePartlyn by name and call
// through this object only; the declaration order of the operations is the
// layout of the object's table of operations, which both sides must agree on,
// so operations are never inserted or reordered. Every operation works on one
// selection that is shared by all objects of a loaded library.

class DeviceTable {
public:
    // Number of device rows (the last row is the "End_of_devices" marker).
    virtual int deviceCount() = 0;
    // Copies the row's nine match words into out (-1 matches anything):
    // words 0 to 6 against identification bytes 0, 1, 2, 3, 8, 9 and 13, word 7 an
    // expected fuse value and word 8 its mask. Answers 0 for a row outside the table.
    virtual int deviceIdPattern(int row, int out[9]) = 0;
    // The row's name; null for a row outside the table.
    virtual const char* deviceName(int row) = 0;
    // Selects the row and loads its parameters; answers 1, or 0 (and changes
    // nothing) for a row outside the table.
    virtual int selectDevice(int row) = 0;
    // Back to row 0 without reloading the parameters; answers 1.
    virtual int selectUnknown() = 0;
    virtual const char* selectedDeviceName() = 0;
    // The four JTAG driver options, named after the bit the driver receives.
    virtual int deviceOption1() = 0;
    virtual int deviceOption2() = 0;
    virtual int deviceOption4() = 0;
    virtual int deviceOption8() = 0;
    // 0 none, 1 low, 2 medium, 3 high.
    virtual int emulationLevel() = 0;
    // 0 none, 1 standard (general clock control), 2 extended (and module clock control).
    virtual int clockControlLevel() = 0;
    virtual int breakpointCount() = 0;
    // Ranges; every end is inclusive. ram2Start is 0 when there is no second RAM block.
    virtual unsigned ramStart() = 0;
    virtual unsigned ramEnd() = 0;
    virtual unsigned ram2Start() = 0;
    virtual unsigned ram2End() = 0;
    virtual unsigned infoStart() = 0;
    virtual unsigned infoEnd() = 0;
    virtual unsigned infoSegmentSize() = 0;
    virtual unsigned mainStart() = 0;
    virtual unsigned mainEnd() = 0;
    virtual int clockModuleCount() = 0;
    // The module's name in the selected device's module clock control (empty when
    // the device has no such module); null for a module above 31.
    virtual const char* clockModuleName(unsigned module) = 0;
    virtual int isMSP430X() = 0;

protected:
    // Objects come from AllocatePartlyn and go back through ReleasePartlyn only.
    ~DeviceTable() = default;
};

// The library's two exports, resolved by name.
extern "C" {
using AllocatePartlynFunction = DeviceTable* (*)();
using ReleasePartlynFunction = void (*)(DeviceTable*);
}

inline constexpr const char* allocatePartlynSymbol = "AllocatePartlyn";
inline constexpr const char* releasePartlynSymbol = "ReleasePartlyn";
