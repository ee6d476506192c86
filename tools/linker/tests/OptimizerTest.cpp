/*
 * Checks the MSP430 linker optimizer at two depths. The unit tests build single instructions by
 * hand, pass them straight to optimizer methods and inspect the opcode, flag word and operands
 * that come back. The link tests write a module to a scratch directory, run a whole link over it
 * and compare the output bytes, the map and the verbose text. Opcodes are raw MSP430 words, so an
 * expected value can be worked out from the instruction encoding. An instruction's callWord
 * carries input flags (1 for a call, 4 and 8 for pinned code) as well as the bits that
 * classification adds.
 */
#include "tools/linker/HMSP430Linker.h"
#include "tools/linker/MSP430Optimizer.h"
#include "tools/linker/tests/LinkerTestSupport.h"

#include "core/HException.h"
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkMSP430Insn.h"
#include "objfmt/isa/MSP430Isa.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace linkertest;

namespace {

// Member order matters here: members are initialized in declaration order, and each later one uses
// an earlier one. The sink writes to err, the diagnostics wrap the sink, the linker takes the
// diagnostics and out, and the optimizer reference points into the linker. GoogleTest builds a new
// fixture for each test, so option changes in one test do not reach the next.
class OptimizerUnit : public ::testing::Test {
protected:
    std::ostringstream err;
    std::ostringstream out;
    Diagnostics sink { "ostrel", err };
    LinkerDiagnostics diagnostics { sink };
    HMSP430Linker linker { diagnostics, out };
    // An unchecked downcast, valid only as long as the HMSP430Linker constructor installs an
    // MSP430Optimizer. It gives the tests access to the MSP430-specific methods.
    MSP430Optimizer& optimizer = static_cast<MSP430Optimizer&>(*linker.optimizer);

