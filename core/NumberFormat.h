#pragma once

#include <cstdint>

// Conversions between numbers and 8-bit C text. The formatting operations return
// static buffers: formatUnsigned and formatInteger share one, formatDouble has its
// own, and each call overwrites the previous result of its buffer.

// Skips white space, an optional sign and a C-style radix prefix ("0" octal,
// "0x" hexadecimal, "0b" binary; lower-case letters only). Returns the first digit.
const char* readRadixPrefix(const char* text, int& radix, bool& negative);

// Reads a signed integer with an optional radix prefix. Digits are not validated:
// callers pass text that their own validators have accepted.
int64_t parseInteger(const char* text);

const char* formatUnsigned(uint64_t value, int radix);
const char* formatInteger(int64_t value, int radix);

double parseDouble(const char* text);

// "NaN", "Inf" or the value printed with the format. The format may hold literal
// text and one %e, %f or %g conversion with flags, width and precision; any other
// format is replaced by "%g", so a format taken from a setting never reaches printf.
const char* formatDouble(double value, const char* format);

// Sets every bit above `bit` when bit `bit` of the value is 1.
int64_t signExtendBits(int bit, int64_t value);

// Turns hexadecimal digit pairs into bytes; any non-digit separates bytes, and a
// single digit between separators is a byte of its own. `out` may be null to count.
// A length of -1 reads up to the NUL; a maximum of -1 is no limit.
int hexTextToBytes(const char* text, unsigned char* out, int length = -1, int max = -1);

// Writes upper-case digit pairs, with one space between bytes when spaced.
// `out` needs 3 * count characters. Returns the length written before the NUL.
int bytesToHexText(const unsigned char* bytes, char* out, int count, bool spaced);
