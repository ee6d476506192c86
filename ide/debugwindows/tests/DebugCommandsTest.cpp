// The main window's debug commands on the simulator: a program with main and nested calls
// stops at the initial breakpoint, is stepped into, over and out of, shows its frames in
// the call-frame box, relocates its frame in another display mode, and refuses a step
// with a warning; auto step ends at Break; data tips show the selected frame's values.

#include "DebugCommandsTest.h"
#include "TargetTestSupport.h"

#include "ide/debugwindows/DisassemblyCodeEdit.h"

#include "core/BuildSystem.h"
#include "core/EnvironmentSettings.h"
#include "core/ProjectSystem.h"
#include "debugger/SymbolicDebuggerInterface.h"
#include "ide/debugwindows/navigator/SourceBrowserModel.h"
#include "ide/debugwindows/navigatorwindow/SourceBrowserWindow.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindleToolBar.h"
#include "target/interfaces/HMonitor.h"
#include "target/interfaces/TargetMemoryInterface.h"
#include "target/interfaces/TargetRegisterInterface.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using Mode = SymbolicDebuggerInterface::debugMode;

// The simulator, able to refuse every breakpoint as a target with none left would.
class RefusingSimulator : public CountingSimulator {
public:
    bool addBreakpoint(BreakpointDescription* breakpoint) override
    {
        return !refuse && CountingSimulator::addBreakpoint(breakpoint);
    }
    bool refuse = false;
};

class DebugCommands : public TargetWindowFixture {
protected:
    // Builds the nested-calls program into the scratch folder with the build tool of this
    // tree and opens its solution.
    bool buildNested(std::string& failure)
    {
        if (!buildSolution(QStringLiteral(ORV_SOURCE_DIR "/ide/debugwindows/tests/data/nested"),
                { QStringLiteral("Nested.hzp"), QStringLiteral("nested.s"),
                    QStringLiteral("nested.c") },
                failure))
            return false;
        // Made once the project's device is known, as after a first build in the IDE.
        sim = std::make_unique<RefusingSimulator>();
        // The debug information names nested.c as the compiler saw it; it is found here.
        window().setDebugSearchPath({ scratch.path() });
        // Shown and active, so that the caption names the document in front.
        window().show();
        QApplication::setActiveWindow(&window());
        return true;
    }

