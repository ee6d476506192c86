// Connecting and disconnecting the one target: the status panes, the refusal to stop a
// debug session, a target that reports its connection gone, and the connection poll; the
// two debug questions a user can ask not to be asked again.

#include "TargetTestSupport.h"

#include "core/EnvironmentSettings.h"
#include "ide/debugwindows/TargetWindow.h"
#include "ide/debugwindows/targetview/TargetPropertyView.h"
#include "ide/toolwindows/BuildLog.h"
#include "ide/widgets/ObjectTree.h"
#include "ide/widgets/VindleLabel.h"
#include "ide/widgets/VindleStatusBar.h"
#include "target/debugio/TargetIOServer.h"

#include <QAction>
#include <QDateTime>
#include <QFile>
#include <QTimer>

#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

using TargetLayer = TargetWindowFixture;

// A target that counts with the given capability word and reports a fixed count.
class CountingTarget : public CountingSimulator {
public:
    // Both values are fixed for the target's life, so a test decides up front which abilities the
    // window sees and which count it reads.
    CountingTarget(uint32_t word, uint32_t cycles)
        : word(word)
        , cycles(cycles)
    {
    }
    uint32_t capabilities() const override { return word; }
    uint32_t cycleCount() const override { return cycles; }

    uint32_t word;
    uint32_t cycles;
};

TEST_F(TargetLayer, WithoutATargetThePanesSayDisconnected)
{
    MSP430OrvaneWindow& w = window();
    // Connecting null is how these tests disconnect. It is accepted with no target held, and the
    // I/O server still exists afterwards.
    w.connectTargetInterface(nullptr, true);
    EXPECT_EQ(w.targetPane()->text(), " Disconnected ");
    EXPECT_TRUE(w.cyclePane()->isHidden());
    EXPECT_FALSE(w.isTargetConnected());
    EXPECT_NE(w.ioServer(), nullptr);
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(TargetLayer, ConnectingShowsTheConnectedNameAndTheCyclesGrouped)
{
    MSP430OrvaneWindow& w = window();
    const struct {
        uint32_t cycles;
        const char* pane;
    } cases[] = {
        { 999, " 999 Cycles " },
        { 1000, " 1,000 Cycles " },
        { 1234567, " 1,234,567 Cycles " },
    };
    for (const auto& c : cases) {
        // 0x2BF has the 0x1000 bit clear, and the pane counts in cycles. The instruction counter
        // test below sets that bit and gets the other unit.
        CountingTarget sim(0x2BF, c.cycles);
        w.connectTargetInterface(&sim, true);
        ASSERT_TRUE(w.isTargetConnected());
        // Without a project the simulator has no device: only its name shows.
        EXPECT_EQ(w.targetPane()->text(), " Sim ");
        w.refreshCyclePane(true);
        // Digits are grouped in threes from the right: 999 stays whole, 1000 gains one comma and
        // 1234567 gains two.
        EXPECT_EQ(w.cyclePane()->text(), c.pane);
        EXPECT_FALSE(w.cyclePane()->isHidden());
        // The remembered path is the target's object name behind a slash, the same form
        // setAutoConnectTarget takes in a later test.
        EXPECT_EQ(w.autoConnectTargetPath(), "/Sim");
        EXPECT_EQ(w.autoConnectCapabilityWord(), 0x2BFu);
        // The target lives on the stack for one pass, so it is disconnected while it still exists.
        w.connectTargetInterface(nullptr, true);
        EXPECT_EQ(w.targetPane()->text(), " Disconnected ");
        EXPECT_TRUE(w.cyclePane()->isHidden());
        EXPECT_EQ(w.vindleStatusBar()->currentMessage(), "Disconnected target interface \"Sim\"");
    }
}

TEST_F(TargetLayer, AnInstructionCounterNamesInstructions)
{
    MSP430OrvaneWindow& w = window();
    // The word is 0x103F. The count of 42 is below a thousand, so no comma appears and the unit is
    // what this test adds.
    CountingTarget target(0x1000 | 0x3F, 42);
    w.connectTargetInterface(&target, true);
    w.refreshCyclePane(true);
    EXPECT_EQ(w.cyclePane()->text(), " 42 Instructions ");
    w.connectTargetInterface(nullptr, true);
}

TEST_F(TargetLayer, WithoutTargetTheAbilitiesComeFromTheRememberedWord)
{
    MSP430OrvaneWindow& w = window();
    w.setAutoConnectTarget("/Sim");
    // The word is 0x24. With no target connected the answers come from these two bits, which grant
    // debugging and loading but neither executing nor verifying.
    w.setAutoConnectCapabilities(0x20 | 0x04);
    EXPECT_TRUE(w.hasAutoConnectTarget());
    EXPECT_TRUE(w.targetCanDebug());
    EXPECT_TRUE(w.targetCanLoad());
    EXPECT_FALSE(w.targetCanExecute());
    EXPECT_FALSE(w.targetCanVerify());
    // All sixteen low bits are set, so the refusal that follows cannot come from a missing
    // capability bit.
    w.setAutoConnectCapabilities(0xFFFF);
    // Locating needs a target held.
    EXPECT_FALSE(w.targetCanAccessMemory());
}

TEST_F(TargetLayer, ConnectingAnotherWhileDebuggingAndAnsweringNoKeepsTheFirst)
{
    MSP430OrvaneWindow& w = window();
    CountingSimulator first("First");
    CountingSimulator second("Second");
    w.connectTargetInterface(&first, true);
    // Puts the window in the stopped state directly, with no program loaded or run. That state is
    // enough to make a change of target raise the question.
    w.showIdeState(VindleWindow::Stopped);
    // The fixture uses up one queued answer per question. Once the list is empty it takes the
    // question's default or first button.
    answers = { QMessageBox::No };
    w.connectTargetInterface(&second, true);
    EXPECT_EQ(w.targetInterface(), &first);
    EXPECT_TRUE(first.isConnected());
    EXPECT_FALSE(second.isConnected());
    // One question, recorded as caption, colon and text. The count must be exact before first() is
    // read, hence the assertion.
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.first().startsWith("Stop Debugging?: "));

    // The window is still stopped from before, but no answer is queued now, so the default reply
    // lets the debugger stop. The first target is then let go and the second taken.
    w.connectTargetInterface(&second, true);
    EXPECT_EQ(w.targetInterface(), &second);
    EXPECT_FALSE(first.isConnected());
    EXPECT_EQ(w.ideState(), VindleWindow::Idle);
    w.connectTargetInterface(nullptr, true);
}

