/*
 * Answers questions about the active project through two callbacks and the global build system,
 * and hands target scripts to the IDE's script system; it keeps no copy of any answer, so each
 * call asks anew.
 */
#include "ide/shell/scripting/IdeTargetScriptHost.h"

#include "buildsystem/StandardBuildSystem.h"
#include "core/BuildSystem.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "ide/shell/scripting/VindleScriptSystem.h"
#include "target/interfaces/TargetInterface.h"

IdeTargetScriptHost::IdeTargetScriptHost(VindleScriptSystem& scripts,
    std::function<ProjectElement*()> project, std::function<QString()> configuration)
    : scripts(scripts)
    , project(std::move(project))
    , configuration(std::move(configuration))
{
}

ProjectElement* IdeTargetScriptHost::activeProject()
{
    return project ? project() : nullptr;
}

QString IdeTargetScriptHost::activeConfiguration()
{
    return configuration ? configuration() : QString();
}

const PropertyClass* IdeTargetScriptHost::projectProperty(const QString& name)
{
    return theBuildSystem ? theBuildSystem->propertyClass(name) : nullptr;
}

ProjectElement* IdeTargetScriptHost::buildFileOfKind(
    ProjectElement* node, const QString& configurationName, const QString& kind)
{
    if (!node)
        return nullptr;
    const PropertyClass* exclude
        = theBuildSystem ? theBuildSystem->excludeFromBuildProperty : nullptr;
    // An excluded node is only passed over itself: its children are still searched. The node is
    // tested before its children, so the first match in depth-first order wins. Without a build
    // system nothing counts as excluded.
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

bool IdeTargetScriptHost::runScript(TargetInterface* target, const QString& text)
{
    // The definer runs inside run, before the text is evaluated, so the script can already use the
    // target's object. With a null target it adds nothing and the script still runs.
    return scripts.run(text, false, [target](ESContext* context) {
        if (target)
            target->defineScriptClass(context);
    });
}
