/*
 * Keeps a stack of pages and a bar of tabs in step and places both by hand inside the frame. A
 * page and its tab are tied only by the page pointer in the tab, so a page is looked up by walking
 * the bar. A click travels from the bar's selected signal to showTab, which turns the stack to
 * that tab's page; a page that stops being a child of the stack is noticed by the event filter and
 * loses its tab. Changes to the pages go through setUpLayout, which puts the geometry off through
 * layoutDirty while the group is invisible.
 */
#include "ide/widgets/VindleTabGroup.h"

#include "ide/widgets/PlainFrame.h"
#include "ide/widgets/VindleTabBar.h"

#include <QChildEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace {

// The page stack shows the Dark colour where no page covers it; the colour is painted,
// not set in the palette, so the pages do not inherit it.
class TabPages : public QStackedWidget {
public:
    using QStackedWidget::QStackedWidget;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), groupColor(this, QPalette::Dark));
        QStackedWidget::paintEvent(event);
    }
};

} // namespace

VindleTabGroup::VindleTabGroup(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QFrame(parent, flags)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    stack = new TabPages(this);
    stack->setObjectName(QStringLiteral("tab pages"));
    stack->installEventFilter(this);
    auto* tabs = new VindleTabBar(this, "tab control");
    setTabBar(tabs);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::ClickFocus);
    setUpLayout();
}

VindleTabGroup::~VindleTabGroup()
{
    // The pages go before the bar, and their removal must not reach a half-destroyed group.
    stack->removeEventFilter(this);
}

void VindleTabGroup::setTabBar(VindleTabBar* newBar)
{
    // The other methods use bar without a check, so null is refused and a constructed group is
    // never without a bar.
    if (!newBar || newBar == bar)
        return;
    if (newBar->parentWidget() != this)
        newBar->setParent(this);
    // The old bar owns its tabs and takes them with it, while the pages stay in the stack. This is
    // why tabOf can yield null for a page that inStack finds.
    delete bar;
    bar = newBar;
    setFocusProxy(bar);
    connect(bar, &VindleTabBar::selected, this, &VindleTabGroup::showTab);
    // The signal has an id form and a page form; the group passes on the page form, signal to
    // signal.
    connect(bar, qOverload<QWidget*, const QPoint&>(&VindleTabBar::contextMenuRequested), this,
        &VindleTabGroup::tabContextMenuRequested);
    connect(bar, &VindleTabBar::lastTabHidden, this, &VindleTabGroup::lastTabHidden);
    bar->setTabPosition(position == Bottom ? 1 : 0);
    setUpLayout();
}

bool VindleTabGroup::inStack(QWidget* page) const
{
    return page && stack->indexOf(page) >= 0;
}

VindleTab* VindleTabGroup::tabOf(QWidget* page) const
{
    // A tab without a page holds null and would otherwise match a null page.
    if (!page)
        return nullptr;
    for (int i = 0; i < bar->count(); ++i) {
        VindleTab* t = bar->tabAtIndex(i);
        if (t->page() == page)
            return t;
    }
    return nullptr;
}

void VindleTabGroup::bind(QWidget* page, VindleTab* t)
{
    t->setEnabled(true);
    t->setPage(page);
}

void VindleTabGroup::addTab(QWidget* page, VindleTab* t)
{
    bind(page, t);
    // Should the bar report a selection while it takes the tab, showTab ignores it, because the
    // page is not in the stack yet.
    bar->addTab(t);
    stack->addWidget(page);
    stack->show();
    setUpLayout();
}

VindleTab* VindleTabGroup::addPage(QWidget* page)
{
    if (inStack(page))
        return tabOf(page);
    auto* t = new VindleTab;
    addTab(page, t);
    return t;
}

int VindleTabGroup::insertTab(VindleTab* t, int index)
{
    return insertPage(t->page(), t, index);
}

