// The source navigator: a code editor's private scan of a 100,000-line buffer, a first
// scan of a project of 200 files and 100,000 lines into one root, the rescan of one file of
// that project after it was touched, and the navigator window's refresh of such a project
// on disk, first and after one file was touched.
#include "buildsystem/MSP430ProjectSystem.h"
#include "ide/debugwindows/navigator/SourceBrowserModel.h"
#include "ide/debugwindows/navigator/SourceBrowserParser.h"
#include "ide/debugwindows/navigatorwindow/SourceBrowserWindow.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// About 500 lines of header-and-source style C++ per unit, each name unique to the unit.
QString unit(int n)
{
    QString text;
    const QString tag = QString::number(n);
    // Each block is 20 lines, so 25 of them make the 500, and 200 units make 100,000 lines.
    for (int block = 0; block < 25; ++block) {
        // Block 2 of unit 3 is C3_2, which also gives counter_C3_2 and helper_C3_2. Distinct names
        // matter because the benchmarks put many units into one root.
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

// All units are joined into one buffer and scanned under a single file name, which is what sets
// this apart from projectScan with the same text.
void privateScan(benchmark::State& state)
{
    QString buffer;
    for (int n = 0; n < 200; ++n)
        buffer += unit(n);
    for (auto _ : state) {
        // A new root and parser in each iteration make each scan a first one; their construction
        // and destruction are part of the measured time. The root comes first because the parser
        // is given its address and must not outlive it.
        SourceBrowserContainer root;
        SourceBrowserParser parser(&root, nullptr);
        parser.beginFile(buffer, QStringLiteral("big.cpp"));
        benchmark::DoNotOptimize(root.methods().size());
    }
    state.counters["lines"] = double(buffer.count(QLatin1Char('\n')));
}
BENCHMARK(privateScan)->Unit(benchmark::kMillisecond);

// The texts are generated before timing and stay in memory, so no disk access is measured. One
// parser takes all 200 files in turn, each under its own name, and their contents gather in the
// same root.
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

// Root and parser are kept across iterations here, unlike in projectScan, so each timed call meets
// a root that already holds the whole project.
void touchedFileRescan(benchmark::State& state)
{
    std::vector<QString> files;
    for (int n = 0; n < 200; ++n)
        files.push_back(unit(n));
    SourceBrowserContainer root;
    SourceBrowserParser parser(&root, nullptr);
    for (size_t n = 0; n < files.size(); ++n)
        parser.beginFile(files[n], QStringLiteral("src/f%1.cpp").arg(n));
    // The name has to equal the one the filling loop gave file 100, or the scan would add another
    // file instead of repeating a known one. The text is unchanged.
    for (auto _ : state)
        parser.beginFile(files[100], QStringLiteral("src/f100.cpp"));
}
BENCHMARK(touchedFileRescan)->Unit(benchmark::kMillisecond);

// A project of 200 such files on disk, the active project of the window's host.
struct ProjectOnDisk : SourceBrowserHost {
    // The sources and the solution must be on disk before the solution is opened. The solution
    // names the files without a folder, as they lie beside it.
    ProjectOnDisk()
    {
        QString solution
            = QStringLiteral("<!DOCTYPE Orvane_Project_File>\n"
                             "<solution Name=\"Big\" version=\"1\">\n"
                             "  <configuration Name=\"Debug\"/>\n"
                             "  <project Name=\"Big\">\n"
                             "    <configuration Name=\"Common\" project_type=\"Executable\"/>\n");
        for (int n = 0; n < 200; ++n) {
            const QString name = QStringLiteral("f%1.cpp").arg(n);
            QFile file(dir.filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write(unit(n).toLatin1());
            solution += QStringLiteral("    <file Name=\"%1\" file_name=\"%1\"/>\n").arg(name);
        }
        solution += QStringLiteral("  </project>\n</solution>\n");
        QFile file(dir.filePath(QStringLiteral("Big.hzp")));
        file.open(QIODevice::WriteOnly);
        file.write(solution.toUtf8());
        // The file object is still in scope when the solution is opened by name, so it is closed
        // here to get buffered text onto the disk first.
        file.close();
        projects.openSolution(file.fileName());
        project = ProjectSystem::findElementByName(projects.root(), QStringLiteral("Big"));
    }
    // Runs before the members are destroyed, so the solution is closed while its folder still
    // exists; dir is declared first and therefore removed last.
    ~ProjectOnDisk() override { projects.closeSolution(); }

    // The interface asks for a modifiable project system from a const method, hence the cast on
    // the member.
    ProjectSystem* projectSystem() const override
    {
        return const_cast<MSP430ProjectSystem*>(&projects);
    }
    ProjectElement* activeProject() const override { return project; }
    QString buildConfiguration() const override { return QStringLiteral("Debug"); }
    void navigateToSource(const QString&, int) override { }

    QTemporaryDir dir;
    MSP430ProjectSystem projects;
    // Points into the tree that projects holds, so it is of use only while the solution is open.
    ProjectElement* project = nullptr;
};

// The files are written once, but the window is new in each iteration, so each refresh starts with
// nothing known. Making and destroying the window is timed as well.
void windowRefresh(benchmark::State& state)
{
    ProjectOnDisk disk;
    for (auto _ : state) {
        SourceBrowserWindow window;
        window.setHost(&disk);
        window.refresh();
        benchmark::DoNotOptimize(window.listView()->topLevelItemCount());
    }
}
BENCHMARK(windowRefresh)->Unit(benchmark::kMillisecond);

void windowRefreshAfterTouch(benchmark::State& state)
{
    ProjectOnDisk disk;
    SourceBrowserWindow window;
    window.setHost(&disk);
    // This untimed refresh takes in the whole project, leaving only the touched file's change for
    // the timed ones.
    window.refresh();
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile file(disk.dir.filePath(QStringLiteral("f100.cpp")));
        // ReadWrite keeps the contents, where WriteOnly alone would empty the file; QFile can set
        // a file time only while the file is open.
        file.open(QIODevice::ReadWrite);
        // The growing offset gives each iteration a later time than the last, even within one
        // clock second: two quick iterations get now + 1 and now + 2. Without it a touch could
        // leave the time as it was.
        file.setFileTime(
            QDateTime::currentDateTime().addSecs(++step), QFileDevice::FileModificationTime);
        file.close();
        state.ResumeTiming();
        window.refresh();
    }
}
BENCHMARK(windowRefreshAfterTouch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the QApplication, whose constructor loads the platform plugin; offscreen
    // lets the windows be built without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
