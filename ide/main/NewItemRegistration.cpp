/*
 * Connects the New File and New Project dialogs, and the services they need from the main window
 * and the explorer, to the interfaces the rest of the IDE calls. Two adapters each hold a real
 * dialog and turn plain template records into its template objects. One shared service object,
 * kept for the life of the program, answers for the main window and the explorer; it stores
 * neither of them but finds them at each call, so registration can come before both exist. Without
 * a window or an explorer its calls do nothing or give an empty answer.
 */
#include "ide/main/StartUp.h"

#include "core/Path.h"
#include "ide/project/NewFileDialog.h"
#include "ide/project/NewFileTemplate.h"
#include "ide/project/NewProjectDialog.h"
#include "ide/project/NewProjectTemplate.h"
#include "ide/project/ProjectWindow.h"
#include "ide/project/TemplateServices.h"
#include "ide/services/NewItemDialogs.h"
#include "ide/shell/VindleWindow.h"
#include "ide/sourcecontrol/SCShowStatusWindow.h"
#include "ide/sourcecontrol/SourceControlProvider.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleHost.h"

#include <QPixmap>

namespace {

// Looked up by its registered name at each call and null when there is no such window, so the
// callers here test the result before they use it.
ProjectWindow* explorer()
{
    return qobject_cast<ProjectWindow*>(findGuiObject(QStringLiteral("ProjectWindow")));
}

// A record may come without a picture; it then gets a null pixmap, so the template constructors
// can take their image by value.
QPixmap imageOf(const QPixmap* image)
{
    return image ? *image : QPixmap();
}

// The templates belong to the dialog, so that they go with it.
class FileDialogAdapter : public NewFileDialogInterface {
public:
    FileDialogAdapter(QWidget* parent, ProjectItem* item)
        : dialog(parent, item)
    {
    }
    void addTemplate(const NewFileTemplateInfo& entry) override
    {
        dialog.addTemplate(new NewFileTemplate(&dialog, entry.group, entry.name, entry.description,
            entry.extension, imageOf(entry.image)));
    }
    void setCurrentGroup(const QString& group) override { dialog.setCurrentGroup(group); }
    int exec() override { return runModalDialog(&dialog); }

private:
    NewFileDialog dialog;
};

class ProjectDialogAdapter : public NewProjectDialogInterface {
public:
    ProjectDialogAdapter(QWidget* parent, ProjectElement* solution)
        : dialog(parent, solution)
    {
    }
    void addTemplate(const NewProjectTemplateInfo& entry) override
    {
        // An entry for an empty solution uses neither its project type nor its image; those two
        // fields count only for the other kind.
        NewProjectTemplate* made = entry.emptySolution
            ? new NewEmptySolutionTemplate(&dialog, entry.group, entry.name, entry.description)
            : new NewProjectTemplate(&dialog, entry.group, entry.name, entry.projectType,
                entry.description, imageOf(entry.image));
        // Both kinds are children of the dialog member, so they are freed with the adapter and
        // need no delete here.
        dialog.addTemplate(made);
    }
    void setCurrentPage(const QString& group, const QString& name) override
    {
        dialog.setCurrentPage(group, name);
    }
    int exec() override { return runModalDialog(&dialog); }
    QStringList unreadFiles() const override { return dialog.targetDefinitionErrors(); }

private:
    NewProjectDialog dialog;
};

// The main window and its explorer as the template dialogs and the Project menu see them;
// whichever main window is alive answers.
class ProgramNewItemServices : public TemplateServices, public ExplorerSelection {
public:
    QWidget* mainWindow() const override { return VindleWindow::instance(); }
    ProjectWindow* projectWindow() const override { return explorer(); }
    QString buildConfiguration() const override
    {
        VindleWindow* window = VindleWindow::instance();
        return window ? window->buildConfiguration() : QString();
    }
    void openFile(const QString& path, bool addToRecentFiles) override
    {
        if (VindleWindow* window = VindleWindow::instance())
            window->openFile(Path(path), addToRecentFiles, Edit::Modifiable);
    }
    void editFile(const QString& path, bool addToRecentFiles) override
    {
        if (VindleWindow* window = VindleWindow::instance())
            window->editFile(Path(path), addToRecentFiles);
    }
    bool canExit(const QString& reason) override
    {
        // With no main window there is nobody to object, so the answer is yes; with one, the
        // window decides and the reason is passed on to it.
        VindleWindow* window = VindleWindow::instance();
        return !window || window->canExit(reason);
    }
    void setCurrentProject(const QString& solutionFile) override
    {
        if (VindleWindow* window = VindleWindow::instance())
            window->setCurrentProject(solutionFile);
    }
    void refreshIdeState() override
    {
        // The same refresh an opened solution gets, so that a made one enables the same
        // commands (the build commands among them).
        if (VindleWindow* window = VindleWindow::instance())
            window->showIdeState(window->ideState());
    }

    void noteInOutput(const QString& text) override
    {
        if (VindleWindow* window = VindleWindow::instance())
            window->noteInOutput(text);
    }

    ProjectElement* currentElement() const override
    {
        ProjectWindow* window = explorer();
        return window ? window->currentElement() : nullptr;
    }
    bool newFolderAvailable() const override
    {
        ProjectWindow* window = explorer();
        return window && window->newFolderAvailable();
    }
    // Adds the paths below the explorer's item for the target. Without an explorer, or when it has
    // no item for the target, nothing is added and the caller is not told.
    void addFiles(ProjectElement* target, const QStringList& paths) override
    {
        ProjectWindow* window = explorer();
        ProjectItem* item = window ? window->findItem(target) : nullptr;
        if (!item)
            return;
        for (const QString& path : paths)
            window->addFile(item, path);
        // Files new to the solution may already be under source control.
        SourceCodeControlSystemInterface* provider = sourceControlProvider();
        // The refresh is for source control only, so it is left out when nothing was added, no
        // provider is set or nobody is logged in.
        if (paths.isEmpty() || !provider || !provider->isLoggedIn())
            return;
        window->refresh();
        // The status window is made only if a maker is registered for it, so it may be missing
        // here; the explorer is refreshed either way.
        if (auto* status
            = qobject_cast<SCShowStatusWindow*>(findGuiObject(QStringLiteral("SCStatusWindow"))))
            status->invalidate();
    }
};

// The local static is made at the first call and lives until the program ends, so the pointers
// handed out at registration stay valid. It carries no data of its own, which lets one object
// serve both interfaces.
ProgramNewItemServices& services()
{
    static ProgramNewItemServices instance;
    return instance;
}

// Turns a project element into the explorer's item for it. No element or no explorer gives null,
// and the file dialog is then constructed with a null item.
ProjectItem* itemOf(ProjectElement* element)
{
    ProjectWindow* window = explorer();
    return window && element ? window->findItem(element) : nullptr;
}

} // namespace

// Has to run before the first New command asks for a dialog. The makers capture nothing, and the
// target element is turned into an explorer item only when a dialog is made, so it is looked up in
// the explorer as it stands then.
void registerNewItemDialogs()
{
    setTemplateServices(&services());
    ShellServices::setExplorerSelection(&services());
    ShellServices::setNewFileDialogMaker(
        [](QWidget* parent, ProjectElement* target) -> std::unique_ptr<NewFileDialogInterface> {
            return std::make_unique<FileDialogAdapter>(parent, itemOf(target));
        });
    ShellServices::setNewProjectDialogMaker(
        [](QWidget* parent,
            ProjectElement* solution) -> std::unique_ptr<NewProjectDialogInterface> {
            return std::make_unique<ProjectDialogAdapter>(parent, solution);
        });
}
