#pragma once

// The text functions that need Qt Gui's colours, font metrics and pixmaps; only GUI code
// links them.

#include <QColor>
#include <QFontMetrics>
#include <QPixmap>
#include <QString>

// "Automatic" stands for no colour at all: the invalid QColor.
QColor colorFromName(const QString& name);
QString colorName(const QColor& color);
// The names the editors' stored settings use for the same conversion.
inline QColor colorFromString(const QString& text)
{
    return colorFromName(text);
}
inline QString colorToString(const QColor& color)
{
    return colorName(color);
}

// The text shortened with "..." to fit the width in pixels; null when the width is below 1.
QString elideText(const QString& text, const QFontMetrics& metrics, int width);

// The base's opaque pixels with the overlay's opaque pixels drawn over them, placed by the
// left/right and top/bottom alignment flags (left and top when neither is given).
QPixmap overlayPixmap(const QPixmap& base, const QPixmap& overlay, Qt::Alignment flags);
