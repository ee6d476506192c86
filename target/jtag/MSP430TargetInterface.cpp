/*
 * Drives an MSP430 through a library loaded at run time. Connecting binds its entry points, opens
 * the port, identifies the device into a record and opens the EEM; the memory layout and level
 * queries then read that record. Runs go through runProcessor, pollStopped detects a stop, and
 * acceptStop decides whether it is final or the processor goes on. Memory access halts a running
 * processor for its duration. The binding is shared by the whole process, so library calls must
 * come between bindFetLibrary and unbindFetLibrary.
 */
#include "target/jtag/MSP430TargetInterface.h"

#include "core/GlobalMacros.h"
#include "core/HException.h"
#include "core/PropertyClass.h"
#include "core/VindleObjectPropertyValue.h"
#include "platform/SharedLibrary.h"
#include "target/interfaces/MSP430Registers.h"
#include "target/jtag/FetLibraryInterface.h"
#include "target/jtag/FlashSegmentMap.h"

#include <QMetaProperty>

#include <cstring>

namespace {

using fetlib::Long;

// The process-wide binding of the library: one target over it is connected at a time.
struct FetLibrary {
    platform::LibraryHandle handle = nullptr;
    fetlib::Initialize initialize = nullptr;
    fetlib::Close close = nullptr;
    fetlib::Identify identify = nullptr;
    fetlib::Device device = nullptr;
    fetlib::Configure configure = nullptr;
    fetlib::VCC vcc = nullptr;
    fetlib::Reset reset = nullptr;
    fetlib::Erase erase = nullptr;
    fetlib::Memory memory = nullptr;
    fetlib::Secure secure = nullptr;
    fetlib::ReadOutFile readOutFile = nullptr;
    fetlib::ProgramFile programFile = nullptr;
    fetlib::VerifyFile verifyFile = nullptr;
    fetlib::VerifyMem verifyMem = nullptr;
    fetlib::EraseCheck eraseCheck = nullptr;
    fetlib::ErrorNumber errorNumber = nullptr;
    fetlib::ErrorString errorString = nullptr;
    fetlib::Registers registers = nullptr;
    fetlib::Breakpoint breakpoint = nullptr;
    fetlib::Run run = nullptr;
    fetlib::State state = nullptr;
    fetlib::EemOpen eemOpen = nullptr;
    fetlib::EemReadRegister eemReadRegister = nullptr;
    fetlib::EemReadRegisterTest eemReadRegisterTest = nullptr;
    fetlib::EemWriteRegister eemWriteRegister = nullptr;
    fetlib::EemClose eemClose = nullptr;
    fetlib::CcGetModuleNames ccGetModuleNames = nullptr;
    fetlib::FetGetFwVersion fetGetFwVersion = nullptr;
    fetlib::FetFwUpdate fetFwUpdate = nullptr;
};

FetLibrary fet;

// Stand-ins for the entry points a library may lack.
Long missingGetFwVersion(Long*)
{
    return -1;
}
Long missingFwUpdate(const char*, fetlib::FwUpdateCallback, void*)
{
    return -1;
}

// Looks the name up in the loaded library and stores it with the type of the slot. The slot is
// null after a failure, which lets the caller put a replacement there.
template <typename F> bool resolve(F& slot, const char* name)
{
    slot = reinterpret_cast<F>(platform::resolveSymbol(fet.handle, name));
    return slot != nullptr;
}

// Needs a bound library, and reports the latest error, so it has to be called before another
// library call can replace that error.
QString lastErrorText()
{
    const char* text = fet.errorString(fet.errorNumber());
    return QString::fromLatin1(text ? text : "");
}

// The library takes a plain function, so the object travels as the context pointer that
// upgradeFirmware passes along.
void fwUpdateCallback(uint32_t message, uint32_t value, void* context)
{
    static_cast<MSP430TargetInterface*>(context)->firmwareProgress(message, value);
}

// Bounds the search of the library's device list, which ends with a -1 answer.
constexpr Long maxLibraryDevices = 4096;

} // namespace

