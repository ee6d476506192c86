#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkMSP430Insn.h"
#include "tools/linker/HLinker.h"
#include "tools/linker/MSP430Optimizer.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <vector>

namespace {

uint32_t sectionType(const ZelkSection* section)
{
    return section->flags & 0xF;
}

constexpr uint32_t codeType = 1;

bool isRootSection(const ZelkSection* section)
{
    return sectionType(section) == 5 || (section->flags & 0x10) != 0;
}

} // namespace

ZelkSymbol* HLinker::resolveDuplicate(ZelkSymbol* added, ZelkSymbol*)
{
    diagnostics.error("duplicate symbol '" + added->name()->str() + "'");
    throw LinkerExit { 10 };
}

void HLinker::collectPublics()
{
    for (ZelkModule* module : objectModules) {
        for (const auto& [name, symbol] : module->publics) {
            auto found = publics.find(name);
            if (found == publics.end())
                publics[name] = symbol;
            else
                found->second = resolveDuplicate(symbol, found->second);
        }
    }
    for (ZelkModule* module : libraryModules) {
        objectModules.push_back(module);
        for (const auto& [name, symbol] : module->publics)
            publics.emplace(name, symbol);
    }
}

void HLinker::createSectionSymbols(ZelkSection* section)
{
    const InternedString* name = section->name();
    if (!name || sectionRecords.count(name))
        return;
    SectionRecord& record = sectionRecords[name];
    record.beginSymbol = new ZelkSymbol(internName(beginPrefix + name->str()));
    record.endSymbol = new ZelkSymbol(internName(endPrefix + name->str()));
    for (ZelkSymbol* symbol : { record.beginSymbol, record.endSymbol }) {
        symbol->setValue(newConstExpr(0));
        publics[symbol->name()] = symbol;
    }
}

void HLinker::createStandardSymbols()
{
    for (ZelkModule* module : objectModules) {
        for (const auto& [name, section] : module->sections)
            createSectionSymbols(section);
    }
    for (const auto& [name, section] : outputModule->sections)
        createSectionSymbols(section);
}

ZelkSymbol* HLinker::findPublic(const InternedString* name)
{
    for (ZelkModule* module : objectModules) {
        auto found = module->publics.find(name);
        if (found != module->publics.end())
            return found->second;
    }
    return nullptr;
}

void HLinker::findEntrySymbol()
{
    hasRootSection = false;
    for (ZelkModule* module : objectModules) {
        for (const auto& [name, section] : module->sections)
            hasRootSection = hasRootSection || isRootSection(section);
    }
    if (!entryName.empty()) {
        entrySymbol = findPublic(internName(entryName));
        if (!entrySymbol) {
            diagnostics.error("can't find entry symbol '" + entryName + "'");
            throw LinkerExit { 10 };
        }
        return;
    }
    if (hasRootSection)
        return;
    entrySymbol = findPublic(internName("start"));
    if (!entrySymbol)
        entrySymbol = findPublic(internName("_main"));
    if (!entrySymbol) {
        diagnostics.error("can't find an entry symbol (start or _main)");
        throw LinkerExit { 10 };
    }
}

void HLinker::markReachable()
{
    linkContext.undefinedSymbolHook = [this](ZelkSymbol* symbol) { resolveReference(symbol); };
    linkContext.currentMarkLocus = nullptr;
    if (entrySymbol)
        entrySymbol->mark(1);
    for (ZelkModule* module : objectModules) {
        for (const auto& [name, section] : module->sections) {
            if (isRootSection(section))
                section->mark(1);
        }
    }
    for (const InternedString* name : keptSymbols) {
        if (ZelkSymbol* symbol = findPublic(name))
            symbol->mark(1);
        else
            diagnostics.warning("kept symbol '" + name->str() + "' not found in object files");
    }
    keepFragmentsRunInto();
}

