#include "tools/linker/HOptimizer.h"

#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkInsn.h"
#include "tools/linker/HLinker.h"
#include "tools/linker/OpenTable.h"
#include "tools/linker/SuffixIndex.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <numeric>
#include <set>
#include <unordered_map>

// The passes of the schedule. Every instruction-set question goes to the hooks; what the
// passes decide themselves is where code may be moved, dropped or retargeted without
// changing what the program does.

namespace {

ZelkProcessorInsn* asInsn(ZelkInsn* item)
{
    return zelkCast<ZelkProcessorInsn>(item);
}

ZelkMarker* asMarker(ZelkInsn* item)
{
    return zelkCast<ZelkMarker>(item);
}

bool hasValue(ZelkExpr* expression, int64_t& value)
{
    if (!expression)
        return false;
    ZelkValue result;
    expression->evaluate(result);
    value = result.value;
    return !result.error;
}

bool sameValue(ZelkExpr* a, ZelkExpr* b)
{
    int64_t va = 0;
    int64_t vb = 0;
    return hasValue(a, va) && hasValue(b, vb) && va == vb;
}

// An item after which nothing would sit where it did: moving such code is never safe.
bool fixesPlace(ZelkInsn* item)
{
    return zelkCast<ZelkOriginInsn>(item) != nullptr;
}

// The instruction vector of the comparing passes: the fragment's processor instructions in
// list order with their positions, and an absent entry for each item that breaks a run.
struct InsnVector {
    std::vector<ZelkProcessorInsn*> insns;
    std::vector<ItemList::iterator> positions;

    void add(ZelkProcessorInsn* insn, ItemList::iterator position)
    {
        insns.push_back(insn);
        positions.push_back(position);
    }
    ZelkProcessorInsn* at(int64_t index) const
    {
        return index >= 0 && index < static_cast<int64_t>(insns.size()) ? insns[index] : nullptr;
    }
};

// Entries of a jump table stand for themselves: they keep their sizes and places. The
// walk also shows the caller each instruction (entries too) with its index, and each
// marker, so that a pass finds what it looks for without walking the items again.
template <typename OnInsn, typename OnMarker>
InsnVector buildVector(ItemList& items, bool leadingAbsent,
    const std::unordered_set<ZelkInsn*>& table, OnInsn&& onInsn, OnMarker&& onMarker)
{
    // Written in place and cut to length after, as the walk is the pass's main cost.
    InsnVector vector;
    vector.insns.resize(items.size() + 1);
    vector.positions.resize(items.size() + 1, items.end());
    ZelkProcessorInsn** insns = vector.insns.data();
    ItemList::iterator* positions = vector.positions.data();
    size_t n = leadingAbsent ? 1 : 0;
    const bool anyEntry = !table.empty();
    PrefetchAhead prefetch(items);
    for (auto it = items.begin(); it != items.end(); ++it) {
        prefetch.step();
        ZelkInsn* item = *it;
        if (auto* insn = asInsn(item)) {
            const bool entry = anyEntry && table.count(insn);
            onInsn(insn, static_cast<int64_t>(n), entry);
            if (!entry) {
                insns[n] = insn;
                positions[n] = it;
            }
            ++n;
        } else if (auto* marker = asMarker(item)) {
            onMarker(marker);
        } else {
            // Data, space, alignment and origin items: the instruction comparisons never
            // run across one, because the two copies would not be the same code.
            ++n;
        }
    }
    vector.insns.resize(n);
    vector.positions.resize(n);
    return vector;
}

// The marker right before a position, or a new one put there.
ZelkMarker* labelAt(ItemList& items, ItemList::iterator position, ZelkFragment* owner)
{
    if (position != items.begin()) {
        if (auto* marker = asMarker(*std::prev(position)))
            return marker;
    }
    auto* marker = new ZelkMarker;
    marker->fragment = owner;
    marker->madeByOptimizer = true;
    items.insert(position, marker);
    return marker;
}

// Largest first, entries of one size in the order they came: a counting sort where the sizes
// lie close together, as they do, since there can be very many.
template <typename Entry> void sortLargestFirst(std::vector<Entry>& entries)
{
    if (entries.empty())
        return;
    const auto [smallest, largest] = std::minmax_element(entries.begin(), entries.end(),
        [](const Entry& x, const Entry& y) { return x.size < y.size; });
    const int64_t spread = largest->size - smallest->size;
    if (spread >= 65536) {
        std::stable_sort(entries.begin(), entries.end(),
            [](const Entry& x, const Entry& y) { return x.size > y.size; });
        return;
    }
    const int64_t top = largest->size;
    std::vector<size_t> place(static_cast<size_t>(spread) + 2);
    for (const Entry& e : entries)
        ++place[static_cast<size_t>(top - e.size) + 1];
    for (size_t k = 1; k < place.size(); ++k)
        place[k] += place[k - 1];
    std::vector<Entry> sorted(entries.size());
    for (const Entry& e : entries)
        sorted[place[static_cast<size_t>(top - e.size)]++] = e;
    entries.swap(sorted);
}

// Markers to numbers, for the passes that look up the target of every jump.
struct MarkerHash {
    size_t operator()(const ZelkMarker* marker) const
    {
        return static_cast<size_t>(
            (reinterpret_cast<uintptr_t>(marker) >> 3) * 0x9E3779B97F4A7C15ull);
    }
};
template <typename Value> using MarkerTable = OpenTable<const ZelkMarker*, Value, MarkerHash>;

} // namespace

std::unordered_set<ZelkInsn*> HOptimizer::jumpTableEntries(ItemList& items)
{
    TableScan scan;
    PrefetchAhead prefetch(items);
    for (ZelkInsn* item : items) {
        prefetch.step();
        scanForTable(scan, item);
    }
    return std::move(scan.entries);
}

void HOptimizer::scanForTable(TableScan& scan, ZelkInsn* item)
{
    ZelkProcessorInsn* insn = asInsn(item);
    if (!insn) {
        // Source positions do not end a table; a label or data does.
        if (!zelkCast<ZelkLocus>(item) && !zelkCast<ZelkFilename>(item))
            scan.inTable = false;
        return;
    }
    if (scan.inTable)
        scan.entries.insert(insn);
    // A branch that is neither a direct jump nor sure to leave: the program counter is
    // computed from itself, as in an addition to PC in front of a table of jumps.
    if (isBranch(insn) && !isDirectJump(insn) && !isUnconditionalBranch(insn))
        scan.inTable = true;
}

int32_t HOptimizer::relaxAlignConstraints(ItemList& items)
{
    // An alignment is redundant only when the one in force already gives it and nothing
    // since could have moved off it: every size in between is a multiple of it. Removing
    // a stricter one (a table aligned to 256 after code aligned to 2) would misplace
    // what it aligns.
    bool seen = false;
    uint32_t inForce = 0;
    uint32_t sizes = 0; // the greatest common divisor of the sizes since, 0 for none
    int32_t count = 0;
    PrefetchAhead prefetch(items);
    for (auto it = items.begin(); it != items.end();) {
        prefetch.step();
        ZelkInsn* item = *it;
        if (auto* align = zelkCast<ZelkAlignInsn>(item)) {
            const uint32_t a = align->alignment;
            const bool given
                = a <= 1 || (inForce % a == 0 && inForce != 0 && (sizes == 0 || sizes % a == 0));
            if (seen && given) {
                it = items.erase(it);
                ++count;
                continue;
            }
            seen = true;
            inForce = a;
            sizes = 0;
        } else if (ZelkProcessorInsn* insn = asInsn(item)) {
            // An instruction's size is asked only where it can count: while an alignment
            // is in force (the test above reads the sizes only then, and the next
            // alignment starts them afresh) and the sizes since still share a divisor
            // above 1 (which no further size can bring back).
            if (inForce != 0 && sizes != 1) {
                const int32_t size = insn->byteCount();
                if (size != 0)
                    sizes = std::gcd(sizes, static_cast<uint32_t>(size));
            }
        } else if (!asMarker(item) && item->byteCount() != 0) {
            // A label has no bytes; anything else with bytes may leave the alignment.
            seen = false;
        }
        ++it;
    }
    return count;
}

const std::unordered_set<ZelkInsn*>& HOptimizer::tableOf(
    ItemList& items, std::unordered_set<ZelkInsn*>& found)
{
    if (tableItems == &items)
        return tableEntries;
    found = jumpTableEntries(items);
    return found;
}

int32_t HOptimizer::jumpStraightening(ItemList& items)
{
    std::unordered_set<ZelkInsn*> entries;
    const std::unordered_set<ZelkInsn*>& table = tableOf(items, entries);
    int32_t count = 0;
    PrefetchAhead prefetch(items);
    for (auto it = items.begin(); it != items.end();) {
        prefetch.step();
        ZelkProcessorInsn* p = asInsn(*it);
        if (!p || !isReversibleDirectJump(p)) {
            ++it;
            continue;
        }
        auto q = std::next(it);
        if (q == items.end())
            return count;
        auto r = std::next(q);
        if (r == items.end())
            return count;
        ZelkProcessorInsn* jump = asInsn(*q);
        ZelkMarker* label = asMarker(*r);
        // The target is looked up last, only for a jump over a jump: most jumps are not.
        ZelkMarkerExpr* target = jump && label && isUnconditionalDirectJump(jump)
            ? jumpTargetMarker(p->operands[0])
            : nullptr;
        // Inside a table every entry keeps its size and place.
        if (target && target->marker == label && !table.count(p)) {
            reverseJump(p);
            p->operands[0] = jump->operands[0];
            classifyInsn(p);
            prefetch.erasing(q);
            items.erase(q);
            ++count;
            // The label is passed over.
            prefetch.step();
            it = std::next(r);
        } else {
            ++it;
        }
    }
    return count;
}

int32_t HOptimizer::deadCodeElimination(ItemList& items)
{
    std::unordered_set<ZelkInsn*> entries;
    const std::unordered_set<ZelkInsn*>& table = tableOf(items, entries);
    int32_t count = 0;
    PrefetchAhead prefetch(items);
    for (auto it = items.begin(); it != items.end();) {
        prefetch.step();
        ZelkProcessorInsn* p = asInsn(*it);
        // The entries of a jump table are reached through the computed branch in front.
        if (!p || !isUnconditionalBranch(p) || table.count(p)) {
            ++it;
            continue;
        }
        auto next = std::next(it);
        while (next != items.end() && asInsn(*next)) {
            prefetch.erasing(next);
            next = items.erase(next);
            ++count;
        }
        // Only a jump to a label right after it goes: no label there, no need to look up
        // its target.
        if (next != items.end() && asMarker(*next) && isUnconditionalDirectJump(p)) {
            if (ZelkMarkerExpr* target = jumpTargetMarker(p->operands[0])) {
                bool toNext = false;
                for (auto m = next; m != items.end() && asMarker(*m); ++m) {
                    if (*m == target->marker)
                        toNext = true;
                }
                if (toNext) {
                    it = items.erase(it);
                    ++count;
                    continue;
                }
            }
        }
        ++it;
    }
    return count;
}

int32_t HOptimizer::subroutineFlattening(ItemList& items)
{
    int32_t count = 0;
    for (auto it = items.begin(); it != items.end(); ++it) {
        ZelkProcessorInsn* p = asInsn(*it);
        if (!p || !isDirectCall(p) || isPinned(p))
            continue;
        auto q = std::next(it);
        while (q != items.end() && asMarker(*q))
            ++q;
        if (q == items.end())
            continue;
        ZelkProcessorInsn* ret = asInsn(*q);
        if (!ret || !isReturn(ret))
            continue;
        ZelkProcessorInsn* jump = makeJump(p->operands[0]);
        adoptNewInsn(jump);
        jump->locus = p->locus;
        *it = jump;
        ++count;
    }
    return count;
}

// The pass asks every jump and call in the first run of a pass loop; each later run of the
// loop asks only those that changed or compared two targets' values (which move with the
// addresses) in the run before: no other answer can change. An answer rests on the first
// instruction of the block the jump leads to. A jump or call that leads to an unconditional
// jump changes, or compares the values, unless that jump goes round a ring or to its own
// block, and such a jump never changes; no other first instruction becomes an unconditional
// jump, or stops or starts being an unconditional branch. Nothing but the pass changes the
// list between the runs of a loop, and it changes only jumps and calls.
struct HOptimizer::ThreadingState {
    const ItemList* items = nullptr;
    int32_t run = 0;
    // Per block (block 0 stands for none): what a jump to the block's labels executes
    // first, an instruction only when nothing with bytes comes before it.
    std::vector<ZelkProcessorInsn*> firstInsns;
    MarkerTable<size_t> blockOf;
    // The jumps and then the calls, each in list order: the order the pass asks them in.
    std::vector<ZelkProcessorInsn*> asked;
    size_t jumpCount = 0;
    // The entries of `asked` the next run asks, in that order.
    std::vector<uint32_t> again;
    std::vector<int8_t> ringAhead;
};

