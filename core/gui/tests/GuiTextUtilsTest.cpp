/*
 * Checks the conversions between colours and text, the shortening of text to a pixel width, and
 * the drawing of one pixmap over another. Shortening is compared with elideOneByOne, a slow and
 * plain model of the same rule, over a run of widths, fonts and texts. Expected widths are
 * measured with the font at hand and not written down, since fonts differ between machines. Only
 * the tests that use fonts or pixmaps open a GUI scope.
 */
#include "core/gui/GuiTextUtils.h"
#include "core/gui/tests/GuiApplicationScope.h"

#include <QFont>
#include <QImage>

#include <gtest/gtest.h>

TEST(TextUtils, ColorNamesKeepTheAutomaticChoice)
{
    EXPECT_FALSE(colorFromName("Automatic").isValid());
    EXPECT_EQ(colorName(QColor()), "Automatic");
    EXPECT_EQ(colorName(colorFromName("Automatic")), "Automatic");
    EXPECT_EQ(colorName(colorFromName("#ff8000")), "#ff8000");
    // Names are accepted on reading but not kept: "red" comes back as its hex form.
    EXPECT_EQ(colorName(colorFromName("red")), "#ff0000");
}

TEST(TextUtils, ElideTextFitsTheWidth)
{
    GuiApplicationScope gui;
    QFontMetrics metrics { QFont() };
    EXPECT_TRUE(elideText("anything", metrics, 0).isNull());
    const QString fits = "a...b";
    // The limit is inclusive: a text exactly as wide as the space is returned unchanged, even if
    // it has dots of its own.
    EXPECT_EQ(elideText(fits, metrics, metrics.horizontalAdvance(fits)), fits);

    const QString long_ = "The quick brown fox jumps over the lazy dog";
    // The last width is one pixel short of the whole text, the smallest lack that forces
    // shortening.
    for (int width : { 5, 20, 60, 120, metrics.horizontalAdvance(long_) - 1 }) {
        const QString result = elideText(long_, metrics, width);
        // Two characters are the shortest form of a shortened text and are returned even when they
        // are wider than the space, so only longer results must fit.
        if (result.size() > 2) {
            EXPECT_LE(metrics.horizontalAdvance(result), width) << width;
        }
        // Three characters or fewer may hold a cut-down ellipsis, so the prefix is checked only
        // where letters stand before three full dots.
        if (result.size() > 3 && result.endsWith("...")) {
            EXPECT_TRUE(long_.startsWith(result.chopped(3))) << result.toStdString();
        }
    }
    const int wide = metrics.horizontalAdvance("The quick brown...");
    EXPECT_EQ(elideText(long_, metrics, wide), "The quick brown...");
}

// The shortening taken one character at a time, as the rule reads.
static QString elideOneByOne(const QString& text, const QFontMetrics& metrics, int width)
{
    if (width < 1)
        return QString();
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    QString result = text;
    // Halves the text while even its half is too wide. If 10 of 40 characters fit, 40 becomes 20,
    // and the loop stops because 10 fit. It ends for any text, as half of one character is the
    // empty text with no width.
    while (metrics.horizontalAdvance(result.left(result.size() / 2)) > width)
        result = result.left(result.size() / 2);
    // Measures with the dots attached, and keeps at least one character of the text.
    while (result.size() > 1 && metrics.horizontalAdvance(result + "...") > width)
        result.chop(1);
    result += "...";
    // Has work only when one character and the dots are still too wide. It then takes dots away:
    // "W..." becomes "W.." and at last "W.", which stays whatever its width.
    while (result.size() > 2 && metrics.horizontalAdvance(result) > width)
        result.chop(1);
    return result;
}

