/*
 * Drives the main window's tool windows through docking, hiding, collapsing, mirroring, workspaces
 * and full screen, and through the end of a debug session. Most tests make a fixture, get a window
 * from it, dock plain labels as tool windows and then check both the widgets and the fixture's
 * settings, since a layout change has to reach both. The fixture comes before the window in each
 * such test, so it is destroyed after it. Slide timers are fired by hand and mouse events are sent
 * directly, so those results depend neither on real time nor on a pointer.
 */
#include "ShellTestSupport.h"

#include "core/EnvironmentSettings.h"
#include "debugger/MSP430Debugger.h"
#include "ide/shell/VindleWindow.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleDockHeader.h"
#include "ide/widgets/VindleDockSite.h"
#include "ide/widgets/VindleStatusBar.h"
#include "ide/widgets/VindleTabGroup.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using W = VindleWindow;

// A tool window as start-up makes one: a caption, and an icon unless told otherwise.
QLabel* toolWindow(const QString& caption, bool icon = true)
{
    auto* window = new QLabel(caption);
    window->setWindowTitle(caption);
    // A page without an icon gets no button in a collapsed side bar, which one test relies on.
    if (icon) {
        QPixmap image(16, 16);
        image.fill(Qt::darkCyan);
        window->setWindowIcon(QIcon(image));
    }
    return window;
}

// Positions 0 to 2 are the left sites, 3 is the bottom one and 4 to 6 are the right ones. The
// three flags say in which workspaces the tool window starts out shown; here it is shown in all of
// them.
QLabel* dock(W& window, const QString& caption, int position, bool icon = true)
{
    QLabel* tool = toolWindow(caption, icon);
    window.addDockWindow(tool, position, true, true, true);
    return tool;
}

// isVisibleTo() asks whether the widget would be visible if the window were, so this also works in
// tests that never show the window.
bool shownIn(const W& window, QWidget* tool)
{
    return tool->isVisibleTo(const_cast<W*>(&window));
}

// Emits the timer's signal at once, whether or not the timer is running. The call goes by name
// because QTimer::timeout is a private signal that other code cannot emit directly. It does not
// stop the timer.
void fireTimeout(QTimer* timer)
{
    QMetaObject::invokeMethod(timer, "timeout");
}

} // namespace

TEST(ToolWindowLayout, DockingFromTheTabMenuStoresTheChosenSite)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    QLabel* output = dock(*window, QStringLiteral("Output"), W::Bottom);
    // Only the stored site changes; the widget stays in the bottom site. Choosing a new site must
    // then replace the stored value as well as move the page.
    fixture.settings().setDockSite(output, W::Floating);

    // The menu is modal: it is closed as soon as it shows.
    QTimer::singleShot(0, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    window->dockTabContextMenuRequested(output, QPoint(40, 40));
    auto* hide = qobject_cast<VindleAction*>(
        window->findChild<QAction*>(QStringLiteral("WindowDockHide")));
    // The menu has been open and closed by now. Its actions live on in the window and still refer
    // to the tab it was opened for, so they can be triggered afterwards.
    ASSERT_NE(hide, nullptr);
    EXPECT_TRUE(hide->menuText().contains(QStringLiteral("Output")))
        << hide->menuText().toStdString();

    window->findChild<QAction*>(QStringLiteral("WindowDockTopRight"))->trigger();
    EXPECT_EQ(fixture.settings().dockSite(output), W::TopRight);
    // indexOf() gives -1 for a page that the group does not hold.
    EXPECT_GE(window->dockSiteAt(W::TopRight)->tabGroup()->indexOf(output), 0);
    EXPECT_TRUE(shownIn(*window, output));

    // trigger() does nothing on a disabled action, so the test does not rely on the state that the
    // closed menu left behind.
    window->findChild<QAction*>(QStringLiteral("WindowDockHide"))->setEnabled(true);
    window->findChild<QAction*>(QStringLiteral("WindowDockHide"))->trigger();
    EXPECT_FALSE(shownIn(*window, output));
    // The argument is the workspace number, so this is the stored visibility for workspace 1.
    EXPECT_FALSE(fixture.settings().dockVisibilities(1).value(output)->toBool());
}

