// The tool windows the program registers, made by the real start-up, and the connections
// between them and the main window.

#include "buildsystem/DiagnosticParser.h"
#include "core/EnvironmentSettings.h"
#include "core/ProjectElement.h"
#include "debugger/DebuggerMainWindow.h"
#include "ide/commands/Actions.h"
#include "ide/debugwindows/navigatorwindow/SourceBrowserWindow.h"
#include "ide/editors/ide/EditorNeighbours.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/main/StartUp.h"
#include "ide/main/VindleApplication.h"
#include "ide/main/tests/ProgramInstallation.h"
#include "ide/project/ProjectItem.h"
#include "ide/project/ProjectWindow.h"
#include "ide/services/ShellServices.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/shell/VindleWindow.h"
#include "ide/sourcecontrol/SCShowStatusWindow.h"
#include "ide/sourcecontrol/SourceControlProvider.h"
#include "ide/toolwindows/BuildLog.h"
#include "ide/toolwindows/ClipboardRingWindow.h"
#include "ide/toolwindows/FavoritesWindow.h"
#include "ide/toolwindows/FindWindow.h"
#include "ide/toolwindows/OutputWindow.h"
#include "ide/toolwindows/WindowsWindow.h"
#include "ide/toolwindows/help/TipOfTheDay.h"
#include "ide/widgets/FindComboBoxes.h"
#include "ide/widgets/ProgressLabel.h"
#include "ide/widgets/PropertyControls.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleDockSite.h"
#include "ide/widgets/VindleListView.h"
#include "ide/widgets/VindleTabGroup.h"
#include "script/ScriptSystem.h"
#include "target/interfaces/TargetInterface.h"
#include "target/interfaces/TargetScriptHost.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace {

// A code editor as the main window keeps it: a document of the code-editor kind.
class CodeDocument : public VindleCodeEdit, public VindleDocument {
public:
    using VindleCodeEdit::VindleCodeEdit;
    // Declares the kind that lets the clipboard and run-command tests hand this widget to
    // addWindow() as a code editor.
    Kind documentKind() const override { return VindleDocument::CodeEdit; }
};

// The real start-up with every window the program registers, over an installation that
// has the UI definition, with the example solution beside it.
class ToolWindowWiring : public ::testing::Test {
protected:
    // Prepares everything except the start itself. Each test calls start() on its own, because
    // some need other arguments, help files in the installation or a main window factory first.
    void SetUp() override
    {
        using namespace programinstallation;
        emptySettingsHome();
        copyInto(install.path(), QStringLiteral(ORV_SOURCE_DIR "/ide/shell/tests/data/vindle.xml"),
            QStringLiteral("bin/vindle.xml"));
        copyExample(work.path());
        // Each question is kept as "caption: text" and answered with its first button, so boxes
        // neither block a test nor go unnoticed where the list is checked for being empty.
        setShellAnswer([this](const ShellQuestion& question) {
            questions.append(question.caption + QStringLiteral(": ") + question.text);
            return question.buttons.first();
        });
        // Defined before any code editor exists, as several tests make editors of their own.
        VindleCodeEdit::defineEditorSettings();
        // The factories have to be registered before run(), which makes the windows from them.
        registerProgramToolWindows();
    }
    // The answer refers to this fixture and is removed first. The start-up itself is still alive
    // here and goes with the members afterwards.
    void TearDown() override { setShellAnswer({}); }

    // Keeps the StartUp in the fixture, so that the main window and the tool windows stay usable
    // after this call. The result is null when the start-up fails, so callers check it. By default
    // only the program name is passed and no solution is opened.
    VindleWindow* start(const QStringList& arguments = { QStringLiteral("orvane") })
    {
        startUp = std::make_unique<StartUp>(arguments, install.path());
        return startUp->run(static_cast<VindleApplication*>(qApp));
    }
    // Gives null both when no object has the name and when it has another type, so one check in
    // the caller covers both. The name must match exactly, including case, as in "favoritesWindow"
    // but "OutputWindow".
    template <typename T> static T* window(const char* name)
    {
        return qobject_cast<T*>(findGuiObject(QString::fromLatin1(name)));
    }

    QTemporaryDir install;
    QTemporaryDir work;
    QStringList questions;
    // Declared last and therefore destroyed first: the IDE is taken down while both directories
    // and the question list still exist.
    std::unique_ptr<StartUp> startUp;
};

