/*
 * Renders menus, separators, labels and line edits and compares single pixels with palette
 * colours. An image comes from one of two places: shownImage reads the screen and so keeps the
 * frame already painted, while grabImage makes the widget paint again. Where the first frame
 * matters, the screen is read before any grab, because a later paint may look different. The
 * remaining tests check signals, size hints and shortcuts in the same direct way.
 */
#include "ide/widgets/VindlePopupMenu.h"

#include "ide/widgets/VindleLabel.h"
#include "ide/widgets/tests/WidgetTestSupport.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// What the window shows, as last painted: a grab would paint the menu once more.
QImage shownImage(QWidget* window)
{
    // Reads from the screen, so the window has to be exposed and painted by now; callers wait for
    // both.
    return QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
}

// Parent for a label under test. Qt passes an ignored context menu event on to the parent widget,
// so a count of 0 means the child accepted it.
class ContextCounter : public QWidget {
public:
    int contextMenus = 0;

protected:
    void contextMenuEvent(QContextMenuEvent*) override { ++contextMenus; }
};

} // namespace

TEST(VindlePopupMenu, HasADarkOutlineAGreyColumnAndADarkerBase)
{
    // A known white Base makes the result comparable: the popup menu has to turn 255 into 247,
    // while a plain QMenu with the same owner stays white.
    QPalette white = QApplication::palette();
    white.setColor(QPalette::Base, Qt::white);
    QWidget owner;
    owner.setPalette(white);
    VindlePopupMenu menu(&owner);
    menu.addAction(QStringLiteral("&Copy"));
    menu.addAction(QStringLiteral("&Paste"));
    EXPECT_EQ(menu.palette().color(QPalette::Base), QColor(247, 247, 247));
    // A palette holds a colour for each group, so the Inactive one is checked on its own.
    EXPECT_EQ(menu.palette().color(QPalette::Inactive, QPalette::Base), QColor(247, 247, 247));
    QMenu plain(&owner);
    EXPECT_EQ(plain.palette().color(QPalette::Base), QColor(Qt::white));

    menu.popup(QPoint(50, 50));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    const QImage image = grabImage(&menu);
    const int w = image.width();
    const int h = image.height();
    const QColor dark = roleColour(&menu, QPalette::Dark);
    const QColor button = roleColour(&menu, QPalette::Button);
    const std::string base = colourName(QColor(247, 247, 247));
    // The outermost pixels on all four sides belong to the Dark outline.
    for (const QPoint& p :
        { QPoint(0, 0), QPoint(w / 2, 0), QPoint(w - 1, h - 1), QPoint(0, h / 2) })
        EXPECT_EQ(colourName(pixelColour(image, p.x(), p.y())), colourName(dark))
            << p.x() << "," << p.y();
    // One pixel further in lies Base, even at x = 1 in the rows 1 and h - 2, where the grey column
    // might be expected.
    for (const QPoint& p :
        { QPoint(1, 1), QPoint(w / 2, 1), QPoint(w - 2, h / 2), QPoint(1, h - 2) })
        EXPECT_EQ(colourName(pixelColour(image, p.x(), p.y())), base) << p.x() << "," << p.y();
    // The column fills x = 1 only between those two rows. With h = 40, rows 2, 20 and 37 are
    // Button, and rows 1 and 38 are Base.
    for (const int y : { 2, h / 2, h - 3 })
        EXPECT_EQ(colourName(pixelColour(image, 1, y)), colourName(button)) << y;
    menu.hide();
}

