/*
 * Runs an MSP430 over JTAG through a driver object whose function pointers take the driver itself
 * as first argument. The driver reports failure by return value, which is turned into exceptions
 * here. inDebugState records whether the CPU is held; entering the debug state fills the register
 * cache and savedWatchdog, and leaving it hands both back. Memory calls made while the program
 * runs halt it briefly and let it go again. After JTAG has been released, checkReconnect must run
 * before the driver is used, so most public operations begin with it. Device facts come from a
 * shared device table that may be absent.
 */
#include "target/jtag/MSP430TargetInterface2.h"

#include "core/HException.h"
#include "core/PropertyClass.h"
#include "devices/DeviceTable.h"
#include "platform/Process.h"
#include "target/interfaces/MSP430Registers.h"

#include <QMetaProperty>

#include <cstdio>
#include <vector>

namespace {

const char* const cannotConnect = "Cannot connect to target. Check that the target is powered, the "
                                  "JTAG cable is connected and that the JTAG fuse has not blown.";

// Word accesses that cover this address are diverted to savedWatchdog instead of showing or
// changing the register itself.
constexpr uint32_t watchdogAddress = 0x0120;

} // namespace

MSP430TargetInterface2::MSP430TargetInterface2(QObject* parent, const char* name)
    : MSP430JTAGMonitorInterface(parent, name)
{
    struct Text {
        const char* name;
        const char* group;
        const char* shortText;
        const char* longText;
    };
    static const Text texts[] = {
        { "verifyWrites", "Loader", "Verify FLASH Writes", "Verify all writes to FLASH." },
        { "verifyErase", "Loader", "Verify FLASH Erase", "Verify FLASH erasure." },
        { "blockWrite", "Loader", "FLASH Block Write Enabled",
            "Use block mode FLASH programming." },
        { "enableRegulator", "Connection", "Enable Regulator",
            "Specifies whether the regulator is enabled when the target is connected." },
    };
    for (const Text& t : texts) {
        ObjectPropertyInfo info;
        info.group = QString::fromLatin1(t.group);
        info.shortName = QString::fromLatin1(t.shortText);
        info.description = QString::fromLatin1(t.longText);
        setPropertyInfo(QString::fromLatin1(t.name), info);
    }
    // Without the device table the target can still be created and configured; only
    // identification needs it.
    try {
        devices = loadDeviceTable();
    } catch (const HException&) {
        devices = nullptr;
    }
}

// The driver is closed only while it still has a link. The device table is released only if
// loading it succeeded, which keeps the load and release calls paired.
MSP430TargetInterface2::~MSP430TargetInterface2()
{
    if (driver && driver->link)
        driver->close(driver.get());
    if (devices)
        releaseDeviceTable();
}

// ---- Errors

void MSP430TargetInterface2::throwDriverError(const char* message)
{
    const char* text = nullptr;
    if (driver) {
        driver->setStatus(driver.get(), 5);
        text = driver->takeLastError(driver.get());
    }
    if (text)
        throw HException(std::string(message) + ": " + text);
    throw HException(message);
}

// The range shown is inclusive and cut to 16 bits: address 0x1000 with count 64 gives 0x1000 -
// 0x103F. The count must be at least 1, or the end falls below the start.
void MSP430TargetInterface2::throwRangeError(const char* message, uint32_t address, uint32_t count)
{
    char range[48];
    std::snprintf(range, sizeof range, " in range 0x%04X - 0x%04X", unsigned(address & 0xFFFF),
        unsigned((address + count - 1) & 0xFFFF));
    const std::string text = std::string(message) + range;
    throwDriverError(text.c_str());
}

// Reopens a connection that start or clearProgram closed when releasing JTAG, and costs nothing
// otherwise. The flag is cleared last, so if reconnect throws, the next operation tries again.
void MSP430TargetInterface2::checkReconnect()
{
    if (!jtagReleased)
        return;
    reconnect();
    driver->resetTap(driver.get());
    jtagReleased = false;
}

// Gives the register words in place, not a copy: the driver fills them on entering the debug state
// and reads them on leaving. Word 0 is the PC.
uint32_t* MSP430TargetInterface2::cache()
{
    return registers()->words();
}

