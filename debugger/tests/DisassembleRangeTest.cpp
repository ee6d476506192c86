/*
 * Checks that disassembling a range gives one line per instruction, and that the text block maps
 * each line back to its address and size.
 */
#include "debugger/CodeTextBlock.h"
#include "debugger/MSP430Debugger.h"
#include "debugger/ZelkOrvaneWindowHooks.h"

#include <gtest/gtest.h>

namespace {

TEST(DisassembleRange, OneLinePerInstruction)
{
    MSP430Debugger debugger;
    // Three one-word instructions: NOP, RET and a jump to itself.
    const uint8_t code[] = { 0x03, 0x43, 0x30, 0x41, 0xFF, 0x3F };
    CodeTextBlock block;
    QStringList lines;
    disassembleRange(debugger, 0xF000, sizeof code, code, lines, block);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines, block.lines);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i].at(0), QChar(0xA0)) << lines[i].toStdString();
        EXPECT_GT(lines[i].size(), 1);
        uint32_t start = 0;
        uint32_t size = 0;
        block.sort();
        ASSERT_TRUE(block.rangeOfLine(i + 1, start, size));
        EXPECT_EQ(start, 0xF000u + 2 * uint32_t(i));
        EXPECT_EQ(size, 2u);
    }
}

} // namespace
