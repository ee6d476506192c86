/*
 * Checks a status bar's messages by what it records and by the pixels it paints. The fixture
 * builds settings and a shown 400 by 24 bar anew for each of its tests; a test sets the error
 * display timeout, sends messages through the bar's slots, then compares the last kind and text
 * and samples a grabbed image. Two tool button classes are tested at the end without the fixture,
 * through events sent straight to them and through a scan of the painted text.
 */
#include "ide/widgets/VindleStatusBar.h"

#include "ide/widgets/tests/WidgetTestSupport.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

const QColor errorBox(128, 0, 0);

class StatusBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bar.setSizeGripEnabled(false);
        bar.resize(400, 24);
        showAndActivate(&bar);
    }

    void setTimeout(int seconds) { settings->errorDisplayTimeout->setValue(seconds); }

    // Declared before the bar, so the settings exist when the bar is constructed and outlive it on
    // destruction.
    std::unique_ptr<EnvironmentSettings> settings = makeSettings();
    VindleStatusBar bar;
};

} // namespace

TEST_F(StatusBarTest, APlainMessageWithinTheTimeoutKeepsTheErrorBox)
{
    setTimeout(10);
    bar.error(QStringLiteral("Build failed: 2 errors"));
    bar.showMessage(QStringLiteral("Ready"));
    EXPECT_EQ(bar.lastKind(), ErrorMessage);
    EXPECT_EQ(bar.lastText(), "Build failed: 2 errors");
    // The plain text still becomes the current message; what the timeout protects is the recorded
    // kind and text and the painted box.
    EXPECT_EQ(bar.currentMessage(), "Ready");
    const QImage image = grabImage(&bar);
    EXPECT_EQ(colourName(pixelColour(image, 4, bar.height() / 2)), colourName(errorBox));
}

TEST_F(StatusBarTest, AfterTheTimeoutAPlainMessageReplacesTheBox)
{
    // With zero seconds the error has had its time at once, so the very next plain message may
    // replace it and no waiting is needed.
    setTimeout(0);
    bar.error(QStringLiteral("Build failed"));
    bar.showMessage(QStringLiteral("Ready"));
    EXPECT_EQ(bar.lastKind(), PlainMessage);
    EXPECT_EQ(bar.lastText(), "Ready");
    EXPECT_NE(colourName(pixelColour(grabImage(&bar), 4, bar.height() / 2)), colourName(errorBox));
    bar.warning(QStringLiteral("Unused label"));
    bar.clearMessage();
    EXPECT_EQ(bar.lastText(), "");
}

TEST_F(StatusBarTest, HighlightedMessagesReplaceEachOther)
{
    // The same long timeout that holds back a plain message must not hold back a highlighted one:
    // each case follows the previous within the ten seconds and still takes over.
    setTimeout(10);
    struct Case {
        void (VindleStatusBar::*slot)(const QString&);
        int kind;
        QColor box;
        QColor frame;
    };
    const QColor midlight = roleColour(&bar, QPalette::Midlight);
    const Case cases[] = {
        { &VindleStatusBar::warning, WarningMessage, QColor(240, 240, 0),
            roleColour(&bar, QPalette::Mid) },
        { &VindleStatusBar::note, NoteMessage, roleColour(&bar, QPalette::Highlight), midlight },
        { &VindleStatusBar::find, FindMessage, QColor(0, 128, 0), midlight },
        { &VindleStatusBar::error, ErrorMessage, errorBox, midlight },
    };
    for (const Case& c : cases) {
        (bar.*c.slot)(QStringLiteral("message %1").arg(c.kind));
        EXPECT_EQ(bar.lastKind(), c.kind);
        EXPECT_EQ(bar.lastText(), QStringLiteral("message %1").arg(c.kind));
        const QImage image = grabImage(&bar);
        EXPECT_EQ(colourName(pixelColour(image, 4, 4)), colourName(c.box)) << c.kind;
        EXPECT_EQ(colourName(pixelColour(image, 2, bar.height() / 2)), colourName(c.frame))
            << c.kind;
    }
}

