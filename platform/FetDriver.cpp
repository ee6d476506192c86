/*
 * Carries out the FET driver's control codes by moving and reading the lines of a parallel port
 * through ppdev ioctls. control() is the entry: opening a port needs the folder from open(), and
 * the other codes need the port claimed that way. The output lines are kept in two shadow bytes;
 * an operation changes its bits there and writes the whole byte, so the other lines hold their
 * level. The shifts are walks through the TAP's states that begin and end in Run-Test/Idle, so
 * ResetTap has to bring an unknown TAP there first.
 */
#include "platform/FetDriver.h"

#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// How the cable's lines sit on the port. TCLK travels on TDI, as on the MSP430's JTAG.
constexpr uint8_t tmsBit = 0x01, tdiBit = 0x02, tckBit = 0x04, powerBit = 0x08;
constexpr uint8_t rstBit = 0x01, testBit = 0x02;
constexpr uint8_t tdoStatus = 0x20;

enum Code : uint32_t {
    OpenPort = 0x9C402400,
    ClosePort = 0x9C406404,
    SetTest = 0x9C406450,
    SetTdi = 0x9C406408,
    SetTms = 0x9C40640C,
    SetTck = 0x9C406410,
    ReadTdo = 0x9C406414,
    SetPower = 0x9C406418,
    SetRst = 0x9C40641C,
    SetTclk = 0x9C406420,
    ReadTclk = 0x9C406424,
    StrobeTclk = 0x9C406428,
    IrShift = 0x9C40642C,
    IrShiftCapture = 0x9C406430,
    DrShift16 = 0x9C406434,
    DrShift16Capture = 0x9C406438,
    DrShift8 = 0x9C40643C,
    DrShift8Capture = 0x9C406440,
    IsFuseBlown = 0x9C406444,
    ResetTap = 0x9C406448,
};

// Takes at most the first four bytes; missing ones count as zero. On a little-endian machine the
// two bytes 34 12 (hex) give 0x1234.
uint32_t u32(const void* in, size_t size)
{
    uint32_t v = 0;
    std::memcpy(&v, in, size < 4 ? size : 4);
    return v;
}

} // namespace

std::string& FetDriver::devicePath()
{
    static std::string path = "/dev";
    return path;
}

FetDriver::~FetDriver()
{
    close();
}

