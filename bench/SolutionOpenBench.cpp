// Opening a solution of 50,000 files: the solution reader alone, and the IDE's Open
// Solution as a user waits for it (the reader, then the project explorer filling its tree).
// The solution is generated: one project with its 50,000 files directly in it, or in ten
// folders of 5,000 each.

#include "IdeBench.h"
#include "buildsystem/MSP430ProjectSystem.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "core/SolutionFile.h"
#include "ide/main/StartUp.h"
#include "ide/main/VindleApplication.h"
#include "ide/project/ProjectWindow.h"
#include "ide/shell/VindleWindow.h"
#include "ide/widgets/VindleHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>

#include <sys/stat.h>

namespace {

// Both benchmarks compare the count of files read with this number, so a folder count must divide
// it exactly. Ten folders get 5000 each, while three would get 16666 each, 49998 in all, and fail
// the check.
constexpr int files = 50000;

// The solution file of the shape: the files directly in the project (no folders), or in
// that many folders. Written once per shape and run of the program.
QString largeSolution(int folders)
{
    // Static, so the generated files last across benchmark calls and are deleted when the program
    // ends.
    static QTemporaryDir work;
    static std::map<int, QString> made;
    if (made.count(folders))
        return made[folders];
    const int filesPerFolder = files / std::max(folders, 1);
    const QString path = [&] {
        const QString file = work.path() + QStringLiteral("/Large%1.hzp").arg(folders);
        QByteArray text = "<!DOCTYPE " + solutionDocumentType().toUtf8()
            + ">\n<solution Name=\"Large\" version=\"1\">\n  <project Name=\"Large\">\n";
        // For zero folders this still runs once, and the folder tags are skipped, which puts all
        // the files directly under the project.
        for (int f = 0; f < std::max(folders, 1); ++f) {
            if (folders > 0)
                text += "    <folder Name=\"Folder " + QByteArray::number(f) + "\">\n";
            // The files are only named in the solution and are not created on disk. The folder
            // number in the path keeps names distinct: file0.c occurs under src0 to src9.
            for (int i = 0; i < filesPerFolder; ++i)
                text += "      <file file_name=\"src" + QByteArray::number(f) + "/file"
                    + QByteArray::number(i) + ".c\"/>\n";
            if (folders > 0)
                text += "    </folder>\n";
        }
        text += "  </project>\n</solution>\n";
        QFile out(file);
        // A short write counts as a failure too. On success the file is closed when the lambda
        // returns, before its path reaches a reader.
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
            return QString();
        return file;
    }();
    made[folders] = path;
    return path;
}

// Counts the node itself as well as everything below it. Siblings are looped over and only
// children recurse, so 50,000 files in one project do not deepen the stack.
int fileCount(const ProjectElement* node)
{
    int count = node->kind() == ProjectElement::File ? 1 : 0;
    for (const ProjectElement* child = node->firstChild(); child; child = child->nextSibling())
        count += fileCount(child);
    return count;
}

// Later finds overwrite earlier ones, so the result is the last file in document order,
// src9/file4999.c for ten folders, or null when there is none.
const ProjectElement* lastFile(const ProjectElement* node)
{
    const ProjectElement* last = nullptr;
    for (const ProjectElement* child = node->firstChild(); child; child = child->nextSibling())
        if (const ProjectElement* file
            = child->kind() == ProjectElement::File ? child : lastFile(child))
            last = file;
    return last;
}

void readALargeSolution(benchmark::State& state)
{
    const QString path = largeSolution(int(state.range(0)));
    MSP430ProjectSystem projects;
    for (auto _ : state) {
        try {
            projects.openSolution(path);
        } catch (const SolutionLoadError& error) {
            state.SkipWithError(qPrintable(error.message));
            break;
        }
        const ProjectElement* root = projects.root();
        // This walk over the whole tree is inside the timed part, so its cost is included in the
        // figure.
        if (!root || fileCount(root) != files) {
            state.SkipWithError("the solution was not read whole");
            break;
        }
        // Closing is kept out of the time, and it leaves the next iteration to open its solution
        // with none loaded.
        state.PauseTiming();
        projects.closeSolution();
        state.ResumeTiming();
    }
}
BENCHMARK(readALargeSolution)->Unit(benchmark::kMillisecond)->Iterations(2)->Arg(0)->Arg(10);

void openALargeSolutionInTheIde(benchmark::State& state)
{
    // Declared before startUp, so it is destroyed after it and the directory outlasts the object
    // that was given its path.
    QTemporaryDir install;
    installUiDefinition(install.path());
    // The cast is unchecked, so the application object must already be a VindleApplication when
    // this benchmark runs.
    auto* application = static_cast<VindleApplication*>(qApp);
    registerProgramToolWindows();
    StartUp startUp({ QStringLiteral("orvane") }, install.path());
    VindleWindow* window = startUp.run(application);
    auto* explorer = qobject_cast<ProjectWindow*>(findGuiObject(QStringLiteral("ProjectWindow")));
    if (!window || !window->isVisible() || !explorer) {
        state.SkipWithError("the main window did not come up with its project explorer");
        return;
    }
    // Generating the solution comes before the loop, like the start-up of the window, so neither
    // is timed.
    const QString path = largeSolution(int(state.range(0)));
    for (auto _ : state) {
        window->openSolution(path);
        // Work that opening the solution leaves in the event queue is handled here, so it counts
        // towards the time the user waits.
        QCoreApplication::processEvents();
        const ProjectElement* root = theProjectSystem ? theProjectSystem->root() : nullptr;
        // The count proves that the reader got everything, and finding the last file's item shows
        // that the explorer's tree reaches the end of the solution. The null check must come
        // first, since both walks dereference root.
        if (!root || fileCount(root) != files
            || !explorer->findItem(const_cast<ProjectElement*>(lastFile(root)))) {
            state.SkipWithError("the solution was not opened whole");
            break;
        }
    }
}
BENCHMARK(openALargeSolutionInTheIde)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Arg(0)
    ->Arg(10);

} // namespace

int main(int argc, char** argv)
{
    return runIdeBenchmarks(argc, argv);
}
