// The MSP430 instruction interpreter: operand access, flags, the instruction groups and
// their cycle counts. Everything here runs once per simulated instruction, so it stays
// free of allocation and of virtual calls.

#include "objfmt/isa/MSP430Instruction.h"
#include "objfmt/isa/MSP430Isa.h"
#include "target/interfaces/MSP430Registers.h"
#include "target/simulator/MSP430Memory.h"
#include "target/simulator/MSP430Monitor.h"

namespace {

using msp430::flagC;
using msp430::flagN;
using msp430::flagV;
using msp430::flagZ;

inline int32_t signExtend(uint32_t value, uint32_t bits)
{
    const uint32_t m = 1u << (bits - 1);
    value &= (m << 1) - 1;
    return int32_t((value ^ m) - m);
}

// Four BCD digits as a number, each nibble a digit even above 9.
inline uint32_t fromBcd(uint32_t value)
{
    return (value & 0xF) + ((value >> 4) & 0xF) * 10 + ((value >> 8) & 0xF) * 100
        + ((value >> 12) & 0xF) * 1000;
}

inline uint32_t toBcd(uint32_t value)
{
    value %= 10000;
    return (value % 10) | (value / 10 % 10) << 4 | (value / 100 % 10) << 8 | (value / 1000) << 12;
}

} // namespace

uint32_t MSP430Monitor::fetchWord()
{
    const uint32_t pc = readReg(0);
    const uint32_t word = memory_->readWord(pc);
    writeReg(0, pc + 2);
    return word;
}

uint32_t MSP430Monitor::indexedAddress(uint32_t n)
{
    const uint32_t offset = uint32_t(int32_t(int16_t(fetchWord())));
    // x(PC) counts from the offset word, where PC stood before the fetch; &x is x itself.
    if (n == msp430::pcRegister)
        return wordFormAddress(readReg(0) - 2, offset);
    if (n == msp430::srRegister)
        return offset & 0xFFFF;
    return wordFormAddress(readReg(n), offset);
}

uint32_t MSP430Monitor::sourceOperand(uint32_t n, uint32_t as, bool byte)
{
    sourceRegister = n;
    sourceMode = as;
    // The constant generators. They are the operand width's value, so that #-1 carries
    // like 0xFFFF (or 0xFF) does on the processor.
    if (msp430::isConstantGenerator(n, as)) {
        sourceMode = 0;
        return uint32_t(msp430::generatedConstant(n, as)) & (byte ? 0xFFu : 0xFFFFu);
    }
    uint32_t address;
    switch (as) {
    case 0: {
        const uint32_t value = readReg(n);
        return byte ? value & 0xFF : value;
    }
    case 1:
        address = indexedAddress(n);
        break;
    case 2:
        address = readReg(n) & addressMask;
        break;
    default: {
        // The immediate is the instruction's own next word, wherever the code lies.
        const uint32_t pointer = readReg(n);
        address = pointer & addressMask;
        const uint32_t step = (byte && n != 0) ? 1 : 2;
        writeReg(n, n == 0 ? pointer + step : wordFormAddress(pointer, step));
        break;
    }
    }
    sourceAddress = address;
    return byte ? memory_->readByte(address) : memory_->readWord(address);
}

uint32_t MSP430Monitor::destinationOperand(uint32_t n, uint32_t ad, bool byte, bool read)
{
    destinationRegister = n;
    destinationMode = ad;
    // R3 takes no index word as a destination, as mspdebug's simulator reads it too.
    if (n == msp430::cgRegister)
        return ad;
    if (ad == 0) {
        const uint32_t value = readReg(n);
        return byte ? value & 0xFF : value;
    }
    destinationAddress = indexedAddress(n);
    if (!read)
        return 0;
    return byte ? memory_->readByte(destinationAddress) : memory_->readWord(destinationAddress);
}

void MSP430Monitor::writeBack(uint32_t n, uint32_t mode, bool byte, uint32_t value)
{
    if (mode != 0) {
        if (byte)
            memory_->writeByte(destinationAddress, value);
        else
            memory_->writeWord(destinationAddress, value);
        return;
    }
    if (n == 0) {
        // An odd PC moves the next fetch out of the 64 KB space, where it faults.
        if (value & 1)
            value = (value & 0xFFFE) | 0x10000;
        if (byte)
            value &= 0xFF;
        writeReg(0, value);
        recordJump();
        return;
    }
    writeReg(n, value & (byte ? 0xFFu : 0xFFFFu));
}

