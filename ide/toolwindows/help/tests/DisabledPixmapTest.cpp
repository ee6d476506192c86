/*
 * Checks the one-colour silhouette made from an icon for its disabled state: which pixels take the
 * palette's Dark colour and which become fully transparent.
 */
#include "ide/widgets/VindleIconFactory.h"

#include <QImage>
#include <QPalette>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

QPalette withDark(QRgb dark)
{
    QPalette palette;
    palette.setColor(QPalette::Dark, QColor::fromRgb(dark));
    return palette;
}

} // namespace

TEST(DisabledPixmap, OnlyFullyOpaqueNonWhiteNonGreyPixelsTakeTheDarkColour)
{
    // Both tables are indexed by column. Near misses fix the limits: 0xFE123456 is one step short
    // of opaque and is dropped, while 0xFFC0C0C1 is one step off the grey and is kept.
    const QRgb source[] = { 0xFF000000u, 0xFFFFFFFFu, 0xFFC0C0C0u, 0xFE123456u, 0xFFC0C0C1u,
        0x80FF0000u, 0xFF123456u };
    const bool dark[] = { true, false, false, false, true, false, true };
    QImage image(int(std::size(source)), 2, QImage::Format_ARGB32);
    for (int x = 0; x < image.width(); ++x) {
        image.setPixel(x, 0, source[x]);
        image.setPixel(x, 1, source[x]);
    }
    const QPixmap icon = QPixmap::fromImage(image);

    QImage silhouettes[2];
    const QRgb darks[2] = { 0xFF404040u, 0xFF2060A0u };
    for (int d = 0; d < 2; ++d) {
        const QPixmap made = createDisabledPixmap(icon, withDark(darks[d]));
        ASSERT_EQ(made.size(), icon.size());
        // A pixmap may come back in another format, so it is converted before pixel values are
        // compared exactly.
        silhouettes[d] = made.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < image.width(); ++x)
                EXPECT_EQ(silhouettes[d].pixel(x, y), dark[x] ? darks[d] : 0u)
                    << std::hex << source[x];
    }
    // The same shape in each dark colour.
    for (int x = 0; x < image.width(); ++x)
        EXPECT_EQ(qAlpha(silhouettes[0].pixel(x, 0)), qAlpha(silhouettes[1].pixel(x, 0)));

    EXPECT_EQ(icon.toImage().pixel(1, 0), 0xFFFFFFFFu) << "the icon itself is left alone";
    // A null icon gives a null result.
    EXPECT_TRUE(createDisabledPixmap(QPixmap(), withDark(darks[0])).isNull());
}