    // Starts a debug session on the simulator and waits for its first stop; a program
    // that does not stop by itself is stopped by the watchdog. On a slow machine the
    // download can outlast the watchdog's delay, and a stop before the run would find
    // nothing to stop: the watchdog looks again until the program runs.
    void start(int watchdogMilliseconds = 3000)
    {
        MSP430OrvaneWindow& w = window();
        w.connectTargetInterface(sim.get(), true);
        watchdog.setSingleShot(false);
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            if (window().ideState() == VindleWindow::Running && theDebugger)
                theDebugger->stop();
            else
                watchdog.setInterval(50);
        });
        watchdog.start(watchdogMilliseconds);
        w.debugStartActiveClicked();
        waitForStop();
        watchdog.stop();
        QObject::disconnect(&watchdog, nullptr, nullptr, nullptr);
    }

    void waitForStop()
    {
        QElapsedTimer waited;
        waited.start();
        while (window().ideState() != VindleWindow::Stopped && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    uint32_t pc() { return sim->registerInterface()->pc(); }
    uint32_t lineAddress(int line)
    {
        return theDebugger->addressOfLine(
            SymbolicDebuggerInterface::sourceMode, nullptr, QStringLiteral("nested.c"), line);
    }
    // The 1-based line of the execution point in the source editor last located.
    int executionLine()
    {
        VindleCodeEdit* code = window().lastCodeEdit();
        return code ? code->executionPointLine() + 1 : 0;
    }
    QStringList frameBox()
    {
        QStringList texts;
        QComboBox* box = window().callFrameComboBox();
        for (int i = 0; i < box->count(); ++i)
            texts.append(box->itemText(i));
        return texts;
    }
    bool enabled(const char* name)
    {
        auto* command = window().findChild<QAction*>(QString::fromLatin1(name));
        return command && command->isEnabled();
    }
    QAction* command(const char* name)
    {
        return window().findChild<QAction*>(QString::fromLatin1(name));
    }
    void stop()
    {
        window().stopDebugging();
        window().connectTargetInterface(nullptr, true);
    }

    std::unique_ptr<RefusingSimulator> sim;
    QTimer watchdog;
};

TEST_F(DebugCommands, AStartStopsAtMainAndTheStepsFollowTheCalls)
{
    std::string failure;
    ASSERT_TRUE(buildNested(failure)) << failure;
    start();
    MSP430OrvaneWindow& w = window();
    ASSERT_EQ(w.ideState(), VindleWindow::Stopped);
    EXPECT_TRUE(questions.isEmpty()) << questions.join('\n').toStdString();
    EXPECT_EQ(pc(), lineAddress(10));
    EXPECT_EQ(executionLine(), 10);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Orvane for MSP430 [break] - nested.c"));
    EXPECT_EQ(w.ideStateLabel()->toolTip(), QStringLiteral("Stopped"));
    EXPECT_EQ(frameBox(), QStringList { QStringLiteral("main()") });
    EXPECT_TRUE(enabled("DebugStepInto"));
    EXPECT_FALSE(enabled("DebugStepOut")) << "one frame has nothing to step out to";

    enum Step { into, over, out };
    struct Case {
        const char* what;
        Step step;
        int line;
        QStringList frames;
    };
    const QStringList mainOnly { "main()" };
    const QStringList inMiddle { "main()", "middle()" };
    const Case cases[] = {
        { "into the next line", into, 11, mainOnly },
        { "into middle", into, 6, inMiddle },
        // The call stack's walk of a three-deep stack is the debugger's; the box is checked
        // where it holds two frames.
        { "into leaf", into, 3, {} },
        { "out of leaf", out, 7, inMiddle },
        { "over the addition", over, 8, inMiddle },
        { "over the return", over, 12, mainOnly },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        switch (c.step) {
        case into:
            w.debugStepIntoClicked();
            break;
        case over:
            w.debugStepOverClicked();
            break;
        case out:
            w.debugStepOutClicked();
            break;
        }
        waitForStop();
        ASSERT_EQ(w.ideState(), VindleWindow::Stopped);
        EXPECT_EQ(pc(), lineAddress(c.line));
        EXPECT_EQ(executionLine(), c.line);
        EXPECT_EQ(w.selectedFrameIndex(), 0);
        if (c.frames.isEmpty())
            continue;
        EXPECT_EQ(frameBox(), c.frames);
        EXPECT_EQ(w.callFrameComboBox()->currentIndex(), c.frames.size() - 1);
        EXPECT_EQ(enabled("DebugStepOut"), c.frames.size() > 1);
    }
    EXPECT_TRUE(questions.isEmpty()) << questions.join('\n').toStdString();
    stop();
    EXPECT_EQ(w.ideState(), VindleWindow::Idle);
    EXPECT_EQ(w.currentContext(), nullptr);
}

TEST_F(DebugCommands, TheFrameBoxChoosesFramesOutermostFirst)
{
    std::string failure;
    ASSERT_TRUE(buildNested(failure)) << failure;
    start();
    MSP430OrvaneWindow& w = window();
    for (int i = 0; i < 2; ++i) {
        w.debugStepIntoClicked();
        waitForStop();
    }
    ASSERT_EQ(frameBox(), QStringList({ "main()", "middle()" }));
    ASSERT_EQ(executionLine(), 6);
    EXPECT_TRUE(enabled("DebugFrameUp"));
    EXPECT_FALSE(enabled("DebugFrameDown"));

    // Entry 0 is the outermost frame: main, where middle returns to.
    w.callFrameSelected(0);
    EXPECT_EQ(w.selectedFrameIndex(), 1);
    EXPECT_EQ(w.currentContext(), theDebugger->frame(1));
    EXPECT_EQ(w.callFrameComboBox()->currentIndex(), 0);
    EXPECT_EQ(executionLine(), 12);
    EXPECT_FALSE(enabled("DebugFrameUp"));
    EXPECT_TRUE(enabled("DebugFrameDown"));
    w.debugFrameDownClicked();
    EXPECT_EQ(w.selectedFrameIndex(), 0);
    EXPECT_EQ(w.callFrameComboBox()->currentIndex(), 1);
    EXPECT_EQ(executionLine(), 6);
    w.debugFrameUpClicked();
    EXPECT_EQ(w.selectedFrameIndex(), 1);

    // Past the frames there is no context and nothing to show.
    EXPECT_TRUE(questions.isEmpty()) << questions.join('\n').toStdString();
    w.selectFrame(2);
    EXPECT_EQ(w.currentContext(), nullptr);
    EXPECT_EQ(questions, QStringList { "Debug: Can't locate to instruction" });
    stop();
}

TEST_F(DebugCommands, ARefusedStepWarnsAndStaysStopped)
{
    std::string failure;
    ASSERT_TRUE(buildNested(failure)) << failure;
    start();
    MSP430OrvaneWindow& w = window();
    ASSERT_EQ(w.ideState(), VindleWindow::Stopped);
    const uint32_t before = pc();
    sim->refuse = true;
    w.debugStepIntoClicked();
    EXPECT_EQ(questions, QStringList { "Warning: can't step into" });
    EXPECT_EQ(w.ideState(), VindleWindow::Stopped);
    EXPECT_EQ(pc(), before);

    // Auto step reports the refusal in the status bar instead, and stops.
    questions.clear();
    command("DebugAutoStep")->setChecked(true);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(w.ideState(), VindleWindow::Stopped);
    EXPECT_FALSE(w.isAutoStepping());
    sim->refuse = false;
    command("DebugAutoStep")->setChecked(false);
    stop();
}

TEST_F(DebugCommands, BreakEndsAutoStepWhileStoppedBetweenSteps)
{
    std::string failure;
    ASSERT_TRUE(buildNested(failure)) << failure;
    start();
    MSP430OrvaneWindow& w = window();
    ASSERT_EQ(w.ideState(), VindleWindow::Stopped);
    const uint32_t before = pc();
    bool wasAutoStepping = false;
    QString captionWhileStepping;
    // Break arrives from the event loop, as the user's click does, once the loop has stepped.
    QTimer::singleShot(300, [&] {
        wasAutoStepping = w.isAutoStepping();
        captionWhileStepping = w.windowTitle();
        w.debugBreakClicked();
    });
    command("DebugAutoStep")->setChecked(true);
    EXPECT_TRUE(wasAutoStepping);
    EXPECT_TRUE(captionWhileStepping.startsWith(QStringLiteral("Orvane for MSP430 [autostep]")))
        << captionWhileStepping.toStdString();
    EXPECT_FALSE(w.isAutoStepping());
    EXPECT_FALSE(command("DebugAutoStep")->isChecked());
    EXPECT_EQ(w.ideState(), VindleWindow::Stopped);
    EXPECT_NE(pc(), before);
    EXPECT_TRUE(questions.isEmpty()) << questions.join('\n').toStdString();

    // Break while stopped does not reach the debugger: the program stays where it is.
    const uint32_t stoppedAt = pc();
    w.debugBreakClicked();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(w.ideState(), VindleWindow::Stopped);
    EXPECT_EQ(pc(), stoppedAt);
    stop();
}

TEST_F(DebugCommands, TheInitialBreakpointFollowsItsSettingStoredAsItsChoiceText)
{
    std::string failure;
    ASSERT_TRUE(buildNested(failure)) << failure;
    EnvironmentSettings* s = EnvironmentSettings::current();
    ASSERT_NE(s, nullptr);
    CountingBreakpoints breakpoints;
    registerGuiObject(&breakpoints, QStringLiteral("BreakpointsWindow"));
    struct Case {
        const char* when;
        const char* expression;
        int userBreakpoints;
        bool stopsAtMain;
    };
    const Case cases[] = {
        { "Always", "main", 1, true },
        { "Only With No Breakpoints Set", "main", 0, true },
        { "Only With No Breakpoints Set", "main", 1, false },
        { "Never", "main", 0, false },
        { "Always", "", 0, false },
        { "Always", "no_such_symbol", 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.when) + " / " + c.expression);
        setSetting(QStringLiteral("Environment/Debugger/Set Initial Breakpoint"),
            QString::fromLatin1(c.when));
        setSetting(QStringLiteral("Environment/Debugger/Initial Breakpoint"),
            QString::fromLatin1(c.expression));
        EXPECT_EQ(s->debuggerSetInitialBreakpoint->stringValue(), QString::fromLatin1(c.when));
        breakpoints.enabled = c.userBreakpoints;
        start(c.stopsAtMain ? 3000 : 300);
        ASSERT_EQ(window().ideState(), VindleWindow::Stopped);
        // Without the breakpoint the program runs on into main's endless loop.
        EXPECT_EQ(pc() == lineAddress(10), c.stopsAtMain);
        stop();
    }
    EXPECT_TRUE(questions.isEmpty()) << questions.join('\n').toStdString();
}

