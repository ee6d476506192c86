/*
 * Translates breakpoints, trace, clock control and flash erase into register writes of the
 * MSP430's emulation module (EEM) and a few device primitives. setUpDevice sizes the trigger
 * tables from the connected device, so it has to run before breakpoints are added; each table slot
 * then points to the breakpoint that occupies it. When a stop is accepted, isStopped halts the
 * chosen timers and saves their control words, which restoreTimers later writes back. Erasing is
 * deferred: beginErase lays out the segments, eraseBytes marks them and endErase erases the marked
 * ones.
 */
#include "target/jtag/MSP430JTAGMonitorInterface.h"

#include "core/HException.h"
#include "core/PropertyClass.h"
#include "core/PropertyGroup.h"
#include "core/PropertyGroupRegistry.h"
#include "core/VindleObjectPropertyValue.h"
#include "platform/Process.h"
#include "target/interfaces/MSP430Registers.h"
#include "target/interfaces/TargetScriptHost.h"

#include <QMetaProperty>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>

const char* const MSP430JTAGMonitorInterface::pcInRamBreakpointName
    = "Address written to PC is in RAM";

namespace {

// EEM register numbers: even to write, odd to read.
constexpr int generalClockRegister = 0x88;
constexpr int moduleClockRegister = 0x8A;
// Entries are read indirectly: an index is written here, then the word is read through
// traceDataRead.
constexpr int traceIndexRegister = 154;
constexpr int tracePositionRead = 155;
constexpr int traceDataRead = 157;
constexpr int traceControlWrite = 158;
constexpr int traceControlRead = 159;
constexpr uint32_t traceEntries = 8;

// Per trigger: value, control, mask and combination registers.
constexpr int valueOffset = 0;
constexpr int controlOffset = 2;
constexpr int maskOffset = 4;
constexpr int combinationOffset = 6;
// The register-write triggers use the register blocks from this trigger number on.
constexpr int registerTriggerBlock = 8;

// Data accesses index this by their kind, while Execute breakpoints use entry 0. addBreakpoint
// refuses other kinds before it indexes.
constexpr uint32_t kindBits[] = { 0x00, 0x24, 0x26 };

// The range breakpoints write the same bits directly: 0x08 for a lower bound and 0x10 for an upper
// bound. Any other condition adds no bits.
uint32_t comparisonBits(uint32_t condition)
{
    switch (condition) {
    case BreakpointDescription::GreaterOrEqual:
        return 0x08;
    case BreakpointDescription::LessOrEqual:
        return 0x10;
    case BreakpointDescription::NotEqual:
        return 0x18;
    default:
        return 0x00;
    }
}

constexpr uint32_t timerAddress[3] = { 0x0040, 0x0160, 0x0180 };

[[noreturn]] void refuse(const char* text)
{
    throw HException(text);
}

const char* const notSupported = "Breakpoint type not supported";
const char* const noMore = "No more breakpoints available";

} // namespace

// ---- Erase plan

struct MSP430JTAGMonitorInterface::ErasePlan {
    // A run of equally sized segments from start on, with one mark bit for each. The extra byte in
    // marks keeps the vector non-empty even for a count of 0.
    struct SegmentSet {
        uint32_t start = 0;
        uint32_t segmentSize = 0;
        uint32_t count = 0;
        std::vector<uint8_t> marks;

        SegmentSet(uint32_t s, uint32_t size, uint32_t n)
            : start(s)
            , segmentSize(size)
            , count(n)
            , marks(n / 8 + 1, 0)
        {
        }
        bool marked(uint32_t b) const { return marks[b / 8] & (1u << (b % 8)); }
        void mark(uint32_t b) { marks[b / 8] |= uint8_t(1u << (b % 8)); }
    };

    std::vector<SegmentSet> sets;
    // Number of marked segments over all sets; endErase reports it as the progress total, so it
    // must grow only when a mark is new.
    uint32_t total = 0;
};

// ---- Construction and properties

