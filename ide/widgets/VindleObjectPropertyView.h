#pragma once

#include "ide/widgets/ObjectTree.h"

#include <QHash>
#include <QMetaProperty>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class PropertyValue;
class QMetaObject;
class VindleObjectPropertyValueList;

// An object tree whose selected object's Qt properties are edited in the Properties
// window, as one property set under the view's set name; edits there come back as
// propertyValueChanged. The object's name is never listed: renaming the row changes it.
class VindleObjectPropertyView : public ObjectTree {
    Q_OBJECT

public:
    VindleObjectPropertyView(const QString& propertySetName, ObjectFactory factory,
        const char* classFilter, QWidget* parent = nullptr, const char* name = nullptr);
    ~VindleObjectPropertyView() override;

    const QStringList& hiddenProperties() const { return hidden; }
    // The list last handed to the Properties window while the window keeps it; null
    // otherwise.
    VindleObjectPropertyValueList* currentList() const;
    const QString& propertySetName() const { return setName; }
    // The object whose properties are shown; null for none.
    QObject* propertyObject() const { return shown.data(); }

    bool deleteObject(QObject* object) override;

public slots:
    void refresh() override;
    virtual void redrawProperties(QObject* object);
    // Hides the property from the next list made.
    void filterProperty(const QString& name);
    // Hands the object's properties to the Properties window, or takes the set away for
    // null.
    void selected(QObject* object);
    void valueChanged(PropertyValue* value);
    void addContextMenuItems(QMenu* menu, QObject* object) override;
    void properties();

private:
    // Hears the edits of the Properties window there is now, once: start-up may make the
    // window after the view.
    void listenToEdits();
    void collectProperties(
        const QMetaObject* meta, QObject* object, VindleObjectPropertyValueList* list);

    struct ListHolder;
    std::unique_ptr<ListHolder> holder;
    QStringList hidden;
    QString setName;
    QPointer<QObject> shown;
    // The Properties window whose edits the view hears, while it lives.
    QPointer<QWidget> heard;
    // The property each value of the current list edits.
    QHash<const PropertyValue*, QMetaProperty> bindings;
};
