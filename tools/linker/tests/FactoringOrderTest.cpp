// Code factoring takes its candidates largest first and skips those whose code an earlier
// one took. With class numbers it keeps one entry for the candidates of one start and
// length; this test holds it to the comparison of every pair, on generated code full of
// repeats of many lengths.
#include "tools/linker/HMSP430Linker.h"
#include "tools/linker/MSP430Optimizer.h"
#include "tools/linker/SuffixIndex.h"
#include "tools/linker/tests/LinkerTestSupport.h"
#include "tools/linker/tests/OptimizedSection.h"

#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkMSP430Insn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

using namespace linkertest;

namespace {

// Compares every pair of instructions through sameForFactoring.
class PairwiseOptimizer : public MSP430Optimizer {
public:
    using MSP430Optimizer::MSP430Optimizer;
    bool factoringClasses(
        const std::vector<ZelkProcessorInsn*>&, std::vector<int32_t>&, std::vector<char>&) override
    {
        return false;
    }

private:
    bool mergingClasses(
        const std::vector<ZelkProcessorInsn*>&, std::vector<int32_t>&, std::vector<char>&) override
    {
        return false;
    }
};

struct Program : OptimizedSection {
    explicit Program(bool pairwise)
    {
        if (pairwise)
            useOptimizer<PairwiseOptimizer>(*this);
        else
            useOptimizer(*this);
    }

