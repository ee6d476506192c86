/*
 * Fuzzes the assembly parser; a line may end in an open comment or quote, and registers add class
 * 8.
 */
#include "ide/editors/languages/CodeEditAssemblyParser.h"
#include "ide/editors/languages/fuzz/ColouringFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CodeEditAssemblyParser parser;
    colouringfuzz::colourLines(parser, data, size, { 0, 1, '"', '\'' }, { 0, 1, 2, 3, 6, 7, 8 });
    return 0;
}