// ---- Device facts

uint32_t MSP430TargetInterface2::ramStart()
{
    if (!devices)
        return 0;
    return devices->ram2Start() ? devices->ram2Start() : devices->ramStart();
}
uint32_t MSP430TargetInterface2::ramEnd()
{
    if (!devices)
        return 0;
    return devices->ram2End() ? devices->ram2End() : devices->ramEnd();
}
uint32_t MSP430TargetInterface2::mainStart()
{
    return devices ? devices->mainStart() : 0;
}
uint32_t MSP430TargetInterface2::mainEnd()
{
    return devices ? devices->mainEnd() : 0;
}
uint32_t MSP430TargetInterface2::infoStart()
{
    return devices ? devices->infoStart() : 0;
}
uint32_t MSP430TargetInterface2::infoEnd()
{
    return devices ? devices->infoEnd() : 0;
}
uint32_t MSP430TargetInterface2::infoSegmentSize()
{
    return devices ? devices->infoSegmentSize() : 0;
}
int MSP430TargetInterface2::emulationLevel()
{
    return devices ? devices->emulationLevel() : 0;
}
int MSP430TargetInterface2::deviceBreakpointCount()
{
    return devices ? devices->breakpointCount() : 0;
}
bool MSP430TargetInterface2::isMSP430X()
{
    return devices && devices->isMSP430X();
}
int MSP430TargetInterface2::clockControlLevel()
{
    return devices ? devices->clockControlLevel() : 0;
}
int MSP430TargetInterface2::clockModuleCount()
{
    return devices ? devices->clockModuleCount() : 0;
}
// A negative module is caught before the cast to unsigned, which would turn it into a huge index.
// A module without a name gives a null QString.
QString MSP430TargetInterface2::clockModuleName(int module)
{
    const char* name
        = devices && module >= 0 ? devices->clockModuleName(unsigned(module)) : nullptr;
    return name ? QString::fromLatin1(name) : QString();
}

uint32_t MSP430TargetInterface2::readEemRegister(int registerNumber)
{
    uint32_t value = 0;
    driver->readEemRegisters(driver.get(), uint16_t(registerNumber), 1, &value);
    return value;
}

void MSP430TargetInterface2::writeEemRegister(int registerNumber, uint32_t value)
{
    driver->writeEemRegisters(driver.get(), uint16_t(registerNumber), 1, &value);
}

uint16_t MSP430TargetInterface2::readAddressBus()
{
    driver->irShift(driver.get(), 0x84);
    return driver->drShift16Capture(driver.get(), 0);
}

// ---- Connection

bool MSP430TargetInterface2::attemptConnection(bool spyBiWireJtag)
{
    Msp430dDriver* d = driver.get();
    if (spyBiWireJtag)
        d->enterSpyBiWireJtag(d);
    d->resetTap(d);
    return d->isFuseBlown(d) == 0 && d->irShiftCapture(d, 0x14) == 0x89;
}

// Power stays off for eight waits of 250 ms, 2 s in all, then comes back at step 8, leaving three
// waits, 750 ms, for the target to settle before the next connection attempt.
void MSP430TargetInterface2::powerCycle()
{
    Msp430dDriver* d = driver.get();
    emit progress(0, 10, "Power cycling target", nullptr);
    d->setTargetPower(d, 0);
    for (int i = 0; i <= 10; ++i) {
        if (i == 8)
            d->setTargetPower(d, 1);
        emit progress(i, -1, nullptr, nullptr);
        platform::sleepMs(250);
    }
}

