// Jump threading keeps, per block, whether the chain of jumps from it goes round. This test
// holds it to the pass that followed every chain again for every jump, on generated code
// full of chains, rings, jumps to themselves and blocks that begin with a return.
#include "tools/linker/HMSP430Linker.h"
#include "tools/linker/MSP430Optimizer.h"
#include "tools/linker/tests/LinkerTestSupport.h"
#include "tools/linker/tests/OptimizedSection.h"

#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkMSP430Insn.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <unordered_map>
#include <vector>

using namespace linkertest;

namespace {

// The pass as it was: every chain is followed from its start for every jump into it.
class ChainFollowingOptimizer : public MSP430Optimizer {
public:
    using MSP430Optimizer::MSP430Optimizer;

    int32_t jumpThreading(ItemList& items) override
    {
        auto asInsn = [](ZelkInsn* item) { return zelkCast<ZelkProcessorInsn>(item); };
        auto asMarker = [](ZelkInsn* item) { return zelkCast<ZelkMarker>(item); };
        std::vector<BasicBlock> blocks(1);
        std::unordered_map<ZelkMarker*, size_t> blockOf;
        std::vector<ZelkProcessorInsn*> jumps;
        std::vector<ZelkProcessorInsn*> calls;
        for (auto it = items.begin(); it != items.end();) {
            blocks.emplace_back();
            const size_t k = blocks.size() - 1;
            while (it != items.end() && asMarker(*it)) {
                blocks[k].items.push_back(*it);
                blockOf[asMarker(*it)] = k;
                ++it;
            }
            while (it != items.end() && !asMarker(*it)) {
                if (ZelkProcessorInsn* insn = asInsn(*it)) {
                    if (isDirectJump(insn))
                        jumps.push_back(insn);
                    else if (isDirectCall(insn))
                        calls.push_back(insn);
                }
                blocks[k].items.push_back(*it);
                ++it;
                if (it != items.end() && zelkCast<ZelkAlignInsn>(*it))
                    break;
            }
        }
        for (BasicBlock& block : blocks) {
            for (ZelkInsn* item : block.items) {
                if (asMarker(item))
                    continue;
                if (ZelkProcessorInsn* insn = asInsn(item)) {
                    block.firstInsn = insn;
                    break;
                }
                if (item->byteCount() != 0 || zelkCast<ZelkOriginInsn>(item)
                    || zelkCast<ZelkAlignInsn>(item))
                    break;
            }
        }
        auto targetBlock = [&](ZelkProcessorInsn* insn) -> size_t {
            ZelkMarkerExpr* target = jumpTargetMarker(insn->operands[0]);
            if (!target)
                return 0;
            auto found = blockOf.find(target->marker);
            return found == blockOf.end() ? 0 : found->second;
        };
        auto leadsIntoRing = [&](size_t start) {
            std::set<size_t> seen;
            for (size_t current = start;;) {
                if (!seen.insert(current).second)
                    return true;
                ZelkProcessorInsn* first = blocks[current].firstInsn;
                if (!first || !isUnconditionalDirectJump(first))
                    return false;
                const size_t next = targetBlock(first);
                if (next == 0 || next == current)
                    return false;
                current = next;
            }
        };
        auto sameValue = [](ZelkExpr* a, ZelkExpr* b) {
            ZelkValue va;
            ZelkValue vb;
            a->evaluate(va);
            b->evaluate(vb);
            return !va.error && !vb.error && va.value == vb.value;
        };
        const std::unordered_set<ZelkInsn*> table = jumpTableEntries(items);
        int32_t count = 0;
        for (ZelkProcessorInsn* jump : jumps) {
            const size_t b = targetBlock(jump);
            if (b == 0)
                continue;
            ZelkProcessorInsn* first = blocks[b].firstInsn;
            if (!first)
                continue;
            if (isUnconditionalDirectJump(first)) {
                if (jump->operands[0] == first->operands[0] || leadsIntoRing(b)
                    || sameValue(jump->operands[0], first->operands[0]))
                    continue;
                jump->operands[0] = first->operands[0];
                ++count;
            } else if (isUnconditionalDirectJump(jump) && isUnconditionalBranch(first)
                && !table.count(jump)) {
                jump->opcode = first->opcode;
                jump->operands[0] = first->operands[0];
                jump->operands[1] = first->operands[1];
                classifyInsn(jump);
                ++count;
            }
        }
        for (ZelkProcessorInsn* call : calls) {
            if (isPinned(call))
                continue;
            const size_t b = targetBlock(call);
            if (b == 0)
                continue;
            ZelkProcessorInsn* first = blocks[b].firstInsn;
            if (!first || !isUnconditionalDirectJump(first))
                continue;
            if (call->operands[0] == first->operands[0] || leadsIntoRing(b)
                || sameValue(call->operands[0], first->operands[0]))
                continue;
            call->operands[0] = first->operands[0];
            ++count;
        }
        return count;
    }
};

struct Program : OptimizedSection {
    explicit Program(bool reference)
    {
        if (reference)
            useOptimizer<ChainFollowingOptimizer>(*this);
        else
            useOptimizer(*this);
    }

