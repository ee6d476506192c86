/*
 * Expands printf formats and matches scanf formats for a target program, with the argument values
 * fetched and the results stored through a TargetFormatAccess. The print side parses a conversion
 * into a Spec, takes its arguments in format order and hands them to an integer, text or floating
 * formatter, which writes through a TargetPrintfSink. The scan side reads one character at a time
 * through Input, which wraps a TargetScanSource and counts what was consumed. Sink and source each
 * have two kinds: 0 works through callbacks, 1 on text in memory. Scanning relies on pushing back
 * the one character that ended a match, so the next conversion sees it again.
 */
#include "target/debugio/TargetPrintf.h"

#include "objfmt/ObjectPool.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

// ---- Sink and source

TargetPrintfSink TargetPrintfSink::toBuffer(char* buffer, uint32_t capacity)
{
    TargetPrintfSink sink;
    sink.kind = 1;
    sink.buffer = buffer;
    // A null buffer gets capacity 0, so a format can be run just to learn its length.
    sink.capacity = buffer ? capacity : 0;
    return sink;
}

// A callback sink has no capacity and receives no terminating zero; the count is its only state.
TargetPrintfSink TargetPrintfSink::toCallback(void (*callback)(void*, char), void* context)
{
    TargetPrintfSink sink;
    sink.kind = 0;
    sink.callback = callback;
    sink.context = context;
    return sink;
}

// The count advances even when the character is dropped, so it ends as the full length of the
// output. With capacity 4, "abcdef" leaves "abc" and a zero in the buffer and a count of 6.
void TargetPrintfSink::put(char c)
{
    if (kind == 0) {
        if (callback)
            callback(context, c);
    } else if (buffer && count < capacity) {
        // The last byte is kept for the terminating zero.
        buffer[count] = count == capacity - 1 ? '\0' : c;
    }
    // The count stops at its largest value rather than wrap back into the buffer.
    if (count != UINT32_MAX)
        ++count;
}

void TargetPrintfSink::putRepeated(char c, uint64_t n)
{
    // A callback gets every repeated character, while a buffer gets them only until it is full and
    // the rest is added in one step. With capacity 4, count 2 and n 1000, two characters go
    // through put and the remaining 998 are added, giving 1002.
    while (n > 0 && (kind == 0 || (buffer && count < capacity))) {
        put(c);
        --n;
    }
    // A full buffer only counts; a huge field width costs nothing.
    count = n >= uint64_t(UINT32_MAX - count) ? UINT32_MAX : count + uint32_t(n);
}

// A null text reads as an empty one, so the first next reports the end.
TargetScanSource TargetScanSource::fromText(const char* text)
{
    TargetScanSource source;
    source.kind = 1;
    source.position = text ? text : "";
    return source;
}

TargetScanSource TargetScanSource::fromCallbacks(
    int (*read)(void*), void (*pushBack)(void*, int), void* context)
{
    TargetScanSource source;
    source.kind = 0;
    source.read = read;
    source.pushBack = pushBack;
    source.context = context;
    return source;
}

// Returns a character as a non-negative value, or -1 at the end. The text kind does not move past
// its terminating zero, so it keeps answering -1.
int TargetScanSource::next()
{
    if (kind == 0)
        return read ? read(context) : -1;
    if (!position)
        return -1;
    // Bytes are handed out unsigned, so that 0xFF is a character and not the end.
    const unsigned char c = static_cast<unsigned char>(*position);
    if (c == 0)
        return -1;
    ++position;
    return c;
}

// Takes back the character that next returned last. The end marker must be ignored because next
// did not advance for it; stepping back then would repeat the last real character. The text kind
// only moves its position and does not look at c.
void TargetScanSource::unread(int c)
{
    if (c == -1)
        return;
    if (kind == 0) {
        if (pushBack)
            pushBack(context, c);
    } else if (position) {
        --position;
    }
}

