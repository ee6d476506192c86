// The IDE state as the main window shows it without a debugger: the build and breakpoint
// commands by state and solution, the state pane, and the debugger's message pane.

#include "ShellTestSupport.h"

#include "core/ProjectSystem.h"
#include "ide/shell/VindleWindow.h"
#include "ide/toolwindows/OutputWindow.h"
#include "ide/widgets/ConsoleWidget.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindleToolBar.h"

#include <QAction>
#include <QComboBox>

#include <gtest/gtest.h>

namespace {

// A command that is not found reads as disabled. Each name checked below is expected to be enabled
// in at least one row, which also proves that it exists.
bool enabled(VindleWindow& window, const char* name)
{
    auto* command = window.findChild<QAction*>(QString::fromLatin1(name));
    return command && command->isEnabled();
}

TEST(DebugState, BuildAndBreakpointCommandsFollowTheStateAndTheSolution)
{
    ShellFixture fixture;
    std::unique_ptr<VindleWindow> window = fixture.makeWindow();
    using W = VindleWindow;
    struct Case {
        const char* what;
        bool solution;
        int state;
        bool build;
        bool cancel;
        bool breakpoints;
    };
    // The row without a solution has to come first: nothing in the loop closes a solution, so once
    // a later row has opened one, hasSolution() stays true.
    const Case cases[] = {
        { "no solution", false, W::Idle, false, false, false },
        { "idle", true, W::Idle, true, false, true },
        { "building", true, W::Building, false, true, true },
        { "running", true, W::Running, true, false, true },
        { "stopped", true, W::Stopped, true, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Opens the example once, at the "idle" row; the three rows after it reuse the loaded
        // solution.
        if (c.solution && !theProjectSystem->hasSolution())
            window->openSolution(fixture.exampleCopy(QStringLiteral("Sum.hzp")));
        ASSERT_EQ(theProjectSystem->hasSolution(), c.solution);
        window->showIdeState(c.state);
        for (const char* name : { "BuildBuildSolution", "BuildCleanProject", "BuildCompile",
                 "ProjectDependencies", "ProjectConfigurations" })
            EXPECT_EQ(enabled(*window, name), c.build) << name;
        EXPECT_EQ(enabled(*window, "BuildCancelBuild"), c.cancel);
        for (const char* name :
            { "BreakpointNew", "BreakpointDeleteAll", "SetExpressionBreakpoint" })
            EXPECT_EQ(enabled(*window, name), c.breakpoints) << name;
    }
    // The project system is reached through a global, so the solution is closed here rather than
    // left loaded, and only once the state is back to Idle.
    window->showIdeState(W::Idle);
    window->closeSolution();
}

TEST(DebugState, ThePaneTellsTheStateAndBuildingLeavesItAsItWas)
{
    ShellFixture fixture;
    std::unique_ptr<VindleWindow> window = fixture.makeWindow();
    TextIconLabel* pane = window->ideStateLabel();
    using W = VindleWindow;
    // The order carries the test: Building shows the tip of the step before it, "Running" after
    // Running and "Idle" after Idle, while ideState() reports Building itself both times.
    const std::pair<int, const char*> steps[] = {
        { W::Running, "Running" },
        { W::Building, "Running" },
        { W::Stopped, "Stopped" },
        { W::Idle, "Idle" },
        { W::Building, "Idle" },
    };
    for (const auto& [state, tip] : steps) {
        window->showIdeState(state);
        EXPECT_EQ(pane->toolTip(), QString::fromLatin1(tip)) << state;
        EXPECT_EQ(window->ideState(), state);
    }
    // Without a session there is no frame to evaluate in.
    window->showIdeState(W::Stopped);
    // showIdeState() changes the state alone. It makes up no context and no frames, so code that
    // runs in Stopped has to accept a null context.
    EXPECT_EQ(window->currentContext(), nullptr);
    EXPECT_EQ(window->callFrameComboBox()->count(), 0);
    window->showIdeState(W::Idle);
}

TEST(DebugState, DebugMessagesGatherInOnePane)
{
    ShellFixture fixture;
    std::unique_ptr<VindleWindow> window = fixture.makeWindow();
    // The window is the parent and deletes the output window. It is registered after makeWindow(),
    // so debugMessage() has to find it at the time of the call.
    auto* output = new OutputWindow(window.get());
    registerGuiObject(output, QStringLiteral("OutputWindow"));
    window->debugMessage("first\n");
    window->debugMessage("second\n");
    // The second message must reuse the pane that the first one brought.
    EXPECT_EQ(output->paneNames().count(QStringLiteral("Debug Messages")), 1);
    auto* console = output->findChild<ConsoleWidget*>();
    ASSERT_NE(console, nullptr);
    // Guards the two reads below. The newline ends a line and is not part of its text, so
    // "first\n" reads back as "first".
    ASSERT_GE(console->lineCount(), 2);
    EXPECT_EQ(console->text(0), QStringLiteral("first"));
    EXPECT_EQ(console->text(1), QStringLiteral("second"));

    // No part of the IDE adds the APDU log: asking for it only shows the output window.
    output->showPane(QStringLiteral("Debug Messages"));
    window->showAPDULog();
    EXPECT_TRUE(output->isPaneShown(QStringLiteral("Debug Messages")));
}

TEST(DebugState, AStopOutsideASessionBringsTheDebugLayoutAndResetCardRunsOnlyFromStopped)
{
    ShellFixture fixture;
    std::unique_ptr<VindleWindow> window = fixture.makeWindow();
    using W = VindleWindow;
    // 1 is the workspace in use outside debugging and 2 the one a stop switches to;
    // stopDebugging() has to bring back 1.
    ASSERT_EQ(window->currentWorkspace(), 1);
    window->resetCard();
    EXPECT_EQ(window->ideState(), W::Idle);
    window->breakpointHit();
    EXPECT_EQ(window->ideState(), W::Stopped);
    EXPECT_EQ(window->currentWorkspace(), 2);
    // The same call that was ignored in Idle now moves the state from Stopped to Running.
    window->resetCard();
    EXPECT_EQ(window->ideState(), W::Running);
    window->stopDebugging();
    EXPECT_EQ(window->currentWorkspace(), 1);
    EXPECT_EQ(window->ideState(), W::Idle);
}

} // namespace
