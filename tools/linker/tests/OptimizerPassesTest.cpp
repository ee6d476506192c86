/*
 * Runs the linker's optimizer passes over small pieces of MSP430 code and checks what each one
 * changes, how many changes it reports and what it must leave alone. The first half calls single
 * passes directly on an item list built by hand, and compares item pointers to see what was kept,
 * moved or replaced. The second half saves a module, links it with chosen optimizer words, and
 * reads both the progress text and the bytes written. The opcode constants, the fixture's section
 * at 0x4000 and the pin bits 0x0C are shared between the cases.
 */
#include "tools/linker/HMSP430Linker.h"
#include "tools/linker/MSP430Optimizer.h"
#include "tools/linker/tests/LinkerTestSupport.h"

#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkMSP430Insn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace linkertest;

namespace {

// RET has no opcode of its own on this processor: 0x4130 is MOV @SP+, PC.
constexpr uint32_t ret = 0x4130;
// The offset bits of a jump stay zero here. The target is held as an operand, so a pass can
// retarget a jump without touching the opcode.
constexpr uint32_t jmp = 0x3C00;
constexpr uint32_t jne = 0x2000;
// Differs from JNE in the one bit 0x0400, which is why inverting the condition turns 0x2000 into
// 0x2400.
constexpr uint32_t jeq = 0x2400;
// Register instructions read by digit: operation 5 is ADD, then source register 5, mode 0,
// destination register 6. Each takes one word, which is where the byte counts in the tests come
// from.
constexpr uint32_t addR5R6 = 0x5506;
constexpr uint32_t addR6R7 = 0x5607;
constexpr uint32_t xorR7R8 = 0xE708;
// The destination digit 0 is the PC, so this adds R12 to the address of the next instruction: a
// computed jump.
constexpr uint32_t addR12Pc = 0x5C00;

// Item lists built by hand, in a section named "CODE" at 0x4000.
class PassUnit : public ::testing::Test {
protected:
    // The order of these members matters. They are initialised from top to bottom, and each takes
    // a reference to one above it: sink to err, diagnostics to sink, linker to diagnostics and
    // out.
    std::ostringstream err;
    std::ostringstream out;
    Diagnostics sink { "ostrel", err };
    LinkerDiagnostics diagnostics { sink };
    HMSP430Linker linker { diagnostics, out };
    // Relies on the linker having made an MSP430Optimizer by the time its constructor ends. The
    // reference is bound once, so a test that put another optimizer into the linker would leave it
    // dangling.
    MSP430Optimizer& optimizer = static_cast<MSP430Optimizer&>(*linker.optimizer);
    ZelkSection* section = new ZelkSection(internStdString("CODE", 2));
    ZelkFragment* fragment = section->newFragment();
    // The fragment's own list and not a copy, so layout() and the passes see whatever a test
    // pushes or clears here.
    ItemList& items = fragment->items;

    // The passes are called here without their driver, so the section and fragment they work on
    // have to be set by hand.
    void SetUp() override
    {
        linker.recordFor(section->name()).start = 0x4000;
        optimizer.currentSection = section;
        optimizer.currentFragment = fragment;
    }

