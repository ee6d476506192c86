// Block localization lays the section out again for every move it tries, and decides by the
// sizes and addresses that layout gives. The layout keeps what it learnt between trials; this
// test holds it to a plain layout that asks every item on every walk, on generated code
// whose jumps sit around the edge of the short form's reach.
#include "tools/linker/HMSP430Linker.h"
#include "tools/linker/MSP430Optimizer.h"
#include "tools/linker/tests/LinkerTestSupport.h"
#include "tools/linker/tests/OptimizedSection.h"

#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkMSP430Insn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

using namespace linkertest;

namespace {

// Asks every item on every walk: each walk from the start, the first one from the blocks
// that kept their places when the last layout settled.
class PlainLayoutOptimizer : public MSP430Optimizer {
public:
    using MSP430Optimizer::MSP430Optimizer;

    uint32_t layoutBlocks(std::vector<BasicBlock*>& blocks) override
    {
        const uint32_t start = linker.recordFor(currentSection->name()).start;
        for (BasicBlock* block : blocks) {
            if (block->sizes.size() == block->items.size())
                continue;
            block->sizes.clear();
            for (ZelkInsn* item : block->items)
                block->sizes.push_back(hasFixedSize(item) ? item->neededByteCount() : -1);
        }
        size_t kept = 0;
        if (settled) {
            while (kept < blocks.size() && kept < order.size() && blocks[kept] == order[kept])
                ++kept;
        }
        auto endOfKept = [&]() {
            for (size_t n = kept; n > 0; --n) {
                if (!blocks[n - 1]->items.empty()) {
                    ZelkInsn* last = blocks[n - 1]->items.back();
                    return static_cast<uint32_t>(last->address) + last->neededByteCount();
                }
            }
            return start;
        };
        uint32_t address = start;
        bool nowSettled = false;
        for (int pass = 0; pass < 3; ++pass) {
            address = pass == 0 ? endOfKept() : start;
            bool changed = false;
            for (size_t b = pass == 0 ? kept : 0; b < blocks.size(); ++b) {
                for (ZelkInsn* item : blocks[b]->items) {
                    if (item->address != static_cast<int32_t>(address)) {
                        item->setAddress(static_cast<int32_t>(address));
                        changed = true;
                    }
                    address = static_cast<uint32_t>(item->address) + item->neededByteCount();
                }
            }
            if (!changed) {
                nowSettled = true;
                break;
            }
        }
        order = blocks;
        settled = nowSettled;
        return address;
    }

    // Each run begins with blocks of its own.
    int32_t blockLocalization(ItemList& items) override
    {
        settled = false;
        order.clear();
        const int32_t count = MSP430Optimizer::blockLocalization(items);
        settled = false;
        order.clear();
        return count;
    }

private:
    std::vector<BasicBlock*> order;
    bool settled = false;
};

// One optimizer and a "CODE" section at 0x4000 with generated code.
struct Layout : OptimizedSection {
    explicit Layout(bool plain)
    {
        if (plain)
            useOptimizer<PlainLayoutOptimizer>(*this);
        else
            useOptimizer(*this);
    }

