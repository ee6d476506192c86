// The IDE build log as a long build fills it: tool lines, one in ten a diagnostic, through
// the IDE builder's line path into the log shown as an Output pane, with the events
// processed every 1,000 lines as the builder's event loop does. A batch over 50 ms is a
// visible stall, so the slowest batch is reported beside the total. The same number of
// lines from a real tool, read as a build in the window reads them. And one step of
// locateNext among 10,000 diagnostics.

#include "buildsystem/MSP430BuildSystem.h"
#include "core/EnvironmentSettings.h"
#include "ide/toolwindows/BuildLog.h"
#include "ide/toolwindows/OutputWindow.h"
#include "ide/toolwindows/VindleWindowBuilder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

QString toolLine(int i)
{
    if (i % 10 == 0)
        return QStringLiteral("module_%1.s(%2): warning: value truncated to 16 bits")
            .arg(i % 97)
            .arg(i / 10 + 1);
    return QStringLiteral("        assembling section CODE of module_%1.s, line %2")
        .arg(i % 97)
        .arg(i);
}

// The IDE build log as the Output window's shown pane, with the diagnostic parser.
BuildLog* showBuildLog(OutputWindow& window)
{
    auto* log = new BuildLog;
    log->setDiagnosticParser(new ZelkDiagnosticParser);
    window.addPane(QStringLiteral("&Build Log"), log);
    window.resize(900, 250);
    window.show();
    return log;
}

void BuildLogTakesToolLines(benchmark::State& state)
{
    MSP430BuildSystem system { QStringList() };
    double slowest = 0;
    for (auto _ : state) {
        OutputWindow window;
        BuildLog* log = showBuildLog(window);
        VindleWindowBuilder builder(system, log);
        builder.setWorkingDirectory(QStringLiteral("/work/project"));
        builder.beginGroup(nullptr, QStringLiteral("Building Big"), true);
        QElapsedTimer batch;
        batch.start();
        for (int i = 0; i < 100000; ++i) {
            builder.outputLine(toolLine(i));
            if (i % 1000 == 999) {
                QApplication::processEvents();
                slowest = std::max(slowest, double(batch.nsecsElapsed()) / 1e6);
                batch.restart();
            }
        }
        builder.endGroup(nullptr);
        QApplication::processEvents();
    }
    state.counters["slowest_batch_ms"] = slowest;
}
BENCHMARK(BuildLogTakesToolLines)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same through a real tool: the builder reads its lines with the event loop running,
// as a build in the window does. Most lines on standard output, the diagnostics on
// standard error.
void BuildLogReadsAToolsLines(benchmark::State& state)
{
    MSP430BuildSystem system { QStringList() };
    const QString script = QStringLiteral(
        "seq -f 'module_1.s(%g): warning: value truncated to 16 bits' 1 10000 >&2 & "
        "seq -f '        assembling section CODE of module_2.s, line %g' 1 90000; wait");
    std::size_t items = 0;
    double longest = 0;
    for (auto _ : state) {
        // A timer that fires at every round of events: the longest gap between two of its
        // ticks is the longest the window went without handling its events.
        QElapsedTimer round;
        QTimer ticks;
        ticks.setInterval(0);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            longest = std::max(longest, double(round.nsecsElapsed()) / 1e6);
            round.restart();
        });
        OutputWindow window;
        BuildLog* log = showBuildLog(window);
        VindleWindowBuilder builder(system, log);
        builder.beginGroup(nullptr, QStringLiteral("Building Big"), true);
        builder.setCommand({ QStringLiteral("/bin/sh"), QStringLiteral("-c"), script });
        round.start();
        ticks.start();
        builder.run();
        ticks.stop();
        builder.endGroup(nullptr);
        QApplication::processEvents();
        items = log->items().size();
    }
    // The group and the tool's lines.
    if (items != 100001 || system.buildFailed)
        state.SkipWithError("the tool's lines did not all arrive");
    state.counters["longest_wait_ms"] = longest;
}
BENCHMARK(BuildLogReadsAToolsLines)->Unit(benchmark::kMillisecond)->Iterations(3);

void LocateNextAmongDiagnostics(benchmark::State& state)
{
    BuildLog log;
    log.setDiagnosticParser(new ZelkDiagnosticParser);
    log.setWorkingDirectory(QStringLiteral("/work/project"));
    log.beginGroup(QStringLiteral("Build"), 0);
    for (int i = 0; i < 10000; ++i)
        log.processOutput(QStringLiteral("big.s(%1): error: bad operand").arg(i + 1));
    log.endGroup();
    for (auto _ : state)
        log.locateNext();
}
BENCHMARK(LocateNextAmongDiagnostics)->Unit(benchmark::kMicrosecond);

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
    // The tool's lines alone, without the command line echoed above them.
    settings.showCommandLines->setStringValue(QStringLiteral("No"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
