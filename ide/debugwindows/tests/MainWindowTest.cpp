// The MSP430 main window as start-up makes it, and what it wires for the rest of the IDE.

#include "TargetTestSupport.h"

#include "core/BuildSystem.h"
#include "core/EnvironmentSettings.h"
#include "core/ProjectSystem.h"
#include "core/PropertyClass.h"
#include "debugger/SymbolicDebuggerInterface.h"
#include "ide/debugwindows/DebugLocateDialogs.h"
#include "ide/debugwindows/OrvaneProjectWindow.h"
#include "ide/services/ShellServices.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/QPathListEdit.h"
#include "script/ScriptSystem.h"

#include <gtest/gtest.h>

namespace {

using MainWindow = TargetWindowFixture;

// Stands in for the script system so that a stop request can be counted. The answer of
// stopRequested is derived from stops, so a single requestStop is visible both through the
// interface and as a number. No script is behind it: run reports success at once.
class RecordingScripts : public ScriptSystem {
public:
    bool run(const QString&, bool) override { return true; }
    bool isRunning() const override { return false; }
    bool stopRequested() const override { return stops > 0; }
    void requestStop() override { ++stops; }

    // Counts the calls to requestStop; a test compares it exactly, so a second request for the
    // same ending would show.
    int stops = 0;
};

// Registration only fills the factories in ShellServices; the window comes into being when the
// factory is called. The test follows that window from creation to destruction and checks the
// globals on both sides.
TEST_F(MainWindow, StartUpsFactoryMakesTheMSP430Window)
{
    registerMSP430MainWindow();
    const ShellServices::MainWindowFactory factory = ShellServices::mainWindowFactory();
    ASSERT_TRUE(factory);
    // Start-up makes its settings with the target settings too.
    EXPECT_TRUE(ShellServices::settingsFactory());
    std::unique_ptr<VindleWindow> made(factory());
    // The factories are static state shared by the tests of this program, so they are emptied as
    // soon as the window exists. The window itself does not need them any more.
    ShellServices::setMainWindowFactory({});
    ShellServices::setSettingsFactory({});
    EXPECT_NE(dynamic_cast<MSP430OrvaneWindow*>(made.get()), nullptr);
    EXPECT_EQ(OrvaneWindow::instance(), made.get());
    // The window makes the build system and the debugger, with the MSP430 defaults.
    ASSERT_NE(theBuildSystem, nullptr);
    EXPECT_EQ(theBuildSystem->propertyClass("linker_memory_map_file")->defaultValue(),
        "$(VindleDir)/targets/MSP430F449.xml");
    EXPECT_EQ(theBuildSystem->propertyClass("linker_section_placement_file")->defaultValue(),
        "$(VindleDir)/targets/section_placement.xml");
    EXPECT_NE(theDebugger, nullptr);
    // Destroying the window has to take the debugger and the instance pointer with it. Code that
    // tests these globals for null relies on their being reset rather than left pointing at freed
    // objects.
    made.reset();
    EXPECT_EQ(theDebugger, nullptr);
    EXPECT_EQ(OrvaneWindow::instance(), nullptr);
}

TEST_F(MainWindow, TheSplashTellsOfTheDebugTerminalAndTheExplorerComesFromTheWindow)
{
    struct RecordingSplash : SplashScreen {
        void message(const QString& text) override { messages << text; }
        void addIcon(const QPixmap& icon) override { icons << icon; }
        QStringList messages;
        QList<QPixmap> icons;
    } splash;
    // The splash has to be set before the factory runs, because the messages are sent while the
    // window is being made. It lives on the stack, so the pointer is taken back right after.
    ShellServices::setCurrentSplash(&splash);
    registerMSP430MainWindow();
    std::unique_ptr<VindleWindow> made(ShellServices::mainWindowFactory()());
    ShellServices::setCurrentSplash(nullptr);
    EXPECT_EQ(splash.messages, QStringList { "Creating Debug I/O Window..." });
    ASSERT_EQ(splash.icons.size(), 1);
    EXPECT_FALSE(splash.icons.first().isNull());

    // The explorer start-up docks is the one that carries the target commands.
    const ShellServices::ProjectWindowMaker maker = ShellServices::projectWindowMaker();
    ASSERT_TRUE(maker);
    ASSERT_NE(theProjectSystem, nullptr);
    std::unique_ptr<ProjectWindow> explorer(maker(*theProjectSystem, nullptr, made.get()));
    EXPECT_NE(dynamic_cast<OrvaneProjectWindow*>(explorer.get()), nullptr);
    // The explorer is destroyed while the window it was made for and the project system it refers
    // to are still there.
    explorer.reset();
    ShellServices::setMainWindowFactory({});
    ShellServices::setSettingsFactory({});
    ShellServices::setProjectWindowMaker({});
}

TEST_F(MainWindow, EndingADebugSessionAsksARunningScriptToStop)
{
    // The double is a local object, so the instance has to be set back to null before the test
    // returns; otherwise the static pointer would outlive it.
    RecordingScripts scripts;
    ScriptSystem::setInstance(&scripts);
    MSP430OrvaneWindow& w = window();
    // Puts the window into a session's state without a real target, so that stopDebugging has
    // something to end. Afterwards the state must be back at Idle.
    w.showIdeState(VindleWindow::Stopped);
    w.stopDebugging();
    EXPECT_EQ(scripts.stops, 1);
    EXPECT_EQ(w.ideState(), VindleWindow::Idle);
    ScriptSystem::setInstance(nullptr);
}

} // namespace