    // Appends an instruction and gives it back, so that a test can follow this very object through
    // a pass. The flags land in callWord and are set before classifyInsn runs; 0x0C there pins the
    // instruction, and calls are added with 1.
    ZelkMSP430Insn* add(uint32_t opcode, ZelkExpr* source = nullptr, uint32_t flags = 0)
    {
        auto* item = new ZelkMSP430Insn(opcode, source, nullptr);
        item->callWord = flags;
        item->fragment = fragment;
        items.push_back(item);
        optimizer.classifyInsn(item);
        return item;
    }
    // Each jump gets a marker expression of its own, even when two share a target. Equal operand
    // pointers after a pass therefore show that one jump took over the operand of the other.
    ZelkMSP430Insn* jumpTo(uint32_t opcode, ZelkMarker* target, uint32_t flags = 0)
    {
        return add(opcode, new ZelkMarkerExpr(target), flags);
    }
    // Makes a label that is not in the list yet, so a jump forward can name it before place() puts
    // it down.
    ZelkMarker* marker()
    {
        auto* m = new ZelkMarker;
        m->fragment = fragment;
        return m;
    }
    ZelkMarker* place(ZelkMarker* m)
    {
        items.push_back(m);
        return m;
    }
    // Two bytes of data, which are not passed to classifyInsn as instructions are. The tests use
    // them as something a pass must not match or move across as if it were code.
    ZelkInsn* dataWord()
    {
        auto* item = new ZelkDefBytesInsn(constant(0x1234), 2);
        item->fragment = fragment;
        items.push_back(item);
        return item;
    }
    // Addresses as the pass driver gives them.
    void layout() { linker.assignSectionAddresses(section, false, true); }
    // A snapshot in order; it does not follow later changes to the list.
    std::vector<ZelkInsn*> list() const { return { items.begin(), items.end() }; }
};

// Seven items go in. The second and third ALIGN 2 have just two 2-byte instructions between them
// and the first, so the address is still even and both go. The last follows data and stays, which
// leaves five.
TEST_F(PassUnit, RelaxingAlignmentKeepsTheFirstUntilDataComesBetween)
{
    items.push_back(new ZelkAlignInsn(2));
    add(addR5R6);
    add(addR5R6);
    items.push_back(new ZelkAlignInsn(2));
    items.push_back(new ZelkAlignInsn(2));
    dataWord();
    items.push_back(new ZelkAlignInsn(2));
    EXPECT_EQ(optimizer.relaxAlignConstraints(items), 2);
    EXPECT_EQ(items.size(), 5u);
    EXPECT_EQ(optimizer.relaxAlignConstraints(items), 0);
}

TEST_F(PassUnit, RelaxingAlignmentKeepsAStricterOne)
{
    // Removing the second would put the data two bytes off its 4-byte boundary.
    items.push_back(new ZelkAlignInsn(2));
    // Two bytes of code after ALIGN 2 may end at 0x4002, so the ALIGN 4 that comes next still has
    // work to do.
    add(addR5R6);
    items.push_back(new ZelkAlignInsn(4));
    dataWord();
    // Code of 4-byte instructions keeps a 4-byte alignment; one of 2 bytes does not.
    items.push_back(new ZelkAlignInsn(4));
    // MOV #1, R5 with its immediate in a second word: 4 bytes. The ALIGN 4 behind it is the one
    // that goes, taking the nine items to eight.
    add(0x4035, constant(1));
    items.push_back(new ZelkAlignInsn(4));
    add(addR5R6);
    items.push_back(new ZelkAlignInsn(4));
    EXPECT_EQ(optimizer.relaxAlignConstraints(items), 1);
    EXPECT_EQ(items.size(), 8u);
    EXPECT_EQ(optimizer.relaxAlignConstraints(items), 0);
}

TEST_F(PassUnit, RelaxingAlignmentCountsOnlyWhatFollowsTheAlignmentInForce)
{
    struct Case {
        const char* name;
        std::vector<char> program; // a: ALIGN 4, s: 2-byte code, l: 4-byte code, d: data, m: label
        int32_t removed;
    };
    // The last case shows that a dropped alignment does not restart the count. In a l a s a the
    // second ALIGN goes, since 4 bytes keep the boundary; the 2-byte instruction then counts from
    // the first ALIGN, so the third has to stay.
    const std::vector<Case> cases {
        { "code and data before the first", { 's', 'd', 's', 'a', 'm', 'l', 'a' }, 1 },
        { "2-byte code after the first", { 'l', 'a', 'l', 's', 'm', 'a' }, 0 },
        { "labels only", { 'a', 'm', 'm', 'a' }, 1 },
        { "data between", { 'a', 'l', 'd', 'l', 'a' }, 0 },
        { "2-byte code after a dropped one", { 'a', 'l', 'a', 's', 'a' }, 1 },
    };
    for (const Case& c : cases) {
        items.clear();
        for (char kind : c.program) {
            if (kind == 'a')
                items.push_back(new ZelkAlignInsn(4));
            else if (kind == 's')
                add(addR5R6);
            else if (kind == 'l')
                add(0x4035, constant(1));
            else if (kind == 'd')
                dataWord();
            else
                place(marker());
        }
        EXPECT_EQ(optimizer.relaxAlignConstraints(items), c.removed) << c.name;
        // Checks that the count the pass returns is also the number of items that left the list.
        EXPECT_EQ(items.size(), c.program.size() - static_cast<size_t>(c.removed)) << c.name;
    }
}

// JNE l, JMP m, l: becomes JEQ m, l:. The jump that was skipped goes, and the conditional one
// takes over its target with the condition turned round.
TEST_F(PassUnit, StraighteningInvertsAConditionalJumpOverAJump)
{
    ZelkMarker* l = marker();
    ZelkMarker* m = marker();
    ZelkMSP430Insn* conditional = jumpTo(jne, l);
    ZelkMSP430Insn* over = jumpTo(jmp, m);
    place(l);
    add(addR5R6);
    place(m);
    EXPECT_EQ(optimizer.jumpStraightening(items), 1);
    EXPECT_EQ(conditional->opcode, jeq);
    EXPECT_EQ(conditional->operands[0], over->operands[0]);
    // The ADD between the labels was not kept in a variable, so it is fetched from the list as it
    // now stands, where it is the third item.
    EXPECT_EQ(list(), (std::vector<ZelkInsn*> { conditional, l, *std::next(items.begin(), 2), m }));

    // A source position between the two jumps keeps them apart.
    items.clear();
    ZelkMarker* l2 = marker();
    jumpTo(jne, l2);
    // The locus alone makes the difference here: without it these four items would be the pattern
    // straightened above.
    items.push_back(new ZelkLocus(3, nullptr, locusKindItem));
    jumpTo(jmp, m);
    place(l2);
    EXPECT_EQ(optimizer.jumpStraightening(items), 0);
}

// The four changes are the two ADDs after JMP l, then JMP l itself, which now stands right before
// its label, and the ADD after the return. The data word ends the dead stretch, so the instruction
// behind it stays although no label leads to it.
TEST_F(PassUnit, DeadCodeGoesUpToTheNextLabelAndAJumpToThatLabelGoesToo)
{
    ZelkMarker* l = marker();
    jumpTo(jmp, l);
    add(addR5R6);
    add(addR6R7);
    place(l);
    ZelkMSP430Insn* last = add(ret);
    add(addR5R6);
    ZelkInsn* data = dataWord();
    ZelkMSP430Insn* afterData = add(addR6R7);
    EXPECT_EQ(optimizer.deadCodeElimination(items), 4);
    EXPECT_EQ(list(), (std::vector<ZelkInsn*> { l, last, data, afterData }));
}

TEST_F(PassUnit, DeadCodeKeepsTheEntriesOfAComputedJumpTable)
{
    // ADD R12, PC in front of a table of jumps: every entry is reached.
    ZelkMarker* a = marker();
    ZelkMarker* b = marker();
    add(addR12Pc);
    jumpTo(jmp, a);
    jumpTo(jmp, b);
    // A return serves as the third entry. It follows JMP b with no label between, so it would
    // count as dead code if the pass did not know that it stands in a table.
    add(ret);
    place(a);
    add(ret);
    place(b);
    add(ret);
    // ADD R12, PC writes the PC but must not count as an unconditional branch, or the first entry
    // behind it would be taken for dead code.
    EXPECT_FALSE(optimizer.isUnconditionalBranch(static_cast<ZelkProcessorInsn*>(items.front())));
    EXPECT_EQ(optimizer.deadCodeElimination(items), 0);
    EXPECT_EQ(items.size(), 8u);
}

// The two changes are JNE l, which goes straight to m, and JMP toReturn, which becomes the return
// itself. The conditional jump to the return stays, since RET has no conditional form.
TEST_F(PassUnit, ThreadingFollowsJumpsAndStopsOnRings)
{
    ZelkMarker* l = marker();
    ZelkMarker* m = marker();
    ZelkMarker* ringA = marker();
    ZelkMarker* ringB = marker();
    ZelkMarker* toReturn = marker();
    ZelkMSP430Insn* viaL = jumpTo(jne, l);
    ZelkMSP430Insn* intoRing = jumpTo(jmp, ringA);
    ZelkMSP430Insn* toRet = jumpTo(jmp, toReturn);
    ZelkMSP430Insn* conditionalToRet = jumpTo(jeq, toReturn);
    place(l);
    ZelkMSP430Insn* lJump = jumpTo(jmp, m);
    place(m);
    add(addR5R6);
    place(ringA);
    jumpTo(jmp, ringB);
    place(ringB);
    jumpTo(jmp, ringA);
    place(toReturn);
    add(ret);
    layout();
    EXPECT_EQ(optimizer.jumpThreading(items), 2);
    EXPECT_EQ(viaL->operands[0], lJump->operands[0]);
    EXPECT_EQ(toRet->opcode, ret);
    EXPECT_EQ(conditionalToRet->opcode, jeq);
    // The jump into the ring keeps its label. Stepping it on to ringB would be a change with no
    // end, as ringB leads back to ringA.
    EXPECT_EQ(optimizer.jumpTargetMarker(intoRing->operands[0])->marker, ringA);
    // The ring itself never settles when followed: the pass must.
    layout();
    EXPECT_EQ(optimizer.jumpThreading(items), 0);
}

// Both calls go to f, which starts with JMP g. The plain one is sent to g directly; the one
// carrying 0x0C must keep f, so the count is 1 and not 2.
TEST_F(PassUnit, ThreadingRetargetsCallsButNotPinnedOnes)
{
    ZelkMarker* f = marker();
    ZelkMarker* g = marker();
    ZelkMSP430Insn* call = jumpTo(0x12B0, f, 1);
    ZelkMSP430Insn* pinned = jumpTo(0x12B0, f, 1 | 0x0C);
    add(ret);
    place(f);
    ZelkMSP430Insn* fJump = jumpTo(jmp, g);
    place(g);
    add(addR5R6);
    add(ret);
    layout();
    EXPECT_EQ(optimizer.jumpThreading(items), 1);
    EXPECT_EQ(call->operands[0], fJump->operands[0]);
    EXPECT_EQ(optimizer.jumpTargetMarker(pinned->operands[0])->marker, f);
}

TEST_F(PassUnit, ThreadingFindsTheOneBlockThatBeginsWithABranch)
{
    // Each program has a single block that a jump can be threaded through; what begins it
    // and what leads there decide what changes.
    struct Case {
        const char* name;
        uint32_t from; // the jump or call to the block
        uint32_t first; // what begins the block
        int32_t changes;
        uint32_t fromAfter;
    };
    // What can be copied depends on both ends. An unconditional jump may turn into the return or
    // branch it leads to, opcode and all, while a conditional jump or a call can take just the
    // target of a plain jump. Replacing a call to a return would mean removing the call, which is
    // not this pass's work.
    const std::vector<Case> cases {
        { "jump to a return", jmp, ret, 1, ret },
        { "jump to a branch", jmp, 0x4030, 1, 0x4030 }, // BR #g
        { "conditional jump to a return", jne, ret, 0, jne },
        { "jump to a jump", jne, jmp, 1, jne },
        { "call to a jump", 0x12B0, jmp, 1, 0x12B0 },
        { "call to a return", 0x12B0, ret, 0, 0x12B0 },
        { "jump to other code", jmp, addR5R6, 0, jmp },
    };
    for (const Case& c : cases) {
        items.clear();
        ZelkMarker* block = marker();
        ZelkMarker* g = marker();
        add(addR6R7);
        // A call needs its flag of 1 as well as its opcode, as everywhere in these tests.
        ZelkMSP430Insn* from = jumpTo(c.from, block, c.from == 0x12B0 ? 1 : 0);
        add(ret);
        place(g);
        add(xorR7R8);
        add(ret);
        place(block);
        // A return and an ADD are built without a target; JMP and BR get g. For the jump to a
        // return the operand check below thus expects the jump to have lost its own operand.
        ZelkMSP430Insn* first
            = c.first == ret || c.first == addR5R6 ? add(c.first) : jumpTo(c.first, g);
        add(ret);
        layout();
        EXPECT_EQ(optimizer.jumpThreading(items), c.changes) << c.name;
        EXPECT_EQ(from->opcode, c.fromAfter) << c.name;
        if (c.changes != 0)
            EXPECT_EQ(from->operands[0], first->operands[0]) << c.name;
        else
            EXPECT_EQ(optimizer.jumpTargetMarker(from->operands[0])->marker, block) << c.name;
    }
}

// A short jump reaches about 1 KB either way. From the first JEQ to far lie two runs of 300
// one-word instructions, 1200 bytes; to the second JEQ it is about 600. Taken at the first, the
// condition still holds at the second, as the jump leaves the flags alone. The JNE in between
// would not do.
TEST_F(PassUnit, ChainingSendsAFarJumpThroughANearOneOnlyForKnownTargets)
{
    ZelkMarker* far = marker();
    // A far jump, a near one of another kind, then a near one of the same kind: the first
    // goes through the last. Its label is a new marker.
    ZelkMSP430Insn* first = jumpTo(jeq, far);
    jumpTo(jne, far);
    for (int n = 0; n < 300; ++n)
        add(addR5R6);
    ZelkMSP430Insn* second = jumpTo(jeq, far);
    for (int n = 0; n < 300; ++n)
        add(addR5R6);
    place(far);
    add(ret);
    layout();
    EXPECT_EQ(optimizer.jumpChaining(items), 1);
    ZelkMarker* label = optimizer.jumpTargetMarker(first->operands[0])->marker;
    // The new label must stand directly before the second JEQ, so that nothing else runs on the
    // way through it.
    EXPECT_EQ(*std::next(std::find(items.begin(), items.end(), label)), second);
    EXPECT_EQ(optimizer.jumpTargetMarker(second->operands[0])->marker, far);

    // Targets that do not evaluate are not the same target.
    items.clear();
    ZelkMarker* nowhere = marker();
    ZelkMarker* elsewhere = marker();
    ZelkMSP430Insn* lost = jumpTo(jeq, nowhere);
    jumpTo(jeq, elsewhere);
    layout();
    // Set after layout(), which hands out addresses. Both labels hold the same -1, so comparing
    // the bare addresses would make them one target and chain the first jump to the second.
    nowhere->address = -1;
    elsewhere->address = -1;
    EXPECT_EQ(optimizer.jumpChaining(items), 0);
    EXPECT_EQ(optimizer.jumpTargetMarker(lost->operands[0])->marker, nowhere);
}

// The label stood behind two instructions of the dropped run, ADD R5, R6 and ADD R6, R7, and so
// lands behind the same two of the kept run, before k3. The data word is not counted in the 3 but
// goes with the run. A jump to the label thus still meets the XOR first.
TEST_F(PassUnit, DroppingARunMovesLaterLabelsToTheMatchingInstruction)
{
    add(addR5R6);
    dataWord();
    add(addR6R7);
    ZelkMarker* inner = place(marker());
    add(xorR7R8);
    ZelkMSP430Insn* k1 = add(addR5R6);
    ZelkMSP430Insn* k2 = add(addR6R7);
    ZelkMSP430Insn* k3 = add(xorR7R8);
    optimizer.dropDuplicate(items, items.begin(), 3, std::find(items.begin(), items.end(), k1));
    EXPECT_EQ(list(), (std::vector<ZelkInsn*> { k1, k2, inner, k3 }));
}

// The three instructions ADD, ADD, RET of the earlier copy give way to one jump, and the later
// copy gains a label in front of b1: eight items less three plus two is seven. The runs end where
// 0x4303 and 0x4304 differ.
TEST_F(PassUnit, TailMergingSharesTheCodeBeforeTwoReturns)
{
    add(0x4303); // first instruction: never compared
    ZelkMSP430Insn* a1 = add(addR5R6);
    add(addR6R7);
    add(ret);
    add(0x4304);
    ZelkMSP430Insn* b1 = add(addR5R6);
    add(addR6R7);
    ZelkMSP430Insn* bRet = add(ret);
    // Tells tailMergeReturns which opcode counts as the return, so it has to be set before the
    // call.
    optimizer.mergeOpcode = ret;
    EXPECT_EQ(optimizer.tailMergeReturns(items), 1);
    std::vector<ZelkInsn*> now = list();
    ASSERT_EQ(now.size(), 7u);
    auto* jump = dynamic_cast<ZelkMSP430Insn*>(now[1]);
    ASSERT_TRUE(jump);
    EXPECT_EQ(jump->opcode, jmp);
    auto* label = dynamic_cast<ZelkMarker*>(now[3]);
    ASSERT_TRUE(label);
    EXPECT_EQ(optimizer.jumpTargetMarker(jump->operands[0])->marker, label);
    EXPECT_EQ(now[4], b1);
    EXPECT_EQ(now[6], bRet);
    EXPECT_EQ(std::find(now.begin(), now.end(), a1), now.end());
}

TEST_F(PassUnit, TailMergingLeavesPinnedReturnsAndDataAlone)
{
    add(0x4303);
    add(addR5R6);
    // The pin sits on the return of the copy that would be dropped. With one of the two returns
    // out of play there is no pair left to merge.
    add(ret, nullptr, 0x0C);
    add(0x4304);
    add(addR5R6);
    add(ret);
    optimizer.mergeOpcode = ret;
    EXPECT_EQ(optimizer.tailMergeReturns(items), 0);

    // The same instructions around a data word are not the same code.
    items.clear();
    add(0x4303);
    add(addR5R6);
    // Backwards from the returns, one copy has data where the other has the ADD, so not even one
    // instruction matches.
    dataWord();
    add(ret);
    add(0x4304);
    add(addR5R6);
    add(ret);
    EXPECT_EQ(optimizer.tailMergeReturns(items), 0);
}

// Compares the code before JMP l with the code before l itself. Both end in ADD R5, R6, so the
// first ADD goes and the jump now leads to a new label before the kept one. One item less and one
// more leaves eight.
TEST_F(PassUnit, CrossJumpingOneDropsTheCopyBeforeAJump)
{
    ZelkMarker* l = marker();
    ZelkMarker* end = marker();
    add(0x4303);
    add(addR5R6);
    jumpTo(jmp, l);
    place(end);
    add(0x4304);
    ZelkMSP430Insn* kept = add(addR5R6);
    place(l);
    add(ret);
    EXPECT_EQ(optimizer.crossJumping1(items), 1);
    std::vector<ZelkInsn*> now = list();
    auto* jump = dynamic_cast<ZelkMSP430Insn*>(now[1]);
    ASSERT_TRUE(jump);
    EXPECT_EQ(*std::next(std::find(
                  now.begin(), now.end(), optimizer.jumpTargetMarker(jump->operands[0])->marker)),
        kept);
    EXPECT_EQ(now.size(), 8u);
}

// One instruction matches: the X before the jump and the X before L. Going on, the pass would
// compare the kept X with the X before it and find them equal too, so the run has to stop where it
// would overlap. The jump then leads to the second X.
TEST_F(PassUnit, CrossJumpingOneNeverDropsTheRunItKeeps)
{
    // X X L: X JMP L. Matching further back would take the kept X into the dropped run.
    ZelkMarker* l = marker();
    add(addR5R6);
    ZelkMSP430Insn* second = add(addR5R6);
    place(l);
    add(addR5R6);
    jumpTo(jmp, l);
    EXPECT_EQ(optimizer.crossJumping1(items), 1);
    std::vector<ZelkInsn*> now = list();
    ASSERT_EQ(now.size(), 5u);
    auto* jump = dynamic_cast<ZelkMSP430Insn*>(now.back());
    ASSERT_TRUE(jump);
    EXPECT_EQ(*std::next(std::find(
                  now.begin(), now.end(), optimizer.jumpTargetMarker(jump->operands[0])->marker)),
        second);
}

TEST_F(PassUnit, CrossJumpingTwoMergesJumpsToOneTarget)
{
    ZelkMarker* t = marker();
    add(0x4303);
    add(addR5R6);
    jumpTo(jmp, t);
    add(0x4304);
    add(addR5R6);
    jumpTo(jmp, t);
    place(t);
    add(ret);
    // Jumps are grouped by the address they go to, so the labels need addresses before the pass
    // runs.
    layout();
    EXPECT_EQ(optimizer.crossJumping2(items), 1);
    EXPECT_EQ(items.size(), 8u); // one jump replaces ADD and JMP; the kept copy gains a label
}

// Only the instruction right before the dropped copy's return or jump need be mergeable,
// and the two may be far apart; a group of jumps is every jump to one address.
TEST_F(PassUnit, MergingFindsTheShortestRunWhereverItsCopyIs)
{
    struct Before {
        uint32_t opcode;
        uint32_t flags;
        int target; // for the jumps: 0 and 1 lie at one address, 2 elsewhere
    };
    // The third and fourth cases differ in which ADD is pinned. The earlier copy is the one
    // dropped, so a pin there stops the merge, while a pin on the later, kept copy does not. In
    // the last case both pairs match before a return, giving 2, but as jumps each ADD finds its
    // equal just in the group of the other target, giving 0.
    const struct {
        std::vector<Before> runs;
        int32_t returnMerges;
        int32_t jumpMerges;
    } cases[] = {
        { { { addR5R6, 0, 0 }, { addR5R6, 0, 2 } }, 1, 0 },
        { { { addR5R6, 0, 0 }, { addR5R6, 0, 1 } }, 1, 1 },
        { { { addR5R6, 0x0C, 0 }, { addR5R6, 0, 0 } }, 0, 0 },
        { { { addR5R6, 0, 0 }, { addR5R6, 0x0C, 0 } }, 1, 1 },
        { { { addR5R6, 0, 0 }, { addR6R7, 0, 0 }, { xorR7R8, 0, 0 } }, 0, 0 },
        { { { addR5R6, 0, 0 }, { addR6R7, 0, 2 }, { addR5R6, 0, 1 } }, 1, 1 },
        { { { addR6R7, 0, 0 }, { addR5R6, 0, 2 }, { addR5R6, 0, 0 } }, 1, 0 },
        { { { addR5R6, 0, 0 }, { xorR7R8, 0, 0 }, { addR5R6, 0, 1 } }, 1, 1 },
        // Each matches a jump to the other place only.
        { { { addR5R6, 0, 0 }, { addR6R7, 0, 2 }, { addR6R7, 0, 0 }, { addR5R6, 0, 2 } }, 2, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        items.clear();
        add(0x4303);
        // With returns the targets play no part, so the same runs are tried first as tails before
        // RET and then as tails before jumps.
        for (const Before& b : c.runs) {
            add(b.opcode, nullptr, b.flags);
            add(ret);
        }
        optimizer.mergeOpcode = ret;
        EXPECT_EQ(optimizer.tailMergeReturns(items), c.returnMerges);

        // The list is built afresh because the return merge above may have changed it.
        items.clear();
        ZelkMarker* targets[] = { marker(), marker(), marker() };
        add(0x4303);
        for (const Before& b : c.runs) {
            add(b.opcode, nullptr, b.flags);
            jumpTo(jmp, targets[b.target]);
        }
        // No code stands between these two labels, so they get one address and jumps to either
        // belong to one group.
        place(targets[0]);
        place(targets[1]);
        add(ret);
        place(targets[2]);
        add(ret);
        layout();
        EXPECT_EQ(optimizer.crossJumping2(items), c.jumpMerges);
    }
}

// The block at l ends in a return, so it can be put behind ADD R5, R6 without running into m, and
// the jump is no longer needed. The label moves with its block, so other jumps to l would still
// arrive.
TEST_F(PassUnit, CodeMotionMovesTheTargetBehindTheJump)
{
    ZelkMarker* l = marker();
    ZelkMarker* m = marker();
    add(addR5R6);
    ZelkMSP430Insn* jump = jumpTo(jmp, l);
    place(m);
    add(addR6R7);
    add(ret);
    place(l);
    ZelkMSP430Insn* target = add(xorR7R8);
    add(ret);
    EXPECT_EQ(optimizer.codeMotion(items), 1);
    std::vector<ZelkInsn*> now = list();
    EXPECT_EQ(std::find(now.begin(), now.end(), jump), now.end());
    EXPECT_EQ(now[1], l);
    EXPECT_EQ(now[2], target);
}

TEST_F(PassUnit, CodeMotionPutsTheCodeBeforeATargetThatBranchesInside)
{
    // The target has a branch before its end, so it cannot follow the jump: the code that
    // jumps (with the block that runs into it) goes in front of the target instead.
    ZelkInsn* first = add(ret);
    ZelkMarker* m = place(marker());
    ZelkInsn* a = add(addR5R6);
    ZelkMarker* p = place(marker());
    ZelkInsn* b = add(addR6R7);
    ZelkMarker* l = marker();
    ZelkMarker* n = marker();
    jumpTo(jmp, l);
    place(n);
    ZelkInsn* c = add(xorR7R8);
    ZelkInsn* cRet = add(ret);
    place(l);
    ZelkInsn* d = jumpTo(jne, n);
    ZelkInsn* e = add(addR5R6);
    ZelkInsn* eRet = add(ret);
    EXPECT_EQ(optimizer.codeMotion(items), 1);
    // The code m, a, p, b moves as one piece, since a runs into p. It lands before l, and the jump
    // goes. The block at n closes up behind the first return, which it cannot be reached from.
    EXPECT_EQ(list(), (std::vector<ZelkInsn*> { first, n, c, cRet, m, a, p, b, l, d, e, eRet }));
    // A second run has to find nothing, or a driver that repeats the pass would shift the same
    // blocks about for ever.
    EXPECT_EQ(optimizer.codeMotion(items), 0);
}

TEST_F(PassUnit, CodeMotionJoinsATargetRightAfterTheJump)
{
    // Either way the target stays where it is and only the jump goes.
    for (bool targetBranchesInside : { false, true }) {
        items.clear();
        ZelkInsn* first = add(ret);
        ZelkMarker* m = place(marker());
        ZelkInsn* a = add(addR5R6);
        ZelkMarker* l = marker();
        ZelkMarker* n = marker();
        jumpTo(jmp, l);
        place(l);
        // The two forms of the target would be joined by different means, in front of it or behind
        // the jump, yet both have to give the same list here.
        ZelkInsn* b = targetBranchesInside ? jumpTo(jne, n) : add(xorR7R8);
        ZelkInsn* bRet = add(ret);
        place(n);
        ZelkInsn* nRet = add(ret);
        EXPECT_EQ(optimizer.codeMotion(items), 1) << targetBranchesInside;
        EXPECT_EQ(list(), (std::vector<ZelkInsn*> { first, m, a, l, b, bRet, n, nRet }))
            << targetBranchesInside;
    }
}

TEST_F(PassUnit, CodeMotionLeavesIndirectBranchesAndPinnedJumps)
{
    // All three carry L as an operand, but none may be replaced by the block at L. The first reads
    // the new PC from memory, the second adds L to the PC, and the third is a plain jump that is
    // pinned.
    const std::vector<std::pair<uint32_t, uint32_t>> branches {
        { 0x4010, 0 }, // MOV L, PC: jumps to the address stored at L
        { 0x5030, 0 }, // ADD #L, PC
        { jmp, 0x0C }, // pinned
    };
    for (const auto& [opcode, flags] : branches) {
        items.clear();
        ZelkMarker* l = marker();
        add(addR5R6);
        jumpTo(opcode, l, flags);
        place(marker());
        add(ret);
        place(l);
        add(xorR7R8);
        add(ret);
        const std::vector<ZelkInsn*> before = list();
        EXPECT_EQ(optimizer.codeMotion(items), 0) << std::hex << opcode;
        EXPECT_EQ(list(), before);
    }
}

TEST_F(PassUnit, CodeMotionLeavesCodeWithAnOriginInPlace)
{
    // Where an origin stands: nowhere, in the block with the jump, in the block that runs
    // into that one and so joins it, in the target.
    for (int where = 0; where < 4; ++where) {
        items.clear();
        // Adds the origin just in the round whose number matches, so round 0 has none and shows
        // that the blocks would be moved without it.
        auto origin = [&](int here) {
            if (where == here) {
                auto* item = new ZelkOriginInsn(0x10);
                item->fragment = fragment;
                items.push_back(item);
            }
        };
        ZelkMarker* l = marker();
        add(addR5R6);
        origin(1);
        place(marker());
        origin(2);
        add(addR6R7);
        jumpTo(jmp, l);
        place(marker());
        add(addR6R7);
        add(ret);
        place(l);
        origin(3);
        add(xorR7R8);
        add(ret);
        const std::vector<ZelkInsn*> before = list();
        EXPECT_EQ(optimizer.codeMotion(items), where == 0 ? 1 : 0) << where;
        if (where != 0) {
            EXPECT_EQ(list(), before) << where;
        }
    }
}

TEST_F(PassUnit, FactoringAdjustsStackOperandsAndKeepsPushesAndCallsOut)
{
    // Builds two copies that differ in their first instruction, followed by three equal ones, and
    // gives the number of changes. With pushes the equal part is PUSH, CALL, POP, which must not
    // end up in a subroutine, where the return address lies on the same stack.
    auto run = [&](bool pushes) {
        items.clear();
        ZelkMarker* g = marker();
        for (int copy = 0; copy < 2; ++copy) {
            add(0x4303 + copy); // different first instruction: runs start after it
            if (pushes) {
                add(0x1205); // PUSH R5
                jumpTo(0x12B0, g, 1); // CALL #g
                add(0x4136); // POP R6
            } else {
                // Source register 1 is SP in indexed mode, with the offset 2 as the operand.
                add(0x4115, constant(2)); // MOV 2(SP), R5
                add(addR5R6);
                add(addR6R7);
            }
        }
        place(g);
        // The code has to end in a branch, since the new subroutine is put behind it.
        add(ret);
        layout();
        return optimizer.codeFactoring(items);
    };
    EXPECT_EQ(run(true), 0);
    EXPECT_EQ(run(false), 1);
    // Two calls, then the body at the end with its offset one word further.
    std::vector<ZelkInsn*> now = list();
    ASSERT_EQ(now.size(), 11u);
    auto* call = dynamic_cast<ZelkMSP430Insn*>(now[1]);
    ASSERT_TRUE(call);
    EXPECT_EQ(call->opcode, 0x12B0u);
    // This body reads through SP with an offset made for one return address. If the call to it
    // went into another body, a second one would lie on the stack and 4(SP) would miss, so the
    // mark that allows this is left off.
    EXPECT_EQ(call->callWord & insnCallFlag, 0u);
    // Both calls must read the same, that is, lead to one body and not to two.
    EXPECT_EQ(now[3]->listingText(), call->listingText());
    EXPECT_EQ(optimizer.jumpTargetMarker(call->operands[0])->marker, now[6]);
    auto* moved = dynamic_cast<ZelkMSP430Insn*>(now[7]);
    ASSERT_TRUE(moved);
    ZelkValue offset;
    moved->operands[0]->evaluate(offset);
    // The call pushes a 2-byte return address, so the word at 2(SP) in the original place is at
    // 4(SP) inside the body.
    EXPECT_EQ(offset.value, 4);
    EXPECT_EQ(dynamic_cast<ZelkMSP430Insn*>(now[10])->opcode, ret);
}

// The common run is three one-word instructions, 6 bytes. A minimum of 8 refuses it and leaves the
// list as it was, so the same list can be used again with 6, which is just met.
TEST_F(PassUnit, FactoringHonoursTheMinimumSize)
{
    for (int copy = 0; copy < 2; ++copy) {
        add(0x4303 + copy);
        add(addR5R6);
        add(addR6R7);
        add(xorR7R8);
    }
    // Just an end to the code, so that a subroutine can be put behind it; it needs no target for
    // that.
    add(jmp, nullptr);
    layout();
    optimizer.minFactorSize = 8;
    EXPECT_EQ(optimizer.codeFactoring(items), 0);
    optimizer.minFactorSize = 6;
    EXPECT_EQ(optimizer.codeFactoring(items), 1);
    // The body needs no stack adjustment: its calls may go into a later body themselves.
    auto* call = dynamic_cast<ZelkMSP430Insn*>(*std::next(items.begin()));
    ASSERT_TRUE(call);
    EXPECT_EQ(call->opcode, 0x12B0u);
    EXPECT_EQ(call->callWord & (insnCallFlag | insnFactorable), insnCallFlag | insnFactorable);
}

// The same copies as in the test of the minimum size, but without the final jump. A body put at
// the end would be run by the code that falls into it, and its return would take a word off the
// stack that no call had put there.
TEST_F(PassUnit, FactoringNeedsABranchAtTheEndOfTheCode)
{
    for (int copy = 0; copy < 2; ++copy) {
        add(0x4303 + copy);
        add(addR5R6);
        add(addR6R7);
        add(xorR7R8);
    }
    // The code runs on past its end, where the new subroutine would go.
    layout();
    EXPECT_EQ(optimizer.codeFactoring(items), 0);
}

// The value in R12 picks an entry by its distance from the ADD, one word per entry. Moving a case
// block into the place of its entry would push the later entries away from where the ADD expects
// them.
TEST_F(PassUnit, CodeMotionKeepsEveryEntryOfAJumpTable)
{
    ZelkMarker* join = marker();
    std::vector<ZelkMarker*> cases { marker(), marker(), marker() };
    ZelkMSP430Insn* computed = add(addR12Pc);
    std::vector<ZelkMSP430Insn*> entries;
    for (ZelkMarker* c : cases)
        entries.push_back(jumpTo(jmp, c));
    for (ZelkMarker* c : cases) {
        place(c);
        add(addR5R6);
        jumpTo(jmp, join);
    }
    place(join);
    add(ret);
    // Repeated until nothing moves, as a later round could reach an entry that the first had left
    // alone.
    while (optimizer.codeMotion(items) != 0) { }
    std::vector<ZelkInsn*> now = list();
    auto at = std::find(now.begin(), now.end(), computed);
    // Stops the test before the range below could run past the end of the list.
    ASSERT_LT(at + 3, now.end());
    EXPECT_EQ(std::vector<ZelkInsn*>(at + 1, at + 4),
        (std::vector<ZelkInsn*> { entries[0], entries[1], entries[2] }));
}

// The marking between rounds must visit again what an earlier marking reached and a later
// one did not: a symbol reached only in the first marking and again after many more still
// leads to the label it stands for, while a label nobody refers to any more goes.
TEST_F(PassUnit, UnreferencedLabelsGoAtEveryMarkingHoweverMany)
{
    auto* module = new ZelkModule;
    // The marking works from a module, so the fixture's section has to be entered in one.
    module->sections[section->name()] = section;
    ZelkMarker* kept = place(marker());
    ZelkMarker* spare = place(marker());
    // Gives a new symbol whose value is the marker, so a jump through it reaches the label by way
    // of the symbol and not directly.
    auto symbolFor = [](const char* name, ZelkMarker* m) {
        auto* symbol = new ZelkSymbol(internStdString(name, 1));
        symbol->setValue(new ZelkMarkerExpr(m));
        return new ZelkSymbolExpr(symbol);
    };
    ZelkExpr* soonAgain = symbolFor("A", kept);
    ZelkExpr* muchLater = symbolFor("B", kept);
    ZelkExpr* toKept = new ZelkMarkerExpr(kept);
    ZelkExpr* toSpare = new ZelkMarkerExpr(spare);
    ZelkMSP430Insn* first = add(jmp, soonAgain);
    ZelkMSP430Insn* second = add(jmp, muchLater);
    ZelkMSP430Insn* direct = add(jmp, toSpare);
    add(ret);
    auto placed
        = [&](ZelkMarker* m) { return std::find(items.begin(), items.end(), m) != items.end(); };

    EXPECT_FALSE(optimizer.removeUnreferencedMarkers(module));
    // In each round exactly one road leads to kept, through A, through B or directly, and at least
    // one jump leads to spare. No round may remove anything, so the pass has to return false each
    // time.
    for (int call = 2; call <= 300; ++call) {
        // Mostly the label is reached directly and neither symbol at all; now and then only
        // one of them leads to it, the first two markings after it did, the second hundreds.
        const bool bySoon = call == 3;
        // B is reached in the first marking and then not until 255, a gap of 254. It follows again
        // at once in 256, and once more after a gap in 299, so a visit must not be mistaken for
        // one already made.
        const bool byLater = call == 255 || call == 256 || call == 299;
        first->operands[0] = bySoon ? soonAgain : toSpare;
        second->operands[0] = byLater ? muchLater : toSpare;
        direct->operands[0] = bySoon || byLater ? toSpare : toKept;
        EXPECT_FALSE(optimizer.removeUnreferencedMarkers(module)) << "marking " << call;
        // Ends the test at the first loss, because the later rounds need the label in the list.
        ASSERT_TRUE(placed(kept)) << "marking " << call;
    }
    // A label the last jump to it leaves behind goes at the next marking.
    direct->operands[0] = toSpare;
    EXPECT_TRUE(optimizer.removeUnreferencedMarkers(module));
    EXPECT_FALSE(placed(kept));
    EXPECT_TRUE(placed(spare));

    // An instruction a pass adds between markings keeps the label it jumps to.
    ZelkMarker* added = place(marker());
    auto* jump = new ZelkMSP430Insn(jmp, new ZelkMarkerExpr(added), nullptr);
    // The jump is built without add(), as a pass would build one. It has to be handed to the
    // optimizer before the next marking, or the label it alone refers to could be taken for
    // unused.
    optimizer.adoptNewInsn(jump);
    items.push_back(jump);
    EXPECT_FALSE(optimizer.removeUnreferencedMarkers(module));
    EXPECT_TRUE(placed(added));
}

// Links one module with and without optimizer words.
class PassLink : public ::testing::Test {
protected:
    // A new folder for each test, so m.hzo and m.bin of one test are not seen by another.
    ScratchDir dir;

    struct Linked {
        std::string out;
        std::vector<unsigned char> code;
    };
    // The module is saved once, before the first link.
    Linked linkWith(const std::vector<std::string>& words)
    {
        // The link runs with -v because the tests look for its progress lines. Each link writes
        // the same m.bin, so the bytes are read at once and given back with the text.
        std::vector<std::string> all { dir.path("m.hzo"), "-TCODE=4000", "-v", "-Fbin", "-o",
            dir.path("m.bin") };
        all.insert(all.end(), words.begin(), words.end());
        RunResult r = link(all);
        EXPECT_EQ(r.status, 0) << r.err;
        return { r.out, readBytes(dir.path("m.bin")) };
    }
};

// One program and what is expected of it. An empty word means a pass that runs in every link. The
// progress text includes the count, and shrinks tells whether the code must get smaller or keep
// its size.
struct PassCase {
    const char* name;
    const char* word;
    const char* progress;
    bool shrinks;
    void (*build)(ModuleBuilder&);
};

void alignmentProgram(ModuleBuilder& m)
{
    ZelkSymbol* done = m.external("done");
    // Added through the section itself, as the builder has no call for alignments. The caller must
    // have chosen a section first, since current starts as null.
    m.current->addInsn(new ZelkAlignInsn(2));
    m.insn(addR5R6);
    m.current->addInsn(new ZelkAlignInsn(2));
    m.label("done", false);
    m.insn(jmp, symbolRef(done));
}

void crossTwoProgram(ModuleBuilder& m)
{
    // Two jumps to one place with the same instruction before them; the place itself has
    // something else in front.
    ZelkSymbol* other = m.external("other");
    ZelkSymbol* join = m.external("join");
    m.insn(jne, symbolRef(other));
    m.insn(addR5R6);
    m.insn(jmp, symbolRef(join));
    m.label("other", false);
    m.insn(addR5R6);
    m.insn(jmp, symbolRef(join));
    m.label("middle", false);
    // Differs from the ADD before the two jumps, so the code in front of join matches neither and
    // the merge is left to the second form of the pass.
    m.insn(addR6R7);
    m.label("join", false);
    m.insn(jmp, symbolRef(join));
}

void straighteningProgram(ModuleBuilder& m)
{
    ZelkSymbol* l = m.external("l");
    ZelkSymbol* done = m.external("done");
    m.insn(jne, symbolRef(l));
    m.insn(jmp, symbolRef(done));
    m.label("l", false);
    m.insn(addR5R6);
    m.label("done", false);
    m.insn(jmp, symbolRef(done));
}

void deadCodeProgram(ModuleBuilder& m)
{
    ZelkSymbol* done = m.external("done");
    m.insn(jmp, symbolRef(done));
    m.insn(addR5R6);
    // The third change is the jump at the top: once both ADDs are gone it leads to the instruction
    // right after it.
    m.insn(addR6R7);
    m.label("done", false);
    m.insn(jmp, symbolRef(done));
}

void threadingProgram(ModuleBuilder& m)
{
    ZelkSymbol* hop = m.external("hop");
    ZelkSymbol* done = m.external("done");
    m.insn(jne, symbolRef(hop));
    m.insn(addR5R6);
    m.label("hop", false);
    m.insn(jmp, symbolRef(done));
    m.label("done", false);
    // Keeps done from starting with a jump, so threading stops here. JNE hop becomes JNE done,
    // which is just as long, so the size does not change.
    m.insn(addR6R7);
    m.insn(jmp, symbolRef(done));
}

void tailProgram(ModuleBuilder& m)
{
    ZelkSymbol* f = m.external("f");
    ZelkSymbol* g = m.external("g");
    ZelkSymbol* done = m.external("done");
    m.insn(0x12B0, symbolRef(f), nullptr, 1);
    m.insn(0x12B0, symbolRef(g), nullptr, 1);
    m.label("done", false);
    m.insn(jmp, symbolRef(done));
    m.label("f", false);
    // The two functions start differently, so the common tail is ADD, ADD, RET. Its 6 bytes in the
    // first copy give way to a jump of 2.
    m.insn(0x4305);
    m.insn(addR5R6);
    m.insn(addR6R7);
    m.insn(ret);
    m.label("g", false);
    m.insn(0x4306);
    m.insn(addR5R6);
    m.insn(addR6R7);
    m.insn(ret);
}

void crossProgram(ModuleBuilder& m)
{
    ZelkSymbol* other = m.external("other");
    ZelkSymbol* join = m.external("join");
    m.insn(jne, symbolRef(other));
    m.insn(0x4305);
    m.insn(addR5R6);
    m.insn(jmp, symbolRef(join));
    m.label("other", false);
    m.insn(0x4306);
    // The same ADD stands before join and before the jump to it, which is the pattern of the first
    // form; 0x4305 and 0x4306 end the match after one instruction.
    m.insn(addR5R6);
    m.label("join", false);
    m.insn(jmp, symbolRef(join));
}

void motionProgram(ModuleBuilder& m)
{
    ZelkSymbol* later = m.external("later");
    ZelkSymbol* done = m.external("done");
    m.insn(addR5R6);
    m.insn(jmp, symbolRef(later));
    m.label("done", false);
    m.insn(jmp, symbolRef(done));
    // Reached just by the jump above and ending in a jump itself, so the block can take the place
    // of that jump, which saves its 2 bytes.
    m.label("later", false);
    m.insn(addR6R7);
    m.insn(jmp, symbolRef(done));
}

void localizationProgram(ModuleBuilder& m)
{
    ZelkSymbol* near = m.external("near");
    ZelkSymbol* done = m.external("done");
    m.insn(jne, symbolRef(near));
    m.insn(jmp, symbolRef(done));
    m.label("filler", false); // reached by nothing, but kept apart from the rest
    // These 1200 bytes put done and near beyond the reach of a short jump from the start. Bringing
    // the blocks together lets the jumps shrink, although no instruction is dropped.
    for (int n = 0; n < 600; ++n)
        m.insn(addR5R6);
    m.insn(ret);
    m.label("done", false);
    m.insn(jmp, symbolRef(done));
    m.label("near", false);
    m.insn(addR6R7);
    m.insn(jmp, symbolRef(done));
}

void chainProgram(ModuleBuilder& m)
{
    // The first jump is about 1200 bytes from far and needs a long form; the second, 600 bytes on,
    // is within short reach of both. Going through it makes the first short.
    ZelkSymbol* far = m.external("far");
    m.insn(jeq, symbolRef(far));
    for (int n = 0; n < 300; ++n)
        m.insn(addR5R6);
    m.insn(jeq, symbolRef(far));
    for (int n = 0; n < 300; ++n)
        m.insn(addR6R7);
    m.label("far", false);
    m.insn(jmp, symbolRef(far));
}

void factoringProgram(ModuleBuilder& m)
{
    ZelkSymbol* done = m.external("done");
    for (int copy = 0; copy < 3; ++copy) {
        // The constant differs in each copy, so the runs begin after it. The three 8-byte runs
        // make 24 bytes; three calls of 4 bytes, one body and its 2-byte return make 22.
        m.insn(0x4035, constant(copy)); // MOV #copy, R5
        m.insn(addR5R6);
        m.insn(addR6R7);
        m.insn(xorR7R8);
        m.insn(addR5R6);
    }
    m.label("done", false);
    m.insn(jmp, symbolRef(done));
}

TEST_F(PassLink, EachPassFiresAndCountsItsChanges)
{
    const std::vector<PassCase> cases {
        { "alignment", "", "Performing relax align constraints - 1 changes\n", true,
            alignmentProgram },
        { "cross jumping #2", "-Oxj", "Performing cross jumping #2 - 1 changes\n", true,
            crossTwoProgram },
        { "straightening", "-Ojt", "Performing jump straightening - 1 changes\n", true,
            straighteningProgram },
        { "dead code", "-Odc", "Performing dead code elimination - 3 changes\n", true,
            deadCodeProgram },
        { "threading", "-Ojt", "Performing jump threading - 1 changes\n", false, threadingProgram },
        { "tail merging", "-Otm", "Performing tail merging returns - 1 changes\n", true,
            tailProgram },
        { "cross jumping", "-Oxj", "Performing cross jumping #1 - 1 changes\n", true,
            crossProgram },
        { "code motion", "-Ocm", "Performing code motion - 1 changes\n", true, motionProgram },
        { "block localization", "-Obl",
            "Performing block localization - 1 changes\nPerforming block localization - no "
            "change\n",
            true, localizationProgram },
        { "jump chain", "-Ojc", "Performing jump chain - 1 changes\n", true, chainProgram },
        { "code factoring", "-Oxc", "Performing code factoring - 2 changes\n", true,
            factoringProgram },
    };
    for (const PassCase& c : cases) {
        ModuleBuilder m;
        m.section("CODE", 1);
        m.label("start");
        c.build(m);
        m.save(dir.path("m.hzo"));
        // Linked from the same saved module as the optimized one, so a difference in the bytes
        // comes from the word alone.
        const Linked plain = linkWith({});
        const Linked optimized
            = linkWith(std::string(c.word).empty() ? std::vector<std::string>()
                                                   : std::vector<std::string> { c.word });
        EXPECT_TRUE(contains(optimized.out, c.progress)) << c.name << "\n" << optimized.out;
        if (std::string(c.word).empty()) {
            // A step of every link: the plain link has it as well.
            EXPECT_EQ(optimized.code, plain.code) << c.name;
            continue;
        }
        if (c.shrinks)
            EXPECT_LT(optimized.code.size(), plain.code.size()) << c.name;
        else
            EXPECT_EQ(optimized.code.size(), plain.code.size()) << c.name;
        // For a pass that keeps the size, this is what shows that the code did change.
        EXPECT_NE(optimized.code, plain.code) << c.name;
    }
}

TEST_F(PassLink, JumpsIntoARingAreLeftAsTheyAre)
{
    // Following a ring of jumps would retarget these jumps round the ring for ever.
    ModuleBuilder m;
    m.section("CODE", 1);
    m.label("start");
    ZelkSymbol* a = m.external("a");
    ZelkSymbol* b = m.external("b");
    m.insn(jne, symbolRef(a));
    m.insn(addR5R6);
    m.insn(jmp, symbolRef(b));
    m.label("a", false);
    m.insn(jmp, symbolRef(b));
    m.label("b", false);
    m.insn(jmp, symbolRef(a));
    m.save(dir.path("m.hzo"));
    const Linked plain = linkWith({});
    const Linked linked = linkWith({ "-Ojt" });
    const size_t first = linked.out.find("Performing jump threading");
    // Stops here if the pass did not report at all, as substr would throw on a position of npos.
    ASSERT_NE(first, std::string::npos) << linked.out;
    const std::string quiet = "Performing jump threading - no change\n";
    // The first report has to be the quiet one. Looking for this text anywhere would also accept a
    // pass that changed something and then settled.
    EXPECT_EQ(linked.out.substr(first, quiet.size()), quiet) << linked.out;
    EXPECT_EQ(linked.code, plain.code);
}

TEST_F(PassLink, JumpTableEntriesKeepTheirShortForm)
{
    // ADD R15, PC into a table of two jumps, each to a jump far away. Threading the entries
    // there would need the long form and move the second entry.
    ModuleBuilder m;
    m.section("CODE", 1);
    m.label("start");
    ZelkSymbol* c0 = m.external("c0");
    ZelkSymbol* c1 = m.external("c1");
    ZelkSymbol* far = m.external("far");
    m.insn(0x403F, constant(2)); // MOV #2, R15
    // With 2 in R15 this skips one word and lands on the second entry. If the first entry grew to
    // a long branch, it would land inside that branch.
    m.insn(0x5F00); // ADD R15, PC
    m.insn(jmp, symbolRef(c0));
    m.insn(jmp, symbolRef(c1));
    m.label("c0", false);
    m.insn(jmp, symbolRef(far));
    m.label("c1", false);
    m.insn(jmp, symbolRef(far));
    // Puts far 1200 bytes away, out of short reach from the table, while c0 and c1 stay close to
    // it.
    for (int n = 0; n < 600; ++n)
        m.insn(addR5R6);
    m.label("far", false);
    m.insn(jmp, symbolRef(far));
    m.save(dir.path("m.hzo"));
    const Linked plain = linkWith({});
    const Linked threaded = linkWith({ "-Ojt" });
    EXPECT_TRUE(contains(threaded.out, "Performing jump threading - no change\n")) << threaded.out;
    EXPECT_FALSE(contains(threaded.out, "jump threading - 1 changes")) << threaded.out;
    EXPECT_EQ(threaded.code, plain.code);
}

TEST_F(PassLink, CodeAssembledWithoutOptimisationIsLeftAlone)
{
    // Every pattern of the passes above, each instruction carrying the bits that the
    // assembler sets when optimisation is off.
    ModuleBuilder m;
    m.section("CODE", 1);
    m.label("start");
    ZelkSymbol* f = m.external("f");
    ZelkSymbol* g = m.external("g");
    ZelkSymbol* hop = m.external("hop");
    ZelkSymbol* done = m.external("done");
    const uint32_t off = 0x0C;
    m.insn(0x12B0, symbolRef(f), nullptr, 1 | off);
    m.insn(0x12B0, symbolRef(g), nullptr, 1 | off);
    m.insn(jne, symbolRef(hop), nullptr, off);
    m.insn(jmp, symbolRef(done), nullptr, off);
    m.label("hop", false);
    m.insn(jmp, symbolRef(done), nullptr, off);
    m.label("done", false);
    m.insn(jmp, symbolRef(done), nullptr, off);
    // Both functions have the same body, with a run repeated three times and a call right before
    // the return. Tail merging and factoring would both find work here if the bits were not set.
    for (ZelkSymbol* fn : { f, g }) {
        m.label(fn == f ? "f" : "g", false);
        m.insn(0x4305, nullptr, nullptr, off);
        for (int n = 0; n < 3; ++n) {
            m.insn(addR5R6, nullptr, nullptr, off);
            m.insn(addR6R7, nullptr, nullptr, off);
            m.insn(xorR7R8, nullptr, nullptr, off);
        }
        m.insn(0x12B0, symbolRef(g), nullptr, 1 | off);
        m.insn(ret, nullptr, nullptr, off);
    }
    m.save(dir.path("m.hzo"));
    const Linked plain = linkWith({});
    const Linked optimized = linkWith({ "-Oxx", "-Oxc=4" });
    EXPECT_EQ(optimized.code, plain.code);
    // A pass that finds nothing reports "no change", which does not contain this text, so a single
    // counted change is enough to fail.
    EXPECT_FALSE(contains(optimized.out, "changes\n")) << optimized.out;
}

// An optimizer for a target that allows subroutine flattening.
class FlatteningOptimizer : public MSP430Optimizer {
public:
    using MSP430Optimizer::MSP430Optimizer;
    // Allows the pass but does not start it; the word -Ofl is needed too, as the plain link below
    // shows.
    bool canFlattenSubroutines() override { return true; }
};

TEST_F(PassLink, FlatteningTurnsACallBeforeAReturnIntoAJump)
{
    ModuleBuilder m;
    m.section("CODE", 1);
    m.label("start");
    ZelkSymbol* f = m.external("f");
    m.insn(0x12B0, symbolRef(f), nullptr, 1);
    // Separates the call from its return. Nothing refers to it, so it must neither hide the pair
    // from flattening nor keep the dead return alive.
    m.label("inner", false);
    m.insn(ret);
    m.label("f", false);
    m.insn(addR5R6);
    m.insn(ret);
    m.save(dir.path("m.hzo"));

    auto linkFlat = [&](std::vector<std::string> words) {
        std::ostringstream err;
        std::ostringstream out;
        Diagnostics sink("ostrel", err);
        LinkerDiagnostics diagnostics(sink);
        HMSP430Linker linker(diagnostics, out);
        // Has to be in place before run(), and takes the linker it belongs to. Both links use it,
        // so they differ in their words alone.
        linker.optimizer = std::make_unique<FlatteningOptimizer>(linker);
        words.insert(words.begin(),
            { dir.path("m.hzo"), "-TCODE=4000", "-v", "-Fbin", "-o", dir.path("m.bin") });
        linker.run(words);
        EXPECT_EQ(err.str(), "");
        return out.str();
    };
    const std::string plainOut = linkFlat({});
    // Read before the second link, which writes to the same file.
    const std::vector<unsigned char> plain = readBytes(dir.path("m.bin"));
    const std::string flatOut = linkFlat({ "-Ofl", "-Odc" });
    const std::vector<unsigned char> flat = readBytes(dir.path("m.bin"));
    EXPECT_FALSE(contains(plainOut, "subroutine flattening")) << plainOut;
    EXPECT_TRUE(contains(flatOut, "Performing subroutine flattening - 1 changes\n")) << flatOut;
    // The return behind the new jump goes, and then the jump to the label right after it.
    EXPECT_TRUE(contains(flatOut, "Performing dead code elimination - 2 changes\n")) << flatOut;
    // ADD R5, R6 and RET with the low byte first: 0x5506 and 0x4130. The call of 4 bytes and the
    // return behind it are gone, so execution starts directly in f, and f returns to whoever
    // called start.
    EXPECT_EQ(flat, (std::vector<unsigned char> { 0x06, 0x55, 0x30, 0x41 }));
    EXPECT_LT(flat.size(), plain.size());
}

} // namespace
