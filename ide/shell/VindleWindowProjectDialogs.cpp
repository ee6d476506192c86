// The Project menu's dialogs over the open solution: properties, configurations,
// dependencies and build order, macros and the batch build's configurations.

#include "ide/shell/VindleWindow.h"

#include "ide/services/ActiveProjectServices.h"
#include "ide/services/ProjectDialogs.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleHost.h"

#include <QDialog>
#include <QIcon>

namespace {

// The explorer is found by its object name and asked through the service interface, so a missing
// window and one without that interface both give null. The dialogs below then get a null project.
ProjectElement* explorerActiveProject()
{
    auto* explorer
        = dynamic_cast<ActiveProjectServices*>(findGuiObject(QStringLiteral("ProjectWindow")));
    return explorer ? explorer->activeProject() : nullptr;
}

// Takes ownership: the dialog is destroyed on return, once its modal run is over. A maker that
// hands back null simply shows nothing.
void runProjectDialog(std::unique_ptr<QDialog> dialog, bool plainIcon = false)
{
    if (!dialog)
        return;
    if (plainIcon)
        dialog->setWindowIcon(QIcon());
    runModalDialog(dialog.get());
}

} // namespace

void VindleWindow::buildInformationClicked()
{
    if (ProjectDialogMaker* maker = ShellServices::projectDialogMaker())
        runProjectDialog(maker->optionsDialog(this, buildConfiguration()));
}

void VindleWindow::configurationsClicked()
{
    ProjectDialogMaker* maker = ShellServices::projectDialogMaker();
    if (!maker)
        return;
    // The dialog's result is not looked at, so the list is refilled after a cancelled dialog too;
    // passing the current configuration back keeps the selection as the starting point.
    runProjectDialog(maker->configurationsDialog(this));
    // Configurations may have been added, removed or hidden: refill the list.
    setBuildConfiguration(buildConfiguration());
}

void VindleWindow::projectDependencies()
{
    // Dependencies and build order come from the same maker call; the last argument, true here and
    // false in projectBuildOrder(), is the only difference.
    if (ProjectDialogMaker* maker = ShellServices::projectDialogMaker())
        runProjectDialog(maker->dependenciesDialog(this, explorerActiveProject(), true));
}

void VindleWindow::projectBuildOrder()
{
    if (ProjectDialogMaker* maker = ShellServices::projectDialogMaker())
        runProjectDialog(maker->dependenciesDialog(this, explorerActiveProject(), false));
}

void VindleWindow::toolMacrosClicked()
{
    if (ProjectDialogMaker* maker = ShellServices::projectDialogMaker())
        runProjectDialog(maker->macroDialog(this, explorerActiveProject()), true);
}

void VindleWindow::toolBatchBuildConfigurationsClicked()
{
    if (ProjectDialogMaker* maker = ShellServices::projectDialogMaker())
        runProjectDialog(maker->batchBuildDialog(this), true);
}