TEST_F(MainWindow, DebugSearchPathsEditsTheGlobalAndSessionPaths)
{
    MSP430OrvaneWindow& w = window();
    EnvironmentSettings* settings = EnvironmentSettings::current();
    ASSERT_NE(settings->debuggerSourcePath, nullptr);
    // The two lists live in different places: the global one in the environment settings, the
    // session one in the window. The dialog shows both, and the checks below read them back from
    // their own places.
    settings->debuggerSourcePath->setValue(QStringList { "/src/global" });
    w.setDebugSearchPath({ "/src/session" });
    QStringList shown;
    // Captured by reference, so changing it later switches the same runner from cancelling to
    // applying.
    int answer = QDialog::Rejected;
    setModalDialogRunner([&](QDialog* dialog) {
        auto* paths = qobject_cast<DebugSearchPathDialog*>(dialog);
        EXPECT_NE(paths, nullptr);
        // A failed EXPECT does not leave the function, and ASSERT cannot be used in a lambda that
        // returns a value, so null has to be handled here before the pointer is used.
        if (!paths)
            return int(QDialog::Rejected);
        // Taken before the editors are overwritten, so it holds what the dialog was opened with,
        // global paths first. The new texts are entered on both runs, which is what makes the
        // cancelled run prove that edits are dropped.
        shown = paths->globalPaths() + paths->sessionPaths();
        paths->globalPathEditor()->setPaths({ "/src/new-global" });
        paths->sessionPathEditor()->setPaths({ "/src/new-session" });
        return answer;
    });
    // Cancel changes nothing.
    w.debugEditSearchPaths();
    EXPECT_EQ(shown, (QStringList { "/src/global", "/src/session" }));
    EXPECT_EQ(w.debugSearchPath(), QStringList { "/src/session" });
    EXPECT_EQ(settings->debuggerSourcePath->toStringList(), QStringList { "/src/global" });
    // Apply hands back both lists.
    answer = QDialog::Accepted;
    w.debugEditSearchPaths();
    EXPECT_EQ(w.debugSearchPath(), QStringList { "/src/new-session" });
    EXPECT_EQ(settings->debuggerSourcePath->toStringList(), QStringList { "/src/new-global" });
    // Removes the value from the current settings, so that the path is not left behind for another
    // test.
    settings->debuggerSourcePath->remove();
}
