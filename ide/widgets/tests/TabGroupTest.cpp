/*
 * Checks a tab group, which keeps a stack of pages and a tab bar in step, through its public
 * calls, the deletion of pages and a click on its close button. Most tests show the group first,
 * because a child widget counts as visible only when its parents are, and the geometry is settled
 * then. Pages are plain labels whose window title serves as tab caption and as a key for finding
 * them. Tests look at the stack and the bar as well as the group, so a page dropped from one of
 * them alone is noticed.
 */
#include "ide/widgets/VindleTabGroup.h"

#include "ide/widgets/VindleTabBar.h"
#include "ide/widgets/tests/WidgetTestSupport.h"

#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The page has no parent yet; it is passed to a group right after, and its title must be set for
// the lookup by caption to find it.
QLabel* makePage(const QString& caption)
{
    auto* page = new QLabel(caption);
    page->setWindowTitle(caption);
    return page;
}

// Returns the first tool button anywhere below the group, or null. This works as long as no page
// contains a tool button of its own.
QToolButton* closeButtonOf(VindleTabGroup& group)
{
    return group.findChild<QToolButton*>();
}

} // namespace

TEST(VindleTabGroup, AutoHideShowsTheBarOnlyForTwoShownTabs)
{
    VindleTabGroup group;
    group.resize(300, 200);
    EXPECT_EQ(group.tabHideMode(), VindleTabGroup::AutoHideTabs);
    QLabel* first = makePage(QStringLiteral("Output"));
    group.addPage(first);
    showAndActivate(&group);
    // One shown tab needs no bar. The second page is added while the group is on screen, so the
    // bar has to appear and go again at once.
    EXPECT_FALSE(group.tabBar()->isVisible());
    QLabel* second = makePage(QStringLiteral("Build Log"));
    group.addPage(second);
    EXPECT_TRUE(group.tabBar()->isVisible());
    group.hidePage(second);
    EXPECT_FALSE(group.tabBar()->isVisible());
    group.showPage(second, false);
    EXPECT_TRUE(group.tabBar()->isVisible());
}

TEST(VindleTabGroup, NeverShowTabsHidesTheBarAndTheCloseButton)
{
    VindleTabGroup group;
    group.resize(300, 200);
    group.setCloseButtonShown(true);
    group.setTabHideMode(VindleTabGroup::NeverShowTabs);
    for (const char* caption : { "a", "b", "c" })
        group.addPage(makePage(QString::fromLatin1(caption)));
    showAndActivate(&group);
    EXPECT_FALSE(group.tabBar()->isVisible());
    ASSERT_NE(closeButtonOf(group), nullptr);
    // The mode outranks the request for a close button made above, but does not forget it: the
    // button returns with the bar once the mode changes.
    EXPECT_FALSE(closeButtonOf(group)->isVisible());
    group.setTabHideMode(VindleTabGroup::AlwaysShowTabs);
    EXPECT_TRUE(group.tabBar()->isVisible());
    EXPECT_TRUE(closeButtonOf(group)->isVisible());
    EXPECT_EQ(closeButtonOf(group)->size(), QSize(14, 14));
}

TEST(VindleTabGroup, AddingAPageTwiceKeepsItsTab)
{
    VindleTabGroup group;
    QLabel* page = makePage(QStringLiteral("Locals"));
    VindleTab* tab = group.addPage(page);
    EXPECT_EQ(group.addPage(page), tab);
    // Neither the new position nor the request to make it current may create a second tab; the
    // existing one is returned.
    EXPECT_EQ(group.insertPageAt(page, 0, true), tab);
    EXPECT_EQ(group.count(), 1);
    EXPECT_EQ(group.widgetStack()->count(), 1);
    EXPECT_EQ(group.indexOf(page), 0);
    // Never added to the group: the lookup gives -1, and hiding or removing it is ignored.
    QLabel stranger;
    EXPECT_EQ(group.indexOf(&stranger), -1);
    group.hidePage(&stranger);
    group.removePage(&stranger);
    EXPECT_EQ(group.count(), 1);
}

TEST(VindleTabGroup, ShowingWithoutMakingCurrentRevealsAHiddenTab)
{
    VindleTabGroup group;
    group.resize(300, 200);
    QLabel* first = makePage(QStringLiteral("Watch 1"));
    QLabel* second = makePage(QStringLiteral("Watch 2"));
    group.addPage(first);
    group.addPage(second);
    showAndActivate(&group);
    group.showPage(first, true);
    group.hidePage(second);
    ASSERT_FALSE(group.isPageShown(second));
    QSignalSpy changed(&group, &VindleTabGroup::currentChanged);
    // Without being made current the page just gets its tab back, and the first page stays in
    // view.
    group.showPage(second, false);
    EXPECT_TRUE(group.isPageShown(second));
    EXPECT_EQ(group.currentPage(), first);
    group.showPage(QStringLiteral("Watch 2"), true);
    EXPECT_EQ(group.currentPage(), second);
    // The number of signals is left open; what matters is that the last one names the new page.
    ASSERT_GE(changed.count(), 1);
    EXPECT_EQ(changed.last().at(0).value<QWidget*>(), second);
}

