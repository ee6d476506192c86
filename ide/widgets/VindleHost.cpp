/*
 * Keeps the pointer to the one installed host and a registry of GUI objects by name, and supplies
 * the host's neutral defaults: empty lists, null pointers and calls that do nothing. The registry
 * holds weak pointers, so it neither owns an object nor keeps it alive, and a lookup skips the
 * dead ones.
 */
#include "ide/widgets/VindleHost.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

namespace {

VindleHost* installedHost = nullptr;

QHash<QString, QList<QPointer<QObject>>>& guiObjects()
{
    static QHash<QString, QList<QPointer<QObject>>> objects;
    return objects;
}

} // namespace

void VindleHost::focusWindow(QWidget*) { }

QList<QWidget*> VindleHost::activeToolWindows() const
{
    return {};
}

QList<QWidget*> VindleHost::documentWindows() const
{
    return {};
}

QWidget* VindleHost::activeEdit() const
{
    return nullptr;
}

QString VindleHost::documentPath(QWidget*) const
{
    return {};
}

QStringList VindleHost::fileTypeFilters() const
{
    return {};
}

void VindleHost::showWindow(QWidget*, bool) { }

void VindleHost::slideWindow(QWidget*) { }

void VindleHost::addToolWindow(QWidget*, int, bool, bool, bool) { }

VindleDockSite* VindleHost::dockSiteAt(int) const
{
    return nullptr;
}

VindleHost* vindleHost()
{
    return installedHost;
}

void setVindleHost(VindleHost* host)
{
    installedHost = host;
}

void registerGuiObject(QObject* object)
{
    if (object)
        registerGuiObject(object, object->objectName());
}

void registerGuiObject(QObject* object, const QString& name)
{
    // A nameless command stays reachable through its field only: no lookup of an empty
    // name (an action element without one, say) may find it.
    if (!object || name.isEmpty())
        return;
    // A destroyed object leaves a null pointer behind; those under this name are dropped here, and
    // the newcomer goes last.
    QList<QPointer<QObject>>& named = guiObjects()[name];
    named.removeAll(nullptr);
    named.append(object);
}

QObject* findGuiObject(const QString& name)
{
    const auto found = guiObjects().constFind(name);
    if (found == guiObjects().constEnd())
        return nullptr;
    // Runs from the newest entry back: with three objects under one name and the last destroyed,
    // the second is returned.
    for (auto it = found->crbegin(); it != found->crend(); ++it) {
        if (*it)
            return *it;
    }
    return nullptr;
}