MSP430TargetInterface::MSP430TargetInterface(QObject* parent)
    : MSP430JTAGMonitorInterface(parent, "TI MSP430.dll Interface")
{
    struct Text {
        const char* name;
        const char* shortText;
        const char* longText;
    };
    static const Text texts[] = {
        { "port", "Port Name", "Provide a target-specific parameter, e.g. LPT1, USB." },
        { "isUsb", "Is USB Device", "The device is connected by USB." },
        { "supportsSpyBiWire", "Spy-Bi-Wire Supported", "Spy-Bi-Wire is supported." },
        { "useSpyBiWire", "Use Spy-Bi-Wire", "Connect using Spy-Bi-Wire if available for target." },
        { "vcc", "Vcc (mV)", "Set the desired supply voltage (specified in millivolts)." },
        { "version", "Version", "MSP430 target driver DLL version number." },
    };
    for (const Text& t : texts) {
        ObjectPropertyInfo info;
        info.group = QStringLiteral("Connection");
        info.shortName = QString::fromLatin1(t.shortText);
        info.description = QString::fromLatin1(t.longText);
        setPropertyInfo(QString::fromLatin1(t.name), info);
    }
    PropertyClass* pathDefinition = targetDllPathProperty();
    // The path has a property definition of its own, so propertyValue answers with this object
    // instead of asking the base class.
    dllPathValue = std::make_unique<VindleObjectPropertyValue>(this, pathDefinition);
    // The library where the installation keeps it, until the user or a target list names
    // another: a target read from a list that leaves the path out can still connect.
    dllPath = pathDefinition->defaultValue();
    ObjectPropertyInfo info;
    info.group = pathDefinition->group();
    info.shortName = pathDefinition->shortName();
    info.description = pathDefinition->description();
    setPropertyInfo(pathDefinition->name(), info);
}

MSP430TargetInterface::~MSP430TargetInterface() = default;

PropertyValue* MSP430TargetInterface::propertyValue(const QMetaProperty& property)
{
    if (QString::fromLatin1(property.name()) == targetDllPathProperty()->name())
        return dllPathValue.get();
    return MSP430JTAGMonitorInterface::propertyValue(property);
}

// ---- Library binding

bool MSP430TargetInterface::bindFetLibrary(const QString& path)
{
    // Dropping an earlier binding first means that a repeated call neither leaks the old handle
    // nor mixes pointers from two libraries.
    unbindFetLibrary();
    fet.handle = platform::loadLibrary(path.toStdString());
    if (!fet.handle)
        return false;
    // Every required name must resolve; a partial binding is never used.
    const bool complete = resolve(fet.initialize, "MSP430_Initialize")
        && resolve(fet.close, "MSP430_Close") && resolve(fet.identify, "MSP430_Identify")
        && resolve(fet.device, "MSP430_Device") && resolve(fet.configure, "MSP430_Configure")
        && resolve(fet.vcc, "MSP430_VCC") && resolve(fet.reset, "MSP430_Reset")
        && resolve(fet.erase, "MSP430_Erase") && resolve(fet.memory, "MSP430_Memory")
        && resolve(fet.secure, "MSP430_Secure") && resolve(fet.readOutFile, "MSP430_ReadOutFile")
        && resolve(fet.programFile, "MSP430_ProgramFile")
        && resolve(fet.verifyFile, "MSP430_VerifyFile")
        && resolve(fet.verifyMem, "MSP430_VerifyMem")
        && resolve(fet.eraseCheck, "MSP430_EraseCheck")
        && resolve(fet.errorNumber, "MSP430_Error_Number")
        && resolve(fet.errorString, "MSP430_Error_String")
        && resolve(fet.registers, "MSP430_Registers")
        && resolve(fet.breakpoint, "MSP430_Breakpoint") && resolve(fet.run, "MSP430_Run")
        && resolve(fet.state, "MSP430_State") && resolve(fet.eemOpen, "MSP430_EEM_Open")
        && resolve(fet.eemReadRegister, "MSP430_EEM_Read_Register")
        && resolve(fet.eemReadRegisterTest, "MSP430_EEM_Read_Register_Test")
        && resolve(fet.eemWriteRegister, "MSP430_EEM_Write_Register")
        && resolve(fet.eemClose, "MSP430_EEM_Close");
    if (!complete)
        return false;
    // These last three names are optional. Each gets a function with the same signature, so a
    // library without them still binds, and a missing firmware query answers -1 like a failed
    // call.
    if (!resolve(fet.ccGetModuleNames, "MSP430_CcGetModuleNames"))
        fet.ccGetModuleNames = ccGetModuleNamesFallback;
    if (!resolve(fet.fetGetFwVersion, "MSP430_FET_GetFwVersion"))
        fet.fetGetFwVersion = missingGetFwVersion;
    if (!resolve(fet.fetFwUpdate, "MSP430_FET_FwUpdate"))
        fet.fetFwUpdate = missingFwUpdate;
    return true;
}