// The index places the tab only; the page is appended to the stack, whose order is independent of
// the tabs. With pages A and B added in that order, inserting C at 1 gives the tabs A, C, B but
// the stack A, B, C. If the page is already here nothing moves and t is not taken, so it still
// belongs to the caller.
int VindleTabGroup::insertPage(QWidget* page, VindleTab* t, int index)
{
    if (inStack(page)) {
        VindleTab* existing = tabOf(page);
        return existing ? existing->id() : -1;
    }
    bind(page, t);
    const int id = bar->insertTab(t, index);
    stack->addWidget(page);
    setUpLayout();
    return id;
}

VindleTab* VindleTabGroup::insertPageAt(QWidget* page, int index, bool shown)
{
    if (inStack(page))
        return tabOf(page);
    auto* t = new VindleTab;
    // Set before the insertion, so that a page can join the group with its tab hidden; showPage
    // brings the tab out later.
    t->setShown(shown);
    insertPage(page, t, index);
    return t;
}

void VindleTabGroup::setCloseButtonShown(bool shown)
{
    if (!shown) {
        delete closeButton;
        closeButton = nullptr;
    } else if (!closeButton) {
        // A child made after its parent was shown stays hidden by itself; the setUpLayout call
        // below shows and places it.
        closeButton = new QToolButton(this);
        closeButton->setIcon(
            style()->standardIcon(QStyle::SP_DockWidgetCloseButton, nullptr, this));
        closeButton->setFixedSize(14, 14);
        closeButton->setAutoRaise(true);
        closeButton->setToolTip(tr("Close"));
        connect(closeButton, &QToolButton::clicked, this, &VindleTabGroup::closePage);
    }
    setUpLayout();
}

void VindleTabGroup::showTab(int id)
{
    VindleTab* t = bar->tab(id);
    if (!t || !inStack(t->page()))
        return;
    stack->setCurrentWidget(t->page());
    emit currentChanged(t->page());
}

void VindleTabGroup::setCurrentPage(int index)
{
    VindleTab* t = bar->tabAtIndex(index);
    if (!t)
        return;
    bar->setCurrentTab(t);
    // The page follows the bar's answer, not the tab asked for, so the two agree even if the bar
    // keeps another tab current.
    VindleTab* now = bar->tab(bar->currentTab());
    QWidget* page = now ? now->page() : nullptr;
    if (inStack(page)) {
        stack->setCurrentWidget(page);
        // If the bar has reported the change by its selected signal, showTab has emitted
        // currentChanged already, so receivers have to bear a repeat for the same page.
        emit currentChanged(page);
    }
    if (isVisible() && stack->currentWidget())
        stack->currentWidget()->setFocus();
}

void VindleTabGroup::showPage(QWidget* page, bool makeCurrent)
{
    VindleTab* t = inStack(page) ? tabOf(page) : nullptr;
    if (!t)
        return;
    if (makeCurrent) {
        if (stack->currentWidget() != page)
            stack->setCurrentWidget(page);
        bar->setCurrentTab(t);
    } else {
        // Reveals a hidden tab without changing the visible page.
        VindleTab* previous = bar->tab(bar->currentTab());
        bar->setCurrentTab(t);
        // With no tab current before, there is nothing to go back to.
        if (previous)
            bar->setCurrentTab(previous);
    }
    setUpLayout();
    if (makeCurrent)
        emit currentChanged(page);
}

// The caption has to equal the window title exactly. When several pages share it, each is shown in
// turn, and with makeCurrent the last match ends up current.
void VindleTabGroup::showPage(const QString& caption, bool makeCurrent)
{
    const QList<QWidget*> children
        = stack->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (child->windowTitle() == caption)
            showPage(child, makeCurrent);
    }
}

void VindleTabGroup::hidePage(QWidget* page)
{
    VindleTab* t = inStack(page) ? tabOf(page) : nullptr;
    if (!t)
        return;
    // The page stays in the stack and keeps its tab, so showPage can bring it back; removePage is
    // what parts them.
    bar->hideTab(t->id());
    setUpLayout();
}

