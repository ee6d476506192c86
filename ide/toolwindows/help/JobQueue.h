#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QProcess;
class TextLogWidget;

// One external job: a program with its arguments (first element the program), or the
// built-in copy "cp" source destination.
struct QJob {
    QString description;
    QString workingDirectory;
    QStringList arguments;
    // NAME=value entries; empty inherits the IDE's environment.
    QStringList environment;
};

// Runs its jobs one after another as child processes and writes their output into a log.
class JobQueue : public QObject {
    Q_OBJECT
public:
    JobQueue(QObject* parent, TextLogWidget* log, bool showCommandLines);

    void addJob(const QJob& job) { jobs.append(job); }
    int pendingJobs() const { return int(jobs.size()); }
    const QList<QJob>& queuedJobs() const { return jobs; }
    QProcess* runningProcess() const { return currentProcess; }

public slots:
    // Starts the next job; while one runs it does nothing, as its end starts the next.
    void start();
    void clear() { jobs.clear(); }
    void kill();
    void setShowCommandLines(bool on) { showCommandLines = on; }
    void processExited();
    void readyReadStdout();
    void readyReadStderr();

signals:
    void jobDone(int status);
    void allJobsDone();

private:
    void readLines(int channel);
    bool appendLine(int channel);

    QList<QJob> jobs;
    QProcess* currentProcess = nullptr;
    TextLogWidget* log;
    bool showCommandLines;
};
