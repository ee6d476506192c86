// The command state as it is refreshed on every focus change: the editing, file, window
// and solution commands and the debug commands over the whole command table of a main
// window that start-up made with the example solution open.

#include "core/EnvironmentSettings.h"
#include "ide/main/StartUp.h"
#include "ide/main/VindleApplication.h"
#include "ide/shell/VindleWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/stat.h>

namespace {

void refreshOnAFocusChange(benchmark::State& state)
{
    QTemporaryDir install;
    QTemporaryDir work;
    QDir(install.path()).mkpath(QStringLiteral("bin"));
    const QString installed = QStringLiteral(ORV_BENCH_BUILD_DIR "/bin/vindle.xml");
    QFile::copy(QFile::exists(installed)
            ? installed
            : QStringLiteral(ORV_BENCH_SOURCE_DIR "/ide/shell/tests/data/vindle.xml"),
        install.path() + QStringLiteral("/bin/vindle.xml"));
    const QString solution = work.path() + QStringLiteral("/Sum.hzp");
    QFile::copy(QStringLiteral(ORV_BENCH_SOURCE_DIR "/examples/Sum.hzp"), solution);
    QFile::copy(QStringLiteral(ORV_BENCH_SOURCE_DIR "/examples/sum.s"),
        work.path() + QStringLiteral("/sum.s"));
    auto* application = static_cast<VindleApplication*>(qApp);
    StartUp startUp({ QStringLiteral("orvane"), solution }, install.path());
    VindleWindow* window = startUp.run(application);
    if (!window) {
        state.SkipWithError("the main window did not come up");
        return;
    }
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    for (auto _ : state) {
        window->updateGUI(focus);
        window->updateDebugActions();
    }
}
BENCHMARK(refreshOnAFocusChange)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir settingsHome;
    QTemporaryDir runtime;
    ::chmod(runtime.path().toLocal8Bit().constData(), 0700);
    qputenv("XDG_CONFIG_HOME", settingsHome.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    VindleApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
