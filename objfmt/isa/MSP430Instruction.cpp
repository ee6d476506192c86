/*
 * Translates MSP430 and MSP430X instructions between machine words, a structured form and assembly
 * text. decode() classifies an instruction word and notes which operands own a following word, but
 * does not read those words: the caller stores them in the operands' value fields, and
 * addAddressBits() then adds bits 19-16 from the instruction or extension word. format() turns the
 * result into text, asking a callback for the operand values. In the other direction encode() lays
 * out an opcode with its operand words, and operandField() tells which values fit each operand;
 * the two divide opcodes into the same groups and have to change together.
 */
#include "objfmt/isa/MSP430Instruction.h"

#include <cstdio>

namespace msp430 {

namespace {

// Sets nothing but the register; mode and hasWord keep the defaults of Operand, and callers such
// as decodeAddress() overwrite the mode afterwards.
Operand registerOperand(unsigned reg)
{
    Operand operand;
    operand.reg = uint8_t(reg);
    return operand;
}

// The constant is held in the instruction word itself, so hasWord is not set and the operand adds
// nothing to the length.
Operand constantOperand(int32_t constant)
{
    Operand operand;
    operand.mode = Mode::Constant;
    operand.constant = constant;
    return operand;
}

// Marks the operand as owning a word after the instruction, which adds 2 to the length. Its value
// is not known here and is left for the caller of decode() to fill in.
Operand wordOperand(Mode mode, unsigned reg)
{
    Operand operand;
    operand.mode = mode;
    operand.reg = uint8_t(reg);
    operand.hasWord = true;
    return operand;
}

// An indexed operand: through SR it is absolute, through PC symbolic.
Mode indexedMode(unsigned reg)
{
    return reg == srRegister ? Mode::Absolute : reg == pcRegister ? Mode::Symbolic : Mode::Indexed;
}

// The source of format I, or the operand of format II, by register and As.
Operand sourceOperand(unsigned reg, unsigned as)
{
    // Has to come before the modes below: these combinations of register and As yield a fixed
    // constant, and read as ordinary modes they would pass for register, indexed or indirect
    // operands. The register is kept although the text shows just the constant.
    if (isConstantGenerator(reg, as)) {
        Operand operand = constantOperand(generatedConstant(reg, as));
        operand.reg = uint8_t(reg);
        return operand;
    }
    Operand operand = registerOperand(reg);
    operand.hasWord = sourceHasWord(reg, as);
    switch (as) {
    case 0:
        break;
    case 1:
        operand.mode = indexedMode(reg);
        break;
    case 2:
        operand.mode = Mode::Indirect;
        break;
    // As 3 reads through the register and then advances it. With PC as the register, what is read
    // is the word after the instruction, hence an immediate.
    default:
        operand.mode = reg == pcRegister ? Mode::Immediate : Mode::IndirectIncrement;
        break;
    }
    return operand;
}

Operand destinationOperand(unsigned reg, unsigned ad)
{
    // Ad is a single bit, so a destination is either a plain register or an operand with a word;
    // the indirect modes exist for sources alone.
    return ad == 0 ? registerOperand(reg) : wordOperand(indexedMode(reg), reg);
}

void decodeExtended(Instruction& insn)
{
    const uint16_t word = insn.word;
    const bool al = extensionIsAl(insn.extension);
    const bool bw = isByteOperation(word);
    if (word >= 0x1000 && word <= 0x17FF) {
        insn.format = Format::SingleOperand;
        insn.operation = singleOperandForm(word);
        const unsigned operation = singleOperation(word);
        // SWPBX and SXTX have no byte form: their B/W bit picks the address size.
        insn.size = operation == singleSwpb || operation == singleSxt
            ? (al ? OperandSize::Word : OperandSize::Address)
            : extendedSize(al, bw);
        insn.source = sourceOperand(destinationRegister(word), sourceMode(word));
        return;
    }
    insn.format = Format::DoubleOperand;
    insn.operation = operationField(word);
    insn.size = extendedSize(al, bw);
    insn.source = sourceOperand(sourceRegister(word), sourceMode(word));
    insn.destination = destinationOperand(destinationRegister(word), destinationMode(word));
}

// Size and operand are first set by the general rules and then corrected for the forms that
// deviate. A new special form must therefore override whatever the general decoding got wrong,
// hasWord included, or the length comes out wrong.
void decodeSingleOperand(Instruction& insn)
{
    const uint16_t word = insn.word;
    const unsigned form = singleOperandForm(word);
    insn.format = Format::SingleOperand;
    insn.operation = form;
    insn.size = isByteOperation(word) ? OperandSize::Byte : OperandSize::Word;
    insn.source = sourceOperand(destinationRegister(word), sourceMode(word));
    switch (form) {
    case formReti:
        // RETI reads no operand; its field is shown as it stands.
        insn.source.hasWord = false;
        break;
    case formCalla:
        insn.size = OperandSize::Address;
        break;
    // Here the register field holds address bits 19-16, not a register, so the operand decoded
    // above is replaced by one built on SR or PC. For the address 0x12345 the field holds 1 and
    // the next word 0x2345; addAddressBits() joins them later.
    case formCallaAddress:
        insn.size = OperandSize::Address;
        switch (sourceMode(word)) {
        case 0:
            insn.source = wordOperand(Mode::Absolute, srRegister);
            break;
        case 1:
            insn.source = wordOperand(Mode::Symbolic, pcRegister);
            break;
        case 3:
            insn.source = wordOperand(Mode::Immediate, pcRegister);
            break;
        // Mode 2 stands for none of the three address forms. Clearing hasWord keeps the length at
        // 2.
        default:
            insn.source.hasWord = false;
            break;
        }
        break;
    default:
        break;
    }
}

// Both operands start out as registers, and each form replaces what it reads differently. In the
// absolute and immediate forms one register field carries address bits 19-16; that operand is
// rebuilt on SR or PC so that the bits are not shown as a register number.
void decodeAddress(Instruction& insn)
{
    const uint16_t word = insn.word;
    const unsigned form = addressForm(word);
    const unsigned source = sourceRegister(word);
    const unsigned destination = destinationRegister(word);
    insn.format = Format::Address;
    insn.operation = form;
    insn.size = OperandSize::Address;
    insn.source = registerOperand(source);
    insn.destination = registerOperand(destination);
    switch (form) {
    case movaIndirect:
        insn.source.mode = Mode::Indirect;
        break;
    case movaIncrement:
        insn.source.mode = Mode::IndirectIncrement;
        break;
    case movaAbsoluteSource:
        insn.source = wordOperand(Mode::Absolute, srRegister);
        break;
    case movaIndexedSource:
        // indexedMode() would be wrong here, as it turns SR into an absolute operand. Among the
        // address instructions absolute operands have forms of their own, so just PC is special.
        insn.source = wordOperand(source == pcRegister ? Mode::Symbolic : Mode::Indexed, source);
        break;
    case rotateAddress:
    case rotateWord:
        insn.size = form == rotateWord ? OperandSize::Word : OperandSize::Address;
        // The count is part of the instruction word, so it becomes a constant without a word of
        // its own.
        insn.source = constantOperand(int32_t(rotationCount(word)));
        break;
    case movaAbsoluteDestination:
        insn.destination = wordOperand(Mode::Absolute, srRegister);
        break;
    case movaIndexedDestination:
        insn.destination
            = wordOperand(destination == pcRegister ? Mode::Symbolic : Mode::Indexed, destination);
        break;
    case movaImmediate:
    case cmpaImmediate:
    case addaImmediate:
    case subaImmediate:
        insn.source = wordOperand(Mode::Immediate, pcRegister);
        break;
    default:
        break;
    }
}

std::string hex(uint32_t value)
{
    // Four digits are a minimum: 0x1F gives 0x001f, and a 20-bit 0x12345 keeps all five digits.
    // Even eight digits with prefix and terminator need 11 of the 16 bytes.
    char text[16];
    std::snprintf(text, sizeof text, "0x%04x", unsigned(value));
    return text;
}

} // namespace

// If an extension is given, word is the instruction word after it and address is still that of the
// first word handed in by the caller. The operand words are not needed here: only hasWord and
// length are set, which tell the caller how many words to fetch, source first.
Instruction decode(uint16_t word, uint32_t address, std::optional<uint16_t> extension)
{
    Instruction insn;
    insn.word = word;
    insn.address = address;
    if (extension) {
        insn.extended = true;
        insn.extension = *extension;
        decodeExtended(insn);
    } else if (isDoubleOperandWord(word)) {
        insn.format = Format::DoubleOperand;
        insn.operation = operationField(word);
        insn.size = isByteOperation(word) ? OperandSize::Byte : OperandSize::Word;
        insn.source = sourceOperand(sourceRegister(word), sourceMode(word));
        insn.destination = destinationOperand(destinationRegister(word), destinationMode(word));
    } else if (isJumpWord(word)) {
        insn.format = Format::Jump;
        insn.operation = jumpCondition(word);
        insn.source.mode = Mode::Target;
        // A jump has no operand word; its target follows from the instruction word and its
        // address, so the value is complete at once.
        insn.source.value = jumpTarget(word, address);
    } else if (isExtensionWord(word)) {
        // An extension word decoded by itself has length 2 and an empty text. To decode the pair,
        // the caller passes it as extension together with the next word.
        insn.format = Format::Extension;
    } else if (isPushPopWord(word)) {
        insn.format = Format::PushPop;
        insn.operation = pushPopKind(word);
        insn.size = (word & 0x100) ? OperandSize::Word : OperandSize::Address;
        insn.source = constantOperand(int32_t(pushPopCount(word)));
        insn.destination = registerOperand(pushPopRegister(word));
    } else if (isSingleOperandWord(word)) {
        decodeSingleOperand(insn);
    } else {
        // Whatever none of the tests above claims ends up here, so a new format needs its test
        // placed before this branch.
        decodeAddress(insn);
    }
    // An extended instruction with two operand words takes 4 + 2 + 2 = 8 bytes; a plain one with
    // registers or generated constants takes 2.
    insn.length = (insn.extended ? 4 : 2) + (insn.source.hasWord ? 2 : 0)
        + (insn.destination.hasWord ? 2 : 0);
    return insn;
}

// Expects the low 16 bits of each operand word in value, with bits 19-16 still clear, because the
// high bits are merged in with OR. Operands without a word are left alone.
void addAddressBits(Instruction& insn)
{
    Operand& source = insn.source;
    Operand& destination = insn.destination;
    if (insn.extended) {
        // A format II operand takes its bits from the destination field.
        if (insn.format == Format::SingleOperand) {
            if (source.hasWord)
                source.value |= extensionDestinationBits(insn.extension) << 16;
            return;
        }
        if (source.hasWord)
            source.value |= extensionSourceBits(insn.extension) << 16;
        if (destination.hasWord)
            destination.value |= extensionDestinationBits(insn.extension) << 16;
        return;
    }
    // The indexed forms fall to the default: their register field names the index register and
    // holds no address bits. In the others a field of 1 and a word of 0x2345 make 0x12345.
    if (insn.format == Format::Address) {
        switch (insn.operation) {
        case movaAbsoluteSource:
        case movaImmediate:
        case cmpaImmediate:
        case addaImmediate:
        case subaImmediate:
            source.value |= sourceRegister(insn.word) << 16;
            break;
        case movaAbsoluteDestination:
            destination.value |= destinationRegister(insn.word) << 16;
            break;
        default:
            break;
        }
        return;
    }
    if (insn.format == Format::SingleOperand && insn.operation == formCallaAddress
        && source.hasWord)
        source.value |= destinationRegister(insn.word) << 16;
}

// Fills words and returns how many were used, at most four: extension, instruction and two
// operands. An opcode above 0xFFFF carries its extension word in the upper half. value(0) supplies
// the source and value(1) the destination. Excess bits are cut off without notice, so ranges have
// to be checked beforehand with operandField().
int encode(uint32_t opcode, bool hasSource, bool hasDestination, uint32_t address,
    const std::function<uint32_t(int)>& value, uint16_t (&words)[4])
{
    int count = 0;
    auto put = [&](uint32_t v) { words[count++] = uint16_t(v); };
    // A symbolic operand counts from the place of its own word.
    auto operandValue = [&](int slot, bool symbolic) {
        // count is the index of the word about to be stored, so the value must be worked out right
        // before its put(), source before destination. At address 0x1000 without extension, a
        // symbolic source 0x1010 becomes 0x1010 - 0x1002 = 0xE, while the same address as
        // destination after it becomes 0xC.
        uint32_t v = value(slot);
        if (symbolic)
            v -= address + 2 * uint32_t(count);
        return v;
    };
    const uint32_t word = opcode & 0xFFFF;

    const uint32_t callForm = opcode & 0xFFF0;
    if (opcode <= 0xFFFF
        && (callForm == callaAbsolute || callForm == callaSymbolic || callForm == callaImmediate)) {
        // The index of CALLA x(PC) is 20 bits wide and, like every symbolic operand,
        // counts from its own word, the one after the instruction word.
        uint32_t v = hasSource ? value(0) : 0;
        if (callForm == callaSymbolic)
            v -= address + 2;
        // The low four bits of the instruction word take bits 19-16. A backward distance works
        // through wraparound: from 0x2000 to 0x1000 v is 0xFFFFEFFE, which stores 0xF here and
        // 0xEFFE in the next word.
        put(opcode | ((v >> 16) & 0xF));
        put(v);
        return count;
    }

    if (opcode < 0x1000) {
        // These instructions have at most one operand word, so a single value is fetched and the
        // destination's wins if both are present.
        const uint32_t v = hasDestination ? value(1) : hasSource ? value(0) : 0;
        switch (addressForm(opcode)) {
        case movaAbsoluteSource:
        case movaImmediate:
        case cmpaImmediate:
        case addaImmediate:
        case subaImmediate:
            // Bits 19-16 move to bits 11-8, the source field: 0x12345 adds 0x100 to the opcode and
            // leaves 0x2345 for the next word. The absolute destination below uses bits 3-0
            // instead.
            put(opcode | ((v >> 8) & 0xF00));
            put(v);
            break;
        case movaAbsoluteDestination:
            put(opcode | ((v >> 16) & 0xF));
            put(v);
            break;
        case movaIndexedSource:
        case movaIndexedDestination: {
            // With PC as the index register the offset counts from its own word, as the
            // symbolic operands of the other forms do.
            const unsigned index = addressForm(opcode) == movaIndexedSource
                ? sourceRegister(opcode)
                : destinationRegister(opcode);
            put(opcode);
            put(index == pcRegister ? v - (address + 2) : v);
            break;
        }
        // Forms working on registers alone take no word, and any value fetched above is ignored.
        default:
            put(opcode);
            break;
        }
        return count;
    }

    // Judged by the low half of the opcode, so the test holds with and without an extension word.
    // It also settles which register and mode fields describe the source.
    const bool singleOperand = word <= 0x17FF;
    const bool sourceSymbolic = singleOperand
        ? isSymbolic(destinationRegister(word), sourceMode(word))
        : isSymbolic(sourceRegister(word), sourceMode(word));
    const bool destinationSymbolic = isSymbolic(destinationRegister(word), destinationMode(word));

    if (opcode >= uint32_t(extensionBase) << 16) {
        uint32_t extension = opcode >> 16;
        // Stored first to reserve its place, so that count, and with it every symbolic distance,
        // includes the extension word. Its address bits are known only after the operands and are
        // added at the end.
        put(extension);
        put(word);
        if (singleOperand) {
            if (hasSource) {
                const uint32_t v = operandValue(0, sourceSymbolic);
                put(v);
                extension |= (v >> 16) & 0xF;
            }
        } else {
            if (hasSource) {
                const uint32_t v = operandValue(0, sourceSymbolic);
                put(v);
                // Source bits 19-16 go to bits 10-7 of the extension word, destination bits to
                // 3-0: a source of 0x12345 adds 0x80, a destination of 0x12345 adds 1. A single
                // operand uses the destination's place, as addAddressBits() expects.
                extension |= ((v >> 16) & 0xF) << 7;
            }
            if (hasDestination) {
                const uint32_t v = operandValue(1, destinationSymbolic);
                put(v);
                extension |= (v >> 16) & 0xF;
            }
        }
        // Replaces the word reserved at the start with the one that now holds the address bits.
        words[0] = uint16_t(extension);
        return count;
    }

    put(opcode);
    if (hasSource)
        put(operandValue(0, sourceSymbolic));
    if (hasDestination && !singleOperand)
        put(operandValue(1, destinationSymbolic));
    return count;
}

// Negative values are shown in decimal and others in hexadecimal, as in "value -200 does not fit
// in a byte" or "value 0x12345 does not fit in a word".
std::string valueDoesNotFit(int64_t value, const char* field)
{
    char text[32];
    if (value < 0)
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    else
        std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return std::string("value ") + text + " does not fit in " + field;
}

// Returns the range for the value of slot 0 (source) or 1 (destination), and nullopt where it
// knows no operand word to check. The range applies to the value as handed to encode(), before a
// symbolic operand is turned into a distance.
std::optional<FieldRange> operandField(uint32_t opcode, int slot)
{
    static constexpr FieldRange byte = fieldOfBits(8, "a byte");
    static constexpr FieldRange word = fieldOfBits(16, "a word");
    static constexpr FieldRange wide = fieldOfBits(20, "20 bits");
    // Symbolic operands are given as the address they refer to, so their ranges start at 0 and
    // admit no negative numbers.
    static constexpr FieldRange wordAddress { "a 16-bit address", 0, 0xFFFF };
    static constexpr FieldRange wideAddress { "a 20-bit address", 0, 0xFFFFF };
    const uint32_t instructionWord = opcode & 0xFFFF;

    const uint32_t callForm = opcode & 0xFFF0;
    if (opcode <= 0xFFFF
        && (callForm == callaAbsolute || callForm == callaSymbolic || callForm == callaImmediate)) {
        if (slot != 0)
            return std::nullopt;
        return callForm == callaSymbolic ? wideAddress : wide;
    }

    if (opcode < 0x1000) {
        // One value, the destination's when there is one: the caller asks for both.
        switch (addressForm(opcode)) {
        case movaAbsoluteSource:
        case movaImmediate:
        case cmpaImmediate:
        case addaImmediate:
        case subaImmediate:
        case movaAbsoluteDestination:
            return wide;
        case movaIndexedSource:
        case movaIndexedDestination: {
            const unsigned index = addressForm(opcode) == movaIndexedSource
                ? sourceRegister(opcode)
                : destinationRegister(opcode);
            // With PC as index the value is a target address from which encode() subtracts the
            // place of the word; with another register it is a plain 16-bit offset.
            return index == pcRegister ? wordAddress : word;
        }
        default:
            return std::nullopt;
        }
    }

    const bool extended = opcode >= uint32_t(extensionBase) << 16;
    // An unextended jump has no operand word, its distance being part of the instruction word. It
    // has to leave before the tests below, which would read its bits as registers and modes.
    if (isJumpWord(instructionWord) && !extended)
        return std::nullopt;
    const bool singleOperand = instructionWord <= 0x17FF;
    if (singleOperand && slot != 0)
        return std::nullopt;
    // Decoding with address 0 does no harm, since the address affects only jump targets. If the
    // source is not an immediate, the check goes on to the general rule below.
    if (slot == 0) {
        // An immediate is the operand itself, as wide as the operation: a byte operation
        // reads the low byte of its word, and a word operation of the MSP430X drops the
        // bits 19-16 its extension word would carry.
        const Instruction insn = decode(uint16_t(instructionWord), 0,
            extended ? std::optional<uint16_t>(uint16_t(opcode >> 16)) : std::nullopt);
        if (insn.source.mode == Mode::Immediate) {
            switch (insn.size) {
            case OperandSize::Byte:
                return byte;
            case OperandSize::Word:
                return word;
            default:
                return wide;
            }
        }
    }
    const bool symbolic = slot == 0
        ? (singleOperand
                ? isSymbolic(destinationRegister(instructionWord), sourceMode(instructionWord))
                : isSymbolic(sourceRegister(instructionWord), sourceMode(instructionWord)))
        : isSymbolic(destinationRegister(instructionWord), destinationMode(instructionWord));
    if (extended)
        return symbolic ? wideAddress : wide;
    return symbolic ? wordAddress : word;
}

std::string format(const Instruction& insn, const OperandText& operandText)
{
    const uint16_t word = insn.word;
    auto reg = [](unsigned n) { return std::string(registerName(n)); };
    auto text = [&](int slot) { return operandText(slot).value_or(std::string()); };
    auto withName = [](const char* name) { return std::string(name ? name : "???"); };

    // The source of format I and the operand of format II.
    auto sourceText = [&](const Operand& operand) {
        switch (operand.mode) {
        case Mode::Register:
            return reg(operand.reg);
        case Mode::Constant:
            return "#" + std::to_string(operand.constant);
        case Mode::Absolute:
            return "&" + text(0);
        case Mode::Indexed:
        case Mode::Symbolic:
            return text(0) + "(" + reg(operand.reg) + ")";
        case Mode::Indirect:
            return "@" + reg(operand.reg);
        case Mode::Immediate:
            // Without a value the word is what it reads as: @PC+.
            if (auto value = operandText(0))
                return "#" + *value;
            return "@" + reg(operand.reg) + "+";
        case Mode::IndirectIncrement:
            return "@" + reg(operand.reg) + "+";
        default:
            return text(0);
        }
    };
    auto destinationText = [&](const Operand& operand) {
        switch (operand.mode) {
        case Mode::Absolute:
            return "&" + text(1);
        case Mode::Indexed:
        case Mode::Symbolic:
            return operandText(1).value_or("?\?\?") + "(" + reg(operand.reg) + ")";
        default:
            return reg(operand.reg);
        }
    };
    // The address instructions write every value as it is.
    auto addressOperandText = [&](const Operand& operand, int slot) {
        switch (operand.mode) {
        case Mode::Register:
            return reg(operand.reg);
        case Mode::Constant:
            return "#" + std::to_string(operand.constant);
        case Mode::Absolute:
            return "&" + text(slot);
        case Mode::Indexed:
        case Mode::Symbolic:
            return text(slot) + "(" + reg(operand.reg) + ")";
        case Mode::Indirect:
            return "@" + reg(operand.reg);
        case Mode::IndirectIncrement:
            return "@" + reg(operand.reg) + "+";
        default:
            return "#" + text(slot);
        }
    };

    // Words with a name of their own come first, then POP, which is a MOV from @SP+ with the
    // target register in the low four bits. Either would otherwise be printed by its general form.
    // With an extension word these short names do not apply.
    if (!insn.extended) {
        if (const char* name = wordName(word))
            return name;
        if ((word & 0xFFF0) == popWordBase)
            return "POP.W\t" + reg(word & 15);
        if ((word & 0xFFF0) == popByteBase)
            return "POP.B\t" + reg(word & 15);
    }

    switch (insn.format) {
    case Format::DoubleOperand: {
        std::string mnemonic;
        if (isBranch(word))
            mnemonic = insn.extended ? std::string("BR") + sizeSuffix(insn.size) : "BR";
        else if (insn.extended)
            mnemonic = doubleOperandName(insn.operation)
                ? std::string(doubleOperandName(insn.operation)) + "X" + sizeSuffix(insn.size)
                : std::string("???") + sizeSuffix(insn.size);
        else
            mnemonic = withName(doubleOperandName(insn.operation)) + sizeSuffix(insn.size);
        std::string line = mnemonic + "\t" + sourceText(insn.source);
        // A branch is a move into PC; the mnemonic already says so, and the destination is left
        // out.
        if (!isBranch(word))
            line += ", " + destinationText(insn.destination);
        return line;
    }
    case Format::SingleOperand: {
        if (insn.extended) {
            const unsigned operation = singleOperation(word);
            std::string mnemonic = "???";
            if (operation == singleRrc && (insn.extension & extensionZc))
                mnemonic = "RRUX";
            else if (operation <= singlePush)
                mnemonic = std::string(singleOperationName(operation)) + "X";
            return mnemonic + sizeSuffix(insn.size) + "\t" + sourceText(insn.source);
        }
        // Written out here because the operand is always slot 0 with fixed punctuation. A mode
        // that matches none of the three leaves the switch and is printed by the general line
        // below.
        if (insn.operation == formCallaAddress) {
            switch (insn.source.mode) {
            case Mode::Absolute:
                return "CALLA\t&" + text(0);
            case Mode::Symbolic:
                return "CALLA\t" + text(0) + "(PC)";
            case Mode::Immediate:
                return "CALLA\t#" + text(0);
            default:
                break;
            }
        }
        return withName(singleOperandFormName(insn.operation)) + "\t" + sourceText(insn.source);
    }
    case Format::Jump: {
        std::string line = jumpName(insn.operation);
        if (auto target = operandText(0))
            line += "\t" + *target;
        return line;
    }
    case Format::PushPop:
        return std::string(pushPopName(word)) + "\t#" + std::to_string(insn.source.constant) + ", "
            + reg(insn.destination.reg);
    case Format::Address: {
        if (insn.operation == rotateAddress || insn.operation == rotateWord)
            return std::string(rotationName(word)) + sizeSuffix(insn.size) + "\t"
                + addressOperandText(insn.source, 0) + ", " + reg(insn.destination.reg);
        // Relies on the numbering of the forms: after the rotations have been dealt with,
        // everything below movaImmediate is a MOVA. A new form numbered below it would be printed
        // as MOVA too.
        const char* name = insn.operation < movaImmediate ? "MOVA" : addressOperationName(word);
        return std::string(name) + "\t" + addressOperandText(insn.source, 0) + ", "
            + addressOperandText(insn.destination, 1);
    }
    case Format::Extension:
        break;
    }
    return std::string();
}

// Prints the values stored in the instruction as hexadecimal, so they should be filled in and
// completed by addAddressBits() first. A jump target is let through explicitly: it has a value but
// no word, and the hasWord test alone would drop it from the text.
std::string format(const Instruction& insn)
{
    return format(insn, [&insn](int slot) -> std::optional<std::string> {
        const Operand& operand = slot == 0 ? insn.source : insn.destination;
        if (operand.mode != Mode::Target && !operand.hasWord)
            return std::nullopt;
        return hex(operand.value);
    });
}

} // namespace msp430
