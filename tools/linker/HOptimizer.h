#pragma once

// The link-time optimizer: a fixed schedule of passes over the item lists of the output
// module's "CODE" sections. Every question that depends on the instruction set goes to
// a processor subclass through the hooks below.

#include "objfmt/ObjectPool.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class HLinker;
class ZelkExpr;
class ZelkInsn;
class ZelkMarker;
class ZelkMarkerExpr;
class ZelkModule;
class ZelkProcessorInsn;
class ZelkSection;
class ZelkFragment;

using ItemList = PoolList<ZelkInsn*>;

// What every block-level pass knows of a run of items it moves or inspects as one.
struct BlockItems {
    std::vector<ZelkInsn*> items;
    bool endsUnconditional = false;
    bool branchOnlyAtEnd = true;
    bool fallsInto = true;
    bool moved = false;
    ZelkProcessorInsn* firstInsn = nullptr;
    ZelkProcessorInsn* lastInsn = nullptr;
};

// What a walk reads of a block it passes over, kept apart from the block and side by side in
// the order the blocks were made: a walk over blocks that move by their shift alone then
// reads a few bytes per block rather than lines of each block's own.
struct BlockWalk {
    // What is added to every entry of the block's addresses, with its stretch's moved (see
    // WalkStretch): a block that moves whole with no size in it changing moves by this alone.
    int32_t shift = 0;
    int32_t askCount = 0;
    // The item count, the first item's address and the end of the last as addresses and
    // laidSizes hold them.
    uint32_t laidCount = 0;
    int32_t laidFront = 0;
    int32_t laidEnd = 0;
    // How far the shift may move from where it stands with no size in the block's jumps or
    // in the jumps to its markers changed: by more than steadyLow and less than steadyHigh,
    // less its stretch's moved (nowhere while unknown). Each jump found with some room lets
    // each of its ends move by less than half of it from where it was found.
    int32_t steadyLow = INT32_MAX;
    int32_t steadyHigh = INT32_MIN;
    // The stretch of the block order the block stands in.
    uint32_t stretch = 0;
    // Whether the block's tightJumps hold any.
    bool tight = false;
};

// A run of blocks standing one behind the other in the order being laid out. A walk that
// finds a stretch's blocks moving by one distance with nothing to ask, no tight jump and
// every steady range wide enough moves them all at once by adding the distance to moved,
// from which each block's shift and steady range count: a trial move of one block then
// costs the walk a step per stretch between its two places rather than a step per block.
struct WalkStretch {
    int32_t moved = 0;
    // Always exact: the asks, the blocks with tight jumps and the blocks with no items.
    int32_t asks = 0;
    int32_t tights = 0;
    int32_t empties = 0;
    // Unless stale: the greatest steadyLow and the least steadyHigh (perhaps narrower than
    // the blocks' own once a block has left), how many blocks do not begin where the one
    // before ends, where the first begins (counted as the shifts are) and how far behind
    // that the last one ends.
    int32_t lowMost = INT32_MIN;
    int32_t highLeast = INT32_MAX;
    int32_t gaps = 0;
    int32_t front = 0;
    int32_t span = 0;
    bool stale = true;
};

// A block with the layout's bookkeeping; each pass fills the fields it needs.
struct BasicBlock : BlockItems {
    std::vector<ZelkMarker*> headMarkers;
    std::vector<ZelkProcessorInsn*> referrers;
    // Per item, the size the layout adds when no address can change it, -1 when one can.
    std::vector<int32_t> sizes;
    // What the layout keeps between its passes and trial orders: per item the size the
    // last walk over it gave, whether it must be asked again (its target moved since, or it
    // is asked on every walk), and the first of the jumps that target it in the layout's
    // list of dependents (-1 for none).
    std::vector<int32_t> laidSizes;
    std::vector<uint8_t> askAgain;
    // Per item whose size follows a target: the target.
    std::vector<ZelkInsn*> targets;
    // The items' addresses as the layout last set them, side by side.
    std::vector<int32_t> addresses;
    std::vector<int32_t> dependents;
    // Per item whose size follows a marker in the blocks: that marker's block and index, so
    // that its address is read from the layout's own list (block null for one outside).
    std::vector<BasicBlock*> targetBlocks;
    std::vector<int32_t> targetIndexes;
    // Per item, whether the item's own address must follow each move at once: all of them
    // when some item may read any address. The others get theirs when the pass ends, a
    // jump also when it is asked its size.
    std::vector<uint8_t> mirrored;
    // The items a walk must visit in a block that moves whole by its shift (below): the
    // ones whose size can change, the markers that jumps follow and the mirrored ones.
    std::vector<int32_t> notable;
    // Every item belongs to the section being laid out, so that moving one need only mark
    // that section's extent as unknown.
    bool ownSection = false;
    // block localization
    // Per item whose size follows a target: the distances to it over which the item keeps
    // the size the last walk gave it (none before the first walk).
    struct SameSize {
        int64_t low;
        int64_t high;
    };
    std::vector<SameSize> sameSize;
    // The jumps it holds and the jumps to its markers whose room was too small to narrow
    // its walk's steady range with: a move by its shift alone asks each of them whether its
    // distance keeps its size. Per item, whether the jump is in its own block's list (1)
    // and in its target's (2).
    struct TightJump {
        BasicBlock* block;
        int32_t index;
    };
    std::vector<TightJump> tightJumps;
    std::vector<uint8_t> tightIn;
};