// Compares the identification bytes at 0x0FF0 with each table row; the first match wins, so row
// order matters where patterns overlap. row is written only on Found. The read comes before the
// table check, so a dead link is reported as NoCommunication even when there is no table. The CPU
// must be in the debug state.
MSP430TargetInterface2::Status MSP430TargetInterface2::identifyByBytes(int& row)
{
    Msp430dDriver* d = driver.get();
    uint8_t id[16] = {};
    if (!d->readBytes(d, 0x0FF0, 16, id))
        return NoCommunication;
    if (!devices)
        return NotFound;
    // Pattern entries 0 to 6 are compared with these positions in id, so entry 4 is checked
    // against id[8]. An entry of -1 matches any byte.
    static const int offsets[7] = { 0, 1, 2, 3, 8, 9, 13 };
    for (int r = 0; r < devices->deviceCount(); ++r) {
        int pattern[9] = {};
        devices->deviceIdPattern(r, pattern);
        bool match = true;
        for (int i = 0; i < 7 && match; ++i)
            match = pattern[i] == -1 || pattern[i] == id[offsets[i]];
        // Entry 7 is the expected fuse value and entry 8 the mask of bits that count; -1 in entry
        // 7 skips the test. With value 0x01 and mask 0x03, a fuse reading of 0x05 matches, since
        // 0x05 & 0x03 is 0x01.
        if (match && pattern[7] != -1) {
            d->irShift(d, 0x29);
            const int fuses = d->drShift8Capture(d, 0);
            match = (fuses & pattern[8]) == (pattern[7] & pattern[8]);
        }
        if (match) {
            row = r;
            return Found;
        }
    }
    return NotFound;
}

// Clears the four registers of each trigger, which start at 8 * t, so trigger 2 begins at 0x10.
// Without a device table the trigger count is 0 and only the control registers listed below are
// cleared.
void MSP430TargetInterface2::resetEem()
{
    checkReconnect();
    Msp430dDriver* d = driver.get();
    const uint32_t zeros[4] = {};
    for (int t = 0; t < deviceBreakpointCount(); ++t)
        d->writeEemRegisters(d, uint16_t(8 * t), 4, zeros);
    for (uint16_t r : { 0x82, 0x80, 0x88, 0x8A, 0x9E })
        d->writeEemRegisters(d, r, 1, zeros);
    d->resetCpu(d, nullptr, nullptr);
}

// Needs a driver to be set already. The device is found either from its identification bytes or,
// with identify off, by looking up the project's device name in the table. Identification errors
// are held in status and thrown only after the EEM has been cleared.
void MSP430TargetInterface2::connect()
{
    const QString type = interfaceType();
    Msp430dDriver* d = driver.get();
    if (!d)
        throw HException("Target interface not connected");
    const bool spyBiWireJtag = type == QLatin1String("SPY_BI_WIRE_JTAG");
    // enterSpyBiWireJtag is an optional driver entry; a null pointer means the driver cannot make
    // this kind of connection.
    if (type == QLatin1String("SPY_BI_WIRE") || (spyBiWireJtag && !d->enterSpyBiWireJtag))
        throw HException(("Unsupported interface type " + type).toStdString());

    QString selected;
    try {
        if (enableRegulator_) {
            d->setTargetPower(d, 1);
            platform::sleepMs(50);
        }
        // Failures 0 and 1 pulse RST low for 50 ms and try again. Failure 2 power cycles the
        // target if the regulator is enabled, which allows a fourth and last try; otherwise it
        // ends the loop with the exception.
        for (int attempt = 0;; ++attempt) {
            if (attemptConnection(spyBiWireJtag))
                break;
            if (attempt < 2) {
                d->setRst(d, 0);
                platform::sleepMs(50);
                d->setRst(d, 1);
                platform::sleepMs(50);
            } else if (attempt == 2 && enableRegulator_) {
                powerCycle();
            } else {
                throw HException(cannotConnect);
            }
        }
        d->resetCpu(d, nullptr, nullptr);
        d->setDeviceOptions(d, 0);

        Status status = NotFound;
        int row = -1;
        if (!identify()) {
            const QString wanted = projectDeviceName();
            for (int r = 0; devices && r < devices->deviceCount(); ++r) {
                const char* name = devices->deviceName(r);
                if (name && wanted == QLatin1String(name)) {
                    row = r;
                    status = Found;
                    break;
                }
            }
        } else {
            // A local register array is used so that this short stop leaves the register cache
            // alone; the same values are given back on leaving.
            uint32_t regs[16] = {};
            if (!d->enterDebugState(d, regs, 0, &savedWatchdog))
                throw HException("Cannot enter debug state");
            status = identifyByBytes(row);
            d->leaveDebugState(d, regs, 0, &savedWatchdog);
            inDebugState = false;
        }
        // Options were set to 0 before identification, and the real ones can be built only once
        // the row is selected. Options 1 and 4 alone, for instance, give 0x05.
        if (status == Found) {
            devices->selectDevice(row);
            uint16_t options = 0;
            if (devices->deviceOption1())
                options |= 0x01;
            if (devices->deviceOption2())
                options |= 0x02;
            if (devices->deviceOption4())
                options |= 0x04;
            if (devices->deviceOption8())
                options |= 0x08;
            d->setDeviceOptions(d, options);
            const char* name = devices->selectedDeviceName();
            selected = QString::fromLatin1(name ? name : "");
            setDeviceId(selected);
        }
        resetEem();
        if (status == NotFound)
            throw HException("Unknown MSP430 device");
        if (status == NoCommunication)
            throw HException("Can't communicate with target MSP430. Please check you have the "
                             "target device connected correctly.");
        setOperatingVoltage(d->readTargetVoltage(d));
    } catch (...) {
        // Runs for exceptions of any type, so a failed connect does not leave the driver open.
        d->close(d);
        throw;
    }
    setUpDevice(selected);
}

