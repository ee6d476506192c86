/*
 * Shows trees of QObjects as rows and keeps the rows in step with the objects. Each row filters
 * its object's events: a new child is queued by childAdded() and gets its row in
 * addPendingItems(), a removed child loses its row at once, and a top-level object reports its end
 * through destroyed. Cut, copy, paste and drag pass an object on as the XML text of an ObjectDrag;
 * drop() reads it back and insertObject() finds its place. Inserting, deleting, loading and
 * renaming set the modified flag.
 */
#include "ide/widgets/ObjectTree.h"

#include "core/HException.h"
#include "core/ObjectTreeObject.h"
#include "core/ObjectXml.h"
#include "core/ProductIdentity.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleMessageBox.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QApplication>
#include <QChildEvent>
#include <QClipboard>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>

#include <memory>
#include <utility>

namespace {

// QObject itself declares objectName, so the index is found for every object.
QMetaProperty nameProperty(const QObject* object)
{
    const QMetaObject* meta = object->metaObject();
    return meta->property(meta->indexOfProperty("objectName"));
}

} // namespace

// ---------------------------------------------------------------------------------------

ObjectTreeItem::ObjectTreeItem(ObjectTree* tree, QObject* object)
    : VindleListViewItem(tree, tree->topLevelItem(tree->topLevelItemCount() - 1))
    , key(object)
    , guard(object)
{
    // The last top-level row was passed as the predecessor; in an empty tree the index is -1 and
    // the predecessor null.
    setUp();
}

ObjectTreeItem::ObjectTreeItem(ObjectTreeItem* parent, QObject* object)
    : VindleListViewItem(parent, parent->child(parent->childCount() - 1))
    , key(object)
    , guard(object)
{
    setUp();
}

ObjectTreeItem::~ObjectTreeItem() = default;

void ObjectTreeItem::setUp()
{
    QObject* shown = guard.data();
    // From here on eventFilter() hears of children that come and go.
    shown->installEventFilter(this);
    // If this is reported as an item change, itemRenamed() ignores it, because the text equals the
    // object's name.
    setText(0, shown->objectName());
    refresh(false);
    Qt::ItemFlags itemFlags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
    // dropTarget() tests this flag, so only folder rows take drops.
    if (shown->inherits("ObjectTreeFolder"))
        itemFlags |= Qt::ItemIsDropEnabled;
    setFlags(itemFlags);
    // Children the object had before it was shown sent their arrival to nobody.
    if (ObjectTree* tree = objectTree())
        for (QObject* child : shown->children())
            tree->addObjectItems(this, child, 1);
}

ObjectTree* ObjectTreeItem::objectTree() const
{
    return qobject_cast<ObjectTree*>(treeWidget());
}

// Takes type, icon and weight from the object again. A row whose object is gone keeps its look,
// but a recursive call still visits its child rows.
void ObjectTreeItem::refresh(bool recursive)
{
    if (QObject* shown = guard.data()) {
        if (auto* treeObject = qobject_cast<ObjectTreeObject*>(shown)) {
            setText(1, QString::fromUtf8(treeObject->typeName()));
            // The icon may differ between an open and a closed row; a null one leaves the icon
            // already set.
            if (const QPixmap* image = treeObject->pixmap(isExpanded()))
                setPixmap(0, *image);
            setBold(treeObject->isBold());
        } else {
            setText(1, QString::fromLatin1(shown->metaObject()->className()));
        }
    }
    if (recursive)
        for (int i = 0; i < childCount(); ++i)
            if (auto* item = dynamic_cast<ObjectTreeItem*>(child(i)))
                item->refresh(true);
}

// Searches depth first below this row; the row itself is not tested, so callers do that first.
ObjectTreeItem* ObjectTreeItem::findChildItem(const QObject* object) const
{
    for (int i = 0; i < childCount(); ++i) {
        auto* item = dynamic_cast<ObjectTreeItem*>(child(i));
        if (!item)
            continue;
        if (item->shows(object))
            return item;
        if (ObjectTreeItem* found = item->findChildItem(object))
            return found;
    }
    return nullptr;
}

