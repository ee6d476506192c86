#include "debugger/MSP430Debugger.h"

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

struct WholeWord {
    uint16_t word;
    const char* text;
};

constexpr WholeWord wholeWords[] = {
    { 0x4130, "RET" },
    { 0xC312, "CLRC" },
    { 0xD312, "SETC" },
    { 0xC222, "CLRN" },
    { 0xD222, "SETN" },
    { 0xC322, "CLRZ" },
    { 0xD322, "SETZ" },
    { 0xC232, "DINT" },
    { 0xD232, "EINT" },
    { 0x4303, "NOP" },
};

const char* const twoOperandNames[16] = { nullptr, nullptr, nullptr, nullptr, "MOV", "ADD", "ADDC",
    "SUBC", "SUB", "CMP", "DADD", "BIT", "BIC", "BIS", "XOR", "AND" };

const char* const singleOperandNames[13] = { "RRC.W", "RRC.B", "SWPB", "????????", "RRA.W", "RRA.B",
    "SXT", "????????", "PUSH.W", "PUSH.B", "CALL", "????????", "RETI" };

const char* const jumpNames[8] = { "JNZ", "JZ", "JNC", "JC", "JN", "JGE", "JL", "JMP" };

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

    // The operand text of addressing mode and register; value receives the extension
    // word, 0 when the operand has none.
    std::string operand(unsigned mode, unsigned reg, uint32_t& value)
    {
        value = 0;
        if (reg == 3) {
            static const char* const constants[4] = { "#0", "#1", "#2", "#-1" };
            return constants[mode];
        }
        if (reg == 2 && mode == 2)
            return "#4";
        if (reg == 2 && mode == 3)
            return "#8";
        switch (mode) {
        case 0:
            if (reg == 0)
                return "PC";
            if (reg == 1)
                return "SP";
            return format("R%d", reg);
        case 1:
            value = extension();
            if (reg == 2)
                return format("&0x%04x", value);
            return format("0x%04x(R%d)", value, reg);
        case 2:
            return format("@R%d", reg);
        default:
            if (reg == 0) {
                value = extension();
                return format("#0x%04x", value);
            }
            return format("@R%d+", reg);
        }
    }

    std::string code;

private:
    ZelkDebugger& debugger;
    uint32_t next;
    int& length;
};

} // namespace

const char* MSP430Debugger::disassembleInstruction(
    uint32_t address, int& length, bool& hasTarget, uint32_t& target)
{
    length = 2;
    hasTarget = false;
    InstructionReader reader(*this, address, length);
    const uint16_t w = reader.opcode();
    std::string text;

    bool decoded = false;
    for (const WholeWord& form : wholeWords) {
        if (w == form.word) {
            text = form.text;
            decoded = true;
            break;
        }
    }
    if (!decoded && (w & 0xFFF0) == 0x4130) {
        text = format("POP.W R%d", w & 0xFu);
        decoded = true;
    } else if (!decoded && (w & 0xFFF0) == 0x4170) {
        text = format("POP.B R%d", w & 0xFu);
        decoded = true;
    }
    if (!decoded) {
        if (w >= 0x4000) {
            text = std::string(twoOperandNames[w >> 12]) + '.' + ((w & 0x40) ? 'B' : 'W') + ' ';
            uint32_t value = 0;
            text += reader.operand((w >> 4) & 3u, (w >> 8) & 0xFu, value);
            const unsigned destination = w & 0xFu;
            if (w & 0x80) {
                const uint16_t x = reader.extension();
                if (destination == 2)
                    text += format(", &0x%04x", x);
                else if (destination == 0)
                    text += format(", 0x%04x(PC)", x);
                else if (destination == 1)
                    text += format(", 0x%04x(SP)", x);
                else
                    text += format(", 0x%04x(R%d)", x, destination);
            } else if (destination == 0) {
                text += ", PC";
            } else if (destination == 1) {
                text += ", SP";
            } else {
                text += format(", R%d", destination);
            }
        } else if (w >= 0x1000 && w <= 0x13FF) {
            const unsigned index = w >> 6;
            if (index >= 77) {
                std::strcpy(lineBuffer, " ????????");
                return lineBuffer;
            }
            text = std::string(singleOperandNames[index - 64]) + ' ';
            if (index != 76) {
                uint32_t value = 0;
                text += reader.operand((w >> 4) & 3u, w & 0xFu, value);
                target = value;
                if (index == 74)
                    hasTarget = true;
            }
        } else if (w >= 0x2000 && w <= 0x3FFF) {
            int offset = w & 0x3FF;
            if (offset & 0x200)
                offset -= 0x400;
            target = address + 2 + uint32_t(2 * offset);
            text = std::string(jumpNames[(w >> 10) & 7u]) + format(" 0x%04x", target);
            hasTarget = true;
        }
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
