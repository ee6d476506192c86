#include "tools/linker/MSP430Optimizer.h"

#include "core/HException.h"
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkMSP430Insn.h"

namespace {

constexpr uint32_t wordRet = 0x4130;
constexpr uint32_t wordReti = 0x1300;
constexpr uint32_t wordCallImmediate = 0x12B0;
constexpr uint32_t wordJmp = 0x3C00;
constexpr uint32_t wordPopSr = 0x4132;

ZelkMSP430Insn* asMsp430(ZelkInsn* item)
{
    return dynamic_cast<ZelkMSP430Insn*>(item);
}

bool isJumpWord(uint32_t v)
{
    const uint32_t group = v & 0xFC00;
    return group >= 0x2000 && group <= 0x3C00;
}

ZelkExpr* plusTwo(ZelkExpr* expression)
{
    return new ZelkBinaryExpr(opAdd, expression ? expression : newConstExpr(0), newConstExpr(2));
}

} // namespace

namespace msp430 {

bool isReturnWord(uint32_t v)
{
    return v == wordRet;
}

bool isInterruptReturnWord(uint32_t v)
{
    return v == wordReti;
}

bool writesPc(uint32_t v)
{
    return v >= 0x4000 && (v & 0x8F) == 0;
}

bool leavesForGood(uint32_t v)
{
    // Only a MOV replaces PC outright. An addition or other operation on PC computes the
    // new address from the old one (a jump into the table that follows, which may also
    // land on the next instruction), and MOV PC, PC or MOV @PC, PC read the code after
    // themselves.
    const uint32_t low = v & 0xFFFF;
    const uint32_t source = low & 0xF30;
    return writesPc(v) && (low & 0xF000) == 0x4000 && source != 0x000 && source != 0x020;
}

bool usesSpAsRegister(uint32_t v)
{
    const uint32_t low = v & 0xFFFF;
    if (low >= 0x4000)
        return (v & 0xF30) == 0x100 || (v & 0x8F) == 0x01;
    return low < 0x1800 && (v & 0x3F) == 0x01;
}

} // namespace msp430

MSP430Optimizer::MSP430Optimizer(HLinker& linker)
    : HOptimizer(linker)
{
    returnOpcode = wordRet;
    interruptReturnOpcode = wordReti;
}

void MSP430Optimizer::optimize(ZelkModule* module)
{
    HOptimizer::optimize(module);
    if (avoidCpu6Bug)
        runPass(
            module, static_cast<Pass>(&MSP430Optimizer::forwardAvoidCpu6Bug), "Avoid CPU6 Bug", 1);
}

bool MSP430Optimizer::isBranch(ZelkProcessorInsn* insn)
{
    if (isPinned(insn))
        return false;
    const uint32_t v = insn->opcode;
    return v == wordRet || v == wordReti || isDirectJump(insn) || msp430::writesPc(v);
}

bool MSP430Optimizer::isUnconditionalBranch(ZelkProcessorInsn* insn)
{
    if (isPinned(insn))
        return false;
    const uint32_t v = insn->opcode;
    return v == wordRet || v == wordReti || (v & 0xFC00) == wordJmp || msp430::leavesForGood(v);
}

bool MSP430Optimizer::isDirectBranch(ZelkProcessorInsn* insn)
{
    if (isPinned(insn))
        return false;
    return isUnconditionalDirectJump(insn) || (insn->opcode == 0x4030 && insn->operands[0]);
}

bool MSP430Optimizer::isDirectCall(ZelkProcessorInsn* insn)
{
    return insn->opcode == wordCallImmediate;
}

bool MSP430Optimizer::isReturn(ZelkProcessorInsn* insn)
{
    return insn->opcode == wordRet;
}

bool MSP430Optimizer::isReversibleDirectJump(ZelkProcessorInsn* insn)
{
    if (!isDirectJump(insn))
        return false;
    switch (insn->opcode & 0x3C00) {
    case 0x2000:
    case 0x2400:
    case 0x2800:
    case 0x2C00:
    case 0x3400:
    case 0x3800:
        return true;
    default:
        return false;
    }
}

bool MSP430Optimizer::isDirectJump(ZelkProcessorInsn* insn)
{
    return !isPinned(insn) && isJumpWord(insn->opcode);
}

bool MSP430Optimizer::isUnconditionalDirectJump(ZelkProcessorInsn* insn)
{
    return !isPinned(insn) && (insn->opcode & 0xFC00) == wordJmp;
}

void MSP430Optimizer::adjustForCall(ZelkProcessorInsn* insn, uint32_t& flags)
{
    uint32_t& v = insn->opcode;
    const uint32_t low = v & 0xFFFF;
    if (low >= 0x4000) {
        const uint32_t source = v & 0xF30;
        if (source == 0x120) {
            v = (v & ~0x30u) | 0x10;
            insn->operands[0] = newConstExpr(2);
            flags &= ~insnCallFlag;
        } else if (source == 0x110) {
            insn->operands[0] = plusTwo(insn->operands[0]);
            flags &= ~insnCallFlag;
        }
        if ((v & 0x8F) == 0x81) {
            insn->operands[1] = plusTwo(insn->operands[1]);
            flags &= ~insnCallFlag;
        }
    } else if (low <= 0x17FF) {
        const uint32_t operand = v & 0x3F;
        if (operand == 0x21) {
            v = (v & ~0x30u) | 0x10;
            insn->operands[0] = newConstExpr(2);
            flags &= ~insnCallFlag;
        } else if (operand == 0x11) {
            insn->operands[0] = plusTwo(insn->operands[0]);
            flags &= ~insnCallFlag;
        }
    }
}

