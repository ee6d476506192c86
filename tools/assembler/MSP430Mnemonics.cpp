#include "tools/assembler/MSP430Mnemonics.h"

#include <deque>

namespace {

constexpr uint32_t byteBit = 0x0040;

using K = MSP430ParserKind;

std::vector<MSP430Mnemonic> buildTable()
{
    std::vector<MSP430Mnemonic> table;
    // Spellings are kept in storage that lives as long as the table.
    static std::deque<std::string> spellings;
    auto add = [&](const std::string& spelling, K kind, uint32_t opcode, int64_t constant = 0,
                   int size = SizeNone) {
        spellings.push_back(spelling);
        table.push_back({ spellings.back().c_str(), kind, opcode, constant, size });
    };
    // Bare and ".W" take the table's opcode; ".B" adds the byte bit.
    auto family = [&](const char* name, K kind, uint32_t opcode, int64_t constant = 0,
                      int64_t byteConstant = 0, bool ownByteConstant = false) {
        add(name, kind, opcode, constant);
        add(std::string(name) + ".W", kind, opcode, constant);
        add(std::string(name) + ".B", kind, opcode | byteBit,
            ownByteConstant ? byteConstant : constant);
    };
    auto xfamily = [&](const char* name, K kind, uint32_t opcode, int64_t constant = 0) {
        add(std::string(name) + ".B", kind, opcode, constant, SizeByte);
        add(std::string(name) + ".W", kind, opcode, constant, SizeWord);
        add(name, kind, opcode, constant, SizeWord);
        add(std::string(name) + ".A", kind, opcode, constant, SizeAddress);
    };

    static const std::pair<const char*, uint32_t> formatI[] = {
        { "MOV", 0x4000 },
        { "ADD", 0x5000 },
        { "ADDC", 0x6000 },
        { "SUBC", 0x7000 },
        { "SUB", 0x8000 },
        { "CMP", 0x9000 },
        { "DADD", 0xA000 },
        { "BIT", 0xB000 },
        { "BIC", 0xC000 },
        { "BIS", 0xD000 },
        { "XOR", 0xE000 },
        { "AND", 0xF000 },
    };
    for (const auto& [name, opcode] : formatI)
        family(name, K::FormatI, opcode);

    add("RRC", K::FormatII, 0x1000);
    add("RRC.W", K::FormatII, 0x1000);
    add("RRC.B", K::FormatII, 0x1040);
    add("SWPB", K::FormatII, 0x1080);
    add("RRA", K::FormatII, 0x1100);
    add("RRA.W", K::FormatII, 0x1100);
    add("RRA.B", K::FormatII, 0x1140);
    add("SXT", K::FormatII, 0x1180);
    add("PUSH", K::FormatII, 0x1200);
    add("PUSH.W", K::FormatII, 0x1200);
    add("PUSH.B", K::FormatII, 0x1240);
    add("CALL", K::FormatII, 0x1280);

    static const std::pair<const char*, uint32_t> jumps[] = {
        { "JNE", 0x2000 },
        { "JNZ", 0x2000 },
        { "JEQ", 0x2400 },
        { "JZ", 0x2400 },
        { "JNC", 0x2800 },
        { "JLO", 0x2800 },
        { "JC", 0x2C00 },
        { "JHS", 0x2C00 },
        { "JN", 0x3000 },
        { "JGE", 0x3400 },
        { "JL", 0x3800 },
        { "JMP", 0x3C00 },
    };
    for (const auto& [name, opcode] : jumps)
        add(name, K::FormatIII, opcode);

    struct Emulated {
        const char* name;
        uint32_t opcode;
        int64_t constant;
    };
    static const Emulated emulatedI[] = {
        { "ADC", 0x6000, 0 },
        { "DADC", 0xA000, 0 },
        { "DEC", 0x8000, 1 },
        { "DECD", 0x8000, 2 },
        { "INC", 0x5000, 1 },
        { "INCD", 0x5000, 2 },
        { "SBC", 0x7000, 0 },
        { "INV", 0xE000, 0xFFFF },
        { "CLR", 0x4000, 0 },
        { "TST", 0x9000, 0 },
    };
    for (const Emulated& e : emulatedI) {
        // INV.B fills the byte with -1; the word constant would not fit it.
        const bool isInv = std::string(e.name) == "INV";
        family(e.name, K::EmulatedI, e.opcode, e.constant, -1, isInv);
    }
    family("RLA", K::EmulatedII, 0x5000);
    family("RLC", K::EmulatedII, 0x6000);

    static const Emulated emulatedIII[] = {
        { "CLRC", 0xC000, 1 },
        { "CLRZ", 0xC000, 2 },
        { "CLRN", 0xC000, 4 },
        { "DINT", 0xC000, 8 },
        { "SETC", 0xD000, 1 },
        { "SETZ", 0xD000, 2 },
        { "SETN", 0xD000, 4 },
        { "EINT", 0xD000, 8 },
    };
    for (const Emulated& e : emulatedIII)
        add(e.name, K::EmulatedIII, e.opcode, e.constant);

    add("POP", K::Pop, 0x4000);
    add("POP.W", K::Pop, 0x4000);
    add("POP.B", K::Pop, 0x4040);
    add("BR", K::Br, 0x4000);
    add("NOP", K::Inherent, 0x4303);
    add("RET", K::Inherent, 0x4130);
    add("RETI", K::Inherent, 0x1300);
    add("CALLA", K::Calla, 0x1300);
    add("CALLX", K::Callx, 0);
    add("RETX", K::Retx, 0);
    add("RETA", K::XInherent, 0x0110);
    add("MOVA", K::AddressA, 0x0080);
    add("CMPA", K::AddressA, 0x0090);
    add("ADDA", K::AddressA, 0x00A0);
    add("SUBA", K::AddressA, 0x00B0);

    static const std::pair<const char*, uint32_t> formatX[] = {
        { "MOVX", 0x4000 },
        { "ADDX", 0x5000 },
        { "ADDCX", 0x6000 },
        { "SUBCX", 0x7000 },
        { "SUBX", 0x8000 },
        { "CMPX", 0x9000 },
        { "DADDX", 0xA000 },
        { "BITX", 0xB000 },
        { "BICX", 0xC000 },
        { "BISX", 0xD000 },
        { "XORX", 0xE000 },
        { "ANDX", 0xF000 },
    };
    for (const auto& [name, opcode] : formatX)
        xfamily(name, K::X, opcode);

    static const Emulated emulatedX[] = {
        { "ADCX", 0x6000, 0 },
        { "DADCX", 0xA000, 0 },
        { "DECX", 0x8000, 1 },
        { "DECDX", 0x8000, 2 },
        { "INCX", 0x5000, 1 },
        { "INCDX", 0x5000, 2 },
        { "SBCX", 0x7000, 0 },
        { "INVX", 0xE000, 0xFFFFF },
        { "CLRX", 0x4000, 0 },
        { "TSTX", 0x9000, 0 },
    };
    for (const Emulated& e : emulatedX)
        xfamily(e.name, K::XEmulatedI, e.opcode, e.constant);
    return table;
}

} // namespace

