// Editing the solution from the explorer, and undoing it: every edit changes the model and
// the rows in step, and undo and redo replay the same pairs of changes.

#include "core/Path.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "ide/project/ProjectItem.h"
#include "ide/project/ProjectPropertyOperations.h"
#include "ide/project/ProjectWindow.h"
#include "ide/services/ExplorerServices.h"
#include "ide/settings/PropertiesWindow.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleMessageBox.h"

#include <QDir>

namespace {

// Returns true just for an explicit Yes; No or any other result of the dialog counts as a refusal.
// noIsDefault moves the Default flag from Yes to No and makes No the Escape button too, which
// suits questions about removing things.
bool ask(QWidget* parent, const QString& caption, const QString& text, bool noIsDefault)
{
    VindleMessageBox box(caption, text, VindleMessageBox::Warning,
        VindleMessageBox::Yes | (noIsDefault ? 0 : VindleMessageBox::Default),
        VindleMessageBox::No
            | (noIsDefault ? VindleMessageBox::Default | VindleMessageBox::Escape : 0),
        0, nullptr, parent);
    return runModalDialog(&box) == VindleMessageBox::Yes;
}

// Whether a child of parent other than except is named name.
bool otherChildNamed(ProjectElement* parent, const QString& name, const ProjectElement* except)
{
    for (ProjectElement* c = parent->firstChild(); c; c = c->nextSibling()) {
        if (c != except && c->name() == name)
            return true;
    }
    return false;
}

// Whether the project holds a file element other than except with the path.
bool otherFileWithPath(ProjectElement* project, const Path& path, const ProjectElement* except)
{
    // An element outside a project has no files to clash with, so a null project answers false
    // instead of reaching files().
    if (!project)
        return false;
    for (ProjectElement* file : ProjectSystem::files(project)) {
        if (file != except && file->filePath() == path)
            return true;
    }
    return false;
}

// Accepts null. A true result tells callers that attached or detached such an element directly
// that the project index has to be rebuilt.
bool isProjectOrSolution(const ProjectElement* e)
{
    return e && (e->kind() == ProjectElement::Project || e->kind() == ProjectElement::Solution);
}

} // namespace

// A solution row takes a project, while project and folder rows take folders and files. Other rows
// take nothing, and neither does a window with no current row or an empty clipboard.
bool ProjectWindow::canPaste() const
{
    ProjectItem* item = currentItem();
    if (!item || !clipboardElement)
        return false;
    const ProjectElement::Kind kind = clipboardElement->kind();
    if (item->kind == ProjectItem::SolutionKind)
        return kind == ProjectElement::Project;
    if (item->kind == ProjectItem::ProjectKind || item->kind == ProjectItem::FolderKind)
        return kind == ProjectElement::Folder || kind == ProjectElement::File;
    return false;
}

// Files a new edit on the undo stack. The entry holds plain pointers to the rows, so a removed row
// must stay alive in detachedItems for as long as an entry may name it. undo() and redo() move
// entries between the stacks themselves, because going through here would empty the redo stack.
void ProjectWindow::record(ProjectItem* item, ProjectItem* child, int kind, const QString& name)
{
    auto entry = std::make_unique<ProjectUndoRecord>();
    entry->item = item;
    entry->child = child;
    entry->name = name;
    entry->kind = kind;
    undoStack.push_back(std::move(entry));
    // What was undone no longer fits the tree once it changed again.
    redoStack.clear();
}

// Builds the row for an element that is already in the model, then the rows for its children. The
// current last child is handed over as the preceding row, or null when the parent has no children
// yet. Nothing is recorded here; that is left to the caller.
ProjectItem* ProjectWindow::addItemTree(ProjectElement* element, ProjectItem* parent)
{
    QTreeWidgetItem* last
        = parent->childCount() ? parent->child(parent->childCount() - 1) : nullptr;
    auto* row = new ProjectItem(parent, last, element);
    addItems(element->firstChild(), row);
    return row;
}

