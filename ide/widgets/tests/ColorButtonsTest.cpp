/*
 * Checks the colour swatches, the palette grid and the push button that opens it: names, layout,
 * which swatch is on, when colorChanged is emitted, and the painted pixels. A ColorPushButton gets
 * its colour by setColor(), by a click in its menu or from a replaced colour chooser, and the
 * tests then read the colour, the checked swatches and the signal count. An invalid QColor means
 * automatic throughout. Swatches are found by their tool tips, which hold the colour names.
 */
#include "ide/widgets/ColorButtons.h"

#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/tests/WidgetTestSupport.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Returns the first swatch with that tool tip, or nullptr when there is none, so callers assert
// the result before they click it.
StaticColorToolButton* swatchNamed(ColorGrid* grid, const QString& name)
{
    for (StaticColorToolButton* swatch : grid->swatches()) {
        if (swatch->toolTip() == name)
            return swatch;
    }
    return nullptr;
}

// Gives the names of all checked swatches in grid order. A list rather than a single name lets a
// test see that no other swatch stayed on after a change, or that none is on.
QStringList swatchesOn(ColorGrid* grid)
{
    QStringList on;
    for (StaticColorToolButton* swatch : grid->swatches()) {
        if (swatch->isChecked())
            on << swatch->toolTip();
    }
    return on;
}

// The swatch area holds only white and black, both, with the black running in "/" lines.
void expectHatch(const QImage& image, const QRect& area)
{
    int white = 0;
    int black = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // The mask drops the alpha byte: opaque black is 0xff000000 in a QRgb and would not
            // equal 0 without it.
            const QRgb pixel = image.pixel(x, y) & 0xffffff;
            if (pixel == 0xffffff) {
                ++white;
            } else if (pixel == 0) {
                ++black;
                // In a "/" line the pixel one right and one up from a black one is black too:
                // black at (4, 19) demands black at (5, 18). Neighbours outside the area belong to
                // the frame and are not looked at.
                if (x + 1 <= area.right() && y - 1 >= area.top()) {
                    EXPECT_EQ(image.pixel(x + 1, y - 1) & 0xffffff, 0u) << x << "," << y;
                }
            } else {
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << pixel;
                // One foreign colour is enough to fail; going on could report every pixel of a
                // wrongly filled area.
                return;
            }
        }
    }
    // An area all white or all black passes the loop above, so both colours must have been seen.
    EXPECT_GT(white, 0);
    EXPECT_GT(black, 0);
}

} // namespace

TEST(ColorButtons, NamesComeFromThePaletteOrTheComponents)
{
    struct Case {
        QColor colour;
        QString name;
    };
    // Names are compared exactly, and the palette spells "Grey-25%" and "Gray-80%" differently. A
    // colour outside the palette is named by its decimal components, as in "RGB(1,2,3)".
    const Case cases[] = {
        { QColor(0xC0, 0xC0, 0xC0), "Grey-25%" },
        { QColor(0x33, 0x33, 0x33), "Gray-80%" },
        { QColor(0, 0, 0), "Black" },
        { QColor(0xCC, 0x99, 0xFF), "Lavender" },
        { QColor(1, 2, 3), "RGB(1,2,3)" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(paletteColorName(c.colour), c.name);
    const QList<QColor> palette = colorPalette();
    ASSERT_EQ(palette.size(), 40);
    EXPECT_EQ(paletteColorName(palette.first()), "Black");
    EXPECT_EQ(paletteColorName(palette[7]), "Gray-80%");
    EXPECT_EQ(paletteColorName(palette.last()), "White");
}

TEST(ColorButtons, TheGridShowsThePaletteEightToARow)
{
    ColorGrid grid;
    const auto swatches = grid.swatches();
    ASSERT_EQ(swatches.size(), 40);
    grid.show();
    // The layout gives the swatches their places when the grid is shown, so positions are read
    // only after that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    EXPECT_EQ(swatches[0]->toolTip(), "Black");
    // With eight to a row, index 7 ends the first row and index 8 starts the second, directly
    // below index 0.
    EXPECT_EQ(swatches[7]->y(), swatches[0]->y());
    EXPECT_GT(swatches[8]->y(), swatches[0]->y());
    EXPECT_EQ(swatches[8]->x(), swatches[0]->x());
    EXPECT_EQ(swatches[8]->toolTip(), "Dark Red");
    EXPECT_GE(swatches[0]->width(), 18);
}

TEST(ColorButtons, SettingTheHeldColourEmitsNothing)
{
    // The button already holds red, so the first setColor() is no change. The second sets a new
    // colour and emits once with it, and repeating that colour leaves the count at 1.
    ColorPushButton button(nullptr, Qt::red);
    QSignalSpy changes(&button, &ColorPushButton::colorChanged);
    button.setColor(Qt::red);
    EXPECT_EQ(changes.count(), 0);
    button.setColor(QColor(0x33, 0x66, 0xFF));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).value<QColor>(), QColor(0x33, 0x66, 0xFF));
    button.setColor(QColor(0x33, 0x66, 0xFF));
    EXPECT_EQ(changes.count(), 1);
}