int32_t HOptimizer::jumpThreading(ItemList& items)
{
    auto slot = std::find_if(threadingStates.begin(), threadingStates.end(),
        [&items](const std::shared_ptr<ThreadingState>& kept) { return kept->items == &items; });
    std::shared_ptr<ThreadingState> kept = slot == threadingStates.end() ? nullptr : *slot;
    bool again = kept && passLoopRun != 0 && kept->run + 1 == passLoopRun;
    if (again) {
        // An instruction that changed may have left its list (a jump that became a return)
        // or, in the run after, belong in the other one: the run then starts over.
        std::vector<uint32_t> stay;
        for (uint32_t entry : kept->again) {
            ZelkProcessorInsn* insn = kept->asked[entry];
            const bool jump = isDirectJump(insn);
            const bool call = !jump && isDirectCall(insn);
            if (entry < kept->jumpCount ? jump : call)
                stay.push_back(entry);
            else if (jump || call)
                again = false;
        }
        kept->again.swap(stay);
    }
    if (!again) {
        if (slot != threadingStates.end())
            threadingStates.erase(slot);
        kept = std::make_shared<ThreadingState>();
        kept->items = &items;
    }
    ThreadingState& state = *kept;
    std::vector<ZelkProcessorInsn*>& firstInsns = state.firstInsns;
    if (!again) {
        firstInsns.assign(1, nullptr);
        // The labels with their blocks and the instructions, in list order: what is asked
        // of them waits until some block is found that a jump can be threaded through.
        std::vector<std::pair<const ZelkMarker*, size_t>> labels;
        std::vector<ZelkProcessorInsn*> insns;
        insns.reserve(items.size());
        PrefetchAhead prefetch(items);
        for (auto it = items.begin(); it != items.end();) {
            firstInsns.push_back(nullptr);
            const size_t k = firstInsns.size() - 1;
            bool looking = true;
            auto see = [&](ZelkInsn* item) {
                if (!looking || asMarker(item))
                    return;
                if (ZelkProcessorInsn* insn = asInsn(item)) {
                    firstInsns[k] = insn;
                    looking = false;
                } else if (item->byteCount() != 0 || fixesPlace(item)
                    || zelkCast<ZelkAlignInsn>(item)) {
                    looking = false;
                }
            };
            while (it != items.end() && asMarker(*it)) {
                labels.emplace_back(asMarker(*it), k);
                ++it;
                prefetch.step();
            }
            while (it != items.end() && !asMarker(*it)) {
                if (ZelkProcessorInsn* insn = asInsn(*it))
                    insns.push_back(insn);
                see(*it);
                ++it;
                prefetch.step();
                if (it != items.end() && zelkCast<ZelkAlignInsn>(*it))
                    break;
            }
        }
        // A jump or call changes only where the block it leads to begins with an
        // unconditional branch (below, first is one in every branch that changes
        // something), and nothing changes before one does: without such a block the pass
        // has nothing to do.
        bool anyBranchFirst = false;
        for (size_t b = 1; b < firstInsns.size() && !anyBranchFirst; ++b) {
            ZelkProcessorInsn* first = firstInsns[b];
            anyBranchFirst
                = first && (isUnconditionalDirectJump(first) || isUnconditionalBranch(first));
        }
        if (!anyBranchFirst)
            return 0;
        state.blockOf.reserve(labels.size());
        for (const auto& [marker, k] : labels)
            state.blockOf[marker] = k;
        std::vector<ZelkProcessorInsn*> calls;
        for (ZelkProcessorInsn* insn : insns) {
            if (isDirectJump(insn))
                state.asked.push_back(insn);
            else if (isDirectCall(insn))
                calls.push_back(insn);
        }
        state.jumpCount = state.asked.size();
        state.asked.insert(state.asked.end(), calls.begin(), calls.end());
        if (passLoopRun != 0)
            threadingStates.push_back(kept);
    }
    state.run = passLoopRun;
    auto targetBlock = [&state](ZelkProcessorInsn* insn) -> size_t {
        ZelkMarkerExpr* target = jumpTargetMarker(insn->operands[0]);
        if (!target)
            return 0;
        const size_t* found = state.blockOf.find(target->marker);
        return found ? *found : 0;
    };
    // Following a ring of jumps would go round for ever; a block that jumps to itself
    // ends a chain instead. What a chain leads to is kept per block: a jump is retargeted
    // only along a chain that ends, one step on, so no chain that ended starts to go round
    // and none that went round ends.
    std::vector<int8_t>& ringAhead = state.ringAhead;
    ringAhead.assign(firstInsns.size(), -1);
    std::vector<size_t> path;
    auto leadsIntoRing = [&](size_t start) {
        bool ring = false;
        path.clear();
        for (size_t current = start;;) {
            if (ringAhead[current] >= 0) {
                ring = ringAhead[current] == 1;
                break;
            }
            if (ringAhead[current] == -2) {
                ring = true;
                break;
            }
            ringAhead[current] = -2;
            path.push_back(current);
            ZelkProcessorInsn* first = firstInsns[current];
            if (!first || !isUnconditionalDirectJump(first))
                break;
            const size_t next = targetBlock(first);
            if (next == 0 || next == current)
                break;
            current = next;
        }
        for (size_t block : path)
            ringAhead[block] = ring ? 1 : 0;
        return ring;
    };
    std::unordered_set<ZelkInsn*> entries;
    const std::unordered_set<ZelkInsn*>& table = tableOf(items, entries);

    std::vector<uint32_t> askNext;
    int32_t count = 0;
    auto ask = [&](uint32_t entry) {
        ZelkProcessorInsn* insn = state.asked[entry];
        const bool isJump = entry < state.jumpCount;
        if (!isJump && isPinned(insn))
            return;
        const size_t b = targetBlock(insn);
        if (b == 0)
            return;
        ZelkProcessorInsn* first = firstInsns[b];
        if (!first)
            return;
        if (isUnconditionalDirectJump(first)) {
            if (insn->operands[0] == first->operands[0] || leadsIntoRing(b))
                return;
            askNext.push_back(entry);
            if (sameValue(insn->operands[0], first->operands[0]))
                return;
            insn->operands[0] = first->operands[0];
            ++count;
        } else if (isJump && isUnconditionalDirectJump(insn) && isUnconditionalBranch(first)
            && !table.count(insn)) {
            insn->opcode = first->opcode;
            insn->operands[0] = first->operands[0];
            insn->operands[1] = first->operands[1];
            classifyInsn(insn);
            askNext.push_back(entry);
            ++count;
        }
    };
    if (again) {
        for (uint32_t entry : state.again)
            ask(entry);
    } else {
        for (uint32_t entry = 0; entry < state.asked.size(); ++entry)
            ask(entry);
    }
    state.again.swap(askNext);
    return count;
}

int32_t HOptimizer::jumpChaining(ItemList& items)
{
    std::vector<ZelkProcessorInsn*> jumps;
    // Where each jump stands, so that a label goes before it without a search.
    std::vector<ItemList::iterator> places;
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (ZelkProcessorInsn* insn = asInsn(*it); insn && isDirectJump(insn)) {
            jumps.push_back(insn);
            places.push_back(it);
        }
    }
    // The jumps by the value their target has now, each group in list order. A target that
    // does not evaluate is no address to compare with another, and is in no group.
    std::unordered_map<int64_t, std::set<size_t>> byTarget;
    for (size_t n = 0; n < jumps.size(); ++n) {
        int64_t target = 0;
        if (hasValue(jumps[n]->operands[0], target))
            byTarget[target].insert(n);
    }
    int32_t count = 0;
    for (size_t n = 0; n < jumps.size(); ++n) {
        ZelkProcessorInsn* jump = jumps[n];
        int64_t target = 0;
        if (!hasValue(jump->operands[0], target))
            continue;
        if (jumpSize(jump->address, static_cast<int32_t>(target)) <= 2)
            continue;
        for (size_t k : byTarget[target]) {
            ZelkProcessorInsn* other = jumps[k];
            if (other == jump)
                continue;
            if (other->opcode != jump->opcode && !isUnconditionalDirectJump(other))
                continue;
            if (jumpSize(jump->address, other->address) > 2)
                continue;
            ZelkMarker* label = labelAt(items, places[k], currentFragment);
            jump->operands[0] = new ZelkMarkerExpr(label);
            byTarget[target].erase(n);
            int64_t now = 0;
            if (hasValue(jump->operands[0], now))
                byTarget[now].insert(n);
            ++count;
            break;
        }
    }
    return count;
}

