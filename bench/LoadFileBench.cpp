// Reading a 1 MiB program image from an Intel hex file (16-byte records, CR LF line
// ends, an extended linear address record every 64 KB).
#include "objfmt/LoadFiles.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Times IntelHexLoadFile on a generated file that is written once, before the timed loop, and read
// from disk in each iteration. intelRecord makes one line of it, whose last byte brings the sum of
// all the record's bytes to a multiple of 256: type 4 with data 00 01 sums to 7, so the line is
// :020000040001F9.
std::string intelRecord(unsigned type, unsigned offset, const unsigned char* data, unsigned count)
{
    char text[64];
    // Callers may pass a full address: bits above the sixteenth add only multiples of 256, which
    // the final mask drops.
    unsigned sum = count + (offset >> 8) + (offset & 0xFF) + type;
    int n = std::snprintf(text, sizeof text, ":%02X%04X%02X", count, offset & 0xFFFF, type);
    std::string record(text, size_t(n));
    for (unsigned i = 0; i < count; ++i) {
        std::snprintf(text, sizeof text, "%02X", data[i]);
        record += text;
        sum += data[i];
    }
    std::snprintf(text, sizeof text, "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
    return record + text;
}

const std::string& megabyteHexFile()
{
    static const std::string path = [] {
        const std::string name
            = (std::filesystem::temp_directory_path() / "orvane-loadfile-bench.hex").string();
        std::FILE* file = std::fopen(name.c_str(), "wb");
        unsigned char data[16];
        for (unsigned address = 0; address < 0x100000; address += 16) {
            // Data records carry just 16 address bits, so the upper half must come first: at
            // 0x30000 the data is 00 03.
            if ((address & 0xFFFF) == 0) {
                const unsigned char upper[2] = { 0, (unsigned char)(address >> 16) };
                std::fputs(intelRecord(4, 0, upper, 2).c_str(), file);
            }
            for (unsigned i = 0; i < 16; ++i)
                data[i] = (unsigned char)(address * 7 + i * 13);
            std::fputs(intelRecord(0, address, data, 16).c_str(), file);
        }
        std::fputs(":00000001FF\r\n", file);
        std::fclose(file);
        return name;
    }();
    return path;
}

void readIntelHexMegabyte(benchmark::State& state)
{
    const std::string& path = megabyteHexFile();
    for (auto _ : state) {
        IntelHexLoadFile file(path.c_str());
        benchmark::DoNotOptimize(file.sections().totalSize());
    }
    // The rate counts the file's text, 45 characters for 16 data bytes, not the image.
    state.SetBytesProcessed(
        int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
}

} // namespace

BENCHMARK(readIntelHexMegabyte)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