namespace {

// Index k holds 10^k. The table ends at 10^18, which limits decimalDigits to 19 digits, and the
// float formatter forms 10^19 as powersOfTen[18] * 10.
constexpr uint64_t powersOfTen[19] = { 1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull,
    1000000ull, 10000000ull, 100000000ull, 1000000000ull, 10000000000ull, 100000000000ull,
    1000000000000ull, 10000000000000ull, 100000000000000ull, 1000000000000000ull,
    10000000000000000ull, 100000000000000000ull, 1000000000000000000ull };

// Takes an int so that the end marker -1 can be tested like a character, and does not depend on
// the locale.
bool isSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

// ---- printf

enum class Length { none, hh, h, l, ll, L };

// The parsed flags and fields of one conversion; each conversion starts from a fresh one. Width is
// never negative, because a negative '*' width becomes the left flag, and precision counts only
// when hasPrecision is set.
struct Spec {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alt = false;
    bool zero = false;
    int64_t width = 0;
    bool hasPrecision = false;
    int64_t precision = 0;
    Length length = Length::none;
};

// Writes exactly n decimal digits of value (leading zeros included) by subtracting the
// powers of ten; n is at most 19 and value below 10^n.
int decimalDigits(uint64_t value, int n, char* out)
{
    // Going from the highest power down keeps the leading zeros: 507 with n = 5 gives "00507".
    // With n = 0 nothing is written.
    for (int k = n - 1; k >= 0; --k) {
        char digit = '0';
        while (value >= powersOfTen[k]) {
            value -= powersOfTen[k];
            ++digit;
        }
        *out++ = digit;
    }
    return n;
}

// Zero counts as one digit, so an integer part of 0 still prints as "0".
int decimalDigitCount(uint64_t value)
{
    int n = 1;
    while (n < 19 && value >= powersOfTen[n])
        ++n;
    return n;
}

// The conversions not listed, 'i' among them, get 10; scanInteger settles the base of 'i' from the
// input itself.
int radixOf(char conversion)
{
    switch (conversion) {
    case 'o':
        return 8;
    case 'x':
    case 'X':
    case 'p':
        return 16;
    default:
        return 10;
    }
}

// Keeps the low bytes of an unsigned argument. Eight bytes or more pass through unchanged, since
// shifting a 64-bit value by 64 is undefined.
uint64_t cutTo(uint64_t value, unsigned bytes)
{
    return bytes >= 8 ? value : value & ((uint64_t(1) << (bytes * 8)) - 1);
}

// Moves the value's top bit up to bit 63 and shifts back, which copies the sign: 0xFFFE in 2 bytes
// becomes -2. The size must be at least 1, or the shift would be by 64.
int64_t signExtend(uint64_t value, unsigned bytes)
{
    if (bytes >= 8)
        return int64_t(value);
    const unsigned shift = 64 - bytes * 8;
    return int64_t(value << shift) >> shift;
}

// Field layout shared by integers and floating point: spaces, prefix, zeros, body,
// trailing spaces.
void padBefore(TargetPrintfSink& sink, const Spec& spec, int64_t pad)
{
    // Zero padding is not written here, because it has to follow the sign or prefix: -42 in "%08d"
    // is "-0000042" and not "00000-42". The callers write it after the prefix.
    if (pad > 0 && !spec.left && !spec.zero)
        sink.putRepeated(' ', uint64_t(pad));
}

void putText(TargetPrintfSink& sink, const char* text, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        sink.put(text[i]);
}

// A forcedPrecision of 0 or more sets the minimum number of digits in place of the one in the spec
// and leaves the zero flag alone; -1 means none. The spec comes by value because the flag may be
// cleared here.
void formatInteger(TargetPrintfSink& sink, Spec spec, char conversion, uint64_t magnitude,
    bool negative, bool isSigned, int64_t forcedPrecision)
{
    // Decimal digits by division, octal and hexadecimal by shifts; built backwards.
    char reversed[24];
    // A magnitude of 0 produces no digits at all; the default precision of 1 then supplies the
    // single "0". This is why "%.0d" of 0 prints nothing. 24 characters are enough, as 64 bits in
    // octal take 22.
    int count = 0;
    const int radix = radixOf(conversion);
    if (radix == 10) {
        for (uint64_t v = magnitude; v != 0; v /= 10)
            reversed[count++] = char('0' + v % 10);
    } else {
        const char* hexDigits = conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
        const unsigned shift = radix == 8 ? 3 : 4;
        for (uint64_t v = magnitude; v != 0; v >>= shift)
            reversed[count++] = hexDigits[v & uint64_t(radix - 1)];
    }
    char digits[24];
    std::reverse_copy(reversed, reversed + count, digits);

    int64_t precision = 1;
    if (forcedPrecision >= 0) {
        precision = forcedPrecision;
    } else if (spec.hasPrecision) {
        precision = spec.precision;
        // An explicit precision switches off zero padding, so "%08.3d" of 5 is five spaces and
        // "005".
        spec.zero = false;
    }
    const int64_t zeros = precision > count ? precision - count : 0;

    char prefix[2];
    int prefixLength = 0;
    // The plus and space flags act only on signed conversions and the alternate form only on
    // unsigned ones, so the prefix is at most two characters.
    if (isSigned) {
        if (negative)
            prefix[prefixLength++] = '-';
        else if (spec.plus)
            prefix[prefixLength++] = '+';
        else if (spec.space)
            prefix[prefixLength++] = ' ';
    } else if (spec.alt) {
        if (conversion == 'p') {
            prefix[prefixLength++] = '#';
        } else if (conversion == 'o') {
            // The alternate form makes the first digit a zero.
            if (zeros == 0)
                prefix[prefixLength++] = '0';
        } else if ((conversion == 'x' || conversion == 'X') && magnitude != 0) {
            prefix[prefixLength++] = '0';
            prefix[prefixLength++] = conversion;
        }
    }

    const int64_t pad = spec.width - (count + zeros + prefixLength);
    padBefore(sink, spec, pad);
    putText(sink, prefix, size_t(prefixLength));
    if (pad > 0 && spec.zero && !spec.left)
        sink.putRepeated('0', uint64_t(pad));
    sink.putRepeated('0', uint64_t(zeros));
    putText(sink, digits, size_t(count));
    if (pad > 0 && spec.left)
        sink.putRepeated(' ', uint64_t(pad));
}

// Characters, strings, the other characters and the texts of infinities and NaNs.
void formatText(TargetPrintfSink& sink, const Spec& spec, std::string_view text)
{
    // The precision only shortens the text. The length comes from the view and not from a
    // terminating zero, so "%c" of a zero byte still writes that byte.
    size_t length = text.size();
    if (spec.hasPrecision && uint64_t(spec.precision) < length)
        length = size_t(spec.precision);
    const int64_t pad = spec.width - int64_t(length);
    if (pad > 0 && !spec.left)
        sink.putRepeated(spec.zero ? '0' : ' ', uint64_t(pad));
    putText(sink, text.data(), length);
    if (pad > 0 && spec.left)
        sink.putRepeated(' ', uint64_t(pad));
}

// The decimal exponent of a positive value (0 for zero) once it is rounded to the given
// number of significant digits by adding half a unit of the last one.
int64_t roundedDecimalExponent(double value, int64_t significant)
{
    if (value == 0)
        return 0;
    // The logarithm gives a first guess, which is then corrected by comparing with the powers on
    // both sides. After that, half a unit of the last kept digit is added: 9.96 at two digits
    // gives 9.96 + 0.05 = 10.01, which reaches 10 and raises the exponent from 0 to 1.
    int64_t exponent = int64_t(std::floor(std::log10(value)));
    // log10 can land on the wrong side of a power of ten.
    if (std::pow(10.0, double(exponent)) > value)
        --exponent;
    else if (std::pow(10.0, double(exponent + 1)) <= value)
        ++exponent;
    const double half = 0.5 * std::pow(10.0, double(exponent - significant + 1));
    if (value + half >= std::pow(10.0, double(exponent + 1)))
        ++exponent;
    return exponent;
}

// Rounds by adding half a unit of the last decimal and then cutting off digits. The pieces (sign,
// integer digits, zeros, fraction, zeros, exponent) are built first and written last, because
// right alignment needs the whole length before the first character goes out.
void formatFloat(TargetPrintfSink& sink, const Spec& spec, char conversion, double value)
{
    const bool upper = conversion == 'E' || conversion == 'F' || conversion == 'G';
    const bool general = conversion == 'g' || conversion == 'G';
    int64_t precision = spec.hasPrecision ? spec.precision : 6;
    // Under g the precision counts significant digits, and there is always at least one.
    if (general && precision == 0)
        precision = 1;

    // The sign bit, not a comparison, decides: -0.0 and a negative NaN print their minus as
    // the C library prints them.
    char sign = 0;
    if (std::signbit(value))
        sign = '-';
    else if (spec.plus)
        sign = '+';
    else if (spec.space)
        sign = ' ';

    if (std::isnan(value) || std::isinf(value)) {
        // The words are printed whole: the precision counts digits, which they have none
        // of, and zeros would not pad a word. They carry their sign as a number does.
        Spec wordSpec = spec;
        // Clearing the zero flag makes "%08f" of an infinity pad with spaces, and clearing the
        // precision keeps "%.1f" from cutting the word to one letter.
        wordSpec.hasPrecision = false;
        wordSpec.zero = false;
        const char* word = std::isnan(value) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
        char text[5];
        size_t length = 0;
        if (sign)
            text[length++] = sign;
        for (const char* c = word; *c; ++c)
            text[length++] = *c;
        formatText(sink, wordSpec, std::string_view(text, length));
        return;
    }
    // The sign is already held apart, so everything below works on a non-negative value.
    value = std::fabs(value);

    int binaryExponent = 0;
    std::frexp(value, &binaryExponent);
    // The binary exponent times 0.3 approximates the decimal exponent, as log10(2) is about 0.301.
    // With "%g", 1234567 has binary exponent 21 and estimate 6, which is not below the precision
    // 6, so it prints as 1.23457e+06.
    const int estimate = (binaryExponent * 3) / 10;
    // Zero's exponent is 0, which is below every precision: g prints it in fixed notation.
    const bool fixed = conversion == 'f' || conversion == 'F'
        || (general && (value >= 0.0001 || value == 0) && estimate < precision);

    int64_t decimals = precision;
    if (general) {
        if (fixed) {
            // The estimate only chooses the notation: it can lie one above the value's own
            // exponent (99.4 gives 2), and the decimals counted from it would print fewer
            // significant digits than asked for. They are counted from the exponent of the
            // value as rounded to that many digits, so 9.96 at two digits has exponent 1.
            decimals = precision - 1 - roundedDecimalExponent(value, precision);
        } else {
            decimals = precision - 1;
        }
        if (decimals < 0)
            decimals = 0;
        // The digits after the sixteenth would be zeros, which g strips anyway; only the alternate
        // form has to keep them.
        if (!spec.alt && decimals > 16)
            decimals = 16;
    }

    char integerDigits[20];
    int integerLength = 0;
    int64_t integerZeros = 0;
    char fractionDigits[16];
    int fractionLength = 0;
    char exponentText[6];
    int exponentLength = 0;

    const double half = 0.5 * std::pow(10.0, -double(decimals));
    if (fixed) {
        // The half is added before the value is split so that a carry can reach the integer part:
        // 9.996 at two decimals becomes 10.001 and prints "10.00".
        value += half;
        // Stays 0 for a negative estimate: the value is then below 0.0625, and even the largest
        // half, 0.5, cannot lift it to 1.
        uint64_t integerPart = 0;
        if (estimate >= 0 && estimate <= 16) {
            integerPart = uint64_t(value);
        } else if (estimate > 16) {
            // Large values keep their leading digits and fill up with zeros. For 1e20 the estimate
            // is 20, so the value is divided by 10^4, giving 17 digits, and four zeros follow.
            const double scaled = value / std::pow(10.0, double(estimate - 16));
            integerPart = scaled >= 1e19 ? powersOfTen[18] * 10 - 1 : uint64_t(scaled);
            integerZeros = estimate - 16;
        }
        if (integerPart >= powersOfTen[18] * 10)
            integerPart = powersOfTen[18] * 10 - 1;
        integerLength = integerPart >= powersOfTen[18]
            ? decimalDigits(integerPart, 19, integerDigits)
            : decimalDigits(integerPart, decimalDigitCount(integerPart), integerDigits);
        const double fraction = estimate > 16 ? 0.0 : value - std::floor(value);
        fractionLength = int(decimals < 16 ? decimals : 16);
        // The cut is correct because the half is already in the value: 3.14159 at two decimals is
        // now 3.14659, and its fraction times 100 cuts to 14. The clamp below keeps the number
        // within fractionLength digits, as decimalDigits requires.
        uint64_t scaled = uint64_t(fraction * double(powersOfTen[fractionLength]));
        if (scaled >= powersOfTen[fractionLength])
            scaled = powersOfTen[fractionLength] - 1;
        decimalDigits(scaled, fractionLength, fractionDigits);
    } else {
        int exponent = 0;
        // Zero has to skip the scaling, since multiplying it by 10 would never bring it up to 1.
        if (value != 0) {
            while (value >= 10) {
                value *= 0.1;
                ++exponent;
            }
            while (value < 1) {
                value *= 10;
                --exponent;
            }
        }
        // The half applies to the scaled value, so rounding can carry into a second integer digit:
        // 9.996 at two decimals becomes 10.001, is scaled again to 1.0001 and prints as 1.00e+01.
        value += half;
        if (value >= 10) {
            value *= 0.1;
            ++exponent;
        }
        int digit = int(value);
        if (digit > 9)
            digit = 9;
        integerDigits[0] = char('0' + digit);
        integerLength = 1;
        const double fraction = value - digit;
        fractionLength = int(decimals < 16 ? decimals : 16);
        uint64_t scaled
            = fraction <= 0 ? 0 : uint64_t(fraction * double(powersOfTen[fractionLength]));
        if (scaled >= powersOfTen[fractionLength])
            scaled = powersOfTen[fractionLength] - 1;
        decimalDigits(scaled, fractionLength, fractionDigits);

        exponentText[exponentLength++] = upper ? 'E' : 'e';
        exponentText[exponentLength++] = exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        // The exponent has at least two digits and gets a third only when needed: e+05, e-12,
        // e+308.
        if (magnitude >= 100)
            exponentText[exponentLength++] = char('0' + magnitude / 100);
        exponentText[exponentLength++] = char('0' + magnitude / 10 % 10);
        exponentText[exponentLength++] = char('0' + magnitude % 10);
    }

    int64_t fractionZeros = decimals > 16 ? decimals - 16 : 0;
    // Without the alternate form, g drops the trailing zeros of the fraction, and the point too
    // when nothing is left: 0.5 is built as "500000" after the point and prints as "0.5". Integer
    // digits are not touched.
    if (general && !spec.alt) {
        while (fractionLength > 0 && fractionDigits[fractionLength - 1] == '0')
            --fractionLength;
        fractionZeros = 0;
    }
    const bool point = fractionLength > 0 || fractionZeros > 0 || spec.alt;

    const int64_t length = (sign ? 1 : 0) + integerLength + integerZeros + (point ? 1 : 0)
        + fractionLength + fractionZeros + exponentLength;
    const int64_t pad = spec.width - length;
    padBefore(sink, spec, pad);
    if (sign)
        sink.put(sign);
    if (pad > 0 && spec.zero && !spec.left)
        sink.putRepeated('0', uint64_t(pad));
    putText(sink, integerDigits, size_t(integerLength));
    sink.putRepeated('0', uint64_t(integerZeros));
    if (point)
        sink.put('.');
    putText(sink, fractionDigits, size_t(fractionLength));
    sink.putRepeated('0', uint64_t(fractionZeros));
    putText(sink, exponentText, size_t(exponentLength));
    if (pad > 0 && spec.left)
        sink.putRepeated(' ', uint64_t(pad));
}

// Reads digits into a field value that stops growing at INT_MAX.
int64_t readCount(const char*& p)
{
    // Returns 0 when there is no digit, which is how a missing width, or a '.' without a number,
    // reads as 0. The clamp on each step keeps the multiplication far from overflow however many
    // digits follow.
    int64_t value = 0;
    while (isDigit(*p)) {
        value = value * 10 + (*p - '0');
        if (value > INT_MAX)
            value = INT_MAX;
        ++p;
    }
    return value;
}

// The range is symmetric, so a negative width can be negated and still fits.
int64_t clampField(int64_t value)
{
    return value > INT_MAX ? INT_MAX : value < -INT_MAX ? -INT_MAX : value;
}

} // namespace

