#include "ide/settings/PathMapEdit.h"

#include "ide/widgets/VindlePopupMenu.h"

#include <QHeaderView>
#include <QKeyEvent>

QStringList pathMapToStringList(const PathMap& map)
{
    QStringList list;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        list << it.key().toString() << it.value().toString();
    return list;
}

void pathMapFromStringList(PathMap& map, const QStringList& list)
{
    map.clear();
    for (qsizetype i = 0; i + 1 < list.size(); i += 2)
        map[Path(list[i])] = Path(list[i + 1]);
}

bool pathMapLookup(const PathMap& map, const Path& key, Path& value)
{
    const auto it = map.constFind(key);
    if (it == map.cend())
        return false;
    value = it.value();
    return true;
}

PathMapEdit::PathMapEdit(const PathMap& map, QWidget* parent, const char* name)
    : VindleListView(parent, name)
    , mappings_(map)
{
    setColumnCount(3);
    setHeaderLabels({ tr("Path"), QString(), tr("Mapping") });
    for (int column = 0; column < 3; ++column)
        header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    header()->hide();
    setRootIsDecorated(false);
    setSorting(0);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        QTreeWidgetItem* row = itemAt(point);
        if (row)
            setCurrentItem(row);
        contextMenuRequested(row, viewport()->mapToGlobal(point), row ? columnAt(point.x()) : -1);
    });
    update();
}

void PathMapEdit::update()
{
    clear();
    suspendSorting();
    for (auto it = mappings_.cbegin(); it != mappings_.cend(); ++it) {
        const QString local
            = it.value().isEmpty() ? tr("[File does not exist]") : it.value().toString();
        new VindleListViewItem(this, { it.key().toString(), QStringLiteral("->"), local });
    }
    resumeSorting();
}

void PathMapEdit::contextMenuRequested(QTreeWidgetItem* item, const QPoint& position, int)
{
    VindlePopupMenu menu(this);
    if (item) {
        menu.addAction(tr("&Delete Mapping"), this, &PathMapEdit::deleteCurrentMapping);
        menu.insertSeparator();
    }
    menu.addAction(tr("Delete &All Mappings"), this, &PathMapEdit::deleteAllMappings);
    menu.exec(position);
}

void PathMapEdit::deleteCurrentMapping()
{
    QTreeWidgetItem* item = currentItem();
    if (!item)
        return;
    mappings_.remove(Path(item->text(0)));
    update();
}

void PathMapEdit::deleteAllMappings()
{
    clear();
    mappings_.clear();
}

void PathMapEdit::keyPressEvent(QKeyEvent* event)
{
    VindleListView::keyPressEvent(event);
    if (event->key() == Qt::Key_Delete)
        deleteCurrentMapping();
}
