// Standard script workloads: loops, property access, calls and string building; and the
// workloads whose data grows (sorting, object allocation, closures, string appends) at
// three sizes, each measured against duktape and mujs in the same run. Every engine runs the
// script as a fresh process, so each peak is the engine's own.
#include "PeakRun.h"
#include "script/BuiltinScript.h"
#include "script/ESContext.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

// Creating the context, evaluating the script and destroying the context all fall within the timed
// iteration. Only the conversion of the source text is done once beforehand.
void runScript(benchmark::State& state, const char* source)
{
    const QString text = QString::fromLatin1(source);
    for (auto _ : state) {
        // A fresh context per run, so that every run starts from the same heap.
        std::unique_ptr<ESContext> context(ESContext::create());
        const ESCompletion c = context->evaluate(text);
        if (c.type != ESCompletionNormal)
            state.SkipWithError("script failed");
        // Each script ends in a bare expression so that its completion value has something to read
        // here. Using the number keeps the compiler from dropping the evaluation as dead work.
        benchmark::DoNotOptimize(c.value.number);
    }
}

// The variables are globals here. The low three bits of i sum to 28 over each eight passes, so s
// ends at 12500 * 28 = 350000.
void BM_Loop(benchmark::State& state)
{
    runScript(state, "var s = 0; for (var i = 0; i < 100000; i++) { s += i & 7; } s");
}
BENCHMARK(BM_Loop);

// Near twin of BM_Loop with s and i as function locals, which shows what variable lookup costs.
// The sum, 4999950000, does not fit in 32 bits, so an integer fast path has to give way to doubles
// on the way.
void BM_LocalLoop(benchmark::State& state)
{
    runScript(state,
        "function f() { var s = 0; for (var i = 0; i < 100000; i++) s = s + i; return s; } f()");
}
BENCHMARK(BM_LocalLoop);

// Each pass makes four property reads and one write. o.a becomes 2 + 3 = 5 and s grows by 4 + 5 =
// 9, giving 450000 at the end.
void BM_PropertyAccess(benchmark::State& state)
{
    runScript(state,
        "var o = { a: 1, b: 2, c: 3, d: 4 }; var s = 0;"
        "for (var i = 0; i < 50000; i++) { o.a = o.b + o.c; s += o.d + o.a; } s");
}
BENCHMARK(BM_PropertyAccess);

// fib(20) is 6765 and takes 21891 calls, so call overhead outweighs the arithmetic.
void BM_Calls(benchmark::State& state)
{
    runScript(state, "function fib(n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); } fib(20)");
}
BENCHMARK(BM_Calls);

// One closure is called 30001 times and updates the same captured c. BM_ManyClosures covers
// creating closures instead.
void BM_Closures(benchmark::State& state)
{
    runScript(state,
        "function counter() { var c = 0; return function () { c = c + 1; return c; }; }"
        "var f = counter(); for (var i = 0; i < 30000; i++) f(); f()");
}
BENCHMARK(BM_Closures);

void BM_StringBuilding(benchmark::State& state)
{
    // The % binds tighter than +, so each pass appends two characters, an x and a digit, and s
    // ends 4000 characters long.
    runScript(state, "var s = ''; for (var i = 0; i < 2000; i++) { s = s + 'x' + i % 10; } s");
}
BENCHMARK(BM_StringBuilding);

// The functions are declared but never called, so the time goes to compiling them. The one context
// is made outside the loop, and later iterations declare the same names in it again.
void BM_Compile(benchmark::State& state)
{
    QString text;
    // arg replaces both %1 markers, so for i = 7 the text declares f7 and adds 7 to the product.
    // No two functions have the same text.
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("function f%1(a, b) { var t = a * b + %1; if (t > 10) return t; "
                               "for (var k in b) t += k; return t - 1; }\n")
                    .arg(i);
    std::unique_ptr<ESContext> context(ESContext::create());
    for (auto _ : state)
        benchmark::DoNotOptimize(context->evaluate(text).type);
}
BENCHMARK(BM_Compile);

std::string writeScript(const std::string& name, const std::string& text)
{
    const std::string path
        = (std::filesystem::temp_directory_path() / ("orvane-script-bench-" + name + ".js"))
              .string();
    // The first line lets one script print in each engine, falling back to Script.Echo where no
    // print exists. The temporary stream is closed at the end of this statement, so the file is
    // complete before an engine opens it.
    std::ofstream(path) << "if (typeof print == 'undefined') print = Script.Echo;\n" << text;
    return path;
}

// The same script through esrun, duk and mujs, once per script: the times and peaks of
// each, and of each on an empty script, whose start-up and libraries the ratios of the
// growth leave out.
struct PeerRuns {
    ProcessRun ours, duk, mujs;
};

const PeerRuns& peerRuns(const std::string& name, const std::string& text)
{
    // The benchmark library may call a benchmark function several times while it settles on an
    // iteration count. Keeping the results by name stops each call from launching the three
    // processes again, so a name must stand for one text.
    static std::map<std::string, PeerRuns> runs;
    auto it = runs.find(name);
    if (it != runs.end())
        return it->second;
    const std::string path = writeScript(name, text);
    // Braced initialisers are evaluated left to right and runMeasured waits for its process, so
    // the engines never compete with each other. They also must not overlap because the runs share
    // one result file.
    PeerRuns r { runMeasured({ ORV_ESRUN, path }), runMeasured({ "/usr/bin/duk", path }),
        runMeasured({ "/usr/bin/mujs", path }) };
    return runs.emplace(name, r).first->second;
}

