#include "core/ProjectSystem.h"

#include "core/BuildSystem.h"
#include "core/FileUtils.h"
#include "core/ProductIdentity.h"
#include "core/ProjectPropertyValue.h"
#include "core/PropertyValue.h"

#include <QRegularExpression>

BuildSystem* theBuildSystem = nullptr;

namespace {

const QString information = QStringLiteral("(Information)");

std::unique_ptr<PropertyClass> readOnlyString(
    const char* key, const char* shortName, const char* description)
{
    auto pc = std::make_unique<PropertyClass>(QString::fromLatin1(key), PropertyClass::String,
        information, QString::fromLatin1(shortName), QString::fromLatin1(description));
    pc->setReadOnly(true);
    return pc;
}

// A file's creation time where the file system records one, else the time its status
// last changed, which is the nearest this host keeps.
QDateTime creationTime(const QFileInfo& f)
{
    const QDateTime birth = f.birthTime();
    return birth.isValid() ? birth : f.metadataChangeTime();
}

// Appends a value the list owns; one that the list refuses (a second value for the same
// definition) would have no owner, so it is deleted here.
void addOwned(PropertyValueList* list, PropertyValue* value)
{
    list->appendUnique(value);
    if (!list->contains(value))
        delete value;
}

void addFileDates(ProjectSystem& system, PropertyValueList* list, const QFileInfo& f)
{
    addOwned(list,
        new SimplePropertyValue(system.dateCreatedProperty(), formatDateTime(creationTime(f))));
    addOwned(list,
        new SimplePropertyValue(system.dateModifiedProperty(), formatDateTime(f.lastModified())));
}

} // namespace

ProjectSystem::ProjectSystem(const QStringList& fileTypes, const QStringList& projectTypes)
    : dateCreated_(
        readOnlyString("date_created", "Date Created", "The date/time the file was created."))
    , dateModified_(readOnlyString(
          "date_modified", "Date Modified", "The date/time the file was last modified."))
    , fullPath_(readOnlyString("full_path", "Full Path", "Specifies a full path to the file."))
    , relativePath_(readOnlyString(
          "relative_path", "Relative Path", "Path of the file relative to the project directory."))
    , name_(readOnlyString("(Name)", "Name", "Names the item."))
    , fileName_(readOnlyString("file_name", "File Name", "The name of the file."))
    , fileType_(std::make_unique<PropertyClass>("file_type", PropertyClass::Enumeration, fileTypes,
          "Build Options", "File Type",
          "The type of file - if not defined then the extension is used to determined the type.",
          QString()))
    , filter_(std::make_unique<PropertyClass>(
          "filter", PropertyClass::StringList, "Folder Options", "Filter", "Selects a filter."))
    , platform_(readOnlyString("platform", "Platform", "Specifies the platform for the project."))
    , projectDirectory_(std::make_unique<PropertyClass>("project_directory", PropertyClass::String,
          "Build Options", "Project Directory",
          "Path of the project directory either absolute or relative to the solution "
          "directory."))
    , fullProjectDirectory_(readOnlyString("full_project_directory", "Full Project Directory",
          "Specifies a full path to the project directory."))
    , projectType_(
          std::make_unique<PropertyClass>("project_type", PropertyClass::Enumeration, projectTypes,
              "Build Options", "Project Type", "The type of project to build.", "Executable"))
    , projectDependencies_(std::make_unique<PropertyClass>("project_dependencies",
          PropertyClass::StringList, "Project Options", "Project Dependencies",
          "Specifies the projects the current project depends upon."))
    , solutionFileName_(
          readOnlyString("name", "Solution File Name", "The name of the solution file."))
    , macros_(std::make_unique<PropertyClass>("macros", PropertyClass::StringList, "Build Options",
          "Macros", "Specifies macro values for this project element using \"name=value\""))
    , batchBuildConfigurations_(std::make_unique<PropertyClass>("batch_build_configurations",
          PropertyClass::StringList, "General Options", "Batch Build Configurations",
          "The set of configurations to batch build."))
    , inheritedConfigurations_(std::make_unique<PropertyClass>("inherited_configurations",
          PropertyClass::StringList, "General Options", "Inherited Configurations",
          "The list of configurations that are inherited by this configuration."))
{
    projectDirectory_->setReadOnly(true);
    fileType_->setConfigurable(false);
    filter_->setConfigurable(false);
    projectType_->setConfigurable(false);
    batchBuildConfigurations_->setConfigurable(false);
}

