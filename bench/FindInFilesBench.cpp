// Find in Files over a generated tree of 2,000 source files (about 20 MB in 20 folders),
// one line in ten a hit, into a real result pane of the Output window, with the event loop
// run after every line as the dialog does. A user waits for the whole search.

#include "core/EnvironmentSettings.h"
#include "ide/settings/options/FindFilesDialog.h"
#include "ide/toolwindows/BuildLog.h"
#include "ide/toolwindows/FindInFilesPanes.h"
#include "ide/toolwindows/OutputWindow.h"
#include "ide/widgets/PropertyControls.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// 2,000 files of 125 lines of 80 characters each.
void makeTree(const QString& root)
{
    QByteArray text;
    for (int line = 0; line < 125; ++line) {
        QByteArray row = line % 10 == 0 ? "    total = counter_value(total, "
                                        : "    other = compute_value(other, ";
        row += QByteArray::number(line);
        row += ");";
        row += QByteArray(79 - row.size(), ' ');
        row += '\n';
        text += row;
    }
    for (int folder = 0; folder < 20; ++folder) {
        const QString path = root + QStringLiteral("/module%1").arg(folder);
        QDir().mkpath(path);
        for (int file = 0; file < 100; ++file) {
            QFile out(path + QStringLiteral("/source%1.c").arg(file));
            if (out.open(QIODevice::WriteOnly))
                out.write(text);
        }
    }
}

void FindInFilesOverATree(benchmark::State& state)
{
    QTemporaryDir dir;
    makeTree(dir.path());
    EnvironmentSettings* settings = EnvironmentSettings::current();
    settings->findInFilesLookInSubfolders->setValue(true);
    settings->findKeepDialogOpen->setValue(true);
    OutputWindow window;
    FindInFilesPanes panes(
        &window, [&](BuildLog* pane, const QString& name) { window.addPane(name, pane); },
        [&](const QString& name) { window.showPane(name); });
    window.resize(900, 250);
    window.show();
    FindFilesDialog dialog(nullptr);
    // Argument 1 lists the hits in the pane; 0 only counts them.
    if (state.range(0))
        dialog.setOutput(&panes);
    QString summary;
    QObject::connect(
        &dialog, &FindFilesDialog::message, [&](const QString& text) { summary = text; });
    for (auto _ : state) {
        dialog.setFindText(QStringLiteral("counter_value"));
        dialog.fileTypes->setEditText(QStringLiteral("*.c;*.h"));
        dialog.setFolder(dir.path());
        dialog.findClicked();
    }
    if (summary != QStringLiteral("26000 occurrences have been found"))
        state.SkipWithError(qPrintable(summary));
}
BENCHMARK(FindInFilesOverATree)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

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