TEST_F(DebugCommands, AModeSwitchWhileStoppedLocatesTheFrameAgain)
{
    std::string failure;
    ASSERT_TRUE(buildNested(failure)) << failure;
    start();
    MSP430OrvaneWindow& w = window();
    w.debugStepIntoClicked();
    waitForStop();
    ASSERT_EQ(executionLine(), 11);
    VindleCodeEdit* source = w.lastCodeEdit();
    ASSERT_NE(source, nullptr);

    // This program has no interleaved listing: the frame is shown in the disassembly view,
    // at the execution point.
    command("DebugInterleavedMode")->setChecked(true);
    EXPECT_EQ(w.debugDisplayMode(), 1);
    EXPECT_TRUE(questions.isEmpty()) << questions.join('\n').toStdString();
    EXPECT_EQ(source->executionPointLine(), -1) << "the source's mark is cleared";
    EXPECT_EQ(w.lastCodeEdit(), nullptr);
    DisassemblyCodeEdit* view = nullptr;
    const QList<DisassemblyCodeEdit*> views = w.findChildren<DisassemblyCodeEdit*>();
    ASSERT_EQ(views.size(), 1);
    view = views.first();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->text().isEmpty());
    EXPECT_GE(view->executionPointLine(), 0) << view->text().toStdString();

    // Back in source mode the line is marked again; the toggle goes between the two.
    questions.clear();
    w.debugToggleModeClicked();
    EXPECT_EQ(w.debugDisplayMode(), 0);
    EXPECT_EQ(executionLine(), 11);
    EXPECT_EQ(w.lastCodeEdit(), source);
    w.debugToggleModeClicked();
    EXPECT_EQ(w.debugDisplayMode(), 1);
    EXPECT_TRUE(questions.isEmpty()) << questions.join('\n').toStdString();
    QPointer<DisassemblyCodeEdit> shown = view;
    stop();
    EXPECT_FALSE(shown) << "the disassembly view closes with the session";
    EXPECT_TRUE(w.findChildren<DisassemblyCodeEdit*>().isEmpty());
    EXPECT_TRUE(command("DebugSourceMode")->isChecked()) << "a session's end returns to source";
    EXPECT_EQ(w.debugDisplayMode(), 0);

    // While idle a switch only takes the mode.
    questions.clear();
    command("DebugAssemblyMode")->setChecked(true);
    EXPECT_EQ(w.debugDisplayMode(), 2);
    EXPECT_TRUE(questions.isEmpty()) << questions.join('\n').toStdString();
}