    void add(ZelkInsn* item)
    {
        item->fragment = fragment;
        fragment->items.push_back(item);
        if (auto* insn = zelkCast<ZelkProcessorInsn>(item))
            linker.optimizer->classifyInsn(insn);
    }

    // Blocks that are mostly a single jump to another block, some to themselves, some a
    // return or a conditional jump, with calls and longer code between them. With `more`,
    // some blocks have two labels, which the jumps go to either of, and some are a branch
    // to a label (BR #label), which a jump to them becomes.
    void generate(unsigned seed, bool more = false)
    {
        std::mt19937 random(seed);
        auto pick = [&random](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        const int count = 80;
        std::vector<ZelkMarker*> labels;
        for (int n = 0; n < count; ++n)
            labels.push_back(new ZelkMarker);
        std::vector<ZelkMarker*> seconds(static_cast<size_t>(count), nullptr);
        if (more) {
            for (int n = 0; n < count; ++n) {
                if (pick(0, 2) == 0)
                    seconds[static_cast<size_t>(n)] = new ZelkMarker;
            }
        }
        auto to = [&](int n) {
            ZelkMarker* second = seconds[static_cast<size_t>(n)];
            return new ZelkMarkerExpr(
                second && pick(0, 1) == 0 ? second : labels[static_cast<size_t>(n)]);
        };
        for (int n = 0; n < count; ++n) {
            add(labels[static_cast<size_t>(n)]);
            if (ZelkMarker* second = seconds[static_cast<size_t>(n)])
                add(second);
            switch (pick(0, more ? 10 : 9)) {
            case 0:
                add(new ZelkMSP430Insn(0x4130, nullptr, nullptr)); // RET
                break;
            case 1:
                add(new ZelkMSP430Insn(0x3C00, to(n), nullptr)); // JMP to itself
                break;
            case 2:
                add(new ZelkMSP430Insn(0x5506, nullptr, nullptr));
                add(new ZelkMSP430Insn(0x2000, to(pick(0, count - 1)), nullptr));
                add(new ZelkMSP430Insn(0x12B0, to(pick(0, count - 1)), nullptr)); // CALL
                add(new ZelkMSP430Insn(0x4130, nullptr, nullptr));
                break;
            case 3:
                add(new ZelkMSP430Insn(0x2000, to(pick(0, count - 1)), nullptr)); // JNE
                add(new ZelkMSP430Insn(0x3C00, to(pick(0, count - 1)), nullptr));
                break;
            case 10:
                add(new ZelkMSP430Insn(0x4030, to(pick(0, count - 1)), nullptr)); // BR
                break;
            default:
                add(new ZelkMSP430Insn(0x3C00, to(pick(0, count - 1)), nullptr));
                break;
            }
        }
    }

    std::vector<int64_t> thread(std::vector<int32_t>& counts)
    {
        return runUntilSettled(
            40, counts, [this](auto& items) { return linker.optimizer->jumpThreading(items); });
    }

    // A jump to B, whose block begins with a jump to M, a label that stands at B's address
    // only while the alignment between them pads nothing. The first run retargets a jump
    // at the start far away, which makes it longer, and the padding with it.
    // Answers the jump to B and the jump to M.
    std::pair<ZelkMSP430Insn*, ZelkMSP430Insn*> padShiftingTargets()
    {
        auto* x = new ZelkMarker;
        auto* a = new ZelkMarker;
        auto* m = new ZelkMarker;
        auto* b = new ZelkMarker;
        auto* y = new ZelkMarker;
        auto* far = new ZelkMarker;
        add(x);
        add(new ZelkMSP430Insn(0x3C00, new ZelkMarkerExpr(y), nullptr));
        add(a);
        auto* toB = new ZelkMSP430Insn(0x3C00, new ZelkMarkerExpr(b), nullptr);
        add(toB);
        add(m);
        add(new ZelkAlignInsn(4));
        add(b);
        auto* toM = new ZelkMSP430Insn(0x3C00, new ZelkMarkerExpr(m), nullptr);
        add(toM);
        add(y);
        add(new ZelkMSP430Insn(0x3C00, new ZelkMarkerExpr(far), nullptr));
        add(new ZelkDefBytesInsn(new ZelkConstExpr(0), 1200));
        add(far);
        add(new ZelkMSP430Insn(0x4130, nullptr, nullptr)); // RET
        return { toB, toM };
    }

    // The same through the pass driver's loop, which tells each run's count.
    std::vector<int64_t> threadInLoop(std::string& runs)
    {
        ZelkModule module;
        module.sections[section->name()] = section;
        linker.verbose = true;
        linker.optimizer->runPass(&module, &HOptimizer::jumpThreading, "jump threading", 40);
        runs = out.str();
        return code();
    }
};

TEST(ThreadingOrder, KeptRingsThreadAsFollowingEveryChainWould)
{
    int threaded = 0;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Program kept(false);
        Program reference(true);
        kept.generate(seed);
        reference.generate(seed);
        std::vector<int32_t> keptCounts;
        std::vector<int32_t> referenceCounts;
        const std::vector<int64_t> keptCode = kept.thread(keptCounts);
        const std::vector<int64_t> referenceCode = reference.thread(referenceCounts);
        EXPECT_EQ(keptCounts, referenceCounts) << "seed " << seed;
        EXPECT_EQ(keptCode, referenceCode) << "seed " << seed;
        if (keptCounts.size() > 2)
            ++threaded;
    }
    EXPECT_GT(threaded, 10);
}

// The driver's loop runs the pass until it changes nothing; each run after the first asks
// only the jumps and calls whose answer can have changed, and must still change what a run
// that asks all of them would.
TEST(ThreadingOrder, LoopRunsThreadAsRunsThatAskEveryJump)
{
    int longLoops = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        Program kept(false);
        Program reference(true);
        kept.generate(seed, seed % 2 == 0);
        reference.generate(seed, seed % 2 == 0);
        std::string keptRuns;
        std::string referenceRuns;
        const std::vector<int64_t> keptCode = kept.threadInLoop(keptRuns);
        const std::vector<int64_t> referenceCode = reference.threadInLoop(referenceRuns);
        EXPECT_EQ(keptRuns, referenceRuns) << "seed " << seed;
        EXPECT_EQ(keptCode, referenceCode) << "seed " << seed;
        size_t runs = 0;
        for (size_t at = 0; (at = keptRuns.find("Performing", at)) != std::string::npos; ++at)
            ++runs;
        if (runs > 3)
            ++longLoops;
    }
    EXPECT_GT(longLoops, 20);
}

// A jump whose target and its block's first jump's target had one value is asked again
// in the next run, where the addresses have moved apart.
TEST(ThreadingOrder, LoopRunsAskAgainJumpsWhoseTargetsHadOneValue)
{
    Program kept(false);
    Program reference(true);
    const auto [toB, toM] = kept.padShiftingTargets();
    reference.padShiftingTargets();
    std::string keptRuns;
    std::string referenceRuns;
    const std::vector<int64_t> keptCode = kept.threadInLoop(keptRuns);
    const std::vector<int64_t> referenceCode = reference.threadInLoop(referenceRuns);
    EXPECT_EQ(keptRuns, referenceRuns);
    EXPECT_EQ(keptCode, referenceCode);
    // Retargeted in the second run, to M.
    EXPECT_EQ(toB->operands[0], toM->operands[0]);
    EXPECT_NE(keptRuns.find("jump threading - 2 changes\nPerforming jump threading - 2 changes"),
        std::string::npos)
        << keptRuns;
}

} // namespace
