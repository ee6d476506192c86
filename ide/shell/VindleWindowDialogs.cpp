// The dialogs the main window opens from its commands: each made for one modal run with
// the main window as its parent and deleted after it.

#include "ide/shell/VindleWindow.h"

#include "ide/settings/AboutDialog.h"
#include "ide/settings/KeyboardMapDialog.h"
#include "ide/settings/ToolConfigureDialog.h"
#include "ide/settings/WorkspaceDialog.h"
#include "ide/settings/options/EnvironmentOptionsDialog.h"
#include "ide/widgets/DialogHooks.h"

#include <QIcon>

#include <memory>

EnvironmentOptionsDialog* VindleWindow::createEnvironmentOptionsDialog()
{
    return new EnvironmentOptionsDialog(this);
}

void VindleWindow::runEnvironmentOptionsDialog(const QString* path)
{
    std::unique_ptr<EnvironmentOptionsDialog> dialog(createEnvironmentOptionsDialog());
    dialog->setWindowIcon(QIcon());
    if (path)
        dialog->setCurrentPath(*path);
    else
        dialog->showLastPage();
    runModalDialog(dialog.get());
}

void VindleWindow::viewEnvironmentOptionsDialog(const QString& path)
{
    runEnvironmentOptionsDialog(&path);
}

void VindleWindow::toolOptionsClicked()
{
    runEnvironmentOptionsDialog(nullptr);
}

void VindleWindow::viewEditorProperties()
{
    viewEnvironmentOptionsDialog(QStringLiteral("Text Editor/General"));
}

void VindleWindow::keyboardMapClicked()
{
    KeyboardMapDialog dialog(this);
    runModalDialog(&dialog);
}

void VindleWindow::toolConfigureClicked()
{
    ToolConfigureDialog dialog(this, nullptr, true);
    runModalDialog(&dialog);
}

void VindleWindow::customize()
{
    WorkspaceDialog dialog(this);
    runModalDialog(&dialog);
}

void VindleWindow::helpAboutClicked()
{
    AboutDialog dialog(this, nullptr, true);
    runModalDialog(&dialog);
}
