// Standard script workloads: loops, property access, calls and string building; and the
// workloads whose data grows (sorting, object allocation, closures, string appends) at
// three sizes, each measured against duktape in the same run.
#include "script/BuiltinScript.h"
#include "script/ESContext.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

void runScript(benchmark::State& state, const char* source)
{
    const QString text = QString::fromLatin1(source);
    for (auto _ : state) {
        // A fresh context per run, so that every run starts from the same heap.
        std::unique_ptr<ESContext> context(ESContext::create());
        const ESCompletion c = context->evaluate(text);
        if (c.type != ESCompletionNormal)
            state.SkipWithError("script failed");
        benchmark::DoNotOptimize(c.value.number);
    }
}

void BM_Loop(benchmark::State& state)
{
    runScript(state, "var s = 0; for (var i = 0; i < 100000; i++) { s += i & 7; } s");
}
BENCHMARK(BM_Loop);

void BM_LocalLoop(benchmark::State& state)
{
    runScript(state,
        "function f() { var s = 0; for (var i = 0; i < 100000; i++) s = s + i; return s; } f()");
}
BENCHMARK(BM_LocalLoop);

void BM_PropertyAccess(benchmark::State& state)
{
    runScript(state,
        "var o = { a: 1, b: 2, c: 3, d: 4 }; var s = 0;"
        "for (var i = 0; i < 50000; i++) { o.a = o.b + o.c; s += o.d + o.a; } s");
}
BENCHMARK(BM_PropertyAccess);

void BM_Calls(benchmark::State& state)
{
    runScript(state, "function fib(n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); } fib(20)");
}
BENCHMARK(BM_Calls);

void BM_Closures(benchmark::State& state)
{
    runScript(state,
        "function counter() { var c = 0; return function () { c = c + 1; return c; }; }"
        "var f = counter(); for (var i = 0; i < 30000; i++) f(); f()");
}
BENCHMARK(BM_Closures);

void BM_StringBuilding(benchmark::State& state)
{
    runScript(state, "var s = ''; for (var i = 0; i < 2000; i++) { s = s + 'x' + i % 10; } s");
}
BENCHMARK(BM_StringBuilding);

void BM_Compile(benchmark::State& state)
{
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("function f%1(a, b) { var t = a * b + %1; if (t > 10) return t; "
                               "for (var k in b) t += k; return t - 1; }\n")
                    .arg(i);
    std::unique_ptr<ESContext> context(ESContext::create());
    for (auto _ : state)
        benchmark::DoNotOptimize(context->evaluate(text).type);
}
BENCHMARK(BM_Compile);

// One run of a program on a script file as a child process: its wall time and its peak
// resident memory.
struct ChildRun {
    bool ok = false;
    double seconds = 0;
    long peakKb = 0;
};

ChildRun runChild(const char* program, const std::string& script)
{
    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        return run;
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        execlp(program, program, script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakKb = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

std::string writeScript(const std::string& name, const std::string& text)
{
    const std::string path
        = (std::filesystem::temp_directory_path() / ("orvane-script-bench-" + name + ".js"))
              .string();
    std::ofstream(path) << "if (typeof print == 'undefined') print = Script.Echo;\n" << text;
    return path;
}

// The same script through esrun and through duk, once per script: the times and peaks of
// both, and of both on an empty script, whose start-up and libraries the ratios of the
// growth leave out.
struct PeerRuns {
    ChildRun ours, duk;
};

const PeerRuns& peerRuns(const std::string& name, const std::string& text)
{
    static std::map<std::string, PeerRuns> runs;
    auto it = runs.find(name);
    if (it != runs.end())
        return it->second;
    const std::string path = writeScript(name, text);
    PeerRuns r { runChild(ORV_ESRUN, path), runChild("duk", path) };
    return runs.emplace(name, r).first->second;
}

void reportPeers(benchmark::State& state, const std::string& name, const std::string& text)
{
    const PeerRuns& empty = peerRuns("empty", "print(1);\n");
    const PeerRuns& r = peerRuns(name, text);
    if (!r.ours.ok) {
        state.SkipWithError("esrun failed on the script");
        return;
    }
    state.counters["esrun_s"] = r.ours.seconds;
    state.counters["esrun_peak_MB"] = double(r.ours.peakKb) / 1024;
    if (!r.duk.ok || !empty.duk.ok)
        return; // duk is not installed: our figures only
    state.counters["duk_s"] = r.duk.seconds;
    state.counters["duk_peak_MB"] = double(r.duk.peakKb) / 1024;
    state.counters["time_vs_duk"] = r.ours.seconds / r.duk.seconds;
    state.counters["peak_vs_duk"] = double(r.ours.peakKb) / double(r.duk.peakKb);
    // Above each program's own empty-script run: the time and memory of the workload
    // itself, without start-up and libraries.
    const double ourTime = r.ours.seconds - empty.ours.seconds;
    const double dukTime = r.duk.seconds - empty.duk.seconds;
    if (ourTime > 0 && dukTime > 0)
        state.counters["net_time_vs_duk"] = ourTime / dukTime;
    const double ourGrowth = double(r.ours.peakKb - empty.ours.peakKb);
    const double dukGrowth = double(r.duk.peakKb - empty.duk.peakKb);
    if (dukGrowth > 0)
        state.counters["growth_vs_duk"] = ourGrowth / dukGrowth;
}

void runGrowing(benchmark::State& state, const char* name, const char* body)
{
    const std::string text = "var N = " + std::to_string(state.range(0)) + ";\n" + body;
    reportPeers(state, std::string(name) + "-" + std::to_string(state.range(0)), text);
    const QString source = QString::fromStdString(text);
    for (auto _ : state) {
        std::unique_ptr<ESContext> context(ESContext::create());
        BuiltinScript script([](const QString&) {});
        script.defineMethods(context.get(), 0, nullptr);
        context->evaluate(QStringLiteral("var print = Script.Echo;"));
        if (context->evaluate(source).type != ESCompletionNormal)
            state.SkipWithError("script failed");
    }
    state.SetComplexityN(state.range(0));
}

void BM_SortNumbers(benchmark::State& state)
{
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
    runGrowing(state, "objects",
        "var list = [];\n"
        "for (var i = 0; i < N; i++) list[i] = { id: i, value: i * 2, next: null };\n"
        "var s = 0; for (var i = 0; i < N; i++) s += list[i].value;\n"
        "print(s);\n");
}
BENCHMARK(BM_ObjectAllocations)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ManyClosures(benchmark::State& state)
{
    runGrowing(state, "closures",
        "function make(k) { return function () { return k; }; }\n"
        "var s = 0; for (var i = 0; i < N; i++) s += make(i)();\n"
        "print(s);\n");
}
BENCHMARK(BM_ManyClosures)->Arg(100000)->Arg(300000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_StringAppends(benchmark::State& state)
{
    runGrowing(state, "strings",
        "var s = ''; for (var i = 0; i < N; i++) s += 'item ' + i + ', ';\n"
        "print(s.length);\n");
}
BENCHMARK(BM_StringAppends)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