void ObjectTreeItem::dropped(QDropEvent* event)
{
    ObjectTree* tree = objectTree();
    if (tree && tree->drop(this, event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

bool ObjectTreeItem::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == key) {
        if (event->type() == QEvent::ChildAdded) {
            if (ObjectTree* tree = objectTree())
                tree->childAdded(this, static_cast<QChildEvent*>(event)->child());
        } else if (event->type() == QEvent::ChildRemoved) {
            // The child may be in the middle of its destruction, so its address serves only to
            // find the row. A child without a row gives null, and deleting null does nothing. Rows
            // below the deleted one go with it.
            delete findChildItem(static_cast<QChildEvent*>(event)->child());
        }
    }
    // The row only listens; false lets the object handle the event itself.
    return false;
}

void ObjectTreeItem::openChanged()
{
    refresh(false);
}

// ---------------------------------------------------------------------------------------

ObjectTree::ObjectTree(
    ObjectFactory factory, const char* classFilter, QWidget* parent, const char* name)
    : VindleListView(parent, name)
    , factory_(factory)
    , classFilter_(classFilter)
{
    setColumnCount(2);
    setHeaderLabels({ QStringLiteral("Name"), QStringLiteral("Type") });
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
    header()->setSectionResizeMode(QHeaderView::Stretch);
    header()->setStretchLastSection(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSorting(-1, true);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setContextMenuPolicy(Qt::CustomContextMenu);

    // The cast picks the overload without arguments, as the signal that carries the object is also
    // called selected.
    connect(this, &QTreeWidget::itemSelectionChanged, this,
        static_cast<void (ObjectTree::*)()>(&ObjectTree::selected));
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        itemRenamed(item, column, item->text(column));
    });
    connect(this, &QTreeWidget::itemExpanded, this, &ObjectTree::openStateChanged);
    connect(this, &QTreeWidget::itemCollapsed, this, &ObjectTree::openStateChanged);
    // The position is relative to the viewport: itemAt() takes it so, while the menu needs it in
    // global coordinates.
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        QTreeWidgetItem* item = itemAt(position);
        contextMenuRequested(item, viewport()->mapToGlobal(position), columnAt(position.x()));
    });
}

ObjectTree::~ObjectTree()
{
    // The rows stop watching their objects before the objects may go, and the selection
    // they take along reaches no slot of a class already destroyed.
    blockSignals(true);
    // Collected before the rows are cleared, since topLevelObjects() reads the objects from them.
    // The guarded pointers turn null if deleting one object takes another along.
    QList<QPointer<QObject>> owned;
    if (ownObjects)
        for (QObject* object : topLevelObjects())
            owned.append(object);
    QTreeWidget::clear();
    // The objects the tree owns go with it, once no row watches them any more.
    for (const QPointer<QObject>& object : owned)
        delete object.data();
}

QObject* ObjectTree::currentObject() const
{
    auto* item = dynamic_cast<ObjectTreeItem*>(currentItem());
    return item ? item->object() : nullptr;
}

QObjectList ObjectTree::topLevelObjects() const
{
    QObjectList objects;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (auto* item = dynamic_cast<ObjectTreeItem*>(topLevelItem(i)))
            if (QObject* object = item->object())
                objects.append(object);
    return objects;
}

ObjectTreeItem* ObjectTree::selectedItem() const
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.isEmpty() ? nullptr : dynamic_cast<ObjectTreeItem*>(items.first());
}

void ObjectTree::addTopLevelItem(QObject* object)
{
    addObjectItems(nullptr, object, 1);
    // Rows further down need no such connection: the row of the parent object sees the
    // ChildRemoved event. A top-level row has no row above it to do this.
    connect(object, &QObject::destroyed, this, &ObjectTree::rootObjectDestroyed);
}

bool ObjectTree::insertObject(QObject* object, ObjectTreeItem* target)
{
    if (!object)
        return false;
    // Climbs from the target, or from the selected row without one, to the nearest row that
    // accepts the object. Dropping on a leaf inside a folder thus puts the object into the folder,
    // beside the leaf.
    for (QTreeWidgetItem* item = target ? target : selectedItem(); item; item = item->parent()) {
        auto* objectItem = dynamic_cast<ObjectTreeItem*>(item);
        QObject* parent = objectItem ? objectItem->object() : nullptr;
        if (parent && acceptsChild(object, parent)) {
            object->setParent(parent);
            // setParent() has just queued the child through the parent's row. Adding it now means
            // the row exists on return; the queued call later finds this entry gone.
            addPendingItems();
            modified = true;
            return true;
        }
    }
    // At top level only a row keeps the object; one the filter hides would be lost.
    if (!acceptsChild(object, nullptr) || (classFilter_ && !object->inherits(classFilter_)))
        return false;
    addTopLevelItem(object);
    modified = true;
    return true;
}

