/*
 * Checks a register set without a target behind it: names and the lookup back to an index,
 * register sizes in both widths, the mask of changed registers, and what a copy keeps. Values are
 * set and read through the base interface or the concrete class, while the mask is read from the
 * concrete class.
 */
#include "target/interfaces/MSP430Registers.h"

#include <gtest/gtest.h>

TEST(MSP430RegistersTest, NamesAndIndexes)
{
    const MSP430Registers registers(false);
    const TargetRegisterInterface& set = registers;
    ASSERT_EQ(set.count(), 16);
    const char* const names[] = { "PC", "SP", "SR", "R3", "R4", "R5", "R6", "R7", "R8", "R9", "R10",
        "R11", "R12", "R13", "R14", "R15" };
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(set.name(i), QLatin1String(names[i]));
        EXPECT_EQ(set.indexOfName(QLatin1String(names[i])), i);
    }
    EXPECT_TRUE(set.name(16).isNull());
    EXPECT_TRUE(set.name(-1).isNull());

    // Case is ignored and R0 to R2 work as second names, but a leading zero, a trailing letter or
    // an index past 15 gives -1.
    const std::pair<const char*, int> lookups[]
        = { { "pc", 0 }, { "PC", 0 }, { "R0", 0 }, { "r1", 1 }, { "sp", 1 }, { "sr", 2 },
              { "r2", 2 }, { "r15", 15 }, { "R16", -1 }, { "", -1 }, { "R03", -1 }, { "PCX", -1 } };
    for (const auto& [name, index] : lookups)
        EXPECT_EQ(set.indexOfName(QLatin1String(name)), index) << name;
}

TEST(MSP430RegistersTest, SizesFollowTheWidth)
{
    const MSP430Registers narrow(false);
    const MSP430Registers wide(true);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(narrow.sizeOf(i), 2) << i;
        // SR, at index 2, stays two bytes in the wide set.
        EXPECT_EQ(wide.sizeOf(i), i == 2 ? 2 : 3) << i;
    }
    EXPECT_FALSE(narrow.isReadOnly());
}

TEST(MSP430RegistersTest, ChangedMaskAndValues)
{
    MSP430Registers registers(false);
    TargetRegisterInterface& set = registers;
    EXPECT_EQ(registers.changedMask(), 0u);
    set.setValue(4, 0x1234);
    set.setPC(0xF000);
    // Bit n stands for register n: 0x11 is PC and R4.
    EXPECT_EQ(registers.changedMask(), 0x11u);
    EXPECT_EQ(set.value(4), 0x1234u);
    EXPECT_EQ(set.pc(), 0xF000u);
    set.setValue(1, 0x0A00);
    EXPECT_EQ(set.sp(), 0x0A00u);
    EXPECT_EQ(registers.changedMask(), 0x13u);
}

TEST(MSP430RegistersTest, CopyMakesThePCEvenAndMarksNothing)
{
    MSP430Registers source(true);
    for (int i = 0; i < 16; ++i)
        source.setValue(i, 0x10000u + uint32_t(i) * 3);
    source.setPC(0xF001);
    const MSP430Registers copy(source);
    EXPECT_TRUE(copy.isMSP430X());
    EXPECT_EQ(copy.value(0), 0xF000u);
    for (int i = 1; i < 16; ++i)
        EXPECT_EQ(copy.value(i), source.value(i)) << i;
    // The source's registers were all written, so a mask carried over would show here.
    EXPECT_EQ(copy.changedMask(), 0u);
}
