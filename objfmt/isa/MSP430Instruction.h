#pragma once

// One MSP430 or MSP430X instruction as a record: its format, operation, size and operands,
// decoded from its code words; the words made from an opcode value and operand values; and
// the instruction's text.

#include "objfmt/isa/MSP430Isa.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace msp430 {

enum class Format : uint8_t {
    DoubleOperand, // format I, and an extension word before any word but a format II one
    SingleOperand, // format II
    Jump,
    PushPop, // PUSHM, POPM
    Address, // the MSP430X address instructions below 0x1000
    Extension, // an extension word with no instruction word after it
};

enum class Mode : uint8_t {
    Register, // Rn
    Indexed, // x(Rn)
    Symbolic, // x(PC): an address relative to the operand's own word
    Absolute, // &x
    Indirect, // @Rn
    IndirectIncrement, // @Rn+
    Immediate, // #x, that is @PC+
    Constant, // a generated constant, or the count of PUSHM, POPM and the rotations
    Target, // a jump's destination
};

struct Operand {
    Mode mode = Mode::Register;
    uint8_t reg = 0;
    // The operand takes a word after the instruction word.
    bool hasWord = false;
    // The constant of Mode::Constant.
    int32_t constant = 0;
    // Set by readOperandWords: the word's value with its address bits 19-16 where the
    // instruction carries them, and the address of the word. A jump's target is set by decode.
    uint32_t value = 0;
    uint32_t wordAddress = 0;
};

struct Instruction {
    Format format = Format::Extension;
    uint16_t word = 0;
    bool extended = false;
    uint16_t extension = 0;
    // Per format: the operation field (bits 15-12), the single-operand form (bits 9-6), the
    // jump condition, the PUSHM/POPM kind (bits 9-8) or the address form (bits 7-4).
    unsigned operation = 0;
    OperandSize size = OperandSize::Word;
    // The operand of a single-operand instruction, and a jump's target, are the first.
    Operand source;
    Operand destination;
    uint32_t address = 0;
    // Bytes: the extension word, the instruction word and the operand words.
    uint32_t length = 2;
};

// Decodes an instruction word, preceded by its extension word when extension is given, at an
// address. The operand words are not read: their presence and their modes are known from here.
Instruction decode(uint16_t word, uint32_t address = 0, std::optional<uint16_t> extension = {});

// Adds bits 19-16 of the operand values that the extension word or the instruction word
// carries; readOperandWords calls it.
void addAddressBits(Instruction& insn);

// Reads the operand words in the order they follow the instruction word: the source's, then
// the destination's. nextWord(address) answers the word at an address.
template <class NextWord> void readOperandWords(Instruction& insn, NextWord&& nextWord)
{
    uint32_t at = insn.address + (insn.extended ? 4 : 2);
    for (Operand* operand : { &insn.source, &insn.destination }) {
        if (!operand->hasWord)
            continue;
        operand->wordAddress = at;
        operand->value = uint32_t(nextWord(at)) & 0xFFFF;
        at += 2;
    }
    addAddressBits(insn);
}

// Decodes the instruction at address from its words: an extension word is taken with the word
// after it.
template <class NextWord> Instruction decodeAt(uint32_t address, NextWord&& nextWord)
{
    const uint16_t first = uint16_t(nextWord(address));
    Instruction insn = isExtensionWord(first)
        ? decode(uint16_t(nextWord(address + 2)), address, first)
        : decode(first, address);
    readOperandWords(insn, nextWord);
    return insn;
}

// The code words of an instruction from its opcode value (the extension word in the high
// half) and the values of its operand words, at an address: bits 19-16 of the values go into
// the extension word or the instruction word, and a symbolic operand is written relative to
// its own word. value(0) and value(1) answer the source's and the destination's value; each is
// asked once, and only when the encoding uses it. Jumps are not made here. Answers the word
// count.
int encode(uint32_t opcode, bool hasSource, bool hasDestination, uint32_t address,
    const std::function<uint32_t(int)>& value, uint16_t (&words)[4]);

// The values a field of the code takes, and its name in a message ("a word").
struct FieldRange {
    const char* name;
    int64_t lowest;
    int64_t highest;
    bool contains(int64_t value) const { return value >= lowest && value <= highest; }
};

// A field of that many bits holds any value it can write, read signed or unsigned.
constexpr FieldRange fieldOfBits(int bits, const char* name)
{
    return { name, -(int64_t(1) << (bits - 1)), (int64_t(1) << bits) - 1 };
}

// "value 0x25002 does not fit in a word": a negative value in decimal, any other in hex.
std::string valueDoesNotFit(int64_t value, const char* field);

// The field that the value of an operand (0 the source or single operand, 1 the
// destination) of an instruction other than a jump is written into, by the same rules as
// encode. An immediate takes the operation's size: a byte, a word or 20 bits; an address or
// an index takes the width of the addresses the form reaches. A symbolic operand is written
// as the distance from its word to its target, but what must fit is the target: the range is
// that of the addresses the form reaches, so a distance that wraps around 64 KiB to an
// address in reach stays right. Nothing when the encoding takes no value for the operand.
std::optional<FieldRange> operandField(uint32_t opcode, int slot);

// The instruction's text: a tab after the mnemonic and ", " between the operands, registers by
// their names, generated constants as numbers. operandText answers the text of an operand's
// value (0 the first, 1 the second), or nothing when it is not known.
using OperandText = std::function<std::optional<std::string>(int)>;
std::string format(const Instruction& insn, const OperandText& operandText);

// Operand values as hexadecimal numbers, as read by readOperandWords.
std::string format(const Instruction& insn);

} // namespace msp430