// A depth of 0 adds nothing, and any other value adds one row. Deeper rows come from setUp(),
// which calls back here for each child, so an object the filter hides also hides everything below
// it.
void ObjectTree::addObjectItems(ObjectTreeItem* parentItem, QObject* object, int depth)
{
    if (!object || depth == 0 || (classFilter_ && !object->inherits(classFilter_)))
        return;
    if (parentItem)
        new ObjectTreeItem(parentItem, object);
    else
        new ObjectTreeItem(this, object);
}

void ObjectTree::childAdded(ObjectTreeItem* item, QObject* child)
{
    // A child made with its parent arrives before its own constructor has run.
    const bool first = pending.isEmpty();
    pending.append({ item, child });
    // One posted call is enough for a batch, as it empties the whole list.
    if (first)
        QMetaObject::invokeMethod(this, &ObjectTree::addPendingItems, Qt::QueuedConnection);
}

void ObjectTree::addPendingItems()
{
    // Emptying the list before the loop lets a child that arrives meanwhile start a new batch with
    // a call of its own.
    const QList<Pending> waiting = std::exchange(pending, {});
    for (const Pending& entry : waiting) {
        ObjectTreeItem* item = entry.item.data();
        QObject* child = entry.child.data();
        // Since the arrival the row or the child may have gone, the child may have moved to
        // another parent, or an earlier entry may have given it a row already.
        if (item && child && child->parent() == item->object() && !item->findChildItem(child))
            addObjectItems(item, child, 1);
    }
}

ObjectTreeItem* ObjectTree::findItem(const QObject* object) const
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        auto* item = dynamic_cast<ObjectTreeItem*>(topLevelItem(i));
        if (!item)
            continue;
        if (item->shows(object))
            return item;
        if (ObjectTreeItem* found = item->findChildItem(object))
            return found;
    }
    return nullptr;
}

// An object B under a root A gives "/A/B"; null gives an empty path. The climb ends at the object
// without a parent, whether or not that one has a row.
QString ObjectTree::objectPath(const QObject* object)
{
    QString path;
    for (; object; object = object->parent())
        path.prepend(QLatin1Char('/') + object->objectName());
    return path;
}

QObject* ObjectTree::findObjectByPath(const QString& path) const
{
    if (!path.startsWith(QLatin1Char('/')))
        return nullptr;
    // "/A/B" gives the components A and B; "/" gives a single empty one, which matches a nameless
    // top-level object.
    const QStringList components = path.mid(1).split(QLatin1Char('/'));
    QObject* found = nullptr;
    for (QObject* object : topLevelObjects())
        if (object->objectName() == components.first()) {
            found = object;
            break;
        }
    // Among children of one name the first is taken, and the search does not go back to a second
    // one when the path fails further down.
    for (qsizetype i = 1; found && i < components.size(); ++i) {
        QObject* next = nullptr;
        // Exact names: an empty component names only a nameless child.
        for (QObject* child : found->children())
            if (child->objectName() == components[i]) {
                next = child;
                break;
            }
        found = next;
    }
    return found;
}

bool ObjectTree::deleteObject(QObject* object)
{
    // The row needs no removal here: eventFilter() of the parent's row or rootObjectDestroyed()
    // takes it away.
    delete object;
    modified = true;
    return true;
}

// A null parent stands for the top level, which accepts every object here; below it only folders
// do.
bool ObjectTree::acceptsChild(QObject*, QObject* parent) const
{
    return !parent || parent->inherits("ObjectTreeFolder");
}

// Null without a selected object. Otherwise the caller has to hand the drag to an owner, as
// startDrag() does.
ObjectDrag* ObjectTree::dragObject()
{
    ObjectTreeItem* item = selectedItem();
    QObject* object = item ? item->object() : nullptr;
    return object ? new ObjectDrag(object, classFilter_) : nullptr;
}

void ObjectTree::refresh()
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (auto* item = dynamic_cast<ObjectTreeItem*>(topLevelItem(i)))
            item->refresh(true);
}

void ObjectTree::load(const QString& fileName, const QString& docType)
{
    QObjectList objects;
    // Read with a null parent, so each object must either get a row below or be deleted.
    loadObjectsFile(fileName, docType, factory_, nullptr, objects);
    // Loading counts as a change and adds to the rows already there; a caller that wants a fresh,
    // unmodified tree calls clear() first and setModified(false) afterwards.
    modified = true;
    for (QObject* object : objects) {
        if (classFilter_ && !object->inherits(classFilter_)) {
            delete object;
            continue;
        }
        addTopLevelItem(object);
    }
}

