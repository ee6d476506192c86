/*
 * Holds one pointer to the main window's services, null until set and not owned, and gives the
 * optional services bodies that do nothing. Whoever installs an object must clear the pointer
 * before destroying it.
 */
#include "ide/services/MainWindowServices.h"

namespace {

MainWindowServices*& installed()
{
    static MainWindowServices* services = nullptr;
    return services;
}

} // namespace

MainWindowServices* mainWindowServices()
{
    return installed();
}

void setMainWindowServices(MainWindowServices* services)
{
    installed() = services;
}

void MainWindowServices::goToLocation(const Path& path, int line, int column)
{
    (void)path;
    (void)line;
    (void)column;
}

QWidget* MainWindowServices::openFile(const Path& path)
{
    (void)path;
    // The same answer as for a failed open, so callers need one null check.
    return nullptr;
}

void MainWindowServices::previewText(const QString& text)
{
    (void)text;
}

void MainWindowServices::showWindow(QWidget* window, bool activate)
{
    (void)window;
    (void)activate;
}

void MainWindowServices::runScript(const QString& text, int flags)
{
    (void)text;
    (void)flags;
}
