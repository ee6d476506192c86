/*
 * Drives the dock header, the dock site and the floating window with mouse events and direct
 * calls, then checks geometry, pixels and signal counts. The header offers a close button and a
 * second button whose mode follows the site: 2 while the site is expanded, 1 while it is
 * collapsed. The site joins a header to a tab group and hides itself with its last shown tab. A
 * floating window carries a content widget under a header of its own until its owner takes the
 * widget back in answer to floatClosed. Layout changes are applied later by the event loop, so the
 * tests process events before they measure a collapsed or expanded site.
 */
#include "ide/widgets/VindleDockSite.h"

#include "ide/images/EmbeddedImages.h"
#include "ide/widgets/VindleDockHeader.h"
#include "ide/widgets/VindleTabBar.h"
#include "ide/widgets/VindleTabGroup.h"
#include "ide/widgets/tests/WidgetTestSupport.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The label text and the window title are the same string, and the tests expect that string as the
// header's caption. The label is returned without a parent, so the caller has to pass it on to an
// owner.
QLabel* toolWindow(const QString& caption)
{
    auto* window = new QLabel(caption);
    window->setWindowTitle(caption);
    return window;
}

// A main window with one dock site, as the shell lays them out.
struct Docked {
    // The stretch below the site takes up the height that a collapsed site gives back. Output is
    // made the current page at the end, because the tests count on it being the first tab to be
    // hidden or reported. The site is left hidden, so a test that needs it on screen must call
    // show() itself.
    Docked()
    {
        window.resize(300, 400);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        site = new VindleDockSite(Qt::Vertical, &window);
        layout->addWidget(site);
        layout->addStretch();
        output = toolWindow(QStringLiteral("Output"));
        watch = toolWindow(QStringLiteral("Watch 1"));
        site->tabGroup()->addPage(output);
        site->tabGroup()->addPage(watch);
        site->tabGroup()->showPage(output, true);
    }
    // The site is a child of this window and goes away with it, so the pointers below are valid
    // only while this object lives.
    QWidget window;
    VindleDockSite* site;
    QLabel* output;
    QLabel* watch;
};

} // namespace

TEST(VindleDockHeader, IsOneLineHighAndReportsItsButtons)
{
    // The argument chooses a header that stands at the side. With a line spacing of 15, the lying
    // header is 19 high when docked and 17 when floating, and the standing one is 19 wide. The
    // width of -1 is Qt's way of giving no hint for that direction.
    VindleDockHeader header(false);
    const int lineSpacing = header.fontMetrics().lineSpacing();
    EXPECT_EQ(header.minimumSizeHint(), QSize(-1, lineSpacing + 4));
    EXPECT_EQ(header.maximumHeight(), lineSpacing + 4);
    header.setFloating(true);
    EXPECT_EQ(header.minimumSizeHint().height(), lineSpacing + 2);
    VindleDockHeader side(true);
    EXPECT_EQ(side.minimumSizeHint(), QSize(lineSpacing + 4, 1));

    // The header goes back to its docked form, since the height set next and the button's top
    // offset of 2 belong to that form.
    header.setFloating(false);
    header.resize(200, lineSpacing + 4);
    header.setCaption(QStringLiteral("Output"));
    QSignalSpy closed(&header, &VindleDockHeader::closeClicked);
    showAndActivate(&header);
    QTest::mouseClick(header.closeButtonWidget(), Qt::LeftButton);
    EXPECT_EQ(closed.count(), 1);
    // The button covers x 184 to 196, which leaves three pixels free at the right end of the 200
    // pixel header.
    EXPECT_EQ(header.closeButtonWidget()->geometry(), QRect(200 - 16, 2, 13, 13));

    const QColor button = roleColour(&header, QPalette::Button);
    const QColor dark = roleColour(&header, QPalette::Dark);
    // The point (2, 2) lies in the top left corner, well away from the close button, so it shows
    // the background: the Button colour when inactive, the Dark colour when active.
    EXPECT_EQ(colourName(pixelColour(grabImage(&header), 2, 2)), colourName(button));
    header.setActive(true);
    EXPECT_EQ(colourName(pixelColour(grabImage(&header), 2, 2)), colourName(dark));
}

