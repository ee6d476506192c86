// Assembling a large generated source through the whole assembler, file to file.

#include "tools/assembler/AssemblerDriver.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Generates one source text, writes it to a folder named after the process id under the temp
// directory, and times runAssembler turning that file into an object file beside it. Making the
// source stays outside the timed loop. A nonzero status ends the loop with the collected error
// text as the message, and the folder is deleted in either case.
constexpr int sourceLines = 200000;

// A mix of what real sources hold: labels, two-operand instructions in every addressing
// mode, jumps, comments and preprocessor lines.
std::string generatedSource()
{
    std::string text = "#define LIMIT 0x100\n .code\n";
    text.reserve(static_cast<size_t>(sourceLines) * 24);
    // Starts at 2 for the two header lines. Each block adds 10, so 20,000 blocks are written and
    // the count ends at 200,002, the first value not below the limit.
    int line = 2;
    for (int block = 0; line < sourceLines; ++block) {
        const std::string label = "l" + std::to_string(block);
        text += label + ":\n";
        text += " mov #LIMIT, r5 ; load\n";
        text += " add @r6+, 2(r7)\n";
        text += " cmp.b &0x0200, r8\n";
        text += " bis #8, r9\n";
        text += " call #" + label + "\n";
        text += " jne " + label + "\n";
        text += " push r10\n";
        text += " pop r10\n";
        text += " mov " + label + ", r11\n";
        line += 10;
    }
    return text;
}

void AssembleGeneratedSource(benchmark::State& state)
{
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("has-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string source = (folder / "big.s").string();
    const std::string object = (folder / "big.hzo").string();
    {
        // The inner scope closes the stream, so the whole text is written out before the first run
        // reads it.
        std::ofstream out(source, std::ios::binary);
        out << generatedSource();
    }
    for (auto _ : state) {
        std::ostringstream err;
        const char* argv[] = { "has", source.c_str(), "-o", object.c_str() };
        const int status = runAssembler(4, argv, err);
        if (status != 0) {
            state.SkipWithError(("assembly failed: " + err.str()).c_str());
            break;
        }
    }
    state.counters["lines"] = sourceLines;
    std::filesystem::remove_all(folder);
}
BENCHMARK(AssembleGeneratedSource)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
