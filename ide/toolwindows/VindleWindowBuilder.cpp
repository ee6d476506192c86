#include "ide/toolwindows/VindleWindowBuilder.h"

#include "core/BuildSystem.h"
#include "core/EnvironmentSettings.h"
#include "ide/services/BuildMarkServices.h"
#include "ide/toolwindows/BuildLog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>

#include <memory>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {

// The one build that runs at a time: its tool while one runs, and whether the user
// stopped it since the tool was started.
QPointer<QProcess> runningProcess;
bool buildStopped = false;

QString lineText(QByteArray line)
{
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromLocal8Bit(line);
}

} // namespace

VindleWindowBuilder::VindleWindowBuilder(BuildSystem& system, BuildLog* log)
    : ProcessBuilder(system)
    , log(log)
{
}

void VindleWindowBuilder::beginGroup(ProjectElement* node, const QString& title, bool open)
{
    if (log)
        log->beginGroup(title, BuildLog::CollapseAtEnd | (open ? BuildLog::Bold : 0));
    steps.append(node);
    if (marks && node)
        marks->beginBuild(node);
}

void VindleWindowBuilder::endGroup(ProjectElement* node)
{
    if (log)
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
    if (log)
        log->setWorkingDirectory(directory);
}

void VindleWindowBuilder::message(const QString& text)
{
    if (log)
        log->addSuccess(text, BuildLog::EnsureVisible);
}

void VindleWindowBuilder::error(const QString& text)
{
    if (log)
        log->addError(text);
}

void VindleWindowBuilder::note(const QString& text)
{
    if (log)
        log->addNote(text);
}

void VindleWindowBuilder::detail(const QString& text)
{
    if (log)
        log->addSuccess(text, BuildLog::EnsureVisible);
}

void VindleWindowBuilder::poll()
{
    QCoreApplication::processEvents();
}

void VindleWindowBuilder::outputLine(const QString& line)
{
    if (log) {
        const BuildLogItem* item = log->processOutput(line);
        if (item->diagnostic.severity >= DiagnosticData::Error)
            toolErrorShown = true;
    }
    if (!line.trimmed().isEmpty())
        lastToolLine = line.trimmed();
}

QString VindleWindowBuilder::silentFailureText(int status) const
{
    const QString tool = userCommand ? command.value(0) : QFileInfo(command.value(0)).fileName();
    QString text = status == -1
        ? tool + QStringLiteral(" ended abnormally")
        : tool + QStringLiteral(" ended with exit status ") + QString::number(status);
    if (!lastToolLine.isEmpty())
        text += QStringLiteral(": ") + lastToolLine;
    return text;
}

void VindleWindowBuilder::commandStarting(const QString& commandLine)
{
    EnvironmentSettings* settings = EnvironmentSettings::current();
    if (log && settings && settings->showCommandLines && settings->showCommandLines->toBool())
        log->addMessage(commandLine);
}

bool VindleWindowBuilder::runProcess(const QStringList& arguments, int& status)
{
    if (arguments.isEmpty())
        return false;
    const std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    if (!workingDirectory.isEmpty())
        process->setWorkingDirectory(workingDirectory);
    // The tool leads a process group of its own, so a cancel also stops what it started
    // (a shell command's programs, a compiler driver's passes).
    process->setChildProcessModifier([] { ::setpgid(0, 0); });
    runningProcess = process.get();
    buildStopped = false;
    toolErrorShown = false;
    lastToolLine.clear();
    // A command the user wrote runs programs the log knows nothing of.
    if (log)
        log->setToolProgram(userCommand ? QString() : command.value(0));
    process->start(arguments.first(), arguments.mid(1));
    if (!process->waitForStarted(-1)) {
        runningProcess = nullptr;
        if (log)
            log->setToolProgram(QString());
        return false;
    }

    // One whole line of the channel, when there is one.
    auto takeLine = [&](QProcess::ProcessChannel channel) {
        process->setReadChannel(channel);
        if (!process->canReadLine())
            return false;
        outputLine(lineText(process->readLine()));
        return true;
    };
    // The window is repainted and its events handled when lines have come for a slice of
    // time or the tool has gone quiet, not after every line: each round of events lays the
    // log out and paints it again, which for a tool that writes fast cost far more than
    // the lines themselves. A slice stays short enough that the window feels live.
    QElapsedTimer slice;
    slice.start();
    auto sliceUsed = [&slice] {
        constexpr qint64 sliceMilliseconds = 20;
        if (slice.elapsed() < sliceMilliseconds)
            return false;
        slice.restart();
        return true;
    };
    // Standard error first, at most one line of each per round, so both fill the log in
    // step with the tool.
    while (process->state() != QProcess::NotRunning) {
        const bool fromError = takeLine(QProcess::StandardError);
        const bool fromOutput = takeLine(QProcess::StandardOutput);
        const bool took = fromError || fromOutput;
        if (took && !sliceUsed())
            continue;
        QCoreApplication::processEvents(
            took ? QEventLoop::AllEvents : QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        slice.restart();
    }
    if (!buildStopped) {
        while (!buildStopped
            && (takeLine(QProcess::StandardError) || takeLine(QProcess::StandardOutput))) {
            if (sliceUsed())
                QCoreApplication::processEvents();
        }
        // A tool's last line need not end with a line end; it is output all the same.
        for (QProcess::ProcessChannel channel :
            { QProcess::StandardError, QProcess::StandardOutput }) {
            process->setReadChannel(channel);
            const QByteArray rest = process->readAll();
            if (!buildStopped && !rest.isEmpty())
                outputLine(lineText(rest));
        }
    }
    status = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    runningProcess = nullptr;
    if (log)
        log->setToolProgram(QString());
    // A failed step is counted as one, also when the tool said nothing the log counts.
    if (status != 0 && !buildStopped && !toolErrorShown)
        error(silentFailureText(status));
    return true;
}

void VindleWindowBuilder::cancel(BuildSystem& system)
{
    if (QProcess* process = runningProcess) {
        const qint64 id = process->processId();
        if (id > 0)
            ::kill(-pid_t(id), SIGKILL);
        process->kill();
    }
    system.cancelRequested = true;
    buildStopped = true;
}

QProcess* VindleWindowBuilder::currentProcess()
{
    return runningProcess;
}