namespace {

struct MergeCandidate {
    int64_t start;
    int64_t end;
    int64_t keptStart;
    int64_t score;
};

// The ends of runs sorted by the code read backward from each, with what neighbours share,
// and per end how far back its instructions stay mergeable.
struct TailOrder {
    std::vector<int32_t> order;
    std::vector<int32_t> place;
    std::vector<int32_t> reach;
    SharedPrefixes prefixes;
};

using ClassHook = std::function<bool(
    const std::vector<ZelkProcessorInsn*>&, std::vector<int32_t>&, std::vector<char>&)>;

// Reads backward from each end until an absent entry or below lowest, comparing by class
// numbers. Numbers are taken only for the instructions near the ends, each end's reach
// widening while its shared run with a neighbour meets the edge of what was numbered: then
// every shared run is what the whole code gives. False when the processor gives no numbers.
bool orderTails(const std::vector<ZelkProcessorInsn*>& insns, const std::vector<int32_t>& ends,
    int64_t lowest, const ClassHook& classify, TailOrder& result)
{
    std::vector<int64_t> widths(ends.size(), 8);
    std::vector<int32_t> symbols(insns.size(), -1);
    std::vector<char> numbered(insns.size(), 0);
    std::vector<char> mergeableAt(insns.size(), 0);
    std::vector<int32_t> positions;
    std::vector<ZelkProcessorInsn*> near;
    std::vector<int32_t> classes;
    std::vector<char> mergeable;
    for (;;) {
        // One call numbers every instruction near an end, so that the numbers agree.
        for (int32_t k : positions)
            numbered[static_cast<size_t>(k)] = 0;
        positions.clear();
        for (size_t e = 0; e < ends.size(); ++e) {
            const int64_t stop = std::max<int64_t>(lowest, int64_t { ends[e] } - widths[e] + 1);
            for (int64_t k = ends[e]; k >= stop && k >= 0; --k) {
                if (!numbered[static_cast<size_t>(k)]) {
                    numbered[static_cast<size_t>(k)] = 1;
                    positions.push_back(static_cast<int32_t>(k));
                }
            }
        }
        // In order: where the windows cover much of the code, reading the marks in order
        // is cheaper than sorting.
        if (positions.size() > insns.size() / 16) {
            positions.clear();
            for (size_t k = 0; k < insns.size(); ++k) {
                if (numbered[k])
                    positions.push_back(static_cast<int32_t>(k));
            }
        } else {
            std::sort(positions.begin(), positions.end());
        }
        near.clear();
        for (int32_t k : positions)
            near.push_back(insns[static_cast<size_t>(k)]);
        if (!classify(near, classes, mergeable))
            return false;
        for (size_t m = 0; m < positions.size(); ++m) {
            const auto at = static_cast<size_t>(positions[m]);
            symbols[at] = near[m] && classes[m] >= 0 ? classes[m] : -1;
            mergeableAt[at] = symbols[at] >= 0 && mergeable[m];
        }
        result.prefixes = sortByTails(symbols, ends, result.order);
        auto cut = [&](int64_t k) {
            return k >= lowest && k >= 0 && insns[static_cast<size_t>(k)]
                && !numbered[static_cast<size_t>(k)];
        };
        bool widened = false;
        for (size_t r = 1; r < result.order.size(); ++r) {
            const int32_t shared = result.prefixes.withPrevious(static_cast<int32_t>(r));
            for (const size_t e : { static_cast<size_t>(result.order[r - 1]),
                     static_cast<size_t>(result.order[r]) }) {
                if (cut(int64_t { ends[e] } - shared)) {
                    widths[e] = std::max(widths[e], int64_t { 4 } * (shared + 1));
                    widened = true;
                }
            }
        }
        if (widened) {
            for (int32_t k : positions)
                symbols[static_cast<size_t>(k)] = -1;
            continue;
        }
        result.reach.assign(ends.size(), 0);
        result.place.assign(ends.size(), 0);
        for (size_t e = 0; e < ends.size(); ++e) {
            int32_t reach = 0;
            for (int64_t k = ends[e]; k >= 0 && mergeableAt[static_cast<size_t>(k)]; --k)
                ++reach;
            result.reach[e] = reach;
            result.place[static_cast<size_t>(result.order[e])] = static_cast<int32_t>(e);
        }
        return true;
    }
}

// Whether the instruction right before some end is mergeable and the same as the one right
// before a later end of its group: the shortest run a merge can drop. Groups are runs of
// ends, each given by the index one past its last end; an end below lowest reads nothing.
// Notes per end whether the instruction before it is the same as that before another end
// of its group. True (and every end noted) when the processor gives no numbers, so that
// the caller compares every pair.
bool someEndMatchesALaterOne(const std::vector<ZelkProcessorInsn*>& insns,
    const std::vector<int32_t>& ends, const std::vector<size_t>& groupEnds, int64_t lowest,
    const ClassHook& classify, std::vector<char>& partnered)
{
    std::vector<ZelkProcessorInsn*> before(ends.size(), nullptr);
    for (size_t e = 0; e < ends.size(); ++e) {
        if (ends[e] >= lowest && ends[e] >= 0)
            before[e] = insns[static_cast<size_t>(ends[e])];
    }
    std::vector<int32_t> classes;
    std::vector<char> mergeable;
    if (!classify(before, classes, mergeable)) {
        partnered.assign(ends.size(), 1);
        return true;
    }
    partnered.assign(ends.size(), 0);
    struct GroupClassHash {
        size_t operator()(uint64_t key) const
        {
            return static_cast<size_t>((key ^ (key >> 29)) * 0x9E3779B97F4A7C15ull >> 16);
        }
    };
    // The nearest later end of each class in each group, walking every group from its
    // last end back.
    OpenTable<uint64_t, size_t, GroupClassHash> nearestLater;
    nearestLater.reserve(ends.size());
    bool found = false;
    size_t first = 0;
    for (size_t g = 0; g < groupEnds.size(); ++g) {
        for (size_t e = groupEnds[g]; e-- > first;) {
            if (!before[e] || classes[e] < 0)
                continue;
            const uint64_t key = uint64_t { g } << 32 | static_cast<uint32_t>(classes[e]);
            if (const size_t* later = nearestLater.find(key)) {
                partnered[e] = 1;
                partnered[*later] = 1;
                found = found || mergeable[e];
            }
            nearestLater.insert(key, e) = e;
        }
        first = groupEnds[g];
    }
    return found;
}

// orderTails over the ends that have a partner in their group. An end without one shares
// not even one instruction with any end of its group: it can neither drop a run nor keep
// one, so it is not read back. It goes after the others, sharing nothing with its
// neighbours, with a reach of 0; what the ends of one group share stays what the whole
// code gives, which is all the passes ask.
bool orderPartneredTails(const std::vector<ZelkProcessorInsn*>& insns,
    const std::vector<int32_t>& ends, const std::vector<char>& partnered, int64_t lowest,
    const ClassHook& classify, TailOrder& result)
{
    std::vector<int32_t> kept;
    std::vector<int32_t> keptIndex;
    for (size_t e = 0; e < ends.size(); ++e) {
        if (partnered[e]) {
            keptIndex.push_back(static_cast<int32_t>(e));
            kept.push_back(ends[e]);
        }
    }
    if (kept.size() == ends.size())
        return orderTails(insns, ends, lowest, classify, result);
    TailOrder part;
    if (!orderTails(insns, kept, lowest, classify, part))
        return false;
    result.order.clear();
    for (int32_t k : part.order)
        result.order.push_back(keptIndex[static_cast<size_t>(k)]);
    for (size_t e = 0; e < ends.size(); ++e) {
        if (!partnered[e])
            result.order.push_back(static_cast<int32_t>(e));
    }
    std::vector<int32_t> shared(ends.size(), 0);
    for (size_t r = 1; r < kept.size(); ++r)
        shared[r] = part.prefixes.withPrevious(static_cast<int32_t>(r));
    result.prefixes = SharedPrefixes(std::move(shared));
    result.reach.assign(ends.size(), 0);
    for (size_t k = 0; k < kept.size(); ++k)
        result.reach[static_cast<size_t>(keptIndex[k])] = part.reach[k];
    result.place.assign(ends.size(), 0);
    for (size_t r = 0; r < result.order.size(); ++r)
        result.place[static_cast<size_t>(result.order[r])] = static_cast<int32_t>(r);
    return true;
}

} // namespace

// Replaces the run of instructions start..end by a jump to the identical run at keptStart.
static void replaceRun(HOptimizer& optimizer, ItemList& items, InsnVector& vector, int64_t start,
    int64_t end, int64_t keptStart, ZelkProcessorInsn* jump)
{
    ZelkMarker* label = labelAt(items, vector.positions[keptStart], optimizer.currentFragment);
    jump->operands[0] = new ZelkMarkerExpr(label);
    optimizer.adoptNewInsn(jump);
    jump->locus = vector.insns[start]->locus;
    items.insert(vector.positions[start], jump);
    optimizer.dropDuplicate(items, vector.positions[start], static_cast<int32_t>(end - start + 1),
        vector.positions[keptStart]);
    for (int64_t k = start; k <= end; ++k) {
        vector.insns[k] = nullptr;
        vector.positions[k] = items.end();
    }
}

int32_t HOptimizer::tailMergeReturns(ItemList& items)
{
    std::vector<int64_t> returns;
    std::unordered_set<ZelkInsn*> entries;
    InsnVector vector = buildVector(
        items, false, tableOf(items, entries),
        [&](ZelkProcessorInsn* insn, int64_t index, bool entry) {
            if (!entry && insn->opcode == mergeOpcode && !isPinned(insn))
                returns.push_back(index);
        },
        [](ZelkMarker*) {});
    int64_t best = 0;
    std::vector<MergeCandidate> candidates;
    std::vector<int32_t> ends;
    for (int64_t r : returns)
        ends.push_back(static_cast<int32_t>(r - 1));
    TailOrder tails;
    auto classify
        = [this](const std::vector<ZelkProcessorInsn*>& insns, std::vector<int32_t>& classes,
              std::vector<char>& mergeable) { return mergingClasses(insns, classes, mergeable); };
    // Every merge drops a run that ends right before a return and keeps its copy before a
    // later one, so the instruction right before the first return is mergeable and the same
    // as that before the second. Where no pair of returns has that, nothing merges, and the
    // code further back need not be numbered.
    std::vector<char> partnered;
    if (returns.size() > 1
        && !someEndMatchesALaterOne(vector.insns, ends, { ends.size() }, 1, classify, partnered))
        return 0;
    // The walk back from a return stops above the first entry.
    const bool classified = returns.size() > 1
        && orderPartneredTails(vector.insns, ends, partnered, 1, classify, tails);
    if (classified) {
        // The pairs are taken in the same order, but each return meets only the later ones
        // that match at least as far as the best so far: in the order of the code read
        // backward from each return, those lie together around it. The candidates of one
        // return and one length follow each other, share the run they would drop and
        // differ only in the copy they keep: one entry stands for them, and its copies are
        // looked for only when its run is still there.
        const std::vector<int32_t>& place = tails.place;
        const SharedPrefixes& prefixes = tails.prefixes;
        const LowestAbove later(tails.order);
        struct Group {
            int64_t start;
            int64_t end;
            int64_t score;
            int64_t length;
            size_t p;
            int32_t first;
            int32_t beyond;
        };
        // The first later return after the given one that matches p at least this far.
        auto nextMatch = [&](size_t p, int64_t length, int32_t after) {
            if (length > tails.reach[p])
                return INT32_MAX;
            const auto [first, last]
                = prefixes.sharingAtLeast(place[p], static_cast<int32_t>(length));
            return later.find(first, last, after);
        };
        std::vector<Group> groups;
        for (size_t p = 0; p < returns.size(); ++p) {
            const int64_t a = returns[p];
            int32_t q = nextMatch(p, std::max<int64_t>(1, best / 2), static_cast<int32_t>(p));
            while (q != INT32_MAX) {
                const int64_t length = std::min<int64_t>(
                    prefixes.between(place[p], place[static_cast<size_t>(q)]), tails.reach[p]);
                const int32_t beyond = nextMatch(p, length + 1, q);
                best = 2 * length;
                groups.push_back({ a - length, a, best, length, p, q, beyond });
                q = beyond;
            }
        }
        if (best < 1)
            return 0;
        std::stable_sort(groups.begin(), groups.end(),
            [](const Group& x, const Group& y) { return x.score > y.score; });
        int32_t count = 0;
        for (const Group& g : groups) {
            if (!vector.insns[g.start] || !vector.insns[g.end])
                continue;
            for (int32_t q = g.first; q != INT32_MAX && q < g.beyond;
                 q = nextMatch(g.p, g.length, q)) {
                const int64_t kept = returns[static_cast<size_t>(q)] - g.length;
                if (!vector.insns[kept])
                    continue;
                replaceRun(*this, items, vector, g.start, g.end, kept, makeJump(nullptr));
                ++count;
                break;
            }
        }
        return count;
    }
    for (size_t p = 0; p < returns.size(); ++p) {
        for (size_t q = p + 1; q < returns.size(); ++q) {
            const int64_t a = returns[p];
            const int64_t b = returns[q];
            int64_t i = a - 1;
            int64_t j = b - 1;
            while (i > 0 && j > 0 && vector.insns[i] && vector.insns[j]
                && sameForMerging(vector.insns[i], vector.insns[j])) {
                --i;
                --j;
            }
            if (i == a - 1)
                continue;
            const int64_t score = 2 * (a - 1 - i);
            if (score >= best) {
                best = score;
                candidates.push_back({ i + 1, a, j + 1, score });
            }
        }
    }
    if (best < 1)
        return 0;
    std::stable_sort(candidates.begin(), candidates.end(),
        [](const MergeCandidate& x, const MergeCandidate& y) { return x.score > y.score; });
    int32_t count = 0;
    for (const MergeCandidate& c : candidates) {
        if (!vector.insns[c.start] || !vector.insns[c.end] || !vector.insns[c.keptStart])
            continue;
        replaceRun(*this, items, vector, c.start, c.end, c.keptStart, makeJump(nullptr));
        ++count;
    }
    return count;
}

int32_t HOptimizer::crossJumping1(ItemList& items)
{
    std::vector<int64_t> jumps;
    // Each marker with the index of the instruction after it, where there is one.
    std::vector<ZelkMarker*> markers;
    std::vector<int64_t> markerNext;
    std::unordered_set<ZelkInsn*> entries;
    InsnVector vector = buildVector(
        items, true, tableOf(items, entries),
        [&](ZelkProcessorInsn* insn, int64_t index, bool) {
            if (markerNext.size() < markers.size())
                markerNext.resize(markers.size(), index);
            if (opcodeMayJumpUnconditionally(insn->opcode) && isUnconditionalDirectJump(insn))
                jumps.push_back(index);
        },
        [&](ZelkMarker* marker) { markers.push_back(marker); });
    // Only the markers that jumps go to are looked up: a table of those, filled from the
    // list of all. A jump's target does not change while the pass drops runs, so it is
    // found once, before.
    MarkerTable<size_t> slotOf;
    std::vector<int64_t> targetSlot(jumps.size(), -1);
    for (size_t k = 0; k < jumps.size(); ++k) {
        ZelkProcessorInsn* jump = vector.at(jumps[k]);
        if (!jump)
            continue;
        if (ZelkMarkerExpr* target = jumpTargetMarker(jump->operands[0]))
            targetSlot[k] = static_cast<int64_t>(slotOf.insert(target->marker, slotOf.size()));
    }
    std::vector<int64_t> nextIndex(slotOf.size(), 0);
    for (size_t m = 0; m < markerNext.size(); ++m) {
        if (const size_t* slot = slotOf.find(markers[m]))
            nextIndex[*slot] = markerNext[m];
    }
    int32_t count = 0;
    for (size_t k = 0; k < jumps.size(); ++k) {
        const int64_t x = jumps[k];
        ZelkProcessorInsn* jump = vector.at(x);
        if (!jump || targetSlot[k] < 0)
            continue;
        const int64_t y = nextIndex[static_cast<size_t>(targetSlot[k])];
        if (y == 0 || y == x)
            continue;
        int64_t i = x - 1;
        int64_t j = y - 1;
        // The dropped run must not take in the kept one (a jump back over its own copy).
        while (vector.at(i) && vector.at(j) && (y > x || i >= y)
            && sameForMerging(vector.at(i), vector.at(j))) {
            --i;
            --j;
        }
        if (i + 1 == x)
            continue;
        replaceRun(
            *this, items, vector, i + 1, x, j + 1, makeJumpWithOpcode(jump->opcode, nullptr));
        ++count;
    }
    return count;
}