TEST(ToolWindowLayout, HidingAPageHidesOnlyItsTab)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    QLabel* output = dock(*window, QStringLiteral("Output"), W::Bottom);
    QLabel* watch = dock(*window, QStringLiteral("Watch 1"), W::Bottom);
    VindleTabGroup* group = window->dockSiteAt(W::Bottom)->tabGroup();
    window->hideWindow(output);
    EXPECT_FALSE(group->isPageShown(output));
    EXPECT_TRUE(group->isPageShown(watch));
    // The site itself stays, because the other page is still shown in it.
    EXPECT_TRUE(shownIn(*window, window->dockSiteAt(W::Bottom)));
    EXPECT_FALSE(fixture.settings().dockVisibilities(1).value(output)->toBool());
    EXPECT_TRUE(fixture.settings().dockVisibilities(1).value(watch)->toBool());
}

TEST(ToolWindowLayout, CollapsingBuildsSideBarsFromTheShownPages)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    dock(*window, QStringLiteral("Project Explorer"), W::TopLeft);
    // Shares the top left site with the Project Explorer but has no icon, so it must not add a
    // button.
    dock(*window, QStringLiteral("No Icon"), W::TopLeft, false);
    dock(*window, QStringLiteral("Favorites"), W::BottomLeft);
    QLabel* output = dock(*window, QStringLiteral("Output"), W::Bottom);
    // The checks below use isVisible(), which is true only if the window itself is shown.
    window->show();

    window->toggleCollapse();
    ASSERT_TRUE(window->isCollapsed());
    // Direct children only, since the buttons and frames could have children of their own. They
    // come in the order in which they were added to the bar.
    const QList<QWidget*> items
        = window->leftSideBar()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // Two buttons with a line between them, then the frame that takes the rest.
    ASSERT_EQ(items.size(), 4);
    EXPECT_NE(qobject_cast<VindleToolButton*>(items.at(0)), nullptr);
    auto* line = qobject_cast<QFrame*>(items.at(1));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->frameStyle(), 0x34);
    EXPECT_NE(qobject_cast<VindleToolButton*>(items.at(2)), nullptr);
    EXPECT_TRUE(window->leftSideBar()->isVisible());
    // Nothing is docked on the right, so that bar has no buttons and stays hidden.
    EXPECT_FALSE(window->rightSideBar()->isVisible());
    // All the side sites disappear. Position 3, the bottom site, is left out because collapsing
    // does not touch it.
    for (int position : { 0, 1, 2, 4, 5, 6 })
        EXPECT_FALSE(window->dockSiteAt(position)->isVisible()) << position;
    EXPECT_TRUE(window->dockSiteAt(W::Bottom)->isVisible());
    EXPECT_TRUE(output->isVisible());

    window->toggleCollapse();
    EXPECT_FALSE(window->isCollapsed());
    EXPECT_FALSE(window->leftSideBar()->isVisible());
    EXPECT_TRUE(window->dockSiteAt(W::TopLeft)->isVisible());
    EXPECT_TRUE(window->dockSiteAt(W::BottomLeft)->isVisible());
}

