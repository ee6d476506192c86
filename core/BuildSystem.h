#pragma once

#include "core/GlobalMacros.h"
#include "core/MacroTable.h"
#include "core/ProjectSystem.h"
#include "core/PropertyClass.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class Builder;
class ProjectElement;

// The flag word of a build, passed unchanged down to every node. A build passes 0, a
// rebuild 3, a clean 7, an export of the commands 10 and an up-to-date probe 12.
namespace BuildFlags {
enum : int {
    // Delete a node's output before it is rebuilt; run an external project's clean command.
    RemoveOutputs = 1,
    // Treat every node as out of date.
    Force = 2,
    // Generate and run no build commands: only removals and clean commands.
    CleanOnly = 4,
    // Send no explanations, up-to-date lines or removal messages.
    Quiet = 8,
};
} // namespace BuildFlags

enum class BuildResult : int { UpToDate = 0, Built = 1, Failed = 2, Terminated = 3 };

// The outcome of one project build in one configuration within one build.
struct BuildRecord {
    ProjectElement* node = nullptr;
    QString configuration;
    // The accumulated result of the project, its dependencies and its earlier
    // configurations in this build.
    bool built = false;
};

// The program's one build engine. It owns the definitions of the build properties,
// computes the build macros of a node, and walks the solution tree to build, rebuild or
// clean a solution, a project, a folder or a file; the work on one node is the derived
// build system's (buildNode), and every visible step goes to the caller's Builder.
//
// The solution model reaches it through theBuildSystem. Its virtual operations have
// bodies here, so that the solution model's own tests can stand in a small build system
// without the build library; the engine's code itself lives in the build library.
class BuildSystem {
public:
    BuildSystem() = default;
    BuildSystem(const BuildSystem&) = delete;
    BuildSystem& operator=(const BuildSystem&) = delete;
    virtual ~BuildSystem() = default;

    // Creates the directory that is to hold filePath, with every missing directory
    // above it. A directory that cannot be created is not reported.
    virtual void makeFileDirectory(const QString& filePath) = 0;

    // --- What the derived build system supplies

    // The path of an included file as the compiler would find it; empty when not found.
    virtual QString findIncludeFile(
        const QString& fileName, ProjectElement* node, const QString& configuration)
    {
        (void)fileName;
        (void)node;
        (void)configuration;
        return QString();
    }
    virtual QString outputFilePath(
        ProjectElement* node, const QString& configuration, bool absolute)
    {
        (void)node;
        (void)configuration;
        (void)absolute;
        return QString();
    }
    virtual void inputFiles(ProjectElement* node, const QString& configuration, QStringList& result)
    {
        (void)node;
        (void)configuration;
        (void)result;
    }
    // The build macros of node in configuration. Here only the program's global macros;
    // the build library's build systems give the whole table.
    virtual MacroMap macros(ProjectElement* node, const QString& configuration)
    {
        (void)node;
        (void)configuration;
        return globalMacroTable.macroMapWithGlobals(true);
    }
    virtual bool isRunnable(ProjectElement* project, const QString& configuration)
    {
        (void)project;
        (void)configuration;
        return false;
    }
    virtual bool hasOutputFile(ProjectElement* node, const QString& configuration)
    {
        (void)node;
        (void)configuration;
        return false;
    }
    virtual bool isCompiledFile(ProjectElement* node, const QString& configuration)
    {
        (void)node;
        (void)configuration;
        return false;
    }
    // The work on one node; true when something was done.
    virtual bool buildNode(
        ProjectElement* node, const QString& configuration, Builder* builder, int flags)
    {
        (void)node;
        (void)configuration;
        (void)builder;
        (void)flags;
        return false;
    }
    // The last word on a node's macro table.
    virtual void addMacros(ProjectElement* node, const QString& configuration, MacroMap& table)
    {
        (void)node;
        (void)configuration;
        (void)table;
    }

    // --- Macros