int32_t HOptimizer::crossJumping2(ItemList& items)
{
    std::map<int32_t, std::vector<int64_t>> groups;
    std::unordered_set<ZelkInsn*> entries;
    InsnVector vector = buildVector(
        items, false, tableOf(items, entries),
        [&](ZelkProcessorInsn* insn, int64_t index, bool entry) {
            int64_t target = 0;
            if (!entry && opcodeMayJumpUnconditionally(insn->opcode)
                && isUnconditionalDirectJump(insn) && hasValue(insn->operands[0], target))
                groups[static_cast<int32_t>(static_cast<uint32_t>(target))].push_back(index);
        },
        [](ZelkMarker*) {});
    int64_t best = 0;
    MergeCandidate chosen {};
    // The jumps of the groups with more than one, read backward together; the last pair
    // in order that matches furthest is the last jump whose best later partner matches
    // that far, with the last such partner.
    std::vector<int32_t> ends;
    std::vector<size_t> groupEnds;
    for (const auto& [value, indices] : groups) {
        for (int64_t index : indices) {
            if (indices.size() > 1)
                ends.push_back(static_cast<int32_t>(index - 1));
        }
        if (indices.size() > 1)
            groupEnds.push_back(ends.size());
    }
    TailOrder tails;
    auto classify
        = [this](const std::vector<ZelkProcessorInsn*>& insns, std::vector<int32_t>& classes,
              std::vector<char>& mergeable) { return mergingClasses(insns, classes, mergeable); };
    // A merge drops the code before one jump for the same code before a later jump to the
    // same target, so the instruction right before the first is mergeable and the same as
    // that before the second. Where no such pair exists, nothing merges, and the code
    // further back need not be numbered.
    std::vector<char> partnered;
    if (!ends.empty()
        && !someEndMatchesALaterOne(vector.insns, ends, groupEnds, 0, classify, partnered))
        return 0;
    const bool classified
        = !ends.empty() && orderPartneredTails(vector.insns, ends, partnered, 0, classify, tails);
    if (classified) {
        const SharedPrefixes& prefixes = tails.prefixes;
        int64_t furthest = 0;
        size_t chosenEnd = 0;
        size_t chosenFirst = 0;
        size_t chosenCount = 0;
        std::set<int32_t> laterPlaces;
        std::vector<int32_t> bestLater;
        size_t first = 0;
        for (const auto& [value, indices] : groups) {
            if (indices.size() < 2)
                continue;
            const size_t count = indices.size();
            laterPlaces.clear();
            bestLater.assign(count, 0);
            for (size_t p = count; p-- > 0;) {
                const int32_t place = tails.place[first + p];
                auto above = laterPlaces.lower_bound(place);
                if (above != laterPlaces.end())
                    bestLater[p] = prefixes.between(place, *above);
                if (above != laterPlaces.begin())
                    bestLater[p]
                        = std::max(bestLater[p], prefixes.between(place, *std::prev(above)));
                laterPlaces.insert(place);
            }
            for (size_t p = 0; p < count; ++p) {
                const int64_t length = std::min<int64_t>(bestLater[p], tails.reach[first + p]);
                if (length >= 1 && length >= furthest) {
                    furthest = length;
                    chosenEnd = first + p;
                    chosenFirst = first;
                    chosenCount = count;
                }
            }
            first += count;
        }
        if (furthest > 0) {
            const int32_t place = tails.place[chosenEnd];
            size_t q = chosenFirst + chosenCount - 1;
            while (prefixes.between(place, tails.place[q]) < furthest)
                --q;
            const int64_t a = ends[chosenEnd] + 1;
            const int64_t b = ends[q] + 1;
            best = 2 * furthest;
            chosen = { a - furthest, a, b - furthest, best };
        }
    }
    for (const auto& [value, indices] : groups) {
        if (classified)
            break;
        for (size_t p = 0; p < indices.size(); ++p) {
            for (size_t q = p + 1; q < indices.size(); ++q) {
                const int64_t a = indices[p];
                const int64_t b = indices[q];
                int64_t i = a - 1;
                int64_t j = b - 1;
                while (i >= 0 && j >= 0 && vector.insns[i] && vector.insns[j]
                    && sameForMerging(vector.insns[i], vector.insns[j])) {
                    --i;
                    --j;
                }
                if (i == a - 1)
                    continue;
                const int64_t score = 2 * (a - 1 - i);
                if (score >= best) {
                    best = score;
                    chosen = { i + 1, a, j + 1, score };
                }
            }
        }
    }
    if (best == 0)
        return 0;
    replaceRun(*this, items, vector, chosen.start, chosen.end, chosen.keptStart, makeJump(nullptr));
    return 1;
}

int32_t HOptimizer::codeMotion(ItemList& items)
{
    // Only what this pass asks of a block, with the run of `all` (the items in list order)
    // it holds. A block that has not moved holds its run as it is, and a move joins two
    // blocks that have not: so the runs stand for every block's items, and the list is
    // written anew from them only when something moved.
    struct MotionBlock {
        uint32_t first = 0;
        uint32_t end = 0;
        ZelkProcessorInsn* lastInsn = nullptr;
        // The block that this one's run (less its last jump) is put in front of, or that
        // is put after this one's run (less its last jump); 0 for none.
        uint32_t before = 0;
        uint32_t takes = 0;
        bool endsUnconditional = false;
        bool branchOnlyAtEnd = true;
        bool fallsInto = false;
        bool moved = false;
        // Whether the run holds an item after which nothing would sit where it did.
        bool fixed = false;
    };
    std::vector<MotionBlock> blocks(1);
    MarkerTable<uint32_t> blockOf;
    std::vector<ZelkInsn*> all;
    all.reserve(items.size());
    bool carried = false;
    PrefetchAhead prefetch(items);
    for (auto it = items.begin(); it != items.end();) {
        const auto k = static_cast<uint32_t>(blocks.size());
        MotionBlock& block = blocks.emplace_back();
        block.first = static_cast<uint32_t>(all.size());
        while (it != items.end() && (asMarker(*it) || zelkCast<ZelkAlignInsn>(*it))) {
            all.push_back(*it);
            if (ZelkMarker* marker = asMarker(*it))
                blockOf[marker] = k;
            ++it;
            prefetch.step();
        }
        while (it != items.end() && !asMarker(*it)) {
            all.push_back(*it);
            if (ZelkProcessorInsn* insn = asInsn(*it)) {
                if (block.branchOnlyAtEnd && block.lastInsn && isBranch(block.lastInsn))
                    block.branchOnlyAtEnd = false;
                block.lastInsn = insn;
            } else if (fixesPlace(*it)) {
                block.fixed = true;
            }
            ++it;
            prefetch.step();
            if (it != items.end() && zelkCast<ZelkAlignInsn>(*it))
                break;
        }
        block.end = static_cast<uint32_t>(all.size());
        block.endsUnconditional = block.lastInsn && isUnconditionalBranch(block.lastInsn);
        block.fallsInto = carried;
        if (block.lastInsn)
            carried = !block.endsUnconditional;
    }
    for (size_t i = 1; i < blocks.size(); ++i) {
        if (blocks[i].first == blocks[i].end)
            continue;
        // The blocks that join one follow it, so its run reaches to the end of theirs.
        for (size_t j = i + 1;
             j < blocks.size() && blocks[j].fallsInto && blocks[j].branchOnlyAtEnd; ++j) {
            MotionBlock& into = blocks[i];
            MotionBlock& from = blocks[j];
            into.end = from.end;
            from.end = from.first;
            into.fixed = into.fixed || from.fixed;
            from.fixed = false;
            into.lastInsn = from.lastInsn;
            into.endsUnconditional = from.endsUnconditional;
            from.endsUnconditional = false;
        }
    }
    auto run = [&all](const MotionBlock& block) {
        return std::pair(all.begin() + block.first, all.begin() + block.end);
    };
    // Nothing with bytes may follow the branch that is deleted, or the code that comes
    // after it would run into that.
    auto endsAtLastInsn = [&all](const MotionBlock& block) {
        for (uint32_t n = block.end; n > block.first; --n) {
            ZelkInsn* item = all[n - 1];
            if (item == block.lastInsn)
                return true;
            if (!asMarker(item) && item->byteCount() != 0)
                return false;
        }
        return false;
    };
    // Code that runs into the label must meet no padding that a jump to it skips.
    auto labelLeads = [&all](const MotionBlock& block, ZelkMarker* label) {
        for (uint32_t n = block.first; n < block.end; ++n) {
            if (all[n] == label)
                return true;
            if (!asMarker(all[n]))
                return false;
        }
        return false;
    };

    std::unordered_set<ZelkInsn*> entries;
    const std::unordered_set<ZelkInsn*>& table = tableOf(items, entries);
    int32_t count = 0;
    for (size_t i = 1; i < blocks.size(); ++i) {
        MotionBlock& block = blocks[i];
        if (block.moved || !block.endsUnconditional || !block.lastInsn || isPinned(block.lastInsn)
            || table.count(block.lastInsn))
            continue;
        if (!isDirectBranch(block.lastInsn) || !endsAtLastInsn(block) || block.fixed)
            continue;
        ZelkMarkerExpr* target = jumpTargetMarker(block.lastInsn->operands[0]);
        if (!target)
            continue;
        const uint32_t* found = blockOf.find(target->marker);
        const uint32_t k = found ? *found : 0;
        if (k == 0 || k == i)
            continue;
        MotionBlock& destination = blocks[k];
        if (destination.moved || destination.fallsInto || destination.fixed
            || !labelLeads(destination, target->marker))
            continue;
        if (destination.branchOnlyAtEnd && destination.endsUnconditional)
            block.takes = k;
        else if (block.branchOnlyAtEnd && !block.fallsInto)
            destination.before = static_cast<uint32_t>(i);
        else
            continue;
        block.moved = true;
        destination.moved = true;
        ++count;
    }
    // Unmoved blocks hold the list as it is.
    if (count == 0)
        return 0;
    items.clear();
    // A moved block's run goes without the jump that ended it, the first item that is it.
    auto put = [&](const MotionBlock& block, ZelkInsn* dropped) {
        const auto [from, to] = run(block);
        for (auto it = from; it != to; ++it) {
            if (*it == dropped)
                dropped = nullptr;
            else
                items.push_back(*it);
        }
    };
    for (const MotionBlock& block : blocks) {
        if (block.takes != 0) {
            put(block, block.lastInsn);
            put(blocks[block.takes], nullptr);
        } else if (block.before != 0) {
            put(blocks[block.before], blocks[block.before].lastInsn);
            put(block, nullptr);
        } else if (!block.moved) {
            put(block, nullptr);
        }
    }
    return count;
}

int32_t HOptimizer::sizeForTarget(ZelkInsn* item, int64_t)
{
    return item->neededByteCount();
}

bool HOptimizer::hasFixedSize(ZelkInsn* item)
{
    return asMarker(item) != nullptr;
}

