/*
 * Checks the start-up splash window pixel by pixel and the action object that passes window
 * requests to the main window. The splash keeps a limited row of icons, paints its picture with a
 * text band over the lower edge, and may hide itself after a time. The painting test grabs the
 * widget into images and computes each position from the image size and the font's line height.
 * The action test puts a recording host in the main window's place.
 */
#include "ide/toolwindows/help/Splash.h"
#include "ide/toolwindows/help/WindowAction.h"

#include "ide/images/EmbeddedImages.h"
#include "ide/widgets/VindleHost.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QPixmap numberedIcon(int n)
{
    QPixmap icon(16, 16);
    // The colour depends on the number, so icons can be told apart by their pixels; n has to stay
    // within 0 to 255 for the colour to be valid.
    icon.fill(QColor(n, 0, 255 - n));
    return icon;
}

// Records the main-window requests that the actions forward.
class RecordingHost : public VindleHost {
public:
    QWidget* mainWindow() const override { return nullptr; }
    int currentWorkspace() const override { return 1; }
    bool isSwitchingWorkspace() const override { return false; }
    void focusWindow(QWidget* window) override { calls << "focus:" + window->objectName(); }
    void showWindow(QWidget* window, bool raise) override
    {
        calls << "show:" + window->objectName() + (raise ? "+raise" : "");
    }
    void slideWindow(QWidget* window) override { calls << "slide:" + window->objectName(); }
    // Requests are kept in the order they arrive, each with the window's object name, so one list
    // comparison checks kind, target and order.
    QStringList calls;
};

} // namespace

TEST(Splash, KeepsTheLastSeventeenIconsOldestFirst)
{
    Splash splash(nullptr, *splashImage(), 0, QString(), false);
    std::vector<QPixmap> icons;
    for (int i = 0; i < 20; ++i)
        icons.push_back(numberedIcon(i * 10));
    for (int i = 0; i < 16; ++i)
        splash.addIcon(&icons[i]);
    splash.addIcon(&icons[16]);
    ASSERT_EQ(splash.icons().size(), 17) << "one added to 16 keeps all";
    EXPECT_EQ(splash.icons().first().toImage(), icons[0].toImage());
    splash.addIcon(&icons[17]);
    splash.addIcon(&icons[18]);
    splash.addIcon(&icons[19]);
    const QList<QPixmap> row = splash.icons();
    ASSERT_EQ(row.size(), 17);
    // Twenty icons were added and 17 are kept, so the first three are gone and place i holds icon
    // i + 3.
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(row[i].toImage(), icons[i + 3].toImage()) << i;
}

TEST(Splash, PaintsThePictureAboveABlackBandWithTheTextsAndTheIconRow)
{
    const QPixmap& picture = *splashImage();
    ASSERT_EQ(picture.size(), QSize(590, 309));
    Splash splash(nullptr, picture, 0, QString(), true);
    EXPECT_EQ(splash.objectName(), "splash");
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(splash.size(), picture.size() + QSize(2, 2)) << "the picture and its frame";
    // Without smoothing every pixel of the texts has the pen's colour exactly.
    QFont font = splash.font();
    font.setStyleStrategy(QFont::NoAntialias);
    splash.setFont(font);
    const int s = QFontMetrics(splash.font()).lineSpacing();
    // The band is two text lines high, the notice above the status, plus 4 pixels of margin.
    const int band = 2 * s + 4;
    const QImage empty = splash.grab().toImage();
    const int w = empty.width();
    const int h = empty.height();

    // The band: black at its top row and its bottom, the picture right above it.
    EXPECT_EQ(empty.pixelColor(w - 3, h - band).rgb(), qRgb(0, 0, 0));
    EXPECT_EQ(empty.pixelColor(w / 2, h - 2).rgb(), qRgb(0, 0, 0));
    // The frame is one pixel wide, so a point in the window lies one further right and down than
    // in the picture: x = w - 3 in the grab is x = w - 4 in the picture.
    EXPECT_EQ(empty.pixelColor(w - 3, h - band - 1).rgb(),
        picture.toImage().pixelColor(w - 4, h - band - 2).rgb());

    auto textPixels = [&](const QImage& image, int top, int bottom) {
        int count = 0;
        // Counting exact matches of the text colour works because smoothing is off. The left half
        // is enough, as the icon row is aligned to the right edge.
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < w / 2; ++x)
                count += image.pixelColor(x, y).rgb() == qRgb(221, 221, 221);
        return count;
    };
    const int noticeTop = h - band;
    const int statusTop = h - s - 2;
    EXPECT_GT(textPixels(empty, noticeTop, statusTop), 0) << "the notice is always drawn";
    EXPECT_EQ(textPixels(empty, statusTop, h), 0) << "no status text, nothing on its line";

    splash.message(QStringLiteral("Creating Output Window..."));
    EXPECT_EQ(splash.statusText(), "Creating Output Window...");
    const QImage status = splash.grab().toImage();
    EXPECT_GT(textPixels(status, statusTop, h), 0);

    // Icons stand right-aligned, 19 pixels apart, 22 pixels above the bottom.
    const QPixmap red = numberedIcon(255);
    const QPixmap blue = numberedIcon(0);
    splash.addIcon(&red);
    splash.addIcon(&blue);
    const QImage icons = splash.grab().toImage();
    // With two icons the older one starts at 2 * 19 = 38 pixels from the right and the newer at
    // 19. Adding 8 in both directions lands in the middle of a 16-pixel icon.
    EXPECT_EQ(icons.pixelColor(w - 38 + 8, h - 22 + 8).rgb(), red.toImage().pixel(0, 0));
    EXPECT_EQ(icons.pixelColor(w - 19 + 8, h - 22 + 8).rgb(), blue.toImage().pixel(0, 0));
}

TEST(Splash, HidesWhenItsTimeOutFiresUnlessTheTimeOutIsZero)
{
    Splash timed(nullptr, *splashImage(), 10, QString(), true);
    Splash untimed(nullptr, *splashImage(), 0, QString(), true);
    // The splash made last is the current one, even while an earlier one still exists.
    EXPECT_EQ(Splash::current(), &untimed);
    // Waiting 60 ms leaves room for the 10 ms time-out to fire.
    QTest::qWait(60);
    EXPECT_FALSE(timed.isVisible());
    EXPECT_TRUE(untimed.isVisible());
}

TEST(WindowAction, ForwardsEachRequestForItsWindowToTheMainWindow)
{
    RecordingHost host;
    setVindleHost(&host);
    QObject main;
    QWidget window;
    window.setObjectName(QStringLiteral("OutputWindow"));
    WindowAction action(&main, &window);
    EXPECT_EQ(action.parent(), &main);
    EXPECT_EQ(action.window(), &window);
    action.focus();
    action.show();
    action.slide();
    EXPECT_EQ(host.calls,
        (QStringList { "focus:OutputWindow", "show:OutputWindow+raise", "slide:OutputWindow" }));
    // The host lives on this test's stack, so the global pointer is cleared before it goes away.
    setVindleHost(nullptr);
}
