#include "objfmt/ZelkMSP430Insn.h"

#include "core/HException.h"
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkWriter.h"

#include <cstdio>

namespace {

constexpr uint32_t wordJmp = 0x3C00;
constexpr uint32_t wordJn = 0x3000;
constexpr uint32_t wordBranch = 0x4030; // MOV @PC+,PC: BR with an immediate

const char* const extendedNames[16] = { "???", "???", "???", "???", "MOVX", "ADDX", "ADDCX",
    "SUBCX", "SUBX", "CMPX", "DADDX", "BITX", "BICX", "BISX", "XORX", "ANDX" };

const char* const twoOperandNames[16] = { "???", "???", "???", "???", "MOV", "ADD", "ADDC", "SUBC",
    "SUB", "CMP", "DADD", "BIT", "BIC", "BIS", "XOR", "AND" };

uint32_t valueOf(ZelkExpr* expression)
{
    if (!expression)
        return 0;
    ZelkValue value;
    expression->evaluate(value);
    return static_cast<uint32_t>(value.value);
}

std::string textOf(ZelkExpr* expression)
{
    return expression ? expression->text() : std::string();
}

std::string reg(uint32_t number)
{
    return msp430RegisterName(static_cast<int32_t>(number));
}

// The source operand of a two-operand form, or the operand of a single-operand form, by its
// addressing mode; register 2 and 3 in some modes are the constant generator.
std::string sourceText(uint32_t mode, uint32_t r, ZelkExpr* expression)
{
    switch (mode) {
    case 0:
        return r == 3 ? "\t#0" : "\t" + reg(r);
    case 1:
        if (r == 2)
            return "\t&" + textOf(expression);
        if (r == 3)
            return "\t#1";
        return "\t" + textOf(expression) + "(" + reg(r) + ")";
    case 2:
        if (r == 3)
            return "\t#2";
        if (r == 2)
            return "\t#4";
        return "\t@" + reg(r);
    default:
        if (r == 3)
            return "\t#-1";
        if (r == 2)
            return "\t#8";
        if (r == 0 && expression)
            return "\t#" + textOf(expression);
        return "\t@" + reg(r) + "+";
    }
}

std::string destinationText(uint32_t word, ZelkExpr* expression)
{
    const uint32_t d = word & 15;
    if (!(word & 0x80))
        return reg(d);
    if (d == 2)
        return "&" + textOf(expression);
    if (expression)
        return textOf(expression) + "(" + reg(d) + ")";
    return "?\?\?(" + reg(d) + ")";
}

} // namespace

std::string msp430RegisterName(int32_t number)
{
    switch (number & 15) {
    case 0:
        return "PC";
    case 1:
        return "SP";
    case 2:
        return "SR";
    default:
        return "R" + std::to_string(number & 15);
    }
}

ZelkMSP430Insn::ZelkMSP430Insn(uint32_t opcode, ZelkExpr* source, ZelkExpr* destination)
    : ZelkProcessorInsn(opcode)
{
    objectKind = ZelkKind::msp430Insn;
    operands[0] = source;
    operands[1] = destination;
}

bool ZelkMSP430Insn::isJump() const
{
    const uint32_t word = opcode & 0xFFFF;
    return word >= 0x2000 && word <= 0x3FFF;
}

std::string ZelkMSP430Insn::addressText()
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%06X", static_cast<unsigned>(address));
    return buffer;
}

int32_t ZelkMSP430Insn::byteCount()
{
    if (hasExtensionWord())
        return 4 + (operands[0] ? 2 : 0) + (operands[1] ? 2 : 0);
    if (opcode >= 0x20000)
        return 8;
    if (opcode >= 0x10000)
        return 6;
    if (isJump())
        return 2;
    return 2 + (operands[0] ? 2 : 0) + (operands[1] ? 2 : 0);
}

bool ZelkMSP430Insn::jumpInReach(int64_t& distance)
{
    ZelkValue target;
    operands[0]->evaluate(target);
    distance = static_cast<int64_t>(static_cast<uint64_t>(target.value)
                   - static_cast<uint64_t>(static_cast<int64_t>(address)) - 2)
        / 2;
    const uint32_t low = static_cast<uint32_t>(static_cast<uint64_t>(distance) & 0xFFFF);
    return low <= 0x1FF || low >= 0xFE00;
}

int32_t ZelkMSP430Insn::neededByteCount()
{
    if (!isJump())
        return byteCount();
    int64_t distance;
    if (!operands[0] || jumpInReach(distance))
        return 2;
    if ((opcode & 0xFC00) == wordJmp)
        return 4;
    if ((opcode & 0xFC00) == wordJn)
        return 8;
    return 6;
}