TEST_F(ToolWindowWiring, EachWindowIsDockedUnderItsGuiNameWithItsCaption)
{
    VindleWindow* main = start();
    ASSERT_NE(main, nullptr);
    const struct {
        const char* guiName;
        const char* caption;
        int site;
    } cases[] = {
        { "ProjectWindow", "Project Explorer", VindleWindow::TopRight },
        { "TerminalEmulatorWindow", "Terminal Emulator", VindleWindow::Bottom },
        { "favoritesWindow", "Favorites", VindleWindow::BottomRight },
        { "clipboardRingWindow", "Clipboard Ring", VindleWindow::MiddleRight },
        { "windowsWindow", "Windows", VindleWindow::MiddleRight },
        { "OutputWindow", "Output", VindleWindow::Bottom },
        { "FindWindow", "Find And Replace", VindleWindow::TopRight },
    };
    // The site is checked twice, once as the settings report it and once in the main window's tab
    // group, because a window could be recorded for one site and docked in another.
    for (const auto& c : cases) {
        auto* tool = window<QWidget>(c.guiName);
        ASSERT_NE(tool, nullptr) << c.guiName;
        EXPECT_EQ(tool->windowTitle(), QString::fromUtf8(c.caption)) << c.guiName;
        EXPECT_EQ(EnvironmentSettings::current()->dockSite(tool), c.site) << c.guiName;
        EXPECT_GE(main->dockSiteAt(c.site)->tabGroup()->indexOf(tool), 0) << c.guiName;
    }
    // The explorer's session name is "Project", not its GUI name "ProjectWindow".
    EXPECT_EQ(main->sessionObject(QStringLiteral("Project")),
        dynamic_cast<SessionObject*>(window<ProjectWindow>("ProjectWindow")));
    // The IDE's build log is the Output window's first pane.
    auto* output = window<OutputWindow>("OutputWindow");
    EXPECT_EQ(output->paneNames().value(0), QStringLiteral("&Build Log"));
    // The build log is also the visible pane after a start; the next test depends on this to get
    // hold of it.
    EXPECT_NE(qobject_cast<BuildLog*>(output->visiblePane()), nullptr);
    EXPECT_TRUE(questions.isEmpty()) << qPrintable(questions.join('\n'));
}

TEST_F(ToolWindowWiring, TheBuildLogsResultsFollowTheMainWindowsEdits)
{
    VindleWindow* main = start();
    ASSERT_NE(main, nullptr);
    auto* log = qobject_cast<BuildLog*>(window<OutputWindow>("OutputWindow")->visiblePane());
    ASSERT_NE(log, nullptr);
    DiagnosticData error;
    error.path = Path(work.filePath("sum.s"));
    error.line = 10;
    error.message = QStringLiteral("bad operand");
    error.severity = DiagnosticData::Error;
    log->addResult(error, 0);

    emit main->fileLinesChanged(error.path, 5, 2);
    // Attached after the result was added and moved, so it counts only what locateNext() sends.
    QSignalSpy located(log, &BuildLog::locateResult);
    log->locateNext();
    ASSERT_EQ(located.count(), 1);
    EXPECT_EQ(located.at(0).at(0).value<DiagnosticData>().line, 12);
}

TEST_F(ToolWindowWiring, TheExplorerShowsTheSolutionTheMainWindowOpensAndCloses)
{
    // The solution is passed as a program argument, so the start-up opens it and the explorer is
    // already filled when start() returns.
    VindleWindow* main = start({ QStringLiteral("orvane"), work.filePath("Sum.hzp") });
    ASSERT_NE(main, nullptr);
    auto* explorer = window<ProjectWindow>("ProjectWindow");
    ASSERT_NE(explorer, nullptr);
    ASSERT_EQ(explorer->listView()->topLevelItemCount(), 1);
    // The row's text is built from the file name without its ending and the number of projects, so
    // Sum.hzp with one project reads 'Sum' (1 project).
    EXPECT_EQ(explorer->listView()->topLevelItem(0)->text(0),
        QStringLiteral("Solution 'Sum' (1 project)"));
    ASSERT_NE(explorer->activeProject(), nullptr);

    // The explorer's Add To Favorites reaches the Favorites window.
    auto* favorites = window<FavoritesWindow>("favoritesWindow");
    ASSERT_NE(favorites, nullptr);
    // addToFavorites() takes no argument and works on the current row, so the row has to be chosen
    // first.
    explorer->listView()->setCurrentItem(explorer->listView()->topLevelItem(0));
    explorer->addToFavorites();
    ASSERT_EQ(favorites->links().size(), 1);
    // The link carries the file name and not the longer text of the explorer's row.
    EXPECT_EQ(favorites->links().at(0)->text(), QStringLiteral("Sum.hzp"));

    ASSERT_TRUE(main->closeSolution());
    // Closing removes the solution's row and also clears the active project, so the explorer keeps
    // nothing of the closed solution.
    EXPECT_EQ(explorer->listView()->topLevelItemCount(), 0);
    EXPECT_EQ(explorer->activeProject(), nullptr);
}

