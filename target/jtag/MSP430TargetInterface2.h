/*
 * Maps the debugger's target and memory interfaces onto an Msp430dDriver, a table of function
 * pointers that this class owns. A subclass hands over the table through setDriver before it calls
 * connect, and supplies reconnect for its own transport. The public overrides form the interface
 * the debugger calls. The private fields carry state from one call to the next, such as debug
 * state, a halt made for access, the watchdog word and the step trigger. The four Qt properties
 * are plain flags held beside that state.
 */
#pragma once

#include "target/jtag/MSP430JTAGMonitorInterface.h"
#include "target/jtag/Msp430dDriver.h"

#include <cstdint>
#include <memory>

// Declaring the name is enough because the class holds just a pointer to it; code that includes
// this header does not need the complete type.
class DeviceTable;

// The hardware target over the own JTAG driver table. It does not know its transport:
// a subclass creates and opens the table, then calls connect here, and supplies
// reconnect for runs after which the JTAG signals were released.
class MSP430TargetInterface2 : public MSP430JTAGMonitorInterface {
    Q_OBJECT
    Q_PROPERTY(bool verifyWrites READ verifyWrites WRITE setVerifyWrites)
    Q_PROPERTY(bool verifyErase READ verifyErase WRITE setVerifyErase)
    Q_PROPERTY(bool blockWrite READ blockWrite WRITE setBlockWrite)
    Q_PROPERTY(bool enableRegulator READ enableRegulator WRITE setEnableRegulator)

public:
    ~MSP430TargetInterface2() override;

    // The setters of these four options store a flag and touch no hardware, so they can be called
    // before a driver table exists.
    bool verifyWrites() const { return verifyWrites_; }
    void setVerifyWrites(bool on) { verifyWrites_ = on; }
    bool verifyErase() const { return verifyErase_; }
    void setVerifyErase(bool on) { verifyErase_ = on; }
    bool blockWrite() const { return blockWrite_; }
    void setBlockWrite(bool on) { blockWrite_ = on; }
    bool enableRegulator() const { return enableRegulator_; }
    void setEnableRegulator(bool on) { enableRegulator_ = on; }

    // Borrowed pointer: ownership stays here. It is null until setDriver has run, and a copy kept
    // by the caller dangles once setDriver replaces the table.
    Msp430dDriver* driverTable() const { return driver.get(); }
    // The CPU's address bus, read without stopping the CPU.
    uint16_t readAddressBus();

    // ---- TargetInterface
    void connect() override;
    void disconnect() override;
    bool reset(bool stayStopped) override;
    void go() override;
    void start(uint32_t address, bool freeRun) override;
    void step() override;
    bool waitForStop(int argument, int timeoutMs, int unused) override;
    void beginProgramming() override;
    void endProgramming() override;

    // ---- HMonitor
    void stop() override;
    void clearProgram() override;

    // ---- MSP430JTAGMonitorInterface
    void setHardwareBreakpoint(int trigger, uint32_t value, uint32_t action) override;
    void clearHardwareBreakpoint(int trigger, uint32_t action) override;
    int clockControlLevel() override;
    int clockModuleCount() override;
    QString clockModuleName(int module) override;
    void eraseFlash(uint32_t address, uint32_t count) override;
    bool pollStopped(int argument) override;
    bool acceptStop() override;
    // The default ignores the request; a subclass that can change the supply overrides it.
    virtual void setOperatingVoltage(int) { }
    virtual void reconnect() = 0;

    // ---- MSP430MonitorInterface
    uint32_t ramStart() override;
    uint32_t ramEnd() override;
    uint32_t mainStart() override;
    uint32_t mainEnd() override;
    uint32_t infoStart() override;
    uint32_t infoEnd() override;
    uint32_t infoSegmentSize() override;
    // Needs level 3 exactly; a level of 2 gives false. The level comes from the virtual
    // emulationLevel, so an override of that changes this answer too.
    bool eemAvailable() override { return emulationLevel() == 3; }
    uint32_t readEemRegister(int registerNumber) override;
    void writeEemRegister(int registerNumber, uint32_t value) override;
    int emulationLevel() override;
    int deviceBreakpointCount() override;
    bool isMSP430X() override;

    // ---- TargetMemoryInterface
    void writeBytes(uint32_t address, uint32_t count, const uint8_t* data) override;
    void readBytes(uint32_t address, uint32_t count, uint8_t* out) override;
    void downloadBytes(uint32_t address, uint32_t count, const uint8_t* data) override;
    bool verifyBytes(uint32_t address, uint32_t count, const uint8_t* expected) override;
    void eraseAll() override;
    void writeUint16s(uint32_t address, uint32_t count, const uint16_t* values) override;
    void readUint16s(uint32_t address, uint32_t count, uint16_t* out) override;

protected:
    // Takes no table, so driver is null until the subclass calls setDriver.
    MSP430TargetInterface2(QObject* parent, const char* name);

    // Replaces the driver table; the old one is freed.
    void setDriver(std::unique_ptr<Msp430dDriver> table) { driver = std::move(table); }
    // Both throw helpers have to leave by exception: callers may omit a return after them, and
    // returning from a noreturn function is undefined behaviour.
    [[noreturn]] void throwDriverError(const char* message);
    [[noreturn]] void throwRangeError(const char* message, uint32_t address, uint32_t count);

private:
    // Three results instead of a bool keep an unidentified device apart from a failed link.
    enum Status { NotFound, Found, NoCommunication };

    void checkReconnect();
    bool attemptConnection(bool spyBiWireJtag);
    void powerCycle();
    Status identifyByBytes(int& row);
    void resetEem();
    void releaseCpu(bool stepTrigger);
    void saveStepTrigger();
    void restoreStepTrigger();
    void haltForAccess();
    void resumeAfterAccess();
    void unlockSegmentAIfWanted();
    void blankCheck(uint32_t address, uint32_t count, const char* message);
    // One signature serves both directions, which is why bytes is not const even when write is
    // true.
    void byteAccess(uint32_t address, uint32_t count, uint8_t* bytes, bool write);
    uint32_t* cache();

    std::unique_ptr<Msp430dDriver> driver;
    bool jtagReleased = false;
    bool verifyWrites_ = false;
    bool verifyErase_ = false;
    bool blockWrite_ = false;
    // On by default, unlike the three options above it.
    bool enableRegulator_ = true;
    bool inDebugState = false;
    bool haltedForAccess = false;
    // Same width as the watchdog word that the driver's enterDebugState stores and leaveDebugState
    // takes.
    uint16_t savedWatchdog = 0;
    // The zeros in stepSave are not a saved trigger; this flag tells the two apart.
    bool stepTriggerSaved = false;
    uint32_t stepSave[4] = {};
    uint32_t stepReaction = 0;
    // A raw pointer, so destroying this object does not by itself free the table.
    DeviceTable* devices = nullptr;
};
