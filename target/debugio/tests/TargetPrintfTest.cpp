/*
 * Runs the printf and scanf engines against a list of arguments held in memory instead of a target
 * program. Where the engine follows the C library, its text is compared with what snprintf gives
 * on the host; where it has rules of its own, the expected text is written out or built from C
 * texts of the same digits. The scanf tests look at the values, sizes and addresses the engine
 * asked to store. Each test makes its own access object, since reading arguments advances it.
 */
#include "target/debugio/TargetPrintf.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

// Arguments taken in order from a list; every store is recorded by address.
class ListAccess : public TargetFormatAccess {
public:
    // A single type for all arguments: the method the engine calls decides which field is read,
    // and the fields not filled stay zero or empty.
    struct Arg {
        int64_t integer = 0;
        double real = 0;
        std::string text;
    };
    // The size doubles as a tag. The letters 'f' and 'd' are 102 and 100, so they cannot be
    // mistaken for a size of 0, 1, 2, 4 or 8.
    struct Store {
        unsigned size; // 0: int-sized; 'f' float; 'd' double
        uint64_t integer;
        double real;
    };

    explicit ListAccess(std::vector<Arg> args = {}, unsigned intBytes = 4)
        : args(std::move(args))
        , intBytes(intBytes)
    {
    }

    unsigned intSize() const override { return intBytes; }
    // Cuts the listed value to the int size and extends its sign, as the interface asks. With 2
    // bytes, 0xFFFF becomes -1 and 40000 becomes -25536.
    int64_t nextInt() override
    {
        const int64_t v = next().integer;
        return intBytes == 2 ? int16_t(v) : int32_t(v);
    }
    // Keeps the low 32 bits whatever the host's long is: 0x123456789 becomes 0x23456789.
    int64_t nextLong() override { return int32_t(next().integer); }
    int64_t nextLongLong() override { return next().integer; }
    double nextDouble() override { return next().real; }
    // Listed integers are used as addresses first. When none are left, made-up ones follow 0x100
    // apart, so the nth pointer of a scan has a known address and short texts do not overlap.
    uint64_t nextPointer() override
    {
        if (index < args.size())
            return uint64_t(next().integer);
        // Scanning without listed pointers: 0x100, 0x200, ... in turn.
        return 0x100 * (++pointers);
    }
    // The view points into the argument list or the static empty argument. Neither changes while
    // the access object exists, so it stays valid for the whole call.
    std::string_view nextString() override { return next().text; }
    void storeCount(uint32_t count) override { counts.push_back(count); }
    // The value is kept uncut beside the requested size, so a test sees what the engine passed and
    // not what a target would keep of it. A second store to the same address replaces the first.
    void storeInteger(uint64_t address, unsigned size, uint64_t value) override
    {
        stores[address] = { size, value, 0 };
    }
    void storeFloat(uint64_t address, float value) override { stores[address] = { 'f', 0, value }; }
    void storeDouble(uint64_t address, double value) override
    {
        stores[address] = { 'd', 0, value };
    }

    // The bytes stored one at a time from address on, up to a stored zero.
    std::string storedText(uint64_t address) const
    {
        // Walks upward one address at a time and also ends at a gap, so a text without a
        // terminator yields the characters stored up to there.
        std::string text;
        for (auto it = stores.find(address); it != stores.end() && it->first == address;
             it = stores.find(++address)) {
            if (it->second.integer == 0)
                break;
            text += char(it->second.integer);
        }
        return text;
    }

    std::vector<uint32_t> counts;
    std::map<uint64_t, Store> stores;

private:
    // Past the end it returns an empty argument and does not advance, so a format asking for too
    // much gets zeros and empty strings instead of reading outside the list.
    const Arg& next()
    {
        static const Arg none;
        return index < args.size() ? args[index++] : none;
    }

    std::vector<Arg> args;
    unsigned intBytes;
    size_t index = 0;
    uint64_t pointers = 0;
};

// These three short helpers fill one field each, so that argument lists in the tests read like the
// arguments of a call.
ListAccess::Arg I(int64_t v)
{
    ListAccess::Arg a;
    a.integer = v;
    return a;
}

ListAccess::Arg D(double v)
{
    ListAccess::Arg a;
    a.real = v;
    return a;
}

ListAccess::Arg S(std::string v)
{
    ListAccess::Arg a;
    a.text = std::move(v);
    return a;
}