class HOptimizer {
public:
    using Pass = int32_t (HOptimizer::*)(ItemList&);

    explicit HOptimizer(HLinker& linker);
    virtual ~HOptimizer() = default;
    HOptimizer(const HOptimizer&) = delete;
    HOptimizer& operator=(const HOptimizer&) = delete;

    virtual void parseOption(const std::string& word);
    virtual void optimize(ZelkModule* module);
    // Whether the option words have asked for any pass beyond the schedule's fixed steps,
    // which see other items than labels, instructions and alignments only as items with
    // bytes.
    virtual bool runsPasses() const;

    virtual bool isBranch(ZelkProcessorInsn* insn) = 0;
    virtual bool isUnconditionalBranch(ZelkProcessorInsn* insn) = 0;
    virtual bool isDirectCall(ZelkProcessorInsn* insn) = 0;
    virtual bool isReturn(ZelkProcessorInsn* insn) = 0;
    virtual bool isReversibleDirectJump(ZelkProcessorInsn* insn) = 0;
    virtual bool isDirectJump(ZelkProcessorInsn* insn) = 0;
    virtual bool isUnconditionalDirectJump(ZelkProcessorInsn* insn) = 0;
    virtual void adjustForCall(ZelkProcessorInsn* insn, uint32_t& flags) = 0;
    virtual void reverseJump(ZelkProcessorInsn* insn) = 0;
    virtual int32_t jumpSize(int32_t from, int32_t to) = 0;
    virtual ZelkProcessorInsn* makeReturn() = 0;
    virtual ZelkProcessorInsn* makeCall(ZelkExpr* target) = 0;
    virtual ZelkProcessorInsn* makeJump(ZelkExpr* target) = 0;
    virtual ZelkProcessorInsn* makeJumpWithOpcode(uint32_t opcode, ZelkExpr* target) = 0;
    virtual void classifyInsn(ZelkProcessorInsn* insn) = 0;
    virtual bool canFlattenSubroutines() = 0;
    virtual bool isPinned(ZelkProcessorInsn* insn);
    // An unconditional branch that goes to the address its operand 1 denotes, so that the
    // code at that address may take its place.
    virtual bool isDirectBranch(ZelkProcessorInsn* insn) { return isUnconditionalDirectJump(insn); }
    virtual bool sameForFactoring(ZelkProcessorInsn* a, ZelkProcessorInsn* b) = 0;
    // Numbers the instructions (absent ones too) so that sameForFactoring(a, b) holds
    // exactly when a and b have the same number and a is marked factorable; false when the
    // processor cannot, and every pair is asked.
    virtual bool factoringClasses(
        const std::vector<ZelkProcessorInsn*>&, std::vector<int32_t>&, std::vector<char>&)
    {
        return false;
    }
    virtual bool sameForMerging(ZelkProcessorInsn* a, ZelkProcessorInsn* b) = 0;
    // An item whose size stays what it is wherever it is placed, so that a layout need not
    // ask it again.
    virtual bool hasFixedSize(ZelkInsn* item);
    // An item whose size depends only on the distance from its own address to the marker
    // its operand 1 leads to, so that a layout need ask it again only when that distance
    // has changed.
    virtual bool sizeFollowsTarget(ZelkInsn*) { return false; }
    // The size of such an item when its target's value is the given one.
    virtual int32_t sizeForTarget(ZelkInsn* item, int64_t target);