void MSP430TargetInterface::unbindFetLibrary()
{
    if (fet.handle)
        platform::freeLibrary(fet.handle);
    // Sets every pointer to null along with the handle, so none is left pointing into the unloaded
    // library.
    fet = FetLibrary();
}

// The operation text is a prefix that brings its own colon and space; the library's error text is
// appended to it.
[[noreturn]] void MSP430TargetInterface::fail(const char* operation) const
{
    throw HException((QString::fromLatin1(operation) + lastErrorText()).toStdString());
}

QString MSP430TargetInterface::expandedLibraryPath() const
{
    // Macros are expanded at each use, so a change to a macro takes effect at the next connect.
    // The check for an empty path follows the expansion, because a path made of macros may expand
    // to nothing.
    const QString path
        = MacroTable::expandMacros(globalMacroTable.macroMapWithGlobals(true), dllPath);
    if (path.isEmpty())
        throw HException("MSP430 target driver DLL path not specified");
    return path;
}

// ---- Identification record

uint32_t MSP430TargetInterface::recordWord(int offset) const
{
    // The record holds its numbers with the low byte first: the bytes 0x34, 0x12 give 0x1234.
    return uint32_t(record[offset]) | uint32_t(record[offset + 1]) << 8;
}

uint32_t MSP430TargetInterface::recordLong(int offset) const
{
    // Two words, low word first: the bytes 0xFF, 0xFF, 0x01, 0x00 give 0x1FFFF.
    return recordWord(offset) | recordWord(offset + 2) << 16;
}

QString MSP430TargetInterface::recordName() const
{
    const char* name = reinterpret_cast<const char*>(record + fetlib::record::name);
    // The length is bounded by the field, so a name that fills it completely is not read beyond
    // its end.
    return QString::fromLatin1(name, int(strnlen(name, fetlib::record::nameLength)));
}

uint32_t MSP430TargetInterface::ramStart()
{
    // A second RAM range in the record takes precedence over the first; 0 there means that the
    // device has none. ramEnd makes the same choice with its own field, so both ends come from the
    // same range.
    const uint32_t second = recordWord(fetlib::record::ram2Start);
    return second ? second : recordWord(fetlib::record::ramStart);
}
uint32_t MSP430TargetInterface::ramEnd()
{
    const uint32_t second = recordWord(fetlib::record::ram2End);
    return second ? second : recordWord(fetlib::record::ramEnd);
}
uint32_t MSP430TargetInterface::mainStart()
{
    return recordWord(fetlib::record::mainStart);
}
uint32_t MSP430TargetInterface::mainEnd()
{
    // Read as a long because main memory can end above 0xFFFF, which a word could not hold; the
    // start fits in a word.
    return recordLong(fetlib::record::mainEnd);
}
uint32_t MSP430TargetInterface::infoStart()
{
    return recordWord(fetlib::record::infoStart);
}
uint32_t MSP430TargetInterface::infoEnd()
{
    return recordWord(fetlib::record::infoEnd);
}
uint32_t MSP430TargetInterface::infoSegmentSize()
{
    const QString name = recordName();
    return name == QLatin1String("MSP430F47") || name == QLatin1String("MSP430F2") ? 64 : 128;
}
int MSP430TargetInterface::emulationLevel()
{
    return int(recordWord(fetlib::record::emulation));
}
int MSP430TargetInterface::deviceBreakpointCount()
{
    return int(recordWord(fetlib::record::breakpoints));
}
int MSP430TargetInterface::clockControlLevel()
{
    return int(recordWord(fetlib::record::clockControl));
}

