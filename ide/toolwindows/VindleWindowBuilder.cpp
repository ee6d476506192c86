#include "ide/toolwindows/VindleWindowBuilder.h"

#include "core/EnvironmentSettings.h"
#include "ide/shell/services/BuildMarkServices.h"
#include "ide/toolwindows/BuildLog.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>

VindleWindowBuilder::VindleWindowBuilder(BuildSystem& system, BuildLog* log)
    : ProcessBuilder(system)
    , log(log)
{
}

void VindleWindowBuilder::beginGroup(ProjectElement* node, const QString& title, bool open)
{
    log->beginGroup(title, BuildLog::CollapseAtEnd | (open ? BuildLog::Bold : 0));
    steps.append(node);
    if (marks && node)
        marks->beginBuild(node);
}

void VindleWindowBuilder::endGroup(ProjectElement* node)
{
    log->endGroup();
    if (!steps.isEmpty())
        steps.removeLast();
    if (marks && node)
        marks->endBuild(node);
}

void VindleWindowBuilder::setOutputFiles(const QStringList& files)
{
    ProcessBuilder::setOutputFiles(files);
    if (marks && !steps.isEmpty() && steps.last())
        marks->setOutputFiles(steps.last(), files);
}

void VindleWindowBuilder::setSideOutputFiles(const QStringList& files)
{
    ProcessBuilder::setSideOutputFiles(files);
    if (marks && !steps.isEmpty() && steps.last())
        marks->setOutputFiles(steps.last(), files);
}

void VindleWindowBuilder::setWorkingDirectory(const QString& directory)
{
    ProcessBuilder::setWorkingDirectory(directory);
    log->setWorkingDirectory(directory);
}

void VindleWindowBuilder::message(const QString& text)
{
    log->addSuccess(text, BuildLog::EnsureVisible);
}

void VindleWindowBuilder::error(const QString& text)
{
    log->addError(text);
}

void VindleWindowBuilder::note(const QString& text)
{
    log->addNote(text);
}

void VindleWindowBuilder::detail(const QString& text)
{
    log->addSuccess(text, BuildLog::EnsureVisible);
}

void VindleWindowBuilder::poll()
{
    QCoreApplication::processEvents();
}

void VindleWindowBuilder::outputLine(const QString& line)
{
    log->processOutput(line);
}

void VindleWindowBuilder::commandStarting(const QString& commandLine)
{
    EnvironmentSettings* settings = EnvironmentSettings::current();
    if (settings && settings->showCommandLines && settings->showCommandLines->toBool())
        log->addMessage(commandLine);
}

bool VindleWindowBuilder::runProcess(const QStringList& arguments, int& status)
{
    if (arguments.isEmpty())
        return false;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    QByteArray pending;
    auto takeLines = [&](bool all) {
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            QByteArray line = pending.left(end);
            if (line.endsWith('\r'))
                line.chop(1);
            pending.remove(0, end + 1);
            outputLine(QString::fromLocal8Bit(line));
        }
        if (all && !pending.isEmpty()) {
            outputLine(QString::fromLocal8Bit(pending));
            pending.clear();
        }
    };
    QEventLoop loop;
    bool failedToStart = false;
    QObject::connect(&process, &QProcess::readyRead, &loop, [&] {
        pending += process.readAll();
        takeLines(false);
    });
    QObject::connect(&process, &QProcess::finished, &loop, [&] { loop.quit(); });
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            failedToStart = true;
            loop.quit();
        }
    });
    process.start(arguments.first(), arguments.mid(1));
    if (!failedToStart && process.state() != QProcess::NotRunning)
        loop.exec();
    if (failedToStart)
        return false;
    pending += process.readAll();
    takeLines(true);
    status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return true;
}