    // Makes an instruction with no destination operand and puts the flags directly into callWord.
    // It is not classified, so a test that needs the mergeable or factorable bits has to call
    // classifyInsn itself. The fixture keeps no pointer to the result and does not delete it.
    ZelkMSP430Insn* insn(uint32_t opcode, ZelkExpr* source = nullptr, uint32_t flags = 0)
    {
        auto* item = new ZelkMSP430Insn(opcode, source, nullptr);
        item->callWord = flags;
        return item;
    }
};

// Words act from left to right on the same switches, so order changes the result: -Obl after -Ox
// leaves block localization on, while -Ox after -Obl turns it off again. -Ox also cancels an
// earlier -Oxc. The number after -Oxc= is not stored as given: 2 becomes 4, 3 becomes 6 and 500 is
// capped at 128. -Oxx puts an earlier size back to 6 but leaves factoring on, and the unknown -Oqq
// leaves the four checked fields at their defaults.
TEST_F(OptimizerUnit, OptionWordsSetTheSwitchesInOrder)
{
    struct Case {
        std::vector<std::string> words;
        bool factoring;
        bool restart;
        int32_t minSize;
        bool localization;
    };
    const std::vector<Case> cases {
        { { "-Oxc=2" }, true, false, 4, false },
        { { "-Oxc=500" }, true, false, 128, false },
        { { "-Oxcx=3" }, true, true, 6, false },
        { { "-Oxcx" }, false, true, 6, false },
        { { "-Oxc", "-Ox" }, false, false, 6, false },
        { { "-Oxc=10", "-Oxx" }, true, false, 6, true },
        { { "-Ox", "-Obl" }, false, false, 6, true },
        { { "-Obl", "-Ox" }, false, false, 6, false },
        { { "-Oqq" }, false, false, 6, false },
    };
    for (const Case& c : cases) {
        // Switches accumulate within one optimizer, so every case needs its own linker to start
        // from the defaults.
        Diagnostics localSink("ostrel", err);
        LinkerDiagnostics localDiagnostics(localSink);
        HMSP430Linker fresh(localDiagnostics, out);
        for (const std::string& word : c.words)
            fresh.optimizer->parseOption(word);
        EXPECT_EQ(fresh.optimizer->codeFactoringOn, c.factoring) << c.words.front();
        EXPECT_EQ(fresh.optimizer->restartOnConflict, c.restart) << c.words.front();
        EXPECT_EQ(fresh.optimizer->minFactorSize, c.minSize) << c.words.front();
        EXPECT_EQ(fresh.optimizer->blockLocalizationOn, c.localization) << c.words.front();
    }
    // An iteration count of 0 is raised to 1.
    optimizer.parseOption("-Oxcp=0");
    EXPECT_EQ(optimizer.maxFactorIterations, 1);
    optimizer.parseOption("-Ox");
    EXPECT_TRUE(optimizer.crossJumping && optimizer.tailMerging && optimizer.jumpThreadingOn
        && optimizer.jumpChainingOn && optimizer.peepholesOn && optimizer.codeMotionOn
        && optimizer.copyPropagationOn && optimizer.deadCode && optimizer.flattening);
}

TEST_F(OptimizerUnit, JumpSizeAndReversal)
{
    // The short form takes 2 bytes and the long form 4. A jump word holds a signed 10-bit word
    // offset counted from the following instruction, which reaches from 1022 bytes back to 1024
    // ahead. jumpSize uses the short form from 1022 back (0x1000 - 0x0C02) to 1021 ahead (0x13FD -
    // 0x1000), so its forward limit lies slightly inside the hardware's.
    EXPECT_EQ(optimizer.jumpSize(0x1000, 0x13FD), 2);
    EXPECT_EQ(optimizer.jumpSize(0x1000, 0x13FE), 4);
    EXPECT_EQ(optimizer.jumpSize(0x1000, 0x0C02), 2);
    EXPECT_EQ(optimizer.jumpSize(0x1000, 0x0C01), 4);

    // The pairs are JNE/JEQ, JNC/JC and JGE/JL. Flipping bit 0x0400 is enough for the first two
    // but not for the third: 0x3400 would become 0x3000, which is JN, instead of 0x3800.
    const std::vector<std::pair<uint32_t, uint32_t>> pairs { { 0x2000, 0x2400 }, { 0x2800, 0x2C00 },
        { 0x3400, 0x3800 } };
    for (const auto& [a, b] : pairs) {
        // The low ten bits hold the jump offset. Setting some of them shows that reversal also
        // clears the offset, since the result must equal the bare opposite opcode.
        ZelkMSP430Insn* forth = insn(a | 0x15);
        optimizer.reverseJump(forth);
        EXPECT_EQ(forth->opcode, b);
        ZelkMSP430Insn* back = insn(b);
        optimizer.reverseJump(back);
        EXPECT_EQ(back->opcode, a);
    }
    // JN has no opposite condition, JMP has no condition at all and RET is not a jump word, so all
    // three must throw. Getting past the call without an exception is the failure.
    for (uint32_t opcode : { 0x3000u, 0x3C00u, 0x4130u }) {
        try {
            optimizer.reverseJump(insn(opcode));
            ADD_FAILURE() << std::hex << opcode;
        } catch (const HException& e) {
            EXPECT_EQ(e.message, "problem in reverseJump: not a reversible jump #1");
        }
    }
    // A pinned jump is no jump to any pass.
    ZelkMSP430Insn* pinned = insn(0x3C00, nullptr, 0x4);
    EXPECT_FALSE(optimizer.isDirectJump(pinned));
    EXPECT_FALSE(optimizer.isBranch(pinned));
    EXPECT_FALSE(optimizer.isUnconditionalBranch(pinned));
    // Bit 8 pins just as bit 4 does: this JNE would be reversible without it.
    EXPECT_FALSE(optimizer.isReversibleDirectJump(insn(0x2000, nullptr, 0x8)));
    EXPECT_TRUE(optimizer.isBranch(insn(0x4130)));
    EXPECT_TRUE(optimizer.isUnconditionalBranch(insn(0x4500))); // MOV R5, PC
}

// Mergeable and factorable are separate bits because factoring moves code behind a CALL, which
// pushes a return address. ADD R5, R6 does not care, but PUSH, a pop or a read of SP would see a
// different stack, so those can only be merged. Instructions that change PC get neither bit, apart
// from the CALL, which stays mergeable. The whole callWord is compared, so the incoming flags must
// survive classification.
TEST_F(OptimizerUnit, ClassificationBits)
{
    struct Case {
        uint32_t opcode;
        uint32_t flags;
        uint32_t expected;
    };
    const std::vector<Case> cases {
        { 0x1205, 0, insnMergeable }, // PUSH R5
        { 0x4135, 0, insnMergeable }, // MOV @SP+, R5
        { 0x1205, 1, insnMergeable | 1 }, // a push is never factored, call flag or not
        { 0x12B0, 1, insnMergeable | 1 }, // CALL #f: its callee may read the stack
        { 0x5506, 0, insnMergeable | insnFactorable }, // ADD R5, R6
        { 0x4130, 0, 0 }, // RET
        { 0x1300, 0, 0 }, // RETI
        { 0x3C00, 0, 0 }, // JMP
        { 0x3C00, 4, 4 }, // pinned code is neither merged nor factored
        { 0x5506, 8, 8 }, { 0x4500, 0, 0 }, // MOV R5, PC
        { 0x4105, 0, insnMergeable }, // MOV SP, R5
        { 0x41B2, 0, insnMergeable }, // MOV @SP+, 0(R2): no adjusted form
    };
    for (const Case& c : cases) {
        ZelkMSP430Insn* item = insn(c.opcode, nullptr, c.flags);
        optimizer.classifyInsn(item);
        EXPECT_EQ(item->callWord, c.expected) << std::hex << c.opcode;
    }
}

// Code moved into a called routine finds the 2-byte return address on top of the stack, so its
// stack operands lie 2 bytes further up. @SP has no room for an offset and therefore becomes the
// indexed form: 0x4125 turns into 0x4115 with a new operand of 2. An offset that already exists
// just grows, here from 4 to 6.
TEST_F(OptimizerUnit, AdjustingForACallMovesStackOperands)
{
    uint32_t flags = 1;
    ZelkMSP430Insn* indirect = insn(0x4125); // MOV @SP, R5
    optimizer.adjustForCall(indirect, flags);
    EXPECT_EQ(indirect->opcode, 0x4115u);
    ZelkValue value;
    indirect->operands[0]->evaluate(value);
    EXPECT_EQ(value.value, 2);
    EXPECT_EQ(flags, 0u);

    // The flag word is passed by reference and the previous call cleared it, so it is set again
    // before each use. An instruction without a stack operand leaves it at 1.
    flags = 1;
    ZelkMSP430Insn* indexed = insn(0x4115, constant(4)); // MOV 4(SP), R5
    optimizer.adjustForCall(indexed, flags);
    indexed->operands[0]->evaluate(value);
    EXPECT_EQ(value.value, 6);

    flags = 1;
    ZelkMSP430Insn* plain = insn(0x5506);
    optimizer.adjustForCall(plain, flags);
    EXPECT_EQ(plain->opcode, 0x5506u);
    EXPECT_EQ(flags, 1u);
}

// A call followed by a return can become a jump, because the callee's own return then goes back to
// the outer caller. POP SR before RET becomes RETI, which pops SR and then PC. The call without
// the call flag must not change, so the first list yields 2 changes, and its size of 6 shows that
// the returns stay in place.
TEST_F(OptimizerUnit, Peepholes)
{
    ItemList items;
    auto* target = new ZelkMarker;
    ZelkMSP430Insn* call = insn(0x12B0, new ZelkMarkerExpr(target), 1);
    items.push_back(call);
    items.push_back(insn(0x4130));
    items.push_back(insn(0x12B0, new ZelkMarkerExpr(target), 0)); // no call flag
    items.push_back(insn(0x4130));
    ZelkMSP430Insn* pop = insn(0x4132);
    items.push_back(pop);
    items.push_back(insn(0x4130));
    EXPECT_EQ(optimizer.peepholes(items), 2);
    EXPECT_EQ(call->opcode, 0x3C00u);
    // The call flag has to go together with the opcode, or later code would still take the jump
    // for a call.
    EXPECT_EQ(call->callWord & 0xFFFF, 0u);
    EXPECT_EQ(pop->opcode, 0x1300u);
    EXPECT_EQ(items.size(), 6u);

    ItemList branch;
    ZelkMSP430Insn* indirect = insn(0x1285, nullptr, 1); // CALL R5
    branch.push_back(indirect);
    branch.push_back(insn(0x4130));
    branch.push_back(insn(0x5506));
    branch.push_back(insn(0x5506));
    branch.push_back(target);
    branch.push_back(insn(0x4130));
    // One change rewrites CALL R5 as MOV R5, PC and three more delete the RET and both ADDs, which
    // can no longer be reached. Deletion stops at the marker because code may arrive there from
    // elsewhere, so 6 items shrink to 3.
    EXPECT_EQ(optimizer.peepholes(branch), 4);
    EXPECT_EQ(indirect->opcode, 0x4500u);
    EXPECT_EQ(branch.size(), 3u);
    EXPECT_EQ(*std::next(branch.begin()), target);

    // Pinned code before a return stays as it is.
    for (uint32_t opcode : { 0x12B0u, 0x1285u, 0x4132u }) {
        ItemList pinned;
        ZelkMSP430Insn* kept = insn(opcode, nullptr, 1 | 0x4);
        pinned.push_back(kept);
        pinned.push_back(insn(0x4130));
        pinned.push_back(insn(0x5506));
        // Zero changes also means that the ADD behind the unpinned return survives: unreachable
        // code is dropped here only as part of rewriting an indirect call.
        EXPECT_EQ(optimizer.peepholes(pinned), 0) << std::hex << opcode;
        EXPECT_EQ(kept->opcode, opcode);
        EXPECT_EQ(pinned.size(), 3u);
    }
}

// Tries 3 high halves, 65536 words and 4 pin settings, 786432 combinations, on one reused
// instruction. Passes rely on the narrower predicates implying the wider ones, and a single odd
// encoding could break that. The checks use ASSERT so that the first mismatch ends the test
// instead of flooding the log.
TEST_F(OptimizerUnit, BranchKindsNestAndNoneHoldsForPinnedCode)
{
    // Every word, with the high halves of a long jump and of an extension word.
    ZelkMSP430Insn* item = insn(0, constant(2));
    for (uint32_t high : { 0x0u, 0x10000u, 0x18000000u }) {
        for (uint32_t word = 0; word <= 0xFFFF; ++word) {
            for (uint32_t pinBits : { 0x0u, 0x4u, 0x8u, 0xCu }) {
                item->opcode = high | word;
                item->callWord = pinBits | 1;
                const bool branch = optimizer.isBranch(item);
                const bool unconditional = optimizer.isUnconditionalBranch(item);
                const bool direct = optimizer.isDirectJump(item);
                const bool unconditionalDirect = optimizer.isUnconditionalDirectJump(item);
                const bool reversible = optimizer.isReversibleDirectJump(item);
                const bool directBranch = optimizer.isDirectBranch(item);
                const auto at = [&] { return ::testing::Message() << std::hex << item->opcode; };
                if (pinBits != 0) {
                    ASSERT_FALSE(branch || unconditional || direct || unconditionalDirect
                        || reversible || directBranch)
                        << at();
                    continue;
                }
                // Only this check is an equality; the ones below are implications written as "not
                // a, or b". The high half must not matter, so the low word alone decides.
                // Reversible excludes JMP, but a conditional jump need not be reversible: JN is
                // not.
                ASSERT_EQ(direct, msp430::isJumpWord(word)) << at();
                ASSERT_TRUE(!unconditionalDirect || (direct && unconditional)) << at();
                ASSERT_TRUE(!reversible || (direct && !unconditionalDirect)) << at();
                ASSERT_TRUE(!direct || branch) << at();
                ASSERT_TRUE(!unconditional || branch) << at();
                ASSERT_TRUE(!directBranch || unconditional) << at();
            }
        }
    }
}

// Holds the class numbers from factoringClasses against the pairwise answer of sameForFactoring.
// Two instructions must share a class and be factorable exactly when the direct comparison calls
// them the same.
TEST_F(OptimizerUnit, FactoringClassesAgreeWithTheInstructionComparison)
{
    auto* here = new ZelkMarker;
    here->address = 0x4010;
    auto* there = new ZelkMarker;
    there->address = 0x4010;
    auto* unplaced = new ZelkMarker; // does not evaluate
    ZelkExpr* undefined = symbolRef(new ZelkSymbol(internStdString("nowhere", 2)));
    ZelkExpr* shared = new ZelkMarkerExpr(unplaced);
    ZelkExpr* seven = constant(7);
    // Classifies at once, so that the factorable bit is in place before either comparison runs.
    auto with = [&](uint32_t opcode, ZelkExpr* source, ZelkExpr* destination) {
        auto* item = new ZelkMSP430Insn(opcode, source, destination);
        optimizer.classifyInsn(item);
        return item;
    };
    std::vector<ZelkProcessorInsn*> insns {
        with(0x4035, constant(7), nullptr), // MOV #7, R5
        with(0x4035, seven, nullptr),
        with(0x4035, constant(8), nullptr),
        with(0x4035, new ZelkMarkerExpr(here), nullptr), // the same address by two labels
        with(0x4035, new ZelkMarkerExpr(there), nullptr),
        with(0x4035, constant(0x4010), nullptr), // that address as a number
        with(0x4035, shared, nullptr), // equal only to the same expression
        with(0x4035, shared, nullptr),
        with(0x4035, new ZelkMarkerExpr(unplaced), nullptr),
        with(0x4035, undefined, nullptr),
        with(0x4035, undefined, constant(1)),
        with(0x40B2, seven, constant(0x200)), // MOV #7, &0x200
        with(0x40B2, seven, constant(0x202)),
        with(0x40B2, constant(7), constant(0x200)),
        with(0x5506, nullptr, nullptr),
        with(0x5506, nullptr, nullptr),
        with(0x1205, nullptr, nullptr), // PUSH R5: not factorable
        with(0x1205, nullptr, nullptr),
        nullptr,
    };
    std::vector<int32_t> classes;
    std::vector<char> factorable;
    // The trailing null entry still gets a class, which keeps the result parallel to the input.
    // The loops below stop one short because a null cannot be compared.
    ASSERT_TRUE(optimizer.factoringClasses(insns, classes, factorable));
    ASSERT_EQ(classes.size(), insns.size());
    int equalPairs = 0;
    for (size_t a = 0; a + 1 < insns.size(); ++a) {
        for (size_t b = 0; b + 1 < insns.size(); ++b) {
            const bool same = optimizer.sameForFactoring(insns[a], insns[b]);
            // The pair of an instruction with itself is included: a PUSH shares its own class but
            // is not factorable, so sameForFactoring must reject it even against itself.
            EXPECT_EQ(classes[a] == classes[b] && factorable[a], same) << a << " and " << b;
            if (same && a != b)
                ++equalPairs;
        }
    }
    // Equal constants, one address by two labels or a number, one expression twice.
    EXPECT_GE(equalPairs, 10);
}

// Each test gets its own scratch directory for the module it writes and the output it links.
class OptimizerLink : public ::testing::Test {
protected:
    ScratchDir dir;
};

// A bare -O means level 9, and a number after it is taken as it stands, sign included. -O+ and a
// named switch such as -Oxc report level 0.
TEST_F(OptimizerLink, LevelIsShownAndWordsGoToTheOptimizer)
{
    ModuleBuilder m;
    m.section("CODE", 1);
    m.label("start");
    m.insn(0x4130);
    m.save(dir.path("m.hzo"));
    const std::vector<std::pair<std::string, std::string>> levels { { "-O", "9" }, { "-O2", "2" },
        { "-O-1", "-1" }, { "-O+", "0" }, { "-Oxc", "0" } };
    for (const auto& [word, level] : levels) {
        RunResult r = link({ dir.path("m.hzo"), "-TCODE=4000", word, "-v", "-o", dir.path("x") });
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(contains(r.out, "Run optimizer at level " + level + "...\n")) << word;
    }
}

TEST_F(OptimizerLink, PeepholeTurnsCallBeforeReturnIntoJump)
{
    ModuleBuilder m;
    m.section("CODE", 1);
    m.label("start");
    m.insn(0x12B0, symbolRef(m.external("f")), nullptr, 1); // CALL #f
    m.insn(0x4130);
    m.label("f");
    m.insn(0x4130);
    m.section("code", 1); // not "CODE": never optimized
    m.label("other");
    m.insn(0x12B0, symbolRef(m.external("f")), nullptr, 1);
    m.insn(0x4130);
    m.save(dir.path("m.hzo"));
    const std::string out = dir.path("m.bin");
    RunResult r = link(
        { dir.path("m.hzo"), "-TCODE,code=4000", "-Kother", "-Oph", "-v", "-Fbin", "-o", out });
    ASSERT_EQ(r.status, 0) << r.err;
    // In little-endian order, the 4-byte CALL has become the 2-byte JMP 0x3C01, whose offset of
    // one word leads from 0x4002 to f at 0x4004. The untouched section must still follow the move:
    // its CALL operand is 0x4004, not the 0x4006 where f lay before. The second verbose line shows
    // the pass running again until it finds nothing.
    EXPECT_EQ(readBytes(out),
        (std::vector<unsigned char> {
            0x01, 0x3C, 0x30, 0x41, 0x30, 0x41, 0xB0, 0x12, 0x04, 0x40, 0x30, 0x41 }));
    EXPECT_TRUE(
        contains(r.out, "Performing peepholes - 1 changes\nPerforming peepholes - no change\n"))
        << r.out;
}

// ADD @R5 is rewritten as ADD 0(R5), which adds a zero offset word: 0x5526 becomes 0x5516 0x0000.
// INCD and ADD #4 use the same addressing bits, but with R3 and R2 these generate the constants 2
// and 4 and read no memory, so they stay. The ADD to PC stays as well, which leaves 2 changes.
// Each adds 2 bytes, moving "after" from 0x400A to 0x400E.
TEST_F(OptimizerLink, Cpu6WorkaroundRewritesIndirectAdds)
{
    ModuleBuilder m;
    m.section("CODE", 1);
    m.label("start");
    m.insn(0x5526); // ADD @R5, R6
    m.insn(0x5566); // ADD.B @R5, R6
    m.insn(0x5520); // ADD @R5, PC
    m.insn(0x5326); // INCD R6
    m.insn(0x5226); // ADD #4, R6
    m.label("after"); // a public that nothing in the code refers to
    m.insn(0x4130);
    m.save(dir.path("m.hzo"));
    const std::string out = dir.path("m.bin");
    RunResult r = link(
        { dir.path("m.hzo"), "-TCODE=4000", "-Kafter", "-fcpu6", "-v", "-M", "-Fbin", "-o", out });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readBytes(out),
        (std::vector<unsigned char> { 0x16, 0x55, 0x00, 0x00, 0x56, 0x55, 0x00, 0x00, 0x20, 0x55,
            0x26, 0x53, 0x26, 0x52, 0x30, 0x41 }));
    EXPECT_TRUE(contains(r.out, "Performing Avoid CPU6 Bug - 2 changes\n")) << r.out;
    // The label moved with the code that grew in front of it.
    EXPECT_TRUE(contains(r.out, "    400e CODE       after")) << r.out;
}