std::string print(const char* format, std::vector<ListAccess::Arg> args, unsigned intBytes = 4,
    int* result = nullptr)
{
    ListAccess access(std::move(args), intBytes);
    char buffer[512];
    TargetPrintfSink sink = TargetPrintfSink::toBuffer(buffer, sizeof buffer);
    const int n = formatTargetPrintf(sink, format, access);
    if (result)
        *result = n;
    // The sink's count includes dropped characters, so it is limited to the 511 the buffer can
    // hold. Taking the length from the count rather than from the terminator also keeps any zero
    // byte that was printed.
    return std::string(buffer, std::min<size_t>(sink.count, sizeof buffer - 1));
}

// The C library's text for the same format. The value has to be passed with the type the format
// reads, int or long long, since a mismatch in a variadic call is undefined.
std::string glibc(const char* format, long long value, bool longLong)
{
    char buffer[512];
    int n = longLong ? std::snprintf(buffer, sizeof buffer, format, value)
                     : std::snprintf(buffer, sizeof buffer, format, int(value));
    return std::string(buffer, size_t(n));
}

} // namespace

TEST(TargetPrintf, IntegerConversionsAgreeWithTheCLibrary)
{
    const char* formats[] = { "%d", "%i", "%5d", "%-5d|", "%05d", "%+d", "% d", "%+ d", "%.3d",
        "%.0d", "%8.3d", "%-+8.3d|", "%05.3d", "%-05d|", "%u", "%+u", "%10u", "%x", "%X", "%#x",
        "%#X", "%#8x", "%#08x", "%-#8x|", "%.4x", "%o", "%#o", "%#.3o", "%#.0o", "%hd", "%hu",
        "%hx", "%hhd", "%hhu", "%hhx", "%%" };
    const char* longFormats[] = { "%lld", "%llu", "%llx", "%#llo", "%-22lld|", "%+.20lld" };
    // Chosen for the edges: 0 prints no digits with precision 0, 0x1FF is -1 as a signed byte, and
    // 65535 is -1 as a short.
    const long long values[]
        = { 0, 1, -1, 7, 8, 42, -42, 255, 0x1FF, 65535, -32768, INT_MAX, INT_MIN };
    // Values beyond 32 bits, with both ends of the range; LLONG_MIN has no positive counterpart in
    // the type.
    const long long longValues[] = { 0, -1, 1234567890123LL, LLONG_MIN, LLONG_MAX };

    for (const char* format : formats) {
        for (long long value : values) {
            EXPECT_EQ(print(format, { I(value) }), glibc(format, value, false))
                << format << " of " << value;
        }
    }
    for (const char* format : longFormats) {
        for (long long value : longValues) {
            EXPECT_EQ(print(format, { I(value) }), glibc(format, value, true))
                << format << " of " << value;
        }
    }
}

TEST(TargetPrintf, OrdinaryFloatingPointAgreesWithTheCLibrary)
{
    // Away from rounding ties and from the exponent boundaries of %g, the engine's own
    // rules give the C library's text.
    const char* formats[] = { "%f", "%.3f", "%12.4f|", "%-12.2f|", "%+e", "%.2e", "%E", "%12.3e|",
        "%g", "%G", "%.3g", "%10g|", "%#.0f", "%.0e" };
    // Large, small, negative and whole values, so that both notations of %g and the dropping of
    // trailing zeros are used.
    const double values[]
        = { 3.25, -1.5, 1234.5678, 0.00123, 1e10, 6.02e13, -7.0e-7, 42.0, 0.3, 9.87654e-5 };
    for (const char* format : formats) {
        for (double value : values) {
            char expected[128];
            std::snprintf(expected, sizeof expected, format, value);
            EXPECT_EQ(print(format, { D(value) }), expected) << format << " of " << value;
        }
    }
}

TEST(TargetPrintf, SignedZerosNansAndTheSmallestPrecisionOfGAgreeWithTheCLibrary)
{
    // The values where a sign comes from the sign bit rather than a comparison, and where g's
    // precision of 0 means one significant digit.
    const char* formats[] = { "%f", "%+f", "% f", "%e", "%+.1e", "%g", "%+g", "% g", "%.0g",
        "%#.0g", "%#g", "%.3g", "%5g|", "%-5g|", "%05g", "%+08.2f", "%F", "%G", "%07g|" };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Both signs of zero, NaN and infinity are present because comparing with zero cannot find the
    // sign of -0.0 or of a NaN. The ordinary values check that the same formats still round as
    // usual.
    const double values[] = { 0.0, -0.0, nan, -nan, inf, -inf, 1.5, 1.6, -7.2e-7, 123.4 };
    for (const char* format : formats) {
        for (double value : values) {
            char expected[128];
            std::snprintf(expected, sizeof expected, format, value);
            EXPECT_EQ(print(format, { D(value) }), expected) << format << " of " << value;
        }
    }
}

