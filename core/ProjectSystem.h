#pragma once

#include "core/ProjectElement.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class Builder;
class Path;
class QDomDocument;
class QDomElement;
class QDomNode;
class PropertyClass;
class PropertyValueList;

// The owner of the open solution: its root, the definitions of the properties every node
// shows besides its build settings, and the operations that create, change, index and
// remove nodes. The build system derives the concrete project system of each program,
// which supplies the build property schema, the file-type rules and the tool chain's
// file extensions.
//
// The static members use no state of the project system: they read, write, inherit and
// track the properties of the nodes they are given, and work out node locations.
class ProjectSystem : public QObject {
    Q_OBJECT

public:
    // fileTypes and projectTypes are the choices of "file_type" and "project_type".
    ProjectSystem(const QStringList& fileTypes, const QStringList& projectTypes);
    ~ProjectSystem() override;

    static QString commonName() { return QStringLiteral("Common"); }

    // --- The open solution

    // The root of the open solution; null when none is open.
    ProjectElement* root() const { return root_; }
    bool hasSolution() const { return root_ != nullptr; }
    QString solutionFilePath() const;
    void closeSolution();
    bool isSolutionModified() const;
    // Change sets over the whole open tree.
    void beginChanges();
    void commitChanges();
    void discardChanges();

    // --- Creating, changing and removing nodes

    // Makes a new Solution node the root (closing an open one) for directory/name.hzp.
    virtual ProjectElement* newSolution(const QString& name, const QString& directory);
    virtual ProjectElement* newProject(ProjectElement* parent, const QString& name,
        const QString& directory, const QString& projectType);
    // The existing folder of that name, or a new one with the filter in "Common".
    ProjectElement* newFolder(ProjectElement* parent, const QString& name, const QString& filter);
    // Adds a File node to node, or to the first of its folders whose filter lists the
    // file's extension.
    ProjectElement* addFileByFilter(ProjectElement* node, const QString& fileName);
    void removeElement(ProjectElement* node, bool destroy);
    void renameElement(ProjectElement* node, const QString& name);
    // A deep copy with no parent; locations, change times and flags start afresh.
    static ProjectElement* cloneElement(const ProjectElement* node);
    // Removes every configuration of that name in the subtree.
    static void removeConfiguration(ProjectElement* node, const QString& name);

    // --- Queries

    static ProjectElement* findElementByName(ProjectElement* node, const QString& name);
    static int projectCount(const ProjectElement* node);
    static QList<ProjectElement*> files(const ProjectElement* node);
    // The node's own "project_type" in "Common"; a null text when it has none.
    QString projectType(const ProjectElement* node) const;
    static QString platform(const ProjectElement* node);
    QStringList batchBuildConfigurations(
        const ProjectElement* node, const QString& configName) const;
    void setBatchBuildConfigurations(
        ProjectElement* node, const QString& configName, const QStringList& list);
    // The values a Properties window shows for node; the caller owns the list.
    PropertyValueList* elementProperties(ProjectElement* node, const QString& configName);
    // Path and dates of a file that is shown but is not a node; the caller owns the list.
    PropertyValueList* fileInformationValues(const QString& path);

    // --- What the derived project system supplies

    // A new transient list of the build properties that apply to node in configName.
    virtual PropertyValueList* propertyValues(ProjectElement* node, const QString& configName) = 0;
    virtual QString projectDirectoryOf(const ProjectElement* node) const;
    virtual QString fileType(const ProjectElement* fileNode) const = 0;
    virtual QString objectFileExtension() const = 0;
    virtual QString libraryFileExtension() const = 0;
    virtual QString executableFileExtension() const = 0;
    // Called with the top node of every solution file read; does nothing here.
    virtual void solutionFileRead(ProjectElement* node);

    // --- Project index, linked solutions and build order

    // Rebuilds every solution's project index, the solution map, the name lists and the
    // inherited-configuration maps.
    void rebuildProjectIndex();
    // The index of a Solution node; the root's for any other node or none.
    const QMap<QString, ProjectElement*>& projectIndex(const ProjectElement* node) const;
    // The root and every linked solution by solution path ("L", "L,M").
    const QMap<QString, ProjectElement*>& solutions() const { return solutionMap_; }
    const QStringList& projectNames() const { return projectNames_; }
    const QStringList& solutionNames() const { return solutionNames_; }
    // The first index name of the root under which node is indexed.
    QString projectName(const ProjectElement* node) const;
    // The project a name means at node: in the nearest solution's name space first,
    // then in those of the solutions around it.
    static ProjectElement* findProject(const ProjectElement* node, const QString& name);
    QList<ProjectElement*> projectDependencies(
        const ProjectElement* project, const QString& configName) const;
    // Every project once, after the projects it depends on. A dependency cycle is cut
    // where it closes: a project already being visited is not waited for.
    QList<ProjectElement*> buildOrder(const ProjectElement* node, const QString& configName) const;
    // The project followed by everything it depends on, depth-first, each once.
    QList<ProjectElement*> dependencyList(
        const ProjectElement* project, const QString& configName) const;

