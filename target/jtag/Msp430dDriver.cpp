/*
 * Drives an MSP430 through its JTAG port and fills a table of function pointers with default
 * routines, layered from pin edges through TAP shifts, CPU control and memory access up to flash,
 * verification and EEM registers. Many routines call each other through the table, so a replaced
 * slot also serves the layers above it. The pin slots get failing stubs that a transport must
 * overwrite after initDefaultDriver. Between calls the state lives in the target (loaded JTAG
 * instruction, TCLK level, CPU mode), in the table's deviceOptions and lastError, and in the
 * file-wide cpuWasOff.
 */
#include "target/jtag/Msp430dDriver.h"

#include <string>
#include <type_traits>

namespace {

using D = Msp430dDriver*;

// ---- The stand-in for a primitive the transport does not supply: the call fails with
// a reason instead of ending the program.

template <typename R, typename... A> R notImplemented(D d, A...)
{
    // The text waits here until takeLastError collects it. The caller itself sees a zero value,
    // which reads as failure for the entries that return 1 on success.
    d->lastError = msp430d::notImplementedText;
    if constexpr (!std::is_void_v<R>)
        return R {};
}

// The return and parameter types are deduced from the slot, so each slot gets a stub of exactly
// its own signature and no cast is needed.
template <typename R, typename... A> void stub(R (*&slot)(D, A...))
{
    slot = &notImplemented<R, A...>;
}

// ---- Pin helpers

void clock(D d)
{
    // TCK rests high between calls. The TAP moves on the rising edge and samples TMS and TDI
    // there, so callers set both pins before calling.
    d->setTck(d, 0);
    d->setTck(d, 1);
}
int clockCapture(D d)
{
    d->setTck(d, 0);
    d->setTck(d, 1);
    // TDO changes on the falling edge, so after the rising edge it still holds the bit of this
    // cycle.
    return d->readTdo(d) ? 1 : 0;
}
void tclk0(D d)
{
    d->setTclk(d, 0);
}
void tclk1(D d)
{
    d->setTclk(d, 1);
}
void ir(D d, uint8_t x)
{
    d->irShift(d, x);
}
void dr16(D d, uint16_t x)
{
    d->drShift16(d, x);
}
uint16_t dr16c(D d, uint16_t x)
{
    return d->drShift16Capture(d, x);
}
void dr8(D d, uint8_t x)
{
    d->drShift8(d, x);
}

// ---- Shifts

// From Shift-IR or Shift-DR: shifts bits of value out, the last with TMS high, and goes
// through Update to Run-Test/Idle. TDI returns to the TCLK level kept on entry, since TDI
// carries TCLK between shifts.
uint32_t shiftBits(D d, uint32_t value, int bits, bool leastSignificantFirst, bool capture)
{
    const int tclk = d->readTclk(d);
    uint32_t captured = 0;
    for (int i = 0; i < bits; ++i) {
        // Example: 0x84 sent least significant bit first leaves as 0,0,1,0,0,0,0,1; sent most
        // significant first it leaves as 1,0,0,0,0,1,0,0.
        const int bit = leastSignificantFirst ? i : bits - 1 - i;
        d->setTdi(d, (value >> bit) & 1);
        // The clock that shifts the last bit also leaves the shift state. With TMS raised later,
        // one bit too many would be shifted; raised earlier, one would be lost.
        if (i == bits - 1)
            d->setTms(d, 1);
        const int tdo = capture ? clockCapture(d) : (clock(d), 0);
        // Bits are collected in order of arrival, the first one ending up highest, whatever the
        // direction of the outgoing value. Captured instruction bits are therefore not reversed to
        // match the outgoing order. Without capture the result is 0.
        captured = captured << 1 | uint32_t(tdo);
    }
    d->setTdi(d, tclk);
    clock(d); // Update-IR or Update-DR
    d->setTms(d, 0);
    clock(d); // Run-Test/Idle
    return captured;
}

// Instruction bits go out least significant first.
uint32_t shiftIr(D d, uint8_t instruction, bool capture)
{
    d->setTms(d, 1);
    clock(d); // Select-DR
    clock(d); // Select-IR
    d->setTms(d, 0);
    clock(d); // Capture-IR
    clock(d); // Shift-IR
    return shiftBits(d, instruction, 8, true, capture);
}

// Data goes out most significant bit first, unlike instructions. The bits argument has to suit the
// data register that the last loaded instruction selected.
uint32_t shiftDr(D d, uint32_t value, int bits, bool capture)
{
    d->setTms(d, 1);
    clock(d); // Select-DR
    d->setTms(d, 0);
    clock(d); // Capture-DR
    clock(d); // Shift-DR
    return shiftBits(d, value, bits, false, capture);
}

void irShift(D d, uint8_t x)
{
    shiftIr(d, x, false);
}
uint8_t irShiftCapture(D d, uint8_t x)
{
    return uint8_t(shiftIr(d, x, true));
}
void drShift16(D d, uint16_t x)
{
    shiftDr(d, x, 16, false);
}
uint16_t drShift16Capture(D d, uint16_t x)
{
    return uint16_t(shiftDr(d, x, 16, true));
}
void drShift8(D d, uint8_t x)
{
    shiftDr(d, x, 8, false);
}
uint8_t drShift8Capture(D d, uint8_t x)
{
    return uint8_t(shiftDr(d, x, 8, true));
}

void resetTap(D d)
{
    d->setTms(d, 1);
    d->setTck(d, 1);
    // TCK stays high during these changes, so the TAP sees no clock edge and does not move. The
    // list ends on 1, which leaves TMS high for the clocks that follow.
    for (int level : { 0, 1, 0, 1 })
        d->setTms(d, level);
    // Five clocks with TMS high reach Test-Logic-Reset from any TAP state; the sixth changes
    // nothing more.
    for (int i = 0; i < 6; ++i)
        clock(d);
    // One more rising edge, now with TMS low, goes on to Run-Test/Idle, where the shift routines
    // expect to start.
    d->setTck(d, 0);
    d->setTms(d, 0);
    d->setTck(d, 1);
}

// A one-bit bypass register returns the pattern one place late behind a leading 0: 0xAAAA
// (1010...) comes back as 0x5555 (0101...). One such answer in three tries counts as blown; any
// other answer lets the loop go on.
int isFuseBlown(D d)
{
    for (int i = 0; i < 3; ++i) {
        ir(d, 0x14);
        if (dr16c(d, 0xAAAA) == 0x5555)
            return 1;
    }
    return 0;
}

// ---- CPU control

int setInstructionFetch(D d)
{
    // Loaded once, since the loop shifts data alone. It is still loaded on return, so callers must
    // load their own instruction before the next data shift.
    ir(d, 0x14);
    for (int i = 0; i < 50; ++i) {
        if (dr16c(d, 0) & 0x0080)
            return 1;
        // Each TCLK cycle lets the CPU advance until bit 0x0080 reports an instruction fetch.
        // After 50 unsuccessful polls the result is 0.
        tclk0(d);
        tclk1(d);
    }
    return 0;
}

// Common first step of the memory and flash routines. It begins at an instruction fetch, and when
// none is reached it returns 0 before changing the control register. On success TCLK is high,
// which is why callers lower it before they select a read or write mode.
int haltCpu(D d)
{
    if (!d->setInstructionFetch(d))
        return 0;
    ir(d, 0x13);
    dr16(d, 0x2401);
    ir(d, 0x41);
    tclk1(d);
    dr16(d, 0x3FFF);
    tclk1(d);
    tclk0(d);
    ir(d, 0x13);
    dr16(d, 0x2409);
    tclk1(d);
    return 1;
}

// Ends with TCLK high and always returns 1. TCLK is low while the register behind instruction 0x12
// changes.
int setReadMode(D d)
{
    tclk0(d);
    ir(d, 0x12);
    dr8(d, 0x01);
    tclk1(d);
    return 1;
}

// Feeds one word to the CPU as the next instruction word.
void feed(D d, uint16_t word)
{
    ir(d, 0x41);
    tclk1(d);
    dr16(d, word);
    tclk0(d);
    tclk1(d);
}

// Runs count words as CPU code. The CPU has to be at an instruction fetch first, or the first word
// would not be taken as the start of an instruction; if it is not, nothing is fed and the result
// is 0. The value 0x34 opens the feeding phase and 0x24 closes it, here as in readCpuRegister and
// enterDebugState.
int executeInstructions(D d, int count, const uint16_t* words)
{
    if (!d->setInstructionFetch(d))
        return 0;
    ir(d, 0x11);
    dr8(d, 0x34);
    for (int i = 0; i < count; ++i)
        feed(d, words[i]);
    tclk0(d);
    ir(d, 0x11);
    dr8(d, 0x24);
    tclk1(d);
    return 1;
}

// The register number sits in the low four bits of the first word: number 5 gives 0x4035, followed
// by the value. For register 0, the program counter, the third word is left out and execution goes
// on at the value just set.
int setRegister(D d, int number, uint16_t value)
{
    const uint16_t words[3] = { uint16_t(0x4030 | number), value, 0x3FFD };
    return executeInstructions(d, number == 0 ? 2 : 3, words);
}

// Has the CPU put the register on its data bus, where instruction 0x42 captures it. The number
// goes into bits 8 to 11 of the fed word: register 5 gives 0x4582. The result carries no error
// sign.
uint16_t readCpuRegister(D d, int number)
{
    d->setInstructionFetch(d);
    ir(d, 0x11);
    dr8(d, 0x34);
    feed(d, uint16_t(0x4082 | number << 8));
    ir(d, 0x41);
    tclk1(d);
    dr16(d, 0x01FE);
    tclk0(d);
    tclk1(d);
    tclk0(d);
    tclk1(d);
    tclk0(d);
    ir(d, 0x42);
    const uint16_t value = dr16c(d, 0);
    ir(d, 0x11);
    dr8(d, 0x24);
    tclk1(d);
    return value;
}

// Leaves registers[0] and registers[3] untouched: enterDebugState stores the program counter
// itself, and R3 is the constant generator. The result is 0 even though the reads took place, so
// it is no success flag.
int readRegisters(D d, uint32_t* registers)
{
    if (d->deviceOptions & msp430d::ParkProgramCounter)
        d->setRegister(d, 0, 0x0C04);
    for (int r : { 2, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 })
        registers[r] = readCpuRegister(d, r);
    return 0;
}

// The program counter goes last because setting any other register makes the CPU execute words,
// which moves it. Bit 3 of the mask has no effect, as R3 is not in the list. Each value is cut to
// 16 bits.
int writeRegisters(D d, const uint32_t* registers, uint16_t mask)
{
    for (int r : { 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 1, 2, 0 })
        if (mask & (1u << r))
            d->setRegister(d, r, uint16_t(registers[r]));
    return 0;
}

// Both output pointers may be null. The watchdog is stopped in either case, and the whole sequence
// runs even if the identification byte differs from 0x89; only the return value shows that.
int resetCpu(D d, uint16_t* programCounter, uint16_t* watchdog)
{
    ir(d, 0x13);
    tclk0(d);
    dr16(d, 0x2C01);
    tclk1(d);
    dr16(d, 0x2401);
    if (d->deviceOptions & msp430d::ExtraResetSequence) {
        dr16(d, 0x2401);
        ir(d, 0x19);
        for (uint16_t w : { 0x0080, 0x0880, 0x0080, 0x0880 })
            dr16(d, w);
        ir(d, 0x11);
        dr8(d, 0x24);
    }
    for (int level : { 0, 1, 0, 1, 0 })
        d->setTclk(d, level);
    // This also leaves instruction 0x84 loaded, which the program counter capture below relies on.
    // The capture must come before readWord, since readWord loads other instructions and moves the
    // CPU.
    const uint8_t id = d->irShiftCapture(d, 0x84);
    tclk1(d);
    if (programCounter)
        *programCounter = dr16c(d, 0);
    if (watchdog)
        d->readWord(d, 0x0120, watchdog);
    // Reading the old watchdog word has to come before this write, or the caller would save the
    // stopped value.
    d->writeWord(d, 0x0120, 0x5A80);
    return id == 0x89;
}

// The CPU was put to sleep by the program; its CPU-off bit is restored in the status
// register read afterwards.
bool cpuWasOff = false;

// Stops a running CPU, keeps its program counter in registers[0] and optionally saves the watchdog
// and the other registers. It gives 0 as soon as a stage fails, and by then the target may already
// be partly switched over. The watchdog pointer may be null; registers must be valid even when
// readAll is 0.
int enterDebugState(D d, uint32_t* registers, int readAll, uint16_t* watchdog)
{
    tclk1(d);
    ir(d, 0x14);
    uint16_t v = dr16c(d, 0);
    if (!(v & 0x0200)) {
        ir(d, 0x11);
        dr8(d, 0x34);
        if (d->deviceOptions & msp430d::PulseClockControl) {
            // Address 0x0089 is 0x0088 with the read bit set. The old value x is fetched first,
            // then written back with bit 0x40 set and again with it clear, so that bit is pulsed.
            ir(d, 0x09);
            dr16(d, 0x0089);
            const uint16_t x = dr16c(d, 0);
            dr16(d, 0x0088);
            dr16(d, uint16_t(x | 0x40));
            dr16(d, 0x0088);
            dr16(d, uint16_t(x & 0xFFBF));
        }
        ir(d, 0x14);
        bool synchronised = false;
        // At most 11 captures wait for bit 0x0200; the loop ends at the first that shows it.
        for (int i = 0; i < 11 && !synchronised; ++i) {
            v = dr16c(d, 0);
            synchronised = v & 0x0200;
        }
        if (!synchronised)
            return 0;
    }
    if (v & 0x0002) {
        // In this state the control value is shifted in while TCLK is low; otherwise TCLK keeps
        // its level.
        tclk0(d);
        ir(d, 0x13);
        dr16(d, 0x3400);
        tclk1(d);
    } else {
        ir(d, 0x13);
        dr16(d, 0x3400);
    }
    if (d->deviceOptions & msp430d::WaitForInstructionFetch) {
        if (!d->setInstructionFetch(d))
            return 0;
    } else {
        ir(d, 0x14);
        if (!(dr16c(d, 0) & 0x0080))
            return 0;
    }
    ir(d, 0x84);
    // Read before any word is fed, because feeding moves the CPU on from where the program
    // stopped.
    registers[0] = dr16c(d, 0);
    // The pair first sets bit 1 and then clears bits 0 and 1, whatever the register held before.
    d->modifyEemRegister(d, 0x82, 0xFFFFFFFFu, 2);
    d->modifyEemRegister(d, 0x82, ~uint32_t(0x3), 0);
    feed(d, 0xD034);
    ir(d, 0x14);
    if (dr16c(d, 0) & 0x0080)
        feed(d, 0xD034);
    feed(d, 0x0000);

    ir(d, 0x14);
    uint16_t control = 0;
    int reads = 0;
    for (; reads < 11; ++reads) {
        // The first pass samples without a clock, so reads ends as the number of TCLK cycles that
        // were needed; 11 means the fetch never came.
        if (reads)
            tclk0(d), tclk1(d);
        control = dr16c(d, 0);
        if (control & 0x0080)
            break;
    }
    if (reads == 11)
        return 0;
    // Extra cycles mean that the CPU had moved on, so the address captured earlier is replaced.
    if (reads > 0) {
        ir(d, 0x84);
        registers[0] = dr16c(d, 0);
    } else if (control & 0x0020) {
        // The second word, 0x0010, is the same bit that is put back into registers[2] below: the
        // CPU must be awake to run fed words, while the caller has to see the state the program
        // left.
        feed(d, 0xC032);
        feed(d, 0x0010);
        cpuWasOff = true;
    }
    ir(d, 0x11);
    dr8(d, 0x24);
    ir(d, 0x14);
    if (!(dr16c(d, 0) & 0x0080))
        return 0;
    if (watchdog) {
        d->readWord(d, 0x0120, watchdog);
        d->writeWord(d, 0x0120, 0x5A80);
    }
    if (readAll) {
        d->readRegisters(d, registers);
        // The flag is used up here, so the bit is restored once and not carried into a later stop.
        if (cpuWasOff) {
            registers[2] |= 0x0010;
            cpuWasOff = false;
        }
    }
    return 1;
}

// Reverses enterDebugState. The watchdog write comes first because writeWord halts the CPU and
// disturbs its program counter, which writeRegisters then sets. The CPU is released last.
int leaveDebugState(D d, const uint32_t* registers, int restoreAll, const uint16_t* watchdog)
{
    if (watchdog)
        d->writeWord(d, 0x0120, uint16_t(0x5A00 | (*watchdog & 0xFF)));
    // With restoreAll 0 the mask 0x0001 selects the program counter alone.
    d->writeRegisters(d, registers, restoreAll ? 0xFFFF : 0x0001);
    // Clears bit 7 and sets bits 0 and 1: 0x0080 becomes 0x0003, and the other bits stay.
    d->modifyEemRegister(d, 0x82, ~uint32_t(0x80), 3);
    ir(d, 0x15);
    return 1;
}

// ---- Memory

int writeWord(D d, uint16_t address, uint16_t value)
{
    // Nothing has been written if this returns 0. The final setReadMode takes the bus out of write
    // mode, so a stray cycle cannot repeat the write.
    if (!d->haltCpu(d))
        return 0;
    tclk0(d);
    ir(d, 0x13);
    dr16(d, 0x2408);
    ir(d, 0x83);
    dr16(d, address);
    ir(d, 0x85);
    dr16(d, value);
    tclk1(d);
    d->setReadMode(d);
    return 1;
}

// On failure value is left unchanged. The closing steps match setReadMode without its first edge,
// since TCLK is already low here.
int readWord(D d, uint16_t address, uint16_t* value)
{
    if (!d->haltCpu(d))
        return 0;
    tclk0(d);
    ir(d, 0x13);
    dr16(d, 0x2409);
    ir(d, 0x83);
    dr16(d, address);
    ir(d, 0x85);
    tclk1(d);
    tclk0(d);
    *value = dr16c(d, 0);
    ir(d, 0x12);
    dr8(d, 0x01);
    tclk1(d);
    return 1;
}

// Common end of the block transfers. It expects TCLK low from the last item, and where the device
// option asks for it, also moves the program counter to 0x0C04.
void finishAccess(D d)
{
    tclk1(d);
    d->setReadMode(d);
    if (d->deviceOptions & msp430d::ParkProgramCounter)
        d->setRegister(d, 0, 0x0C04);
}

// The item size picks both the bus mode and the address step: from 0x0200, words go to 0x0200 and
// 0x0202, bytes to 0x0200 and 0x0201. The address wraps after 0xFFFF. A count of 0 still halts the
// CPU and writes nothing.
template <typename T> int writeItems(D d, uint16_t address, uint16_t count, const T* items)
{
    if (!d->haltCpu(d))
        return 0;
    tclk0(d);
    ir(d, 0x13);
    dr16(d, sizeof(T) == 2 ? 0x2408 : 0x2418);
    for (uint16_t i = 0; i < count; ++i) {
        ir(d, 0x83);
        dr16(d, address);
        ir(d, 0x85);
        dr16(d, items[i]);
        tclk1(d);
        tclk0(d);
        address = uint16_t(address + sizeof(T));
    }
    finishAccess(d);
    return 1;
}

// Needs a halted CPU, a read mode already selected and TCLK low; it returns with TCLK low again,
// ready for the next address.
uint16_t readAt(D d, uint16_t address)
{
    ir(d, 0x83);
    dr16(d, address);
    ir(d, 0x85);
    tclk1(d);
    tclk0(d);
    return dr16c(d, 0);
}

int writeWords(D d, uint16_t address, uint16_t count, const uint16_t* words)
{
    return writeItems(d, address, count, words);
}
int writeBytes(D d, uint16_t address, uint16_t count, const uint8_t* bytes)
{
    return writeItems(d, address, count, bytes);
}

int readWords(D d, uint16_t address, uint16_t count, uint16_t* words)
{
    if (!d->haltCpu(d))
        return 0;
    tclk0(d);
    ir(d, 0x13);
    dr16(d, 0x2409);
    for (uint16_t i = 0; i < count; ++i, address = uint16_t(address + 2))
        words[i] = readAt(d, address);
    finishAccess(d);
    return 1;
}

int readBytes(D d, uint16_t address, uint16_t count, uint8_t* bytes)
{
    // Without this exit the discarded read below would touch the address even though no byte was
    // asked for.
    if (count == 0)
        return 1;
    if (!d->haltCpu(d))
        return 0;
    tclk0(d);
    ir(d, 0x13);
    dr16(d, 0x2419);
    readAt(d, address); // the first byte read after the mode change is not valid
    for (uint16_t i = 0; i < count; ++i, address = uint16_t(address + 1))
        bytes[i] = uint8_t(readAt(d, address));
    finishAccess(d);
    return 1;
}

// ---- Flash

constexpr uint16_t fctl1 = 0x0128, fctl2 = 0x012A, fctl3 = 0x012C;

// After a flash write or erase: clears FCTL1 (neither write nor erase armed) and leaves
// the CPU in read mode; 1 like the driver entries that end with it.
int disarmFlash(D d)
{
    ir(d, 0x13);
    dr16(d, 0x2408);
    ir(d, 0x83);
    dr16(d, fctl1);
    ir(d, 0x85);
    dr16(d, 0xA500);
    tclk1(d);
    d->setReadMode(d);
    return 1;
}

// One bus write in a single TCLK cycle. The caller must have halted the CPU and selected word
// write mode. eraseFlash also uses it for its write into the flash itself.
void writeControl(D d, uint16_t control, uint16_t value)
{
    tclk0(d);
    ir(d, 0x83);
    dr16(d, control);
    ir(d, 0x85);
    dr16(d, value);
    tclk1(d);
}

// First of three steps: this, then writeFlashBlocks, then endFlashWrite. It sets FCTL2 and FCTL3
// and leaves FCTL1 to writeFlashBlocks, which arms and clears it for each block.
int beginFlashBlockWrite(D d)
{
    if (!d->haltCpu(d))
        return 0;
    d->setRegister(d, 0, 0x0C04);
    tclk0(d);
    ir(d, 0x12);
    dr8(d, 0x08);
    ir(d, 0x83);
    dr16(d, fctl2);
    ir(d, 0x85);
    dr16(d, 0xA540);
    tclk1(d);
    tclk0(d);
    ir(d, 0x83);
    dr16(d, fctl3);
    ir(d, 0x85);
    dr16(d, 0xA500);
    tclk1(d);
    return 1;
}

// FCTL3 gets bit 0x10 back, which beginFlashBlockWrite had cleared, and the bus returns to read
// mode.
int endFlashWrite(D d)
{
    tclk0(d);
    ir(d, 0x13);
    dr16(d, 0x2408);
    ir(d, 0x83);
    dr16(d, fctl3);
    ir(d, 0x85);
    dr16(d, 0xA510);
    tclk1(d);
    d->setReadMode(d);
    return 1;
}

// Leaves instruction 0x12 loaded, and writeFlashBlocks depends on it: its next 8-bit shift follows
// without loading an instruction.
void strobeWrite(D d, uint32_t strobes)
{
    tclk1(d);
    tclk0(d);
    ir(d, 0x12);
    dr8(d, 0x09);
    d->strobeTclk(d, strobes);
}

// Writes 32 words, 64 bytes, per block. The address must be a multiple of 64, and
// beginFlashBlockWrite must have succeeded. The words pointer runs on across blocks, so it has to
// cover 32 * blocks entries.
int writeFlashBlocks(D d, uint16_t address, const uint16_t* words, uint16_t blocks)
{
    for (uint16_t b = 0; b < blocks; ++b) {
        tclk0(d);
        ir(d, 0x12);
        dr8(d, 0x08);
        ir(d, 0x83);
        dr16(d, fctl1);
        ir(d, 0x85);
        dr16(d, 0xA5C0);
        tclk1(d);
        tclk0(d);
        ir(d, 0x83);
        dr16(d, address);
        ir(d, 0x85);
        dr16(d, *words++);
        strobeWrite(d, 30);
        dr8(d, 0x08);
        for (int i = 1; i < 32; ++i) {
            address = uint16_t(address + 2);
            // After the first word just the low address byte is sent. This works because an
            // aligned block stays within one 256-byte range: 0x10C0 runs to 0x10FE and the high
            // byte does not change.
            ir(d, 0x82);
            dr8(d, uint8_t(address));
            ir(d, 0x85);
            dr16(d, *words++);
            strobeWrite(d, 21);
            dr8(d, 0x08);
        }
        address = uint16_t(address + 2);
        ir(d, 0x83);
        dr16(d, fctl1);
        ir(d, 0x85);
        dr16(d, 0xA500);
        strobeWrite(d, 6);
    }
    return 1;
}

// Programs word by word: the three control registers are set once, then every word gets its own
// address, data and 35 TCLK strobes. The address must be even.
int writeFlashWords(D d, uint16_t address, uint16_t count, const uint16_t* words)
{
    if (!d->haltCpu(d))
        return 0;
    ir(d, 0x13);
    dr16(d, 0x2408);
    writeControl(d, fctl1, 0xA540);
    writeControl(d, fctl2, 0xA540);
    writeControl(d, fctl3, 0xA500);
    tclk0(d);
    ir(d, 0x83);
    dr16(d, address);
    // The loop starts with a shift into this instruction's register, so it must be loaded here and
    // again at the end of each pass.
    ir(d, 0x12);
    for (uint16_t i = 0; i < count; ++i, address = uint16_t(address + 2)) {
        dr16(d, 0x0008);
        // A low byte of 0 means that the high byte may have changed, as from 0x10FE to 0x1100, so
        // the full address is sent. Elsewhere the low byte is enough.
        if (address & 0xFF) {
            ir(d, 0x82);
            dr8(d, uint8_t(address));
        } else {
            ir(d, 0x83);
            dr16(d, address);
        }
        ir(d, 0x85);
        dr16(d, words[i]);
        tclk1(d);
        tclk0(d);
        ir(d, 0x12);
        dr16(d, 0x0009);
        d->strobeTclk(d, 35);
    }
    return disarmFlash(d);
}

// Uses block writes where they pay off and single words at the unaligned ends. Example: 100 words
// at 0x1010 give a head of 24 words up to 0x1040, two blocks up to 0x10C0 and 12 single words. A
// failure stops at once and leaves the earlier parts programmed.
int programFlashWords(D d, uint16_t address, uint16_t count, const uint16_t* words, int blockMode)
{
    if (!blockMode)
        return d->writeFlashWords(d, address, count, words);
    // Words up to the next 64-byte boundary; an address already on one gives 32. An aligned run
    // therefore needs more than 64 words before blocks are used.
    const uint16_t head = uint16_t((64 - address % 64) / 2);
    if (count <= head || count - head <= 32)
        return d->writeFlashWords(d, address, count, words);
    if (address % 64) {
        if (!d->writeFlashWords(d, address, head, words))
            return 0;
        address = uint16_t(address + 2 * head);
        words += head;
        count = uint16_t(count - head);
    }
    if (count > 32) {
        const uint16_t blocks = count / 32;
        if (!d->beginFlashBlockWrite(d) || !d->writeFlashBlocks(d, address, words, blocks)
            || !d->endFlashWrite(d))
            return 0;
        address = uint16_t(address + 64 * blocks);
        words += 32 * blocks;
        count = uint16_t(count - 32 * blocks);
    }
    return count ? d->writeFlashWords(d, address, count, words) : 1;
}

// Flash is written in whole words, so an odd first or last byte is paired with its neighbour's
// current content. Example: 4 bytes at 0x1001 become the words at 0x1000, 0x1002 and 0x1004, with
// the bytes at 0x1000 and 0x1005 read back first.
int programFlashBytes(D d, uint16_t address, uint16_t count, const uint8_t* bytes, int blockMode)
{
    if (count == 0)
        return 1;
    if (address & 1) {
        uint8_t below = 0;
        if (!d->readBytes(d, uint16_t(address - 1), 1, &below))
            return 0;
        // The byte at the even address is the low half of a word, so the new byte goes into the
        // high half.
        const uint16_t word = uint16_t(below | bytes[0] << 8);
        if (!d->programFlashWords(d, uint16_t(address - 1), 1, &word, blockMode))
            return 0;
        ++address;
        ++bytes;
        --count;
    }
    const uint16_t words = count / 2;
    if (words) {
        std::basic_string<uint16_t> middle(words, 0);
        for (uint16_t i = 0; i < words; ++i)
            middle[i] = uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
        if (!d->programFlashWords(d, address, words, middle.data(), blockMode))
            return 0;
    }
    if (count & 1) {
        const uint16_t last = uint16_t(address + 2 * words);
        uint8_t above = 0;
        if (!d->readBytes(d, uint16_t(last + 1), 1, &above))
            return 0;
        // Here the new byte lies at the even address and the neighbour read from above fills the
        // high half.
        const uint16_t word = uint16_t(bytes[count - 1] | above << 8);
        if (!d->programFlashWords(d, last, 1, &word, blockMode))
            return 0;
    }
    return 1;
}

// The mode value for FCTL1 and the strobe count select the kind of erase. The strobes clock the
// flash while it works, so too few would cut the erase short.
int eraseFlash(D d, uint16_t mode, uint16_t address, uint32_t strobes)
{
    if (!d->haltCpu(d))
        return 0;
    ir(d, 0x13);
    dr16(d, 0x2408);
    writeControl(d, fctl1, mode);
    writeControl(d, fctl2, 0xA540);
    writeControl(d, fctl3, 0xA500);
    // This write to an address inside the flash starts the erase; the value is not stored. All
    // three control registers have to be set before it.
    writeControl(d, address, 0x55AA);
    tclk0(d);
    ir(d, 0x13);
    dr16(d, 0x2409);
    d->strobeTclk(d, strobes);
    return disarmFlash(d);
}

// Any address within the segment selects it.
int eraseSegment(D d, uint16_t address)
{
    return d->eraseFlash(d, 0xA502, address, 9640);
}

int eraseAllFlash(D d)
{
    return d->eraseFlash(d, 0xA506, 0x1000, 201400);
}

// ---- Verification

int verifyPsa(D d, uint16_t address, uint16_t count, const uint16_t* words)
{
    // Verification starts from a reset and ends with one, so the program's CPU state does not
    // survive it, and resetCpu stops the watchdog both times.
    d->resetCpu(d, nullptr, nullptr);
    ir(d, 0x13);
    dr16(d, 0x2401);
    d->setInstructionFetch(d);
    ir(d, 0x41);
    tclk1(d);
    dr16(d, 0x4030);
    tclk0(d);
    tclk1(d);
    // Starts the CPU two bytes below the range; psaSignature uses the same address - 2 as its
    // seed, and the two must stay in step.
    dr16(d, uint16_t(address - 2));
    for (int level : { 0, 1, 0, 1, 0 })
        d->setTclk(d, level);
    ir(d, 0x84);
    dr16(d, 0);
    ir(d, 0x44);
    // One pass for each word: the target folds the data into its signature register, so no memory
    // content crosses the link.
    for (uint16_t i = 0; i < count; ++i) {
        tclk1(d);
        tclk0(d);
        // TCK 0, TMS 1, TCK 1, TCK 0, TMS 0, TCK 1, TCK 0, TCK 1, TCK 0, TMS 1, TCK 1, TCK 0,
        // TCK 1, TMS 0, TCK 0, TCK 1: one pass through the data path without shifting.
        d->setTck(d, 0);
        d->setTms(d, 1);
        d->setTck(d, 1);
        d->setTck(d, 0);
        d->setTms(d, 0);
        d->setTck(d, 1);
        d->setTck(d, 0);
        d->setTck(d, 1);
        d->setTck(d, 0);
        d->setTms(d, 1);
        d->setTck(d, 1);
        d->setTck(d, 0);
        d->setTck(d, 1);
        d->setTms(d, 0);
        d->setTck(d, 0);
        d->setTck(d, 1);
    }
    ir(d, 0x46);
    // Both sides must use the same seed, word order and feedback. A null words pointer makes the
    // expected content 0xFFFF throughout.
    const bool equal = dr16c(d, 0) == msp430d::psaSignature(address, count, words);
    tclk1(d);
    d->resetCpu(d, nullptr, nullptr);
    return equal ? 1 : 0;
}

// A null bytes pointer asks whether the range is erased, every byte 0xFF. Odd ends are read
// directly and the even middle goes through the signature: 4 bytes at 0x1001 check one byte, the
// word at 0x1002 and the byte at 0x1004. A failed read and a difference both give 0.
int verifyMemory(D d, uint16_t address, uint16_t count, const uint8_t* bytes)
{
    if (count == 0)
        return 1;
    if (address & 1) {
        uint8_t b = 0;
        if (!d->readBytes(d, address, 1, &b) || (bytes ? bytes[0] : 0xFF) != b)
            return 0;
        ++address;
        if (bytes)
            ++bytes;
        --count;
    }
    const uint16_t words = count / 2;
    if (words) {
        std::basic_string<uint16_t> middle;
        if (bytes) {
            middle.resize(words);
            for (uint16_t i = 0; i < words; ++i)
                middle[i] = uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
        }
        // The null pointer is passed on so that psaSignature assumes erased words without a buffer
        // being built.
        if (!d->verifyPsa(d, address, words, bytes ? middle.data() : nullptr))
            return 0;
    }
    if (count & 1) {
        uint8_t b = 0;
        const uint16_t last = uint16_t(address + 2 * words);
        if (!d->readBytes(d, last, 1, &b) || (bytes ? bytes[count - 1] : 0xFF) != b)
            return 0;
    }
    return 1;
}

// ---- EEM

int readEemRegisters(D d, uint16_t first, int count, uint32_t* values)
{
    ir(d, 0x09);
    for (int i = 0; i < count; ++i, first = uint16_t(first + 2)) {
        // Bit 0 of the shifted address asks for a read, so register 0x82 goes out as 0x83; the
        // next shift brings its value. Numbers advance by 2.
        dr16(d, uint16_t(first | 1));
        values[i] = dr16c(d, 0);
    }
    return 0;
}

int writeEemRegisters(D d, uint16_t first, int count, const uint32_t* values)
{
    ir(d, 0x09);
    for (int i = 0; i < count; ++i, first = uint16_t(first + 2)) {
        // Bit 0 clear marks a write. Values are cut to 16 bits, and the 0 returned here and by the
        // read routine is not a failure sign.
        dr16(d, uint16_t(first & 0xFFFE));
        dr16(d, uint16_t(values[i]));
    }
    return 0;
}

// Keeps the bits in keepMask, then sets those in setValue, so a bit in both ends up set. A mask of
// all ones changes nothing but the added bits.
int modifyEemRegister(D d, uint16_t number, uint32_t keepMask, uint32_t setValue)
{
    uint32_t value = 0;
    d->readEemRegisters(d, number, 1, &value);
    value = (value & keepMask) | setValue;
    d->writeEemRegisters(d, number, 1, &value);
    return 0;
}

// Does nothing by default, so callers need no check before using the slot.
void setStatus(D, int) { }

void setDeviceOptions(D d, uint16_t options)
{
    d->deviceOptions = options;
}

// Reading clears the text: a second call without a new failure gives null.
const char* takeLastError(D d)
{
    const char* text = d->lastError;
    d->lastError = nullptr;
    return text;
}

} // namespace