void ObjectTree::save(const QString& fileName, const QString& docType)
{
    const QObjectList objects = topLevelObjects();
    if (saveObjectsFile(fileName, docType, objects, classFilter_))
        return;
    // Saving has failed; a top-level object outside the class filter is the cause that can be
    // named, and the first one found goes into the message. Without one the message names only the
    // file.
    for (QObject* object : objects)
        if (classFilter_ && !object->inherits(classFilter_))
            throw HException(
                (QStringLiteral("Cannot save ") + fileName + QStringLiteral(".<p>The object ")
                    + objectPath(object) + QStringLiteral(" is not a ")
                    + QString::fromLatin1(classFilter_) + QLatin1Char('.'))
                    .toStdString());
    throw HException((QStringLiteral("Cannot save ") + fileName).toStdString());
}

// Saving and clearing leave the flag as it is, so resetting it is up to the caller.
void ObjectTree::setModified(bool on)
{
    modified = on;
}

void ObjectTree::setReadOnly(bool on)
{
    readOnly = on;
}

void ObjectTree::setOwnObjects(bool own)
{
    ownObjects = own;
}

void ObjectTree::setUniqueNames(bool unique)
{
    uniqueNames_ = unique;
}

void ObjectTree::clear()
{
    // The rows go first: the selection they take along lets the views that show an object
    // let go of it (its property set, say) while it is still whole.
    QList<QPointer<QObject>> owned;
    if (ownObjects)
        for (QObject* object : topLevelObjects())
            owned.append(object);
    // Once the rows are gone, rootObjectDestroyed() finds nothing to remove for the objects
    // deleted next.
    QTreeWidget::clear();
    for (const QPointer<QObject>& object : owned)
        delete object.data();
}

void ObjectTree::ensureObjectVisible(QObject* object)
{
    if (ObjectTreeItem* item = findItem(object))
        scrollToItem(item);
}

bool ObjectTree::canCut() const
{
    return selectedItem() && ownObjects && !readOnly;
}

bool ObjectTree::canCopy() const
{
    return selectedItem() != nullptr;
}

bool ObjectTree::canPaste() const
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    const QString type = QString::fromLatin1(objectDragMimeType);
    // A drag whose object could not be written still reports the format but carries no bytes, so
    // the data is tested as well.
    return data && data->hasFormat(type) && !data->data(type).isEmpty();
}

bool ObjectTree::canRename() const
{
    return true;
}

bool ObjectTree::canDelete() const
{
    return canCut();
}

void ObjectTree::cut()
{
    ObjectTreeItem* item = selectedItem();
    if (!item || !item->object())
        return;
    QObject* object = item->object();
    // The drag writes the XML text in its constructor, so the object can be deleted afterwards.
    auto* drag = new ObjectDrag(object, classFilter_);
    // Asked before the clipboard takes ownership of the drag. If nothing was written, the object
    // stays, as deleting it would lose it.
    const bool written = !drag->isEmpty();
    QApplication::clipboard()->setMimeData(drag);
    if (written)
        deleteObject(object);
}

void ObjectTree::copy()
{
    ObjectTreeItem* item = selectedItem();
    if (item && item->object())
        QApplication::clipboard()->setMimeData(new ObjectDrag(item->object(), classFilter_));
}

void ObjectTree::paste()
{
    // With no row selected the target is null, and insertObject() tries the top level.
    drop(selectedItem(), QApplication::clipboard()->mimeData());
}

void ObjectTree::rename()
{
    ObjectTreeItem* item = selectedItem();
    if (!item)
        return;
    // The editor opens only on an editable row. Taking the flag away again leaves rename() as the
    // way to start an edit, and the new text arrives in itemRenamed().
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    editItem(item, 0);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
}

void ObjectTree::del()
{
    ObjectTreeItem* item = selectedItem();
    if (!item || !item->object() || !ownObjects || readOnly)
        return;
    // The object may go while the question is open, so it is guarded and tested again after the
    // answer.
    const QPointer<QObject> object = item->object();
    VindleMessageBox box(QString::fromUtf8(productName()),
        QStringLiteral("Are you sure you want to delete ") + item->text(0) + QLatin1Char('?'),
        VindleMessageBox::Warning, VindleMessageBox::Yes | VindleMessageBox::Default,
        VindleMessageBox::No | VindleMessageBox::Escape, 0, nullptr, this);
    if (runModalDialog(&box) == VindleMessageBox::Yes && object)
        deleteObject(object.data());
}

