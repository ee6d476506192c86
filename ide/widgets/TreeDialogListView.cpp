#include "ide/widgets/TreeDialogListView.h"

#include "ide/widgets/KitImages.h"

#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace {

QString joinedPath(QTreeWidgetItem* item, bool trimmed)
{
    QStringList texts;
    for (; item; item = item->parent())
        texts.prepend(trimmed ? item->text(0).trimmed() : item->text(0));
    return texts.join(QLatin1Char('/'));
}

} // namespace

TreeDialogListView::TreeDialogListView(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : VindleListView(parent, name)
{
    if (flags)
        setWindowFlags(flags);
    setColumnCount(1);
    setHeaderHidden(true);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setRootIsDecorated(true);
    setLineWidth(style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this));
    connect(this, &QTreeWidget::itemSelectionChanged, this, &TreeDialogListView::setIcons);
    connect(this, &QTreeWidget::itemExpanded, this, &TreeDialogListView::setIcons);
    connect(this, &QTreeWidget::itemCollapsed, this, &TreeDialogListView::setIcons);
}

QTreeWidgetItem* TreeDialogListView::findOrCreateChild(QTreeWidgetItem* parent, const QString& text)
{
    const int count = parent ? parent->childCount() : topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* child = parent ? parent->child(i) : topLevelItem(i);
        if (child->text(0) == text)
            return child;
    }
    if (parent)
        return new VindleListViewItem(parent, QStringList(text));
    return new VindleListViewItem(this, QStringList(text));
}

QTreeWidgetItem* TreeDialogListView::walk(const QString& path)
{
    QTreeWidgetItem* item = nullptr;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        item = findOrCreateChild(item, part);
    return item;
}

QTreeWidgetItem* TreeDialogListView::addPath(const QString& path)
{
    QTreeWidgetItem* item = walk(path);
    setIcons();
    return item;
}

void TreeDialogListView::setCurrentPath(const QString& path)
{
    show();
    if (QTreeWidgetItem* item = walk(path)) {
        item->setSelected(true);
        setCurrentItem(item);
        scrollToItem(item);
    }
    setIcons();
}

QString TreeDialogListView::currentPath() const
{
    return joinedPath(currentItem(), false);
}

QString TreeDialogListView::itemPath(QTreeWidgetItem* item) const
{
    return joinedPath(item, true);
}

void TreeDialogListView::setIcons()
{
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        QTreeWidgetItem* row = *it;
        auto* vindleRow = dynamic_cast<VindleListViewItem*>(row);
        QPixmap image;
        if (row->childCount() == 0) {
            image = kitImage(
                row->isSelected() ? KitImage::TreeDialogSelectedLeaf : KitImage::TreeDialogLeaf);
        } else {
            image = kitImage(row->isExpanded() ? KitImage::FolderOpen : KitImage::FolderClosed);
            if (vindleRow)
                vindleRow->setBold(false);
        }
        row->setData(0, Qt::DecorationRole, image);
    }
}

int TreeDialogListView::widthForRows() const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    int widest = 0;
    for (QTreeWidgetItemIterator it(const_cast<TreeDialogListView*>(this)); *it; ++it) {
        int depth = rootIsDecorated() ? 1 : 0;
        for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
            ++depth;
        const QModelIndex index = indexFromItem(*it);
        widest = std::max(widest,
            depth * indentation() + itemDelegateForIndex(index)->sizeHint(option, index).width());
    }
    return widest + 2 * frameWidth();
}
