#include "objfmt/ItemListing.h"

#include "objfmt/ZelkInsn.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr uint32_t sectionKindMask = 0xF;
constexpr uint32_t loadableSectionFlag = 0x80000;

const char* sectionKindWord(uint32_t kind)
{
    switch (kind) {
    case 1:
        return "CODE ";
    case 2:
        return "DATA ";
    case 3:
        return "BSS ";
    case 4:
        return "CONST ";
    case 5:
        return "ABS ";
    case 6:
        return "EEPROM ";
    default:
        return "";
    }
}

} // namespace

std::string sectionListingHeading(uint32_t flags, const std::string& name)
{
    return std::string(sectionKindWord(flags & sectionKindMask)) + "SECTION " + name
        + " [LOAD=" + ((flags & loadableSectionFlag) ? "YES" : "NO") + "]";
}

std::string listingAddressText(uint32_t address, int addressBytes)
{
    // The width is the least number of digits: an address above it (the 20-bit addresses
    // of the MSP430X) is shown whole, never cut to an address it is not.
    const int digits = addressBytes == 2 ? 4 : addressBytes == 3 ? 6 : 8;
    char text[16];
    std::snprintf(text, sizeof text, "%0*x  ", digits, address);
    return text;
}

void appendItemCodeColumns(
    std::string& line, ZelkInsn& item, bool counts, bool showAddress, int addressBytes)
{
    if (counts) {
        if (item.instrumentation != 0) {
            char count[32];
            std::snprintf(count, sizeof count, "%7u / ", item.instrumentation);
            line += count;
        } else {
            line.append(10, ' ');
        }
    }
    if (showAddress)
        line += listingAddressText(static_cast<uint32_t>(item.address), addressBytes);
    else
        line += "\xA0\t";
    const int32_t shown
        = std::min<int32_t>(std::max<int32_t>(item.byteCount(), 0), listingBytesPerLine);
    appendListingBytes(line, item, 0, shown);
    line.append(static_cast<size_t>(2 * (listingBytesPerLine - shown)), ' ');
}

void appendListingBytes(std::string& line, ZelkInsn& item, int32_t first, int32_t last)
{
    static const char digits[] = "0123456789abcdef";
    for (int32_t i = first; i < last; ++i) {
        const unsigned char byte = item.byteAt(i);
        line.push_back(digits[byte >> 4]);
        line.push_back(digits[byte & 0xF]);
    }
}

void appendExpandingTabs(std::string& line, const std::string& text)
{
    for (char c : text) {
        if (c == '\t') {
            line.push_back(' ');
            while (line.size() % 8 != 0)
                line.push_back(' ');
        } else {
            line.push_back(c);
        }
    }
}
