/*
 * Checks dragging tool windows by their headers between dock sites, the edges of the main window
 * and floating windows. DragHost builds a main window with known geometry, and Pointer sends
 * press, move and release at screen positions, which the tests follow with checks on page indexes,
 * window positions and signals. A press starts the drag and announces the undocking, moves dock or
 * float the window at once, and the release ends the drag and announces the final site. The drag
 * is state shared by all headers, so each drag must be ended before the next begins.
 */
#include "ide/widgets/VindleDockHeader.h"
#include "ide/widgets/VindleDockSite.h"
#include "ide/widgets/VindleTabGroup.h"
#include "ide/widgets/tests/WidgetTestSupport.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <array>

#include <gtest/gtest.h>

namespace {

// The label has no parent yet; it must be handed to a tab group or another parent, which then owns
// it.
QLabel* toolWindow(const QString& caption)
{
    auto* window = new QLabel(caption);
    window->setWindowTitle(caption);
    return window;
}

// A main window of 600 x 400 at (100, 100): hidden sites against the left, right and bottom
// edges (TopLeft, TopRight, Bottom), a visible site at the top of the middle holding Output
// and Watch 1, and a document area below it that is no dock site.
class DragHost : public TestHost {
public:
    DragHost()
    {
        window->setGeometry(100, 100, 600, 400);
        auto* row = new QHBoxLayout(window.get());
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto* middle = new QVBoxLayout;
        // The numbers are the positions by which dockSiteAt() is asked. Slots 2, 5 and 6 stay
        // nullptr, so the host reports no site there.
        for (int position : { 0, 1, 3, 4 }) {
            auto* site
                = new VindleDockSite(position == 3 ? Qt::Horizontal : Qt::Vertical, window.get());
            sites[position] = site;
        }
        // Fixed sizes make the test points predictable. With the other sites hidden the middle
        // site takes the top 120 rows, so (300, 250) lies over the document area, where there is
        // no site to dock in.
        sites[0]->setFixedWidth(120);
        sites[4]->setFixedWidth(120);
        sites[1]->setFixedHeight(120);
        sites[3]->setFixedHeight(80);
        documents = new QWidget(window.get());
        middle->addWidget(sites[1]);
        middle->addWidget(documents, 1);
        middle->addWidget(sites[3]);
        row->addWidget(sites[0]);
        row->addLayout(middle, 1);
        row->addWidget(sites[4]);
        output = toolWindow(QStringLiteral("Output"));
        watch = toolWindow(QStringLiteral("Watch 1"));
        sites[1]->tabGroup()->addPage(output);
        sites[1]->tabGroup()->addPage(watch);
        // Output is made the current page because a drag by the site's header takes the page on
        // show.
        sites[1]->tabGroup()->showPage(output, true);
        sites[1]->show();
        showAndActivate(window.get());
    }

    VindleDockSite* dockSiteAt(int position) const override
    {
        return position >= 0 && position < 7 ? sites[position] : nullptr;
    }
    // Walks from the window up to, but not including, the main window and shows each parent, so
    // that a hidden site appears together with its new page. The call is also recorded, letting a
    // test tell whether the drag asked for it.
    void showWindow(QWidget* shown, bool) override
    {
        shownWindows.append(shown);
        for (QWidget* w = shown; w && !w->isWindow(); w = w->parentWidget())
            w->show();
    }

    // A point of the main window in screen coordinates.
    QPoint at(int x, int y) const { return window->mapToGlobal(QPoint(x, y)); }

    std::array<VindleDockSite*, 7> sites {};
    QWidget* documents;
    QLabel* output;
    QLabel* watch;
    QList<QWidget*> shownWindows;
};

// The pointer as the toolkit delivers it while a button is held: every event to one widget,
// at screen positions.
struct Pointer {
    // Receives every event even when the position lies outside it, as a widget does that holds the
    // mouse. A test picks another target to mimic the toolkit sending events elsewhere.
    QWidget* target;
    void press(const QPoint& global) { send(QEvent::MouseButtonPress, global, Qt::LeftButton); }
    void move(const QPoint& global) { send(QEvent::MouseMove, global, Qt::NoButton); }
    void release(const QPoint& global) { send(QEvent::MouseButtonRelease, global, Qt::LeftButton); }
    void send(QEvent::Type type, const QPoint& global, Qt::MouseButton button)
    {
        // On release the button is named as the cause but no longer counts as held; during press
        // and move it is held. A move with no button held would end the drag.
        const Qt::MouseButtons held
            = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, target->mapFromGlobal(global), global, button, held, {});
        // sendEvent() delivers before it returns, so the checks after a move already see its
        // effect.
        QApplication::sendEvent(target, &event);
    }
};

