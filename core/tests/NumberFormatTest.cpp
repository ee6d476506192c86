/*
 * Checks the conversions between numbers and text: integers in radix 2 to 36, doubles through a
 * caller's printf format, sign extension, and bytes as hexadecimal text. Most tests walk a table
 * of inputs and expected results, with the extremes of the 64-bit range among them. The round trip
 * test ties formatting and parsing together by reading back what was just formatted. Further tests
 * cover the output limits: text that is cut to fit, a cap on the bytes stored, and a null output
 * that only counts.
 */
#include "core/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

TEST(NumberFormat, ParseIntegerPrefixesAndSigns)
{
    struct Case {
        const char* text;
        int64_t expected;
    };
    // A leading 0 means octal, so "0777" is 7*64 + 7*8 + 7 = 511. A prefix with no digits after it
    // gives 0. Sixteen hexadecimal f digits set all 64 bits, which read as a signed number are -1.
    const Case cases[] = {
        { "", 0 },
        { "0", 0 },
        { "  +42", 42 },
        { "-17", -17 },
        { "010", 8 },
        { "0777", 511 },
        { "0x1f", 31 },
        { "0x1F", 31 },
        { "0x0", 0 },
        { "-0x10", -16 },
        { "0b101", 5 },
        { "0b", 0 },
        { "0xffffffffffffffff", -1 },
        { "-9223372036854775808", std::numeric_limits<int64_t>::min() },
        { "9223372036854775807", std::numeric_limits<int64_t>::max() },
        // Upper-case prefix letters are digits, not prefixes: 'X' counts 33 in octal.
        { "0X1", (33 * 8) + 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseInteger(c.text), c.expected) << c.text;
}

TEST(NumberFormat, ReadRadixPrefixReportsRadixAndSign)
{
    // Both outputs start with values other than the expected ones, so the call has to write them.
    // The returned pointer is the first digit, past the blank, the sign and the prefix.
    int radix = 10;
    bool negative = false;
    const char* text = " -0x7f";
    const char* digits = readRadixPrefix(text, radix, negative);
    EXPECT_EQ(radix, 16);
    EXPECT_TRUE(negative);
    EXPECT_STREQ(digits, "7f");
}

TEST(NumberFormat, EveryRadixRoundTripsThroughParse)
{
    // 35 and 36 lie on either side of the largest single digit in radix 36: "z" and "10".
    const int64_t values[] = { 0, 1, -1, 35, 36, 255, -255, 1234567890123LL,
        std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min() };
    for (int radix = 2; radix <= 36; ++radix) {
        for (int64_t v : values) {
            std::string text = formatInteger(v, radix);
            for (char c : text)
                EXPECT_TRUE(c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) << text;
            // Parse it back with the reader's own radix rules.
            bool negative = text[0] == '-';
            std::string digits = negative ? text.substr(1) : text;
            uint64_t back = 0;
            // The digits are added up by hand because the prefixes tried further down cover only
            // radix 2, 8 and 16, besides plain decimal.
            for (char c : digits)
                back = back * radix + static_cast<uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
            // Unsigned negation wraps instead of overflowing. For the smallest value the digits
            // give 2^63, 0 - 2^63 is 2^63 again, and the cast turns it into the minimum.
            if (negative)
                back = 0 - back;
            EXPECT_EQ(static_cast<int64_t>(back), v) << "radix " << radix << " text " << text;
        }
    }
    // The prefixed forms the parser knows reach the same values.
    for (int64_t v : values) {
        std::string sign = v < 0 ? "-" : "";
        // The magnitude is taken in unsigned arithmetic, as negating the smallest int64_t would
        // overflow.
        uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        EXPECT_EQ(parseInteger((sign + formatUnsigned(magnitude, 10)).c_str()), v);
        // For the value 0 this text is "00", which must still read as 0.
        EXPECT_EQ(parseInteger((sign + "0" + formatUnsigned(magnitude, 8)).c_str()), v);
        EXPECT_EQ(parseInteger((sign + "0x" + formatUnsigned(magnitude, 16)).c_str()), v);
        EXPECT_EQ(parseInteger((sign + "0b" + formatUnsigned(magnitude, 2)).c_str()), v);
    }
}

TEST(NumberFormat, FormatEdgeValues)
{
    // A negative number is written as a sign and its magnitude, not as its two's complement
    // digits.
    EXPECT_STREQ(formatInteger(-255, 16), "-ff");
    for (int radix = 2; radix <= 36; ++radix)
        EXPECT_STREQ(formatInteger(0, radix), "0");
    // Radix 2 gives the longest texts: 64 digits here, and 65 characters with the sign in the next
    // check.
    EXPECT_EQ(
        std::string(formatUnsigned(std::numeric_limits<uint64_t>::max(), 2)), std::string(64, '1'));
    EXPECT_EQ(std::string(formatInteger(std::numeric_limits<int64_t>::min(), 2)),
        "-1" + std::string(63, '0'));
    EXPECT_STREQ(formatUnsigned(35, 36), "z");
}

TEST(NumberFormat, FormatDoubleSpecialValuesAndFormats)
{
    const double inf = std::numeric_limits<double>::infinity();
    // These values bypass the format: printf's own %f would give "nan" and "inf" in lower case.
    EXPECT_STREQ(formatDouble(std::nan(""), "%f"), "NaN");
    EXPECT_STREQ(formatDouble(inf, "%f"), "Inf");
    EXPECT_STREQ(formatDouble(-inf, "%f"), "-Inf");

    struct Case {
        const char* format;
        const char* expected;
    };
    // 2.5 is exact in binary, so no expected text depends on rounding. "%8.3e" gives nine
    // characters, so the width of 8 adds no padding, and "%%" does not count as a second
    // conversion.
    const Case cases[] = {
        { "%f", "2.500000" },
        { "%.2f", "2.50" },
        { "%8.3e", "2.500e+00" },
        { "%-6g|", "2.5   |" },
        { "%+g", "+2.5" },
        { "%lf", "2.500000" },
        { "x=%g%%", "x=2.5%" },
        // Formats that would read further arguments or another type fall back to %g.
        { "%s", "2.5" },
        { "%d", "2.5" },
        { "%n", "2.5" },
        { "%*f", "2.5" },
        { "%f %f", "2.5" },
        { "%Lf", "2.5" },
        { "plain", "2.5" },
        { "%", "2.5" },
    };
    for (const auto& c : cases)
        EXPECT_STREQ(formatDouble(2.5, c.format), c.expected) << c.format;
}

TEST(NumberFormat, FormatDoubleNeverOverrunsItsBuffer)
{
    // The full text would be 301 digits, a point and 300 decimals, 602 characters. It is cut to
    // 511, which with the terminating zero makes 512.
    std::string text = formatDouble(1e300, "%600.300f");
    EXPECT_EQ(text.size(), 511u);
}

TEST(NumberFormat, ParseDoubleIsStrtod)
{
    // Reading stops at the first character that cannot belong to the number; a text with no number
    // at its start gives 0.
    EXPECT_DOUBLE_EQ(parseDouble("1.5e3xyz"), 1500.0);
    EXPECT_DOUBLE_EQ(parseDouble("junk"), 0.0);
}

TEST(NumberFormat, SignExtendBits)
{
    struct Case {
        int bit;
        int64_t value;
        int64_t expected;
    };
    // The first number is the index of the sign bit, counted from 0. In 0x80 bit 7 is set, so the
    // bits above it are filled and the result is -128; in 0x7F it is clear and the value stays.
    const Case cases[] = {
        { 7, 0x80, -128 },
        { 7, 0x7F, 127 },
        { 15, 0x8000, -32768 },
        { 31, 0xFFFFFFFF, -1 },
        { 31, 0x7FFFFFFF, 2147483647 },
        { 63, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::min() },
        { 63, 5, 5 },
        // Bits above a clear sign bit are left as they are.
        { 7, 0x17F, 0x17F },
    };
    for (const auto& c : cases)
        EXPECT_EQ(signExtendBits(c.bit, c.value), c.expected) << c.bit << " " << c.value;
}

TEST(NumberFormat, HexTextToBytes)
{
    struct Case {
        const char* text;
        int max;
        std::string expected;
    };
    // Two adjacent digits make one byte, and a digit cut off by a separator makes a byte alone:
    // "12 AB 3" gives 12, AB and 03. A max of -1 sets no limit; otherwise it caps the bytes, not
    // the digits.
    const Case cases[] = {
        { "12 AB 3", -1, "\x12\xAB\x03" },
        { "1234", -1, "\x12\x34" },
        { "A B", -1, "\x0A\x0B" },
        { "1234", 1, "\x12" },
        { "1 2 3", 2, "\x01\x02" },
        { "ff,ee;d", -1, "\xFF\xEE\x0D" },
        { "", -1, "" },
        { "  ", -1, "" },
    };
    for (const auto& c : cases) {
        unsigned char out[16] = {};
        int n = hexTextToBytes(c.text, out, -1, c.max);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), c.expected) << c.text;
        // With no output buffer the bytes are only counted, and the count must be the same, so a
        // caller can size a buffer first.
        EXPECT_EQ(hexTextToBytes(c.text, nullptr, -1, c.max), n) << c.text;
    }
    EXPECT_EQ(hexTextToBytes(nullptr, nullptr), 0);
    unsigned char out[4] = {};
    // The third argument limits how many characters are read: "abc" gives AB from the pair and 0C
    // from the digit left over.
    EXPECT_EQ(hexTextToBytes("abcdef", out, 3), 2);
    EXPECT_EQ(out[0], 0xAB);
    EXPECT_EQ(out[1], 0x0C);
}

TEST(NumberFormat, BytesToHexText)
{
    const unsigned char bytes[] = { 0x01, 0xAB, 0x00 };
    char out[16];
    // The result is the length without the terminator. Separators stand only between bytes: two
    // bytes take 2*2 + 1 = 5 characters.
    EXPECT_EQ(bytesToHexText(bytes, out, 2, true), 5);
    EXPECT_STREQ(out, "01 AB");
    EXPECT_EQ(bytesToHexText(bytes, out, 3, false), 6);
    EXPECT_STREQ(out, "01AB00");
    // No bytes still write a terminator, which clears the text left from the call before.
    EXPECT_EQ(bytesToHexText(bytes, out, 0, true), 0);
    EXPECT_STREQ(out, "");
}
