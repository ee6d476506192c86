#include "tools/linker/HOptimizer.h"

#include "core/HException.h"
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkInsn.h"
#include "tools/linker/HLinker.h"

#include <cctype>
#include <cstdlib>
#include <ostream>
#include <unordered_set>
#include <vector>

namespace {

constexpr int32_t untilStable = 999999;

bool isCodeSection(const InternedString* name)
{
    return name && name->length == 4 && name->str() == "CODE";
}

// The number after a prefix: leading blanks, an optional sign, decimal digits.
int32_t numberAfter(const std::string& word, size_t prefixLength)
{
    const std::string text = word.substr(prefixLength);
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        if (value < INT32_MAX)
            value = value * 10 + (text[i] - '0');
    }
    if (value > INT32_MAX)
        value = INT32_MAX;
    return static_cast<int32_t>(negative ? -value : value);
}

// What evaluate gives for a constant or a label, without building a result: the operand
// comparisons of the factoring and merging passes ask it for every pair they try.
bool quickValue(ZelkExpr* expression, int64_t& value, ZelkSection*& section, bool& error)
{
    if (auto* constant = zelkCast<ZelkConstExpr>(expression)) {
        value = constant->value;
        section = nullptr;
        error = false;
        return true;
    }
    if (auto* label = zelkCast<ZelkMarkerExpr>(expression)) {
        const ZelkMarker* marker = label->marker;
        error = marker->address == -1;
        value = error ? 0 : marker->address;
        section = error || !marker->fragment ? nullptr : marker->fragment->section;
        return true;
    }
    return false;
}

int32_t clamp(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : value > high ? high : value;
}

// What a pass may change in a section: the item lists and, per instruction, its opcode,
// operands and flags.
class SectionSnapshot {
public:
    SectionSnapshot(ZelkSection* section, const std::unordered_set<ZelkInsn*>& table)
    {
        for (ZelkFragment* fragment : section->fragments) {
            lists.emplace_back(fragment->items.begin(), fragment->items.end());
            for (ZelkInsn* item : fragment->items) {
                if (auto* insn = zelkCast<ZelkProcessorInsn>(item))
                    insns.push_back({ insn, insn->opcode, insn->callWord,
                        { insn->operands[0], insn->operands[1], insn->operands[2],
                            insn->operands[3] } });
            }
        }
        for (ZelkInsn* entry : table)
            entrySizes.emplace_back(entry, entry->neededByteCount());
    }

    // Every entry is still in the section with the size it had.
    bool tableKept(ZelkSection* section) const
    {
        std::unordered_set<ZelkInsn*> present;
        for (ZelkFragment* fragment : section->fragments)
            present.insert(fragment->items.begin(), fragment->items.end());
        for (const auto& [entry, size] : entrySizes) {
            if (!present.count(entry) || entry->neededByteCount() != size)
                return false;
        }
        return true;
    }

    void restore(ZelkSection* section) const
    {
        size_t n = 0;
        for (ZelkFragment* fragment : section->fragments) {
            if (n >= lists.size())
                break;
            fragment->items.assign(lists[n].begin(), lists[n].end());
            for (ZelkInsn* item : fragment->items)
                item->fragment = fragment;
            ++n;
        }
        for (const InsnState& state : insns) {
            state.insn->opcode = state.opcode;
            state.insn->callWord = state.callWord;
            for (int k = 0; k < 4; ++k)
                state.insn->operands[k] = state.operands[k];
        }
    }

private:
    struct InsnState {
        ZelkProcessorInsn* insn;
        uint32_t opcode;
        uint32_t callWord;
        ZelkExpr* operands[4];
    };
    std::vector<std::vector<ZelkInsn*>> lists;
    std::vector<InsnState> insns;
    std::vector<std::pair<ZelkInsn*, int32_t>> entrySizes;
};

} // namespace

HOptimizer::HOptimizer(HLinker& linker)
    : linker(linker)
{
}

bool HOptimizer::isPinned(ZelkProcessorInsn* insn)
{
    return (insn->callWord & insnPinnedBits) != 0;
}

