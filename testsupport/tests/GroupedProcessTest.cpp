#include "testsupport/GroupedProcess.h"

#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include <unistd.h>

namespace {

// Running, not merely waiting to be collected by its parent.
bool running(pid_t pid)
{
    if (::kill(pid, 0) != 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2, 1) != "Z";
}

// What a script starts in the background: a virtual display, a window manager.
pid_t startedBy(testsupport::GroupedProcess& process, const QStringList& command)
{
    process.start(command.first(), command.mid(1));
    if (!process.waitForStarted() || !process.waitForReadyRead(10000))
        return -1;
    return process.readLine().trimmed().toInt();
}

TEST(GroupedProcess, WhatTheProgramStartedEndsWithIt)
{
    std::vector<QStringList> commands = {
        // The script still runs, waiting for what it started.
        { "sh", "-c", "sleep 300 & echo $!; wait" },
        // The script has ended and left it running.
        { "sh", "-c", "sleep 300 >/dev/null 2>&1 & echo $!" },
        // It does not hear the request to end.
        { "sh", "-c", "(trap '' TERM; exec sleep 300) & echo $!; wait" },
    };
    // As a plain user when the test runs as root, as the installer's tests start the IDE.
    if (::geteuid() == 0 && ::access("/usr/bin/setpriv", X_OK) == 0)
        commands.push_back({ "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "sh",
            "-c", "sleep 300 & echo $!; wait" });
    for (const QStringList& command : commands) {
        SCOPED_TRACE(command.join(' ').toStdString());
        pid_t started = -1;
        {
            testsupport::GroupedProcess process;
            started = startedBy(process, command);
            ASSERT_GT(started, 0);
            if (command.last().endsWith("echo $!")) {
                ASSERT_TRUE(process.waitForFinished(10000));
            }
            ASSERT_TRUE(running(started));
        }
        EXPECT_FALSE(running(started));
    }
}

TEST(GroupedProcess, EndingTheGroupSaysWhetherAnythingHadToBeKilled)
{
    testsupport::GroupedProcess polite;
    ASSERT_GT(startedBy(polite, { "sh", "-c", "sleep 300 & echo $!; wait" }), 0);
    EXPECT_TRUE(polite.endGroup());
    testsupport::GroupedProcess deaf;
    ASSERT_GT(
        startedBy(deaf, { "sh", "-c", "trap '' TERM; echo $$; while :; do sleep 1; done" }), 0);
    EXPECT_FALSE(deaf.endGroup());
    EXPECT_EQ(deaf.state(), QProcess::NotRunning);
    testsupport::GroupedProcess finished;
    finished.start("true", {});
    ASSERT_TRUE(finished.waitForFinished(10000));
    EXPECT_TRUE(finished.endGroup());
}

} // namespace
