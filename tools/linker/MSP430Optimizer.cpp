#include "tools/linker/MSP430Optimizer.h"

#include "core/HException.h"
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkMSP430Insn.h"
#include "objfmt/isa/MSP430Isa.h"
#include "tools/linker/OpenTable.h"

#include <algorithm>

namespace {

ZelkMSP430Insn* asMsp430(ZelkInsn* item)
{
    return zelkCast<ZelkMSP430Insn>(item);
}

ZelkExpr* plusTwo(ZelkExpr* expression)
{
    return new ZelkBinaryExpr(opAdd, expression ? expression : newConstExpr(0), newConstExpr(2));
}

// The fields of the low 16 bits of an opcode value, whatever its high half holds.
bool sourceIs(uint32_t v, unsigned reg, unsigned as)
{
    return msp430::sourceRegister(v) == reg && msp430::sourceMode(v) == as;
}

bool destinationIs(uint32_t v, unsigned reg, unsigned ad)
{
    return msp430::destinationRegister(v) == reg && msp430::destinationMode(v) == ad;
}

// The operand of a single-operand word, in its register and As.
bool singleOperandIs(uint32_t v, unsigned reg, unsigned as)
{
    return msp430::destinationRegister(v) == reg && msp430::sourceMode(v) == as;
}

bool singleOperationIs(uint32_t v, unsigned operation)
{
    return msp430::isSingleOperandWord(v) && msp430::singleOperation(v) == operation;
}

// MOV @SP+, Rn: POP to a register.
bool popsToRegister(uint32_t v)
{
    return msp430::operationField(v) == msp430::opMov && sourceIs(v, msp430::spRegister, 3)
        && msp430::destinationMode(v) == 0;
}

bool isUnconditionalJumpWord(uint32_t v)
{
    return msp430::isJumpWord(v) && msp430::jumpCondition(v) == msp430::conditionAlways;
}

} // namespace

namespace msp430 {

bool isReturnWord(uint32_t v)
{
    return v == retWord;
}

bool isInterruptReturnWord(uint32_t v)
{
    return v == retiWord;
}

bool writesPc(uint32_t v)
{
    return v >= firstDoubleOperandWord && destinationIs(v, pcRegister, 0);
}

bool leavesForGood(uint32_t v)
{
    // Only a MOV replaces PC outright. An addition or other operation on PC computes the
    // new address from the old one (a jump into the table that follows, which may also
    // land on the next instruction), and MOV PC, PC or MOV @PC, PC read the code after
    // themselves.
    const uint32_t low = v & 0xFFFF;
    return writesPc(v) && operationField(low) == opMov && !sourceIs(low, pcRegister, 0)
        && !sourceIs(low, pcRegister, 2);
}

bool endsFlow(uint32_t v)
{
    if (v <= 0xFFFF && isJumpWord(v))
        return jumpCondition(v) == conditionAlways;
    if (v == retiWord)
        return true;
    if (v < firstSingleOperandWord) {
        switch (addressForm(v)) {
        case movaIndirect:
        case movaIncrement:
        case movaAbsoluteSource:
        case movaIndexedSource:
        case movaImmediate:
        case movaRegister:
            return destinationRegister(v) == pcRegister;
        default:
            return false;
        }
    }
    return leavesForGood(v);
}

bool usesSpAsRegister(uint32_t v)
{
    const uint32_t low = v & 0xFFFF;
    if (low >= firstDoubleOperandWord)
        return sourceIs(v, spRegister, 0) || destinationIs(v, spRegister, 0);
    return low < firstExtensionWord && singleOperandIs(v, spRegister, 0);
}

} // namespace msp430

MSP430Optimizer::MSP430Optimizer(HLinker& linker)
    : HOptimizer(linker)
{
    returnOpcode = msp430::retWord;
    interruptReturnOpcode = msp430::retiWord;
}

void MSP430Optimizer::optimize(ZelkModule* module)
{
    HOptimizer::optimize(module);
    if (avoidCpu6Bug)
        runPass(
            module, static_cast<Pass>(&MSP430Optimizer::forwardAvoidCpu6Bug), "Avoid CPU6 Bug", 1);
}

