#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

// Texts show as text in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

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

inline ProgramRun runProgram(
    const QString& program, const QStringList& arguments, const QString& directory = QString())
{
    QProcess p;
    if (!directory.isEmpty())
        p.setWorkingDirectory(directory);
    p.start(program, arguments);
    ProgramRun run;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        run.err = QStringLiteral("(timed out)");
        return run;
    }
    run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

inline ProgramRun runTool(
    const char* name, const QStringList& arguments, const QString& directory = QString())
{
    return runProgram(programPath(name), arguments, directory);
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// Sets the time without opening the file, so that a FIFO or a folder takes one too.
inline void setModified(const QString& path, const QDateTime& time)
{
    const qint64 ms = time.toMSecsSinceEpoch();
    const timespec times[2] = { { 0, UTIME_OMIT }, { ms / 1000, (ms % 1000) * 1000000 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0)
        << path.toStdString();
}

// Copies a folder of the test data, every file dated an hour back, so that whatever a run
// writes is newer than its source.
inline void copyTree(const QString& from, const QString& to)
{
    const QDateTime past = QDateTime::currentDateTime().addSecs(-3600);
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        writeFile(target, readFile(source));
        setModified(target, past);
    }
}

// Every file below the folder with its modification time.
inline QMap<QString, QDateTime> fileTimes(const QString& folder)
{
    QMap<QString, QDateTime> times;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        times.insert(QDir(folder).relativeFilePath(path), QFileInfo(path).lastModified());
    }
    return times;
}

// xmllint's verdict on a file; its messages when it refuses it.
inline ProgramRun xmllint(const QStringList& arguments)
{
    return runProgram(QStringLiteral("xmllint"), arguments);
}
