#include "debugger/ZelkDebugger.h"

#include "core/HException.h"
#include "debugger/DebugInformation.h"
#include "debugger/DebugMarkerType.h"
#include "debugger/Expression.h"
#include "debugger/ZelkBreakpoint.h"
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkObject.h"
#include "target/interfaces/HMonitor.h"

#include <algorithm>
#include <map>
#include <memory>

namespace {

// The low four bits of a section's flags give its type.
constexpr uint32_t sectionTypeMask = 0xF;
enum SectionType : uint32_t {
    untypedSection = 0,
    codeSection = 1,
    dataSection = 2,
    bssSection = 3,
    constSection = 4,
    absoluteSection = 5,
};

// The triggers a caller asks for: its numbers for read and write are the other way round
// from the record's.
constexpr int callerWriteTrigger = 1;
constexpr int callerReadTrigger = 2;

ZelkSection* sectionOfSymbol(ZelkSymbol* symbol)
{
    if (!symbol || !symbol->value)
        return nullptr;
    ZelkValue value;
    symbol->value->evaluate(value);
    return value.error ? nullptr : value.section;
}

// Sets the trigger (and for code the size) from the kind of memory the address lies in.
void triggerFromSection(BreakpointDescription& record, uint32_t& size, const ZelkSection* section)
{
    if (!section)
        return;
    switch (section->flags & sectionTypeMask) {
    case untypedSection:
    case codeSection:
    case absoluteSection:
        record.kind = BreakpointDescription::Execute;
        size = 1;
        break;
    case dataSection:
    case bssSection:
    case constSection:
        record.kind = BreakpointDescription::Write;
        break;
    default:
        break;
    }
}

template <class Map>
typename Map::iterator findByIdentity(Map& map, const DebuggerBreakpoint* handle)
{
    for (auto it = map.begin(); it != map.end(); ++it)
        if (it->second == handle)
            return it;
    return map.end();
}

using BreakpointMap = std::multimap<uint32_t, ZelkBreakpoint*>;

// Hands the handle's record to the target and enters the handle under the record's
// address, in the map of its trigger; null, with the handle gone, when the target refuses.
ZelkBreakpoint* enterHandle(std::unique_ptr<ZelkBreakpoint> handle, HMonitor* target,
    BreakpointMap& execute, BreakpointMap& access)
{
    if (!target || !target->addBreakpoint(&handle->record))
        return nullptr;
    BreakpointMap& map = handle->record.kind == BreakpointDescription::Execute ? execute : access;
    ZelkBreakpoint* entered = handle.release();
    map.emplace(entered->record.address, entered);
    return entered;
}

} // namespace

BreakpointDescription* ZelkDebugger::newTargetBreakpoint(const DebugContext& evaluationContext,
    const QString& expression, int size, bool autoTrigger, int trigger, int action, int count)
{
    lastSymbol = nullptr;
    // A context the breakpoint window kept from an earlier stop has its frame read as the
    // innermost one.
    setEvaluationContext(evaluationContext);

    std::shared_ptr<Expression> tree;
    try {
        tree = parseWholeExpression(expression);
    } catch (const ParserException&) {
        tree = nullptr;
    }
    if (!tree)
        throw HException("Invalid expression");

    DebugValue value;
    try {
        value = tree->evaluate();
    } catch (const ParserException& error) {
        throw HException(error.message.toStdString());
    }

    auto record = std::make_unique<BreakpointDescription>();
    uint32_t recordSize = size > 0 ? uint32_t(size) : 0;
    switch (value.kind()) {
    case DebugValue::signedKind:
    case DebugValue::unsignedKind:
        record->address = uint32_t(value.toUnsigned());
        if (recordSize == 0)
            recordSize = value.size();
        break;
    case DebugValue::markerKind: {
        auto* location = dynamic_cast<DebugMarkerType*>(value.marker());
        if (!location)
            throw HException("Expression has no address");
        switch (location->space) {
        case DebugMarkerType::registerSpace:
            record->address = uint32_t(location->address);
            record->registerBreakpoint = true;
            recordSize = uint32_t(registerSize(int(location->address)));
            break;
        case DebugMarkerType::constantSpace:
            record->address = uint32_t(location->address);
            break;
        default:
            // Every memory space addresses its bytes as the ordinary one does.
            record->address = uint32_t(location->address + location->offset);
            break;
        }
        if (recordSize == 0)
            recordSize = location->size;
        if (recordSize == 0)
            recordSize = 1;
        break;
    }
    default:
        throw HException("Expression has no address");
    }

    record->action = uint32_t(action);
    if (autoTrigger) {
        if (record->registerBreakpoint) {
            record->kind = BreakpointDescription::Write;
        } else {
            ZelkSection* section = sectionOfSymbol(lastSymbol);
            if (!section && debugInfo)
                section = debugInfo->sectionAt(record->address);
            triggerFromSection(*record, recordSize, section);
        }
    } else if (trigger == callerWriteTrigger) {
        record->kind = BreakpointDescription::Write;
    } else if (trigger == callerReadTrigger) {
        record->kind = BreakpointDescription::Read;
    } else {
        record->kind = BreakpointDescription::Execute;
    }
    record->size = recordSize;
    record->skipCount = uint32_t(count);
    return record.release();
}