// Yields nullptr for a docked tool window, whose top-level window is the main window and not a
// floating one.
VindleFloatingWindow* floatingWindowOf(QWidget* window)
{
    return qobject_cast<VindleFloatingWindow*>(window->window());
}

} // namespace

TEST(DockHeaderDrag, OverAnotherSiteTheWindowMovesAtOnce)
{
    DragHost host;
    VindleDockSite* middle = host.sites[1];
    host.sites[3]->show();
    // Lets the layout place the bottom site just shown; without this its screen position would
    // still be the old one when the pointer is aimed at it.
    QApplication::processEvents();
    QSignalSpy undocked(middle, &VindleDockSite::undockedWidget);
    QSignalSpy docked(host.sites[3], &VindleDockSite::dockedWidget);
    Pointer pointer { middle->header() };
    pointer.press(middle->header()->mapToGlobal(QPoint(30, 5)));
    // The press alone announces the undocking, before the pointer moves and while the page is
    // still in its site. In both signals argument 0 is the site and argument 1 the tool window.
    ASSERT_EQ(undocked.count(), 1);
    EXPECT_EQ(undocked.at(0).at(1).value<QWidget*>(), host.output);
    EXPECT_EQ(middle->header()->cursor().shape(), Qt::SizeAllCursor);

    // Within its own site nothing happens; over the bottom site it moves before the release.
    pointer.move(middle->mapToGlobal(QPoint(60, 60)));
    EXPECT_EQ(middle->tabGroup()->indexOf(host.output), 0);
    pointer.move(host.sites[3]->mapToGlobal(QPoint(40, 40)));
    EXPECT_EQ(host.sites[3]->tabGroup()->indexOf(host.output), 0);
    EXPECT_EQ(middle->tabGroup()->indexOf(host.output), -1);
    ASSERT_EQ(docked.count(), 1);
    EXPECT_EQ(docked.at(0).at(1).value<QWidget*>(), host.output);
    EXPECT_TRUE(VindleDockHeader::isDragging());

    pointer.release(host.sites[3]->mapToGlobal(QPoint(40, 40)));
    EXPECT_FALSE(VindleDockHeader::isDragging());
    EXPECT_EQ(host.sites[3]->tabGroup()->indexOf(host.output), 0);
    EXPECT_EQ(middle->header()->cursor().shape(), Qt::ArrowCursor);
    // The release names the site the window ended in.
    ASSERT_EQ(docked.count(), 2);
    EXPECT_EQ(docked.at(1).at(0).value<VindleDockSite*>(), host.sites[3]);
}

TEST(DockHeaderDrag, PressAndReleaseInPlaceKeepsTheSite)
{
    DragHost host;
    VindleDockSite* middle = host.sites[1];
    QSignalSpy undocked(middle, &VindleDockSite::undockedWidget);
    QSignalSpy docked(middle, &VindleDockSite::dockedWidget);
    Pointer pointer { middle->header() };
    const QPoint grip = middle->header()->mapToGlobal(QPoint(30, 5));
    pointer.press(grip);
    pointer.release(grip);
    EXPECT_EQ(middle->tabGroup()->indexOf(host.output), 0);
    // The press announced it undocked; the release docks it again where it is, so its
    // stored position is this site and not Floating.
    ASSERT_EQ(undocked.count(), 1);
    ASSERT_EQ(docked.count(), 1);
    EXPECT_EQ(docked.at(0).at(1).value<QWidget*>(), host.output);
    EXPECT_FALSE(VindleDockHeader::isDragging());
}

TEST(DockHeaderDrag, ASiteShowingNoPageDragsNothing)
{
    DragHost host;
    VindleDockSite* middle = host.sites[1];
    // Empties the site but keeps both labels alive under the document area, where the test can
    // later see that the drag left them.
    for (QWidget* page :
        { static_cast<QWidget*>(host.output), static_cast<QWidget*>(host.watch) }) {
        middle->tabGroup()->removePage(page);
        page->setParent(host.documents);
    }
    // Shows the site without pages, so that its header is there to be pressed.
    middle->show();
    QApplication::processEvents();
    QSignalSpy undocked(middle, &VindleDockSite::undockedWidget);
    Pointer pointer { middle->header() };
    pointer.press(middle->header()->mapToGlobal(QPoint(30, 5)));
    // With a page this path would float the window over the documents and then dock it at the left
    // edge, since x is 10. Here the hidden left site must stay hidden and no floating window may
    // appear.
    pointer.move(host.documents->mapToGlobal(QPoint(100, 100)));
    pointer.move(host.at(10, 200));
    pointer.release(host.at(10, 200));
    EXPECT_EQ(undocked.count(), 0);
    EXPECT_TRUE(host.sites[0]->isHidden());
    EXPECT_EQ(host.output->parentWidget(), host.documents);
    EXPECT_TRUE(host.window->findChildren<VindleFloatingWindow*>().isEmpty());
}

