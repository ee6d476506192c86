/*
 * Checks a tab bar's ids, sizes, layout, selection and mouse handling, first on bars of its own
 * and then inside two tab groups between which pages are dragged. A tab has an id that stays with
 * it and an index that is its place in the display order, and the tests use both, so the two must
 * not be mixed up. Captions and icons belong to the page widgets and reach the bar through them.
 * Rectangles are read after a layout, made by an explicit layoutTabs call, by showing the window
 * or by a change that lays out by itself.
 */
#include "ide/widgets/VindleTabBar.h"

#include "ide/images/EmbeddedImages.h"
#include "ide/widgets/VindleTabGroup.h"
#include "ide/widgets/tests/WidgetTestSupport.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A bar with one page per caption; the pages belong to the fixture.
struct Bar {
    // Ids are handed out in the order of the captions, so at first id, index and place in pages
    // agree.
    explicit Bar(const QStringList& captions)
    {
        for (const QString& caption : captions) {
            auto page = std::make_unique<QLabel>(caption);
            page->setWindowTitle(caption);
            bar.addTab(new VindleTab(page.get()));
            pages.push_back(std::move(page));
        }
    }
    // Members are destroyed in reverse order, so the bar goes first and its tabs never outlive the
    // pages they point to.
    std::vector<std::unique_ptr<QLabel>> pages;
    VindleTabBar bar;
};

// Lists the captions by index, that is by place in the bar, and not by id; hidden tabs keep their
// place and are included.
QStringList displayOrder(const VindleTabBar& bar)
{
    QStringList captions;
    for (int i = 0; i < bar.count(); ++i)
        captions << bar.tabAtIndex(i)->caption();
    return captions;
}

// A point to click or drag, in the bar's coordinates. The tab must be shown and laid out, or its
// rectangle is empty.
QPoint tabCentre(VindleTabBar* bar, int index)
{
    return bar->tabAtIndex(index)->rect().center();
}

} // namespace

TEST(VindleTabBar, EmptyBarHasNoSizeAndNoCurrentTab)
{
    VindleTabBar bar;
    EXPECT_EQ(bar.sizeHint(), QSize(0, 0));
    EXPECT_EQ(bar.currentTab(), -1);
    EXPECT_EQ(bar.minimumSizeHint().width(), 75);
    EXPECT_EQ(bar.focusPolicy(), Qt::NoFocus);
}

TEST(VindleTabBar, TabSizesComeFromTheCaptionAndIcon)
{
    Bar fixture({ QStringLiteral("Output"), QStringLiteral("Watch 1") });
    // Set after the tab was made, so the size has to follow the page's icon as it is now.
    fixture.pages[1]->setWindowIcon(QIcon(closedFolderImage()));
    const QFontMetrics metrics(fixture.bar.font());
    // The icon's 16 pixels are a lower bound: a line spacing of 14 gives 21, one of 19 gives 24.
    const int height = std::max(16, metrics.lineSpacing()) + 5;
    // A caption 40 pixels wide gives 40 + 8 + 9 = 57 without an icon and 16 + 4 + 40 + 9 = 69 with
    // one. Turning the icons off brings the second tab back to the first formula.
    EXPECT_EQ(fixture.bar.tabSizeHint(fixture.bar.tabAtIndex(0)),
        QSize(metrics.horizontalAdvance(QStringLiteral("Output")) + 8 + 9, height));
    EXPECT_EQ(fixture.bar.tabSizeHint(fixture.bar.tabAtIndex(1)),
        QSize(16 + 4 + metrics.horizontalAdvance(QStringLiteral("Watch 1")) + 9, height));
    fixture.bar.setIconsShown(false);
    EXPECT_EQ(fixture.bar.tabSizeHint(fixture.bar.tabAtIndex(1)).width(),
        metrics.horizontalAdvance(QStringLiteral("Watch 1")) + 8 + 9);
    fixture.bar.hideTab(fixture.bar.tabAtIndex(0));
    // A hidden tab reports an invalid size, which differs from an empty one.
    EXPECT_EQ(fixture.bar.tabSizeHint(fixture.bar.tabAtIndex(0)), QSize(-1, -1));
}

