/*
 * Hands the shell a function that builds the options dialog as a child of the main window, turns
 * it to the asked page and returns it to the caller.
 */
#include "ide/settings/options/OptionsDialogFactories.h"

#include "ide/services/ShellServices.h"
#include "ide/settings/options/EnvironmentOptionsDialog.h"

void registerEnvironmentOptionsDialog()
{
    ShellServices::setEnvironmentOptionsFactory([](QWidget* mainWindow, const QString& page) {
        auto* dialog = new OrvaneEnvironmentOptionsDialog(mainWindow);
        // A null page: where the last dialog was closed.
        if (page.isNull())
            dialog->showLastPage();
        else
            dialog->setCurrentPath(page);
        return dialog;
    });
}

void unregisterEnvironmentOptionsDialog()
{
    // An empty function takes the place of the factory.
    ShellServices::setEnvironmentOptionsFactory({});
}
