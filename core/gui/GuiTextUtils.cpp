/*
 * Converts colours to and from their names, shortens text to a pixel width and stacks two pixmaps.
 * An invalid QColor stands for "Automatic" in both directions, and the text and pixmap functions
 * work on copies, leaving their arguments unchanged.
 */
#include "core/gui/GuiTextUtils.h"

#include <QImage>

#include <algorithm>

QColor colorFromName(const QString& name)
{
    if (name == QLatin1String("Automatic"))
        return QColor();
    return QColor(name);
}

QString colorName(const QColor& color)
{
    // A name that QColor did not recognise also comes back as "Automatic", and alpha is not
    // written.
    return color.isValid() ? color.name() : QStringLiteral("Automatic");
}

QString elideText(const QString& text, const QFontMetrics& metrics, int width)
{
    if (width < 1)
        return QString();
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const QString dots = QStringLiteral("...");
    QString result = text;
    // Cuts very long text down before the finer search. With 10-pixel characters and width 100,
    // 1000 characters shrink to 15, whose half (7) fits.
    while (metrics.horizontalAdvance(result.left(result.size() / 2)) > width)
        result = result.left(result.size() / 2);
    // The longest prefix that fits with the dots, found by halving instead of taking one
    // character at a time: a longer prefix is never narrower. At least one character stays.
    qsizetype fitting = 1;
    qsizetype tooLong = result.size() + 1;
    if (metrics.horizontalAdvance(result + dots) <= width)
        fitting = result.size();
    else
        tooLong = result.size();
    // The answer stays at or above fitting and below tooLong. Continuing that example with 30
    // pixels of dots, the range 1 to 15 closes on 7: 70 + 30 = 100.
    while (tooLong - fitting > 1) {
        const qsizetype middle = fitting + (tooLong - fitting) / 2;
        if (metrics.horizontalAdvance(result.left(middle) + dots) <= width)
            fitting = middle;
        else
            tooLong = middle;
    }
    result.truncate(fitting);
    result += dots;
    // One character plus the dots may still be too wide, so dots are dropped, but two characters
    // remain even if they exceed width.
    while (result.size() > 2 && metrics.horizontalAdvance(result) > width)
        result.chop(1);
    return result;
}

QPixmap overlayPixmap(const QPixmap& base, const QPixmap& overlay, Qt::Alignment flags)
{
    const QImage baseImage = base.toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage overlayImage = overlay.toImage().convertToFormat(QImage::Format_ARGB32);
    const int width = std::max(baseImage.width(), overlayImage.width());
    const int height = std::max(baseImage.height(), overlayImage.height());
    QImage result(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The new image starts uninitialised, so every pixel is written: transparent unless
            // the base is fully opaque there.
            QRgb pixel = 0;
            if (x < baseImage.width() && y < baseImage.height()) {
                const QRgb b = baseImage.pixel(x, y);
                if (qAlpha(b) == 255)
                    pixel = b;
            }
            result.setPixel(x, y, pixel);
        }
    }
    // Without a right or bottom flag the offset stays 0. The canvas is at least as large as the
    // overlay, so offsets are never negative: 16 - 8 = 8.
    int left = 0;
    if (flags & Qt::AlignLeft)
        left = 0;
    else if (flags & Qt::AlignRight)
        left = width - overlayImage.width();
    int top = 0;
    if (flags & Qt::AlignTop)
        top = 0;
    else if (flags & Qt::AlignBottom)
        top = height - overlayImage.height();
    for (int row = 0; row < overlayImage.height(); ++row) {
        for (int column = 0; column < overlayImage.width(); ++column) {
            const QRgb o = overlayImage.pixel(column, row);
            if (qAlpha(o) == 255)
                result.setPixel(left + column, top + row, o);
        }
    }
    return QPixmap::fromImage(result);
}
