#include "debugger/MSP430Debugger.h"
#include "objfmt/isa/MSP430Isa.h"
#include "target/interfaces/TargetRegisterInterface.h"

namespace {

constexpr int maximumSimulatedInstructions = 100;

using msp430::pcRegister;
using msp430::spRegister;
using msp430::srRegister;

// The fields of an instruction word.
struct InstructionWord {
    explicit InstructionWord(uint16_t word)
        : word(word)
    {
    }
    bool isFormatI() const { return msp430::isDoubleOperandWord(word); }
    bool isJump() const { return msp430::isJumpWord(word); }
    bool isPush() const { return singleOperation(msp430::singlePush); }
    bool isCall() const { return singleOperation(msp430::singleCall); }
    // With RETI go the register forms of CALLA, which share its operation bits.
    bool isReti() const { return singleOperation(msp430::singleReti); }
    uint32_t operation() const { return msp430::operationField(word); }
    // The source of format I; the one operand of the single-operand instructions.
    uint32_t sourceRegister() const
    {
        return isFormatI() ? msp430::sourceRegister(word) : msp430::destinationRegister(word);
    }
    uint32_t sourceMode() const { return msp430::sourceMode(word); }
    uint32_t destinationRegister() const { return msp430::destinationRegister(word); }
    uint32_t destinationMode() const { return msp430::destinationMode(word); }
    bool isByte() const { return msp430::isByteOperation(word); }
    // Whether the source (or single) operand has an extension word; an immediate counts
    // where the instruction can take one.
    bool sourceExtension(bool immediateCounts) const
    {
        return msp430::sourceHasWord(sourceRegister(), sourceMode())
            && (immediateCounts || sourceMode() != 3);
    }
    // As the simulator reads it, x(R3) as a destination has no index word.
    bool destinationExtension() const
    {
        return destinationMode() == 1 && destinationRegister() != msp430::cgRegister;
    }
    bool isImmediate() const { return sourceMode() == 3 && sourceRegister() == pcRegister; }
    uint32_t jumpCondition() const { return msp430::jumpCondition(word); }
    // Where a jump at address goes.
    uint32_t jumpTarget(uint32_t address) const { return msp430::jumpTarget(word, address); }

    uint16_t word;

private:
    bool singleOperation(unsigned operation) const
    {
        return msp430::isSingleOperandWord(word) && msp430::singleOperation(word) == operation;
    }
};

uint32_t bcdToBinary(uint32_t value)
{
    uint32_t result = 0;
    for (int shift = 12; shift >= 0; shift -= 4)
        result = result * 10 + ((value >> shift) & 0xF);
    return result;
}

uint32_t binaryToBcd(uint32_t value)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 16; shift += 4) {
        result |= (value % 10) << shift;
        value /= 10;
    }
    return result;
}

// Reads a source operand for the step simulation through the debugger's code reader.
// next is the address of the word after the ones consumed so far; an extension word moves
// it on. A call operand through SP sees SP as the CALL leaves it, one word lower.
uint32_t operandValue(ZelkDebugger& debugger, TargetRegisterInterface& registers, uint16_t word,
    bool callOperand, uint32_t& next)
{
    const InstructionWord insn(word);
    const uint32_t r = insn.sourceRegister();
    const uint32_t as = insn.sourceMode();
    auto registerValue = [&](uint32_t n) {
        uint32_t v = registers.value(int(n));
        if (callOperand && n == spRegister)
            v -= 2;
        return v;
    };

    // The constant generators give their values without a register or memory read.
    if (msp430::isConstantGenerator(r, as))
        return uint32_t(msp430::generatedConstant(r, as)) & 0xFFFF;

    uint32_t address = 0;
    switch (as) {
    case 0:
        return r == pcRegister ? next : registerValue(r);
    case 1: {
        const uint32_t at = next;
        const int32_t x = int16_t(debugger.readCodeWord(at));
        next += 2;
        if (r == pcRegister)
            address = at + uint32_t(x);
        else if (r == srRegister)
            address = uint32_t(x);
        else
            address = registerValue(r) + uint32_t(x);
        break;
    }
    case 2:
        address = r == pcRegister ? next : registerValue(r);
        break;
    default:
        if (r == pcRegister) {
            address = next;
            next += 2;
        } else {
            address = registerValue(r);
        }
        break;
    }
    return debugger.readCodeWord(address & 0xFFFF);
}

} // namespace

