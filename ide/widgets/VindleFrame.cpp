/*
 * Outlines a Box|Plain frame in a colour of its own and leaves every other shape or shadow, and an
 * unset colour, to the toolkit's painting.
 */
#include "ide/widgets/VindleFrame.h"

#include <QPainter>

VindleFrame::VindleFrame(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QFrame(parent, flags)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

void VindleFrame::setFrameColor(const QColor& frameColour)
{
    if (colour == frameColour)
        return;
    colour = frameColour;
    update();
}

void VindleFrame::paintEvent(QPaintEvent* event)
{
    if (!colour.isValid() || frameShape() != QFrame::Box || frameShadow() != QFrame::Plain) {
        QFrame::paintEvent(event);
        return;
    }
    const int line = lineWidth();
    if (line <= 0)
        return;
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const QRect box = frameRect();
    // Four bands rather than a pen, so a wide line stays inside the frame rectangle.
    painter.drawRect(box.left(), box.top(), box.width(), line);
    // QRect::bottom() is the last row inside the box, hence the + 1: a box 10 high from row 0 with
    // a line of 2 has bottom 9, and this band covers rows 8 and 9.
    painter.drawRect(box.left(), box.bottom() - line + 1, box.width(), line);
    painter.drawRect(box.left(), box.top(), line, box.height());
    painter.drawRect(box.right() - line + 1, box.top(), line, box.height());
}