TEST(DockHeaderDrag, OverNoSiteTheWindowFloatsAtTheGrabOffset)
{
    DragHost host;
    VindleDockSite* middle = host.sites[1];
    Pointer pointer { middle->header() };
    const QPoint press = middle->header()->mapToGlobal(QPoint(30, 5));
    // Taken before the press, as the floating window starts from the corner of the site and moves
    // by the distance the pointer has gone since the press.
    const QPoint siteCorner = middle->mapToGlobal(QPoint(0, 0));
    pointer.press(press);
    const QPoint overDocuments = host.at(300, 250);
    pointer.move(overDocuments);
    VindleFloatingWindow* floating = floatingWindowOf(host.output);
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(floating->parentWidget(), host.window.get());
    EXPECT_TRUE(floating->isWindow());
    EXPECT_TRUE(floating->isVisible());
    EXPECT_TRUE(floating->windowFlags() & Qt::FramelessWindowHint);
    // The window types share bits, and Qt::Tool includes the bit of a plain window. Only masking
    // out the whole type and comparing it tells them apart.
    EXPECT_EQ((floating->windowFlags() & Qt::WindowType_Mask), Qt::Tool);
    EXPECT_EQ(floating->pos(), siteCorner + (overDocuments - press));
    EXPECT_EQ(middle->tabGroup()->indexOf(host.output), -1);

    // The site it left takes it back only after a step over no site.
    const QPoint overSite = middle->mapToGlobal(QPoint(60, 60));
    // Going straight back over the site it came from leaves the window floating and merely moves
    // it. After the next step, over the documents, the same point docks it.
    pointer.move(overSite);
    EXPECT_EQ(floatingWindowOf(host.output), floating);
    EXPECT_EQ(floating->pos(), siteCorner + (overSite - press));
    pointer.move(overDocuments + QPoint(20, -10));
    EXPECT_EQ(floating->pos(), siteCorner + (overDocuments + QPoint(20, -10) - press));
    pointer.move(overSite);
    EXPECT_EQ(middle->tabGroup()->currentPage(), host.output);
    pointer.release(overSite);
    // The emptied floating window is deleted later, not at once. No event loop runs here, so the
    // pending deletions must be sent by hand before looking for leftovers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(host.window->findChildren<VindleFloatingWindow*>().isEmpty());
}

TEST(DockHeaderDrag, FloatingWindowsDockAgainstTheEdges)
{
    struct Case {
        QPoint point; // in the main window
        int position; // -1: still floating
    };
    // The points sit on both sides of each limit in the 600 by 400 window. On the left x 49 docks
    // and 50 does not; on the right 550 docks and 549 does not. At the bottom y 349 and 398 dock,
    // but 348 and the last row, 399, do not. The point (20, 380) is within reach of both the left
    // and the bottom edge and goes left.
    const Case cases[] = {
        { { 10, 200 }, 0 }, { { 49, 200 }, 0 }, { { 50, 200 }, -1 }, { { 595, 200 }, 4 },
        { { 550, 200 }, 4 }, { { 549, 200 }, -1 }, { { 300, 360 }, 3 }, { { 300, 349 }, 3 },
        { { 300, 348 }, -1 }, { { 300, 398 }, 3 }, { { 300, 399 }, -1 },
        { { 20, 380 }, 0 }, // left goes before bottom
        { { 580, 380 }, 4 }, // right goes before bottom
    };
    for (const Case& c : cases) {
        // Docking shows a hidden site and so changes the layout; a new host gives every point the
        // same start.
        DragHost host;
        VindleDockSite* middle = host.sites[1];
        Pointer pointer { middle->header() };
        pointer.press(middle->header()->mapToGlobal(QPoint(30, 5)));
        // A first step over the documents makes the window float, so that the second move tests
        // the edges alone.
        pointer.move(host.at(300, 250));
        ASSERT_NE(floatingWindowOf(host.output), nullptr);
        // A spy needs some site to watch. When no docking is expected the middle one fills that
        // place and its count is not read.
        QSignalSpy docked(
            c.position >= 0 ? host.sites[c.position] : middle, &VindleDockSite::dockedWidget);
        pointer.move(host.at(c.point.x(), c.point.y()));
        const std::string where = std::to_string(c.point.x()) + "," + std::to_string(c.point.y());
        if (c.position < 0) {
            EXPECT_NE(floatingWindowOf(host.output), nullptr) << where;
            EXPECT_TRUE(host.shownWindows.isEmpty()) << where;
        } else {
            // The site was hidden: docking against the edge shows it.
            EXPECT_EQ(host.sites[c.position]->tabGroup()->indexOf(host.output), 0) << where;
            EXPECT_TRUE(host.sites[c.position]->isVisible()) << where;
            EXPECT_EQ(host.shownWindows, QList<QWidget*> { host.output }) << where;
            EXPECT_EQ(docked.count(), 1) << where;
        }
        // Ends the drag before this host is destroyed, since the dragging state is common to all
        // headers and would reach into the next case.
        pointer.release(host.at(c.point.x(), c.point.y()));
    }
}