// The predicates below ask the opcode before the flags: the walks put them to every
// instruction, most of them are none of these kinds, and the opcode alone says so without
// a call to isPinned.

bool MSP430Optimizer::isBranch(ZelkProcessorInsn* insn)
{
    const uint32_t v = insn->opcode;
    if (v == msp430::retWord || v == msp430::retiWord || msp430::writesPc(v))
        return !isPinned(insn);
    return isDirectJump(insn) && !isPinned(insn);
}

bool MSP430Optimizer::isUnconditionalBranch(ZelkProcessorInsn* insn)
{
    const uint32_t v = insn->opcode;
    return (v == msp430::retWord || v == msp430::retiWord || isUnconditionalJumpWord(v)
               || msp430::leavesForGood(v))
        && !isPinned(insn);
}

bool MSP430Optimizer::isDirectBranch(ZelkProcessorInsn* insn)
{
    if (insn->opcode == msp430::branchImmediateWord && insn->operands[0])
        return !isPinned(insn);
    return isUnconditionalDirectJump(insn) && !isPinned(insn);
}

bool MSP430Optimizer::isDirectCall(ZelkProcessorInsn* insn)
{
    return insn->opcode == msp430::callImmediateWord;
}

bool MSP430Optimizer::isReturn(ZelkProcessorInsn* insn)
{
    return insn->opcode == msp430::retWord;
}

bool MSP430Optimizer::isReversibleDirectJump(ZelkProcessorInsn* insn)
{
    return msp430::inverseCondition(msp430::jumpCondition(insn->opcode)) >= 0 && isDirectJump(insn);
}

bool MSP430Optimizer::isDirectJump(ZelkProcessorInsn* insn)
{
    return msp430::isJumpWord(insn->opcode) && !isPinned(insn);
}

bool MSP430Optimizer::isUnconditionalDirectJump(ZelkProcessorInsn* insn)
{
    return isUnconditionalJumpWord(insn->opcode) && !isPinned(insn);
}

void MSP430Optimizer::adjustForCall(ZelkProcessorInsn* insn, uint32_t& flags)
{
    uint32_t& v = insn->opcode;
    const uint32_t low = v & 0xFFFF;
    // @SP becomes 2(SP) and x(SP) becomes x+2(SP).
    if (low >= msp430::firstDoubleOperandWord) {
        if (sourceIs(v, msp430::spRegister, 2)) {
            v = msp430::withSourceMode(v, 1);
            insn->operands[0] = newConstExpr(2);
            flags &= ~insnCallFlag;
        } else if (sourceIs(v, msp430::spRegister, 1)) {
            insn->operands[0] = plusTwo(insn->operands[0]);
            flags &= ~insnCallFlag;
        }
        if (destinationIs(v, msp430::spRegister, 1)) {
            insn->operands[1] = plusTwo(insn->operands[1]);
            flags &= ~insnCallFlag;
        }
    } else if (low < msp430::firstExtensionWord) {
        if (singleOperandIs(v, msp430::spRegister, 2)) {
            v = msp430::withSourceMode(v, 1);
            insn->operands[0] = newConstExpr(2);
            flags &= ~insnCallFlag;
        } else if (singleOperandIs(v, msp430::spRegister, 1)) {
            insn->operands[0] = plusTwo(insn->operands[0]);
            flags &= ~insnCallFlag;
        }
    }
}

void MSP430Optimizer::reverseJump(ZelkProcessorInsn* insn)
{
    if (!isReversibleDirectJump(insn))
        throw HException("problem in reverseJump: not a reversible jump #1");
    const int inverse = msp430::inverseCondition(msp430::jumpCondition(insn->opcode));
    insn->opcode = msp430::jumpWord(unsigned(inverse));
}

int32_t MSP430Optimizer::jumpSize(int32_t from, int32_t to)
{
    const int64_t distance = static_cast<int64_t>(to) - from;
    return distance >= -1022 && distance <= 1021 ? 2 : 4;
}

ZelkProcessorInsn* MSP430Optimizer::makeReturn()
{
    return new ZelkMSP430Insn(returnOpcode, nullptr, nullptr);
}