void MSP430TargetInterface2::disconnect()
{
    if (!isConnected())
        throw HException("Target interface not connected");
    checkReconnect();
    const bool release = releaseJTAG();
    // clearProgram would close the driver itself if release were on, yet the driver is still
    // needed afterwards to switch the power off. The user's setting is put back below.
    setReleaseJTAG(false);
    try {
        clearProgram();
        driver->setTargetPower(driver.get(), 0);
    } catch (const HException&) {
        // The program is left running; the connection is closed all the same.
    }
    setReleaseJTAG(release);
    driver->close(driver.get());
    jtagReleased = false;
    inDebugState = false;
    clearConnection();
}

// ---- Run control

bool MSP430TargetInterface2::reset(bool stayStopped)
{
    checkReconnect();
    Msp430dDriver* d = driver.get();
    uint16_t pc = 0;
    d->resetCpu(d, &pc, &savedWatchdog);
    cache()[0] = pc;
    d->readRegisters(d, cache());
    registers()->clearChanged();
    inDebugState = true;
    runState = Halted;
    d->setStatus(d, 2);
    const bool scriptOk = runResetScript();
    if (scriptOk && !stayStopped)
        go();
    return scriptOk;
}

// Borrows trigger 0 to stop at the next instruction fetch: its four registers and register 0x80
// are saved, then replaced by a setting that matches any fetch. A breakpoint held in trigger 0 is
// out of place until restoreStepTrigger runs.
void MSP430TargetInterface2::saveStepTrigger()
{
    Msp430dDriver* d = driver.get();
    d->readEemRegisters(d, 0x00, 4, stepSave);
    d->readEemRegisters(d, 0x80, 1, &stepReaction);
    stepTriggerSaved = true;
    const uint32_t anyFetch[4] = { 0, 0, 0xFFFF, 1 };
    d->writeEemRegisters(d, 0, 4, anyFetch);
    d->modifyEemRegister(d, 0x80, 0xFFFF, 1);
}

// Does nothing unless a save is pending, so callers may call it on any stop. Only bit 0 of
// register 0x80 is put back; the other bits keep whatever they hold now, so changes made for other
// triggers survive.
void MSP430TargetInterface2::restoreStepTrigger()
{
    if (!stepTriggerSaved)
        return;
    Msp430dDriver* d = driver.get();
    d->writeEemRegisters(d, 0, 4, stepSave);
    d->modifyEemRegister(d, 0x80, 0xFFFE, stepReaction & 1);
    stepTriggerSaved = false;
}

// The trigger has to be armed before the CPU leaves the debug state, or the first fetch would go
// by without a stop. The cached registers, including any edits made while halted, are what the CPU
// continues with.
void MSP430TargetInterface2::releaseCpu(bool stepTrigger)
{
    emitState(TargetInterface::Running);
    runState = Running;
    if (stepTrigger)
        saveStepTrigger();
    driver->leaveDebugState(driver.get(), cache(), 1, &savedWatchdog);
    inDebugState = false;
}

