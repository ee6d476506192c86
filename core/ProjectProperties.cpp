// The per-configuration property operations of ProjectSystem: lookup with inheritance,
// own values, configurations and change tests.
#include "core/Builder.h"
#include "core/ProjectSystem.h"
#include "core/PropertyClass.h"

namespace {

const QString inheritedKey = QStringLiteral("inherited_configurations");

// The inherited list of configName: from the nearest Solution node at or above x,
// moving outwards while the list found is empty.
QStringList inheritedListOutwards(const ProjectElement* x, const QString& configName)
{
    const ProjectElement* s = x->solution();
    if (!s)
        return {};
    QStringList list = s->inheritedConfigurationMap().value(configName);
    while (list.isEmpty() && s->parent()) {
        s = s->parent();
        list = s->inheritedConfigurationMap().value(configName);
    }
    return list;
}

} // namespace

ProjectSystem* theProjectSystem = nullptr;

bool ProjectSystem::isModified(const ProjectElement* node, bool includeSolutions)
{
    if (node->isModified())
        return true;
    for (const ProjectElement* c = node->firstChild(); c; c = c->nextSibling()) {
        if (!includeSolutions && c->kind() == ProjectElement::Solution)
            continue;
        if (isModified(c, includeSolutions))
            return true;
    }
    return false;
}

void ProjectSystem::clearModified(
    ProjectElement* node, bool includeSolutions, bool clearChangeTimes)
{
    node->setModified(false);
    for (ProjectElement* c = node->firstChild(); c; c = c->nextSibling()) {
        if (!includeSolutions && c->kind() == ProjectElement::Solution)
            continue;
        c->setModified(false);
        if (clearChangeTimes)
            c->clearChangeTimes();
        clearModified(c, includeSolutions, clearChangeTimes);
    }
}

QString ProjectSystem::lookupProperty(
    const ProjectElement* node, const PropertyClass* pc, const QString& configName)
{
    const QString& name = pc->name();
    const bool list = pc->type() == PropertyClass::StringList;
    const bool common = configName == commonName();
    QString result;
    for (const ProjectElement* x = node; x; x = x->parent()) {
        if (x->configurationIndex().isEmpty())
            continue;
        if (x->configurationProperty(configName, name, result) && !list)
            return result;
        if (common)
            continue;
        for (const QString& inherited : inheritedListOutwards(x, configName)) {
            if (x->configurationProperty(inherited, name, result) && !list)
                return result;
        }
        if (x->configurationProperty(commonName(), name, result) && !list)
            return result;
    }
    return result.isNull() ? pc->defaultValue() : result;
}

QString ProjectSystem::elementPropertyValue(
    const ProjectElement* node, const PropertyClass* pc, const QString& configName)
{
    const ProjectElement* c = node->configuration(configName);
    return c ? c->property(pc->name()) : QString();
}

QString ProjectSystem::definingConfiguration(
    const ProjectElement* node, const PropertyClass* pc, const QString& configName)
{
    if (node->configurationIndex().isEmpty())
        return QString();
    auto ownValue = [&](const QString& config) {
        const ProjectElement* c = node->configuration(config);
        return c && c->hasProperty(pc->name());
    };
    if (ownValue(configName))
        return configName;
    if (configName == commonName())
        return QString();
    for (const QString& inherited : inheritedListOutwards(node, configName)) {
        if (ownValue(inherited))
            return inherited;
    }
    return ownValue(commonName()) ? commonName() : QString();
}

void ProjectSystem::setElementProperty(
    ProjectElement* node, const QString& propName, const QString& configName, const QString& value)
{
    ProjectElement* c = node->configuration(configName);
    if (!c)
        c = addConfiguration(node, configName);
    c->setProperty(propName, value);
}

void ProjectSystem::setProjectProperty(
    ProjectElement* node, const PropertyClass* pc, const QString& configName, const QString& value)
{
    setElementProperty(node, pc->name(), configName, value);
}

void ProjectSystem::removeElementProperty(
    ProjectElement* node, const PropertyClass* pc, const QString& configName)
{
    node->removeConfigurationProperty(pc->name(), configName);
}

ProjectElement* ProjectSystem::addConfiguration(ProjectElement* node, const QString& name)
{
    auto* c = new ProjectElement(QStringLiteral("configuration"));
    c->setName(name);
    node->appendChild(c);
    return c;
}

QStringList ProjectSystem::inheritedConfigurations(
    const ProjectElement* node, const QString& configName)
{
    const ProjectElement* s = node ? node->solution() : nullptr;
    return s ? s->inheritedConfigurationMap().value(configName) : QStringList();
}

void ProjectSystem::setInheritedConfigurations(
    ProjectElement* node, const QString& configName, const QStringList& list)
{
    ProjectElement* s = node ? node->solution() : nullptr;
    if (!s)
        return;
    ProjectElement* c = s->configuration(configName);
    if (!c)
        c = addConfiguration(s, configName);
    c->setProperty(inheritedKey, list.join(u';'));
    s->resolveInheritedConfigurations();
}

QStringList ProjectSystem::configurationNames(
    const ProjectElement* node, bool includeCommon, bool includeHidden)
{
    QStringList names;
    if (includeCommon)
        names.append(commonName());
    const ProjectElement* s = nullptr;
    if (node)
        s = node->solution();
    else if (theProjectSystem)
        s = theProjectSystem->root();
    // A linked solution also shows the configurations of the solutions around it.
    for (const ProjectElement* x = s; x; x = x->parent()) {
        const auto& index = x->configurationIndex();
        for (auto it = index.constBegin(); it != index.constEnd(); ++it) {
            if (names.contains(it.key()))
                continue;
            if (it.value()->hasProperty(QStringLiteral("hidden"))) {
                if (includeHidden)
                    names.append(it.key());
            } else if (it.key() != commonName()) {
                names.append(it.key());
            }
        }
    }
    names.sort(Qt::CaseSensitive);
    if (names.isEmpty())
        names.append(commonName());
    return names;
}

bool ProjectSystem::propertyUnchangedSince(const ProjectElement* node, const PropertyClass* pc,
    const QString& configName, const QDateTime& time)
{
    if (!node)
        return true;
    const bool list = pc->type() == PropertyClass::StringList;
    const bool common = configName == commonName();
    QStringList tests { configName };
    if (!common)
        tests += inheritedConfigurations(node, configName);
    tests.append(commonName());
    for (const ProjectElement* x = node; x; x = x->parent()) {
        if (x->configurationIndex().isEmpty())
            continue;
        for (const QString& config : std::as_const(tests)) {
            bool changed = false;
            if (!x->configurationChangedSince(config, pc->name(), time, changed))
                continue;
            if (!list)
                return !changed;
            if (changed)
                return false;
        }
    }
    return true;
}

bool ProjectSystem::propertyUpToDate(const ProjectElement* node, const PropertyClass* pc,
    const QString& configName, const QDateTime& time, Builder* builder, bool quiet)
{
    if (propertyUnchangedSince(node, pc, configName, time))
        return true;
    if (!quiet && builder)
        builder->message(pc->shortName() + QStringLiteral(" property has changed."));
    return false;
}
