/*
 * Runs a simulated processor and decides when it stops, while the instructions themselves come
 * from a derived class. go() clears the last stop reason and enters runLoop(). The check methods
 * compare program counters and accesses with the breakpoints, and match() leaves the one that
 * counts in hit. evaluateHit() then tells whether hit stops the run or only changes the trace. The
 * counts and marks made by indexBreakpoints() must be rebuilt after each change to the breakpoint
 * list.
 */
#include "target/simulator/SimulatedHMonitor.h"

#include "core/GlobalMacros.h"
#include "core/HException.h"
#include "core/OwnFolder.h"
#include "core/StandardImages.h"
#include "target/interfaces/BreakpointDescription.h"
#include "target/interfaces/TargetRegisterInterface.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace {

// The index is the fault kind: stopReasonText() goes from kind to name and builtinIndex() from
// name to kind, so the order must match the class's constants. The last two are listed only when
// extendedBuiltins is set.
const char* const builtinNames[] = {
    "Unsupported opcode",
    "Address outside memory range on read",
    "Address outside memory range on write",
    "Uninitialised memory read",
    "Misc error",
    "Unaligned access on word read",
    "Unaligned access on word write",
};
constexpr int builtinNameCount = 7;
const char* const invalidBuiltinName = "Invalid Error";

// Any text that names no built-in breakpoint stands for "Misc error".
uint32_t builtinIndex(const char* name)
{
    if (name)
        for (int i = 0; i < builtinNameCount; ++i)
            if (std::strcmp(name, builtinNames[i]) == 0)
                return uint32_t(i);
    return SimulatedHMonitor::MiscError;
}

// Compares the access's value with the breakpoint's, both cut to the access size with
// the breakpoint's mask bits ignored.
bool maskedCompare(const BreakpointDescription& b, uint32_t size, uint64_t value)
{
    // A shift by 64 would be undefined, so sizes from 8 up take the full width. For size 2 the
    // width is 0xFFFF; with mask 0x00FF the bits kept are 0xFF00, and an access of 0x1234 equals a
    // wanted 0x1299, both cut to 0x1200.
    const uint64_t width = size >= 8 ? ~uint64_t(0) : (uint64_t(1) << (size * 8)) - 1;
    const uint64_t keep = width & ~b.mask;
    const uint64_t access = value & keep;
    const uint64_t wanted = b.value & keep;
    switch (b.condition) {
    case BreakpointDescription::Equal:
        return access == wanted;
    case BreakpointDescription::NotEqual:
        return access != wanted;
    case BreakpointDescription::LessOrEqual:
        return access <= wanted;
    case BreakpointDescription::GreaterOrEqual:
        return access >= wanted;
    default:
        return false;
    }
}

} // namespace

SimulatedHMonitor::SimulatedHMonitor(QObject* parent, const char* name, bool extended)
    : HMonitor(0x2BF, parent, name)
    , extendedBuiltins(extended)
{
    auto info = [this](const char* property, const char* group, const char* shortText,
                    const char* longText) {
        ObjectPropertyInfo record;
        record.group = QString::fromLatin1(group);
        record.shortName = QString::fromLatin1(shortText);
        record.description = QString::fromLatin1(longText);
        setPropertyInfo(QString::fromLatin1(property), record);
    };
    info("enablePeripheralFile", "Peripherals", "Enable Peripheral File",
        "Enable JavaScript simulation of peripherals.");
    info("peripheralFile", "Peripherals", "Peripheral File",
        "JavaScript file that simulates peripherals.");
    info("jumpCountEnabled", "Diagnostic", "Jump Counting Enabled",
        "Enables simulator to count jump instructions.");
    info("traceBufferSize", "Diagnostic", "Trace Buffer Size",
        "Set the number of trace entries that are recorded.");
    info("simulationTimeLimit", "Loader", "Simulation Time Limit",
        "Stop a program that the loader runs after this many milliseconds; 0 runs it until "
        "it stops.");
}