void HOptimizer::parseOption(const std::string& word)
{
    auto prefixed = [&word](const char* prefix) { return word.rfind(prefix, 0) == 0; };
    if (word == "-Oxc") {
        codeFactoringOn = true;
    } else if (word == "-Oxcx") {
        restartOnConflict = true;
    } else if (prefixed("-Oxc=")) {
        codeFactoringOn = true;
        minFactorSize = clamp(numberAfter(word, 5), 4, 128);
    } else if (prefixed("-Oxcp=")) {
        const int32_t n = numberAfter(word, 6);
        maxFactorIterations = n < 1 ? 1 : n;
    } else if (prefixed("-Oxcx=")) {
        codeFactoringOn = true;
        restartOnConflict = true;
        minFactorSize = clamp(numberAfter(word, 6), 6, 128);
    } else if (word == "-Oxj") {
        crossJumping = true;
    } else if (word == "-Otm") {
        tailMerging = true;
    } else if (word == "-Ojt") {
        jumpThreadingOn = true;
    } else if (word == "-Oph") {
        peepholesOn = true;
    } else if (word == "-Ocm") {
        codeMotionOn = true;
    } else if (word == "-Ocp") {
        copyPropagationOn = true;
    } else if (word == "-Obl") {
        blockLocalizationOn = true;
    } else if (word == "-Ojc") {
        jumpChainingOn = true;
    } else if (word == "-Odc") {
        deadCode = true;
    } else if (word == "-Ofl") {
        flattening = true;
    } else if (word == "-Ox" || word == "-Oxx") {
        crossJumping = tailMerging = jumpThreadingOn = jumpChainingOn = peepholesOn = true;
        codeMotionOn = copyPropagationOn = deadCode = flattening = true;
        blockLocalizationOn = word == "-Oxx";
        codeFactoringOn = word == "-Oxx";
        if (word == "-Oxx")
            minFactorSize = 6;
    }
}

bool HOptimizer::runsPasses() const
{
    return codeFactoringOn || crossJumping || tailMerging || jumpThreadingOn || jumpChainingOn
        || peepholesOn || codeMotionOn || blockLocalizationOn || copyPropagationOn || deadCode
        || flattening;
}

void HOptimizer::optimize(ZelkModule* module)
{
    runSchedule(module);
}

