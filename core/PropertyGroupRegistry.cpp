#include "core/PropertyGroupRegistry.h"

#include "core/XmlPP.h"

#include <QDomDocument>

PropertyGroupRegistry* thePropertyGroupRegistry = nullptr;

struct PropertyGroupRegistry::LoadedFile {
    std::unique_ptr<XmlPP> document;
    std::map<QString, std::unique_ptr<PropertyGroupClass>> definitions;
};

PropertyGroupRegistry::PropertyGroupRegistry() = default;
PropertyGroupRegistry::~PropertyGroupRegistry() = default;

void PropertyGroupRegistry::selectFile(const QString& path)
{
    current_ = nullptr;
    if (path == QLatin1String("None"))
        return;
    const auto cached = files_.find(path);
    if (cached != files_.end()) {
        current_ = cached->second.get();
        return;
    }
    auto loaded = std::make_unique<LoadedFile>();
    loaded->document = std::make_unique<XmlPP>();
    if (!loaded->document->load(path, QString(), false))
        return;
    // Only the first node counts as the top element: a file that starts with anything
    // else defines no groups.
    const QDomElement top = loaded->document->document().firstChild().toElement();
    const QString groupTag = QStringLiteral("group");
    for (QDomElement g = top.firstChildElement(groupTag); !g.isNull();
         g = g.nextSiblingElement(groupTag))
        loaded->definitions[g.attribute(QStringLiteral("name"))]
            = std::make_unique<PropertyGroupClass>(g);
    current_ = loaded.get();
    files_.emplace(path, std::move(loaded));
}

QDomElement PropertyGroupRegistry::topElement() const
{
    if (!current_)
        return QDomElement();
    return current_->document->document().firstChild().toElement();
}

QStringList PropertyGroupRegistry::groupNames() const
{
    return childElementNames(topElement(), QStringLiteral("group"));
}

QDomElement PropertyGroupRegistry::groupElement(const QString& name) const
{
    const QString groupTag = QStringLiteral("group");
    const QDomElement top = topElement();
    for (QDomElement g = top.firstChildElement(groupTag); !g.isNull();
         g = g.nextSiblingElement(groupTag)) {
        if (g.attribute(QStringLiteral("name")) == name)
            return g;
    }
    return QDomElement();
}

PropertyGroupClass* PropertyGroupRegistry::findGroupClass(const QString& name) const
{
    if (!current_)
        return nullptr;
    const auto it = current_->definitions.find(name);
    return it == current_->definitions.end() ? nullptr : it->second.get();
}

PropertyValueGroupValue* PropertyGroupRegistry::createGroupValue(
    ProjectElement* node, const QString& configName, const QString& groupName) const
{
    PropertyGroupClass* definition = findGroupClass(groupName);
    return definition ? new PropertyValueGroupValue(definition, configName, node) : nullptr;
}
