#include "ide/widgets/QTqShortcutBar.h"

#include "core/gui/GuiTextUtils.h"
#include "ide/widgets/PlainFrame.h"

#include <QBoxLayout>
#include <QChildEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QShortcut>
#include <QToolButton>
#include <QWheelEvent>

QTqShortcutBar::QTqShortcutBar(QWidget* parent, const char* name)
    : QFrame(parent)
    , layout(new QBoxLayout(QBoxLayout::TopToBottom, this))
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
}

void QTqShortcutBar::append(QWidget* widget)
{
    layout->addWidget(widget);
}

void QTqShortcutBar::setCurrentPane(QTqShortcutPane* pane)
{
    if (pane == current)
        return;
    if (current)
        current->column()->hide();
    if (pane)
        pane->column()->show();
    current = pane;
    update();
}

QTqShortcutActionContainer::QTqShortcutActionContainer(QWidget* parent)
    : QFrame(parent)
    , upButton(new QToolButton(this))
    , downButton(new QToolButton(this))
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setBackgroundRole(QPalette::Light);
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    upButton->setArrowType(Qt::UpArrow);
    downButton->setArrowType(Qt::DownArrow);
    for (QToolButton* button : { upButton, downButton }) {
        button->setFixedSize(16, 16);
        button->hide();
    }
    connect(upButton, &QToolButton::clicked, this, &QTqShortcutActionContainer::scrollUp);
    connect(downButton, &QToolButton::clicked, this, &QTqShortcutActionContainer::scrollDown);
    hide();
}

void QTqShortcutActionContainer::addWidget(QWidget* widget)
{
    if (widget->parentWidget() != this)
        widget->setParent(this);
    list.append(widget);
    widget->show();
    layoutColumn();
}

void QTqShortcutActionContainer::setMargin(int margin)
{
    if (margin == border)
        return;
    border = margin;
    update();
}

void QTqShortcutActionContainer::layoutColumn()
{
    const int w = width();
    const int inner = w - 2 * border;
    int y = 2 * border;
    for (QWidget* widget : list) {
        const int height = widget->sizePolicy().hasHeightForWidth() ? widget->heightForWidth(inner)
                                                                    : widget->sizeHint().height();
        widget->setGeometry(border, y, inner, height);
        if (!widget->isHidden())
            y += height + space;
    }
    if (y > height()) {
        downButton->move(w - 22, height() - 22);
        downButton->show();
        downButton->raise();
    } else {
        downButton->hide();
    }
    if (!list.isEmpty() && list.first()->isHidden()) {
        upButton->move(w - 22, 6);
        upButton->show();
        upButton->raise();
    } else {
        upButton->hide();
    }
}

void QTqShortcutActionContainer::scrollDown()
{
    if (downButton->isHidden())
        return;
    for (QWidget* widget : list) {
        if (!widget->isHidden()) {
            widget->hide();
            break;
        }
    }
    layoutColumn();
}

void QTqShortcutActionContainer::scrollUp()
{
    QWidget* lastHidden = nullptr;
    for (QWidget* widget : list) {
        if (!widget->isHidden())
            break;
        lastHidden = widget;
    }
    if (lastHidden)
        lastHidden->show();
    layoutColumn();
}

void QTqShortcutActionContainer::childEvent(QChildEvent* event)
{
    QFrame::childEvent(event);
    if (event->type() != QEvent::ChildRemoved)
        return;
    // The child may be half destroyed: only its address is compared.
    const QObject* child = event->child();
    if (list.removeIf([child](QWidget* widget) { return widget == child; }))
        layoutColumn();
}

void QTqShortcutActionContainer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(currentPalette(this).color(QPalette::Shadow));
    const QRect box = frameRect();
    painter.drawLine(box.topLeft(), box.bottomLeft());
    painter.drawLine(box.topLeft(), box.topRight());
}

void QTqShortcutActionContainer::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    layoutColumn();
}

void QTqShortcutActionContainer::wheelEvent(QWheelEvent* event)
{
    if (event->angleDelta().y() >= 0)
        scrollUp();
    else
        scrollDown();
    event->accept();
}

QTqShortcutPane::QTqShortcutPane(QTqShortcutBar* owner)
    : QFrame(owner)
    , bar(owner)
    , container(new QTqShortcutActionContainer(owner))
{
    setFixedHeight(20);
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    setCursor(Qt::PointingHandCursor);
    bar->append(this);
    bar->append(container);
    if (!bar->currentPane())
        bar->setCurrentPane(this);
}

void QTqShortcutPane::setCaption(const QString& caption)
{
    title = caption;
    setWindowTitle(caption);
    const QKeySequence key = QKeySequence::mnemonic(caption);
    if (!key.isEmpty()) {
        if (!accel) {
            accel = new QShortcut(this);
            connect(accel, &QShortcut::activated, this, &QTqShortcutPane::accelerator);
        }
        accel->setKey(key);
    }
    update();
}

void QTqShortcutPane::accelerator()
{
    bar->setCurrentPane(this);
}

void QTqShortcutPane::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(currentPalette(this).color(QPalette::WindowText));
    const QFontMetrics metrics = fontMetrics();
    QString plain = title;
    // The shortened form shows no mnemonic: a lone '&' goes, "&&" stays one '&'.
    plain.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    if (metrics.horizontalAdvance(plain) <= width() - 4) {
        painter.drawText(
            rect().adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextShowMnemonic, title);
    } else {
        painter.drawText(
            rect(), Qt::AlignLeft | Qt::AlignVCenter, elideText(plain, metrics, width() - 3));
    }
}

void QTqShortcutPane::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        accelerator();
}

void QTqShortcutPane::enterEvent(QEnterEvent*)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
}

void QTqShortcutPane::leaveEvent(QEvent*)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
}
