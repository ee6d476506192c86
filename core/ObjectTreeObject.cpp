#include "core/ObjectTreeObject.h"

#include "core/StandardImages.h"

#include <QMetaProperty>

ObjectTreeObject::ObjectTreeObject(QObject* parent, const char* name)
    : QObject(parent)
    , typeName_(name)
{
    setObjectName(QString::fromUtf8(name));
}

ObjectTreeObject::~ObjectTreeObject() = default;

const QPixmap* ObjectTreeObject::pixmap(bool) const
{
    return nullptr;
}

bool ObjectTreeObject::isBold() const
{
    return false;
}

void ObjectTreeObject::propertyInfo(const QMetaProperty& property, ObjectPropertyInfo& info) const
{
    const auto found = propertyInfos_.constFind(QString::fromLatin1(property.name()));
    if (found == propertyInfos_.constEnd())
        return;
    if (!found->group.isEmpty())
        info.group = found->group;
    info.shortName = found->shortName;
    info.description = found->description;
    info.value = found->value;
    info.flags = found->flags;
}

bool ObjectTreeObject::showsProperty(const QMetaProperty&) const
{
    return true;
}

PropertyValue* ObjectTreeObject::propertyValue(const QMetaProperty&)
{
    return nullptr;
}

void ObjectTreeObject::setPropertyInfo(const QString& propertyName, const ObjectPropertyInfo& info)
{
    propertyInfos_.insert(propertyName, info);
}

ObjectTreeFolder::ObjectTreeFolder(QObject* parent, const char* name)
    : ObjectTreeObject(parent, name)
{
}

const QPixmap* ObjectTreeFolder::pixmap(bool open) const
{
    return standardImage(open ? StandardImage::OpenFolder : StandardImage::ClosedFolder);
}