void MSP430Optimizer::reverseJump(ZelkProcessorInsn* insn)
{
    if (!isReversibleDirectJump(insn))
        throw HException("problem in reverseJump: not a reversible jump #1");
    static const uint32_t opposite[][2]
        = { { 0x2000, 0x2400 }, { 0x2800, 0x2C00 }, { 0x3400, 0x3800 } };
    const uint32_t condition = insn->opcode & 0x3C00;
    for (const auto& pair : opposite) {
        if (condition == pair[0])
            insn->opcode = pair[1];
        else if (condition == pair[1])
            insn->opcode = pair[0];
    }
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
    return new ZelkMSP430Insn(wordCallImmediate, target, nullptr);
}

ZelkProcessorInsn* MSP430Optimizer::makeJump(ZelkExpr* target)
{
    return new ZelkMSP430Insn(wordJmp, target, nullptr);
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
    const bool returns = v == wordRet || v == wordReti;
    const bool directJump = isDirectJump(insn);
    if ((v & 0xFF00) == 0x1200) {
        // A push moves the stack under the return address of a factored body, and a callee
        // may read what its caller pushed: only the calls that factoring made, to bodies
        // that need no stack adjustment, may go into another body.
        const bool factoredCall = (v & 0xFF80) == 0x1280 && factoredCalls.count(insn);
        if ((f & insnCallFlag) && factoredCall)
            f |= insnFactorable;
    } else if (!(returns || (v & 0xFFB0) == 0x4130 || (low >= 0x1400 && low <= 0x17FF) || directJump
                   || msp430::usesSpAsRegister(v) || msp430::writesPc(v))) {
        // Popping to a register moves the stack pointer, and so would be wrong inside a
        // factored subroutine; the same holds for every other auto-increment of SP,
        // which has no adjusted form. The address instructions and CALLA have no adjusted
        // forms either, and a slot below SP would meet the return address.
        const bool popsStack = low >= 0x4000 ? (v & 0xF30) == 0x130 : (v & 0x3F) == 0x31;
        const bool addressForm = low < 0x1000 || (low & 0xFF00) == 0x1300;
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
    if (low >= 0x4000) {
        if ((v & 0xF30) == 0x110 && !nonNegative(insn->operands[0]))
            return false;
        if ((v & 0x8F) == 0x81 && !nonNegative(insn->operands[1]))
            return false;
    } else if ((v & 0x3F) == 0x11 && !nonNegative(insn->operands[0])) {
        return false;
    }
    return true;
}

bool MSP430Optimizer::sameForFactoring(ZelkProcessorInsn* a, ZelkProcessorInsn* b)
{
    return a->opcode == b->opcode && (a->callWord & insnFactorable)
        && a->byteCount() == b->byteCount() && operandsEqual(a, b);
}

bool MSP430Optimizer::hasFixedSize(ZelkInsn* item)
{
    // Only a jump's form depends on how far it reaches.
    if (ZelkMSP430Insn* insn = asMsp430(item))
        return !insn->isJump();
    return HOptimizer::hasFixedSize(item);
}

bool MSP430Optimizer::sameForMerging(ZelkProcessorInsn* a, ZelkProcessorInsn* b)
{
    return a->opcode == b->opcode && (a->callWord & insnMergeable)
        && a->byteCount() == b->byteCount() && operandsEqual(a, b);
}

int32_t MSP430Optimizer::peepholes(ItemList& items)
{
    int32_t count = 0;
    for (auto it = items.begin(); it != items.end(); ++it) {
        ZelkMSP430Insn* insn = asMsp430(*it);
        if (!insn || isPinned(insn))
            continue;
        const uint32_t v = insn->opcode;
        const bool directCall = v == wordCallImmediate && (insn->callWord & insnCallFlag);
        const bool otherCall
            = !directCall && (v & 0xFFC0) == 0x1280 && (insn->callWord & insnCallFlag);
        const bool popSr = v == wordPopSr;
        if (!directCall && !otherCall && !popSr)
            continue;
        auto next = std::next(it);
        if (next == items.end())
            return count;
        ZelkMSP430Insn* following = asMsp430(*next);
        if (!following || following->opcode != wordRet)
            continue;
        if (directCall) {
            insn->opcode = wordJmp;
        } else if (otherCall) {
            insn->opcode = 0x4000 | ((v & 0x0F) << 8) | (v & 0x30);
        } else {
            insn->opcode = wordReti;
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
        const uint32_t v = insn->opcode;
        const uint32_t sourceRegister = (v >> 8) & 0xF;
        if ((v & 0xF0B0) != 0x5020 || (v & 0x0F) == 0 || sourceRegister == 2 || sourceRegister == 3)
            continue;
        insn->opcode = (v & ~0x20u) | 0x10;
        insn->operands[0] = newConstExpr(0);
        ++count;
    }
    return count;
}