uint32_t MSP430TargetInterface::readEemRegister(int registerNumber)
{
    return uint32_t(fet.eemReadRegister(registerNumber));
}

void MSP430TargetInterface::writeEemRegister(int registerNumber, uint32_t value)
{
    fet.eemWriteRegister(registerNumber, Long(value));
}

// ---- Connection

void MSP430TargetInterface::connect()
{
    if (isConnected())
        throw HException("target interface already connected");
    // Checked before the library is loaded, so an unsupported interface type fails without
    // touching the hardware.
    const QString type = interfaceType();
    if (!spyBiWireSupported && type != QLatin1String("JTAG"))
        throw HException(("Unsupported interface type " + type).toStdString());
    const QString path = expandedLibraryPath();
    if (!bindFetLibrary(path))
        throw HException(("Cannot load target driver DLL " + path + ".").toStdString());

    Long versionWord = 0;
    const QByteArray portText = port_.toLatin1();
    if (fet.initialize(portText.constData(), &versionWord) == -1)
        fail("Can't connect to target: ");
    // The call itself succeeded here, but a version of -1 says that the adapter's firmware does
    // not fit the library. upgradeFirmware does not make this test, so it can go on in just this
    // case.
    if (versionWord == -1)
        throw HException("Firmware upgrade required");
    versionText = QString::number(versionWord);
    if (fet.vcc(Long(vccMillivolts)) == -1)
        fail("Can't connect to target: ");

    if (spyBiWireSupported) {
        // Mode 0 stays for "JTAG" and for a type not named here. "SPY_BI_WIRE" gives 1, and
        // "SPY_BI_WIRE_JTAG" gives 1 or 2 depending on the user's wish for Spy-Bi-Wire.
        Long mode = 0;
        if (type == QLatin1String("SPY_BI_WIRE"))
            mode = 1;
        else if (type == QLatin1String("SPY_BI_WIRE_JTAG"))
            mode = spyBiWireWanted ? 1 : 2;
        if (fet.configure(8, mode) == -1)
            fail("Can't set target interface type: ");
    }

    // Index 0 is passed on when identify is set, and also when the project's device name is not in
    // the library's list.
    Long deviceIndex = 0;
    if (!identify()) {
        const QByteArray wanted = projectDeviceName().toLatin1();
        char entry[fetlib::record::deviceEntrySize];
        for (Long i = 0; i < maxLibraryDevices; ++i) {
            // Cleared in each round so that a shorter entry cannot be compared together with
            // remains of the one before.
            std::memset(entry, 0, sizeof entry);
            if (fet.device(i, entry, sizeof entry) == -1)
                break;
            if (std::strncmp(
                    entry + fetlib::record::name, wanted.constData(), fetlib::record::nameLength)
                == 0) {
                deviceIndex = i;
                break;
            }
        }
    }
    std::memset(record, 0, sizeof record);
    if (fet.identify(reinterpret_cast<char*>(record), sizeof record, deviceIndex) == -1) {
        // The error text is fetched before the close, while the failed identification is still the
        // library's latest error.
        const QString text = lastErrorText();
        fet.close(0);
        throw HException(("Can't identify target device: " + text).toStdString());
    }
    // The library's name is not trusted to be terminated within its field.
    record[fetlib::record::name + fetlib::record::nameLength - 1] = 0;
    // A failure here does not end the connect. The result is kept, and disconnect closes the EEM
    // just when it is 0.
    eemOpenResult = fet.eemOpen();
    // Comes after the record is filled, since the name and the layout and level queries are all
    // read from it.
    setUpDevice(recordName());
}

void MSP430TargetInterface::disconnect()
{
    if (!isConnected())
        throw HException("target interface not connected");
    // The order matters: clearProgram still needs the open session to remove breakpoints and let
    // the processor go, then the supply is switched off, and the EEM and the session are closed.
    // Unbinding comes after the last library call, because it sets the pointers to null.
    clearProgram();
    if (vccMillivolts != 0)
        fet.vcc(0);
    if (eemOpenResult == 0)
        fet.eemClose();
    fet.close(0);
    unbindFetLibrary();
    eemOpenResult = -1;
    clearConnection();
}

