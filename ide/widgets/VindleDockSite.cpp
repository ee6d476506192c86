/*
 * Keeps tool windows as tabbed pages under or beside a caption header, and carries one of them in
 * a frameless window of its own while it floats. In a site, the tab group holds the pages, and the
 * header's signals hide the current page or collapse the site to its header; a change of page
 * flows the other way, into the caption. Docking and undocking are only announced here, since the
 * header's drag moves the pages. The floating window watches its content through an event filter,
 * to show, hide and let go with it, and resizes itself from presses on its border.
 */
#include "ide/widgets/VindleDockSite.h"

#include "ide/widgets/PlainFrame.h"
#include "ide/widgets/VindleDockHeader.h"
#include "ide/widgets/VindleTabBar.h"
#include "ide/widgets/VindleTabGroup.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <qdrawutil.h>

#include <algorithm>

VindleDockSite::VindleDockSite(Qt::Orientation orientation, QWidget* parent, const char* name)
    : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    // Hidden explicitly, so that showing the parent does not bring up an empty site; the group's
    // lastTabHidden returns it to this state.
    hide();
    setFocusPolicy(Qt::NoFocus);
    const bool horizontal = orientation == Qt::Horizontal;
    layout_ = new QBoxLayout(horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    // Collapsed, a header at the side is all the site holds: it stays at the site's start
    // rather than in its middle.
    layout_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    header_ = new VindleDockHeader(horizontal, this);
    header_->setButtonMode(2);
    layout_->addWidget(header_);
    group = new VindleTabGroup(this);
    group->setTabPosition(VindleTabGroup::Bottom);
    layout_->addWidget(group);

    connect(group, &VindleTabGroup::currentChanged, this, &VindleDockSite::currentTabChanged);
    connect(group, &VindleTabGroup::lastTabHidden, this, &QWidget::hide);
    // The overload without a page is the one that emits tabHidden, so a close from the header is
    // announced.
    connect(header_, &VindleDockHeader::closeClicked, this, qOverload<>(&VindleDockSite::hideTab));
    connect(header_, &VindleDockHeader::collapseClicked, this, &VindleDockSite::collapseDock);
    connect(header_, &VindleDockHeader::expandClicked, this, &VindleDockSite::expandDock);
    connect(group, &VindleTabGroup::tabContextMenuRequested, this,
        &VindleDockSite::tabContextMenuRequested);
    connect(header_, &VindleDockHeader::contextMenuRequested, this,
        &VindleDockSite::headerContextMenuRequested);
    header_->setFocusPolicy(Qt::ClickFocus);
    // A click on the header gives the focus to the group.
    header_->setFocusProxy(group);
}

VindleTab* VindleDockSite::insertPageAt(QWidget* page, int index, bool shown)
{
    return group->insertPageAt(page, index, shown);
}

// Switches the header between its active and plain look; its visibility stays as it was.
void VindleDockSite::setHeaderShown(bool shown)
{
    header_->setActive(shown);
}

// The header's drag calls this at the press, while the page still sits in the group: listeners
// hear of it before anything has moved, even when a plain click follows.
void VindleDockSite::notifyUndocked(QWidget* page)
{
    emit undockedWidget(this, page);
}

// Expects the page to be in the group already. One drag into another site announces it twice, on
// entering the site and again at the release, so listeners must bear a repeat.
void VindleDockSite::notifyDocked(QWidget* page)
{
    emit dockedWidget(this, page);
}

int VindleDockSite::collapsedHeight() const
{
    // A header at the side is one pixel high by its own hint: collapsed to that, the site
    // would leave no way to expand it again, so it keeps the height of its two buttons, one
    // above the other with two pixels above and below.
    if (header_->isVertical())
        return 2 + 13 + 13 + 2;
    return header_->minimumSizeHint().height();
}

QSize VindleDockSite::minimumSizeHint() const
{
    const QSize header = header_->minimumSizeHint();
    if (group->isHidden())
        return QSize(header.width(), collapsedHeight());
    // An expanded site keeps room for its window to be worked in, and for the tabs while
    // they show: a window that needs more scrolls within it.
    QSize pages(100, 60);
    const QMargins frame = group->contentsMargins() + group->widgetStack()->contentsMargins();
    pages += QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    // Asked relative to the group, so the tabs count even while the site itself is hidden.
    if (group->tabBar()->isVisibleTo(group))
        pages.rheight() += group->tabBar()->sizeHint().height() + 2;
    if (header_->isVertical())
        return QSize(header.width() + pages.width(), std::max(header.height(), pages.height()));
    return QSize(std::max(header.width(), pages.width()), header.height() + pages.height());
}

