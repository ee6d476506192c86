/*
 * Keeps one browser view factory, empty until set; readers get their own copy, which a later
 * replacement leaves unchanged.
 */
#include "ide/services/BrowserView.h"

namespace {

ShellServices::BrowserViewFactory& installedFactory()
{
    static ShellServices::BrowserViewFactory factory;
    return factory;
}

} // namespace

namespace ShellServices {

void setBrowserViewFactory(BrowserViewFactory factory)
{
    installedFactory() = std::move(factory);
}

BrowserViewFactory browserViewFactory()
{
    return installedFactory();
}

} // namespace ShellServices
