/*
 * Runs queued jobs in turn and copies their output line by line into a log. start() takes jobs
 * until one becomes a running process, then returns; that process's finished signal leads to
 * processExited(), which drains the output, reports the status and calls start() again. Built-in
 * copies and jobs that fail to start are settled inside the loop. currentProcess is set while a
 * process runs, which keeps a second one from starting.
 */
#include "ide/toolwindows/help/JobQueue.h"

#include "core/FileUtils.h"
#include "ide/widgets/TextLogWidget.h"

#include <QDir>
#include <QProcess>

JobQueue::JobQueue(QObject* parent, TextLogWidget* log, bool showCommandLines)
    : QObject(parent)
    , log(log)
    , showCommandLines(showCommandLines)
{
}

void JobQueue::start()
{
    if (currentProcess)
        return;
    while (!jobs.isEmpty()) {
        const QJob job = jobs.takeFirst();
        log->appendText(job.description);
        if (showCommandLines) {
            log->appendText(QStringLiteral("cd ") + QDir(job.workingDirectory).canonicalPath()
                + QLatin1Char('\n'));
            log->appendText(job.arguments.join(QLatin1Char(' ')) + QLatin1Char('\n'));
        }
        if (job.arguments.value(0) == QLatin1String("cp")) {
            if (!copyFile(job.arguments.value(1), job.arguments.value(2))) {
                log->appendText(QStringLiteral("Copy failed"));
                emit jobDone(1);
            }
            continue;
        }
        auto* process = new QProcess(this);
        process->setWorkingDirectory(job.workingDirectory);
        if (!job.environment.isEmpty())
            process->setEnvironment(job.environment);
        connect(process, &QProcess::readyReadStandardOutput, this, &JobQueue::readyReadStdout);
        connect(process, &QProcess::readyReadStandardError, this, &JobQueue::readyReadStderr);
        connect(process, &QProcess::finished, this, &JobQueue::processExited);
        if (!job.arguments.isEmpty())
            process->start(job.arguments.first(), job.arguments.mid(1));
        if (job.arguments.isEmpty() || !process->waitForStarted()) {
            delete process;
            currentProcess = nullptr;
            log->appendText(QStringLiteral("Can't start process ") + job.arguments.value(0));
            emit jobDone(1);
            continue;
        }
        currentProcess = process;
        return;
    }
    emit allJobsDone();
}

void JobQueue::kill()
{
    if (jobs.isEmpty() && !currentProcess)
        return;
    // The queue is emptied first, so that when the killed process ends, processExited() calls
    // start() on an empty queue and allJobsDone follows.
    jobs.clear();
    if (currentProcess)
        currentProcess->kill();
}

bool JobQueue::appendLine(int channel)
{
    currentProcess->setReadChannel(QProcess::ProcessChannel(channel));
    if (!currentProcess->canReadLine())
        return false;
    QByteArray line = currentProcess->readLine();
    // canReadLine() has ensured a full line, so the last byte is the newline.
    line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    log->appendText(QString::fromLocal8Bit(line) + QLatin1Char('\n'));
    return true;
}

void JobQueue::readLines(int channel)
{
    if (!currentProcess)
        return;
    // A read must not be re-entered by a new readyRead while the log repaints.
    const bool blocked = currentProcess->blockSignals(true);
    while (appendLine(channel)) { }
    currentProcess->blockSignals(blocked);
}

void JobQueue::readyReadStdout()
{
    readLines(QProcess::StandardOutput);
}

void JobQueue::readyReadStderr()
{
    readLines(QProcess::StandardError);
}

void JobQueue::processExited()
{
    if (!currentProcess)
        return;
    QProcess* process = currentProcess;
    const bool blocked = process->blockSignals(true);
    // Standard error is emptied before each single line of standard output: with two lines waiting
    // on both, the log gets E1, E2, O1, O2.
    for (;;) {
        while (appendLine(QProcess::StandardError)) { }
        if (!appendLine(QProcess::StandardOutput))
            break;
    }
    process->blockSignals(blocked);
    const int status = process->exitCode();
    // currentProcess still points to the ended process here, so a slot that calls start() during
    // this signal does nothing; the call below starts the next job.
    emit jobDone(status);
    currentProcess = nullptr;
    // The process is the sender of the signal being handled, so it must outlive this slot.
    process->deleteLater();
    start();
}
