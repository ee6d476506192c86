/*
 * Decides where the output sections sit in memory and checks that they fit. Group texts become
 * SectionGroup entries, and resolveAddresses lays the sections of a group end to end, then walks
 * the output sections to give their items addresses. The two steps feed each other: the group loop
 * writes the start in a SectionRecord, the item walk reads it, and the next pass reads the item
 * addresses back through sectionEnd. Two other methods remove items, namely copies that close a
 * cycle and the blocks of false link conditions. checkLayout reads the addresses left by all this,
 * so it has to come after resolution.
 */
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkMSP430Insn.h"
#include "tools/linker/HLinker.h"

#include <algorithm>
#include <functional>
#include <map>
#include <cstdio>
#include <sstream>

namespace {

// Reads a number as "%x" does: leading blanks, an optional 0x, hexadecimal digits.
bool readHex(const std::string& text, uint32_t& value)
{
    unsigned int parsed = 0;
    // On failure the caller's value is left untouched, so a group keeps its default start or end.
    if (std::sscanf(text.c_str(), "%x", &parsed) != 1)
        return false;
    value = parsed;
    return true;
}

std::string lowerHex(uint32_t value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%x", value);
    return buffer;
}

std::vector<std::string> splitNames(const std::string& text)
{
    std::vector<std::string> names;
    std::stringstream stream(text);
    std::string name;
    while (std::getline(stream, name, ',')) {
        // Empty pieces are dropped, so "a,,b," gives just a and b.
        if (!name.empty())
            names.push_back(name);
    }
    return names;
}

uint32_t symbolValue(ZelkSymbol* symbol)
{
    // A missing symbol counts as 0, so a record with neither symbol has equal begin and end and
    // checkLayout passes over it as empty.
    if (!symbol)
        return 0;
    ZelkValue value;
    symbol->evaluate(value);
    return static_cast<uint32_t>(value.value);
}

} // namespace

// Takes text such as "text,data=4400-FFDF": the names text and data, start 0x4400, end 0xFFDF.
// Without a dash the end keeps the default of SectionGroup. The group is stored even after an
// error, with whatever could be read.
void HLinker::addGroup(const std::string& text)
{
    SectionGroup group;
    const size_t equals = text.find('=');
    const std::string names = text.substr(0, equals);
    if (equals == std::string::npos) {
        diagnostics.error("bad start address specified in " + names);
    } else {
        const std::string range = text.substr(equals + 1);
        const size_t dash = range.find('-');
        if (!readHex(range.substr(0, dash), group.start))
            diagnostics.error("bad start address specified in " + names);
        if (dash != std::string::npos && !readHex(range.substr(dash + 1), group.end))
            diagnostics.error("bad end specified in " + names);
    }
    for (const std::string& name : splitNames(names)) {
        // A section belongs to the first group that names it; a repeat is reported and left out,
        // so that two groups never both set its start.
        if (!groupedSections.insert(name).second) {
            diagnostics.error("section " + name + " allocated to more than one group");
            continue;
        }
        group.names.push_back(name);
    }
    groups.push_back(group);
}

void HLinker::breakInitCycles()
{
    // An item that copies a section takes that section's size as its own, so a section
    // that reaches itself through such items has no size at all: the items that close a
    // cycle are reported and dropped before anything is sized.
    std::map<const InternedString*, int> state; // 1 on the current path, 2 done
    // Depth-first walk over copies. If A copies B and B copies A, visiting A enters B, which finds
    // A still on the path and loses its item; A keeps its own. The recursion enters only sections
    // in state 0, so it never edits a list that an outer call is iterating.
    std::function<void(ZelkSection*)> visit = [&](ZelkSection* section) {
        state[section->name()] = 1;
        for (ZelkFragment* fragment : section->fragments) {
            for (auto it = fragment->items.begin(); it != fragment->items.end();) {
                auto* init = zelkCast<ZelkInitInsn>(*it);
                ZelkSection* source = init ? outputModule->findSection(init->sectionName) : nullptr;
                if (source && state[source->name()] == 1) {
                    diagnostics.error("section " + source->name()->str()
                        + " is initialised from itself");
                    it = fragment->items.erase(it);
                    continue;
                }
                if (source && state[source->name()] == 0)
                    visit(source);
                ++it;
            }
        }
        // Done is kept apart from on the path so that two sections may copy the same third one
        // without being taken for a cycle.
        state[section->name()] = 2;
    };
    for (const auto& [name, section] : outputModule->sections) {
        if (state[name] == 0)
            visit(section);
    }
}