ZelkProcessorInsn* MSP430Optimizer::makeCall(ZelkExpr* target)
{
    return new ZelkMSP430Insn(msp430::callImmediateWord, target, nullptr);
}

ZelkProcessorInsn* MSP430Optimizer::makeJump(ZelkExpr* target)
{
    return new ZelkMSP430Insn(msp430::jmpWord, target, nullptr);
}

ZelkProcessorInsn* MSP430Optimizer::makeJumpWithOpcode(uint32_t opcode, ZelkExpr* target)
{
    return new ZelkMSP430Insn(opcode, target, nullptr);
}

void MSP430Optimizer::classifyInsn(ZelkProcessorInsn* insn)
{
    // Code assembled without optimisation is neither merged nor factored.
    if (isPinned(insn))
        return;
    const uint32_t v = insn->opcode;
    const uint32_t low = v & 0xFFFF;
    uint32_t f = insn->callWord;
    const bool returns = v == msp430::retWord || v == msp430::retiWord;
    const bool directJump = isDirectJump(insn);
    if (singleOperationIs(v, msp430::singlePush) || singleOperationIs(v, msp430::singleCall)) {
        // A push moves the stack under the return address of a factored body, and a callee
        // may read what its caller pushed: only the calls that factoring made, to bodies
        // that need no stack adjustment, may go into another body.
        const bool factoredCall
            = singleOperationIs(v, msp430::singleCall) && factoredCalls.count(insn);
        if ((f & insnCallFlag) && factoredCall)
            f |= insnFactorable;
    } else if (!(returns || popsToRegister(v) || msp430::isPushPopWord(low) || directJump
                   || msp430::usesSpAsRegister(v) || msp430::writesPc(v))) {
        // Popping to a register moves the stack pointer, and so would be wrong inside a
        // factored subroutine; the same holds for every other auto-increment of SP,
        // which has no adjusted form. The address instructions and CALLA have no adjusted
        // forms either, and a slot below SP would meet the return address.
        const bool popsStack = low >= msp430::firstDoubleOperandWord
            ? sourceIs(v, msp430::spRegister, 3)
            : singleOperandIs(v, msp430::spRegister, 3);
        const bool addressForm = msp430::isAddressWord(low)
            || singleOperationIs(low, msp430::singleReti)
            || singleOperationIs(low, msp430::singleCalla);
        if (!popsStack && !addressForm && stackOffsetsAdjustable(insn))
            f |= insnFactorable;
    }
    if (!(returns || directJump || msp430::writesPc(v)))
        f |= insnMergeable;
    insn->callWord = f;
}

bool MSP430Optimizer::stackOffsetsAdjustable(ZelkProcessorInsn* insn)
{
    const uint32_t v = insn->opcode;
    const uint32_t low = v & 0xFFFF;
    auto nonNegative = [](ZelkExpr* expression) {
        if (!expression)
            return false;
        ZelkValue value;
        expression->evaluate(value);
        return !value.error && value.value >= 0;
    };
    if (low >= msp430::firstDoubleOperandWord) {
        if (sourceIs(v, msp430::spRegister, 1) && !nonNegative(insn->operands[0]))
            return false;
        if (destinationIs(v, msp430::spRegister, 1) && !nonNegative(insn->operands[1]))
            return false;
    } else if (singleOperandIs(v, msp430::spRegister, 1) && !nonNegative(insn->operands[0])) {
        return false;
    }
    return true;
}

bool MSP430Optimizer::sameForFactoring(ZelkProcessorInsn* a, ZelkProcessorInsn* b)
{
    return a->opcode == b->opcode && (a->callWord & insnFactorable)
        && a->byteCount() == b->byteCount() && operandsEqual(a, b);
}

