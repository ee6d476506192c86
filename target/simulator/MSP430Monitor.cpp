/*
 * Builds one simulated MSP430 and feeds resets and interrupts into its registers. connect()
 * settles the memory map, makes registers and memory from it, and then lets SimulatedHMonitor load
 * the peripheral script, which may already use both. During a run, serviceInterrupts() calls
 * serviceDueInterrupts() once a reset is pending or the poll interval has passed. That takes the
 * level pollInterrupts() picks from pendingInterrupt, which raiseInterrupt() and the script both
 * fill, and enters its handler through the vector table.
 */
#include "target/simulator/MSP430Monitor.h"

#include "core/HException.h"
#include "core/PropertyGroup.h"
#include "core/PropertyGroupRegistry.h"
#include "devices/DeviceTable.h"
#include "objfmt/isa/MSP430Isa.h"
#include "target/interfaces/MSP430DeviceTable.h"
#include "target/interfaces/MSP430Registers.h"
#include "target/interfaces/TargetScriptHost.h"
#include "target/simulator/MSP430Memory.h"
#include "target/simulator/PeripheralSimulator.h"

#include <QCoreApplication>
#include <QStringList>

#include <chrono>

namespace {

struct InterruptLevel {
    const char* name;
    const char* text;
};

// Indexed by level, so the order is fixed: serviceDueInterrupts() reads the vector at 0xFFE0 + 2 *
// level. Level 10 gives 0xFFE0 + 0x14 = 0xFFF4, the watchdog timer.
const InterruptLevel interruptTable[MSP430Monitor::interruptLevels] = {
    { "Basic Timer", "Basic Timer\tPriority 0 - FFE0" },
    { "I/O Port P2", "I/O Port P2\tPriority 1 - FFE2" },
    { "USART 1 Transmit", "USART 1 Transmit\tPriority 2 - FFE4" },
    { "USART 1 Receive", "USART 1 Receive\tPriority 3 - FFE6" },
    { "I/O Port P1", "I/O Port P1\tPriority 4 - FFE8" },
    { "Timer A3 (CCIFG1, CCIFG2)", "Timer A3 (CCIFG1, CCIFG2)\tPriority 5 - FFEA" },
    { "Timer A3 (CCIFG0)", "Timer A3 (CCIFG0)\tPriority 6 - FFEC" },
    { "ADC", "ADC\tPriority 7 - FFEE" },
    { "USART 0 Transmit", "USART 0 Transmit\tPriority 8 - FFF0" },
    { "USART 0 Receive", "USART 0 Receive\tPriority 9 - FFF2" },
    { "Watchdog Timer", "Watchdog Timer\tPriority 10 - FFF4" },
    { "Comparator A", "Comparator A\tPriority 11 - FFF6" },
    { "Timer B7 (CCIFG1-CCIFG6)", "Timer B7 (CCIFG1-CCIFG6)\tPriority 12 - FFF8" },
    { "Timer B7 (CCIFG0)", "Timer B7 (CCIFG0)\tPriority 13 - FFFA" },
    { "NMI / Oscillator Fault / FLASH AV", "NMI, Oscillator Fault, FLASH AV\tPriority 14 - FFFC" },
    { "External Reset / Watchdog / FLASH", "External Reset, Watchdog, FLASH\tPriority 15 - FFFE" },
};

} // namespace

MSP430Monitor::MSP430Monitor(QObject* parent)
    : SimulatedHMonitor(parent, "MSP430 Core Simulator", true)
{
    setPeripheralFile(QStringLiteral("$(VindleDir)/targets/msp430peripherals.js"));
    ObjectPropertyInfo info;
    info.group = QStringLiteral("Peripherals");
    info.shortName = QStringLiteral("Interrupt poll interval");
    info.description = QStringLiteral("Poll for interrupts every N cycles.");
    setPropertyInfo(QStringLiteral("interruptPollInterval"), info);
    // The simulator runs without the device table too, on its default memory map: only
    // the choice of a device from the project needs it.
    try {
        deviceTable = loadMSP430DeviceTable();
    } catch (const HException&) {
        deviceTable = nullptr;
    }
}

MSP430Monitor::~MSP430Monitor()
{
    // The peripheral script reaches this object; it must go while the object is whole.
    if (isConnected())
        disconnect();
    if (deviceTable)
        releaseMSP430DeviceTable();
}

