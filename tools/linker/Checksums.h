#pragma once

#include <cstddef>
#include <cstdint>

// The checksums that the linker can store for a section's bytes.
uint32_t checksumSumOf(const unsigned char* bytes, size_t count);
uint32_t checksumXorOf(const unsigned char* bytes, size_t count);
// Polynomial 0x1021, initial value 0, no reflection, no final inversion.
uint32_t checksumCrc16Of(const unsigned char* bytes, size_t count);
// IEEE 802.3: reflected polynomial 0xEDB88320, initial and final value 0xFFFFFFFF.
uint32_t checksumCrc32Of(const unsigned char* bytes, size_t count);