void HOptimizer::prepareLayout(std::vector<BasicBlock*>& blocks)
{
    std::unordered_map<ZelkInsn*, LayoutRef> markerPlace;
    for (BasicBlock* block : blocks) {
        const size_t count = block->items.size();
        block->laidSizes.assign(count, 0);
        block->askAgain.assign(count, 0);
        block->targets.assign(count, nullptr);
        block->sameSize.assign(count, { 1, 0 });
        block->addresses.clear();
        for (ZelkInsn* item : block->items)
            block->addresses.push_back(item->address);
        block->dependents.assign(count, -1);
        block->targetBlocks.assign(count, nullptr);
        block->targetIndexes.assign(count, -1);
        block->mirrored.assign(count, 0);
        BlockWalk& record = walk(block);
        record = BlockWalk {};
        record.laidCount = static_cast<uint32_t>(count);
        noteLaidEnds(block);
        block->tightJumps.clear();
        block->tightIn.assign(count, 0);
        block->ownSection
            = std::all_of(block->items.begin(), block->items.end(), [this](ZelkInsn* item) {
                  return item->fragment && item->fragment->section == currentSection;
              });
        for (size_t n = 0; n < count; ++n) {
            if (asMarker(block->items[n]))
                markerPlace[block->items[n]] = { block, static_cast<int32_t>(n) };
        }
    }
    std::unordered_map<ZelkInsn*, std::vector<LayoutRef>> byTarget;
    std::vector<ZelkInsn*> targets;
    for (BasicBlock* block : blocks) {
        for (size_t n = 0; n < block->items.size(); ++n) {
            if (block->sizes[n] >= 0)
                continue;
            ZelkInsn* item = block->items[n];
            ZelkMarkerExpr* target
                = sizeFollowsTarget(item) ? jumpTargetMarker(item->operands[0]) : nullptr;
            if (!target || zelkCast<ZelkOriginInsn>(item)) {
                // Nothing tells what its size depends on: it is asked on every walk.
                block->askAgain[n] = 2;
                ++walk(block).askCount;
                continue;
            }
            block->targets[n] = target->marker;
            // A target outside the blocks never moves here.
            auto place = markerPlace.find(target->marker);
            if (place == markerPlace.end())
                continue;
            block->targetBlocks[n] = place->second.block;
            block->targetIndexes[n] = place->second.index;
            std::vector<LayoutRef>& refs = byTarget[target->marker];
            if (refs.empty())
                targets.push_back(target->marker);
            refs.push_back({ block, static_cast<int32_t>(n) });
        }
    }
    layoutDependents.clear();
    pendingAsks = 0;
    for (ZelkInsn* marker : targets) {
        const LayoutRef place = markerPlace[marker];
        place.block->dependents[static_cast<size_t>(place.index)]
            = static_cast<int32_t>(layoutDependents.size());
        for (const LayoutRef& ref : byTarget[marker]) {
            const auto n = static_cast<size_t>(ref.index);
            layoutDependents.push_back({ ref, &ref.block->askAgain[n], &ref.block->addresses[n],
                &ref.block->sameSize[n], &walk(ref.block) });
        }
        layoutDependents.push_back({ { nullptr, -1 }, nullptr, nullptr, nullptr, nullptr });
    }
    // An item asked on every walk may read any address, and an item of another section
    // is placed through its own setAddress: then every address follows at once. Otherwise
    // the decisions read the layout's own list, and a jump gets its address when it is
    // asked its size.
    mirrorAll = false;
    for (BasicBlock* block : blocks)
        mirrorAll = mirrorAll || !block->ownSection || walk(block).askCount > 0;
    for (BasicBlock* block : blocks) {
        const size_t count = block->items.size();
        block->mirrored.assign(count, mirrorAll ? 1 : 0);
        block->notable.clear();
        for (size_t n = 0; n < count; ++n) {
            if (block->mirrored[n] || block->sizes[n] < 0 || block->dependents[n] >= 0)
                block->notable.push_back(static_cast<int32_t>(n));
        }
    }
    layoutPrepared = true;
}

namespace {

// The distance from low to high, as far as it matters to a layout.
int64_t roomBetween(int64_t low, int64_t high)
{
    const uint64_t room = static_cast<uint64_t>(high) - static_cast<uint64_t>(low);
    return room > static_cast<uint64_t>(INT32_MAX) ? INT32_MAX : static_cast<int64_t>(room);
}

// A steady range's end counted from another stretch's moved; an unknown range stays unknown.
int32_t rebased(int32_t end, int32_t by)
{
    return end == INT32_MAX || end == INT32_MIN ? end : end + by;
}

// Counts the block's shift and steady range from a stretch's moved that lies by below the
// one they were counted from.
void rebase(BlockWalk& record, int32_t by)
{
    record.shift += by;
    record.steadyLow = rebased(record.steadyLow, -by);
    record.steadyHigh = rebased(record.steadyHigh, -by);
}

} // namespace

void HOptimizer::setTight(BlockWalk& record, bool tight)
{
    if (record.tight != tight)
        walkStretches[record.stretch].tights += tight ? 1 : -1;
    record.tight = tight;
}

void HOptimizer::surveyStretch(size_t stretch)
{
    WalkStretch& survey = walkStretches[stretch];
    const int32_t moved = survey.moved;
    survey = WalkStretch {};
    survey.stale = false;
    const size_t first = stretch * stretchSize;
    const size_t end = std::min(first + stretchSize, walkOrder.size());
    bool filled = false;
    int32_t lastEnd = 0;
    for (size_t p = first; p < end; ++p) {
        BlockWalk& record = *walkOrder[p];
        if (moved != 0)
            rebase(record, moved);
        survey.asks += record.askCount;
        survey.tights += record.tight ? 1 : 0;
        if (record.laidCount == 0) {
            ++survey.empties;
            continue;
        }
        survey.lowMost = std::max(survey.lowMost, record.steadyLow);
        survey.highLeast = std::min(survey.highLeast, record.steadyHigh);
        if (!filled)
            survey.front = record.laidFront + record.shift;
        else if (record.laidFront + record.shift != lastEnd)
            ++survey.gaps;
        filled = true;
        lastEnd = record.laidEnd + record.shift;
    }
    survey.span = lastEnd - survey.front;
}

void HOptimizer::resetStretches()
{
    walkStretches.assign((walkOrder.size() + stretchSize - 1) / stretchSize, WalkStretch {});
    for (size_t p = 0; p < walkOrder.size(); ++p)
        walkOrder[p]->stretch = static_cast<uint32_t>(p / stretchSize);
    for (size_t stretch = 0; stretch < walkStretches.size(); ++stretch)
        surveyStretch(stretch);
}

void HOptimizer::restretch(size_t lo, size_t hi, bool forward)
{
    // Only the blocks that crossed from one stretch into the next change stretch: the moved
    // one and, at each border between its two places, one more.
    auto settle = [this](size_t p) {
        BlockWalk& record = *walkOrder[p];
        const auto now = static_cast<uint32_t>(p / stretchSize);
        if (record.stretch == now)
            return;
        WalkStretch& from = walkStretches[record.stretch];
        WalkStretch& to = walkStretches[now];
        rebase(record, from.moved - to.moved);
        from.asks -= record.askCount;
        to.asks += record.askCount;
        const int32_t tight = record.tight ? 1 : 0;
        from.tights -= tight;
        to.tights += tight;
        if (record.laidCount == 0) {
            --from.empties;
            ++to.empties;
        } else {
            to.lowMost = std::max(to.lowMost, record.steadyLow);
            to.highLeast = std::min(to.highLeast, record.steadyHigh);
        }
        record.stretch = now;
    };
    settle(lo);
    settle(hi);
    for (size_t border = (lo / stretchSize + 1) * stretchSize; border <= hi;
         border += stretchSize) {
        settle(border - 1);
        settle(border);
    }
    // Whether the block at the position does not begin where the one before ends.
    auto gapAt = [this](size_t p) {
        const BlockWalk& before = *walkOrder[p - 1];
        const BlockWalk& at = *walkOrder[p];
        return at.laidFront + shiftOf(at) != before.laidEnd + shiftOf(before);
    };
    auto filled = [this](size_t p) { return walkOrder[p]->laidCount != 0; };
    // A stretch wholly between the two places keeps its blocks one behind the other but for
    // the pair it lost at one end and the pair it gained at the other: when both of those
    // stand one behind the other too, only its ends need be found again.
    for (size_t stretch = lo / stretchSize; stretch * stretchSize <= hi; ++stretch) {
        WalkStretch& mend = walkStretches[stretch];
        const size_t first = stretch * stretchSize;
        const size_t last = std::min(first + stretchSize, walkOrder.size()) - 1;
        if (mend.stale)
            continue;
        const size_t gained = forward ? last : first + 1;
        const size_t lost = forward ? first : last + 1;
        if (first <= lo || last >= hi || mend.empties != 0 || !filled(lost - 1) || !filled(lost)
            || gapAt(gained) || gapAt(lost)) {
            mend.stale = true;
            continue;
        }
        const BlockWalk& front = *walkOrder[first];
        const BlockWalk& back = *walkOrder[last];
        mend.front = front.laidFront + front.shift;
        mend.span = back.laidEnd + back.shift - mend.front;
    }
}

int64_t HOptimizer::askAgainDependents(BasicBlock* block, size_t index, int32_t address)
{
    int64_t least = steadyRoomCap;
    int32_t k = block->dependents[index];
    if (k < 0)
        return least;
    // What targetValue gives for the marker at its new address.
    const int64_t value = address != -1 ? address : 0;
    for (; layoutDependents[static_cast<size_t>(k)].block; ++k) {
        const DependentRef& ref = layoutDependents[static_cast<size_t>(k)];
        const auto n = static_cast<size_t>(ref.index);
        uint8_t& ask = *ref.ask;
        if (ask != 0)
            continue;
        // A jump that keeps its size at the distance from where it stands now need not be
        // asked: if it moves before the walks end, it is asked where it moves to.
        int32_t at = *ref.address + shiftOf(*ref.walk);
        if (ref.block == movingBlock && n < movingIndex)
            at += movingBy;
        const int64_t distance = value - at;
        const int64_t low = ref.sameSize->low;
        const int64_t high = ref.sameSize->high;
        if (distance >= low && distance <= high) {
            // What noteRoom does, with the marker's block narrowed once for all of them.
            if (ref.block == block && n > index)
                continue;
            const int64_t room = std::min(roomBetween(low, distance), roomBetween(distance, high));
            if (room < tightRoom && ref.block != block) {
                noteTight(ref.block, n);
                continue;
            }
            narrowSteady(*ref.walk, room);
            least = std::min(least, room);
            continue;
        }
        ask = 1;
        addAsks(*ref.walk, 1);
        ++pendingAsks;
    }
    if (least < steadyRoomCap)
        narrowSteady(walk(block), least);
    return least;
}

int64_t HOptimizer::noteRoom(BasicBlock* block, size_t index, int64_t distance)
{
    // A jump back to a marker of its own block finds that marker moved already wherever the
    // walk moves the block: it keeps its distance and bounds no move of the block whole.
    if (block->targetBlocks[index] == block
        && static_cast<size_t>(block->targetIndexes[index]) < index)
        return steadyRoomCap;
    // How far the distance may move either way with the size kept, as far as it matters.
    const int64_t room = std::min(roomBetween(block->sameSize[index].low, distance),
        roomBetween(distance, block->sameSize[index].high));
    BasicBlock* home = block->targetBlocks[index];
    if (room < tightRoom && home != block) {
        noteTight(block, index);
        return steadyRoomCap;
    }
    narrowSteady(walk(block), room);
    if (home)
        narrowSteady(walk(home), room);
    return room;
}

void HOptimizer::noteTight(BasicBlock* block, size_t index)
{
    uint8_t& in = block->tightIn[index];
    if (!(in & 1)) {
        block->tightJumps.push_back({ block, static_cast<int32_t>(index) });
        setTight(walk(block), true);
        in |= 1;
    }
    BasicBlock* home = block->targetBlocks[index];
    if (home && !(in & 2)) {
        home->tightJumps.push_back({ block, static_cast<int32_t>(index) });
        setTight(walk(home), true);
        in |= 2;
    }
}

bool HOptimizer::tightJumpsHold(const BasicBlock* block, int32_t by) const
{
    for (const BasicBlock::TightJump& jump : block->tightJumps) {
        const BasicBlock* from = jump.block;
        const auto n = static_cast<size_t>(jump.index);
        // Asked where it stands when its own block is walked.
        if (from->askAgain[n] != 0)
            continue;
        const int32_t at = from->addresses[n] + shiftOf(walk(from)) + (from == block ? by : 0);
        const BasicBlock* home = from->targetBlocks[n];
        int32_t target = from->targets[n]->address;
        if (home) {
            const auto m = static_cast<size_t>(from->targetIndexes[n]);
            target = home->addresses[m] + shiftOf(walk(home)) + (home == block ? by : 0);
        }
        const int64_t distance = int64_t { target != -1 ? target : 0 } - at;
        if (distance < from->sameSize[n].low || distance > from->sameSize[n].high)
            return false;
    }
    return true;
}