void HOptimizer::runSchedule(ZelkModule* module)
{
    // Every pass up to block localization answers each change it makes, and between them
    // the schedule changes nothing but what it says below; block localization places items
    // on trial, and what calls runPass from outside may change anything.
    struct SettledRounds {
        HOptimizer& optimizer;
        explicit SettledRounds(HOptimizer& o)
            : optimizer(o)
        {
            optimizer.reuseSettledRounds = true;
            optimizer.forgetSettledRound();
        }
        ~SettledRounds() { end(); }
        void end()
        {
            optimizer.reuseSettledRounds = false;
            optimizer.forgetSettledRound();
            optimizer.settledItems = nullptr;
        }
    } settledRounds(*this);
    // Removing the unreferenced markers walks the whole program. After a removal, and as
    // long as no pass has changed anything, another one would find nothing to remove; so
    // a link without optimizations walks it once.
    removeUnreferencedMarkers(module);
    bool changedSinceRemoval = false;
    auto run = [&](Pass pass, const char* name, int32_t iterations) {
        const int32_t changes = runPass(module, pass, name, iterations);
        if (changes != 0)
            changedSinceRemoval = true;
        return changes;
    };
    run(&HOptimizer::relaxAlignConstraints, "relax align constraints", untilStable);
    for (const auto& [name, section] : module->sections) {
        if (!isCodeSection(name))
            continue;
        for (ZelkFragment* fragment : section->fragments) {
            for (ZelkInsn* item : fragment->items) {
                if (auto* insn = zelkCast<ZelkProcessorInsn>(item))
                    classifyInsn(insn);
            }
        }
    }
    // A processor may tell branches by the classification.
    forgetSettledRound();
    if (copyPropagationOn)
        run(&HOptimizer::copyPropagation, "copy propagation", untilStable);
    if (jumpThreadingOn)
        run(&HOptimizer::jumpStraightening, "jump straightening", 1);
    if (deadCode)
        run(&HOptimizer::deadCodeElimination, "dead code elimination", untilStable);
    if (jumpThreadingOn)
        run(&HOptimizer::jumpThreading, "jump threading", untilStable);
    if (crossJumping) {
        run(&HOptimizer::crossJumping1, "cross jumping #1", untilStable);
        run(&HOptimizer::crossJumping2, "cross jumping #2", untilStable);
    }
    if (tailMerging) {
        mergeOpcode = returnOpcode;
        run(&HOptimizer::tailMergeReturns, "tail merging returns", untilStable);
        if (interruptReturnOpcode != 0) {
            mergeOpcode = interruptReturnOpcode;
            run(&HOptimizer::tailMergeReturns, "tail merging returns", untilStable);
        }
    }
    if (codeMotionOn)
        run(&HOptimizer::codeMotion, "code motion", untilStable);
    if (codeFactoringOn)
        run(&HOptimizer::codeFactoring, "code factoring", maxFactorIterations);

    for (;;) {
        bool changed = changedSinceRemoval && removeUnreferencedMarkers(module);
        changedSinceRemoval = false;
        auto step = [&](Pass pass, const char* name, int32_t iterations) {
            if (run(pass, name, iterations) != 0)
                changed = true;
        };
        step(&HOptimizer::relaxAlignConstraints, "relax align constraints", untilStable);
        if (tailMerging) {
            mergeOpcode = returnOpcode;
            step(&HOptimizer::tailMergeReturns, "common function returning", untilStable);
            if (interruptReturnOpcode != 0) {
                mergeOpcode = interruptReturnOpcode;
                step(&HOptimizer::tailMergeReturns, "common interrupt returning", untilStable);
            }
        }
        if (jumpThreadingOn)
            step(&HOptimizer::jumpStraightening, "jump straightening", 1);
        if (crossJumping) {
            step(&HOptimizer::crossJumping1, "cross jumping #1", untilStable);
            step(&HOptimizer::crossJumping2, "cross jumping #2", untilStable);
        }
        if (codeMotionOn)
            step(&HOptimizer::codeMotion, "code motion", 1);
        if (peepholesOn)
            step(&HOptimizer::peepholes, "peepholes", untilStable);
        if (deadCode)
            step(&HOptimizer::deadCodeElimination, "dead code elimination", untilStable);
        if (canFlattenSubroutines() && flattening)
            step(&HOptimizer::subroutineFlattening, "subroutine flattening", untilStable);
        if (jumpThreadingOn && run(&HOptimizer::jumpThreading, "jump threading", untilStable) != 0)
            continue;
        if (!changed)
            break;
    }
    settledRounds.end();
    if (blockLocalizationOn)
        runPass(module, &HOptimizer::blockLocalization, "block localization", 15);
    if (jumpChainingOn)
        runPass(module, &HOptimizer::jumpChaining, "jump chain", 1);
    placeSectionBrackets(module);
}