// Both maps are set, so the getters answer the new ranges at once, but a memory already built
// keeps the ranges it was constructed with until the next connect().
void MSP430Monitor::setMemoryRanges(uint32_t ramLow, uint32_t ramHigh, uint32_t mainLow,
    uint32_t mainHigh, uint32_t infoLow, uint32_t infoHigh)
{
    defaultRanges.ramStart = ramLow;
    defaultRanges.ramEnd = ramHigh;
    defaultRanges.mainStart = mainLow;
    defaultRanges.mainEnd = mainHigh;
    defaultRanges.infoStart = infoLow;
    defaultRanges.infoEnd = infoHigh;
    inUse = defaultRanges;
}

// The default map is put in place first and each early return leaves it in use, so a missing
// registry, group, entry or table row still ends in a complete map, with isMSP430X() false.
void MSP430Monitor::selectProjectDevice()
{
    inUse = defaultRanges;
    selectedRow = -1;
    selectedMSP430X = false;
    if (!thePropertyGroupRegistry || !deviceTable)
        return;
    PropertyGroupClass* group = thePropertyGroupRegistry->findGroupClass(QStringLiteral("Target"));
    if (!group)
        return;
    const QString entryName = activeProjectPropertyValue(group, true);
    setDeviceId(entryName);
    const QDomElement entry = findGroupEntry(group->element(), entryName);
    if (entry.isNull())
        return;
    QString configuration;
    const QStringList names
        = groupEntryPropertyValue(entry, QStringLiteral("msp430_identify_string"), configuration)
              .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (names.isEmpty())
        return;
    const int rows = deviceTable->deviceCount();
    // The first table row whose name is in the list wins, whatever the order of the list. For
    // "B;A" with A in row 2 and B in row 5, row 2 is chosen.
    for (int row = 0; row < rows; ++row) {
        const char* name = deviceTable->deviceName(row);
        if (!name || !names.contains(QString::fromLatin1(name)))
            continue;
        if (!deviceTable->selectDevice(row))
            return;
        selectedRow = row;
        selectedMSP430X = deviceTable->isMSP430X() != 0;
        if (deviceTable->ram2Start() != 0) {
            inUse.ramStart = deviceTable->ram2Start();
            inUse.ramEnd = deviceTable->ram2End();
        } else {
            inUse.ramStart = deviceTable->ramStart();
            inUse.ramEnd = deviceTable->ramEnd();
        }
        inUse.mainStart = deviceTable->mainStart();
        inUse.mainEnd = deviceTable->mainEnd();
        inUse.infoStart = deviceTable->infoStart();
        inUse.infoEnd = deviceTable->infoEnd();
        inUse.infoSegmentSize = deviceTable->infoSegmentSize();
        return;
    }
}

void MSP430Monitor::connect()
{
    if (isConnected())
        disconnect();
    selectProjectDevice();
    // Without an active project (a bare simulator) the multiplier setting stays as it is.
    if (TargetScriptHost* host = targetScriptHost(); host && host->activeProject()) {
        const PropertyClass* definition
            = host->projectProperty(QStringLiteral("build_use_hardware_multiplier"));
        if (definition)
            multiplierWanted
                = activeProjectPropertyValue(definition, false) == QLatin1String("Yes");
    }
    // isMSP430X() answers from the row just selected, so the selection has to come first. Both
    // objects must exist before the base class connects, because loading the peripheral script
    // runs its top level, which can reach the target.
    registers_ = std::make_unique<MSP430Registers>(isMSP430X());
    memory_ = std::make_unique<MSP430Memory>(*this, inUse.ramStart, inUse.ramEnd, inUse.mainStart,
        inUse.mainEnd, inUse.infoStart, inUse.infoEnd, multiplierWanted);
    try {
        SimulatedHMonitor::connect();
    } catch (...) {
        // A script that fails to load throws before connected is set, so the destructor would not
        // call disconnect() for it; what was built here is dropped by hand.
        peripheralScript_ = nullptr;
        memory_.reset();
        registers_.reset();
        throw;
    }
    setExecutionCountRange(0, 0x100000);
}

void MSP430Monitor::disconnect()
{
    // The script is owned by the base class, which frees it in its own disconnect(); this plain
    // pointer is cleared before it can dangle.
    peripheralScript_ = nullptr;
    registers_.reset();
    memory_.reset();
    SimulatedHMonitor::disconnect();
}

std::unique_ptr<SimulatedPeripherals> MSP430Monitor::createPeripherals(const QString& scriptText)
{
    // While the script's top level runs, peripheral accesses it makes through the target
    // still see the plain page: the script serves the page once it is loaded.
    auto script = std::make_unique<PeripheralSimulator>(scriptText, *this);
    peripheralScript_ = script.get();
    return script;
}

