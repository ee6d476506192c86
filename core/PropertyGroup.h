#pragma once

#include "core/ProjectPropertyValue.h"
#include "core/PropertyClass.h"

#include <QDomElement>
#include <QString>
#include <QStringList>

class ProjectElement;

// The definition of one group of a property-group file: an enumeration whose choices are
// the group's entries, keyed by the group's name.
class PropertyGroupClass : public PropertyClass {
public:
    // Made from a "group" element: name, group, short, long and default attributes.
    explicit PropertyGroupClass(const QDomElement& groupElement);

    // The group's element, sharing the document that the registry keeps.
    const QDomElement& element() const { return element_; }

private:
    QDomElement element_;
};

// The choice of one group for one project node in one configuration. Storing a text
// chooses that entry: the choice and the entry's property values are written to the node.
class PropertyValueGroupValue : public ProjectPropertyValue {
public:
    PropertyValueGroupValue(
        PropertyGroupClass* definition, const QString& configName, ProjectElement* node);

    void setStringValue(const QString& text) override;

    // Stores the entry's name as the node's own choice and sets the entry's properties;
    // a name the group lacks chooses the group's default entry.
    void applyEntry(const QString& entryName);
    // Removes the choice and the values that the default entry lists.
    void useInheritedValue();

    PropertyGroupClass* groupClass() const;
};

// The "name" attributes of the child elements with that tag, in document order.
QStringList childElementNames(const QDomElement& element, const QString& tag);
// The "value" of the first child with that tag and "name"; a "configuration" attribute
// on it replaces configuration. A null text when there is no such child.
QString childElementValue(
    const QDomElement& element, const QString& tag, const QString& name, QString& configuration);
QStringList groupEntryNames(const QDomElement& group);
QDomElement findGroupEntry(const QDomElement& group, const QString& entryName);
QStringList entryPropertyNames(const QDomElement& entry);
QString groupEntryPropertyValue(
    const QDomElement& entry, const QString& propertyName, QString& configuration);