TEST_F(ToolWindowWiring, ACodeEditorsCutsAndCopiesLandInTheClipboardRingAndComeBack)
{
    VindleWindow* main = start();
    ASSERT_NE(main, nullptr);
    auto* ring = window<ClipboardRingWindow>("clipboardRingWindow");
    ASSERT_NE(ring, nullptr);
    // Emptied so that allText() holds only the fragments of this test.
    ring->clearRing();

    auto* editor = new CodeDocument(main);
    editor->setText(QStringLiteral("alpha"));
    // The editor becomes one of the main window's documents before the first copy, as the link to
    // the ring is made for those documents.
    main->addWindow(editor);
    editor->selectAll();
    editor->copy();
    EXPECT_EQ(ring->allText(), QStringLiteral("alpha"));
    editor->setText(QStringLiteral("beta"));
    editor->selectAll();
    editor->cut();
    // Fragments are joined oldest first with nothing between them, so "alpha" and "beta" read
    // "alphabeta". The cut has added to the ring and not replaced the copy.
    EXPECT_EQ(ring->allText(), QStringLiteral("alphabeta"));
    // A fragment pasted from the ring goes into the active editor.
    emit ring->pasteText(QStringLiteral("gamma"));
    // The cut left the editor empty, so the pasted fragment is its whole text.
    EXPECT_EQ(editor->text(), QStringLiteral("gamma"));

    // Adding the document refreshed the windows list.
    auto* list = window<WindowsWindow>("windowsWindow");
    ASSERT_NE(list, nullptr);
    // One open document gives one row at the top level.
    EXPECT_EQ(list->listView()->topLevelItemCount(), 1);
}

TEST_F(ToolWindowWiring, FindAllListsItsMatchesInANewOutputPane)
{
    ASSERT_NE(start(), nullptr);
    auto* find = window<FindWindow>("FindWindow");
    auto* output = window<OutputWindow>("OutputWindow");
    ASSERT_NE(find, nullptr);
    ASSERT_NE(output, nullptr);
    find->findBox()->setText(QStringLiteral("total"));
    find->setMode(FindWindow::FindInFilesMode);
    find->lookInBox()->setCurrentIndex(FindWindow::SingleFolder);
    // Setting the index from code does not send the combo box's activated() signal for a user's
    // choice, so the handler is called by name. Caller and window share a thread, so it has
    // finished before the folder is filled in.
    QMetaObject::invokeMethod(find, "lookInChanged");
    find->folderBox()->setEditText(work.path());
    // Limits the search of the work directory to assembler files, so the solution file beside
    // sum.s is not searched.
    find->fileTypesBox()->setEditText(QStringLiteral("*.s"));
    // The names are taken beforehand because the start-up already made some panes; the test is
    // about exactly one more, at the end of the list.
    const QStringList before = output->paneNames();
    find->runFindAll(false);

    ASSERT_NE(find->resultLog(), nullptr);
    // The search is over when runFindAll() returns, and its pane has been brought to the front.
    EXPECT_EQ(output->visiblePane(), find->resultLog());
    const QStringList after = output->paneNames();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_TRUE(after.last().startsWith(QStringLiteral("Find all 'total'")))
        << after.last().toStdString();
}

