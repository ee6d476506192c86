// Feeds arbitrary bytes to the assembler's scanner as one source text, in every mode,
// with the macro helpers run over each line.
#include "tools/assembler/SourceReader.h"

#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int mode = data[0] % 3;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::ostringstream sink;
    Diagnostics diagnostics("fuzz", sink);
    SourceReader reader(diagnostics);
    reader.pushText(text, "fuzz.s43", 0);
    AssemblerMacro macro;
    macro.name = "M";
    macro.parameterCount = 2;
    macro.body = reader.compileMacroBody(text, { "a", "b" });
    reader.instantiateMacro(macro, text);
    reader.splitItems(text, mode == 1);
    for (size_t guard = 0; guard <= text.size() + 2; ++guard) {
        const int token = reader.nextToken(mode);
        if (token == TokenEnd)
            break;
        if (token == TokenLess)
            reader.angleString();
        else if (token == TokenHash)
            reader.restOfLine();
    }
    return 0;
}
