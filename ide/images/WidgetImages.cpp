/*
 * Paints the default link icon, two dock header crosses and three message box pictures in code. An
 * accessor runs its drawing routine on the first call and keeps the pixmap in a function-local
 * static, so later calls return the same object. The routines start from a transparent canvas and
 * use fixed pixel coordinates that fit its size.
 */
#include "ide/images/EmbeddedImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <utility>

namespace {

// Kept on the heap and never freed, as the decoded images are.
const QPixmap* keep(QPixmap pixmap)
{
    return new QPixmap(std::move(pixmap));
}

QPixmap transparentPixmap(int width, int height)
{
    // A new pixmap has undefined contents, so it is cleared before anything is drawn.
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Two interlocked chain links, slanted like the link cursor of a browser.
QPixmap makeLinkImage()
{
    QPixmap image = transparentPixmap(16, 16);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moves the origin to the centre first, so that the rotation turns the links in place.
    painter.translate(8, 8);
    painter.rotate(-45);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0x1C, 0x3F, 0x94), 2.0));
    painter.drawRoundedRect(QRectF(-7.0, -2.5, 8.0, 5.0), 2.5, 2.5);
    painter.setPen(QPen(QColor(0x3A, 0x6E, 0xD8), 2.0));
    painter.drawRoundedRect(QRectF(-1.0, -2.5, 8.0, 5.0), 2.5, 2.5);
    return image;
}

// Two pixels wide diagonals, drawn pixel by pixel so the small cross stays crisp.
QPixmap makeCross(const QColor& colour)
{
    QPixmap image = transparentPixmap(8, 7);
    QPainter painter(&image);
    painter.setPen(colour);
    // Row 0 paints columns 0, 1, 6 and 7; in row 3 both diagonals fall on 3 and 4; row 6 paints
    // the same columns as row 0. The highest column is 7, hence a canvas 8 wide and 7 high.
    for (int y = 0; y < 7; ++y) {
        painter.drawPoint(y, y);
        painter.drawPoint(y + 1, y);
        painter.drawPoint(6 - y, y);
        painter.drawPoint(7 - y, y);
    }
    return image;
}

QPixmap makeInformationImage()
{
    QPixmap image = transparentPixmap(32, 32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centred up and left of the disc's middle at 16,16, which puts the light there.
    QRadialGradient fill(QPointF(12, 10), 22);
    fill.setColorAt(0, QColor(0x8F, 0xB8, 0xF5));
    fill.setColorAt(1, QColor(0x1F, 0x4F, 0xB8));
    painter.setBrush(fill);
    painter.setPen(QPen(QColor(0x12, 0x32, 0x80), 1.0));
    painter.drawEllipse(QRectF(1.5, 1.5, 29, 29));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // Dot and stem share the centre line x 16.25: 14 + 2.25 and 13.5 + 2.75.
    painter.drawEllipse(QRectF(14, 6.5, 4.5, 4.5));
    painter.drawRoundedRect(QRectF(13.5, 13, 5.5, 13), 1.5, 1.5);
    return image;
}

QPixmap makeWarningImage()
{
    // One pixel narrower than the other two, so that the tip at 15.5 is the exact middle.
    QPixmap image = transparentPixmap(31, 32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(15.5, 1.5);
    triangle.lineTo(29.5, 29.5);
    triangle.lineTo(1.5, 29.5);
    triangle.closeSubpath();
    QLinearGradient fill(QPointF(0, 0), QPointF(0, 31));
    fill.setColorAt(0, QColor(0xFF, 0xE8, 0x6A));
    fill.setColorAt(1, QColor(0xF0, 0xB4, 0x00));
    painter.setBrush(fill);
    painter.setPen(QPen(QColor(0x80, 0x5A, 0x00), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(triangle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // Narrows from 4 to 2 pixels on the same axis as the tip and the dot below.
    QPainterPath bar;
    bar.moveTo(13.5, 10);
    bar.lineTo(17.5, 10);
    bar.lineTo(16.5, 21);
    bar.lineTo(14.5, 21);
    bar.closeSubpath();
    painter.drawPath(bar);
    painter.drawEllipse(QRectF(13.5, 23, 4, 4));
    return image;
}

QPixmap makeCriticalImage()
{
    QPixmap image = transparentPixmap(32, 32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient fill(QPointF(12, 10), 22);
    fill.setColorAt(0, QColor(0xFF, 0x7A, 0x6E));
    fill.setColorAt(1, QColor(0xC0, 0x10, 0x10));
    painter.setBrush(fill);
    painter.setPen(QPen(QColor(0x70, 0x00, 0x00), 1.0));
    painter.drawEllipse(QRectF(1.5, 1.5, 29, 29));
    // Round caps extend the strokes by half the pen width, 1.75 pixels, past their end points.
    painter.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(10.5, 10.5), QPointF(21.5, 21.5));
    painter.drawLine(QPointF(21.5, 10.5), QPointF(10.5, 21.5));
    return image;
}

} // namespace

const QPixmap& defaultLinkImage()
{
    static const QPixmap* image = keep(makeLinkImage());
    return *image;
}

const QPixmap& dockHeaderButtonIcon1()
{
    static const QPixmap* image = keep(makeCross(QColor(0x4D, 0x4D, 0x4D)));
    return *image;
}

const QPixmap& dockHeaderButtonIcon2()
{
    static const QPixmap* image = keep(makeCross(Qt::white));
    return *image;
}

const QPixmap& messageBoxInformationImage()
{
    static const QPixmap* image = keep(makeInformationImage());
    return *image;
}

const QPixmap& messageBoxWarningImage()
{
    static const QPixmap* image = keep(makeWarningImage());
    return *image;
}

const QPixmap& messageBoxCriticalImage()
{
    static const QPixmap* image = keep(makeCriticalImage());
    return *image;
}