MSP430JTAGMonitorInterface::MSP430JTAGMonitorInterface(QObject* parent, const char* name)
    : HMonitor(0x57F, parent, name)
    , TargetMemoryInterface(false, 2, true)
{
    setLoaderEraseAll(true);
    definitions[0] = std::make_unique<PropertyClass>(QStringLiteral("identify"),
        PropertyClass::Boolean, QStringLiteral("Connection"), QStringLiteral("Identify"),
        QStringLiteral("Identify device on connect."));
    definitions[1] = std::make_unique<PropertyClass>(QStringLiteral("releaseJTAG"),
        PropertyClass::Boolean, QStringLiteral("Connection"), QStringLiteral("Release JTAG"),
        QStringLiteral("Release the JTAG signals when \"Reset\" or \"Start Without Debugging\" are "
                       "used and on \"Stop Debugging\"."));
    definitions[2]
        = std::make_unique<PropertyClass>(QStringLiteral("emulation"), PropertyClass::Enumeration,
            QStringList { QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High") },
            QStringLiteral("Emulation"), QStringLiteral("Emulation Level"),
            QStringLiteral("Low = 2 Breakpoints; Medium = 3 Breakpoints; High = 8 Breakpoints."),
            QStringLiteral("High"));
    definitions[3] = std::make_unique<PropertyClass>(QStringLiteral("clockControl"),
        PropertyClass::Enumeration,
        QStringList {
            QStringLiteral("None"), QStringLiteral("Standard"), QStringLiteral("Extended") },
        QStringLiteral("Emulation"), QStringLiteral("Clock Control"),
        QStringLiteral("None = No Clock Control; Standard = General Clock Control; Extended = "
                       "General and Module Clock Control."),
        QStringLiteral("Extended"));
    definitions[4]
        = std::make_unique<PropertyClass>(QStringLiteral("unlockSegmentA"), PropertyClass::Boolean,
            QStringLiteral("Loader"), QStringLiteral("Enable Info SegmentA Erase/Write"),
            QStringLiteral("Info SegmentA can be erased/written."));
    // Definition and value share an index, and propertyValue relies on that to find the value by
    // name.
    for (int i = 0; i < 5; ++i) {
        PropertyClass* d = definitions[i].get();
        values[i] = std::make_unique<VindleObjectPropertyValue>(this, d);
        ObjectPropertyInfo info;
        info.group = d->group();
        info.shortName = d->shortName();
        info.description = d->description();
        setPropertyInfo(d->name(), info);
    }
    // Indexes 2 and 3 are the emulation level and the clock control. They are shown but not
    // editable, since they come from the device. Reordering the definitions means changing these
    // indexes too.
    values[2]->setReadOnly(true);
    values[3]->setReadOnly(true);
}

MSP430JTAGMonitorInterface::~MSP430JTAGMonitorInterface() = default;

// A level outside 1 to 3 gives a null text.
QString MSP430JTAGMonitorInterface::emulationText()
{
    switch (emulationLevel()) {
    case 1:
        return QStringLiteral("Low");
    case 2:
        return QStringLiteral("Medium");
    case 3:
        return QStringLiteral("High");
    default:
        return QString();
    }
}

QString MSP430JTAGMonitorInterface::clockControlText()
{
    switch (clockControlLevel()) {
    case 0:
        return QStringLiteral("None");
    case 1:
        return QStringLiteral("Standard");
    case 2:
        return QStringLiteral("Extended");
    default:
        return QString();
    }
}

// A timer number outside 0 to 2 answers false, and the setter ignores it, so callers need no range
// check.
bool MSP430JTAGMonitorInterface::softwareClockControl(int timer) const
{
    return timer >= 0 && timer < 3 && softwareClock[timer];
}

void MSP430JTAGMonitorInterface::setSoftwareClockControl(int timer, bool on)
{
    if (timer >= 0 && timer < 3)
        softwareClock[timer] = on;
}

// The five properties defined here are matched by name first; the rest go to the base class.
PropertyValue* MSP430JTAGMonitorInterface::propertyValue(const QMetaProperty& property)
{
    const QString name = QString::fromLatin1(property.name());
    for (int i = 0; i < 5; ++i)
        if (definitions[i]->name() == name)
            return values[i].get();
    return HMonitor::propertyValue(property);
}

// Null after clearConnection until the next setUpDevice, which also replaces the object, so
// callers should not hold on to the pointer.
TargetRegisterInterface* MSP430JTAGMonitorInterface::registerInterface()
{
    return registerSet.get();
}

// ---- Device set-up and clean-up

void MSP430JTAGMonitorInterface::setUpDevice(const QString& deviceName)
{
    setDeviceId(deviceName);
    rangeList().clear();
    rangeList().add(0, mainEnd() + 1, false);
    // MSP430X addresses are 20 bits wide and need five hex digits; 16-bit ones need four.
    setAddressDigits(isMSP430X() ? 5 : 4);
    connected = true;
    runState = SetUp;
    registerSet = std::make_unique<MSP430Registers>(isMSP430X());
    stepRange = nullptr;
    hit = nullptr;
    // A negative count would turn into a huge size_t, hence the lower limit of 0.
    triggers.assign(size_t(std::max(0, deviceBreakpointCount())), nullptr);
    // Two register-write slots exist at level 3 and none at other levels. programRegister maps
    // them to register blocks 8 and 9.
    registerTriggers.assign(emulationLevel() == 3 ? 2 : 0, nullptr);
    // Emitted last, so that listeners find the register set, ranges and trigger tables already
    // renewed.
    emit propertiesChanged();
    emitState(Connected);
}

void MSP430JTAGMonitorInterface::clearConnection()
{
    // State changes come before the signals here too, so a listener that asks for the registers
    // gets null rather than a stale object.
    connected = false;
    runState = CleanedUp;
    registerSet.reset();
    emit propertiesChanged();
    emitState(Disconnected);
}

// Clears the bookkeeping only: no register is written and clearHardwareBreakpoint is not called.
// The saved timer control words are dropped from use as well, so restoreTimers does nothing
// afterwards.
void MSP430JTAGMonitorInterface::forgetBreakpoints()
{
    std::fill(triggers.begin(), triggers.end(), nullptr);
    std::fill(registerTriggers.begin(), registerTriggers.end(), nullptr);
    stepRange = nullptr;
    hit = nullptr;
    std::fill(std::begin(timerStopped), std::end(timerStopped), false);
}

// Matches only the address stored in the description, so a range breakpoint is found at its start
// address and not inside it. The result also stays in hit, which is null when nothing matches;
// stepRange is not searched.
const BreakpointDescription* MSP430JTAGMonitorInterface::findBreakpointAt(uint32_t address)
{
    hit = nullptr;
    for (const BreakpointDescription* b : triggers) {
        if (b && b->address == address) {
            hit = b;
            break;
        }
    }
    return hit;
}

bool MSP430JTAGMonitorInterface::inStepRange(uint32_t address) const
{
    // The end is exclusive: address 0x8000 with size 0x10 covers 0x8000 to 0x800F. The sum is
    // taken in 64 bits so that a range reaching the top of the address space does not wrap.
    return stepRange && stepRange->address <= address
        && uint64_t(address) < uint64_t(stepRange->address) + stepRange->size;
}

// ---- Processor, project and polling

bool MSP430JTAGMonitorInterface::isCompatibleProcessor(const QString& processorName) const
{
    // Without the registry or its "Target" group nothing can be compared, so the answer is false.
    if (!thePropertyGroupRegistry)
        return false;
    const QDomElement group = thePropertyGroupRegistry->groupElement(QStringLiteral("Target"));
    if (group.isNull())
        return false;
    QString configuration;
    const QDomElement entry = findGroupEntry(group, processorName);
    const QString identify = entry.isNull()
        ? QString()
        : groupEntryPropertyValue(entry, QStringLiteral("msp430_identify_string"), configuration);
    const QString device = connectedName();
    // One processor entry may list several device names separated by semicolons, and one exact
    // match is enough. Empty parts are skipped, otherwise an entry without names would match an
    // empty connected name.
    for (const QString& part : identify.split(QLatin1Char(';')))
        if (!part.isEmpty() && part == device)
            return true;
    return false;
}

// Falls back to "JTAG" at each step that yields nothing: no host, no active project, no property
// definition or an empty value.
QString MSP430JTAGMonitorInterface::interfaceType()
{
    TargetScriptHost* host = targetScriptHost();
    if (!host || !host->activeProject())
        return QStringLiteral("JTAG");
    const PropertyClass* definition
        = host->projectProperty(QStringLiteral("msp430_debug_interface"));
    if (!definition)
        return QStringLiteral("JTAG");
    const QString type = activeProjectPropertyValue(definition, false);
    return type.isEmpty() ? QStringLiteral("JTAG") : type;
}

// Polls before it looks at the clock, so even a timeout of 0 polls once. With 1200 ms the polls
// come at about 0, 500 and 1000 ms, and false is returned at about 1500 ms. The steady clock keeps
// the wait independent of changes to the system time.
bool MSP430JTAGMonitorInterface::pollUntilStopped(int argument, int timeoutMs)
{
    const auto begin = std::chrono::steady_clock::now();
    for (;;) {
        if (pollStopped(argument)) {
            runState = Halted;
            return true;
        }
        platform::sleepMs(500);
        if (std::chrono::steady_clock::now() - begin >= std::chrono::milliseconds(timeoutMs))
            return false;
    }
}

QString MSP430JTAGMonitorInterface::projectDeviceName()
{
    if (!thePropertyGroupRegistry)
        return QString();
    PropertyGroupClass* group = thePropertyGroupRegistry->findGroupClass(QStringLiteral("Target"));
    if (!group)
        return QString();
    const QString entryName = activeProjectPropertyValue(group, false);
    const QDomElement entry = findGroupEntry(group->element(), entryName);
    if (entry.isNull())
        return QString();
    QString configuration;
    const QString identify
        = groupEntryPropertyValue(entry, QStringLiteral("msp430_identify_string"), configuration);
    // The first of the listed names stands for the device. Splitting an empty text still yields
    // one empty part, so first() has an element to return.
    return identify.split(QLatin1Char(';')).first();
}

bool MSP430JTAGMonitorInterface::isStopped()
{
    // A target already known to be halted is neither polled nor are its timers touched again.
    // Saving them a second time would replace the original control words with the stopped ones.
    if (runState == Halted)
        return true;
    if (!pollStopped(4))
        return false;
    // A stop can be turned down here, in which case the timers keep running and the caller sees a
    // running target.
    if (!acceptStop())
        return false;
    // Flags from an earlier stop are cleared first, so restoreTimers writes back only timers that
    // were saved at this stop.
    std::fill(std::begin(timerStopped), std::end(timerStopped), false);
    if (softwareClock[0]) {
        savedTimerControl[0] = uint32_t(readAddress(timerAddress[0]));
        // The first timer is handled apart from the others: its whole control register is set to
        // 0, and only when bit 0x40 is clear.
        if (!(savedTimerControl[0] & 0x40))
            writeAddress(timerAddress[0], 0);
        timerStopped[0] = true;
    }
    for (int t = 1; t < 3; ++t) {
        if (!softwareClock[t])
            continue;
        savedTimerControl[t] = uint32_t(readAddress(timerAddress[t]));
        // For the other two timers only the bits 0x30 are cleared: 0x0220 is saved and 0x0200
        // written. A timer with both bits clear needs no write, but it is still flagged and later
        // restored.
        if (savedTimerControl[t] & 0x30)
            writeAddress(timerAddress[t], savedTimerControl[t] & ~0x30u);
        timerStopped[t] = true;
    }
    return true;
}

// Writes the saved control words back without clearing the flags, so a second call before the next
// stop writes the same values again.
void MSP430JTAGMonitorInterface::restoreTimers()
{
    for (int t = 0; t < 3; ++t)
        if (timerStopped[t])
            writeAddress(timerAddress[t], savedTimerControl[t]);
}

// Bits are cleared in the written value only; the stored generalClock keeps them. The two levels
// clear different bits, and only level 2 also writes the module clock word. Other levels write
// nothing.
void MSP430JTAGMonitorInterface::applyClockControl()
{
    switch (clockControlLevel()) {
    case 1:
        writeEemRegister(generalClockRegister, generalClock & ~0x08u);
        break;
    case 2:
        writeEemRegister(generalClockRegister, generalClock & ~0x20u);
        writeEemRegister(moduleClockRegister, moduleClock);
        break;
    default:
        break;
    }
}

// Both ends of each region belong to it.
bool MSP430JTAGMonitorInterface::isFlashAddress(uint32_t address)
{
    return (infoStart() <= address && address <= infoEnd())
        || (mainStart() <= address && address <= mainEnd());
}

// ---- Built-in breakpoint

const char* MSP430JTAGMonitorInterface::builtinBreakpointName(int) const
{
    return pcInRamBreakpointName;
}

// The name is ignored because there is a single built-in breakpoint; owning its description is
// what marks it as enabled.
bool MSP430JTAGMonitorInterface::isBuiltinBreakpointEnabled(const char*) const
{
    return pcInRam != nullptr;
}

void MSP430JTAGMonitorInterface::setBuiltinBreakpointEnabled(const char*, bool enable)
{
    if (enable) {
        if (pcInRam)
            return;
        auto b = std::make_unique<BreakpointDescription>();
        b->enabled = true;
        b->registerBreakpoint = true;
        // Register number 0 is the program counter on the MSP430.
        b->address = 0;
        b->size = 2;
        b->kind = BreakpointDescription::Write;
        b->compareValue = true;
        // Together with LessOrEqual this stops on a write to PC of any value up to the end of RAM;
        // with ramEnd at 0x0AFF, writing 0x0200 matches and 0xC000 does not.
        b->value = ramEnd() & 0xFFFF;
        b->condition = BreakpointDescription::LessOrEqual;
        b->action = BreakpointDescription::Stop;
        // Throws when the device has no room or support. Ownership moves to pcInRam only
        // afterwards, so a refused breakpoint stays disabled and its description is freed.
        addBreakpoint(b.get());
        pcInRam = std::move(b);
    } else if (pcInRam) {
        // Removal must come before the reset, because the trigger tables hold bare pointers to
        // this description.
        removeBreakpoint(pcInRam.get());
        pcInRam.reset();
    }
}

// ---- Breakpoints in the EEM

int MSP430JTAGMonitorInterface::breakpointCount() const
{
    const auto used
        = std::count_if(triggers.begin(), triggers.end(), [](auto* b) { return b != nullptr; });
    return int(used) + (stepRange ? 1 : 0);
}

// Answers -1 when nothing is free from the given slot on. The program functions use the result
// unchecked as index and shift count, so addBreakpoint has to confirm the number of free triggers
// first.
int MSP430JTAGMonitorInterface::freeTrigger(int from) const
{
    for (int t = from; t < int(triggers.size()); ++t)
        if (!triggers[size_t(t)])
            return t;
    return -1;
}

int MSP430JTAGMonitorInterface::freeTriggerCount() const
{
    return int(std::count(triggers.begin(), triggers.end(), nullptr));
}

// Each trigger owns a block of 8 registers: the control register of trigger 2 is 8 * 2 + 2 = 18.
void MSP430JTAGMonitorInterface::writeTrigger(int trigger, int offset, uint32_t value)
{
    writeEemRegister(8 * trigger + offset, value);
}

// Needs one free trigger. The combination register names only the trigger itself, so it acts
// alone. The control and combination writes follow setHardwareBreakpoint, so these values are the
// last ones written.
void MSP430JTAGMonitorInterface::programSingle(BreakpointDescription* b, uint32_t bits)
{
    const int t1 = freeTrigger();
    setHardwareBreakpoint(t1, b->address, b->action);
    writeTrigger(t1, controlOffset, bits);
    writeTrigger(t1, combinationOffset, 1u << t1);
    triggers[size_t(t1)] = b;
}

// Needs two free triggers. Both combination registers name both triggers, so the two bounds must
// hold together: address 0x8000 and size 0x10 on triggers 0 and 1 give >= 0x8000 and <= 0x800F
// with combination 3.
void MSP430JTAGMonitorInterface::programInside(BreakpointDescription* b, uint32_t bits)
{
    const int t1 = freeTrigger();
    const int t2 = freeTrigger(t1 + 1);
    const uint32_t pair = (1u << t1) | (1u << t2);
    setHardwareBreakpoint(t1, b->address, b->action);
    writeTrigger(t1, controlOffset, bits | 0x08);
    writeTrigger(t1, combinationOffset, pair);
    setHardwareBreakpoint(t2, b->address + b->size - 1, b->action);
    writeTrigger(t2, controlOffset, bits | 0x10);
    writeTrigger(t2, combinationOffset, pair);
    triggers[size_t(t1)] = b;
    triggers[size_t(t2)] = b;
}

// Needs two free triggers. The bounds lie just outside the range: 0x8000 with size 0x10 gives <=
// 0x7FFF and >= 0x8010. Each trigger names only itself in its combination register, because no
// address can satisfy both and either one must stop.
void MSP430JTAGMonitorInterface::programOutside(BreakpointDescription* b, uint32_t bits)
{
    const int t1 = freeTrigger();
    const int t2 = freeTrigger(t1 + 1);
    setHardwareBreakpoint(t1, b->address - 1, b->action);
    writeTrigger(t1, controlOffset, bits | 0x10);
    writeTrigger(t1, combinationOffset, 1u << t1);
    setHardwareBreakpoint(t2, b->address + b->size, b->action);
    writeTrigger(t2, controlOffset, bits | 0x08);
    writeTrigger(t2, combinationOffset, 1u << t2);
    triggers[size_t(t1)] = b;
    triggers[size_t(t2)] = b;
}

// Needs two free triggers, one matching the address and the other the 16-bit value; the shared
// combination makes both necessary. Bit 0x01 is set only for the trigger that holds the value, and
// the condition applies to that one alone.
void MSP430JTAGMonitorInterface::programDataValue(BreakpointDescription* b, uint32_t bits)
{
    const int t1 = freeTrigger();
    const int t2 = freeTrigger(t1 + 1);
    const uint32_t pair = (1u << t1) | (1u << t2);
    setHardwareBreakpoint(t1, b->address, b->action);
    writeTrigger(t1, controlOffset, bits);
    writeTrigger(t1, combinationOffset, pair);
    setHardwareBreakpoint(t2, uint32_t(b->value & 0xFFFF), b->action);
    writeTrigger(t2, controlOffset, bits | comparisonBits(b->condition) | 0x01);
    writeTrigger(t2, maskOffset, uint32_t(b->mask & 0xFFFF));
    writeTrigger(t2, combinationOffset, pair);
    triggers[size_t(t1)] = b;
    triggers[size_t(t2)] = b;
}

// Occupies an ordinary trigger as well as register-write slot r. The ordinary trigger's
// combination register points at the block of the slot: slot 0 is block 8, so the value is 0x100.
void MSP430JTAGMonitorInterface::programRegister(BreakpointDescription* b, int r)
{
    const int t1 = freeTrigger();
    const int block = r + registerTriggerBlock;
    setHardwareBreakpoint(t1, 0, b->action);
    writeTrigger(t1, combinationOffset, 1u << block);
    if (b->compareValue) {
        writeTrigger(block, valueOffset, uint32_t(b->value & 0xFFFF));
        writeTrigger(block, maskOffset, uint32_t(b->mask & 0xFFFF));
    } else {
        // With no value to compare, the full mask takes all 16 bits out of the comparison and any
        // write to the register matches.
        writeTrigger(block, maskOffset, 0xFFFF);
    }
    // The register number goes into bits 8 to 11, so register 5 gives 0x0500 plus the comparison
    // bits. Written last, once value and mask are in place.
    writeTrigger(block, controlOffset, ((b->address & 0xF) << 8) | comparisonBits(b->condition));
    triggers[size_t(t1)] = b;
    registerTriggers[size_t(r)] = b;
}

// Chooses the trigger layout by kind, size and emulation level. Refusals throw before anything is
// programmed, so a failed call leaves the tables and the device as they were. The tables keep the
// pointer, and the caller must keep the description alive until it is removed.
bool MSP430JTAGMonitorInterface::addBreakpoint(BreakpointDescription* b)
{
    if (b->skipCount != 0
        && (b->kind != BreakpointDescription::Execute || b->action != BreakpointDescription::Stop))
        refuse("Count can only be applied to Execute/Stop CPU breakpoints");
    const int level = emulationLevel();
    const int free = freeTriggerCount();

    if (b->registerBreakpoint) {
        if (level < 2)
            refuse(notSupported);
        const auto r = std::find(registerTriggers.begin(), registerTriggers.end(), nullptr);
        if (free < 1 || r == registerTriggers.end())
            refuse(noMore);
        programRegister(b, int(r - registerTriggers.begin()));
        return true;
    }

    if (b->kind == BreakpointDescription::Execute) {
        if (!b->outside) {
            // For Execute breakpoints only size 1 fits a single trigger; data accesses below allow
            // up to 2 bytes on one.
            if (b->size == 1) {
                if (free < 1)
                    refuse(noMore);
                programSingle(b, kindBits[0]);
            } else {
                if (level < 2)
                    refuse(notSupported);
                if (free < 2)
                    refuse(noMore);
                programInside(b, kindBits[0]);
            }
        } else if (level >= 2 && b->size >= 2 && free >= 2) {
            // Taken only when the level and two free triggers allow it; otherwise the range is
            // kept as the step range instead of being refused.
            programOutside(b, kindBits[0]);
        } else {
            // There is room for a single step range, which uses no trigger. inStepRange answers
            // whether an address lies in it.
            if (stepRange)
                refuse(notSupported);
            stepRange = b;
        }
        return true;
    }

    if (b->kind != BreakpointDescription::Read && b->kind != BreakpointDescription::Write)
        refuse(notSupported);
    if (level < 2)
        refuse(notSupported);
    const uint32_t bits = kindBits[b->kind];
    // A value-compared access takes the data-value pair even for the value 0, so that it
    // stops only on that value.
    if (b->size <= 2 && !b->outside && !b->compareValue) {
        if (free < 1)
            refuse(noMore);
        programSingle(b, bits);
        return true;
    }
    if (free < 2)
        refuse(noMore);
    if (b->compareValue) {
        if (b->size > 2)
            refuse("Data valued breakpoints only supported on words");
        programDataValue(b, bits);
    } else if (b->outside) {
        programOutside(b, bits);
    } else {
        programInside(b, bits);
    }
    return true;
}

// Compares by pointer, so it needs the same description that was added. The loop runs over all
// triggers because a range sits in two of them. An unknown handle is no error and also answers
// true.
bool MSP430JTAGMonitorInterface::removeBreakpoint(const BreakpointDescription* handle)
{
    if (handle && handle == stepRange) {
        stepRange = nullptr;
        return true;
    }
    for (size_t t = 0; t < triggers.size(); ++t) {
        if (handle && triggers[t] == handle) {
            clearHardwareBreakpoint(int(t), handle->action);
            triggers[t] = nullptr;
        }
    }
    for (auto& r : registerTriggers)
        if (r == handle)
            r = nullptr;
    return true;
}

// By default both primitives do nothing; the EEM register writes of the program functions happen
// regardless.
void MSP430JTAGMonitorInterface::setHardwareBreakpoint(int, uint32_t, uint32_t) { }

void MSP430JTAGMonitorInterface::clearHardwareBreakpoint(int, uint32_t) { }

// ---- Trace in the EEM state storage

namespace {
constexpr uint32_t traceEnableBit = 0x01;
constexpr uint32_t traceModeBits = 0x06;
constexpr uint32_t traceStopWhenFull = 0x08;
constexpr uint32_t traceResetBit = 0x40;
constexpr uint32_t traceHasEntries = 0x100;
constexpr uint32_t traceWrapped = 0x200;
} // namespace

void MSP430JTAGMonitorInterface::setTraceEnabled(bool on)
{
    // The control register is read, changed and written back as a whole, so that the mode and wrap
    // settings survive.
    uint32_t control = readEemRegister(traceControlRead);
    control = on ? control | traceEnableBit : control & ~traceEnableBit;
    writeEemRegister(traceControlWrite, control);
}

bool MSP430JTAGMonitorInterface::traceEnabled() const
{
    // Reading an EEM register is not a const operation, hence the cast in the const queries.
    auto* self = const_cast<MSP430JTAGMonitorInterface*>(this);
    return (self->readEemRegister(traceControlRead) & traceEnableBit) != 0;
}

void MSP430JTAGMonitorInterface::resetTrace()
{
    writeEemRegister(traceControlWrite, readEemRegister(traceControlRead) | traceResetBit);
}

// The hardware bit has the opposite sense: set means stop when full, so wrapping clears it.
void MSP430JTAGMonitorInterface::setTraceWrapOnFull(bool wrap)
{
    uint32_t control = readEemRegister(traceControlRead);
    control = wrap ? control & ~traceStopWhenFull : control | traceStopWhenFull;
    writeEemRegister(traceControlWrite, control);
}

bool MSP430JTAGMonitorInterface::traceWrapOnFull() const
{
    auto* self = const_cast<MSP430JTAGMonitorInterface*>(this);
    return (self->readEemRegister(traceControlRead) & traceStopWhenFull) == 0;
}

uint32_t MSP430JTAGMonitorInterface::traceSupported() const
{
    auto* self = const_cast<MSP430JTAGMonitorInterface*>(this);
    // 13 is 1 + 4 + 8, the three kinds that setTraceKinds accepts.
    return self->emulationLevel() == 3 ? 13 : 0;
}

// Takes one kind at a time. A combination such as 5 reaches the default and leaves the register
// unchanged.
void MSP430JTAGMonitorInterface::setTraceKinds(uint32_t kind)
{
    uint32_t mode;
    switch (kind) {
    case 1:
        mode = 0x02;
        break;
    case 4:
        mode = 0x00;
        break;
    case 8:
        mode = 0x06;
        break;
    default:
        return;
    }
    const uint32_t control = readEemRegister(traceControlRead);
    writeEemRegister(traceControlWrite, (control & ~traceModeBits) | mode);
}

uint32_t MSP430JTAGMonitorInterface::traceKinds() const
{
    auto* self = const_cast<MSP430JTAGMonitorInterface*>(this);
    // The inverse of setTraceKinds. The remaining bit pattern, 0x04, has no kind and answers 0.
    switch (self->readEemRegister(traceControlRead) & traceModeBits) {
    case 0x02:
        return 1;
    case 0x00:
        return 4;
    case 0x06:
        return 8;
    default:
        return 0;
    }
}

// Finds the oldest entry and the number to read. A position register of 0x0C00 gives write
// position 3: before wrapping, entries 0 to 2 are valid; after wrapping, entry 3 is the oldest and
// all 8 are valid.
void MSP430JTAGMonitorInterface::firstTraceEntry()
{
    const uint32_t control = readEemRegister(traceControlRead);
    tracePosition = 0;
    traceLeft = 0;
    if (!(control & traceHasEntries))
        return;
    const uint32_t writePosition = (readEemRegister(tracePositionRead) >> 10) % traceEntries;
    if (control & traceWrapped) {
        tracePosition = writePosition;
        traceLeft = traceEntries;
    } else {
        traceLeft = writePosition;
    }
}

// Call firstTraceEntry first, since it sets the position and the count used here. When nothing is
// left, address and data stay untouched; extra is set to 0 either way.
bool MSP430JTAGMonitorInterface::nextTraceEntry(uint32_t* address, uint32_t* data, uint32_t* extra)
{
    if (extra)
        *extra = 0;
    if (traceLeft == 0)
        return false;
    // Entries are 4 indexes apart, with the address at the first and the data at the second:
    // position 3 uses indexes 12 and 13. The index has to be written before each read.
    writeEemRegister(traceIndexRegister, tracePosition * 4);
    const uint32_t a = readEemRegister(traceDataRead);
    writeEemRegister(traceIndexRegister, tracePosition * 4 + 1);
    const uint32_t d = readEemRegister(traceDataRead);
    if (address)
        *address = a;
    if (data)
        *data = d;
    --traceLeft;
    // Wraps from 7 back to 0, which a read that started in the middle of a full buffer needs.
    tracePosition = (tracePosition + 1) % traceEntries;
    return true;
}

// ---- Flash erase by segment

void MSP430JTAGMonitorInterface::beginErase()
{
    // Calling this again replaces a plan that was not carried out, along with its marks.
    auto plan = std::make_unique<ErasePlan>();
    const uint32_t infoSize = infoSegmentSize();
    if (infoSize > 0)
        plan->sets.emplace_back(infoStart(), infoSize, infoSize == 64 ? 4 : 2);
    // The 256 bytes from 0x1100 form a segment of their own. If main flash starts there, its
    // 512-byte segments begin at 0x1200, so that the sets do not overlap.
    plan->sets.emplace_back(0x1100, 256, 1);
    const uint32_t start = mainStart() == 0x1100 ? 0x1200 : mainStart();
    // Main flash runs on above 64 KB on the larger devices; those segments need erasing
    // before they are programmed just as the ones below.
    const uint64_t end = std::max<uint64_t>(0x10000, uint64_t(mainEnd()) + 1);
    // With start 0xC000 and end 0x10000 this gives 0x4000 / 512 = 32 segments. A start at or past
    // the end gives none instead of a wrapped difference.
    const uint32_t count = start < end ? uint32_t((end - start) / 512) : 0;
    plan->sets.emplace_back(start, 512, count);
    erasePlan = std::move(plan);
}

// Marks the segments touched and erases nothing yet. The output values repeat the requested range,
// not the rounded segments. Without a preceding beginErase, nothing is marked.
void MSP430JTAGMonitorInterface::eraseBytes(
    uint32_t address, uint32_t count, uint32_t* erasedStart, uint32_t* erasedCount)
{
    if (erasedStart)
        *erasedStart = address;
    if (erasedCount)
        *erasedCount = count;
    if (!erasePlan || count == 0)
        return;
    // Both ends are inclusive and held in 64 bits, so ranges near the top of the address space do
    // not wrap.
    const uint64_t first = address;
    const uint64_t last = uint64_t(address) + count - 1;
    for (ErasePlan::SegmentSet& set : erasePlan->sets) {
        for (uint32_t b = 0; b < set.count; ++b) {
            const uint64_t low = uint64_t(set.start) + uint64_t(b) * set.segmentSize;
            const uint64_t high = low + set.segmentSize - 1;
            // With a main set starting at 0xC000, address 0xC1F0 and count 0x20 end at 0xC20F and
            // mark segments 0 and 1. Segments already marked are passed over, which keeps total
            // equal to the number of marks.
            if (high < first || low > last || set.marked(b))
                continue;
            set.mark(b);
            ++erasePlan->total;
        }
    }
}

void MSP430JTAGMonitorInterface::endErase()
{
    // The plan goes whether or not every segment could be erased.
    std::unique_ptr<ErasePlan> plan = std::move(erasePlan);
    // Reached without beginErase, or a second time, there is no plan and no progress is reported.
    if (!plan)
        return;
    emit progress(0, int(plan->total), "Erasing FLASH memory", "sectors");
    int done = 0;
    // Goes set by set in the order beginErase added them, and by rising address within a set,
    // whatever the order of the requests was.
    for (const ErasePlan::SegmentSet& set : plan->sets) {
        for (uint32_t b = 0; b < set.count; ++b) {
            if (!set.marked(b))
                continue;
            const uint32_t start = set.start + b * set.segmentSize;
            const uint32_t end = start + set.segmentSize - 1;
            char text[64];
            std::snprintf(text, sizeof text, "Erasing segment 0x%04x - 0x%04x", unsigned(start),
                unsigned(end));
            emit message(QString::fromLatin1(text));
            eraseFlash(start, set.segmentSize);
            // Only the count advances here; -1 and the null texts mark the total, task and unit as
            // not given again.
            emit progress(++done, -1, nullptr, nullptr);
        }
    }
}