void VindleDockSite::currentTabChanged(QWidget* page)
{
    header_->setCaption(page ? page->windowTitle() : QString());
}

void VindleDockSite::hideTab()
{
    QWidget* page = group->widgetStack()->currentWidget();
    // Without a current page, or with one whose tab is already hidden, nothing is hidden and
    // nothing announced.
    if (!page || !group->isPageShown(page))
        return;
    group->hidePage(page);
    emit tabHidden(page);
}

// Unlike the overload above, emits no tabHidden: the caller already knows.
void VindleDockSite::hideTab(QWidget* page)
{
    group->hidePage(page);
}

// Goes through hideTab(), so each page hidden is announced. A pass that leaves the count
// unchanged, as when the current page is not a shown one, ends the loop, which would otherwise
// never finish.
void VindleDockSite::hideAllTabs()
{
    while (group->tabBar()->shownTabCount() > 0) {
        const int before = group->tabBar()->shownTabCount();
        hideTab();
        if (group->tabBar()->shownTabCount() == before)
            break;
    }
}

// The group must be hidden before the layout is asked again, because minimumSizeHint() gives the
// small size only then. The height cap keeps the parent's layout from stretching the bare header.
void VindleDockSite::collapseDock()
{
    group->hide();
    header_->setButtonMode(1);
    layout_->invalidate();
    updateGeometry();
    setMaximumHeight(collapsedHeight());
}

void VindleDockSite::expandDock()
{
    // isHidden() tells only of the group's own state, so an expanded group in a hidden site counts
    // as expanded.
    if (!group->isHidden())
        return;
    // Lifts the cap set by collapseDock(), without which the pages would have no room.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    group->show();
    header_->setButtonMode(2);
}

void VindleDockSite::headerContextMenuRequested(const QPoint& position)
{
    if (QWidget* page = group->widgetStack()->currentWidget())
        emit tabContextMenuRequested(page, position);
}

VindleFloatingWindow::VindleFloatingWindow(QWidget* content, QWidget* parent, const char* name)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    setFocusPolicy(Qt::NoFocus);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(3);
    setMouseTracking(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(2);
    header_ = new VindleDockHeader(false, this);
    header_->setButtonMode(0);
    header_->setCursor(Qt::ArrowCursor);
    connect(header_, &VindleDockHeader::closeClicked, this, &QWidget::close);
    header_->setFocusPolicy(Qt::ClickFocus);
    header_->setFocusProxy(content);
    header_->setActive(true);
    header_->setFloating(true);
    layout->addWidget(header_);
    if (content) {
        header_->setCaption(content->windowTitle());
        content->setParent(this);
        content->move(0, 0);
        content->show();
        // Comes after show(), which sends ShowToParent: with the filter already installed, that
        // event would show this window from within its own constructor, before the caller has
        // placed it.
        setContent(content);
        resize(content->size());
    }
}

VindleFloatingWindow::~VindleFloatingWindow()
{
    if (content_)
        content_->removeEventFilter(this);
}

void VindleFloatingWindow::setContent(QWidget* content)
{
    if (content_)
        content_->removeEventFilter(this);
    content_ = content;
    // Null only lets go: the old content stays a child until someone reparents it. Docking relies
    // on this, so that moving the page no longer hides or shows this window.
    if (!content)
        return;
    content->setCursor(Qt::ArrowCursor);
    if (content->parentWidget() != this)
        content->setParent(this);
    static_cast<QBoxLayout*>(layout())->addWidget(content);
    content->installEventFilter(this);
}