// The row already shows the typed text when this runs, while the element still has its old name. A
// refused name therefore needs updateText() to bring the row back in line with the element.
void ProjectWindow::itemRenamed(QTreeWidgetItem* r, int column)
{
    (void)column;
    auto* item = static_cast<ProjectItem*>(r);
    if (!item || !item->element)
        return;
    const QString name = item->text(0);
    ProjectElement* parent = item->element->parent();
    if (name.isEmpty()) {
        item->updateText();
    } else if (parent && hasChildNamed(parent, name)) {
        VindleMessageBox box(QStringLiteral("Rename error"),
            name + QStringLiteral(" is already in use"), VindleMessageBox::Warning,
            VindleMessageBox::Ok | VindleMessageBox::Default, 0, 0, nullptr, window());
        runModalDialog(&box);
        item->updateText();
    } else {
        // Must come before renameElement(), since the record keeps the old name and the element is
        // the one place it can still be read from.
        record(item, nullptr, ProjectUndoRecord::Rename, item->element->name());
        projects.renameElement(item->element, name);
        item->updateText();
        announceRenamedActiveProject(item);
    }
    refresh();
}

void ProjectWindow::announceRenamedActiveProject(ProjectItem* renamed)
{
    // The main window knows the active project by its name: the active project renamed, or
    // renamed with the solution that holds it, is announced again under the new one.
    if (activeItem && contains(renamed, activeItem))
        emit activeProjectChanged(activeItem->element);
}

void ProjectWindow::newFolderClicked()
{
    ProjectItem* item = currentItem();
    if (!item || (item->kind != ProjectItem::ProjectKind && item->kind != ProjectItem::FolderKind))
        return;
    // The addition is recorded under the placeholder name before editing starts, so abandoning the
    // rename still leaves a folder that can be undone.
    if (ProjectItem* folder = newFolder(item, QStringLiteral("New Folder"), QString()))
        folder->startRename(0);
}

ProjectItem* ProjectWindow::newFolder(ProjectItem* item, const QString& name, const QString& filter)
{
    if (!item || !item->element)
        return nullptr;
    ProjectElement* folder = projects.newFolder(item->element, name, filter);
    // The model may hand back a folder that already has a row. That row is returned without a
    // record, as there is no new row to undo.
    if (ProjectItem* existing = findItem(folder))
        return existing;
    // The row goes under whatever parent the model chose, which need not be the element that was
    // passed in.
    ProjectItem* parent = findItem(folder->parent());
    if (!parent)
        return nullptr;
    ProjectItem* row = addItemTree(folder, parent);
    record(parent, row, ProjectUndoRecord::Addition);
    return row;
}

// Asks before adding a file the project already contains, with Yes as the default, and returns
// null if the user declines. The question comes before the model is touched, so declining leaves
// nothing to take back.
ProjectItem* ProjectWindow::addFile(ProjectItem* item, const QString& fileName)
{
    if (!item || !item->element)
        return nullptr;
    ProjectElement* project = item->element->project();
    if (project && ProjectSystem::containsFile(project, Path(fileName))
        && !ask(this, QStringLiteral("File already in project"),
            QStringLiteral("The file ") + fileName
                + QStringLiteral(" is already in the project - continue"),
            false))
        return nullptr;
    ProjectElement* file = projects.addFileByFilter(item->element, fileName);
    ProjectItem* parent = findItem(file->parent());
    if (!parent)
        return nullptr;
    ProjectItem* row = addItemTree(file, parent);
    record(parent, row, ProjectUndoRecord::Addition);
    list->setCurrentItem(row);
    list->scrollToItem(row);
    updateSourceControlStatus(row, false, false);
    return row;
}

// Expects an element already placed in the model and adds just its row, found through the
// element's parent. The new project also becomes the current row and the active project.
ProjectItem* ProjectWindow::addProjectElement(ProjectElement* element)
{
    ProjectItem* parent = element ? findItem(element->parent()) : nullptr;
    if (!parent)
        return nullptr;
    ProjectItem* row = addItemTree(element, parent);
    parent->updateText();
    record(parent, row, ProjectUndoRecord::Addition);
    list->setCurrentItem(row);
    list->scrollToItem(row);
    setActiveProjectItem(row);
    return row;
}

