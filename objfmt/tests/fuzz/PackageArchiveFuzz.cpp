// Reads arbitrary bytes as a package container and, when the table reads, writes the
// container anew and checks that the copy reads back with the same table.
#include "objfmt/PackageArchive.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

const std::filesystem::path& scratchDirectory()
{
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path()
            / ("orv_fuzz_package_" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

void removeScratchDirectory()
{
    std::error_code ignored;
    std::filesystem::remove_all(scratchDirectory(), ignored);
}

std::string scratch(const char* name)
{
    // Registered after the directory's path exists, so it runs before the path is destroyed.
    static const bool cleanup = (scratchDirectory(), std::atexit(removeScratchDirectory), true);
    (void)cleanup;
    return (scratchDirectory() / name).string();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input = scratch("in.hzq");
    const std::string output = scratch("out.hzq");
    {
        std::FILE* f = std::fopen(input.c_str(), "wb");
        if (!f)
            return 0;
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }

    PackageArchive archive;
    const int result = archive.open(std::fopen(input.c_str(), "rb"), input);
    if (result != PackageArchive::Ok || archive.members().size() > 64)
        return 0;
    if (archive.write(output) != PackageArchive::Ok)
        return 0;
    if (archive.close() != 0)
        return 0;

    PackageArchive copy;
    if (copy.open(std::fopen(output.c_str(), "rb"), output) != PackageArchive::Ok)
        std::abort();
    if (copy.members().size() != archive.members().size())
        std::abort();
    for (std::size_t i = 0; i < copy.members().size(); ++i) {
        const PackageMember& a = archive.members()[i];
        const PackageMember& b = copy.members()[i];
        if (a.name != b.name || a.size != b.size || a.attributeFlag != b.attributeFlag
            || a.modificationTime != b.modificationTime)
            std::abort();
    }
    copy.discard();
    return 0;
}
