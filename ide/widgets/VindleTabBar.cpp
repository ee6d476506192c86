/*
 * Lays out, paints and handles the mouse for a row of page tabs held in two lists with the same
 * members: display runs left to right, stack runs by selection, with the tab chosen last at its
 * end. Changes to either list or to a caption go through layoutTabs(), which stores a rectangle in
 * each tab; painting, hit testing and the size hint read those rectangles, so the layout must come
 * first. The bar owns its tabs from insertTab() on, while the pages are only watched for title
 * changes. A drag starts in mousePressEvent(), and mouseMoveEvent() may carry the tab along the
 * bar, into another group's bar, or hide it.
 */
#include "ide/widgets/VindleTabBar.h"

#include "core/gui/GuiTextUtils.h"
#include "ide/widgets/PlainFrame.h"
#include "ide/widgets/VindleTabGroup.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace {

QFont boldFont(QFont font)
{
    font.setWeight(QFont::Bold);
    return font;
}

// The page's own icon; a page without one would otherwise show the application's.
QPixmap pageIcon(const QWidget* page)
{
    if (!page || !page->testAttribute(Qt::WA_SetWindowIcon))
        return QPixmap();
    const QIcon icon = page->windowIcon();
    const QList<QSize> sizes = icon.availableSizes();
    // An icon that names no sizes is rendered at 16 by 16; otherwise the first size it offers is
    // used, so the tab's height can follow the icon.
    return icon.pixmap(sizes.isEmpty() ? QSize(16, 16) : sizes.first());
}

} // namespace

// A new tab belongs to no bar yet: insertTab() gives it its id and its bar.
VindleTab::VindleTab(QWidget* page)
    : page_(page)
{
}

VindleTab::~VindleTab() = default;

QString VindleTab::caption() const
{
    return page_ ? page_->windowTitle() : QString();
}

QPixmap VindleTab::icon() const
{
    return pageIcon(page_);
}

VindleTabBar::VindleTabBar(QWidget* parent, const char* name)
    : QWidget(parent)
    , boldMetrics(boldFont(font()))
    , normalMetrics(font())
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    // With this set, Qt does not clear the background first, so paintEvent() must fill what it is
    // asked to paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Keeps mouse events from reaching the parent even where a handler ignores them, as
    // mouseMoveEvent() does.
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
}

VindleTabBar::~VindleTabBar()
{
    // The pages drop the bar from their filters by themselves; they may be gone already.
    qDeleteAll(display);
}

void VindleTabBar::setTabPosition(int where)
{
    if (where == position)
        return;
    // Neither tab widths nor heights depend on the position, so a repaint is enough. Position 0
    // puts the base line at the bottom, any other value at the top.
    position = where;
    update();
}

void VindleTabBar::setIconsShown(bool shown)
{
    iconsShown_ = shown;
    update();
}

void VindleTabBar::setBoldCurrent(bool bold)
{
    boldCurrent_ = bold;
    update();
}

int VindleTabBar::addTab(VindleTab* t)
{
    return insertTab(t, -1);
}

// Takes ownership of t and returns its new id. An index outside 0 to the number of tabs, such as
// the -1 from addTab(), appends. Hidden tabs count in the index.
int VindleTabBar::insertTab(VindleTab* t, int index)
{
    t->id_ = nextId++;
    t->bar = this;
    // At the front of the stack the new tab counts as the one selected longest ago, so adding it
    // does not displace the current tab; only in an empty bar does it also become the last entry.
    stack.prepend(t);
    if (index >= 0 && index <= display.size())
        display.insert(index, t);
    else
        display.append(t);
    // Lets eventFilter() see the page's title changes, which alter the tab's width.
    if (t->page_)
        t->page_->installEventFilter(this);
    layoutTabs();
    return t->id_;
}

