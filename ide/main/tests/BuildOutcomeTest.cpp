// What the build log and the status bar say of a build started by its key on the main window
// as start-up builds it: a failed step is counted as failed in every group around it, a
// placement that stops the link fails the build, an option edited by hand between two
// sessions is rebuilt, and so is an executable whose record of options is no regular file
// or whose set of files changed.
#include "core/GlobalMacros.h"
#include "core/ProjectSystem.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/main/StartUp.h"
#include "ide/main/VindleApplication.h"
#include "ide/main/tests/ProgramInstallation.h"
#include "ide/main/tests/ProgramWindows.h"
#include "ide/project/ProjectItem.h"
#include "ide/project/ProjectWindow.h"
#include "ide/services/ShellServices.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/shell/VindleWindow.h"
#include "ide/shell/tests/ShellTestSupport.h"
#include "ide/toolwindows/BuildLog.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleStatusBar.h"
#include "ide/widgets/VindleToolBar.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <sys/stat.h>

namespace {

class BuildOutcome : public ::testing::Test {
protected:
    void SetUp() override
    {
        using namespace programinstallation;
        emptySettingsHome();
        QDir(install.path()).mkpath(QStringLiteral("html"));
        copyInto(install.path(), QStringLiteral(ORV_BIN_DIR "/vindle.xml"),
            QStringLiteral("bin/vindle.xml"));
        linkBuildTree(install.path(), { "bin/has", "bin/ostrel", "lib", "include" });
        copyDeviceFiles(install.path());
        copyInto(install.path(), QStringLiteral(ORV_BUILD_DIR "/targets/defaultTargets.xml"),
            QStringLiteral("targets/targets.xml"));
        copyExample(work.path());
        setShellAnswer([](const ShellQuestion& question) { return question.buttons.first(); });
        setModalDialogRunner([](QDialog*) { return int(QDialog::Rejected); });
        VindleCodeEdit::defineEditorSettings();
        windows.emplace();
    }
    void TearDown() override
    {
        startUp.reset();
        windows.reset();
        setShellAnswer({});
        setModalDialogRunner({});
        static_cast<VindleApplication*>(qApp)->setMessageReceiver({});
    }

    // The program started on the example, as a user starts it; a second call is the next
    // session.
    VindleWindow* start()
    {
        startUp.reset();
        startUp = std::make_unique<StartUp>(
            QStringList { QStringLiteral("orvane"), work.filePath(QStringLiteral("Sum.hzp")) },
            install.path());
        main = startUp->run(static_cast<VindleApplication*>(qApp));
        if (main) {
            globalMacroTable.setMacro(QStringLiteral("VindleDir"), install.path());
            main->resize(2400, 1000);
            main->show();
            QApplication::setActiveWindow(main);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(main));
        }
        return main;
    }

