/*
 * Turns Qt's warnings about dead wires into test failures. Installing the guard puts a message
 * handler in front of the previous one and adds a gtest listener and an exit hook. Each message
 * the handler gets is passed on and then judged: an unexpected dead wire fails the running test
 * or, once the tests have ended, sets a flag that the exit hook turns into a failing status.
 */
#include "testsupport/DeadWire.h"

#include <QMutex>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace testsupport {

namespace {

// Guards expectedParts, since Qt may call the message handler from any thread.
QMutex guardLock;
QtMessageHandler before = nullptr;
bool installed = false;
bool testsEnded = false;
bool failedOutsideTests = false;
QStringList expectedParts;

bool expected(const QString& text)
{
    QMutexLocker lock(&guardLock);
    for (const QString& part : expectedParts)
        if (text.contains(part))
            return true;
    return false;
}

void exitFailedIfAWireDiedAfterTheTests()
{
    if (failedOutsideTests) {
        std::fflush(stdout);
        std::fputs("A dead wire was reported after the tests ended.\n", stderr);
        std::fflush(stderr);
        // Calling exit again from an exit hook is undefined, so the process ends here directly.
        // That skips the usual flushing, hence the explicit flushes before it.
        std::_Exit(1);
    }
}

class EndListener : public ::testing::EmptyTestEventListener {
    void OnTestProgramEnd(const ::testing::UnitTest&) override { testsEnded = true; }
};

void guardHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (before)
        before(type, context, text);
    reportToDeadWireGuard(type, context, text);
}

} // namespace

void installDeadWireGuard()
{
    // A second installation would make guardHandler its own predecessor, and it would call itself
    // without end.
    if (installed)
        return;
    installed = true;
    before = qInstallMessageHandler(guardHandler);
    ::testing::UnitTest::GetInstance()->listeners().Append(new EndListener);
    std::atexit(exitFailedIfAWireDiedAfterTheTests);
}

void reportToDeadWireGuard(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (!isDeadWireMessage(text) || expected(text))
        return;
    // After the last test gtest has nothing left to fail: the exit status says it.
    if (testsEnded) {
        failedOutsideTests = true;
        return;
    }
    ADD_FAILURE() << "Qt reported a dead wire: " << text.toStdString();
}

ExpectedDeadWires::ExpectedDeadWires(QString expectedPart)
    : part(std::move(expectedPart))
{
    QMutexLocker lock(&guardLock);
    expectedParts.append(part);
}

ExpectedDeadWires::~ExpectedDeadWires()
{
    QMutexLocker lock(&guardLock);
    // Removes a single entry, so another living object with the same text keeps its own.
    expectedParts.removeOne(part);
}

} // namespace testsupport