    // text with the macros of node in configuration expanded.
    QString expandMacros(ProjectElement* node, const QString& configuration, const QString& text)
    {
        return MacroTable::expandMacros(macros(node, configuration), text);
    }
    // The value of pc for node in configuration (own or inherited), expanded.
    QString expandedPropertyValue(
        ProjectElement* node, const PropertyClass* pc, const QString& configuration)
    {
        return expandMacros(
            node, configuration, ProjectSystem::lookupProperty(node, pc, configuration));
    }

    // --- The engine (build library)

    // The one entry of a build. builder may be null only when flags hold Quiet; nothing
    // is then sent or run.
    BuildResult build(ProjectElement* node, const QString& configuration, Builder* builder,
        int flags, bool withDependencies, bool batch);

    // Enters pc in the name table, replacing an earlier definition of that name.
    void addProperty(PropertyClass* pc);
    // The definition registered under name; null when none is.
    PropertyClass* propertyClass(const QString& name) const;
    // Every registered definition, by name.
    const QMap<QString, PropertyClass*>& propertyClasses() const { return propertiesByName; }

    // --- State of one build; the host and the builder set the flags, the engine reads
    // them between steps and clears both at the start of build.
    bool cancelRequested = false;
    bool buildFailed = false;
    QList<BuildRecord> builtProjects;

    // --- The definitions every build system has, in declaration order
    PropertyClass* treatWarningsAsErrorsProperty = nullptr;
    PropertyClass* suppressWarningsProperty = nullptr;
    PropertyClass* intermediateDirectoryProperty = nullptr;
    PropertyClass* outputDirectoryProperty = nullptr;
    PropertyClass* objectFileNameProperty = nullptr;
    // Executables and libraries store one value under one key; the two definitions differ
    // in their defaults, groups and labels.
    PropertyClass* executableFileNameProperty = nullptr;
    PropertyClass* libraryFileNameProperty = nullptr;
    PropertyClass* debugInformationProperty = nullptr;
    PropertyClass* buildQuietlyProperty = nullptr;
    PropertyClass* buildActionProperty = nullptr;
    PropertyClass* excludeFromBuildProperty = nullptr;
    PropertyClass* stageOutputFilePathProperty = nullptr;
    PropertyClass* stagePackageFilePathProperty = nullptr;
    PropertyClass* stagePackageMemberNameProperty = nullptr;
    PropertyClass* stageCommandProperty = nullptr;
    PropertyClass* stageSetReadonlyProperty = nullptr;
    PropertyClass* combineOutputFilePathProperty = nullptr;
    PropertyClass* combineCommandProperty = nullptr;
    PropertyClass* combineSetReadonlyProperty = nullptr;

protected:
    // Creates the definitions above and registers all but build_action. Called once, by
    // the constructor of the build library's standard build system.
    void declareBuildProperties();
    // Takes ownership of a definition for the build system's lifetime.
    PropertyClass* own(std::unique_ptr<PropertyClass> pc);

    // The build macro table (global, node, project, solution, file and directory macros,
    // then addMacros), which the build library's macros returns.
    MacroMap buildMacros(ProjectElement* node, const QString& configuration);

private:
    bool buildChildren(ProjectElement* parent, const QString& configuration, Builder* builder,
        int flags, bool batch);
    bool buildProject(ProjectElement* project, const QString& configuration, Builder* builder,
        int flags, bool batch, const QString& batchConfiguration);
    void announce(ProjectElement* node, const QString& configuration, Builder* builder, int flags);
    const BuildRecord* findRecord(const ProjectElement* node, const QString& configuration) const;

    std::vector<std::unique_ptr<PropertyClass>> ownedProperties;
    QMap<QString, PropertyClass*> propertiesByName;
    // Projects whose build in a configuration has begun and not ended: a dependency cycle
    // must not send the walk round it for ever.
    QList<BuildRecord> projectsInProgress;
};

// The program's one build-system object; null until start-up sets it.
extern BuildSystem* theBuildSystem;