bool MSP430Optimizer::factoringClasses(const std::vector<ZelkProcessorInsn*>& insns,
    std::vector<int32_t>& classes, std::vector<char>& factorable)
{
    // sameForFactoring compares the opcode, the size and the operands, and asks the first
    // instruction's factorable bit. Operands are equal when both are the same expressions,
    // or when each pair is absent on both sides or evaluates on both to one value and
    // section; an operand that does not evaluate equals only itself, and then only the
    // same two expressions make the instructions equal. Both are equivalences, and the key
    // below is equal exactly when they hold.
    struct Key {
        uint32_t opcode;
        int32_t size;
        bool byExpressions;
        int64_t first[3];
        int64_t second[3];
        bool operator==(const Key& other) const
        {
            return opcode == other.opcode && size == other.size
                && byExpressions == other.byExpressions && std::equal(first, first + 3, other.first)
                && std::equal(second, second + 3, other.second);
        }
    };
    struct KeyHash {
        size_t operator()(const Key& key) const
        {
            uint64_t h = key.opcode * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(key.size);
            for (int k = 0; k < 3; ++k) {
                h = (h ^ static_cast<uint64_t>(key.first[k])) * 0x100000001B3ull;
                h = (h ^ static_cast<uint64_t>(key.second[k])) * 0x100000001B3ull;
            }
            return static_cast<size_t>(h ^ key.byExpressions);
        }
    };
    auto describe = [](ZelkExpr* expression, int64_t(&part)[3]) {
        if (!expression) {
            part[0] = 0;
            part[1] = 0;
            part[2] = 0;
            return true;
        }
        // What evaluate gives for a constant or a label, without building a result.
        if (auto* constant = zelkCast<ZelkConstExpr>(expression)) {
            part[0] = 1;
            part[1] = constant->value;
            part[2] = 0;
            return true;
        }
        if (auto* label = zelkCast<ZelkMarkerExpr>(expression)) {
            const ZelkMarker* marker = label->marker;
            part[0] = 1;
            part[1] = marker->address;
            part[2] = static_cast<int64_t>(
                reinterpret_cast<intptr_t>(marker->fragment ? marker->fragment->section : nullptr));
            return marker->address != -1;
        }
        ZelkValue value;
        expression->evaluate(value);
        part[0] = 1;
        part[1] = value.value;
        part[2] = static_cast<int64_t>(reinterpret_cast<intptr_t>(value.section));
        return !value.error;
    };
    // Each new key gets the next number.
    OpenTable<Key, int32_t, KeyHash> numbers;
    numbers.reserve(insns.size());
    classes.assign(insns.size(), -1);
    factorable.assign(insns.size(), 0);
    for (size_t n = 0; n < insns.size(); ++n) {
        ZelkProcessorInsn* insn = insns[n];
        if (!insn)
            continue;
        Key key {};
        key.opcode = insn->opcode;
        key.size = insn->byteCount();
        const bool firstEvaluates = describe(insn->operands[0], key.first);
        const bool secondEvaluates = describe(insn->operands[1], key.second);
        if (!firstEvaluates || !secondEvaluates) {
            key.byExpressions = true;
            std::fill(key.first, key.first + 3, 0);
            std::fill(key.second, key.second + 3, 0);
            key.first[0] = static_cast<int64_t>(reinterpret_cast<intptr_t>(insn->operands[0]));
            key.second[0] = static_cast<int64_t>(reinterpret_cast<intptr_t>(insn->operands[1]));
        }
        classes[n] = numbers.insert(key, static_cast<int32_t>(numbers.size()));
        factorable[n] = (insn->callWord & insnFactorable) != 0;
    }
    return true;
}

bool MSP430Optimizer::hasFixedSize(ZelkInsn* item)
{
    // Only a jump's form depends on how far it reaches.
    if (ZelkMSP430Insn* insn = asMsp430(item))
        return !insn->isJump();
    return HOptimizer::hasFixedSize(item);
}

bool MSP430Optimizer::sizeFollowsTarget(ZelkInsn* item)
{
    // A jump's form depends on its distance to the target alone.
    ZelkMSP430Insn* insn = asMsp430(item);
    return insn && insn->isJump();
}

int32_t MSP430Optimizer::sizeForTarget(ZelkInsn* item, int64_t target)
{
    return asMsp430(item)->neededByteCountFor(target);
}

