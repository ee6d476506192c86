#include "core/ProjectPropertyValue.h"

#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"

ProjectPropertyValue::ProjectPropertyValue(
    PropertyClass* definition, const QString& configName, ProjectElement* node)
    : PropertyValue(definition)
    , node_(node)
    , configName_(configName)
{
    setAutoDelete(true);
}

bool ProjectPropertyValue::isReadOnly() const
{
    if (PropertyValue::isReadOnly())
        return true;
    return !propertyClass()->isConfigurable() && configName_ != ProjectSystem::commonName();
}

bool ProjectPropertyValue::isInherited() const
{
    const ProjectElement* c = node_->configuration(configName_);
    return !c || !c->hasProperty(propertyClass()->name());
}

void ProjectPropertyValue::setStringValue(const QString& text)
{
    ProjectSystem::setProjectProperty(node_, propertyClass(), configName_, text);
}

QString ProjectPropertyValue::stringValue() const
{
    if (propertyClass()->type() != PropertyClass::StringList)
        return ProjectSystem::lookupProperty(node_, propertyClass(), configName_);
    const ProjectElement* c = node_->configuration(configName_);
    return c ? c->property(propertyClass()->name()) : QString();
}