ProjectSystem::~ProjectSystem()
{
    delete root_;
}

QString ProjectSystem::solutionFilePath() const
{
    return root_->fileInfo().filePath();
}

void ProjectSystem::closeSolution()
{
    projectNames_.clear();
    solutionMap_.clear();
    loadingFiles_.clear();
    delete root_;
    root_ = nullptr;
}

bool ProjectSystem::isSolutionModified() const
{
    return root_ && isModified(root_, true);
}

void ProjectSystem::beginChanges()
{
    root_->beginChanges();
}
void ProjectSystem::commitChanges()
{
    root_->commitChanges();
}
void ProjectSystem::discardChanges()
{
    root_->discardChanges();
}

ProjectElement* ProjectSystem::newSolution(const QString& name, const QString& directory)
{
    // The previous tree would otherwise be lost without being freed.
    if (root_)
        closeSolution();
    const QString path = directory + u'/' + name + QStringLiteral(".hzp");
    root_ = new ProjectElement(QStringLiteral("solution"));
    root_->setName(name);
    root_->setProperty(QStringLiteral("version"), QStringLiteral("1"));
    root_->setAbsoluteFilePath(path);
    if (theBuildSystem)
        theBuildSystem->makeFileDirectory(path);
    return root_;
}

ProjectElement* ProjectSystem::newProject(ProjectElement* parent, const QString& name,
    const QString& directory, const QString& projectType)
{
    auto* project = new ProjectElement(QStringLiteral("project"));
    project->setName(name);
    parent->appendChild(project);
    rebuildProjectIndex();
    ProjectElement* common = addConfiguration(project, commonName());
    QString stored;
    if (!relativePath(parent->fileInfo().absolutePath(), directory, stored))
        stored = directory;
    common->setProperty(projectDirectory_->name(), stored);
    common->setProperty(projectType_->name(), projectType);
    return project;
}

ProjectElement* ProjectSystem::newFolder(
    ProjectElement* parent, const QString& name, const QString& filter)
{
    if (ProjectElement* existing = parent->findFolder(name))
        return existing;
    auto* folder = new ProjectElement(QStringLiteral("folder"));
    folder->setName(name);
    parent->appendChild(folder);
    if (!filter.isEmpty())
        addConfiguration(folder, commonName())->setProperty(filter_->name(), filter);
    return folder;
}

ProjectElement* ProjectSystem::addFileByFilter(ProjectElement* node, const QString& fileName)
{
    auto* file = new ProjectElement(QStringLiteral("file"));
    ProjectElement* target = node;
    if (node->kind() != ProjectElement::Folder) {
        const QString extension = QFileInfo(fileName).completeSuffix().toLower();
        static const QRegularExpression separators(QStringLiteral("[,;]"));
        for (ProjectElement* c = node->firstChild(); c; c = c->nextSibling()) {
            if (c->kind() != ProjectElement::Folder)
                continue;
            QString filter = c->property(filter_->name());
            if (filter.isNull())
                filter = lookupProperty(c, filter_.get(), commonName());
            if (filter.split(separators, Qt::SkipEmptyParts).contains(extension)) {
                target = c;
                break;
            }
        }
    }
    target->appendChild(file);
    if (fileName.contains(u'$'))
        file->setFileName(fileName);
    else
        file->setFilePath(fileName);
    return file;
}

void ProjectSystem::removeElement(ProjectElement* node, bool destroy)
{
    const ProjectElement::Kind kind = node->kind();
    if (ProjectElement* parent = node->parent())
        parent->removeChild(node);
    if (destroy)
        delete node;
    if (kind == ProjectElement::Project || kind == ProjectElement::Solution)
        rebuildProjectIndex();
}

void ProjectSystem::renameElement(ProjectElement* node, const QString& name)
{
    node->setName(name);
    if (node->kind() == ProjectElement::Project || node->kind() == ProjectElement::Solution)
        rebuildProjectIndex();
}

ProjectElement* ProjectSystem::cloneElement(const ProjectElement* node)
{
    auto* copy = new ProjectElement(*node);
    for (const ProjectElement* c = node->firstChild(); c; c = c->nextSibling())
        copy->appendChild(cloneElement(c));
    return copy;
}

