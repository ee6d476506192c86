#include "tools/objutils/ToolBanner.h"

#include "core/ProductIdentity.h"

namespace toolbanner {

namespace {

// The toolchain's product name, which differs from the IDE's.
constexpr const char* toolchainName = "Halvex for MSP430";

} // namespace

void writeProductLine(std::ostream& out, const char* toolName, const char* spacing)
{
    out << toolchainName << ' ' << toolName << spacing << "Release " << releaseNumber() << '\n';
}

void writeMakerNotice(std::ostream& out)
{
    out << "Copyright (c) " << makerName() << ". All rights reserved." << '\n';
}

void writeBuildStamp(std::ostream& out)
{
    out << "Release build on " << __DATE__ << " at " << __TIME__ << '\n';
}

} // namespace toolbanner
