/*
 * Decodes a byte range one instruction after another, giving each a marked text line and an
 * address entry in the block, then copies the block's lines to the caller.
 */
#include "debugger/CodeTextBlock.h"
#include "debugger/ZelkDebugger.h"
#include "debugger/ZelkOrvaneWindowHooks.h"

void disassembleRange(ZelkDebugger& debugger, uint32_t address, uint32_t length,
    const uint8_t* bytes, QStringList& lines, CodeTextBlock& block)
{
    debugger.setCodeCache(address, length, bytes);
    uint32_t remaining = length;
    while (remaining > 0) {
        int size = 0;
        bool hasTarget = false;
        uint32_t target = 0;
        const char* text = debugger.disassembleInstruction(address, size, hasTarget, target);
        // A decoder that claims no bytes would never get past the instruction.
        if (size < 1)
            size = 1;
        block.lines.append(QChar(codeLineMark) + QString::fromLatin1(text ? text : ""));
        // The size is taken after the append, so it is the new line's number counted from 1.
        block.add(int(block.lines.size()), address, uint32_t(size));
        // Stopping here keeps the unsigned remaining from wrapping: with 1 byte left and a size of
        // 2, the subtraction would give 4294967295.
        if (uint32_t(size) >= remaining)
            break;
        address += uint32_t(size);
        remaining -= uint32_t(size);
    }
    lines = block.lines;
}
