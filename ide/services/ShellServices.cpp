/*
 * Keeps the process-wide hooks through which the main window's layer reaches windows and services
 * made elsewhere. Setters store a service pointer, factory or handler in a variable or map local
 * to this translation unit, and getters hand back the pointer or a copy of the factory. Start-up
 * has to install before it asks, because a getter called earlier returns null or an empty
 * function. There is no locking, so callers must not change a hook on one thread while another
 * reads it.
 */
#include "ide/services/ShellServices.h"
#include "ide/services/SessionObject.h"

#include <QHash>
#include <QMap>

namespace {

// The pointers are only stored and never deleted here, so whoever installs a service keeps it
// alive until the pointer is replaced or set to null.
HelpService* helpService = nullptr;
BrowserService* browserService = nullptr;
ScriptService* scriptService = nullptr;
ShellServices::SplashFactory splash;
ShellServices::OptionsDialogFactory environmentOptions;
ShellServices::WindowFactory toolConfigure;
ShellServices::WindowFactory keyboardMap;

// Built on first use, so a registration that runs during static initialisation already finds the
// map.
QMap<QString, ShellServices::WindowFactory>& toolWindows()
{
    static QMap<QString, ShellServices::WindowFactory> factories;
    return factories;
}

QMap<int, ShellServices::WindowFactory>& documents()
{
    static QMap<int, ShellServices::WindowFactory> factories;
    return factories;
}

} // namespace

namespace ShellServices {

HelpService* help()
{
    return helpService;
}
void setHelp(HelpService* service)
{
    helpService = service;
}
BrowserService* browser()
{
    return browserService;
}
void setBrowser(BrowserService* service)
{
    browserService = service;
}
ScriptService* scripts()
{
    return scriptService;
}
void setScripts(ScriptService* service)
{
    scriptService = service;
}

// A second factory for the same name replaces the first.
void registerToolWindowFactory(const QString& guiName, WindowFactory factory)
{
    if (factory)
        toolWindows().insert(guiName, std::move(factory));
    else
        toolWindows().remove(guiName);
}

void clearToolWindowFactories()
{
    toolWindows().clear();
}

// An unregistered name gives an empty function, which the caller must test before calling; the
// lookup adds no entry.
WindowFactory toolWindowFactory(const QString& guiName)
{
    return toolWindows().value(guiName);
}

void registerDocumentFactory(VindleDocument::Kind kind, WindowFactory factory)
{
    if (factory)
        documents().insert(kind, std::move(factory));
    else
        documents().remove(kind);
}

WindowFactory documentFactory(VindleDocument::Kind kind)
{
    return documents().value(kind);
}

void setSplashFactory(SplashFactory factory)
{
    splash = std::move(factory);
}
SplashFactory splashFactory()
{
    return splash;
}

void setEnvironmentOptionsFactory(OptionsDialogFactory factory)
{
    environmentOptions = std::move(factory);
}
OptionsDialogFactory environmentOptionsFactory()
{
    return environmentOptions;
}

void setToolConfigureFactory(WindowFactory factory)
{
    toolConfigure = std::move(factory);
}
WindowFactory toolConfigureFactory()
{
    return toolConfigure;
}

void setKeyboardMapFactory(WindowFactory factory)
{
    keyboardMap = std::move(factory);
}
WindowFactory keyboardMapFactory()
{
    return keyboardMap;
}

namespace {
std::function<void()>& closedHandler()
{
    static std::function<void()> handler;
    return handler;
}
} // namespace

void setSolutionClosedHandler(std::function<void()> handler)
{
    closedHandler() = std::move(handler);
}

// Does nothing while no handler is set.
void solutionClosed()
{
    if (closedHandler())
        closedHandler()();
}

namespace {
MainWindowFactory mainWindowMaker;
} // namespace

void setMainWindowFactory(MainWindowFactory factory)
{
    mainWindowMaker = std::move(factory);
}

MainWindowFactory mainWindowFactory()
{
    return mainWindowMaker;
}

namespace {
ProjectWindowMaker explorerMaker;
} // namespace

void setProjectWindowMaker(ProjectWindowMaker maker)
{
    explorerMaker = std::move(maker);
}

ProjectWindowMaker projectWindowMaker()
{
    return explorerMaker;
}

namespace {
SettingsFactory settingsMaker;
} // namespace

void setSettingsFactory(SettingsFactory factory)
{
    settingsMaker = std::move(factory);
}

SettingsFactory settingsFactory()
{
    return settingsMaker;
}

namespace {
SplashScreen* shownSplash = nullptr;
} // namespace

// Only the pointer is kept: it must be set back to null before the splash screen is destroyed, or
// later callers get a dangling one.
void setCurrentSplash(SplashScreen* splash)
{
    shownSplash = splash;
}

SplashScreen* currentSplash()
{
    return shownSplash;
}

} // namespace ShellServices

namespace {
SessionRegistry* installedSessionRegistry = nullptr;
} // namespace

SessionRegistry* sessionRegistry()
{
    return installedSessionRegistry;
}

void setSessionRegistry(SessionRegistry* registry)
{
    installedSessionRegistry = registry;
}

namespace {
QHash<QString, QStringList>& attributeOrders()
{
    static QHash<QString, QStringList> orders;
    return orders;
}
} // namespace

// Replaces the whole list kept for the tag; names are not merged.
void setSessionAttributeOrder(const QString& tag, const QStringList& names)
{
    attributeOrders().insert(tag, names);
}

// A tag without a list gives an empty one.
QStringList sessionAttributeOrder(const QString& tag)
{
    return attributeOrders().value(tag);
}