bool VindleFloatingWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == content_) {
        switch (event->type()) {
        // A site shown or hidden on its own (ShowToParent, HideToParent) takes the window
        // with it, as does one shown or hidden with it.
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ShowToParent:
        case QEvent::HideToParent: {
            const bool shown
                = event->type() == QEvent::Show || event->type() == QEvent::ShowToParent;
            header_->setVisible(shown);
            // Showing the window sends Show to the content and so leads back here; setVisible()
            // does nothing when the state is already set, which ends the round.
            setVisible(shown);
            return event->type() == QEvent::Show || event->type() == QEvent::Hide;
        }
        case QEvent::ParentChange:
            // Handed back to its dock: it no longer shows or hides this window.
            if (content_->parentWidget() != this) {
                content_->removeEventFilter(this);
                content_ = nullptr;
            }
            break;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void VindleFloatingWindow::closeEvent(QCloseEvent* event)
{
    // Sent before the window hides, so the receiver still finds it open with its content.
    emit floatClosed(this);
    QFrame::closeEvent(event);
}

void VindleFloatingWindow::paintEvent(QPaintEvent* event)
{
    if (isPlainBox(this)) {
        QPainter painter(this);
        qDrawPlainRect(&painter, frameRect(), groupColor(this, QPalette::Dark), lineWidth() - 1);
        return;
    }
    QFrame::paintEvent(event);
}

// The left and top borders are three pixels deep, the right and bottom two, and corners reach
// about 20 pixels along each side. In a window 200 wide, x 0 to 2 is left, 198 and 199 right; on
// the top border, x from 181 is TopRight.
VindleFloatingWindow::Zone VindleFloatingWindow::zoneAt(const QPoint& point) const
{
    const int x = point.x();
    const int y = point.y();
    const int w = width() - 1;
    const int h = height() - 1;
    if (x < 3) {
        if (y < 20)
            return TopLeft;
        return y > h - 19 ? BottomLeft : Left;
    }
    if (y < 3) {
        if (x < 20)
            return TopLeft;
        return x > w - 19 ? TopRight : Top;
    }
    if (x > w - 2) {
        if (y < 20)
            return TopRight;
        return y > h - 19 ? BottomRight : Right;
    }
    if (y > h - 2) {
        if (x < 20)
            return BottomLeft;
        return x > w - 19 ? BottomRight : Bottom;
    }
    return Interior;
}

static Qt::CursorShape zoneCursor(VindleFloatingWindow::Zone zone)
{
    switch (zone) {
    case VindleFloatingWindow::TopLeft:
    case VindleFloatingWindow::BottomRight:
        return Qt::SizeFDiagCursor;
    case VindleFloatingWindow::TopRight:
    case VindleFloatingWindow::BottomLeft:
        return Qt::SizeBDiagCursor;
    case VindleFloatingWindow::Top:
    case VindleFloatingWindow::Bottom:
        return Qt::SizeVerCursor;
    case VindleFloatingWindow::Left:
    case VindleFloatingWindow::Right:
        return Qt::SizeHorCursor;
    case VindleFloatingWindow::Interior:
        break;
    }
    return Qt::ArrowCursor;
}

void VindleFloatingWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QFrame::mousePressEvent(event);
        return;
    }
    zone = zoneAt(event->position().toPoint());
    pressPosition = event->globalPosition().toPoint();
    pressGeometry = geometry();
}

void VindleFloatingWindow::mouseMoveEvent(QMouseEvent* event)
{
    // During a resize the pressed zone keeps its cursor wherever the pointer goes; otherwise mouse
    // tracking lets the cursor follow the border under it.
    setCursor(zoneCursor(zone != Interior ? zone : zoneAt(event->position().toPoint())));
    if (zone != Interior)
        resizeStep(event->globalPosition().toPoint());
}

void VindleFloatingWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QFrame::mouseReleaseEvent(event);
        return;
    }
    if (zone != Interior)
        resizeStep(event->globalPosition().toPoint());
    zone = Interior;
}

// Works from the geometry at the press, in screen coordinates, since the window's own origin moves
// when its left or top edge does. Steps therefore add up no error, and a pointer that overshot the
// minimum picks the edge up again on its way back.
void VindleFloatingWindow::resizeStep(const QPoint& global)
{
    const int dx = global.x() - pressPosition.x();
    const int dy = global.y() - pressPosition.y();
    QRect g = pressGeometry;
    const bool left = zone == TopLeft || zone == Left || zone == BottomLeft;
    const bool right = zone == TopRight || zone == Right || zone == BottomRight;
    const bool top = zone == TopLeft || zone == Top || zone == TopRight;
    const bool bottom = zone == BottomLeft || zone == Bottom || zone == BottomRight;
    // Moving the left or top edge leaves the opposite one in place, with at least 100 by 70 kept.
    // A window at x 100, 200 wide, has its right at 299; dragged 150 to the right, the left edge
    // stops at 200, not 250, and the width is 100.
    if (left)
        g.setLeft(std::min(pressGeometry.left() + dx, pressGeometry.right() - 99));
    if (top)
        g.setTop(std::min(pressGeometry.top() + dy, pressGeometry.bottom() - 69));
    if (right)
        g.setWidth(std::max(pressGeometry.width() + dx, 100));
    if (bottom)
        g.setHeight(std::max(pressGeometry.height() + dy, 70));
    setGeometry(g);
}
