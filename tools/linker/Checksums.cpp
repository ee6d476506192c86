/*
 * Computes four 32-bit results over a byte range, each function starting afresh and keeping no
 * running state between calls. An empty range gives 0 in all of them.
 */
#include "tools/linker/Checksums.h"

#include <array>

uint32_t checksumSumOf(const unsigned char* bytes, size_t count)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += bytes[i];
    return sum;
}

uint32_t checksumXorOf(const unsigned char* bytes, size_t count)
{
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value ^= bytes[i];
    return value;
}

uint32_t checksumCrc16Of(const unsigned char* bytes, size_t count)
{
    // The byte-wise form of the shift register: no table, no bit loop.
    uint16_t crc = 0;
    for (size_t i = 0; i < count; ++i) {
        // Traced for the single byte 0x01: the swap leaves 0, the byte makes it 0x0001, the shift
        // by 4 adds nothing, the shift by 12 gives 0x1001 and the shift by 5 gives 0x1021.
        crc = static_cast<uint16_t>((crc >> 8) | (crc << 8));
        crc ^= bytes[i];
        crc ^= static_cast<uint16_t>((crc & 0xFF) >> 4);
        crc ^= static_cast<uint16_t>(crc << 12);
        crc ^= static_cast<uint16_t>((crc & 0xFF) << 5);
    }
    return crc;
}

namespace {

std::array<uint32_t, 256> makeCrc32Table()
{
    std::array<uint32_t, 256> table {};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

} // namespace

uint32_t checksumCrc32Of(const unsigned char* bytes, size_t count)
{
    // Built on the first call and reused by later ones.
    static const std::array<uint32_t, 256> table = makeCrc32Table();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < count; ++i)
        crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}
