// Find All over a generated tree of 5,000 files of 200 lines in 500 folders, listed in an
// Output pane. The search runs on the GUI thread and lets events run after each file, so
// beside the total the longest gap between two runs of the event loop is reported: a gap
// over 100 ms is a stall the user sees.

#include "core/EnvironmentSettings.h"
#include "ide/toolwindows/BuildLog.h"
#include "ide/toolwindows/FindWindow.h"
#include "ide/toolwindows/OutputWindow.h"
#include "ide/widgets/FindComboBoxes.h"
#include "ide/widgets/VindleHost.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

QString makeTree(const QTemporaryDir& root)
{
    QByteArray file;
    for (int line = 0; line < 200; ++line)
        file += line % 50 == 7 ? "    result = init(table, 16);\n"
                               : "    value = value * 31 + (value >> 3); /* mixing */\n";
    for (int folder = 0; folder < 500; ++folder) {
        const QString path
            = root.path() + QStringLiteral("/src/d%1/e%2").arg(folder / 25).arg(folder);
        QDir().mkpath(path);
        for (int f = 0; f < 10; ++f) {
            QFile out(path + QStringLiteral("/file%1.c").arg(f));
            if (out.open(QIODevice::WriteOnly))
                out.write(file);
        }
    }
    return root.path() + QStringLiteral("/src");
}

void FindAllOverAFolderTree(benchmark::State& state)
{
    QTemporaryDir root;
    const QString tree = makeTree(root);
    OutputWindow output;
    output.setObjectName(QStringLiteral("OutputWindow"));
    registerGuiObject(&output);
    FindWindow window;
    window.findBox()->setText(QStringLiteral("init"));
    window.setMode(FindWindow::FindInFilesMode);
    window.lookInBox()->setCurrentIndex(FindWindow::FolderAndSubfolders);
    window.setMode(-1);
    window.folderBox()->setEditText(tree);
    window.fileTypesBox()->setEditText(QStringLiteral("*.c"));

    double longestGap = 0;
    QElapsedTimer sinceEvents;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, double(sinceEvents.nsecsElapsed()) / 1e6);
        sinceEvents.restart();
    });
    for (auto _ : state) {
        sinceEvents.start();
        tick.start();
        window.runFindAll(false);
        tick.stop();
        benchmark::DoNotOptimize(window.resultLog());
    }
    state.counters["longest_gap_ms"] = longestGap;
}
BENCHMARK(FindAllOverAFolderTree)->Unit(benchmark::kMillisecond)->Iterations(3);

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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
