/*
 * Enciphers passwords for saving as hex text and deciphers them again, using DES and a key kept in
 * a file of the user's own. encryptPassword gets the key through passwordKey, which makes the file
 * on first need; decryptPassword only reads it. Both then run desCryptBlock over 8-byte blocks in
 * place, each block on its own. The zero padding written by one is what the other uses to find the
 * end of the password and to notice a wrong key. Failures come back as an empty string, with a
 * warning logged for most key file troubles.
 */
#include "ide/sourcecontrol/core/PasswordCipher.h"

#include "core/NumberFormat.h"
#include "core/ProductIdentity.h"
#include "platform/PrivateFile.h"
#include "platform/RandomBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

// The tables of the published algorithm; bit 1 is the most significant.
constexpr std::uint8_t initialPermutation[64]
    = { 58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4, 62, 54, 46, 38, 30, 22, 14, 6,
          64, 56, 48, 40, 32, 24, 16, 8, 57, 49, 41, 33, 25, 17, 9, 1, 59, 51, 43, 35, 27, 19, 11,
          3, 61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7 };

constexpr std::uint8_t finalPermutation[64]
    = { 40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31, 38, 6, 46, 14, 54, 22, 62, 30,
          37, 5, 45, 13, 53, 21, 61, 29, 36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59,
          27, 34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9, 49, 17, 57, 25 };

constexpr std::uint8_t expansion[48]
    = { 32, 1, 2, 3, 4, 5, 4, 5, 6, 7, 8, 9, 8, 9, 10, 11, 12, 13, 12, 13, 14, 15, 16, 17, 16, 17,
          18, 19, 20, 21, 20, 21, 22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1 };

constexpr std::uint8_t roundPermutation[32] = { 16, 7, 20, 21, 29, 12, 28, 17, 1, 15, 23, 26, 5, 18,
    31, 10, 2, 8, 24, 14, 32, 27, 3, 9, 19, 13, 30, 6, 22, 11, 4, 25 };

constexpr std::uint8_t permutedChoice1[56] = { 57, 49, 41, 33, 25, 17, 9, 1, 58, 50, 42, 34, 26, 18,
    10, 2, 59, 51, 43, 35, 27, 19, 11, 3, 60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7, 62, 54, 46,
    38, 30, 22, 14, 6, 61, 53, 45, 37, 29, 21, 13, 5, 28, 20, 12, 4 };

constexpr std::uint8_t permutedChoice2[48] = { 14, 17, 11, 24, 1, 5, 3, 28, 15, 6, 21, 10, 23, 19,
    12, 4, 26, 8, 16, 7, 27, 20, 13, 2, 41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48, 44, 49, 39,
    56, 34, 53, 46, 42, 50, 36, 29, 32 };

// The shifts add up to 28, the width of each key half, so the halves end the schedule where they
// began.
constexpr std::uint8_t rotations[16] = { 1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1 };

// Each box is a table of 4 rows by 16 columns laid out flat, indexed as row * 16 + column in
// feistel.
constexpr std::uint8_t sBoxes[8][64] = {
    { 14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7, 0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12,
        11, 9, 5, 3, 8, 4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0, 15, 12, 8, 2, 4, 9, 1,
        7, 5, 11, 3, 14, 10, 0, 6, 13 },
    { 15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10, 3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10,
        6, 9, 11, 5, 0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15, 13, 8, 10, 1, 3, 15, 4,
        2, 11, 6, 7, 12, 0, 5, 14, 9 },
    { 10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8, 13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14,
        12, 11, 15, 1, 13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7, 1, 10, 13, 0, 6, 9, 8,
        7, 4, 15, 14, 3, 11, 5, 2, 12 },
    { 7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15, 13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12,
        1, 10, 14, 9, 10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4, 3, 15, 0, 6, 10, 1, 13,
        8, 9, 4, 5, 11, 12, 7, 2, 14 },
    { 2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9, 14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15,
        10, 3, 9, 8, 6, 4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14, 11, 8, 12, 7, 1, 14,
        2, 13, 6, 15, 0, 9, 10, 4, 5, 3 },
    { 12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11, 10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14,
        0, 11, 3, 8, 9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6, 4, 3, 2, 12, 9, 5, 15,
        10, 11, 14, 1, 7, 6, 0, 8, 13 },
    { 4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1, 13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12,
        2, 15, 8, 6, 1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2, 6, 11, 13, 8, 1, 4, 10,
        7, 9, 5, 0, 15, 14, 2, 3, 12 },
    { 13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7, 1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11,
        0, 14, 9, 2, 7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8, 2, 1, 14, 7, 4, 10, 8,
        13, 15, 12, 9, 0, 3, 5, 6, 11 },
};