void MSP430Monitor::setFlags(bool byte, uint32_t src, uint32_t dst, uint32_t result, int kind)
{
    const uint32_t bits = byte ? 8 : 16;
    const uint32_t mask = byte ? 0xFFu : 0xFFFFu;
    uint32_t sr = readReg(2) & ~(flagC | flagZ | flagN | flagV);
    if (result & (1u << (bits - 1)))
        sr |= flagN;
    if ((result & mask) == 0)
        sr |= flagZ;
    if (result & (1u << bits))
        sr |= flagC;
    const bool s = signExtend(src, bits) < 0;
    const bool d = signExtend(dst, bits) < 0;
    const bool r = signExtend(result, bits) < 0;
    bool v = false;
    switch (kind) {
    case 0:
        v = s == d && r != s;
        break;
    case 1:
        v = (s && !d && r) || (!s && d && !r);
        break;
    case 2:
        v = s && d;
        break;
    default:
        break;
    }
    if (v)
        sr |= flagV;
    setSR(sr);
}

void MSP430Monitor::unsupported(uint32_t opcode)
{
    recordFault(UnsupportedOpcode, opcode);
}

void MSP430Monitor::runLoop(TargetRegisterInterface&)
{
    runInstructions(*this, *registers_);
}

void MSP430Monitor::executeInstruction()
{
    watching = watchesAccesses();
    stopReasonKind = NoStopReason;
    stopReasonDatum = 0;
    const uint32_t opcode = fetchWord();
    if (opcode >= msp430::firstDoubleOperandWord)
        executeDoubleOperand(opcode);
    else if (opcode >= msp430::firstJumpWord)
        executeJump(opcode);
    else if (opcode >= msp430::firstExtensionWord)
        return; // an MSP430X extension word: consumed, no effect
    else if (opcode >= msp430::firstPushPopWord)
        executePushPop(opcode);
    else if (opcode >= msp430::firstSingleOperandWord)
        executeSingleOperand(opcode);
    else
        executeAddressWord(opcode);
}

bool MSP430Monitor::refusesInstruction(uint32_t pc)
{
    // Only an instruction that starts with an extension word can be one the interpreter runs
    // wrong; every other word costs this one look.
    return msp430::isExtensionWord(memory_->peekCodeWord(pc)) && refusesExtended(pc);
}

bool MSP430Monitor::refusesExtended(uint32_t pc)
{
    using msp430::Mode;
    using msp430::OperandSize;
    const msp430::Instruction insn
        = msp430::decodeAt(pc, [this](uint32_t at) { return memory_->peekCodeWord(at); });
    // The interpreter takes the extension word as a word of no effect and runs the word after
    // it. That is the extended instruction only for a .B or .W operation whose fields of
    // address bits 19-16 are clear; in the register-mode form the same fields hold ZC, the
    // repetition by a register and the repetition count.
    bool differs = insn.size == OperandSize::Address || insn.size == OperandSize::Reserved
        || msp430::extensionSourceBits(insn.extension) != 0
        || msp430::extensionDestinationBits(insn.extension) != 0;
    const bool formatOne = msp430::isDoubleOperandWord(insn.word);
    const bool formatTwo = msp430::isSingleOperandWord(insn.word)
        && msp430::singleOperation(insn.word) < msp430::singleCall;
    if (!differs && (formatOne || formatTwo)) {
        // Even then the extended form takes its indexed addresses in 20 bits, its offsets
        // unsigned, where the word form wraps in the low 64 KiB and takes them signed: the
        // two meet unless an operand or the stack lies across 64 KiB. The operands are
        // taken in the interpreter's order, with the register changes it makes on the way.
        const bool byte = insn.size == OperandSize::Byte;
        uint32_t r[MSP430Registers::registerCount];
        for (int i = 0; i < MSP430Registers::registerCount; ++i)
            r[i] = registers_->readRegister(i);
        auto step = [&differs](uint32_t& base, uint32_t offset) {
            const uint32_t word = wordFormAddress(base, offset);
            differs = differs || word != ((base + offset) & addressMask);
            base = word;
        };
        auto operand = [&](const msp430::Operand& o) {
            uint32_t base = 0;
            switch (o.mode) {
            case Mode::Indexed:
                // x(R3) as a destination reads as a constant, with no address.
                if (o.reg == msp430::cgRegister)
                    return;
                base = r[o.reg];
                break;
            case Mode::Symbolic:
                base = o.wordAddress;
                break;
            case Mode::IndirectIncrement:
                step(r[o.reg], byte ? 1 : 2);
                return;
            default:
                return;
            }
            const uint32_t word = wordFormAddress(base, uint32_t(int32_t(int16_t(o.value))));
            differs = differs || word != ((base + o.value) & addressMask);
        };
        if (formatTwo && msp430::singleOperation(insn.word) == msp430::singlePush)
            step(r[msp430::spRegister], uint32_t(-2));
        operand(insn.source);
        if (formatOne)
            operand(insn.destination);
    }
    if (!differs)
        return false;
    refuseInstruction(pc,
        QStringLiteral("MSP430X extended instruction at 0x%1: not simulated")
            .arg(pc, 5, 16, QLatin1Char('0')));
    return true;
}

