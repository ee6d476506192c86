// The main window of the real start-up building the example with the assembler and
// linker of this tree, and its housekeeping slots: a second start's solution, a closed
// floating window, a program the debugger loaded.

#include "core/BuildSystem.h"
#include "core/EnvironmentSettings.h"
#include "core/ProjectSystem.h"
#include "core/PropertyClass.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/main/StartUp.h"
#include "ide/main/VindleApplication.h"
#include "ide/main/tests/ProgramInstallation.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/shell/VindleWindow.h"
#include "ide/toolwindows/BuildLog.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleDockSite.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindleToolBar.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The real start-up over an installation whose tools and libraries are those of this
// build tree, with the example solution in a folder of its own.
class MainWindowRun : public ::testing::Test {
protected:
    // Everything here has to be in place before a test calls start(), which hands the folder
    // filled here to StartUp as the installation.
    void SetUp() override
    {
        using namespace programinstallation;
        emptySettingsHome();
        copyInto(install.path(), QStringLiteral(ORV_SOURCE_DIR "/ide/shell/tests/data/vindle.xml"),
            QStringLiteral("bin/vindle.xml"));
        linkBuildTree(install.path(), { "bin/has", "bin/ostrel", "lib", "include", "targets" });
        copyExample(work.path());
        // A question gets its first button at once, so a test never waits for a user, and it is
        // recorded as "caption: text". A test that expects an undisturbed run then requires the
        // list to be empty.
        setShellAnswer([this](const ShellQuestion& question) {
            questions.append(question.caption + QStringLiteral(": ") + question.text);
            return question.buttons.first();
        });
        VindleCodeEdit::defineEditorSettings();
        registerProgramToolWindows();
    }
    void TearDown() override
    {
        // The handler set in SetUp captures this fixture, so it is dropped before the fixture
        // goes. The application object is shared through qApp and outlives each test, so its
        // receiver is reset as well.
        setShellAnswer({});
        static_cast<VindleApplication*>(qApp)->setMessageReceiver({});
    }

    // The memory map and section placement that the MSP430 main window gives every
    // project; this start-up makes the plain main window.
    static void placeSections()
    {
        // These go through theBuildSystem, so call this after start() and before the first build.
        // Only defaults are set; the project file is not edited.
        theBuildSystem->propertyClass(QStringLiteral("linker_memory_map_file"))
            ->setDefaultValue(QStringLiteral("$(VindleDir)/targets/MSP430F449.xml"));
        theBuildSystem->propertyClass(QStringLiteral("linker_section_placement_file"))
            ->setDefaultValue(QStringLiteral("$(VindleDir)/targets/section_placement.xml"));
    }

    // The first argument stands for the program name; a solution to open follows it. The result
    // can be null, so each test asserts on it before use.
    VindleWindow* start(const QStringList& arguments = { QStringLiteral("orvane") })
    {
        startUp = std::make_unique<StartUp>(arguments, install.path());
        return startUp->run(static_cast<VindleApplication*>(qApp));
    }

    // Members are destroyed in reverse order, so startUp goes first and the two folders are
    // deleted last. Moving startUp above them would remove the files while the program still
    // stands.
    QTemporaryDir install;
    QTemporaryDir work;
    QStringList questions;
    std::unique_ptr<StartUp> startUp;
};

// A missing log and an empty one both give an empty string, so this can be polled before the first
// line arrives.
QString lastLogLine()
{
    auto* log = qobject_cast<BuildLog*>(findGuiObject(QStringLiteral("BuildLog")));
    return log && !log->items().empty() ? log->items().back()->messageText() : QString();
}

// The whole log as one string, for the messages of failed expectations.
std::string logText()
{
    QStringList lines;
    if (auto* log = qobject_cast<BuildLog*>(findGuiObject(QStringLiteral("BuildLog"))))
        for (BuildLogItem* item : log->items())
            lines.append(item->messageText());
    return lines.join(u'\n').toStdString();
}

