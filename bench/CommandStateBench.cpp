// The command state as it is refreshed on every focus change: the editing, file, window
// and solution commands and the debug commands over the whole command table of a main
// window that start-up made with the example solution open. And the code editor inside
// that main window, with its event filter, status bar and command state: 200 characters
// typed at the end of a 100,000-line file, one turn of the event loop per key.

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

double processCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

QByteArray hundredThousandLines()
{
    QByteArray text;
    for (int i = 0; i < 100000; ++i) {
        switch (i % 4) {
        case 0:
            text += "// block " + QByteArray::number(i) + "\n";
            break;
        case 1:
            text += "static int value_" + QByteArray::number(i) + " = 0x"
                + QByteArray::number(i, 16) + ";\n";
            break;
        case 2:
            text += "    if (a > 3) return b[a] + \"text\"[1]; // note\n";
            break;
        default:
            text += "}\n";
            break;
        }
    }
    return text;
}

void typingAtTheEndInTheMainWindow(benchmark::State& state)
{
    QTemporaryDir install;
    QTemporaryDir work;
    QDir(install.path()).mkpath(QStringLiteral("bin"));
    const QString installed = QStringLiteral(ORV_BENCH_BUILD_DIR "/bin/vindle.xml");
    QFile::copy(QFile::exists(installed)
            ? installed
            : QStringLiteral(ORV_BENCH_SOURCE_DIR "/ide/shell/tests/data/vindle.xml"),
        install.path() + QStringLiteral("/bin/vindle.xml"));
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