TEST(VindleTabBar, InsertingBeyondTheEndAppendsWithGrowingIds)
{
    Bar fixture({ QStringLiteral("a"), QStringLiteral("b") });
    QLabel page;
    page.setWindowTitle(QStringLiteral("c"));
    auto* tab = new VindleTab(&page);
    // The fixture used ids 0 and 1, so the new tab gets 2. Index 7 is past the end and means
    // append.
    EXPECT_EQ(fixture.bar.insertTab(tab, 7), 2);
    EXPECT_EQ(displayOrder(fixture.bar), QStringList({ "a", "b", "c" }));
    QLabel front;
    front.setWindowTitle(QStringLiteral("front"));
    // Returns the id 3 and not the index 0. The order is now front, a, b, c, which moves the tab
    // with id 2 to index 3 while its id stays valid.
    EXPECT_EQ(fixture.bar.insertTab(new VindleTab(&front), 0), 3);
    EXPECT_EQ(displayOrder(fixture.bar).first(), "front");
    EXPECT_EQ(fixture.bar.indexOf(2), 3);
    EXPECT_EQ(fixture.bar.tab(2), tab);
    EXPECT_EQ(tab->tabBar(), &fixture.bar);
}

TEST(VindleTabBar, HidingMovesTheSelectionToTheNearestShownNeighbour)
{
    Bar fixture({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
    VindleTabBar& bar = fixture.bar;
    QSignalSpy selected(&bar, &VindleTabBar::selected);
    QSignalSpy last(&bar, &VindleTabBar::lastTabHidden);
    bar.setCurrentTab(1);
    EXPECT_EQ(bar.currentTab(), 1);
    // Drops the signal of the first selection, so what is counted next comes from the repeated
    // one.
    selected.clear();
    bar.setCurrentTab(1);
    EXPECT_EQ(selected.count(), 0) << "re-selecting the current tab";

    bar.hideTab(1);
    EXPECT_EQ(bar.currentTab(), 2) << "the right neighbour first";
    bar.hideTab(2);
    EXPECT_EQ(bar.currentTab(), 0) << "then the left one";
    EXPECT_EQ(bar.shownTabCount(), 1);
    bar.setCurrentTab(2);
    // Hiding a tab that is not current still selects its neighbour.
    bar.setCurrentTab(0);
    // Tab 0 remains shown and current, so the bar must not yet report its last tab hidden.
    bar.hideTab(2);
    EXPECT_EQ(bar.currentTab(), 0);
    EXPECT_EQ(last.count(), 0);
    selected.clear();
    // Hiding the last shown tab leaves nothing to select, so lastTabHidden is emitted once and
    // selected not at all.
    bar.hideTab(0);
    EXPECT_EQ(last.count(), 1);
    EXPECT_EQ(selected.count(), 0);
    EXPECT_EQ(bar.shownTabCount(), 0);
}

TEST(VindleTabBar, SelectingAnUnknownIdChangesNothing)
{
    Bar fixture({ QStringLiteral("a"), QStringLiteral("b") });
    fixture.bar.hideTab(1);
    QSignalSpy selected(&fixture.bar, &VindleTabBar::selected);
    // The ids in use are 0 and 1. Neither an unknown id nor a null tab may change the selection,
    // emit a signal or bring the hidden tab back.
    fixture.bar.setCurrentTab(42);
    fixture.bar.setCurrentTab(static_cast<VindleTab*>(nullptr));
    EXPECT_EQ(fixture.bar.currentTab(), 0);
    EXPECT_EQ(selected.count(), 0);
    EXPECT_FALSE(fixture.bar.isTabShown(1));
}

TEST(VindleTabBar, DisablingTheCurrentTabSelectsTheNearestEnabledOne)
{
    Bar fixture(
        { QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("a third one") });
    VindleTabBar& bar = fixture.bar;
    bar.resize(400, 30);
    bar.layoutTabs();
    bar.setCurrentTab(0);
    QSignalSpy selected(&bar, &VindleTabBar::selected);
    bar.setTabEnabled(0, false);
    EXPECT_EQ(bar.currentTab(), 1);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 1);
    // Tab 2 is disabled first on purpose: if 1 went while 2 was still enabled, the selection would
    // have somewhere to move.
    bar.setTabEnabled(2, false);
    bar.setTabEnabled(1, false);
    EXPECT_EQ(bar.currentTab(), 1) << "no enabled tab left";
    EXPECT_EQ(selected.count(), 1);
}

TEST(VindleTabBar, TooNarrowABarShrinksTheWidestTabsInStep)
{
    struct Case {
        QStringList captions;
        int width;
    };
    const Case cases[] = {
        { { "Project Explorer", "Properties", "Output" }, 400 },
        { { "Project Explorer", "Properties", "Output" }, 200 },
        { { "Project Explorer", "Properties", "Output" }, 120 },
        { { "Watch 1", "Watch 2", "Watch 3", "Locals" }, 150 },
        { { "a much longer caption than the others", "x", "y" }, 100 },
    };
    for (const Case& c : cases) {
        Bar fixture(c.captions);
        VindleTabBar& bar = fixture.bar;
        bar.resize(c.width, 30);
        std::vector<int> natural;
        for (int i = 0; i < bar.count(); ++i)
            natural.push_back(bar.tabSizeHint(bar.tabAtIndex(i)).width());
        bar.layoutTabs();

        int sum = 0;
        // Tabs start four pixels from the left edge and follow each other without gaps; x tracks
        // where the next one has to begin.
        int x = 4;
        int limit = 0;
        for (int i = 0; i < bar.count(); ++i) {
            const QRect r = bar.tabAtIndex(i)->rect();
            EXPECT_EQ(r.left(), x) << c.width;
            x += r.width();
            sum += r.width();
            // The widest tab found stands for the common limit, as a shrunken bar has at least one
            // tab cut down to it.
            limit = std::max(limit, r.width());
        }
        int naturalSum = 4;
        for (int w : natural)
            naturalSum += w;
        // Four pixels are also kept free on the right. If the natural widths fit between the
        // margins, no tab may be changed, and the checks for a shrunken bar do not apply.
        if (naturalSum + 4 <= c.width) {
            for (int i = 0; i < bar.count(); ++i)
                EXPECT_EQ(bar.tabAtIndex(i)->rect().width(), natural[size_t(i)]) << c.width;
            continue;
        }
        // Every tab is as wide as it wants or as the common limit, whichever is less,
        // and the limit is the widest that fits.
        EXPECT_LE(4 + sum, c.width - 4) << c.width;
        // Raising the limit by one must overflow. Natural widths 100, 70 and 50 in 200 pixels have
        // 192 to share: limit 72 gives 72 + 70 + 50 = 192, and 73 would be too much. In 150 pixels
        // they have 142: limit 47 gives 141, 48 would give 144, so one pixel stays unused.
        int wider = 4;
        for (size_t i = 0; i < natural.size(); ++i) {
            EXPECT_EQ(bar.tabAtIndex(int(i))->rect().width(), std::min(natural[i], limit))
                << c.width;
            wider += std::min(natural[i], limit + 1);
        }
        EXPECT_GT(wider, c.width - 4) << c.width;
    }
}

TEST(VindleTabBar, HiddenTabsTakeNoRoomAndRenamingRelaysOut)
{
    Bar fixture({ QStringLiteral("a"), QStringLiteral("hidden"), QStringLiteral("c") });
    VindleTabBar& bar = fixture.bar;
    bar.resize(400, 30);
    bar.hideTab(1);
    bar.layoutTabs();
    EXPECT_TRUE(bar.tabAtIndex(1)->rect().isEmpty());
    // QRect's right is the last column inside, so adding 1 means that the tabs touch although a
    // hidden one lies between them.
    EXPECT_EQ(bar.tabAtIndex(2)->rect().left(), bar.tabAtIndex(0)->rect().right() + 1);

    const int before = bar.tabAtIndex(0)->rect().width();
    // No layoutTabs call follows: the change of the page's title alone has to widen the rectangle.
    fixture.pages[0]->setWindowTitle(QStringLiteral("a renamed page"));
    EXPECT_GT(bar.tabAtIndex(0)->rect().width(), before);
}

TEST(VindleTabBar, RightClickOnATabRequestsItsMenu)
{
    Bar fixture({ QStringLiteral("main.c"), QStringLiteral("sum.s43") });
    VindleTabBar& bar = fixture.bar;
    bar.resize(300, 24);
    showAndActivate(&bar);
    // The signal has two overloads, one with the tab's id and one with its page, and a click on a
    // tab must emit both.
    QSignalSpy byId(&bar, qOverload<int, const QPoint&>(&VindleTabBar::contextMenuRequested));
    QSignalSpy byPage(
        &bar, qOverload<QWidget*, const QPoint&>(&VindleTabBar::contextMenuRequested));
    // Column 295 lies well past the two short tabs.
    QTest::mouseClick(&bar, Qt::RightButton, {}, QPoint(bar.width() - 5, 5));
    EXPECT_EQ(byId.count(), 0) << "empty bar space";

    const QPoint onSecond = tabCentre(&bar, 1);
    QTest::mouseClick(&bar, Qt::RightButton, {}, onSecond);
    ASSERT_EQ(byId.count(), 1);
    ASSERT_EQ(byPage.count(), 1);
    // The right click also makes the tab current, so the menu is about the page in view.
    EXPECT_EQ(bar.currentTab(), 1);
    EXPECT_EQ(byId.at(0).at(0).toInt(), 1);
    EXPECT_EQ(byId.at(0).at(1).toPoint(), bar.mapToGlobal(onSecond));
    EXPECT_EQ(byPage.at(0).at(0).value<QWidget*>(), fixture.pages[1].get());
}

// Two document groups side by side, as the document area shows them.
class TabDrag : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(600, 300);
        auto* layout = new QHBoxLayout(&window);
        // A reference to the array element, so that the assignment fills groups and not a copy.
        for (VindleTabGroup*& group : groups) {
            group = new VindleTabGroup(&window);
            // The second group has a single page; hiding tabs automatically would leave no bar to
            // drop onto.
            group->setTabHideMode(VindleTabGroup::AlwaysShowTabs);
            layout->addWidget(group);
        }
        for (const char* caption : { "one.c", "two.c", "three.c" })
            addPage(groups[0], caption);
        addPage(groups[1], "other.c");
        showAndActivate(&window);
    }

    QLabel* addPage(VindleTabGroup* group, const char* caption)
    {
        auto* page = new QLabel(QString::fromLatin1(caption));
        page->setWindowTitle(QString::fromLatin1(caption));
        group->addPage(page);
        return page;
    }

    // Presses on a tab and moves over a point of another widget, then releases there.
    void drag(VindleTabBar* from, int index, QWidget* over, const QPoint& point)
    {
        const QPoint start = tabCentre(from, index);
        QTest::mousePress(from, Qt::LeftButton, {}, start);
        QTest::mouseMove(from, start + QPoint(2, 0));
        // A pressed widget keeps receiving the mouse, so the events go to the source bar even when
        // the point lies over another widget. The point is converted through global coordinates
        // for that reason and may fall outside the bar.
        QTest::mouseMove(from, from->mapFromGlobal(over->mapToGlobal(point)));
        QTest::mouseRelease(
            from, Qt::LeftButton, {}, from->mapFromGlobal(over->mapToGlobal(point)));
    }

    QWidget window;
    VindleTabGroup* groups[2] = {};
};

