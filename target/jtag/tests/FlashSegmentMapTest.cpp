#include "target/jtag/FlashSegmentMap.h"

#include <gtest/gtest.h>

TEST(FlashSegmentMap, MarksEachTouchedSegmentOnce)
{
    FlashSegmentMap main(0x1200, 512, 119);
    struct Step {
        uint32_t address, length, expected;
    };
    for (const Step s : { Step { 0x1200, 1, 1 }, Step { 0x1200, 1, 0 }, Step { 0x13FF, 2, 1 },
             Step { 0x1100, 0x100, 0 }, Step { 0x1100, 0x101, 0 }, Step { 0x5000, 0, 0 } })
        EXPECT_EQ(main.markRange(s.address, s.length), s.expected) << std::hex << s.address;

    FlashSegmentMap whole(0x1200, 512, 119);
    EXPECT_EQ(whole.markRange(0x1200, 0xEE00), 119u);
    EXPECT_EQ(whole.markRange(0x1200, 0xEE00), 0u);
    EXPECT_EQ(whole.markRange(0x8000, 3), 0u);

    FlashSegmentMap info(0x1000, 64, 4);
    EXPECT_EQ(info.markRange(0x1000, 0x100), 4u);
    FlashSegmentMap straddle(0x1000, 64, 4);
    EXPECT_EQ(straddle.markRange(0x103F, 2), 2u);

    FlashSegmentMap ninth(0x1200, 512, 119);
    EXPECT_EQ(ninth.markRange(0x1200 + 9 * 512, 512), 1u);
    for (size_t i = 0; i < ninth.bitBytes().size(); ++i)
        EXPECT_EQ(ninth.bitBytes()[i], i == 1 ? 0x02 : 0x00) << i;
    EXPECT_EQ(FlashSegmentMap(0, 512, 0).markRange(0, 100), 0u);
}

TEST(FlashSegmentMap, ClockModuleNamesFallback)
{
    for (int32_t id : { 0, 0xF149, -1 }) {
        const char* const* table = nullptr;
        EXPECT_EQ(ccGetModuleNamesFallback(id, &table), 0);
        ASSERT_NE(table, nullptr);
        EXPECT_STREQ(table[1], "MCLK (Pin)");
        EXPECT_STREQ(table[15], "Watchdog Timer");
        EXPECT_STREQ(table[0], "");
        EXPECT_STREQ(table[31], "");
    }
}