uint32_t HOptimizer::layoutBlocks(std::vector<BasicBlock*>& blocks)
{
    const uint32_t start = linker.recordFor(currentSection->name()).start;
    for (BasicBlock* block : blocks) {
        if (layoutPrepared)
            break;
        if (block->sizes.size() == block->items.size())
            continue;
        block->sizes.clear();
        for (ZelkInsn* item : block->items)
            block->sizes.push_back(hasFixedSize(item) ? item->neededByteCount() : -1);
    }
    // The first walk of a block localization asks every item; from then on an item whose
    // address agrees with the walk and whose size cannot have changed adds the size it
    // had, and a block of such items is passed over whole.
    const bool walkAll = !layoutPrepared;
    if (walkAll) {
        prepareLayout(blocks);
        resetStretches();
    }
    // Each block's walk record, at the block's position.
    BlockWalk* const* walks = walkOrder.data();
    // How many of the first (or last) of count blocks two orders have in common, compared
    // a stretch at a time.
    constexpr size_t stretch = 16;
    auto commonFirst = [](BasicBlock* const* a, BasicBlock* const* b, size_t count) {
        size_t k = 0;
        while (k + stretch <= count && std::memcmp(a + k, b + k, stretch * sizeof(*a)) == 0)
            k += stretch;
        while (k < count && a[k] == b[k])
            ++k;
        return k;
    };
    auto commonLast = [](BasicBlock* const* aEnd, BasicBlock* const* bEnd, size_t count) {
        size_t k = 0;
        while (k + stretch <= count
            && std::memcmp(aEnd - k - stretch, bEnd - k - stretch, stretch * sizeof(*aEnd)) == 0)
            k += stretch;
        while (k < count
            && aEnd[-1 - static_cast<std::ptrdiff_t>(k)]
                == bEnd[-1 - static_cast<std::ptrdiff_t>(k)])
            ++k;
        return k;
    };
    // The orders differ between same and tailFrom at most, which is all that must be
    // copied into laidOutOrder at the end.
    const bool sameCount = !walkAll && laidOutOrder.size() == blocks.size();
    const size_t same
        = sameCount ? commonFirst(blocks.data(), laidOutOrder.data(), blocks.size()) : 0;
    size_t kept = 0;
    if (laidOutSettled) {
        kept = sameCount ? same
                         : commonFirst(blocks.data(), laidOutOrder.data(),
                             std::min(blocks.size(), laidOutOrder.size()));
    }
    // The blocks at the end that stand in the order the last layout left them: every walk
    // leaves the blocks one behind the other, so once a walk reaches them where they begin
    // with nothing asked, they all stay.
    size_t tailFrom = blocks.size();
    if (!walkAll) {
        tailFrom
            -= commonLast(blocks.data() + blocks.size(), laidOutOrder.data() + laidOutOrder.size(),
                std::min(blocks.size() - kept, laidOutOrder.size()));
    }
    auto endOfBlocks = [&]() {
        for (size_t n = blocks.size(); n > 0; --n) {
            const BlockWalk& last = *walks[n - 1];
            if (last.laidCount != 0)
                return static_cast<uint32_t>(last.laidEnd + shiftOf(last));
        }
        return start;
    };
    // Where the blocks after the first kept ones begin.
    auto endOfKept = [&]() {
        for (size_t n = kept; n > 0; --n) {
            if (!blocks[n - 1]->items.empty()) {
                BasicBlock* last = blocks[n - 1];
                const int32_t size = last->sizes.back();
                return static_cast<uint32_t>(last->addresses.back() + shiftOf(walk(last)))
                    + (size >= 0 ? size : sizeNow(last, last->items.size() - 1));
            }
        }
        return start;
    };
    // The first block from the position on with an item to ask.
    auto nextToAsk = [&blocks, walks, this](size_t from) {
        while (from < blocks.size()) {
            if (from % stretchSize == 0 && walkStretches[from / stretchSize].asks == 0) {
                from += stretchSize;
                continue;
            }
            const BlockWalk& record = *walks[from];
            if (record.laidCount != 0 && record.askCount != 0)
                break;
            ++from;
        }
        return std::min(from, blocks.size());
    };
    uint32_t address = start;
    bool settled = false;
    for (int pass = 0; pass < 3; ++pass) {
        size_t first = pass == 0 ? kept : 0;
        const bool askAll = walkAll && pass == 0;
        address = pass == 0 ? endOfKept() : start;
        if (pass > 0 && !mirrorAll) {
            // A walk leaves the blocks one behind the other, so the next one finds every
            // block in place up to the first with an item to ask.
            first = nextToAsk(first);
            address = first < blocks.size()
                ? static_cast<uint32_t>(walks[first]->laidFront + shiftOf(*walks[first]))
                : endOfBlocks();
        }
        bool changed = false;
        const bool steadyWalk = !askAll && !mirrorAll;
        for (size_t b = first; b < blocks.size(); ++b) {
            if (steadyWalk) {
                // What the checks below do with a block that has nothing to ask and stands
                // in place before the unchanged tail of a first walk or moves by its shift
                // alone, in a loop of its own. The address is copied, so that it stays in a
                // register over the calls.
                bool steadyMoves = false;
                const size_t blockCount = blocks.size();
                uint32_t steadyAddress = address;
                while (b < blockCount) {
                    if (b % stretchSize == 0) {
                        // A whole stretch moves at once when each block of it would. What it
                        // holds is surveyed again only when nothing it always knows rules
                        // that out.
                        WalkStretch& stretch = walkStretches[b / stretchSize];
                        const bool may
                            = stretch.asks == 0 && stretch.tights == 0 && stretch.empties == 0;
                        if (may && stretch.stale)
                            surveyStretch(b / stretchSize);
                        const size_t end = std::min(b + stretchSize, blockCount);
                        if (may && stretch.gaps == 0) {
                            const int32_t by = static_cast<int32_t>(steadyAddress)
                                - (stretch.front + stretch.moved);
                            const int64_t from = int64_t { by } + stretch.moved;
                            if (by == 0 ? pass == 0 && end <= tailFrom
                                        : from > stretch.lowMost && from < stretch.highLeast) {
                                stretch.moved += by;
                                steadyMoves = steadyMoves || by != 0;
                                steadyAddress = static_cast<uint32_t>(
                                    stretch.front + stretch.moved + stretch.span);
                                b = end;
                                continue;
                            }
                        }
                    }
                    BlockWalk& record = *walks[b];
                    if (record.laidCount == 0) {
                        ++b;
                        continue;
                    }
                    if (record.askCount != 0)
                        break;
                    const int32_t moved = walkStretches[record.stretch].moved;
                    const int32_t by = static_cast<int32_t>(steadyAddress)
                        - (record.laidFront + record.shift + moved);
                    if (by == 0) {
                        if (pass > 0 || b >= tailFrom)
                            break;
                    } else {
                        const int64_t from = int64_t { by } + moved;
                        if (from <= record.steadyLow || from >= record.steadyHigh
                            || (record.tight && !tightJumpsHold(blocks[b], by)))
                            break;
                        record.steadyLow -= by;
                        record.steadyHigh -= by;
                        record.shift += by;
                        walkStretches[record.stretch].stale = true;
                        steadyMoves = true;
                    }
                    steadyAddress = static_cast<uint32_t>(record.laidEnd + record.shift + moved);
                    ++b;
                }
                address = steadyAddress;
                if (steadyMoves) {
                    movedOwnItems = true;
                    changed = true;
                }
                if (b == blocks.size())
                    break;
            }
            BasicBlock* block = blocks[b];
            BlockWalk& record = *walks[b];
            const size_t count = record.laidCount;
            if (count == 0)
                continue;
            const int32_t front = record.laidFront + shiftOf(record);
            if (!askAll && record.askCount == 0 && front == static_cast<int32_t>(address)) {
                // The blocks behind stand where the last walk left them (after a first walk
                // every block, in a first walk the unchanged tail): the walk goes on at the
                // next one with an item to ask.
                if ((pass > 0 || b >= tailFrom) && !mirrorAll) {
                    const size_t next = pendingAsks != 0 ? nextToAsk(b + 1) : blocks.size();
                    if (next == blocks.size()) {
                        address = endOfBlocks();
                        break;
                    }
                    const BlockWalk& ahead = *walks[next];
                    address = static_cast<uint32_t>(ahead.laidFront + shiftOf(ahead));
                    b = next - 1;
                    continue;
                }
                address = static_cast<uint32_t>(record.laidEnd + shiftOf(record));
                continue;
            }
            size_t n = 0;
            if (steadyWalk && front != static_cast<int32_t>(address)) {
                // The loop above moves a block by its shift alone whenever its jumps, and the
                // jumps to its markers, all keep their sizes over the move.
                n = moveBlockWhole(block, address, changed);
                if (n == count)
                    continue;
            } else if (const int32_t shift = shiftOf(record); shift != 0) {
                for (int32_t& at : block->addresses)
                    at += shift;
                record.shift -= shift;
            }
            const uint8_t* askAgain = block->askAgain.data();
            while (n < count) {
                ZelkInsn* item = block->items[n];
                uint8_t& ask = block->askAgain[n];
                if (!askAll && ask == 0 && block->addresses[n] == static_cast<int32_t>(address)) {
                    // The items up to the next one to ask stand where the sizes put them.
                    size_t m = n + 1;
                    while (m < count && askAgain[m] == 0)
                        ++m;
                    if (m == count) {
                        address = static_cast<uint32_t>(block->addresses.back())
                            + static_cast<uint32_t>(block->laidSizes.back());
                        break;
                    }
                    address = static_cast<uint32_t>(block->addresses[m]);
                    n = m;
                    continue;
                }
                const int32_t size = block->sizes[n];
                if (size >= 0) {
                    if (block->addresses[n] != static_cast<int32_t>(address)) {
                        moveItem(block, n, static_cast<int32_t>(address));
                        if (block->dependents[n] >= 0)
                            askAgainDependents(block, n, static_cast<int32_t>(address));
                        changed = true;
                    }
                    block->laidSizes[n] = size;
                    address += static_cast<uint32_t>(size);
                    ++n;
                    continue;
                }
                if (ask == 1) {
                    ask = 0;
                    addAsks(record, -1);
                    --pendingAsks;
                }
                const int32_t before = block->addresses[n];
                // An item that follows a marker is no origin.
                auto* origin = block->targets[n] ? nullptr : zelkCast<ZelkOriginInsn>(item);
                const auto now = static_cast<int32_t>(origin ? start + origin->origin : address);
                if (now != before) {
                    moveItem(block, n, now);
                    if (block->dependents[n] >= 0)
                        askAgainDependents(block, n, now);
                    changed = true;
                }
                if (block->targets[n]) {
                    const int64_t value = targetValue(block, n);
                    const int64_t distance = value - now;
                    if (askAll || distance < block->sameSize[n].low
                        || distance > block->sameSize[n].high)
                        block->laidSizes[n] = askSizeAt(block, n, now, value);
                    noteRoom(block, n, distance);
                } else {
                    block->laidSizes[n] = item->neededByteCount();
                }
                address = static_cast<uint32_t>(now) + static_cast<uint32_t>(block->laidSizes[n]);
                ++n;
            }
            noteLaidEnds(block);
        }
        // With nothing asked, a further walk would find every block where it begins.
        if (!changed || (!askAll && pendingAsks == 0 && !mirrorAll)) {
            settled = true;
            break;
        }
    }
    if (movedOwnItems)
        currentSection->invalidateExtent();
    movedOwnItems = false;
    if (sameCount) {
        std::copy(blocks.begin() + static_cast<std::ptrdiff_t>(same),
            blocks.begin() + static_cast<std::ptrdiff_t>(std::max(same, tailFrom)),
            laidOutOrder.begin() + static_cast<std::ptrdiff_t>(same));
    } else {
        laidOutOrder = blocks;
    }
    laidOutSettled = settled;
    return address;
}

void HOptimizer::moveItem(BasicBlock* block, size_t index, int32_t address)
{
    ZelkInsn* item = block->items[index];
    block->addresses[index] = address;
    if (block->ownSection) {
        if (block->mirrored[index])
            item->address = address;
        movedOwnItems = true;
    } else {
        item->setAddress(address);
    }
}

void HOptimizer::noteLaidEnds(const BasicBlock* block)
{
    BlockWalk& record = walk(block);
    if (record.laidCount != 0) {
        record.laidFront = block->addresses.front();
        record.laidEnd = block->addresses.back() + block->laidSizes.back();
    }
    if (!walkStretches.empty())
        walkStretches[record.stretch].stale = true;
}

int64_t HOptimizer::targetValue(const BasicBlock* block, size_t index) const
{
    // What the target's expression evaluates to, as a forward reference gives 0.
    const BasicBlock* home = block->targetBlocks[index];
    int32_t at = block->targets[index]->address;
    if (home) {
        const auto m = static_cast<size_t>(block->targetIndexes[index]);
        at = home->addresses[m] + shiftOf(walk(home));
        // Within a block that moves whole, the items before the walk have moved already.
        if (home == movingBlock && m < movingIndex)
            at += movingBy;
    }
    return at != -1 ? at : 0;
}