TEST_F(DebugCommands, DataTipsShowTheValueInTheSelectedFrame)
{
    std::string failure;
    ASSERT_TRUE(buildNested(failure)) << failure;
    start();
    MSP430OrvaneWindow& w = window();
    // Into leaf and out again: leaf has added 1 to total.
    for (int i = 0; i < 3; ++i) {
        w.debugStepIntoClicked();
        waitForStop();
    }
    w.debugStepOutClicked();
    waitForStop();
    ASSERT_EQ(executionLine(), 7);
    ASSERT_EQ(questions, QStringList());
    VindleCodeEdit* code = w.lastCodeEdit();
    ASSERT_NE(code, nullptr);
    const char* formats[]
        = { "ASCII", "Binary", "Octal", "Decimal", "Unsigned Decimal", "Hexadecimal" };
    const auto only = [&](std::initializer_list<const char*> on) {
        for (const char* f : formats) {
            bool shown = false;
            for (const char* o : on)
                shown = shown || QByteArray(o) == f;
            setSetting(QStringLiteral("Environment/Debugger/Extended Tooltip Display Mode/")
                    + QString::fromLatin1(f),
                shown ? QStringLiteral("Yes") : QStringLiteral("No"));
        }
    };
    const auto tip = [&](const QString& word) {
        const QString before = code->tipText();
        w.dataTipRequested(code, 6, word);
        // Tips gathered for one hover are separated by line ends.
        QString added = code->tipText().mid(before.size());
        if (added.startsWith(QLatin1Char('\n')))
            added.remove(0, 1);
        return added;
    };

    // The program's total is two bytes that only leaf's additions have written.
    only({});
    EXPECT_EQ(tip(QStringLiteral("total[1]")), QStringLiteral("  total[1] = 0xcd  "));
    EXPECT_EQ(tip(QStringLiteral("total")), QStringLiteral("  total = [0xce, 0xcd]  "));
    only({ "Octal", "Unsigned Decimal" });
    EXPECT_EQ(tip(QStringLiteral("total")), QStringLiteral("  total = [0xce, 0xcd]  "))
        << "an array keeps the plain form";
    const QString table = tip(QStringLiteral("total[0]"));
    EXPECT_TRUE(table.startsWith(QStringLiteral(
        "<center><b>&nbsp;&nbsp;&nbsp;<u>total[0]</u>&nbsp;&nbsp;&nbsp;</b></center><p>")))
        << table.toStdString();
    EXPECT_TRUE(table.contains(QStringLiteral("<table border=\"0\" cellpadding=\"0\"")));
    EXPECT_EQ(table.count(QStringLiteral("<tr>")), 2);
    EXPECT_TRUE(table.endsWith(QStringLiteral("</table>")));
    // A word that is no expression, or no name the program knows, gives no tip.
    EXPECT_EQ(tip(QStringLiteral("+)")), QString());
    EXPECT_EQ(tip(QStringLiteral("nothing_here")), QString());
    EXPECT_TRUE(questions.isEmpty()) << questions.join('\n').toStdString();
    stop();
    // No session, no value.
    EXPECT_EQ(tip(QStringLiteral("total")), QString());
}

