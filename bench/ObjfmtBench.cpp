// Costs of the object model's hot paths: interning names, building and evaluating
// expressions, and building (and writing and reading) a large module.
#include "objfmt/ObjectPool.h"
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkMSP430Insn.h"
#include "objfmt/ZelkObject.h"
#include "objfmt/ZelkReader.h"
#include "objfmt/ZelkWriter.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Times the object model in memory, without running the linker. generatedNames supplies the label
// texts for the two benchmarks on names and expressions, distinct because each ends in its index:
// label_0_0, label_7919_1, and label_2944_13 after the first number wraps. buildModule supplies
// the module for the other two. Benchmarks that build expressions or modules make a local
// ObjectPool the current one and must put the previous pool back before the local one goes out of
// scope.
std::vector<std::string> generatedNames(size_t count)
{
    std::vector<std::string> names;
    names.reserve(count);
    for (size_t i = 0; i < count; ++i)
        names.push_back("label_" + std::to_string(i * 7919 % 100003) + "_" + std::to_string(i));
    return names;
}

// The texts are made before timing. From the second iteration on, each of them has been interned
// before.
void BM_InternNames(benchmark::State& state)
{
    const std::vector<std::string> names = generatedNames(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        for (const std::string& text : names)
            benchmark::DoNotOptimize(internStdString(text, 2));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InternNames)->Arg(1000)->Arg(100000);

// Builds symbols defined by earlier symbols and constants, the shape of an assembler's
// symbol table, then evaluates a sample of them.
void BM_BuildAndEvaluateExpressions(benchmark::State& state)
{
    const auto count = static_cast<size_t>(state.range(0));
    const std::vector<std::string> names = generatedNames(count);
    for (auto _ : state) {
        // A pool for each iteration keeps the symbols of earlier ones from piling up; setting it
        // up and destroying it is timed too.
        ObjectPool pool;
        ObjectPool* previous = setCurrentPool(&pool);
        std::vector<ZelkSymbol*> symbols;
        symbols.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            auto* symbol = new ZelkSymbol(internStdString(names[i], 2));
            ZelkExpr* value = newConstExpr(static_cast<int64_t>(i));
            // The first two symbols are plain constants. From 2 on, i / 2 and i / 3 are both below
            // i, so a symbol refers only to finished ones and no cycle can arise. Symbol 10 is
            // symbol 5 minus symbol 3 plus 1 << 3, which gives 36 - 8 + 8 = 36.
            if (i >= 2) {
                ZelkExpr* a = new ZelkSymbolExpr(symbols[i / 2]);
                ZelkExpr* b = new ZelkSymbolExpr(symbols[i / 3]);
                value = makeBinaryExpr(opAdd, makeBinaryExpr(opSubtract, a, b),
                    makeBinaryExpr(
                        opShiftLeft, newConstExpr(1), newConstExpr(static_cast<int64_t>(i % 7))));
            }
            symbol->setValue(value);
            symbols.push_back(symbol);
        }
        int64_t sum = 0;
        // Every 97th symbol is evaluated: 11 of 1,000 or 104 of 10,000.
        for (size_t i = 0; i < count; i += 97) {
            ZelkValue value;
            symbols[i]->evaluate(value);
            sum += value.value;
        }
        benchmark::DoNotOptimize(sum);
        setCurrentPool(previous);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildAndEvaluateExpressions)->Arg(1000)->Arg(10000);

// The items repeat in fives: a label, a locus, a plain instruction, one that refers to a label,
// and a two-byte value. The caller must have set the current pool, as the objects are created in
// it.
ZelkModule* buildModule(size_t items)
{
    auto* module = new ZelkModule;
    ZelkSection* code = module->newSection(internCString("CODE", 2));
    code->newFragment();
    auto* file = new ZelkFilename(internCString("main.s", 2));
    std::vector<ZelkMarker*> labels;
    int32_t address = 0x4400;
    for (size_t i = 0; i < items; ++i) {
        ZelkInsn* item;
        switch (i % 5) {
        case 0: {
            auto* label = new ZelkMarker;
            auto* symbol = new ZelkSymbol(internStdString("l" + std::to_string(i), 2));
            symbol->setValue(new ZelkMarkerExpr(label));
            symbol->setScope(module);
            labels.push_back(label);
            item = label;
            break;
        }
        case 1:
            item = new ZelkLocus(static_cast<int32_t>(i), file, locusKindItem);
            break;
        case 2:
            item = new ZelkMSP430Insn(0x4506, nullptr, nullptr);
            break;
        case 3:
            // Refers back to the label three items earlier, so item 8 uses l5. The list is never
            // empty here, because item 0 is a label.
            item = new ZelkMSP430Insn(0x2000, new ZelkMarkerExpr(labels.back()), nullptr);
            break;
        default:
            // The mask keeps the value within its two bytes: item 65539 stores 3.
            item = new ZelkDefBytesInsn(newConstExpr(static_cast<int64_t>(i & 0xFFFF)), 2);
            break;
        }
        code->addInsn(item);
        item->setAddress(address);
        address += item->byteCount();
    }
    // A second pass, because an operand can be a marker's address and addresses are settled only
    // after the first.
    for (ZelkFragment* fragment : code->fragments) {
        for (ZelkInsn* item : fragment->items)
            item->computeBytes();
    }
    return module;
}

void BM_BuildModule(benchmark::State& state)
{
    for (auto _ : state) {
        ObjectPool pool;
        ObjectPool* previous = setCurrentPool(&pool);
        ZelkModule* module = buildModule(static_cast<size_t>(state.range(0)));
        benchmark::DoNotOptimize(module);
        // The module is released while its own pool is still current and alive.
        releaseModulePool(module);
        setCurrentPool(previous);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildModule)->Arg(100000)->Unit(benchmark::kMillisecond);

// Writing the module happens once, untimed. The reader is given bare pointers into file, so that
// vector must stay unchanged for the whole loop.
void BM_ReadModule(benchmark::State& state)
{
    ObjectPool pool;
    ObjectPool* previous = setCurrentPool(&pool);
    ZelkModule* module = buildModule(static_cast<size_t>(state.range(0)));
    ZelkWriter writer;
    writer.writeModule(module);
    const std::vector<unsigned char> file = writer.finish();
    setCurrentPool(previous);
    for (auto _ : state) {
        ZelkMSP430Reader reader(file.data(), file.data() + file.size(), true);
        ZelkModule* read = reader.read(false);
        benchmark::DoNotOptimize(read);
        // Releasing each module that was read keeps memory from growing with the number of
        // iterations.
        releaseModulePool(read);
    }
    releaseModulePool(module);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_ReadModule)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