TEST(TextUtils, ElideTextShortensAsOneCharacterAtATimeWould)
{
    GuiApplicationScope gui;
    for (const QFont& font :
        { QFont(), QFont("DejaVu Sans", 9, QFont::Bold), QFont("DejaVu Sans Mono", 8) }) {
        const QFontMetrics metrics(font);
        // The second text has letter pairs that a font may kern or join, so its width need not be
        // the sum of its characters' widths.
        for (const QString& text : { QString("symbol_with_a_long_descriptive_name_4711"),
                 QString("AVAVAVAV WAVE fifl office"), QString("W"),
                 QString("iiiiiiiiiiiiiiiiiiii") }) {
            // Runs two pixels past the full width, to cover the change from shortened to whole
            // text.
            for (int width = 1; width <= metrics.horizontalAdvance(text) + 2; ++width)
                EXPECT_EQ(elideText(text, metrics, width), elideOneByOne(text, metrics, width))
                    << text.toStdString() << " at " << width;
        }
    }
}

TEST(TextUtils, OverlayPixmapDrawsOpaqueBadgeBottomLeft)
{
    GuiApplicationScope gui;
    QImage base(4, 3, QImage::Format_ARGB32);
    base.fill(qRgba(0, 0, 255, 255));
    base.setPixel(3, 0, qRgba(0, 0, 255, 128)); // half transparent: dropped
    QImage badge(2, 2, QImage::Format_ARGB32);
    badge.fill(qRgba(255, 0, 0, 255));
    badge.setPixel(1, 0, qRgba(0, 0, 0, 0)); // transparent: leaves the base visible

    // The 2x2 badge at the bottom left of the 4x3 base covers columns 0 and 1 of rows 1 and 2. Its
    // transparent pixel (1,0) lands on (1,1), where the base's blue must show.
    const QImage result = overlayPixmap(
        QPixmap::fromImage(base), QPixmap::fromImage(badge), Qt::AlignLeft | Qt::AlignBottom)
                              .toImage()
                              .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(result.size(), QSize(4, 3));
    EXPECT_EQ(result.pixel(3, 0), 0u);
    EXPECT_EQ(result.pixel(0, 1), qRgba(255, 0, 0, 255));
    EXPECT_EQ(result.pixel(1, 1), qRgba(0, 0, 255, 255));
    EXPECT_EQ(result.pixel(0, 2), qRgba(255, 0, 0, 255));
    EXPECT_EQ(result.pixel(1, 2), qRgba(255, 0, 0, 255));
    EXPECT_EQ(result.pixel(2, 2), qRgba(0, 0, 255, 255));

    const QImage right = overlayPixmap(
        QPixmap::fromImage(base), QPixmap::fromImage(badge), Qt::AlignRight | Qt::AlignTop)
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    // At the top right the badge starts at column 2, row 0, so its pixel (1,1) lands on (3,1).
    EXPECT_EQ(right.pixel(2, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(right.pixel(3, 1), qRgba(255, 0, 0, 255));

    // A larger badge widens the result; places outside the base are transparent.
    QImage tall(1, 5, QImage::Format_ARGB32);
    tall.fill(qRgba(0, 255, 0, 255));
    const QImage grown = overlayPixmap(
        QPixmap::fromImage(base), QPixmap::fromImage(tall), Qt::AlignRight | Qt::AlignBottom)
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    // Each side is the larger of the two: width 4 from the base, height 5 from the badge.
    ASSERT_EQ(grown.size(), QSize(4, 5));
    // Row 4 lies below the base, which keeps its place at the top; the flags move only the
    // overlay.
    EXPECT_EQ(grown.pixel(0, 4), 0u);
    EXPECT_EQ(grown.pixel(3, 4), qRgba(0, 255, 0, 255));
}

TEST(TextUtils, ColorStringsReadNamesAndWriteLowerCaseHex)
{
    for (const char* text : { "red", "#FF0000", "#ff0000" })
        EXPECT_EQ(colorToString(colorFromString(text)), "#ff0000") << text;
    EXPECT_FALSE(colorFromString("Automatic").isValid());
    // The word is matched with its capital. In lower case it is merely an unknown colour name,
    // which is invalid as well.
    EXPECT_FALSE(colorFromString("automatic").isValid());
    EXPECT_EQ(colorToString(QColor()), "Automatic");
}
