#include "core/NumberFormat.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// 64 binary digits, the sign of the most negative value and the NUL.
char integerBuffer[66];
char doubleBuffer[512];

const char digitSet[] = "0123456789abcdefghijklmnopqrstuvwxyz";

int hexNibble(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// True when the format holds literal text and exactly one floating conversion with
// only flags, digit width and digit precision: nothing that would read another argument.
bool isSafeDoubleFormat(const char* format)
{
    int conversions = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        while (*p && std::strchr("-+ #0", *p))
            ++p;
        while (std::isdigit(static_cast<unsigned char>(*p)))
            ++p;
        if (*p == '.') {
            ++p;
            while (std::isdigit(static_cast<unsigned char>(*p)))
                ++p;
        }
        if (*p == 'l')
            ++p;
        if (!*p || !std::strchr("eEfFgG", *p))
            return false;
        ++conversions;
    }
    return conversions == 1;
}

} // namespace

const char* readRadixPrefix(const char* text, int& radix, bool& negative)
{
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    if (*text == '-') {
        negative = true;
        ++text;
    } else if (*text == '+') {
        negative = false;
        ++text;
    }
    if (*text == '0') {
        ++text;
        radix = 8;
        if (*text == 'x') {
            ++text;
            radix = 16;
        } else if (*text == 'b') {
            ++text;
            radix = 2;
        }
    }
    return text;
}

int64_t parseInteger(const char* text)
{
    int radix = 10;
    bool negative = false;
    const char* p = readRadixPrefix(text, radix, negative);
    uint64_t value = 0;
    for (; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'z')
            digit = c - 'a' + 10;
        else
            digit = c - 55;
        // Unsigned arithmetic wraps where the signed form would be undefined.
        value = value * static_cast<uint64_t>(radix)
            + static_cast<uint64_t>(static_cast<int64_t>(digit));
    }
    if (negative)
        value = 0 - value;
    return static_cast<int64_t>(value);
}

const char* formatUnsigned(uint64_t value, int radix)
{
    if (radix < 2 || radix > 36)
        radix = 10;
    char* p = integerBuffer + sizeof integerBuffer - 1;
    *p = '\0';
    do {
        *--p = digitSet[value % static_cast<uint64_t>(radix)];
        value /= static_cast<uint64_t>(radix);
    } while (value != 0);
    return p;
}

const char* formatInteger(int64_t value, int radix)
{
    if (value >= 0)
        return formatUnsigned(static_cast<uint64_t>(value), radix);
    // The magnitude of the most negative value only exists unsigned.
    char* p = const_cast<char*>(formatUnsigned(0 - static_cast<uint64_t>(value), radix));
    *--p = '-';
    return p;
}

double parseDouble(const char* text)
{
    return std::strtod(text, nullptr);
}

const char* formatDouble(double value, const char* format)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Inf" : "Inf";
    if (!format || !isSafeDoubleFormat(format))
        format = "%g";
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(doubleBuffer, sizeof doubleBuffer, format, value);
#pragma GCC diagnostic pop
    return doubleBuffer;
}

int64_t signExtendBits(int bit, int64_t value)
{
    if (bit < 0 || bit >= 63)
        return value;
    uint64_t bits = static_cast<uint64_t>(value);
    if (bits & (uint64_t(1) << bit))
        bits |= ~uint64_t(0) << bit;
    return static_cast<int64_t>(bits);
}

int hexTextToBytes(const char* text, unsigned char* out, int length, int max)
{
    if (!text)
        return 0;
    if (length == -1)
        length = static_cast<int>(std::strlen(text));
    int count = 0;
    bool pending = false;
    for (int i = 0; i < length; ++i) {
        int nibble = hexNibble(text[i]);
        if (nibble >= 0) {
            if (!pending) {
                if (out)
                    out[count] = static_cast<unsigned char>(nibble);
                pending = true;
            } else {
                if (out)
                    out[count] = static_cast<unsigned char>(out[count] * 16 + nibble);
                pending = false;
                ++count;
            }
        } else if (pending) {
            pending = false;
            ++count;
        }
        if (max != -1 && count >= max)
            return count;
    }
    if (pending && !(max != -1 && count >= max))
        ++count;
    return count;
}

int bytesToHexText(const unsigned char* bytes, char* out, int count, bool spaced)
{
    static const char hexDigits[] = "0123456789ABCDEF";
    int n = 0;
    for (int i = 0; i < count; ++i) {
        if (spaced && i > 0)
            out[n++] = ' ';
        out[n++] = hexDigits[bytes[i] >> 4];
        out[n++] = hexDigits[bytes[i] & 0x0F];
    }
    out[n] = '\0';
    return n;
}