    // The passes. Each takes the item list of currentFragment and answers its count of
    // changes; the ones this class implements are defined in HOptimizerPasses.cpp.
    virtual int32_t codeFactoring(ItemList& items);
    virtual int32_t codeMotion(ItemList& items);
    virtual int32_t tailMergeReturns(ItemList& items);
    virtual int32_t jumpThreading(ItemList& items);
    virtual int32_t jumpChaining(ItemList& items);
    virtual int32_t jumpStraightening(ItemList& items);
    virtual int32_t deadCodeElimination(ItemList& items);
    virtual int32_t relaxAlignConstraints(ItemList& items);
    virtual int32_t blockLocalization(ItemList& items);
    virtual int32_t subroutineFlattening(ItemList& items);
    virtual int32_t peepholes(ItemList& items) = 0;
    virtual int32_t copyPropagation(ItemList& items) = 0;
    virtual int32_t crossJumping1(ItemList& items);
    virtual int32_t crossJumping2(ItemList& items);

    int32_t runPass(ZelkModule* module, Pass pass, const char* name, int32_t mostIterations);
    bool removeUnreferencedMarkers(ZelkModule* module);
    void placeSectionBrackets(ZelkModule* module);
    static ZelkMarkerExpr* jumpTargetMarker(ZelkExpr* expression);
    bool operandsEqual(ZelkProcessorInsn* a, ZelkProcessorInsn* b);
    ZelkMarker* labelBefore(ItemList& items, ZelkInsn* item);
    void removeInsns(ItemList& items, ZelkInsn* first, int32_t count);
    // The same from the position of the first, which the caller knows.
    void removeInsnsAt(ItemList& items, ItemList::iterator first, int32_t count);
    void dropDuplicate(ItemList& items, ItemList::iterator position, int32_t count,
        ItemList::iterator copyPosition);
    // What a pass does with every instruction it makes through the hooks.
    void adoptNewInsn(ZelkProcessorInsn* insn);
    // Places the blocks in their order from the section's start, asking the items whose size
    // can change until no address moves (three walks at most), and answers the end address.
    virtual uint32_t layoutBlocks(std::vector<BasicBlock*>& blocks);
    // The instructions that follow a computed write of the program counter, up to the next
    // label or other item that is neither an instruction nor a source position: a table
    // that is entered at any of its entries.
    std::unordered_set<ZelkInsn*> jumpTableEntries(ItemList& items);