void ProjectWindow::copy()
{
    ProjectItem* item = currentItem();
    // The clipboard owns a clone, so later edits to the original, or its removal, do not change
    // what gets pasted. The reset frees the clone held before.
    if (item && item->element)
        clipboardElement.reset(ProjectSystem::cloneElement(item->element));
    refresh();
}

void ProjectWindow::cut()
{
    ProjectItem* item = currentItem();
    if (!item || !item->element)
        return;
    // The clone has to be taken while the element is still in place. The removal that follows asks
    // nothing and is an undo step of its own.
    clipboardElement.reset(ProjectSystem::cloneElement(item->element));
    refresh();
    removeSelectedItem();
    refresh();
}

void ProjectWindow::paste()
{
    ProjectItem* target = currentItem();
    if (!target || !target->element || !clipboardElement)
        return;
    // Pastes a clone of the clipboard's clone, so the clipboard stays filled and can be pasted
    // again. The copy joins the model before the clash checks, which is why those checks are told
    // to leave it out.
    ProjectElement* copy = ProjectSystem::cloneElement(clipboardElement.get());
    target->element->appendChild(copy);
    target->updateText();
    if (copy->kind() == ProjectElement::File) {
        if (otherFileWithPath(target->element->project(), copy->filePath(), copy)
            && !ask(this, QStringLiteral("File already in project"),
                QStringLiteral("The file ") + copy->name()
                    + QStringLiteral(" is already in the project - continue"),
                false)) {
            // The copy has no row or undo record yet, so taking it out of the model and deleting
            // it undoes the whole paste. removeChild() does not free it, hence the delete.
            target->element->removeChild(copy);
            delete copy;
            target->updateText();
            return;
        }
    } else if (otherChildNamed(target->element, copy->name(), copy)) {
        const QString name = copy->name();
        QString candidate = QStringLiteral("Copy of ") + name;
        // Tries names until one is free among the target's children. With "Src" and "Copy of Src"
        // taken, the first candidate fails and the next is "Copy (2) Src", then "Copy (3) Src".
        // The number is filled in before the name is appended, so a "%1" inside the name is left
        // alone.
        for (int n = 2; otherChildNamed(target->element, candidate, copy); ++n)
            candidate = QStringLiteral("Copy (%1) ").arg(n) + name;
        copy->setName(candidate);
    }
    // The copy was appended straight to the element, not through projects, so the index must be
    // rebuilt by hand.
    if (isProjectOrSolution(copy))
        projects.rebuildProjectIndex();
    ProjectItem* row = addItemTree(copy, target);
    refresh();
    updateSourceControlStatus(row, true, false);
    record(target, row, ProjectUndoRecord::Addition);
    refresh();
}

// Files and childless folders go without a question, as undo can bring them back. Other folders,
// projects and linked solutions are confirmed first, with No as the default; a solution that is
// not linked cannot be removed. A project "Core" with children asks "Are you sure you want to
// remove the project 'Core' and all its contents?".
void ProjectWindow::del()
{
    ProjectItem* item = currentItem();
    if (!item || !item->element)
        return;
    const bool hasChildren = item->childCount() > 0;
    if (item->kind == ProjectItem::FileKind
        || (item->kind == ProjectItem::FolderKind && !hasChildren)) {
        removeSelectedItem();
        refresh();
        return;
    }
    QString what;
    QString ending = QStringLiteral("?");
    const QString text = item->text(0);
    if (item->kind == ProjectItem::FolderKind) {
        what = QStringLiteral("the folder '") + text + u'\'';
        ending = QStringLiteral(" and all its contents?");
    } else if (item->kind == ProjectItem::ProjectKind) {
        what = QStringLiteral("the project '") + text + u'\'';
        if (hasChildren)
            ending = QStringLiteral(" and all its contents?");
    } else if (item->kind == ProjectItem::SolutionKind && item->element->isLinked()) {
        what = QStringLiteral("the link to solution '") + text + u'\'';
    } else {
        return;
    }
    if (ask(window(), QStringLiteral("Confirm removal"),
            QStringLiteral("Are you sure you want to remove ") + what + ending, true))
        removeSelectedItem();
    refresh();
}