size_t HOptimizer::moveBlockWhole(BasicBlock* block, uint32_t& address, bool& changed)
{
    BlockWalk& record = walk(block);
    walkStretches[record.stretch].stale = true;
    const int32_t moved = walkStretches[record.stretch].moved;
    const int32_t delta
        = static_cast<int32_t>(address) - (block->addresses.front() + record.shift + moved);
    const size_t count = block->items.size();
    movingBlock = block;
    movingBy = delta;
    movedOwnItems = true;
    changed = true;
    // Every jump it holds or that leads into it is looked at again here.
    for (const BasicBlock::TightJump& jump : block->tightJumps)
        jump.block->tightIn[static_cast<size_t>(jump.index)] &= jump.block == block ? 2 : 1;
    block->tightJumps.clear();
    setTight(record, false);
    // The least room of its jumps and of the jumps to its markers, found afresh.
    int64_t least = steadyRoomCap;
    for (const int32_t k : block->notable) {
        const auto n = static_cast<size_t>(k);
        movingIndex = n;
        const int32_t now = block->addresses[n] + record.shift + moved + delta;
        if (block->dependents[n] >= 0)
            least = std::min(least, askAgainDependents(block, n, now));
        if (block->sizes[n] >= 0)
            continue;
        uint8_t& ask = block->askAgain[n];
        if (ask == 1) {
            ask = 0;
            addAsks(record, -1);
            --pendingAsks;
        }
        const int64_t value = targetValue(block, n);
        const int64_t distance = value - now;
        if (distance >= block->sameSize[n].low && distance <= block->sameSize[n].high) {
            least = std::min(least, noteRoom(block, n, distance));
            continue;
        }
        const int32_t size = askSizeAt(block, n, now, value);
        if (size == block->laidSizes[n]) {
            least = std::min(least, noteRoom(block, n, distance));
            continue;
        }
        // The items behind this one no longer move by the same amount: the walk goes on
        // from here item by item, with every address in the list itself.
        noteRoom(block, n, distance);
        block->laidSizes[n] = size;
        for (size_t m = 0; m < count; ++m)
            block->addresses[m] += record.shift + moved + (m <= n ? delta : 0);
        record.shift = -moved;
        noteLaidEnds(block);
        movingBlock = nullptr;
        record.steadyLow = BlockWalk {}.steadyLow;
        record.steadyHigh = BlockWalk {}.steadyHigh;
        address = static_cast<uint32_t>(now) + static_cast<uint32_t>(size);
        return n + 1;
    }
    record.shift += delta;
    record.steadyLow = moved - static_cast<int32_t>(least / 2);
    record.steadyHigh = moved + static_cast<int32_t>(least / 2);
    movingBlock = nullptr;
    address = static_cast<uint32_t>(record.laidEnd + record.shift + moved);
    return count;
}

int32_t HOptimizer::askSizeAt(BasicBlock* block, size_t index, int32_t address, int64_t value)
{
    ZelkInsn* item = block->items[index];
    item->address = address;
    const int32_t size = sizeForTarget(item, value);
    sameSizeDistances(
        item, value - address, block->sameSize[index].low, block->sameSize[index].high);
    return size;
}

int32_t HOptimizer::sizeNow(BasicBlock* block, size_t index)
{
    // The target's own address may wait for the layout's end.
    if (block->targets[index]) {
        block->items[index]->address = block->addresses[index] + shiftOf(walk(block));
        return sizeForTarget(block->items[index], targetValue(block, index));
    }
    return block->items[index]->neededByteCount();
}

void HOptimizer::writeLaidAddresses(std::vector<BasicBlock*>& blocks)
{
    for (BasicBlock* block : blocks) {
        if (!block->ownSection || block->addresses.size() != block->items.size())
            continue;
        for (size_t n = 0; n < block->items.size(); ++n)
            block->items[n]->address = block->addresses[n] + shiftOf(walk(block));
    }
}

int32_t HOptimizer::laidAddress(const BasicBlock* block, size_t index) const
{
    // Another layout places the items themselves.
    if (!layoutPrepared)
        return block->items[index]->address;
    return block->addresses[index] + shiftOf(walk(block));
}

bool HOptimizer::addressesRise(const std::vector<BasicBlock*>& blocks, size_t displaced) const
{
    // The layout places every block right behind the one before it, but an item may be
    // placed by another layout or through its own section.
    if (!layoutPrepared || mirrorAll || blocks.empty() || laidOutOrder.size() != blocks.size())
        return false;
    const size_t firstAt = displaced == 0 ? 1 : 0;
    const size_t lastAt = displaced == blocks.size() - 1 ? blocks.size() - 2 : blocks.size() - 1;
    if (firstAt >= blocks.size() || lastAt >= blocks.size())
        return false;
    const BasicBlock* first = blocks[firstAt];
    const BasicBlock* last = blocks[lastAt];
    return laidAddress(first, 0) >= 0
        && laidAddress(last, last->items.size() - 1) + int64_t { last->laidSizes.back() }
        <= risingLimit;
}

int32_t HOptimizer::blockLocalization(ItemList& items)
{
    // Placed code keeps its order.
    if (std::any_of(items.begin(), items.end(), fixesPlace))
        return 0;
    // The addresses an earlier run left behind have been changed since.
    laidOutSettled = false;
    layoutPrepared = false;
    std::unordered_set<ZelkInsn*> entries;
    const std::unordered_set<ZelkInsn*>& table = tableOf(items, entries);
    // Where each block begins and how many items it has first, so that the blocks and the
    // list of them are allocated once.
    std::vector<std::pair<ItemList::iterator, size_t>> extents;
    for (auto it = items.begin(); it != items.end();) {
        const auto begin = it;
        size_t count = 0;
        while (it != items.end() && !asInsn(*it)) {
            ++it;
            ++count;
        }
        while (it != items.end()) {
            ZelkProcessorInsn* insn = asInsn(*it);
            ++it;
            ++count;
            if (insn && isUnconditionalBranch(insn))
                break;
        }
        extents.emplace_back(begin, count);
    }
    std::vector<BasicBlock> storage(extents.size());
    for (size_t n = 0; n < extents.size(); ++n) {
        BasicBlock& block = storage[n];
        block.items.reserve(extents[n].second);
        auto it = extents[n].first;
        for (size_t k = 0; k < extents[n].second; ++k, ++it) {
            block.items.push_back(*it);
            if (ZelkProcessorInsn* insn = asInsn(*it)) {
                if (!block.firstInsn)
                    block.firstInsn = insn;
                block.lastInsn = insn;
            } else if (!block.firstInsn) {
                if (ZelkMarker* marker = asMarker(*it))
                    block.headMarkers.push_back(marker);
            }
        }
    }
    std::unordered_map<ZelkMarker*, size_t> headOf;
    for (size_t n = 0; n < storage.size(); ++n) {
        for (ZelkMarker* marker : storage[n].headMarkers)
            headOf[marker] = n;
    }
    // Beside each block's referrers, where each stands in the blocks, so that its address
    // is read from the layout.
    std::vector<std::vector<LayoutRef>> referrerPlaces(storage.size());
    for (BasicBlock& block : storage) {
        for (size_t n = 0; n < block.items.size(); ++n) {
            ZelkProcessorInsn* insn = asInsn(block.items[n]);
            if (!insn || !(isDirectCall(insn) || isDirectJump(insn)))
                continue;
            if (ZelkMarkerExpr* target = jumpTargetMarker(insn->operands[0])) {
                auto found = headOf.find(target->marker);
                if (found != headOf.end()) {
                    storage[found->second].referrers.push_back(insn);
                    referrerPlaces[found->second].push_back({ &block, static_cast<int32_t>(n) });
                }
            }
        }
    }
    std::vector<BasicBlock*> blocks;
    for (BasicBlock& block : storage)
        blocks.push_back(&block);
    layoutBase = storage.data();
    layoutWalks.assign(storage.size(), BlockWalk {});
    walkOrder.clear();
    for (BlockWalk& record : layoutWalks)
        walkOrder.push_back(&record);
    // Moves of blocks mend the stretches whichever layout runs; the first of this layout's
    // walks finds them again once it has prepared the blocks.
    resetStretches();
    // Only code that nothing runs into and that runs into nothing can be moved, and only
    // behind code that never runs on. The entries of a jump table, which the blocks cut
    // apart, stay together.
    std::vector<char> closedBlock(storage.size());
    for (size_t n = 0; n < storage.size(); ++n) {
        const BasicBlock& block = storage[n];
        closedBlock[n] = block.lastInsn && isUnconditionalBranch(block.lastInsn)
            && !table.count(block.lastInsn) && !table.count(block.firstInsn);
    }
    auto storageIndex = [&storage](const BasicBlock* block) {
        return static_cast<size_t>(block - storage.data());
    };
    auto closed = [&storageIndex, &closedBlock](
                      const BasicBlock* block) { return closedBlock[storageIndex(block)] != 0; };
    // Moves the block at one position to another, shifting only the blocks between, and
    // its walk record with it.
    auto moveBlock = [&blocks, this](size_t from, size_t to) {
        auto moveIn = [from, to](auto& order) {
            const auto at = order.begin();
            if (from < to)
                std::rotate(at + static_cast<std::ptrdiff_t>(from),
                    at + static_cast<std::ptrdiff_t>(from + 1),
                    at + static_cast<std::ptrdiff_t>(to + 1));
            else
                std::rotate(at + static_cast<std::ptrdiff_t>(to),
                    at + static_cast<std::ptrdiff_t>(from),
                    at + static_cast<std::ptrdiff_t>(from + 1));
        };
        moveIn(blocks);
        moveIn(walkOrder);
        restretch(std::min(from, to), std::max(from, to), from < to);
    };
    std::vector<int32_t> referrerAt;
    // The referrers' addresses, partly sorted for their median, and the blocks a candidate
    // is compared with.
    std::vector<int64_t> median;
    std::vector<size_t> shortlist;
    // The position of the block an undone move put back, whose addresses are still those
    // of the move (none when the order is the one last laid out).
    size_t displaced = SIZE_MAX;

    uint32_t size = layoutBlocks(blocks);
    int32_t count = 0;
    for (BasicBlock& candidate : storage) {
        BasicBlock* b = &candidate;
        if (!b->firstInsn || b->referrers.empty() || !closed(b))
            continue;
        auto distance
            = [](int64_t x, int64_t y) { return static_cast<uint64_t>(std::llabs(x - y)); };
        referrerAt.clear();
        for (const LayoutRef& at : referrerPlaces[storageIndex(b)])
            referrerAt.push_back(laidAddress(at.block, static_cast<size_t>(at.index)));
        const int64_t first = laidAddress(b, 0);
        uint64_t best = 0;
        for (const int32_t r : referrerAt)
            best += distance(r, first);
        const uint32_t lo = static_cast<uint32_t>(referrerAt.front());
        const uint32_t hi = static_cast<uint32_t>(referrerAt.back());
        BasicBlock* place = nullptr;
        size_t placeIndex = 0;
        // Where the candidate stands, once it is known.
        size_t oldIndex = SIZE_MAX;
        // Whether the candidate may go right behind the block.
        auto takes = [&](const BasicBlock* c) { return c != b && c->lastInsn && closed(c); };
        auto consider = [&](size_t k) {
            BasicBlock* c = blocks[k];
            if (!takes(c))
                return;
            // A closed block ends with its last instruction.
            const uint32_t a = static_cast<uint32_t>(laidAddress(c, c->items.size() - 1));
            if (!(lo < a + 256 && a < hi + 255))
                return;
            uint64_t cost = 0;
            for (const int32_t r : referrerAt)
                cost += distance(r, a);
            if (cost < best) {
                best = cost;
                place = c;
                placeIndex = k;
            }
        };
        if (addressesRise(blocks, displaced)
            && std::all_of(referrerAt.begin(), referrerAt.end(),
                [](int32_t r) { return r >= 0 && r <= risingLimit; })) {
            // The blocks the window holds stand together in the order, but for the one an
            // undone move put back, which is considered where it stands.
            const size_t rising = blocks.size() - (displaced < blocks.size() ? 1 : 0);
            auto position = [&](size_t k) { return k >= displaced ? k + 1 : k; };
            auto lastAt = [&](size_t k) {
                const BasicBlock* c = blocks[position(k)];
                return static_cast<int64_t>(laidAddress(c, c->items.size() - 1));
            };
            // The first block whose last address is not below the bound.
            auto firstFrom = [&](size_t low, size_t high, int64_t bound) {
                while (low < high) {
                    const size_t mid = low + (high - low) / 2;
                    if (lastAt(mid) < bound)
                        low = mid + 1;
                    else
                        high = mid;
                }
                return low;
            };
            const size_t from = firstFrom(0, rising, static_cast<int64_t>(lo) - 255);
            const size_t to = firstFrom(from, rising, static_cast<int64_t>(hi) + 255);
            // The cost is convex in the address and least at the referrers' lower median:
            // along the rising addresses it falls strictly up to the median and never falls
            // after it. So the first best block of the window is the last one that can take
            // the candidate before the median (the first of those that share its address)
            // or the first one from the median on: only those and the displaced block need
            // be considered, in the order they stand in.
            median.assign(referrerAt.begin(), referrerAt.end());
            const auto middle
                = median.begin() + static_cast<std::ptrdiff_t>((median.size() - 1) / 2);
            std::nth_element(median.begin(), middle, median.end());
            const size_t split = firstFrom(from, to, *middle);
            shortlist.clear();
            size_t left = split;
            while (left > from && !takes(blocks[position(left - 1)]))
                --left;
            if (left > from) {
                size_t k = left - 1;
                const int64_t shared = lastAt(k);
                for (size_t j = k; j > from && lastAt(j - 1) == shared; --j) {
                    if (takes(blocks[position(j - 1)]))
                        k = j - 1;
                }
                shortlist.push_back(position(k));
            }
            size_t right = split;
            while (right < to && !takes(blocks[position(right)]))
                ++right;
            if (right < to)
                shortlist.push_back(position(right));
            if (displaced < blocks.size())
                shortlist.push_back(displaced);
            std::sort(shortlist.begin(), shortlist.end());
            for (const size_t k : shortlist)
                consider(k);
            // The candidate stands among the rising blocks, at its own last address.
            if (place) {
                const size_t k = firstFrom(0, rising, laidAddress(b, b->items.size() - 1));
                if (k < rising && blocks[position(k)] == b)
                    oldIndex = position(k);
            }
        } else {
            for (size_t k = 0; k < blocks.size(); ++k)
                consider(k);
        }
        if (!place)
            continue;
        if (oldIndex == SIZE_MAX)
            oldIndex
                = static_cast<size_t>(std::find(blocks.begin(), blocks.end(), b) - blocks.begin());
        // Right behind its place, which moves one forward when the block leaves from before it.
        const size_t newIndex = placeIndex > oldIndex ? placeIndex : placeIndex + 1;
        moveBlock(oldIndex, newIndex);
        const uint32_t newSize = layoutBlocks(blocks);
        displaced = SIZE_MAX;
        // An undone move leaves the addresses of its trial layout; the next move that is
        // tried lays everything out again.
        if (newSize > size) {
            moveBlock(newIndex, oldIndex);
            displaced = oldIndex;
        } else if (newSize < size) {
            ++count;
            size = newSize;
        }
    }
    if (layoutPrepared)
        writeLaidAddresses(blocks);
    laidOutSettled = false;
    laidOutOrder.clear();
    layoutPrepared = false;
    layoutDependents.clear();
    walkOrder.clear();
    walkStretches.clear();
    layoutWalks.clear();
    layoutBase = nullptr;
    items.clear();
    for (BasicBlock* block : blocks)
        items.insert(items.end(), block->items.begin(), block->items.end());
    return count;
}

