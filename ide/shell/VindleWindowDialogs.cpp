// The dialogs the main window makes itself: the About and workspace dialogs, each for one
// modal run, and the one Find in Files dialog with its result panes.

#include "ide/shell/VindleWindow.h"

#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "ide/editors/code/CodeEdit.h"
#include "ide/services/NewItemDialogs.h"
#include "ide/settings/AboutDialog.h"
#include "ide/settings/WorkspaceDialog.h"
#include "ide/settings/options/FindFilesDialog.h"
#include "ide/shell/InstalledPackages.h"
#include "ide/toolwindows/BuildLog.h"
#include "ide/toolwindows/FindInFilesPanes.h"
#include "ide/toolwindows/OutputWindow.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindleStatusBar.h"

namespace {

// The one Find in Files dialog and its two result panes, kept for the window's life.
class FindInFilesHost : public QObject {
public:
    explicit FindInFilesHost(VindleWindow* window)
        : QObject(window)
        , panes(
              window, [window](BuildLog* pane, const QString& name) { enter(window, pane, name); },
              [window](const QString& name) { raise(window, name); })
        , dialog(new FindFilesDialog(window))
    {
        setObjectName(QStringLiteral("find-in-files-host"));
        dialog->setOutput(&panes);
        connect(dialog, &FindFilesDialog::message, window, &VindleWindow::showMessage);
    }

    FindInFilesPanes panes;
    FindFilesDialog* dialog;

private:
    static OutputWindow* output()
    {
        return qobject_cast<OutputWindow*>(findGuiObject(QStringLiteral("OutputWindow")));
    }
    // What the main window does with every message source: a pane of the Output window
    // whose results open their files and whose texts reach the status bar.
    static void enter(VindleWindow* window, BuildLog* pane, const QString& name)
    {
        if (OutputWindow* out = output())
            out->addPane(name, pane);
        connect(pane, &BuildLog::locateResult, window,
            [window](const DiagnosticData& d) { window->locateOutputLogResult(d); });
        connect(pane, &BuildLog::message, window, &VindleWindow::showMessage);
        if (VindleStatusBar* bar = window->vindleStatusBar()) {
            connect(pane, &BuildLog::error, bar, &VindleStatusBar::error);
            connect(pane, &BuildLog::warning, bar, &VindleStatusBar::warning);
            connect(pane, &BuildLog::note, bar, &VindleStatusBar::note);
        }
    }
    static void raise(VindleWindow* window, const QString& name)
    {
        if (OutputWindow* out = output()) {
            out->showPane(name);
            window->showWindow(out, true);
        }
    }
};

FindInFilesHost* findInFilesHost(VindleWindow* window)
{
    auto* host = window->findChild<FindInFilesHost*>(
        QStringLiteral("find-in-files-host"), Qt::FindDirectChildrenOnly);
    return host ? host : new FindInFilesHost(window);
}

} // namespace

void VindleWindow::customize()
{
    WorkspaceDialog dialog(this);
    runModalDialog(&dialog);
}

void VindleWindow::helpAboutClicked()
{
    // The licence of the installation the IDE runs from, where its help comes from too.
    // Named for its help page, the menus page that lists Help > About.
    AboutDialog dialog(vindleDir(), this, "$menus", true, {});
    runModalDialog(&dialog);
}

FindFilesDialog* VindleWindow::findFilesDialog()
{
    return findInFilesHost(this)->dialog;
}

void VindleWindow::findInFiles()
{
    // The search reads the files on disk, so what the editors hold is saved first.
    saveAll();
    FindFilesDialog* dialog = findFilesDialog();
    // The selection when it lies within a line, else the word at the caret.
    if (auto* edit = qobject_cast<CodeEdit*>(activeCodeEdit(false)))
        dialog->setFindText(edit->searchTextAtCaret());
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void VindleWindow::findInProjectDirectoryFiles()
{
    ProjectSystem* projects = theProjectSystem;
    if (projects && projects->hasSolution()) {
        // The project of the explorer's current row comes first: that is the project the
        // user is looking at; the active project only when no row is current.
        ProjectElement* project = nullptr;
        if (ExplorerSelection* selection = ShellServices::explorerSelection())
            if (ProjectElement* current = selection->currentElement())
                project = current->project();
        if (!project)
            project = ProjectSystem::findProject(projects->root(), activeProject());
        if (project)
            findFilesDialog()->setFolder(ProjectSystem::projectDirectory(project));
    }
    findInFiles();
}
