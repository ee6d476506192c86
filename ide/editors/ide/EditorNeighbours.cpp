/*
 * Holds one pointer for each kind of window the code editor asks things of, so the editor can
 * reach them through abstract interfaces. Getters return null until the matching setter has been
 * called.
 */
#include "ide/editors/ide/EditorNeighbours.h"

namespace {

// Pointers are kept but not owned: nothing here deletes them, and setting one simply replaces the
// last, null included.
struct Installed {
    EditorBreakpoints* breakpoints = nullptr;
    EditorWatches* watches = nullptr;
    EditorSourceNavigator* sourceNavigator = nullptr;
    EditorProject* project = nullptr;
    EditorBuildLog* buildLog = nullptr;
};

// Created on the first call, so it is ready even for callers that run during static
// initialisation.
Installed& installed()
{
    static Installed neighbours;
    return neighbours;
}

} // namespace

namespace EditorNeighbours {

EditorBreakpoints* breakpoints()
{
    return installed().breakpoints;
}
void setBreakpoints(EditorBreakpoints* neighbour)
{
    installed().breakpoints = neighbour;
}
EditorWatches* watches()
{
    return installed().watches;
}
void setWatches(EditorWatches* neighbour)
{
    installed().watches = neighbour;
}
EditorSourceNavigator* sourceNavigator()
{
    return installed().sourceNavigator;
}
void setSourceNavigator(EditorSourceNavigator* neighbour)
{
    installed().sourceNavigator = neighbour;
}
EditorProject* project()
{
    return installed().project;
}
void setProject(EditorProject* neighbour)
{
    installed().project = neighbour;
}
EditorBuildLog* buildLog()
{
    return installed().buildLog;
}
void setBuildLog(EditorBuildLog* neighbour)
{
    installed().buildLog = neighbour;
}

} // namespace EditorNeighbours
