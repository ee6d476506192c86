/*
 * Drives a parallel-port adapter for a Msp430dDriver table by turning pin, shift and reset
 * operations into control calls with fixed codes and small buffers. A successful open hands a
 * platform::FetDriver to the table's link, which owns it until close deletes it. Without a link
 * the control calls are skipped and reads answer 0. The entries for memory, flash and CPU control
 * stay with the generic algorithms, which reach the hardware through the functions installed here.
 */
#include "target/jtag/Msp430dParallelTransport.h"

#include "platform/FetDriver.h"
#include "platform/Process.h"

#include <cstring>
#include <memory>

namespace {

using D = Msp430dDriver*;

platform::FetDriver& fet(D d)
{
    return *static_cast<platform::FetDriver*>(d->link);
}

// Answers false both for a missing link and for a failed control call. With no link, out is not
// written, so the reading callers preset their result to 0 and return that.
bool call(
    D d, uint32_t code, const void* in, size_t inSize, void* out = nullptr, size_t outSize = 0)
{
    if (!d->link)
        return false;
    int error = 0;
    return fet(d).control(code, in, inSize, out, outSize, error);
}

// Sends the level as a full 32-bit number without reducing it to 0 or 1, because
// ppEnterSpyBiWireJtag also passes level 2.
int callLevel(D d, uint32_t code, int level)
{
    const uint32_t v = uint32_t(level);
    return call(d, code, &v, 4) ? 1 : 0;
}

uint32_t callRead(D d, uint32_t code)
{
    uint32_t v = 0;
    call(d, code, nullptr, 0, &v, 4);
    return v;
}

int ppOpen(D d, const void* argument, int option, uint32_t* out)
{
    auto driver = std::make_unique<platform::FetDriver>();
    if (!driver->open()) {
        d->lastError = "cannot open FET device driver";
        return 0;
    }
    const char* name = static_cast<const char*>(argument);
    const size_t length = name ? std::strlen(name) : 0;
    // The buffer holds 4 bytes of sharing flag, at most 10 characters and a terminating zero from
    // the zero fill: 4 + 10 + 1 = 15.
    if (length > 10) {
        d->lastError = "open argument too long";
        return 0;
    }
    uint8_t in[15] = {};
    const uint32_t sharing = uint32_t(option);
    std::memcpy(in, &sharing, 4);
    std::memcpy(in + 4, name, length);
    uint32_t base = 0;
    int error = 0;
    // On failure the unique_ptr still owns the driver and destroys it on return, leaving d->link
    // as it was.
    if (!driver->control(0x9C402400, in, sizeof in, &base, 4, error)) {
        if (error == platform::FetDriver::errorInvalidParameter)
            d->lastError = "invalid parameter";
        else if (error == platform::FetDriver::errorBusy)
            d->lastError = "parallel port already in use";
        return 0;
    }
    if (out)
        *out = base;
    d->link = driver.release();
    return 1;
}

int ppClose(D d)
{
    if (d->link) {
        // Has to come before the delete, since the call goes through the link. Clearing the link
        // afterwards makes a second close do nothing and answer 1.
        call(d, 0x9C406404, nullptr, 0);
        delete static_cast<platform::FetDriver*>(d->link);
        d->link = nullptr;
    }
    return 1;
}

int ppSetTest(D d, int l)
{
    return callLevel(d, 0x9C406450, l);
}
void ppSetRst(D d, int l)
{
    callLevel(d, 0x9C40641C, l);
}

void ppEnterSpyBiWireJtag(D d)
{
    // The order of the TEST and RST levels and the two pauses form the entry sequence, so these
    // calls cannot be regrouped by pin.
    ppSetTest(d, 0);
    platform::sleepMs(5);
    ppSetTest(d, 1);
    ppSetRst(d, 0);
    ppSetTest(d, 2);
    ppSetRst(d, 2);
    platform::sleepMs(10);
    ppSetRst(d, 1);
}

void ppSetTdi(D d, int l)
{
    callLevel(d, 0x9C406408, l);
}
void ppSetTms(D d, int l)
{
    callLevel(d, 0x9C40640C, l);
}
void ppSetTck(D d, int l)
{
    callLevel(d, 0x9C406410, l);
}
int ppReadTdo(D d)
{
    return int(callRead(d, 0x9C406414));
}
void ppSetTargetPower(D d, int on)
{
    callLevel(d, 0x9C406418, on);
}
void ppSetTclk(D d, int l)
{
    callLevel(d, 0x9C406420, l);
}
int ppReadTclk(D d)
{
    return int(callRead(d, 0x9C406424));
}
void ppStrobeTclk(D d, uint32_t count)
{
    call(d, 0x9C406428, &count, 4);
}
int ppReadTargetVoltage(D)
{
    return -1;
}
void ppIrShift(D d, uint8_t x)
{
    call(d, 0x9C40642C, &x, 1);
}
uint8_t ppIrShiftCapture(D d, uint8_t x)
{
    uint8_t v = 0;
    call(d, 0x9C406430, &x, 1, &v, 1);
    return v;
}
void ppDrShift16(D d, uint16_t x)
{
    call(d, 0x9C406434, &x, 2);
}
uint16_t ppDrShift16Capture(D d, uint16_t x)
{
    uint16_t v = 0;
    call(d, 0x9C406438, &x, 2, &v, 2);
    return v;
}
void ppDrShift8(D d, uint8_t x)
{
    call(d, 0x9C40643C, &x, 1);
}
uint8_t ppDrShift8Capture(D d, uint8_t x)
{
    uint8_t v = 0;
    call(d, 0x9C406440, &x, 1, &v, 1);
    return v;
}
void ppResetTap(D d)
{
    call(d, 0x9C406448, nullptr, 0);
}
int ppIsFuseBlown(D d)
{
    return int(callRead(d, 0x9C406444));
}

} // namespace

void initParallelPortDriver(Msp430dDriver* d)
{
    // Comes first because it fills the whole table and would overwrite the entries set below.
    initDefaultDriver(d);
    d->link = nullptr;
    d->open = ppOpen;
    d->close = ppClose;
    d->enterSpyBiWireJtag = ppEnterSpyBiWireJtag;
    d->setTest = ppSetTest;
    d->setTdi = ppSetTdi;
    d->setTms = ppSetTms;
    d->setTck = ppSetTck;
    d->readTdo = ppReadTdo;
    d->setTargetPower = ppSetTargetPower;
    d->setRst = ppSetRst;
    d->setTclk = ppSetTclk;
    d->readTclk = ppReadTclk;
    d->strobeTclk = ppStrobeTclk;
    d->readTargetVoltage = ppReadTargetVoltage;
    d->irShift = ppIrShift;
    d->irShiftCapture = ppIrShiftCapture;
    d->drShift16 = ppDrShift16;
    d->drShift16Capture = ppDrShift16Capture;
    d->drShift8 = ppDrShift8;
    d->drShift8Capture = ppDrShift8Capture;
    d->resetTap = ppResetTap;
    d->isFuseBlown = ppIsFuseBlown;
}
