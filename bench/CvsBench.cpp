// The CVS provider's status sweep over a real working copy: 500 files in 20 folders, one
// "status" run per folder.

#include "core/EnvironmentSettings.h"
#include "core/ProjectElement.h"
#include "ide/sourcecontrol/CvsInterface.h"

#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Builds a local CVS repository and a checked-out working copy with the cvs program, then times
// CVSInterface answering the status of every file in it. The provider needs the settings and the
// restored session in place before the first sweep. Each sweep is bracketed by beginStatusUpdate
// and endStatusUpdate, with one status call per file between them. If cvs is missing or the
// working copy can't be made, the benchmark is skipped with a message.
constexpr int folderCount = 20;
constexpr int filesPerFolder = 25;

bool runCvs(const QString& directory, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(directory);
    // With the null device as input, a cvs command that asks a question reads end of file instead
    // of waiting for an answer.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral("cvs"), arguments);
    // There is no time limit. A program that can't be started makes waitForFinished return false,
    // so that counts as failure too.
    return process.waitForFinished(-1) && process.exitCode() == 0;
}

void statusSweep(benchmark::State& state)
{
    if (QStandardPaths::findExecutable(QStringLiteral("cvs")).isEmpty()) {
        state.SkipWithError("cvs is not installed");
        return;
    }
    QTemporaryDir tmp;
    const QString repo = tmp.path() + QStringLiteral("/repo");
    const QString import = tmp.path() + QStringLiteral("/import");
    for (int d = 0; d < folderCount; ++d) {
        const QString folder = import + QStringLiteral("/dir%1").arg(d);
        QDir().mkpath(folder);
        for (int f = 0; f < filesPerFolder; ++f) {
            QFile file(folder + QStringLiteral("/file%1.c").arg(f));
            if (file.open(QIODevice::WriteOnly))
                file.write(QByteArray("int value") + QByteArray::number(f) + ";\n");
        }
    }
    // The checkout runs inside this folder, so it has to exist before the process starts.
    QDir().mkpath(tmp.path() + QStringLiteral("/wc"));
    // The order matters: init creates the repository, import stores the generated folders as
    // module "mod", and checkout writes them to wc/mod. The first failure stops the chain.
    if (!runCvs(tmp.path(), { "-d", repo, "init" })
        || !runCvs(import, { "-d", repo, "import", "-m", "start", "mod", "v", "r" })
        || !runCvs(tmp.path() + QStringLiteral("/wc"), { "-d", repo, "checkout", "mod" })) {
        state.SkipWithError("the working copy could not be made");
        return;
    }

    EnvironmentSettings settings;
    settings.defineProperties(QStringLiteral("/opt/orvane"));
    settings.cvsExecutable->setValue("cvs");
    settings.cvsRoot->setValue(repo);
    settings.cvsEditSupported->setValue(false);
    CVSInterface provider;
    // The configured root, as a session restores it.
    QDomDocument document;
    // Builds the element by hand in the form loadSession takes here: a CVS element with a Login
    // child whose CVSRoot attribute names the repository.
    QDomElement element = document.createElement(QStringLiteral("CVS"));
    QDomElement login = document.createElement(QStringLiteral("Login"));
    login.setAttribute(QStringLiteral("CVSRoot"), repo);
    element.appendChild(login);
    provider.loadSession(document, element);
    std::vector<std::unique_ptr<ProjectElement>> files;
    for (int d = 0; d < folderCount; ++d) {
        for (int f = 0; f < filesPerFolder; ++f) {
            // Each node carries just a type and an absolute path. The path must follow the layout
            // of the checkout, for example wc/mod/dir3/file7.c.
            auto node = std::make_unique<ProjectElement>(QStringLiteral("file"));
            node->setAbsoluteFilePath(
                tmp.path() + QStringLiteral("/wc/mod/dir%1/file%2.c").arg(d).arg(f));
            files.push_back(std::move(node));
        }
    }
    int controlled = 0;
    for (auto _ : state) {
        // Reset for each sweep, so the check after the loop compares the last sweep alone with 20
        // * 25 = 500.
        controlled = 0;
        provider.beginStatusUpdate();
        for (const auto& file : files) {
            QString userText;
            bool checkedOut = false, different = false, old = false;
            controlled += provider.status(file.get(), userText, checkedOut, different, old);
        }
        provider.endStatusUpdate();
    }
    if (controlled != folderCount * filesPerFolder)
        state.SkipWithError("not every file answered as controlled");
    state.counters["files"] = double(files.size());
    state.counters["folders"] = folderCount;
    // Takes the three settings out again, so they don't outlive the temporary repository they
    // point to.
    settings.cvsExecutable->remove();
    settings.cvsRoot->remove();
    settings.cvsEditSupported->remove();
}

BENCHMARK(statusSweep)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir settingsHome;
    // Set before the application and the settings objects exist, so that configuration is looked
    // up in a temporary folder and not in the user's own.
    qputenv("XDG_CONFIG_HOME", settingsHome.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
