#include "ide/widgets/VindleDockHeader.h"

#include "core/gui/GuiTextUtils.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/widgets/PlainFrame.h"

#include <QContextMenuEvent>
#include <QPainter>
#include <QToolButton>
#include <QTransform>
#include <qdrawutil.h>

namespace {

QIcon buttonIcon(const QPixmap& image)
{
    QIcon icon;
    icon.addPixmap(image, QIcon::Normal, QIcon::Off);
    icon.addPixmap(image, QIcon::Active, QIcon::Off);
    return icon;
}

} // namespace

VindleDockHeader::VindleDockHeader(bool vertical, QWidget* parent, const char* name)
    : QWidget(parent)
    , vertical(vertical)
    , closeButton(new QToolButton(this))
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    closeButton->setAutoRaise(true);
    closeButton->setToolTip(tr("Close"));
    closeButton->setFocusPolicy(Qt::NoFocus);
    closeButton->setIconSize(dockHeaderButtonIcon1().size());
    setFocusPolicy(Qt::ClickFocus);
    setButtonMode(0);
    if (!vertical) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setMaximumHeight(minimumSizeHint().height());
    } else {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        setMaximumWidth(minimumSizeHint().width());
    }
    connect(closeButton, &QToolButton::clicked, this, &VindleDockHeader::closeClicked);
}

void VindleDockHeader::setActive(bool on)
{
    if (on == active)
        return;
    active = on;
    updateAppearance();
}

void VindleDockHeader::setButtonMode(int value)
{
    mode = value;
    updateAppearance();
}

void VindleDockHeader::updateAppearance()
{
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(active ? QPalette::Dark : QPalette::Button));
    setPalette(colours);
    QPalette buttonColours = colours;
    if (active) {
        buttonColours.setColor(
            QPalette::Active, QPalette::Button, colours.color(QPalette::Active, QPalette::Dark));
        buttonColours.setColor(
            QPalette::Active, QPalette::Dark, colours.color(QPalette::Active, QPalette::Shadow));
    }
    closeButton->setPalette(buttonColours);
    closeButton->setIcon(buttonIcon(active ? dockHeaderButtonIcon2() : dockHeaderButtonIcon1()));
    closeButton->update();
    update();
}

QSize VindleDockHeader::minimumSizeHint() const
{
    const int thickness = fontMetrics().lineSpacing() + (floating_ ? 2 : 4);
    return vertical ? QSize(thickness, 1) : QSize(-1, thickness);
}

QSize VindleDockHeader::sizeHint() const
{
    return minimumSizeHint();
}

bool VindleDockHeader::event(QEvent* event)
{
    if (event->type() == QEvent::WindowTitleChange) {
        update();
        return true;
    }
    return QWidget::event(event);
}

void VindleDockHeader::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    emit contextMenuRequested(event->globalPos());
}

void VindleDockHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (vertical) {
        closeButton->setGeometry(2, 2, 13, 13);
    } else {
        const int top = floating_ ? 1 : 2;
        closeButton->setGeometry(width() - 16, top, 13, 13);
    }
}

void VindleDockHeader::paintEvent(QPaintEvent*)
{
    const QPalette colours = currentPalette(this);
    QFont captionFont = font();
    captionFont.setWeight(active ? QFont::Bold : QFont::Normal);
    const QFontMetrics metrics(captionFont);
    const QColor outline = colours.color(active ? QPalette::Shadow : QPalette::Mid);
    QPainter painter(this);
    if (!vertical) {
        const QColor text
            = active ? colours.color(QPalette::Light) : colours.color(QPalette::WindowText);
        if (!floating_)
            qDrawPlainRect(&painter, rect(), outline, 1);
        const QRect textRect(4, 0, width() - 4, height());
        const QString shown = elideText(caption(), metrics, width() - 20);
        if (metrics.horizontalAdvance(shown) <= textRect.width()) {
            painter.setFont(captionFont);
            painter.setPen(text);
            painter.drawText(
                textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        }
        return;
    }
    // Drawn lying down, then turned so the caption reads from bottom to top.
    QPixmap lying(height(), width());
    lying.fill(colours.color(active ? QPalette::Dark : QPalette::Button));
    {
        QPainter inner(&lying);
        if (!floating_)
            qDrawPlainRect(&inner, lying.rect(), outline, 1);
        const QRect textRect(4, 0, lying.width() - 4, lying.height());
        const QString shown = elideText(caption(), metrics, height() - 4);
        if (metrics.horizontalAdvance(shown) <= textRect.width()) {
            inner.setFont(captionFont);
            inner.setPen(colours.color(active ? QPalette::Light : QPalette::Text));
            inner.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        }
    }
    painter.drawPixmap(0, 0, lying.transformed(QTransform().rotate(270)));
}