// Returns the full length of the output, held at INT_MAX, or -1 when the format ends inside a
// conversion. A '*' width, a '*' precision and the value are fetched in that order, which must
// match the order of the program's arguments.
int formatTargetPrintf(TargetPrintfSink& sink, const char* format, TargetFormatAccess& access)
{
    sink.count = 0;
    const char* p = format ? format : "";
    bool truncated = false;
    while (*p) {
        if (*p != '%') {
            sink.put(*p++);
            continue;
        }
        ++p;
        Spec spec;
        for (;; ++p) {
            if (*p == '-')
                spec.left = true;
            else if (*p == '+')
                spec.plus = true;
            else if (*p == ' ')
                spec.space = true;
            else if (*p == '#')
                spec.alt = true;
            else if (*p == '0')
                spec.zero = true;
            else
                break;
        }
        if (*p == '*') {
            ++p;
            // A negative width means left alignment: "%*d" with -5 acts like "%-5d".
            int64_t width = clampField(access.nextInt());
            if (width < 0) {
                spec.left = true;
                width = -width;
            }
            spec.width = width;
        } else {
            spec.width = readCount(p);
        }
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                ++p;
                const int64_t precision = clampField(access.nextInt());
                // A negative precision counts as not given, so the default of the conversion
                // applies and zero padding stays in force.
                spec.hasPrecision = precision >= 0;
                spec.precision = precision >= 0 ? precision : 0;
            } else {
                spec.hasPrecision = true;
                spec.precision = readCount(p);
            }
        }
        if (*p == 'h') {
            ++p;
            spec.length = Length::h;
            if (*p == 'h') {
                ++p;
                spec.length = Length::hh;
            }
        } else if (*p == 'l') {
            ++p;
            spec.length = Length::l;
            if (*p == 'l') {
                ++p;
                spec.length = Length::ll;
            }
        }
        const char conversion = *p;
        if (conversion == '\0') {
            // Only leaves the loop, so that the buffer still gets its terminating zero before -1
            // is returned.
            truncated = true;
            break;
        }
        ++p;

        switch (conversion) {
        case 'd':
        case 'i': {
            int64_t value;
            switch (spec.length) {
            case Length::l:
                value = signExtend(uint64_t(access.nextLong()), 4);
                break;
            case Length::ll:
                value = access.nextLongLong();
                break;
            case Length::h:
                // Narrow types are cut from the int argument and extended by their own sign: 70000
                // under "%hd" prints 4464.
                value = signExtend(uint64_t(access.nextInt()), 2);
                break;
            case Length::hh:
                value = signExtend(uint64_t(access.nextInt()), 1);
                break;
            default:
                value = access.nextInt();
                break;
            }
            const bool negative = value < 0;
            // Negating as unsigned also works for the most negative 64-bit value, whose magnitude
            // does not fit in int64_t.
            const uint64_t magnitude = negative ? 0 - uint64_t(value) : uint64_t(value);
            formatInteger(sink, spec, conversion, magnitude, negative, true, -1);
            break;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X': {
            uint64_t value;
            switch (spec.length) {
            case Length::l:
                value = cutTo(uint64_t(access.nextLong()), 4);
                break;
            case Length::ll:
                value = uint64_t(access.nextLongLong());
                break;
            case Length::h:
                value = cutTo(uint64_t(access.nextInt()), 2);
                break;
            case Length::hh:
                value = cutTo(uint64_t(access.nextInt()), 1);
                break;
            default:
                // Cut to the target's int size and not the host's, so -1 prints as 65535 where an
                // int has two bytes.
                value = cutTo(uint64_t(access.nextInt()), access.intSize());
                break;
            }
            formatInteger(sink, spec, conversion, value, false, false, -1);
            break;
        }
        case 'p':
            // Pointers print with at least eight digits, whatever precision the format gives.
            formatInteger(sink, spec, 'p', access.nextPointer(), false, false, 8);
            break;
        case 'c': {
            const char c = char(access.nextInt() & 0xFF);
            formatText(sink, spec, std::string_view(&c, 1));
            break;
        }
        case 's':
            formatText(sink, spec, access.nextString());
            break;
        case 'n':
            // The count includes characters that a full buffer dropped.
            if (spec.length != Length::hh)
                access.storeCount(sink.count);
            break;
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
            formatFloat(sink, spec, conversion, access.nextDouble());
            break;
        default:
            // An unknown conversion prints its own character within the field and takes no
            // argument; "%%" gets its percent sign this way.
            formatText(sink, spec, std::string_view(&conversion, 1));
            break;
        }
    }
    // When the count has reached the capacity, put has already placed the zero in the last byte.
    if (sink.kind != 0 && sink.buffer && sink.count < sink.capacity)
        sink.buffer[sink.count] = '\0';
    return truncated ? -1 : int(std::min<uint32_t>(sink.count, INT_MAX));
}

