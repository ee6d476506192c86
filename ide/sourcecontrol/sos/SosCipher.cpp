/*
 * Implements Blowfish with cipher block chaining, and the random bytes that the secure connection
 * needs. sosNewCipher expands a key into a schedule; sosEncipher pads a text and enciphers it
 * through sosEncipherBlocks, and sosDecipher reverses that without removing the padding. The
 * caller owns the 8-byte vector, which each call advances, so both sides must process the same
 * blocks in the same order.
 */
#include "ide/sourcecontrol/sos/SosBlowfishTables.h"
#include "ide/sourcecontrol/sos/SosClient.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Sums wrap modulo 2^32, so the type must stay an unsigned 32-bit one.
std::uint32_t feistel(const SOSKeySchedule& key, std::uint32_t x)
{
    return ((key.s[0][x >> 24] + key.s[1][(x >> 16) & 0xff]) ^ key.s[2][(x >> 8) & 0xff])
        + key.s[3][x & 0xff];
}

// Built byte by byte, so the result does not depend on the machine's byte order.
std::uint32_t readBig(const unsigned char* bytes)
{
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16)
        | (std::uint32_t(bytes[2]) << 8) | std::uint32_t(bytes[3]);
}

void writeBig(unsigned char* bytes, std::uint32_t word)
{
    bytes[0] = static_cast<unsigned char>(word >> 24);
    bytes[1] = static_cast<unsigned char>(word >> 16);
    bytes[2] = static_cast<unsigned char>(word >> 8);
    bytes[3] = static_cast<unsigned char>(word);
}

} // namespace

void sosBlowfishEncryptBlock(const SOSKeySchedule& key, std::uint32_t* left, std::uint32_t* right)
{
    std::uint32_t l = *left;
    std::uint32_t r = *right;
    for (int round = 0; round < 16; ++round) {
        l ^= key.p[round];
        r ^= feistel(key, l);
        std::swap(l, r);
    }
    // Undoes the swap of the last round before the two remaining subkeys are applied.
    std::swap(l, r);
    r ^= key.p[16];
    l ^= key.p[17];
    *left = l;
    *right = r;
}

void sosBlowfishDecryptBlock(const SOSKeySchedule& key, std::uint32_t* left, std::uint32_t* right)
{
    std::uint32_t l = *left;
    std::uint32_t r = *right;
    // Runs the same rounds with the subkeys from 17 down to 2; 1 and 0 follow after the loop.
    for (int round = 17; round > 1; --round) {
        l ^= key.p[round];
        r ^= feistel(key, l);
        std::swap(l, r);
    }
    std::swap(l, r);
    r ^= key.p[1];
    l ^= key.p[0];
    *left = l;
    *right = r;
}

// Returns null for a missing key or a length outside 1 to 72; 72 bytes are just what the 18
// subkeys of 4 bytes take up.
std::unique_ptr<SOSKeySchedule> sosNewCipher(const unsigned char* key, int keyLength)
{
    if (!key || keyLength < 1 || keyLength > 72)
        return nullptr;
    auto schedule = std::make_unique<SOSKeySchedule>();
    std::memcpy(schedule->p, sos_blowfish_tables::kInitP, sizeof schedule->p);
    std::memcpy(schedule->s, sos_blowfish_tables::kInitS, sizeof schedule->s);
    int at = 0;
    for (auto& word : schedule->p) {
        std::uint32_t data = 0;
        for (int i = 0; i < 4; ++i) {
            data = (data << 8) | key[at];
            // A short key repeats: with 5 bytes the first word takes bytes 0 to 3 and the second
            // takes 4, 0, 1, 2.
            at = (at + 1) % keyLength;
        }
        word ^= data;
    }
    // l and r run on through both loops, and each pair is stored before the next encryption, which
    // already uses it. Neither order may change.
    std::uint32_t l = 0;
    std::uint32_t r = 0;
    for (int i = 0; i < 18; i += 2) {
        sosBlowfishEncryptBlock(*schedule, &l, &r);
        schedule->p[i] = l;
        schedule->p[i + 1] = r;
    }
    for (auto& box : schedule->s) {
        for (int i = 0; i < 256; i += 2) {
            sosBlowfishEncryptBlock(*schedule, &l, &r);
            box[i] = l;
            box[i + 1] = r;
        }
    }
    return schedule;
}

// Handles whole blocks only; up to 7 bytes left at the end are not written.
void sosEncipherBlocks(const unsigned char* input, unsigned char* output, int length,
    const SOSKeySchedule& key, unsigned char vector[8])
{
    for (int at = 0; at + 8 <= length; at += 8) {
        unsigned char block[8];
        for (int i = 0; i < 8; ++i)
            block[i] = input[at + i] ^ vector[i];
        std::uint32_t l = readBig(block);
        std::uint32_t r = readBig(block + 4);
        sosBlowfishEncryptBlock(key, &l, &r);
        writeBig(output + at, l);
        writeBig(output + at + 4, r);
        // The cipher block just made is mixed into the next one, also across calls that share the
        // vector.
        std::memcpy(vector, output + at, 8);
    }
}

void sosDecipher(const unsigned char* input, unsigned char* output, int length,
    const SOSKeySchedule& key, unsigned char vector[8])
{
    for (int at = 0; at + 8 <= length; at += 8) {
        unsigned char cipher[8];
        // Copied first, so that input and output may be the same buffer and the cipher block is
        // still there for the vector.
        std::memcpy(cipher, input + at, 8);
        std::uint32_t l = readBig(cipher);
        std::uint32_t r = readBig(cipher + 4);
        sosBlowfishDecryptBlock(key, &l, &r);
        writeBig(output + at, l);
        writeBig(output + at + 4, r);
        for (int i = 0; i < 8; ++i)
            output[at + i] ^= vector[i];
        std::memcpy(vector, cipher, 8);
    }
}

SOSBuffer sosEncipher(
    const char* input, int length, const SOSKeySchedule& key, unsigned char vector[8])
{
    SOSBuffer out;
    // Rounds up to whole blocks: 13 gives 16, 16 stays 16, and an empty input gives one block of
    // spaces. The true length must travel separately.
    const int padded = length <= 0 ? 8 : (length + 7) / 8 * 8;
    std::unique_ptr<char[]> plain(new (std::nothrow) char[padded]);
    if (!plain) {
        sosSetError("Error encrypting data\n");
        return out;
    }
    std::memset(plain.get(), ' ', padded);
    if (length > 0)
        std::memcpy(plain.get(), input, length);
    sosBufferSet(&out, plain.get(), padded);
    sosEncipherBlocks(reinterpret_cast<const unsigned char*>(plain.get()),
        reinterpret_cast<unsigned char*>(out.data.get()), padded, key, vector);
    return out;
}

void sosSeedRandom(SOSConnection* connection)
{
    // Only the record's words are kept; the bytes themselves come from the kernel.
    if (connection) {
        connection->seed[0] = 0;
        connection->seed[1] = 0;
    }
}

void sosRandomBytes(unsigned char* buffer, int count)
{
    int at = 0;
    // getrandom may return fewer bytes than asked for, so the rest is requested again.
    while (at < count) {
        const ssize_t got = getrandom(buffer + at, static_cast<size_t>(count - at), 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // Without the kernel's source no key may be made; nothing weaker stands in.
            std::abort();
        }
        at += static_cast<int>(got);
    }
}
