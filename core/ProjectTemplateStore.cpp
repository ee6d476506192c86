#include "core/ProjectTemplateStore.h"

#include "core/BuildSystem.h"
#include "core/GlobalMacros.h"
#include "core/MacroTable.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "core/PropertyClass.h"
#include "core/PropertyGroup.h"
#include "core/PropertyGroupRegistry.h"
#include "core/XmlPP.h"

#include <QDomDocument>

namespace {

const QString common = QStringLiteral("Common");

// Template files are a few levels deep; a deeper one is treated as malformed rather
// than walked recursively without bound.
constexpr int maximumNesting = 256;

// The property that names a project's property-group file, as the build system defines
// it; values are looked up by name, so this copy reads the same value.
const PropertyClass* propertyGroupsFilePath()
{
    static const PropertyClass definition(QStringLiteral("property_groups_file_path"),
        PropertyClass::FileName, QStringLiteral("General Options"),
        QStringLiteral("Property Groups File"),
        QStringLiteral("The file containing the property groups for this project."),
        QStringLiteral("$(VindleDir)/targets/propertyGroups.xml"));
    return &definition;
}

QString configurationOf(const TemplateNode* item)
{
    const QString c = item->attribute(QStringLiteral("configuration"));
    return c.isEmpty() ? common : c;
}

bool hasOwnValue(const ProjectElement* node, const QString& configuration, const QString& name)
{
    QString ignored;
    return node->configurationProperty(configuration, name, ignored);
}

} // namespace

void TemplateNode::copyAttributes(const QDomNode& node)
{
    const QDomNamedNodeMap attributes = node.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr a = attributes.item(i).toAttr();
        attributes_.insert(a.name(), a.value());
    }
}

TemplateNode* TemplateNode::appendChild(std::unique_ptr<TemplateNode> child)
{
    child->parent_ = this;
    child->nextSibling_ = nullptr;
    if (!children_.empty())
        children_.back()->nextSibling_ = child.get();
    children_.push_back(std::move(child));
    return children_.back().get();
}

ProjectTemplateStore::ProjectTemplateStore(ProjectSystem* system)
    : system_(system ? system : theProjectSystem)
{
    const QString path
        = MacroTable::expandMacros(globalMacroTable.macroMapCopy(), QStringLiteral("$(VindleDir)"))
        + QStringLiteral("/targets/project_templates.xml");
    XmlPP reader;
    if (!reader.load(path, QString(), false))
        return;
    root_ = buildTemplateTree(reader.document(), 0);
    if (tooDeep_) {
        root_.reset();
        projectTemplates_.clear();
        configurationTemplates_.clear();
    }
}

ProjectTemplateStore::~ProjectTemplateStore() = default;

std::unique_ptr<TemplateNode> ProjectTemplateStore::buildTemplateTree(
    const QDomNode& node, int depth)
{
    auto t = std::make_unique<TemplateNode>();
    t->setTag(node.isElement() ? node.toElement().tagName() : QString());
    t->copyAttributes(node);
    if (t->tag() == QLatin1String("project") && t->hasAttribute(QStringLiteral("template_name")))
        projectTemplates_.insert(t->attribute(QStringLiteral("template_name")), t.get());
    if (depth >= maximumNesting) {
        tooDeep_ = true;
        return t;
    }
    for (QDomNode c = node.firstChild(); !c.isNull(); c = c.nextSibling()) {
        TemplateNode* child = t->appendChild(buildTemplateTree(c, depth + 1));
        if (child->tag() == QLatin1String("configurations"))
            configurationTemplates_.insert(child->attribute(QStringLiteral("name")), child);
    }
    return t;
}

const TemplateNode* ProjectTemplateStore::findProjectTemplate(const QString& name) const
{
    return projectTemplates_.value(name, nullptr);
}

void ProjectTemplateStore::applyProjectTemplate(
    ProjectElement* solution, ProjectElement* project, const TemplateNode* projectTemplate)
{
    solution_ = solution;
    project_ = project;
    ProjectSystem::setElementProperty(project, QStringLiteral("project_type"), common,
        projectTemplate->attribute(QStringLiteral("type")));
    applyTemplateChildren(project, projectTemplate->firstChild());
}

QString ProjectTemplateStore::expanded(ProjectElement* node, const QString& text) const
{
    const MacroMap macros = theBuildSystem ? theBuildSystem->macros(node, common)
                                           : globalMacroTable.macroMapWithGlobals(true);
    return MacroTable::expandMacros(macros, text);
}

