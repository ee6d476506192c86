// The workspace dialog over real visibility settings: its tree, and "&OK" writing back
// exactly what the user changed.

#include "ide/settings/WorkspaceDialog.h"
#include "core/EnvironmentSettings.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindleListView.h"
#include "ide/widgets/VindleToolBar.h"

#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace {

// The least a host can be: no main window, no switch in progress, and workspace 2 as the current
// one, which the dialog lists as "Debug".
struct WorkspaceHost : VindleHost {
    QWidget* mainWindow() const override { return nullptr; }
    int currentWorkspace() const override { return workspace; }
    bool isSwitchingWorkspace() const override { return false; }
    int workspace = 2;
};

// Two docking windows and a tool bar, with their visibility settings.
struct WorkspaceFixture {
    // Declared first and so destroyed last, after the widgets whose visibilities it was given.
    EnvironmentSettings settings;
    QMainWindow window;
    QWidget project;
    QWidget watch;
    VindleToolBar* debugBar = nullptr;
    WorkspaceHost host;

    WorkspaceFixture()
    {
        settings.defineProperties(QStringLiteral("/opt/orvane"));
        project.setWindowTitle(QStringLiteral("Project"));
        watch.setWindowTitle(QStringLiteral("Watch"));
        // The flags give the two windows different states: in "Normal", Project is shown and Watch
        // is not, while Watch is shown in "Debug". The tests below depend on both facts.
        settings.defineDockSites(&project, 0, true, true, false);
        settings.defineDockSites(&watch, 1, false, true, false);
        debugBar = new VindleToolBar(&window, "debug-bar");
        debugBar->setWindowTitle(QStringLiteral("Debug Bar"));
        settings.defineToolBarVisibilities(debugBar, false, true, true);
        // The host is shared state outside the fixture, and it has to be set before a
        // WorkspaceDialog is built.
        setVindleHost(&host);
    }
    // Runs before the members are destroyed, so the shared pointer never refers to a dead host.
    ~WorkspaceFixture() { setVindleHost(nullptr); }

    // Every visibility setting's text, by workspace and caption.
    std::map<QString, QString> visibilities()
    {
        // A copy of the texts, not a view of the settings, so a map taken earlier can be compared
        // with a later one. Watch in workspace 2 gets the key "2Watch"; captions must differ
        // within a workspace, or one entry would replace another.
        std::map<QString, QString> all;
        for (int workspace : { 1, 2, 4 }) {
            // The workspaces are numbered 1, 2 and 4, so a count from 1 to 3 would miss the last
            // one.
            const auto& map = settings.dockVisibilities(workspace);
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                all[QString::number(workspace) + it.key()->property("windowTitle").toString()]
                    = it.value()->stringValue();
        }
        return all;
    }
};

QStringList childTexts(QTreeWidgetItem* item)
{
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i)
        texts << item->child(i)->text(0);
    return texts;
}

} // namespace

TEST(WorkspaceDialog, TreeListsWorkspacesSortedWithTheCurrentOneOpen)
{
    WorkspaceFixture fixture;
    WorkspaceDialog dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("workspace-dialog"));
    EXPECT_EQ(dialog.minimumSize(), QSize(630, 480));
    EXPECT_EQ(dialog.maximumSize(), QSize(630, 480));
    VindleListView* tree = dialog.tree();
    // A missing root would make topLevelItem() return null in the loop below, so a wrong count
    // ends the test.
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    QStringList workspaces;
    for (int i = 0; i < 3; ++i)
        workspaces << tree->topLevelItem(i)->text(0);
    // The order is by caption and not by number: "Debug" is workspace 2 and still comes first.
    EXPECT_EQ(workspaces, (QStringList { "Debug", "Full Screen", "Normal" }));

    QTreeWidgetItem* debug = tree->topLevelItem(0);
    // Follows from the host's workspace 2, not from the root's being first in the tree.
    EXPECT_EQ(tree->currentItem(), debug);
    EXPECT_EQ(childTexts(debug), (QStringList { "Docking Windows", "Toolbars" }));
    EXPECT_TRUE(debug->child(0)->isExpanded());
    EXPECT_FALSE(tree->topLevelItem(2)->child(0)->isExpanded());
    // A tool bar appears only under "Toolbars".
    EXPECT_EQ(childTexts(debug->child(0)), (QStringList { "Project", "Watch" }));
    EXPECT_EQ(childTexts(debug->child(1)), (QStringList { "Debug Bar" }));
    QTreeWidgetItem* normalDocks = tree->topLevelItem(2)->child(0);
    // The boxes mirror the stored settings of this workspace: Project is on in "Normal" and Watch
    // is off.
    EXPECT_EQ(normalDocks->child(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(normalDocks->child(1)->checkState(0), Qt::Unchecked);
}

TEST(WorkspaceDialog, OkWritesOnlyTheChangedSettingAndEscapeNothing)
{
    WorkspaceFixture fixture;
    const auto before = fixture.visibilities();
    {
        WorkspaceDialog dialog;
        dialog.show();
        // Root 0 is "Debug", its child 0 "Docking Windows", and child 1 of that is "Watch". The
        // box is really changed, so the check after the block shows that Escape discards a pending
        // edit.
        dialog.tree()->topLevelItem(0)->child(0)->child(1)->setCheckState(0, Qt::Unchecked);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(fixture.visibilities(), before);

    // Built after the first dialog is gone, so it reads the settings afresh and the same change is
    // made again from the start.
    WorkspaceDialog dialog;
    dialog.show();
    dialog.tree()->topLevelItem(0)->child(0)->child(1)->setCheckState(0, Qt::Unchecked);
    dialog.findChild<QPushButton*>(QStringLiteral("workspace-dialog-ok"))->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Comparing all the entries, not just the changed one, also catches a write to the same window
    // in another workspace.
    auto expected = before;
    expected[QStringLiteral("2Watch")] = QStringLiteral("Hide");
    EXPECT_EQ(fixture.visibilities(), expected);
}