bool ZelkMSP430Insn::relax()
{
    if (opcode > 0xFFFF || !isJump() || !operands[0])
        return false;
    int64_t distance;
    if (jumpInReach(distance))
        return false;
    if ((opcode & 0xFC00) == wordJmp)
        opcode = wordBranch;
    else if ((opcode & 0xFC00) == wordJn)
        opcode += 0x20000;
    else
        opcode += 0x10000;
    sizeChanged();
    return true;
}

uint32_t ZelkMSP430Insn::position() const
{
    return static_cast<uint32_t>(address) + static_cast<uint32_t>(heldByteCount);
}

void ZelkMSP430Insn::appendWord(uint32_t value)
{
    putValueBytes(value & 0xFFFF, 2, false);
}

void ZelkMSP430Insn::computeBytes()
{
    // The bytes are made anew: those read with the item or from an earlier encoding go.
    heldByteCount = 0;
    ZelkExpr* source = operands[0];
    ZelkExpr* destination = operands[1];
    const uint32_t word = opcode & 0xFFFF;
    // The word of an operand in the symbolic mode counts from the word's own place.
    auto appendOperand = [this](ZelkExpr* operand, bool relative) {
        uint32_t v = valueOf(operand);
        if (relative)
            v -= position();
        appendWord(v);
        return v;
    };
    const bool singleOperand = word <= 0x17FF;
    // The operand of a single-operand instruction stands in the destination field.
    const bool sourceRelative = singleOperand ? (opcode & 0x3F) == 0x10 : (opcode & 0xF30) == 0x10;
    const bool destinationRelative = (opcode & 0x8F) == 0x80;

    // 20-bit calls: the high bits of the address ride in the instruction word.
    const uint32_t callForm = opcode & 0xFFF0;
    if (opcode <= 0xFFFF && (callForm == 0x1380 || callForm == 0x1390 || callForm == 0x13B0)) {
        uint32_t v = valueOf(source);
        if (callForm == 0x1390)
            v -= position();
        appendWord(opcode | ((v >> 16) & 0xF));
        appendWord(v);
        return;
    }

    // 20-bit address instructions.
    if (opcode < 0x1000) {
        const uint32_t v = destination ? valueOf(destination) : valueOf(source);
        switch (opcode & 0xF0F0) {
        case 0x20:
        case 0x80:
        case 0x90:
        case 0xA0:
        case 0xB0:
            appendWord(opcode | ((v >> 8) & 0xF00));
            appendWord(v);
            break;
        case 0x60:
            appendWord(opcode | ((v >> 16) & 0xF));
            appendWord(v);
            break;
        case 0x30:
        case 0x70:
            appendWord(opcode);
            appendWord(v);
            break;
        default:
            // Register and indirect forms, and the rotations by a count (RRCM, RRAM, RLAM,
            // RRUM), which are the word alone.
            appendWord(opcode);
            break;
        }
        return;
    }

    if (hasExtensionWord()) {
        const int32_t p = heldByteCount;
        appendWord(opcode >> 16);
        appendWord(word);
        auto mergeSource = [this, p](uint32_t v) {
            const uint32_t high = (v >> 16) & 0xF;
            bytes[p] = static_cast<unsigned char>(bytes[p] | ((high & 1) << 7));
            bytes[p + 1] = static_cast<unsigned char>(bytes[p + 1] | (high >> 1));
        };
        if (singleOperand) {
            // The operand of a single-operand instruction is its destination field: the
            // high bits of its 20-bit value go to the extension word's destination bits.
            if (source) {
                const uint32_t v = appendOperand(source, sourceRelative);
                bytes[p] = static_cast<unsigned char>(bytes[p] | ((v >> 16) & 0xF));
            }
        } else {
            if (source)
                mergeSource(appendOperand(source, sourceRelative));
            if (destination) {
                const uint32_t v = appendOperand(destination, destinationRelative);
                bytes[p] = static_cast<unsigned char>(bytes[p] | ((v >> 16) & 0xF));
            }
        }
        return;
    }

    if (opcode >= 0x20000) {
        appendWord((opcode & 0x3C00) + 1);
        appendWord(0x3C02);
        appendWord(wordBranch);
        appendWord(valueOf(source));
        return;
    }

    if (opcode >= 0x10000) {
        uint32_t inverse;
        switch (opcode & 0x3C00) {
        case 0x2000:
            inverse = 0x2400;
            break;
        case 0x2400:
            inverse = 0x2000;
            break;
        case 0x2800:
            inverse = 0x2C00;
            break;
        case 0x2C00:
            inverse = 0x2800;
            break;
        case 0x3400:
            inverse = 0x3800;
            break;
        case 0x3800:
            inverse = 0x3400;
            break;
        case wordJn:
            throw HException("JN branch out of range");
        case wordJmp:
            throw HException("JMP branch out of range (should never happen)");
        default:
            throw HException("problem in insn");
        }
        appendWord(inverse + 2);
        appendWord(wordBranch);
        appendWord(valueOf(source));
        return;
    }

    if (isJump()) {
        if (!source) {
            appendWord(opcode);
            return;
        }
        int64_t distance;
        jumpInReach(distance);
        appendWord(opcode + (static_cast<uint32_t>(static_cast<uint64_t>(distance)) & 0x3FF));
        return;
    }

    appendWord(opcode);
    if (source)
        appendOperand(source, sourceRelative);
    if (destination && !singleOperand)
        appendOperand(destination, destinationRelative);
}

