#include "objfmt/ItemListing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(ItemListingTest, SectionHeadingsNameKindAndLoad)
{
    struct Case {
        uint32_t flags;
        const char* expected;
    };
    const Case cases[] = {
        { 0x80001, "CODE SECTION s [LOAD=YES]" },
        { 0x00002, "DATA SECTION s [LOAD=NO]" },
        { 0x80006, "EEPROM SECTION s [LOAD=YES]" },
        { 0x00007, "SECTION s [LOAD=NO]" },
        { 0x00010, "SECTION s [LOAD=NO]" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(sectionListingHeading(c.flags, "s"), c.expected) << std::hex << c.flags;
}

TEST(ItemListingTest, AddressesTakeTheDigitsOfTheirWidth)
{
    EXPECT_EQ(listingAddressText(0x12345678, 2), "5678  ");
    EXPECT_EQ(listingAddressText(0x12345678, 3), "345678  ");
    EXPECT_EQ(listingAddressText(0x12345678, 4), "12345678  ");
    EXPECT_EQ(listingAddressText(0xFFFFFFFF, 2), "ffff  ");
}

TEST(ItemListingTest, TabsWidenToTheNextEighthColumnOfTheLine)
{
    std::string line = "abc";
    appendExpandingTabs(line, "\tx\t\ty");
    EXPECT_EQ(line, "abc     x               y");
    std::string full = "12345678";
    appendExpandingTabs(full, "\t");
    EXPECT_EQ(full, std::string("12345678") + std::string(8, ' '));
}

} // namespace