// One %g or %G conversion of the table below, and its text.
struct GeneralSpec {
    const char* flags;
    int width; // 0: none
    int precision; // -1: none
    char conversion;

    // Conversion letter, precision and width can differ from the spec's own, so that the reference
    // can ask for the e or f form with the same flags. Flags "+0", width 10, precision 5 and 'G'
    // give "%+010.5G".
    std::string format(char as, int withPrecision, bool withWidth) const
    {
        std::string text = std::string("%") + flags;
        if (withWidth && width > 0)
            text += std::to_string(width);
        if (withPrecision >= 0)
            text += "." + std::to_string(withPrecision);
        return text + as;
    }
};

// The returned length is trusted as the text's length, so a text must stay below 512 characters.
std::string cText(const std::string& format, double value)
{
    char buffer[512];
    const int n = std::snprintf(buffer, sizeof buffer, format.c_str(), value);
    return std::string(buffer, size_t(n));
}

// The C library's text of a g conversion, in the notation the engine chooses. Both print
// the precision's significant digits; they choose the notation differently: C by the
// exponent of the rounded value, the engine by an exponent estimated from the binary one
// (999999 estimates 6, so %g prints 9.99999e+05 where C prints 999999). Where the two
// choices differ, the C library's e or f text of the same digits stands in, its trailing
// zeros dropped as g drops them and padded as the flags ask.
std::string generalReference(const GeneralSpec& spec, double value)
{
    const std::string plain = spec.format(spec.conversion, spec.precision, true);
    // These values have no useful exponent to estimate, and the engine is expected to print them
    // as C does.
    if (std::isnan(value) || std::isinf(value) || value == 0)
        return cText(plain, value);
    // For g a missing precision means 6, and 0 counts as 1.
    const int precision = spec.precision < 0 ? 6 : spec.precision == 0 ? 1 : spec.precision;
    // Reads the exponent from the e form so that it includes the rounding carry: 99.96 with three
    // digits becomes 1.00e+02 and gives 2, not 1.
    const std::string exponentText = cText("%." + std::to_string(precision - 1) + "e", value);
    const int exponent = std::atoi(exponentText.c_str() + exponentText.find('e') + 1);
    const bool cFixed = exponent >= -4 && exponent < precision;
    int binaryExponent = 0;
    std::frexp(std::fabs(value), &binaryExponent);
    // frexp gives the power of two just above the value, and 3/10 approximates the decimal
    // logarithm of 2. For 999.4 that is 10, giving 3, so precision 3 selects the e form although C
    // would print 999. Small values are decided by the limit 0.0001 alone.
    const bool engineFixed = std::fabs(value) >= 0.0001 && (binaryExponent * 3) / 10 < precision;
    // glibc's %#g loses the digit that a rounding carry adds (%#.2g of 99.96 gives 1.e+02,
    // not the standard's 1.0e+02); its %#e and %#f keep it.
    const bool alternate = std::strchr(spec.flags, '#') != nullptr;
    if (cFixed == engineFixed && !alternate)
        return cText(plain, value);

    const bool upper = spec.conversion == 'G';
    // The f form counts digits after the point, so the precision is converted: six significant
    // digits of 123.456 with exponent 2 need 6 - 1 - 2 = 3. The width is left out because trimming
    // may still shorten the text.
    std::string text = engineFixed
        ? cText(spec.format(upper ? 'F' : 'f', precision - 1 - exponent, false), value)
        : cText(spec.format(upper ? 'E' : 'e', precision - 1, false), value);
    if (!alternate) {
        const size_t point = text.find('.');
        // Without a point there are no fractional zeros, and the zeros of a text such as "100"
        // must stay.
        if (point != std::string::npos) {
            const size_t end = text.find_first_of("eE", point);
            // The digits end at the exponent if there is one, so its own zeros are not touched:
            // "1.50000e+05" becomes "1.5e+05".
            const size_t digitsEnd = end == std::string::npos ? text.size() : end;
            size_t keep = digitsEnd;
            while (keep > point + 1 && text[keep - 1] == '0')
                --keep;
            // With no digit left behind it the point goes too: "1.00000e+06" becomes "1e+06".
            if (keep == point + 1)
                keep = point;
            text.erase(keep, digitsEnd - keep);
        }
    }
    // Padding is done by hand after trimming. A '-' flag takes precedence over '0', and zeros go
    // behind a sign or blank: "-1.5" at width 8 becomes "-00001.5".
    const int pad = spec.width - int(text.size());
    if (pad > 0) {
        if (std::strchr(spec.flags, '-'))
            text.append(size_t(pad), ' ');
        else if (std::strchr(spec.flags, '0'))
            text.insert(
                text[0] == '-' || text[0] == '+' || text[0] == ' ' ? 1 : 0, size_t(pad), '0');
        else
            text.insert(0, size_t(pad), ' ');
    }
    return text;
}

