#pragma once

#include <QString>

class ProjectWindow;
class QWidget;

// What the new-file and new-project templates and their dialogs ask of the main window.
// The main window implements it and installs itself; tests install a double. Without
// one, files are not opened, the open solution may always be closed and nothing else
// happens.
class TemplateServices {
public:
    virtual ~TemplateServices() = default;

    // The parent of the "Project Setup" wizard.
    virtual QWidget* mainWindow() const { return nullptr; }
    // The project explorer, through which additions become undoable; may be null.
    virtual ProjectWindow* projectWindow() const { return nullptr; }
    // The configuration the main window builds.
    virtual QString buildConfiguration() const { return QString(); }
    // Opens the file in the editor its type chooses.
    virtual void openFile(const QString& path, bool addToRecentFiles);
    // Opens the file with its type's edit action.
    virtual void editFile(const QString& path, bool addToRecentFiles);
    // Whether the open solution may be closed for the reason ("Close"); true after closing
    // its windows.
    virtual bool canExit(const QString& reason);
    // Records the solution file as the last and most recent one.
    virtual void setCurrentProject(const QString& solutionFile);
    virtual void refreshIdeState() { }
    // A line in the Output window: what the user should know of a file that was skipped.
    virtual void noteInOutput(const QString& text) { (void)text; }
};

TemplateServices* templateServices();
// A null pointer removes the installed services.
void setTemplateServices(TemplateServices* services);
