// Feeds arbitrary bytes to the indirect-file reader as the contents of one file.
#include "tools/support/ArgParse.h"

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

class FuzzParser : public ArgParse {
public:
    explicit FuzzParser(Diagnostics& diagnostics)
        : ArgParse(diagnostics)
    {
        auto keep = [this](const char*, const char* argument) {
            if (argument)
                total += std::string(argument).size();
        };
        addOption("-g", keep);
        addOption("-o", SeparateArgument, keep);
        addOption("-D", JoinedArgument, keep);
        addOption("-Rc,", JoinedArgument, keep);
        // Swallows nested indirect-file words: the input must not make the reader open
        // arbitrary paths (a device would never end).
        addOption("@", JoinedArgument, keep);
    }
    size_t total = 0;

protected:
    void argument(const char* word) override { total += std::string(word).size(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/orv-fuzz-indirect-" + std::to_string(::getpid());
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    } else {
        return 0;
    }
    std::ostringstream sink;
    Diagnostics diagnostics("fuzz", sink);
    FuzzParser parser(diagnostics);
    parser.parseIndirectFile(path.c_str());
    std::remove(path.c_str());
    return 0;
}
