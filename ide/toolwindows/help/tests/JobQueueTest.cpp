/*
 * Drives a JobQueue with real child processes and compares the text it leaves in a TextLogWidget
 * with the signals it sends. The helpers build shell jobs, read the log back as a list and turn
 * the event loop until allJobsDone arrives. Jobs are added before the queue starts, and a job's
 * end is normally noticed through the event loop, so a test has to wait before it looks at the
 * results.
 */
#include "ide/toolwindows/help/JobQueue.h"

#include "ide/widgets/TextLogWidget.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QJob shellJob(const QString& description, const QString& script)
{
    return QJob { description, QDir::tempPath(), { QStringLiteral("/bin/sh"), "-c", script }, {} };
}

QStringList logLines(const TextLogWidget& log)
{
    QStringList lines;
    for (int i = 0; i < log.lineCount(); ++i)
        lines << log.text(i);
    // The log may end in empty lines after a final newline. They are dropped so that the expected
    // lists hold text alone; an empty line in the middle would still show.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Runs the queue until it reports that every job is done.
void runAll(JobQueue& queue, QStringList& events)
{
    bool done = false;
    QObject::connect(&queue, &JobQueue::jobDone,
        [&](int status) { events << QStringLiteral("done %1").arg(status); });
    QObject::connect(&queue, &JobQueue::allJobsDone, [&] {
        events << QStringLiteral("all");
        done = true;
    });
    queue.start();
    // At most 200 waits of 25 ms, about 5 seconds, so a queue that never finishes fails the test
    // instead of hanging it.
    for (int i = 0; i < 200 && !done; ++i)
        QTest::qWait(25);
    ASSERT_TRUE(done);
}

} // namespace

TEST(JobQueue, AnEmptyQueueReportsAtOnceAndWritesNothing)
{
    TextLogWidget log;
    JobQueue queue(nullptr, &log, false);
    // The spy has to exist before the start, because the signal is expected inside that call; no
    // event loop runs here.
    QSignalSpy all(&queue, &JobQueue::allJobsDone);
    queue.start();
    EXPECT_EQ(all.count(), 1);
    EXPECT_TRUE(logLines(log).isEmpty());
}

TEST(JobQueue, JobsRunInOrderAndAMissingProgramIsReported)
{
    TextLogWidget log;
    JobQueue queue(nullptr, &log, false);
    queue.addJob(shellJob("First ", "echo one"));
    queue.addJob(QJob { "Missing ", QDir::tempPath(), { "/no/such/program", "x" }, {} });
    queue.addJob(shellJob("Second ", "echo two; exit 3"));
    queue.addJob(shellJob("Third ", "echo $ORV_JOB_TEST"));
    queue.addJob(QJob { "Env ", QDir::tempPath(), { "/bin/sh", "-c", "echo $ORV_JOB_TEST" },
        { "ORV_JOB_TEST=given", "PATH=/usr/bin:/bin" } });
    QStringList events;
    // Starting again while a job runs changes nothing.
    queue.start();
    queue.start();
    // runAll calls start a third time and connects its handlers after the first job has begun. The
    // first status is still caught, since the end of that job is handled in the event loop.
    runAll(queue, events);
    EXPECT_EQ(events, (QStringList { "done 0", "done 1", "done 3", "done 0", "done 0", "all" }));
    // The failure message ends without a newline, so the next description "Second " continues on
    // its line. "Third " stays bare because the variable is unset there: the environment given to
    // the last job does not reach the one before it.
    EXPECT_EQ(logLines(log),
        (QStringList { "First one", "Missing Can't start process /no/such/programSecond two",
            "Third ", "Env given" }));
}

TEST(JobQueue, CommandLinesAndCopies)
{
    QTemporaryDir dir;
    QFile source(dir.filePath("a.txt"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("text");
    source.close();
    TextLogWidget log;
    JobQueue queue(nullptr, &log, false);
    queue.addJob(
        QJob { "Copy ", dir.path(), { "cp", dir.filePath("a.txt"), dir.filePath("b.txt") }, {} });
    queue.addJob(
        QJob { "Bad ", dir.path(), { "cp", dir.filePath("none"), dir.filePath("c.txt") }, {} });
    QStringList events;
    queue.setShowCommandLines(true);
    queue.addJob(QJob { "Echo\n", dir.path(), { "/bin/echo", "hi" }, {} });
    runAll(queue, events);
    // Three jobs give two jobDone signals: the copy that succeeds sends none, the one that fails
    // sends 1, and the echo sends 0.
    EXPECT_EQ(events, (QStringList { "done 1", "done 0", "all" }));
    EXPECT_TRUE(QFile::exists(dir.filePath("b.txt")));
    // The log is expected to name the directory with symbolic links resolved, which matters where
    // the temporary directory is itself reached through a link.
    const QString cd = "cd " + QDir(dir.path()).canonicalPath();
    EXPECT_EQ(logLines(log),
        (QStringList { "Copy " + cd, "cp " + dir.filePath("a.txt") + " " + dir.filePath("b.txt"),
            "Bad " + cd, "cp " + dir.filePath("none") + " " + dir.filePath("c.txt"),
            "Copy failedEcho", cd, "/bin/echo hi", "hi" }));
}

TEST(JobQueue, LinesLeftAtTheExitComeErrorsFirst)
{
    TextLogWidget log;
    JobQueue queue(nullptr, &log, false);
    queue.addJob(shellJob("", "echo out1; echo err1 >&2; echo out2; echo err2 >&2"));
    QSignalSpy done(&queue, &JobQueue::jobDone);
    QSignalSpy all(&queue, &JobQueue::allJobsDone);
    queue.start();
    QProcess* process = queue.runningProcess();
    ASSERT_NE(process, nullptr);
    // Nothing is read while it runs, so every line is still unread when it ends.
    process->blockSignals(true);
    // With its signals blocked the process can end without the queue hearing of it, so the output
    // stays buffered in the QProcess.
    ASSERT_TRUE(process->waitForFinished());
    process->blockSignals(false);
    // The finished signal was swallowed by the block, so the handler is called by hand. It must
    // then read both streams, report the status and find that no job is left.
    queue.processExited();
    EXPECT_EQ(logLines(log), (QStringList { "err1", "err2", "out1", "out2" }));
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(all.count(), 1);
}

TEST(JobQueue, KillDropsThePendingJobs)
{
    TextLogWidget log;
    JobQueue queue(nullptr, &log, false);
    // The shell becomes the sleep, so that the kill ends the whole job.
    queue.addJob(shellJob("Long ", "exec sleep 20"));
    queue.addJob(shellJob("Never ", "echo never"));
    queue.start();
    queue.kill();
    EXPECT_EQ(queue.pendingJobs(), 0);
    // A spy made after the kill still sees the signal, because the killed process's end is
    // reported later, through the event loop.
    QSignalSpy all(&queue, &JobQueue::allJobsDone);
    ASSERT_TRUE(all.wait(5000));
    EXPECT_EQ(logLines(log), QStringList { "Long " });
}
