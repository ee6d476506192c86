#pragma once

#include "TargetTestSupport.h"

#include "debugger/SymbolicDebuggerInterface.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

// The example built by the build tool of this tree, debugged on the simulator and stopped
// by a break a moment after it started: the debugger has a call stack to work on.
class StoppedExample : public TargetWindowFixture {
protected:
    ~StoppedExample() override
    {
        if (main) {
            main->stopDebugging();
            main->connectTargetInterface(nullptr, false);
        }
    }

    // Before the start, a caller may prepare the simulator (trace switched on, say).
    bool startStopped(std::string& failure)
    {
        const QString executable = buildExample(failure);
        if (executable.isEmpty())
            return false;
        main = &window();
        // Made once the window has named the installation, where its device table is.
        sim = makeSimulator();
        if (!::startStopped(*main, *sim)) {
            failure = "not stopped: " + questions.join('\n').toStdString();
            return false;
        }
        return true;
    }

    std::function<std::unique_ptr<CountingSimulator>()> makeSimulator
        = [] { return std::make_unique<CountingSimulator>(); };
    std::unique_ptr<CountingSimulator> sim;
    MSP430OrvaneWindow* main = nullptr;
};