// ---- Run control

bool MSP430TargetInterface::reset(bool halt)
{
    // The second argument is 1 to let the processor run after the reset and 0 to keep it halted;
    // runState is changed once the library has accepted the call.
    if (fet.reset(7, halt ? 0 : 1, releaseJTAG()) == -1)
        fail("Reset failed: ");
    runState = halt ? Halted : Running;
    return true;
}

void MSP430TargetInterface::runProcessor(bool singleStep)
{
    registers()->pc();
    emitState(TargetInterface::Running);
    runState = Running;
    if (singleStep) {
        // runMode is remembered because resumeAfterAccess restarts the processor in the same mode
        // after a memory access.
        runMode = 2;
        // pollStopped writes this value back when it sees the single step completed, so it has to
        // be read before the run.
        savedEemRegister4 = uint32_t(fet.eemReadRegister(4));
    } else {
        runMode = 3;
    }
    if (fet.run(runMode, 0) == -1)
        fail("Processor run failed: ");
}

void MSP430TargetInterface::go()
{
    MSP430Registers* set = registers();
    // Registers changed in the debugger are written before the run, otherwise the processor would
    // go on with its old values. The marks are cleared after a successful write, so a failed one
    // leaves them set.
    if (set->changedMask()) {
        if (fet.registers(reinterpret_cast<Long*>(set->words()), Long(set->changedMask()), 0) == -1)
            fail("Register write failed: ");
        set->clearChanged();
    }
    restoreTimers();
    // Inside the step range the processor takes single steps; acceptStop then repeats them until
    // the program counter leaves the range or meets a breakpoint.
    runProcessor(inStepRange(set->pc()));
}

void MSP430TargetInterface::start(uint32_t, bool freeRun)
{
    // A free run leaves out the clock control, the register write and the breakpoint check below.
    if (freeRun) {
        if (fet.run(1, releaseJTAG()) == -1)
            fail("Processor run failed: ");
        return;
    }
    if (clockControlLevel() == 2) {
        fet.eemWriteRegister(0x82, 0x0D);
        fet.reset(1, 0, 0);
    }
    applyClockControl();
    // The library runs past a breakpoint at the program counter, as resuming from one
    // must; a start at one stops there before the program's first instruction instead.
    MSP430Registers* set = registers();
    // Bit 0 stands for the program counter. When the debugger has changed it, reading it from the
    // target would overwrite the new value before go could write it.
    if (!(set->changedMask() & 1)
        && fet.registers(reinterpret_cast<Long*>(set->words()), 1, 1) == -1)
        fail("Register read failed: ");
    const BreakpointDescription* found = findBreakpointAt(set->pc());
    if (found && found->skipCount > 0) {
        // The description is the debugger's record; its count is the one the user sees.
        auto* counted = const_cast<BreakpointDescription*>(found);
        // A skip count of 3 falls to 2 and the program runs on, whereas a count of 1 falls to 0
        // and the start stops here. The lookup at 0xFFFFFFFF, beyond the processor's address
        // space, drops the match so that the breakpoint is not reported as hit.
        if (--counted->skipCount > 0)
            found = findBreakpointAt(0xFFFFFFFFu);
    }
    if (!found) {
        go();
        return;
    }
    // Pending changes go to the target before all sixteen registers are read back, because the
    // read fills the same words and would lose them.
    if (set->changedMask()
        && fet.registers(reinterpret_cast<Long*>(set->words()), Long(set->changedMask()), 0) == -1)
        fail("Register write failed: ");
    if (fet.registers(reinterpret_cast<Long*>(set->words()), 0xFFFF, 1) == -1)
        fail("Register read failed: ");
    set->clearChanged();
    emitState(TargetInterface::Stopped);
    runState = Halted;
}

void MSP430TargetInterface::step()
{
    runProcessor(true);
}

bool MSP430TargetInterface::waitForStop(int argument, int timeoutMs, int)
{
    return pollUntilStopped(argument, timeoutMs);
}

void MSP430TargetInterface::beginProgramming()
{
    if (fet.configure(5, unlockSegmentA()) == -1)
        fail("FLASH programming failed: ");
}

