/*
 * Keeps the explorer's rows in step with the solution's element tree and carries out commands on
 * the current row. loadSolution opens a file, drops the rows of the solution before it, builds new
 * ones with addItems and lets refresh bring texts, Properties and commands up to date. Rows point
 * into the element tree, so forgetSolutionRows has to run when that tree is replaced or closed.
 * The finders search the rows by element, kind or path; activeItem is the bold row that stands for
 * the active project. copyFileLocally and excludeFromBuild change an element and then call refresh
 * to show it.
 */
#include "ide/project/ProjectWindow.h"

#include "core/AtomicFile.h"
#include "core/BuildSystem.h"
#include "core/EnvironmentSettings.h"
#include "core/FileUtils.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "core/SolutionFile.h"
#include "ide/project/ProjectItem.h"
#include "ide/project/ProjectPropertyOperations.h"
#include "ide/services/ExplorerServices.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleMessageBox.h"

#include <QDomDocument>
#include <QFileInfo>
#include <QHeaderView>
#include <QToolBar>
#include <QVBoxLayout>

#include <functional>

ProjectWindow::ProjectWindow(ProjectSystem& projects, ExplorerServices* services, QWidget* parent)
    : QWidget(parent)
    , projects(projects)
    , services(services)
{
    propertyOperations = std::make_unique<ProjectPropertyOperations>(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    setObjectName(QStringLiteral("$ide_project_explorer"));
    setWindowTitle(QStringLiteral("Project Explorer"));
    list = new ProjectListView(this);
    list->setColumnCount(3);
    list->setHeaderLabels({ QStringLiteral("Project Items") });
    // The row texts take what the size columns leave; every header section sorts.
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list->header()->setSectionsClickable(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    buildToolBar();
    layout->addWidget(toolBar, 0);
    layout->addWidget(list, 100);
    connect(list, &ProjectListView::itemRenamed, this, &ProjectWindow::itemRenamed);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The signal gives a position in the viewport, which is what itemAt and columnAt expect;
        // only the menu needs it in screen coordinates. Below the last row itemAt gives null, so
        // the menu must cope with having no row.
        showContextMenu(
            list->itemAt(at), list->viewport()->mapToGlobal(at), list->columnAt(at.x()));
    });
    // Properties and the row commands follow the current row. The rows' texts are not
    // walked here: the row that lost the current mark may be one being deleted.
    connect(list, &QTreeWidget::currentItemChanged, this, [this] {
        showProperties();
        updateCommands();
    });
    // Another window may have put its own set into Properties since the row became
    // current; a click on that row brings the row's set back.
    connect(list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* row) {
        // A click that moves the current mark has already shown the row's set through
        // currentItemChanged, so here the set is shown only if something else has taken its place.
        if (row == list->currentItem())
            showPropertiesUnlessShown();
    });
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this] { doubleClick(); });
    connect(list, &ProjectListView::returnPressed, this, [this] { open(); });
    if (EnvironmentSettings* settings = EnvironmentSettings::current())
        connect(
            settings, &EnvironmentSettings::settingChanged, this, &ProjectWindow::settingChanged);
    // The connection above reports later changes only, so the settings as they stand now are
    // applied once by hand.
    applyFont();
    list->setShowSortIndicator(settingOn(QStringLiteral("Project Explorer/Show Sort Indicator")));
    settingChanged(QStringLiteral("Project Explorer/Show Sizes"));
}