// The peer's figures and ours against them, under the peer's name.
void reportPeer(benchmark::State& state, const std::string& peer, const ProcessRun& ours,
    const ProcessRun& theirs, const ProcessRun& ourEmpty, const ProcessRun& theirEmpty)
{
    if (!theirs.ok || !theirEmpty.ok)
        return; // not installed: our figures only
    state.counters[peer + "_s"] = theirs.seconds;
    state.counters[peer + "_peak_MB"] = double(theirs.peakKb) / 1024;
    // Ours is the numerator in each ratio, so a value below 1 means we took less time or memory
    // than the peer.
    state.counters["time_vs_" + peer] = ours.seconds / theirs.seconds;
    state.counters["peak_vs_" + peer] = double(ours.peakKb) / double(theirs.peakKb);
    // Above each program's own empty-script run: the time and memory of the workload
    // itself, without start-up and libraries.
    const double ourTime = ours.seconds - ourEmpty.seconds;
    const double theirTime = theirs.seconds - theirEmpty.seconds;
    // Timing noise can put a short run below its empty run, and such a ratio would mean nothing.
    // With 0.20 s against 0.05 s empty for ours, and 0.10 s against 0.02 s for the peer, the
    // result is 0.15 / 0.08 = 1.875.
    if (ourTime > 0 && theirTime > 0)
        state.counters["net_time_vs_" + peer] = ourTime / theirTime;
    const double ourGrowth = double(ours.peakKb - ourEmpty.peakKb);
    const double theirGrowth = double(theirs.peakKb - theirEmpty.peakKb);
    if (theirGrowth > 0)
        state.counters["growth_vs_" + peer] = ourGrowth / theirGrowth;
}

void reportPeers(benchmark::State& state, const std::string& name, const std::string& text)
{
    // This reference stays valid while the next call inserts into the map, because std::map does
    // not move its elements.
    const PeerRuns& empty = peerRuns("empty", "print(1);\n");
    const PeerRuns& r = peerRuns(name, text);
    if (!r.ours.ok) {
        state.SkipWithError("esrun failed on the script");
        return;
    }
    state.counters["esrun_s"] = r.ours.seconds;
    state.counters["esrun_peak_MB"] = double(r.ours.peakKb) / 1024;
    reportPeer(state, "duk", r.ours, r.duk, empty.ours, empty.duk);
    reportPeer(state, "mujs", r.ours, r.mujs, empty.ours, empty.mujs);
}

void runGrowing(benchmark::State& state, const char* name, const char* body)
{
    const std::string text = "var N = " + std::to_string(state.range(0)) + ";\n" + body;
    // The size is part of the name, as in sort-10000, so each size gets its own cached runs. The
    // processes run before the timed loop and add nothing to its time.
    reportPeers(state, std::string(name) + "-" + std::to_string(state.range(0)), text);
    const QString source = QString::fromStdString(text);
    for (auto _ : state) {
        std::unique_ptr<ESContext> context(ESContext::create());
        BuiltinScript script([](const QString&) {});
        script.defineMethods(context.get(), 0, nullptr);
        // The prepended line of writeScript is not in this source, so print has to be set up here.
        // It needs the Script object, hence the order after defineMethods.
        context->evaluate(QStringLiteral("var print = Script.Echo;"));
        if (context->evaluate(source).type != ESCompletionNormal)
            state.SkipWithError("script failed");
    }
    state.SetComplexityN(state.range(0));
}

void BM_SortNumbers(benchmark::State& state)
{
    // The fixed seed makes the data repeatable: the first pass gives 1103527590 and pushes 527590.
    // The comparator is needed because the default sort compares elements as strings.
    runGrowing(state, "sort",
        "var a = [], seed = 1;\n"
        "for (var i = 0; i < N; i++) { seed = (seed * 1103515245 + 12345) % 2147483648;"
        " a.push(seed % 1000000); }\n"
        "a.sort(function (x, y) { return x - y; });\n"
        "print(a[0] + ' ' + a[N - 1]);\n");
}
BENCHMARK(BM_SortNumbers)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ObjectAllocations(benchmark::State& state)
{
    // The list keeps each object reachable, so the live heap grows with N. The printed sum is N *
    // (N - 1).
    runGrowing(state, "objects",
        "var list = [];\n"
        "for (var i = 0; i < N; i++) list[i] = { id: i, value: i * 2, next: null };\n"
        "var s = 0; for (var i = 0; i < N; i++) s += list[i].value;\n"
        "print(s);\n");
}
BENCHMARK(BM_ObjectAllocations)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ManyClosures(benchmark::State& state)
{
    // Each closure is called once and then unreachable, so the peak depends on how soon an engine
    // reclaims garbage, not on live data.
    runGrowing(state, "closures",
        "function make(k) { return function () { return k; }; }\n"
        "var s = 0; for (var i = 0; i < N; i++) s += make(i)();\n"
        "print(s);\n");
}
BENCHMARK(BM_ManyClosures)->Arg(100000)->Arg(300000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_StringAppends(benchmark::State& state)
{
    // An engine that copies the whole string on each append does quadratic work here. For N = 1000
    // the length is 7 * 1000 + 2890 digits = 9890.
    runGrowing(state, "strings",
        "var s = ''; for (var i = 0; i < N; i++) s += 'item ' + i + ', ';\n"
        "print(s.length);\n");
}
BENCHMARK(BM_StringAppends)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