    // Subroutines and their callers; the jumps go to labels at random distances, some of them
    // a little more or less than the short form reaches, and the fill makes moving a block
    // shift the code behind it by a varying amount. With inner labels every part also has a
    // label within its fill, so that jumps lead into the middle of blocks, their own too.
    void generate(unsigned seed, int functions, bool innerLabels = false)
    {
        std::mt19937 random(seed);
        auto pick = [&random](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        std::vector<ZelkMarker*> labels;
        const int labelCount = functions * 3 * (innerLabels ? 2 : 1);
        for (int n = 0; n < labelCount; ++n) {
            auto* marker = new ZelkMarker;
            marker->fragment = fragment;
            labels.push_back(marker);
        }
        auto add = [&](uint32_t opcode, ZelkExpr* source = nullptr, uint32_t flags = 0) {
            auto* item = new ZelkMSP430Insn(opcode, source, nullptr);
            item->callWord = flags;
            item->fragment = fragment;
            fragment->items.push_back(item);
            linker.optimizer->classifyInsn(item);
        };
        auto toLabel = [&]() { return new ZelkMarkerExpr(labels[pick(0, labelCount - 1)]); };
        int next = 0;
        for (int f = 0; f < functions; ++f) {
            for (int part = 0; part < 3; ++part) {
                fragment->items.push_back(labels[next++]);
                // Some parts long enough that a jump to the label within reaches about as far
                // as the short form does.
                ZelkMarker* own = innerLabels ? labels[next] : nullptr;
                const bool longPart = innerLabels && pick(0, 5) == 0;
                const int fill = longPart ? pick(300, 700)
                    : pick(0, 3) == 0     ? pick(40, 160)
                                          : pick(1, 12);
                const int inner = innerLabels ? pick(0, fill - 1) : -1;
                for (int n = 0; n < fill; ++n) {
                    if (n == inner)
                        fragment->items.push_back(labels[next++]);
                    switch (pick(0, 5)) {
                    case 0:
                        if (innerLabels && pick(0, 3) == 0) {
                            const auto condition = static_cast<uint32_t>(pick(0, 6));
                            add(0x2000 | condition << 10, new ZelkMarkerExpr(own));
                        } else {
                            add(0x2000 | static_cast<uint32_t>(pick(0, 6)) << 10, toLabel());
                        }
                        break;
                    case 1:
                        add(0x12B0, toLabel(), 1); // CALL #label
                        break;
                    case 2:
                        add(0x4035, constant(pick(0, 0xFFFF))); // MOV #n, R5
                        break;
                    default:
                        add(0x5506); // ADD R5, R6
                        break;
                    }
                }
                if (pick(0, 1) == 0)
                    add(0x3C00, toLabel()); // JMP
                else
                    add(0x4130); // RET
            }
        }
    }

    // Each item's place and address after block localization ran until it moved nothing.
    std::vector<std::pair<ZelkInsn*, int32_t>> localize(std::vector<int32_t>& counts)
    {
        for (int round = 0; round < 15; ++round) {
            linker.assignSectionAddresses(section, false, true);
            const int32_t n = linker.optimizer->blockLocalization(fragment->items);
            counts.push_back(n);
            if (n == 0)
                break;
        }
        std::vector<std::pair<ZelkInsn*, int32_t>> placed;
        for (ZelkInsn* item : fragment->items)
            placed.emplace_back(item, item->address);
        return placed;
    }
};

// The position of each item in its own list, so that two generated lists compare.
std::vector<std::pair<size_t, int32_t>> byCreation(
    const std::vector<std::pair<ZelkInsn*, int32_t>>& placed, const std::vector<ZelkInsn*>& made)
{
    std::unordered_map<ZelkInsn*, size_t> index;
    for (size_t n = 0; n < made.size(); ++n)
        index[made[n]] = n;
    std::vector<std::pair<size_t, int32_t>> result;
    for (const auto& [item, address] : placed)
        result.emplace_back(index.at(item), address);
    return result;
}

TEST(BlockLayout, TrialLayoutsDecideAsAFullLayoutWould)
{
    // The first programs, and some where blocks that move without being visited pass jumps
    // that end up a few bytes from the short form's reach; then programs with labels within
    // blocks; then a few large enough that a trial move carries many runs of blocks at once.
    struct Program {
        unsigned seed;
        bool innerLabels;
        int functions;
    };
    std::vector<Program> programs;
    auto functionsFor = [](unsigned seed) { return 8 + static_cast<int>(seed % 5) * 6; };
    for (unsigned seed = 1; seed <= 24; ++seed)
        programs.push_back({ seed, false, functionsFor(seed) });
    for (const unsigned seed : { 717, 1904, 2259 })
        programs.push_back({ seed, false, functionsFor(seed) });
    for (unsigned seed = 101; seed <= 116; ++seed)
        programs.push_back({ seed, true, functionsFor(seed) });
    programs.push_back({ 201, false, 100 });
    programs.push_back({ 301, true, 80 });
    int movedPrograms = 0;
    for (const auto& [seed, innerLabels, functions] : programs) {
        Layout kept(false);
        Layout plain(true);
        kept.generate(seed, functions, innerLabels);
        plain.generate(seed, functions, innerLabels);
        const std::vector<ZelkInsn*> keptMade(
            kept.fragment->items.begin(), kept.fragment->items.end());
        const std::vector<ZelkInsn*> plainMade(
            plain.fragment->items.begin(), plain.fragment->items.end());
        std::vector<int32_t> keptCounts;
        std::vector<int32_t> plainCounts;
        const auto keptResult = byCreation(kept.localize(keptCounts), keptMade);
        const auto plainResult = byCreation(plain.localize(plainCounts), plainMade);
        EXPECT_EQ(keptCounts, plainCounts) << "seed " << seed;
        EXPECT_EQ(keptResult, plainResult) << "seed " << seed;
        if (!keptCounts.empty() && keptCounts.front() > 0)
            ++movedPrograms;
    }
    // The programs must give the layout moves to try, or the comparison says little.
    EXPECT_GE(movedPrograms, 30);
}

} // namespace