void MSP430TargetInterface::endProgramming()
{
    // Leaves the processor halted in its reset state, ready for a start.
    reset(true);
}

void MSP430TargetInterface::stop()
{
    Long state = 0, cycles = 0;
    // The 1 asks the library to stop a running processor; pollStopped passes 0 to query the state
    // without disturbing it.
    if (fet.state(&state, 1, &cycles) == -1)
        fail("Get state failed: ");
    emitState(TargetInterface::Stopped);
    runState = Halted;
    MSP430Registers* set = registers();
    if (fet.registers(reinterpret_cast<Long*>(set->words()), 0xFFFF, 1) == -1)
        fail("Register read failed: ");
    set->clearChanged();
}

bool MSP430TargetInterface::pollStopped(int argument)
{
    Long state = 0, cycles = 0;
    if (fet.state(&state, 0, &cycles) == -1)
        fail("Get processor state failed: ");
    // State 2 is what a finished single step reports. The EEM register that runProcessor saved is
    // put back here, before the stop is judged, and this happens on a poll from haltForAccess too.
    if (state == 2 && eemAvailable())
        fet.eemWriteRegister(4, Long(savedEemRegister4));
    // The argument chooses the condition: 4 waits for one of the states 0, 2 and 3, and any other
    // value waits for state 1.
    if (argument == 4)
        return state == 0 || state == 2 || state == 3;
    return state == 1;
}

bool MSP430TargetInterface::acceptStop()
{
    MSP430Registers* set = registers();
    // The program counter alone is enough to decide; the full register set is read at the end,
    // once the stop is final.
    if (fet.registers(reinterpret_cast<Long*>(set->words()), 1, 1) == -1)
        fail("Register read failed: ");
    const uint32_t pc = set->pc();
    const BreakpointDescription* found = findBreakpointAt(pc);
    // With a skip count of 2 the first hit lowers it to 1 and the processor runs on; the second
    // lowers it to 0 and the stop is final. A count that is already 0 stops at once.
    if (found && found->skipCount > 0) {
        // The description is the debugger's record; its count is the one the user sees.
        auto* counted = const_cast<BreakpointDescription*>(found);
        --counted->skipCount;
        if (counted->skipCount > 0) {
            // Drops the hit breakpoint again, as the debugger should not see one for a stop that
            // is passed over.
            findBreakpointAt(0xFFFFFFFFu);
            runProcessor(false);
            return false;
        }
    }
    // A breakpoint inside the step range wins over the range, so stepping ends there. Without one,
    // the next step begins and false tells the caller that the stop was not final.
    if (!found && inStepRange(pc)) {
        runProcessor(true);
        return false;
    }
    emitState(TargetInterface::Stopped);
    runState = Halted;
    if (fet.registers(reinterpret_cast<Long*>(set->words()), 0xFFFF, 1) == -1)
        fail("Register read failed: ");
    set->clearChanged();
    return true;
}

void MSP430TargetInterface::clearProgram()
{
    // Results in this method are not checked, so a failing call does not keep the remaining
    // breakpoints from being cleared or the processor from being released.
    Long state = 0, cycles = 0;
    if (runState == Running)
        fet.state(&state, 1, &cycles);
    for (int i = 0; i < deviceBreakpointCount(); ++i)
        fet.breakpoint(i, 0);
    fet.run(1, releaseJTAG());
    // Clears the debugger's side after the library's triggers were emptied, so that both agree
    // that none is set.
    forgetBreakpoints();
    emitState(TargetInterface::Running);
    runState = Running;
}

// ---- Memory

void MSP430TargetInterface::haltForAccess()
{
    // When the processor already stands still there is nothing to halt, and the flag stays false
    // so that the access does not start it afterwards.
    if (runState == Halted || pollStopped(4))
        return;
    Long state = 0, cycles = 0;
    fet.state(&state, 1, &cycles);
    // State 0 means that this call did the stopping. Another state means the processor stopped by
    // itself in the meantime, and that stop is left for the next poll to find.
    if (state == 0)
        haltedForAccess = true;
}