TEST(ToolWindowLayout, SideBarButtonsSlideTheirWindowsOutAfterTheTimer)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    QLabel* explorer = dock(*window, QStringLiteral("Project Explorer"), W::TopLeft);
    QLabel* favorites = dock(*window, QStringLiteral("Favorites"), W::BottomLeft);
    window->show();
    window->toggleCollapse();
    // In site order from top to bottom: the first button belongs to the Project Explorer, the
    // second to Favorites.
    const QList<VindleToolButton*> buttons
        = window->leftSideBar()->findChildren<VindleToolButton*>();
    ASSERT_EQ(buttons.size(), 2);

    // Left before the slide timer fires: nothing slides.
    emit buttons.at(0)->entered();
    EXPECT_TRUE(window->slideTimer()->isActive());
    emit buttons.at(0)->left();
    EXPECT_FALSE(window->slideTimer()->isActive());
    // Leaving starts the slide-back timer even though nothing has slid out, so its handler has to
    // cope with having no slid window.
    EXPECT_TRUE(window->unslideTimer()->isActive());
    fireTimeout(window->unslideTimer());
    EXPECT_EQ(window->slidWindow(), nullptr);
    EXPECT_FALSE(explorer->isVisible());

    emit buttons.at(0)->entered();
    fireTimeout(window->slideTimer());
    // While slid out, the tool window is a child of the left column and no longer a page of its
    // site. Expanding therefore has to put it back.
    EXPECT_EQ(window->slidWindow(), explorer);
    EXPECT_TRUE(explorer->isVisible());
    EXPECT_EQ(explorer->parentWidget(), window->leftColumn());

    // Straight on to the next button: its window replaces the first without a slide back.
    emit buttons.at(0)->left();
    emit buttons.at(1)->entered();
    // Entering the next button cancels the pending slide back, which would otherwise hide the
    // window about to appear.
    EXPECT_FALSE(window->unslideTimer()->isActive());
    fireTimeout(window->slideTimer());
    EXPECT_EQ(window->slidWindow(), favorites);
    EXPECT_TRUE(favorites->isVisible());
    EXPECT_FALSE(explorer->isVisible());

    emit buttons.at(1)->left();
    fireTimeout(window->unslideTimer());
    EXPECT_EQ(window->slidWindow(), nullptr);
    EXPECT_FALSE(favorites->isVisible());

    // Expanding puts the slid windows back into their sites.
    window->toggleCollapse();
    EXPECT_GE(window->dockSiteAt(W::TopLeft)->tabGroup()->indexOf(explorer), 0);
    EXPECT_GE(window->dockSiteAt(W::BottomLeft)->tabGroup()->indexOf(favorites), 0);
    EXPECT_TRUE(explorer->isVisible());
}

TEST(ToolWindowLayout, ReversingTwiceRestoresSidesAndPositions)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    QList<QLabel*> tools;
    for (int position = 0; position < 7; ++position)
        tools.append(dock(*window, QStringLiteral("Tool %1").arg(position), position));
    QLabel* floating = dock(*window, QStringLiteral("Floating"), W::Bottom);
    // Its page is in the bottom site while the stored site says floating. Mirroring must leave
    // that stored value alone.
    fixture.settings().setDockSite(floating, W::Floating);
    // Taken before mirroring, so that the checks can tell which actual widgets have changed
    // places.
    QSplitter* left = window->leftColumn();
    QSplitter* right = window->rightColumn();
    VindleDockSite* topLeft = window->dockSiteAt(W::TopLeft);
    VindleDockSite* topRight = window->dockSiteAt(W::TopRight);

    window->reverseLayout();
    // Indexed by the old position: 0 goes to 4, 1 to 5, 2 to 6 and back again, while the bottom
    // site at 3 stays. A tool at 1 is therefore stored at 5, and the second call returns it to 1.
    const int mirrored[] = { 4, 5, 6, 3, 0, 1, 2 };
    for (int position = 0; position < 7; ++position)
        EXPECT_EQ(fixture.settings().dockSite(tools.at(position)), mirrored[position]) << position;
    EXPECT_EQ(fixture.settings().dockSite(floating), W::Floating);
    EXPECT_EQ(window->columns()->widget(0), right);
    EXPECT_EQ(window->columns()->widget(2), left);
    // The site objects change roles along with their columns. A pointer kept from dockSiteAt() or
    // leftColumn() before the call therefore belongs to the opposite side afterwards.
    EXPECT_EQ(window->dockSiteAt(W::TopLeft), topRight);
    EXPECT_EQ(window->dockSiteAt(W::TopRight), topLeft);
    EXPECT_EQ(window->leftColumn(), right);

    window->reverseLayout();
    for (int position = 0; position < 7; ++position)
        EXPECT_EQ(fixture.settings().dockSite(tools.at(position)), position) << position;
    EXPECT_EQ(fixture.settings().dockSite(floating), W::Floating);
    EXPECT_EQ(window->columns()->widget(0), left);
    EXPECT_EQ(window->dockSiteAt(W::TopLeft), topLeft);
}