// ---- scanf

namespace {

// The input with the count of characters consumed, for %n and for the width.
class Input {
public:
    explicit Input(TargetScanSource& source)
        : source(source)
    {
    }
    int get()
    {
        const int c = source.next();
        if (c != -1)
            ++consumed;
        return c;
    }
    // Restores the count together with the position, so %n does not include a character that was
    // only looked at.
    void unget(int c)
    {
        if (c == -1)
            return;
        source.unread(c);
        --consumed;
    }
    // Returns the first character that is not a space, or -1. That character is already consumed,
    // so the caller has to use it or push it back.
    int skipSpace()
    {
        int c = get();
        while (isSpace(c))
            c = get();
        return c;
    }
    uint32_t consumed = 0;

private:
    TargetScanSource& source;
};

// Integer and %n stores by length; 0 is the target's int size.
unsigned integerStoreSize(Length length)
{
    switch (length) {
    case Length::hh:
        return 1;
    case Length::h:
        return 2;
    case Length::l:
        return 4;
    case Length::ll:
    case Length::L:
        return 8;
    default:
        return 0;
    }
}

// Failed means the input did not fit and ended that it ran out; formatTargetScanf needs the
// difference to choose between -1 and the count.
enum class Scan { ok, failed, ended };

// One integer conversion. c is the first character after the skipped whitespace.
Scan scanInteger(Input& in, int c, char conversion, int64_t width, uint64_t& result)
{
    int base = radixOf(conversion);
    const bool anyBase = conversion == 'i';
    // No width is treated as a practically endless one, so one counter serves both cases. It
    // counts the sign and a "0x" prefix as well as the digits.
    int64_t left = width > 0 ? width : INT64_MAX;
    bool negative = false;
    if (c == -1)
        return Scan::ended;
    if ((c == '+' || c == '-') && conversion != 'p') {
        negative = c == '-';
        if (--left == 0)
            return Scan::failed;
        c = in.get();
    }
    bool digits = false;
    uint64_t value = 0;
    // The leading zero is itself a digit, so a plain "0" matches. For 'i' it also picks the base:
    // "0x1F" is 31, "017" is 15 and "19" is 19.
    if (c == '0') {
        digits = true;
        --left;
        // -2 marks a used-up width: no character was read, so none may be pushed back. "%3x" on
        // "0x1F" takes "0x1", stores 1 and leaves the F.
        c = left > 0 ? in.get() : -2;
        if ((c == 'x' || c == 'X') && (base == 16 || anyBase)) {
            base = 16;
            --left;
            c = left > 0 ? in.get() : -2;
        } else if (anyBase) {
            base = 8;
        }
    } else if (anyBase) {
        base = 10;
    }
    while (c >= 0 && left > 0) {
        const int d = digitValue(c, base);
        if (d < 0)
            break;
        value = value * uint64_t(base) + uint64_t(d);
        digits = true;
        --left;
        c = left > 0 ? in.get() : -2;
    }
    if (c != -2)
        in.unget(c);
    if (!digits)
        return c == -1 ? Scan::ended : Scan::failed;
    // Values wrap modulo 2^64, and a negative number is stored as its two's complement.
    result = negative ? 0 - value : value;
    return Scan::ok;
}

Scan scanFloat(Input& in, int c, int64_t width, double& result)
{
    int64_t left = width > 0 ? width : INT64_MAX;
    bool negative = false;
    if (c == -1)
        return Scan::ended;
    // -2 stands for "width used up": nothing further was read.
    auto advance = [&]() { return --left > 0 ? in.get() : -2; };
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = advance();
    }
    uint64_t mantissa = 0;
    int significant = 0;
    int64_t scale = 0; // power of ten applied to the mantissa's digits
    bool digits = false;
    bool point = false;
    for (;;) {
        if (isDigit(c)) {
            digits = true;
            // Nineteen decimal digits always fit in 64 bits. Leading zeros do not use them up,
            // though zeros after the point still move the scale: "0.0012" becomes mantissa 12 and
            // scale -4. Past nineteen, integer digits only raise the scale and fraction digits are
            // dropped.
            if (significant < 19) {
                if (mantissa != 0 || c != '0') {
                    mantissa = mantissa * 10 + uint64_t(c - '0');
                    ++significant;
                }
                if (point)
                    --scale;
            } else if (!point) {
                ++scale;
            }
            c = advance();
        } else if (c == '.' && !point) {
            point = true;
            c = advance();
        } else {
            break;
        }
    }
    if (!digits) {
        if (c != -2)
            in.unget(c);
        return c == -1 ? Scan::ended : Scan::failed;
    }
    int64_t exponent = 0;
    if (c == 'e' || c == 'E') {
        c = advance();
        bool negativeExponent = false;
        if (c == '+' || c == '-') {
            negativeExponent = c == '-';
            c = advance();
        }
        while (isDigit(c)) {
            // Growth stops once the exponent passes 1000, so a long row of digits cannot overflow.
            // The 10000 set below then takes an ordinary mantissa to infinity or, when negative,
            // to zero.
            if (exponent <= 1000)
                exponent = exponent * 10 + (c - '0');
            c = advance();
        }
        if (exponent > 1000)
            exponent = 10000;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (c != -2)
        in.unget(c);
    long double value = (long double)mantissa;
    // Exponent and scale are joined before the power is taken: "12.5e3" is 125 times 10^(3 - 1),
    // or 12500. Zero skips this, since zero times an infinite power would be NaN.
    if (mantissa != 0)
        value *= std::pow(10.0L, (long double)(exponent + scale));
    result = double(negative ? -value : value);
    return Scan::ok;
}

} // namespace