TEST(ColorButtons, SwatchesFollowTheColourAndInvalidIsAutomatic)
{
    ColorPushButton button(nullptr, QColor());
    button.setColor(QColor(0xFF, 0x66, 0x00));
    EXPECT_EQ(swatchesOn(button.colorGrid()), QStringList("Orange"));
    EXPECT_FALSE(button.automaticButton()->isChecked());
    // Exactly one side shows the choice: an invalid colour checks the automatic button and clears
    // the grid. A valid colour outside the palette, such as (1, 2, 3) below, leaves both
    // unchecked.
    button.setColor(QColor());
    EXPECT_TRUE(swatchesOn(button.colorGrid()).isEmpty());
    EXPECT_TRUE(button.automaticButton()->isChecked());
    EXPECT_FALSE(button.color().isValid());
    button.setColor(QColor(1, 2, 3));
    EXPECT_TRUE(swatchesOn(button.colorGrid()).isEmpty());
    EXPECT_FALSE(button.automaticButton()->isChecked());
}

TEST(ColorButtons, ClickingASwatchInTheOpenMenuChoosesItAndClosesTheMenu)
{
    ColorPushButton button(nullptr, QColor());
    showAndActivate(&button);
    QSignalSpy changes(&button, &ColorPushButton::colorChanged);
    QMenu* menu = button.menu();
    ASSERT_NE(menu, nullptr);
    // popup() returns at once, which lets the test click into the open menu; a blocking call would
    // not come back until the menu had closed.
    menu->popup(button.mapToGlobal(QPoint(0, button.height())));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    StaticColorToolButton* teal = swatchNamed(button.colorGrid(), "Teal");
    ASSERT_NE(teal, nullptr);
    ASSERT_TRUE(teal->isVisible());
    QTest::mouseClick(teal, Qt::LeftButton);
    // The menu need not be gone when the click returns, so this polls for up to a second.
    EXPECT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 1000));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(button.color(), QColor(0x00, 0x80, 0x80));
    EXPECT_EQ(swatchesOn(button.colorGrid()), QStringList("Teal"));

    menu->popup(button.mapToGlobal(QPoint(0, button.height())));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QTest::mouseClick(button.automaticButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 1000));
    EXPECT_FALSE(button.color().isValid());
    EXPECT_EQ(changes.count(), 2);
}

TEST(ColorButtons, TheColourDialogChangesTheColourOnlyWhenConfirmed)
{
    ColorPushButton button(nullptr, Qt::blue);
    QSignalSpy changes(&button, &ColorPushButton::colorChanged);
    QColor asked;
    QColor answer;
    // The replacement chooser records the colour it is offered and returns the current answer.
    // That answer is first an invalid QColor, as from a cancelled dialog, and must change nothing
    // and emit nothing.
    setColorChooser([&](const QColor& initial, QWidget* parent) {
        asked = initial;
        EXPECT_EQ(parent, &button);
        return answer;
    });
    button.chooseColor();
    EXPECT_EQ(asked, QColor(Qt::blue));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(button.color(), QColor(Qt::blue));
    answer = QColor(10, 20, 30);
    button.chooseColor();
    EXPECT_EQ(button.color(), QColor(10, 20, 30));
    EXPECT_EQ(changes.count(), 1);
    // The chooser outlives the test unless it is reset, and the lambda refers to local variables
    // that end here.
    setColorChooser({});
}

TEST(ColorButtons, AutomaticPaintsWhiteWithABlackBackwardHatch)
{
    StaticColorToolButton swatch(nullptr, QColor());
    swatch.resize(24, 24);
    // QRect built from two points includes both corners, so this is the 16 by 16 area from 4 to 19
    // inside the frame of a 24 by 24 swatch. The pixel at (3, 3), checked further down, belongs to
    // that frame.
    expectHatch(grabImage(&swatch), QRect(QPoint(4, 4), QPoint(19, 19)));
    swatch.setColor(QColor(0x99, 0xCC, 0x00));
    const QImage solid = grabImage(&swatch);
    EXPECT_EQ(solid.pixel(12, 12) & 0xffffff, 0x99CC00u);
    EXPECT_EQ(solid.pixel(3, 3) & 0xffffff, roleColour(&swatch, QPalette::Dark).rgb() & 0xffffff);

    ColorPushButton button(nullptr, QColor());
    // At this size the swatch covers x 4 to 23 and y 4 to 16. Without its one-pixel outline x 5 to
    // 22 and y 5 to 15 remain, which is the area tested for the hatch.
    button.resize(40, 22);
    // The swatch runs from (4, 4) over 20 by 13 pixels; its outline is the edge.
    expectHatch(grabImage(&button), QRect(QPoint(5, 5), QPoint(22, 15)));
    button.setColor(Qt::red);
    EXPECT_EQ(grabImage(&button).pixel(12, 10) & 0xffffff, 0xFF0000u);
}