TEST_F(MainWindowRun, TheExampleBuildsRebuildsAndCleansWithTheToolsOfThisTree)
{
    VindleWindow* main = start({ QStringLiteral("orvane"), work.filePath("Sum.hzp") });
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(theProjectSystem && theProjectSystem->hasSolution());
    main->setBuildConfiguration(QStringLiteral("Debug"));
    placeSections();
    const QString executable = theBuildSystem->outputFilePath(
        ProjectSystem::findProject(theProjectSystem->root(), QStringLiteral("Sum")),
        QStringLiteral("Debug"), true);
    ASSERT_TRUE(executable.endsWith(QStringLiteral("Sum.hzx"))) << executable.toStdString();

    // The command reaches the build through the main window's build numbers.
    auto* buildSolution
        = main->findChild<DeferredVindleAction*>(QStringLiteral("BuildBuildSolution"));
    ASSERT_NE(buildSolution, nullptr);
    ASSERT_TRUE(buildSolution->isEnabled());
    // The command is a deferred action, so the build need not have run when trigger() returns; the
    // wait below runs the event loop until the last log line reports the end.
    buildSolution->trigger();
    EXPECT_TRUE(QTest::qWaitFor([] { return lastLogLine() == QLatin1String("Build complete"); }))
        << logText();
    // QFileInfo gives size 0 for a file that does not exist, so this catches a missing executable
    // as well as an empty one.
    EXPECT_TRUE(QFileInfo(executable).size() > 0);
    EXPECT_EQ(main->buildErrorCounts(), (std::array<int, 3> {}));
    EXPECT_EQ(main->buildStatusPaneLabel()->text(0), QStringLiteral(" Built OK "));

    // Each row depends on the one before. Kind 0 straight after the build above finds nothing to
    // do, and kind 1 builds all the same. Kind 2 removes the executable and has no log line to
    // check, hence the null. The last kind 0 must then build again: "Build complete", not "Build
    // up to date".
    const struct {
        int kind;
        const char* last;
        bool exists;
    } steps[] = {
        { 0, "Build up to date", true },
        { 1, "Build complete", true },
        { 2, nullptr, false },
        { 0, "Build complete", true },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.kind);
        // Called directly, the build is over when this returns, so the log and the file are
        // checked without waiting.
        main->build(step.kind);
        if (step.last) {
            EXPECT_EQ(lastLogLine(), QString::fromLatin1(step.last));
        }
        EXPECT_EQ(QFileInfo::exists(executable), step.exists);
    }
    EXPECT_TRUE(questions.isEmpty()) << questions.join(u'\n').toStdString();
}

TEST_F(MainWindowRun, TheOutputWindowComesAndGoesAndAFailureLeadsToItsLine)
{
    // The example with one instruction the assembler does not know.
    QFile source(work.filePath("sum.s"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = source.readAll().split('\n');
    source.close();
    // This number is one-based: a line found at index 11 gives 12, and the editor's zero-based
    // caret is expected at 11. An absent line gives -1 + 1 = 0, which the assertion below rejects.
    const int bad = int(lines.indexOf("        dec.w r5")) + 1;
    ASSERT_GT(bad, 0);
    VindleWindow* main = start({ QStringLiteral("orvane"), work.filePath("Sum.hzp") });
    ASSERT_NE(main, nullptr);
    main->setBuildConfiguration(QStringLiteral("Debug"));
    placeSections();
    auto* output = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("OutputWindow")));
    ASSERT_NE(output, nullptr);
    EnvironmentSettings* s = EnvironmentSettings::current();
    s->hideBuildLogOnSuccessfulBuild->setValue(true);

    // With the window hidden first, a successful build must leave it hidden; the failing build
    // further down must bring it back.
    main->hideWindow(output);
    EXPECT_TRUE(main->build(0));
    EXPECT_FALSE(output->isVisible());

    // Only this one line changes, so the error's line number still matches the position found
    // above. The file is written before the editor opens it, so the editor shows the text that is
    // built.
    lines[bad - 1] = "        dcx.w r5";
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(lines.join('\n'));
    source.close();
    main->openFile(Path(work.filePath("sum.s")));
    auto* editor = qobject_cast<VindleCodeEdit*>(main->findEditor(Path(work.filePath("sum.s"))));
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(main->build(0));
    EXPECT_TRUE(output->isVisible());
    EXPECT_EQ(main->activeCodeEdit(false), editor) << logText();
    EXPECT_EQ(editor->caret().line, bad - 1);
    // The open editor marks the line the error points at, and only that one.
    for (int line : { bad - 2, bad - 1, bad })
        EXPECT_EQ(bool(editor->buffer().lineFlags(line) & QCodeLine::Diagnostic), line == bad - 1)
            << line;
}