    bool codeFactoringOn = false;
    bool restartOnConflict = false;
    bool crossJumping = false;
    bool tailMerging = false;
    bool jumpThreadingOn = false;
    bool jumpChainingOn = false;
    bool peepholesOn = false;
    bool codeMotionOn = false;
    bool blockLocalizationOn = false;
    bool copyPropagationOn = false;
    bool deadCode = false;
    bool flattening = false;
    int32_t minFactorSize = 6;
    int32_t maxFactorIterations = 2147483647;
    ZelkSection* currentSection = nullptr;
    ZelkFragment* currentFragment = nullptr;
    uint32_t returnOpcode = 0;
    uint32_t interruptReturnOpcode = 0;
    HLinker& linker;
    uint32_t mergeOpcode = 0;
    // The calls that code factoring made: the only calls whose callee is known not to read
    // the caller's stack, and so the only ones it may move into another subroutine.
    std::unordered_set<const ZelkProcessorInsn*> factoredCalls;

protected:
    void runSchedule(ZelkModule* module);

private:
    // The block order of the last layout and whether its last pass moved nothing: then every
    // address agrees with the sizes, and the blocks a new order begins with as that one did
    // stay where they are in the first pass of the next layout.
    std::vector<BasicBlock*> laidOutOrder;
    bool laidOutSettled = false;
    // The jumps whose size follows a marker in the blocks being laid out, as block and item
    // index, in runs that end with a -1 block index; empty before a block localization's
    // first layout.
    struct LayoutRef {
        BasicBlock* block;
        int32_t index;
    };
    // A dependent also holds where its ask mark, address, same-size distances and block's
    // walk record lie, so that asking the jumps to a marker again reads no block.
    struct DependentRef : LayoutRef {
        uint8_t* ask;
        int32_t* address;
        BasicBlock::SameSize* sameSize;
        BlockWalk* walk;
    };
    std::vector<DependentRef> layoutDependents;
    // While a block localization lays its blocks out, each one's walk record, by the block's
    // place among the blocks it made (the first at layoutBase).
    const BasicBlock* layoutBase = nullptr;
    std::vector<BlockWalk> layoutWalks;
    BlockWalk& walk(const BasicBlock* block)
    {
        return layoutWalks[static_cast<size_t>(block - layoutBase)];
    }
    const BlockWalk& walk(const BasicBlock* block) const
    {
        return layoutWalks[static_cast<size_t>(block - layoutBase)];
    }
    // The walk records in the order of the blocks being laid out, beside them.
    std::vector<BlockWalk*> walkOrder;
    // The stretches of that order, each of stretchSize blocks but perhaps the last.
    static constexpr size_t stretchSize = 16;
    std::vector<WalkStretch> walkStretches;
    int32_t shiftOf(const BlockWalk& record) const
    {
        return record.shift + walkStretches[record.stretch].moved;
    }
    // Gives each block of the order its stretch and finds what each stretch holds.
    void resetStretches();
    // Finds what the stretch holds, with its moved given to its blocks.
    void surveyStretch(size_t stretch);
    // Mends the stretches after the block at one end of the positions from lo to hi moved to
    // the other (forward when it moved to hi).
    void restretch(size_t lo, size_t hi, bool forward);
    // Each end of a jump with the room may move by less than half of it on its own before
    // the two are looked at again, so that neither needs to know how far the other moved.
    // (Half a room is at most 2^30, so the ends stay clear of an unknown range's marks.)
    void narrowSteady(BlockWalk& end, int64_t room)
    {
        WalkStretch& stretch = walkStretches[end.stretch];
        const auto half = static_cast<int32_t>(room / 2);
        end.steadyLow = std::max(end.steadyLow, stretch.moved - half);
        end.steadyHigh = std::min(end.steadyHigh, stretch.moved + half);
        stretch.lowMost = std::max(stretch.lowMost, end.steadyLow);
        stretch.highLeast = std::min(stretch.highLeast, end.steadyHigh);
    }
    void setTight(BlockWalk& record, bool tight);
    void addAsks(BlockWalk& record, int32_t count)
    {
        record.askCount += count;
        walkStretches[record.stretch].asks += count;
    }
    // Notes where the block's items begin and end as its addresses and laidSizes hold them.
    void noteLaidEnds(const BasicBlock* block);
    // The jump table entries the pass driver found in the list it hands to a pass, until
    // the pass returns.
    const ItemList* tableItems = nullptr;
    std::unordered_set<ZelkInsn*> tableEntries;
    bool layoutPrepared = false;
    void prepareLayout(std::vector<BasicBlock*>& blocks);
    // Asks again the jumps to the marker at the index that the marker's new address can
    // give another size, and answers the least room (see noteRoom) of the others.
    int64_t askAgainDependents(BasicBlock* block, size_t index, int32_t address);
    // Places an item as setAddress would, leaving the section's extent to the layout's end.
    void moveItem(BasicBlock* block, size_t index, int32_t address);
    // Gives every item of the blocks the address the layout holds for it.
    void writeLaidAddresses(std::vector<BasicBlock*>& blocks);
    // The value of the target of an item whose size follows one, from the layout's list.
    int64_t targetValue(const BasicBlock* block, size_t index) const;
    // The size an item whose size can change has at the addresses the layout holds.
    int32_t sizeNow(BasicBlock* block, size_t index);
    bool movedOwnItems = false;
    // Whether every item's own address follows each move (then blocks move item by item).
    bool mirrorAll = true;
    // The block a walk moves whole, the first of its items not yet moved and by how much.
    const BasicBlock* movingBlock = nullptr;
    size_t movingIndex = 0;
    int32_t movingBy = 0;
    // Moves the block by its items' distance from where the walk stands, visiting only the
    // notable items; answers the index after the item whose size changed, from which the
    // walk goes on item by item, or the item count.
    size_t moveBlockWhole(BasicBlock* block, uint32_t& address, bool& changed);
    // block localization
    // The address an item of the blocks has in the last layout.
    int32_t laidAddress(const BasicBlock* block, size_t index) const;
    // The distances from an item whose size follows a target to that target, around the
    // given one, over which sizeForTarget gives the size it gives at that one; that one
    // alone when the processor cannot tell.
    virtual void sameSizeDistances(ZelkInsn*, int64_t distance, int64_t& low, int64_t& high)
    {
        low = high = distance;
    }
    // Asks the item its size at the address and target value, and notes over which
    // distances that size holds.
    int32_t askSizeAt(BasicBlock* block, size_t index, int32_t address, int64_t value);
    // How many items are asked again (askAgain 1) across the blocks.
    int64_t pendingAsks = 0;
    static constexpr int64_t steadyRoomCap = INT32_MAX;
    // The room a jump has at the distance, the distance it can move either way keeping its
    // size; lowers what its block and its target's block note of it.
    int64_t noteRoom(BasicBlock* block, size_t index, int64_t distance);
    // Whether the last addresses of the blocks rise along their order, but for the one at
    // the displaced position, and stay within risingLimit, so that the blocks whose last
    // address lies in a range stand together.
    bool addressesRise(const std::vector<BasicBlock*>& blocks, size_t displaced) const;
    static constexpr int64_t risingLimit = INT32_MAX / 2;