// Gives true once the new rows stand and false after a failure has been reported. A failure that
// leaves the old solution open, which shows in a root that is not null, keeps its rows as well.
bool ProjectWindow::loadSolution(const QString& path)
{
    try {
        projects.openSolution(path);
    } catch (const SolutionLoadError& e) {
        // Opening closed the solution the rows showed before it failed: rows, edits and the
        // active project would point into a tree that no longer exists.
        reportLoadError(e, [this] {
            if (!projects.root())
                forgetSolutionRows();
        });
        return false;
    }
    // A solution opened over another one without closing it: the rows and edits of the old
    // one point into a tree that no longer exists.
    forgetSolutionRows();
    // Rows go in with sorting off, so each stays behind the sibling added before it, and a single
    // sort by the first column follows.
    list->setSorting(-1);
    addItems(projects.root(), nullptr);
    list->setSorting(0, true);
    if (QTreeWidgetItem* top = list->topLevelItem(0))
        top->setExpanded(true);
    propertyConfiguration = ProjectSystem::commonName();
    // Marks the width as not measured yet, so the refresh below only records what the new rows
    // need and does not ask for more room.
    measuredWidth = -1;
    refresh();
    return true;
}

// Reports a failure in the same way as loadSolution but passes no callback: whatever the outcome,
// no row is dropped or rebuilt here.
bool ProjectWindow::checkSolution(const QString& path)
{
    try {
        projects.checkSolution(path);
    } catch (const SolutionLoadError& e) {
        reportLoadError(e);
        return false;
    }
    return true;
}

// The box runs until it is dismissed, then shown is called, and only after that does an editor
// open. This order lets loadSolution clear dead rows before another window comes to the front. An
// empty function is allowed and skipped.
void ProjectWindow::reportLoadError(const SolutionLoadError& e, const std::function<void()>& shown)
{
    const bool xml = e.kind == SolutionLoadError::SyntaxError;
    const QString text
        = xml ? QStringLiteral("bad XML file - ") + e.message : e.fileName + " - " + e.message;
    VindleMessageBox box(QStringLiteral("Project load failed"), text, VindleMessageBox::Warning,
        VindleMessageBox::Ok | VindleMessageBox::Default, 0, 0, nullptr, this);
    runModalDialog(&box);
    if (shown)
        shown();
    if (xml && services)
        services->openTextEditorAt(e.fileName, e.line - 1, e.column);
}

// The active row is released first because setActiveProjectItem still takes the bold off it, which
// needs the row alive; listeners then hear that there is no active project. A rename in progress
// also belongs to a row and ends before the rows go.
void ProjectWindow::forgetSolutionRows()
{
    setActiveProjectItem(nullptr);
    list->cancelRename();
    list->clear();
    forgetEdits();
}

// Adds a row for first and each following sibling, with their children below, in the order of the
// element tree. The result is the last row of this level, not the deepest one added, and null when
// no row was made. A skipped configuration takes its children with it.
ProjectItem* ProjectWindow::addItems(ProjectElement* first, ProjectItem* parent)
{
    ProjectItem* last = nullptr;
    for (ProjectElement* e = first; e; e = e->nextSibling()) {
        if (e->kind() == ProjectElement::Configuration)
            continue;
        last = parent ? new ProjectItem(parent, last, e) : new ProjectItem(list, last, e);
        addItems(e->firstChild(), last);
    }
    return last;
}

// The null parent makes top-level rows, and addItems goes on through the siblings after element,
// so these get rows too.
ProjectItem* ProjectWindow::addElementItems(ProjectElement* element)
{
    ProjectItem* last = addItems(element, nullptr);
    refresh();
    return last;
}

// Searches depth first from the given row through its later siblings, each with its children;
// siblings before it are not looked at. A top-level row has no parent item, so the list itself
// stands in for one. A null element matches the first row that has no element.
ProjectItem* ProjectWindow::findNode(ProjectElement* element, QTreeWidgetItem* from) const
{
    if (!from)
        return nullptr;
    QTreeWidgetItem* parent = from->parent();
    int index = parent ? parent->indexOfChild(from) : list->indexOfTopLevelItem(from);
    const int count = parent ? parent->childCount() : list->topLevelItemCount();
    for (; index < count; ++index) {
        auto* row
            = static_cast<ProjectItem*>(parent ? parent->child(index) : list->topLevelItem(index));
        if (row->element == element)
            return row;
        if (row->childCount())
            if (ProjectItem* found = findNode(element, row->child(0)))
                return found;
    }
    return nullptr;
}

