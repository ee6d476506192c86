#include "ide/widgets/VindleDockHeader.h"

#include "core/gui/GuiTextUtils.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/widgets/PlainFrame.h"
#include "ide/widgets/VindleDockSite.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindleTabGroup.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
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

// The one drag of the program. Every pointer is guarded: the dragged window, its sites and
// the floating window that carries it can go while the button is held.
struct DragState {
    bool underWay = false;
    // Where the pointer was at the press, then at the end of each step.
    QPoint pressPoint;
    // 0 nothing to drag, 1 a floating window follows the pointer, 2 the window is docked.
    int kind = 0;
    QPointer<VindleFloatingWindow> floatingWindow;
    QPointer<QWidget> window;
    // The site under the pointer at the previous step.
    QPointer<VindleDockSite> lastSite;
    // The corner of the floating window or site, less the press point.
    QPoint grabOffset;
    QPointer<VindleDockHeader> header;
};

DragState drag;

QWidget* mainWindow()
{
    VindleHost* host = vindleHost();
    return host ? host->mainWindow() : nullptr;
}

// The dock site under a screen position, among the main window's own children only: a
// floating window is a window of its own and never counts.
VindleDockSite* siteUnder(const QPoint& global)
{
    QWidget* main = mainWindow();
    if (!main)
        return nullptr;
    for (QWidget* w = main->childAt(main->mapFromGlobal(global)); w; w = w->parentWidget())
        if (auto* site = qobject_cast<VindleDockSite*>(w))
            return site;
    return nullptr;
}

void dockInto(VindleDockSite* site, bool againstEdge)
{
    QWidget* window = drag.window;
    if (VindleFloatingWindow* floating = drag.floatingWindow) {
        floating->setContent(nullptr);
        floating->hide();
    }
    drag.lastSite = site;
    site->tabGroup()->addPage(window);
    site->tabGroup()->showPage(window, true);
    site->setFocus();
    site->notifyDocked(window);
    // A site against an edge may be hidden; showing the window shows it.
    if (VindleHost* host = vindleHost(); host && againstEdge)
        host->showWindow(window, true);
    // Later: the header holding this drag may be the floating window's own.
    if (drag.floatingWindow)
        drag.floatingWindow->deleteLater();
    drag.floatingWindow = nullptr;
    drag.kind = 2;
}

void floatWindow(const QPoint& global)
{
    QWidget* main = mainWindow();
    auto* floating = new VindleFloatingWindow(drag.window, main);
    if (main && main->metaObject()->indexOfSlot("floatClosed(VindleFloatingWindow*)") >= 0)
        QObject::connect(floating, SIGNAL(floatClosed(VindleFloatingWindow*)), main,
            SLOT(floatClosed(VindleFloatingWindow*)));
    floating->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::FramelessWindowHint);
    floating->move(global + drag.grabOffset);
    floating->show();
    drag.floatingWindow = floating;
    drag.kind = 1;
}

// Against the left or right edge of the main window, or its bottom strip, a floating
// window docks at TopLeft, TopRight or Bottom; left wins over right over bottom.
int edgePosition(const QPoint& global)
{
    QWidget* main = mainWindow();
    if (!main)
        return -1;
    const QPoint corner = main->mapToGlobal(QPoint(0, 0));
    const int x = corner.x();
    const int y = corner.y();
    const int w = main->width();
    const int h = main->height();
    if (QRect(x, y, 50, h).contains(global))
        return 0;
    if (QRect(x + w - 50, y, 50, h).contains(global))
        return 4;
    if (QRect(x, y + h - 51, w, 50).contains(global))
        return 3;
    return -1;
}

void dragStep(const QPoint& global)
{
    if (!drag.window) {
        drag.pressPoint = global;
        return;
    }
    if (drag.kind == 1) {
        if (VindleFloatingWindow* floating = drag.floatingWindow)
            floating->move(floating->pos() + (global - drag.pressPoint));
        VindleDockSite* site = siteUnder(global);
        if (site && site != drag.lastSite)
            dockInto(site, false);
        drag.lastSite = site;
    }
    if (drag.kind == 2) {
        VindleDockSite* site = siteUnder(global);
        if (site && site != drag.lastSite) {
            drag.lastSite = site;
            site->tabGroup()->addPage(drag.window);
            site->tabGroup()->showPage(drag.window, true);
            site->setFocus();
            site->notifyDocked(drag.window);
        } else if (!site) {
            floatWindow(global);
        }
    }
    if (drag.kind == 1) {
        const int position = edgePosition(global);
        VindleHost* host = vindleHost();
        if (VindleDockSite* site = position >= 0 && host ? host->dockSiteAt(position) : nullptr)
            dockInto(site, true);
    }
    drag.pressPoint = global;
}

// Sees the drag's pointer events wherever they go: the header that was pressed hides when
// its site loses its last page, and the toolkit then sends them to whatever is under the
// pointer. Headers take their own events.
class DragFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

DragFilter* dragFilter()
{
    static DragFilter* filter = new DragFilter;
    return filter;
}

void endDrag(const QPoint& global)
{
    dragStep(global);
    // Dropped back into a site, the window was announced undocked at the press: its site
    // says where it is now.
    if (drag.kind == 2 && drag.lastSite && drag.window
        && drag.lastSite->tabGroup()->indexOf(drag.window) >= 0)
        drag.lastSite->notifyDocked(drag.window);
    if (drag.header)
        drag.header->setCursor(Qt::ArrowCursor);
    drag = DragState();
    qApp->removeEventFilter(dragFilter());
}