// Computes what the target's signature register should hold after reading count words. For address
// 0x8002 and the word 0x1234 the seed is 0x8000; its top bit is set, so it becomes 0x100B, and the
// XOR with the word gives 0x023F. A count of 0 returns the seed.
uint16_t msp430d::psaSignature(uint16_t address, uint16_t count, const uint16_t* words)
{
    uint16_t value = uint16_t(address - 2);
    for (uint16_t i = 0; i < count; ++i) {
        // The top bit is tested before the shift would drop it; it decides whether the feedback
        // constant is applied.
        if (value & 0x8000)
            value = uint16_t(((value ^ 0x0805) << 1) | 1);
        else
            value = uint16_t(value << 1);
        value ^= words ? words[i] : 0xFFFF;
    }
    return value;
}

// Overwrites each slot it lists, so a transport installs its own routines after this call, not
// before.
void initDefaultDriver(Msp430dDriver* d)
{
    d->lastError = nullptr;
    // These slots depend on the adapter. Until the transport fills them, a call records the reason
    // and returns zero instead of jumping through an unset pointer.
    stub(d->open);
    stub(d->close);
    stub(d->enterSpyBiWireJtag);
    stub(d->setTest);
    stub(d->setTdi);
    stub(d->setTms);
    stub(d->setTck);
    stub(d->readTdo);
    stub(d->setTargetPower);
    stub(d->setRst);
    stub(d->setTclk);
    stub(d->readTclk);
    stub(d->strobeTclk);
    stub(d->readTargetVoltage);
    d->irShift = irShift;
    d->irShiftCapture = irShiftCapture;
    d->drShift16 = drShift16;
    d->drShift16Capture = drShift16Capture;
    d->drShift8 = drShift8;
    d->drShift8Capture = drShift8Capture;
    d->resetTap = resetTap;
    d->isFuseBlown = isFuseBlown;
    d->writeWord = writeWord;
    d->readWord = readWord;
    d->writeWords = writeWords;
    d->readWords = readWords;
    d->writeBytes = writeBytes;
    d->readBytes = readBytes;
    d->beginFlashBlockWrite = beginFlashBlockWrite;
    d->endFlashWrite = endFlashWrite;
    d->writeFlashBlocks = writeFlashBlocks;
    d->writeFlashWords = writeFlashWords;
    d->programFlashWords = programFlashWords;
    d->programFlashBytes = programFlashBytes;
    d->eraseFlash = eraseFlash;
    d->eraseSegment = eraseSegment;
    d->eraseAllFlash = eraseAllFlash;
    d->verifyPsa = verifyPsa;
    d->verifyMemory = verifyMemory;
    d->haltCpu = haltCpu;
    d->setReadMode = setReadMode;
    d->enterDebugState = enterDebugState;
    d->leaveDebugState = leaveDebugState;
    d->setInstructionFetch = setInstructionFetch;
    d->resetCpu = resetCpu;
    d->executeInstructions = executeInstructions;
    d->setRegister = setRegister;
    d->readEemRegisters = readEemRegisters;
    d->writeEemRegisters = writeEemRegisters;
    d->modifyEemRegister = modifyEemRegister;
    d->readRegisters = readRegisters;
    d->writeRegisters = writeRegisters;
    d->setStatus = setStatus;
    d->setDeviceOptions = setDeviceOptions;
    d->takeLastError = takeLastError;
}
