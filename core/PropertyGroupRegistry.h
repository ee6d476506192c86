#pragma once

#include "core/PropertyGroup.h"

#include <QDomElement>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

class ProjectElement;
class XmlPP;

// The property-group files loaded so far, each parsed once per run and kept, and the
// current one. Every user selects the file of the project it works on first.
class PropertyGroupRegistry {
public:
    PropertyGroupRegistry();
    ~PropertyGroupRegistry();
    PropertyGroupRegistry(const PropertyGroupRegistry&) = delete;
    PropertyGroupRegistry& operator=(const PropertyGroupRegistry&) = delete;

    // Makes the file at path current, loading it on first use. "None", or a file that
    // cannot be loaded, leaves no file current.
    void selectFile(const QString& path);
    bool hasCurrentFile() const { return current_ != nullptr; }

    // The names of the current file's groups in document order, repeats included.
    QStringList groupNames() const;
    // The first group element of that name in the current file; null when none.
    QDomElement groupElement(const QString& name) const;
    // The definition of that name in the current file (the last group of the name).
    PropertyGroupClass* findGroupClass(const QString& name) const;
    // A new value of the group for node in configName, owned by the caller; null when
    // the current file has no such group.
    PropertyValueGroupValue* createGroupValue(
        ProjectElement* node, const QString& configName, const QString& groupName) const;

private:
    struct LoadedFile;
    QDomElement topElement() const;

    std::map<QString, std::unique_ptr<LoadedFile>> files_;
    const LoadedFile* current_ = nullptr;
};

// The program's one registry, made together with the project system; null until then.
extern PropertyGroupRegistry* thePropertyGroupRegistry;