bool DragFilter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) || !drag.underWay
        || !watched->isWidgetType() || qobject_cast<VindleDockHeader*>(watched))
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (type == QEvent::MouseButtonRelease && mouse->button() != Qt::LeftButton)
        return false;
    // The release went where the program never saw it: the drag is over, where it is.
    if (type == QEvent::MouseMove && !(mouse->buttons() & Qt::LeftButton)) {
        if (drag.header)
            drag.header->setCursor(Qt::ArrowCursor);
        drag = DragState();
        qApp->removeEventFilter(this);
        return false;
    }
    mouse->accept();
    const QPoint global = mouse->globalPosition().toPoint();
    if (type == QEvent::MouseMove)
        dragStep(global);
    else
        endDrag(global);
    return true;
}

} // namespace

VindleDockHeader::VindleDockHeader(bool vertical, QWidget* parent, const char* name)
    : QWidget(parent)
    , vertical(vertical)
    , closeButton(new QToolButton(this))
    , toggleButton(new QToolButton(this))
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    closeButton->setAutoRaise(true);
    closeButton->setToolTip(tr("Close"));
    closeButton->setFocusPolicy(Qt::NoFocus);
    closeButton->setIconSize(dockHeaderButtonIcon1().size());
    toggleButton->setAutoRaise(true);
    toggleButton->setFocusPolicy(Qt::NoFocus);
    // The buttons' images change where they stand: their own background, the header's
    // colour, takes the previous image away.
    closeButton->setAutoFillBackground(true);
    toggleButton->setAutoFillBackground(true);
    toggleButton->setIconSize(dockHeaderCollapseIcon()->size());
    toggleButton->hide();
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
    toggleButton->disconnect(this);
    if (mode == 1) {
        connect(toggleButton, &QToolButton::clicked, this, &VindleDockHeader::expandClicked);
        toggleButton->setToolTip(tr("Expand"));
        toggleButton->show();
    } else if (mode == 2) {
        connect(toggleButton, &QToolButton::clicked, this, &VindleDockHeader::collapseClicked);
        toggleButton->setToolTip(tr("Collapse"));
        toggleButton->show();
    } else {
        toggleButton->hide();
    }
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
    const bool collapses = mode == 2;
    const QPixmap* toggle = active
        ? (collapses ? dockHeaderCollapseIcon2() : dockHeaderExpandIcon2())
        : (collapses ? dockHeaderCollapseIcon() : dockHeaderExpandIcon());
    toggleButton->setPalette(buttonColours);
    toggleButton->setIcon(buttonIcon(*toggle));
    toggleButton->update();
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

bool VindleDockHeader::isDragging()
{
    return drag.underWay;
}

void VindleDockHeader::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    const QPoint global = event->globalPosition().toPoint();
    drag = DragState();
    drag.underWay = true;
    drag.pressPoint = global;
    drag.header = this;
    setCursor(Qt::SizeAllCursor);
    qApp->installEventFilter(dragFilter());
    if (auto* floating = qobject_cast<VindleFloatingWindow*>(window())) {
        drag.kind = 1;
        drag.floatingWindow = floating;
        drag.window = floating->content();
        drag.grabOffset = floating->pos() - global;
        return;
    }
    VindleDockSite* site = nullptr;
    for (QWidget* w = parentWidget(); w && !site; w = w->parentWidget())
        site = qobject_cast<VindleDockSite*>(w);
    if (!site)
        return;
    drag.kind = 2;
    drag.lastSite = site;
    drag.window = site->tabGroup()->currentPage();
    drag.grabOffset = site->mapToGlobal(QPoint(0, 0)) - global;
    if (drag.window)
        site->notifyUndocked(drag.window);
}

void VindleDockHeader::mouseMoveEvent(QMouseEvent* event)
{
    if (!drag.underWay) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    dragStep(event->globalPosition().toPoint());
}

void VindleDockHeader::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !drag.underWay) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    endDrag(event->globalPosition().toPoint());
}

void VindleDockHeader::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    // Does what the second button offers; a header without one has nothing to toggle.
    if (mode == 2)
        emit collapseClicked();
    else if (mode == 1)
        emit expandClicked();
}

void VindleDockHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (vertical) {
        closeButton->setGeometry(2, 2, 13, 13);
        toggleButton->setGeometry(2, 15, 13, 13);
    } else {
        const int top = floating_ ? 1 : 2;
        closeButton->setGeometry(width() - 16, top, 13, 13);
        toggleButton->setGeometry(width() - 31, top, 13, 13);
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
        const int buttons = toggleButton->isHidden() ? 20 : 35;
        const QString shown = elideText(caption(), metrics, width() - buttons);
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
        // Written upwards from the bottom, the caption stops short of the second button.
        const int buttons = toggleButton->isHidden() ? 4 : 35;
        const QString shown = elideText(caption(), metrics, height() - buttons);
        if (metrics.horizontalAdvance(shown) <= textRect.width()) {
            inner.setFont(captionFont);
            inner.setPen(colours.color(active ? QPalette::Light : QPalette::Text));
            inner.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        }
    }
    painter.drawPixmap(0, 0, lying.transformed(QTransform().rotate(270)));
}
