// The command state as it is refreshed on every focus change: the editing, file, window
// and solution commands and the debug commands over the whole command table of a main
// window that start-up made with the example solution open. And the code editor inside
// that main window, with its event filter, status bar and command state: 200 characters
// typed at the end of a 100,000-line file, one turn of the event loop per key.

#include "IdeBench.h"
#include "core/EnvironmentSettings.h"
#include "core/Path.h"
#include "ide/main/StartUp.h"
#include "ide/main/VindleApplication.h"
#include "ide/shell/VindleWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <ctime>

namespace {

void refreshOnAFocusChange(benchmark::State& state)
{
    QTemporaryDir install;
    QTemporaryDir work;
    installUiDefinition(install.path());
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

double processCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void typingAtTheEndInTheMainWindow(benchmark::State& state)
{
    QTemporaryDir install;
    QTemporaryDir work;
    installUiDefinition(install.path());
    const QString path = work.path() + QStringLiteral("/big.c");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(hundredThousandLines()) < 0) {
        state.SkipWithError("cannot write the file");
        return;
    }
    file.close();
    auto* application = static_cast<VindleApplication*>(qApp);
    StartUp startUp({ QStringLiteral("orvane") }, install.path());
    VindleWindow* window = startUp.run(application);
    if (!window) {
        state.SkipWithError("the main window did not come up");
        return;
    }
    window->show();
    (void)QTest::qWaitForWindowExposed(window);
    window->editFile(Path(path));
    QWidget* editor = window->findEditor(Path(path));
    if (!editor) {
        state.SkipWithError("the file did not open");
        return;
    }
    editor->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
    double cpu = 0;
    for (auto _ : state) {
        const double start = processCpuSeconds();
        for (int i = 0; i < 200; ++i) {
            QTest::keyClick(QApplication::focusWidget(), char('a' + i % 26));
            QCoreApplication::processEvents();
        }
        cpu += processCpuSeconds() - start;
    }
    state.counters["cpu_s_per_200_keys"] = cpu / double(state.iterations());
    window->hide();
}
BENCHMARK(typingAtTheEndInTheMainWindow)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runIdeBenchmarks(argc, argv);
}
