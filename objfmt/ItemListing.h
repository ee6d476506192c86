#pragma once

#include <cstdint>
#include <string>

class ZelkInsn;

// The pieces of a listing line that the object dumper and the IDE's object listing
// write alike, so that both show a module the same way.

constexpr int listingBytesPerLine = 8;

// "CODE SECTION name [LOAD=YES]": the kind word from the low bits of the flags, none for
// an unknown kind.
std::string sectionListingHeading(uint32_t flags, const std::string& name);

// The address in at least as many digits as addressBytes asks (2, 3, else 4 bytes), and in
// as many more as it takes, with the two spaces that part it from the bytes.
std::string listingAddressText(uint32_t address, int addressBytes);

// The columns before a placed item's text: its execution count when counts are shown,
// its address or a no-break space and a tab, and its first bytes padded to a full line's
// width.
void appendItemCodeColumns(
    std::string& line, ZelkInsn& item, bool counts, bool showAddress, int addressBytes);

// The item's bytes first up to (not including) last in two hex digits each.
void appendListingBytes(std::string& line, ZelkInsn& item, int32_t first, int32_t last);

// The text with each tab widened to the next multiple of eight columns of the line.
void appendExpandingTabs(std::string& line, const std::string& text);
