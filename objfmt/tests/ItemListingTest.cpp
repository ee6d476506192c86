/*
 * Pins down three text helpers for listings: section headings, address text and tab expansion.
 */
#include "objfmt/ItemListing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>

namespace {

TEST(ItemListingTest, SectionHeadingsNameKindAndLoad)
{
    struct Case {
        uint32_t flags;
        const char* expected;
    };
    // Low values 1, 2 and 6 name a kind; 7, and 0x10 with its low bits clear, give a plain
    // SECTION. LOAD=YES goes with 0x80000.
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

// An address takes at least the digits of its width, and every digit it has: an address
// above 64 KiB is never shown as one below.
TEST(ItemListingTest, AddressesTakeTheDigitsOfTheirWidth)
{
    // The width counts bytes, at two digits each: 0x4400 at width 4 is padded to 00004400.
    const std::tuple<uint32_t, int, const char*> cases[] = {
        { 0x4400, 2, "4400  " },
        { 0x0200, 2, "0200  " },
        { 0xFFFF, 2, "ffff  " },
        { 0x10000, 2, "10000  " },
        { 0x12340, 2, "12340  " },
        { 0xFFFFF, 2, "fffff  " },
        { 0x12345678, 3, "12345678  " },
        { 0x345678, 3, "345678  " },
        { 0x12345678, 4, "12345678  " },
        { 0x4400, 4, "00004400  " },
    };
    for (const auto& [address, width, text] : cases)
        EXPECT_EQ(listingAddressText(address, width), text) << std::hex << address;
}

TEST(ItemListingTest, TabsWidenToTheNextEighthColumnOfTheLine)
{
    // The text ends at column 3, so the first tab adds five spaces. The x ends at column 9, and
    // two tabs lead to 16, then 24.
    std::string line = "abc";
    appendExpandingTabs(line, "\tx\t\ty");
    EXPECT_EQ(line, "abc     x               y");
    // At column 8 a tab still adds eight spaces.
    std::string full = "12345678";
    appendExpandingTabs(full, "\t");
    EXPECT_EQ(full, std::string("12345678") + std::string(8, ' '));
}

} // namespace