// Builds an N-bit result whose top bit comes from the first table entry. Positions count from 1 at
// the most significant of inputBits bits, so inputBits must be the true width: position 58 of 64
// is reached by a shift of 6. A table may repeat bits (expansion makes 48 of 32) or drop some
// (permutedChoice1 keeps 56 of 64).
template <std::size_t N>
std::uint64_t permute(std::uint64_t input, int inputBits, const std::uint8_t (&table)[N])
{
    std::uint64_t result = 0;
    for (std::uint8_t position : table)
        result = (result << 1) | ((input >> (inputBits - position)) & 1);
    return result;
}

std::uint32_t feistel(std::uint32_t half, std::uint64_t roundKey)
{
    const std::uint64_t mixed = permute(half, 32, expansion) ^ roundKey;
    std::uint32_t substituted = 0;
    for (int box = 0; box < 8; ++box) {
        // Box 0 takes the top six of the 48 bits, box 7 the lowest. The outer two bits choose the
        // row and the middle four the column: 011011 in box 0 is row 1, column 13, which holds 5.
        const unsigned six = unsigned(mixed >> (42 - 6 * box)) & 0x3F;
        const unsigned row = ((six >> 4) & 2) | (six & 1);
        const unsigned column = (six >> 1) & 0xF;
        substituted = (substituted << 4) | sBoxes[box][row * 16 + column];
    }
    return std::uint32_t(permute(substituted, 32, roundPermutation));
}

// The first byte becomes the most significant, as the bit numbering of the tables expects;
// writeBlock is the inverse.
std::uint64_t readBlock(const unsigned char* bytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

void writeBlock(std::uint64_t value, unsigned char* bytes)
{
    for (int i = 7; i >= 0; --i) {
        bytes[i] = static_cast<unsigned char>(value & 0xFF);
        value >>= 8;
    }
}

using Key = std::array<unsigned char, 8>;

// Accepts exactly 16 hex digits, for 8 bytes, with white space allowed around them because
// passwordKey ends the file with a newline. Everything is checked before decoding, so a damaged
// text never yields a partial key.
std::optional<Key> keyFromText(const QByteArray& text)
{
    const QByteArray digits = text.trimmed();
    if (digits.size() != 16)
        return std::nullopt;
    for (char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    }
    Key key {};
    hexTextToBytes(digits.constData(), key.data(), 16, 8);
    return key;
}

std::optional<Key> readKeyFile(const QString& path)
{
    QFile file(path);
    // A missing file is an ordinary case and gives no warning; one that exists but cannot be
    // opened does.
    if (!file.open(QIODevice::ReadOnly)) {
        if (file.exists())
            qWarning("Saved passwords: cannot read the key file %s", qPrintable(path));
        return std::nullopt;
    }
    std::optional<Key> key = keyFromText(file.read(64));
    if (!key)
        qWarning(
            "Saved passwords: the key file %s is damaged; it is left as it is", qPrintable(path));
    return key;
}

// The user's key, made when makeIfMissing and there is none yet.
std::optional<Key> passwordKey(bool makeIfMissing)
{
    const QString path = passwordKeyFilePath();
    // An existing file is never replaced here, even if it is damaged: a new key could not decipher
    // the passwords saved under the old one.
    if (QFileInfo::exists(path) || !makeIfMissing)
        return readKeyFile(path);

    QDir().mkpath(QFileInfo(path).absolutePath());
    Key key {};
    if (!platform::randomBytes(key.data(), key.size())) {
        qWarning("Saved passwords: the system gives no random bytes for a key");
        return std::nullopt;
    }
    char text[3 * 8];
    const int length = bytesToHexText(key.data(), text, 8, false);
    if (!platform::createPrivateFile(
            QFile::encodeName(path).toStdString(), std::string(text, length) + "\n")) {
        // Another process may have made its key meanwhile: that one holds.
        if (errno == EEXIST)
            return readKeyFile(path);
        qWarning("Saved passwords: cannot create the key file %s", qPrintable(path));
        return std::nullopt;
    }
    return key;
}

} // namespace