void ZelkMSP430Insn::encode(ZelkWriter& writer)
{
    writePlacement(writer);
    if (!operands[0] && !operands[1]) {
        writer.writeTag(ZelkTag::nullNull);
    } else {
        if (operands[0])
            operands[0]->encode(writer);
        else
            writer.writeTag(ZelkTag::null);
        if (operands[1])
            operands[1]->encode(writer);
        else
            writer.writeTag(ZelkTag::null);
    }
    writer.writeLiteral(opcode);
    writer.writeTag(ZelkTag::insn);
    if (callWord & 0xFFFF) {
        writer.writeLiteral(callWord & 0xFFFF);
        writer.writeTag(ZelkTag::setCall);
    }
    if (heldByteCount > 0) {
        writer.writeString(
            reinterpret_cast<const char*>(bytes), static_cast<uint32_t>(heldByteCount));
        writer.writeTag(ZelkTag::setBytes);
    }
}

std::string ZelkMSP430Insn::listingText()
{
    ZelkExpr* source = operands[0];
    ZelkExpr* destination = operands[1];
    const uint32_t word = opcode & 0xFFFF;
    const uint32_t src = (word >> 8) & 15;
    const uint32_t dst = word & 15;
    std::string text = "\t";

    if (hasExtensionWord()) {
        const uint32_t extension = opcode >> 16;
        const bool al = extension & 0x40;
        const bool bw = word & 0x40;
        const char* size = al ? (bw ? ".B" : ".W") : (bw ? ".A" : ".?");
        if (word >= 0x1000 && word <= 0x17FF) {
            // The extended single-operand instructions; RRCX with the ZC bit is RRUX.
            static const char* const names[8]
                = { "RRCX", "SWPBX", "RRAX", "SXTX", "PUSHX", "???", "???", "???" };
            const uint32_t kind = (word >> 7) & 7;
            text += kind == 0 && (extension & 0x100) ? "RRUX" : names[kind];
            // SWPBX and SXTX have no byte form: their B/W bit picks the address size.
            text += kind == 1 || kind == 3 ? (al ? ".W" : ".A") : size;
            return text + sourceText((word >> 4) & 3, word & 15, source);
        }
        text += extendedNames[word >> 12];
        const bool branch = (word & 0xF0CF) == 0x4000;
        if (branch)
            text = "\tBR";
        text += size;
        text += sourceText((word >> 4) & 3, src, source);
        if (!branch)
            text += ", " + destinationText(word, destination);
        return text;
    }
    if (opcode >= 0x20000)
        return text + "LJN\t" + textOf(source);
    if (opcode >= 0x10000) {
        switch (opcode & 0x3C00) {
        case 0x2000:
            return text + "LJNZ\t" + textOf(source);
        case 0x2400:
            return text + "LJZ\t" + textOf(source);
        case 0x2800:
            return text + "LJNC\t" + textOf(source);
        case 0x2C00:
            return text + "LJC\t" + textOf(source);
        case 0x3400:
            return text + "LJGE\t" + textOf(source);
        case 0x3800:
            return text + "LJL\t" + textOf(source);
        case wordJn:
            throw HException("JN has no long equivalent");
        case wordJmp:
            throw HException("JMP should not be cross-jumping");
        default:
            throw HException("problem in insn");
        }
    }
    switch (opcode) {
    case 0x0110:
        return text + "RETA";
    case 0x4130:
        return text + "RET";
    case 0x1300:
        return text + "RETI";
    case 0xC312:
        return text + "CLRC";
    case 0xD312:
        return text + "SETC";
    case 0xC222:
        return text + "CLRN";
    case 0xD222:
        return text + "SETN";
    case 0xC322:
        return text + "CLRZ";
    case 0xD322:
        return text + "SETZ";
    case 0xC232:
        return text + "DINT";
    case 0xD232:
        return text + "EINT";
    case 0x4303:
        return text + "NOP";
    default:
        break;
    }
    if ((opcode & 0xFFF0) == 0x4130)
        return text + "POP.W\t" + reg(opcode & 15);
    if ((opcode & 0xFFF0) == 0x4170)
        return text + "POP.B\t" + reg(opcode & 15);
    const uint32_t group = opcode & 0xFF00;
    if (group >= 0x1400 && group <= 0x1700) {
        static const char* const names[4]
            = { "PUSHM.A\t#", "PUSHM.W\t#", "POPM.A\t#", "POPM.W\t#" };
        const uint32_t count = ((opcode >> 4) & 15) + 1;
        const uint32_t r = group >= 0x1600 ? ((opcode >> 4) & 15) + (opcode & 15) : opcode & 15;
        return text + names[(group - 0x1400) >> 8] + std::to_string(count) + ", " + reg(r);
    }
    if (opcode < 0x1000) {
        switch (opcode & 0xF0F0) {
        case 0x00:
            return text + "MOVA\t@" + reg(src) + ", " + reg(dst);
        case 0x10:
            return text + "MOVA\t@" + reg(src) + "+, " + reg(dst);
        case 0x20:
            return text + "MOVA\t&" + textOf(source) + ", " + reg(dst);
        case 0x30:
            return text + "MOVA\t" + textOf(source) + "(" + reg(src) + "), " + reg(dst);
        case 0x40:
        case 0x50: {
            static const char* const names[4] = { "RRCM", "RRAM", "RLAM", "RRUM" };
            return text + names[(opcode >> 8) & 3] + ((opcode & 0x10) ? ".W\t#" : ".A\t#")
                + std::to_string(((opcode >> 10) & 3) + 1) + ", " + reg(dst);
        }
        case 0x60:
            return text + "MOVA\t" + reg(src) + ", &" + textOf(destination);
        case 0x70:
            return text + "MOVA\t" + reg(src) + ", " + textOf(destination) + "(" + reg(dst) + ")";
        case 0x80:
            return text + "MOVA\t#" + textOf(source) + ", " + reg(dst);
        case 0x90:
            return text + "CMPA\t#" + textOf(source) + ", " + reg(dst);
        case 0xA0:
            return text + "ADDA\t#" + textOf(source) + ", " + reg(dst);
        case 0xB0:
            return text + "SUBA\t#" + textOf(source) + ", " + reg(dst);
        case 0xC0:
            return text + "MOVA\t" + reg(src) + ", " + reg(dst);
        case 0xD0:
            return text + "CMPA\t" + reg(src) + ", " + reg(dst);
        case 0xE0:
            return text + "ADDA\t" + reg(src) + ", " + reg(dst);
        default:
            return text + "SUBA\t" + reg(src) + ", " + reg(dst);
        }
    }
    if (opcode >= 0x4000 && opcode <= 0xFFFF) {
        text += twoOperandNames[opcode >> 12];
        const bool branch = (opcode & 0xF0CF) == 0x4000;
        if (branch)
            text = "\tBR";
        else
            text += (opcode & 0x40) ? ".B" : ".W";
        text += sourceText((opcode >> 4) & 3, src, source);
        if (!branch)
            text += ", " + destinationText(opcode, destination);
        return text;
    }
    if (opcode >= 0x1000 && opcode <= 0x17FF) {
        if ((opcode & 0xFFF0) == 0x1380)
            return text + "CALLA\t&" + textOf(source);
        if ((opcode & 0xFFF0) == 0x1390)
            return text + "CALLA\t" + textOf(source) + "(PC)";
        if ((opcode & 0xFFF0) == 0x13B0)
            return text + "CALLA\t#" + textOf(source);
        static const char* const names[16] = { "RRC.W", "RRC.B", "SWPB", "???", "RRA.W", "RRA.B",
            "SXT", "???", "PUSH.W", "PUSH.B", "CALL", "???", "RETI", "CALLA", "???", "???" };
        text += names[((opcode >> 6) - 0x40) & 15];
        return text + sourceText((opcode >> 4) & 3, dst, source);
    }
    if (isJump() && opcode <= 0xFFFF) {
        static const char* const names[8] = { "JNZ", "JZ", "JNC", "JC", "JN", "JGE", "JL", "JMP" };
        text += names[(opcode >> 10) & 7];
        if (source) {
            text += "\t" + source->text();
            ZelkValue target;
            source->evaluate(target);
            if (!target.error) {
                char buffer[24];
                std::snprintf(buffer, sizeof buffer, "\t ; = %04X",
                    static_cast<unsigned>(static_cast<uint64_t>(target.value) & 0xFFFF));
                text += buffer;
            }
        }
        return text;
    }
    return text;
}
