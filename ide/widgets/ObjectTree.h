#pragma once

#include "ide/widgets/ObjectDrag.h"
#include "ide/widgets/VindleListView.h"

#include <QList>
#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QString>

class ObjectTree;
class QDropEvent;
class QMenu;
class QMimeData;

// The row of one object: its name, its type and, for the objects of the object tree, their
// icon and bold look. It watches its object for children coming and going. The object is
// never owned.
class ObjectTreeItem : public QObject, public VindleListViewItem {
public:
    ObjectTreeItem(ObjectTree* tree, QObject* object);
    ObjectTreeItem(ObjectTreeItem* parent, QObject* object);
    ~ObjectTreeItem() override;

    // The parent row, not a parent object: the item as a QObject has none.
    using VindleListViewItem::parent;

    // Null once the object is gone.
    QObject* object() const { return guard.data(); }
    // Whether the row shows this object, alive or being destroyed.
    bool shows(const QObject* object) const { return key == object; }
    ObjectTree* objectTree() const;

    void refresh(bool recursive);
    // The row of the object below this one, depth first; null when there is none.
    ObjectTreeItem* findChildItem(const QObject* object) const;
    void dropped(QDropEvent* event);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void openChanged() override;

private:
    void setUp();

    const QObject* key;
    QPointer<QObject> guard;
};

// A forest of QObjects as a tree of rows with the columns "Name" and "Type", whose objects
// the user cuts, copies, pastes, renames, deletes and drags. Objects travel as objects
// documents under objectDragMimeType; a whole tree is saved to and loaded from an objects
// file. The rows follow the objects: a child given to a shown object gets a row, a child
// removed loses it, and a destroyed top-level object takes its row along.
//
// Everything dropped or pasted may come from another program: it is read by the core's
// objects reader, only the factory makes objects, only declared properties are set, and
// nothing read is connected or loaded.
class ObjectTree : public VindleListView {
    Q_OBJECT

public:
    // With a class filter, only objects that inherit it are shown, dragged, copied or
    // saved.
    ObjectTree(ObjectFactory factory, const char* classFilter, QWidget* parent = nullptr,
        const char* name = nullptr);
    ~ObjectTree() override;

    ObjectFactory factory() const { return factory_; }
    const char* classFilter() const { return classFilter_; }
    bool isModified() const { return modified; }
    bool isReadOnly() const { return readOnly; }
    bool ownsObjects() const { return ownObjects; }
    bool uniqueNames() const { return uniqueNames_; }

    QObject* currentObject() const;
    QObjectList topLevelObjects() const;
    // Places the object under the target's object or its nearest ancestor that accepts it,
    // else at top level; without a target, the selected row counts. False when nothing
    // takes it: the object is then still the caller's.
    bool insertObject(QObject* object, ObjectTreeItem* target);
    // Adds the object's row under parentItem (at top level without one) unless depth is 0
    // or the filter hides the object. A new row adds the rows of the object's present
    // children itself; later children get theirs as they arrive.
    void addObjectItems(ObjectTreeItem* parentItem, QObject* object, int depth);
    ObjectTreeItem* findItem(const QObject* object) const;
    // "/" and the name of each object from the top of the hierarchy down; empty for null.
    static QString objectPath(const QObject* object);
    // The first top-level row's object named by the first component, then direct children
    // by name; null when the path does not begin with "/" or a component names nothing.
    QObject* findObjectByPath(const QString& path) const;

    // Deletes the object (its row goes with it) and marks the tree modified.
    virtual bool deleteObject(QObject* object);
    // Folders take children, and the top level takes anything.
    virtual bool acceptsChild(QObject* child, QObject* parent) const;
    // A drag of the selected row's object; null without a selected row.
    virtual ObjectDrag* dragObject();

    // Rows of objects given to a shown object are made once the event loop runs, when the
    // object is fully made; this makes them now.
    void addPendingItems();
    void childAdded(ObjectTreeItem* item, QObject* child);

public slots:
    virtual void refresh();
    // Throws the reader's HException for a file that cannot be read, is not well-formed or
    // is not of docType; the tree stays as it was.
    void load(const QString& fileName, const QString& docType);
    // Throws HException when the file cannot be written or an object is outside the class
    // filter; nothing is written then.
    void save(const QString& fileName, const QString& docType);
    void setModified(bool modified);
    void setReadOnly(bool readOnly);
    void setOwnObjects(bool own);
    void setUniqueNames(bool unique);
    // Deletes the top-level objects when the tree owns them, then every row.
    void clear();
    void ensureObjectVisible(QObject* object);
    bool canCut() const;
    bool canCopy() const;
    bool canPaste() const;
    bool canRename() const;
    bool canDelete() const;
    // The object goes to the clipboard and is deleted, unless it could not be written.
    void cut();
    void copy();
    void paste();
    void rename();
    void del();
    // Inserts the objects of the data's objects document at the target. False only when the
    // target is the object being dragged or cut; data of another type, or that cannot be
    // read, drops nothing.
    bool drop(ObjectTreeItem* target, const QMimeData* data);
    void selected();
    void contextMenuRequested(QTreeWidgetItem* item, const QPoint& position, int column);
    void itemRenamed(QTreeWidgetItem* item, int column, const QString& text);
    void openStateChanged(QTreeWidgetItem* item);
    void rootObjectDestroyed(QObject* object);
    virtual void addContextMenuItems(QMenu* menu, QObject* object);

signals:
    void selected(QObject* object);
    void contextMenuRequested(QObject* object, const QPoint& position);
    void propertyValueChanged(QObject* object, const QMetaProperty& property);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    ObjectTreeItem* selectedItem() const;
    ObjectTreeItem* dropTarget(const QPoint& position, const QMimeData* data) const;
    void addTopLevelItem(QObject* object);

    struct Pending {
        QPointer<ObjectTreeItem> item;
        QPointer<QObject> child;
    };

    ObjectFactory factory_;
    const char* classFilter_;
    bool modified = false;
    bool readOnly = false;
    bool ownObjects = true;
    bool uniqueNames_ = false;
    QList<Pending> pending;
};