void MSP430TargetInterface2::step()
{
    releaseCpu(true);
}

// If the PC lies inside the current step range, the program is released with the fetch trigger
// armed, and acceptStop keeps releasing it until it leaves the range.
void MSP430TargetInterface2::go()
{
    restoreTimers();
    releaseCpu(inStepRange(cache()[0]));
    driver->setStatus(driver.get(), 1);
}

// Execution begins at the PC in the register cache. A free run skips the clock control setup and
// the Running notification, and may give up the JTAG connection altogether; jtagReleased then
// makes the next operation reconnect.
void MSP430TargetInterface2::start(uint32_t, bool freeRun)
{
    Msp430dDriver* d = driver.get();
    if (freeRun) {
        d->leaveDebugState(d, cache(), 0, &savedWatchdog);
        inDebugState = false;
        if (releaseJTAG()) {
            d->close(d);
            jtagReleased = true;
        }
        return;
    }
    if (clockControlLevel() == 2) {
        writeEemRegister(0x82, 0x000D);
        d->resetCpu(d, nullptr, nullptr);
    }
    applyClockControl();
    go();
}

// Does not itself complete the stop. It holds the CPU just long enough to arm the fetch trigger
// and lets it go, so that the CPU stops at once by trigger and pollStopped sees it like any other
// stop. inDebugState and runState are therefore left unchanged, and the registers go through a
// local array.
void MSP430TargetInterface2::stop()
{
    if (runState == Halted)
        return;
    Msp430dDriver* d = driver.get();
    uint32_t regs[16] = {};
    if (!d->enterDebugState(d, regs, 0, &savedWatchdog))
        throw HException("Cannot enter debug state");
    saveStepTrigger();
    d->leaveDebugState(d, regs, 0, &savedWatchdog);
}

// Bit 0x80 of EEM register 0x82 tells that the CPU has stopped. The debug state is entered only
// then, which loads the cache that acceptStop reads. A CPU already held, for example by a memory
// access that met a breakpoint, counts as stopped.
bool MSP430TargetInterface2::pollStopped(int)
{
    checkReconnect();
    if (inDebugState) {
        restoreStepTrigger();
        return true;
    }
    if (!(readEemRegister(0x82) & 0x80))
        return false;
    if (!driver->enterDebugState(driver.get(), cache(), 1, &savedWatchdog))
        throw HException("Cannot enter debug state");
    inDebugState = true;
    restoreStepTrigger();
    return true;
}

// Decides whether a stop is shown to the user or the program goes on; false means it has been
// released again. The cache must already hold the registers of this stop.
bool MSP430TargetInterface2::acceptStop()
{
    const uint32_t pc = cache()[0];
    const BreakpointDescription* found = findBreakpointAt(pc);
    if (found && found->skipCount > 0) {
        // The count lives in the debugger's record, where the user sees it go down.
        auto* counted = const_cast<BreakpointDescription*>(found);
        // A skip count of 3 lets two hits pass, going to 2 and then 1, and stops on the third when
        // it reaches 0. Counts of 0 and 1 both stop at the first hit.
        if (--counted->skipCount > 0) {
            findBreakpointAt(0xFFFFFFFFu);
            releaseCpu(false);
            return false;
        }
    }
    // A step range is walked one instruction at a time. A breakpoint inside the range ends the
    // walk early because found is tested first.
    if (!found && inStepRange(pc)) {
        releaseCpu(true);
        return false;
    }
    emitState(TargetInterface::Stopped);
    runState = Halted;
    driver->setStatus(driver.get(), 2);
    registers()->clearChanged();
    return true;
}

bool MSP430TargetInterface2::waitForStop(int argument, int timeoutMs, int)
{
    checkReconnect();
    return pollUntilStopped(argument, timeoutMs);
}

void MSP430TargetInterface2::beginProgramming()
{
    checkReconnect();
    driver->setStatus(driver.get(), 3);
}

void MSP430TargetInterface2::endProgramming()
{
    checkReconnect();
    // The same status that reset and acceptStop set for a halted target.
    driver->setStatus(driver.get(), 2);
}