TEST_F(MainWindowRun, ASecondStartsSolutionOpensHereWhenItsExtensionIsExact)
{
    auto* application = static_cast<VindleApplication*>(qApp);
    ASSERT_TRUE(application->initialize());
    VindleWindow* main = start();
    ASSERT_NE(main, nullptr);
    // The upper-case name belongs to a real file with the same content, so its refusal can only
    // come from the extension, not from a missing file.
    QFile::copy(work.filePath("Sum.hzp"), work.filePath("SUM.HZP"));
    const struct {
        const char* argument;
        bool opens;
    } cases[] = { { "SUM.HZP", false }, { "Sum.hzp", true } };
    QWidget other;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        // Another window takes the activation in each round, so that the main window becoming
        // active afterwards is a real change.
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        QProcess second;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        second.setProcessEnvironment(environment);
        // A name relative to the second start's own folder.
        second.setWorkingDirectory(work.path());
        second.start(QStringLiteral(ORV_BIN_DIR "/orvane"), { QString::fromLatin1(c.argument) });
        QDeadlineTimer deadline(15000);
        // Both sides have to advance: this process handles its events for up to 50 ms, then waits
        // up to 50 ms for the second one, for 15 s at most. A single blocking wait would keep the
        // running program from handling what the second start sends it.
        while (second.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            second.waitForFinished(50);
        }
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
        EXPECT_EQ(theProjectSystem->hasSolution(), c.opens);
        // Either way the running window comes to the front.
        EXPECT_TRUE(QTest::qWaitForWindowActive(main));
        // The second start was given only "Sum.hzp", yet the full path is stored, so the name was
        // resolved against that process's folder. After the refused name the setting is still
        // empty.
        EXPECT_EQ(EnvironmentSettings::current()->openProject->value(),
            c.opens ? work.filePath("Sum.hzp") : QString());
    }
}

TEST_F(MainWindowRun, ClosingAFloatingToolWindowRemembersItHidden)
{
    VindleWindow* main = start();
    ASSERT_NE(main, nullptr);
    auto* favorites = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("favoritesWindow")));
    ASSERT_NE(favorites, nullptr);
    PropertyValue* shown = EnvironmentSettings::current()
                               ->dockVisibilities(main->currentWorkspace())
                               .value(favorites);
    ASSERT_NE(shown, nullptr);
    // Set to the opposite value first, so that "Hide" can only come from the close below.
    shown->setValue(QStringLiteral("Show"));
    auto* floating = new VindleFloatingWindow(favorites, main);
    // The test makes the floating window itself and so connects it itself. Sender and receiver
    // share a thread, so the slot runs during the emit and the value can be read right after
    // close().
    QObject::connect(
        floating, &VindleFloatingWindow::floatClosed, main, &VindleWindow::floatClosed);
    floating->show();
    floating->close();
    EXPECT_EQ(shown->stringValue(), QStringLiteral("Hide"));
}

TEST_F(MainWindowRun, ALoadedProgramStartsASessionOrOnlyRefreshesOne)
{
    // Loading while idle starts a session: the state becomes Running and the workspace changes
    // from 1 to 2. Loading while stopped keeps both the state and workspace 1.
    const struct {
        int before;
        int after;
        int workspace;
    } cases[] = {
        { VindleWindow::Idle, VindleWindow::Running, 2 },
        { VindleWindow::Stopped, VindleWindow::Stopped, 1 },
    };
    VindleWindow* main = start();
    ASSERT_NE(main, nullptr);
    QFile::copy(work.filePath("sum.s"), work.filePath("a.s"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        // The first case leaves workspace 2 behind, so each case sets its own starting point.
        main->setWorkspace(1);
        main->showIdeState(c.before);
        main->openFile(Path(work.filePath("a.s")));
        auto* editor = qobject_cast<VindleCodeEdit*>(main->findEditor(Path(work.filePath("a.s"))));
        ASSERT_NE(editor, nullptr);
        // A marked line makes the -1 expected below meaningful: loading a program clears the
        // execution point in both cases.
        editor->setExecutionPointLine(3);
        main->packageLoaded("Sum.hzx");
        EXPECT_EQ(main->ideState(), c.after);
        EXPECT_EQ(main->currentWorkspace(), c.workspace);
        EXPECT_EQ(editor->executionPointLine(), -1);
    }
    // The last case leaves the window in the Stopped state with no session behind it, so it is put
    // back to Idle before the fixture takes it down.
    main->showIdeState(VindleWindow::Idle);
}

} // namespace
