/*
 * Holds one unowned pointer to the program's script system; a system being destroyed clears it if
 * still registered.
 */
#include "script/ScriptSystem.h"

namespace {

ScriptSystem* theScriptSystem = nullptr;

} // namespace

ScriptSystem::~ScriptSystem()
{
    if (theScriptSystem == this)
        theScriptSystem = nullptr;
}

ScriptSystem* ScriptSystem::instance()
{
    return theScriptSystem;
}

void ScriptSystem::setInstance(ScriptSystem* system)
{
    theScriptSystem = system;
}
