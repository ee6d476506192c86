#pragma once

#include <QString>

#include <memory>

class ProjectElement;
class QDialog;
class QWidget;

// The project step's dialogs over the open solution, as the main window runs them. Each
// maker returns the dialog unshown; the main window runs it modally and destroys it.
// Without a registered maker the project commands do nothing.
class ProjectDialogMaker {
public:
    virtual ~ProjectDialogMaker() = default;
    // Every element's properties; the main window's configuration is shown first when the
    // dialog lists it.
    virtual std::unique_ptr<QDialog> optionsDialog(
        QWidget* parent, const QString& buildConfiguration)
        = 0;
    // The solution's configurations and what each inherits.
    virtual std::unique_ptr<QDialog> configurationsDialog(QWidget* parent) = 0;
    // The project's dependencies (showDependencies) or the solution's build order.
    virtual std::unique_ptr<QDialog> dependenciesDialog(
        QWidget* parent, ProjectElement* project, bool showDependencies)
        = 0;
    virtual std::unique_ptr<QDialog> macroDialog(QWidget* parent, ProjectElement* project) = 0;
    virtual std::unique_ptr<QDialog> batchBuildDialog(QWidget* parent) = 0;
};

namespace ShellServices {

void setProjectDialogMaker(std::unique_ptr<ProjectDialogMaker> maker);
// Null when none is registered.
ProjectDialogMaker* projectDialogMaker();

} // namespace ShellServices