SimulatedHMonitor::~SimulatedHMonitor() = default;

// A marker that is neither null nor a breakpoint of the list. hit points to it once the breakpoint
// that was hit is removed, which keeps the fact of the hit without a pointer to a description that
// may be gone. Only its address matters to match() and evaluateHit().
const BreakpointDescription* SimulatedHMonitor::removedBreakpointHandle()
{
    static const BreakpointDescription removed;
    return &removed;
}

const QPixmap* SimulatedHMonitor::pixmap(bool) const
{
    return standardImage(
        isConnected() ? StandardImage::SimulatorConnected : StandardImage::SimulatorDisconnected);
}

std::unique_ptr<SimulatedPeripherals> SimulatedHMonitor::createPeripherals(const QString&)
{
    return nullptr;
}

void SimulatedHMonitor::loadPeripherals()
{
    if (!peripheralEnabled || peripheralPath.isEmpty())
        return;
    const QString path
        = MacroTable::expandMacros(globalMacroTable.macroMapWithGlobals(true), peripheralPath);
    // Read each time the simulator connects, by the name the settings give: a FIFO or a
    // device under it is not waited on.
    QByteArray bytes;
    // A file that cannot be read is no error: the simulator then connects without peripherals.
    if (!readOwnFile(path, &bytes))
        return;
    const QString text = QString::fromUtf8(bytes.replace("\r\n", "\n")) + QLatin1Char('\n');
    peripheralSimulator = createPeripherals(text);
}

// ---- Connection and run control

void SimulatedHMonitor::connect()
{
    // Loaded before connected is set, so a script that throws leaves the simulator disconnected
    // and no Connected state is sent.
    loadPeripherals();
    connected = true;
    emitState(Connected);
}

void SimulatedHMonitor::disconnect()
{
    peripheralSimulator.reset();
    clearProgram();
    countPages.clear();
    countPages.shrink_to_fit();
    countBase = 0;
    // With a size of 0, nextExecutionCount() ends before it indexes the emptied page table,
    // wherever its cursor stands.
    countSize = 0;
    connected = false;
    emitState(Disconnected);
}

uint32_t SimulatedHMonitor::cycleCount() const
{
    return connected ? cycles : 0;
}

// The registers are not touched here: resetPending asks the core to reset them ahead of its next
// instruction, as MSP430Monitor::serviceDueInterrupts() does. The script's reset() comes last and
// so meets a cycle count of 0.
void SimulatedHMonitor::resetCore()
{
    cycles = 0;
    resetPending = true;
    // The processor no longer stands where the last run stopped: a breakpoint at the
    // reset's start stops the next run at once.
    hit = nullptr;
    if (peripheralSimulator)
        peripheralSimulator->reset();
}

bool SimulatedHMonitor::reset(bool halt)
{
    resetCore();
    // A failed reset script leaves the core reset but not started, even when halt is false.
    if (!runResetScript())
        return false;
    if (!halt)
        go();
    return true;
}

void SimulatedHMonitor::go()
{
    TargetRegisterInterface* registers = registerInterface();
    if (!registers)
        throw HException("The simulator " + objectName().toStdString() + " has no registers.");
    emitState(Running);
    stopFlag = false;
    // MSP430Monitor::recordFault() keeps only the first fault, so an old reason left here would
    // hide those of this run.
    stopReasonKind = NoStopReason;
    refusal.clear();
    try {
        runLoop(*registers);
    } catch (...) {
        // A failing peripheral script or memory leaves the processor stopped where it was.
        stopFlag = true;
        emitState(Stopped);
        throw;
    }
    emitState(Stopped);
    // Sent after Stopped, so that a receiver finds the run already over.
    if (!refusal.isEmpty())
        emit error(refusal);
}

bool SimulatedHMonitor::refusesInstruction(uint32_t)
{
    return false;
}

void SimulatedHMonitor::runLoop(TargetRegisterInterface& registers)
{
    runInstructions(*this, registers);
}