    // --- Solution files (all reading errors are SolutionLoadError)

    // Closes the open solution and reads fileName as the new root, with the files it
    // imports, expanding the project templates its projects name.
    void openSolution(const QString& fileName);
    // Reads the solution file as openSolution would, throwing what it would throw, and
    // keeps nothing of it: the open solution is not touched.
    void checkSolution(const QString& fileName);
    // Reads fileName and appends it to node as a linked solution; returns its top node.
    // Nothing changes when the read fails.
    ProjectElement* linkSolution(ProjectElement* node, const QString& fileName);
    // Reads one solution file (relative names are looked for in baseDirectory first)
    // into a new tree that the caller owns; the root is not touched.
    ProjectElement* loadSolution(const QString& baseDirectory, const QString& fileName);
    // The node (or the linked solution) one element of a solution document stands for.
    ProjectElement* importElement(const QString& baseDirectory, const QDomNode& node);
    // Converts a document of the older layout (no "version" on the top element) in place.
    void upgradeSolutionDocument(QDomDocument& document, QDomElement top);
    void upgradeElement(QDomDocument& document, QDomElement element);

    QDomElement exportElement(QDomDocument& document, const ProjectElement* node) const;
    // Writes the solution's tree to its file, replacing it only once the whole new
    // content is on disk; false when it could not be written, with the cause in
    // lastSaveError() when the file could be made but not filled (a full disk, say).
    bool saveSolution(ProjectElement* solution);
    QString lastSaveError() const { return lastSaveError_; }
    // Gives the solution the location path and saves it; throws SolutionSaveError.
    void saveSolutionAs(ProjectElement* solution, const QString& path);
    // Saves every solution of the solution map with unsaved changes; throws
    // SolutionSaveError at the first failure.
    void saveAll();

    // --- Solution-file reading state

    QStringList& loadingFiles() { return loadingFiles_; }
    QMap<QString, QString>& uuidNames() { return uuidNames_; }
    QList<ProjectElement*>& templateElements() { return templateElements_; }

    // --- The property definitions every node shows besides its build settings

    PropertyClass* dateCreatedProperty() const { return dateCreated_.get(); }
    PropertyClass* dateModifiedProperty() const { return dateModified_.get(); }
    PropertyClass* fullPathProperty() const { return fullPath_.get(); }
    PropertyClass* relativePathProperty() const { return relativePath_.get(); }
    PropertyClass* nameProperty() const { return name_.get(); }
    PropertyClass* fileNameProperty() const { return fileName_.get(); }
    PropertyClass* fileTypeProperty() const { return fileType_.get(); }
    PropertyClass* filterProperty() const { return filter_.get(); }
    PropertyClass* platformProperty() const { return platform_.get(); }
    PropertyClass* projectDirectoryProperty() const { return projectDirectory_.get(); }
    PropertyClass* fullProjectDirectoryProperty() const { return fullProjectDirectory_.get(); }
    PropertyClass* projectTypeProperty() const { return projectType_.get(); }
    PropertyClass* projectDependenciesProperty() const { return projectDependencies_.get(); }
    PropertyClass* solutionFileNameProperty() const { return solutionFileName_.get(); }
    PropertyClass* macrosProperty() const { return macros_.get(); }
    PropertyClass* batchBuildConfigurationsProperty() const
    {
        return batchBuildConfigurations_.get();
    }
    PropertyClass* inheritedConfigurationsProperty() const
    {
        return inheritedConfigurations_.get();
    }

    // --- Per-configuration properties of nodes

    // Modification flags over a subtree; includeSolutions false leaves linked solutions
    // (Solution children) alone.
    static bool isModified(const ProjectElement* node, bool includeSolutions);
    static void clearModified(ProjectElement* node, bool includeSolutions, bool clearChangeTimes);

