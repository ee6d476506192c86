/*
 * Keeps one pointer to the main window's services, null until set, and does not own its target.
 */
#include "ide/shell/services/MainWindowServices.h"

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
