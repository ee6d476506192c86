// The link-time optimizer's full schedule over programs of 5,000, 10,000 and 22,000
// instructions: functions of register arithmetic, stores, branches, loops, calls and
// repeated tails. The largest is about as large as fits, unoptimized, in the 16-bit
// address space from 0x1100 (56 KiB of the 60 KiB there): its calls and branches reach
// every address with their 16-bit fields, and a program that outgrows it fails the link
// ("CODE overflows") rather than being measured wrapped. The plain link is measured too,
// so that the optimizer's share shows, and each run reports a checksum of the image it
// wrote, so that a change to the optimizer's speed can be seen to leave its output as it
// was.
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkMSP430Insn.h"
#include "objfmt/ZelkObject.h"
#include "objfmt/ZelkWriter.h"
#include "tools/linker/HMSP430Linker.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const InternedString* name(const std::string& text)
{
    return internStdString(text, 2);
}

class ProgramWriter {
public:
    ProgramWriter(ZelkModule* module, int instructions)
        : module(module)
        , instructions(instructions)
        , code(module->newSection(name("CODE")))
    {
        code->flags = 1;
    }

    ZelkSymbol* symbol(const std::string& text)
    {
        auto found = module->symbols.find(name(text));
        if (found != module->symbols.end())
            return static_cast<ZelkSymbol*>(found->second);
        auto* s = new ZelkSymbol(name(text));
        s->setScope(module);
        module->addSymbol(s);
        return s;
    }

    void label(const std::string& text, bool isPublic)
    {
        auto* marker = new ZelkMarker;
        marker->objectName = name(text);
        code->addInsn(marker);
        ZelkSymbol* s = symbol(text);
        marker->definingSymbol = s;
        s->setValue(new ZelkMarkerExpr(marker));
        if (isPublic)
            module->addPublic(s);
    }

    void insn(uint32_t opcode, ZelkExpr* source = nullptr, ZelkExpr* destination = nullptr,
        uint32_t flags = 0)
    {
        auto* item = new ZelkMSP430Insn(opcode, source, destination);
        item->callWord = flags;
        code->addInsn(item);
        ++count;
    }

    ZelkExpr* ref(const std::string& text) { return new ZelkSymbolExpr(symbol(text)); }

    void write()
    {
        std::mt19937 random(7);
        auto pick = [&random](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        auto reg = [&pick]() { return static_cast<uint32_t>(pick(4, 13)); };
        label("start", true);
        int function = 0;
        int local = 0;
        while (count < instructions) {
            const std::string f = "f" + std::to_string(function);
            label(f, false);
            const int body = pick(6, 30);
            for (int n = 0; n < body; ++n) {
                switch (pick(0, 9)) {
                case 0:
                case 1:
                case 2:
                    insn(0x5000 | reg() << 8 | reg());
                    break;
                case 3:
                    insn(0x5030 | reg(), newConstExpr(pick(0, 0xFFFF)));
                    break;
                case 4:
                    insn(0x4082 | reg() << 8, nullptr, newConstExpr(0x200 + 2 * pick(0, 31)));
                    break;
                case 5: { // if with a jump over a jump
                    const std::string skip = "s" + std::to_string(local++);
                    const std::string over = "s" + std::to_string(local++);
                    insn(0x9000 | reg() << 8 | reg());
                    insn(0x2000 | static_cast<uint32_t>(pick(0, 6)) << 10, ref(skip));
                    insn(0x3C00, ref(over));
                    label(skip, false);
                    insn(0xE000 | reg() << 8 | reg());
                    label(over, false);
                    break;
                }
                case 6: { // a counted loop
                    const std::string loop = "s" + std::to_string(local++);
                    insn(0x403E, newConstExpr(pick(1, 5)));
                    label(loop, false);
                    insn(0x5000 | reg() << 8 | reg());
                    insn(0x831E);
                    insn(0x2000, ref(loop));
                    break;
                }
                case 7:
                    if (function > 0)
                        insn(0x12B0, ref("f" + std::to_string(pick(0, function - 1))), nullptr, 1);
                    break;
                default: // a repeated sequence
                    insn(0x5000 | 4 << 8 | 12);
                    insn(0xE000 | 12 << 8 | 13);
                    insn(0x4082 | 13 << 8, nullptr, newConstExpr(0x240));
                    break;
                }
            }
            // Equal tails before the returns.
            insn(0x5405);
            insn(0xE506);
            insn(0x4130);
            ++function;
        }
        for (int n = 0; n < function; ++n)
            module->addPublic(symbol("f" + std::to_string(n)));
    }

    ZelkModule* module;
    int instructions;
    ZelkSection* code;
    int count = 0;
};

class OptimizerFixture : public benchmark::Fixture {
public:
    // The program of the given size, written once.
    static std::string program(int instructions)
    {
        if (folder.empty()) {
            folder = (std::filesystem::temp_directory_path()
                / ("optimizer-bench-" + std::to_string(::getpid())))
                         .string();
            std::filesystem::create_directories(folder);
        }
        std::string& path = programs[instructions];
        if (!path.empty())
            return path;
        path = folder + "/program-" + std::to_string(instructions) + ".hzo";
        ObjectPool pool;
        ObjectPool* saved = setCurrentPool(&pool);
        auto* module = new ZelkModule;
        ProgramWriter writer(module, instructions);
        writer.write();
        ZelkWriter out;
        out.writeModule(module);
        out.saveToFile(path);
        releaseModulePool(module);
        setCurrentPool(saved);
        return path;
    }