void ProjectSystem::removeConfiguration(ProjectElement* node, const QString& name)
{
    ProjectElement* c = node->firstChild();
    while (c) {
        ProjectElement* next = c->nextSibling();
        if (c->kind() == ProjectElement::Configuration && c->name() == name) {
            node->removeChild(c);
            delete c;
        } else {
            removeConfiguration(c, name);
        }
        c = next;
    }
}

ProjectElement* ProjectSystem::findElementByName(ProjectElement* node, const QString& name)
{
    for (ProjectElement* x = node; x; x = x->nextSibling()) {
        if (x->name() == name)
            return x;
        if (ProjectElement* found = findElementByName(x->firstChild(), name))
            return found;
    }
    return nullptr;
}

int ProjectSystem::projectCount(const ProjectElement* node)
{
    int count = 0;
    for (const ProjectElement* c = node->firstChild(); c; c = c->nextSibling()) {
        if (c->kind() == ProjectElement::Project)
            ++count;
    }
    return count;
}

QList<ProjectElement*> ProjectSystem::files(const ProjectElement* node)
{
    QList<ProjectElement*> result;
    for (ProjectElement* c = node->firstChild(); c; c = c->nextSibling()) {
        if (c->kind() == ProjectElement::File)
            result.append(c);
        result += files(c);
    }
    return result;
}

QString ProjectSystem::projectType(const ProjectElement* node) const
{
    return elementPropertyValue(node, projectType_.get(), commonName());
}

QString ProjectSystem::platform(const ProjectElement*)
{
    return QString::fromLatin1(platformName());
}

QStringList ProjectSystem::batchBuildConfigurations(
    const ProjectElement* node, const QString& configName) const
{
    const QStringList requested = lookupProperty(node, batchBuildConfigurations_.get(), configName)
                                      .split(u';', Qt::SkipEmptyParts);
    const bool includeCommon = requested == QStringList { commonName() };
    const QStringList visible = configurationNames(node, includeCommon, false);
    QStringList result;
    for (const QString& name : requested) {
        const QString upper = name.toUpper();
        for (const QString& v : visible) {
            if (v.toUpper() == upper) {
                result.append(v);
                break;
            }
        }
    }
    return result;
}

void ProjectSystem::setBatchBuildConfigurations(
    ProjectElement* node, const QString& configName, const QStringList& list)
{
    setProjectProperty(node, batchBuildConfigurations_.get(), configName, list.join(u';'));
}

PropertyValueList* ProjectSystem::elementProperties(ProjectElement* node, const QString& configName)
{
    PropertyValueList* list = propertyValues(node, configName);
    if (!list)
        list = new PropertyValueList(true);
    auto info = [&](PropertyClass* pc, const QString& text) {
        addOwned(list, new SimplePropertyValue(pc, text));
    };
    auto own = [&](PropertyClass* pc, const QString& config) {
        addOwned(list, new ProjectPropertyValue(pc, config, node));
    };
    switch (node->kind()) {
    case ProjectElement::File:
        info(name_.get(), node->name());
        info(fullPath_.get(), node->filePath().key());
        info(fileName_.get(), node->fileName());
        info(relativePath_.get(), node->relativeFilePath());
        addFileDates(*this, list, node->fileInfo());
        break;
    case ProjectElement::Folder:
        info(name_.get(), node->name());
        own(filter_.get(), commonName());
        break;
    case ProjectElement::Project:
        info(name_.get(), node->name());
        info(platform_.get(), platform(node));
        own(projectType_.get(), configName);
        own(projectDirectory_.get(), configName);
        info(fullProjectDirectory_.get(), projectDirectory(node));
        own(macros_.get(), configName);
        break;
    case ProjectElement::Solution:
        info(name_.get(), node->name());
        info(solutionFileName_.get(), node->filePath().toString());
        addFileDates(*this, list, node->fileInfo());
        own(macros_.get(), configName);
        break;
    default:
        break;
    }
    return list;
}

PropertyValueList* ProjectSystem::fileInformationValues(const QString& path)
{
    auto* list = new PropertyValueList(true);
    addOwned(list, new SimplePropertyValue(fullPath_.get(), path));
    addFileDates(*this, list, QFileInfo(path));
    return list;
}

QString ProjectSystem::projectDirectoryOf(const ProjectElement* node) const
{
    const ProjectElement* project = const_cast<ProjectElement*>(node)->project();
    return project ? projectDirectory(project) : QString();
}

void ProjectSystem::solutionFileRead(ProjectElement*) { }
