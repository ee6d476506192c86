/*
 * Paints a small icon with one pixel per entry of a table, has it turned into its disabled form
 * and checks the result against that same table. The disabled form is fetched in three ways:
 * straight from createDisabledPixmap, from the factory, and through a plain QIcon, which only
 * succeeds if the factory is in effect for the application. The tests that change the palette or
 * the look end by setting one again, because the QApplication is shared between tests.
 */
#include "ide/widgets/VindleIconFactory.h"

#include "ide/widgets/VindleStyle.h"
#include "ide/widgets/tests/WidgetTestSupport.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

struct Pixel {
    const char* name;
    QRgb source;
    bool becomesDark;
};

// An entry's index is its column in the icon, for writing in testIcon and for reading in
// expectSilhouette, so at most 16 entries fit. The neighbours mark the limits: 0xC0C0C0 is left
// out but 0xC0C0C1 becomes dark, and an alpha of 0xFE is enough to leave out a dark colour.
const Pixel pixels[] = {
    { "white", qRgba(0xFF, 0xFF, 0xFF, 0xFF), false },
    { "light grey", qRgba(0xC0, 0xC0, 0xC0, 0xFF), false },
    { "almost opaque", qRgba(0x20, 0x40, 0x60, 0xFE), false },
    { "transparent", qRgba(0, 0, 0, 0), false },
    { "next to light grey", qRgba(0xC0, 0xC0, 0xC1, 0xFF), true },
    { "black", qRgba(0, 0, 0, 0xFF), true },
    { "red", qRgba(0xFF, 0, 0, 0xFF), true },
};

// A 16x16 icon with one pixel of each kind in its first row, the rest white.
QPixmap testIcon()
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::white);
    for (size_t i = 0; i < std::size(pixels); ++i)
        image.setPixel(int(i), 0, pixels[i].source);
    return QPixmap::fromImage(image);
}

void expectSilhouette(const QImage& made, const QColor& dark)
{
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_EQ(made.size(), QSize(16, 16));
    const QImage image = made.convertToFormat(QImage::Format_ARGB32);
    for (size_t i = 0; i < std::size(pixels); ++i) {
        const QRgb pixel = image.pixel(int(i), 0);
        if (pixels[i].becomesDark)
            EXPECT_EQ(pixel, dark.rgb() | 0xFF000000u) << pixels[i].name;
        else
            EXPECT_EQ(qAlpha(pixel), 0) << pixels[i].name;
    }
    // A white pixel away from the first row shows that the rest of the image was treated too.
    EXPECT_EQ(qAlpha(image.pixel(8, 8)), 0);
}

QColor darkOf(const QPalette& palette)
{
    return palette.color(QPalette::Dark);
}

} // namespace

TEST(CreateDisabledPixmap, LeavesOutLightAndTranslucentPixelsAndFlattensTheRest)
{
    QPalette palette;
    palette.setColor(QPalette::Dark, QColor(0x40, 0x50, 0x60));
    expectSilhouette(createDisabledPixmap(testIcon(), palette).toImage(), QColor(0x40, 0x50, 0x60));
}

TEST(VindleIconFactory, AnswersOnlyForTheDisabledOffForm)
{
    VindleIconFactory* factory = VindleIconFactory::defaultFactory();
    ASSERT_NE(factory, nullptr);
    const QPixmap icon = testIcon();
    EXPECT_FALSE(factory->createPixmap(icon, QIcon::Disabled, QIcon::Off).isNull());
    // A null pixmap means that the factory declines the form.
    EXPECT_TRUE(factory->createPixmap(icon, QIcon::Disabled, QIcon::On).isNull());
    EXPECT_TRUE(factory->createPixmap(icon, QIcon::Active, QIcon::Off).isNull());
    EXPECT_TRUE(factory->createPixmap(icon, QIcon::Selected, QIcon::Off).isNull());

    // The toolkit's own forms stay: the active form is not a silhouette.
    const QImage active = QIcon(icon).pixmap(QSize(16, 16), QIcon::Active).toImage();
    EXPECT_EQ(active.convertToFormat(QImage::Format_ARGB32).pixel(8, 8), qRgb(0xFF, 0xFF, 0xFF));
}

TEST(VindleIconFactory, DisabledIconsFollowTheMainWindowsPalette)
{
    const QPalette saved = QApplication::palette();
    // Without a main window: the application's palette, and its change.
    for (const QColor& dark : { QColor(0x11, 0x22, 0x33), QColor(0x77, 0x33, 0x11) }) {
        QPalette palette = saved;
        palette.setColor(QPalette::Dark, dark);
        QApplication::setPalette(palette);
        expectSilhouette(QIcon(testIcon()).pixmap(QSize(16, 16), QIcon::Disabled).toImage(),
            darkOf(QApplication::palette()));
    }

    // The application's Dark is still 0x77, 0x33, 0x11 from the loop, so finding 0x05, 0x60, 0x90
    // below proves that the window's palette takes precedence.
    TestHost host;
    QPalette windowPalette = host.window->palette();
    windowPalette.setColor(QPalette::Dark, QColor(0x05, 0x60, 0x90));
    host.window->setPalette(windowPalette);
    expectSilhouette(QIcon(testIcon()).pixmap(QSize(16, 16), QIcon::Disabled).toImage(),
        QColor(0x05, 0x60, 0x90));
    QApplication::setPalette(saved);
}

TEST(VindleIconFactory, AlsoServesWithoutTheStyle)
{
    // This path gives a look without a VindleStyle, which the assertion confirms before the
    // silhouette is checked.
    installVindleLook(QStringLiteral("/srv/nostyle/orvane"));
    ASSERT_FALSE(qobject_cast<VindleStyle*>(QApplication::style()));
    expectSilhouette(QIcon(testIcon()).pixmap(QSize(16, 16), QIcon::Disabled).toImage(),
        darkOf(QApplication::palette()));
    installVindleLook(QStringLiteral("/opt/orvane/bin/orvane"));
}
