// The C and C++ parser, and with it the scanner the Java, JavaScript and batch-file parsers
// share.
#include "ide/editors/languages/CodeEditCParser.h"
#include "ide/editors/languages/fuzz/ColouringFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CodeEditCParser parser;
    colouringfuzz::colourLines(parser, data, size, { 0, 1, '"', '\'' }, { 0, 1, 2, 3, 6, 7 });
    return 0;
}