void MSP430Monitor::executeDoubleOperand(uint32_t opcode)
{
    const uint32_t srcReg = msp430::sourceRegister(opcode);
    const uint32_t ad = msp430::destinationMode(opcode);
    const bool byte = msp430::isByteOperation(opcode);
    const uint32_t as = msp430::sourceMode(opcode);
    const uint32_t dstReg = msp430::destinationRegister(opcode);
    const uint32_t op = msp430::operationField(opcode);
    const uint32_t mask = byte ? 0xFFu : 0xFFFFu;

    // Operands are taken at the operation's width: registers may hold 20-bit values.
    const uint32_t src = sourceOperand(srcReg, as, byte) & mask;
    // A move does not read its destination, so that read breakpoints and peripheral
    // reads see only the accesses the processor makes.
    const uint32_t dst = destinationOperand(dstReg, ad, byte, op != msp430::opMov) & mask;
    const uint32_t carry = readReg(2) & flagC;

    uint32_t result = 0;
    bool write = true;
    switch (op) {
    case msp430::opMov:
        result = src;
        break;
    case msp430::opAdd:
        result = dst + src;
        setFlags(byte, src, dst, result, 0);
        break;
    case msp430::opAddc:
        result = dst + src + carry;
        setFlags(byte, src, dst, result, 0);
        break;
    case msp430::opSubc:
        result = (mask & ~src) + dst + carry;
        setFlags(byte, src, dst, result, 1);
        break;
    case msp430::opSub:
        result = (mask & ~src) + dst + 1;
        setFlags(byte, src, dst, result, 1);
        break;
    case msp430::opCmp:
        result = (mask & ~src) + dst + 1;
        setFlags(byte, src, dst, result, 1);
        write = false;
        break;
    case msp430::opDadd: {
        const uint32_t digits = byte ? 0xFFu : 0xFFFFu;
        const uint32_t sum = fromBcd(src & digits) + fromBcd(dst & digits) + carry;
        result = toBcd(sum);
        uint32_t sr = readReg(2) & ~(flagC | flagZ | flagN);
        if (sum == 0) {
            sr |= flagZ;
        } else {
            if (result & (byte ? 0x80u : 0x8000u))
                sr |= flagN;
            if (sum > (byte ? 99u : 9999u))
                sr |= flagC;
        }
        setSR(sr);
        break;
    }
    case msp430::opBit:
        result = dst & src;
        setFlags(byte, src, dst, result, 3);
        write = false;
        break;
    case msp430::opBic:
        result = ~src & dst & 0xFFFF;
        break;
    case msp430::opBis:
        result = dst | src;
        break;
    case msp430::opXor:
        result = dst ^ src;
        setFlags(byte, src, dst, result, 2);
        break;
    default:
        result = dst & src;
        setFlags(byte, src, dst, result, 3);
        break;
    }
    if (op == msp430::opBit || op == msp430::opXor || op == msp430::opAnd) {
        // C is the inverse of Z for the logical instructions.
        uint32_t sr = readReg(2) & ~flagC;
        if (!(sr & flagZ))
            sr |= flagC;
        setSR(sr);
    }
    // x(R3) reads as a constant and has no address to write to.
    if (write && !(dstReg == msp430::cgRegister && ad == 1))
        writeBack(dstReg, ad, byte, result);
    cycles += msp430::doubleOperandCycles(sourceMode == 0, as, ad, dstReg);
}