bool FetDriver::open()
{
    close();
    folder = ::open(devicePath().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return folder >= 0;
}

// Both descriptors return to -1, so a repeated call does nothing. The port's claim is given up
// before its descriptor.
void FetDriver::close()
{
    if (port >= 0) {
        ioctl(port, PPRELEASE);
        ::close(port);
        port = -1;
    }
    if (folder >= 0) {
        ::close(folder);
        folder = -1;
    }
}

// The input is a four-byte sharing flag followed by the port name with its terminating zero. The
// error is preset for the checks of the input; a failing system call replaces it with errorBusy or
// its errno.
bool FetDriver::openPort(const uint8_t* in, size_t inSize, uint32_t* baseAddress, int& error)
{
    error = errorInvalidParameter;
    if (inSize < 5)
        return false;
    const bool sharing = u32(in, 4) != 0;
    const char* name = reinterpret_cast<const char*>(in + 4);
    // A length of inSize - 4 means that no terminating zero was found inside the buffer; such a
    // name is refused below.
    const size_t length = strnlen(name, inSize - 4);
    // Only "LPTn" names a port: nothing from the name reaches the path but the number.
    if (length < 4 || length == inSize - 4 || std::strncmp(name, "LPT", 3) != 0)
        return false;
    int number = 0;
    for (size_t i = 3; i < length; ++i) {
        // The bound is tested before a digit is added, so number cannot pass 999: "LPT1000" stands
        // at 100 when its last digit comes and is refused.
        if (name[i] < '0' || name[i] > '9' || number > 99)
            return false;
        number = number * 10 + (name[i] - '0');
    }
    if (number < 1)
        return false;
    // LPT names count from 1 and the nodes from 0: "LPT12" opens parport11.
    const std::string node = "parport" + std::to_string(number - 1);
    const int fd = openat(folder, node.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        error = errno == EBUSY ? errorBusy : errno;
        return false;
    }
    // Exclusive use must be requested before PPCLAIM; ppdev refuses it on a port already claimed.
    if (!sharing && ioctl(fd, PPEXCL) != 0) {
        error = errno == EBUSY ? errorBusy : errno;
        ::close(fd);
        return false;
    }
    if (ioctl(fd, PPCLAIM) != 0) {
        error = errno == EBUSY ? errorBusy : errno;
        ::close(fd);
        return false;
    }
    // The earlier port is closed only now, so the failing returns above leave it in use.
    if (port >= 0)
        ::close(port);
    port = fd;
    *baseAddress = number == 1 ? 0x378 : number == 2 ? 0x278 : 0;
    return true;
}

void FetDriver::writeData()
{
    ioctl(port, PPWDATA, &data);
}

void FetDriver::writeControl()
{
    ioctl(port, PPWCONTROL, &controlLines);
}

// One TCK cycle, ending high. The TAP takes TMS and TDI on the rising edge, so both must be set
// before the call.
void FetDriver::clock()
{
    data &= uint8_t(~tckBit);
    writeData();
    data |= tckBit;
    writeData();
}

// The instruction and data shifts of the TAP, done on the lines: instructions least
// significant bit first, data most significant first; TDI returns to the TCLK level.
uint32_t FetDriver::shift(uint32_t value, int bits, bool instruction)
{
    auto setLine = [this](uint8_t bit, bool on) {
        data = on ? uint8_t(data | bit) : uint8_t(data & ~bit);
        writeData();
    };
    const bool tclk = data & tdiBit;
    // From Run-Test/Idle the first clock reaches Select-DR-Scan and, for an instruction, the
    // second Select-IR-Scan. Two clocks with TMS low then go through Capture into Shift.
    setLine(tmsBit, true);
    clock();
    if (instruction)
        clock();
    setLine(tmsBit, false);
    clock();
    clock();
    uint32_t captured = 0;
    for (int i = 0; i < bits; ++i) {
        // Instruction 0x14 goes out as 0, 0, 1, 0, 1, 0, 0, 0; a 16-bit data word begins with bit
        // 15.
        const int bit = instruction ? i : bits - 1 - i;
        setLine(tdiBit, (value >> bit) & 1);
        // The clock that leaves Shift still moves a bit, so TMS has to rise together with the last
        // one.
        if (i == bits - 1)
            setLine(tmsBit, true);
        clock();
        // TDO changes on the falling edge and clock() ends high, so this reads the bit put out in
        // the same cycle.
        uint8_t status = 0;
        ioctl(port, PPRSTATUS, &status);
        // The first bit read ends up highest, for instructions too, although those are sent lowest
        // bit first.
        captured = captured << 1 | ((status & tdoStatus) ? 1u : 0u);
    }
    // TMS is still high, so the next clock goes from Exit1 to Update, and the one with TMS low to
    // Run-Test/Idle. TDI is restored first so that it has the TCLK level on arrival there.
    setLine(tdiBit, tclk);
    clock();
    setLine(tmsBit, false);
    clock();
    return captured;
}

bool FetDriver::control(
    uint32_t code, const void* in, size_t inSize, void* out, size_t outSize, int& error)
{
    error = 0;
    if (code == OpenPort) {
        if (folder < 0 || outSize < 4) {
            error = errorInvalidParameter;
            return false;
        }
        uint32_t base = 0;
        if (!openPort(static_cast<const uint8_t*>(in), inSize, &base, error))
            return false;
        std::memcpy(out, &base, 4);
        return true;
    }
    if (port < 0) {
        error = errorInvalidParameter;
        return false;
    }
    // Sets one line in its shadow byte and writes the byte out; an empty input switches the line
    // off.
    auto line = [&](uint8_t& reg, uint8_t bit, bool isData) {
        const bool on = inSize >= 1 && u32(in, inSize) != 0;
        reg = on ? uint8_t(reg | bit) : uint8_t(reg & ~bit);
        isData ? writeData() : writeControl();
        return true;
    };
    auto answer = [&](uint32_t v) {
        if (outSize)
            std::memcpy(out, &v, outSize < 4 ? outSize : 4);
        return true;
    };
    switch (code) {
    // The folder stays open, so another OpenPort can follow without open().
    case ClosePort:
        ioctl(port, PPRELEASE);
        ::close(port);
        port = -1;
        return true;
    case SetTest:
        return line(controlLines, testBit, false);
    case SetRst:
        return line(controlLines, rstBit, false);
    case SetTdi:
    case SetTclk:
        return line(data, tdiBit, true);
    case SetTms:
        return line(data, tmsBit, true);
    case SetTck:
        return line(data, tckBit, true);
    case SetPower:
        return line(data, powerBit, true);
    case ReadTdo: {
        uint8_t status = 0;
        ioctl(port, PPRSTATUS, &status);
        return answer((status & tdoStatus) ? 1 : 0);
    }
    // Answers from the shadow byte, the level last written, without reading the port.
    case ReadTclk:
        return answer((data & tdiBit) ? 1 : 0);
    case StrobeTclk:
        // Each pulse is high, then low, so the line ends low whatever it was before. A count of 0
        // leaves it untouched; 3 makes six port writes.
        for (uint32_t i = 0, n = u32(in, inSize); i < n; ++i) {
            data |= tdiBit;
            writeData();
            data &= uint8_t(~tdiBit);
            writeData();
        }
        return true;
    // Both codes of a pair do the same shift; with an outSize of 0 the captured bits are dropped.
    case IrShift:
    case IrShiftCapture:
        return answer(shift(u32(in, inSize) & 0xFF, 8, true));
    case DrShift16:
    case DrShift16Capture:
        return answer(shift(u32(in, inSize) & 0xFFFF, 16, false));
    case DrShift8:
    case DrShift8Capture:
        return answer(shift(u32(in, inSize) & 0xFF, 8, false));
    case ResetTap:
        data |= tmsBit;
        writeData();
        // Five clocks with TMS high reach Test-Logic-Reset from any state, and a sixth stays
        // there. The clock with TMS low then enters Run-Test/Idle.
        for (int i = 0; i < 6; ++i)
            clock();
        data &= uint8_t(~tmsBit);
        writeData();
        clock();
        return true;
    case IsFuseBlown: {
        // A one-bit bypass register returns the data one bit late behind a zero, so 0xAAAA comes
        // back as 0x5555. One match in three tries is enough for the answer 1.
        for (int i = 0; i < 3; ++i) {
            shift(0x14, 8, true);
            if (shift(0xAAAA, 16, false) == 0x5555)
                return answer(1);
        }
        return answer(0);
    }
    default:
        error = errorInvalidParameter;
        return false;
    }
}

} // namespace platform
