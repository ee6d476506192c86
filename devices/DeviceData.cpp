#include "devices/DeviceData.h"

#include <cstddef>

namespace partlyn {

namespace {

constexpr int16_t any = -1;

} // namespace

// Rows are tried in this order and the first match wins, so a row with an exact
// word comes before a row of the same family that accepts any value there.
// Match words: identification bytes 0, 1, 2, 3, 8, 9, 13, fuse value, fuse mask.
const DeviceRow deviceRows[] = {
    { { 0, any, any, any, any, any, any, any, any }, 0, "Device_unknown" },
    { { 241, 18, 0, 67, 0, 8, any, any, any }, 1, "Prototype_MSP430F11x1" },
    { { 241, 18, 16, 64, 0, 0, any, any, any }, 2, "MSP430F11x1" },
    { { 241, 73, any, any, any, any, any, 5, 15 }, 3, "MSP430F133" },
    { { 241, 73, any, any, any, any, any, 4, 15 }, 4, "MSP430F135" },
    { { 241, 73, any, any, any, any, any, 2, 15 }, 5, "MSP430F147" },
    { { 241, 73, any, any, any, any, any, 1, 15 }, 6, "MSP430F148" },
    { { 241, 73, any, any, any, any, any, 0, 15 }, 7, "MSP430F149" },
    { { 244, 19, 0, any, any, any, any, any, any }, 8, "Preliminary_MSP430F413" },
    { { 244, 19, any, any, any, any, any, any, any }, 9, "MSP430F41x" },
    { { 241, 18, any, 64, any, any, any, any, any }, 10, "MSP430F11x1A" },
    { { 241, 35, any, any, any, any, any, any, any }, 11, "MSP430F12x" },
    { { 244, 55, any, any, any, any, any, any, any }, 12, "MSP430F43x" },
    { { 244, 73, any, any, any, any, 0, 1, 15 }, 12, "MSP430F43x" },
    { { 244, 73, any, any, any, any, 0, 0, 15 }, 13, "MSP430F44x" },
    { { 18, 50, 0, any, any, any, any, any, any }, 14, "Preliminary_MSP430F12x2" },
    { { 17, 50, any, any, any, any, any, any, any }, 15, "MSP430F11x2" },
    { { 18, 50, any, any, any, any, any, any, any }, 16, "MSP430F12x2/F11x2" },
    { { 241, 105, 0, any, any, any, any, any, any }, 17, "Preliminary_MSP430F16x" },
    { { 244, 39, 0, any, any, any, 69, 2, 31 }, 18, "MSP430FE423_P" },
    { { 244, 39, 0, any, any, any, 69, 1, 31 }, 19, "MSP430FE425_P" },
    { { 244, 39, 0, any, any, any, 69, 0, 31 }, 20, "MSP430FE427_P" },
    { { 244, 39, 16, any, any, any, 69, 2, 31 }, 18, "MSP430FE423_N" },
    { { 244, 39, 16, any, any, any, 69, 1, 31 }, 19, "MSP430FE425_N" },
    { { 244, 39, 16, any, any, any, 69, 0, 31 }, 20, "MSP430FE427_N" },
    { { 244, 39, any, any, any, any, 69, 2, 31 }, 18, "MSP430FE423" },
    { { 244, 39, any, any, any, any, 69, 1, 31 }, 19, "MSP430FE425" },
    { { 244, 39, any, any, any, any, 69, 0, 31 }, 20, "MSP430FE427" },
    { { 244, 39, any, any, any, any, 0, 2, 31 }, 21, "MSP430F423" },
    { { 244, 39, any, any, any, any, 0, 1, 31 }, 22, "MSP430F425" },
    { { 244, 39, any, any, any, any, 0, 0, 31 }, 23, "MSP430F427" },
    { { 244, 39, any, any, any, any, 87, any, any }, 24, "MSP430FW42x/F41x" },
    { { 244, 39, any, any, any, any, 48, 2, 31 }, 25, "MSP430F4230" },
    { { 244, 39, any, any, any, any, 48, 1, 31 }, 26, "MSP430F4250" },
    { { 244, 39, any, any, any, any, 48, any, any }, 27, "MSP430F42x0" },
    { { 241, 105, any, any, any, any, any, 6, 15 }, 28, "MSP430F155" },
    { { 241, 105, any, any, any, any, any, 5, 15 }, 29, "MSP430F156" },
    { { 241, 105, any, any, any, any, any, 4, 15 }, 30, "MSP430F157" },
    { { 241, 105, any, any, any, any, any, 2, 15 }, 31, "MSP430F167" },
    { { 241, 105, any, any, any, any, any, 1, 15 }, 32, "MSP430F168" },
    { { 241, 105, any, any, any, any, any, 0, 15 }, 33, "MSP430F169" },
    { { 241, 108, any, any, any, any, any, 2, 15 }, 34, "MSP430F1610" },
    { { 241, 108, any, any, any, any, any, 0, 15 }, 35, "MSP430F1611" },
    { { 241, 108, any, any, any, any, any, 1, 15 }, 36, "MSP430F1612" },
    // Any other F15x/F16x fuse setting is taken for the largest part of the family.
    { { 241, 105, any, any, any, any, any, any, any }, 33, "MSP430F169" },
    { { 244, 57, any, any, any, any, any, any, any }, 37, "MSP430FG43x" },
    { { 246, 111, any, any, any, any, any, 1, 7 }, 38, "MSP430FG4619" },
    { { 242, 19, any, any, any, any, 1, any, any }, 39, "MSP430F21x1" },
    { { 175, 19, 144, any, any, any, any, any, any }, 40, "TMS430FCAS001" },
    { { 175, 19, 146, any, any, any, any, any, any }, 41, "TMS430FCAS003" },
    { { 175, 16, any, any, any, any, any, any, any }, 42, "TMS430ROMSHUTTLE" },
    { { 175, 238, any, any, any, any, any, any, any }, 43, "TMS430EMU" },
    { { 242, 1, any, any, any, any, 3, any, any }, 44, "MSP430F20x3" },
    { { 242, 1, any, any, any, any, 2, any, any }, 45, "MSP430F20x2" },
    { { 242, 1, any, any, any, any, 1, any, any }, 46, "MSP430F20x1" },
    { { 242, 39, any, any, any, any, 4, 2, 3 }, 47, "MSP430F2234" },
    { { 242, 39, any, any, any, any, 4, 1, 3 }, 48, "MSP430F2254" },
    { { 242, 39, any, any, any, any, 4, 0, 3 }, 49, "MSP430F2274" },
    { { 246, 111, any, any, any, any, any, any, any }, 50, "MSP430FG4618" },
    { { 242, 55, any, any, any, any, any, 2, 3 }, 51, "MSP430F2330" },
    { { 242, 55, any, any, any, any, any, 1, 3 }, 52, "MSP430F2350" },
    { { 242, 55, any, any, any, any, any, 0, 3 }, 53, "MSP430F2370" },
    { { 242, 39, any, any, any, any, 2, 2, 3 }, 54, "MSP430F2232" },
    { { 242, 39, any, any, any, any, 2, 1, 3 }, 55, "MSP430F2252" },
    { { 242, 39, any, any, any, any, 2, 0, 3 }, 56, "MSP430F2272" },
    { { 242, 111, any, any, any, any, any, 0, 7 }, 57, "MSP430F2619" },
    { { 242, 111, any, any, any, any, any, 1, 7 }, 58, "MSP430F2618" },
    { { 242, 111, any, any, any, any, any, 2, 7 }, 59, "MSP430F2419" },
    { { 242, 111, any, any, any, any, any, 3, 7 }, 60, "MSP430F2418" },
    { { 66, 122, any, any, any, any, 69, 2, 31 }, 61, "MSP430FE423A" },
    { { 66, 122, any, any, any, any, 69, 1, 31 }, 62, "MSP430FE425A" },
    { { 66, 122, any, any, any, any, 69, 0, 31 }, 63, "MSP430FE427A" },
    { { 66, 122, any, any, any, any, 0, 2, 31 }, 64, "MSP430F423A" },
    { { 66, 122, any, any, any, any, 0, 1, 31 }, 65, "MSP430F425A" },
    { { 66, 122, any, any, any, any, 0, 0, 31 }, 66, "MSP430F427A" },
    { { 244, 121, any, any, any, any, any, 3, 7 }, 67, "MSP430F4783" },
    { { 244, 121, any, any, any, any, any, 2, 7 }, 68, "MSP430F4784" },
    { { 244, 121, any, any, any, any, any, 1, 7 }, 69, "MSP430F4793" },
    { { 244, 121, any, any, any, any, any, 0, 7 }, 70, "MSP430F4794" },
    { { 242, 73, any, any, any, any, any, 0, 15 }, 71, "MSP430F249" },
    { { 242, 73, any, any, any, any, any, 1, 15 }, 72, "MSP430F248" },
    { { 242, 73, any, any, any, any, any, 2, 15 }, 73, "MSP430F247" },
    { { 242, 73, any, any, any, any, any, 3, 15 }, 74, "MSP430F235" },
    { { 242, 73, any, any, any, any, any, 4, 15 }, 75, "MSP430F2491" },
    { { 242, 73, any, any, any, any, any, 5, 15 }, 76, "MSP430F2481" },
    { { 242, 73, any, any, any, any, any, 6, 15 }, 77, "MSP430F2471" },
    { { 242, 73, any, any, any, any, any, 7, 15 }, 78, "MSP430F233" },
    { { 242, 73, any, any, any, any, any, 8, 15 }, 79, "MSP430F2410" },
    { { 242, 19, any, any, any, any, 2, 0, 3 }, 80, "MSP430F2132" },
    { { 242, 19, any, any, any, any, 2, 1, 3 }, 81, "MSP430F2122" },
    { { 242, 19, any, any, any, any, 2, 2, 3 }, 82, "MSP430F2112" },
    { { 0, any, any, any, any, any, any, any, any }, 83, "End_of_devices" },
};

const uint16_t deviceRowCount = sizeof deviceRows / sizeof deviceRows[0];
static_assert(sizeof deviceRows / sizeof deviceRows[0] == 92);

// Main flash (vectors included), information memory and its segment size, RAM and
// a second RAM block. On devices whose RAM extends above the information memory,
// the first block is the low RAM window at 0x0200 and the second the full RAM.
// A family record covers the family's largest member.
const MemoryRecord memoryRecords[] = {
    { 0x0000, 0x00000, 0x0000, 0x0000, 0, 0x0000, 0x0000, 0x0000, 0x0000 }, // 0: none
    { 0xF000, 0x0FFFF, 0x1000, 0x10FF, 128, 0x0200, 0x02FF, 0x0000, 0x0000 }, // 1: F11x1
    { 0xE000, 0x0FFFF, 0x1000, 0x10FF, 128, 0x0200, 0x02FF, 0x0000, 0x0000 }, // 2: F133, F41x, F423
    { 0xC000, 0x0FFFF, 0x1000, 0x10FF, 128, 0x0200, 0x03FF, 0x0000, 0x0000 }, // 3: F135, F425
    { 0x8000, 0x0FFFF, 0x1000, 0x10FF, 128, 0x0200, 0x05FF, 0x0000, 0x0000 }, // 4: F147, F427
    { 0x4000, 0x0FFFF, 0x1000, 0x10FF, 128, 0x0200, 0x09FF, 0x0000, 0x0000 }, // 5: F148
    { 0xE000, 0x0FFFF, 0x1000, 0x10FF, 128, 0x0200, 0x02FF, 0x0000, 0x0000 }, // 6: F12x
    { 0xE000, 0x0FFFF, 0x1000, 0x10FF, 128, 0x0200, 0x02FF, 0x0000, 0x0000 }, // 7: F11x2/F12x2
    { 0xE000, 0x0FFFF, 0x1000, 0x10FF, 128, 0x0200, 0x02FF, 0x0000, 0x0000 }, // 8: FE423
    { 0xC000, 0x0FFFF, 0x1000, 0x10FF, 128, 0x0200, 0x03FF, 0x0000, 0x0000 }, // 9: FE425
    { 0x8000, 0x0FFFF, 0x1000, 0x10FF, 128, 0x0200, 0x05FF, 0x0000, 0x0000 }, // 10: FE427
    { 0x1100, 0x0FFFF, 0x1000, 0x10FF, 128, 0x0200, 0x09FF, 0x0000, 0x0000 }, // 11: F149, F169
    { 0xC000, 0x0FFFF, 0x1000, 0x10FF, 128, 0x0200, 0x02FF, 0x0000, 0x0000 }, // 12: F4250
    { 0x4000, 0x0FFFF, 0x1000, 0x10FF, 128, 0x0200, 0x09FF, 0x1100, 0x38FF }, // 13: F1611
    { 0x8000, 0x0FFFF, 0x1000, 0x10FF, 128, 0x0200, 0x02FF, 0x0000, 0x0000 }, // 14: F42x0
    { 0xA000, 0x0FFFF, 0x1000, 0x10FF, 128, 0x0200, 0x05FF, 0x0000, 0x0000 }, // 15: F156
    { 0x8000, 0x0FFFF, 0x1000, 0x10FF, 128, 0x0200, 0x05FF, 0x0000, 0x0000 }, // 16: F157, F167
    { 0x3100, 0x1FFFF, 0x1000, 0x10FF, 128, 0x0200, 0x09FF, 0x1100, 0x30FF }, // 17: FG4618
    { 0x4000, 0x0FFFF, 0x1000, 0x10FF, 128, 0x0200, 0x09FF, 0x0000, 0x0000 }, // 18: F168
    { 0x1000, 0x0FFFF, 0x1000, 0x107F, 128, 0x0500, 0x0CFF, 0x0000, 0x0000 }, // 19: TMS430
    { 0x8000, 0x0FFFF, 0x1000, 0x10FF, 128, 0x0200, 0x09FF, 0x1100, 0x24FF }, // 20: F1610
    { 0x2500, 0x0FFFF, 0x1000, 0x10FF, 128, 0x0200, 0x09FF, 0x1100, 0x24FF }, // 21: F1612
    { 0x2100, 0x1FFFF, 0x1000, 0x10FF, 128, 0x0200, 0x09FF, 0x1100, 0x20FF }, // 22: FG4619
    { 0xE000, 0x0FFFF, 0x1000, 0x10FF, 64, 0x0200, 0x02FF, 0x0000, 0x0000 }, // 23: F21x1
    { 0xF800, 0x0FFFF, 0x1000, 0x10FF, 64, 0x0200, 0x027F, 0x0000, 0x0000 }, // 24: F20xx
    { 0x1000, 0x0FFFF, 0x1000, 0x107F, 128, 0x0200, 0x09FF, 0x0000, 0x0000 }, // 25: FCAS003
    { 0x1000, 0x0FFFF, 0x1000, 0x10FF, 128, 0x0200, 0x09FF, 0x0000, 0x0000 }, // 26: ROM shuttle
    { 0xE000, 0x0FFFF, 0x1000, 0x10FF, 64, 0x0200, 0x03FF, 0x0000, 0x0000 }, // 27: F2232, F2132
    { 0xC000, 0x0FFFF, 0x1000, 0x10FF, 64, 0x0200, 0x03FF, 0x0000, 0x0000 }, // 28: F2252
    { 0x8000, 0x0FFFF, 0x1000, 0x10FF, 64, 0x0200, 0x05FF, 0x0000, 0x0000 }, // 29: F2272
    { 0xE000, 0x0FFFF, 0x1000, 0x10FF, 64, 0x0200, 0x05FF, 0x0000, 0x0000 }, // 30: F2330, F233
    { 0xC000, 0x0FFFF, 0x1000, 0x10FF, 64, 0x0200, 0x09FF, 0x0000, 0x0000 }, // 31: F2350, F235
    { 0x8000, 0x0FFFF, 0x1000, 0x10FF, 64, 0x0200, 0x09FF, 0x0000, 0x0000 }, // 32: F2370
    { 0x3100, 0x1FFFF, 0x1000, 0x10FF, 64, 0x0200, 0x09FF, 0x1100, 0x30FF }, // 33: F2618, F2418
    { 0x4000, 0x0FFFF, 0x1000, 0x10FF, 64, 0x0200, 0x09FF, 0x0000, 0x0000 }, // 34: F478x
    { 0x1100, 0x0FFFF, 0x1000, 0x10FF, 64, 0x0200, 0x0BFF, 0x0000, 0x0000 }, // 35: F479x
    { 0x1100, 0x0FFFF, 0x1000, 0x10FF, 64, 0x0200, 0x09FF, 0x0000, 0x0000 }, // 36: F249
    { 0x4000, 0x0FFFF, 0x1000, 0x10FF, 64, 0x0200, 0x09FF, 0x1100, 0x20FF }, // 37: F248
    { 0x8000, 0x0FFFF, 0x1000, 0x10FF, 64, 0x0200, 0x09FF, 0x1100, 0x20FF }, // 38: F247
    { 0x2100, 0x1FFFF, 0x1000, 0x10FF, 64, 0x0200, 0x09FF, 0x1100, 0x20FF }, // 39: F2619, F2419
    { 0x2100, 0x0FFFF, 0x1000, 0x10FF, 64, 0x0200, 0x09FF, 0x1100, 0x20FF }, // 40: F2410
    { 0xF000, 0x0FFFF, 0x1000, 0x10FF, 64, 0x0200, 0x03FF, 0x0000, 0x0000 }, // 41: F2122
    { 0xF800, 0x0FFFF, 0x1000, 0x10FF, 64, 0x0200, 0x02FF, 0x0000, 0x0000 }, // 42: F2112
};

const int memoryRecordCount = sizeof memoryRecords / sizeof memoryRecords[0];
static_assert(sizeof memoryRecords / sizeof memoryRecords[0] == 43);

// memory record, breakpoints, emulation level, clock-control level,
// options 1, 2, 4, 8, MSP430X
const ParameterSet parameterSets[] = {
    { 0, 2, 0, 0, 1, 1, 1, 0, 0 }, // 0: Device_unknown
    { 1, 2, 0, 0, 0, 1, 0, 0, 0 }, // 1: Prototype_MSP430F11x1
    { 1, 2, 1, 0, 0, 0, 0, 0, 0 }, // 2: MSP430F11x1
    { 2, 3, 2, 0, 0, 0, 0, 0, 0 }, // 3: MSP430F133
    { 3, 3, 2, 0, 0, 0, 0, 0, 0 }, // 4: MSP430F135
    { 4, 3, 2, 0, 0, 0, 0, 0, 0 }, // 5: MSP430F147
    { 5, 3, 2, 0, 0, 0, 0, 0, 0 }, // 6: MSP430F148
    { 11, 3, 2, 0, 0, 0, 0, 0, 0 }, // 7: MSP430F149
    { 2, 2, 1, 1, 1, 0, 0, 1, 0 }, // 8: Preliminary_MSP430F413
    { 2, 2, 1, 1, 1, 0, 0, 1, 0 }, // 9: MSP430F41x
    { 1, 2, 1, 0, 0, 0, 0, 0, 0 }, // 10: MSP430F11x1A
    { 6, 2, 1, 0, 1, 0, 0, 0, 0 }, // 11: MSP430F12x
    { 11, 8, 3, 2, 0, 0, 1, 0, 0 }, // 12: MSP430F43x
    { 11, 8, 3, 2, 0, 0, 1, 0, 0 }, // 13: MSP430F44x
    { 7, 2, 1, 0, 0, 0, 0, 0, 0 }, // 14: Preliminary_MSP430F12x2
    { 7, 2, 1, 0, 0, 0, 0, 0, 0 }, // 15: MSP430F11x2
    { 7, 2, 1, 0, 0, 0, 0, 0, 0 }, // 16: MSP430F12x2/F11x2
    { 11, 3, 2, 0, 0, 0, 0, 0, 0 }, // 17: Preliminary_MSP430F16x
    { 8, 2, 1, 1, 0, 0, 1, 0, 0 }, // 18: MSP430FE423
    { 9, 2, 1, 1, 0, 0, 1, 0, 0 }, // 19: MSP430FE425
    { 10, 2, 1, 1, 0, 0, 1, 0, 0 }, // 20: MSP430FE427
    { 2, 2, 1, 1, 0, 0, 1, 0, 0 }, // 21: MSP430F423
    { 3, 2, 1, 1, 0, 0, 1, 0, 0 }, // 22: MSP430F425
    { 4, 2, 1, 1, 0, 0, 1, 0, 0 }, // 23: MSP430F427
    { 4, 2, 1, 1, 0, 0, 0, 1, 0 }, // 24: MSP430FW42x/F41x
    { 2, 2, 1, 1, 0, 0, 1, 1, 0 }, // 25: MSP430F4230
    { 12, 2, 1, 1, 0, 0, 1, 1, 0 }, // 26: MSP430F4250
    { 14, 2, 1, 1, 0, 0, 1, 1, 0 }, // 27: MSP430F42x0
    { 3, 8, 3, 2, 0, 0, 0, 0, 0 }, // 28: MSP430F155
    { 15, 8, 3, 2, 0, 0, 0, 0, 0 }, // 29: MSP430F156
    { 16, 8, 3, 2, 0, 0, 0, 0, 0 }, // 30: MSP430F157
    { 16, 8, 3, 2, 0, 0, 0, 0, 0 }, // 31: MSP430F167
    { 18, 8, 3, 2, 0, 0, 0, 0, 0 }, // 32: MSP430F168
    { 11, 8, 3, 2, 0, 0, 0, 0, 0 }, // 33: MSP430F169
    { 20, 8, 3, 2, 0, 0, 0, 0, 0 }, // 34: MSP430F1610
    { 13, 8, 3, 2, 0, 0, 0, 0, 0 }, // 35: MSP430F1611
    { 21, 8, 3, 2, 0, 0, 0, 0, 0 }, // 36: MSP430F1612
    { 11, 2, 1, 2, 0, 0, 0, 0, 0 }, // 37: MSP430FG43x
    { 22, 8, 3, 2, 0, 0, 0, 0, 1 }, // 38: MSP430FG4619
    { 23, 2, 1, 1, 0, 0, 0, 0, 0 }, // 39: MSP430F21x1
    { 19, 8, 3, 2, 0, 0, 0, 0, 0 }, // 40: TMS430FCAS001
    { 25, 0, 0, 0, 0, 0, 0, 0, 0 }, // 41: TMS430FCAS003
    { 26, 0, 0, 0, 0, 0, 0, 0, 0 }, // 42: TMS430ROMSHUTTLE
    { 19, 8, 3, 2, 0, 0, 0, 0, 0 }, // 43: TMS430EMU
    { 24, 2, 1, 1, 0, 0, 0, 0, 0 }, // 44: MSP430F20x3
    { 24, 2, 1, 1, 0, 0, 0, 0, 0 }, // 45: MSP430F20x2
    { 24, 2, 1, 1, 0, 0, 0, 0, 0 }, // 46: MSP430F20x1
    { 27, 2, 1, 1, 0, 0, 0, 0, 0 }, // 47: MSP430F2234
    { 28, 2, 1, 1, 0, 0, 0, 0, 0 }, // 48: MSP430F2254
    { 29, 2, 1, 1, 0, 0, 0, 0, 0 }, // 49: MSP430F2274
    { 17, 8, 3, 2, 0, 0, 0, 0, 1 }, // 50: MSP430FG4618
    { 30, 2, 1, 1, 0, 0, 0, 0, 0 }, // 51: MSP430F2330
    { 31, 2, 1, 1, 0, 0, 0, 0, 0 }, // 52: MSP430F2350
    { 32, 2, 1, 1, 0, 0, 0, 0, 0 }, // 53: MSP430F2370
    { 27, 2, 1, 1, 0, 0, 0, 0, 0 }, // 54: MSP430F2232
    { 28, 2, 1, 1, 0, 0, 0, 0, 0 }, // 55: MSP430F2252
    { 29, 2, 1, 1, 0, 0, 0, 0, 0 }, // 56: MSP430F2272
    { 39, 8, 3, 2, 0, 0, 0, 0, 1 }, // 57: MSP430F2619
    { 33, 8, 3, 2, 0, 0, 0, 0, 1 }, // 58: MSP430F2618
    { 39, 8, 3, 2, 0, 0, 0, 0, 1 }, // 59: MSP430F2419
    { 33, 8, 3, 2, 0, 0, 0, 0, 1 }, // 60: MSP430F2418
    { 8, 2, 1, 1, 0, 0, 0, 0, 0 }, // 61: MSP430FE423A
    { 9, 2, 1, 1, 0, 0, 0, 0, 0 }, // 62: MSP430FE425A
    { 10, 2, 1, 1, 0, 0, 0, 0, 0 }, // 63: MSP430FE427A
    { 2, 2, 1, 1, 0, 0, 1, 0, 0 }, // 64: MSP430F423A
    { 3, 2, 1, 1, 0, 0, 1, 0, 0 }, // 65: MSP430F425A
    { 4, 2, 1, 1, 0, 0, 1, 0, 0 }, // 66: MSP430F427A
    { 34, 2, 1, 2, 0, 0, 1, 0, 0 }, // 67: MSP430F4783
    { 34, 2, 1, 2, 0, 0, 1, 0, 0 }, // 68: MSP430F4784
    { 35, 2, 1, 2, 0, 0, 1, 0, 0 }, // 69: MSP430F4793
    { 35, 2, 1, 2, 0, 0, 1, 0, 0 }, // 70: MSP430F4794
    { 36, 3, 2, 2, 0, 0, 0, 0, 0 }, // 71: MSP430F249
    { 37, 3, 2, 2, 0, 0, 0, 0, 0 }, // 72: MSP430F248
    { 38, 3, 2, 2, 0, 0, 0, 0, 0 }, // 73: MSP430F247
    { 31, 3, 2, 2, 0, 0, 0, 0, 0 }, // 74: MSP430F235
    { 36, 3, 2, 2, 0, 0, 0, 0, 0 }, // 75: MSP430F2491
    { 37, 3, 2, 2, 0, 0, 0, 0, 0 }, // 76: MSP430F2481
    { 38, 3, 2, 2, 0, 0, 0, 0, 0 }, // 77: MSP430F2471
    { 30, 3, 2, 2, 0, 0, 0, 0, 0 }, // 78: MSP430F233
    { 40, 3, 2, 2, 0, 0, 0, 0, 0 }, // 79: MSP430F2410
    { 27, 2, 1, 1, 0, 0, 0, 0, 0 }, // 80: MSP430F2132
    { 41, 2, 1, 1, 0, 0, 0, 0, 0 }, // 81: MSP430F2122
    { 42, 2, 1, 1, 0, 0, 0, 0, 0 }, // 82: MSP430F2112
    { 0, 0, 0, 0, 0, 0, 0, 0, 0 }, // 83: End_of_devices
};

const int parameterSetCount = sizeof parameterSets / sizeof parameterSets[0];
static_assert(sizeof parameterSets / sizeof parameterSets[0] == 84);

namespace {

struct ModuleName {
    unsigned module;
    const char* name;
};

using StoredNames = std::array<const char*, clockModuleSlots>;

constexpr StoredNames emptyNames()
{
    StoredNames stored {};
    for (auto& slot : stored)
        slot = "";
    return stored;
}

template <std::size_t N> constexpr StoredNames storedNames(const ModuleName (&names)[N])
{
    StoredNames stored = emptyNames();
    for (const ModuleName& entry : names)
        stored[static_cast<std::size_t>(clockModulePosition(entry.module))] = entry.name;
    return stored;
}

constexpr StoredNames none = emptyNames();

constexpr ModuleName f43xModules[] = {
    { 0, "Watchdog Timer" },
    { 1, "TimerA" },
    { 2, "TimerB" },
    { 4, "Basic Timer" },
    { 5, "LCD Frequency" },
    { 8, "USART0" },
    { 10, "Flash Control" },
    { 11, "ADC12" },
    { 12, "ACLK (Pin)" },
    { 13, "SMCLK (Pin)" },
    { 14, "MCLK (Pin)" },
};
constexpr ModuleName f44xModules[] = {
    { 0, "Watchdog Timer" },
    { 1, "TimerA" },
    { 2, "TimerB" },
    { 4, "Basic Timer" },
    { 5, "LCD Frequency" },
    { 8, "USART0" },
    { 9, "USART1" },
    { 10, "Flash Control" },
    { 11, "ADC12" },
    { 12, "ACLK (Pin)" },
    { 13, "SMCLK (Pin)" },
    { 14, "MCLK (Pin)" },
};
constexpr ModuleName f16xModules[] = {
    { 0, "Watchdog Timer" },
    { 1, "TimerA" },
    { 2, "TimerB" },
    { 8, "USART0" },
    { 9, "USART1" },
    { 10, "Flash Control" },
    { 11, "ADC12" },
    { 12, "ACLK (Pin)" },
    { 13, "SMCLK (Pin)" },
    { 14, "MCLK (Pin)" },
};
constexpr ModuleName f15xModules[] = {
    { 0, "Watchdog Timer" },
    { 1, "TimerA" },
    { 2, "TimerB" },
    { 8, "USART0" },
    { 10, "Flash Control" },
    { 11, "ADC12" },
    { 12, "ACLK (Pin)" },
    { 13, "SMCLK (Pin)" },
    { 14, "MCLK (Pin)" },
};
constexpr ModuleName fg461xModules[] = {
    { 0, "Watchdog Timer" },
    { 1, "TimerA" },
    { 2, "TimerB" },
    { 4, "Basic Timer" },
    { 5, "LCD Frequency" },
    { 8, "USART0" },
    { 9, "USCI1" },
    { 10, "Flash Control" },
    { 11, "ADC12" },
    { 12, "ACLK (Pin)" },
    { 13, "SMCLK (Pin)" },
    { 14, "MCLK (Pin)" },
};
constexpr ModuleName f26xxModules[] = {
    { 0, "Watchdog Timer" },
    { 1, "TimerA" },
    { 2, "TimerB" },
    { 4, "Basic Timer" },
    { 8, "USCI0" },
    { 9, "USCI1" },
    { 10, "Flash Control" },
    { 11, "ADC12" },
    { 12, "ACLK (Pin)" },
    { 13, "SMCLK (Pin)" },
    { 14, "MCLK (Pin)" },
};
constexpr ModuleName f47xxModules[] = {
    { 0, "Watchdog Timer/ACLK (Pin)" },
    { 1, "TimerA/SMCLK (Pin)" },
    { 2, "TimerB/MCLK (Pin)" },
    { 4, "Basic Timer" },
    { 5, "LCD Frequency" },
    { 8, "USCI0" },
    { 9, "USCI1" },
    { 10, "Flash Control" },
    { 11, "SD16" },
};
constexpr ModuleName f247Modules[] = {
    { 0, "Watchdog Timer" },
    { 1, "TimerA" },
    { 2, "TimerB" },
    { 8, "USCI0" },
    { 9, "USCI1" },
    { 11, "ADC12" },
    { 12, "ACLK (Pin)" },
    { 13, "SMCLK (Pin)" },
    { 14, "MCLK (Pin)" },
};
constexpr ModuleName f235Modules[] = {
    { 0, "Watchdog Timer" },
    { 1, "TimerA" },
    { 2, "TimerB" },
    { 8, "USCI0" },
    { 11, "ADC12" },
    { 12, "ACLK (Pin)" },
    { 13, "SMCLK (Pin)" },
    { 14, "MCLK (Pin)" },
};
constexpr ModuleName f2471Modules[] = {
    { 0, "Watchdog Timer" },
    { 1, "TimerA" },
    { 2, "TimerB" },
    { 8, "USCI0" },
    { 9, "USCI1" },
    { 12, "ACLK (Pin)" },
    { 13, "SMCLK (Pin)" },
    { 14, "MCLK (Pin)" },
};
constexpr ModuleName endModules[] = {
    { 0, "Watchdog Timer" },
    { 1, "SPI" },
    { 2, "CAN" },
    { 3, "RTI" },
    { 4, "Flash Control" },
    { 5, "GPT" },
    { 6, "ADC10" },
};

constexpr StoredNames f43x = storedNames(f43xModules);
constexpr StoredNames f44x = storedNames(f44xModules);
constexpr StoredNames f16x = storedNames(f16xModules);
constexpr StoredNames f15x = storedNames(f15xModules);
constexpr StoredNames fg461x = storedNames(fg461xModules);
constexpr StoredNames f26xx = storedNames(f26xxModules);
constexpr StoredNames f47xx = storedNames(f47xxModules);
constexpr StoredNames f247 = storedNames(f247Modules);
constexpr StoredNames f235 = storedNames(f235Modules);
constexpr StoredNames f2471 = storedNames(f2471Modules);
constexpr StoredNames endNames = storedNames(endModules);

} // namespace

// By parameter set, ten to a line.
const std::array<const char*, clockModuleSlots> clockModuleNames[] = {
    none, none, none, none, none, none, none, none, none, none, // 0-9
    none, none, f43x, f44x, none, none, none, f16x, none, none, // 10-19
    none, none, none, none, none, none, none, none, f15x, f15x, // 20-29
    f15x, f16x, f16x, f16x, f16x, f16x, f16x, f43x, fg461x, none, // 30-39
    none, none, none, none, none, none, none, none, none, none, // 40-49
    fg461x, none, none, none, none, none, none, f26xx, f26xx, f26xx, // 50-59
    f26xx, none, none, none, none, none, none, f47xx, f47xx, f47xx, // 60-69
    f47xx, f247, f247, f247, f235, f2471, f2471, f2471, f235, f247, // 70-79
    none, none, none, endNames, // 80-83
};
static_assert(sizeof clockModuleNames / sizeof clockModuleNames[0] == 84);

} // namespace partlyn