// Removes the triggers and leaves the program running free of the debugger, releasing JTAG if that
// is wanted. disconnect relies on it for the target's final state.
void MSP430TargetInterface2::clearProgram()
{
    checkReconnect();
    Msp430dDriver* d = driver.get();
    if (!inDebugState) {
        if (!d->enterDebugState(d, cache(), 1, &savedWatchdog))
            throw HException("Cannot enter debug state");
        inDebugState = true;
    }
    // Trigger 0 is about to be zeroed, so the saved copy is dropped; a later restoreStepTrigger
    // would otherwise write the old setting back.
    stepTriggerSaved = false;
    const uint32_t zeros[4] = {};
    for (int t = 0; t < deviceBreakpointCount(); ++t)
        d->writeEemRegisters(d, uint16_t(8 * t), 4, zeros);
    emitState(TargetInterface::Running);
    d->leaveDebugState(d, cache(), 1, &savedWatchdog);
    inDebugState = false;
    d->setStatus(d, 0);
    forgetBreakpoints();
    emitState(TargetInterface::Running);
    runState = Running;
    if (releaseJTAG()) {
        d->close(d);
        jtagReleased = true;
    }
}

// ---- EEM triggers

void MSP430TargetInterface2::setHardwareBreakpoint(int n, uint32_t value, uint32_t action)
{
    checkReconnect();
    Msp430dDriver* d = driver.get();
    d->writeEemRegisters(d, uint16_t(8 * n), 1, &value);
    const uint32_t bit = 1u << n;
    if (action == 0) {
        d->modifyEemRegister(d, 0x80, 0xFFFFFFFFu, bit);
        return;
    }
    d->modifyEemRegister(d, 0x80, ~bit, 0);
    d->modifyEemRegister(d, 0x98, 0xFFFFFFFFu, bit);
    d->modifyEemRegister(
        d, 0x9E, ~uint32_t(0x6), 0x41 | (action == 2 ? 0x10u : 0u) | (action == 3 ? 0x20u : 0u));
}

// The action must be the one the trigger was set with, since it chooses which register loses the
// trigger's bit.
void MSP430TargetInterface2::clearHardwareBreakpoint(int n, uint32_t action)
{
    checkReconnect();
    Msp430dDriver* d = driver.get();
    const uint32_t zeros[4] = {};
    d->writeEemRegisters(d, uint16_t(8 * n), 4, zeros);
    const uint32_t bit = 1u << n;
    if (action == 0) {
        d->modifyEemRegister(d, 0x80, ~bit, 0);
        return;
    }
    d->modifyEemRegister(d, 0x98, ~bit, 0);
    d->modifyEemRegister(d, 0x9E, ~(action == 2 ? 0x10u : 0x20u), 0);
}

// ---- Memory

void MSP430TargetInterface2::haltForAccess()
{
    checkReconnect();
    if (inDebugState)
        return;
    if (!driver->enterDebugState(driver.get(), cache(), 1, &savedWatchdog))
        throw HException("Cannot enter debug state");
    inDebugState = true;
    haltedForAccess = true;
}

void MSP430TargetInterface2::resumeAfterAccess()
{
    // With a breakpoint at the PC the CPU is kept in the debug state, and the next pollStopped
    // reports it as a stop instead of the hit being lost.
    if (haltedForAccess && !findBreakpointAt(cache()[0])) {
        driver->leaveDebugState(driver.get(), cache(), 1, &savedWatchdog);
        inDebugState = false;
    }
    haltedForAccess = false;
}

// Address and count reach the driver as 16-bit values, so both must fit in 0xFFFF. A count of 0
// returns before the CPU is disturbed.
void MSP430TargetInterface2::byteAccess(
    uint32_t address, uint32_t count, uint8_t* bytes, bool write)
{
    if (count == 0)
        return;
    haltForAccess();
    Msp430dDriver* d = driver.get();
    const bool ok = write ? d->writeBytes(d, uint16_t(address), uint16_t(count), bytes)
                          : d->readBytes(d, uint16_t(address), uint16_t(count), bytes);
    if (!ok) {
        // The exception skips resumeAfterAccess, so the CPU stays held. A flag left set would make
        // a later access release it unexpectedly.
        haltedForAccess = false;
        if (write)
            throwRangeError("Memory write failed", address, count);
        throwDriverError("Memory read failed");
    }
    resumeAfterAccess();
}

