// The kit's base list at the size of the symbol browser's: one paint of a 100,000-row
// list with four columns whose texts are shortened to fit (a frame at 60 Hz leaves 16 ms),
// and filling it with sorting suspended, as the symbols window does; and the build log
// taking a long build's output.

#include "ide/widgets/OutputLog.h"
#include "ide/widgets/VindleIconFactory.h"
#include "ide/widgets/VindleListView.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

constexpr int rows = 100000;

void fill(VindleListView& list)
{
    list.suspendSorting();
    for (int i = 0; i < rows; ++i) {
        new VindleListViewItem(&list,
            { QStringLiteral("symbol_with_a_long_descriptive_name_%1").arg(i),
                QStringLiteral("0x%1").arg(0x1100 + i * 2, 8, 16, QLatin1Char('0')),
                QStringLiteral("unsigned long int [%1]").arg(i % 64),
                QStringLiteral("source/modules/module_%1/file_%2.c").arg(i % 97).arg(i) });
    }
    list.resumeSorting();
}

VindleListView* makeList()
{
    auto* list = new VindleListView;
    list->setColumnCount(4);
    list->setHeaderLabels({ QStringLiteral("Name"), QStringLiteral("Address"),
        QStringLiteral("Type"), QStringLiteral("File") });
    list->setRootIsDecorated(false);
    list->setSorting(0, true);
    for (int column = 0; column < 4; ++column)
        list->header()->resizeSection(column, 150);
    list->resize(640, 480);
    return list;
}

void PaintLargeList(benchmark::State& state)
{
    std::unique_ptr<VindleListView> list(makeList());
    fill(*list);
    list->show();
    QApplication::processEvents();
    list->scrollToItem(list->topLevelItem(rows / 2));
    QImage image(list->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        list->render(&image);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PaintLargeList)->Unit(benchmark::kMillisecond);

void InsertRowsWithSortingSuspended(benchmark::State& state)
{
    for (auto _ : state) {
        std::unique_ptr<VindleListView> list(makeList());
        fill(*list);
        benchmark::DoNotOptimize(list->topLevelItemCount());
    }
}
BENCHMARK(InsertRowsWithSortingSuspended)->Unit(benchmark::kMillisecond);

// The build log taking a long build's output: 100,000 lines, every tenth a coloured
// warning, arriving in the 4 KiB reads of the build's pipe (so lines break across reads),
// each read followed by the event loop's turn, which lays out and paints once. The log has
// the size of the main window's bottom pane and follows the end. The argument is the line
// limit (0: none).
void BuildLogTakesOutput(benchmark::State& state)
{
    constexpr int lines = 100000;
    constexpr int readSize = 4096;
    QString output;
    for (int i = 0; i < lines; ++i) {
        output += (i % 10 == 0)
            ? QStringLiteral("\x1b[31msrc/module_%1.c:%2: warning: unused variable\x1b[0m\n")
                  .arg(i % 97)
                  .arg(i)
            : QStringLiteral("msp430-cc -O2 -c src/module_%1.c -o obj/module_%1.o\n").arg(i);
    }
    QStringList chunks;
    for (qsizetype at = 0; at < output.size(); at += readSize)
        chunks << output.mid(at, readSize);
    for (auto _ : state) {
        OutputLog log;
        log.setMaximumLines(int(state.range(0)));
        log.resize(800, 300);
        log.show();
        QApplication::processEvents();
        for (const QString& chunk : std::as_const(chunks)) {
            log.append(chunk);
            QApplication::processEvents();
        }
        if (!log.atBottom() || log.text(log.lineCount() - 2).isEmpty())
            state.SkipWithError("the log did not take the output or follow its end");
        benchmark::DoNotOptimize(log.lineCount());
    }
}
BENCHMARK(BuildLogTakesOutput)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    installVindleLook(QString::fromLocal8Bit(argv[0]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
