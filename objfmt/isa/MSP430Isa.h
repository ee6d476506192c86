#pragma once

// The MSP430 and MSP430X instruction set: word formats and their fields, the operations and
// their names, the addressing modes with the constant generator, the extension word, the
// emulated instructions and the cycle counts. Everything here is constexpr and inline, so the
// simulator's interpreter can use it at no cost.

#include <cstdint>

namespace msp430 {

// ---- Registers and status flags

constexpr unsigned pcRegister = 0;
constexpr unsigned spRegister = 1;
constexpr unsigned srRegister = 2;
// R3 and, in the indirect modes, SR are the constant generators.
constexpr unsigned cgRegister = 3;

constexpr uint32_t flagC = 0x001;
constexpr uint32_t flagZ = 0x002;
constexpr uint32_t flagN = 0x004;
constexpr uint32_t flagGIE = 0x008;
constexpr uint32_t flagV = 0x100;

// "PC", "SP", "SR", then "R3" to "R15"; the number is taken modulo 16.
inline const char* registerName(unsigned number)
{
    static constexpr const char* names[16] = { "PC", "SP", "SR", "R3", "R4", "R5", "R6", "R7", "R8",
        "R9", "R10", "R11", "R12", "R13", "R14", "R15" };
    return names[number & 15];
}

// ---- Word formats
//
// The instruction word alone tells its format:
//   0x0000-0x0FFF  MSP430X address instructions (MOVA, CMPA, ADDA, SUBA and the rotations)
//   0x1000-0x13FF  single-operand instructions (format II, with RETI and CALLA)
//   0x1400-0x17FF  MSP430X PUSHM and POPM
//   0x1800-0x1FFF  the MSP430X extension word, which precedes a format I or II word
//   0x2000-0x3FFF  jumps (format III)
//   0x4000-0xFFFF  double-operand instructions (format I)

// Where each format starts, in the order of the table above.
constexpr uint32_t firstSingleOperandWord = 0x1000;
constexpr uint32_t firstPushPopWord = 0x1400;
constexpr uint32_t firstExtensionWord = 0x1800;
constexpr uint32_t firstJumpWord = 0x2000;
constexpr uint32_t firstDoubleOperandWord = 0x4000;

constexpr bool isAddressWord(uint32_t word)
{
    return (word & 0xFFFF) < 0x1000;
}
constexpr bool isSingleOperandWord(uint32_t word)
{
    return (word & 0xFC00) == 0x1000;
}
constexpr bool isPushPopWord(uint32_t word)
{
    return (word & 0xFC00) == 0x1400;
}
constexpr bool isExtensionWord(uint32_t word)
{
    return (word & 0xF800) == 0x1800;
}
constexpr bool isJumpWord(uint32_t word)
{
    return (word & 0xE000) == 0x2000;
}
constexpr bool isDoubleOperandWord(uint32_t word)
{
    return (word & 0xFFFF) >= 0x4000;
}

// ---- Fields of format I and II words

// Bits 15-12: the double-operand operation, 4 (MOV) to 15 (AND).
constexpr unsigned operationField(uint32_t word)
{
    return (word >> 12) & 15;
}
constexpr unsigned sourceRegister(uint32_t word)
{
    return (word >> 8) & 15;
}
// Ad: 0 register, 1 indexed (x(Rn), symbolic through PC, absolute through SR).
constexpr unsigned destinationMode(uint32_t word)
{
    return (word >> 7) & 1;
}
constexpr uint32_t byteBit = 0x0040;
constexpr bool isByteOperation(uint32_t word)
{
    return (word >> 6) & 1;
}
// As: 0 register, 1 indexed, 2 indirect, 3 indirect with increment (immediate through PC).
constexpr unsigned sourceMode(uint32_t word)
{
    return (word >> 4) & 3;
}
// The destination of format I; the one operand of format II.
constexpr unsigned destinationRegister(uint32_t word)
{
    return word & 15;
}

// The word with its As field replaced.
constexpr uint32_t withSourceMode(uint32_t word, unsigned as)
{
    return (word & ~0x30u) | as << 4;
}

// The operand fields of a format I word; a format II word has its operand in the destination
// register field with As, and no source register or Ad.
constexpr uint32_t operandFields(unsigned source, unsigned as, unsigned ad, unsigned destination)
{
    return source << 8 | ad << 7 | as << 4 | destination;
}

constexpr uint32_t doubleOperandWord(
    unsigned operation, unsigned source, unsigned as, unsigned ad, unsigned destination)
{
    return operation << 12 | operandFields(source, as, ad, destination);
}

// ---- Double-operand operations

enum DoubleOperation : unsigned {
    opMov = 4,
    opAdd,
    opAddc,
    opSubc,
    opSub,
    opCmp,
    opDadd,
    opBit,
    opBic,
    opBis,
    opXor,
    opAnd,
};

// By bits 15-12; null below 4. The MSP430X forms add "X" (MOVX, ADDX, ...).
inline const char* doubleOperandName(unsigned operation)
{
    static constexpr const char* names[16] = { nullptr, nullptr, nullptr, nullptr, "MOV", "ADD",
        "ADDC", "SUBC", "SUB", "CMP", "DADD", "BIT", "BIC", "BIS", "XOR", "AND" };
    return names[operation & 15];
}

constexpr uint32_t doubleOperandBase(unsigned operation)
{
    return operation << 12;
}

// ---- Single-operand forms
//
// Bits 9-6 of a format II word pick one of sixteen forms: the operation (bits 9-7) and the
// byte bit. SWPB, SXT and CALL have no byte form; RETI's byte form is the register, indexed
// and indirect CALLA, and the next form the 20-bit CALLA forms, which carry bits 19-16 of their
// address in the register field.

enum SingleOperandForm : unsigned {
    formRrc = 0,
    formRrcByte,
    formSwpb,
    formSwpbByte,
    formRra,
    formRraByte,
    formSxt,
    formSxtByte,
    formPush,
    formPushByte,
    formCall,
    formCallByte,
    formReti,
    formCalla,
    formCallaAddress,
    formUndefined,
};

constexpr unsigned singleOperandForm(uint32_t word)
{
    return (word >> 6) & 15;
}

// The operation of bits 9-7.
enum SingleOperation : unsigned {
    singleRrc = 0,
    singleSwpb,
    singleRra,
    singleSxt,
    singlePush,
    singleCall,
    singleReti,
    singleCalla,
};

constexpr unsigned singleOperation(uint32_t word)
{
    return (word >> 7) & 7;
}

inline const char* singleOperationName(unsigned operation)
{
    static constexpr const char* names[8]
        = { "RRC", "SWPB", "RRA", "SXT", "PUSH", "CALL", "RETI", "CALLA" };
    return names[operation & 7];
}

// RRC, RRA and PUSH come in byte and word sizes; the others are of one size.
constexpr bool singleOperationHasByteForm(unsigned operation)
{
    return operation == singleRrc || operation == singleRra || operation == singlePush;
}

// The form's name with its size ("RRC.W", "SWPB", "CALLA"), or null for the forms that are no
// instruction and for the 20-bit CALLA forms, which are named by their addressing mode.
inline const char* singleOperandFormName(unsigned form)
{
    static constexpr const char* names[16] = { "RRC.W", "RRC.B", "SWPB", nullptr, "RRA.W", "RRA.B",
        "SXT", nullptr, "PUSH.W", "PUSH.B", "CALL", nullptr, "RETI", "CALLA", nullptr, nullptr };
    return names[form & 15];
}

constexpr uint32_t singleOperandBase(unsigned operation)
{
    return 0x1000 | operation << 7;
}

// The 20-bit CALLA forms: &abs20, x(PC) and #imm20, with address bits 19-16 in bits 3-0.
constexpr uint32_t callaAbsolute = 0x1380;
constexpr uint32_t callaSymbolic = 0x1390;
constexpr uint32_t callaImmediate = 0x13B0;

// CALLA's word for an operand of mode and register as the assembler writes them.
constexpr uint32_t callaWord(unsigned mode, unsigned reg)
{
    switch (mode) {
    case 0:
        return 0x1340 | reg;
    case 1:
        if (reg == srRegister)
            return callaAbsolute;
        if (reg == pcRegister)
            return callaSymbolic;
        return 0x1350 | reg;
    case 2:
        return 0x1360 | reg;
    default:
        return reg == pcRegister ? callaImmediate : 0x1370 | reg;
    }
}

// ---- Jumps

enum Condition : unsigned {
    conditionNz = 0,
    conditionZ,
    conditionNc,
    conditionC,
    conditionN,
    conditionGe,
    conditionL,
    conditionAlways,
};

constexpr unsigned jumpCondition(uint32_t word)
{
    return (word >> 10) & 7;
}

constexpr uint32_t jumpWord(unsigned condition)
{
    return 0x2000 | condition << 10;
}

// The signed offset in words, bits 9-0.
constexpr int32_t jumpOffset(uint32_t word)
{
    return int32_t((word & 0x3FF) ^ 0x200) - 0x200;
}

// Where a jump at address goes: the word after it plus twice the offset.
constexpr uint32_t jumpTarget(uint32_t word, uint32_t address)
{
    return address + 2 + uint32_t(2 * jumpOffset(word));
}

inline const char* jumpName(unsigned condition)
{
    static constexpr const char* names[8] = { "JNZ", "JZ", "JNC", "JC", "JN", "JGE", "JL", "JMP" };
    return names[condition & 7];
}

// The condition that holds when this one does not; JN and JMP have none (-1).
constexpr int inverseCondition(unsigned condition)
{
    constexpr int inverses[8] = { 1, 0, 3, 2, -1, 6, 5, -1 };
    return inverses[condition & 7];
}

// Whether a jump on the condition is taken with the status register sr.
constexpr bool conditionHolds(unsigned condition, uint32_t sr)
{
    switch (condition & 7) {
    case conditionNz:
        return (sr & flagZ) == 0;
    case conditionZ:
        return (sr & flagZ) != 0;
    case conditionNc:
        return (sr & flagC) == 0;
    case conditionC:
        return (sr & flagC) != 0;
    case conditionN:
        return (sr & flagN) != 0;
    case conditionGe:
        return ((sr & flagN) != 0) == ((sr & flagV) != 0);
    case conditionL:
        return ((sr & flagN) != 0) != ((sr & flagV) != 0);
    default:
        return true;
    }
}

// Every spelling of a jump, in the order the assembler enters them; JNE, JEQ, JLO and JHS name
// the same conditions as JNZ, JZ, JNC and JC.
struct JumpSpelling {
    const char* name;
    unsigned condition;
};
inline constexpr JumpSpelling jumpSpellings[] = {
    { "JNE", conditionNz },
    { "JNZ", conditionNz },
    { "JEQ", conditionZ },
    { "JZ", conditionZ },
    { "JNC", conditionNc },
    { "JLO", conditionNc },
    { "JC", conditionC },
    { "JHS", conditionC },
    { "JN", conditionN },
    { "JGE", conditionGe },
    { "JL", conditionL },
    { "JMP", conditionAlways },
};

// ---- Addressing modes and the constant generator

// Whether register and As select a constant instead of a register or memory operand.
constexpr bool isConstantGenerator(unsigned reg, unsigned as)
{
    return reg == cgRegister || (reg == srRegister && as >= 2);
}

// The constant of a generator form: R3 gives 0, 1, 2 and -1 by As; SR gives 4 and 8.
inline constexpr int32_t cgConstants[4] = { 0, 1, 2, -1 };
constexpr int32_t generatedConstant(unsigned reg, unsigned as)
{
    if (reg == cgRegister)
        return cgConstants[as & 3];
    return as == 2 ? 4 : 8;
}

// Register and As of the generator form that supplies value; allOnes says the value is -1 at
// the operation's width. statusRegister admits the forms of SR (4 and 8).
constexpr bool constantGeneratorFor(
    uint32_t value, bool allOnes, bool statusRegister, unsigned& reg, unsigned& as)
{
    if (allOnes) {
        reg = cgRegister;
        as = 3;
        return true;
    }
    if (value <= 2) {
        reg = cgRegister;
        as = value;
        return true;
    }
    if (statusRegister && (value == 4 || value == 8)) {
        reg = srRegister;
        as = value == 4 ? 2 : 3;
        return true;
    }
    return false;
}

// Whether a source (or single) operand takes a word after the instruction word: the indexed
// modes and the immediate.
constexpr bool sourceHasWord(unsigned reg, unsigned as)
{
    return (as == 1 && reg != cgRegister) || (as == 3 && reg == pcRegister);
}

// An operand read in the symbolic mode (indexed on PC) is written relative to its own word.
constexpr bool isSymbolic(unsigned reg, unsigned mode)
{
    return mode == 1 && reg == pcRegister;
}

// ---- The MSP430X extension word
//
// Bits 10-7 carry bits 19-16 of the source operand, bits 3-0 those of the destination (or of
// the operand of a format II word); bit 6 is A/L, which with the instruction word's B/W bit
// gives the size. Bit 8 (ZC) turns RRCX into RRUX. In register mode, bit 7 asks for the
// repetition count in a register instead of bits 3-0.

constexpr uint32_t extensionBase = 0x1800;
constexpr uint32_t extensionAl = 0x0040;
constexpr uint32_t extensionZc = 0x0100;

constexpr bool extensionIsAl(uint32_t extension)
{
    return extension & extensionAl;
}
constexpr unsigned extensionSourceBits(uint32_t extension)
{
    return (extension >> 7) & 15;
}
constexpr unsigned extensionDestinationBits(uint32_t extension)
{
    return extension & 15;
}

// With both operands in register mode, bit 7 takes the repetition count from the register in
// bits 3-0; without it, bits 3-0 are the count less one.
constexpr bool extensionRepeatsByRegister(uint32_t extension)
{
    return extension & 0x80;
}
constexpr unsigned extensionRepeatCount(uint32_t extension)
{
    return (extension & 15) + 1;
}

enum class OperandSize : uint8_t { Byte, Word, Address, Reserved };

// The size of an extended operation by A/L and B/W.
constexpr OperandSize extendedSize(bool al, bool bw)
{
    if (al)
        return bw ? OperandSize::Byte : OperandSize::Word;
    return bw ? OperandSize::Address : OperandSize::Reserved;
}

inline const char* sizeSuffix(OperandSize size)
{
    static constexpr const char* suffixes[4] = { ".B", ".W", ".A", ".?" };
    return suffixes[unsigned(size)];
}

// The bits an operand has at the size; all 32 for the reserved size.
constexpr uint32_t operandMask(OperandSize size)
{
    constexpr uint32_t masks[4] = { 0xFF, 0xFFFF, 0xFFFFF, 0xFFFFFFFF };
    return masks[unsigned(size)];
}

// ---- MSP430X address instructions (words below 0x1000)
//
// Bits 7-4 pick the form; bits 11-8 are the source register (or bits 19-16 of an immediate or
// absolute source), bits 3-0 the destination register (or bits 19-16 of an absolute
// destination).

enum AddressForm : unsigned {
    movaIndirect = 0, // MOVA @Rsrc, Rdst
    movaIncrement, // MOVA @Rsrc+, Rdst
    movaAbsoluteSource, // MOVA &abs20, Rdst
    movaIndexedSource, // MOVA x(Rsrc), Rdst
    rotateAddress, // RRCM.A, RRAM.A, RLAM.A, RRUM.A #n, Rdst
    rotateWord, // the same, .W
    movaAbsoluteDestination, // MOVA Rsrc, &abs20
    movaIndexedDestination, // MOVA Rsrc, x(Rdst)
    movaImmediate, // MOVA #imm20, Rdst
    cmpaImmediate,
    addaImmediate,
    subaImmediate,
    movaRegister, // MOVA Rsrc, Rdst
    cmpaRegister,
    addaRegister,
    subaRegister,
};

constexpr unsigned addressForm(uint32_t word)
{
    return (word >> 4) & 15;
}

constexpr uint32_t addressFormWord(unsigned form)
{
    return form << 4;
}

constexpr uint32_t addressWord(unsigned form, unsigned source, unsigned destination)
{
    return source << 8 | form << 4 | destination;
}

// The register forms of CMPA, ADDA and SUBA are their immediate forms with this bit.
constexpr uint32_t addressRegisterBit = 0x40;

// MOVA, CMPA, ADDA, SUBA by bits 5-4 of the immediate and register forms.
inline const char* addressOperationName(uint32_t word)
{
    static constexpr const char* names[4] = { "MOVA", "CMPA", "ADDA", "SUBA" };
    return names[(word >> 4) & 3];
}

// The rotations by bits 9-8, their count (1 to 4) by bits 11-10.
enum Rotation : unsigned { rotateRrcm = 0, rotateRram, rotateRlam, rotateRrum };

constexpr unsigned rotation(uint32_t word)
{
    return (word >> 8) & 3;
}
inline const char* rotationName(uint32_t word)
{
    static constexpr const char* names[4] = { "RRCM", "RRAM", "RLAM", "RRUM" };
    return names[rotation(word)];
}
constexpr unsigned rotationCount(uint32_t word)
{
    return ((word >> 10) & 3) + 1;
}

constexpr uint32_t retaWord = 0x0110; // MOVA @SP+, PC

// ---- PUSHM and POPM (0x1400-0x17FF)
//
// Bits 9-8: PUSHM.A, PUSHM.W, POPM.A, POPM.W; bits 7-4 the count less one; bits 3-0 the first
// register stored: the highest for PUSHM, the lowest for POPM.

enum PushPopKind : unsigned { pushmAddress = 0, pushmWord, popmAddress, popmWord };

constexpr unsigned pushPopKind(uint32_t word)
{
    return (word >> 8) & 3;
}
inline const char* pushPopName(uint32_t word)
{
    static constexpr const char* names[4] = { "PUSHM.A", "PUSHM.W", "POPM.A", "POPM.W" };
    return names[pushPopKind(word)];
}
constexpr bool isPopMultiple(uint32_t word)
{
    return (word & 0x0200) != 0;
}
constexpr unsigned pushPopCount(uint32_t word)
{
    return ((word >> 4) & 15) + 1;
}
// The register the assembler names: the highest one of the group.
constexpr unsigned pushPopRegister(uint32_t word)
{
    return isPopMultiple(word) ? ((word >> 4) & 15) + (word & 15) : word & 15;
}

// ---- Words with names of their own

constexpr uint32_t retWord = 0x4130; // MOV @SP+, PC
constexpr uint32_t retiWord = 0x1300;
constexpr uint32_t nopWord = 0x4303; // MOV #0, R3
constexpr uint32_t branchImmediateWord = 0x4030; // MOV @PC+, PC: BR #target
constexpr uint32_t callImmediateWord = 0x12B0; // CALL @PC+: CALL #target
constexpr uint32_t popSrWord = 0x4132; // MOV @SP+, SR
constexpr uint32_t popWordBase = 0x4130; // POP.W Rn: MOV @SP+, Rn
constexpr uint32_t popByteBase = 0x4170; // POP.B Rn
constexpr uint32_t jmpWord = 0x3C00;

struct NamedWord {
    uint32_t word;
    const char* name;
};

// The emulated instructions that are one whole word.
inline constexpr NamedWord namedWords[] = {
    { retaWord, "RETA" },
    { retWord, "RET" },
    { retiWord, "RETI" },
    { 0xC312, "CLRC" },
    { 0xD312, "SETC" },
    { 0xC222, "CLRN" },
    { 0xD222, "SETN" },
    { 0xC322, "CLRZ" },
    { 0xD322, "SETZ" },
    { 0xC232, "DINT" },
    { 0xD232, "EINT" },
    { nopWord, "NOP" },
};

inline const char* wordName(uint32_t word)
{
    for (const NamedWord& named : namedWords)
        if (named.word == word)
            return named.name;
    return nullptr;
}

// A word move to PC in register mode: BR with the source as its target.
constexpr bool isBranch(uint32_t word)
{
    return (word & 0xF0CF) == 0x4000;
}

// ---- Emulated instructions
//
// Written with one operand (or none), built as a double-operand instruction whose other operand
// is a constant or the operand itself.

enum class EmulatedShape : uint8_t {
    ConstantSource, // op dst: the operation with #constant, dst
    OperandTwice, // op dst: the operation with dst, dst
    StatusBits, // op: the operation with #constant, SR
};

// constant -1 stands for all ones at the operation's width.
struct EmulatedForm {
    const char* name;
    unsigned operation;
    int32_t constant;
    EmulatedShape shape;
};

inline constexpr EmulatedForm emulatedForms[] = {
    { "ADC", opAddc, 0, EmulatedShape::ConstantSource },
    { "DADC", opDadd, 0, EmulatedShape::ConstantSource },
    { "DEC", opSub, 1, EmulatedShape::ConstantSource },
    { "DECD", opSub, 2, EmulatedShape::ConstantSource },
    { "INC", opAdd, 1, EmulatedShape::ConstantSource },
    { "INCD", opAdd, 2, EmulatedShape::ConstantSource },
    { "SBC", opSubc, 0, EmulatedShape::ConstantSource },
    { "INV", opXor, -1, EmulatedShape::ConstantSource },
    { "CLR", opMov, 0, EmulatedShape::ConstantSource },
    { "TST", opCmp, 0, EmulatedShape::ConstantSource },
    { "RLA", opAdd, 0, EmulatedShape::OperandTwice },
    { "RLC", opAddc, 0, EmulatedShape::OperandTwice },
    { "CLRC", opBic, 1, EmulatedShape::StatusBits },
    { "CLRZ", opBic, 2, EmulatedShape::StatusBits },
    { "CLRN", opBic, 4, EmulatedShape::StatusBits },
    { "DINT", opBic, 8, EmulatedShape::StatusBits },
    { "SETC", opBis, 1, EmulatedShape::StatusBits },
    { "SETZ", opBis, 2, EmulatedShape::StatusBits },
    { "SETN", opBis, 4, EmulatedShape::StatusBits },
    { "EINT", opBis, 8, EmulatedShape::StatusBits },
};

// ---- Cycle counts, as the simulator charges them
//
// A source that is a register or a generated constant (registerSource) costs least, an indexed
// source most.

constexpr uint32_t doubleOperandCycles(
    bool registerSource, unsigned as, unsigned ad, unsigned destination)
{
    if (ad == 1)
        return registerSource ? 4 : as == 1 ? 6 : 5;
    if (destination == pcRegister)
        return registerSource ? 2 : 3;
    return registerSource ? 1 : as == 1 ? 3 : 2;
}

// The single-operand instructions before CALLA.
constexpr uint32_t singleOperandCycles(unsigned operation, bool registerSource, unsigned as)
{
    switch (operation) {
    case singlePush:
        return registerSource ? 3 : as == 1 ? 5 : 4;
    case singleCall:
        return registerSource || as == 2 ? 4 : 5;
    case singleReti:
        return 5;
    default: // RRC, SWPB, RRA, SXT
        return registerSource ? 1 : as == 1 ? 4 : 3;
    }
}

// CALLA: the register, indexed and indirect forms by As, then the 20-bit forms.
constexpr uint32_t callaCycles(uint32_t word)
{
    const unsigned as = sourceMode(word);
    if (singleOperandForm(word) == formCalla) {
        constexpr uint32_t cycles[4] = { 4, 6, 5, 5 };
        return cycles[as];
    }
    return as == 3 ? 4 : 6;
}

constexpr uint32_t jumpCycles = 2;

// The address instructions other than the rotations.
constexpr uint32_t addressCycles(uint32_t word)
{
    switch (addressForm(word)) {
    case movaIndirect:
    case movaIncrement:
        return 3;
    case movaAbsoluteSource:
    case movaIndexedSource:
    case movaAbsoluteDestination:
    case movaIndexedDestination:
        return 4;
    case movaImmediate:
    case cmpaImmediate:
    case addaImmediate:
    case subaImmediate:
        return 2;
    default:
        return 1;
    }
}

} // namespace msp430