TEST(ToolWindowLayout, DefaultSplitterSizesComeFromTheScreen)
{
    // A static function of the screen size, so it needs no window. The last list adds up to the
    // full width: 256 + 768 + 256 = 1280. The one before it splits the height of 1024 into 80 and
    // 20 percent, cut to whole pixels: 819 and 204.
    const std::array<QList<int>, 4> sizes = W::defaultSplitterSizes(QSize(1280, 1024));
    EXPECT_EQ(sizes[0], (QList<int> { 337, 337, 337 }));
    EXPECT_EQ(sizes[1], (QList<int> { 337, 337, 337 }));
    EXPECT_EQ(sizes[2], (QList<int> { 819, 204 }));
    EXPECT_EQ(sizes[3], (QList<int> { 256, 768, 256 }));

    ShellFixture fixture;
    auto window = fixture.makeWindow();
    EnvironmentSettings& s = fixture.settings();
    // Stands for sizes stored earlier. The default layout has to empty these settings, not write
    // the default sizes into them.
    s.mainWindowLeftSplitter->setValue(QStringLiteral("10,20,30"));
    s.mainWindowMainSplitter->setValue(QStringLiteral("1,2,3"));
    window->defaultLayout();
    EXPECT_TRUE(s.mainWindowLeftSplitter->value().isEmpty());
    EXPECT_TRUE(s.mainWindowMainSplitter->value().isEmpty());
}

TEST(ToolWindowLayout, WorkspacesKeepTheirVisibilitiesAndFrontTabs)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    QLabel* output = dock(*window, QStringLiteral("Output"), W::Bottom);
    QLabel* watch = toolWindow(QStringLiteral("Watch 1"));
    // The flags hide this one in workspace 1 and show it in workspace 2, so switching between the
    // two has a visible effect.
    window->addDockWindow(watch, W::Bottom, false, true, false);
    VindleTabGroup* bottom = window->dockSiteAt(W::Bottom)->tabGroup();
    window->show();
    EXPECT_FALSE(bottom->isPageShown(watch));

    window->setWorkspace(2);
    EXPECT_TRUE(bottom->isPageShown(watch));
    // Brings the page to the front. Leaving the workspace is what stores the front tabs, so they
    // are read only after the switch back to workspace 1.
    bottom->showPage(watch, true);
    window->setWorkspace(1);
    EXPECT_FALSE(bottom->isPageShown(watch));
    EXPECT_EQ(bottom->currentPage(), output);
    const QStringList debugTabs = fixture.settings().debugWorkspaceFrontTabs->toStringList();
    // One entry for each dock site, indexed by position. A site without a front tab is stored as
    // "<unset>" so that the positions stay aligned.
    ASSERT_EQ(debugTabs.size(), 7);
    EXPECT_EQ(debugTabs.at(W::Bottom), "Watch 1");
    EXPECT_EQ(debugTabs.at(W::TopLeft), "<unset>");
    window->setWorkspace(2);
    EXPECT_EQ(bottom->currentPage(), watch);

    // A change to a workspace setting re-applies the visibilities at once.
    fixture.settings().dockVisibilities(2).value(output)->setValue(QStringLiteral("Hide"));
    EXPECT_FALSE(bottom->isPageShown(output));
}