int32_t HOptimizer::codeFactoring(ItemList& items)
{
    // The new subroutines go at the end of the code: only behind a branch that never runs
    // on, or the code before them would run into them.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (ZelkProcessorInsn* insn = asInsn(*it)) {
            if (!isUnconditionalBranch(insn))
                return 0;
            break;
        }
        if ((*it)->byteCount() != 0 && !asMarker(*it))
            break;
    }
    std::unordered_set<ZelkInsn*> entries;
    const std::unordered_set<ZelkInsn*>& table = tableOf(items, entries);
    InsnVector vector;
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (ZelkProcessorInsn* insn = asInsn(*it); insn && !table.count(insn)) {
            vector.add(insn, it);
        } else if (insn) {
            if (!vector.insns.empty() && vector.insns.back())
                vector.add(nullptr, items.end());
        } else if (!vector.insns.empty() && vector.insns.back()) {
            vector.add(nullptr, items.end());
        }
    }
    vector.add(nullptr, items.end());
    const int64_t size = static_cast<int64_t>(vector.insns.size());

    std::map<int32_t, std::vector<int64_t>> byOpcode;
    for (int64_t k = 0; k < size; ++k) {
        ZelkProcessorInsn* insn = vector.insns[k];
        if (insn && !isUnconditionalBranch(insn))
            byOpcode[static_cast<int32_t>(insn->opcode)].push_back(k);
    }
    // Every pair of instructions with one opcode is compared: by class numbers where the
    // processor gives them.
    std::vector<int32_t> classes;
    std::vector<char> factorable;
    const bool classified = factoringClasses(vector.insns, classes, factorable);
    auto same = [&](int64_t x, int64_t y) {
        if (classified)
            return classes[static_cast<size_t>(x)] == classes[static_cast<size_t>(y)]
                && factorable[static_cast<size_t>(x)];
        return sameForFactoring(vector.insns[x], vector.insns[y]);
    };
    auto matchLength = [&](int64_t i, int64_t j, int64_t limit) {
        int64_t n = 0;
        while (n < limit && i + n < size && j + n < size && vector.insns[i + n]
            && vector.insns[j + n] && same(i + n, j + n))
            ++n;
        return n;
    };
    struct Candidate {
        int64_t start;
        int64_t end;
        int64_t other;
        int64_t size;
    };
    // Once the class sequence has its suffix order, the only instructions of a run's
    // opcode list that can match the whole run are those whose suffixes share the run's
    // length with its own: they alone are tried, in the list's order.
    const SuffixIndex* suffixes = nullptr;
    std::vector<const std::vector<int64_t>*> listOf;
    std::vector<int64_t> sharing;
    auto sharingRun = [&](int64_t start, int64_t n,
                          const std::vector<int64_t>* list) -> const std::vector<int64_t>* {
        for (int64_t k = start; k < start + n; ++k) {
            if (classes[static_cast<size_t>(k)] < 0)
                return list;
        }
        const auto [first, last] = suffixes->sharingAtLeast(
            suffixes->rankOf(static_cast<int32_t>(start)), static_cast<int32_t>(n));
        sharing.clear();
        // An instruction already factored away matches nothing.
        for (int32_t r = first; r <= last; ++r) {
            const int32_t s = suffixes->positionAt(r);
            if (listOf[static_cast<size_t>(s)] == list && vector.insns[s])
                sharing.push_back(s);
        }
        std::sort(sharing.begin(), sharing.end());
        return &sharing;
    };
    // Replaces start..end and the copies of it the code still holds by calls to one new
    // subroutine, and answers the number of copies.
    auto factor = [&](int64_t start, int64_t end) -> int32_t {
        const int64_t n = end - start + 1;
        std::vector<int64_t> occurrences;
        const std::vector<int64_t>* others
            = &byOpcode[static_cast<int32_t>(vector.insns[start]->opcode)];
        if (suffixes)
            others = sharingRun(start, n, others);
        for (int64_t s : *others) {
            if (matchLength(start, s, n) != n)
                continue;
            if (!(s + n - 1 < start || end < s))
                continue;
            bool clash = false;
            for (int64_t o : occurrences) {
                if (s + n - 1 >= o && s <= o + n)
                    clash = true;
            }
            if (!clash)
                occurrences.push_back(s);
        }
        if (occurrences.empty())
            return 0;

        auto* body = new ZelkFragment(currentSection);
        auto* entry = new ZelkMarker;
        entry->fragment = body;
        entry->madeByOptimizer = true;
        body->items.push_back(entry);
        uint32_t flags = insnCallFlag;
        for (int64_t k = start; k <= end; ++k) {
            adjustForCall(vector.insns[k], flags);
            vector.insns[k]->fragment = body;
            body->items.push_back(vector.insns[k]);
        }
        ZelkProcessorInsn* ret = makeReturn();
        classifyInsn(ret);
        ret->fragment = body;
        body->items.push_back(ret);

        auto callAt = [&](int64_t s) {
            ZelkProcessorInsn* call = makeCall(new ZelkMarkerExpr(entry));
            call->callWord = flags;
            call->mark(1);
            call->locus = vector.insns[s]->locus;
            factoredCalls.insert(call);
            classifyInsn(call);
            call->fragment = currentFragment;
            items.insert(vector.positions[s], call);
            removeInsnsAt(items, vector.positions[s], static_cast<int32_t>(n));
        };
        // The body's own instructions have left the list with the first call.
        callAt(start);
        for (int64_t s : occurrences)
            callAt(s);
        for (int64_t k = start; k <= end; ++k)
            vector.insns[k] = nullptr;
        for (int64_t s : occurrences) {
            for (int64_t k = s; k < s + n; ++k)
                vector.insns[k] = nullptr;
        }

        if (!currentSection->currentFragment)
            currentSection->newFragment();
        ZelkFragment* home = currentSection->currentFragment;
        for (ZelkInsn* item : body->items)
            item->fragment = home;
        // Copied rather than spliced: the two lists may draw on different pools.
        home->items.insert(home->items.end(), body->items.begin(), body->items.end());
        body->items.clear();
        return static_cast<int32_t>(occurrences.size());
    };

    if (classified && !restartOnConflict) {
        // The candidates that one first instruction has with copies of one length follow
        // each other in the order taken, and only the first whose copy is still there does
        // anything: the rest find the same copies gone or none. One entry stands for them.
        auto firstMatch = [&](int64_t i, int64_t j) {
            int64_t n = 0;
            while (i + n < size && j + n < size && classes[static_cast<size_t>(i + n)] >= 0
                && classes[static_cast<size_t>(i + n)] == classes[static_cast<size_t>(j + n)]
                && factorable[static_cast<size_t>(i + n)])
                ++n;
            return n;
        };
        struct Run {
            int64_t start;
            int64_t end;
            int64_t size;
            const std::vector<int64_t>* list;
            size_t first;
        };
        std::vector<Run> runs;
        // Each instruction, paired with the later ones of its class, gives a run for every
        // length its copies match, in the order of the first copy of each length. A copy's
        // match is what the two class sequences share, cut at the first instruction from i
        // on that may not be factored; the suffix order of the class sequence finds the
        // first copy of each length without trying every pair.
        std::vector<int32_t> reach(static_cast<size_t>(size) + 1, 0);
        for (int64_t k = size - 1; k >= 0; --k) {
            const auto at = static_cast<size_t>(k);
            reach[at] = classes[at] >= 0 && factorable[at] ? reach[at + 1] + 1 : 0;
        }
        std::vector<char> listed(static_cast<size_t>(size), 0);
        listOf.assign(static_cast<size_t>(size), nullptr);
        for (const auto& [opcode, list] : byOpcode) {
            for (int64_t k : list) {
                listed[static_cast<size_t>(k)] = 1;
                listOf[static_cast<size_t>(k)] = &list;
            }
        }
        const SuffixIndex index(classes);
        suffixes = &index;
        const std::vector<RunCopy> copies = firstCopyOfEachLength(index, reach, listed, listed);
        std::vector<size_t> copiesFrom(static_cast<size_t>(size) + 1, 0);
        for (const RunCopy& copy : copies)
            ++copiesFrom[static_cast<size_t>(copy.start) + 1];
        for (size_t k = 1; k < copiesFrom.size(); ++k)
            copiesFrom[k] += copiesFrom[k - 1];
        for (const auto& [opcode, list] : byOpcode) {
            for (size_t p = 0; p < list.size(); ++p) {
                const int64_t i = list[p];
                const auto at = static_cast<size_t>(i);
                for (size_t c = copiesFrom[at]; c < copiesFrom[at + 1]; ++c) {
                    const int64_t e = i + copies[c].length - 1;
                    const int64_t bytes = static_cast<int64_t>(vector.insns[e]->address)
                        - vector.insns[i]->address + vector.insns[e]->byteCount();
                    if (bytes >= minFactorSize)
                        runs.push_back({ i, e, bytes, &list, p });
                }
            }
        }
        sortLargestFirst(runs);
        int32_t count = 0;
        for (const Run& run : runs) {
            if (!vector.insns[run.start] || !vector.insns[run.end])
                continue;
            const int64_t n = run.end - run.start + 1;
            const std::vector<int64_t>& list = *run.list;
            bool copyLeft = false;
            for (size_t q = run.first + 1; q < list.size() && !copyLeft; ++q) {
                const int64_t j = list[q];
                copyLeft = vector.insns[j] && run.end < j && firstMatch(run.start, j) == n;
            }
            if (copyLeft)
                count += factor(run.start, run.end);
        }
        return count;
    }

    std::vector<Candidate> candidates;
    for (const auto& [opcode, list] : byOpcode) {
        for (size_t p = 0; p < list.size(); ++p) {
            for (size_t q = p + 1; q < list.size(); ++q) {
                const int64_t i = list[p];
                const int64_t j = list[q];
                const int64_t n = matchLength(i, j, size);
                const int64_t e = i + n - 1;
                if (!(e > i && e < j))
                    continue;
                const int64_t bytes = static_cast<int64_t>(vector.insns[e]->address)
                    - vector.insns[i]->address + vector.insns[e]->byteCount();
                if (bytes >= minFactorSize)
                    candidates.push_back({ i, e, j, bytes });
            }
        }
    }
    if (candidates.empty())
        return 0;
    sortLargestFirst(candidates);

    int32_t count = 0;
    for (const Candidate& c : candidates) {
        if (!vector.insns[c.start] || !vector.insns[c.end] || !vector.insns[c.other]) {
            if (restartOnConflict)
                return count;
            continue;
        }
        count += factor(c.start, c.end);
    }
    return count;
}
