#pragma once

#include <ostream>

// The banner lines that the object-file utilities print: the product line with the
// tool's name and the release, the maker's notice, and the build stamp.
namespace toolbanner {

// "Halvex for MSP430" + " " + toolName + spacing + "Release 1.4".
void writeProductLine(std::ostream& out, const char* toolName, const char* spacing = "   ");
void writeMakerNotice(std::ostream& out);
// "Release build on Mmm dd yyyy at hh:mm:ss".
void writeBuildStamp(std::ostream& out);

} // namespace toolbanner