void ProjectWindow::removeSelectedItem()
{
    ProjectItem* item = currentItem();
    auto* parent = item ? static_cast<ProjectItem*>(item->parent()) : nullptr;
    if (!item || !item->element || !parent)
        return;
    // An edit open on this row or below it is cancelled before the row leaves the tree, so the
    // editor does not outlive its place there.
    if (ProjectWindow::contains(item, static_cast<ProjectItem*>(list->renamedItem())))
        list->cancelRename();
    projects.removeElement(item->element, false);
    parent->takeChild(parent->indexOfChild(item));
    record(parent, item, ProjectUndoRecord::Removal);
    // takeChild() gives up the tree's ownership of the row, and this list takes it over. The row
    // and its element stay alive for undo until forgetEdits() or the destructor deletes them.
    detachedItems.append(item);
    if (item->kind == ProjectItem::ProjectKind)
        parent->updateText();
    if (item->kind == ProjectItem::SolutionKind || item->kind == ProjectItem::ProjectKind) {
        moveActiveProjectFrom(item, true);
    } else {
        list->setCurrentItem(parent);
    }
    if (services)
        services->refreshIdeState();
}

// Call this after the removed row has left the tree, so that the search for a new active project
// cannot find it again. With announce set, the active project is selected and signalled even if it
// did not change; without it, nothing happens unless the active project was inside the removed
// row. The signal carries null when no project is left.
void ProjectWindow::moveActiveProjectFrom(ProjectItem* removed, bool announce)
{
    if (activeItem && contains(removed, activeItem)) {
        activeItem->setBold(false);
        activeItem = findItemOfKind(getTopProjectItem(), ProjectItem::ProjectKind);
        if (activeItem)
            activeItem->setBold(true);
    } else if (!announce) {
        return;
    }
    if (activeItem) {
        list->setCurrentItem(activeItem);
        emit activeProjectChanged(activeItem->element);
    } else {
        emit activeProjectChanged(nullptr);
    }
}

// Takes a row and its element out together, for undoing an addition or redoing a removal. The row
// goes to detachedItems, from which attach() can fetch it. Nothing is recorded, as the entry being
// replayed already describes the change.
void ProjectWindow::detach(ProjectItem* parent, ProjectItem* child)
{
    const int index = parent->indexOfChild(child);
    if (index < 0)
        return;
    parent->takeChild(index);
    if (child->element && child->element->parent())
        child->element->parent()->removeChild(child->element);
    if (isProjectOrSolution(child->element))
        projects.rebuildProjectIndex();
    parent->updateText();
    detachedItems.append(child);
    moveActiveProjectFrom(child, false);
}

void ProjectWindow::attach(ProjectItem* parent, ProjectItem* child)
{
    // This is both a guard and a change of owner: a row that is not detached is left alone, and
    // one that is leaves the list before the tree owns it again. Were it left in the list,
    // forgetEdits() would delete a row still in use.
    if (!detachedItems.removeOne(child))
        return;
    parent->addChild(child);
    if (child->element && parent->element)
        parent->element->appendChild(child->element);
    if (isProjectOrSolution(child->element))
        projects.rebuildProjectIndex();
    parent->updateText();
}