TEST(VindleTabGroup, DeletingTheLastPageClosesItsTabAndReportsTheEmptyGroup)
{
    VindleTabGroup group;
    group.resize(300, 200);
    QLabel* first = makePage(QStringLiteral("Registers 1"));
    QLabel* second = makePage(QStringLiteral("Registers 2"));
    group.addPage(first);
    group.addPage(second);
    showAndActivate(&group);
    // Both signals write into one list, because separate spies would count them but not show their
    // order.
    QStringList emitted;
    QObject::connect(&group, &VindleTabGroup::childClosed, [&] { emitted << "childClosed"; });
    QObject::connect(&group, &VindleTabGroup::lastTabHidden, [&] { emitted << "lastTabHidden"; });

    // Deleted directly, without telling the group, which has to notice the destruction and drop
    // the tab and the stack entry itself.
    delete second;
    EXPECT_EQ(group.count(), 1);
    EXPECT_EQ(group.currentPage(), first);
    EXPECT_EQ(emitted, QStringList({ "childClosed" }));
    delete first;
    EXPECT_EQ(group.count(), 0);
    EXPECT_EQ(group.widgetStack()->count(), 0);
    // The second deletion reports the closed page first and the empty group after it.
    EXPECT_EQ(emitted, QStringList({ "childClosed", "childClosed", "lastTabHidden" }));
}

TEST(VindleTabGroup, ClosePageDeletesTheVisiblePageOfAVisibleGroupOnly)
{
    VindleTabGroup group;
    group.resize(300, 200);
    group.addPage(makePage(QStringLiteral("Terminal")));
    // The group is not on screen yet, so this must leave the page alone. Clicking the close button
    // after showing it deletes the page.
    group.closePage();
    EXPECT_EQ(group.count(), 1);
    showAndActivate(&group);
    group.setCloseButtonShown(true);
    QTest::mouseClick(closeButtonOf(group), Qt::LeftButton);
    EXPECT_EQ(group.count(), 0);
}

TEST(VindleTabGroup, SettingAnIndexWithoutATabChangesNothing)
{
    VindleTabGroup group;
    group.resize(300, 200);
    QLabel* first = makePage(QStringLiteral("a"));
    QLabel* second = makePage(QStringLiteral("b"));
    group.addPage(first);
    group.addPage(second);
    showAndActivate(&group);
    group.setCurrentPage(1);
    EXPECT_EQ(group.currentPage(), second);
    QSignalSpy changed(&group, &VindleTabGroup::currentChanged);
    // One index past the end and one negative: page, index and signal count must all stay as they
    // were.
    group.setCurrentPage(5);
    group.setCurrentPage(-1);
    EXPECT_EQ(group.currentPage(), second);
    EXPECT_EQ(group.currentPageIndex(), 1);
    EXPECT_EQ(changed.count(), 0);
}

TEST(VindleTabGroup, BottomTabsSitAboveTheLastRowWithAGapToThePages)
{
    VindleTabGroup group;
    group.setTabHideMode(VindleTabGroup::AlwaysShowTabs);
    group.setTabPosition(VindleTabGroup::Bottom);
    group.addPage(makePage(QStringLiteral("Call Stack")));
    group.resize(300, 200);
    showAndActivate(&group);
    const int barHeight = group.tabBar()->sizeHint().height();
    ASSERT_GT(barHeight, 0);
    // With a bar 21 pixels high its top is 200 - 1 - 21 = 178, so it covers rows 178 to 198 and
    // leaves row 199 free. The pages get 200 - 21 - 2 = 177 rows, 0 to 176, and row 177 is the
    // gap.
    EXPECT_EQ(group.tabBar()->geometry(), QRect(0, 200 - 1 - barHeight, 300, barHeight));
    EXPECT_EQ(group.widgetStack()->geometry(), QRect(0, 0, 300, 200 - barHeight - 2));

    // Changed on a shown group without a resize, so the call itself must lay out anew. At the top
    // there is neither a free row nor a gap: 21 rows of tabs and 179 of pages.
    group.setTabPosition(VindleTabGroup::Top);
    EXPECT_EQ(group.tabBar()->geometry(), QRect(0, 0, 300, barHeight));
    EXPECT_EQ(group.widgetStack()->geometry(), QRect(0, barHeight, 300, 200 - barHeight));
}

TEST(VindleTabGroup, SizeHintTakesAtMost200PixelsForTheBar)
{
    VindleTabGroup group;
    group.setTabHideMode(VindleTabGroup::AlwaysShowTabs);
    group.resize(2000, 200);
    for (int i = 0; i < 30; ++i)
        group.addPage(makePage(QStringLiteral("A window with a long caption %1").arg(i)));
    showAndActivate(&group);
    // The limit is tested only if the bar alone would ask for more than 200 pixels, which the 30
    // long captions ensure.
    ASSERT_GT(group.tabBar()->sizeHint().width(), 200);
    const QSize stack = group.widgetStack()->sizeHint();
    // The bar adds at most 200 to the width: pages 150 wide give 200, pages 260 wide give 260.
    // Heights are added, so a bar of 21 over pages of 100 gives 121.
    EXPECT_EQ(group.sizeHint().width(), std::max(stack.width(), 200));
    EXPECT_EQ(group.sizeHint().height(),
        std::min(group.tabBar()->sizeHint().height(), 200) + stack.height());
}
