#pragma once

#include "core/PropertyValue.h"

class ProjectElement;

// One property of one solution-tree node in one configuration, as a property editor sees
// it. Reading gives the effective value (with inheritance and default), except that a
// string list shows only the node's own items in that configuration; writing always
// creates an own value in that configuration. Owned by the list that receives it.
class ProjectPropertyValue : public PropertyValue {
public:
    ProjectPropertyValue(
        PropertyClass* definition, const QString& configName, ProjectElement* node);

    // Non-configurable properties are edited only in "Common".
    bool isReadOnly() const override;
    // True unless the node holds its own value in this configuration.
    bool isInherited() const override;
    void setStringValue(const QString& text) override;
    QString stringValue() const override;

    ProjectElement* node() const { return node_; }
    const QString& configurationName() const { return configName_; }

private:
    ProjectElement* node_;
    QString configName_;
};