// Forwards repeats the recorded edit and backwards reverses it, so an addition and a removal use
// the same two calls in opposite order.
void ProjectWindow::replay(ProjectUndoRecord& entry, bool forwards)
{
    switch (entry.kind) {
    case ProjectUndoRecord::Removal:
        forwards ? detach(entry.item, entry.child) : attach(entry.item, entry.child);
        break;
    case ProjectUndoRecord::Addition:
        forwards ? attach(entry.item, entry.child) : detach(entry.item, entry.child);
        break;
    case ProjectUndoRecord::Rename:
        if (entry.item->element) {
            // The entry swaps names with the element, so it works in both directions. After
            // renaming A to B it holds A; undo sets A and stores B, and redo sets B and stores A.
            const QString current = entry.item->element->name();
            projects.renameElement(entry.item->element, entry.name);
            entry.item->updateText();
            entry.name = current;
            announceRenamedActiveProject(entry.item);
        }
        break;
    }
}

void ProjectWindow::undo()
{
    if (undoStack.empty())
        return;
    // The same entry moves over to the redo stack, which keeps the name that replay() may have
    // swapped into it.
    std::unique_ptr<ProjectUndoRecord> entry = std::move(undoStack.back());
    undoStack.pop_back();
    replay(*entry, false);
    redoStack.push_back(std::move(entry));
    refresh();
}

void ProjectWindow::redo()
{
    if (redoStack.empty())
        return;
    std::unique_ptr<ProjectUndoRecord> entry = std::move(redoStack.back());
    redoStack.pop_back();
    replay(*entry, true);
    undoStack.push_back(std::move(entry));
    refresh();
}

// Detached rows have no tree to delete them, so they and their elements are freed here. Rows still
// in the tree are not in this list.
ProjectWindow::~ProjectWindow()
{
    for (ProjectItem* item : detachedItems) {
        delete item->element;
        delete item;
    }
}

void ProjectWindow::closeSolution()
{
    measuredWidth = -1;
    // A rename still open would refer to a row that clear() is about to delete.
    list->cancelRename();
    if (properties)
        properties->removePropertySet(QStringLiteral("project-settings"));
    projects.closeSolution();
    list->clear();
    // clear() deleted the row this pointed to.
    activeItem = nullptr;
    forgetEdits();
    clipboardElement.reset();
}

// Ends the undo history. The detached rows and the records go together, because the records point
// to those rows, and the list must be emptied so that the destructor does not delete the same rows
// again.
void ProjectWindow::forgetEdits()
{
    for (ProjectItem* item : detachedItems) {
        delete item->element;
        delete item;
    }
    detachedItems.clear();
    undoStack.clear();
    redoStack.clear();
    // The outputs are kept by element; a later solution may reuse an element's address.
    buildOutputFiles().clear();
}

void ProjectWindow::importDirectory()
{
    ProjectItem* item = currentItem();
    FileChooserRequest request;
    request.kind = FileChooserRequest::ExistingDirectory;
    request.parent = this;
    request.caption = QStringLiteral("Import Directory");
    // The chooser starts in the directory of the selected row's project; with no such row,
    // request.start keeps its default. A cancelled choice comes back as an empty string and
    // imports nothing.
    if (item && item->element)
        request.start = ProjectSystem::projectDirectory(item->element->project());
    const QString directory = chooseFile(request);
    if (!directory.isEmpty())
        importDirectoryTree(item, directory);
    refresh();
}

// Mirrors a directory as a folder with its files, calling itself for subdirectories. Hidden
// entries are included.
void ProjectWindow::importDirectoryTree(ProjectItem* parent, const QString& directory)
{
    if (!parent || !parent->element)
        return;
    const QDir dir(directory);
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    // Leaves before newFolder(), so an empty directory gets no folder. Importing "src" with a.cpp
    // and an empty "tmp" gives the folder "src" holding just a.cpp.
    if (entries.isEmpty())
        return;
    // The rows come at once through the explorer's own additions, so each is an undo step.
    ProjectItem* folder = newFolder(parent, dir.dirName(), QString());
    if (!folder)
        return;
    for (const QFileInfo& entry : entries) {
        if (entry.isDir())
            importDirectoryTree(folder, entry.absoluteFilePath());
        else
            addFile(folder, entry.absoluteFilePath());
    }
}