TEST_F(StatusBarTest, TheBoxEndsBeforeThePermanentPanes)
{
    setTimeout(10);
    auto* pane = new QLabel(QStringLiteral("Ln 12, Col 4"));
    bar.addPermanentWidget(pane);
    QApplication::processEvents();
    // 200 wide letters cannot fit in a bar 400 pixels wide, so the text has to be shortened and
    // the box reaches its greatest width.
    bar.error(QString(200, QLatin1Char('W')));
    const QImage image = grabImage(&bar);
    // The pane's left edge is the reference. With the pane at x = 320 the frame's last column is
    // 316, and 317 and 318 already show the button colour.
    const int r = pane->x();
    const int y = bar.height() / 2;
    const QColor button = roleColour(&bar, QPalette::Button);
    EXPECT_EQ(
        colourName(pixelColour(image, r - 4, y)), colourName(roleColour(&bar, QPalette::Midlight)));
    EXPECT_EQ(colourName(pixelColour(image, r - 3, y)), colourName(button));
    EXPECT_EQ(colourName(pixelColour(image, r - 2, y)), colourName(button));
    // The text is shortened to fit: none of it reaches the strip.
    EXPECT_EQ(colourName(pixelColour(image, r - 6, 4)), colourName(errorBox));
    for (int x = r - 3; x < r; ++x) {
        for (int row = 3; row < bar.height() - 3; ++row)
            EXPECT_NE(pixelColour(image, x, row).rgb(), QColor(Qt::white).rgb()) << x;
    }
}

TEST_F(StatusBarTest, ANarrowBarPaintsNoBox)
{
    setTimeout(10);
    // A minimum size would stop the resize below from reaching four pixels.
    bar.setMinimumSize(0, 0);
    bar.resize(4, 24);
    bar.error(QStringLiteral("Build failed"));
    const QImage image = grabImage(&bar);
    for (int x = 0; x < image.width(); ++x)
        EXPECT_NE(colourName(pixelColour(image, x, 12)), colourName(errorBox)) << x;
}

TEST_F(StatusBarTest, ARightClickAsksForTheStatusBarMenu)
{
    QSignalSpy requested(&bar, &VindleStatusBar::contextMenuRequested);
    const QPoint inside(30, 10);
    // The event carries the point twice, in the bar's and in global coordinates; the signal has to
    // pass on the global one.
    QContextMenuEvent event(QContextMenuEvent::Mouse, inside, bar.mapToGlobal(inside));
    QApplication::sendEvent(&bar, &event);
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested.at(0).at(0).toPoint(), bar.mapToGlobal(inside));
}

TEST(VindleToolButton, ReportsThePointerEnteringAndLeaving)
{
    VindleToolButton button;
    QSignalSpy entered(&button, &VindleToolButton::entered);
    QSignalSpy left(&button, &VindleToolButton::left);
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
    QApplication::sendEvent(&button, &enter);
    EXPECT_EQ(entered.count(), 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_EQ(left.count(), 1);
}

TEST(TextToolButton, ShowsOnlyItsTextCentred)
{
    TextToolButton button;
    QPixmap red(16, 16);
    red.fill(Qt::red);
    button.setIcon(QIcon(red));
    button.setText(QStringLiteral("Go"));
    // Icon and style both ask for a picture beside the text; the button must paint neither, so one
    // red pixel fails the test.
    button.setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button.resize(80, 24);
    const QImage image = grabImage(&button);
    // Starting values that cross: if no dark pixel is found, left stays 80 and right stays -1, and
    // the assertion after the loop fails.
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            EXPECT_NE(pixel, QColor(Qt::red).rgb());
            // Dark text on the light button, its edges smoothed.
            if (qGray(pixel) < 110) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    ASSERT_LE(left, right);
    // The middle of the 80 pixel button is 40. Ink from 33 to 48 gives 40 and passes; the three
    // pixels allow for uneven glyph edges.
    EXPECT_LE(std::abs((left + right) / 2 - 40), 3);
}