// The second button: what it shows, says and does in each mode and look, and where it sits.
TEST(VindleDockHeader, TheSecondButtonCollapsesOrExpandsAsItsModeSays)
{
    // A null tip marks the mode without a second button, and the loop then checks only that the
    // button is absent and silent. The active flag changes the expected image but neither the tip
    // nor the signal.
    struct Case {
        int mode;
        bool active;
        const char* tip;
        const QPixmap* image;
        const char* signal;
    };
    const Case cases[] = {
        { 0, false, nullptr, nullptr, nullptr },
        { 1, false, "Expand", dockHeaderExpandIcon(), "expandClicked" },
        { 1, true, "Expand", dockHeaderExpandIcon2(), "expandClicked" },
        { 2, false, "Collapse", dockHeaderCollapseIcon(), "collapseClicked" },
        { 2, true, "Collapse", dockHeaderCollapseIcon2(), "collapseClicked" },
    };
    for (const Case& c : cases) {
        // The trace number joins mode and look, so a failure marked 21 comes from mode 2 with the
        // active look.
        SCOPED_TRACE(c.mode * 10 + c.active);
        VindleDockHeader header(false);
        header.resize(200, header.minimumSizeHint().height());
        header.setActive(c.active);
        header.setButtonMode(c.mode);
        QSignalSpy expanded(&header, &VindleDockHeader::expandClicked);
        QSignalSpy collapsed(&header, &VindleDockHeader::collapseClicked);
        showAndActivate(&header);
        QToolButton* button = header.toggleButtonWidget();
        // The point (175, 8) falls inside the button's rectangle, x 169 to 181 and y 2 to 14, so
        // childAt finds the button exactly when the mode shows one.
        EXPECT_EQ(header.childAt(QPoint(200 - 25, 8)) == button, c.tip != nullptr);
        // This comes before the check for a missing tip, so that mode 0 is also shown to ignore a
        // double click on the caption.
        QTest::mouseDClick(&header, Qt::LeftButton, {}, QPoint(20, 8));
        if (!c.tip) {
            EXPECT_FALSE(button->isVisible());
            EXPECT_EQ(expanded.count() + collapsed.count(), 0);
            continue;
        }
        // The button ends at x 181 and the close button starts at 184, which leaves two pixels
        // between them.
        EXPECT_EQ(button->geometry(), QRect(200 - 31, 2, 13, 13));
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(c.tip));
        EXPECT_EQ(button->icon().pixmap(c.image->size()).toImage(), c.image->toImage());
        QTest::mouseClick(button, Qt::LeftButton);
        // The click and the double click on the caption each emit the one signal.
        const bool expands = QLatin1String(c.signal) == QLatin1String("expandClicked");
        EXPECT_EQ(expanded.count(), expands ? 2 : 0);
        EXPECT_EQ(collapsed.count(), expands ? 0 : 2);
    }

    // A standing header stacks its buttons from the top: close covers y 2 to 14 and the second
    // button follows directly at 15.
    VindleDockHeader side(true);
    side.resize(side.minimumSizeHint().width(), 200);
    side.setButtonMode(2);
    showAndActivate(&side);
    EXPECT_EQ(side.closeButtonWidget()->geometry(), QRect(2, 2, 13, 13));
    EXPECT_EQ(side.toggleButtonWidget()->geometry(), QRect(2, 15, 13, 13));
    // A floating header is two pixels lower than a docked one, so its buttons sit one pixel
    // higher, at y 1 and not 2.
    VindleDockHeader floating(false);
    floating.setFloating(true);
    floating.resize(200, floating.minimumSizeHint().height());
    floating.setButtonMode(2);
    showAndActivate(&floating);
    EXPECT_EQ(floating.toggleButtonWidget()->geometry(), QRect(200 - 31, 1, 13, 13));
}