// Deletes t, so the caller's pointer is dead afterwards. A null tab or one from another bar is
// ignored.
void VindleTabBar::removeTab(VindleTab* t)
{
    if (!t || !display.contains(t))
        return;
    setFocusProxy(nullptr);
    if (t->page_)
        t->page_->removeEventFilter(this);
    // The press must be forgotten before the delete, or a drag in progress would go on with a
    // dangling pointer.
    if (t == pressedTab)
        forgetPress();
    t->bar = nullptr;
    stack.removeOne(t);
    display.removeOne(t);
    delete t;
    // From the end of the stack backwards, this finds the shown tab selected most recently, not
    // the neighbour in the row. Hidden tabs stay hidden.
    for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
        VindleTab* candidate = *it;
        if (candidate->shown) {
            setCurrentTab(candidate);
            if (candidate->page_)
                candidate->page_->setFocus();
            break;
        }
    }
    layoutTabs();
    update();
}

void VindleTabBar::forgetPress()
{
    pressedTab = nullptr;
    pressedPage = nullptr;
}

// Makes t current by moving it to the end of the stack, and shows it again if it was hidden. A tab
// that is not in this bar is ignored. The signal goes out last, when the stack and layout are
// already up to date.
void VindleTabBar::setCurrentTab(VindleTab* t)
{
    if (!t || !stack.contains(t))
        return;
    t->shown = true;
    setFocusProxy(t->page_);
    // Already at the end: the tab may just have become visible, so it is laid out and repainted,
    // but selected is not emitted.
    if (stack.last() == t) {
        layoutTabs();
        update();
        return;
    }
    stack.removeOne(t);
    stack.append(t);
    // The current tab may be measured in bold, so a change of selection can change the widths of
    // both tabs involved.
    layoutTabs();
    update();
    emit selected(t->id_);
}

void VindleTabBar::setCurrentTab(int id)
{
    // No tab with that id: nothing changes.
    if (VindleTab* t = tab(id))
        setCurrentTab(t);
}

// Keeps t in both lists, so that setCurrentTab() can bring it back. The nearest shown tab to the
// right is selected, else the nearest to the left; with none left, lastTabHidden is emitted. A
// null t is not found in display and does nothing, which hideTab(int) relies on.
void VindleTabBar::hideTab(VindleTab* t)
{
    const qsizetype index = display.indexOf(t);
    if (index < 0)
        return;
    t->shown = false;
    for (qsizetype i = index + 1; i < display.size(); ++i) {
        if (display.at(i)->shown) {
            setCurrentTab(display.at(i));
            return;
        }
    }
    for (qsizetype i = index - 1; i >= 0; --i) {
        if (display.at(i)->shown) {
            setCurrentTab(display.at(i));
            return;
        }
    }
    layoutTabs();
    update();
    emit lastTabHidden();
}

void VindleTabBar::hideTab(int id)
{
    hideTab(tab(id));
}

void VindleTabBar::setTabEnabled(int id, bool enabled)
{
    VindleTab* t = tab(id);
    if (!t || t->enabled == enabled)
        return;
    t->enabled = enabled;
    QRect area = t->rect_;
    if (enabled) {
        update(area);
        return;
    }
    if (t == current()) {
        const QPoint centre = t->rect_.center();
        VindleTab* nearest = nullptr;
        qint64 best = 0;
        // Picks the enabled tab whose centre is closest, comparing squared distances: centres 30
        // and 50 pixels away give 900 and 2500, so the first wins. On a tie the one earlier in the
        // stack stays. If no other tab is enabled, the disabled one remains current.
        for (VindleTab* candidate : std::as_const(stack)) {
            if (candidate == t || !candidate->enabled)
                continue;
            const QPoint d = candidate->rect_.center() - centre;
            const qint64 distance = qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
            if (!nearest || distance < best) {
                nearest = candidate;
                best = distance;
            }
        }
        if (nearest) {
            // Both the tab losing the selection and the one gaining it need repainting.
            area |= nearest->rect_;
            stack.removeOne(nearest);
            stack.append(nearest);
            emit selected(nearest->id_);
        }
    }
    update(area);
}

const QFontMetrics& VindleTabBar::metricsFor(const VindleTab* t) const
{
    return t == current() && boldCurrent_ ? boldMetrics : normalMetrics;
}

