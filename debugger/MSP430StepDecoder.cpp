#include "debugger/MSP430Debugger.h"
#include "objfmt/isa/MSP430Instruction.h"
#include "target/interfaces/TargetRegisterInterface.h"

namespace {

constexpr int maximumSimulatedInstructions = 100;
constexpr uint32_t addressMask = 0xFFFFF;

using msp430::Format;
using msp430::Instruction;
using msp430::Mode;
using msp430::Operand;
using msp430::pcRegister;
using msp430::spRegister;
using msp430::srRegister;

// The instruction at an address with its operand words, read through the debugger's code
// reader; its length is the one the processor fetches.
Instruction instructionAt(ZelkDebugger& debugger, uint32_t address)
{
    Instruction insn
        = msp430::decodeAt(address, [&debugger](uint32_t at) { return debugger.readCodeWord(at); });
    // As the simulator executes it, x(R3) as a destination has no index word.
    if (insn.format == Format::DoubleOperand && !insn.extended && insn.destination.hasWord
        && insn.destination.reg == msp430::cgRegister)
        insn.length -= 2;
    return insn;
}

bool isSingle(const Instruction& insn, unsigned form)
{
    return insn.format == Format::SingleOperand && !insn.extended && insn.operation == form;
}

bool isCall(const Instruction& insn)
{
    return isSingle(insn, msp430::formCall);
}

bool isCalla(const Instruction& insn)
{
    return isSingle(insn, msp430::formCalla) || isSingle(insn, msp430::formCallaAddress);
}

bool isPush(const Instruction& insn)
{
    return isSingle(insn, msp430::formPush) || isSingle(insn, msp430::formPushByte);
}

// An address instruction (MOVA, ADDA, SUBA, RETA, the rotations) whose destination is PC.
bool addressWritesPC(const Instruction& insn)
{
    return insn.format == Format::Address && insn.destination.mode == Mode::Register
        && insn.destination.reg == pcRegister && insn.operation != msp430::cmpaImmediate
        && insn.operation != msp430::cmpaRegister;
}

// POPM fills its registers from the lowest up: it writes PC when that is the lowest.
bool popWritesPC(const Instruction& insn)
{
    return insn.format == Format::PushPop && msp430::isPopMultiple(insn.word)
        && msp430::destinationRegister(insn.word) == pcRegister;
}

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

// Operand values for the step simulation, read through the debugger's code reader.
class OperandReader {
public:
    OperandReader(ZelkDebugger& debugger, TargetRegisterInterface& registers)
        : debugger(debugger)
        , registers(registers)
    {
    }

    // A register as the instruction reads it: PC is the address of the word after the
    // instruction word.
    uint32_t registerValue(const Instruction& insn, unsigned n) const
    {
        if (n == pcRegister)
            return insn.address + (insn.extended ? 4 : 2);
        return registers.value(int(n));
    }

    uint32_t word(uint32_t address) const { return debugger.readCodeWord(address); }

    // 20 bits in two words, bits 19-16 in the low nibble of the second.
    uint32_t addressWord(uint32_t address) const
    {
        address &= addressMask;
        return (word(address) | (word(address + 2) & 0xF) << 16) & addressMask;
    }

    // The source of a format I instruction, or a CALL's operand: a call operand through SP
    // sees SP as the CALL leaves it, one word lower. The 16-bit instructions reach the first
    // 64 KB, the extended ones all 20 bits.
    uint32_t value(const Instruction& insn, const Operand& o, bool callOperand) const
    {
        const bool wide = insn.extended;
        auto reg = [&](unsigned n) {
            uint32_t v = registerValue(insn, n);
            if (callOperand && n == spRegister)
                v -= 2;
            return v;
        };
        uint32_t address = 0;
        switch (o.mode) {
        case Mode::Constant:
            return uint32_t(o.constant) & (wide ? addressMask : 0xFFFF);
        case Mode::Register:
            return reg(o.reg);
        case Mode::Immediate:
            return o.value;
        case Mode::Absolute:
            address = o.value;
            break;
        case Mode::Symbolic:
            address = o.wordAddress + index(insn, o);
            break;
        case Mode::Indexed:
            address = reg(o.reg) + index(insn, o);
            break;
        default: // indirect, with or without increment
            address = reg(o.reg);
            break;
        }
        if (insn.size == msp430::OperandSize::Address)
            return addressWord(address);
        return word(address & (wide ? addressMask : 0xFFFF));
    }

    // Where CALLA goes: its register operand itself, the immediate, or the 20-bit word that
    // the other modes address.
    uint32_t callaTarget(const Instruction& insn) const
    {
        const Operand& o = insn.source;
        switch (o.mode) {
        case Mode::Register:
            return registerValue(insn, o.reg) & addressMask;
        case Mode::Immediate:
            return o.value & addressMask;
        case Mode::Absolute:
            return addressWord(o.value);
        case Mode::Symbolic:
            return addressWord(o.wordAddress + o.value);
        case Mode::Indexed:
            return addressWord(registerValue(insn, o.reg) + uint32_t(int16_t(o.value)));
        default:
            return addressWord(registerValue(insn, o.reg));
        }
    }

