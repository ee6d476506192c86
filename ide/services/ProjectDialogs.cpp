/*
 * Owns the one project dialog maker. Registering another, or null, destroys the previous one, so a
 * pointer fetched earlier must not be kept.
 */
#include "ide/services/ProjectDialogs.h"

#include <QDialog>

namespace {

std::unique_ptr<ProjectDialogMaker>& registeredMaker()
{
    static std::unique_ptr<ProjectDialogMaker> maker;
    return maker;
}

} // namespace

namespace ShellServices {

void setProjectDialogMaker(std::unique_ptr<ProjectDialogMaker> maker)
{
    registeredMaker() = std::move(maker);
}

ProjectDialogMaker* projectDialogMaker()
{
    return registeredMaker().get();
}

} // namespace ShellServices