TEST(ToolWindowLayout, FullScreenReturnsToTheWorkspaceItLeft)
{
    struct Case {
        int state;
        bool statusBar;
        int workspace;
    };
    // The two debugging states must come back to workspace 2 and the idle one to workspace 1. The
    // status bar setting varies as well, since leaving full screen must follow it instead of
    // always showing the bar.
    for (const Case& c : { Case { W::Stopped, true, 2 }, Case { W::Running, false, 2 },
             Case { W::Idle, false, 1 } }) {
        SCOPED_TRACE(c.state);
        ShellFixture fixture;
        fixture.settings().statusBar->setValue(c.statusBar);
        auto window = fixture.makeWindow();
        window->show();
        window->showIdeState(c.state);
        QAction* full = window->findChild<QAction*>(QStringLiteral("ViewFullScreen"));
        ASSERT_NE(full, nullptr);
        // setChecked() emits toggled() but not triggered(), so the switch must also work when the
        // action is changed from code.
        full->setChecked(true);
        EXPECT_EQ(window->currentWorkspace(), 4);
        EXPECT_TRUE(window->isFullScreen());
        // Hidden even in the case where its setting is on.
        EXPECT_FALSE(window->vindleStatusBar()->isVisible());
        ASSERT_NE(window->fullScreenExitItem(), nullptr);
        EXPECT_TRUE(window->menuBar()->actions().contains(window->fullScreenExitItem()));
        EXPECT_TRUE(window->fullScreenExitItem()->shortcut().isEmpty());

        // The exit item exists only during full screen. Triggering it removes it, so a pointer to
        // it must not be kept beyond this call.
        window->fullScreenExitItem()->trigger();
        EXPECT_FALSE(full->isChecked());
        EXPECT_EQ(window->fullScreenExitItem(), nullptr);
        EXPECT_FALSE(window->isFullScreen());
        EXPECT_EQ(window->currentWorkspace(), c.workspace);
        EXPECT_EQ(window->vindleStatusBar()->isVisible(), c.statusBar);
    }
}

// A debugger that counts the times it is told to forget its program.
class ForgettingDebugger : public MSP430Debugger {
public:
    void clearProgram() override
    {
        // Counts and then passes the call on, so the debugger still does its real work.
        ++cleared;
        MSP430Debugger::clearProgram();
    }
    int cleared = 0;
};

// The main window as the target layer makes it: with a debugger.
class DebuggingWindow : public VindleWindow {
public:
    SymbolicDebuggerInterface* debugger() const override { return &session; }
    // Mutable because debugger() is const but has to hand out a pointer through which the session
    // can be changed. As a member of the derived class it does not exist yet while the
    // VindleWindow constructor runs.
    mutable ForgettingDebugger session;
};

TEST(ToolWindowLayout, StoppingTheDebuggerReturnsToEditing)
{
    ShellFixture fixture;
    // Built here and not by the fixture, because the test needs the window with a debugger. The
    // connections therefore have to be made by hand.
    auto window = std::make_unique<DebuggingWindow>();
    window->makeConnections();
    auto* source = new FakeDocument(QStringLiteral("main.c"));
    // A QPointer becomes null when its object is deleted, which is how the test sees that the
    // document was closed. The source document is expected to survive, so a plain pointer will do
    // for it.
    QPointer<FakeDocument> disassembly = new FakeDocument(QStringLiteral("Disassembly"));
    disassembly->mode = 2;
    QPointer<FakeDocument> interleaved = new FakeDocument(QStringLiteral("main.c [interleaved]"));
    interleaved->mode = 1;
    for (FakeDocument* document : { source, disassembly.data(), interleaved.data() })
        window->addWindow(document);
    window->showIdeState(W::Stopped);
    window->setWorkspace(2);
    // Starts from assembly mode, so that the return to source mode at the end is a real change.
    window->findChild<QAction*>(QStringLiteral("DebugAssemblyMode"))->setChecked(true);
    QSignalSpy stopping(window.get(), &W::stoppingDebugger);

    window->stopDebugging();
    EXPECT_EQ(stopping.count(), 1);
    EXPECT_EQ(window->ideState(), W::Idle);
    EXPECT_EQ(window->currentWorkspace(), 1);
    EXPECT_FALSE(disassembly);
    EXPECT_FALSE(interleaved);
    // The source document stays open and only loses its marks, exactly once.
    EXPECT_EQ(source->marksCleared, 1);
    EXPECT_TRUE(window->findChild<QAction*>(QStringLiteral("DebugSourceMode"))->isChecked());
    EXPECT_FALSE(window->findChild<QAction*>(QStringLiteral("DebugAssemblyMode"))->isChecked());
    EXPECT_EQ(window->session.cleared, 1);
}