TEST_F(ToolWindowWiring, TheHelpSystemDocksItsWindowsAndAnswersTheMainWindow)
{
    // The installation's help, a copy of the fixture pages.
    const QString source = QStringLiteral(ORV_SOURCE_DIR "/ide/toolwindows/help/tests/data/html");
    const QString html = install.path() + QStringLiteral("/html");
    QDir().mkpath(html);
    // Lists only the files directly in the fixture directory, without subdirectories. The iterator
    // stands before the first entry until next() is called, so that call must precede the use of
    // filePath(). The copy is made before start(), which sets up the help from it.
    for (QDirIterator it(source, QDir::Files); it.hasNext();) {
        it.next();
        QFile::copy(it.filePath(), html + QLatin1Char('/') + it.fileName());
    }
    VindleWindow* main = start();
    ASSERT_NE(main, nullptr);
    for (const char* name : { "HelpContentsWindow", "HelpIndexWindow", "HelpSearchWindow" }) {
        auto* pane = window<QWidget>(name);
        ASSERT_NE(pane, nullptr) << name;
        EXPECT_GE(main->dockSiteAt(VindleWindow::TopRight)->tabGroup()->indexOf(pane), 0) << name;
    }
    ASSERT_NE(findGuiObject(QStringLiteral("HelpSystem")), nullptr);
    HelpService* help = ShellServices::help();
    ASSERT_NE(help, nullptr);
    const QString first = help->firstTopicUrl();
    EXPECT_TRUE(first.startsWith(html)) << first.toStdString();
    // The URL may end in an anchor, which is not part of the file name. section() keeps what
    // stands before the first '#', or the whole text if there is none.
    EXPECT_TRUE(QFileInfo::exists(first.section(QLatin1Char('#'), 0, 0))) << first.toStdString();
    EXPECT_TRUE(QFileInfo::exists(html + QStringLiteral("/contents.bin")));

    // The tip window takes over today's tip: shown, and the day kept.
    auto* tips = window<TipOfTheDay>("TipOfTheDayWindow");
    ASSERT_NE(tips, nullptr);
    // The settings were emptied, so there is no stored date and the first tip is shown.
    EXPECT_EQ(tips->tipIndex(), 0);
    EXPECT_TRUE(tips->isVisible());
    EXPECT_EQ(EnvironmentSettings::current()->tipOfTheDayDate->value(),
        QDate::currentDate().toString(Qt::ISODate));
    EXPECT_TRUE(questions.isEmpty()) << qPrintable(questions.join('\n'));
}

TEST_F(ToolWindowWiring, TheSourceNavigatorReportsToTheOutputWindowAndFollowsTheActiveProject)
{
    VindleWindow* main = start({ QStringLiteral("orvane"), work.filePath("Sum.hzp") });
    ASSERT_NE(main, nullptr);
    auto* navigator = window<SourceBrowserWindow>("SourceNavigator");
    ASSERT_NE(navigator, nullptr);
    EXPECT_EQ(main->sessionObject(QStringLiteral("SourceNavigatorWindow")),
        static_cast<SessionObject*>(navigator));
    // Editors reach the navigator through EditorNeighbours, so it must hold the very window that
    // the start-up made.
    EXPECT_EQ(EditorNeighbours::sourceNavigator(), navigator);
    auto* output = window<OutputWindow>("OutputWindow");
    EXPECT_TRUE(output->paneNames().contains(QStringLiteral("Source &Navigator")))
        << output->paneNames().join(',').toStdString();

    // Showing the navigator has it parse the active project, and the parse is complete when show()
    // returns.
    navigator->show();
    ASSERT_TRUE(navigator->isParsed());
    navigator->hide();
    auto* explorer = window<ProjectWindow>("ProjectWindow");
    // An empty name leaves no active project. The navigator drops its parse although it is hidden
    // at this moment.
    explorer->setActiveProject(QString());
    EXPECT_FALSE(navigator->isParsed());
}

TEST_F(ToolWindowWiring, TheRunCommandRunsTheFocusedEditorsScriptAndTheTargetsFindTheirScripts)
{
    VindleWindow* main = start();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(targetScriptHost(), nullptr);
    EXPECT_NE(targetScriptHost()->projectProperty(QStringLiteral("target_reset_script")), nullptr);

    auto* editor = new CodeDocument(main);
    editor->setText(QStringLiteral("throw new Error('ran');"));
    main->addWindow(editor);
    main->activateWindow();
    // The run command takes the script of the focused editor, and focus counts only in an active
    // window, so the test waits for the activation before setting it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    editor->setFocus();
    questions.clear();
    Actions::instance()->javaScriptRunScript->activate();
    // The text "ran" occurs only in the editor's script, so this box proves which text was run.
    EXPECT_EQ(questions, QStringList { "Script Runtime Error: ran" });
}

