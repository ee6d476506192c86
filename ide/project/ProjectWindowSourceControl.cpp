// The source-control provider's word on the solution and its files, kept on their rows.

#include "ide/project/ProjectItem.h"
#include "ide/project/ProjectWindow.h"
#include "ide/sourcecontrol/SCShowStatusWindow.h"
#include "ide/sourcecontrol/SourceControlProvider.h"

SourceCodeControlSystemInterface* ProjectWindow::sourceControl() const
{
    return sourceControlProvider();
}

// Queries the provider for solution rows and, unless skipFiles is set, file rows. Other rows are
// only passed through to reach their children.
void ProjectWindow::updateSourceControlStatus(ProjectItem* item, bool recursive, bool skipFiles)
{
    if (!item)
        return;
    if (item->kind == ProjectItem::SolutionKind
        || (item->kind == ProjectItem::FileKind && !skipFiles)) {
        SourceCodeControlSystemInterface* provider = sourceControl();
        if (provider && provider->isLoggedIn() && item->element) {
            item->controlled = provider->status(item->element, item->sourceControlFilePath,
                item->checkedOut, item->different, item->oldVersion);
        } else {
            // The other flags keep their old values; propertyValues() reads them only while
            // controlled is set.
            item->controlled = false;
        }
        item->updateText();
    }
    // Relies on the order of the kinds: those up to FolderKind are the ones descended into, so a
    // new kind must be placed with that in mind.
    if (recursive && item->kind <= ProjectItem::FolderKind) {
        for (int i = 0; i < item->childCount(); ++i)
            updateSourceControlStatus(static_cast<ProjectItem*>(item->child(i)), true, skipFiles);
    }
}

void ProjectWindow::refreshSourceControlStatus()
{
    // Without a provider the sweep still runs: every row then reads as not controlled.
    SourceCodeControlSystemInterface* provider = sourceControl();
    if (provider)
        provider->beginStatusUpdate();
    // Runs between the begin and end calls so the provider can treat the queries as one update;
    // the status window is invalidated only afterwards.
    updateSourceControlStatus(getTopProjectItem(), true, false);
    if (provider)
        provider->endStatusUpdate();
    if (SCShowStatusWindow* window = SCShowStatusWindow::instance())
        window->invalidate();
}