int32_t HOptimizer::runPass(ZelkModule* module, Pass pass, const char* name, int32_t mostIterations)
{
    int32_t total = 0;
    threadingStates.clear();
    for (int32_t run = 1;; ++run) {
        // Walking items that have not changed since a walk that moved none moves none.
        const bool settled = reuseSettledRounds && roundSettled;
        bool moved = false;
        // The walk that places a list's items finds its jump table entries as well, while it
        // has each item at hand: a walk of its own would fetch every item again.
        struct TableWalk final : ItemVisitor {
            TableWalk(HOptimizer& optimizer, ZelkFragment* front)
                : optimizer(optimizer)
                , front(front)
            {
            }
            void visit(ZelkFragment* fragment, ZelkInsn* item) override
            {
                if (fragment == front)
                    optimizer.scanForTable(scan, item);
            }
            HOptimizer& optimizer;
            ZelkFragment* front;
            TableScan scan;
        };
        walkTables.clear();
        for (const auto& [sectionName, section] : module->sections) {
            if (!isCodeSection(sectionName))
                continue;
            if (settled) {
                section->extentKnown = false;
                continue;
            }
            ZelkFragment* front = section->fragments.empty() ? nullptr : section->fragments.front();
            if (front && !(reuseSettledRounds && tableSettled && settledItems == &front->items)) {
                TableWalk walk(*this, front);
                if (linker.assignSectionAddresses(section, false, true, &walk))
                    moved = true;
                walkTables.emplace_back(&front->items, std::move(walk.scan.entries));
            } else if (linker.assignSectionAddresses(section, false, true)) {
                moved = true;
            }
        }
        roundSettled = reuseSettledRounds && !moved;
        int32_t changes = 0;
        for (const auto& [sectionName, section] : module->sections) {
            if (!isCodeSection(sectionName) || section->fragments.empty())
                continue;
            if (linker.verbose)
                linker.out << "Performing " << name;
            currentSection = section;
            currentFragment = section->fragments.front();
            int32_t n = 0;
            // The entries follow from the items alone, whatever their addresses.
            auto findTable = [this]() {
                const ItemList* items = &currentFragment->items;
                if (reuseSettledRounds && tableSettled && settledItems == items)
                    return settledTable;
                for (auto& [walked, entries] : walkTables) {
                    if (walked == items)
                        return std::move(entries);
                }
                return jumpTableEntries(currentFragment->items);
            };
            const std::unordered_set<ZelkInsn*> table = findTable();
            settledItems = &currentFragment->items;
            settledTable = table;
            tableSettled = reuseSettledRounds;
            // The pass asks for the same entries before it changes anything.
            tableItems = &currentFragment->items;
            tableEntries = table;
            passLoopRun = run;
            struct Forget {
                const ItemList*& items;
                int32_t& run;
                ~Forget()
                {
                    items = nullptr;
                    run = 0;
                }
            } forget { tableItems, passLoopRun };
            if (table.empty()) {
                n = (this->*pass)(currentFragment->items);
                if (n != 0)
                    forgetSettledRound();
            } else {
                // The entries of a jump table must keep their sizes, or a computed branch
                // into the table would land between them; a pass that grows one (a jump
                // moved out of reach of the short form) is undone for the section.
                SectionSnapshot before(section, table);
                n = (this->*pass)(currentFragment->items);
                if (n != 0) {
                    forgetSettledRound();
                    linker.assignSectionAddresses(section, false, true);
                    if (!before.tableKept(section)) {
                        before.restore(section);
                        threadingStates.clear();
                        linker.assignSectionAddresses(section, false, true);
                        n = 0;
                    }
                }
            }
            if (linker.verbose) {
                if (n == 0)
                    linker.out << " - no change";
                else
                    linker.out << " - " << n << " changes";
                linker.out << std::endl;
            }
            changes += n;
            total += n;
        }
        if (--mostIterations < 1 || changes == 0)
            return total;
    }
}

bool HOptimizer::removeUnreferencedMarkers(ZelkModule* module)
{
    if (linker.propagateDebugInfo)
        return false;
    // Each call marks with a value no earlier call of this schedule used, so what an
    // earlier call marked is visited again without a walk that clears it first; the
    // linker's own marking uses 0 and 1. Once the values run out, every call clears and
    // marks with 1.
    uint8_t value = 1;
    if (nextMarkValue != 0) {
        value = nextMarkValue;
        nextMarkValue = value == UINT8_MAX ? 0 : static_cast<uint8_t>(value + 1);
    } else {
        for (const auto& [name, section] : module->sections) {
            section->mark(0);
            for (ZelkFragment* fragment : section->fragments) {
                fragment->mark(0);
                for (ZelkInsn* item : fragment->items)
                    item->mark(0);
            }
        }
        for (const auto& [name, symbol] : module->publics)
            symbol->mark(0);
        if (linker.entrySymbol)
            linker.entrySymbol->mark(0);
    }
    // A public's label is referred to by the symbol table: it must keep its place in the
    // code, or the symbol would keep an address that later changes leave behind.
    for (const auto& [name, section] : module->sections)
        section->mark(value);
    for (const auto& [name, symbol] : module->publics)
        symbol->mark(value);
    if (linker.entrySymbol)
        linker.entrySymbol->mark(value);
    reachableMark = value;

    bool removed = false;
    for (const auto& [name, section] : module->sections) {
        for (ZelkFragment* fragment : section->fragments) {
            PrefetchAhead prefetch(fragment->items);
            for (auto it = fragment->items.begin(); it != fragment->items.end();) {
                prefetch.step();
                if ((*it)->markValue == value) {
                    ++it;
                } else {
                    it = fragment->items.erase(it);
                    removed = true;
                }
            }
        }
    }
    if (removed)
        forgetSettledRound();
    return removed;
}