TargetMemoryInterface* MSP430Monitor::programMemoryInterface()
{
    return memory_.get();
}

TargetMemoryInterface* MSP430Monitor::dataMemoryInterface()
{
    return memory_.get();
}

TargetRegisterInterface* MSP430Monitor::registerInterface()
{
    return registers_.get();
}

bool MSP430Monitor::isCompatibleProcessor(const QString& processorName) const
{
    return !processorName.isEmpty() && processorName == connectedName();
}

bool MSP430Monitor::isMSP430X()
{
    return selectedRow >= 0 && selectedMSP430X;
}

// A level out of range still sets number but leaves name and menuText as the caller passed them.
void MSP430Monitor::interruptNames(int level, int& number, QString& name, QString& menuText) const
{
    number = level;
    if (level < 0 || level >= interruptLevels)
        return;
    name = QString::fromLatin1(interruptTable[level].name);
    menuText = QString::fromLatin1(interruptTable[level].text);
}

// Only marks the level for a later poll. Raising a level that is already pending changes nothing,
// so two requests before a poll give one interrupt.
void MSP430Monitor::raiseInterrupt(int level)
{
    if (level >= 0 && level < interruptLevels)
        pendingInterrupt[level] = true;
}

// lastPollCycle returns to 0 together with cycles, which the base class clears. The pending levels
// go before the base call because that runs the script's reset(), and a level raised from there is
// then kept.
void MSP430Monitor::resetCore()
{
    lastPollCycle = 0;
    for (bool& pending : pendingInterrupt)
        pending = false;
    SimulatedHMonitor::resetCore();
}

// Hands out one level per call, the highest pending one, and leaves the others pending. With 3 and
// 10 pending this poll returns 10, and 3 waits until another pollInterval cycles have passed.
int MSP430Monitor::pollInterrupts()
{
    if (cycles - lastPollCycle < pollInterval)
        return -1;
    // Polling every hundred cycles is far more often than the event loop needs: yielding
    // at each poll spends a quarter of a tight loop in the kernel. Events are served once
    // a few milliseconds have passed, which keeps stop, timers and windows responsive.
    if (QCoreApplication::instance()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= nextYield) {
            QCoreApplication::processEvents();
            // The clock is read again, so that time spent in event handlers does not use up the
            // next interval.
            nextYield = std::chrono::steady_clock::now() + yieldInterval;
        }
    }
    // An event handled above may have disconnected the simulator, which frees the registers.
    if (!registers_)
        return -1;
    watching = watchesAccesses();
    const uint32_t sr = readReg(2);
    // Register 2 is the status register; the script is asked only while its GIE bit is set, and is
    // told how many cycles passed since the last poll.
    if ((sr & msp430::flagGIE) && peripheralScript_) {
        const int level = peripheralScript_->pollForInterrupts(cycles - lastPollCycle);
        if (level >= 0 && level < interruptLevels)
            pendingInterrupt[level] = true;
    }
    lastPollCycle = cycles;
    for (int level = interruptLevels - 1; level >= 0; --level) {
        if (pendingInterrupt[level]) {
            pendingInterrupt[level] = false;
            return level;
        }
    }
    return -1;
}

void MSP430Monitor::serviceDueInterrupts()
{
    if (!registers_ || !memory_)
        return;
    watching = watchesAccesses();
    if (resetPending) {
        resetPending = false;
        registers_->writeRegister(2, 0);
        const uint32_t vector = memory_->readWord(0xFFFE);
        writeReg(0, vector);
        return;
    }
    const int level = pollInterrupts();
    if (level < 0)
        return;
    watching = watchesAccesses();
    // The frame takes two words. From a stack pointer of 0x0A00 it starts at 0x09FC: the return
    // address goes to 0x09FE and the status register to 0x09FC, the order in which RETI takes them
    // back.
    const uint32_t sp = wordFormAddress(readReg(1), uint32_t(-4));
    writeReg(1, sp);
    const uint32_t sr = readReg(2);
    memory_->writeWord(sp + 2, readReg(0) & 0xFFFF);
    memory_->writeWord(sp, sr & 0xFFFF);
    // Only the live register loses GIE. The pushed copy was read before, so the return from the
    // handler restores the old state.
    writeReg(2, sr & ~msp430::flagGIE);
    writeReg(0, memory_->readWord(0xFFE0 + 2 * uint32_t(level)));
    // recordJump() logs currentPC, so it must hold the handler's address by then.
    currentPC = readReg(0);
    recordJump();
}
