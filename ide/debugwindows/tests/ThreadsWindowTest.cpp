// The threads window on the example stopped on the simulator, with a "threads.js" in the
// active project that reports queues and threads.

#include "StoppedExample.h"

#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "ide/debugwindows/ThreadsWindow.h"
#include "ide/services/ActiveProjectServices.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindlePopupMenu.h"
#include "target/interfaces/TargetRegisterInterface.h"
#include "testsupport/DeadWire.h"

#include <QAction>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Plays the explorer for the code that looks up the active project. It is a widget so that it can
// be registered as a GUI object, and it implements the service so that the threads window can get
// the project from it. The project is null until start() sets it, and a test may set it back to
// null to take the project away.
struct ProjectWindowDouble : QWidget, ActiveProjectServices {
    ProjectElement* activeProject() const override { return project; }
    ProjectElement* project = nullptr;
};

// Sixteen register values for a thread: R0 (the program counter) first.
const char* const sixteen = "[0x1100, 0x0a00, 0, 0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0x0f0f]";

// Puts a threads window beside the stopped example. The constructor registers the explorer double;
// start() then stops the program, writes "threads.js", adds it to the project and registers the
// window. After that a test drives the window by invalidate(), reload(), its menu or the main
// window's own notifications, and reads the rows back.
class ThreadsWindowTest : public StoppedExample {
protected:
    ThreadsWindowTest()
    {
        // The name is set first because the registration below passes none of its own.
        explorer.setObjectName(QStringLiteral("ProjectWindow"));
        registerGuiObject(&explorer);
    }

