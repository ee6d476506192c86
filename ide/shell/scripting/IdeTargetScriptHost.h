#pragma once

#include "target/interfaces/TargetScriptHost.h"

#include <QString>

#include <functional>

class VindleScriptSystem;

// The IDE as the host of the targets' reset and attach scripts: the main window's active
// project and configuration, the build system's property definitions and file kinds, and
// the IDE's script system, which runs a target script without serving events, with the
// target's object defined, and shows an uncaught error itself.
class IdeTargetScriptHost : public TargetScriptHost {
public:
    IdeTargetScriptHost(VindleScriptSystem& scripts, std::function<ProjectElement*()> project,
        std::function<QString()> configuration);

    ProjectElement* activeProject() override;
    QString activeConfiguration() override;
    const PropertyClass* projectProperty(const QString& name) override;
    ProjectElement* buildFileOfKind(
        ProjectElement* node, const QString& configuration, const QString& kind) override;
    bool runScript(TargetInterface* target, const QString& text) override;

private:
    VindleScriptSystem& scripts;
    std::function<ProjectElement*()> project;
    std::function<QString()> configuration;
};