const std::vector<MSP430Mnemonic>& msp430Mnemonics()
{
    static const std::vector<MSP430Mnemonic> table = buildTable();
    return table;
}

const std::vector<MSP430RegisterName>& msp430RegisterNames()
{
    // R3, the second constant generator, is named like every other register: an
    // operand written R3 means the register, not a symbol of that name.
    static const std::vector<MSP430RegisterName> names = {
        { "R0", 0 },
        { "PC", 0 },
        { "R1", 1 },
        { "SP", 1 },
        { "R2", 2 },
        { "SR", 2 },
        { "R3", 3 },
        { "R4", 4 },
        { "R5", 5 },
        { "R6", 6 },
        { "R7", 7 },
        { "R8", 8 },
        { "R9", 9 },
        { "R10", 10 },
        { "R11", 11 },
        { "R12", 12 },
        { "R13", 13 },
        { "R14", 14 },
        { "R15", 15 },
    };
    return names;
}

void forEachMSP430Spelling(
    const std::function<void(const std::string&, const MSP430Mnemonic&)>& enter)
{
    for (const MSP430Mnemonic& mnemonic : msp430Mnemonics()) {
        enter(mnemonic.spelling, mnemonic);
        enter(lowerCase(mnemonic.spelling), mnemonic);
    }
}