ProjectItem* ProjectWindow::findItem(ProjectElement* element) const
{
    return findNode(element, list->topLevelItem(0));
}

ProjectItem* ProjectWindow::findOutputFilesItem(ProjectElement* element) const
{
    return outputFilesRow(findItem(element));
}

// The row is recognised by its displayed text among the direct children, so the text set where the
// row is made has to stay the same as the one here. Null is accepted, which lets
// findOutputFilesItem pass on a failed search.
ProjectItem* ProjectWindow::outputFilesRow(QTreeWidgetItem* row)
{
    if (!row)
        return nullptr;
    for (int i = 0; i < row->childCount(); ++i) {
        if (row->child(i)->text(0) == QStringLiteral("Output Files"))
            return static_cast<ProjectItem*>(row->child(i));
    }
    return nullptr;
}

namespace {

// The row and its following siblings.
QList<QTreeWidgetItem*> siblingsFrom(QTreeWidgetItem* row)
{
    // A row without a parent is looked up in its view, so it must already belong to one.
    QList<QTreeWidgetItem*> rows;
    QTreeWidgetItem* parent = row->parent();
    QTreeWidget* view = row->treeWidget();
    const int count = parent ? parent->childCount() : view->topLevelItemCount();
    for (int i = parent ? parent->indexOfChild(row) : view->indexOfTopLevelItem(row); i < count;
         ++i)
        rows.append(parent ? parent->child(i) : view->topLevelItem(i));
    return rows;
}

} // namespace

// Goes down level by level, but only through the first row of each: start and its later siblings,
// then the children of start, then the children of the first of those. Rows under a second or
// later sibling are not searched. A null start gives null.
ProjectItem* ProjectWindow::findItemOfKind(ProjectItem* start, int kind)
{
    for (QTreeWidgetItem* level = start; level; level = level->child(0)) {
        for (QTreeWidgetItem* row : siblingsFrom(level)) {
            if (static_cast<ProjectItem*>(row)->kind == kind)
                return static_cast<ProjectItem*>(row);
        }
        if (level->childCount() == 0)
            break;
    }
    return nullptr;
}

// Climbs from row to the top, so a row counts as containing itself. A null row gives false.
bool ProjectWindow::contains(ProjectItem* root, ProjectItem* row)
{
    for (QTreeWidgetItem* r = row; r; r = r->parent()) {
        if (r == root)
            return true;
    }
    return false;
}

// Works below the top level only: a top-level row has no parent item and gives null, as does a
// first child.
QTreeWidgetItem* ProjectWindow::previousSibling(QTreeWidgetItem* row)
{
    QTreeWidgetItem* parent = row ? row->parent() : nullptr;
    if (!parent)
        return nullptr;
    const int index = parent->indexOfChild(row);
    return index > 0 ? parent->child(index - 1) : nullptr;
}

// Compares with case and looks at direct children only. Configuration children count too, although
// they have no row. A null element has no children, so the answer is false.
bool ProjectWindow::hasChildNamed(ProjectElement* element, const QString& name)
{
    for (ProjectElement* c = element ? element->firstChild() : nullptr; c; c = c->nextSibling()) {
        if (c->name() == name)
            return true;
    }
    return false;
}

