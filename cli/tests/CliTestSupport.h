#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// One run of a program of this build tree.
struct ProgramRun {
    int status = -1;
    QString out;
    QString err;
};

inline QString programPath(const char* name)
{
    return QStringLiteral(ORV_BIN_DIR "/") + name;
}

// Runs the program with the arguments in directory; HOME points into the test's own
// folder, so no run reads or changes the user's settings.
inline ProgramRun runProgram(const char* name, const QStringList& arguments,
    const QString& directory = QString(), const QString& home = QString(), int timeoutMs = 120000)
{
    QProcess p;
    if (!directory.isEmpty())
        p.setWorkingDirectory(directory);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString settingsHome
        = home.isEmpty() ? QStringLiteral(ORV_BUILD_DIR "/cli-test-home") : home;
    env.insert(QStringLiteral("HOME"), settingsHome);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), settingsHome + QStringLiteral("/.config"));
    p.setProcessEnvironment(env);
    p.start(programPath(name), arguments);
    ProgramRun run;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        run.err = QStringLiteral("(timed out)");
        return run;
    }
    run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}
