#pragma once

#include <QString>

class ESContext;
class ProjectElement;
class PropertyClass;
class TargetInterface;

// What targets need of the program that hosts them (the IDE or the loader) to run a
// project's reset and attach scripts: the active project and configuration, the build
// system's project property definitions and file kinds, and the program's script runner.
// The program installs one with setTargetScriptHost; without one no project is active and
// targets run no project scripts.
class TargetScriptHost {
public:
    virtual ~TargetScriptHost() = default;

    // Null when no project is active.
    virtual ProjectElement* activeProject() = 0;
    // Empty when no configuration is active.
    virtual QString activeConfiguration() = 0;
    // The project property definition of that name ("target_reset_script", ...); null
    // when the build system defines none.
    virtual const PropertyClass* projectProperty(const QString& name) = 0;
    // The first file of that file kind in node's subtree (node first, then depth-first)
    // that is not excluded from the build in configuration; null when there is none.
    virtual ProjectElement* buildFileOfKind(
        ProjectElement* node, const QString& configuration, const QString& kind)
        = 0;
    // The value with its $(name) macros expanded; the base uses the program's build system.
    virtual QString expandedPropertyValue(
        ProjectElement* node, const PropertyClass* definition, const QString& configuration);
    // Runs text in a fresh script context in which target is defined, and shows an
    // uncaught exception to the user; true when the script ran to its end.
    virtual bool runScript(TargetInterface* target, const QString& text) = 0;
};

void setTargetScriptHost(TargetScriptHost* host);
TargetScriptHost* targetScriptHost();

// The outcome of runTargetScript.
struct TargetScriptResult {
    // The script ran to its end.
    bool completed = false;
    // For an uncaught exception: "Uncaught exception: " and the error's message.
    QString errorText;
};

// Runs text in a fresh script context that holds the Script object and the target's
// TargetInterface object: the runner a host without a script system of its own uses.
// Failures of the target's operations (HException) travel out of it unchanged; an
// internal engine error is thrown as HException with its text.
TargetScriptResult runTargetScript(TargetInterface& target, const QString& text);
