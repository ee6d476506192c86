/*
 * Shows the selected object's properties as one named set in the properties window and reports
 * edits made there as signals of this view. Selecting an object walks its meta-objects into a new
 * value list, and bindings remembers which property each value edits, so that valueChanged can
 * name it later. The holder's current list, bindings and the shown object describe the same
 * selection and are replaced together in selected. The window is looked up at each use and may be
 * absent. The context menu offers the editing commands and opens that same set.
 */
#include "ide/widgets/VindleObjectPropertyView.h"

#include "core/ObjectTreeObject.h"
#include "core/VindleObjectPropertyValue.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/widgets/PropertiesWindowInterface.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QIcon>
#include <QMenu>
#include <QWidgetAction>

// Completes the nested type that the view owns through a pointer. Each list is given the holder,
// whose currentList tells whether a list is on show.
struct VindleObjectPropertyView::ListHolder : ObjectPropertyListHolder { };

namespace {

// A missing image gives an empty icon, so the menu entry still appears with its text alone.
QIcon iconOf(const QPixmap* image)
{
    return image ? QIcon(*image) : QIcon();
}

} // namespace

VindleObjectPropertyView::VindleObjectPropertyView(const QString& propertySetName,
    ObjectFactory factory, const char* classFilter, QWidget* parent, const char* name)
    : ObjectTree(factory, classFilter, parent, name)
    , holder(std::make_unique<ListHolder>())
    // The object's name belongs to its row in the tree; "name" as the property is called
    // where objects had no other.
    , hidden { QStringLiteral("objectName"), QStringLiteral("name") }
    , setName(propertySetName)
{
    // The base's signal and this class's slot share the name selected, so the overloads have to be
    // picked explicitly.
    connect(this, qOverload<QObject*>(&ObjectTree::selected), this,
        qOverload<QObject*>(&VindleObjectPropertyView::selected));
    listenToEdits();
}

// Called at construction and again on each selection, because the window may not exist at first.
// heard keeps the widget already connected to: a second connection to it would report every edit
// twice, while a window with another widget gets its own.
void VindleObjectPropertyView::listenToEdits()
{
    PropertiesWindowInterface* window = propertiesWindow();
    if (!window || (heard && heard == window->widget()))
        return;
    heard = window->widget();
    window->connectValueChanged(this, [this](PropertyValue* value) { valueChanged(value); });
}

VindleObjectPropertyView::~VindleObjectPropertyView()
{
    // The window would otherwise keep a list that tells a dead view it is gone.
    selected(nullptr);
}

VindleObjectPropertyValueList* VindleObjectPropertyView::currentList() const
{
    return holder->currentList;
}

bool VindleObjectPropertyView::deleteObject(QObject* object)
{
    // The list's values are bound to the object, so the set is taken down before the object is
    // deleted.
    if (object && object == shown)
        selected(nullptr);
    return ObjectTree::deleteObject(object);
}

void VindleObjectPropertyView::refresh()
{
    ObjectTree::refresh();
    // Rebuilds the set only if one is on show. With no current object left this removes it.
    if (holder->currentList)
        selected(currentObject());
}

void VindleObjectPropertyView::redrawProperties(QObject* object)
{
    PropertiesWindowInterface* window = propertiesWindow();
    if (window && object && object == shown && holder->currentList)
        window->redrawPropertyListProperties(holder->currentList);
}

// Applies from the next selection on; a list already built keeps its rows. The name is compared
// exactly and counts for every class of the object.
void VindleObjectPropertyView::filterProperty(const QString& name)
{
    hidden.append(name);
}

// Replaces the set of the previous object with that of the new one, or removes it for null.
// Selecting the same object again builds a fresh list, which refresh uses.
void VindleObjectPropertyView::selected(QObject* object)
{
    PropertiesWindowInterface* window = propertiesWindow();
    // Undoes the propertiesChanged connection made below for the previous object, which would
    // otherwise go on redrawing the window. It can be found this way because the window's widget
    // is its context.
    if (shown && window)
        QObject::disconnect(shown.data(), nullptr, window->widget(), nullptr);
    if (object) {
        if (window) {
            listenToEdits();
            if (auto* treeObject = qobject_cast<ObjectTreeObject*>(object))
                connect(treeObject, &ObjectTreeObject::propertiesChanged, window->widget(),
                    [window] { window->redrawProperties(); });
            auto* list = new VindleObjectPropertyValueList(holder.get());
            // The keys are values of the old list, so they are dropped before collectProperties
            // enters the new ones.
            bindings.clear();
            collectProperties(object->metaObject(), object, list);
            // Replacing the set deletes the previous list, which forgets itself first.
            window->addPropertySet(
                setName, this, object->objectName() + QStringLiteral(" Properties"), list, true);
            // Set after the call above, when the previous list is already gone and its forgetting
            // can no longer affect the new entry.
            holder->currentList = list;
        }
    } else if (window) {
        window->removePropertySet(setName);
    }
    // Bindings are of use only while their list exists, so they go when no list is left.
    if (!holder->currentList)
        bindings.clear();
    // Comes last because the disconnect at the top still needs the previous object.
    shown = object;
}