TEST(TargetPrintf, GeneralConversionPrintsAsManySignificantDigitsAsItsPrecisionAsks)
{
    // Covers a missing precision, 0, and values below and above the default 6, then each flag and
    // the padding variants.
    const GeneralSpec specs[] = { { "", 0, -1, 'g' }, { "", 0, -1, 'G' }, { "", 0, 0, 'g' },
        { "", 0, 1, 'g' }, { "", 0, 2, 'g' }, { "", 0, 3, 'g' }, { "", 0, 4, 'g' },
        { "", 0, 5, 'g' }, { "", 0, 8, 'g' }, { "", 0, 10, 'G' }, { "#", 0, -1, 'g' },
        { "#", 0, 3, 'g' }, { "#", 0, 2, 'G' }, { "+", 0, 3, 'g' }, { " ", 0, 2, 'g' },
        { "", 12, 4, 'g' }, { "-", 12, 3, 'g' }, { "0", 12, 3, 'g' }, { "+0", 10, 5, 'G' } };
    // 9.96, 99.96 and 999999 lie near powers of ten, where rounding or the estimate can change the
    // exponent; the fractions 2/3 and 1/7 do not end and need rounding at every precision.
    const double values[]
        = { 99.4, 9.4, -99.4, 0.5, 0.0912345678, 1.23456789, 12.3456789, 123.456789, 1234.56789,
              98765.4321, 3.14159265, 0.000123456, 0.00987654, 3.3e-7, 6.02e23, 1.6e-19, 999.4,
              999999, 9.96, 99.96, 0.1, 2.0 / 3, 1.0 / 7, 7777777, 42, 100, -0.0123, 0.0 };
    for (const GeneralSpec& spec : specs) {
        const std::string format = spec.format(spec.conversion, spec.precision, true);
        for (double value : values) {
            EXPECT_EQ(print(format.c_str(), { D(value) }), generalReference(spec, value))
                << format << " of " << value;
        }
    }
    // The engine's own rules, where C prints otherwise: the estimated exponent chooses the
    // notation, and rounding adds half a unit of the last digit, so ties round up.
    const struct {
        const char* format;
        double value;
        const char* expected;
    } own[] = { { "%.3g", 99.4, "99.4" }, { "%.2g", 9.4, "9.4" }, { "%g", 999999, "9.99999e+05" },
        { "%.3g", 999.4, "9.99e+02" }, { "%.2g", 0.125, "0.13" }, { "%.1g", 2.5, "3" } };
    // 0.125 and 2.5 are exact ties in binary; glibc would round them to the even digits 0.12 and
    // 2.
    for (const auto& c : own)
        EXPECT_EQ(print(c.format, { D(c.value) }), c.expected) << c.format << " of " << c.value;
}

TEST(TargetPrintf, StarWidthAndPrecisionAgreeWithTheCLibrary)
{
    char expected[64];
    // A negative width means left-aligned, so -6 gives "42" and four blanks. A negative precision
    // counts as none, and in the last field width 8 and precision 4 are taken before the value and
    // give "    00ab".
    std::snprintf(expected, sizeof expected, "[%*d] [%.*d] [%*.*x]", -6, 42, -1, 7, 8, 4, 0xAB);
    EXPECT_EQ(print("[%*d] [%.*d] [%*.*x]", { I(-6), I(42), I(-1), I(7), I(8), I(4), I(0xAB) }),
        expected);
}

// The target's long is 4 bytes even where the host's is 8, so -1 prints as 4294967295 and the
// digit above the low 32 bits is lost.
TEST(TargetPrintf, LongIsFourBytesWide)
{
    EXPECT_EQ(print("%ld %lu %lx", { I(-5), I(-1), I(0x123456789LL) }), "-5 4294967295 23456789");
}

