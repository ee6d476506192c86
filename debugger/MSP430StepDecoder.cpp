#include "debugger/MSP430Debugger.h"
#include "target/interfaces/TargetRegisterInterface.h"

namespace {

constexpr int maximumSimulatedInstructions = 100;
constexpr int pcRegister = 0;
constexpr int spRegister = 1;
constexpr int srRegister = 2;
constexpr int constantRegister = 3;

// Status register flags.
constexpr uint32_t carryFlag = 0x0001;
constexpr uint32_t zeroFlag = 0x0002;
constexpr uint32_t negativeFlag = 0x0004;
constexpr uint32_t overflowFlag = 0x0100;

// The fields of an instruction word.
struct InstructionWord {
    explicit InstructionWord(uint16_t word)
        : word(word)
    {
    }
    bool isFormatI() const { return word >= 0x4000; }
    bool isJump() const { return word >= 0x2000 && word < 0x4000; }
    bool isPush() const { return word >= 0x1200 && word <= 0x127F; }
    bool isCall() const { return word >= 0x1280 && word <= 0x12FF; }
    bool isReti() const { return word >= 0x1300 && word <= 0x137F; }
    uint32_t operation() const { return word >> 12; }
    // The source of format I; the one operand of the single-operand instructions.
    uint32_t sourceRegister() const { return isFormatI() ? (word >> 8) & 0xF : word & 0xF; }
    uint32_t sourceMode() const { return (word >> 4) & 3; }
    uint32_t destinationRegister() const { return word & 0xF; }
    uint32_t destinationMode() const { return (word >> 7) & 1; }
    bool isByte() const { return (word >> 6) & 1; }
    // Whether the source (or single) operand has an extension word; an immediate counts
    // where the instruction can take one.
    bool sourceExtension(bool immediateCounts) const
    {
        const uint32_t as = sourceMode();
        const uint32_t r = sourceRegister();
        return (as == 1 && r != constantRegister)
            || (immediateCounts && as == 3 && r == pcRegister);
    }
    bool destinationExtension() const
    {
        return destinationMode() == 1 && destinationRegister() != constantRegister;
    }
    bool isImmediate() const { return sourceMode() == 3 && sourceRegister() == pcRegister; }
    uint32_t jumpCondition() const { return (word >> 10) & 7; }
    // Where a jump at address goes.
    uint32_t jumpTarget(uint32_t address) const
    {
        int32_t offset = word & 0x3FF;
        if (offset & 0x200)
            offset -= 0x400;
        return address + 2 + uint32_t(2 * offset);
    }

    uint16_t word;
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
    if (r == constantRegister) {
        static constexpr uint32_t constants[4] = { 0, 1, 2, 0xFFFF };
        return constants[as];
    }
    if (r == srRegister && as >= 2)
        return as == 2 ? 4 : 8;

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
            const uint32_t carry = known->value(srRegister) & carryFlag;
            const uint32_t mask = insn.isByte() ? 0xFF : 0xFFFF;
            uint32_t result = next;
            switch (insn.operation()) {
            case 0x4: // MOV
                result = v;
                break;
            case 0x5: // ADD
                result = next + v;
                break;
            case 0x6: // ADDC
                result = next + v + carry;
                break;
            case 0x7: // SUBC
                result = next + (~v & mask) + carry;
                break;
            case 0x8: // SUB
                result = next + (~v & mask) + 1;
                break;
            case 0xA: // DADD
                result = binaryToBcd(bcdToBinary(v & 0xFFFF) + bcdToBinary(next & 0xFFFF) + carry);
                break;
            case 0xB: // BIT
            case 0x9: // CMP
                result = next;
                break;
            case 0xC: // BIC
                result = next & ~v & 0xFFFF;
                break;
            case 0xD: // BIS
                result = next | v;
                break;
            case 0xE: // XOR
                result = next ^ v;
                break;
            case 0xF: // AND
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
        if (condition == 7) {
            address = target;
            continue;
        }
        if (!known)
            return address;
        const uint32_t sr = known->value(srRegister);
        const bool c = sr & carryFlag;
        const bool z = sr & zeroFlag;
        const bool n = sr & negativeFlag;
        const bool v = sr & overflowFlag;
        bool jumps = false;
        switch (condition) {
        case 0:
            jumps = !z;
            break;
        case 1:
            jumps = z;
            break;
        case 2:
            jumps = !c;
            break;
        case 3:
            jumps = c;
            break;
        case 4:
            jumps = n;
            break;
        case 5:
            jumps = n == v;
            break;
        default:
            jumps = n != v;
            break;
        }
        address = jumps ? target : next;
    }
    return address;
}