// A provider that is always logged in: the solution is controlled, sum.s is controlled,
// checked out and different, anything else is not controlled.
struct CheckedOutSumProvider : SourceCodeControlSystemInterface {
    void saveSession(QDomDocument&, QDomElement&) override { }
    void loadSession(const QDomDocument&, const QDomElement&) override { }
    void login() override { }
    void logout() override { }
    bool isLoggedIn() const override { return true; }
    bool isCheckOutSupported() const override { return true; }
    void beginStatusUpdate() override { }
    void endStatusUpdate() override { }
    // For sum.s this sets checkedOut and different and returns true. The solution returns true
    // with both false, which means controlled and up to date. A project row returns false. The
    // text is filled in for all of them, so only the result tells whether the element is
    // controlled.
    bool status(ProjectElement* file, QString& text, bool& checkedOut, bool& different,
        bool& oldVersion) override
    {
        text = QStringLiteral("$/Sum/") + file->name();
        checkedOut = different = file->name() == QStringLiteral("sum.s");
        oldVersion = false;
        return checkedOut || file->kind() == ProjectElement::Solution;
    }
    void add(ProjectElement*, const QString&) override { }
    void remove(ProjectElement*) override { }
    void getLatest(ProjectElement*) override { }
    QString getTemporary(ProjectElement*) override { return {}; }
    void checkOut(ProjectElement*, const QString&, bool) override { }
    void undoCheckOut(ProjectElement*, bool) override { }
    void checkIn(ProjectElement*, const QString&) override { }
};

// Walks the tree from the top, each row before its children, and returns the first of the kind, or
// null if there is none. The cast is unchecked and relies on the explorer holding only ProjectItem
// rows.
ProjectItem* rowOfKind(ProjectWindow* explorer, int kind)
{
    for (QTreeWidgetItemIterator it(explorer->listView()); *it; ++it) {
        auto* row = static_cast<ProjectItem*>(*it);
        if (row->kind == kind)
            return row;
    }
    return nullptr;
}

TEST_F(ToolWindowWiring, TheSourceControlStatusWindowAndCommandsFollowTheExplorersCurrentRow)
{
    VindleWindow* main = start({ QStringLiteral("orvane"), work.filePath("Sum.hzp") });
    ASSERT_NE(main, nullptr);
    auto* explorer = window<ProjectWindow>("ProjectWindow");
    auto* status = window<SCShowStatusWindow>("SCStatusWindow");
    ASSERT_NE(explorer, nullptr);
    ASSERT_NE(status, nullptr);
    registerSourceControlProvider(QStringLiteral("CVS"), [] { return new CheckedOutSumProvider; });
    EnvironmentSettings::current()->sourceControlProvider->setValue(QStringLiteral("CVS"));
    // A changed setting may take effect only later from the event loop, so the provider is created
    // here if it does not exist yet; the test needs it at once.
    if (!sourceControlProvider())
        createSourceControlProvider();
    ASSERT_NE(sourceControlProvider(), nullptr);

    ProjectItem* solution = explorer->getTopProjectItem();
    ProjectItem* file = rowOfKind(explorer, ProjectItem::FileKind);
    ProjectItem* project = rowOfKind(explorer, ProjectItem::ProjectKind);
    ASSERT_NE(file, nullptr);
    ASSERT_NE(project, nullptr);
    explorer->listView()->setCurrentItem(file);
    status->show();
    // The sweep reads every row's state and sends the visible status window to rebuild.
    explorer->refreshSourceControlStatus();
    VindleListView* rows = status->listView();
    // The current row is the file, so the window lists just that one element.
    ASSERT_EQ(rows->topLevelItemCount(), 1);
    EXPECT_EQ(rows->topLevelItem(0)->text(0), file->element->filePath().toString());
    EXPECT_EQ(rows->topLevelItem(0)->text(1), QStringLiteral("checked out"));
    EXPECT_TRUE(status->button(5)->isEnabled()); // Check In
    EXPECT_FALSE(status->button(0)->isEnabled()); // Add

    Actions* a = Actions::instance();
    // The expected commands follow from what status() reports. The project is not controlled, so
    // everything is off. The file is checked out and different: it can be checked in, undone and
    // compared, but not checked out again. The solution is controlled but not checked out, so only
    // remove, check out and history remain. It must stay the last entry, because the check after
    // the loop needs its row to be current.
    const struct {
        ProjectItem* row;
        bool add, remove, getLatest, checkOut, checkIn, undo, diffs, history;
    } cases[] = {
        { project, false, false, false, false, false, false, false, false },
        { file, false, true, true, false, true, true, true, true },
        // Up to date: nothing to get, nothing to compare.
        { solution, false, true, false, true, false, false, false, true },
    };
    for (const auto& c : cases) {
        // Changing the current row updates the commands directly; the loop does not run the event
        // loop before it reads them.
        explorer->listView()->setCurrentItem(c.row);
        const QString row = c.row->text(0);
        EXPECT_EQ(a->sourceControlAddToSourceControl->isEnabled(), c.add) << qPrintable(row);
        EXPECT_EQ(a->sourceControlRemoveFromSourceControl->isEnabled(), c.remove)
            << qPrintable(row);
        EXPECT_EQ(a->sourceControlGetLatest->isEnabled(), c.getLatest) << qPrintable(row);
        EXPECT_EQ(a->sourceControlCheckOut->isEnabled(), c.checkOut) << qPrintable(row);
        EXPECT_EQ(a->sourceControlCheckIn->isEnabled(), c.checkIn) << qPrintable(row);
        EXPECT_EQ(a->sourceControlUndoCheckOut->isEnabled(), c.undo) << qPrintable(row);
        EXPECT_EQ(a->sourceControlShowDiffs->isEnabled(), c.diffs) << qPrintable(row);
        EXPECT_EQ(a->sourceControlShowHistory->isEnabled(), c.history) << qPrintable(row);
    }

    // From the solution's row the window lists the solution and its file.
    status->invalidate();
    ASSERT_EQ(rows->topLevelItemCount(), 2);
    // The solution is controlled but not checked out, so its state column is empty.
    EXPECT_EQ(rows->topLevelItem(0)->text(1), QString());
    EXPECT_EQ(rows->topLevelItem(1)->text(1), QStringLiteral("checked out"));

    destroySourceControlProvider();
    // Takes back the stored provider name, so that the choice made here does not last beyond the
    // test.
    EnvironmentSettings::current()->sourceControlProvider->remove();
    EXPECT_TRUE(questions.isEmpty()) << qPrintable(questions.join('\n'));
}

} // namespace

