/*
 * Fuzzes the XML parser from states 0 to 4, the only ones it may end in.
 */
#include "ide/editors/languages/CodeEditXMLParser.h"
#include "ide/editors/languages/fuzz/ColouringFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CodeEditXMLParser parser;
    colouringfuzz::colourLines(parser, data, size, { 0, 1, 2, 3, 4 }, { 0, 1, 2, 3, 5 });
    return 0;
}
