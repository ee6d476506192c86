#include "core/PropertyGroup.h"

#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"

namespace {

const QString nameKey = QStringLiteral("name");
const QString groupEntryTag = QStringLiteral("groupEntry");
const QString propertyTag = QStringLiteral("property");

} // namespace

QStringList childElementNames(const QDomElement& element, const QString& tag)
{
    QStringList names;
    for (QDomElement c = element.firstChildElement(tag); !c.isNull(); c = c.nextSiblingElement(tag))
        names.append(c.attribute(nameKey));
    return names;
}

QString childElementValue(
    const QDomElement& element, const QString& tag, const QString& name, QString& configuration)
{
    for (QDomElement c = element.firstChildElement(tag); !c.isNull();
         c = c.nextSiblingElement(tag)) {
        if (c.attribute(nameKey) != name)
            continue;
        if (c.hasAttribute(QStringLiteral("configuration")))
            configuration = c.attribute(QStringLiteral("configuration"));
        return c.attribute(QStringLiteral("value"));
    }
    return QString();
}

QStringList groupEntryNames(const QDomElement& group)
{
    return childElementNames(group, groupEntryTag);
}

QDomElement findGroupEntry(const QDomElement& group, const QString& entryName)
{
    for (QDomElement c = group.firstChildElement(groupEntryTag); !c.isNull();
         c = c.nextSiblingElement(groupEntryTag)) {
        if (c.attribute(nameKey) == entryName)
            return c;
    }
    return QDomElement();
}

QStringList entryPropertyNames(const QDomElement& entry)
{
    return childElementNames(entry, propertyTag);
}

QString groupEntryPropertyValue(
    const QDomElement& entry, const QString& propertyName, QString& configuration)
{
    return childElementValue(entry, propertyTag, propertyName, configuration);
}

PropertyGroupClass::PropertyGroupClass(const QDomElement& groupElement)
    : PropertyClass(groupElement.attribute(nameKey), PropertyClass::Enumeration,
        groupEntryNames(groupElement), groupElement.attribute(QStringLiteral("group")),
        groupElement.attribute(QStringLiteral("short")),
        groupElement.attribute(QStringLiteral("long")),
        groupElement.attribute(QStringLiteral("default")))
    , element_(groupElement)
{
}

PropertyValueGroupValue::PropertyValueGroupValue(
    PropertyGroupClass* definition, const QString& configName, ProjectElement* node)
    : ProjectPropertyValue(definition, configName, node)
{
}

PropertyGroupClass* PropertyValueGroupValue::groupClass() const
{
    return static_cast<PropertyGroupClass*>(propertyClass());
}

void PropertyValueGroupValue::setStringValue(const QString& text)
{
    applyEntry(text);
}

void PropertyValueGroupValue::applyEntry(const QString& entryName)
{
    const QDomElement& group = groupClass()->element();
    QDomElement entry = findGroupEntry(group, entryName);
    QString chosen = entryName;
    if (entry.isNull()) {
        chosen = group.attribute(QStringLiteral("default"));
        entry = findGroupEntry(group, chosen);
    }
    ProjectSystem::setProjectProperty(node(), groupClass(), configurationName(), chosen);
    for (const QString& name : entryPropertyNames(entry)) {
        QString configuration = configurationName();
        const QString value = groupEntryPropertyValue(entry, name, configuration);
        ProjectSystem::setElementProperty(node(), name, configuration, value);
    }
}

void PropertyValueGroupValue::useInheritedValue()
{
    ProjectSystem::removeElementProperty(node(), groupClass(), configurationName());
    const QDomElement& group = groupClass()->element();
    const QDomElement defaultEntry
        = findGroupEntry(group, group.attribute(QStringLiteral("default")));
    for (const QString& name : entryPropertyNames(defaultEntry))
        node()->removeConfigurationProperty(name, configurationName());
}