namespace {

// A target that only answers whether it is connected: enough for its script class.
struct ScriptOnlyTarget : TargetInterface {
    ScriptOnlyTarget()
        : TargetInterface(0, nullptr, "Scripted")
    {
    }
    void connect() override { }
    void disconnect() override { }
    // Connected from the start, so the test need not call connect().
    bool isConnected() const override { return true; }
    // There is no memory behind this target, so a script may ask for the target class but must not
    // read or write through it.
    TargetMemoryInterface* programMemoryInterface() override { return nullptr; }
    TargetMemoryInterface* dataMemoryInterface() override { return nullptr; }
    bool reset(bool) override { return true; }
    void go() override { }
    void start(uint32_t, bool) override { }
    void step() override { }
    bool waitForStop(int, int, int) override { return true; }
};

// A main window that debugs: its connected target is the one above, or none.
struct DebuggingWindow : VindleWindow, DebuggerMainWindow {
    // Returns the field as it is now, so a test can attach or detach a target while the IDE runs.
    TargetInterface* targetInterface() override { return target; }
    TargetInterface* target = nullptr;
};

} // namespace

TEST_F(ToolWindowWiring, ScriptsSeeTheConnectedTargetsClass)
{
    ScriptOnlyTarget target;
    DebuggingWindow* made = nullptr;
    // Has to be set before start(), which asks it for the main window. It refers to locals of this
    // test and is withdrawn straight after the start.
    ShellServices::setMainWindowFactory([&]() -> VindleWindow* {
        made = new DebuggingWindow;
        return made;
    });
    VindleWindow* main = start();
    ShellServices::setMainWindowFactory({});
    ASSERT_NE(main, nullptr);
    // Makes sure that the IDE runs with the window made here; otherwise setting its target below
    // would have no effect.
    ASSERT_EQ(main, made);
    // In JavaScript, typeof on an unknown name gives 'undefined' and raises no error. The script
    // therefore fails only through its own throw, when the class is absent.
    const QString probe = QStringLiteral(
        "if (typeof TargetInterface != 'object') throw new Error('no target class');");
    questions.clear();
    EXPECT_FALSE(ScriptSystem::instance()->run(probe, false));
    // The same script now succeeds without a new start, so the target is looked up again for a
    // later run.
    made->target = &target;
    EXPECT_TRUE(ScriptSystem::instance()->run(probe, false));
    // The target is a local and goes when this test body ends, but the window lives on until the
    // fixture destroys the start-up. It must not keep the pointer until then.
    made->target = nullptr;
}
