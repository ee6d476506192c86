// The cost of a whole link: generated object files, each a function that calls the next
// one, a few data words and a constant table, linked into an Intel hex file.
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkMSP430Insn.h"
#include "objfmt/ZelkObject.h"
#include "objfmt/ZelkWriter.h"
#include "tools/linker/HMSP430Linker.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Times complete linker runs inside the process by calling ostrelMain with a command line. Before
// the timed loop, writeModule builds each module from labels, references and instructions and
// saves it as an object file; the loop then links the same files again and again. The modules form
// a chain in which each one but the last calls a function of the next, so the linker has to
// resolve a name across files for nearly every module.
const InternedString* name(const std::string& text)
{
    return internStdString(text, 2);
}

// The marker takes the place in the section where the label stands, so this must be called before
// the labelled instructions or data are added. Symbol and marker point at each other, and the
// symbol is made public so that other modules can name it.
ZelkSymbol* defineLabel(ZelkModule* module, ZelkSection* section, const std::string& text)
{
    auto* marker = new ZelkMarker;
    marker->objectName = name(text);
    section->addInsn(marker);
    auto* symbol = new ZelkSymbol(name(text));
    marker->definingSymbol = symbol;
    symbol->setValue(new ZelkMarkerExpr(marker));
    symbol->setScope(module);
    module->addSymbol(symbol);
    module->addPublic(symbol);
    return symbol;
}

// The symbol gets a scope but no value, so its name is all that the link has to find the
// definition by.
ZelkSymbol* reference(ZelkModule* module, const std::string& text)
{
    auto* symbol = new ZelkSymbol(name(text));
    symbol->setScope(module);
    module->addSymbol(symbol);
    return symbol;
}

// Module i: f<i> adds, loads its table entry and calls f<i+1>; the last one returns.
void writeModule(const std::string& path, int index, int count)
{
    ObjectPool pool;
    // The module's objects are built with this pool as the current one; the caller's pool is put
    // back only after the module has been saved and released.
    ObjectPool* saved = setCurrentPool(&pool);
    auto* module = new ZelkModule;
    ZelkSection* code = module->newSection(name("CODE"));
    code->flags = 1;
    ZelkSection* constants = module->newSection(name("CONST"));
    constants->flags = 4;
    // With three modules, start calls f1, f1 calls f2, and f2 just returns. No module calls f0, so
    // the first can use the entry name instead.
    defineLabel(module, code, index == 0 ? "start" : "f" + std::to_string(index));
    ZelkSymbol* table = reference(module, "t" + std::to_string(index));
    for (int i = 0; i < 8; ++i)
        code->addInsn(new ZelkMSP430Insn(0x5506, nullptr, nullptr));
    code->addInsn(new ZelkMSP430Insn(0x4215, new ZelkSymbolExpr(table), nullptr));
    ZelkSymbol* loop = defineLabel(module, code, "l" + std::to_string(index));
    code->addInsn(new ZelkMSP430Insn(0x2000, new ZelkSymbolExpr(loop), nullptr));
    // The last module must not refer to the next function, because no file defines it.
    if (index + 1 < count) {
        auto* call = new ZelkMSP430Insn(
            0x12B0, new ZelkSymbolExpr(reference(module, "f" + std::to_string(index + 1))), nullptr);
        call->callWord = 1;
        code->addInsn(call);
    }
    code->addInsn(new ZelkMSP430Insn(0x4130, nullptr, nullptr));
    defineLabel(module, constants, "t" + std::to_string(index));
    // Four two-byte values that continue from module to module: module 3 holds 12, 13, 14 and 15.
    for (int i = 0; i < 4; ++i)
        constants->addInsn(new ZelkDefBytesInsn(newConstExpr(index * 4 + i), 2));
    ZelkWriter writer;
    writer.writeModule(module);
    writer.saveToFile(path);
    releaseModulePool(module);
    setCurrentPool(saved);
}

void BM_LinkGeneratedModules(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    // The process id keeps runs at the same time out of each other's files.
    const std::filesystem::path dir = std::filesystem::temp_directory_path()
        / ("ostrel-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        paths.push_back((dir / ("m" + std::to_string(i) + ".hzo")).string());
        writeModule(paths.back(), i, count);
    }
    const std::string output = (dir / "out.hex").string();
    std::vector<const char*> argv { "ostrel", "-TCODE,CONST=4000", "-Fhex", "-o", output.c_str() };
    // The pointers refer into the strings of paths, so they are taken only once that vector is
    // full; growing it later could leave them dangling.
    for (const std::string& path : paths)
        argv.push_back(path.c_str());
    for (auto _ : state) {
        std::ostringstream out;
        std::ostringstream err;
        const int status = ostrelMain(static_cast<int>(argv.size()), argv.data(), out, err);
        // The linker's own error text becomes the benchmark's message, and the loop is left at the
        // first failure.
        if (status != 0) {
            state.SkipWithError(err.str().c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LinkGeneratedModules)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
