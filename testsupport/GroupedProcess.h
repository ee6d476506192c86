#pragma once

#include <QProcess>

#include <sys/types.h>

namespace testsupport {

// A program a test starts together with whatever that program starts in turn (a virtual
// display, a window manager, the IDE under a script): all of them in a process group of their
// own, which ends with the object, also when the test fails or gives up waiting half-way. A
// plain QProcess kills only its own child, and a script killed so leaves what it started
// running. Ending asks first (SIGTERM, so that xvfb-run and the like tidy up) and then kills
// what is left.
class GroupedProcess : public QProcess {
public:
    explicit GroupedProcess(QObject* parent = nullptr);
    ~GroupedProcess() override;

    // Ends every process of the group; true when none was left to kill.
    bool endGroup();

private:
    // The leader's id, which names the group as long as any of its members runs.
    pid_t group = 0;
};

} // namespace testsupport