// Recurses into the base class first, so inherited properties lead the list. Starting at
// propertyOffset leaves those to the base's own call: with an offset of 1 and a count of 4, this
// level handles 1 to 3 and QObject's handles 0.
void VindleObjectPropertyView::collectProperties(
    const QMetaObject* meta, QObject* object, VindleObjectPropertyValueList* list)
{
    if (meta->superClass())
        collectProperties(meta->superClass(), object, list);
    auto* treeObject = qobject_cast<ObjectTreeObject*>(object);
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QString propertyName = QString::fromLatin1(property.name());
        if (hidden.contains(propertyName))
            continue;
        ObjectPropertyInfo info;
        info.group = object->objectName() + QStringLiteral(" Properties");
        info.shortName = propertyName;
        if (treeObject) {
            if (!treeObject->showsProperty(property))
                continue;
            // A value supplied by the object is used as it is: it gets no info, no read-only state
            // and no deletion setting from here.
            if (PropertyValue* own = treeObject->propertyValue(property)) {
                list->append(own);
                bindings.insert(own, property);
                continue;
            }
            treeObject->propertyInfo(property, info);
            // An empty short name is the object's way to leave the property out.
            if (info.shortName.isEmpty())
                continue;
        }
        auto* value = new VindleObjectPropertyValue(object, property, info.group, info.shortName,
            info.description, isReadOnly(), info.flags);
        // Set only on values made here.
        value->setAutoDelete(true);
        list->append(value);
        bindings.insert(value, property);
    }
}

// The window reports edits of all its sets, so values outside this view's list are ignored. The
// modified state is set before the signal, and receivers already see it.
void VindleObjectPropertyView::valueChanged(PropertyValue* value)
{
    if (!holder->currentList || !holder->currentList->contains(value) || !shown)
        return;
    setModified(true);
    emit propertyValueChanged(shown.data(), bindings.value(value));
}

// Appends the editing commands to what the menu already holds, then lets the base add its own
// items at the end. The enabled states are taken once, while the menu is built, so it has to be
// filled anew for each opening.
void VindleObjectPropertyView::addContextMenuItems(QMenu* menu, QObject* object)
{
    if (!menu->actions().isEmpty())
        menu->addSeparator();
    struct Entry {
        const char* text;
        const QPixmap* image;
        void (VindleObjectPropertyView::*slot)();
        bool enabled;
    };
    const Entry entries[] = {
        { "Cu&t", editCutIcon(), &VindleObjectPropertyView::cut, canCut() },
        { "&Copy", editCopyIcon(), &VindleObjectPropertyView::copy, canCopy() },
        { "&Paste", editPasteIcon(), &VindleObjectPropertyView::paste, canPaste() },
        { "De&lete", editDeleteIcon(), &VindleObjectPropertyView::del, canDelete() },
        // Renaming and the properties act on the selected object: with none they offer
        // nothing.
        { "Rena&me", editRenameIcon(), &VindleObjectPropertyView::rename,
            canRename() && !selectedItems().isEmpty() },
    };
    for (const Entry& entry : entries) {
        QAction* action = menu->addAction(iconOf(entry.image), QString::fromUtf8(entry.text));
        connect(action, &QAction::triggered, this, entry.slot);
        action->setEnabled(entry.enabled);
    }
    auto* separator = new QWidgetAction(menu);
    // The action takes ownership of the widget, and the menu owns the action, so both go with the
    // menu.
    separator->setDefaultWidget(new VindleMenuSeparator(menu, Qt::Horizontal));
    menu->addAction(separator);
    QAction* properties
        = menu->addAction(iconOf(editPropertiesIcon()), QStringLiteral("Pr&operties"));
    connect(properties, &QAction::triggered, this, &VindleObjectPropertyView::properties);
    properties->setEnabled(!selectedItems().isEmpty());
    ObjectTree::addContextMenuItems(menu, object);
}

// Brings this view's set to the front, then moves the focus there if a host exists; without one
// the set is still shown.
void VindleObjectPropertyView::properties()
{
    PropertiesWindowInterface* window = propertiesWindow();
    if (!window)
        return;
    window->showPropertySet(setName);
    if (VindleHost* host = vindleHost())
        host->focusWindow(window->widget());
}