void HLinker::resolveAddresses(bool repeat)
{
    beforeAddressResolution();
    int passes = 0;
    do {
        // The count is tested before the pass runs, so exactly maxAddressPasses passes are
        // allowed. Giving up still reaches afterAddressResolution.
        if (++passes > maxAddressPasses) {
            diagnostics.error("addresses do not settle after " + std::to_string(maxAddressPasses)
                + " address resolution passes");
            break;
        }
        progress("Run address resolution...");
        addressesChanged = false;
        beginAddressPass();
        for (const SectionGroup& group : groups) {
            uint32_t address = group.start;
            for (const std::string& text : group.names) {
                const InternedString* name = internName(text);
                if (!outputModule->findSection(name))
                    continue;
                SectionRecord& record = recordFor(name);
                if (record.start != address)
                    addressesChanged = true;
                record.start = address;
                record.placed = true;
                // The end comes from item addresses of the previous pass. With A at 0x4400 holding
                // 0x10 bytes whose items still have address 0, B first lands at 0x4400 too; the
                // walk below then moves A's items, and the next pass puts B at 0x4410. That change
                // of start calls for one more pass.
                address = sectionEnd(name);
            }
        }
        // Sections outside the groups are walked too, which is where an unplaced one gets its
        // warning.
        for (const auto& [name, section] : outputModule->sections)
            assignSectionAddresses(section, repeat, false);
        if (endAddressPass())
            addressesChanged = true;
    } while (repeat && addressesChanged);
    afterAddressResolution();
}

bool HLinker::assignSectionAddresses(
    ZelkSection* section, bool noteResizes, bool useNeededSize, ItemVisitor* visitor)
{
    linkContext.initSectionHook
        = [this](const InternedString* name) { return outputModule->findSection(name); };
    SectionRecord& record = recordFor(section->name());
    if (!record.placed) {
        diagnostics.warning("section " + (section->name() ? section->name()->str() : std::string())
            + " has not been placed; defaulting to zero");
        // Set so that later passes do not repeat the warning.
        record.placed = true;
    }
    int64_t address = record.start;
    bool moved = false;
    for (ZelkFragment* fragment : section->fragments) {
        PrefetchAhead prefetch(fragment->items);
        for (ZelkInsn* item : fragment->items) {
            prefetch.step();
            // The visitor runs before the address is updated, so it sees the one from the previous
            // walk.
            if (visitor)
                visitor->visit(fragment, item);
            const auto* origin = zelkCast<ZelkOriginInsn>(item);
            // An origin counts from the section start, not from the item before: start 0x4400 and
            // origin 0x20 give 0x4420.
            const auto at = static_cast<int32_t>(origin ? record.start + origin->origin : address);
            // The walk tells the section once, below, that its extent must be measured
            // again, rather than each item that moves.
            if (item->address != at) {
                moved = true;
                item->address = at;
            }
            const int32_t size = useNeededSize ? neededItemSize(item) : itemSize(item);
            // Counting on from the stored address makes the items after an origin follow it.
            address = static_cast<int64_t>(item->address) + size;
        }
    }
    section->extentKnown = false;
    // Relaxing waits until the whole section has its new addresses. It can change sizes after they
    // were used, so it is done only when the caller can run another pass.
    if (noteResizes) {
        for (ZelkFragment* fragment : section->fragments) {
            for (ZelkInsn* item : fragment->items) {
                if (item->relax())
                    addressesChanged = true;
            }
        }
    }
    return moved;
}

uint32_t HLinker::sectionEnd(const InternedString* name)
{
    // The start is sign-extended just as the item addresses are, so both compare correctly above
    // 0x7FFFFFFF. The maximum is taken over all items because an origin may step backwards,
    // leaving the last item short of the highest one. A section without items ends at its start.
    int64_t end = static_cast<int32_t>(recordFor(name).start);
    if (ZelkSection* section = outputModule->findSection(name)) {
        for (ZelkFragment* fragment : section->fragments) {
            PrefetchAhead prefetch(fragment->items);
            for (ZelkInsn* item : fragment->items) {
                prefetch.step();
                end = std::max<int64_t>(end, static_cast<int64_t>(item->address) + itemSize(item));
            }
        }
    }
    return static_cast<uint32_t>(end);
}

