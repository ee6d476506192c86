/*
 * Holds the explorer selection and the two dialog makers for the commands that use them. The
 * makers are moved in and kept here; the selection is not owned and must outlive its installation.
 */
#include "ide/services/NewItemDialogs.h"

namespace {

ShellServices::NewFileDialogMaker& fileMaker()
{
    static ShellServices::NewFileDialogMaker maker;
    return maker;
}

ShellServices::NewProjectDialogMaker& projectMaker()
{
    static ShellServices::NewProjectDialogMaker maker;
    return maker;
}

ExplorerSelection* installedSelection = nullptr;

} // namespace

namespace ShellServices {

void setExplorerSelection(ExplorerSelection* selection)
{
    installedSelection = selection;
}

ExplorerSelection* explorerSelection()
{
    return installedSelection;
}

void setNewFileDialogMaker(NewFileDialogMaker maker)
{
    fileMaker() = std::move(maker);
}

NewFileDialogMaker newFileDialogMaker()
{
    // Returns a copy, which may be empty: calling an empty std::function throws, so test it first.
    return fileMaker();
}

void setNewProjectDialogMaker(NewProjectDialogMaker maker)
{
    projectMaker() = std::move(maker);
}

NewProjectDialogMaker newProjectDialogMaker()
{
    return projectMaker();
}

} // namespace ShellServices
