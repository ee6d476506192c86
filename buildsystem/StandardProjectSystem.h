#pragma once

#include "core/ProjectSystem.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

class PropertyClassList;
class PropertyGroupRegistry;

// The solution model as the build sees it: the project types and file kinds, the kind of
// a file (from its file_type or its extension), and the build properties that apply to
// each node. The property definitions are those of the program's standard build system.
class StandardProjectSystem : public ProjectSystem {
public:
    // Becomes the program's project system (theProjectSystem) and makes its one
    // property-group registry.
    StandardProjectSystem();
    ~StandardProjectSystem() override;

    static QStringList projectTypes();
    static QStringList fileKinds();

    PropertyValueList* propertyValues(ProjectElement* node, const QString& configName) override;
    QString fileType(const ProjectElement* node) const override { return fileKind(node); }

    // The node's own file_type in "Common", else the kind its extension (or, for XML, its
    // document type) gives; empty when neither names one.
    QString fileKind(const ProjectElement* node) const;
    // The assembler source extension, compared with "." and a file's extension.
    virtual QString assemblerFileExtension() const;

    virtual void addCProperties(PropertyClassList& list);
    virtual void addCppProperties(PropertyClassList& list);
    virtual void addBasicProperties(PropertyClassList& list);
    virtual void addForthProperties(PropertyClassList& list);
    virtual void addAssemblerProperties(PropertyClassList& list);
    virtual void addLinkerProperties(PropertyClassList& list);
    virtual void addLibrarianProperties(PropertyClassList& list);
    virtual void addProjectTypeProperties(PropertyClassList& list, const QString& type);
    virtual void addSolutionProperties(PropertyClassList& list);
    virtual void addTargetScriptProperties(PropertyClassList& list);

protected:
    void addCommonCompileOptions(PropertyClassList& list);

private:
    void addGroupValues(PropertyValueList* values, ProjectElement* node, const QString& configName);
    QString kindFromExtension(const ProjectElement* node) const;

    // A kind found from the extension is kept with the path it was found for, so a
    // node freed and another made at its address are never confused.
    struct CachedKind {
        QString pathKey;
        QString kind;
    };
    mutable QHash<const ProjectElement*, CachedKind> kindCache;
    std::unique_ptr<PropertyGroupRegistry> registry;
};
