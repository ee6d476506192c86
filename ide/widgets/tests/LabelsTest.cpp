/*
 * Shows progress labels, link labels and a two-pane shortcut bar, drives them with setters and
 * sent events, and reads back pixels, geometry and signals. The label tests measure positions in
 * grabbed images, using the palette colours of the widget itself to tell blocks, frame, text and
 * background apart. The bar tests share a fixture with two panes and fill a column with rows of
 * known height, so that the number of rows that fit can be computed. Widgets are shown before they
 * are grabbed or clicked, since layout and shortcuts depend on it.
 */
#include "ide/widgets/ProgressLabel.h"
#include "ide/widgets/QTqShortcutBar.h"

#include "ide/widgets/tests/WidgetTestSupport.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <climits>

namespace {

// Blocks are 5 pixels wide and start every 7 pixels from x = 2, so block i is sampled at its
// centre, x = 4 + 7 * i, at half height. The scan runs over the whole label, not just the bar, so
// a block drawn past the bar's end would be counted as well.
int countBlocks(ProgressLabel& label)
{
    const QImage image = grabImage(&label);
    const QColor highlight = roleColour(&label, QPalette::Highlight);
    int blocks = 0;
    for (int i = 0; 2 + 7 * i + 4 < image.width(); ++i) {
        if (pixelColour(image, 2 + 7 * i + 2, image.height() / 2).rgb() == highlight.rgb())
            ++blocks;
    }
    return blocks;
}

// The leftmost column at or after `from` with a pixel of the colour, or (with `unlike`)
// of any other colour.
int firstColumnOf(const QImage& image, const QColor& colour, int from = 0, bool unlike = false)
{
    for (int x = from; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            // With `unlike` set the comparison is inverted, so the first column with any differing
            // pixel is found.
            if ((pixelColour(image, x, y).rgb() == colour.rgb()) != unlike)
                return x;
        }
    }
    return -1;
}

// The pointer of the offscreen platform may start over a label.
void leave(QWidget* widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

} // namespace

TEST(ProgressLabelTest, TheBarFillsOneBlockPerStepShare)
{
    QWidget window;
    ProgressLabel label(&window);
    label.setGeometry(0, 0, 300, 20);
    showAndActivate(&window);
    label.setTotalSteps(100);
    label.setProgress(50);
    label.setText(QStringLiteral("Downloading"));
    // 14 blocks fit the bar, the last one covering x = 93 to 97; half the steps fill 7.
    EXPECT_EQ(countBlocks(label), 7);
    const QImage image = grabImage(&label);
    const QColor mid = roleColour(&label, QPalette::Mid);
    // The bar is a third of 300 wide, framed in the mid colour.
    EXPECT_EQ(pixelColour(image, 0, 10).rgb(), mid.rgb());
    // The bar covers x = 0 to 99, so column 99 is its right frame and column 100 lies outside.
    EXPECT_EQ(pixelColour(image, 99, 10).rgb(), mid.rgb());
    EXPECT_NE(pixelColour(image, 100, 10).rgb(), mid.rgb());
    label.setProgress(100);
    EXPECT_EQ(countBlocks(label), 14);
    label.setProgress(0);
    EXPECT_EQ(countBlocks(label), 0);
}

TEST(ProgressLabelTest, TotalStepsBelowOneAreIgnoredAndAHigherProgressComesDown)
{
    ProgressLabel label;
    // The 0 is ignored, so the 1 read next is the total that a new label starts with.
    label.setTotalSteps(0);
    EXPECT_EQ(label.totalSteps(), 1);
    label.setTotalSteps(50);
    label.setProgress(20);
    // The new total lies below the progress of 20, which is pulled down to 10 with it.
    label.setTotalSteps(10);
    EXPECT_EQ(label.totalSteps(), 10);
    EXPECT_EQ(label.progress(), 10);
    label.setTotalSteps(-3);
    EXPECT_EQ(label.totalSteps(), 10);
}