TEST(ToolWindowLayout, RestoringDockSitesLeavesFloatingWindowsWhereTheyAre)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    QLabel* moved = dock(*window, QStringLiteral("Moved"), W::Bottom);
    QLabel* floating = dock(*window, QStringLiteral("Floating"), W::Bottom);
    // This changes only the settings; both pages are still in the bottom site until the sites are
    // restored.
    fixture.settings().setDockSite(moved, W::MiddleRight);
    fixture.settings().setDockSite(floating, W::Floating);
    window->restoreDockSites();
    EXPECT_GE(window->dockSiteAt(W::MiddleRight)->tabGroup()->indexOf(moved), 0);
    // A stored floating site does not pull the page out of the site it is in.
    EXPECT_GE(window->dockSiteAt(W::Bottom)->tabGroup()->indexOf(floating), 0);

    // The visible tool windows keep the order of earlier calls; a hidden one drops out.
    const QList<QWidget*> first = window->visibleToolWindows();
    // Only the number is checked, because the initial order is not what matters here; the checks
    // below go by whatever it was.
    EXPECT_EQ(first.size(), 2);
    window->hideWindow(first.at(0));
    EXPECT_EQ(window->visibleToolWindows(), QList<QWidget*> { first.at(1) });
    // Shown again, the window joins at the end and does not get its old place back: A, B becomes
    // B, A.
    window->showWindow(first.at(0), true);
    EXPECT_EQ(window->visibleToolWindows(), (QList<QWidget*> { first.at(1), first.at(0) }));
}

TEST(ToolWindowLayout, TheSwitcherListsToolWindowsOldestFocusFirst)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    QLabel* output = dock(*window, QStringLiteral("Output"), W::Bottom);
    QLabel* favorites = dock(*window, QStringLiteral("Favorites"), W::TopLeft);
    // QLabel has the NoFocus policy by default, unlike a real tool window that takes the keyboard.
    for (QLabel* tool : { output, favorites })
        tool->setFocusPolicy(Qt::StrongFocus);
    // As a filter on the application, the window sees the focus events of its tool windows and can
    // record their order.
    qApp->installEventFilter(window.get());
    window->show();
    QApplication::setActiveWindow(window.get());
    (void)QTest::qWaitForWindowActive(window.get());
    output->setFocus();
    favorites->setFocus();
    // This third change is what tells the two orders apart. Without it, the focus order would be
    // the same as the docking order, output before favorites.
    output->setFocus();
    qApp->removeEventFilter(window.get());
    // Not the order they were docked in: the order they last had the focus.
    EXPECT_EQ(window->activeToolWindows(), (QList<QWidget*> { favorites, output }));
}

TEST(ToolWindowLayout, APressAndReleaseOnAHeaderKeepsTheStoredSite)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    QLabel* output = dock(*window, QStringLiteral("Output"), W::Bottom);
    window->resize(800, 600);
    window->show();
    // Lets the pending layout and show events run, so that the header has its final place before
    // positions are taken from it.
    QApplication::processEvents();
    VindleDockHeader* header = window->dockSiteAt(W::Bottom)->header();
    // Kept in global coordinates, because the press may move the header. The local position is
    // worked out anew for each event, so the pointer itself stays still.
    const QPoint grip = header->mapToGlobal(QPoint(30, 4));
    for (QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
        // The last button argument is the state after the event: the left button is down after the
        // press and no button is down after the release.
        QMouseEvent event(type, header->mapFromGlobal(grip), grip, Qt::LeftButton,
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
        QApplication::sendEvent(header, &event);
        if (type == QEvent::MouseButtonPress) {
            // The press alone already stores the floating site, as for the start of a drag. A
            // release without any movement must put the old site back.
            EXPECT_EQ(fixture.settings().dockSite(output), W::Floating);
        }
    }
    EXPECT_EQ(fixture.settings().dockSite(output), W::Bottom);
}