void SimulatedHMonitor::start(uint32_t address, bool)
{
    TargetRegisterInterface* registers = registerInterface();
    if (!registers)
        throw HException("The simulator " + objectName().toStdString() + " has no registers.");
    registers->setPC(address);
    // A start is no resumption from the breakpoint the last run stopped at: one at the
    // start address stops the program before its first instruction.
    hit = nullptr;
    // A null string, not just an empty one: hitBuiltinBreakpointName() tests isNull() to tell that
    // no built-in breakpoint was hit.
    hitBuiltinText = QString();
    go();
}

void SimulatedHMonitor::step()
{
    refusal.clear();
    TargetRegisterInterface* registers = registerInterface();
    if (registers && refusesInstruction(registers->pc())) {
        emit error(refusal);
        return;
    }
    executeInstruction();
}

// go() returns only when its run has ended, so there is no run left to wait for.
bool SimulatedHMonitor::waitForStop(int, int, int)
{
    return false;
}

// ---- Program state

void SimulatedHMonitor::clearProgram()
{
    breakpoints.clear();
    indexBreakpoints();
    hit = nullptr;
    trace.clear();
    resetExecutionCounts();
    stopFlag = true;
    enabledBuiltins.clear();
    hitBuiltinText = QString();
}

int SimulatedHMonitor::builtinBreakpointCount() const
{
    return extendedBuiltins ? 7 : 5;
}

const char* SimulatedHMonitor::builtinBreakpointName(int index) const
{
    if (index < 0 || index >= builtinBreakpointCount())
        return invalidBuiltinName;
    return builtinNames[index];
}

bool SimulatedHMonitor::isBuiltinBreakpointEnabled(const char* name) const
{
    return enabledBuiltins.count(builtinIndex(name)) != 0;
}

void SimulatedHMonitor::setBuiltinBreakpointEnabled(const char* name, bool enable)
{
    if (enable)
        enabledBuiltins.insert(builtinIndex(name));
    else
        enabledBuiltins.erase(builtinIndex(name));
}

// The name returned points into hitBuiltinText8 and holds until the next call replaces it. The
// address is written even when the result is null.
const char* SimulatedHMonitor::hitBuiltinBreakpointName(uint32_t* address)
{
    if (address)
        *address = hitBuiltinDatum;
    if (hitBuiltinText.isNull())
        return nullptr;
    hitBuiltinText8 = hitBuiltinText.toLatin1();
    return hitBuiltinText8.constData();
}

QString SimulatedHMonitor::stopReasonText() const
{
    if (stopReasonKind == MiscError)
        return stopReasonMessage;
    if (stopReasonKind < uint32_t(builtinNameCount))
        return QString::fromLatin1(builtinNames[stopReasonKind]);
    return QString::fromLatin1(invalidBuiltinName);
}

// ---- Breakpoints

bool SimulatedHMonitor::addBreakpoint(BreakpointDescription* breakpoint)
{
    // evaluateHit() records an access only with tracing on and the data access kind set, so adding
    // a trace breakpoint switches both on. removeBreakpoint() does not switch them back.
    if (breakpoint->action == BreakpointDescription::Trace) {
        setTraceKinds(TraceDataAccesses);
        setTraceEnabled(true);
    }
    breakpoints.push_back(breakpoint);
    indexBreakpoints();
    return true;
}

bool SimulatedHMonitor::removeBreakpoint(const BreakpointDescription* handle)
{
    auto found = std::find(breakpoints.begin(), breakpoints.end(), handle);
    if (found != breakpoints.end()) {
        breakpoints.erase(found);
        indexBreakpoints();
    }
    if (hit && hit == handle)
        hit = removedBreakpointHandle();
    return true;
}

