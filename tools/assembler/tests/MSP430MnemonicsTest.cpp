/*
 * Checks the assembler's mnemonic and register tables against fixed expectations. The raw table is
 * tested for unique upper-case spellings, while the lookups go through a map that is filled from
 * the spelling enumeration and rebuilt by each test that needs it. A parameterised suite then
 * compares parser kind, opcode, constant and size for chosen spellings in both upper and lower
 * case. Spellings that must not exist are tested through the same map.
 */
#include "tools/assembler/MSP430Mnemonics.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

// A repeated spelling overwrites the earlier entry, so a clash shows up as a map smaller than
// expected and not as an error here.
std::map<std::string, MSP430Mnemonic> handlerTable()
{
    std::map<std::string, MSP430Mnemonic> table;
    forEachMSP430Spelling([&](const std::string& spelling, const MSP430Mnemonic& m) {
        table.insert_or_assign(spelling, m);
    });
    return table;
}

TEST(MSP430Mnemonics, TableHoldsEveryUpperCaseSpellingOnce)
{
    std::set<std::string> seen;
    for (const MSP430Mnemonic& m : msp430Mnemonics()) {
        EXPECT_TRUE(seen.insert(m.spelling).second) << m.spelling;
        EXPECT_EQ(
            std::string(m.spelling).find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos);
    }
    EXPECT_EQ(seen.size(), 207u);
    // The enumeration has to give both cases of each of the 207 spellings, 414 keys in all; a
    // collision between two of them would lower the count.
    EXPECT_EQ(handlerTable().size(), 2 * 207u);
}

struct Entry {
    const char* spelling;
    MSP430ParserKind kind;
    // The basic formats carry the byte flag 0x40 in the opcode, as in MOV.B with 0x4040. The X
    // kinds leave the opcode alone and use the size: ANDX.B is 0xF000 with SizeByte.
    uint32_t opcode;
    // Compared as a signed 64-bit value, so the all-ones operand must match exactly as stored:
    // 0xFFFF for INV, -1 for INV.B and 0xFFFFF for INVX.B.
    int64_t constant;
    int size;
};

class MSP430Entries : public testing::TestWithParam<Entry> { };

TEST_P(MSP430Entries, SpellingsMapToParsers)
{
    const Entry& e = GetParam();
    const auto table = handlerTable();
    for (const std::string& spelling : { std::string(e.spelling), lowerCase(e.spelling) }) {
        auto found = table.find(spelling);
        // This has to be fatal, because the checks below dereference the iterator.
        ASSERT_NE(found, table.end()) << spelling;
        EXPECT_EQ(found->second.kind, e.kind) << spelling;
        EXPECT_EQ(found->second.opcode, e.opcode) << spelling;
        EXPECT_EQ(found->second.constant, e.constant) << spelling;
        EXPECT_EQ(found->second.sizeCode, e.size) << spelling;
    }
}

using K = MSP430ParserKind;

INSTANTIATE_TEST_SUITE_P(Cases, MSP430Entries,
    testing::Values(Entry { "MOV", K::FormatI, 0x4000, 0, 0 },
        Entry { "MOV.W", K::FormatI, 0x4000, 0, 0 }, Entry { "MOV.B", K::FormatI, 0x4040, 0, 0 },
        Entry { "AND.B", K::FormatI, 0xF040, 0, 0 }, Entry { "RRC.B", K::FormatII, 0x1040, 0, 0 },
        Entry { "CALL", K::FormatII, 0x1280, 0, 0 }, Entry { "JLO", K::FormatIII, 0x2800, 0, 0 },
        Entry { "JNC", K::FormatIII, 0x2800, 0, 0 }, Entry { "JHS", K::FormatIII, 0x2C00, 0, 0 },
        Entry { "JZ", K::FormatIII, 0x2400, 0, 0 }, Entry { "JNZ", K::FormatIII, 0x2000, 0, 0 },
        Entry { "JMP", K::FormatIII, 0x3C00, 0, 0 },
        Entry { "INV", K::EmulatedI, 0xE000, 0xFFFF, 0 },
        Entry { "INV.B", K::EmulatedI, 0xE040, -1, 0 },
        Entry { "DECD.B", K::EmulatedI, 0x8040, 2, 0 },
        Entry { "TST.W", K::EmulatedI, 0x9000, 0, 0 },
        Entry { "RLC.B", K::EmulatedII, 0x6040, 0, 0 },
        Entry { "DINT", K::EmulatedIII, 0xC000, 8, 0 },
        Entry { "EINT", K::EmulatedIII, 0xD000, 8, 0 }, Entry { "POP.B", K::Pop, 0x4040, 0, 0 },
        Entry { "BR", K::Br, 0x4000, 0, 0 }, Entry { "NOP", K::Inherent, 0x4303, 0, 0 },
        Entry { "RETI", K::Inherent, 0x1300, 0, 0 }, Entry { "RETA", K::XInherent, 0x0110, 0, 0 },
        Entry { "SUBA", K::AddressA, 0x00B0, 0, 0 }, Entry { "CALLX", K::Callx, 0, 0, 0 },
        Entry { "MOVX.A", K::X, 0x4000, 0, SizeAddress },
        Entry { "MOVX", K::X, 0x4000, 0, SizeWord }, Entry { "ANDX.B", K::X, 0xF000, 0, SizeByte },
        Entry { "DADCX.B", K::XEmulatedI, 0xA000, 0, SizeByte },
        Entry { "CLRX.A", K::XEmulatedI, 0x4000, 0, SizeAddress },
        Entry { "INVX.B", K::XEmulatedI, 0xE000, 0xFFFFF, SizeByte }));

// Only wholly upper-case or wholly lower-case spellings count, and instructions without a size
// choice take no suffix.
TEST(MSP430Mnemonics, MixedCaseAndMissingFormsAreNotSpellings)
{
    const auto table = handlerTable();
    for (const char* absent :
        { "Mov", "mOV.b", "SWPB.W", "SWPB.B", "SXT.B", "CALL.W", "CALL.B", "JMP.W", "MOVA.B" })
        EXPECT_EQ(table.count(absent), 0u) << absent;
}

TEST(MSP430Mnemonics, RegisterNames)
{
    std::map<std::string, int> names;
    for (const MSP430RegisterName& r : msp430RegisterNames()) {
        names[r.name] = r.number;
        names[lowerCase(r.name)] = r.number;
    }
    EXPECT_EQ(names.at("PC"), 0);
    EXPECT_EQ(names.at("sp"), 1);
    EXPECT_EQ(names.at("SR"), 2);
    EXPECT_EQ(names.at("R3"), 3);
    EXPECT_EQ(names.at("r3"), 3);
    EXPECT_EQ(names.at("r15"), 15);
    // Both cases of 19 distinct names make 38 keys.
    EXPECT_EQ(names.size(), 38u);
    EXPECT_EQ(names.count("CG"), 0u);
}

} // namespace