// The end bracket must be resolved after the rewrite has settled the size. Two MOVs of 4 bytes and
// an ADD that grows from 2 to 4 make 12 bytes, so ___end_CODE is 0x400C both in the MOV operand
// and in the map; the size before the rewrite would have given 0x400A.
TEST_F(OptimizerLink, SectionBracketsEncloseTheOptimizedCode)
{
    ModuleBuilder m;
    m.section("CODE", 1);
    m.label("start");
    m.insn(0x4035, symbolRef(m.external("___begin_CODE"))); // MOV #___begin_CODE, R5
    m.insn(0x4036, symbolRef(m.external("___end_CODE"))); // MOV #___end_CODE, R6
    m.insn(0x5526);
    m.save(dir.path("m.hzo"));
    const std::string out = dir.path("m.bin");
    RunResult r = link({ dir.path("m.hzo"), "-TCODE=4000", "-fcpu6", "-M", "-Fbin", "-o", out });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readBytes(out),
        (std::vector<unsigned char> {
            0x35, 0x40, 0x00, 0x40, 0x36, 0x40, 0x0C, 0x40, 0x16, 0x55, 0x00, 0x00 }));
    EXPECT_TRUE(contains(r.out, "    4000 CODE       ___begin_CODE")) << r.out;
    EXPECT_TRUE(contains(r.out, "    400c CODE       ___end_CODE")) << r.out;
}

} // namespace
