/*
 * Keeps a bit per flash segment so that overlapping requests count each segment once, and supplies
 * a fixed table of clock module names through a function shaped like the library's own.
 */
#include "target/jtag/FlashSegmentMap.h"

FlashSegmentMap::FlashSegmentMap(uint32_t base_, uint32_t segmentSize_, uint32_t segmentCount_)
    : bits(segmentCount_ / 8 + 1, 0)
    , base(base_)
    , segmentSize(segmentSize_)
    , segmentCount(segmentCount_)
{
}

uint32_t FlashSegmentMap::markRange(uint32_t address, uint32_t length)
{
    // A length of 0 would put the inclusive end before the address.
    if (length == 0 || segmentCount == 0)
        return 0;
    const uint32_t end = address + length - 1;
    uint32_t marked = 0;
    for (uint32_t i = 0; i < segmentCount; ++i) {
        const uint32_t s = base + i * segmentSize;
        const uint32_t e = s + segmentSize - 1;
        // The last two tests catch segments lying wholly inside the range. With base 0x1000 and
        // 512-byte segments, address 0x11F0 and length 0x20 touch segments 0 and 1 and answer 2; a
        // repeat answers 0.
        const bool touched = (s <= address && address <= e) || (s <= end && end <= e)
            || (address <= s && s <= end) || (address <= e && e <= end);
        if (touched && !isMarked(i)) {
            bits[i / 8] = uint8_t(bits[i / 8] | 1u << (i % 8));
            ++marked;
        }
    }
    return marked;
}

bool FlashSegmentMap::isMarked(uint32_t segment) const
{
    // The bound is tested first, so an index past the end answers false without reading bits.
    return segment < segmentCount && (bits[segment / 8] >> (segment % 8) & 1);
}

// Module m of the table sits at entry 15 - m (below 16) or 47 - m.
const char* const defaultClockModuleNames[32]
    = { "", "MCLK (Pin)", "SMCLK (Pin)", "ACLK (Pin)", "ADC12", "Flash Control", "USART1", "USART0",
          "", "", "LCD Frequency", "Basic Timer", "", "TimerB", "TimerA", "Watchdog Timer", "", "",
          "", "", "", "", "", "", "", "", "", "", "", "", "", "" };

// The device number is ignored; the same table serves them all.
int32_t ccGetModuleNamesFallback(int32_t, const char* const** table)
{
    *table = defaultClockModuleNames;
    return 0;
}