// Enciphers or deciphers one block of 8 bytes with an 8-byte key. Input and output may be the same
// buffer, since the block is read whole before anything is written. Any mode other than
// DesDecipher enciphers.
void desCryptBlock(
    int mode, const unsigned char* key, const unsigned char* input, unsigned char* output)
{
    std::uint64_t roundKeys[16];
    const std::uint64_t chosen = permute(readBlock(key), 64, permutedChoice1);
    std::uint32_t c = std::uint32_t(chosen >> 28) & 0x0FFFFFFF;
    std::uint32_t d = std::uint32_t(chosen) & 0x0FFFFFFF;
    for (int round = 0; round < 16; ++round) {
        const int r = rotations[round];
        // Rotates within 28 bits; the mask drops what the shift pushed above them.
        c = ((c << r) | (c >> (28 - r))) & 0x0FFFFFFF;
        d = ((d << r) | (d >> (28 - r))) & 0x0FFFFFFF;
        roundKeys[round] = permute((std::uint64_t(c) << 28) | d, 56, permutedChoice2);
    }

    const std::uint64_t permuted = permute(readBlock(input), 64, initialPermutation);
    std::uint32_t l = std::uint32_t(permuted >> 32);
    std::uint32_t r = std::uint32_t(permuted);
    for (int round = 0; round < 16; ++round) {
        // Deciphering is the same computation with the round keys taken in reverse order.
        const std::uint64_t roundKey = roundKeys[mode == DesDecipher ? 15 - round : round];
        const std::uint32_t next = l ^ feistel(r, roundKey);
        l = r;
        r = next;
    }
    // The halves are joined in swapped order, right one first. This is what lets the same loop
    // undo itself with reversed keys.
    writeBlock(permute((std::uint64_t(r) << 32) | l, 64, finalPermutation), output);
}

// A change of the maker or product name moves this path. Passwords saved before could then no
// longer be read, because their key would not be found.
QString passwordKeyFilePath()
{
    // Beside the environment settings, in the folder the maker's name selects.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QLatin1Char('/') + QString::fromUtf8(makerName()) + QLatin1Char('/')
        + QString::fromUtf8(productName()) + QStringLiteral(" passwords.key");
}

// Tells whether a password survives the way through encryptPassword and back. A zero character
// would be taken for the padding, and characters above 0xFF have no place in Latin-1. An empty
// password passes.
bool passwordIsSavable(const QString& password)
{
    for (QChar ch : password)
        if (ch.unicode() == 0 || ch.unicode() > 0xFF)
            return false;
    return true;
}

// Does not check the characters itself, so passwordIsSavable is to be asked first. An empty result
// means that there was no key, as even an empty password fills one block.
QString encryptPassword(const QString& password)
{
    const std::optional<Key> key = passwordKey(true);
    if (!key)
        return {};
    const QByteArray plain = password.toLatin1();
    // Rounds up to whole blocks with at least one zero byte left over: 5 characters take 8 bytes,
    // 8 take 16 and 13 take 16. decryptPassword depends on that last zero.
    const int length = (int(plain.size()) & ~7) + 8;
    std::vector<unsigned char> buffer(std::size_t(length), 0);
    std::copy(plain.begin(), plain.end(), buffer.begin());
    for (int block = 0; block < length; block += 8)
        desCryptBlock(DesEncipher, key->data(), &buffer[block], &buffer[block]);
    std::vector<char> text(std::size_t(length) * 3);
    const int digits = bytesToHexText(buffer.data(), text.data(), length, false);
    return QString::fromLatin1(text.data(), digits);
}

// An empty result stands for an empty password as well as for a text or key that cannot be used.
QString decryptPassword(const QString& stored)
{
    const int m = int(stored.size());
    if (m < 2)
        return {};
    // No key is made here, since a fresh one could not decipher a text that already exists.
    const std::optional<Key> key = passwordKey(false);
    if (!key)
        return {};
    // Only the digits count; anything between them is passed over.
    QByteArray digits;
    digits.reserve(m);
    for (QChar ch : stored) {
        if (ch.unicode() < 128 && std::isxdigit(ch.unicode()))
            digits.append(char(ch.unicode()));
    }
    // Only the blocks that decoded bytes reach are deciphered, so that characters between
    // the digits do not add a block of nothing.
    std::vector<unsigned char> buffer(std::size_t(m / 2 + 7) / 8 * 8, 0);
    // The buffer is sized from the full text, so it may be larger than needed: 16 digits with 7
    // blanks between them give m = 23 and 16 bytes, but count is 8 and only one block is kept
    // below.
    const int count = hexTextToBytes(digits.constData(), buffer.data(), int(digits.size()), m / 2);
    if (count == 0)
        return {};
    const int blocks = (count - 1) / 8 + 1;
    buffer.resize(std::size_t(blocks) * 8);
    for (int block = 0; block < blocks * 8; block += 8)
        desCryptBlock(DesDecipher, key->data(), &buffer[block], &buffer[block]);
    // The padding always ends in a zero byte: without one the text was made under
    // another key, and what came out is noise, not a password.
    if (buffer.back() != 0)
        return {};
    // The password ends at the first zero byte.
    std::size_t end = 0;
    while (end < buffer.size() && buffer[end] != 0)
        ++end;
    return QString::fromLatin1(reinterpret_cast<const char*>(buffer.data()), qsizetype(end));
}