    // The effective value of pc at node in configName: walking up from node, at each
    // level the configuration, the configurations it inherits and "Common"; the nearest
    // level with an own value wins. String lists gather every own value on the way.
    // Nothing found gives pc's default.
    static QString lookupProperty(
        const ProjectElement* node, const PropertyClass* pc, const QString& configName);
    // The node's own value in configName: no inheritance, no default.
    static QString elementPropertyValue(
        const ProjectElement* node, const PropertyClass* pc, const QString& configName);
    // Which configuration of node itself supplies its own value; a null text when none.
    static QString definingConfiguration(
        const ProjectElement* node, const PropertyClass* pc, const QString& configName);
    static void setElementProperty(ProjectElement* node, const QString& propName,
        const QString& configName, const QString& value);
    static void setProjectProperty(ProjectElement* node, const PropertyClass* pc,
        const QString& configName, const QString& value);
    static void removeElementProperty(
        ProjectElement* node, const PropertyClass* pc, const QString& configName);
    // Always appends a new Configuration child of that name.
    static ProjectElement* addConfiguration(ProjectElement* node, const QString& name);

    // Inherited configurations are kept on the nearest Solution node.
    static QStringList inheritedConfigurations(
        const ProjectElement* node, const QString& configName);
    static void setInheritedConfigurations(
        ProjectElement* node, const QString& configName, const QStringList& list);
    // The configuration names visible at node (the open root for a null node), sorted;
    // never empty: ["Common"] when there are none.
    static QStringList configurationNames(
        const ProjectElement* node, bool includeCommon, bool includeHidden);

    // Whether nobody edited pc after time at a level that matters to node in configName.
    static bool propertyUnchangedSince(const ProjectElement* node, const PropertyClass* pc,
        const QString& configName, const QDateTime& time);
    // As propertyUnchangedSince; when changed, unless quiet, tells the builder why.
    static bool propertyUpToDate(const ProjectElement* node, const PropertyClass* pc,
        const QString& configName, const QDateTime& time, Builder* builder, bool quiet);

    // --- File locations of nodes

    // The node's own "project_directory" in "Common": no inheritance, no default.
    static QString projectDirectoryValue(const ProjectElement* node);
    // The absolute project directory: its value when absolute, else relative to the
    // directory of the solution file.
    static QString projectDirectory(const ProjectElement* project);
    // fileName relative to baseDir when they share a leading component, else absolute.
    static QString makeRelativeFileName(const QString& baseDir, const QString& fileName);
    // Whether a File node below node (not node itself) has that location.
    static bool containsFile(const ProjectElement* node, const Path& path);
    // The first File node with that location in the walk of node, its descendants, its
    // following siblings and theirs.
    static ProjectElement* findFileElement(ProjectElement* node, const Path& path);
    // The same walk, matching relativeFilePath.
    static ProjectElement* findFileElementByName(ProjectElement* node, const QString& name);

signals:
    void solutionLoaded();

private:
    void indexProjects(
        QMap<QString, ProjectElement*>& index, const QString& prefix, ProjectElement* solution);

    QString lastSaveError_;
    std::unique_ptr<PropertyClass> dateCreated_;
    std::unique_ptr<PropertyClass> dateModified_;
    std::unique_ptr<PropertyClass> fullPath_;
    std::unique_ptr<PropertyClass> relativePath_;
    std::unique_ptr<PropertyClass> name_;
    std::unique_ptr<PropertyClass> fileName_;
    std::unique_ptr<PropertyClass> fileType_;
    std::unique_ptr<PropertyClass> filter_;
    std::unique_ptr<PropertyClass> platform_;
    std::unique_ptr<PropertyClass> projectDirectory_;
    std::unique_ptr<PropertyClass> fullProjectDirectory_;
    std::unique_ptr<PropertyClass> projectType_;
    std::unique_ptr<PropertyClass> projectDependencies_;
    std::unique_ptr<PropertyClass> solutionFileName_;
    std::unique_ptr<PropertyClass> macros_;
    std::unique_ptr<PropertyClass> batchBuildConfigurations_;
    std::unique_ptr<PropertyClass> inheritedConfigurations_;

    ProjectElement* root_ = nullptr;
    QStringList projectNames_;
    QStringList solutionNames_;
    QMap<QString, ProjectElement*> solutionMap_;
    QStringList loadingFiles_;
    QMap<QString, QString> uuidNames_;
    QList<ProjectElement*> templateElements_;
};

// The one project system of the program (a subclass the build system supplies), set by
// the program's start-up code; null until then.
extern ProjectSystem* theProjectSystem;

// The path of target relative to directory ("../lib", "src"; a null text for the same
// directory). False when the two share no leading path component.
bool relativePath(const QString& directory, const QString& target, QString& relative);
