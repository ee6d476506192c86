#include "ide/widgets/VindleLabel.h"

#include "ide/widgets/PlainFrame.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

VindleLabel::VindleLabel(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QLabel(parent, flags)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
}

void VindleLabel::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    emit contextMenuRequested(event->globalPos());
}

void VindleLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    emit doubleClicked();
}

void VindleLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    overpaintPlainFrame(this);
}

VindleLineEdit::VindleLineEdit(QWidget* parent, const char* name)
    : QLineEdit(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    // A line edit has no frame style of its own: the panel is drawn without one, and the
    // one-pixel frame goes around it.
    setFrame(false);
    setTextMargins(1, 1, 1, 1);
}

void VindleLineEdit::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    drawPlainFrame(&painter, rect(), currentPalette(this), 1);
}