QSize VindleTabBar::tabSizeHint(const VindleTab* t) const
{
    // The invalid size stands for a hidden tab.
    if (!t->shown)
        return QSize(-1, -1);
    return wholeTabSize(t, metricsFor(t));
}

// The full width the page's tab needs when it is current, whatever it is now squeezed to, or 0 if
// the page has no tab here.
int VindleTabBar::wholeTabWidth(const QWidget* page) const
{
    for (const VindleTab* t : display)
        if (t->page() == page)
            return wholeTabSize(t, boldCurrent_ ? boldMetrics : normalMetrics).width();
    return 0;
}

// With a 16 pixel icon, a 50 pixel caption and a line spacing of 13, the size is 20 + 50 + 9 = 79
// by 16 + 5 = 21. Without the icon the caption gets 8 extra pixels, giving 67 by 21. paintLabel()
// places icon and text with offsets that fit these margins, so the two must change together.
QSize VindleTabBar::wholeTabSize(const VindleTab* t, const QFontMetrics& metrics) const
{
    int textWidth = captionsShown ? metrics.horizontalAdvance(t->caption()) : 0;
    int iconWidth = 0;
    // A tab without an icon is still as tall as one with a 16 pixel icon.
    int iconHeight = 16;
    const QPixmap image = iconsShown_ ? t->icon() : QPixmap();
    if (!image.isNull()) {
        iconWidth = image.width() + 4;
        iconHeight = image.height();
    } else {
        textWidth += 8;
    }
    const int height = std::max(iconHeight, metrics.lineSpacing());
    const int width = iconWidth + textWidth + 9;
    return QSize(width, height + 5);
}

// Gives each shown tab its rectangle, starting 4 pixels in and leaving no gaps. Widths of 60 and
// 40 yield 4 to 63 and 64 to 103, which fit a bar at least 107 wide. Otherwise the tabs are
// narrowed.
void VindleTabBar::layoutTabs()
{
    if (display.isEmpty())
        return;
    int x = 4;
    QRect all;
    for (VindleTab* t : std::as_const(display)) {
        if (!t->shown) {
            // An empty rectangle contains no point and meets no paint area.
            t->rect_ = QRect();
            continue;
        }
        t->rect_ = QRect(QPoint(x, 0), tabSizeHint(t));
        x += t->rect_.width();
        all |= t->rect_;
    }
    if (all.right() + 4 <= width()) {
        for (VindleTab* t : std::as_const(display)) {
            if (!t->shown)
                continue;
            // The tallest tab sets the height for the whole row.
            t->rect_.setHeight(all.height());
            if (t->rect_.right() > width())
                t->rect_.setRight(width());
        }
        // sizeHint() is computed from the rectangles, so the parent's layout must be told that
        // they changed.
        updateGeometry();
        return;
    }

    // Too narrow: the widest tabs give up a pixel each, in step, until all fit.
    struct Entry {
        VindleTab* tab;
        qsizetype index;
        int width;
    };
    std::vector<Entry> entries;
    for (qsizetype i = 0; i < display.size(); ++i) {
        VindleTab* t = display.at(i);
        if (t->shown)
            entries.push_back({ t, i, t->rect_.width() });
    }
    std::stable_sort(entries.begin(), entries.end(),
        [](const Entry& a, const Entry& b) { return a.width < b.width; });
    // The limit starts at the widest tab and falls by one each round; tabs at or above it shrink
    // with it, narrower ones are untouched until it reaches them. In a bar 88 wide, tabs of 60 and
    // 40 may take 80 together: the first shrinks to 40, the second keeps its 40.
    int limit = entries.empty() ? 0 : entries.back().width;
    for (;;) {
        int sum = 4;
        for (const Entry& e : entries)
            sum += e.width;
        // The second condition ends the loop when the bar is too narrow even for tabs of no width.
        if (sum <= width() - 4 || limit <= 0)
            break;
        for (Entry& e : entries) {
            if (e.width >= limit)
                --e.width;
        }
        --limit;
    }
    // Sorting by width lost the order of the row; it must be restored before the positions are
    // handed out.
    std::stable_sort(entries.begin(), entries.end(),
        [](const Entry& a, const Entry& b) { return a.index < b.index; });
    x = 4;
    for (const Entry& e : entries) {
        e.tab->rect_ = QRect(x, 0, e.width, all.height());
        x += e.width;
    }
    updateGeometry();
}