TEST(DockHeaderDrag, TheDragGoesOnWhenItsHeaderHides)
{
    DragHost host;
    VindleDockSite* middle = host.sites[1];
    // Leaves Output as the only page on show, so that floating it makes the site hide together
    // with the header that was pressed.
    middle->tabGroup()->hidePage(host.watch);
    Pointer pointer { middle->header() };
    const QPoint press = middle->header()->mapToGlobal(QPoint(30, 5));
    pointer.press(press);
    pointer.move(host.at(300, 250));
    // Its only page floated, the site hid with its header, and the toolkit now sends the
    // pointer to what lies under it.
    EXPECT_TRUE(middle->isHidden());
    VindleFloatingWindow* floating = floatingWindowOf(host.output);
    ASSERT_NE(floating, nullptr);
    const QPoint start = floating->pos();
    // From here the events go to the document area and not to the header. The drag must still
    // follow them, or it would stall as soon as its header hid.
    Pointer under { host.documents };
    under.move(host.at(320, 260));
    // The pointer went from (300, 250) to (320, 260), so the window moves by (20, 10) as well.
    EXPECT_EQ(floating->pos(), start + QPoint(20, 10));
    under.move(host.at(10, 260));
    EXPECT_EQ(host.sites[0]->tabGroup()->indexOf(host.output), 0);
    under.release(host.at(10, 260));
    EXPECT_FALSE(VindleDockHeader::isDragging());
}

TEST(DockHeaderDrag, AMoveWithoutTheButtonEndsALostDrag)
{
    DragHost host;
    VindleDockSite* middle = host.sites[1];
    Pointer pointer { middle->header() };
    pointer.press(middle->header()->mapToGlobal(QPoint(30, 5)));
    ASSERT_TRUE(VindleDockHeader::isDragging());
    // The release was never delivered; the pointer then moves with no button held.
    const QPoint away = host.at(300, 250);
    // Neither a button nor a held button is given. A held move to this point would float the
    // window, but this one must only end the drag: Output stays at index 0 and the cursor is an
    // arrow again.
    QMouseEvent move(QEvent::MouseMove, host.documents->mapFromGlobal(away), away, Qt::NoButton,
        Qt::NoButton, {});
    QApplication::sendEvent(host.documents, &move);
    EXPECT_FALSE(VindleDockHeader::isDragging());
    EXPECT_EQ(middle->tabGroup()->indexOf(host.output), 0);
    EXPECT_EQ(floatingWindowOf(host.output), nullptr);
    EXPECT_EQ(middle->header()->cursor().shape(), Qt::ArrowCursor);
}

TEST(DockHeaderDrag, AFloatingWindowIsDraggedByItsOwnHeader)
{
    DragHost host;
    VindleDockSite* middle = host.sites[1];
    Pointer pointer { middle->header() };
    pointer.press(middle->header()->mapToGlobal(QPoint(30, 5)));
    pointer.move(host.at(300, 250));
    pointer.release(host.at(300, 250));
    // QPointer turns null when the window is deleted, which is what the end of the test checks; a
    // plain pointer would dangle there.
    QPointer<VindleFloatingWindow> floating = floatingWindowOf(host.output);
    ASSERT_TRUE(floating);

    QSignalSpy docked(middle, &VindleDockSite::dockedWidget);
    // A second drag begins, this time by the header of the floating window itself, and moves it by
    // exactly the pointer's step.
    Pointer own { floating->header() };
    const QPoint grip = floating->header()->mapToGlobal(QPoint(20, 5));
    own.press(grip);
    const QPoint start = floating->pos();
    own.move(grip + QPoint(-15, 25));
    EXPECT_EQ(floating->pos(), start + QPoint(-15, 25));
    // Over a site it docks there at once, and the floating window goes.
    own.move(middle->mapToGlobal(QPoint(60, 60)));
    // Output was at index 0 before it left; it comes back as the last page, behind Watch 1, and is
    // the page on show.
    EXPECT_EQ(middle->tabGroup()->indexOf(host.output), middle->tabGroup()->count() - 1);
    EXPECT_EQ(middle->tabGroup()->currentPage(), host.output);
    EXPECT_EQ(docked.count(), 1);
    // The floating window is on its way out, so the release goes to the site under the pointer. It
    // still ends the drag and announces the docking a second time, after the one made by the move.
    Pointer under { middle };
    under.release(middle->mapToGlobal(QPoint(60, 60)));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(floating);
    EXPECT_EQ(docked.count(), 2);
}