// Returns the number of stored conversions; suppressed ones and %n do not count. Scanning stops at
// the first mismatch, and what was stored before it stays stored.
int formatTargetScanf(TargetScanSource& source, const char* format, TargetFormatAccess& access)
{
    Input in(source);
    const char* p = format ? format : "";
    int assigned = 0;
    // Every way out of a failed match: the end of the input before any assignment is -1.
    auto stop = [&](bool ended) { return ended && assigned == 0 ? -1 : assigned; };

    while (*p) {
        const unsigned char f = static_cast<unsigned char>(*p);
        if (isSpace(f)) {
            while (isSpace(static_cast<unsigned char>(*p)))
                ++p;
            // Whitespace in the format matches any amount of it in the input, including none, so
            // reaching the end here is not a failure.
            in.unget(in.skipSpace());
            continue;
        }
        if (f != '%' || p[1] == '%') {
            p += f == '%' ? 2 : 1;
            const int c = in.get();
            if (c != f) {
                in.unget(c);
                return stop(c == -1);
            }
            continue;
        }
        ++p;
        bool suppress = false;
        if (*p == '*') {
            suppress = true;
            ++p;
        }
        int64_t width = 0;
        while (isDigit(*p)) {
            // A width above INT_MAX ends the scan, unlike in printf, where it is clamped. The test
            // comes before the multiplication, so width itself cannot overflow.
            if (width > (INT_MAX - (*p - '0')) / 10)
                return assigned;
            width = width * 10 + (*p - '0');
            ++p;
        }
        Length length = Length::none;
        if (*p == 'h') {
            ++p;
            length = Length::h;
            if (*p == 'h') {
                ++p;
                length = Length::hh;
            }
        } else if (*p == 'l') {
            ++p;
            length = Length::l;
            if (*p == 'l') {
                ++p;
                length = Length::ll;
            }
        } else if (*p == 'L') {
            ++p;
            length = Length::L;
        }
        const char conversion = *p;
        if (conversion == '\0')
            return assigned;
        ++p;

        switch (conversion) {
        case 'd':
        case 'i':
        case 'o':
        case 'u':
        case 'x':
        case 'X':
        case 'p': {
            uint64_t value = 0;
            const Scan scan = scanInteger(in, in.skipSpace(), conversion, width, value);
            // The destination is fetched only after a match, so a failed conversion takes no
            // argument.
            if (scan != Scan::ok)
                return stop(scan == Scan::ended);
            if (!suppress) {
                const unsigned size = conversion == 'p' ? 0 : integerStoreSize(length);
                access.storeInteger(access.nextPointer(), size, value);
                ++assigned;
            }
            break;
        }
        case 'e':
        case 'f':
        case 'g':
        case 'E':
        case 'G': {
            double value = 0;
            const Scan scan = scanFloat(in, in.skipSpace(), width, value);
            if (scan != Scan::ok)
                return stop(scan == Scan::ended);
            if (!suppress) {
                const uint64_t address = access.nextPointer();
                if (length == Length::l || length == Length::ll) {
                    access.storeDouble(address, value);
                    ++assigned;
                } else if (length != Length::L) {
                    access.storeFloat(address, float(value));
                    ++assigned;
                }
            }
            break;
        }
        case 's': {
            int c = in.skipSpace();
            if (c == -1)
                return stop(true);
            const uint64_t address = suppress ? 0 : access.nextPointer();
            uint64_t offset = 0;
            int64_t left = width > 0 ? width : INT64_MAX;
            // The first character is already read when the loop starts, and the next is read only
            // while width remains. "%3s" on "abcdef" stores "abc" and a zero and leaves "def"; the
            // destination therefore needs one byte more than the width.
            while (c != -1 && !isSpace(c) && left > 0) {
                if (!suppress)
                    access.storeInteger(address + offset, 1, uint64_t(c));
                ++offset;
                if (--left > 0)
                    c = in.get();
                else
                    c = -2;
            }
            if (c != -2)
                in.unget(c);
            if (!suppress) {
                access.storeInteger(address + offset, 1, 0);
                ++assigned;
            }
            break;
        }
        case 'c': {
            // Reads exactly this many characters, skips no whitespace and adds no terminating
            // zero. If the input ends early, the bytes already stored remain but the conversion is
            // not counted.
            const int64_t count = width > 0 ? width : 1;
            const uint64_t address = suppress ? 0 : access.nextPointer();
            for (int64_t i = 0; i < count; ++i) {
                const int c = in.get();
                if (c == -1)
                    return stop(true);
                if (!suppress)
                    access.storeInteger(address + uint64_t(i), 1, uint64_t(c));
            }
            if (!suppress)
                ++assigned;
            break;
        }
        case 'n':
            // Reads no input and leaves the assigned count as it is.
            if (!suppress)
                access.storeInteger(access.nextPointer(), integerStoreSize(length), in.consumed);
            break;
        default:
            // An unknown conversion ends the scan with the count so far, and the rest of the
            // format is not looked at.
            return assigned;
        }
    }
    return assigned;
}