// Returns the shown tab under the point, or null when there is none or when more than one contains
// it.
VindleTab* VindleTabBar::tabAt(const QPoint& point) const
{
    VindleTab* found = nullptr;
    for (VindleTab* t : stack) {
        if (t->shown && t->rect_.contains(point)) {
            if (found)
                return nullptr;
            found = t;
        }
    }
    return found;
}

int VindleTabBar::currentTab() const
{
    VindleTab* t = current();
    return t ? t->id_ : -1;
}

VindleTab* VindleTabBar::tab(int id) const
{
    for (VindleTab* t : stack) {
        if (t->id_ == id)
            return t;
    }
    return nullptr;
}

// Counts hidden tabs too, as indexOf() does.
VindleTab* VindleTabBar::tabAtIndex(int index) const
{
    return index >= 0 && index < display.size() ? display.at(index) : nullptr;
}

int VindleTabBar::indexOf(int id) const
{
    for (qsizetype i = 0; i < display.size(); ++i) {
        if (display.at(i)->id_ == id)
            return int(i);
    }
    return -1;
}

bool VindleTabBar::isTabShown(int id) const
{
    VindleTab* t = tab(id);
    return t && t->shown;
}

int VindleTabBar::shownTabCount() const
{
    return int(
        std::count_if(display.cbegin(), display.cend(), [](VindleTab* t) { return t->shown; }));
}

// Follows the rectangles as last laid out, so squeezed tabs give a smaller hint. Tabs at 4 to 63
// and 64 to 103 give a width of 100; the 4 pixels before them are not counted.
QSize VindleTabBar::sizeHint() const
{
    // The union of the tab rectangles; a tab squeezed to no width still counts its height.
    int left = 0;
    int right = -1;
    int height = 0;
    bool any = false;
    for (VindleTab* t : display) {
        if (!t->shown)
            continue;
        left = any ? std::min(left, t->rect_.left()) : t->rect_.left();
        right = any ? std::max(right, t->rect_.left() + t->rect_.width() - 1)
                    : t->rect_.left() + t->rect_.width() - 1;
        height = std::max(height, t->rect_.top() + t->rect_.height());
        any = true;
    }
    return any ? QSize(std::max(0, right - left + 1), height) : QSize(0, 0);
}

QSize VindleTabBar::minimumSizeHint() const
{
    // The width may go far below what the captions need, because layoutTabs() squeezes the tabs.
    return QSize(75, sizeHint().height());
}

// Only observes the pages: the event is passed on to the base class, not swallowed.
bool VindleTabBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowTitleChange) {
        layoutTabs();
        update();
    }
    return QWidget::eventFilter(watched, event);
}

// Repeats the current tab's id whenever the bar is shown, so receivers of selected must cope with
// an id they already have.
void VindleTabBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (VindleTab* t = current())
        emit selected(t->id_);
}

void VindleTabBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutTabs();
}

void VindleTabBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        // The metrics are cached copies and do not follow the font, so they are rebuilt before the
        // tabs are measured again.
        boldMetrics = QFontMetrics(boldFont(font()));
        normalMetrics = QFontMetrics(font());
        layoutTabs();
    } else if (event->type() == QEvent::StyleChange) {
        layoutTabs();
    }
    QWidget::changeEvent(event);
}

void VindleTabBar::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QPalette colours = currentPalette(this);
    painter.fillRect(rect(), colours.brush(QPalette::Midlight));
    if (position == 0) {
        painter.setPen(colours.color(QPalette::Light));
        painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    } else {
        painter.setPen(colours.color(QPalette::Text));
        painter.drawLine(0, 0, width() - 1, 0);
    }
    VindleTab* selectedTab = current();
    // Painting in stack order brings the tab selected last on top. It draws one pixel into its
    // left neighbour, which would paint over that if it came later.
    for (VindleTab* t : std::as_const(stack)) {
        if (t->shown && t->rect_.intersects(event->rect()))
            paintTab(&painter, t, t == selectedTab);
    }
}