void ProjectWindow::refresh()
{
    showProperties();
    // Each row's change would re-sort its siblings while sorting is on, which for a folder
    // of thousands of files grows with the square of their count: the rows are sorted once,
    // when all are done.
    list->suspendSorting();
    // Every row is visited, collapsed ones included. Nothing may leave the function between
    // suspending and resuming, or the list would stay unsorted.
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* row) {
        static_cast<ProjectItem*>(row)->updateText();
        for (int i = 0; i < row->childCount(); ++i)
            walk(row->child(i));
    };
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        walk(list->topLevelItem(i));
    list->resumeSorting();
    updateCommands();
    // A row that grew (a renamed solution, one more project) asks for the room to show its
    // text whole.
    const int wanted = list->sizeHint().width();
    // Room is asked for only when the rows need more than at the last refresh, so a user who
    // narrowed the window is not overruled by each refresh. With 180 measured before, 230 wanted,
    // a list 200 wide and a window 210 wide, the request is 210 + 230 - 200 = 240.
    if (services && measuredWidth >= 0 && wanted > measuredWidth && wanted > list->width()
        && isVisible())
        services->giveRoom(this, width() + wanted - list->width());
    measuredWidth = wanted;
}

// Each name is looked for one level below the last, starting with start and its later siblings.
// For S;App;Source, S is sought at the top, App among its children and Source below App. A row
// without an element matches any name. The first match decides: if the rest of the path is not
// below it, the search ends with null.
ProjectItem* ProjectWindow::findItemByPath(
    ProjectItem* start, const QStringList& names, int index) const
{
    if (!start)
        return nullptr;
    for (QTreeWidgetItem* r : siblingsFrom(start)) {
        auto* row = static_cast<ProjectItem*>(r);
        if (!row->element || row->element->name() == names.value(index)) {
            if (index == names.size() - 1)
                return row;
            return findItemByPath(static_cast<ProjectItem*>(row->child(0)), names, index + 1);
        }
    }
    return nullptr;
}

// Writes one record per expanded row, with the names from the top joined by semicolons: an
// expanded S holding an expanded App gives S and S;App. The walk stops at a collapsed row, so the
// state of rows beneath it is not kept.
void ProjectWindow::saveSession(QDomDocument& document, QDomElement& element)
{
    std::function<void(QTreeWidgetItem*, const QString&)> walk
        = [&](QTreeWidgetItem* r, const QString& prefix) {
              auto* row = static_cast<ProjectItem*>(r);
              // Relies on the order of the kinds: those after FolderKind are not recorded.
              if (!row->isExpanded() || row->kind > ProjectItem::FolderKind)
                  return;
              const QString path = prefix.isEmpty() ? row->name : prefix + u';' + row->name;
              QDomElement record = document.createElement(QStringLiteral("ProjectSessionItem"));
              record.setAttribute(QStringLiteral("name"), QString());
              record.setAttribute(QStringLiteral("path"), path);
              element.appendChild(record);
              for (int i = 0; i < row->childCount(); ++i)
                  walk(row->child(i), path);
          };
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        walk(list->topLevelItem(i), QString());
}

// Only expands rows and never collapses one. Each path is searched from the top, so the order of
// the records does not matter, and a path whose rows no longer exist is passed over.
void ProjectWindow::loadSession(const QDomDocument& document, const QDomElement& element)
{
    (void)document;
    if (element.isNull())
        return;
    for (QDomElement record = element.firstChildElement(); !record.isNull();
         record = record.nextSiblingElement()) {
        if (!record.hasAttribute(QStringLiteral("path")))
            continue;
        const QStringList names = record.attribute(QStringLiteral("path")).split(u';');
        if (names.isEmpty())
            continue;
        if (ProjectItem* row
            = findItemByPath(static_cast<ProjectItem*>(list->topLevelItem(0)), names, 0))
            row->setExpanded(true);
    }
    refresh();
}

ProjectItem* ProjectWindow::currentItem() const
{
    return static_cast<ProjectItem*>(list->currentItem());
}

// Null can mean no current row or a current row without an element; callers that need to tell them
// apart use currentItem.
ProjectElement* ProjectWindow::currentElement() const
{
    ProjectItem* item = currentItem();
    return item ? item->element : nullptr;
}

ProjectElement* ProjectWindow::activeProject() const
{
    return activeItem ? activeItem->element : nullptr;
}

QString ProjectWindow::activeProjectName() const
{
    ProjectElement* project = activeProject();
    return project ? projects.projectName(project) : QString();
}