void HOptimizer::placeSectionBrackets(ZelkModule* module)
{
    for (const auto& [name, section] : module->sections) {
        if (section->fragments.empty())
            continue;
        const SectionRecord& record = linker.recordFor(name);
        ItemList& items = section->fragments.front()->items;
        if (record.beginMarker) {
            items.remove(record.beginMarker);
            items.push_front(record.beginMarker);
            record.beginMarker->fragment = section->fragments.front();
        }
        if (record.endMarker) {
            items.remove(record.endMarker);
            items.push_back(record.endMarker);
            record.endMarker->fragment = section->fragments.front();
        }
    }
}

ZelkMarkerExpr* HOptimizer::jumpTargetMarker(ZelkExpr* expression)
{
    // A chain of symbols that never ends in a marker stops at the first repeat.
    for (int guard = 0; guard < maxEvaluationDepth; ++guard) {
        auto* symbolExpr = zelkCast<ZelkSymbolExpr>(expression);
        if (!symbolExpr)
            break;
        expression = symbolExpr->symbol->value;
    }
    return zelkCast<ZelkMarkerExpr>(expression);
}

bool HOptimizer::operandsEqual(ZelkProcessorInsn* a, ZelkProcessorInsn* b)
{
    if (a->operands[0] == b->operands[0] && a->operands[1] == b->operands[1])
        return true;
    auto equal = [](ZelkExpr* x, ZelkExpr* y) {
        if (!x && !y)
            return true;
        if (!x || !y)
            return false;
        int64_t qx = 0;
        int64_t qy = 0;
        ZelkSection* sx = nullptr;
        ZelkSection* sy = nullptr;
        bool ex = false;
        bool ey = false;
        if (quickValue(x, qx, sx, ex) && quickValue(y, qy, sy, ey))
            return !ex && !ey && qx == qy && sx == sy;
        ZelkValue vx;
        ZelkValue vy;
        x->evaluate(vx);
        y->evaluate(vy);
        return !vx.error && !vy.error && vx.value == vy.value && vx.section == vy.section;
    };
    return equal(a->operands[0], b->operands[0]) && equal(a->operands[1], b->operands[1]);
}

ZelkMarker* HOptimizer::labelBefore(ItemList& items, ZelkInsn* item)
{
    auto it = items.begin();
    while (it != items.end() && *it != item)
        ++it;
    if (it == items.end())
        throw HException("internal error: an item is missing from its list");
    if (it != items.begin()) {
        if (auto* marker = zelkCast<ZelkMarker>(*std::prev(it)))
            return marker;
    }
    auto* marker = new ZelkMarker;
    marker->fragment = currentFragment;
    marker->madeByOptimizer = true;
    items.insert(it, marker);
    return marker;
}

void HOptimizer::removeInsns(ItemList& items, ZelkInsn* first, int32_t count)
{
    auto it = items.begin();
    while (it != items.end() && *it != first)
        ++it;
    removeInsnsAt(items, it, count);
}

void HOptimizer::removeInsnsAt(ItemList& items, ItemList::iterator it, int32_t count)
{
    while (count > 0) {
        if (it == items.end()) {
            linker.out << "should not happen" << std::endl;
            return;
        }
        if (zelkCast<ZelkProcessorInsn>(*it)) {
            it = items.erase(it);
            --count;
        } else {
            ++it;
        }
    }
}

void HOptimizer::dropDuplicate(
    ItemList& items, ItemList::iterator position, int32_t count, ItemList::iterator copyPosition)
{
    while (count > 0 && position != items.end()) {
        ZelkInsn* item = *position;
        if (auto* marker = zelkCast<ZelkMarker>(item)) {
            items.insert(copyPosition, marker);
        } else if (zelkCast<ZelkProcessorInsn>(item)) {
            // Only an instruction of the dropped run has a counterpart in the kept run;
            // stepping on for anything else would put later labels out of step.
            --count;
            while (copyPosition != items.end() && !zelkCast<ZelkProcessorInsn>(*copyPosition))
                ++copyPosition;
            if (copyPosition != items.end())
                ++copyPosition;
        }
        position = items.erase(position);
    }
}

void HOptimizer::adoptNewInsn(ZelkProcessorInsn* insn)
{
    classifyInsn(insn);
    insn->fragment = currentFragment;
    // The value the last marking gave what it reached: the fragment has it, so the mark
    // stops there rather than walk every item again.
    insn->mark(reachableMark);
}
