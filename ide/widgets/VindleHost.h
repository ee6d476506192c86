#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Path;
class QAction;
class QObject;
class QWidget;
class VindleDockSite;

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
    // The command table's Copy, Paste and Select All commands, which reach the focused
    // widget's copy(), paste() and selectAll() slots; a command the program lacks is null
    // and stays out of the kit's context menus.
    virtual QAction* editCopyCommand() const { return nullptr; }
    virtual QAction* editPasteCommand() const { return nullptr; }
    virtual QAction* editSelectAllCommand() const { return nullptr; }
    // Opens the file in an editor as the user's File Open would, modifiable, and adds it
    // to the recent files when asked. A host without editors opens nothing.
    virtual void openFile(const Path& path, bool addToRecent)
    {
        (void)path;
        (void)addToRecent;
    }

    // Shows a tool or document window and gives it the keyboard focus.
    virtual void focusWindow(QWidget* window);
    // The tool windows shown in the current workspace, tool bars left out, and the open
    // documents: each in a stable order, new ones last.
    virtual QList<QWidget*> activeToolWindows() const;
    virtual QList<QWidget*> documentWindows() const;
    // The active document window, or null.
    virtual QWidget* activeEdit() const;
    // The file a document window edits; empty for a window that is not a file editor.
    virtual QString documentPath(QWidget* window) const;
    // The file types the IDE knows: each a type name, "|", and its extensions (without
    // dots) separated by ';'.
    virtual QStringList fileTypeFilters() const;
    // Shows a tool window, and brings it to the front of its dock when raise is true.
    virtual void showWindow(QWidget* window, bool raise);
    // Slides a tool window hidden at the main window's edge into view.
    virtual void slideWindow(QWidget* window);
    // Docks a tool window made at start-up: its default dock site (0 to 7) and whether the
    // Editing, Debug and Full Screen workspaces show it by default.
    virtual void addToolWindow(
        QWidget* window, int dockSite, bool editing, bool debug, bool fullScreen);
    // The main window's dock site at a position 0 to 6, where a dragged window docks
    // against an edge; null for any other position or where there is none.
    virtual VindleDockSite* dockSiteAt(int position) const;
    // A line in the Output window: what the program did not do by itself and why (a file
    // it would not write, say).
    virtual void noteInOutput(const QString& text) { (void)text; }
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
