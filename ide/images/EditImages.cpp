/*
 * Draws a delete icon and four move icons in code and hands them out as shared pixmaps. An
 * accessor paints its picture on the first call, through a function-local static, and returns the
 * same object from then on. The four arrows come from one routine that varies direction and end
 * bar.
 */
#include "ide/images/EmbeddedImages.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

#include <utility>

namespace {

// Moves the picture to the heap and never frees it, so the references handed out hold until the
// program ends.
const QPixmap* keep(QPixmap pixmap)
{
    return new QPixmap(std::move(pixmap));
}

QPixmap makeDeleteImage()
{
    QPixmap image(16, 16);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xC8, 0x1E, 0x1E), 2.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(4, 4), QPointF(12, 12));
    painter.drawLine(QPointF(12, 4), QPointF(4, 12));
    return image;
}

// An arrow pointing up or down, with a bar at its tip for the moves to an end.
QPixmap makeMoveImage(bool up, bool toEnd)
{
    QPixmap image(16, 16);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Turns the drawing upside down: y becomes 16 - y, so a tip at 2.5 lands at 13.5.
    if (!up) {
        painter.translate(0, 16);
        painter.scale(1, -1);
    }
    const QColor fill(0x2E, 0x5C, 0xB8);
    painter.setPen(QPen(QColor(0x12, 0x32, 0x80), 1.0));
    painter.setBrush(fill);
    // A tip at 5.5 leaves room for the bar above it, which ends at y 3.5.
    const qreal top = toEnd ? 5.5 : 2.5;
    painter.drawPolygon(QPolygonF({ QPointF(8, top), QPointF(14, top + 6), QPointF(10.5, top + 6),
        QPointF(10.5, 14), QPointF(5.5, 14), QPointF(5.5, top + 6), QPointF(2, top + 6) }));
    if (toEnd)
        painter.drawRect(QRectF(2.5, 1.5, 11, 2));
    return image;
}

} // namespace

const QPixmap& editDeleteIcon()
{
    static const QPixmap* image = keep(makeDeleteImage());
    return *image;
}

const QPixmap& projectMoveTopIcon()
{
    static const QPixmap* image = keep(makeMoveImage(true, true));
    return *image;
}

const QPixmap& projectMoveUpIcon()
{
    static const QPixmap* image = keep(makeMoveImage(true, false));
    return *image;
}

const QPixmap& projectMoveDownIcon()
{
    static const QPixmap* image = keep(makeMoveImage(false, false));
    return *image;
}

const QPixmap& projectMoveBottomIcon()
{
    static const QPixmap* image = keep(makeMoveImage(false, true));
    return *image;
}