    // Where an address instruction with destination PC sends it; false for a rotation of PC,
    // which no program means.
    bool addressTarget(const Instruction& insn, uint32_t next, uint32_t& target) const
    {
        const Operand& o = insn.source;
        switch (insn.operation) {
        case msp430::movaIndirect:
        case msp430::movaIncrement:
            target = addressWord(registerValue(insn, o.reg));
            return true;
        case msp430::movaAbsoluteSource:
            target = addressWord(o.value);
            return true;
        case msp430::movaIndexedSource:
            target = addressWord(registerValue(insn, o.reg) + uint32_t(int16_t(o.value)));
            return true;
        case msp430::movaImmediate:
            target = o.value & addressMask;
            return true;
        case msp430::movaRegister:
            target = registerValue(insn, o.reg) & addressMask;
            return true;
        // PC as the destination operand is read after the whole instruction is fetched.
        case msp430::addaImmediate:
            target = (next + o.value) & addressMask;
            return true;
        case msp430::subaImmediate:
            target = (next - o.value) & addressMask;
            return true;
        case msp430::addaRegister:
            target = (next + registerValue(insn, o.reg)) & addressMask;
            return true;
        case msp430::subaRegister:
            target = (next - registerValue(insn, o.reg)) & addressMask;
            return true;
        default:
            return false;
        }
    }

private:
    // An extended instruction's index is 20 bits wide, a 16-bit one's a signed word.
    static uint32_t index(const Instruction& insn, const Operand& o)
    {
        if (insn.extended)
            return o.value & addressMask;
        return uint32_t(int32_t(int16_t(o.value)));
    }

    ZelkDebugger& debugger;
    TargetRegisterInterface& registers;
};

// Where a format I instruction that writes PC in register mode sends it.
uint32_t formatIResult(
    const OperandReader& reader, const Instruction& insn, uint32_t next, uint32_t carry)
{
    const uint32_t v = reader.value(insn, insn.source, false);
    const uint32_t mask = msp430::operandMask(insn.size);
    uint32_t result = next;
    switch (insn.operation) {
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
    return result & mask;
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
            const Instruction insn = instructionAt(*this, address);
            const bool leaves = (insn.format == Format::DoubleOperand
                                    && msp430::destinationRegister(insn.word) == pcRegister)
                || isCall(insn) || isCalla(insn) || isSingle(insn, msp430::formReti)
                || addressWritesPC(insn) || popWritesPC(insn)
                || (insn.format == Format::Jump && !inRange(insn.source.value));
            if (leaves) {
                simulate = true;
                break;
            }
            address += insn.length;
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
        const Instruction insn = instructionAt(*this, address);
        const uint32_t next = address + insn.length;

        switch (insn.format) {
        case Format::DoubleOperand: {
            if (insn.destination.mode != Mode::Register || insn.destination.reg != pcRegister) {
                address = next;
                continue;
            }
            if (!known)
                return address;
            const OperandReader reader(*this, *known);
            address = formatIResult(reader, insn, next, known->value(srRegister) & msp430::flagC);
            continue;
        }
        case Format::Address: {
            if (!addressWritesPC(insn)) {
                address = next;
                continue;
            }
            // BRA #imm goes where its operand says, whatever the registers.
            if (insn.operation == msp430::movaImmediate) {
                address = insn.source.value & addressMask;
                continue;
            }
            if (!known)
                return address;
            uint32_t target = 0;
            if (!OperandReader(*this, *known).addressTarget(insn, next, target))
                return address;
            address = target;
            continue;
        }
        case Format::PushPop: {
            if (!popWritesPC(insn)) {
                address = next;
                continue;
            }
            if (!known)
                return address;
            const OperandReader reader(*this, *known);
            const uint32_t sp = known->value(spRegister);
            return insn.size == msp430::OperandSize::Address ? reader.addressWord(sp)
                                                             : reader.word(sp & 0xFFFF);
        }
        case Format::Jump: {
            const uint32_t target = insn.source.value;
            const uint32_t condition = insn.operation;
            if (condition == msp430::conditionAlways) {
                address = target;
                continue;
            }
            if (!known)
                return address;
            const bool jumps = msp430::conditionHolds(condition, known->value(srRegister));
            address = jumps ? target : next;
            continue;
        }
        default:
            break;
        }

        // The single-operand instructions.
        if (isPush(insn) || ((isCall(insn) || isCalla(insn)) && over)) {
            address = next;
            continue;
        }
        if (isCall(insn) || isCalla(insn)) {
            if (insn.source.mode == Mode::Immediate) {
                address = insn.source.value;
                continue;
            }
            if (!known)
                return address;
            const OperandReader reader(*this, *known);
            address
                = isCall(insn) ? reader.value(insn, insn.source, true) : reader.callaTarget(insn);
            continue;
        }
        if (isSingle(insn, msp430::formReti)) {
            if (!known)
                return address;
            return readCodeWord((known->value(spRegister) + 2) & 0xFFFF);
        }
        address = next;
    }
    return address;
}