void MSP430Monitor::executeSingleOperand(uint32_t opcode)
{
    const uint32_t form = msp430::singleOperandForm(opcode);
    const uint32_t as = msp430::sourceMode(opcode);
    const uint32_t n = msp430::destinationRegister(opcode);
    switch (form) {
    case msp430::formSwpbByte:
    case msp430::formSxtByte:
    case msp430::formCallByte:
    case msp430::formUndefined:
        unsupported(opcode);
        return;
    case msp430::formReti: {
        const uint32_t sp = readReg(1) & addressMask;
        setSR(memory_->readWord(sp));
        writeReg(0, memory_->readWord(wordFormAddress(sp, 2)));
        recordJump();
        writeReg(1, wordFormAddress(sp, 4));
        cycles += msp430::singleOperandCycles(msp430::singleReti, false, as);
        return;
    }
    case msp430::formCalla: { // by source mode
        uint32_t target;
        switch (as) {
        case 0:
            target = readReg(n);
            break;
        case 1: {
            const uint32_t offset = uint32_t(int32_t(int16_t(fetchWord())));
            target = memory_->readAddressWord((readReg(n) + offset) & 0xFFFFF);
            break;
        }
        default: {
            const uint32_t address = readReg(n);
            target = memory_->readAddressWord(address & 0xFFFFF);
            if (as == 3)
                writeReg(n, (address + 4) & 0xFFFFF);
            break;
        }
        }
        callAddress(target & 0xFFFFF);
        cycles += msp430::callaCycles(opcode);
        return;
    }
    case msp430::formCallaAddress: { // &abs20, EDE, #imm20
        uint32_t target;
        switch (as) {
        case 0:
            target = memory_->readAddressWord(fetchWord() | (opcode & 0xF) << 16);
            break;
        case 1: {
            // The index is 20 bits, bits 19-16 in the instruction word, and counts from
            // the index word, where PC stands before it is fetched.
            const uint32_t pc = readReg(0);
            const uint32_t index = fetchWord() | (opcode & 0xF) << 16;
            target = memory_->readAddressWord((pc + index) & 0xFFFFF);
            break;
        }
        case 3:
            target = fetchWord() | (opcode & 0xF) << 16;
            break;
        default:
            unsupported(opcode);
            return;
        }
        cycles += msp430::callaCycles(opcode);
        callAddress(target & 0xFFFFF);
        return;
    }
    default:
        break;
    }

    const uint32_t operation = msp430::singleOperation(opcode);
    const bool byte = msp430::isByteOperation(opcode);
    if (operation == msp430::singlePush) {
        const uint32_t sp = wordFormAddress(readReg(1), uint32_t(-2));
        writeReg(1, sp);
        const uint32_t value = sourceOperand(n, as, byte);
        if (byte)
            memory_->writeByte(sp, value);
        else
            memory_->writeWord(sp, value);
        cycles += msp430::singleOperandCycles(operation, sourceMode == 0, as);
        return;
    }
    if (operation == msp430::singleCall) {
        const uint32_t sp = wordFormAddress(readReg(1), uint32_t(-2));
        writeReg(1, sp);
        const uint32_t target = sourceOperand(n, as, false);
        memory_->writeWord(sp, readReg(0));
        writeReg(0, target);
        recordJump();
        cycles += msp430::singleOperandCycles(operation, sourceMode == 0, as);
        return;
    }

    const uint32_t operand = sourceOperand(n, as, byte);
    // The result of a constant operand goes nowhere; the rest goes back where it came from.
    const bool constant = msp430::isConstantGenerator(n, as);
    const uint32_t operandMode = sourceMode;
    const uint32_t address = sourceAddress;
    const uint32_t bits = byte ? 8 : 16;
    const uint32_t mask = byte ? 0xFFu : 0xFFFFu;
    const uint32_t value = operand & mask;
    uint32_t sr = readReg(2);
    uint32_t result;
    switch (operation) {
    case msp430::singleRrc: {
        const uint32_t oldC = sr & flagC;
        result = (value >> 1) | (oldC << (bits - 1));
        sr &= ~(flagC | flagZ | flagN | flagV);
        sr |= value & 1;
        if (!(value & (1u << (bits - 1))) && oldC)
            sr |= flagV;
        break;
    }
    case msp430::singleSwpb:
        result = ((value >> 8) & 0xFF) | ((value & 0xFF) << 8);
        break;
    case msp430::singleRra:
        result = (value >> 1) | (value & (1u << (bits - 1)));
        sr &= ~(flagC | flagZ | flagN | flagV);
        sr |= value & 1;
        break;
    default: // SXT
        result = uint32_t(int32_t(int8_t(value & 0xFF))) & 0xFFFF;
        sr &= ~(flagC | flagZ | flagN | flagV);
        if (result == 0)
            sr |= flagZ;
        else
            sr |= flagC;
        if (result & 0x8000)
            sr |= flagN;
        break;
    }
    if (operation != msp430::singleSwpb && operation != msp430::singleSxt) {
        if ((result & mask) == 0)
            sr |= flagZ;
        if (result & (1u << (bits - 1)))
            sr |= flagN;
    }
    if (operation != msp430::singleSwpb)
        setSR(sr);
    if (!constant) {
        const bool byteResult = byte && operation != msp430::singleSxt;
        if (operandMode == 0)
            writeBack(n, 0, byteResult, result);
        else if (byteResult)
            memory_->writeByte(address, result);
        else
            memory_->writeWord(address, result);
    }
    cycles += msp430::singleOperandCycles(operation, operandMode == 0, as);
}