TEST(ProgressLabelTest, LargeValuesDoNotOverflow)
{
    struct Case {
        int progress;
        int total;
        int expected;
    };
    // Multiplying the large values by 14 would overflow an int, hence the division first, which
    // may cost a block. INT_MAX / 2 of INT_MAX becomes 76695844 of 153391689, and 76695844 * 14 /
    // 153391689 rounds down to 6. 1000000000 of 2000000000 becomes 71428571 of 142857142, which
    // still gives 7. A total of 0 must give 0 rather than divide by it.
    const Case cases[] = {
        { 50, 100, 7 },
        { 0, 0, 0 },
        { INT_MAX, INT_MAX, 14 },
        { INT_MAX / 2, INT_MAX, 6 }, // both divided by 14 first
        { INT_MAX - 1, 10, 14 }, // a total below the block count: no division first
        { 200000000, 13, 14 },
        { 1000000000, 2000000000, 7 },
        { 11, 10, 14 }, // a step over the end still fills no more than the bar
        { -5, 10, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(progressBlocks(c.progress, c.total, 14, 100), c.expected)
            << c.progress << " of " << c.total;
}

TEST(PixmapLabelTest, TheTextStartsBehindTheIcon)
{
    QWidget window;
    window.resize(300, 40);
    PixmapLabel bare(&window);
    PixmapLabel iconed(&window);
    QPixmap icon(16, 16);
    icon.fill(QColor(0x00, 0xFF, 0x00));
    iconed.setPixmap(icon);
    // Both labels get the same text and size, so a difference in where the text starts can only
    // come from the icon.
    for (PixmapLabel* label : { &bare, &iconed }) {
        label->setText(QStringLiteral("MSP430 home page"));
        label->resize(200, 18);
    }
    iconed.move(0, 20);
    showAndActivate(&window);
    // A label under the pointer draws its text underlined, which would disturb the search for the
    // first text column.
    leave(&bare);
    leave(&iconed);
    const QColor background = roleColour(&bare, QPalette::Window);
    const QImage plain = grabImage(&bare);
    const int textStart = firstColumnOf(plain, background, 0, true);
    // The margin is 2 pixels; one more is allowed because a glyph may not begin at its very edge.
    EXPECT_GE(textStart, 2);
    EXPECT_LE(textStart, 3);
    const QImage withIcon = grabImage(&iconed);
    EXPECT_EQ(firstColumnOf(withIcon, QColor(0x00, 0xFF, 0x00)), 2);
    // The icon takes columns 2 to 17, so the search for the text begins behind it at 18.
    const int iconedStart = firstColumnOf(withIcon, background, 18, true);
    // The text moves by the icon's 16 pixels and a gap of 4, and the size hint below grows by the
    // same amount.
    EXPECT_EQ(iconedStart - textStart, 16 + 4);
    EXPECT_EQ(iconed.sizeHint().width(), bare.sizeHint().width() + 16 + 4);
    EXPECT_EQ(bare.sizeHint().width(),
        2 * 2 + bare.fontMetrics().horizontalAdvance(QStringLiteral("MSP430 home page")));
}

TEST(PixmapLabelTest, ReportsItsLink)
{
    PixmapLabel label;
    label.setText(QStringLiteral("Home"));
    label.setUrl(QStringLiteral("https://example.org/msp430"));
    label.resize(120, 18);
    showAndActivate(&label);
    QSignalSpy clicked(&label, &PixmapLabel::linkClicked);
    QSignalSpy highlighted(&label, &PixmapLabel::linkHighlighted);
    QSignalSpy menu(&label, &PixmapLabel::contextMenuRequested);

    // Ends a hover that may have begun when the label was shown, and drops what it reported, so
    // the counts below start from zero.
    leave(&label);
    highlighted.clear();
    const QImage before = grabImage(&label);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), label.mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(&label, &enter);
    ASSERT_EQ(highlighted.size(), 1);
    EXPECT_EQ(highlighted[0][0].toString(), "https://example.org/msp430");
    // Underlined under the mouse.
    EXPECT_NE(grabImage(&label), before);
    // From here on this variable hides the helper function of the same name.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&label, &leave);
    ASSERT_EQ(highlighted.size(), 2);
    // Leaving is reported as a null string, not just an empty one.
    EXPECT_TRUE(highlighted[1][0].toString().isNull());
    EXPECT_EQ(grabImage(&label), before);

    // Only the left button follows the link.
    QTest::mouseClick(&label, Qt::RightButton);
    EXPECT_EQ(clicked.size(), 0);
    QTest::mouseClick(&label, Qt::LeftButton);
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked[0][0].toString(), "https://example.org/msp430");

    QContextMenuEvent context(QContextMenuEvent::Mouse, QPoint(3, 4), QPoint(103, 204));
    QApplication::sendEvent(&label, &context);
    EXPECT_TRUE(context.isAccepted());
    ASSERT_EQ(menu.size(), 1);
    // The signal carries the global position, not the local (3, 4).
    EXPECT_EQ(menu[0][0].toPoint(), QPoint(103, 204));
}

namespace {

class ShortcutBarTest : public ::testing::Test {
protected:
    ShortcutBarTest()
    {
        bar.resize(200, 300);
        // The letter after the ampersand becomes the pane's Alt shortcut: W here and F for the
        // other pane.
        web.setCaption(QStringLiteral("&Web Links"));
        files.setCaption(QStringLiteral("Other &Files"));
    }

    // A row that asks for 30 pixels of height.
    class Row : public QWidget {
    public:
        QSize sizeHint() const override { return { 50, 30 }; }
    };