// The bottom site stands its header at the side: collapsed, it keeps the height of the
// header's two buttons, so that the user can expand it again.
TEST(VindleDockSite, ASiteWithItsHeaderAtTheSideCollapsesToItsButtons)
{
    QWidget window;
    window.resize(400, 300);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretch comes before the site here and pushes it to the window's bottom edge.
    layout->addStretch();
    auto* site = new VindleDockSite(Qt::Horizontal, &window);
    layout->addWidget(site);
    site->tabGroup()->addPage(toolWindow(QStringLiteral("Output")));
    site->show();
    showAndActivate(&window);
    ASSERT_TRUE(site->header()->isVertical());
    QTest::mouseClick(site->header()->toggleButtonWidget(), Qt::LeftButton);
    // The click only changes size limits and visibility. The layout gives the site its new height
    // when its pending events are handled, so the checks below would otherwise read the old
    // geometry.
    QApplication::processEvents();
    EXPECT_FALSE(site->tabGroup()->isVisible());
    // The second button ends 28 pixels down (2 + 13 + 13), and two more pixels below it make 30.
    EXPECT_EQ(site->height(), 30);
    EXPECT_EQ(site->minimumSizeHint().height(), 30);
    const QRect toggle = site->header()->toggleButtonWidget()->geometry();
    EXPECT_TRUE(site->header()->rect().contains(toggle)) << "the expand button is still there";
    EXPECT_EQ(site->header()->geometry().topLeft(), QPoint(0, 0)) << "at the site's start";
    QTest::mouseClick(site->header()->toggleButtonWidget(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(site->tabGroup()->isVisible());
    EXPECT_GT(site->height(), 30);
}

// Each hideTab() takes away the current tab and reports its page. Output goes first, the caption
// moves on to Watch 1, and the second call leaves no tab, so the site hides as well.
TEST(VindleDockSite, StartsHiddenAndHidesWithItsLastTab)
{
    Docked docked;
    VindleDockSite* site = docked.site;
    EXPECT_TRUE(site->isHidden());
    EXPECT_EQ(site->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(site->tabGroup()->tabPosition(), VindleTabGroup::Bottom);
    EXPECT_EQ(site->header()->buttonMode(), 2);
    site->show();
    showAndActivate(&docked.window);
    EXPECT_EQ(site->header()->caption(), "Output");

    QSignalSpy hidden(site, &VindleDockSite::tabHidden);
    site->hideTab();
    ASSERT_EQ(hidden.count(), 1);
    EXPECT_EQ(hidden.at(0).at(0).value<QWidget*>(), docked.output);
    EXPECT_EQ(site->header()->caption(), "Watch 1");
    EXPECT_TRUE(site->isVisible());
    site->hideTab();
    EXPECT_FALSE(site->isVisible());
    EXPECT_EQ(hidden.count(), 2);

    // Nothing shown: hiding all tabs does nothing.
    site->hideAllTabs();
    EXPECT_EQ(hidden.count(), 2);
}

// The signal comes once for each page that was shown, so the two pages give two signals from a
// single call.
TEST(VindleDockSite, HideAllTabsHidesEveryShownTab)
{
    Docked docked;
    docked.site->show();
    showAndActivate(&docked.window);
    QSignalSpy hidden(docked.site, &VindleDockSite::tabHidden);
    docked.site->hideAllTabs();
    EXPECT_EQ(hidden.count(), 2);
    EXPECT_EQ(docked.site->tabGroup()->tabBar()->shownTabCount(), 0);
    EXPECT_FALSE(docked.site->isVisible());
}

TEST(VindleDockSite, CollapsingLeavesExactlyTheHeader)
{
    Docked docked;
    VindleDockSite* site = docked.site;
    site->show();
    showAndActivate(&docked.window);
    const int full = site->height();
    // Expanding a site that is already expanded must change neither its height nor its button
    // mode.
    site->expandDock();
    EXPECT_EQ(site->height(), full);
    EXPECT_EQ(site->header()->buttonMode(), 2);

    site->collapseDock();
    QApplication::processEvents();
    const int headerHeight = site->header()->minimumSizeHint().height();
    EXPECT_EQ(site->height(), headerHeight);
    // The maximum height is pinned to the header's, so the layout can't stretch a collapsed site.
    // Expanding has to lift this limit to QWIDGETSIZE_MAX again, or the site would stay at header
    // height.
    EXPECT_EQ(site->maximumHeight(), headerHeight);
    EXPECT_EQ(site->minimumSizeHint(), site->header()->minimumSizeHint());
    EXPECT_FALSE(site->tabGroup()->isVisible());
    EXPECT_EQ(site->header()->buttonMode(), 1);

    site->expandDock();
    QApplication::processEvents();
    EXPECT_TRUE(site->tabGroup()->isVisible());
    EXPECT_EQ(site->maximumHeight(), QWIDGETSIZE_MAX);
    EXPECT_GT(site->height(), headerHeight);
    EXPECT_EQ(site->header()->buttonMode(), 2);
}

TEST(VindleDockSite, ReportsMenusAndDocking)
{
    // The site is never shown in this test, so these reports must not depend on its being visible.
    Docked docked;
    VindleDockSite* site = docked.site;
    QSignalSpy menus(site, &VindleDockSite::tabContextMenuRequested);
    QSignalSpy docking(site, &VindleDockSite::dockedWidget);
    QSignalSpy undocking(site, &VindleDockSite::undockedWidget);
    // A menu request on the header is reported for the current page, Output, with the point passed
    // through unchanged.
    site->headerContextMenuRequested(QPoint(30, 40));
    ASSERT_EQ(menus.count(), 1);
    EXPECT_EQ(menus.at(0).at(0).value<QWidget*>(), docked.output);
    EXPECT_EQ(menus.at(0).at(1).toPoint(), QPoint(30, 40));
    // Each call must raise its own signal once and leave the other alone, which is why both counts
    // are 1 after the pair.
    site->notifyUndocked(docked.watch);
    site->notifyDocked(docked.watch);
    ASSERT_EQ(undocking.count(), 1);
    ASSERT_EQ(docking.count(), 1);
    EXPECT_EQ(docking.at(0).at(0).value<VindleDockSite*>(), site);
    EXPECT_EQ(docking.at(0).at(1).value<QWidget*>(), docked.watch);
}

TEST(VindleFloatingWindow, BordersAndCornersAreItsResizeZones)
{
    auto* content = new QWidget;
    content->resize(200, 150);
    VindleFloatingWindow window(content);
    // The size is set again on the window itself, so that the points below are measured against
    // exactly 200 by 150.
    window.resize(200, 150);
    using Zone = VindleFloatingWindow::Zone;
    struct Case {
        QPoint point;
        Zone zone;
    };
    // On the left and top a coordinate of 2 still counts as border, while on the right and bottom
    // the border starts at 198 and 148. A border point 10 pixels from a window corner already
    // belongs to that corner: (1, 10) is TopLeft, but (1, 50) is plain Left.
    const Case cases[] = {
        { { 198, 10 }, Zone::TopRight }, // 2 pixels inside the right edge, 10 from the top
        { { 1, 10 }, Zone::TopLeft },
        { { 1, 50 }, Zone::Left },
        { { 2, 140 }, Zone::BottomLeft },
        { { 10, 1 }, Zone::TopLeft },
        { { 100, 2 }, Zone::Top },
        { { 190, 0 }, Zone::TopRight },
        { { 198, 50 }, Zone::Right },
        { { 199, 140 }, Zone::BottomRight },
        { { 10, 148 }, Zone::BottomLeft },
        { { 100, 149 }, Zone::Bottom },
        { { 190, 148 }, Zone::BottomRight },
        { { 100, 50 }, Zone::Interior },
        { { 197, 50 }, Zone::Interior },
        { { 100, 147 }, Zone::Interior },
    };
    for (const Case& c : cases)
        EXPECT_EQ(window.zoneAt(c.point), c.zone) << c.point.x() << "," << c.point.y();
}

TEST(VindleFloatingWindow, DraggingItsBordersResizesWithinTheMinimum)
{
    auto* content = toolWindow(QStringLiteral("Memory 1"));
    content->resize(250, 200);
    VindleFloatingWindow window(content);
    // The window starts away from the screen's top left corner, which leaves room for the top edge
    // to move up by 20 pixels.
    window.move(300, 200);
    showAndActivate(&window);
    EXPECT_EQ(window.frameStyle(), QFrame::Box | QFrame::Plain);
    EXPECT_EQ(window.lineWidth(), 3);
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    const QColor dark = roleColour(&window, QPalette::Dark);
    const QImage image = grabImage(&window);
    // The frame is three pixels wide, but only the outer two columns are dark: x 0 and 1 are, x 2
    // is not.
    EXPECT_EQ(colourName(pixelColour(image, 0, 0)), colourName(dark));
    EXPECT_EQ(colourName(pixelColour(image, 1, 40)), colourName(dark));
    EXPECT_NE(colourName(pixelColour(image, 2, 40)), colourName(dark));

    // The pointer moves on the screen while the window changes under it.
    const auto drag = [&](const QPoint& from, const QPoint& by) {
        // The start is kept in screen coordinates and mapped back anew for each event. For a drag
        // by (30, -20) the first move goes (15, -10), and if the top edge follows, the same screen
        // point then has other window coordinates.
        const QPoint start = window.mapToGlobal(from);
        QTest::mousePress(&window, Qt::LeftButton, {}, from);
        QTest::mouseMove(&window, window.mapFromGlobal(start + by / 2));
        QTest::mouseMove(&window, window.mapFromGlobal(start + by));
        QTest::mouseRelease(&window, Qt::LeftButton, {}, window.mapFromGlobal(start + by));
    };
    // The top-right corner: right and top edges follow the pointer.
    QRect before = window.geometry();
    drag(QPoint(window.width() - 2, 10), QPoint(30, -20));
    // Only the top and right edges may move. The left and bottom edges are taken over unchanged
    // from the old geometry.
    EXPECT_EQ(window.geometry(),
        QRect(QPoint(before.left(), before.top() - 20),
            QPoint(before.right() + 30, before.bottom())));

    // The left edge stops at 100 pixels wide, the bottom edge at 70 high.
    before = window.geometry();
    // The pointer travels the window's whole width, far past the limit. The right edge must stay
    // put, so a clamped drag may not push the window along.
    drag(QPoint(1, 60), QPoint(before.width(), 0));
    EXPECT_EQ(window.width(), 100);
    EXPECT_EQ(window.geometry().right(), before.right());
    before = window.geometry();
    // By now the window is 100 wide, and x 60 is still clear of both bottom corners, so this drag
    // moves the bottom edge alone.
    drag(QPoint(60, window.height() - 1), QPoint(0, -before.height()));
    EXPECT_EQ(window.height(), 70);
    EXPECT_EQ(window.geometry().top(), before.top());

    // Inside, nothing is resized.
    before = window.geometry();
    drag(QPoint(50, 30), QPoint(40, 40));
    EXPECT_EQ(window.geometry(), before);
}

TEST(VindleFloatingWindow, FollowsTheCarriedSiteAndHandsItBackWhenClosed)
{
    // The main window is declared before the floating ones and so is destroyed after them. It owns
    // the site in the end, once both have handed it back.
    QWidget mainWindow;
    auto* site = new VindleDockSite(Qt::Vertical);
    site->tabGroup()->addPage(toolWindow(QStringLiteral("Breakpoints")));
    site->show();
    VindleFloatingWindow window(site, &mainWindow);
    EXPECT_EQ(window.content(), site);
    EXPECT_EQ(window.header()->caption(), site->windowTitle());
    EXPECT_EQ(window.header()->buttonMode(), 0);
    EXPECT_TRUE(window.header()->isActive());
    EXPECT_TRUE(window.header()->isFloating());
    showAndActivate(&window);

    // Hiding or showing the carried site does the same to the window around it.
    site->hide();
    EXPECT_FALSE(window.isVisible());
    site->show();
    EXPECT_TRUE(window.isVisible());

    // The main window takes the content back when told the window closed.
    QSignalSpy closed(&window, &VindleFloatingWindow::floatClosed);
    // The handler runs while the signal is being emitted, so the site already has its new parent
    // when the click returns, and content() is null from then on.
    QObject::connect(&window, &VindleFloatingWindow::floatClosed, &mainWindow,
        [&](VindleFloatingWindow* floating) { floating->content()->setParent(&mainWindow); });
    QTest::mouseClick(window.header()->closeButtonWidget(), Qt::LeftButton);
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.at(0).at(0).value<VindleFloatingWindow*>(), &window);
    EXPECT_EQ(site->parentWidget(), &mainWindow);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.content(), nullptr);
    // In Qt, setParent() hides a widget, so this show() is a real change to which a window still
    // tied to the site would react.
    site->show();
    EXPECT_FALSE(window.isVisible()) << "no longer follows the site it handed back";

    // Any close hands it back, not only the header's button.
    VindleFloatingWindow again(site, &mainWindow);
    QObject::connect(&again, &VindleFloatingWindow::floatClosed, &mainWindow,
        [&](VindleFloatingWindow* floating) { floating->content()->setParent(&mainWindow); });
    showAndActivate(&again);
    again.close();
    EXPECT_EQ(site->parentWidget(), &mainWindow);
}
