// What the IDE's benchmarks share: an installation folder with the UI definition, the large
// file they type into, and a main that gives the application a settings folder of its own.
#pragma once

#include "ide/main/VindleApplication.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/stat.h>

// Makes installFolder/bin/vindle.xml: the build's own, or the tests' copy before the build
// has one.
inline void installUiDefinition(const QString& installFolder)
{
    QDir(installFolder).mkpath(QStringLiteral("bin"));
    const QString installed = QStringLiteral(ORV_BENCH_BUILD_DIR "/bin/vindle.xml");
    QFile::copy(QFile::exists(installed)
            ? installed
            : QStringLiteral(ORV_BENCH_SOURCE_DIR "/ide/shell/tests/data/vindle.xml"),
        installFolder + QStringLiteral("/bin/vindle.xml"));
}

// A C file of that many lines of comments, declarations and statements, for the editor to
// colour.
inline QByteArray linesOfC(int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i) {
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

inline QByteArray hundredThousandLines()
{
    return linesOfC(100000);
}

// Empty settings, data and runtime folders for the run, so that no user's settings change what
// is measured and nothing the run or a peer program it starts keeps (Geany's recent files)
// lands in the user's folders, and the offscreen platform unless another is asked for.
class IdeBenchEnvironment {
public:
    IdeBenchEnvironment()
    {
        ::chmod(runtime.path().toLocal8Bit().constData(), 0700);
        qputenv("XDG_CONFIG_HOME", settingsHome.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }

private:
    QTemporaryDir settingsHome;
    QTemporaryDir dataHome;
    QTemporaryDir runtime;
};

inline int runIdeBenchmarks(int argc, char** argv)
{
    IdeBenchEnvironment environment;
    VindleApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