void MSP430TargetInterface::resumeAfterAccess()
{
    if (!haltedForAccess)
        return;
    MSP430Registers* set = registers();
    fet.registers(reinterpret_cast<Long*>(set->words()), 1, 1);
    const uint32_t pc = set->pc();
    // Having been halted on a breakpoint or within the step range counts as a stop in its own
    // right: the processor stays halted, and the next poll hands it to acceptStop.
    if (!findBreakpointAt(pc) && !inStepRange(pc))
        fet.run(runMode, 0);
    haltedForAccess = false;
}

void MSP430TargetInterface::readBytes(uint32_t address, uint32_t count, uint8_t* out)
{
    // Returning early also spares the processor a needless halt.
    if (count == 0)
        return;
    haltForAccess();
    if (fet.memory(Long(address), reinterpret_cast<char*>(out), Long(count), 1) == -1)
        fail("Memory read failed: ");
    resumeAfterAccess();
}

void MSP430TargetInterface::writeRun(uint32_t address, uint32_t count, const uint8_t* data)
{
    haltForAccess();
    // The library takes a writable buffer; it gets a copy.
    std::vector<char> copy(data, data + count);
    if (fet.memory(Long(address), copy.data(), Long(count), 0) == -1)
        fail("FLASH programming failed: ");
    resumeAfterAccess();
}

void MSP430TargetInterface::writeBytes(uint32_t address, uint32_t count, const uint8_t* data)
{
    if (count == 0)
        return;
    // Cannot wrap below the address, since a count of 0 has already returned.
    const uint32_t last = address + count - 1;
    if (!isFlashAddress(address) && !isFlashAddress(last)) {
        writeRun(address, count, data);
        return;
    }
    // Flash takes whole words: odd edges are completed with the bytes on the target.
    if (address & 1) {
        // Four bytes at 0x1001 show the whole path: the byte at 0x1000 is read and written back
        // with data[0], two bytes go to 0x1002, and the last one is written at 0x1004 together
        // with the byte read from 0x1005.
        uint8_t word[2];
        readBytes(address - 1, 1, word);
        word[1] = data[0];
        writeRun(address - 1, 2, word);
        ++address;
        ++data;
        --count;
    }
    // May be 0 after the odd edge took the single byte; then neither this run nor the tail below
    // writes anything.
    const uint32_t even = count & ~1u;
    if (even)
        writeRun(address, even, data);
    if (count & 1) {
        uint8_t word[2];
        word[0] = data[even];
        readBytes(address + even + 1, 1, word + 1);
        writeRun(address + even, 2, word);
    }
}

void MSP430TargetInterface::eraseAll()
{
    if (fet.erase(2, Long(infoStart()), 0x100) == -1)
        fail("FLASH erase failed: ");
}

void MSP430TargetInterface::eraseFlash(uint32_t address, uint32_t count)
{
    // A start outside flash is ignored without an error.
    if (!isFlashAddress(address))
        return;
    // An odd start needs one byte more, and the total is then rounded up to even: 2 bytes from
    // 0x1001 become 3 and then 4. The address itself is passed on unchanged.
    if (address & 1)
        ++count;
    if (count & 1)
        ++count;
    if (fet.erase(0, Long(address), Long(count)) == -1)
        fail("FLASH erase failed: ");
}

// ---- EEM triggers

uint32_t MSP430TargetInterface::readEemTest(int registerNumber, uint32_t previous)
{
    // A failed read yields the previous value given by the caller, so the read and modify
    // sequences below go on without an error.
    Long value = 0;
    return fet.eemReadRegisterTest(registerNumber, &value) == 0 ? uint32_t(value) : previous;
}

void MSP430TargetInterface::setHardwareBreakpoint(int trigger, uint32_t value, uint32_t action)
{
    fet.breakpoint(trigger, Long(value));
    // Action 0 needs nothing beyond the library's own breakpoint; the other actions also change
    // the EEM registers.
    if (action == 0)
        return;
    const uint32_t bit = 1u << trigger;
    // Each register is read under one number and written under the number just below it, as 0x81
    // and 0x80. For trigger 2 the bit is 0x04: a 0x07 read from 0x81 is written as 0x03, and a 0
    // read from 0x99 is written as 0x04.
    uint32_t v = readEemTest(0x81, 0);
    fet.eemWriteRegister(0x80, Long(v & ~bit));
    v = readEemTest(0x99, v);
    fet.eemWriteRegister(0x98, Long(v | bit));
    uint32_t c = readEemTest(0x9F, v);
    // With 0x06 read, action 2 writes 0x57 and action 3 writes 0x67. The remaining actions clear
    // the bits 0x06 and write 0x41.
    if (action == 2)
        c |= 0x10;
    else if (action == 3)
        c |= 0x20;
    else
        c &= ~0x06u;
    fet.eemWriteRegister(0x9E, Long(c | 0x41));
}

