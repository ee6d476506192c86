// The Threads window while the example is debugged, as a user meets it: a "threads.js" in
// the project reports a thread whose registers are no register set, and a double click on
// its row says in the status bar why it cannot be located.

#include "JourneySupport.h"

#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "ide/debugwindows/ThreadsWindow.h"
#include "ide/widgets/VindleListView.h"
#include "ide/widgets/VindleStatusBar.h"

namespace {

using ThreadsJourney = Journey;

TEST_F(ThreadsJourney, AThreadRowThatCannotBeLocatedSaysWhyInTheStatusBar)
{
    ASSERT_NE(start(), nullptr);
    const QString script = work.filePath(QStringLiteral("threads.js"));
    {
        // The inner block ends the QFile's life, which writes its text out and closes it before
        // the project is handed the path.
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The array holds 15 values, 1 to 15, one short of the 16 that the status text below
        // speaks of; a sixteenth would take away the case under test.
        file.write("function update() {\n"
                   "  Threads.clear();\n"
                   "  Threads.newqueue(\"ready\");\n"
                   "  Threads.add(\"short\", 3, \"ready\", [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, "
                   "13, 14, 15]);\n"
                   "}\n");
    }
    ProjectElement* project = ProjectSystem::findProject(theProjectSystem->root(), "Sum");
    ASSERT_NE(project, nullptr);
    ASSERT_NE(theProjectSystem->addFileByFilter(project, script), nullptr);

    // A fatal assertion inside a helper leaves only that helper, so the macro is what ends the
    // test when the build or the connection fails.
    ASSERT_NO_FATAL_FAILURE(buildWithF7());
    ASSERT_NO_FATAL_FAILURE(connectSimulator());
    pressEnabled("DebugStartActive", QKeySequence(Qt::Key_F5));
    ASSERT_TRUE(waitState(VindleWindow::Stopped, 30000)) << otherQuestions.join('\n').toStdString();

    VindleAction* show = command("ShowThreadsWindow");
    ASSERT_NE(show, nullptr);
    ASSERT_TRUE(show->isEnabled());
    show->trigger();
    auto* threads = qobject_cast<ThreadsWindow*>(findGuiObject(QStringLiteral("ThreadsWindow")));
    ASSERT_NE(threads, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return threads->isVisible(); }));
    VindleListView* list = threads->threadList();
    // The search also goes below the top level, so the row is found wherever the list nests it.
    const QList<QTreeWidgetItem*> rows
        = list->findItems(QStringLiteral("short"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(rows.size(), 1);
    // visualItemRect answers in viewport coordinates, so the row is scrolled into view first;
    // otherwise its centre could lie outside the viewport that gets the clicks.
    list->scrollToItem(rows.first());
    const QPoint at = list->visualItemRect(rows.first()).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    // The text is read right after the double click, without a wait, so it has to be set while the
    // click is handled.
    const QString said = main->vindleStatusBar()->lastText();
    EXPECT_TRUE(said.startsWith(QStringLiteral("Cannot locate thread short: ")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("16 register values"))) << said.toStdString();

    // Waiting for Idle keeps a live debug session from reaching the fixture's tear-down.
    pressEnabled("DebugStop", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    ASSERT_TRUE(waitState(VindleWindow::Idle));
}

} // namespace