    static BuildLog* log()
    {
        return qobject_cast<BuildLog*>(findGuiObject(QStringLiteral("BuildLog")));
    }
    // F7, and the last line of the log once the build has ended.
    QString buildByKey()
    {
        QTest::keyClick(main, Qt::Key_F7);
        const bool ended = QTest::qWaitFor(
            [this] {
                BuildLog* l = log();
                return main->ideState() == VindleWindow::Idle && l && !l->items().empty()
                    && l->items().back()->messageText().startsWith(QLatin1String("Build "));
            },
            20000);
        return ended ? log()->items().back()->messageText() : QStringLiteral("(no end)");
    }
    static std::string logText()
    {
        QStringList lines;
        if (BuildLog* l = log())
            for (BuildLogItem* item : l->items())
                lines.append(item->messageText());
        return lines.join(u'\n').toStdString();
    }
    static BuildLogItem* row(const QString& start)
    {
        if (BuildLog* l = log())
            for (BuildLogItem* item : l->items())
                if (item->messageText().startsWith(start))
                    return item;
        return nullptr;
    }
    // The example's solution file with settings added to its project, as a user edits it.
    void addProjectSettings(const QByteArray& attributes)
    {
        QFile file(work.filePath(QStringLiteral("Sum.hzp")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        file.close();
        const QByteArray type = "project_type=\"Executable\"";
        ASSERT_TRUE(text.contains(type));
        text.replace(type, type + ' ' + attributes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    void writeWorkFile(const char* name, const QByteArray& bytes)
    {
        QFile file(work.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // The example with a second source, extra.s, whose word 0x1234 the executable holds
    // while the file is in the build; settings go to the file's entry.
    void addExtraFile(const QByteArray& settings)
    {
        writeWorkFile("extra.s", "        .code\n        .keep\n        .dw 0x1234\n");
        if (original.isEmpty()) {
            QFile solution(work.filePath(QStringLiteral("Sum.hzp")));
            ASSERT_TRUE(solution.open(QIODevice::ReadOnly));
            original = solution.readAll();
        }
        const QByteArray file = "<file Name=\"sum.s\" file_name=\"sum.s\"/>";
        ASSERT_TRUE(original.contains(file));
        QByteArray text = original;
        text.replace(file,
            file + "\n    <file Name=\"extra.s\" file_name=\"extra.s\">" + settings + "</file>");
        writeWorkFile("Sum.hzp", text);
    }
    bool executableHoldsTheWord() const
    {
        QFile executable(work.filePath(QStringLiteral("Debug/Sum.hzx")));
        return executable.open(QIODevice::ReadOnly)
            && executable.readAll().contains(QByteArray("\x34\x12", 2));
    }
    // Every group from the row up to the top counts the error, and none shows success.
    static void expectCountedUpToTheTop(BuildLogItem* item)
    {
        for (auto* group = static_cast<BuildLogItem*>(item->parent()); group;
             group = static_cast<BuildLogItem*>(group->parent())) {
            EXPECT_GE(group->errors, 1) << group->messageText().toStdString();
            EXPECT_TRUE(group->text(0).contains(QStringLiteral(" error")))
                << group->text(0).toStdString();
        }
    }

    QTemporaryDir install;
    QTemporaryDir work;
    std::optional<programinstallation::ProgramWindows> windows;
    std::unique_ptr<StartUp> startUp;
    VindleWindow* main = nullptr;
    QByteArray original;
};

} // namespace

// The linker names an undefined symbol with its own name and, without debug information,
// with no severity word and no place: the line is an error of the step all the same,
// counted in its group, the groups around it and the status bar. With debug information
// it names the place, and F4 goes to the call that names the symbol.
TEST_F(BuildOutcome, AnUndefinedSymbolIsAnErrorOfTheLinkEverywhereItIsCounted)
{
    QFile source(work.filePath(QStringLiteral("sum.s")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray text = source.readAll();
    source.close();
    const QByteArray entry = "main::\n";
    ASSERT_TRUE(text.contains(entry));
    text.replace(entry, entry + "        call #nothere\n");
    writeWorkFile("sum.s", text);
    const int callLine = int(text.left(text.indexOf("call #nothere")).count('\n')) + 1;

    ASSERT_NE(start(), nullptr);
    for (const bool release : { true, false }) {
        SCOPED_TRACE(release ? "Release" : "Debug");
        auto* box
            = qobject_cast<QComboBox*>(findGuiObject(QStringLiteral("BuildConfigurationComboBox")));
        ASSERT_NE(box, nullptr);
        // The user steps the box from Debug to Release and back with the arrow keys.
        QTest::keyClick(box, release ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(main->buildConfiguration(),
            release ? QStringLiteral("Release") : QStringLiteral("Debug"));

        EXPECT_EQ(buildByKey(), QStringLiteral("Build failed")) << logText();
        BuildLogItem* undefined = row(QStringLiteral("undefined symbol 'nothere'"));
        ASSERT_NE(undefined, nullptr) << logText();
        EXPECT_EQ(undefined->diagnostic.severity, DiagnosticData::Error);
        expectCountedUpToTheTop(undefined);
        BuildLogItem* link = row(QStringLiteral("Linking Sum.hzx"));
        ASSERT_NE(link, nullptr) << logText();
        EXPECT_GE(link->errors, 1) << logText();
        EXPECT_EQ(main->buildErrorCounts()[0], link->errors);
        EXPECT_EQ(main->buildStatusPaneLabel()->text(0), QStringLiteral(" %1 ").arg(link->errors));
    }

    QTest::keyClick(main, Qt::Key_F4);
    auto* editor = qobject_cast<VindleCodeEdit*>(main->activeCodeEdit(false));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(QFileInfo(editor->path().toString()).fileName(), QStringLiteral("sum.s"));
    EXPECT_EQ(editor->caret().line + 1, callLine);
}

// A step that fails and writes nothing the log counts is one error all the same, named by
// the tool and how it ended.
TEST_F(BuildOutcome, AToolThatFailsSilentlyCountsOneErrorNamingIt)
{
    addProjectSettings("linker_post_build_command=\"/bin/false\"");
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(buildByKey(), QStringLiteral("Build failed")) << logText();
    BuildLogItem* failed = row(QStringLiteral("false ended with exit status 1"));
    ASSERT_NE(failed, nullptr) << logText();
    expectCountedUpToTheTop(failed);
    EXPECT_EQ(main->buildErrorCounts()[0], 1);
}

// A memory map the parser refuses stops the link: the build fails with the parser's reason
// counted, and the executable of the session before is gone, so that Build and Debug cannot
// download it as this build's.
TEST_F(BuildOutcome, AMemoryMapThatCannotBeLoadedFailsTheBuildAndTheOldExecutableGoes)
{
    ASSERT_NE(start(), nullptr);
    ASSERT_EQ(buildByKey(), QStringLiteral("Build complete")) << logText();
    ASSERT_TRUE(QFileInfo::exists(work.filePath(QStringLiteral("Debug/Sum.hzx"))));
    startUp.reset();

    writeWorkFile("mm.xml", "<?xml version=\"1.0\"?>\n<Root name=\"Board\"/>\n");
    addProjectSettings("linker_memory_map_file=\"mm.xml\"");
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(buildByKey(), QStringLiteral("Build failed")) << logText();
    BuildLogItem* cannot = row(QStringLiteral("Cannot load memory map file: "));
    ASSERT_NE(cannot, nullptr) << logText();
    EXPECT_TRUE(cannot->messageText().endsWith(QStringLiteral("(bad tagName on line 1)")))
        << cannot->messageText().toStdString();
    EXPECT_EQ(main->buildErrorCounts()[0], 1);
    EXPECT_FALSE(QFileInfo::exists(work.filePath(QStringLiteral("Debug/Sum.hzx"))));
}

// An option the user adds to the solution file between two sessions relinks at the next
// F7, once.
TEST_F(BuildOutcome, AnOptionEditedBetweenTwoSessionsIsRebuilt)
{
    ASSERT_NE(start(), nullptr);
    ASSERT_EQ(buildByKey(), QStringLiteral("Build complete")) << logText();
    startUp.reset();

    addProjectSettings("optimize_peepholes=\"No\"");
    ASSERT_NE(start(), nullptr);
    EXPECT_TRUE(buildByKey().startsWith(QStringLiteral("Build complete"))) << logText();
    EXPECT_NE(row(QStringLiteral("Linking Sum.hzx")), nullptr) << logText();
    EXPECT_EQ(row(QStringLiteral("Assembling sum.s")), nullptr) << logText();
    EXPECT_EQ(buildByKey(), QStringLiteral("Build up to date")) << logText();
}

// The record beside the executable came with the folder and may be a FIFO or a link to a
// device that never ends: F7 neither waits on it nor reads it, says so by name in the log,
// and links again.
TEST_F(BuildOutcome, ARecordThatIsNoRegularFileNeitherHoldsTheWindowNorCounts)
{
    struct Case {
        const char* what;
        bool (*make)(const QString& path);
    } cases[] = {
        { "a FIFO",
            [](const QString& path) { return ::mkfifo(QFile::encodeName(path), 0600) == 0; } },
        { "a link to a device of zeros",
            [](const QString& path) { return QFile::link(QStringLiteral("/dev/zero"), path); } },
    };
    const QString record = work.filePath(QStringLiteral("Debug/Sum.hzx.options"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(start(), nullptr);
        ASSERT_TRUE(buildByKey().startsWith(QStringLiteral("Build "))) << logText();
        startUp.reset();

        QFile::remove(record);
        ASSERT_TRUE(c.make(record));
        ASSERT_NE(start(), nullptr);
        EXPECT_TRUE(buildByKey().startsWith(QStringLiteral("Build complete"))) << logText();
        BuildLogItem* refused = row(QStringLiteral("Cannot read "));
        ASSERT_NE(refused, nullptr) << logText();
        EXPECT_TRUE(refused->messageText().endsWith(
            QStringLiteral("Sum.hzx.options: it is not a regular file")))
            << refused->messageText().toStdString();
        EXPECT_NE(row(QStringLiteral("Linking Sum.hzx")), nullptr) << logText();
        startUp.reset();
    }
}

// A file taken out of the build between two sessions changes no change time, yet the
// executable of the session before still holds it: F7 links again, once.
TEST_F(BuildOutcome, AFileExcludedBetweenTwoSessionsRelinks)
{
    addExtraFile({});
    ASSERT_NE(start(), nullptr);
    ASSERT_EQ(buildByKey(), QStringLiteral("Build complete")) << logText();
    ASSERT_TRUE(executableHoldsTheWord());
    startUp.reset();

    addExtraFile("<configuration Name=\"Common\" build_exclude_from_build=\"Yes\"/>");
    ASSERT_NE(start(), nullptr);
    EXPECT_TRUE(buildByKey().startsWith(QStringLiteral("Build complete"))) << logText();
    EXPECT_NE(row(QStringLiteral("Linking Sum.hzx")), nullptr) << logText();
    EXPECT_FALSE(executableHoldsTheWord());
    EXPECT_EQ(buildByKey(), QStringLiteral("Build up to date")) << logText();
}

// Exclude From Build, chosen on the file's menu in the Project Explorer, takes the file
// out of the next F7's link; choosing it again puts the file back.
TEST_F(BuildOutcome, ExcludeFromBuildOnTheExplorerRelinksAtTheNextBuild)
{
    addExtraFile({});
    ASSERT_NE(start(), nullptr);
    ASSERT_EQ(buildByKey(), QStringLiteral("Build complete")) << logText();
    ASSERT_TRUE(executableHoldsTheWord());

    auto* explorer = main->findChild<ProjectWindow*>();
    ASSERT_NE(explorer, nullptr);
    QTreeWidget* list = explorer->listView();
    if (auto* show = main->findChild<QAction*>(QStringLiteral("ShowProjectExplorer"));
        show && !list->isVisible())
        show->trigger();
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, 10000));
    for (const bool excluded : { true, false }) {
        SCOPED_TRACE(excluded ? "excluded" : "put back");
        list->expandAll();
        QTreeWidgetItem* extra = nullptr;
        for (QTreeWidgetItemIterator it(list); *it && !extra; ++it)
            if ((*it)->text(0).startsWith(QLatin1String("extra.s")))
                extra = *it;
        ASSERT_NE(extra, nullptr);
        list->scrollToItem(extra);
        const QPoint at = list->visualItemRect(extra).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        bool chosen = false;
        QTimer::singleShot(0, [&chosen] {
            QWidget* popup = QApplication::activePopupWidget();
            if (!popup)
                return;
            for (QAction* action : popup->actions())
                if (action->text().remove(u'&') == QLatin1String("Exclude From Build")) {
                    popup->close();
                    action->trigger();
                    chosen = true;
                    return;
                }
            popup->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event);
        ASSERT_TRUE(chosen) << "the file's menu offers Exclude From Build";
        // The menu has closed and the main window is the active one again, as on a desktop.
        QApplication::setActiveWindow(main);

        EXPECT_TRUE(buildByKey().startsWith(QStringLiteral("Build complete"))) << logText();
        EXPECT_NE(row(QStringLiteral("Linking Sum.hzx")), nullptr) << logText();
        EXPECT_EQ(executableHoldsTheWord(), !excluded) << logText();
    }
}

// The status bar tells of the last build: a build that failed with an error of no place is
// not followed by "No more errors", and the solution opened again afterwards (File > Recent
// Projects) does not make it "Built OK".
TEST_F(BuildOutcome, TheStatusBarKeepsTellingOfTheLastFailedBuild)
{
    addProjectSettings("linker_post_build_command=\"/bin/false\"");
    ASSERT_NE(start(), nullptr);
    ASSERT_EQ(buildByKey(), QStringLiteral("Build failed")) << logText();
    QCoreApplication::processEvents();
    const QString noMore = QStringLiteral("No more errors");
    EXPECT_NE(main->vindleStatusBar()->lastText(), noMore);
    EXPECT_NE(main->vindleStatusBar()->currentMessage(), noMore);
    const QString failedPane = main->buildStatusPaneLabel()->text(0);
    EXPECT_EQ(failedPane, QStringLiteral(" 1 "));

    auto* recent = main->findChild<QMenu*>(QStringLiteral("RecentProjectsMenu"));
    ASSERT_NE(recent, nullptr);
    emit recent->aboutToShow();
    ASSERT_FALSE(recent->actions().isEmpty());
    QAction* first = recent->actions().first();
    ASSERT_TRUE(first->isEnabled()) << first->text().toStdString();
    first->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] {
        return main->ideState() == VindleWindow::Idle && theProjectSystem
            && theProjectSystem->hasSolution();
    }));
    QCoreApplication::processEvents();
    EXPECT_NE(main->buildStatusPaneLabel()->text(0), QStringLiteral(" Built OK "));
}