// Reads whole words and puts the program's watchdog value into the result. Reading 32 words from
// 0x0100 covers 0x0120, so out[16] is replaced by savedWatchdog.
void MSP430TargetInterface2::readUint16s(uint32_t address, uint32_t count, uint16_t* out)
{
    if (count == 0)
        return;
    haltForAccess();
    if (!driver->readWords(driver.get(), uint16_t(address), uint16_t(count), out)) {
        haltedForAccess = false;
        throwDriverError("Memory read failed");
    }
    // The program's watchdog value is kept here while the debugger holds the watchdog.
    if (address <= watchdogAddress && address + 2 * count > watchdogAddress)
        out[(watchdogAddress - address) / 2] = savedWatchdog;
    resumeAfterAccess();
}

// Splits a write that covers the watchdog word, whose value goes to savedWatchdog and reaches the
// driver when the CPU is released. Four words at 0x011C become two written at 0x011C, values[2]
// saved, and one written at 0x0122.
void MSP430TargetInterface2::writeUint16s(uint32_t address, uint32_t count, const uint16_t* values)
{
    if (count == 0)
        return;
    haltForAccess();
    Msp430dDriver* d = driver.get();
    auto writeRun = [&](uint32_t a, uint32_t n, const uint16_t* w) {
        // Either side of the watchdog word may be empty, so zero-length runs are skipped. The
        // error range is in bytes, hence 2 * n.
        if (n && !d->writeWords(d, uint16_t(a), uint16_t(n), w)) {
            haltedForAccess = false;
            throwRangeError("Memory write failed", a, 2 * n);
        }
    };
    if (address <= watchdogAddress && address + 2 * count > watchdogAddress && !(address & 1)) {
        const uint32_t before = (watchdogAddress - address) / 2;
        writeRun(address, before, values);
        savedWatchdog = values[before];
        writeRun(watchdogAddress + 2, count - before - 1, values + before + 1);
    } else {
        writeRun(address, count, values);
    }
    resumeAfterAccess();
}

// Splits the range into byte and word accesses. Five bytes from 0x00FE are read as two bytes up to
// 0x00FF, one word at 0x0100 and one byte at 0x0102. Each piece halts and resumes a running CPU
// separately, so the result is not a single snapshot.
void MSP430TargetInterface2::readBytes(uint32_t address, uint32_t count, uint8_t* out)
{
    if (count == 0)
        return;
    // The byte peripherals below 0x100 take byte accesses only.
    if (address < 0x100) {
        const uint32_t n = std::min(count, 0x100 - address);
        byteAccess(address, n, out, false);
        address += n;
        out += n;
        count -= n;
    }
    if (count && (address & 1)) {
        byteAccess(address, 1, out, false);
        ++address;
        ++out;
        --count;
    }
    const uint32_t words = count / 2;
    if (words) {
        std::vector<uint16_t> w(words);
        readUint16s(address, words, w.data());
        for (uint32_t i = 0; i < words; ++i) {
            // Words are little-endian: 0x1234 is returned as 0x34, then 0x12.
            out[2 * i] = uint8_t(w[i]);
            out[2 * i + 1] = uint8_t(w[i] >> 8);
        }
    }
    if (count & 1)
        byteAccess(address + 2 * words, 1, out + 2 * words, false);
}

void MSP430TargetInterface2::writeBytes(uint32_t address, uint32_t count, const uint8_t* data)
{
    if (count == 0)
        return;
    // byteAccess serves reads too and takes a non-const pointer, so the caller's const data is
    // copied first.
    std::vector<uint8_t> copy(data, data + count);
    uint8_t* bytes = copy.data();
    if (address < 0x100) {
        const uint32_t n = std::min(count, 0x100 - address);
        byteAccess(address, n, bytes, true);
        address += n;
        bytes += n;
        count -= n;
    }
    if (count && (address & 1)) {
        byteAccess(address, 1, bytes, true);
        ++address;
        ++bytes;
        --count;
    }
    const uint32_t words = count / 2;
    if (words) {
        std::vector<uint16_t> w(words);
        for (uint32_t i = 0; i < words; ++i)
            w[i] = uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
        writeUint16s(address, words, w.data());
    }
    if (count & 1)
        byteAccess(address + 2 * words, 1, bytes + 2 * words, true);
}