    // pass bookkeeping
    // Numbers the instructions (absent ones too, with -1) so that sameForMerging(a, b)
    // holds exactly when a and b have the same number, at least 0, and a is marked
    // mergeable; false when the processor cannot, and every pair is asked.
    virtual bool mergingClasses(
        const std::vector<ZelkProcessorInsn*>&, std::vector<int32_t>&, std::vector<char>&)
    {
        return false;
    }

    // What jump threading found of a list in one run of a pass loop (runPass), so that the
    // loop's next run looks again only at the jumps and calls whose answer can have changed
    // since: nothing but the pass changes the list between the runs of one loop. (Shared
    // pointers, as the state is complete only where the pass is defined.)
    struct ThreadingState;
    std::vector<std::shared_ptr<ThreadingState>> threadingStates;
    // Which run of its runPass loop the current pass is (0 when a pass is called on its own);
    // each loop begins with no kept state.
    int32_t passLoopRun = 0;

    // Whether the schedule may take the addresses and jump table of the last round for the
    // next one: set while it runs the passes that answer every change they make.
    bool reuseSettledRounds = false;
    // Whether the last address walk moved no item and nothing has changed since: then
    // another walk would give every item the address it has.
    bool roundSettled = false;
    // Whether nothing has changed since the jump table entries of settledItems were found.
    bool tableSettled = false;
    const ItemList* settledItems = nullptr;
    std::unordered_set<ZelkInsn*> settledTable;
    void forgetSettledRound()
    {
        roundSettled = false;
        tableSettled = false;
        walkTables.clear();
    }
    // Finds the jump table entries of a list an item at a time, as jumpTableEntries does.
    struct TableScan {
        bool inTable = false;
        std::unordered_set<ZelkInsn*> entries;
    };
    void scanForTable(TableScan& scan, ZelkInsn* item);
    // The jump table entries the round's address walk found, by list, until anything changes.
    std::vector<std::pair<const ItemList*, std::unordered_set<ZelkInsn*>>> walkTables;
    // The markers removeUnreferencedMarkers keeps are those it marks with a value of its own
    // (0 once the values above the linker's 0 and 1 have run out).
    uint8_t nextMarkValue = 2;
    // The value the last marking gave what it reached (the linker's marking gives 1).
    uint8_t reachableMark = 1;

    // Below this room a jump is asked on each move of one of its ends by its shift alone
    // rather than narrow what those ends may move.
    static constexpr int64_t tightRoom = 64;
    void noteTight(BasicBlock* block, size_t index);
    // Whether every jump of the block's tightJumps keeps its size if the block moves by.
    bool tightJumpsHold(const BasicBlock* block, int32_t by) const;

    // False only for an opcode that no unconditional direct jump has, so that a walk looking
    // for those jumps reads the opcode alone of every other instruction.
    virtual bool opcodeMayJumpUnconditionally(uint32_t) { return true; }

    // What a pass asks for its list's jump table entries: those the pass driver found when
    // it handed over that list, without a copy, or else those found anew, kept in found.
    const std::unordered_set<ZelkInsn*>& tableOf(
        ItemList& items, std::unordered_set<ZelkInsn*>& found);
};

// The item's flags word: the call flag, the do-not-optimise bits and the classification.
enum : uint32_t {
    insnCallFlag = 0x1,
    insnPinnedBits = 0x0C,
    insnMergeable = 0x10000,
    insnFactorable = 0x20000,
};