// Condenses the list into two counts and a bitmap with one bit per code address. Disabled
// breakpoints are marked too, because match() enables a chained one without rebuilding the index;
// checkExecution() tests the enabled state itself.
void SimulatedHMonitor::indexBreakpoints()
{
    executeBreakpoints = 0;
    executeAnywhere = false;
    accessBreakpoints = 0;
    std::fill(executeMarks.begin(), executeMarks.end(), 0);
    for (const BreakpointDescription* b : breakpoints) {
        if (b->kind != BreakpointDescription::Execute) {
            ++accessBreakpoints;
            continue;
        }
        ++executeBreakpoints;
        const uint64_t end = uint64_t(b->address) + b->size;
        // A breakpoint on everything outside its range would mark nearly all addresses, and one
        // reaching past markedAddresses has no bits there, so both set executeAnywhere instead.
        if (b->outside || end > markedAddresses) {
            executeAnywhere = true;
            continue;
        }
        if (executeMarks.empty())
            executeMarks.assign(markedAddresses / 64, 0);
        for (uint64_t a = b->address; a < end;) {
            // Whole words are filled in one store. A range from 0x3E up to but not including 0x82
            // sets 0x3E and 0x3F singly, 0x40 to 0x7F at once, then 0x80 and 0x81 singly.
            if (a % 64 == 0 && end - a >= 64) {
                executeMarks[a / 64] = ~uint64_t(0);
                a += 64;
            } else {
                executeMarks[a / 64] |= uint64_t(1) << (a % 64);
                ++a;
            }
        }
    }
}

void SimulatedHMonitor::checkExecution(uint32_t pc)
{
    // A hit from an earlier address is dropped, so that afterwards hit speaks of pc alone.
    hit = nullptr;
    for (size_t i = 0; i < breakpoints.size(); ++i) {
        BreakpointDescription* b = breakpoints[i];
        // Comparing with outside inverts the range test for a breakpoint on everything but its
        // range.
        if (b->enabled && b->kind == BreakpointDescription::Execute
            && inRange(b->address, b->size, pc) != b->outside)
            match(b, pc, 0);
    }
}

void SimulatedHMonitor::checkMemoryAccess(
    uint32_t address, uint32_t size, uint64_t value, bool isRead)
{
    const uint32_t kind = isRead ? BreakpointDescription::Read : BreakpointDescription::Write;
    for (size_t i = 0; i < breakpoints.size(); ++i) {
        BreakpointDescription* b = breakpoints[i];
        // A register breakpoint's address is a register number, not a memory address.
        if (!b->enabled || b->registerBreakpoint || b->kind != kind)
            continue;
        bool matches;
        // A value can only be compared for the same address and size: a byte access at 0x200 does
        // not match a two-byte breakpoint there.
        if (b->compareValue)
            matches = b->address == address && b->size == size && maskedCompare(*b, size, value);
        else
            matches = inRange(b->address, b->size, address) != b->outside;
        if (matches)
            match(b, address, value);
    }
}

void SimulatedHMonitor::checkRegisterAccess(
    uint32_t registerNumber, uint32_t size, uint64_t value, bool isRead)
{
    const uint32_t kind = isRead ? BreakpointDescription::Read : BreakpointDescription::Write;
    for (size_t i = 0; i < breakpoints.size(); ++i) {
        BreakpointDescription* b = breakpoints[i];
        if (!b->enabled || !b->registerBreakpoint || b->address != registerNumber
            || b->kind != kind)
            continue;
        if (b->compareValue && !maskedCompare(*b, size, value))
            continue;
        match(b, registerNumber, value);
    }
}

void SimulatedHMonitor::match(BreakpointDescription* breakpoint, uint32_t address, uint64_t value)
{
    // Kept for evaluateHit(), which records them when the action is Trace.
    lastAccessAddress = address;
    lastAccessValue = uint32_t(value);
    // A skip count of 0 or 1 hits at the first match. A count of 3 lets two matches pass and hits
    // at the third; it then stays at 0, so each later match hits as well.
    const bool wasZero = breakpoint->skipCount == 0;
    if (!wasZero)
        --breakpoint->skipCount;
    if (wasZero || breakpoint->skipCount == 0)
        hit = breakpoint;
    if (hit && hit != removedBreakpointHandle()) {
        // A breakpoint with successors arms them instead of stopping.
        bool armed = false;
        // With B chained from A, a hit of A enables B and clears hit, and the run goes on until B
        // itself matches.
        for (BreakpointDescription* b : breakpoints) {
            if (b->chainedFrom == hit) {
                b->enabled = true;
                armed = true;
            }
        }
        if (armed)
            hit = nullptr;
    }
}

