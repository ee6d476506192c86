#pragma once

#include "core/BuildSystem.h"
#include "core/ProjectPropertyValue.h"
#include "core/ProjectSystem.h"
#include "core/PropertyClass.h"
#include "core/PropertyValue.h"

#include <QDir>
#include <QStringList>

// Stands in for the build system: records the directories it is asked to make, and
// makes them.
class RecordingBuildSystem : public BuildSystem {
public:
    RecordingBuildSystem() { theBuildSystem = this; }
    ~RecordingBuildSystem() override { theBuildSystem = nullptr; }
    void makeFileDirectory(const QString& filePath) override
    {
        requests.append(filePath);
        QDir().mkpath(QFileInfo(filePath).absolutePath());
    }
    QStringList requests;
};

// The least derived project system: one build property for every node, and the tool
// chain's extensions.
class TestProjectSystem : public ProjectSystem {
public:
    TestProjectSystem()
        : ProjectSystem({ "C", "Assembly" }, { "Executable", "Library" })
        , optimisation("optimisation", PropertyClass::String, "Code Generation", "Optimisation",
              "How hard the compiler works.", "None")
    {
        theProjectSystem = this;
    }
    ~TestProjectSystem() override { theProjectSystem = nullptr; }

    PropertyValueList* propertyValues(ProjectElement* node, const QString& configName) override
    {
        auto* list = new PropertyValueList(true);
        list->appendUnique(new ProjectPropertyValue(&optimisation, configName, node));
        return list;
    }
    QString fileType(const ProjectElement* node) const override
    {
        return node->fileName().endsWith(".s43") ? "Assembly" : "C";
    }
    QString objectFileExtension() const override { return ".hzo"; }
    QString libraryFileExtension() const override { return ".hza"; }
    QString executableFileExtension() const override { return ".hzx"; }

    PropertyClass optimisation;
};
