#include "ide/images/EmbeddedImages.h"

#include <QPainter>
#include <QPixmap>

#include <utility>

namespace {

// Kept on the heap and never freed, as the decoded images are.
const QPixmap* keep(QPixmap pixmap)
{
    return new QPixmap(std::move(pixmap));
}

// A small chip symbol; green while connected, grey otherwise.
QPixmap makeTargetIcon(bool connected)
{
    QPixmap icon(16, 16);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setPen(Qt::black);
    painter.setBrush(connected ? QColor(0x2E, 0xA0, 0x3C) : QColor(0xA0, 0xA0, 0xA0));
    painter.drawRect(3, 3, 9, 9);
    for (int i = 4; i <= 11; i += 3) {
        painter.drawLine(i, 0, i, 2);
        painter.drawLine(i, 13, i, 15);
    }
    return icon;
}

// A processor symbol; blue while connected, grey otherwise.
QPixmap makeSimulatorIcon(bool connected)
{
    QPixmap icon(16, 16);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setPen(Qt::black);
    painter.setBrush(connected ? QColor(0x30, 0x60, 0xD0) : QColor(0xA0, 0xA0, 0xA0));
    painter.drawEllipse(2, 2, 11, 11);
    painter.drawLine(5, 7, 10, 7);
    return icon;
}

} // namespace

const QPixmap& targetImage(bool connected)
{
    static const QPixmap* on = keep(makeTargetIcon(true));
    static const QPixmap* off = keep(makeTargetIcon(false));
    return connected ? *on : *off;
}

const QPixmap& simulatorImage(bool connected)
{
    static const QPixmap* on = keep(makeSimulatorIcon(true));
    static const QPixmap* off = keep(makeSimulatorIcon(false));
    return connected ? *on : *off;
}
