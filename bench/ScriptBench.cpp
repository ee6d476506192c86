// Standard script workloads: loops, property access, calls and string building.
#include "script/BuiltinScript.h"
#include "script/ESContext.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void runScript(benchmark::State& state, const char* source)
{
    const QString text = QString::fromLatin1(source);
    for (auto _ : state) {
        // A fresh context per run: objects are only freed with their context.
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

} // namespace

BENCHMARK_MAIN();