TEST(VindlePopupMenu, OpenedFromTheMenuBarItsFirstFrameJoinsTheEntry)
{
    QMainWindow window;
    auto* menu = new VindlePopupMenu(&window);
    menu->setTitle(QStringLiteral("&File"));
    menu->addAction(QStringLiteral("&Open Solution..."));
    menu->addAction(QStringLiteral("E&xit"));
    window.menuBar()->addMenu(menu);
    window.setCentralWidget(new QWidget);
    window.resize(300, 200);
    showAndActivate(&window);
    const QRect entry = window.menuBar()->actionGeometry(menu->menuAction());
    // The menu is opened by a click on its entry and not by popup(), since openedFromMenuBar() has
    // to become true. The click position is in menu bar coordinates, as actionGeometry returns
    // them.
    QTest::mouseClick(window.menuBar(), Qt::LeftButton, {}, entry.center());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    // Exposure alone does not promise finished pixels on the screen, hence the short extra wait.
    QTest::qWait(20);
    ASSERT_TRUE(menu->openedFromMenuBar());

    const QColor dark = roleColour(menu, QPalette::Dark);
    const QColor midlight = roleColour(menu, QPalette::Midlight);
    // Has to come before grabImage below, which paints the menu again and so loses the first
    // frame.
    const QImage first = shownImage(menu);
    // The top border is left open along the entry above it. For an entry 40 pixels wide, x = 1 to
    // 38 are Midlight, and the corners 0 and 39 stay Dark.
    for (int x = 1; x <= entry.width() - 2; ++x)
        EXPECT_EQ(colourName(pixelColour(first, x, 0)), colourName(midlight)) << x;
    EXPECT_EQ(colourName(pixelColour(first, entry.width() - 1, 0)), colourName(dark));
    EXPECT_EQ(colourName(pixelColour(first, 0, 0)), colourName(dark));

    // A later paint draws the whole border.
    const QImage again = grabImage(menu);
    // These three spots were Midlight in the first frame.
    for (const int x : { 1, entry.width() / 2, entry.width() - 2 })
        EXPECT_EQ(colourName(pixelColour(again, x, 0)), colourName(dark)) << x;

    // The open entry: Midlight with a Dark outline whose bottom edge goes under the menu.
    const QImage bar = grabImage(window.menuBar());
    EXPECT_EQ(colourName(pixelColour(bar, entry.left(), entry.center().y())), colourName(dark));
    EXPECT_EQ(colourName(pixelColour(bar, entry.center().x(), entry.top())), colourName(dark));
    // Two pixels in from the left clears the Dark side edge, so this reads the bottom row itself.
    EXPECT_EQ(colourName(pixelColour(bar, entry.left() + 2, entry.bottom())), colourName(midlight));
    menu->hide();
}

TEST(VindlePopupMenu, ContextMenusDrawTheWholeBorder)
{
    QWidget owner;
    VindlePopupMenu menu(&owner);
    menu.addAction(QStringLiteral("&Copy"));
    EXPECT_FALSE(menu.openedFromMenuBar());
    menu.popup(QPoint(60, 60));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QTest::qWait(20);
    // The first frame is the one that differs for a menu bar menu, so it is this frame that must
    // show a closed top border here.
    const QImage first = shownImage(&menu);
    const QColor dark = roleColour(&menu, QPalette::Dark);
    for (const int x : { 1, 5, first.width() / 2 })
        EXPECT_EQ(colourName(pixelColour(first, x, 0)), colourName(dark)) << x;
    menu.hide();
}

TEST(VindlePopupMenu, ClearAccelsHidesTheShortcutsButTheKeysStillWork)
{
    VindlePopupMenu empty;
    // With no actions there is nothing to clear, and the flag stays false.
    empty.clearAccels();
    EXPECT_FALSE(empty.accelsCleared());

    QWidget window;
    window.resize(200, 100);
    QAction build(QStringLiteral("&Build"), &window);
    build.setShortcut(QKeySequence(QStringLiteral("F7")));
    // The action belongs to the window as well as to the menu, so its key can work while the menu
    // is hidden.
    window.addAction(&build);
    QSignalSpy triggered(&build, &QAction::triggered);
    VindlePopupMenu menu(&window);
    menu.addAction(&build);
    menu.popup(QPoint(80, 80));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    const QRect entry = menu.actionGeometry(&build);
    const QColor base = roleColour(&menu, QPalette::Base);
    // Finds the right end of what is drawn in the entry: the largest x where either of two rows
    // differs from Base, or -1 for a blank entry. Two rows are read because a glyph can have a gap
    // in one of them.
    const auto inkRight = [&](const QImage& image) {
        int rightmost = -1;
        for (int x = entry.left(); x <= entry.right(); ++x) {
            if (pixelColour(image, x, entry.center().y()).rgb() != base.rgb()
                || pixelColour(image, x, entry.center().y() + 2).rgb() != base.rgb())
                rightmost = x;
        }
        return rightmost;
    };
    const int withShortcut = inkRight(grabImage(&menu));
    menu.clearAccels();
    const int without = inkRight(grabImage(&menu));
    EXPECT_TRUE(menu.accelsCleared());
    // The drawn part must shrink by more than 10 pixels: ink ending at 120 with the shortcut has
    // to end at 109 or less without it.
    EXPECT_LT(without, withShortcut - 10);
    // Only the menu's drawing changes; the shared action keeps its text and its key.
    EXPECT_EQ(build.text(), "&Build");
    EXPECT_EQ(build.shortcut(), QKeySequence(QStringLiteral("F7")));
    menu.hide();

    // A window shortcut needs an active window, so the menu is hidden and the window activated
    // before the key is sent.
    showAndActivate(&window);
    QTest::keyClick(&window, Qt::Key_F7);
    EXPECT_EQ(triggered.count(), 1);
}