void HLinker::processLinkIf()
{
    enum class State { outside, dropping, keeping };
    for (const auto& [name, section] : outputModule->sections) {
        // The state carries over from fragment to fragment, so a block may span several, but it
        // starts afresh with each section.
        State state = State::outside;
        for (ZelkFragment* fragment : section->fragments) {
            for (auto it = fragment->items.begin(); it != fragment->items.end();) {
                ZelkInsn* item = *it;
                bool remove = false;
                switch (state) {
                case State::outside:
                    if (zelkCast<ZelkLinkIf>(item)) {
                        ZelkValue value;
                        if (item->operands[0])
                            item->operands[0]->evaluate(value);
                        else
                            value.error = true;
                        // Only a condition that evaluates to 0 without error drops its block; a
                        // missing operand or a failed evaluation keeps it.
                        state = !value.error && value.value == 0 ? State::dropping : State::keeping;
                        remove = true;
                    }
                    break;
                case State::dropping:
                    if (zelkCast<ZelkEndLinkIf>(item)) {
                        remove = true;
                        state = State::outside;
                    } else {
                        // Markers survive in a dropped block, so expressions that point at its
                        // labels still have an item to refer to.
                        remove = zelkCast<ZelkMarker>(item) == nullptr;
                    }
                    break;
                case State::keeping:
                    if (zelkCast<ZelkEndLinkIf>(item)) {
                        remove = true;
                        state = State::outside;
                    }
                    break;
                }
                it = remove ? fragment->items.erase(it) : std::next(it);
            }
        }
    }
}

bool HLinker::sectionsOverlap(
    uint32_t, uint32_t, uint32_t firstA, uint32_t lastA, uint32_t firstB, uint32_t lastB)
{
    // Both ranges include their last address: 0x4400-0x44FF and 0x4500-0x45FF do not overlap,
    // while sharing the single address 0x4500 would.
    return !(lastA < firstB) && !(lastB < firstA);
}

void HLinker::checkLayout()
{
    // Overflow and overlap always stop the link: a program that does not fit its memory
    // is never written, whatever the warning options say.
    for (const SectionGroup& group : groups) {
        for (const std::string& text : group.names) {
            ZelkSection* section = outputModule->findSection(internName(text));
            if (!section)
                continue;
            // The address walk clears extentKnown, so the extent is worked out here before size
            // and highest address are read.
            section->computeExtent();
            if (section->size() == 0 || section->highestAddress == -1)
                continue;
            const uint32_t highest = static_cast<uint32_t>(section->highestAddress);
            // The group end is itself usable: with end 0xFFDF, data ending at 0xFFDF fits and
            // 0xFFE0 is an error.
            if (highest > group.end)
                diagnostics.error(text + " overflows group--data ends at 0x" + lowerHex(highest)
                    + " and group ends at 0x" + lowerHex(group.end));
        }
    }
    // transferFragments ties begin symbols to markers only in a full link, so in a partial one
    // they cannot tell where a section starts.
    if (partialLink)
        return;
    const InternedString* absoluteName = internName(".abs");
    auto exempt = [absoluteName](const InternedString* name, const ZelkSection* section) {
        return name == absoluteName || (section->flags & 0xF) == 5;
    };
    for (auto a = outputModule->sections.begin(); a != outputModule->sections.end(); ++a) {
        if (exempt(a->first, a->second))
            continue;
        const SectionRecord& recordA = recordFor(a->first);
        const uint32_t firstA = symbolValue(recordA.beginSymbol);
        const uint32_t endA = symbolValue(recordA.endSymbol);
        if (firstA == endA)
            continue; // an empty section holds no address another could share
        // Starting after a compares each pair once.
        for (auto b = std::next(a); b != outputModule->sections.end(); ++b) {
            if (exempt(b->first, b->second))
                continue;
            const SectionRecord& recordB = recordFor(b->first);
            const uint32_t firstB = symbolValue(recordB.beginSymbol);
            const uint32_t endB = symbolValue(recordB.endSymbol);
            if (firstB == endB)
                continue;
            // The end symbol marks the address after the last byte, hence the minus one. Empty
            // sections had to be skipped first: with begin and end both 0, the subtraction would
            // wrap to 0xFFFFFFFF and overlap everything.
            if (sectionsOverlap(a->second->flags & 0xF, b->second->flags & 0xF, firstA, endA - 1,
                    firstB, endB - 1))
                diagnostics.error(a->first->str() + " and " + b->first->str() + " overlap");
        }
    }
}