    QWidget* addRow(QTqShortcutActionContainer* column)
    {
        auto* row = new Row;
        column->addWidget(row);
        return row;
    }

    // The bar must stay declared before the panes. They take it as parent when they are
    // constructed, and since members are destroyed in reverse order they are gone before the bar
    // would delete its children.
    QTqShortcutBar bar;
    QTqShortcutPane web { &bar };
    QTqShortcutPane files { &bar };
};

} // namespace

TEST_F(ShortcutBarTest, OnePaneIsOpenAtATime)
{
    showAndActivate(&bar);
    // The pane created first is open without any click.
    EXPECT_EQ(bar.currentPane(), &web);
    EXPECT_TRUE(web.column()->isVisible());
    EXPECT_FALSE(files.column()->isVisible());
    // Caption, column, caption, column.
    EXPECT_LT(web.y(), web.column()->y());
    EXPECT_LT(web.column()->y(), files.y());

    QTest::mouseClick(&files, Qt::LeftButton);
    EXPECT_EQ(bar.currentPane(), &files);
    EXPECT_FALSE(web.column()->isVisible());
    EXPECT_TRUE(files.column()->isVisible());
    EXPECT_LT(files.y(), files.column()->y());

    ASSERT_NE(web.shortcut(), nullptr);
    EXPECT_EQ(web.shortcut()->key(), QKeySequence(Qt::ALT | Qt::Key_W));
    EXPECT_EQ(files.shortcut()->key(), QKeySequence(Qt::ALT | Qt::Key_F));
    // The key goes to the bar, not to the pane; a shortcut only fires in an active window, which
    // showAndActivate provides.
    QTest::keyClick(&bar, Qt::Key_W, Qt::AltModifier);
    EXPECT_EQ(bar.currentPane(), &web);
}

TEST_F(ShortcutBarTest, AFullColumnScrollsAWidgetAtATime)
{
    QTqShortcutActionContainer* column = web.column();
    showAndActivate(&bar);
    // A row takes 33 pixels, its 30 and a gap of 3, below a top margin of 4. A column 250 high
    // would hold (250 - 4) / 33 = 7 rows. The height is only meaningful once the bar is shown.
    const int rowsThatFit = (column->height() - 4) / 33;
    QList<QWidget*> rows;
    for (int i = 0; i < rowsThatFit; ++i)
        rows << addRow(column);
    EXPECT_TRUE(column->scrollDownButton()->isHidden());
    EXPECT_TRUE(column->scrollUpButton()->isHidden());
    EXPECT_EQ(rows[0]->geometry(), QRect(2, 4, column->width() - 4, 30));
    EXPECT_EQ(rows[1]->y(), 4 + 33);

    // Two rows more than fit, so it takes two steps down to reach the end: the click on the button
    // and the wheel event below.
    rows << addRow(column) << addRow(column);
    EXPECT_FALSE(column->scrollDownButton()->isHidden());
    EXPECT_EQ(
        column->scrollDownButton()->pos(), QPoint(column->width() - 22, column->height() - 22));
    column->scrollUp(); // nothing above
    EXPECT_FALSE(rows[0]->isHidden());

    QTest::mouseClick(column->scrollDownButton(), Qt::LeftButton);
    EXPECT_TRUE(rows[0]->isHidden());
    EXPECT_EQ(rows[1]->y(), 4);
    EXPECT_FALSE(column->scrollUpButton()->isHidden());
    EXPECT_EQ(column->scrollUpButton()->pos(), QPoint(column->width() - 22, 6));

    // One wheel notch, an angle delta of 120, moves the column by one widget.
    QWheelEvent down(QPointF(10, 10), column->mapToGlobal(QPointF(10, 10)), QPoint(),
        QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(column, &down);
    EXPECT_TRUE(rows[1]->isHidden());
    // Everything left fits now: down no longer scrolls.
    EXPECT_TRUE(column->scrollDownButton()->isHidden());
    // The call must change nothing, so rows[2] stays the first visible row.
    column->scrollDown();
    EXPECT_FALSE(rows[2]->isHidden());

    QWheelEvent up(QPointF(10, 10), column->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(column, &up);
    EXPECT_FALSE(rows[1]->isHidden());
    EXPECT_TRUE(rows[0]->isHidden());

    // A widget deleted leaves the column, which lays itself out again.
    delete rows[1];
    // rows still holds the dangling pointer, so only its size may be used for rows[1]. Behind the
    // scrolled-off rows[0] there are now exactly rowsThatFit rows left, and the down button
    // disappears.
    EXPECT_EQ(column->widgets().size(), rows.size() - 1);
    EXPECT_TRUE(column->scrollDownButton()->isHidden());
}