TEST(VindleMenuSeparator, IsThreePixelsAcrossAndDrawnLikeTheMenus)
{
    QWidget owner;
    VindleMenuSeparator horizontal(&owner, Qt::Horizontal);
    VindleMenuSeparator vertical(&owner, Qt::Vertical);
    // The hint is 0 along the line, leaving the length to the layout, while the Fixed policy holds
    // the 3 pixels across.
    EXPECT_EQ(horizontal.sizeHint(), QSize(0, 3));
    EXPECT_EQ(vertical.sizeHint(), QSize(3, 0));
    EXPECT_EQ(horizontal.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(vertical.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);

    horizontal.resize(100, 3);
    const QImage image = grabImage(&horizontal);
    const QColor button = roleColour(&horizontal, QPalette::Button);
    const QColor base = roleColour(&horizontal, QPalette::Base);
    // Row 0 shows the grey column at x = 10 and Base beyond it at x = 26.
    EXPECT_EQ(colourName(pixelColour(image, 10, 0)), colourName(button));
    EXPECT_EQ(colourName(pixelColour(image, 26, 0)), colourName(base));
    // In the middle row the line starts exactly at x = 29 and runs to the last pixel, 99.
    EXPECT_EQ(colourName(pixelColour(image, 28, 1)), colourName(base));
    EXPECT_EQ(colourName(pixelColour(image, 29, 1)), colourName(button));
    EXPECT_EQ(colourName(pixelColour(image, 99, 1)), colourName(button));
}

TEST(VindleLabel, ReportsRightClicksInScreenCoordinatesAndDoubleClicks)
{
    ContextCounter parent;
    parent.resize(200, 100);
    auto* label = new VindleLabel(&parent);
    label->setText(QStringLiteral("Watch 1"));
    label->setGeometry(40, 30, 100, 20);
    showAndActivate(&parent);
    QSignalSpy requested(label, &VindleLabel::contextMenuRequested);
    QSignalSpy doubleClicked(label, &VindleLabel::doubleClicked);

    const QPoint inside(5, 6);
    // The event carries both positions, and the signal must pass on the global one. The label sits
    // at (40, 30), so (5, 6) is already (45, 36) within the parent.
    QContextMenuEvent event(QContextMenuEvent::Mouse, inside, label->mapToGlobal(inside));
    QApplication::sendEvent(label, &event);
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested.at(0).at(0).toPoint(), label->mapToGlobal(inside));
    EXPECT_NE(requested.at(0).at(0).toPoint(), inside);
    EXPECT_EQ(parent.contextMenus, 0);

    QTest::mouseDClick(label, Qt::LeftButton, {}, inside);
    EXPECT_EQ(doubleClicked.count(), 1);
}

TEST(VindleLabel, PlainBoxFramesAreMidAndOthersTheToolkits)
{
    VindleLabel label;
    label.setText(QStringLiteral("Registers"));
    label.resize(100, 24);
    const QColor mid = roleColour(&label, QPalette::Mid);
    label.setFrameStyle(QFrame::Box | QFrame::Plain);
    label.setLineWidth(2);
    QImage image = grabImage(&label);
    // A line width of 2 covers x = 0 and 1; x = 2 is the first pixel inside.
    EXPECT_EQ(colourName(pixelColour(image, 0, 0)), colourName(mid));
    EXPECT_EQ(colourName(pixelColour(image, 1, 12)), colourName(mid));
    EXPECT_NE(colourName(pixelColour(image, 2, 12)), colourName(mid));

    // Any style other than Box with Plain must not get the Mid colour, on the left edge or on the
    // right one at x = 99.
    label.setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label.setLineWidth(1);
    image = grabImage(&label);
    EXPECT_NE(colourName(pixelColour(image, 0, 12)), colourName(mid));
    EXPECT_NE(colourName(pixelColour(image, 99, 12)), colourName(mid));
}

TEST(VindleLineEdit, HasAOnePixelMidFrame)
{
    VindleLineEdit edit;
    edit.setText(QStringLiteral("0x0200"));
    edit.resize(120, 22);
    const QImage image = grabImage(&edit);
    const QColor mid = roleColour(&edit, QPalette::Mid);
    for (const QPoint& p : { QPoint(0, 0), QPoint(0, 11), QPoint(119, 21), QPoint(60, 0) })
        EXPECT_EQ(colourName(pixelColour(image, p.x(), p.y())), colourName(mid))
            << p.x() << "," << p.y();
    // The frame is one pixel thick, so Base begins at x = 1.
    EXPECT_EQ(colourName(pixelColour(image, 1, 11)), colourName(roleColour(&edit, QPalette::Base)));
}
