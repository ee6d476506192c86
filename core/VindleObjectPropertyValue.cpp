/*
 * Presents a Qt property of an object as editable text, converting in both directions through the
 * property system. The constructors settle the definition and the QMetaProperty; stringValue and
 * setStringValue then read the live value at each call and choose the conversion from it, so no
 * text is cached here. The list class ties a set of such values to the view that made it.
 */
#include "core/VindleObjectPropertyValue.h"

#include "core/EscapedList.h"

#include <QMetaEnum>
#include <QMetaObject>
#include <QStringList>
#include <QVariant>

namespace {

// Keys are shown with spaces, Read_Only as Read Only, and setStringValue turns the spaces back
// into underscores. A value without a key yields an empty text.
QString enumText(const char* key)
{
    return QString::fromLatin1(key).replace(QLatin1Char('_'), QLatin1Char(' '));
}

bool isInteger(const QVariant& v)
{
    return v.typeId() == QMetaType::Int || v.typeId() == QMetaType::UInt;
}

} // namespace

VindleObjectPropertyValue::VindleObjectPropertyValue(QObject* object, const QMetaProperty& property,
    const QString& group, const QString& shortName, const QString& description, bool readOnly,
    int flags)
    : object_(object)
    , metaProperty_(property)
{
    const QString name = QString::fromLatin1(property.name());
    // Invalid with a null object, so a property that is not an enumeration is then described as
    // text.
    const QVariant current = object ? object->property(property.name()) : QVariant();
    // An empty but not null default: a null one would make a Boolean default to "No".
    const QString noDefault = QStringLiteral("");

    if (property.isEnumType()) {
        const QMetaEnum enumerator = property.enumerator();
        QStringList keys;
        for (int i = 0; i < enumerator.keyCount(); ++i)
            keys.append(enumText(enumerator.key(i)));
        ownDefinition = std::make_unique<PropertyClass>(
            name, PropertyClass::Enumeration, keys, group, shortName, description, noDefault);
    } else {
        // The flag matters for text alone: the value types tested below override it.
        PropertyClass::Type type = flags == 1 ? PropertyClass::FileName : PropertyClass::String;
        if (current.typeId() == QMetaType::QStringList)
            type = PropertyClass::StringList;
        else if (isInteger(current))
            type = PropertyClass::Integer;
        else if (current.typeId() == QMetaType::Bool)
            type = PropertyClass::Boolean;
        ownDefinition
            = std::make_unique<PropertyClass>(name, type, group, shortName, description, noDefault);
    }
    setPropertyClass(ownDefinition.get());
    setReadOnly(readOnly || !property.isWritable());
    ready = true;
}

VindleObjectPropertyValue::VindleObjectPropertyValue(QObject* object, PropertyClass* definition)
    : object_(object)
{
    setPropertyClass(definition);
    if (object && definition) {
        const QMetaObject* meta = object->metaObject();
        const int index = meta->indexOfProperty(definition->name().toLatin1().constData());
        // Without a match metaProperty_ stays invalid: the value is then read-only, reads as empty
        // and ignores stored text.
        if (index >= 0)
            metaProperty_ = meta->property(index);
    }
    setReadOnly(!metaProperty_.isWritable());
    ready = true;
}

VindleObjectPropertyValue::~VindleObjectPropertyValue() = default;

QString VindleObjectPropertyValue::stringValue() const
{
    // object_ is a QPointer and turns null when the object is destroyed, so a value may outlive
    // its object.
    if (!object_ || !metaProperty_.isValid())
        return QString();
    const QVariant current = object_->property(metaProperty_.name());
    if (metaProperty_.isEnumType())
        return enumText(metaProperty_.enumerator().valueToKey(current.toInt()));
    if (current.typeId() == QMetaType::QStringList)
        return joinEscapedList(current.toStringList());
    if (current.typeId() == QMetaType::Bool)
        return current.toInt() != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
    return current.toString();
}

void VindleObjectPropertyValue::setStringValue(const QString& text)
{
    // Without a property of that name, QObject::setProperty would add a dynamic one.
    if (!ready || !object_ || !metaProperty_.isValid())
        return;
    const QVariant current = object_->property(metaProperty_.name());
    QVariant next;
    if (metaProperty_.isEnumType()) {
        QString key = text;
        key.replace(QLatin1Char(' '), QLatin1Char('_'));
        next = metaProperty_.enumerator().keyToValue(key.toLatin1().constData());
    } else if (current.typeId() == QMetaType::QStringList) {
        next = splitEscapedList(text);
    } else if (current.typeId() == QMetaType::Int) {
        // Text that is not a decimal number is stored as 0.
        next = text.toInt(nullptr, 10);
    } else if (current.typeId() == QMetaType::UInt) {
        next = text.toUInt(nullptr, 10);
    } else if (current.typeId() == QMetaType::Bool) {
        // Anything but the exact word Yes is stored as false.
        next = text == QLatin1String("Yes");
    } else {
        next = text;
    }
    object_->setProperty(metaProperty_.name(), next);
}

// Does not enter itself in view->currentList; that is left to the code that makes the list. A null
// view is accepted, but any other must outlive the list, whose destructor reads it.
VindleObjectPropertyValueList::VindleObjectPropertyValueList(ObjectPropertyListHolder* view)
    : PropertyValueList(true)
    , view_(view)
{
}

VindleObjectPropertyValueList::~VindleObjectPropertyValueList()
{
    // A view that has moved on to a newer list keeps it.
    if (view_ && view_->currentList == this)
        view_->currentList = nullptr;
}