void VindleTabGroup::removePage(QWidget* page)
{
    // Asks only for the tab, because a page reported by eventFilter may have left the stack
    // already.
    VindleTab* t = tabOf(page);
    if (!t)
        return;
    bar->setTabEnabled(t->id(), false);
    // With the page out of the stack, showTab ignores a late selection of its tab. The page is
    // neither deleted nor given another parent: it stays a hidden child of the stack widget, and
    // its later deletion finds no tab in eventFilter.
    stack->removeWidget(page);
    bar->removeTab(t);
    setUpLayout();
}

void VindleTabGroup::setTabHideMode(TabHideMode mode)
{
    hideMode = mode;
    setUpLayout();
}

void VindleTabGroup::closePage()
{
    if (!isVisible())
        return;
    QWidget* page = currentPage();
    // A page can refuse close() and then stays. Deleting it makes the stack lose a child, upon
    // which eventFilter removes the tab.
    if (page && page->close())
        delete page;
}

QWidget* VindleTabGroup::currentPage() const
{
    return isVisible() ? stack->currentWidget() : nullptr;
}

QWidget* VindleTabGroup::page(int index) const
{
    VindleTab* t = bar->tabAtIndex(index);
    return t ? t->page() : nullptr;
}

int VindleTabGroup::indexOf(QWidget* page) const
{
    VindleTab* t = tabOf(page);
    return t ? bar->indexOf(t->id()) : -1;
}

int VindleTabGroup::currentPageIndex() const
{
    // Answers from the bar's selection, so unlike currentPage it also works while the group is
    // invisible.
    return bar->indexOf(bar->currentTab());
}

int VindleTabGroup::count() const
{
    return bar->count();
}

bool VindleTabGroup::isPageShown(QWidget* page) const
{
    VindleTab* t = tabOf(page);
    return t && t->isShown();
}

void VindleTabGroup::setTabPosition(TabPosition where)
{
    if (where == position)
        return;
    position = where;
    bar->setTabPosition(where == Bottom ? 1 : 0);
    bar->layoutTabs();
    setUpLayout();
}

int VindleTabGroup::internalMargin() const
{
    // setInternalMargin gives the four sides one value, so the left one speaks for them.
    return stack->contentsMargins().left();
}

void VindleTabGroup::setInternalMargin(int margin)
{
    stack->setContentsMargins(margin, margin, margin, margin);
    setUpLayout();
}

void VindleTabGroup::setAutoMask(bool on)
{
    autoMask_ = on;
    if (on)
        updateMask();
    else
        clearMask();
}

void VindleTabGroup::updateMask()
{
    if (!autoMask_)
        return;
    QRegion region(bar->geometry());
    region += stack->geometry();
    setMask(region);
}

// Works in two stages: first the visibility of the bar and the close button, then the geometry.
// The size hints pass onlyCheck while layoutDirty is false, so for them it ends after the first
// stage and moves nothing.
void VindleTabGroup::setUpLayout(bool onlyCheck)
{
    // In AutoHideTabs mode a single shown tab hides the bar and a second one brings it out.
    const bool barVisible
        = hideMode == AlwaysShowTabs || (hideMode == AutoHideTabs && bar->shownTabCount() >= 2);
    bar->setVisible(barVisible);
    const bool buttonVisible = closeButton && hideMode != NeverShowTabs && bar->count() > 0;
    if (closeButton)
        closeButton->setVisible(buttonVisible);
    if (onlyCheck && !layoutDirty)
        return;
    if (!isVisible()) {
        // Remembered until showEvent runs the layout again.
        layoutDirty = true;
        return;
    }

    const QRect contents = contentsRect();
    const int w = contents.width();
    const int h = contents.height();
    // A hidden bar counts as 0 by 0, which leaves the pages the whole height.
    QSize barSize(0, 0);
    if (barVisible) {
        barSize = bar->sizeHint();
        barSize.setWidth(std::min(barSize.width(), w));
    }
    int x = 0;
    if (layoutDirection() == Qt::RightToLeft)
        x = w - barSize.width() - 2;
    if (barSize.width() < w) {
        const int alignment = style()->styleHint(QStyle::SH_TabBar_Alignment, nullptr, this);
        if (alignment & Qt::AlignHCenter)
            x += w / 2 - barSize.width() / 2;
        else if (alignment & Qt::AlignRight)
            x += w - barSize.width();
    }

    // For h = 300 and a bar 24 high, Top puts the bar at 0 and the pages at 24 with height 276.
    // Bottom puts the bar at 300 - 1 - 24 = 275 and gives the pages 274 from 0, leaving one row
    // free between them and one below the bar.
    int barY = 0;
    int stackY = barSize.height();
    int stackHeight = h - barSize.height();
    if (position == Bottom) {
        barY = h - 1 - barSize.height();
        stackY = 0;
        stackHeight = barVisible ? h - barSize.height() - 2 : h;
    }
    int allowance = 0;
    if (buttonVisible) {
        closeButton->setGeometry(
            contents.x() + w - 24 + x, contents.y() + barY + (barSize.height() - 14) / 2, 14, 14);
        allowance = 19;
    }
    bar->setGeometry(contents.x() + x, contents.y() + barY, w - allowance, barSize.height());
    stack->setGeometry(contents.x(), contents.y() + stackY, w, stackHeight);

    layoutDirty = false;
    if (!onlyCheck)
        update();
    // The mask is cut from the geometries set above, so it has to come after them.
    if (autoMask_)
        updateMask();
}

