/*
 * Holds the one services pointer that templateServices() hands out, with a do-nothing object
 * behind it, so callers need no null check.
 */
#include "ide/project/TemplateServices.h"

namespace {

TemplateServices* installed = nullptr;

TemplateServices& fallback()
{
    static TemplateServices none;
    return none;
}

} // namespace

void TemplateServices::openFile(const QString& path, bool addToRecentFiles)
{
    (void)path;
    (void)addToRecentFiles;
}

void TemplateServices::editFile(const QString& path, bool addToRecentFiles)
{
    (void)path;
    (void)addToRecentFiles;
}

bool TemplateServices::canExit(const QString& reason)
{
    (void)reason;
    return true;
}

void TemplateServices::setCurrentProject(const QString& solutionFile)
{
    (void)solutionFile;
}

TemplateServices* templateServices()
{
    return installed ? installed : &fallback();
}

void setTemplateServices(TemplateServices* services)
{
    // Only the pointer is kept: the caller still owns the object and must uninstall it before
    // destroying it.
    installed = services;
}