// True only for the Stop action, which leaves hit set so that the breakpoint can still be told
// after the run. The other actions are carried out here and clear hit.
bool SimulatedHMonitor::evaluateHit()
{
    if (!hit || hit == removedBreakpointHandle())
        return false;
    switch (hit->action) {
    case BreakpointDescription::Stop:
        return true;
    case BreakpointDescription::Trace:
        if (traceOn && (traceKind & TraceDataAccesses))
            record(lastAccessAddress, lastAccessValue);
        break;
    case BreakpointDescription::TraceOn:
        traceOn = true;
        break;
    case BreakpointDescription::TraceOff:
        traceOn = false;
        break;
    default:
        break;
    }
    hit = nullptr;
    return false;
}

// ---- Trace and counts

void SimulatedHMonitor::record(uint32_t address, uint32_t data)
{
    // A negative limit must not get past this test, as the casts to size_t below would make it
    // huge.
    if (traceLimit <= 0)
        return;
    // A full buffer either refuses new entries and keeps the start of the run, or drops the oldest
    // and keeps its end. The loop also copes with a limit lowered since the entries were made.
    if (trace.size() >= size_t(traceLimit)) {
        if (!traceWraps)
            return;
        while (trace.size() >= size_t(traceLimit))
            trace.pop_front();
    }
    trace.push_back({ address, data, cycles });
}

void SimulatedHMonitor::recordJump()
{
    if (traceOn && (traceKind & TraceJumps))
        record(currentPC, 0);
}

bool SimulatedHMonitor::nextTraceEntry(uint32_t* address, uint32_t* data, uint32_t* cycle)
{
    if (traceCursor >= trace.size())
        return false;
    const TraceEntry& e = trace[traceCursor++];
    if (address)
        *address = e.address;
    if (data)
        *data = e.data;
    if (cycle)
        *cycle = e.cycle;
    return true;
}

void SimulatedHMonitor::setExecutionCountRange(uint32_t base, uint32_t size)
{
    countBase = base;
    countSize = size;
    countPages.clear();
    // Rounded up to whole pages, in 64 bits because the sum can pass 32. The slots start as null
    // pointers, which stand for pages whose counts are all zero.
    countPages.resize((uint64_t(size) + countPageSize - 1) >> countPageBits);
}

void SimulatedHMonitor::resetExecutionCounts()
{
    // Freeing a page equals zeroing it, since nextExecutionCount() skips a missing one. The page
    // table keeps its size.
    for (std::unique_ptr<uint32_t[]>& page : countPages)
        page.reset();
}

bool SimulatedHMonitor::nextExecutionCount(uint32_t* address, uint32_t* count, uint32_t* extra)
{
    uint32_t value = 0;
    while (countCursor < countSize) {
        const std::unique_ptr<uint32_t[]>& page = countPages[countCursor >> countPageBits];
        if (!page) {
            // Setting the low bits and adding one leads to the next page from any point in this
            // one. If a page held 0x1000 counts, 0x1234 would become 0x1FFF and then 0x2000.
            countCursor = (countCursor | (countPageSize - 1)) + 1;
            continue;
        }
        value = page[countCursor & (countPageSize - 1)];
        if (value != 0)
            break;
        ++countCursor;
    }
    if (countCursor >= countSize)
        return false;
    if (address)
        *address = countBase + uint32_t(countCursor);
    if (count)
        *count = value;
    if (extra)
        *extra = 0;
    ++countCursor;
    return true;
}
