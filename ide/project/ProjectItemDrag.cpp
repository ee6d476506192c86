#include "ide/project/ProjectItemDrag.h"

#include "ide/project/ProjectItem.h"

#include <QDrag>
#include <QHeaderView>
#include <QStyle>

#include <algorithm>
#include <utility>

ProjectItemDrag::ProjectItemDrag(ProjectElement* element)
{
    (void)element;
}

QVariant ProjectItemDrag::retrieveData(const QString& mimeType, QMetaType type) const
{
    (void)mimeType;
    (void)type;
    return payload.toUtf8();
}

ProjectListView::ProjectListView(QWidget* parent)
    : VindleListView(parent)
{
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    // Renaming starts only by the commands that ask for it (Rename, New Folder): a double
    // click opens or closes a row and a key goes to the command it belongs to.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

QSize ProjectListView::sizeHint() const
{
    // The rows' names whole beside the columns' contents.
    int width = 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    for (int column = 0; column < columnCount(); ++column)
        if (!header()->isSectionHidden(column))
            width += std::max(sizeHintForColumn(column), header()->sectionSizeHint(column));
    return { std::max(width, VindleListView::sizeHint().width()),
        VindleListView::sizeHint().height() };
}

QMimeData* ProjectListView::dragObject() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty())
        return nullptr;
    return new ProjectItemDrag(static_cast<ProjectItem*>(selected.first())->element);
}

void ProjectListView::startDrag(Qt::DropActions actions)
{
    QMimeData* data = dragObject();
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(actions);
}

bool ProjectListView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool started = VindleListView::edit(index, trigger, event);
    if (started)
        editing = index;
    return started;
}

void ProjectListView::cancelRename()
{
    const QModelIndex index = editing;
    editing = QPersistentModelIndex();
    if (QWidget* editor = index.isValid() ? indexWidget(index) : nullptr)
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void ProjectListView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // A rename is answered once its editor has closed and given the keys back to the list:
    // the answer may show a box or fill other windows, which, with the editor still open,
    // would take the keys from it and close it a second time, leaving the keys elsewhere.
    const QPersistentModelIndex committed = std::exchange(renamed, QPersistentModelIndex());
    const QModelIndex index = editing;
    VindleListView::closeEditor(editor, hint);
    if (committed.isValid()) {
        if (QTreeWidgetItem* row = itemFromIndex(committed))
            emit itemRenamed(row, committed.column());
        return;
    }
    // An editor left without its text (Escape) leaves the row as it read before the rename,
    // which for a solution row is more than the name the editor started from.
    if (hint != QAbstractItemDelegate::RevertModelCache || !index.isValid())
        return;
    editing = QPersistentModelIndex();
    if (auto* row = static_cast<ProjectItem*>(itemFromIndex(index)))
        row->updateText();
}

void ProjectListView::commitData(QWidget* editor)
{
    VindleListView::commitData(editor);
    if (editing.isValid())
        renamed = std::exchange(editing, QPersistentModelIndex());
}