DebuggerBreakpoint* ZelkDebugger::setAddressBreakpoint(const DebugContext& evaluationContext,
    const QString& expression, int size, bool inverse, bool autoTrigger, int trigger, int action,
    int count, bool, bool temporary)
{
    const std::unique_ptr<BreakpointDescription> record(newTargetBreakpoint(
        evaluationContext, expression, size, autoTrigger, trigger, action, count));
    record->outside = inverse;
    auto handle = std::make_unique<ZelkBreakpoint>();
    // The target keeps the address of the handle's own record, so the record is copied in
    // before the target sees it.
    handle->record = *record;
    handle->temporary = temporary;
    return enterHandle(std::move(handle), monitor(), executeBreakpoints, accessBreakpoints);
}

DebuggerBreakpoint* ZelkDebugger::setDataBreakpoint(const DebugContext& evaluationContext,
    const QString& expression, int size, uint32_t valueLow, uint32_t valueHigh, uint32_t maskLow,
    uint32_t maskHigh, bool autoTrigger, int trigger, int action, int comparison, int count)
{
    const std::unique_ptr<BreakpointDescription> record(newTargetBreakpoint(
        evaluationContext, expression, size, autoTrigger, trigger, action, count));
    auto handle = std::make_unique<ZelkBreakpoint>();
    handle->record = *record;
    handle->record.value = uint64_t(valueHigh) << 32 | valueLow;
    handle->record.mask = uint64_t(maskHigh) << 32 | maskLow;
    handle->record.compareValue = true;
    handle->record.condition = uint32_t(comparison);
    return enterHandle(std::move(handle), monitor(), executeBreakpoints, accessBreakpoints);
}

DebuggerBreakpoint* ZelkDebugger::setSourceBreakpoint(debugMode mode, void*, const QString& file,
    int line, bool temporary, bool useHardware, int action, int count)
{
    uint32_t address = 0;
    if (!addressOfPosition(mode, file, line, address))
        throw HException("No code for breakpoint");
    return setInternalBreakpoint(address, temporary, useHardware, action, count);
}

ZelkBreakpoint* ZelkDebugger::setInternalBreakpoint(
    uint32_t address, bool temporary, bool useHardware, int action, int count)
{
    auto existing = executeBreakpoints.find(address);
    if (existing != executeBreakpoints.end())
        return existing->second;
    auto handle = std::make_unique<ZelkBreakpoint>();
    handle->record.address = address;
    handle->record.useHardware = useHardware;
    handle->record.action = uint32_t(action);
    handle->record.skipCount = uint32_t(count);
    handle->temporary = temporary;
    return enterHandle(std::move(handle), monitor(), executeBreakpoints, accessBreakpoints);
}

void ZelkDebugger::deleteBreakpoint(DebuggerBreakpoint* breakpoint)
{
    // The handle is only compared, never followed, until a map is found to hold it: a
    // window may still keep one from before the last clearProgram.
    for (auto* map : { &executeBreakpoints, &accessBreakpoints }) {
        auto found = findByIdentity(*map, breakpoint);
        if (found == map->end())
            continue;
        ZelkBreakpoint* handle = found->second;
        HMonitor* m = monitor();
        if (m)
            m->removeBreakpoint(&handle->record);
        // A breakpoint chained after this one would keep a pointer to a freed record;
        // with its predecessor gone it stands on its own again.
        for (auto* other : { &executeBreakpoints, &accessBreakpoints })
            for (auto& [address, dependent] : *other)
                if (dependent->record.chainedFrom == &handle->record) {
                    dependent->record.chainedFrom = nullptr;
                    dependent->record.enabled = true;
                }
        map->erase(found);
        delete handle;
        return;
    }
}

void ZelkDebugger::chainBreakpoint(DebuggerBreakpoint* breakpoint, DebuggerBreakpoint* after)
{
    HMonitor* m = monitor();
    if (!m || !m->chainingSupported())
        throw HException("Chaining not supported");
    ZelkBreakpoint* handle = nullptr;
    ZelkBreakpoint* predecessor = nullptr;
    for (auto* map : { &executeBreakpoints, &accessBreakpoints }) {
        if (auto found = findByIdentity(*map, breakpoint); found != map->end())
            handle = found->second;
        if (auto found = findByIdentity(*map, after); after && found != map->end())
            predecessor = found->second;
    }
    // Handles that this debugger does not hold (stale ones among them) are left alone.
    if (!handle || (after && !predecessor) || handle == predecessor)
        return;
    if (!predecessor) {
        handle->record.enabled = true;
        handle->record.chainedFrom = nullptr;
    } else {
        handle->record.enabled = false;
        handle->record.chainedFrom = &predecessor->record;
    }
}

bool ZelkDebugger::findBreakpoint(
    debugMode mode, void*, const QString& file, int line, DebuggerBreakpoint*& found)
{
    found = nullptr;
    uint32_t address = 0;
    if (!addressOfPosition(mode, file, line, address))
        return false;
    const auto [first, last] = executeBreakpoints.equal_range(address);
    for (auto it = first; it != last; ++it) {
        if (!it->second->temporary) {
            found = it->second;
            break;
        }
    }
    return true;
}