ProjectItem* ProjectWindow::getTopProjectItem() const
{
    return static_cast<ProjectItem*>(list->topLevelItem(0));
}

ProjectItem* ProjectWindow::selectNode(ProjectElement* element)
{
    ProjectItem* item = findItem(element);
    if (item) {
        list->setCurrentItem(item);
        list->scrollToItem(item);
    }
    return item;
}

// The previous row must still exist, since its bold is taken off first. The member changes before
// the row becomes current, so code run by currentItemChanged already sees the new active project.
// Null clears it, and the signal is sent in either case, even when the same row is set again.
void ProjectWindow::setActiveProjectItem(ProjectItem* item)
{
    if (activeItem)
        activeItem->setBold(false);
    activeItem = item;
    if (!item) {
        emit activeProjectChanged(nullptr);
        return;
    }
    item->setBold(true);
    list->setCurrentItem(item);
    list->scrollToItem(item);
    emit activeProjectChanged(item->element);
}

// Takes the selected row, whatever its kind. With no selection it follows the first children down
// from each top-level row until it meets a project; without one the active project stays as it
// was.
void ProjectWindow::setActiveProject()
{
    ProjectItem* chosen = nullptr;
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    if (!selected.isEmpty()) {
        chosen = static_cast<ProjectItem*>(selected.first());
    } else {
        for (int i = 0; i < list->topLevelItemCount() && !chosen; ++i) {
            for (QTreeWidgetItem* r = list->topLevelItem(i); r; r = r->child(0)) {
                if (static_cast<ProjectItem*>(r)->kind == ProjectItem::ProjectKind) {
                    chosen = static_cast<ProjectItem*>(r);
                    break;
                }
            }
        }
    }
    if (!chosen)
        return;
    setActiveProjectItem(chosen);
    chosen->setExpanded(true);
}

// An empty name, an unknown one or a project without a row falls back to the first row under the
// solution, which is the first in sorted order. Without such a row nothing changes, so the rows
// have to be built before this is called.
void ProjectWindow::setActiveProject(const QString& name)
{
    if (!name.isEmpty() && projects.root()) {
        if (ProjectElement* project = ProjectSystem::findProject(projects.root(), name)) {
            if (ProjectItem* item = findItem(project)) {
                setActiveProjectItem(item);
                return;
            }
        }
    }
    QTreeWidgetItem* top = list->topLevelItem(0);
    if (top && top->childCount())
        setActiveProjectItem(static_cast<ProjectItem*>(top->child(0)));
}

void ProjectWindow::setActiveProject(ProjectElement* element)
{
    if (ProjectItem* item = findItem(element))
        setActiveProjectItem(item);
}

// A solution row qualifies only if its element is linked; the other three kinds qualify as they
// are.
bool ProjectWindow::canCut() const
{
    ProjectItem* item = currentItem();
    if (!item)
        return false;
    if (item->kind == ProjectItem::SolutionKind)
        return item->element && item->element->isLinked();
    return item->kind == ProjectItem::ProjectKind || item->kind == ProjectItem::FolderKind
        || item->kind == ProjectItem::FileKind;
}

bool ProjectWindow::canRename() const
{
    ProjectItem* item = currentItem();
    // Depends on the order of the kinds, as saveSession does: a kind added before FolderKind
    // becomes both renameable and part of the saved session.
    return item && item->kind <= ProjectItem::FolderKind;
}

bool ProjectWindow::newFolderAvailable() const
{
    ProjectItem* item = currentItem();
    return item
        && (item->kind == ProjectItem::ProjectKind || item->kind == ProjectItem::FolderKind);
}

bool ProjectWindow::newClassAvailable() const
{
    ProjectItem* item = currentItem();
    return item && item->kind == ProjectItem::ProjectKind;
}

bool ProjectWindow::newPackageAvailable() const
{
    ProjectItem* item = currentItem();
    return item && item->kind == ProjectItem::SolutionKind;
}

