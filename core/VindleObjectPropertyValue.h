#pragma once

#include "core/PropertyValue.h"

#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class VindleObjectPropertyValueList;

// What a value list knows of the property view that made it: the view's pointer to its
// current list, which a list clears when it is destroyed while still current.
class ObjectPropertyListHolder {
public:
    VindleObjectPropertyValueList* currentList = nullptr;

protected:
    ~ObjectPropertyListHolder() = default;
};

// A property value that stands for one Qt property of one object: reading and storing the
// text go through the object's property. Destroying the value leaves the object alone.
class VindleObjectPropertyValue : public PropertyValue {
public:
    // Describes the property with a definition of its own, typed after the property's
    // current value. Flags 1 makes a text property a file name.
    VindleObjectPropertyValue(QObject* object, const QMetaProperty& property, const QString& group,
        const QString& shortName, const QString& description, bool readOnly, int flags);
    // Binds a definition the caller keeps to the object's property of the same name.
    VindleObjectPropertyValue(QObject* object, PropertyClass* definition);
    ~VindleObjectPropertyValue() override;

    void setStringValue(const QString& text) override;
    QString stringValue() const override;

    QObject* object() const { return object_; }
    const QMetaProperty& metaProperty() const { return metaProperty_; }

private:
    QPointer<QObject> object_;
    QMetaProperty metaProperty_;
    // Until construction ends, storing a text (the definition's default) does not reach the
    // object.
    bool ready = false;
    std::unique_ptr<PropertyClass> ownDefinition;
};

// The transient list of object property values that a property view hands to the
// Properties window.
class VindleObjectPropertyValueList : public PropertyValueList {
public:
    explicit VindleObjectPropertyValueList(ObjectPropertyListHolder* view);
    ~VindleObjectPropertyValueList();

    ObjectPropertyListHolder* view() const { return view_; }

private:
    ObjectPropertyListHolder* view_;
};