namespace {

// Whether the code of a fragment runs on into the fragment after it: its last item is an
// instruction that does not end the flow, or it has no item of its own (its labels stand
// for what follows). Data and storage never run on.
bool runsOn(const ZelkFragment* fragment)
{
    for (auto it = fragment->items.rbegin(); it != fragment->items.rend(); ++it) {
        ZelkInsn* item = *it;
        if (zelkCast<ZelkMarker>(item) || zelkCast<ZelkAlignInsn>(item)
            || zelkCast<ZelkLinkIf>(item) || zelkCast<ZelkEndLinkIf>(item))
            continue;
        auto* insn = zelkCast<ZelkMSP430Insn>(item);
        return insn && !msp430::endsFlow(insn->opcode);
    }
    return true;
}

// The place an instruction sends control to by an address it carries: a jump's target, and
// the immediate of BR, BRA, CALL and CALLA. Null for any other instruction.
ZelkExpr* controlTarget(ZelkMSP430Insn* insn)
{
    const uint32_t opcode = insn->opcode;
    if (insn->isJump() && !insn->hasExtensionWord())
        return insn->sourceOperand();
    switch (opcode) {
    case msp430::branchImmediateWord:
    case msp430::callImmediateWord:
    case msp430::callaWord(3, msp430::pcRegister):
    case msp430::addressWord(msp430::movaImmediate, 0, msp430::pcRegister):
        return insn->sourceOperand();
    default:
        return nullptr;
    }
}

// The marker an address counts from, a label or the "$" of a statement, and the constant
// added to it. False for an address of any other shape.
bool markerAndOffset(ZelkExpr* expression, ZelkMarker*& marker, int64_t& offset, int depth = 0)
{
    // Addresses are written as a label and a constant; deeper trees are something else.
    constexpr int deepest = 32;
    if (!expression || depth > deepest)
        return false;
    if (auto* label = zelkCast<ZelkMarkerExpr>(expression)) {
        marker = label->marker;
        offset = 0;
        return marker != nullptr;
    }
    if (auto* reference = zelkCast<ZelkSymbolExpr>(expression))
        return reference->symbol
            && markerAndOffset(reference->symbol->value.get(), marker, offset, depth + 1);
    auto* binary = zelkCast<ZelkBinaryExpr>(expression);
    if (!binary || (binary->op != opAdd && binary->op != opSubtract))
        return false;
    if (auto* constant = zelkCast<ZelkConstExpr>(binary->right)) {
        if (!markerAndOffset(binary->left, marker, offset, depth + 1))
            return false;
        offset += binary->op == opAdd ? constant->value : -constant->value;
        return true;
    }
    auto* constant = zelkCast<ZelkConstExpr>(binary->left);
    if (binary->op != opAdd || !constant
        || !markerAndOffset(binary->right, marker, offset, depth + 1))
        return false;
    offset += constant->value;
    return true;
}

// Where the fragments of the sections lie against each other before the layout: each
// fragment's size and the offset of each of its markers, and the order of the fragments of a
// section, each worked out once when first asked.
class FragmentLayout {
public:
    // Keeps the fragments of the marker's section from the marker's own up to the one that
    // the offset from the marker lands in, when that is not the marker's own: a jump past
    // the end of its procedure lands in what follows only while all of it stays.
    void keepFragmentsUpTo(ZelkMarker* marker, int64_t offset)
    {
        ZelkFragment* own = marker->fragment;
        if (!own || !own->section)
            return;
        const Sizes& sizes = sizesOf(own);
        auto at = sizes.markers.find(marker);
        if (at == sizes.markers.end())
            return;
        const int64_t target = at->second + offset;
        if (target >= 0 && target < sizes.size)
            return;
        const std::vector<ZelkFragment*>& order = orderOf(own->section);
        const auto position
            = static_cast<size_t>(std::find(order.begin(), order.end(), own) - order.begin());
        if (target >= sizes.size) {
            int64_t beyond = target - sizes.size;
            for (size_t i = position + 1; i < order.size(); ++i) {
                order[i]->mark(1);
                const int64_t size = sizesOf(order[i]).size;
                if (beyond < size)
                    break;
                beyond -= size;
            }
        } else {
            int64_t before = -target;
            for (size_t i = position; i-- > 0;) {
                order[i]->mark(1);
                const int64_t size = sizesOf(order[i]).size;
                if (before <= size)
                    break;
                before -= size;
            }
        }
    }

private:
    struct Sizes {
        int64_t size = 0;
        std::unordered_map<const ZelkMarker*, int64_t> markers;
    };

