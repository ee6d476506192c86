/*
 * Answers a target's questions about the project from the global build system and runs its scripts
 * in the loader's script system.
 */
#include "cli/LoaderScriptHost.h"

#include "buildsystem/StandardBuildSystem.h"
#include "cli/LoaderScripts.h"
#include "core/BuildSystem.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "target/interfaces/TargetInterface.h"

// Project and configuration are held by reference, so later changes by their owner are seen here,
// and both must outlive the host.
LoaderScriptHost::LoaderScriptHost(
    ProjectElement*& project, QString& configuration, ConsoleScriptSystem& scripts)
    : project(project)
    , configuration(configuration)
    , scripts(scripts)
{
}

const PropertyClass* LoaderScriptHost::projectProperty(const QString& name)
{
    return theBuildSystem ? theBuildSystem->propertyClass(name) : nullptr;
}

// Searches depth first, a node before its children, and returns the first match. An excluded node
// is passed over but its children are still searched; without a build system nothing counts as
// excluded.
ProjectElement* LoaderScriptHost::buildFileOfKind(
    ProjectElement* node, const QString& configurationName, const QString& kind)
{
    if (!node)
        return nullptr;
    const PropertyClass* exclude
        = theBuildSystem ? theBuildSystem->excludeFromBuildProperty : nullptr;
    if (fileKindOf(node) == kind
        && !(exclude
            && ProjectSystem::lookupProperty(node, exclude, configurationName)
                == QLatin1String("Yes")))
        return node;
    for (ProjectElement* child = node->firstChild(); child; child = child->nextSibling())
        if (ProjectElement* found = buildFileOfKind(child, configurationName, kind))
            return found;
    return nullptr;
}

bool LoaderScriptHost::runScript(TargetInterface* target, const QString& text)
{
    // Defined before the evaluation so that the script can name this target.
    target->defineScriptClass(scripts.context());
    return scripts.evaluate(text, true);
}
