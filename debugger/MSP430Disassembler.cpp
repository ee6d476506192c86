#include "debugger/MSP430Debugger.h"
#include "objfmt/isa/MSP430Instruction.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string format(const char* pattern, unsigned a)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, a);
    return text;
}

std::string format(const char* pattern, unsigned a, unsigned b)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

// Memory order: the low byte first.
std::string wordText(uint16_t word)
{
    return format("%02x%02x", word & 0xFFu, unsigned(word) >> 8);
}

// Reads the instruction's words in order and collects the opcode column.
class InstructionReader {
public:
    InstructionReader(ZelkDebugger& debugger, uint32_t address, int& length)
        : debugger(debugger)
        , next(address)
        , length(length)
    {
    }

    uint16_t opcode()
    {
        const uint16_t word = debugger.readCodeWord(next);
        next += 2;
        code += wordText(word);
        return word;
    }

    uint16_t extension()
    {
        const uint16_t word = opcode();
        length += 2;
        return word;
    }

    // The operand text of a source or single operand; value receives its word, 0 when it has
    // none. Registers are numbered here, except PC and SP in register mode.
    std::string operand(const msp430::Operand& o, uint32_t& value)
    {
        value = 0;
        switch (o.mode) {
        case msp430::Mode::Constant:
            return "#" + std::to_string(o.constant);
        case msp430::Mode::Register:
            if (o.reg == msp430::pcRegister)
                return "PC";
            if (o.reg == msp430::spRegister)
                return "SP";
            return format("R%d", o.reg);
        case msp430::Mode::Absolute:
            value = extension();
            return format("&0x%04x", value);
        case msp430::Mode::Indexed:
        case msp430::Mode::Symbolic:
            value = extension();
            return format("0x%04x(R%d)", value, o.reg);
        case msp430::Mode::Indirect:
            return format("@R%d", o.reg);
        case msp430::Mode::Immediate:
            value = extension();
            return format("#0x%04x", value);
        default:
            return format("@R%d+", o.reg);
        }
    }

    std::string code;

private:
    ZelkDebugger& debugger;
    uint32_t next;
    int& length;
};

} // namespace

namespace {

// The words that only MSP430X devices execute: the address instructions, PUSHM and POPM, an
// extension word and the instruction after it, and CALLA.
bool isMSP430XWord(uint16_t w)
{
    return msp430::isAddressWord(w) || msp430::isPushPopWord(w) || msp430::isExtensionWord(w)
        || (msp430::isSingleOperandWord(w) && msp430::singleOperandForm(w) >= msp430::formCalla);
}

// What the instruction set makes of a word that is no instruction: no text.
bool isInstructionText(const std::string& text)
{
    return !text.empty() && text.compare(0, 3, "???") != 0;
}

} // namespace

const char* MSP430Debugger::disassembleInstruction(
    uint32_t address, int& length, bool& hasTarget, uint32_t& target)
{
    length = 2;
    hasTarget = false;
    InstructionReader reader(*this, address, length);
    const uint16_t w = reader.opcode();
    const msp430::Instruction insn = msp430::decode(w, address);
    std::string text;

    if (isMSP430XWord(w)) {
        // Shown as the instruction set writes them, with every word they occupy.
        const msp430::Instruction wide
            = msp430::decodeAt(address, [this](uint32_t at) { return readCodeWord(at); });
        const std::string written = msp430::format(wide);
        if (isInstructionText(written)) {
            for (uint32_t at = address + 2; at < address + wide.length; at += 2)
                reader.extension();
            text = written;
            std::replace(text.begin(), text.end(), '\t', ' ');
            if (wide.format == msp430::Format::SingleOperand && !wide.extended) {
                // CALLA, like CALL, names where it goes when its operand has a word.
                hasTarget = true;
                target = wide.source.hasWord ? wide.source.value : 0;
            }
        } else if (insn.format == msp430::Format::SingleOperand) {
            // The CALLA forms that are no instruction: a bare mark, no code words.
            std::strcpy(lineBuffer, " ????????");
            return lineBuffer;
        }
    } else if (const char* name = msp430::wordName(w); name && msp430::isDoubleOperandWord(w)) {
        // RETI is not among the whole words shown: it comes with the single-operand
        // instructions.
        text = name;
    } else if ((w & 0xFFF0) == msp430::popWordBase) {
        text = format("POP.W R%d", w & 0xFu);
    } else if ((w & 0xFFF0) == msp430::popByteBase) {
        text = format("POP.B R%d", w & 0xFu);
    } else if (insn.format == msp430::Format::DoubleOperand) {
        text = std::string(msp430::doubleOperandName(insn.operation)) + '.'
            + (insn.size == msp430::OperandSize::Byte ? 'B' : 'W') + ' ';
        uint32_t value = 0;
        text += reader.operand(insn.source, value);
        const unsigned destination = insn.destination.reg;
        if (insn.destination.hasWord) {
            const uint16_t x = reader.extension();
            if (destination == msp430::srRegister)
                text += format(", &0x%04x", x);
            else if (destination == msp430::pcRegister)
                text += format(", 0x%04x(PC)", x);
            else if (destination == msp430::spRegister)
                text += format(", 0x%04x(SP)", x);
            else
                text += format(", 0x%04x(R%d)", x, destination);
        } else if (destination == msp430::pcRegister) {
            text += ", PC";
        } else if (destination == msp430::spRegister) {
            text += ", SP";
        } else {
            text += format(", R%d", destination);
        }
    } else if (insn.format == msp430::Format::SingleOperand) {
        const char* name = msp430::singleOperandFormName(insn.operation);
        text = std::string(name ? name : "????????") + ' ';
        if (insn.operation != msp430::formReti) {
            uint32_t value = 0;
            text += reader.operand(insn.source, value);
            target = value;
            if (insn.operation == msp430::formCall)
                hasTarget = true;
        }
    } else if (insn.format == msp430::Format::Jump) {
        target = insn.source.value;
        text = std::string(msp430::jumpName(insn.operation)) + format(" 0x%04x", target);
        hasTarget = true;
    }

    // Column 0 a blank, the code words from column 1, the text from column 27.
    std::string line = " " + reader.code;
    if (line.size() < 27)
        line.append(27 - line.size(), ' ');
    line += text;
    if (line.size() >= sizeof lineBuffer)
        line.resize(sizeof lineBuffer - 1);
    std::memcpy(lineBuffer, line.c_str(), line.size() + 1);
    return lineBuffer;
}