void VindleTabBar::paintTab(QPainter* painter, VindleTab* t, bool isSelected) const
{
    const QPalette colours = currentPalette(this);
    const QRect r = t->rect_;
    painter->save();
    if (isSelected) {
        painter->setPen(colours.color(QPalette::Midlight));
        // Wipes out the separator that the left neighbour drew in its last column, one pixel
        // outside this tab.
        painter->drawLine(r.left() - 1, r.top() + 4, r.left() - 1, r.bottom() - 4);
        painter->setFont(boldCurrent_ ? boldFont(font()) : font());
        // Covers the bar's base line under the current tab, so the tab opens onto its page.
        // Unselected tabs draw their piece of the line again after their own fill.
        painter->fillRect(r, colours.brush(QPalette::Button));
        if (position == 0) {
            painter->setPen(colours.color(QPalette::Midlight));
            painter->drawLine(r.left(), r.top(), r.right(), r.top());
            painter->setPen(colours.color(QPalette::Light));
            painter->drawLine(r.left(), r.top() + 1, r.right(), r.top() + 1);
            painter->drawLine(r.left(), r.top(), r.left(), r.bottom());
            painter->setPen(colours.color(QPalette::Shadow));
            painter->drawLine(r.right(), r.top() + 2, r.right(), r.bottom());
        } else {
            painter->setPen(colours.color(QPalette::Midlight));
            painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
            painter->setPen(colours.color(QPalette::Light));
            painter->drawLine(r.left(), r.top(), r.left(), r.bottom());
            painter->setPen(colours.color(QPalette::Shadow));
            painter->drawLine(r.left(), r.bottom() - 1, r.right(), r.bottom() - 1);
            painter->drawLine(r.right(), r.top(), r.right(), r.bottom());
        }
        painter->setPen(colours.color(QPalette::Text));
    } else {
        painter->setFont(font());
        painter->fillRect(r, colours.brush(QPalette::Midlight));
        if (position == 0) {
            painter->setPen(colours.color(QPalette::Light));
            painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        } else {
            painter->setPen(colours.color(QPalette::Shadow));
            painter->drawLine(r.left(), r.top(), r.right(), r.top());
        }
        painter->setPen(colours.color(QPalette::Dark));
        painter->drawLine(r.right(), r.top() + 4, r.right(), r.bottom() - 4);
        painter->setPen(colours.color(QPalette::Text));
    }
    // The label spans the tab, 3 pixels to the left of its centred place.
    const QPixmap image = iconsShown_ ? t->icon() : QPixmap();
    const int iconHeight = image.isNull() ? 16 : image.height();
    // Uses the font set on the painter above, so the bold font counts where it applies.
    const int labelHeight = std::max(iconHeight, painter->fontMetrics().lineSpacing() + 4);
    const QRect label(
        r.left() - 3, r.top() + (r.height() - labelHeight) / 2, r.width(), labelHeight);
    paintLabel(painter, label, t, isSelected);
    painter->restore();
}

// Draws the icon and then the caption, shortened to the room left. The rectangle starts 3 pixels
// left of the tab, so without an icon the text begins 12 - 3 = 9 pixels inside it, and with a 16
// pixel icon 24 - 3 = 21 pixels inside.
void VindleTabBar::paintLabel(
    QPainter* painter, const QRect& r, VindleTab* t, bool isSelected) const
{
    const QFontMetrics& metrics = isSelected && boldCurrent_ ? boldMetrics : normalMetrics;
    QRect text = r;
    const QPixmap image = iconsShown_ ? t->icon() : QPixmap();
    if (image.isNull()) {
        text.setLeft(r.left() + 12);
    } else {
        const int x = r.left() + (captionsShown ? 6 : 8);
        painter->drawPixmap(x, r.top() + (r.height() - image.height()) / 2, image);
        text.setLeft(r.left() + image.width() + 8);
        text.setRight(r.right() + 2);
    }
    const QString caption
        = captionsShown ? elideText(t->caption(), metrics, text.width()) : QString();
    text.translate(0, position == 0 ? 1 : -1);
    // In a badly squeezed tab even the shortened caption can be too wide; it is then left out
    // altogether.
    if (metrics.horizontalAdvance(caption) <= text.width())
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
}

