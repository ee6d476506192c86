#pragma once

// A connection or invocation made by name whose signal, slot or method the object lacks does
// nothing at run time: Qt only says so in a warning. Every test program fails on such a
// warning, whenever it comes (see testsupport/guard/InstallDeadWireGuard.cpp), so that a dead
// wire cannot pass under tests that look only at what they expect.

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace testsupport {

// Whether Qt's message says that a wire made by name is dead: a missing slot, signal or
// method, a refused connection, or a wire the main window's wiring reports and leaves out.
inline bool isDeadWireMessage(const QString& text)
{
    // Qt names the two ends of a refused connection in lines of their own, after the line
    // that says what is missing.
    if (text.startsWith(QLatin1String("QObject::connect:  (")))
        return false;
    // The shell's base window, which the shell's own tests make, lacks by design the slots
    // of the target layer that the program's window adds. That the program's window lacks
    // none, the menu walk checks (VindleWindow::missingConnections) and the journeys of the
    // real program check on its standard error.
    if (text.startsWith(QLatin1String("VindleWindow::makeConnections: VindleWindow has no slot ")))
        return false;
    return text.contains(QLatin1String("No such slot"))
        || text.contains(QLatin1String("No such signal"))
        || text.contains(QLatin1String("No such method"))
        || text.startsWith(QLatin1String("QObject::connect"))
        || (text.startsWith(QLatin1String("VindleWindow::makeConnections:"))
            && (text.contains(QLatin1String(" has no slot "))
                || text.contains(QLatin1String(" has no signal "))));
}

// The message handler of a fuzz driver: silent, since malformed input warns by design, but a
// dead wire, which no input excuses, ends the run as a crash does, so that the fuzzer and the
// replay of its corpus report it.
inline void silentUnlessDeadWire(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (!isDeadWireMessage(text))
        return;
    std::fprintf(stderr, "Qt reported a dead wire: %s\n", qPrintable(text));
    std::abort();
}

// Installs the guard's message handler (once): every message goes on to the handler that was
// there before, and a dead-wire message also fails the running test, or the program when no
// test runs.
void installDeadWireGuard();

// For a message handler that a test installs over the guard: hands a dead-wire message to the
// guard, which fails the test. Other messages are left to the caller.
void reportToDeadWireGuard(QtMsgType type, const QMessageLogContext& context, const QString& text);

// While one lives, dead-wire messages whose text contains the given part are expected (a test
// that shows how the program reports a wire it cannot make) and fail nothing.
class ExpectedDeadWires {
public:
    explicit ExpectedDeadWires(QString part);
    ~ExpectedDeadWires();
    ExpectedDeadWires(const ExpectedDeadWires&) = delete;
    ExpectedDeadWires& operator=(const ExpectedDeadWires&) = delete;

private:
    QString part;
};

} // namespace testsupport
