// Feeds arbitrary bytes to the preprocessor as one source file.
#include "tools/assembler/Preprocessor.h"

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Includes stay inside the scratch folder: an input that could spell a path (a
    // slash, a backslash or the trigraph for one) must not make it read arbitrary
    // files, some of which never end.
    if (input.find("include") != std::string_view::npos
        && (input.find_first_of("/\\") != std::string_view::npos
            || input.find("?"
                          "?/")
                != std::string_view::npos))
        return 0;
    static const std::string path = "/tmp/orv-fuzz-pp-" + std::to_string(::getpid()) + ".s43";
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    } else {
        return 0;
    }
    std::ostringstream sink;
    Diagnostics diagnostics("fuzz", sink);
    preprocessorInit();
    Preprocessor preprocessor(diagnostics);
    preprocessor.outputLimit = 1 << 20;
    preprocessor.rowLimit = 1 << 14;
    try {
        preprocessor.preprocessFile(path);
    } catch (const PreprocessorFatal&) {
    }
    std::remove(path.c_str());
    return 0;
}
