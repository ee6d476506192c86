#pragma once

#include <QString>

class QObject;
class QWidget;

// What the widget kit needs of the IDE's main window. The main window implements it and
// installs itself once; tests install a double. Without a host the kit falls back to the
// application: its palette, the editing workspace and no workspace switch.
class VindleHost {
public:
    virtual ~VindleHost() = default;

    // The main window: it holds the alternate shortcuts for the whole program, and its
    // palette colours the disabled icons.
    virtual QWidget* mainWindow() const = 0;
    // The workspace in force: 1 editing, 2 debug, 4 full screen.
    virtual int currentWorkspace() const = 0;
    // True while the main window applies a workspace: visibility changes then are the
    // workspace's own, not the user's.
    virtual bool isSwitchingWorkspace() const = 0;
};

VindleHost* vindleHost();
// A null host removes the installed one.
void setVindleHost(VindleHost* host);

// The named GUI objects of the program (commands, tool windows), by object name; the UI
// definition and the command dispatcher find them here. When two share a name, the one
// registered later is found. Destroyed objects drop out. Names are compared exactly; an
// object without a name cannot be found.
void registerGuiObject(QObject* object);
// Enters the object under a name of the caller's choosing (a tool window under the name
// the UI definition uses for it), whatever its own object name.
void registerGuiObject(QObject* object, const QString& name);
QObject* findGuiObject(const QString& name);
