#include "tools/assembler/MSP430Mnemonics.h"

#include "objfmt/isa/MSP430Isa.h"

#include <deque>

namespace {

using msp430::byteBit;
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

    for (unsigned op = msp430::opMov; op <= msp430::opAnd; ++op)
        family(msp430::doubleOperandName(op), K::FormatI, msp430::doubleOperandBase(op));

    for (unsigned op = msp430::singleRrc; op <= msp430::singleCall; ++op) {
        const std::string name = msp430::singleOperationName(op);
        const uint32_t base = msp430::singleOperandBase(op);
        add(name, K::FormatII, base);
        if (msp430::singleOperationHasByteForm(op)) {
            add(name + ".W", K::FormatII, base);
            add(name + ".B", K::FormatII, base | byteBit);
        }
    }

    for (const msp430::JumpSpelling& jump : msp430::jumpSpellings)
        add(jump.name, K::FormatIII, msp430::jumpWord(jump.condition));

    // An all-ones constant (INV) is the word's; INV.B fills the byte with -1, which the word
    // constant would not fit.
    using Shape = msp430::EmulatedShape;
    for (const msp430::EmulatedForm& e : msp430::emulatedForms) {
        const uint32_t base = msp430::doubleOperandBase(e.operation);
        const bool allOnes = e.constant == -1;
        switch (e.shape) {
        case Shape::ConstantSource:
            family(e.name, K::EmulatedI, base, allOnes ? 0xFFFF : e.constant, -1, allOnes);
            break;
        case Shape::OperandTwice:
            family(e.name, K::EmulatedII, base);
            break;
        case Shape::StatusBits:
            add(e.name, K::EmulatedIII, base, e.constant);
            break;
        }
    }

    const uint32_t mov = msp430::doubleOperandBase(msp430::opMov);
    add("POP", K::Pop, mov);
    add("POP.W", K::Pop, mov);
    add("POP.B", K::Pop, mov | byteBit);
    add("BR", K::Br, mov);
    add("NOP", K::Inherent, msp430::nopWord);
    add("RET", K::Inherent, msp430::retWord);
    add("RETI", K::Inherent, msp430::retiWord);
    // CALLA's words begin where RETI's end; its parser makes them from the operand.
    add("CALLA", K::Calla, msp430::retiWord);
    add("CALLX", K::Callx, 0);
    add("RETX", K::Retx, 0);
    add("RETA", K::XInherent, msp430::retaWord);
    for (unsigned form = msp430::movaImmediate; form <= msp430::subaImmediate; ++form) {
        const uint32_t word = msp430::addressFormWord(form);
        add(msp430::addressOperationName(word), K::AddressA, word);
    }

    for (unsigned op = msp430::opMov; op <= msp430::opAnd; ++op)
        xfamily((std::string(msp430::doubleOperandName(op)) + "X").c_str(), K::X,
            msp430::doubleOperandBase(op));

    // The X forms widen an all-ones constant to 20 bits.
    for (const msp430::EmulatedForm& e : msp430::emulatedForms) {
        if (e.shape != Shape::ConstantSource)
            continue;
        xfamily((std::string(e.name) + "X").c_str(), K::XEmulatedI,
            msp430::doubleOperandBase(e.operation), e.constant == -1 ? 0xFFFFF : e.constant);
    }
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
    // operand written R3 means the register, not a symbol of that name. PC, SP and SR
    // follow the numbered names of their registers.
    static const std::vector<MSP430RegisterName> names = [] {
        static constexpr const char* numbered[3] = { "R0", "R1", "R2" };
        std::vector<MSP430RegisterName> table;
        for (int n = 0; n < 16; ++n) {
            if (n < 3)
                table.push_back({ numbered[n], n });
            table.push_back({ msp430::registerName(unsigned(n)), n });
        }
        return table;
    }();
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