uint32_t MSP430Debugger::nextInstructionAddress(
    TargetRegisterInterface* registers, bool over, uint32_t rangeStart, uint32_t rangeLength)
{
    const uint64_t rangeEnd = uint64_t(rangeStart) + rangeLength;
    auto inRange = [&](uint32_t address) { return address >= rangeStart && address < rangeEnd; };
    const uint32_t pc = registers ? registers->pc() : rangeStart;
    if (!inRange(pc))
        return pc;

    // Quick test: a line without jumps out, calls or writes to PC ends right after its
    // last instruction, which needs no register values.
    if (rangeLength > 1) {
        uint32_t address = pc;
        bool simulate = false;
        while (inRange(address)) {
            const InstructionWord insn(readCodeWord(address));
            uint32_t next = address + 2;
            if (insn.isFormatI()) {
                if (insn.destinationRegister() == pcRegister) {
                    simulate = true;
                    break;
                }
                next += 2 * (insn.sourceExtension(true) + insn.destinationExtension());
            } else if (insn.isCall() || insn.isReti()) {
                simulate = true;
                break;
            } else if (insn.isJump()) {
                if (!inRange(insn.jumpTarget(address))) {
                    simulate = true;
                    break;
                }
            } else {
                next += 2 * insn.sourceExtension(insn.isPush());
            }
            address = next;
        }
        if (!simulate)
            return address;
    }

    // Simulation: register values are known only for the first instruction; a later one
    // whose successor depends on them is where the step has to stop and look again.
    uint32_t address = pc;
    for (int executed = 0; executed < maximumSimulatedInstructions && inRange(address);
         ++executed) {
        TargetRegisterInterface* known = executed == 0 ? registers : nullptr;
        const uint16_t word = readCodeWord(address);
        const InstructionWord insn(word);
        uint32_t next = address + 2;

        if (insn.isFormatI()) {
            if (insn.destinationRegister() != pcRegister || insn.destinationMode() == 1) {
                next += 2 * (insn.sourceExtension(true) + insn.destinationExtension());
                address = next;
                continue;
            }
            if (!known)
                return address;
            const uint32_t v = operandValue(*this, *known, word, false, next);
            const uint32_t carry = known->value(srRegister) & msp430::flagC;
            const uint32_t mask = insn.isByte() ? 0xFF : 0xFFFF;
            uint32_t result = next;
            switch (insn.operation()) {
            case msp430::opMov:
                result = v;
                break;
            case msp430::opAdd:
                result = next + v;
                break;
            case msp430::opAddc:
                result = next + v + carry;
                break;
            case msp430::opSubc:
                result = next + (~v & mask) + carry;
                break;
            case msp430::opSub:
                result = next + (~v & mask) + 1;
                break;
            case msp430::opDadd:
                result = binaryToBcd(bcdToBinary(v & 0xFFFF) + bcdToBinary(next & 0xFFFF) + carry);
                break;
            case msp430::opBit:
            case msp430::opCmp:
                result = next;
                break;
            case msp430::opBic:
                result = next & ~v & 0xFFFF;
                break;
            case msp430::opBis:
                result = next | v;
                break;
            case msp430::opXor:
                result = next ^ v;
                break;
            case msp430::opAnd:
                result = next & v;
                break;
            }
            // A register written by a word operation keeps 16 bits, by a byte operation 8.
            address = result & mask;
            continue;
        }

        if (insn.isPush() || (insn.isCall() && over)) {
            address = next + 2 * insn.sourceExtension(true);
            continue;
        }
        if (insn.isCall()) {
            if (insn.isImmediate()) {
                address = readCodeWord(next);
                continue;
            }
            if (!known)
                return address;
            address = operandValue(*this, *known, word, true, next);
            continue;
        }
        if (insn.isReti()) {
            if (!known)
                return address;
            return readCodeWord((known->value(spRegister) + 2) & 0xFFFF);
        }
        if (!insn.isJump()) {
            address = next + 2 * insn.sourceExtension(false);
            continue;
        }

        const uint32_t target = insn.jumpTarget(address);
        const uint32_t condition = insn.jumpCondition();
        if (condition == msp430::conditionAlways) {
            address = target;
            continue;
        }
        if (!known)
            return address;
        const bool jumps = msp430::conditionHolds(condition, known->value(srRegister));
        address = jumps ? target : next;
    }
    return address;
}
