// The IDE builder reading a tool that writes 100,000 lines, line by line with the event
// loop running between them, into a log double that only counts them: the cost of the
// reading itself, without the build log's own work. Once all on standard output, once
// split between both streams.

#include "buildsystem/MSP430BuildSystem.h"
#include "core/EnvironmentSettings.h"
#include "ide/toolwindows/VindleWindowBuilder.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

class CountingBuilder : public VindleWindowBuilder {
public:
    using VindleWindowBuilder::VindleWindowBuilder;
    void outputLine(const QString& line) override
    {
        ++lines;
        bytes += line.size();
    }
    long lines = 0;
    long bytes = 0;
};

void BuilderReadsAToolsLines(benchmark::State& state)
{
    MSP430BuildSystem system { QStringList() };
    const char* script = state.range(0) == 0
        ? "seq -f 'assembling line %g of module_1.s' 1 100000"
        : "seq -f 'assembling line %g of module_1.s' 1 50000 & "
          "seq -f 'module_2.s(%g): warning: value truncated' 1 50000 >&2; wait";
    long lines = 0;
    for (auto _ : state) {
        CountingBuilder builder(system, nullptr);
        builder.setCommand(
            { QStringLiteral("/bin/sh"), QStringLiteral("-c"), QString::fromLatin1(script) });
        builder.run();
        lines = builder.lines;
    }
    if (lines != 100000 || system.buildFailed)
        state.SkipWithError("the tool's lines did not all arrive");
    state.counters["lines"] = double(lines);
}
BENCHMARK(BuilderReadsAToolsLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir settingsHome;
    qputenv("XDG_CONFIG_HOME", settingsHome.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    EnvironmentSettings settings;
    settings.defineProperties(QStringLiteral("/opt/orvane"));
    // The double has no log to show command lines in.
    settings.showCommandLines->setStringValue(QStringLiteral("No"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