    // The example stopped, with the script in its project and the window registered
    // where the main window looks for it.
    void start(const QString& script, bool addToProject = true)
    {
        std::string failure;
        // An ASSERT in here ends start() but not the test that called it.
        ASSERT_TRUE(startStopped(failure)) << failure;
        explorer.project = ProjectSystem::findProject(theProjectSystem->root(), "Sum");
        ASSERT_TRUE(explorer.project);
        // The file is written before it is added, so the project never refers to a script that
        // does not exist yet.
        writeScript(script);
        // Without this step the script lies in the scratch folder but does not belong to the
        // project.
        if (addToProject) {
            ProjectElement* file = theProjectSystem->addFileByFilter(
                explorer.project, scratchPath(QStringLiteral("threads.js")));
            ASSERT_TRUE(file);
        }
        // Registered after the example has stopped, so the main window could not find it under
        // this name for that stop; the tests cause the first update themselves.
        registerGuiObject(&threads, QStringLiteral("ThreadsWindow"));
    }
    // Replaces the whole script. The file closes on return, so a reload that follows reads the
    // complete text.
    void writeScript(const QString& script)
    {
        QFile file(scratchPath(QStringLiteral("threads.js")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(script.toUtf8());
    }
    // Reads the first column of the top-level rows alone; threads listed under a queue do not
    // appear.
    QStringList topTexts() const
    {
        QStringList texts;
        for (int i = 0; i < threads.threadList()->topLevelItemCount(); ++i)
            texts.append(threads.threadList()->topLevelItem(i)->text(0));
        return texts;
    }
    // Builds the menu afresh and matches the full text, ampersand included. A text that matches no
    // action triggers nothing and reports nothing.
    void trigger(const QString& text)
    {
        VindlePopupMenu menu;
        threads.buildContextMenu(&menu);
        for (QAction* action : menu.actions())
            if (action->text() == text)
                action->trigger();
    }

    // The double stands in for the explorer's active project alone; the main window's wires
    // to the explorer, made by name, find the rest of the explorer missing.
    testsupport::ExpectedDeadWires explorerWires { QStringLiteral("@ProjectWindow has no ") };
    // Members are built in this order and destroyed in reverse, so the expected dead wires are in
    // place before the explorer and the window exist and outlast both.
    ProjectWindowDouble explorer;
    ThreadsWindow threads;
};

// The placeholder takes the register argument of t2: the sixteen values or null. Together with
// null for t1 and fifteen values for t3 this covers a thread with, without and with an incomplete
// register set. Clearing first lets a repeated update() rebuild the rows instead of adding to
// them.
const QString queueScript = QStringLiteral(
    "var runs = 0;\n"
    "function update() {\n"
    "  ++runs;\n"
    "  Threads.clear();\n"
    "  Threads.newqueue(\"Q\");\n"
    "  Threads.add(\"t1\", 1, \"ready\", null);\n"
    "  Threads.add(\"t2\", 2, \"waiting\", %1);\n"
    "  Threads.add(\"t3\", 3, \"short\", [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15]);\n"
    "}\n");

TEST_F(ThreadsWindowTest, AQueueWithItsThreadsInTheOrderAdded)
{
    start(queueScript.arg(sixteen));
    EXPECT_EQ(threads.objectName(), "$ide_threads_window");
    threads.show();
    // The window is shown first, because a hidden one would put the update off.
    threads.invalidate();
    VindleListView* list = threads.threadList();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    QTreeWidgetItem* queue = list->topLevelItem(0);
    EXPECT_EQ(queue->text(0), "Q");
    EXPECT_TRUE(queue->isExpanded());
    ASSERT_EQ(queue->childCount(), 3);
    const QStringList ids { "t1", "t2", "t3" };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(queue->child(i)->text(0), ids[i]);
    EXPECT_EQ(queue->child(1)->text(1), "2");
    EXPECT_EQ(queue->child(1)->text(2), "waiting");
    // Tree items are not QObjects, so the type is checked with dynamic_cast.
    auto* withRegisters = dynamic_cast<ThreadsWindowListViewItem*>(queue->child(1));
    ASSERT_TRUE(withRegisters);
    EXPECT_EQ(withRegisters->registerCount, 16u);
    // Fifteen values are not a register set: that row cannot be located.
    EXPECT_EQ(dynamic_cast<ThreadsWindowListViewItem*>(queue->child(2))->registerCount, 0u);
    EXPECT_EQ(dynamic_cast<ThreadsWindowListViewItem*>(queue->child(0))->registerCount, 0u);
    // The next stop calls update again in the same context.
    threads.invalidate();
    // A second "Q" would appear here if the rows of the previous call were kept.
    EXPECT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->childCount(), 3);
}

TEST_F(ThreadsWindowTest, LocatingAThreadMakesItsRegistersTheContext)
{
    start(queueScript.arg(sixteen));
    threads.show();
    threads.invalidate();
    QTreeWidgetItem* queue = threads.threadList()->topLevelItem(0);
    ASSERT_TRUE(queue);
    // Kept as a pointer: a row that cannot be located must leave the very same frame object in
    // place, not an equal one.
    FrameContext* before = theDebugger->frame(0);
    // Rows without a register set do nothing.
    for (QTreeWidgetItem* row : { queue, queue->child(0), queue->child(2) }) {
        threads.locate(row);
        EXPECT_EQ(theDebugger->frame(0), before);
    }
    threads.locate(queue->child(1));
    TargetRegisterInterface* registers = theDebugger->frame(0)->registers;
    // The array index is the register number: element 0 becomes the program counter, 0x1100, and
    // element 15 becomes R15, 0x0f0f.
    EXPECT_EQ(registers->pc(), 0x1100u);
    EXPECT_EQ(registers->value(1), 0x0A00u);
    EXPECT_EQ(registers->value(4), 4u);
    EXPECT_EQ(registers->value(15), 0x0F0Fu);
    // Locating a row also makes it the current one, until clearSelection() takes that away.
    EXPECT_EQ(threads.threadList()->currentItem(), queue->child(1));
    threads.clearSelection();
    EXPECT_EQ(threads.threadList()->currentItem(), nullptr);
}

TEST_F(ThreadsWindowTest, ScriptResultsAndErrorsBecomeRows)
{
    // A single empty string in rows is a marker, not an expected text: it means one row whose
    // wording is the script engine's own. In the first case the value returned, 5, comes before
    // the thread the script added.
    const struct {
        const char* script;
        QStringList rows;
    } cases[] = {
        { "function update() { Threads.clear(); Threads.add('a', 0, 's', null); return 5; }",
            { "5", "a" } },
        { "var x = 1;", { "" } },
        { "function update() { throw 'stuck'; }", { "Uncaught exception: stuck" } },
        { "function update() { throw new Error('no threads'); }", { "no threads" } },
        { "function update() { Threads.add('b', 0, 's', 42); }", { "" } },
    };
    // Starts with an empty script so that the file is already in the project; the loop then just
    // rewrites it.
    start(QString());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        writeScript(QString::fromUtf8(c.script));
        // Reads the file again and fills the rows at once, although this window is never shown.
        threads.reload();
        const QStringList rows = topTexts();
        if (c.rows == QStringList { "" }) {
            // A failed call: one row with the engine's message.
            ASSERT_EQ(rows.size(), 1);
            // Checks merely that there is a message, since its wording belongs to the engine.
            EXPECT_FALSE(rows.first().isEmpty());
        } else {
            EXPECT_EQ(rows, c.rows);
        }
    }
}