TEST_F(DebugCommands, OutsideASessionADataTipNamesTheOneFunctionOfThatName)
{
    MSP430OrvaneWindow& w = window();
    auto* navigator = new SourceBrowserWindow(&w);
    registerGuiObject(navigator, QStringLiteral("SourceNavigator"));
    const auto add = [navigator](const char* name, const char* type, const char* argument) {
        auto* method = new SourceBrowserMethod;
        method->name = QString::fromLatin1(name);
        method->arguments.append({ QString::fromLatin1(argument), QString::fromLatin1(type) });
        ASSERT_TRUE(navigator->root()->addObject(method));
    };
    add("leaf", "int", "count");
    add("twice", "int", "a");
    add("twice", "char", "b");
    auto* code = new VindleCodeEdit(&w);
    const auto tip = [&](const char* word) {
        const QString before = code->tipText();
        w.dataTipRequested(code, 0, QString::fromLatin1(word));
        return code->tipText().mid(before.size());
    };
    ASSERT_EQ(w.ideState(), VindleWindow::Idle);
    EXPECT_EQ(tip("leaf"), QStringLiteral("leaf(int count)"));
    EXPECT_EQ(tip("twice"), QString()) << "two functions of that name give none";
    EXPECT_EQ(tip("nothing"), QString());
    delete code;
}

} // namespace
