// The kit's base list at the size of the symbol browser's: one paint of a 100,000-row
// list with four columns whose texts are shortened to fit (a frame at 60 Hz leaves 16 ms),
// and filling it with sorting suspended, as the symbols window does.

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
