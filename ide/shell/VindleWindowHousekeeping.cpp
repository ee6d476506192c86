// Small operations that keep the main window's lists and workspace in step with events
// from elsewhere: recent lists that lose vanished files, and a program the debugger has
// loaded.

#include "ide/shell/VindleWindow.h"

#include "core/EnvironmentSettings.h"
#include "ide/widgets/VindleHost.h"

#include <QFileInfo>
#include <QMetaObject>

void VindleWindow::pruneRecentLists()
{
    EnvironmentSettings* s = EnvironmentSettings::current();
    if (!s)
        return;
    for (EnvironmentPropertyValue* list : { s->recentProjects, s->recentFiles }) {
        if (!list)
            continue;
        const QStringList entries = list->toStringList();
        QStringList kept;
        for (const QString& entry : entries)
            if (QFileInfo(entry).isFile())
                kept.append(entry);
        if (kept != entries)
            list->setValue(kept);
    }
}

void VindleWindow::packageLoaded(const char*)
{
    if (state != Running && state != Stopped) {
        showIdeState(Running);
        setWorkspace(2);
    }
    if (QObject* breakpoints = findGuiObject(QStringLiteral("BreakpointsWindow")))
        QMetaObject::invokeMethod(breakpoints, "refreshStates");
    clearExecutionPoints();
    showIdeState(state);
}

void VindleWindow::packageDeleted(const char*) { }
