// A stand-in for TI's FET library: the MSP430_ entry points over the built-in simulator,
// so that the target over the library can be driven end to end without hardware. Flash
// behaves as flash: a write can only clear bits, and only an erase sets them again.
// Every call is logged; the FetStub_ functions let a test read the log and make a call fail.

#include "target/interfaces/MSP430Registers.h"
#include "target/jtag/FetLibraryInterface.h"
#include "target/simulator/MSP430Memory.h"
#include "target/simulator/MSP430Monitor.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

// C linkage keeps the names unmangled, and default visibility exports them even from a build that
// hides symbols, so a loader can find an entry point by its plain name.
#define FETSTUB_EXPORT extern "C" __attribute__((visibility("default")))

using fetlib::Long;

namespace {

// Information and main flash adjoin, 0x10FF being followed by 0x1100. isFlash relies on this,
// since it tests one range from infoLow to mainHigh.
constexpr uint32_t infoLow = 0x1000, infoHigh = 0x10FF, mainLow = 0x1100, mainHigh = 0xFFFF;
constexpr uint32_t ramLow = 0x200, ramHigh = 0x9FF;
constexpr int breakpointCount = 8;
// Instructions run per state poll while the CPU is free.
constexpr int sliceLength = 100000;

enum StateWord : Long { Stopped = 0, Running = 1, StepDone = 2, BreakpointHit = 3 };

struct DeviceRow {
    const char* name;
    uint16_t id;
};
const DeviceRow devices[] = { { "MSP430F149", 0xF149 }, { "MSP430F2", 0xF201 } };

// The state shared by the entry points. A null monitor means the interface is not open. running
// says whether a poll may execute instructions, and state is what the poll then reports. In
// runMode 2 a poll executes one instruction, in 3 it tests the breakpoints, and with other values
// it runs freely.
struct Stub {
    std::unique_ptr<MSP430Monitor> monitor;
    std::vector<std::string> calls;
    std::string joined;
    std::string failNext;
    Long errorNumber = 0;
    Long runMode = 0;
    bool running = false;
    Long state = Stopped;
    uint32_t breakpoints[breakpointCount] = {};
    std::map<Long, Long> eem;
    int deviceIndex = 0;
    uint64_t cycles = 0;
};

// Built on the first call and kept for the whole process, so the log and a requested failure
// outlive closing and reopening the interface.
Stub& stub()
{
    static Stub s;
    return s;
}

void logCall(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logCall(const char* format, ...)
{
    // vsnprintf cuts an entry at 255 characters and terminates it, so a long file name shortens
    // the line instead of overrunning the array.
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    stub().calls.emplace_back(line);
}

// Indexed by error number, so the order must match the numbers given to failWith: 2 yields
// "Interface not open".
const char* const errorTexts[]
    = { "No error", "Could not initialize device interface", "Interface not open",
          "Could not access device", "Device memory access failed", "Requested failure" };

// Returns -1 so that an entry point can record the error and leave in one statement. A later
// success does not reset the number.
Long failWith(Long number)
{
    stub().errorNumber = number;
    return -1;
}

// True when a test asked this call to fail once.
bool injectedFailure(const char* name)
{
    Stub& s = stub();
    if (s.failNext != name)
        return false;
    // Clearing the name makes the failure happen once, so a retry goes through. A request stays
    // pending until an entry point that checks for it is called under exactly that name.
    s.failNext.clear();
    s.errorNumber = 5;
    return true;
}

bool isFlash(uint32_t address)
{
    return address >= infoLow && address <= mainHigh;
}

// Both ends are inclusive, hence the + 1: 0x1000 to 0x107F fills 128 bytes. This bypasses the
// bit-clearing rule in MSP430_Memory, which could not turn zeros back into ones.
void fillErased(uint32_t low, uint32_t high)
{
    std::vector<uint8_t> ones(high - low + 1, 0xFF);
    stub().monitor->memory()->writeBytes(low, uint32_t(ones.size()), ones.data());
}

void stepOnce()
{
    MSP430Monitor& m = *stub().monitor;
    m.serviceInterrupts();
    m.executeInstruction();
    ++stub().cycles;
}

bool atBreakpoint(uint32_t pc)
{
    const Stub& s = stub();
    return std::find(std::begin(s.breakpoints), std::end(s.breakpoints), pc)
        != std::end(s.breakpoints);
}

// Lets a running CPU go on for one slice.
void advance()
{
    // Execution happens inside the caller's poll and not on a thread, so the CPU stands still
    // between polls.
    Stub& s = stub();
    if (!s.running)
        return;
    // A step ends by itself. With running cleared, further polls execute nothing and report
    // StepDone again.
    if (s.runMode == 2) {
        stepOnce();
        s.running = false;
        s.state = StepDone;
        return;
    }
    // Stepping before testing lets a CPU that already stands on a breakpoint move off it. The
    // bound on the loop makes the poll return even when the program never reaches a breakpoint.
    for (int i = 0; i < sliceLength; ++i) {
        stepOnce();
        if (s.runMode == 3 && atBreakpoint(s.monitor->registers()->readRegister(0))) {
            s.running = false;
            s.state = BreakpointHit;
            return;
        }
    }
    s.state = Running;
}

} // namespace

FETSTUB_EXPORT Long MSP430_Initialize(const char* port, Long* version)
{
    logCall("MSP430_Initialize %s", port ? port : "(null)");
    if (injectedFailure("MSP430_Initialize"))
        return -1;
    if (!port || !*port)
        return failWith(1);
    Stub& s = stub();
    // No exception may leave the library's C interface.
    try {
        s.monitor = std::make_unique<MSP430Monitor>();
        s.monitor->setPeripheralFileEnabled(false);
        s.monitor->setMemoryRanges(ramLow, ramHigh, mainLow, mainHigh, infoLow, infoHigh);
        s.monitor->connect();
    } catch (...) {
        // Dropping a monitor that failed to set up makes later calls report that the interface is
        // not open.
        s.monitor.reset();
        return failWith(1);
    }
    // A new session starts stopped and without the earlier breakpoints or EEM values, so
    // breakpoints have to be set after initialization.
    s.running = false;
    s.state = Stopped;
    s.eem.clear();
    std::fill(std::begin(s.breakpoints), std::end(s.breakpoints), 0);
    *version = 30300000;
    return 0;
}

FETSTUB_EXPORT Long MSP430_Close(Long vccOff)
{
    logCall("MSP430_Close %d", vccOff);
    stub().monitor.reset();
    return 0;
}

FETSTUB_EXPORT Long MSP430_Device(Long index, char* buffer, Long count)
{
    logCall("MSP430_Device %d", index);
    if (index < 0 || size_t(index) >= std::size(devices) || count < fetlib::record::deviceEntrySize)
        return failWith(3);
    std::memset(buffer, 0, size_t(count));
    // The id is stored low byte first: 0xF149 becomes 0x49, then 0xF1.
    buffer[fetlib::record::deviceId] = char(devices[index].id & 0xFF);
    buffer[fetlib::record::deviceId + 1] = char(devices[index].id >> 8);
    // The buffer was zeroed above, so copying at most nameLength - 1 characters leaves the name
    // terminated.
    std::strncpy(
        buffer + fetlib::record::name, devices[index].name, fetlib::record::nameLength - 1);
    return 0;
}

FETSTUB_EXPORT Long MSP430_Identify(char* buffer, Long count, Long index)
{
    logCall("MSP430_Identify %d %d", count, index);
    Stub& s = stub();
    if (!s.monitor)
        return failWith(2);
    if (injectedFailure("MSP430_Identify"))
        return -1;
    if (count < fetlib::record::size || index < 0 || size_t(index) >= std::size(devices))
        return failWith(3);
    MSP430_Device(index, buffer, fetlib::record::deviceEntrySize);
    // MSP430_Device has logged itself as well. Removing that entry leaves one line for the one
    // call the caller made.
    s.calls.pop_back();
    std::memset(buffer + fetlib::record::deviceEntrySize, 0,
        size_t(fetlib::record::size - fetlib::record::deviceEntrySize));
    auto put16 = [buffer](int offset, uint32_t v) {
        buffer[offset] = char(v & 0xFF);
        buffer[offset + 1] = char((v >> 8) & 0xFF);
    };
    put16(fetlib::record::mainStart, mainLow);
    put16(fetlib::record::infoStart, infoLow);
    put16(fetlib::record::ramEnd, ramHigh);
    put16(fetlib::record::breakpoints, breakpointCount);
    put16(fetlib::record::emulation, 3);
    put16(fetlib::record::clockControl, 2);
    put16(fetlib::record::ramStart, ramLow);
    put16(fetlib::record::infoEnd, infoHigh);
    put16(fetlib::record::mainEnd, mainHigh);
    // Zeroes the two bytes after the end address, so a reader taking 32 bits there gets
    // 0x0000FFFF.
    put16(fetlib::record::mainEnd + 2, 0);
    return 0;
}

FETSTUB_EXPORT Long MSP430_Configure(Long mode, Long value)
{
    logCall("MSP430_Configure %d %d", mode, value);
    return injectedFailure("MSP430_Configure") ? -1 : 0;
}

FETSTUB_EXPORT Long MSP430_VCC(Long millivolts)
{
    logCall("MSP430_VCC %d", millivolts);
    return injectedFailure("MSP430_VCC") ? -1 : 0;
}

FETSTUB_EXPORT Long MSP430_Reset(Long method, Long execute, Long releaseJtag)
{
    logCall("MSP430_Reset %d %d %d", method, execute, releaseJtag);
    Stub& s = stub();
    if (!s.monitor)
        return failWith(2);
    s.monitor->resetCore();
    s.monitor->serviceInterrupts();
    s.running = execute != 0;
    // Mode 1 is neither step nor breakpoint mode, so a CPU released by a reset runs past
    // breakpoints until MSP430_Run selects another mode.
    s.runMode = 1;
    s.state = s.running ? Running : Stopped;
    return 0;
}

FETSTUB_EXPORT Long MSP430_Erase(Long type, Long address, Long length)
{
    logCall("MSP430_Erase %d %x %d", type, uint32_t(address), length);
    Stub& s = stub();
    if (!s.monitor)
        return failWith(2);
    if (injectedFailure("MSP430_Erase"))
        return -1;
    // Types 1 and 2 ignore address and length: both erase all main memory, and 2 erases
    // information memory too. Other types erase by segment.
    if (type == 1 || type == 2) {
        fillErased(mainLow, mainHigh);
        if (type == 2)
            fillErased(infoLow, infoHigh);
        return 0;
    }
    if (length <= 0 || !isFlash(uint32_t(address)) || !isFlash(uint32_t(address + length - 1)))
        return failWith(4);
    // Whole segments: 128 bytes of information memory, 512 of main memory.
    for (uint32_t a = uint32_t(address); a < uint32_t(address + length);) {
        const uint32_t size = a <= infoHigh ? 128 : 512;
        const uint32_t low = a & ~(size - 1);
        // Rounding down can leave main memory: 0x1100 in a 512-byte segment gives 0x1000, which is
        // information memory. The max keeps the erase at 0x1100 to 0x11FF, and the loop goes on at
        // 0x1200.
        fillErased(std::max(low, a <= infoHigh ? infoLow : mainLow), low + size - 1);
        a = low + size;
    }
    return 0;
}

FETSTUB_EXPORT Long MSP430_Memory(Long address, char* buffer, Long count, Long read)
{
    logCall("MSP430_Memory %x %d %s", uint32_t(address), count, read ? "r" : "w");
    Stub& s = stub();
    if (!s.monitor)
        return failWith(2);
    if (injectedFailure("MSP430_Memory"))
        return -1;
    // Negative values are refused before the casts could make them huge. The range may end exactly
    // at the top: address 0xFFFF with count 1 passes, with count 2 it fails.
    if (count < 0 || address < 0 || uint64_t(address) + uint64_t(count) > 0x10000)
        return failWith(4);
    MSP430Memory& memory = *s.monitor->memory();
    auto* bytes = reinterpret_cast<uint8_t*>(buffer);
    if (read) {
        memory.readBytes(uint32_t(address), uint32_t(count), bytes);
        return 0;
    }
    for (Long i = 0; i < count; ++i) {
        const uint32_t a = uint32_t(address + i);
        uint8_t value = bytes[i];
        // Flash keeps only bits set in both old and new value: writing 0x3C over 0xF0 leaves 0x30.
        // RAM takes the value as given.
        if (isFlash(a)) {
            uint8_t old = 0;
            memory.readBytes(a, 1, &old);
            value &= old;
        }
        memory.writeBytes(a, 1, &value);
    }
    return 0;
}

// Like the file and verify calls below, this does no work and reports error 5.
FETSTUB_EXPORT Long MSP430_Secure()
{
    return failWith(5);
}
FETSTUB_EXPORT Long MSP430_ReadOutFile(Long, Long, const char*, Long)
{
    return failWith(5);
}
FETSTUB_EXPORT Long MSP430_ProgramFile(const char*, Long, Long)
{
    return failWith(5);
}
FETSTUB_EXPORT Long MSP430_VerifyFile(const char*)
{
    return failWith(5);
}
FETSTUB_EXPORT Long MSP430_VerifyMem(Long, Long, const char*)
{
    return failWith(5);
}
#ifndef FETSTUB_WITHOUT_ERASECHECK
FETSTUB_EXPORT Long MSP430_EraseCheck(Long, Long)
{
    return failWith(5);
}
#endif

FETSTUB_EXPORT Long MSP430_Error_Number()
{
    return stub().errorNumber;
}

FETSTUB_EXPORT const char* MSP430_Error_String(Long number)
{
    if (number < 0 || size_t(number) >= std::size(errorTexts))
        return "Unknown error";
    return errorTexts[number];
}

FETSTUB_EXPORT Long MSP430_Registers(Long* values, Long mask, Long read)
{
    Stub& s = stub();
    if (!s.monitor)
        return failWith(2);
    MSP430Registers& r = *s.monitor->registers();
    // Bit i of the mask selects register i, and values is indexed by register number, not packed:
    // mask 0x5 uses values[0] and values[2].
    for (int i = 0; i < 16; ++i) {
        if (!(mask & (1 << i)))
            continue;
        if (read)
            values[i] = Long(r.readRegister(i));
        else
            r.writeRegister(i, uint32_t(values[i]));
    }
    return 0;
}

FETSTUB_EXPORT Long MSP430_Breakpoint(Long number, Long address)
{
    logCall("MSP430_Breakpoint %d %x", number, uint32_t(address));
    if (number < 0 || number >= breakpointCount)
        return failWith(3);
    stub().breakpoints[number] = uint32_t(address);
    return 0;
}

FETSTUB_EXPORT Long MSP430_Run(Long mode, Long releaseJtag)
{
    logCall("MSP430_Run %d %d", mode, releaseJtag);
    Stub& s = stub();
    if (!s.monitor)
        return failWith(2);
    // Only marks the CPU as running. The first instruction executes when MSP430_State is next
    // called without stop.
    s.runMode = mode;
    s.running = true;
    s.state = Running;
    return 0;
}

FETSTUB_EXPORT Long MSP430_State(Long* state, Long stop, Long* cycles)
{
    Stub& s = stub();
    if (!s.monitor)
        return failWith(2);
    // A stop request executes nothing more and replaces a StepDone or BreakpointHit not yet
    // collected.
    if (stop) {
        s.running = false;
        s.state = Stopped;
    } else {
        advance();
    }
    *state = s.state;
    *cycles = Long(s.cycles);
    return 0;
}

FETSTUB_EXPORT Long MSP430_EEM_Open()
{
    logCall("MSP430_EEM_Open");
    return 0;
}

// Reading register r answers what was last written to its write number r - 1.
FETSTUB_EXPORT Long MSP430_EEM_Read_Register(Long number)
{
    // find does not insert, so a register never written reads as 0 and leaves the map unchanged.
    auto kept = stub().eem.find(number - 1);
    return kept == stub().eem.end() ? 0 : kept->second;
}

FETSTUB_EXPORT Long MSP430_EEM_Read_Register_Test(Long number, Long* value)
{
    *value = MSP430_EEM_Read_Register(number);
    return 0;
}

FETSTUB_EXPORT Long MSP430_EEM_Write_Register(Long number, Long value)
{
    logCall("MSP430_EEM_Write_Register %x %x", uint32_t(number), uint32_t(value));
    stub().eem[number] = value;
    return 0;
}

FETSTUB_EXPORT Long MSP430_EEM_Close()
{
    logCall("MSP430_EEM_Close");
    return 0;
}

#ifndef FETSTUB_WITHOUT_CCNAMES
FETSTUB_EXPORT Long MSP430_CcGetModuleNames(Long, const char* const** table)
{
    // Static storage keeps the table valid after the return. Each half counts down: index 0 is
    // Module 15, index 15 is Module 0 and index 16 is Module 31.
    static const char* const names[32] = { "Module 15", "Module 14", "Module 13", "Module 12",
        "Module 11", "Module 10", "Module 9", "Module 8", "Module 7", "Module 6", "Module 5",
        "Module 4", "Module 3", "Module 2", "Module 1", "Module 0", "Module 31", "Module 30",
        "Module 29", "Module 28", "Module 27", "Module 26", "Module 25", "Module 24", "Module 23",
        "Module 22", "Module 21", "Module 20", "Module 19", "Module 18", "Module 17", "Module 16" };
    *table = names;
    return 0;
}

#endif

FETSTUB_EXPORT Long MSP430_FET_GetFwVersion(Long* version)
{
    logCall("MSP430_FET_GetFwVersion");
    *version = 30300000;
    return 0;
}

#ifndef FETSTUB_WITHOUT_FWUPDATE
FETSTUB_EXPORT Long MSP430_FET_FwUpdate(
    const char* fileName, fetlib::FwUpdateCallback callback, void* context)
{
    logCall("MSP430_FET_FwUpdate %s", fileName ? fileName : "(null)");
    // The callback is optional. It runs on the caller's thread, and all eight notifications are
    // delivered before the function returns.
    if (callback) {
        const uint32_t sequence[][2]
            = { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 }, { 4, 50 }, { 4, 150 }, { 5, 0 }, { 6, 0 } };
        for (const auto& step : sequence)
            callback(step[0], step[1], context);
    }
    return 0;
}
#endif

// ---- For tests

FETSTUB_EXPORT const char* FetStub_Calls()
{
    // The returned text belongs to the stub and is rebuilt here, so a caller must copy it before
    // asking again.
    Stub& s = stub();
    s.joined.clear();
    for (const std::string& c : s.calls)
        s.joined += c + "\n";
    return s.joined.c_str();
}

FETSTUB_EXPORT void FetStub_ClearCalls()
{
    stub().calls.clear();
}

FETSTUB_EXPORT void FetStub_FailNext(const char* name)
{
    // One request is held at a time, so a second call replaces a failure that has not happened
    // yet.
    stub().failNext = name ? name : "";
}