namespace {

void warn(QWidget* parent, const QString& text)
{
    VindleMessageBox box(QStringLiteral("Warning"), text, VindleMessageBox::Warning,
        VindleMessageBox::Ok | VindleMessageBox::Default, 0, 0, nullptr, parent);
    runModalDialog(&box);
}

} // namespace

void ProjectWindow::copyFileLocally()
{
    ProjectItem* item = currentItem();
    ProjectElement* e = item ? item->element : nullptr;
    if (!e || e->kind() != ProjectElement::File)
        return;
    // Only the file name is kept: /lib/a/util.c in a project at /work/app goes to
    // /work/app/util.c.
    const QString sourcePath = e->filePath().toString();
    const QString destinationPath
        = ProjectSystem::projectDirectory(e->project()) + u'/' + QFileInfo(sourcePath).fileName();
    // The element moves to the local copy only once that copy is whole, or when the user
    // takes the local file that is already there; otherwise it keeps its file.
    QTx::QCheckedFile source(sourcePath);
    // The source is opened first, so an unreadable one ends the command before the user is asked
    // about overwriting.
    if (!source.open(QIODevice::ReadOnly)) {
        warn(this, QStringLiteral("Can't read %1").arg(sourcePath));
        return;
    }
    AtomicFile destination(destinationPath, AtomicFile::Kind::Document);
    // Both a refused overwrite and a destination that cannot be opened lead to the branches below.
    // There an existing local file may be taken as it is, and only without one is the failure
    // reported.
    if (confirmOverwrite(destinationPath, QIODevice::WriteOnly)
        && destination.open(QIODevice::WriteOnly)) {
        const QByteArray bytes = source.readAll();
        // readAll returns what it got even after an error, so the error is checked before anything
        // is written. The commit comes last in the chain and is not reached after a read error or
        // a short write.
        const bool written = source.error() == QFileDevice::NoError
            && destination.write(bytes) == bytes.size() && destination.commit();
        if (!written) {
            warn(this, QStringLiteral("Can't copy %1 to %2").arg(sourcePath, destinationPath));
            return;
        }
    } else if (QFileInfo::exists(destinationPath)) {
        // Enter and Escape both mean No, so the element changes its file only on an explicit Yes.
        VindleMessageBox box(QStringLiteral("Warning"),
            QStringLiteral("Do you wish to import the existing local file?"),
            VindleMessageBox::Warning, VindleMessageBox::Yes,
            VindleMessageBox::No | VindleMessageBox::Default | VindleMessageBox::Escape, 0, nullptr,
            this);
        if (runModalDialog(&box) != VindleMessageBox::Yes)
            return;
    } else {
        warn(this, QStringLiteral("Can't open %1 for writing").arg(destinationPath));
        return;
    }
    e->setFilePath(destinationPath);
    refresh();
}

void ProjectWindow::excludeFromBuild(bool on)
{
    ProjectItem* item = currentItem();
    if (!item || !item->element || !theBuildSystem || !services)
        return;
    // Set for the configuration being built now, so services is needed to name it. Switching off
    // writes an explicit No.
    ProjectSystem::setProjectProperty(item->element, theBuildSystem->excludeFromBuildProperty,
        services->buildConfiguration(), on ? QStringLiteral("Yes") : QStringLiteral("No"));
    refresh();
}

void ProjectWindow::addToFavorites()
{
    ProjectItem* item = currentItem();
    if (!item || !services)
        return;
    QString path;
    if (item->kind == ProjectItem::FileKind)
        path = item->filePath();
    else if (item->kind == ProjectItem::SolutionKind)
        path = projects.solutionFilePath();
    // The path stays empty for kinds other than file and solution, and then nothing is added. The
    // label is the bare file name.
    if (!path.isEmpty())
        services->addFavorite(QFileInfo(path).fileName(), path);
}