void ProjectTemplateStore::applyTemplateChildren(ProjectElement* node, const TemplateNode* first)
{
    const QString name = QStringLiteral("name");
    const QString value = QStringLiteral("value");
    const QString expand = QStringLiteral("expand");
    for (const TemplateNode* item = first; item; item = item->nextSibling()) {
        const QString& tag = item->tag();
        if (tag == QLatin1String("folder")) {
            if (!system_)
                continue;
            const QString filter = item->attribute(QStringLiteral("filter"));
            ProjectElement* folder = node->findFolder(item->attribute(name));
            if (folder) {
                if (!hasOwnValue(folder, common, QStringLiteral("filter")))
                    ProjectSystem::setElementProperty(
                        folder, QStringLiteral("filter"), common, filter);
            } else {
                folder = system_->newFolder(node, item->attribute(name), filter);
            }
            applyTemplateChildren(folder, item->firstChild());
        } else if (tag == QLatin1String("file")) {
            if (!system_)
                continue;
            QString fileName = item->attribute(name);
            if (item->attribute(expand).toLower() != QLatin1String("no"))
                fileName = expanded(node, fileName);
            // Files with a source are made by the new-project dialog; a nameless item
            // would only make a nameless node.
            if (item->hasAttribute(QStringLiteral("source")) || fileName.isEmpty())
                continue;
            ProjectElement* file = node->findFile(fileName);
            if (!file)
                file = system_->addFileByFilter(node, fileName);
            applyTemplateChildren(file, item->firstChild());
        } else if (tag == QLatin1String("property")) {
            if (!item->hasAttribute(name) || !item->hasAttribute(value))
                continue;
            const QString configuration = configurationOf(item);
            if (hasOwnValue(node, configuration, item->attribute(name)))
                continue;
            QString text = item->attribute(value);
            if (item->attribute(expand).toLower() == QLatin1String("yes"))
                text = expanded(node, text);
            ProjectSystem::setElementProperty(node, item->attribute(name), configuration, text);
        } else if (tag == QLatin1String("propertygroup")) {
            if (!item->hasAttribute(name) || !item->hasAttribute(value)
                || !thePropertyGroupRegistry)
                continue;
            const QString path = theBuildSystem
                ? theBuildSystem->expandedPropertyValue(node, propertyGroupsFilePath(), common)
                : MacroTable::expandMacros(globalMacroTable.macroMapWithGlobals(true),
                    ProjectSystem::lookupProperty(node, propertyGroupsFilePath(), common));
            if (!path.isEmpty())
                thePropertyGroupRegistry->selectFile(path);
            const QString configuration = configurationOf(item);
            const QString group = item->attribute(name);
            if (hasOwnValue(node, configuration, group))
                continue;
            std::unique_ptr<PropertyValueGroupValue> choice(
                thePropertyGroupRegistry->createGroupValue(node, configuration, group));
            if (choice)
                choice->applyEntry(item->attribute(value));
        } else if (tag == QLatin1String("configuration")) {
            applyConfigurationTemplate(solution_, project_, item->attribute(name));
        }
    }
}

void ProjectTemplateStore::applyConfigurationTemplate(
    ProjectElement* solution, ProjectElement* project, const QString& name)
{
    QStringList chain;
    applyConfigurationTemplate(solution, project, name, chain);
}

void ProjectTemplateStore::applyConfigurationTemplate(
    ProjectElement* solution, ProjectElement* project, const QString& name, QStringList& chain)
{
    const TemplateNode* found = configurationTemplates_.value(name, nullptr);
    if (!found || !solution)
        return;
    // Templates that inherit each other would recurse without end; one met again within
    // the same chain is not applied again. A template reached along two separate paths
    // still is.
    if (chain.contains(name))
        return;
    chain.append(name);
    ProjectElement* configuration = solution->findConfiguration(name);
    if (!configuration)
        configuration = ProjectSystem::addConfiguration(solution, name);
    for (const TemplateNode* item = found->firstChild(); item; item = item->nextSibling()) {
        const QString n = item->attribute(QStringLiteral("name"));
        const QString v = item->attribute(QStringLiteral("value"));
        if (n.isEmpty() || v.isEmpty())
            continue;
        if (n == QLatin1String("inherited_configurations")) {
            configuration->setProperty(n, v);
            for (const QString& inherited : v.split(u';', Qt::SkipEmptyParts))
                applyConfigurationTemplate(solution, project, inherited, chain);
        } else if (configuration->hasProperty(n)) {
            if (configuration->property(n) != v && project)
                ProjectSystem::setElementProperty(project, n, name, v);
        } else {
            configuration->setProperty(n, v);
        }
    }
    chain.removeLast();
}