// False is returned only when the target is the very object being dragged, and dropped() then
// ignores the event. Data of another format or an unreadable payload changes nothing but returns
// true.
bool ObjectTree::drop(ObjectTreeItem* target, const QMimeData* data)
{
    const QString type = QString::fromLatin1(objectDragMimeType);
    if (!data || !data->hasFormat(type))
        return true;
    if (target && target->object() && target->object() == ObjectDrag::draggedObject())
        return false;
    QObjectList objects;
    try {
        readObjectDragPayload(data->data(type), factory_, objects);
    } catch (const HException&) {
        // The reader throws before making any object, so there is nothing to delete.
        return true;
    }
    // The objects have no parent yet; one that finds no place would belong to nobody.
    for (QObject* object : objects)
        if (!insertObject(object, target))
            delete object;
    return true;
}

void ObjectTree::selected()
{
    ObjectTreeItem* item = selectedItem();
    emit selected(item ? item->object() : nullptr);
}

void ObjectTree::contextMenuRequested(QTreeWidgetItem* item, const QPoint& position, int)
{
    auto* objectItem = dynamic_cast<ObjectTreeItem*>(item);
    QObject* object = objectItem ? objectItem->object() : nullptr;
    {
        // The inner block destroys the menu before the signal goes out. A click beside the rows
        // can still open a menu, with a null object, but sends no signal.
        std::unique_ptr<VindlePopupMenu> menu = std::make_unique<VindlePopupMenu>(this);
        addContextMenuItems(menu.get(), object);
        menu->clearAccels();
        if (!menu->actions().isEmpty())
            menu->exec(position);
    }
    if (item)
        emit contextMenuRequested(object, position);
}

void ObjectTree::itemRenamed(QTreeWidgetItem* item, int column, const QString& text)
{
    auto* objectItem = dynamic_cast<ObjectTreeItem*>(item);
    QObject* object = objectItem ? objectItem->object() : nullptr;
    // Every change of a row's look reports itself too; only a new name is a rename.
    if (column != 0 || !object || text == object->objectName())
        return;
    object->setObjectName(text);
    modified = true;
    // Sent after the name is set, so a receiver that reads the property gets the new value.
    emit propertyValueChanged(object, nameProperty(object));
}

void ObjectTree::openStateChanged(QTreeWidgetItem* item)
{
    if (auto* objectItem = dynamic_cast<ObjectTreeItem*>(item))
        objectItem->refresh(false);
}

// Runs while the object is being destroyed, past the destructors of its own classes, so it is good
// only for comparing addresses.
void ObjectTree::rootObjectDestroyed(QObject* object)
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (auto* item = dynamic_cast<ObjectTreeItem*>(topLevelItem(i));
            item && item->shows(object)) {
            // Deleting the row shifts the indexes of those after it, so the loop ends here.
            delete item;
            return;
        }
}

// Adds nothing, and contextMenuRequested() does not open a menu without actions.
void ObjectTree::addContextMenuItems(QMenu*, QObject*) { }

void ObjectTree::startDrag(Qt::DropActions)
{
    ObjectDrag* data = dragObject();
    if (!data)
        return;
    auto* drag = new QDrag(this);
    // The QDrag takes ownership of the data.
    drag->setMimeData(data);
    // Copying is the only action offered, so a drag within the tree leaves the original in place
    // and the drop makes a new object.
    drag->exec(Qt::CopyAction);
}

ObjectTreeItem* ObjectTree::dropTarget(const QPoint& position, const QMimeData* data) const
{
    auto* item = dynamic_cast<ObjectTreeItem*>(itemAt(position));
    if (!item || !(item->flags() & Qt::ItemIsDropEnabled) || !data
        || !data->hasFormat(QString::fromLatin1(objectDragMimeType)))
        return nullptr;
    return item;
}

void ObjectTree::dragEnterEvent(QDragEnterEvent* event)
{
    // Accepted anywhere over the tree if the format fits, since a refused enter would bring no
    // move events; dragMoveEvent() then judges each position.
    if (event->mimeData() && event->mimeData()->hasFormat(QString::fromLatin1(objectDragMimeType)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ObjectTree::dragMoveEvent(QDragMoveEvent* event)
{
    if (dropTarget(event->position().toPoint(), event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ObjectTree::dropEvent(QDropEvent* event)
{
    // The target is looked up again at the point of release, so a drop beside a folder row is
    // ignored and does not fall back to the selected row.
    if (ObjectTreeItem* item = dropTarget(event->position().toPoint(), event->mimeData()))
        item->dropped(event);
    else
        event->ignore();
}