void MSP430Monitor::callAddress(uint32_t target)
{
    const uint32_t sp = (readReg(1) - 4) & 0xFFFFF;
    writeReg(1, sp);
    memory_->writeAddressWord(sp, readReg(0) & 0xFFFFF);
    writeReg(0, target);
    recordJump();
}

void MSP430Monitor::executeJump(uint32_t opcode)
{
    if (msp430::conditionHolds(msp430::jumpCondition(opcode), readReg(2))) {
        writeReg(0, readReg(0) + uint32_t(2 * msp430::jumpOffset(opcode)));
        recordJump();
    }
    cycles += msp430::jumpCycles;
}

void MSP430Monitor::executePushPop(uint32_t opcode)
{
    const int count = int(msp430::pushPopCount(opcode));
    const int r = int(msp430::destinationRegister(opcode));
    uint32_t sp = readReg(1);
    switch (msp430::pushPopKind(opcode)) {
    case msp430::pushmAddress:
        for (int i = 0; i < count; ++i) {
            sp = (sp - 4) & 0xFFFFF;
            memory_->writeAddressWord(sp, readReg(uint32_t(r - i) & 0x1F) & 0xFFFFF);
        }
        break;
    case msp430::pushmWord:
        for (int i = 0; i < count; ++i) {
            sp = wordFormAddress(sp, uint32_t(-2));
            memory_->writeWord(sp, readReg(uint32_t(r - i) & 0x1F) & 0xFFFF);
        }
        break;
    case msp430::popmAddress:
        for (int i = 0; i < count; ++i) {
            writeReg(uint32_t(r + i), memory_->readAddressWord(sp));
            sp = (sp + 4) & 0xFFFFF;
        }
        break;
    default: // POPM.W
        for (int i = 0; i < count; ++i) {
            writeReg(uint32_t(r + i), memory_->readWord(sp));
            sp = wordFormAddress(sp, 2);
        }
        break;
    }
    writeReg(1, sp);
}

uint32_t MSP430Monitor::add20(uint32_t s, uint32_t d, bool subtract)
{
    const int32_t ss = signExtend(s, 20);
    const int32_t ds = signExtend(d, 20);
    const int32_t r = subtract ? ds - ss : ds + ss;
    const uint32_t ru = uint32_t(r);
    uint32_t sr = readReg(2) & ~(flagC | flagZ | flagN | flagV);
    if (ru & 0x80000000u)
        sr |= flagN;
    if (r == 0)
        sr |= flagZ;
    if (ru & 0x100000u)
        sr |= flagC;
    // Overflow by the signs of the 20-bit operands and result.
    const bool sn = ss < 0, dn = ds < 0, rn = (ru & 0x80000u) != 0;
    const bool v = subtract ? (sn != dn && rn != dn) : (sn == dn && rn != sn);
    if (v)
        sr |= flagV;
    setSR(sr);
    return ru & 0xFFFFF;
}

