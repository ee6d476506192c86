// The IDE's start-up as a user waits for it: from the environment settings to the shown
// main window with the example solution open, in one process, again and again. Settings
// and the runtime folder are the benchmark's own; the UI definition is the installed one
// when the build tree has it, else the main window tests' small one.

#include "IdeBench.h"
#include "core/EnvironmentSettings.h"
#include "ide/main/StartUp.h"
#include "ide/main/VindleApplication.h"
#include "ide/shell/VindleWindow.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/stat.h>

namespace {

void startUpWithTheExample(benchmark::State& state)
{
    QTemporaryDir install;
    QTemporaryDir work;
    installUiDefinition(install.path());
    const QString solution = work.path() + QStringLiteral("/Sum.hzp");
    QFile::copy(QStringLiteral(ORV_BENCH_SOURCE_DIR "/examples/Sum.hzp"), solution);
    QFile::copy(QStringLiteral(ORV_BENCH_SOURCE_DIR "/examples/sum.s"),
        work.path() + QStringLiteral("/sum.s"));
    auto* application = static_cast<VindleApplication*>(qApp);

    for (auto _ : state) {
        StartUp startUp({ QStringLiteral("orvane"), solution }, install.path());
        VindleWindow* window = startUp.run(application);
        if (!window || !window->isVisible()) {
            state.SkipWithError("the main window did not come up");
            break;
        }
        benchmark::DoNotOptimize(window);
    }
}
BENCHMARK(startUpWithTheExample)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runIdeBenchmarks(argc, argv);
}