    const Sizes& sizesOf(ZelkFragment* fragment)
    {
        auto [at, added] = sizes.try_emplace(fragment);
        if (added) {
            for (ZelkInsn* item : fragment->items) {
                if (auto* marker = zelkCast<ZelkMarker>(item)) {
                    at->second.markers.emplace(marker, at->second.size);
                    continue;
                }
                // An .INIT item's size is that of a section the link has not made yet.
                if (!zelkCast<ZelkInitInsn>(item))
                    at->second.size += std::max<int32_t>(itemSize(item), 0);
            }
        }
        return at->second;
    }

    const std::vector<ZelkFragment*>& orderOf(ZelkSection* section)
    {
        auto [at, added] = orders.try_emplace(section);
        if (added)
            at->second.assign(section->fragments.begin(), section->fragments.end());
        return at->second;
    }

    std::unordered_map<const ZelkFragment*, Sizes> sizes;
    std::unordered_map<const ZelkSection*, std::vector<ZelkFragment*>> orders;
};

} // namespace

void HLinker::keepFragmentsRunInto()
{
    // Marking a fragment marks what its code refers to, which may keep a fragment that
    // another one runs or jumps into: the walk repeats until it keeps nothing more.
    FragmentLayout layout;
    auto keptCount = [this] {
        size_t count = 0;
        for (ZelkModule* module : objectModules) {
            for (const auto& [name, section] : module->sections) {
                for (const ZelkFragment* fragment : section->fragments)
                    count += fragment->markValue ? 1 : 0;
            }
        }
        return count;
    };
    for (size_t kept = keptCount();;) {
        for (ZelkModule* module : objectModules) {
            for (const auto& [name, section] : module->sections) {
                ZelkFragment* previous = nullptr;
                for (ZelkFragment* fragment : section->fragments) {
                    if (previous && previous->markValue && !fragment->markValue && runsOn(previous))
                        fragment->mark(1);
                    previous = fragment;
                }
                for (ZelkFragment* fragment : section->fragments) {
                    if (!fragment->markValue)
                        continue;
                    for (ZelkInsn* item : fragment->items) {
                        ZelkMarker* marker = zelkCast<ZelkMarker>(item);
                        // The labels of what is kept stay known by their names: in the
                        // map, in the executable's public table, to the listing and the
                        // debugger.
                        if (marker && marker->definingSymbol) {
                            marker->definingSymbol->mark(1);
                            continue;
                        }
                        auto* insn = zelkCast<ZelkMSP430Insn>(item);
                        int64_t offset = 0;
                        if (insn && markerAndOffset(controlTarget(insn), marker, offset))
                            layout.keepFragmentsUpTo(marker, offset);
                    }
                }
            }
        }
        const size_t now = keptCount();
        if (now == kept)
            break;
        kept = now;
    }
}

void HLinker::requireReachedCode()
{
    // Only the object files' code counts as given: the code of an archive member that
    // nothing uses is dropped as it should be.
    const std::set<const ZelkModule*> members(libraryModules.begin(), libraryModules.end());
    bool hasCode = false;
    ZelkSection* kept = nullptr;
    for (const ZelkModule* module : objectModules) {
        const bool member = members.count(module) != 0;
        for (const auto& [name, section] : module->sections) {
            if (!kept && isRootSection(section))
                kept = section;
            if (sectionType(section) != codeType)
                continue;
            for (const ZelkFragment* fragment : section->fragments) {
                if (fragment->markValue)
                    return;
                hasCode = hasCode || (!member && !fragment->items.empty());
            }
        }
    }
    if (!hasCode)
        return;
    if (entrySymbol) {
        diagnostics.error("no code linked: the entry symbol '" + entrySymbol->name()->str()
            + "' reaches no code section, so every code section was dropped");
        return;
    }
    const std::string keptName = kept && kept->name() ? kept->name()->str() : std::string();
    diagnostics.error("no code linked: no entry symbol reaches a code section, so every code "
                      "section was dropped; the kept section '"
        + keptName + "' stops the search for 'start' or '_main' (name the entry with -e)");
}