TEST_F(ThreadsWindowTest, AHiddenWindowWaitsUntilItIsShown)
{
    start(queueScript.arg("null"));
    threads.hide();
    // Reports a stop to the window, which is registered by now. Being hidden, it does not even
    // create its script context.
    main->breakpointHit();
    EXPECT_FALSE(threads.hasContext());
    EXPECT_FALSE(threads.isUpToDate());
    EXPECT_EQ(threads.threadList()->topLevelItemCount(), 0);
    threads.show();
    // Showing the window carries out the update that was put off, without another stop.
    EXPECT_TRUE(threads.isUpToDate());
    ASSERT_EQ(threads.threadList()->topLevelItemCount(), 1);

    // Refresh repaints only; Reload Script reads the edited file again.
    writeScript("function update() { Threads.clear(); Threads.newqueue('edited'); }");
    trigger("&Refresh");
    // The file already says "edited", so the old name proves that Refresh did not read it.
    EXPECT_EQ(topTexts(), QStringList { "Q" });
    trigger("Reload &Script");
    EXPECT_EQ(topTexts(), QStringList { "edited" });

    // Running again drops the context and the rows.
    main->showIdeState(VindleWindow::Running);
    EXPECT_FALSE(threads.hasContext());
    EXPECT_EQ(threads.threadList()->topLevelItemCount(), 0);
}

TEST_F(ThreadsWindowTest, WithoutTheScriptTheWindowStaysEmpty)
{
    // The script exists on disk, so an empty window shows that belonging to the project is what
    // counts.
    start(QStringLiteral("function update() { Threads.newqueue('never'); }"), false);
    threads.show();
    threads.invalidate();
    EXPECT_EQ(threads.threadList()->topLevelItemCount(), 0);
    EXPECT_FALSE(threads.hasContext());
    // The second way to have no script: there is no active project to look in, and reload() has to
    // cope with the null pointer.
    explorer.project = nullptr;
    threads.reload();
    EXPECT_EQ(threads.threadList()->topLevelItemCount(), 0);
}

TEST_F(ThreadsWindowTest, TheScriptSeesNoOtherIdeObjects)
{
    // In JavaScript typeof gives "undefined" for an unknown name instead of throwing, so the
    // script can probe each name and hand the results back as the queue's title. Debug and Threads
    // are the two names it can see.
    start(QStringLiteral("function update() { Threads.clear(); Threads.newqueue(typeof Debug + "
                         "' ' + typeof Threads + ' ' + typeof Script + ' ' + typeof Vindle "
                         "+ ' ' + typeof TargetInterface); }"));
    threads.show();
    threads.invalidate();
    EXPECT_EQ(topTexts(), QStringList { "object object undefined undefined undefined" });
}

} // namespace
