#pragma once

#include <cstdint>

// The own JTAG driver ("msp430d"): a table of operations, each taking the table as its
// first argument, so one table can mix transport primitives with generic algorithms that
// reach the hardware only through other entries. Entries answer 0 on failure and never
// throw; a transport keeps the reason in lastError.
struct Msp430dDriver {
    using D = Msp430dDriver*;

    // ---- Transport primitives (0 to 13)
    // The argument is the transport's: a port name for the parallel port, a USBDevice for USB.
    int (*open)(D, const void* argument, int option, uint32_t* out);
    int (*close)(D);
    void (*enterSpyBiWireJtag)(D);
    int (*setTest)(D, int level);
    void (*setTdi)(D, int level);
    void (*setTms)(D, int level);
    void (*setTck)(D, int level);
    int (*readTdo)(D);
    void (*setTargetPower)(D, int on);
    void (*setRst)(D, int level);
    void (*setTclk)(D, int level);
    int (*readTclk)(D);
    void (*strobeTclk)(D, uint32_t count);
    // In units of 10 mV.
    int (*readTargetVoltage)(D);

    // ---- Shifts (14 to 21)
    void (*irShift)(D, uint8_t instruction);
    uint8_t (*irShiftCapture)(D, uint8_t instruction);
    void (*drShift16)(D, uint16_t value);
    uint16_t (*drShift16Capture)(D, uint16_t value);
    void (*drShift8)(D, uint8_t value);
    uint8_t (*drShift8Capture)(D, uint8_t value);
    void (*resetTap)(D);
    int (*isFuseBlown)(D);

    // ---- Memory and flash (22 to 38)
    int (*writeWord)(D, uint16_t address, uint16_t value);
    int (*readWord)(D, uint16_t address, uint16_t* value);
    int (*writeWords)(D, uint16_t address, uint16_t count, const uint16_t* words);
    int (*readWords)(D, uint16_t address, uint16_t count, uint16_t* words);
    int (*writeBytes)(D, uint16_t address, uint16_t count, const uint8_t* bytes);
    int (*readBytes)(D, uint16_t address, uint16_t count, uint8_t* bytes);
    int (*beginFlashBlockWrite)(D);
    int (*endFlashWrite)(D);
    // blocks of 64 bytes (32 words) each.
    int (*writeFlashBlocks)(D, uint16_t address, const uint16_t* words, uint16_t blocks);
    int (*writeFlashWords)(D, uint16_t address, uint16_t count, const uint16_t* words);
    int (*programFlashWords)(
        D, uint16_t address, uint16_t count, const uint16_t* words, int blockMode);
    int (*programFlashBytes)(
        D, uint16_t address, uint16_t count, const uint8_t* bytes, int blockMode);
    int (*eraseFlash)(D, uint16_t mode, uint16_t address, uint32_t strobes);
    int (*eraseSegment)(D, uint16_t address);
    int (*eraseAllFlash)(D);
    // 1 when equal; null data checks for erased memory.
    int (*verifyPsa)(D, uint16_t address, uint16_t count, const uint16_t* words);
    int (*verifyMemory)(D, uint16_t address, uint16_t count, const uint8_t* bytes);

    // ---- CPU control (39 to 46)
    int (*haltCpu)(D);
    int (*setReadMode)(D);
    int (*enterDebugState)(D, uint32_t* registers, int readAll, uint16_t* watchdog);
    int (*leaveDebugState)(D, const uint32_t* registers, int restoreAll, const uint16_t* watchdog);
    int (*setInstructionFetch)(D);
    // 1 when the JTAG identification 0x89 was seen.
    int (*resetCpu)(D, uint16_t* programCounter, uint16_t* watchdog);
    int (*executeInstructions)(D, int count, const uint16_t* words);
    int (*setRegister)(D, int number, uint16_t value);

    // ---- EEM and registers (47 to 54)
    int (*readEemRegisters)(D, uint16_t first, int count, uint32_t* values);
    int (*writeEemRegisters)(D, uint16_t first, int count, const uint32_t* values);
    int (*modifyEemRegister)(D, uint16_t number, uint32_t keepMask, uint32_t setValue);
    int (*readRegisters)(D, uint32_t* registers);
    int (*writeRegisters)(D, const uint32_t* registers, uint16_t mask);
    void (*setStatus)(D, int status);
    void (*setDeviceOptions)(D, uint16_t options);
    const char* (*takeLastError)(D);

    uint16_t deviceOptions;
    // A static text, or null.
    const char* lastError;
    void* link;
};

namespace msp430d {

// Device option bits that the generic algorithms test.
enum DeviceOption : uint16_t {
    ParkProgramCounter = 0x01,
    ExtraResetSequence = 0x02,
    PulseClockControl = 0x04,
    WaitForInstructionFetch = 0x08,
};

constexpr const char* notImplementedText = "msp430d function not implemented";

// The signature (PSA) of count words from address; null words stand for erased memory.
uint16_t psaSignature(uint16_t address, uint16_t count, const uint16_t* words);

} // namespace msp430d

// Clears lastError, makes every primitive fail with notImplementedText, and puts the
// generic algorithms into the other entries.
void initDefaultDriver(Msp430dDriver* driver);