void HLinker::markAllForPartialLink()
{
    linkContext.undefinedSymbolHook = [this](ZelkSymbol* symbol) { adoptPublicValue(symbol); };
    for (ZelkModule* module : objectModules) {
        for (ZelkSymbol* symbol : module->allSymbols)
            symbol->mark(1);
    }
}

void HLinker::resolveReference(ZelkSymbol* symbol)
{
    const InternedString* name = symbol->name();
    auto found = publics.find(name);
    // A public that is itself without value defines nothing.
    if (found != publics.end() && found->second != symbol) {
        symbol->setValue(new ZelkSymbolExpr(found->second));
        return;
    }
    if (!name || reportedUndefined.count(name))
        return;
    const std::string text = "undefined symbol '" + name->str() + "'";
    if (linkContext.currentMarkLocus)
        diagnostics.locatedError(linkContext.currentMarkLocus, text);
    else
        diagnostics.error(text);
    reportedUndefined.insert(name);
}

void HLinker::adoptPublicValue(ZelkSymbol* symbol)
{
    auto found = publics.find(symbol->name());
    if (found != publics.end() && found->second != symbol)
        symbol->setValue(found->second->value);
}

void HLinker::transferFragments()
{
    for (ZelkModule* module : objectModules) {
        for (const auto& [name, section] : module->sections) {
            for (ZelkFragment* fragment : section->fragments) {
                if (!fragment->markValue)
                    continue;
                ZelkSection* output = outputModule->findSection(name);
                if (!output) {
                    output = outputModule->newSection(name);
                    if (sectionType(section) != 0)
                        output->flags = sectionType(section);
                    if (!partialLink) {
                        SectionRecord& record = recordFor(name);
                        if (!record.beginSymbol)
                            createSectionSymbols(output);
                        auto* marker = new ZelkMarker;
                        marker->objectName = record.beginSymbol->name();
                        marker->definingSymbol = record.beginSymbol;
                        output->addInsn(marker);
                        record.beginSymbol->setValue(new ZelkMarkerExpr(marker));
                        record.beginMarker = marker;
                    }
                } else if (sectionType(section) != 0 && sectionType(output) != 0
                    && sectionType(section) != sectionType(output)) {
                    diagnostics.error("section flags mismatch for section '"
                        + (name ? name->str() : std::string()) + "'");
                }
                if (partialLink)
                    output->newFragment();
                if (propagateDebugInfo)
                    output->addInsn(new ZelkResetLocusInsn);
                if (!output->currentFragment)
                    output->newFragment();
                ZelkFragment* target = output->currentFragment;
                // The lists live in different pools, so the items move one by one.
                for (ZelkInsn* item : fragment->items) {
                    target->items.push_back(item);
                    item->fragment = target;
                }
                fragment->items.clear();
            }
        }
    }
}

void HLinker::generateSectionSymbols()
{
    for (const auto& [name, section] : outputModule->sections) {
        SectionRecord& record = recordFor(name);
        if (!record.endSymbol)
            createSectionSymbols(section);
        auto* marker = new ZelkMarker;
        marker->objectName = record.endSymbol->name();
        marker->definingSymbol = record.endSymbol;
        section->addInsn(marker);
        record.endSymbol->setValue(new ZelkMarkerExpr(marker));
        record.endMarker = marker;
    }
}

void HLinker::transferPublics()
{
    for (const auto& [name, symbol] : publics) {
        if (symbol->markValue)
            outputModule->publics[name] = symbol;
    }
}

void HLinker::transferAttributes()
{
    for (ZelkModule* module : objectModules) {
        for (const auto& [name, value] : module->attributes)
            outputModule->setAttribute(name, value);
    }
    outputModule->attributes.erase(internName("codeletid"));
    for (const auto& [name, value] : attributes)
        outputModule->setAttribute(name, value);
}
