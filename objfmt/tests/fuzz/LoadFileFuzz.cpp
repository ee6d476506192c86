// Feeds one input to every load-file reader and to the operations on the sections
// that result. Any reader may reject the input, but only with an HException.
#include "objfmt/LoadFiles.h"

#include "core/HException.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// The readers take a path, so each input goes through one scratch file per process.
const std::string& scratchPath()
{
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        std::string name = std::string(dir && *dir ? dir : "/tmp") + "/loadfile-fuzz-XXXXXX";
        const int fd = mkstemp(name.data());
        if (fd < 0)
            std::abort();
        close(fd);
        std::atexit([] { std::remove(scratchPath().c_str()); });
        return name;
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = scratchPath();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (size)
        std::fwrite(data, 1, size, file);
    std::fclose(file);

    LoadFileFactory factory;
    for (const char* format : { "bin", "ihex", "hex", "tihex", "srec" }) {
        try {
            std::unique_ptr<LoadFileInterface> load = factory.create(path.c_str(), format);
            if (!load->hasAddresses())
                load->setLoadAddress(0x1100);
            LoadFileSections& sections = load->sections();
            uint64_t sum = 0;
            for (const LoadFileSectionInterface* s : sections.list()) {
                for (uint32_t i = 0; i < s->size(); ++i)
                    sum += s->data()[i];
            }
            sections.find(0x1100, 2);
            load->sortSections();
            load->makeContiguous(0xFF);
            (void)sum;
        } catch (const HException&) {
        }
    }
    return 0;
}