    // The FNV-1a hash of the image the last link wrote.
    static double imageChecksum()
    {
        std::ifstream in(folder + "/program.bin", std::ios::binary);
        const std::string bytes(
            (std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        uint32_t hash = 2166136261u;
        for (unsigned char c : bytes)
            hash = (hash ^ c) * 16777619u;
        return static_cast<double>(hash);
    }

    // Links the program with the given optimizer words; 0 when it went well.
    int link(int instructions, const std::vector<std::string>& optimizerWords)
    {
        std::vector<std::string> words { "ostrel", program(instructions), "-TCODE=1100-ffdf",
            "-Fbin", "-o", folder + "/program.bin" };
        words.insert(words.end(), optimizerWords.begin(), optimizerWords.end());
        std::vector<const char*> argv;
        for (const std::string& word : words)
            argv.push_back(word.c_str());
        std::ostringstream out;
        std::ostringstream err;
        return ostrelMain(static_cast<int>(argv.size()), argv.data(), out, err);
    }

    static std::string folder;
    static std::map<int, std::string> programs;
};

std::string OptimizerFixture::folder;
std::map<int, std::string> OptimizerFixture::programs;

// Removes the program's folder when the benchmarks end.
struct FolderCleanup {
    ~FolderCleanup()
    {
        std::error_code ignored;
        if (!OptimizerFixture::folder.empty())
            std::filesystem::remove_all(OptimizerFixture::folder, ignored);
    }
} folderCleanup;

BENCHMARK_DEFINE_F(OptimizerFixture, PlainLink)(benchmark::State& state)
{
    const int instructions = static_cast<int>(state.range(0));
    program(instructions);
    for (auto _ : state) {
        if (link(instructions, {}) != 0)
            state.SkipWithError("link failed");
    }
    state.counters["image"] = imageChecksum();
}

BENCHMARK_DEFINE_F(OptimizerFixture, FullSchedule)(benchmark::State& state)
{
    const int instructions = static_cast<int>(state.range(0));
    program(instructions);
    for (auto _ : state) {
        if (link(instructions, { "-Oxx", "-Ojc" }) != 0)
            state.SkipWithError("link failed");
    }
    state.counters["image"] = imageChecksum();
}

BENCHMARK_REGISTER_F(OptimizerFixture, PlainLink)
    ->Unit(benchmark::kMillisecond)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(22000);
BENCHMARK_REGISTER_F(OptimizerFixture, FullSchedule)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(22000);

} // namespace

BENCHMARK_MAIN();
