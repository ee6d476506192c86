#include "ide/images/EmbeddedImages.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygon>

#include <utility>

namespace {

// Kept on the heap and never freed, as the decoded images are.
const QPixmap* keep(QPixmap pixmap)
{
    return new QPixmap(std::move(pixmap));
}

QPixmap transparentPixmap(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

const QColor outline(0x40, 0x40, 0x40);

// A page with a folded top-right corner and a few grey text lines.
QPixmap makeSheet()
{
    QPixmap image = transparentPixmap(17, 15);
    QPainter painter(&image);
    const QPolygon page({ { 4, 0 }, { 10, 0 }, { 13, 3 }, { 13, 14 }, { 4, 14 } });
    painter.setPen(outline);
    painter.setBrush(Qt::white);
    painter.drawPolygon(page);
    painter.drawPolyline(QPolygon({ { 10, 0 }, { 10, 3 }, { 13, 3 } }));
    painter.setPen(QColor(0x9A, 0x9A, 0x9A));
    for (int y = 5; y <= 11; y += 2)
        painter.drawLine(6, y, 11, y);
    return image;
}

// A wide envelope with its closed flap.
QPixmap makeEnvelope()
{
    QPixmap image = transparentPixmap(17, 15);
    QPainter painter(&image);
    painter.setPen(outline);
    painter.setBrush(QColor(0xF4, 0xEC, 0xD0));
    painter.drawRect(1, 3, 14, 9);
    painter.drawPolyline(QPolygon({ { 1, 3 }, { 8, 8 }, { 15, 3 } }));
    return image;
}

// A desk printer: paper feeding in at the top, the grey body and a green lamp.
QPixmap makePrinter()
{
    QPixmap image = transparentPixmap(20, 16);
    QPainter painter(&image);
    painter.setPen(outline);
    painter.setBrush(Qt::white);
    painter.drawRect(5, 0, 9, 6);
    painter.setBrush(QColor(0xB8, 0xB8, 0xB8));
    painter.drawRect(1, 5, 17, 7);
    painter.setBrush(QColor(0x80, 0x80, 0x80));
    painter.drawRect(3, 12, 13, 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x20, 0xB0, 0x20));
    painter.drawRect(14, 7, 2, 2);
    return image;
}

// The page buttons share one arrow: a triangle pointing left or right, with a bar for the
// first and last page.
QPixmap makePageArrow(bool forward, bool bar)
{
    QPixmap image = transparentPixmap(16, 16);
    QPainter painter(&image);
    painter.setPen(QColor(0x10, 0x30, 0x80));
    painter.setBrush(QColor(0x3A, 0x6E, 0xD8));
    const QPolygon backTriangle({ { 4, 8 }, { 11, 3 }, { 11, 13 } });
    QPolygon triangle = backTriangle;
    if (forward) {
        for (QPoint& point : triangle)
            point.setX(15 - point.x());
    }
    painter.drawPolygon(triangle);
    if (bar)
        painter.drawRect(forward ? 12 : 2, 3, 1, 10);
    return image;
}

} // namespace

const QPixmap& pageSetupPortraitIcon()
{
    static const QPixmap* image = keep(makeSheet());
    return *image;
}

const QPixmap& pageSetupLandscapeIcon()
{
    static const QPixmap* image = keep(makeEnvelope());
    return *image;
}

const QPixmap& pageSetupPaperIcon()
{
    static const QPixmap* image = keep(makePrinter());
    return *image;
}

const QPixmap& printPreviewFirstIcon()
{
    static const QPixmap* image = keep(makePageArrow(false, true));
    return *image;
}

const QPixmap& printPreviewPreviousIcon()
{
    static const QPixmap* image = keep(makePageArrow(false, false));
    return *image;
}

const QPixmap& printPreviewNextIcon()
{
    static const QPixmap* image = keep(makePageArrow(true, false));
    return *image;
}

const QPixmap& printPreviewLastIcon()
{
    static const QPixmap* image = keep(makePageArrow(true, true));
    return *image;
}
