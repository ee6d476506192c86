// The source navigator's scanner: a code editor's private scan of a 100,000-line buffer,
// a first scan of a project of 200 files and 100,000 lines into one root, and the rescan
// of one file of that project after it was touched.
#include "ide/debugwindows/navigator/SourceBrowserModel.h"
#include "ide/debugwindows/navigator/SourceBrowserParser.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// About 500 lines of header-and-source style C++ per unit, each name unique to the unit.
QString unit(int n)
{
    QString text;
    const QString tag = QString::number(n);
    for (int block = 0; block < 25; ++block) {
        const QString name = QStringLiteral("C%1_%2").arg(tag).arg(block);
        text += QStringLiteral("/* The %1 block. */\n"
                               "class %1 : public Base {\n"
                               "public:\n"
                               "    int get(int index) const;\n"
                               "    void set(int index, const char *value);\n"
                               "private:\n"
                               "    int values[16];\n"
                               "};\n"
                               "int %1::get(int index) const\n"
                               "{\n"
                               "    if (index < 0)\n"
                               "        return 0;\n"
                               "    return values[index];\n"
                               "}\n"
                               "void %1::set(int index, const char *value)\n"
                               "{\n"
                               "    values[index] = value[0];\n"
                               "}\n"
                               "static int counter_%1 = 0;\n"
                               "int helper_%1(int a, int b) { return a + b; }\n")
                    .arg(name);
    }
    return text;
}

void privateScan(benchmark::State& state)
{
    QString buffer;
    for (int n = 0; n < 200; ++n)
        buffer += unit(n);
    for (auto _ : state) {
        SourceBrowserContainer root;
        SourceBrowserParser parser(&root, nullptr);
        parser.beginFile(buffer, QStringLiteral("big.cpp"));
        benchmark::DoNotOptimize(root.methods().size());
    }
    state.counters["lines"] = double(buffer.count(QLatin1Char('\n')));
}
BENCHMARK(privateScan)->Unit(benchmark::kMillisecond);

void projectScan(benchmark::State& state)
{
    std::vector<QString> files;
    for (int n = 0; n < 200; ++n)
        files.push_back(unit(n));
    for (auto _ : state) {
        SourceBrowserContainer root;
        SourceBrowserParser parser(&root, nullptr);
        for (size_t n = 0; n < files.size(); ++n)
            parser.beginFile(files[n], QStringLiteral("src/f%1.cpp").arg(n));
        benchmark::DoNotOptimize(root.classes().size());
    }
}
BENCHMARK(projectScan)->Unit(benchmark::kMillisecond);

void touchedFileRescan(benchmark::State& state)
{
    std::vector<QString> files;
    for (int n = 0; n < 200; ++n)
        files.push_back(unit(n));
    SourceBrowserContainer root;
    SourceBrowserParser parser(&root, nullptr);
    for (size_t n = 0; n < files.size(); ++n)
        parser.beginFile(files[n], QStringLiteral("src/f%1.cpp").arg(n));
    for (auto _ : state)
        parser.beginFile(files[100], QStringLiteral("src/f100.cpp"));
}
BENCHMARK(touchedFileRescan)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
