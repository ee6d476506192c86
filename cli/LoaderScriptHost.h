#pragma once

#include "target/interfaces/TargetScriptHost.h"

class ConsoleScriptSystem;

// What the loader offers the targets for their project scripts: the project and
// configuration the command line chose, and its own script system, in which Loader,
// Console and the target are defined.
class LoaderScriptHost : public TargetScriptHost {
public:
    LoaderScriptHost(
        ProjectElement*& project, QString& configuration, ConsoleScriptSystem& scripts);

    ProjectElement* activeProject() override { return project; }
    QString activeConfiguration() override { return configuration; }
    const PropertyClass* projectProperty(const QString& name) override;
    ProjectElement* buildFileOfKind(
        ProjectElement* node, const QString& configuration, const QString& kind) override;
    // The script's failures (HException) end the target operation and reach the loader's
    // failure report.
    bool runScript(TargetInterface* target, const QString& text) override;

private:
    ProjectElement*& project;
    QString& configuration;
    ConsoleScriptSystem& scripts;
};