TEST_F(TabDrag, WithinABarReorders)
{
    VindleTabBar* bar = groups[0]->tabBar();
    drag(bar, 0, bar, tabCentre(bar, 2));
    EXPECT_EQ(displayOrder(*bar), QStringList({ "two.c", "three.c", "one.c" }));
    // The drag works by index: one.c now lies at index 2 and is taken from there back to the
    // front.
    drag(bar, 2, bar, tabCentre(bar, 0));
    EXPECT_EQ(displayOrder(*bar), QStringList({ "one.c", "two.c", "three.c" }));
}

TEST_F(TabDrag, OntoAnotherGroupMovesThePage)
{
    VindleTabBar* from = groups[0]->tabBar();
    VindleTabBar* to = groups[1]->tabBar();
    // Remembered before the drag, since afterwards the first group no longer has this page at 1.
    QWidget* page = groups[0]->page(1);
    drag(from, 1, to, tabCentre(to, 0));
    EXPECT_EQ(displayOrder(*from), QStringList({ "one.c", "three.c" }));
    // Dropping on the centre of other.c puts the page before it, not after it.
    EXPECT_EQ(displayOrder(*to), QStringList({ "two.c", "other.c" }));
    EXPECT_EQ(page->parentWidget(), groups[1]->widgetStack());
    EXPECT_EQ(groups[1]->currentPage(), page);
}

TEST_F(TabDrag, OffEveryBarHidesThePage)
{
    VindleTabBar* bar = groups[0]->tabBar();
    QWidget* page = groups[0]->page(0);
    drag(bar, 0, groups[0]->widgetStack(), QPoint(50, 50));
    EXPECT_FALSE(groups[0]->isPageShown(page));
    // The page is just hidden: it still counts as one of the group's three and can be shown again.
    EXPECT_EQ(groups[0]->count(), 3);
}