void MSP430TargetInterface::clearHardwareBreakpoint(int trigger, uint32_t action)
{
    fet.breakpoint(trigger, 0);
    if (action == 0)
        return;
    uint32_t v = readEemTest(0x99, 0);
    fet.eemWriteRegister(0x98, Long(v & ~(1u << trigger)));
    // Takes back just the bit that this action had set; the bits 0x41 stay, as setting a
    // breakpoint with another action also relies on them.
    if (action == 2 || action == 3) {
        v = readEemTest(0x9F, v);
        fet.eemWriteRegister(0x9E, Long(v & ~(action == 2 ? 0x10u : 0x20u)));
    }
}

QString MSP430TargetInterface::clockModuleName(int module)
{
    if (!fet.ccGetModuleNames || module < 0 || module > 31)
        return QString();
    const char* const* table = nullptr;
    if (fet.ccGetModuleNames(Long(recordWord(fetlib::record::deviceId)), &table) == -1 || !table)
        return QString();
    // The table runs backwards within each half of 16: module 0 is entry 15, module 15 is entry 0,
    // module 16 is entry 31 and module 31 is entry 16. An entry may be null, which gives an empty
    // name.
    const char* name = table[module < 16 ? 15 - module : 47 - module];
    return name ? QString::fromLatin1(name) : QString();
}

// ---- Firmware update

void MSP430TargetInterface::upgradeFirmware()
{
    const QString path = expandedLibraryPath();
    if (!bindFetLibrary(path))
        throw HException(("Cannot load target driver DLL " + path).toStdString());
    Long versionWord = 0;
    const QByteArray portText = port_.toLatin1();
    if (fet.initialize(portText.constData(), &versionWord) == -1)
        throw HException(
            ("Can't connect to target " + port_ + ": " + lastErrorText()).toStdString());
    if (fet.fetGetFwVersion(&versionWord) == -1)
        throw HException("GetFwVersion failed");
    // The session is closed before the update starts, while the library stays bound because the
    // update and its callbacks still run in it.
    fet.close(1);
    fet.fetFwUpdate(nullptr, fwUpdateCallback, this);
}

void MSP430TargetInterface::firmwareProgress(uint32_t message, uint32_t value)
{
    // Indexed by message number. The null entries belong to messages that have a case of their own
    // below, so they are not used as a text.
    static const char* const stepTexts[] = { nullptr, "Erasing Interrupt Vectors...",
        "Erasing Firmware...", "Programming New Firmware...", nullptr, "Finishing...", nullptr,
        nullptr, "Wait for Bootloader to timeout (ca. 10s)..." };
    switch (message) {
    case 0:
        emit progress(0, 100, "Initializing Bootloader...", nullptr);
        break;
    case 1:
    case 2:
    case 3:
    case 5:
    case 8:
        // Completes the bar of the step before, then begins a new one with the text of this step.
        emit progress(100, -1, nullptr, nullptr);
        emit progress(0, 100, stepTexts[message], nullptr);
        break;
    case 4:
        // Limited while still unsigned, so a large value becomes 100 and not a negative number.
        emit progress(int(value > 100 ? 100 : value), -1, nullptr, nullptr);
        break;
    case 6:
        emit progress(100, -1, nullptr, nullptr);
        break;
    case 7:
        // The parameter hides the signal of the same name, so the signal has to be reached through
        // this.
        emit this->message("Update error: " + lastErrorText(), levelFailure);
        break;
    default:
        emit progress(100, -1, nullptr, nullptr);
        emit progress(0, 100, "", nullptr);
        break;
    }
}