TEST_F(TargetLayer, ATargetThatReportsItselfGoneIsDropped)
{
    MSP430OrvaneWindow& w = window();
    CountingSimulator sim;
    w.connectTargetInterface(&sim, true);
    // The target is disconnected behind the window's back. No events are processed before the
    // checks, so the window has to react within this call.
    sim.disconnect();
    EXPECT_EQ(w.targetInterface(), nullptr);
    EXPECT_EQ(w.targetPane()->text(), " Disconnected ");
}

TEST_F(TargetLayer, OnlyATargetThatAsksForItIsPolled)
{
    MSP430OrvaneWindow& w = window();
    auto* poll = w.findChild<QTimer*>();
    CountingSimulator quiet;
    w.connectTargetInterface(&quiet, true);
    bool anyRunning = false;
    // The poll timer is recognised by its traits: a direct child of the window, active, with an
    // interval of 1000 ms. Timers owned by nested widgets are left out.
    for (QTimer* timer : w.findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
        anyRunning = anyRunning || (timer->isActive() && timer->interval() == 1000);
    EXPECT_FALSE(anyRunning);

    CountingSimulator polled;
    polled.polled = true;
    // Replaces the quiet target without disconnecting it first. The window is idle, so no question
    // is raised, which the empty list further down confirms.
    w.connectTargetInterface(&polled, true);
    QTimer* found = nullptr;
    for (QTimer* timer : w.findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
        if (timer->isActive() && timer->interval() == 1000)
            found = timer;
    // Has to be an assertion that ends the test, because the pointer is dereferenced below.
    ASSERT_NE(found, nullptr);
    (void)poll;

    // Still there: the poll leaves it.
    w.pollExternalDisconnection();
    EXPECT_EQ(w.targetInterface(), &polled);

    polled.lost = true;
    // Calls the poll's handler directly, so the test need not wait a second for the timer to fire.
    w.pollExternalDisconnection();
    EXPECT_EQ(w.targetInterface(), nullptr);
    // The timer found earlier is stopped rather than deleted, so it can still be read here. The
    // loss goes to the target log and not to a message box.
    EXPECT_FALSE(found->isActive());
    EXPECT_TRUE(questions.isEmpty());
    ASSERT_FALSE(w.targetLog()->items().empty());
    EXPECT_EQ(w.targetLog()->items().back()->text(0), "Target connection has been lost");
}

TEST_F(TargetLayer, AnExitOfTheProgramWhileIdleChangesNothing)
{
    MSP430OrvaneWindow& w = window();
    CountingSimulator sim;
    w.connectTargetInterface(&sim, true);
    // The three signals are emitted from the window's own server with the state left idle. The
    // same error signal raises a box in the next test, where the state is running.
    emit w.ioServer()->debugBreakOccurred();
    emit w.ioServer()->exitOccurred(3);
    emit w.ioServer()->errorOccurred("x");
    EXPECT_EQ(w.targetInterface(), &sim);
    EXPECT_TRUE(questions.isEmpty());
    w.connectTargetInterface(nullptr, true);
}

TEST_F(TargetLayer, ATargetErrorWhileDebuggingIsShownInABox)
{
    MSP430OrvaneWindow& w = window();
    CountingSimulator sim;
    w.connectTargetInterface(&sim, true);
    w.showIdeState(VindleWindow::Running);
    emit w.ioServer()->errorOccurred("bad request");
    // Matches a whole recorded entry: the box's title, the separator the fixture adds, then the
    // text with the server's message at its end.
    EXPECT_TRUE(questions.contains("Orvane for MSP430: Target error: bad request"))
        << questions.join('\n').toStdString();
    // Ends the session before the target is released, because changing the target during a session
    // can raise the stop question.
    w.stopDebugging();
    w.connectTargetInterface(nullptr, true);
}

} // namespace

namespace {

// Where the program's debug I/O brings the terminal, by the setting.
TEST_F(TargetLayer, TheTerminalComesForwardAsTheSettingSays)
{
    MSP430OrvaneWindow& w = window();
    // A child widget counts as visible only while its ancestors are shown, so without this every
    // isVisible() below would be false.
    w.show();
    QWidget* terminal = w.terminalWindow();
    // The last three settings expect the same results because the test looks at visibility and not
    // at which window has the focus.
    const struct {
        const char* setting;
        bool shownOnOutput;
        bool shownOnInput;
    } cases[] = {
        { "Unchanged on Input and Output", false, false },
        { "Show on Input and Output", true, true },
        { "Focus on Input, Show on Output", true, true },
        { "Focus on Input and Output", true, true },
    };
    for (const auto& c : cases) {
        setSetting("Environment/Show Debug Terminal", c.setting);
        w.hideWindow(terminal);
        ASSERT_FALSE(terminal->isVisible()) << c.setting;
        w.debugTerminalOutputUpdated();
        EXPECT_EQ(terminal->isVisible(), c.shownOnOutput) << c.setting;
        // Hidden again because the output may just have shown it. The input request is then judged
        // on its own.
        w.hideWindow(terminal);
        w.debugTerminalInputRequested();
        EXPECT_EQ(terminal->isVisible(), c.shownOnInput) << c.setting;
    }
}

} // namespace

namespace {

TEST_F(TargetLayer, StoppingDisconnectsOnlyWithAutoDisconnect)
{
    MSP430OrvaneWindow& w = window();
    CountingSimulator sim;
    w.connectTargetInterface(&sim, true);
    w.showIdeState(VindleWindow::Stopped);
    w.debugStopClicked();
    EXPECT_EQ(w.ideState(), VindleWindow::Idle);
    EXPECT_EQ(w.targetInterface(), &sim);

    // setSetting fails the test for a key that no entry has, so the setting is defined first.
    // Defining it again would do nothing.
    defineTargetSetting("Target/Auto Disconnect", "No");
    setSetting("Target/Auto Disconnect", "Yes");
    // The first stop left the window idle, so the stopped state is set again for the second.
    w.showIdeState(VindleWindow::Stopped);
    w.debugStopClicked();
    EXPECT_EQ(w.targetInterface(), nullptr);
    EXPECT_FALSE(sim.isConnected());
    EXPECT_TRUE(questions.isEmpty());
}

} // namespace

namespace {

TEST_F(TargetLayer, ATargetThatIsDeletedIsLetGo)
{
    MSP430OrvaneWindow& w = window();
    // Held by pointer so that the target can be destroyed in mid-test while the window is still
    // connected to it.
    auto sim = std::make_unique<CountingSimulator>();
    w.connectTargetInterface(sim.get(), true);
    sim.reset();
    EXPECT_EQ(w.targetInterface(), nullptr);
    EXPECT_EQ(w.targetPane()->text(), " Disconnected ");
    w.connectTargetInterface(nullptr, true);
}

} // namespace

namespace {

// Gives the file a modification time later than anything built from it.
void touchLater(const QString& path)
{
    // Opened for reading and writing because the time is set through an open file, and this mode
    // keeps the contents. A failed assertion here leaves this helper but not the test that called
    // it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(
        QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
}

using DontAsk = TargetLayer;

TEST_F(DontAsk, StoppingTheDebuggerIsNotAskedAgainOnceTheUserSaidSo)
{
    std::string failure;
    // Copies and builds the example in the scratch folder and opens its solution. An empty path
    // means failure, with the reason in the string.
    ASSERT_FALSE(buildExample(failure).isEmpty()) << failure;
    MSP430OrvaneWindow& w = window();
    auto* buildSolution = w.findChild<QAction*>(QStringLiteral("BuildBuildSolution"));
    ASSERT_NE(buildSolution, nullptr);
    // The first pass ticks the box and the second does not, so silence in the second pass can only
    // come from what the first one stored.
    for (const bool first : { true, false }) {
        SCOPED_TRACE(first ? "asked" : "not asked again");
        CountingSimulator sim;
        ASSERT_TRUE(startStopped(w, sim)) << questions.join('\n').toStdString();
        // Drops whatever starting the session recorded, so the count below covers the build alone.
        questions.clear();
        // Read by the fixture's dialog runner when a box opens. With no answer queued, the runner
        // then clicks the default button.
        tickDontAsk = first;
        // Build > Build Solution while stopped: the build stops the debugger first.
        ASSERT_TRUE(buildSolution->isEnabled());
        buildSolution->trigger();
        EXPECT_EQ(w.ideState(), VindleWindow::Idle);
        EXPECT_EQ(questions.size(), first ? 1 : 0) << questions.join('\n').toStdString();
        if (first && !questions.isEmpty()) {
            EXPECT_TRUE(questions.first().startsWith(QStringLiteral("Stop Debugging?: ")));
        }
        w.connectTargetInterface(nullptr, true);
    }
    // The tick ends up in this setting, which outlasts the box and both targets.
    EXPECT_TRUE(EnvironmentSettings::current()->inhibitDebuggerStopDialog->toBool());
}

TEST_F(DontAsk, BuildingBeforeDebuggingIsNotAskedAgainOnceTheUserSaidSo)
{
    std::string failure;
    ASSERT_FALSE(buildExample(failure).isEmpty()) << failure;
    MSP430OrvaneWindow& w = window();
    // With automatic building off, starting an outdated program has to ask first. Ticking the box
    // turns this same setting on, as the last check shows.
    setSetting(QStringLiteral("Environment/Build/Build Before Debug"), QStringLiteral("No"));
    for (const bool first : { true, false }) {
        SCOPED_TRACE(first ? "asked" : "not asked again");
        CountingSimulator sim;
        w.connectTargetInterface(&sim, true);
        // Repeated in each pass, since the first pass builds the program and the second needs it
        // out of date again.
        touchLater(scratchPath(QStringLiteral("sum.s")));
        questions.clear();
        tickDontAsk = first;
        const int downloads = sim.downloads;
        // The break is scheduled before the start and retries until the program runs, so a slow
        // build or download does not make it miss.
        startAndBreakSoon(w);
        EXPECT_TRUE(waitStopped(w)) << questions.join('\n').toStdString();
        EXPECT_EQ(questions.size(), first ? 1 : 0) << questions.join('\n').toStdString();
        if (first && !questions.isEmpty()) {
            EXPECT_TRUE(questions.first().contains(QStringLiteral("is out of date")));
        }
        // Built, so the new program is downloaded.
        EXPECT_EQ(sim.downloads, downloads + 1);
        // Stops the session first, so the target is released with the window idle and no further
        // question.
        w.stopDebugging();
        w.connectTargetInterface(nullptr, true);
    }
    EXPECT_TRUE(EnvironmentSettings::current()->buildBeforeDebug->toBool());
}

} // namespace
