/*
 * Fuzzes the SVF parser, whose state must be 0 after every line it colours.
 */
#include "ide/editors/languages/CodeEditSVFParser.h"
#include "ide/editors/languages/fuzz/ColouringFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CodeEditSVFParser parser;
    colouringfuzz::colourLines(parser, data, size, { 0 }, { 0, 1, 2, 3, 6, 7 });
    return 0;
}