void VindleTabBar::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    VindleTab* t = tabAt(event->position().toPoint());
    if (!t || !t->enabled)
        return;
    pressedTab = t;
    // The page is remembered beside the tab because a move to another group replaces the tab but
    // keeps the page.
    pressedPage = t->page_;
    dropMarker = -1;
    setCurrentTab(t);
    if (t->page_)
        t->page_->setFocus();
}

// Qt keeps sending moves to the bar where the button went down, even when the pointer is over
// another bar. So pressedTab may by now belong to a different bar, and its own bar pointer, not
// this, tells where it is.
void VindleTabBar::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() != Qt::LeftButton || event->modifiers() != Qt::NoModifier) {
        event->ignore();
        return;
    }
    const QPoint global = event->globalPosition().toPoint();
    auto* target = qobject_cast<VindleTabBar*>(QApplication::widgetAt(global));
    VindleTab* over = target ? target->tabAt(target->mapFromGlobal(global)) : nullptr;
    // This is also the case over the part of a bar that has no tab.
    if (!over) {
        // Off every bar: the dragged page is hidden.
        if (pressedTab) {
            VindleTabBar* owner = pressedTab->bar;
            if (auto* group
                = owner ? qobject_cast<VindleTabGroup*>(owner->parentWidget()) : nullptr)
                group->hidePage(pressedPage);
            else if (owner)
                owner->hideTab(pressedTab);
            forgetPress();
        }
        layoutTabs();
        return;
    }
    if (!pressedTab || over == pressedTab) {
        if (over == pressedTab)
            dropMarker = -1;
        return;
    }
    if (pressedTab->bar == target) {
        // Within the page's own group: the tab moves to its new place.
        const qsizetype to = target->display.indexOf(over);
        target->display.removeOne(pressedTab);
        target->display.insert(to, pressedTab);
        dropMarker = int(to);
        target->layoutTabs();
        target->update();
        layoutTabs();
        return;
    }
    auto* group = qobject_cast<VindleTabGroup*>(target->parentWidget());
    if (!group)
        return;
    // Into another group: the page moves there, and its old group drops the old tab.
    QWidget* page = pressedPage;
    const int to = int(target->display.indexOf(over));
    VindleTab* moved = group->insertPageAt(page, to, true);
    // removeTab() forgets the press when the pressed tab goes, so the press is set again from the
    // new tab and the local copy of the page. The drag can then continue in the new bar.
    pressedTab = moved;
    pressedPage = page;
    dropMarker = to;
    if (moved)
        target->setCurrentTab(moved);
    layoutTabs();
}

void VindleTabBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        event->ignore();
    const QPoint point = event->position().toPoint();
    VindleTab* over = tabAt(point);
    if (pressedTab) {
        VindleTab* pressed = pressedTab;
        forgetPress();
        const int selectType = style()->styleHint(QStyle::SH_TabBar_SelectMouseType, nullptr, this);
        // The style decides whether a tab is chosen on press or on release; here it is chosen only
        // if the style says release and the pointer is still on the pressed tab.
        if (over == pressed && selectType == int(event->type()))
            setCurrentTab(pressed);
    }
    // The tab is made current first, so a menu opened by either signal acts on the current page.
    // The two signals carry the tab's id and its page.
    if (event->button() == Qt::RightButton && over) {
        setCurrentTab(over);
        const QPoint global = event->globalPosition().toPoint();
        emit contextMenuRequested(over->id_, global);
        emit contextMenuRequested(over->page_, global);
    }
}
