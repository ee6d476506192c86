// The file compare's engine on the texts a user compares: a long file with a few changes,
// and two files with nothing in common.

#include "ide/sourcecontrol/core/DiffEngine.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

// Generates lists of lines in memory and times DiffEngine comparing them. The running index makes
// each line unique within its list, and the tag at its end decides whether two lists share lines:
// the same tag gives equal lines, different tags give none. Both benchmarks prepare their lists
// before the loop, so the comparison alone is timed.
QStringList sourceLines(int count, const QString& tag)
{
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines.append(
            QStringLiteral("    x%1 = read_register(%2); // %3").arg(i).arg(i % 97).arg(tag));
    return lines;
}

void scatteredChanges(benchmark::State& state)
{
    const QStringList left = sourceLines(100000, QStringLiteral("left"));
    QStringList right = left;
    // The fixed seed gives the same edits on every run, so times can be compared.
    QRandomGenerator random(100);
    for (int i = 0; i < 100; ++i) {
        // The bound is the current size, so the index stays valid as lines come and go. Of the 100
        // edits, 34 change a line, 33 insert and 33 remove, which leaves 100,000 lines.
        const int at = int(random.bounded(right.size()));
        switch (i % 3) {
        case 0:
            right[at] += QStringLiteral(" changed");
            break;
        case 1:
            right.insert(at, QStringLiteral("inserted"));
            break;
        default:
            right.removeAt(at);
            break;
        }
    }
    for (auto _ : state) {
        const QList<DiffChange> changes = DiffEngine().compare(left, right);
        benchmark::DoNotOptimize(changes.size());
    }
}
BENCHMARK(scatteredChanges)->Unit(benchmark::kMillisecond);

void fullyDifferent(benchmark::State& state)
{
    const QStringList left = sourceLines(10000, QStringLiteral("left"));
    const QStringList right = sourceLines(10000, QStringLiteral("right"));
    for (auto _ : state) {
        const QList<DiffChange> changes = DiffEngine().compare(left, right);
        benchmark::DoNotOptimize(changes.size());
    }
}
BENCHMARK(fullyDifferent)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
