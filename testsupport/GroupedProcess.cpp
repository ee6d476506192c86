#include "testsupport/GroupedProcess.h"

#include <QDeadlineTimer>
#include <QThread>

#include <csignal>

#include <unistd.h>

namespace testsupport {

namespace {

bool groupRunning(pid_t group)
{
    return ::kill(-group, 0) == 0;
}

// Waits for the group to empty, reaping the leader when it ends.
bool waitForGroup(QProcess& leader, pid_t group, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        if (leader.state() != QProcess::NotRunning)
            leader.waitForFinished(50);
        else if (!groupRunning(group))
            return true;
        else
            QThread::msleep(50);
    }
    return !groupRunning(group);
}

} // namespace

GroupedProcess::GroupedProcess(QObject* parent)
    : QProcess(parent)
{
    setChildProcessModifier([] { ::setpgid(0, 0); });
    // Once the leader has ended, QProcess no longer says its id, which still names the group.
    connect(this, &QProcess::stateChanged, this, [this](QProcess::ProcessState state) {
        if (state == QProcess::Running)
            group = static_cast<pid_t>(processId());
    });
}

GroupedProcess::~GroupedProcess()
{
    endGroup();
}

bool GroupedProcess::endGroup()
{
    if (processId() > 0)
        group = static_cast<pid_t>(processId());
    if (group <= 0 || (!groupRunning(group) && state() == QProcess::NotRunning))
        return true;
    ::kill(-group, SIGTERM);
    if (waitForGroup(*this, group, 5000))
        return true;
    ::kill(-group, SIGKILL);
    waitForGroup(*this, group, 5000);
    return false;
}

} // namespace testsupport