TEST(TargetPrintf, SixteenBitIntegers)
{
    // The target's int is 16 bits: unsigned conversions show the int as the program held it.
    EXPECT_EQ(print("%d %u %x %o", { I(0xFFFF), I(0xFFFF), I(-2), I(0xFFFF) }, 2),
        "-1 65535 fffe 177777");
    // The access object hands over -25536; cutting it to the target's 2 bytes before printing
    // brings back 40000.
    EXPECT_EQ(print("%u", { I(40000) }, 2), "40000");
}

TEST(TargetPrintf, OwnConversions)
{
    struct Case {
        const char* format;
        ListAccess::Arg arg;
        const char* expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Among the engine's own choices, %p prints at least eight hexadecimal digits, zeros may pad a
    // string, an unknown letter prints itself, and %% obeys a width. Infinity and NaN ignore the
    // precision and are padded with blanks even under the 0 flag.
    const Case cases[] = {
        { "%p", I(0x1234), "00001234" },
        { "%#p", I(0x1234), "#00001234" },
        { "%10p|", I(0xBEEF), "  0000beef|" },
        { "%.2s", S("abcdef"), "ab" },
        { "%-8s|", S("abc"), "abc     |" },
        { "%08s", S("abc"), "00000abc" },
        { "%c", I(0x141), "A" },
        { "%3c|", I('z'), "  z|" },
        { "%5%", I(0), "    %" },
        { "%y", I(0), "y" },
        // Floating point by its own rules: exponent estimated from the binary exponent,
        // rounding by adding half a unit.
        { "%e", D(12345.678), "1.234568e+04" },
        { "%E", D(-0.00012), "-1.200000E-04" },
        { "%.3e", D(1e100), "1.000e+100" },
        { "%5.1e", D(9.96), "1.0e+01" },
        { "%e", D(0), "0.000000e+00" },
        { "%f", D(3.25), "3.250000" },
        { "%.2f", D(0.125), "0.13" },
        { "%.0f", D(2.5), "3" },
        { "%.0f", D(0.4), "0" },
        { "%#.0f", D(3), "3." },
        { "%+.3f", D(1.5), "+1.500" },
        { "% .1f", D(1.5), " 1.5" },
        { "%08.2f", D(-1.5), "-0001.50" },
        { "%10.2f|", D(-3.14159), "     -3.14|" },
        { "%-8.1f|", D(0.75), "0.8     |" },
        { "%f", D(1e20), "100000000000000000000.000000" },
        { "%.20f", D(0.1), "0.10000000000000000000" },
        { "%g", D(0.00001), "1e-05" },
        { "%g", D(100000), "100000" },
        { "%g", D(0), "0" },
        { "%g", D(999999), "9.99999e+05" },
        { "%g", D(98765.4321), "98765.4" },
        { "%f", D(6.02e23), "602000000000000000000000.000000" },
        { "%g", D(1234567), "1.23457e+06" },
        { "%g", D(0.5), "0.5" },
        { "%g", D(100), "100" },
        { "%g", D(123.456), "123.456" },
        { "%g", D(0.0001), "0.0001" },
        { "%.3g", D(0.0001234), "0.000123" },
        { "%g", D(1e16), "1e+16" },
        { "%G", D(1e-10), "1E-10" },
        { "%#g", D(1), "1.00000" },
        { "%f", D(inf), "inf" },
        { "%f", D(-inf), "-inf" },
        { "%.1f", D(inf), "inf" },
        { "%.1f", D(-inf), "-inf" },
        { "%.0e", D(-inf), "-inf" },
        { "%.2g", D(nan), "nan" },
        { "%.0f", D(nan), "nan" },
        { "%+f", D(inf), "+inf" },
        { "% e", D(inf), " inf" },
        { "%E", D(inf), "INF" },
        { "%.1E", D(-inf), "-INF" },
        { "%F", D(nan), "NAN" },
        { "%6g|", D(nan), "   nan|" },
        { "%-6.1f|", D(-inf), "-inf  |" },
        { "%07.1f|", D(-inf), "   -inf|" },
    };
    // Each case offers one argument. Conversions that need none, such as "%5%", simply leave it
    // unread.
    for (const Case& c : cases)
        EXPECT_EQ(print(c.format, { c.arg }), c.expected) << c.format;
}

TEST(TargetPrintf, EdgeCasesOfTheFieldRules)
{
    EXPECT_EQ(print("%5d|%-5d|%05d", { I(42), I(42), I(-42) }), "   42|42   |-0042");
    // Zero with precision 0 has no digits, so the second field is empty and the third consists of
    // its three blanks.
    EXPECT_EQ(print("%.3d|%.0d|%3.0d|", { I(7), I(0), I(0) }), "007||   |");
    EXPECT_EQ(print("%#x %#o", { I(255), I(8) }), "0xff 010");
    // The low byte of 0x1FF is 0xFF, which is -1 as a signed byte.
    EXPECT_EQ(print("%hhd", { I(0x1FF) }), "-1");
}

TEST(TargetPrintf, CountConversionStoresIntoTheArgumentSlot)
{
    ListAccess access({ I(0), I(0) });
    char buffer[32];
    TargetPrintfSink sink = TargetPrintfSink::toBuffer(buffer, sizeof buffer);
    EXPECT_EQ(formatTargetPrintf(sink, "ab%ncde%lnf%hhn", access), 6);
    EXPECT_STREQ(buffer, "abcdef");
    // The counts are taken after "ab" and "abcde". The hh form stores nothing and prints nothing,
    // so there is no third entry and the result is still 6.
    EXPECT_EQ(access.counts, (std::vector<uint32_t> { 2, 5 }));
}

TEST(TargetPrintf, FormatEndingInsideAConversion)
{
    int result = 0;
    // The text before the broken conversion stays in the buffer although the result is -1.
    EXPECT_EQ(print("abc%", {}, 4, &result), "abc");
    EXPECT_EQ(result, -1);
    // The format ends after a length modifier, where flags, width and precision were already
    // accepted but the letter is still due.
    print("%-08.3l", {}, 4, &result);
    EXPECT_EQ(result, -1);
    print("100%%", {}, 4, &result);
    EXPECT_EQ(result, 4);
}

TEST(TargetPrintf, BufferSinkKeepsWhatFitsAndCountsEverything)
{
    struct Case {
        uint32_t capacity;
        const char* held;
    };
    // One place always goes to the zero byte: capacity 4 holds "abc", capacity 1 nothing but the
    // terminator, and 7 is the smallest that holds all six characters.
    const Case cases[]
        = { { 4, "abc" }, { 1, "" }, { 6, "abcde" }, { 7, "abcdef" }, { 20, "abcdef" } };
    for (const Case& c : cases) {
        char buffer[32];
        // The filler makes a write past the given capacity visible, since the real array is larger
        // than any capacity tried.
        std::memset(buffer, '#', sizeof buffer);
        ListAccess access({ S("abcdef") });
        TargetPrintfSink sink = TargetPrintfSink::toBuffer(buffer, c.capacity);
        EXPECT_EQ(formatTargetPrintf(sink, "%s", access), 6);
        EXPECT_STREQ(buffer, c.held) << c.capacity;
        for (uint32_t i = c.capacity; i < sizeof buffer; ++i)
            ASSERT_EQ(buffer[i], '#') << "written past capacity " << c.capacity;
    }

    // A field far wider than the buffer is counted in full.
    char small[8];
    ListAccess access({ I(1) });
    TargetPrintfSink sink = TargetPrintfSink::toBuffer(small, sizeof small);
    // The width still fits an int. Seven blanks are stored and the rest are only counted, because
    // a full buffer lets the sink add the remainder in one step.
    EXPECT_EQ(formatTargetPrintf(sink, "%2000000000d", access), 2000000000);
    EXPECT_STREQ(small, "       ");

    ListAccess none;
    // With capacity 0 there is no room even for the terminator, so the null buffer must not be
    // written to; the call then just measures the text.
    TargetPrintfSink counting = TargetPrintfSink::toBuffer(nullptr, 0);
    EXPECT_EQ(formatTargetPrintf(counting, "hello", none), 5);
}

TEST(TargetPrintf, CallbackSinkGetsEveryCharacter)
{
    std::string out;
    TargetPrintfSink sink = TargetPrintfSink::toCallback(
        [](void* context, char c) { static_cast<std::string*>(context)->push_back(c); }, &out);
    ListAccess access({ I(3), S("xyz") });
    // Width 601 puts 600 blanks before the 3. The comparison with the expected text also shows
    // that no terminating zero is sent to the callback.
    std::string expected(600, ' ');
    expected += "3:xyz";
    EXPECT_EQ(formatTargetPrintf(sink, "%601d:%s", access), int(expected.size()));
    EXPECT_EQ(out, expected);
}

// ---- scanf

namespace {

// Starts a new source for each call, so input left over from one scan is not seen by the next.
int scan(const char* input, const char* format, ListAccess& access)
{
    TargetScanSource source = TargetScanSource::fromText(input);
    return formatTargetScanf(source, format, access);
}

// A missing store is reported as a test failure with its address, and 0 is returned so that the
// rest of the test goes on. The cast turns a value stored as unsigned 64 bits back into a signed
// one.
int64_t storedInt(const ListAccess& access, uint64_t address, unsigned size)
{
    auto it = access.stores.find(address);
    if (it == access.stores.end()) {
        ADD_FAILURE() << "nothing stored at " << address;
        return 0;
    }
    EXPECT_EQ(it->second.size, size) << "store size at " << address;
    return int64_t(it->second.integer);
}

} // namespace

TEST(TargetScanf, IntegerConversions)
{
    struct Case {
        const char* input;
        const char* format;
        int result;
        int64_t value;
        unsigned size;
    };
    // %i takes its base from the prefix, so 017 is 15, while %d stops at the x of "0x10" and gives
    // 0. The value 300 is passed on whole with size 1. Input that ends before a digit, even after
    // a sign, gives -1; a wrong character gives 0.
    const Case cases[] = {
        { "0x1F", "%i", 1, 31, 0 },
        { "017", "%i", 1, 15, 0 },
        { "-19", "%i", 1, -19, 0 },
        { "  +42", "%d", 1, 42, 0 },
        { "ff", "%x", 1, 255, 0 },
        { "0XFF", "%X", 1, 255, 0 },
        { "777", "%o", 1, 511, 0 },
        { "-1", "%u", 1, -1, 0 },
        { "1234", "%p", 1, 0x1234, 0 },
        { "300", "%hhd", 1, 300, 1 },
        { "7", "%hd", 1, 7, 2 },
        { "7", "%ld", 1, 7, 4 },
        { "7", "%lld", 1, 7, 8 },
        { "12345", "%3d", 1, 123, 0 },
        { "0x10", "%d", 1, 0, 0 },
        { "abc", "%d", 0, 0, 0 },
        { "", "%d", -1, 0, 0 },
        { "   ", "%d", -1, 0, 0 },
        { "-", "%d", -1, 0, 0 },
        { "-x", "%d", 0, 0, 0 },
    };
    for (const Case& c : cases) {
        ListAccess access;
        EXPECT_EQ(scan(c.input, c.format, access), c.result) << c.input << " " << c.format;
        // A conversion that failed must not have stored anything, not even a partial value.
        if (c.result == 1)
            EXPECT_EQ(storedInt(access, 0x100, c.size), c.value) << c.input << " " << c.format;
        else
            EXPECT_TRUE(access.stores.empty()) << c.input << " " << c.format;
    }
}

// The 'a' that ends the number has to be handed back to the source, otherwise the string would
// start at 'b'.
TEST(TargetScanf, NumberThenString)
{
    ListAccess access;
    EXPECT_EQ(scan("  -12abc", "%d%s", access), 2);
    EXPECT_EQ(storedInt(access, 0x100, 0), -12);
    EXPECT_EQ(access.storedText(0x200), "abc");
}

TEST(TargetScanf, FloatConversions)
{
    ListAccess access;
    // Five conversions but a result of 4, because the last one stores nothing and is not counted.
    // The value 1e400 is too large for a double and becomes infinity.
    EXPECT_EQ(scan("1.5e3 -2.25 .5 1e400 7", "%lf %f %lf %lf %Lf", access), 4);
    ASSERT_EQ(access.stores.at(0x100).size, unsigned('d'));
    EXPECT_EQ(access.stores.at(0x100).real, 1500.0);
    ASSERT_EQ(access.stores.at(0x200).size, unsigned('f'));
    EXPECT_EQ(access.stores.at(0x200).real, -2.25);
    EXPECT_EQ(access.stores.at(0x300).real, 0.5);
    EXPECT_TRUE(std::isinf(access.stores.at(0x400).real));
    // The long double form takes its pointer but stores nothing.
    EXPECT_EQ(access.stores.count(0x500), 0u);

    ListAccess exact;
    // No blanks are needed in the format because a numeric conversion skips leading white space
    // itself. The long number is compared with a small tolerance, the other two exactly.
    EXPECT_EQ(scan("0.1 123456789012345678901234 2.5e-3", "%lf%lf%lf", exact), 3);
    EXPECT_EQ(exact.stores.at(0x100).real, 0.1);
    EXPECT_DOUBLE_EQ(exact.stores.at(0x200).real, 123456789012345678901234.0);
    EXPECT_EQ(exact.stores.at(0x300).real, 0.0025);

    ListAccess none;
    // An exponent without digits before it is not a number, which is a mismatch and gives 0; empty
    // input gives -1.
    EXPECT_EQ(scan("e5", "%f", none), 0);
    EXPECT_EQ(scan("", "%f", none), -1);
}

TEST(TargetScanf, StringsCharactersAndCounts)
{
    ListAccess access;
    // %3c takes "a b" with its blank, %5s stops after "cdefg", and the first %n stores 3 + 5 = 8.
    // The suppressed %*s consumes "h" without taking a pointer, so the second %n stores 9 at
    // 0x400. Neither %n nor the suppressed string counts in the result.
    EXPECT_EQ(scan("a bcdefgh ij", "%3c%5s%n %*s%n", access), 2);
    EXPECT_EQ(access.stores.at(0x100).integer, uint64_t('a'));
    EXPECT_EQ(access.stores.at(0x101).integer, uint64_t(' '));
    EXPECT_EQ(access.stores.at(0x102).integer, uint64_t('b'));
    EXPECT_EQ(access.storedText(0x200), "cdefg");
    EXPECT_EQ(storedInt(access, 0x300, 0), 8);
    EXPECT_EQ(storedInt(access, 0x400, 0), 9);

    ListAccess shortInput;
    // Two of the three characters were there, yet the conversion was never completed, so the
    // result is that of an ended input.
    EXPECT_EQ(scan("ab", "%3c", shortInput), -1);

    // A byte of 0xFF is a character, not the end of the input.
    ListAccess high;
    EXPECT_EQ(scan("\xff", "%c", high), 1);
    EXPECT_EQ(high.stores.at(0x100).integer, 0xFFu);
}

TEST(TargetScanf, LiteralsAndEndings)
{
    ListAccess access;
    // In a scan format %% matches a percent sign in the input and takes no pointer, so the second
    // number goes to 0x200.
    EXPECT_EQ(scan("5% x=7", "%d%% x=%d", access), 2);
    EXPECT_EQ(storedInt(access, 0x200, 0), 7);

    ListAccess mismatch;
    // The comma does not match the semicolon; scanning stops there and keeps the one number
    // already assigned.
    EXPECT_EQ(scan("1,2", "%d;%d", mismatch), 1);
    ListAccess early;
    EXPECT_EQ(scan("", "x%d", early), -1);
    ListAccess suppressed;
    // The suppressed number uses up neither a pointer nor a place in the count, so the 2 is stored
    // at the first address.
    EXPECT_EQ(scan("1 2", "%*d %d", suppressed), 1);
    EXPECT_EQ(storedInt(suppressed, 0x100, 0), 2);
    ListAccess unknown;
    // The bracket form is not a known conversion here and ends the scan with what was assigned
    // before it.
    EXPECT_EQ(scan("1 abc", "%d %[a-z]", unknown), 1);
    ListAccess hugeWidth;
    EXPECT_EQ(scan("1", "%99999999999d", hugeWidth), 0);
    ListAccess trailing;
    // A format that breaks off after the percent sign still returns the count so far, where printf
    // would return -1.
    EXPECT_EQ(scan("1", "%d%", trailing), 1);
}

TEST(TargetScanf, CallbackSourcePushesBack)
{
    struct Text {
        std::string text;
        size_t at = 0;
    } input { "12x 34" };
    TargetScanSource source = TargetScanSource::fromCallbacks(
        [](void* context) {
            auto* t = static_cast<Text*>(context);
            // The cast to unsigned char keeps a byte of 0xFF at 255, apart from the -1 that marks
            // the end. At the end the position does not move.
            return t->at < t->text.size() ? int(static_cast<unsigned char>(t->text[t->at++])) : -1;
        },
        [](void* context, int) { --static_cast<Text*>(context)->at; }, &input);
    ListAccess access;
    EXPECT_EQ(formatTargetScanf(source, "%d%c%d", access), 3);
    EXPECT_EQ(storedInt(access, 0x100, 0), 12);
    EXPECT_EQ(access.stores.at(0x200).integer, uint64_t('x'));
    EXPECT_EQ(storedInt(access, 0x300, 0), 34);
    // The end of input must not be pushed back: reading it did not advance the position, so
    // stepping back would leave it one short and the 4 would be read again.
    EXPECT_EQ(input.at, input.text.size());
}