void MSP430Optimizer::sameSizeDistances(
    ZelkInsn* item, int64_t distance, int64_t& low, int64_t& high)
{
    asMsp430(item)->sameSizeDistances(distance, low, high);
}

bool MSP430Optimizer::sameForMerging(ZelkProcessorInsn* a, ZelkProcessorInsn* b)
{
    return a->opcode == b->opcode && (a->callWord & insnMergeable)
        && a->byteCount() == b->byteCount() && operandsEqual(a, b);
}

int32_t MSP430Optimizer::peepholes(ItemList& items)
{
    int32_t count = 0;
    // What it erases, it erases only as it returns.
    PrefetchAhead prefetch(items);
    for (auto it = items.begin(); it != items.end(); ++it) {
        prefetch.step();
        ZelkMSP430Insn* insn = asMsp430(*it);
        if (!insn)
            continue;
        // The opcode first: the flags are asked only of the calls and POP SR.
        const uint32_t v = insn->opcode;
        const bool maybeCall = v == msp430::callImmediateWord
            || (msp430::isSingleOperandWord(v) && msp430::singleOperandForm(v) == msp430::formCall);
        const bool popSr = v == msp430::popSrWord;
        if ((!maybeCall && !popSr) || isPinned(insn))
            continue;
        const bool directCall = v == msp430::callImmediateWord && (insn->callWord & insnCallFlag);
        const bool otherCall = !directCall && msp430::isSingleOperandWord(v)
            && msp430::singleOperandForm(v) == msp430::formCall && (insn->callWord & insnCallFlag);
        if (!directCall && !otherCall && !popSr)
            continue;
        auto next = std::next(it);
        if (next == items.end())
            return count;
        ZelkMSP430Insn* following = asMsp430(*next);
        if (!following || following->opcode != msp430::retWord)
            continue;
        // CALL then RET is a jump or branch to the callee, POP SR then RET a RETI.
        if (directCall) {
            insn->opcode = msp430::jmpWord;
        } else if (otherCall) {
            insn->opcode = msp430::doubleOperandWord(msp430::opMov, msp430::destinationRegister(v),
                msp430::sourceMode(v), 0, msp430::pcRegister);
        } else {
            insn->opcode = msp430::retiWord;
        }
        insn->callWord = 0;
        classifyInsn(insn);
        ++count;
        if (otherCall) {
            // Nothing after a branch through a register is reached from here.
            while (next != items.end() && asMsp430(*next)) {
                next = items.erase(next);
                ++count;
            }
            return count;
        }
    }
    return count;
}

int32_t MSP430Optimizer::avoidCpu6BugPass(ItemList& items)
{
    int32_t count = 0;
    for (ZelkInsn* item : items) {
        ZelkMSP430Insn* insn = asMsp430(item);
        if (!insn)
            continue;
        // ADD @Rn, Rm (not to PC, not from a constant generator) becomes ADD 0(Rn), Rm.
        const uint32_t v = insn->opcode;
        const unsigned source = msp430::sourceRegister(v);
        const bool addIndirect = msp430::operationField(v) == msp430::opAdd
            && msp430::destinationMode(v) == 0 && msp430::sourceMode(v) == 2;
        if (!addIndirect || msp430::destinationRegister(v) == msp430::pcRegister
            || msp430::isConstantGenerator(source, 2))
            continue;
        insn->opcode = msp430::withSourceMode(v, 1);
        insn->operands[0] = newConstExpr(0);
        ++count;
    }
    return count;
}

bool MSP430Optimizer::mergingClasses(const std::vector<ZelkProcessorInsn*>& insns,
    std::vector<int32_t>& classes, std::vector<char>& mergeable)
{
    // sameForMerging asks what sameForFactoring asks, with the mergeable bit in place of
    // the factorable one.
    MSP430Optimizer::factoringClasses(insns, classes, mergeable);
    for (size_t n = 0; n < insns.size(); ++n)
        mergeable[n] = insns[n] && (insns[n]->callWord & insnMergeable) != 0;
    return true;
}

bool MSP430Optimizer::opcodeMayJumpUnconditionally(uint32_t opcode)
{
    return isUnconditionalJumpWord(opcode);
}
