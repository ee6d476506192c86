/*
 * Hands the shell a maker for the dialogs that work on the open solution: options, configurations,
 * dependencies, macros and batch build. Each request checks afresh that the project system exists
 * and returns null if it does not, so the caller has to test the result before showing it. A
 * dialog that is made belongs to the caller.
 */
#include "ide/main/ProjectDialogRegistration.h"

#include "core/ProjectSystem.h"
#include "ide/project/BatchBuildConfigurationsDialog.h"
#include "ide/project/MacroDialog.h"
#include "ide/project/ProjectConfigurationsDialog.h"
#include "ide/project/ProjectDependenciesDialog.h"
#include "ide/project/ProjectOptionsDialog.h"
#include "ide/project/ProjectWindow.h"
#include "ide/services/ProjectDialogs.h"
#include "ide/widgets/VindleHost.h"

namespace {

// The dialogs over the solution the program keeps; none before the project system exists,
// and no options dialog without the explorer it reads the current element from.
class ProgramProjectDialogs : public ProjectDialogMaker {
public:
    std::unique_ptr<QDialog> optionsDialog(
        QWidget* parent, const QString& buildConfiguration) override
    {
        auto* explorer
            = qobject_cast<ProjectWindow*>(findGuiObject(QStringLiteral("ProjectWindow")));
        // The dialog takes the explorer and the project system by reference, so both are tested
        // before they are dereferenced; either one missing means no dialog.
        if (!theProjectSystem || !explorer)
            return nullptr;
        return std::make_unique<ProjectOptionsDialog>(
            parent, *explorer, *theProjectSystem, buildConfiguration);
    }
    std::unique_ptr<QDialog> configurationsDialog(QWidget* parent) override
    {
        if (!theProjectSystem)
            return nullptr;
        return std::make_unique<ProjectConfigurationsDialog>(parent, *theProjectSystem);
    }
    std::unique_ptr<QDialog> dependenciesDialog(
        QWidget* parent, ProjectElement* project, bool showDependencies) override
    {
        if (!theProjectSystem)
            return nullptr;
        // The project is passed on as it came, null included; only the project system is checked
        // here.
        return std::make_unique<ProjectDependenciesDialog>(
            parent, *theProjectSystem, project, showDependencies);
    }
    std::unique_ptr<QDialog> macroDialog(QWidget* parent, ProjectElement* project) override
    {
        if (!theProjectSystem)
            return nullptr;
        return std::make_unique<MacroDialog>(parent, *theProjectSystem, project);
    }
    std::unique_ptr<QDialog> batchBuildDialog(QWidget* parent) override
    {
        if (!theProjectSystem)
            return nullptr;
        return std::make_unique<BatchBuildConfigurationsDialog>(parent, *theProjectSystem);
    }
};

} // namespace

// Ownership of the maker passes to ShellServices. The maker holds no state and reads
// theProjectSystem at each request, so it can be registered before there is a project system.
void registerProjectDialogs()
{
    ShellServices::setProjectDialogMaker(std::make_unique<ProgramProjectDialogs>());
}
