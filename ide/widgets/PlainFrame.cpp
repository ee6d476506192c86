/*
 * Draws flat frames and resolves palette colours for a widget's present state.
 * overpaintPlainFrame() opens its own painter on the frame, so it must run inside the paint event,
 * after the base class has painted.
 */
#include "ide/widgets/PlainFrame.h"

#include <QFrame>
#include <QPainter>
#include <QStyleOption>
#include <qdrawutil.h>

void drawPlainFrame(QPainter* painter, const QRect& rect, const QPalette& palette, int lineWidth)
{
    if (lineWidth <= 0)
        return;
    qDrawPlainRect(painter, rect, palette.color(QPalette::Mid), lineWidth);
}

bool isPlainBox(const QFrame* frame)
{
    return frame->frameShape() == QFrame::Box && frame->frameShadow() == QFrame::Plain;
}

void overpaintPlainFrame(QFrame* frame)
{
    if (!isPlainBox(frame))
        return;
    QPainter painter(frame);
    drawPlainFrame(&painter, frame->frameRect(), currentPalette(frame), frame->lineWidth());
}

QPalette currentPalette(const QWidget* widget)
{
    QStyleOption option;
    // Sets the palette's current group from the widget's state, so color(role) needs no group.
    option.initFrom(widget);
    return option.palette;
}

QColor groupColor(const QWidget* widget, QPalette::ColorRole role)
{
    return currentPalette(widget).color(role);
}