// ---- Flash

void MSP430TargetInterface2::unlockSegmentAIfWanted()
{
    if (infoSegmentSize() != 64 || !unlockSegmentA())
        return;
    Msp430dDriver* d = driver.get();
    uint16_t control = 0;
    d->readWord(d, 0x012C, &control);
    // The bit is tested first because, on MSP430 flash controllers, writing 1 to it toggles the
    // lock; writing when it is already clear would lock the segment again. The high byte 0xA5 is
    // the write password. A reading of 0x9658 is written back as 0xA558.
    if (control & 0x40)
        d->writeWord(d, 0x012C, uint16_t((control & 0x00BF) | 0xA540));
}

// With no expected data, verifyMemory tests for erased flash.
void MSP430TargetInterface2::blankCheck(uint32_t address, uint32_t count, const char* message)
{
    if (!driver->verifyMemory(driver.get(), uint16_t(address), uint16_t(count), nullptr))
        throwRangeError(message, address, count);
}

// Takes the plain memory path only if neither the first nor the last byte is in flash; a range
// with one end in flash is programmed as flash as a whole.
void MSP430TargetInterface2::downloadBytes(uint32_t address, uint32_t count, const uint8_t* data)
{
    if (count == 0)
        return;
    checkReconnect();
    if (!isFlashAddress(address) && !isFlashAddress(address + count - 1)) {
        writeBytes(address, count, data);
        return;
    }
    unlockSegmentAIfWanted();
    Msp430dDriver* d = driver.get();
    if (!d->programFlashBytes(d, uint16_t(address), uint16_t(count), data, blockWrite_))
        throwRangeError("FLASH programming failed", address, count);
    if (verifyWrites_ && !d->verifyMemory(d, uint16_t(address), uint16_t(count), data))
        throwRangeError("FLASH verification failed", address, count);
}

bool MSP430TargetInterface2::verifyBytes(uint32_t address, uint32_t count, const uint8_t* expected)
{
    checkReconnect();
    return driver->verifyMemory(driver.get(), uint16_t(address), uint16_t(count), expected) != 0;
}

// The range is widened to whole words: address 0x1001 with count 2 becomes 0x1000 with count 4.
// The driver gets just the start address for the erase; count serves the blank check and the error
// text. Addresses outside flash are ignored silently.
void MSP430TargetInterface2::eraseFlash(uint32_t address, uint32_t count)
{
    checkReconnect();
    if (!isFlashAddress(address))
        return;
    if (address & 1) {
        --address;
        ++count;
    }
    if (count & 1)
        ++count;
    unlockSegmentAIfWanted();
    if (!driver->eraseSegment(driver.get(), uint16_t(address)))
        throwRangeError("Erase bytes failed", address, count);
    if (verifyErase_)
        blankCheck(address, count, "FLASH erase verification failed");
}

void MSP430TargetInterface2::eraseAll()
{
    checkReconnect();
    Msp430dDriver* d = driver.get();
    if (infoSegmentSize() == 64) {
        if (unlockSegmentA()) {
            unlockSegmentAIfWanted();
        } else {
            // With segment A to be kept, the other three info segments are erased one by one,
            // leaving 0x10C0 upwards out of this loop.
            for (uint16_t segment : { 0x1000, 0x1040, 0x1080 })
                if (!d->eraseSegment(d, segment))
                    throwRangeError("Erase bytes failed", segment, 64);
        }
    }
    if (!d->eraseAllFlash(d))
        throwDriverError("FLASH erase all failed");
    if (verifyErase_) {
        blankCheck(infoStart(), 0x100, "FLASH erase verification failed");
        // Checks from the start of main flash up to 0xFFFF; a start of 0xC000 gives 0x4000 bytes.
        blankCheck(mainStart(), 0x10000 - mainStart(), "FLASH erase verification failed");
    }
}