    void generate(unsigned seed)
    {
        std::mt19937 random(seed);
        auto pick = [&random](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        auto add = [&](uint32_t opcode, ZelkExpr* source = nullptr) {
            auto* item = new ZelkMSP430Insn(opcode, source, nullptr);
            item->fragment = fragment;
            fragment->items.push_back(item);
            linker.optimizer->classifyInsn(item);
        };
        for (int f = 0; f < 40; ++f) {
            auto* label = new ZelkMarker;
            label->fragment = fragment;
            fragment->items.push_back(label);
            const int length = pick(3, 25);
            for (int n = 0; n < length; ++n) {
                // A small alphabet, so that runs of every length recur, and long runs of
                // one instruction, whose copies overlap.
                switch (pick(0, 9)) {
                case 0:
                    add(0x4035, constant(pick(0, 2))); // MOV #n, R5
                    break;
                case 1:
                    add(0x1205); // PUSH R5: never factored
                    break;
                case 2:
                    add(0x5507); // ADD R5, R7
                    break;
                default:
                    add(0x5506); // ADD R5, R6
                    break;
                }
            }
            add(0x4130); // RET
        }
    }

    // The opcodes and first operand values of the code, in order, after factoring ran
    // until it changed nothing, and the count of each run.
    std::vector<int64_t> factor(std::vector<int32_t>& counts)
    {
        return runUntilSettled(
            20, counts, [this](auto& items) { return linker.optimizer->codeFactoring(items); });
    }
};

TEST(FactoringOrder, OneEntryPerStartAndLengthFactorsAsEveryPairWould)
{
    int factored = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        Program classed(false);
        Program pairwise(true);
        classed.generate(seed);
        pairwise.generate(seed);
        std::vector<int32_t> classedCounts;
        std::vector<int32_t> pairwiseCounts;
        const std::vector<int64_t> classedCode = classed.factor(classedCounts);
        const std::vector<int64_t> pairwiseCode = pairwise.factor(pairwiseCounts);
        EXPECT_EQ(classedCounts, pairwiseCounts) << "seed " << seed;
        EXPECT_EQ(classedCode, pairwiseCode) << "seed " << seed;
        if (!classedCounts.empty() && classedCounts.front() > 0)
            ++factored;
    }
    EXPECT_EQ(factored, 12);
}

// The first copy of each length, found through the suffix order, is what trying every
// later position in turn finds: on short alphabets, with positions that match nothing,
// runs cut short by reach and copies that may not be taken, and with symbols that lie
// close together or far apart.
TEST(FactoringOrder, FirstCopyOfEachLengthIsWhatEveryPairGives)
{
    struct Case {
        int size;
        int alphabet;
        int period; // 0: random symbols; else a block of this length repeated with noise
        int32_t spread = 1; // what every symbol is multiplied by
    };
    const Case cases[] = { { 1, 2, 0 }, { 40, 2, 0 }, { 300, 3, 0 }, { 300, 5, 17 }, { 500, 2, 0 },
        { 400, 8, 40 }, { 300, 5, 17, 1000003 }, { 500, 2, 0, 1000003 } };
    int lengthsFound = 0;
    for (const Case& c : cases) {
        for (unsigned seed = 1; seed <= 5; ++seed) {
            std::mt19937 random(seed * 31 + static_cast<unsigned>(c.size));
            auto pick = [&random](int low, int high) {
                return std::uniform_int_distribution<int>(low, high)(random);
            };
            std::vector<int32_t> symbols(static_cast<size_t>(c.size));
            for (int k = 0; k < c.size; ++k) {
                const int noise = pick(0, 19);
                symbols[static_cast<size_t>(k)] = noise == 0 ? -1
                    : c.period && noise > 2 ? (k % c.period) % c.alphabet * c.spread
                                            : pick(0, c.alphabet - 1) * c.spread;
            }
            std::vector<char> starts(symbols.size());
            std::vector<char> copies(symbols.size());
            std::vector<int32_t> reach(symbols.size() + 1, 0);
            for (int k = c.size - 1; k >= 0; --k) {
                const auto at = static_cast<size_t>(k);
                const bool open = symbols[at] >= 0 && pick(0, 9) != 0;
                reach[at] = open ? reach[at + 1] + 1 : 0;
                copies[at] = symbols[at] >= 0 && pick(0, 9) != 0;
                starts[at] = copies[at] && pick(0, 4) != 0;
            }
            std::vector<RunCopy> expected;
            for (int i = 0; i < c.size; ++i) {
                if (!starts[static_cast<size_t>(i)])
                    continue;
                std::vector<int32_t> lengths;
                for (int j = i + 1; j < c.size; ++j) {
                    if (!copies[static_cast<size_t>(j)])
                        continue;
                    int n = 0;
                    while (n < reach[static_cast<size_t>(i)] && j + n < c.size
                        && symbols[static_cast<size_t>(i + n)] >= 0
                        && symbols[static_cast<size_t>(i + n)]
                            == symbols[static_cast<size_t>(j + n)])
                        ++n;
                    if (n < 2 || j - i < n
                        || std::find(lengths.begin(), lengths.end(), n) != lengths.end())
                        continue;
                    lengths.push_back(n);
                    expected.push_back({ i, j, n });
                }
            }
            const SuffixIndex index(symbols);
            const std::vector<RunCopy> found = firstCopyOfEachLength(index, reach, starts, copies);
            ASSERT_EQ(found.size(), expected.size()) << "size " << c.size << " seed " << seed;
            for (size_t k = 0; k < found.size(); ++k) {
                EXPECT_EQ(found[k].start, expected[k].start) << k;
                EXPECT_EQ(found[k].copy, expected[k].copy) << k;
                EXPECT_EQ(found[k].length, expected[k].length) << k;
            }
            lengthsFound += static_cast<int>(found.size());
        }
    }
    EXPECT_GT(lengthsFound, 1000);
}

// The lowest value above a bound in a range of places is what looking at each gives, for
// every range of sizes that are and are not powers of two.
TEST(FactoringOrder, LowestAboveIsWhatLookingAtEachPlaceGives)
{
    for (int size : { 1, 2, 5, 8, 33 }) {
        std::mt19937 random(static_cast<unsigned>(size));
        std::vector<int32_t> values(static_cast<size_t>(size));
        for (int32_t& v : values)
            v = std::uniform_int_distribution<int32_t>(0, 2 * size)(random);
        const LowestAbove lowest(values);
        for (int first = 0; first < size; ++first) {
            for (int last = first; last < size; ++last) {
                for (int32_t bound = -1; bound <= 2 * size + 1; ++bound) {
                    int32_t expected = INT32_MAX;
                    for (int k = first; k <= last; ++k) {
                        if (values[static_cast<size_t>(k)] > bound)
                            expected = std::min(expected, values[static_cast<size_t>(k)]);
                    }
                    ASSERT_EQ(lowest.find(first, last, bound), expected)
                        << size << " " << first << ".." << last << " above " << bound;
                }
            }
        }
    }
}

// Tail merging takes the pairs of returns in order and keeps those that match at least as
// far as the best pair before them, and the second cross jumping pass the last pair of jumps
// to one place that matches furthest; with class numbers each end meets only the ends
// that match it far enough. Held to the comparison of every pair on code with many equal
// tails, absent entries and instructions that are never merged.
TEST(FactoringOrder, TailMergingByClassesMergesAsEveryPairWould)
{
    // Short functions, and long ones whose tails match further than the few instructions
    // numbered at first; ending in returns or in jumps to a few shared exits.
    struct Shape {
        int functions;
        int shortest;
        int longest;
        bool jumps;
        bool copies; // functions drawn from four bodies, so that many pairs match as far
    };
    const Shape shapes[]
        = { { 60, 2, 12, false, false }, { 30, 20, 60, false, false }, { 60, 2, 12, true, false },
              { 30, 20, 60, true, false }, { 60, 2, 12, false, true }, { 60, 2, 12, true, true } };
    int merged = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        const Shape& shape = shapes[seed % 6];
        std::vector<int64_t> code[2];
        std::vector<int32_t> counts[2];
        for (int variant = 0; variant < 2; ++variant) {
            Program program(variant == 1);
            ZelkFragment* fragment = program.fragment;
            HOptimizer& optimizer = *program.linker.optimizer;
            std::mt19937 random(seed);
            auto pick = [&random](int low, int high) {
                return std::uniform_int_distribution<int>(low, high)(random);
            };
            auto add = [&](ZelkInsn* item) {
                item->fragment = fragment;
                fragment->items.push_back(item);
                if (auto* insn = zelkCast<ZelkProcessorInsn>(item))
                    optimizer.classifyInsn(insn);
            };
            std::vector<ZelkMarker*> labels;
            for (int f = 0; f < shape.functions; ++f) {
                auto* label = new ZelkMarker;
                labels.push_back(label);
                add(label);
                if (shape.copies)
                    random.seed(seed * 7 + static_cast<unsigned>(f % 4));
                const int length = pick(shape.shortest, shape.longest);
                for (int n = 0; n < length; ++n) {
                    switch (pick(0, 11)) {
                    case 0: // MOV #n, R5 or MOV #label, R5
                        if (pick(0, 1) == 0)
                            add(new ZelkMSP430Insn(0x4035, constant(pick(0, 1)), nullptr));
                        else
                            add(new ZelkMSP430Insn(
                                0x4035, new ZelkMarkerExpr(labels[pick(0, f) / 8]), nullptr));
                        break;
                    case 1: // a jump: never merged
                        add(new ZelkMSP430Insn(
                            0x2000, new ZelkMarkerExpr(labels[pick(0, f)]), nullptr));
                        break;
                    case 2: // data: no run reaches across it
                        add(new ZelkDefBytesInsn(constant(0), 2));
                        break;
                    case 3:
                        add(new ZelkMSP430Insn(0x5507, nullptr, nullptr));
                        break;
                    default: // the common tail
                        add(new ZelkMSP430Insn(0x5506, nullptr, nullptr));
                        break;
                    }
                }
                // Long shared tails.
                for (int n = shape.longest > 12 ? pick(0, 30) : 0; n > 0; --n)
                    add(new ZelkMSP430Insn(0x5506, nullptr, nullptr));
                if (shape.jumps)
                    add(new ZelkMSP430Insn(0x3C00, new ZelkMarkerExpr(labels[f % 3]), nullptr));
                else
                    add(new ZelkMSP430Insn(0x4130, nullptr, nullptr));
            }
            optimizer.mergeOpcode = optimizer.returnOpcode;
            // The code after every round, since later rounds can hide which pair one took.
            for (int round = 0; round < 200; ++round) {
                program.linker.assignSectionAddresses(program.section, false, true);
                const int32_t n = shape.jumps ? optimizer.crossJumping2(fragment->items)
                                              : optimizer.tailMergeReturns(fragment->items);
                counts[variant].push_back(n);
                program.linker.assignSectionAddresses(program.section, false, true);
                const std::vector<int64_t> now = program.code();
                code[variant].insert(code[variant].end(), now.begin(), now.end());
                if (n == 0)
                    break;
            }
        }
        EXPECT_EQ(counts[0], counts[1]) << "seed " << seed;
        EXPECT_EQ(code[0], code[1]) << "seed " << seed;
        if (counts[0].size() > 2)
            ++merged;
    }
    EXPECT_GE(merged, 54);
}

} // namespace