void MSP430Monitor::rotateMultiple(uint32_t opcode)
{
    const uint32_t count = msp430::rotationCount(opcode);
    const uint32_t n = msp430::destinationRegister(opcode);
    const uint32_t kind = msp430::rotation(opcode);
    const uint32_t bits = msp430::addressForm(opcode) == msp430::rotateWord ? 16 : 20;
    const uint32_t mask = (1u << bits) - 1;
    const uint32_t top = 1u << (bits - 1);
    uint32_t value = readReg(n) & mask;
    const uint32_t sign = value & top;
    uint32_t sr = readReg(2);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t oldC = sr & flagC;
        sr &= ~flagC;
        if (kind == msp430::rotateRlam) {
            if (value & top)
                sr |= flagC;
            value = (value << 1) & mask;
            continue;
        }
        if (value & 1)
            sr |= flagC;
        value >>= 1;
        if (kind == msp430::rotateRrcm && oldC)
            value |= top;
        else if (kind == msp430::rotateRram)
            value |= sign;
    }
    writeReg(n, value);
    sr &= ~(flagZ | flagN);
    if (value & top)
        sr |= flagN;
    if (value == 0)
        sr |= flagZ;
    setSR(sr);
}

void MSP430Monitor::executeAddressWord(uint32_t opcode)
{
    // The source field holds bits 19-16 of an immediate or absolute source, the destination
    // field those of an absolute destination.
    const uint32_t src = msp430::sourceRegister(opcode);
    const uint32_t dst = msp430::destinationRegister(opcode);
    const uint32_t form = msp430::addressForm(opcode);
    if (form == msp430::rotateAddress || form == msp430::rotateWord) {
        rotateMultiple(opcode);
        return;
    }
    switch (form) {
    case msp430::movaIndirect:
        writeReg(dst, memory_->readAddressWord(readReg(src) & 0xFFFFF));
        break;
    case msp430::movaIncrement: {
        const uint32_t address = readReg(src);
        const uint32_t value = memory_->readAddressWord(address & 0xFFFFF);
        writeReg(src, (address + 4) & 0xFFFFF);
        writeReg(dst, value);
        break;
    }
    case msp430::movaAbsoluteSource:
        writeReg(dst, memory_->readAddressWord(fetchWord() | src << 16));
        break;
    case msp430::movaIndexedSource: {
        // PC as the index is the address of the offset word, as in the 16-bit forms.
        const uint32_t base = readReg(src);
        const uint32_t offset = uint32_t(int32_t(int16_t(fetchWord())));
        writeReg(dst, memory_->readAddressWord((base + offset) & 0xFFFFF));
        break;
    }
    case msp430::movaAbsoluteDestination: {
        // The operand word is fetched before a register is read, so that PC as an operand is
        // the address after the whole instruction, whatever order the compiler picks.
        const uint32_t address = fetchWord() | dst << 16;
        memory_->writeAddressWord(address, readReg(src) & 0xFFFFF);
        break;
    }
    case msp430::movaIndexedDestination: {
        const uint32_t base = readReg(dst);
        const uint32_t offset = uint32_t(int32_t(int16_t(fetchWord())));
        memory_->writeAddressWord((base + offset) & 0xFFFFF, readReg(src) & 0xFFFFF);
        break;
    }
    case msp430::movaImmediate:
        writeReg(dst, fetchWord() | src << 16);
        break;
    case msp430::cmpaImmediate: {
        const uint32_t immediate = fetchWord() | src << 16;
        add20(immediate, readReg(dst), true);
        break;
    }
    case msp430::addaImmediate: {
        const uint32_t immediate = fetchWord() | src << 16;
        writeReg(dst, add20(immediate, readReg(dst), false));
        break;
    }
    case msp430::subaImmediate: {
        const uint32_t immediate = fetchWord() | src << 16;
        writeReg(dst, add20(immediate, readReg(dst), true));
        break;
    }
    case msp430::movaRegister:
        writeReg(dst, readReg(src) & 0xFFFFF);
        break;
    case msp430::cmpaRegister:
        add20(readReg(src), readReg(dst), true);
        break;
    case msp430::addaRegister:
        writeReg(dst, add20(readReg(src), readReg(dst), false));
        break;
    default:
        writeReg(dst, add20(readReg(src), readReg(dst), true));
        break;
    }
    cycles += msp430::addressCycles(opcode);
}
