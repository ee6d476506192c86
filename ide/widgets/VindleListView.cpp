/*
 * Implements a tree view whose rows measure and paint themselves. The view installs a delegate
 * that passes size and paint requests to VindleListViewItem and leaves other items to the toolkit.
 * Items keep their own font flags, colour and cached height, and ask the view to measure or paint
 * again when these change. The view also remembers the last sorting, so that nested suspensions
 * can restore it, and passes expansion signals on to the items, which is how folder rows switch
 * their image.
 */
#include "ide/widgets/VindleListView.h"

#include "core/gui/GuiTextUtils.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/widgets/PlainFrame.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace {

// Paints the items of a VindleListView through their own cell and focus painting; other
// items keep the toolkit's look.
class VindleListViewDelegate : public QStyledItemDelegate {
public:
    explicit VindleListViewDelegate(VindleListView* view)
        : QStyledItemDelegate(view)
        , view(view)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override
    {
        auto* item = dynamic_cast<VindleListViewItem*>(view->item(index));
        if (!item) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const int column = index.column();
        QPalette palette = option.palette;
        // The option's state picks the colour group, so the items can read plain palette roles and
        // still get disabled or inactive colours.
        palette.setCurrentColorGroup(!(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                : (option.state & QStyle::State_Active)                      ? QPalette::Active
                                                                             : QPalette::Inactive);
        painter->save();
        // Items paint in cell coordinates: in a cell that starts at x 120, text drawn at 4 lands
        // at 124. The save and restore around this undo the shift, the clip and whatever font or
        // pen the item sets.
        painter->translate(option.rect.topLeft());
        painter->setClipRect(QRect(0, 0, option.rect.width(), option.rect.height()));
        int align = index.data(Qt::TextAlignmentRole).toInt();
        // An item without an alignment yields 0 here, which has no horizontal part and so becomes
        // left.
        if (!(align & Qt::AlignHorizontal_Mask))
            align |= Qt::AlignLeft;
        item->paintCell(painter, palette, column, option.rect.width(), align);
        if (column == 0 && (option.state & QStyle::State_HasFocus))
            item->paintFocus(
                painter, palette, QRect(0, 0, option.rect.width(), option.rect.height()));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        auto* item = dynamic_cast<VindleListViewItem*>(view->item(index));
        if (!item)
            return QStyledItemDelegate::sizeHint(option, index);
        // Passes the view's own metrics, which VindleListViewItem::width counts on when it swaps
        // in the width of a flagged font.
        return QSize(item->width(view->fontMetrics(), view, index.column()), item->height());
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* editor = qobject_cast<QWidget*>(object);
        // Must run before the base filter, which commits the edited text when the editor loses the
        // focus. Under Reject the text is reverted instead.
        if (editor && event->type() == QEvent::FocusOut
            && view->defaultRenameAction() == VindleListView::Reject) {
            // Focus moving into the editor's own parts (its context menu) is no loss.
            QWidget* next = QApplication::focusWidget();
            if (!next || !editor->isAncestorOf(next)) {
                emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
                return false;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    VindleListView* view;
};

void setTexts(QTreeWidgetItem* item, const QStringList& texts)
{
    for (int i = 0; i < texts.size(); ++i)
        item->setText(i, texts.at(i));
}

} // namespace

VindleListView::VindleListView(QWidget* parent, const char* name)
    : QTreeWidget(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setFocusPolicy(Qt::ClickFocus);
    setItemDelegate(new VindleListViewDelegate(this));
    // Both signals lead to the same call, so an item reads its new state from isExpanded().
    auto opened = [](QTreeWidgetItem* item) {
        if (auto* vindleItem = dynamic_cast<VindleListViewItem*>(item))
            vindleItem->openChanged();
    };
    connect(this, &QTreeWidget::itemExpanded, this, opened);
    connect(this, &QTreeWidget::itemCollapsed, this, opened);
    // A click on a column header sorts as setSorting would, so the sorting that a
    // suspension restores is the one the user chose last.
    connect(header(), &QHeaderView::sortIndicatorChanged, this,
        [this](int column, Qt::SortOrder order) {
            // Turning sorting off for a suspension must not overwrite the saved choice, so changes
            // count only while sorting is on and not suspended.
            if (sortSuspendCount == 0 && isSortingEnabled()) {
                savedSortColumn = column;
                savedSortAscending = order == Qt::AscendingOrder;
            }
        });
}

void VindleListView::setPaintOption(int option)
{
    if (option == paintOption_)
        return;
    paintOption_ = option;
    viewport()->update();
}

void VindleListView::setPaintFlag(bool flag)
{
    if (flag == paintFlag_)
        return;
    paintFlag_ = flag;
    viewport()->update();
}

void VindleListView::setShowFocus(bool show)
{
    if (show == showFocus_)
        return;
    showFocus_ = show;
    viewport()->update();
}

void VindleListView::applySorting(int column, bool ascending)
{
    // A negative column means unsorted: the rows stay in their present order.
    if (column < 0) {
        setSortingEnabled(false);
        return;
    }
    const Qt::SortOrder order = ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    // The indicator is set first because setSortingEnabled(true) sorts at once by the column and
    // order the header shows.
    header()->setSortIndicator(column, order);
    setSortingEnabled(true);
    // Turning sorting on shows the indicator; a view that chose otherwise keeps its choice.
    if (sortIndicatorChoice >= 0)
        header()->setSortIndicatorShown(sortIndicatorChoice == 1);
    sortByColumn(column, order);
}

void VindleListView::setShowSortIndicator(bool show)
{
    // Kept as 0 or 1; a negative value means that no choice was made, and applySorting then leaves
    // the indicator to the toolkit.
    sortIndicatorChoice = show ? 1 : 0;
    header()->setSortIndicatorShown(show);
}

void VindleListView::suspendSorting()
{
    // Suspensions nest, and only the outermost turns sorting off. After two calls the count is 2,
    // and it takes two resumeSorting() calls to sort again, so rows can be added in bulk without a
    // sort for each.
    if (sortSuspendCount++ == 0)
        setSortingEnabled(false);
}

void VindleListView::resumeSorting()
{
    // A resume without a matching suspension is ignored, which keeps the count from going
    // negative.
    if (sortSuspendCount <= 0)
        return;
    if (--sortSuspendCount == 0)
        applySorting(savedSortColumn, savedSortAscending);
}

void VindleListView::setSorting(int column, bool ascending)
{
    savedSortColumn = column;
    savedSortAscending = ascending;
    applySorting(column, ascending);
}

// Opens or closes the given item, the siblings after it and all their descendants; siblings before
// it are left alone. Starting at index 1 of three siblings handles indexes 1 and 2. Callers pass a
// first child to cover a whole branch.
void VindleListView::setOpenRecursive(QTreeWidgetItem* first, bool open)
{
    QTreeWidgetItem* parent = first ? first->parent() : nullptr;
    int index = !first ? -1 : parent ? parent->indexOfChild(first) : indexOfTopLevelItem(first);
    // Covers a null item as well as one that is not in this view.
    if (index < 0)
        return;
    for (;;) {
        QTreeWidgetItem* item = parent ? parent->child(index) : topLevelItem(index);
        if (!item)
            break;
        item->setExpanded(open);
        if (item->childCount() > 0)
            setOpenRecursive(item->child(0), open);
        ++index;
    }
}

// Works on the current item's branch, not on the whole tree, and does nothing without a current
// item.
void VindleListView::expandAll()
{
    QTreeWidgetItem* current = currentItem();
    if (!current)
        return;
    current->setExpanded(true);
    if (current->childCount() > 0)
        setOpenRecursive(current->child(0), true);
}

void VindleListView::expand()
{
    if (QTreeWidgetItem* current = currentItem())
        current->setExpanded(true);
}

void VindleListView::collapse()
{
    if (QTreeWidgetItem* current = currentItem())
        current->setExpanded(false);
}

void VindleListView::collapseAll()
{
    QTreeWidgetItem* current = currentItem();
    if (!current)
        return;
    // The first top-level item stays open itself; only the branches below it are closed.
    if (current != topLevelItem(0))
        current->setExpanded(false);
    if (current->childCount() > 0)
        setOpenRecursive(current->child(0), false);
}

QSize VindleListView::minimumSizeHint() const
{
    return isHeaderHidden() ? QSize(40, 15) : QSize(40, 40);
}

// Finds the width that shows column 0 of every row in full, including rows in closed branches.
// Depth counts the ancestors, plus one when the root is decorated: a grandchild then has depth 3,
// and with an indentation of 20 and a cell of 80 it needs 140. The frame on both sides and room
// for a vertical scroll bar are added at the end.
int VindleListView::wholeRowsWidth() const
{
    int widest = 0;
    for (QTreeWidgetItemIterator it(const_cast<VindleListView*>(this)); *it; ++it) {
        int depth = rootIsDecorated() ? 1 : 0;
        for (const QTreeWidgetItem* above = (*it)->parent(); above; above = above->parent())
            ++depth;
        const auto* row = dynamic_cast<const VindleListViewItem*>(*it);
        const int cell = row ? row->width(fontMetrics(), this, 0)
                             : fontMetrics().horizontalAdvance((*it)->text(0)) + 15;
        widest = std::max(widest, depth * indentation() + cell);
    }
    return widest + 2 * frameWidth()
        + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

// Reports that there is no widget to move to, so Tab and Backtab do not carry the focus out of the
// view.
bool VindleListView::focusNextPrevChild(bool)
{
    return false;
}

bool VindleListView::event(QEvent* event)
{
    const bool result = QTreeWidget::event(event);
    // This paint event is for the view's own frame, as the rows are painted in the viewport. The
    // flat frame has to come after the base class has drawn its own.
    if (event->type() == QEvent::Paint)
        overpaintPlainFrame(this);
    return result;
}

VindleListViewItem::VindleListViewItem(QTreeWidget* parent, const QStringList& texts)
    : QTreeWidgetItem(parent, texts)
{
}

VindleListViewItem::VindleListViewItem(
    QTreeWidget* parent, QTreeWidgetItem* after, const QStringList& texts)
    : QTreeWidgetItem(parent, after)
{
    // The base constructor that places an item after another takes no texts, so they are set once
    // the item exists.
    setTexts(this, texts);
}

VindleListViewItem::VindleListViewItem(QTreeWidgetItem* parent, const QStringList& texts)
    : QTreeWidgetItem(parent, texts)
{
}

VindleListViewItem::VindleListViewItem(
    QTreeWidgetItem* parent, QTreeWidgetItem* after, const QStringList& texts)
    : QTreeWidgetItem(parent, after)
{
    setTexts(this, texts);
}

VindleListViewItem::~VindleListViewItem() = default;

VindleListView* VindleListViewItem::vindleView() const
{
    // Null while the item is in no view or in a plain QTreeWidget; callers have to allow for both.
    return qobject_cast<VindleListView*>(treeWidget());
}

void VindleListViewItem::setBold(bool on)
{
    if (on == bold)
        return;
    bold = on;
    fontChanged();
}

void VindleListViewItem::setUnderline(bool on)
{
    if (on == underline)
        return;
    underline = on;
    fontChanged();
}

void VindleListViewItem::setFixedFont(bool on)
{
    if (on == fixedFont)
        return;
    fixedFont = on;
    fontChanged();
}

void VindleListViewItem::fontChanged()
{
    VindleListView* view = vindleView();
    if (view && anyFlag()) {
        // The row must hold the changed font and the image of column 0: a font 17 high beside an
        // image 16 high gives 17. From then on height() returns this value without measuring.
        const int fontHeight = QFontMetrics(font(0)).height();
        const int pixmapHeight = pixmap(0).height();
        height_ = std::max(fontHeight, pixmapHeight);
    }
    // Every column's width and the row height are measured again.
    emitDataChanged();
}

void VindleListViewItem::setColor(const QColor& colour)
{
    if (colour == colour_)
        return;
    colour_ = colour;
    repaint();
}

void VindleListViewItem::repaint()
{
    // The row's rectangle would lay out every pending row first, which makes colouring
    // rows while a list fills quadratic; the viewport's update is merged into one paint.
    if (QTreeWidget* view = treeWidget())
        view->viewport()->update();
}

QColor VindleListViewItem::textColor() const
{
    // The item's own colour wins, then the view's text colour; black serves an item that is in no
    // view.
    if (colour_.isValid())
        return colour_;
    QTreeWidget* view = treeWidget();
    return view ? groupColor(view, QPalette::Text) : QColor(Qt::black);
}

void VindleListViewItem::setPixmap(int column, const QPixmap& pixmap)
{
    setData(column, Qt::DecorationRole, pixmap);
}

QPixmap VindleListViewItem::pixmap(int column) const
{
    const QVariant value = data(column, Qt::DecorationRole);
    if (value.typeId() == QMetaType::QPixmap)
        return value.value<QPixmap>();
    // The decoration may also have been set as an icon. Its first available size is used, or 16 by
    // 16 when the icon lists none.
    if (value.typeId() == QMetaType::QIcon) {
        const QIcon icon = value.value<QIcon>();
        const QList<QSize> sizes = icon.availableSizes();
        return icon.pixmap(sizes.isEmpty() ? QSize(16, 16) : sizes.first());
    }
    return QPixmap();
}

int VindleListViewItem::height() const
{
    // A negative value means that no height was cached. The row is then as high as the view's font
    // or the tallest image in any column, whichever is greater.
    if (height_ >= 0)
        return height_;
    const QTreeWidget* view = treeWidget();
    const int fontHeight = view ? view->fontMetrics().height() : 0;
    int pixmapHeight = 0;
    for (int column = 0; column < columnCount(); ++column)
        pixmapHeight = std::max(pixmapHeight, pixmap(column).height());
    return std::max(fontHeight, pixmapHeight);
}

QFont VindleListViewItem::itemFont(
    const QTreeWidget* view, int, bool bold, bool underline, bool fixed)
{
    QFont result = view ? view->font() : QApplication::font();
    if (fixed) {
        QFont fixedPitch;
        fixedPitch.setFamilies({ QStringLiteral("Courier New"), QStringLiteral("courier") });
        fixedPitch.setStyleHint(QFont::TypeWriter);
        // A font sized in pixels reports a point size of -1, so the size is carried over in the
        // unit the view's font uses. The fixed font is one unit larger: 9 points become 10.
        if (result.pointSizeF() > 0)
            fixedPitch.setPointSizeF(result.pointSizeF() + 1);
        else
            fixedPitch.setPixelSize(result.pixelSize() + 1);
        result = fixedPitch;
    }
    // Set after the fixed font has replaced the result, so that bold and underline apply to either
    // font.
    result.setWeight(bold ? QFont::Bold : QFont::Normal);
    result.setUnderline(underline);
    return result;
}

int VindleListViewItem::width(
    const QFontMetrics& metrics, const QTreeWidget* view, int column) const
{
    const QString label = text(column);
    const QPixmap image = pixmap(column);
    // A label 50 wide with an image 16 wide gives 50 + 16 + 15 + 3 = 84.
    int result = metrics.horizontalAdvance(label) + (image.isNull() ? 0 : image.width());
    result += 15;
    if (!image.isNull())
        result += 3;
    if (qobject_cast<const VindleListView*>(view) && anyFlag()) {
        // Swaps the label's width in the view's font for its width in the item's font, plus 10. If
        // the label of 50 is 56 wide in bold, 84 becomes 84 - 50 + 66 = 100. This holds only if
        // the metrics passed in are those of the view's font.
        result -= view->fontMetrics().horizontalAdvance(label);
        result += QFontMetrics(font(column)).horizontalAdvance(label) + 10;
    }
    return result;
}

void VindleListViewItem::paintCell(
    QPainter* painter, const QPalette& palette, int column, int width, int align)
{
    const int rowHeight = height();
    if (vindleView())
        painter->setFont(font(column));
    painter->fillRect(0, 0, width, rowHeight, palette.brush(QPalette::Base));

    // Text ends at the cell's right edge with or without an image. In a cell 100 wide it starts at
    // 4 with 96 left; with an image 16 wide it starts at 25 with 75 left.
    int x = 4;
    int available = width - 4;
    const QPixmap image = pixmap(column);
    if (!image.isNull()) {
        painter->drawPixmap(2, (rowHeight - image.height()) / 2, image);
        x = image.width() + 9;
        available -= image.width() + 5;
    }

    // Text in the fixed font is never shortened; other labels are cut to the space left.
    const QString label
        = fixedFont ? text(column) : elideText(text(column), painter->fontMetrics(), available);
    // The highlight covers only the label of column 0, with 2 pixels to spare on either side. The
    // other columns of a selected row keep their normal text colour.
    if (isSelected() && column == 0) {
        const QRect bounds
            = painter->fontMetrics().boundingRect(QRect(x, 0, available, rowHeight), align, label);
        painter->fillRect(QRect(bounds.left() - 2, 0, bounds.width() + 4, rowHeight),
            palette.brush(QPalette::Highlight));
        painter->setPen(palette.color(QPalette::HighlightedText));
    } else {
        painter->setPen(textColor());
    }
    // Ends the clip set by the delegate, so a long label may run past its cell. The delegate's
    // restore brings the former clip back.
    painter->setClipping(false);
    // Column 0 ignores the requested alignment and stays left; the other columns keep its
    // horizontal part, and every label is centred vertically.
    const int flags = column == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                  : (align & ~Qt::AlignVertical_Mask) | Qt::AlignVCenter;
    painter->drawText(QRect(x, 0, available, rowHeight), flags | Qt::TextSingleLine, label);
}

void VindleListViewItem::paintFocus(QPainter* painter, const QPalette& palette, const QRect& rect)
{
    VindleListView* view = vindleView();
    if (view && !view->showFocus())
        return;
    // The label must be measured in the font it was painted with, or the rectangle would not fit
    // it.
    if (view && anyFlag())
        painter->setFont(font(0));
    QRect focus = rect;
    const QPixmap image = pixmap(0);
    // Matches the highlight of paintCell: an image 16 wide puts the left edge at 23, 2 pixels
    // before the text at 25. In a cell 100 wide this leaves 77, and 77 - 2 gives the same 75 for
    // shortening the label.
    if (!image.isNull())
        focus.setLeft(focus.left() + image.width() + 7);
    const QString label = elideText(text(0), painter->fontMetrics(), focus.width() - 2);
    const QRect bounds = painter->fontMetrics().boundingRect(
        QRect(focus.left(), 0, focus.width(), rect.height()), 0, label);
    focus.setWidth(bounds.width() + 4);
    QTreeWidget* tree = treeWidget();
    QStyleOptionFocusRect option;
    if (tree)
        option.initFrom(tree);
    option.rect = focus;
    option.palette = palette;
    // Tells the style which colour lies under the rectangle, as a selected row has the highlight
    // there.
    option.backgroundColor = palette.color(isSelected() ? QPalette::Highlight : QPalette::Base);
    QStyle* style = tree ? tree->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_FrameFocusRect, &option, painter, tree);
}

FolderListViewItem::FolderListViewItem(QTreeWidget* parent, const QString& text)
    : VindleListViewItem(parent, QStringList { text })
{
    setPixmap(0, closedFolderImage());
}

FolderListViewItem::FolderListViewItem(QTreeWidgetItem* parent, const QString& text)
    : VindleListViewItem(parent, QStringList { text })
{
    setPixmap(0, closedFolderImage());
}

void FolderListViewItem::setOpen(bool open)
{
    if (open != isExpanded())
        setExpanded(open);
    // Called even when nothing changed, because the view's signals come only with a real change of
    // expansion and a plain QTreeWidget does not pass them on. A second call is harmless, as the
    // image follows from isExpanded().
    openChanged();
}

void FolderListViewItem::openChanged()
{
    setPixmap(0, isExpanded() ? openFolderImage() : closedFolderImage());
}