QSize VindleTabGroup::sizeHint() const
{
    if (!layoutDirty)
        const_cast<VindleTabGroup*>(this)->setUpLayout(true);
    const QSize barHint = bar->sizeHint();
    const QSize stackHint = stack->sizeHint();
    // The bar's share is capped at 200 each way, so many tabs do not demand a wide group. A bar
    // hint of 640 by 24 over pages of 300 by 400 gives 300 by 424.
    return QSize(std::max(stackHint.width(), std::min(barHint.width(), 200)),
        std::min(barHint.height(), 200) + stackHint.height());
}

QSize VindleTabGroup::minimumSizeHint() const
{
    if (!layoutDirty)
        const_cast<VindleTabGroup*>(this)->setUpLayout(true);
    const QSize barMinimum = bar->minimumSizeHint();
    const QSize stackMinimum = stack->minimumSizeHint();
    return QSize(std::max(barMinimum.width(), stackMinimum.width()),
        barMinimum.height() + stackMinimum.height());
}

bool VindleTabGroup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == stack) {
        if (event->type() == QEvent::ChildRemoved) {
            // A page being deleted is no widget any more by now; it is found by address.
            QObject* child = static_cast<QChildEvent*>(event)->child();
            VindleTab* t = nullptr;
            for (int i = 0; i < bar->count() && !t; ++i) {
                if (static_cast<QObject*>(bar->tabAtIndex(i)->page()) == child)
                    t = bar->tabAtIndex(i);
            }
            if (t) {
                // Emitted while the tab is still on the bar, so receivers can still count it. A
                // page moved to another parent comes this way as well as a deleted one.
                emit childClosed();
                removePage(t->page());
                if (bar->shownTabCount() == 0)
                    emit lastTabHidden();
            }
            return true;
        }
        if (event->type() == QEvent::ShowToParent)
            setUpLayout();
    }
    return QFrame::eventFilter(watched, event);
}

bool VindleTabGroup::event(QEvent* event)
{
    // The bar asks for another height when its tabs change.
    if (event->type() == QEvent::LayoutRequest)
        setUpLayout();
    return QFrame::event(event);
}

void VindleTabGroup::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    setUpLayout();
}

void VindleTabGroup::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    // The group counts as visible by now, so a layout put off earlier is carried out here.
    setUpLayout();
}

void VindleTabGroup::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::StyleChange) {
        stack->setLineWidth(style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this));
        setUpLayout();
    }
}

void VindleTabGroup::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), groupColor(this, QPalette::Midlight));
    if (isPlainBox(this)) {
        drawPlainFrame(&painter, frameRect(), currentPalette(this), lineWidth());
        return;
    }
    // The base class opens its own painter on this widget, and Qt allows one active painter per
    // device.
    painter.end();
    QFrame::paintEvent(event);
}
