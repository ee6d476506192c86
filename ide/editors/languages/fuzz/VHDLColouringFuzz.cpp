/*
 * Fuzzes the VHDL parser; a line may end inside either quote, but state 1 fails.
 */
#include "ide/editors/languages/CodeEditVHDLParser.h"
#include "ide/editors/languages/fuzz/ColouringFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CodeEditVHDLParser parser;
    colouringfuzz::colourLines(parser, data, size, { 0, '"', '\'' }, { 0, 1, 2, 3, 7 });
    return 0;
}
