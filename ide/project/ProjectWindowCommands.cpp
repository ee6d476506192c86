/*
 * Connects the explorer to the program's command table: it builds the tool bar and the window's
 * own entries, enables commands to suit the current row, carries them out and assembles each row's
 * context menu. Commands take their row from currentItem() rather than from an argument, so the
 * row must be current before one runs. Most of them turn the row into a path and hand it to the
 * explorer services, while solution saving and linking go through the project system. The command
 * table, the services and the build system may each be null, and the code then leaves out what
 * depends on them. buildToolBar has to run before a file or path menu is made, since those menus
 * reuse the entries it creates.
 */
#include "ide/project/ProjectWindow.h"

#include "core/BuildSystem.h"
#include "core/EnvironmentSettings.h"
#include "core/FileUtils.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "core/SolutionFile.h"
#include "core/gui/FileType.h"
#include "ide/commands/Actions.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/project/BuildPropertiesDialog.h"
#include "ide/project/ProjectItem.h"
#include "ide/services/ExplorerServices.h"
#include "ide/sourcecontrol/SourceControlProvider.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleMessageBox.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLayout>
#include <QSignalBlocker>
#include <QToolBar>

namespace {

// A missing image gives an empty icon, so callers need not test for it.
QIcon imageIcon(const QPixmap* image)
{
    return image ? QIcon(*image) : QIcon();
}

// One of the window's own context-menu entries, made with the main window as parent so
// they outlive a rebuilt explorer menu.
QAction* makeEntry(QObject* parent, const char* name, const QString& text, const QString& menuText,
    const QPixmap* icon, const QString& statusTip, const QString& whatsThis)
{
    // menuText carries the mnemonic and the dots, as in "&Text Editor" or "Import Directory...",
    // while text is the plain form for buttons and tool tips.
    auto* action = new QAction(imageIcon(icon), menuText, parent);
    action->setObjectName(QString::fromLatin1(name));
    action->setIconText(text);
    action->setToolTip(text);
    action->setStatusTip(statusTip);
    action->setWhatsThis(whatsThis);
    return action;
}

// Table entries may be null; those are left out of the menu.
void addCommand(QMenu* menu, QAction* command)
{
    if (command)
        menu->addAction(command);
}

} // namespace

// Creates the drop-downs, toggles and own entries, then connects them to the window's slots. The
// order matters: the options menu needs the toggles, and the tool bar needs both drop-downs.
void ProjectWindow::buildToolBar()
{
    Actions* table = Actions::instance();
    // Owner of the own entries further down; a window without a parent owns them itself.
    QObject* owner = parentWidget() ? static_cast<QObject*>(parentWidget()) : this;

    // The build drop-down: its button builds the active project, its arrow opens every build.
    auto* buildMenu = new VindlePopupMenu(this);
    if (table) {
        // A nullptr in this list marks a separator, which parts the compile, project, solution and
        // batch groups.
        for (QAction* command : std::initializer_list<QAction*> { table->buildCompile, nullptr,
                 table->buildBuildProject, table->buildRebuildProject, table->buildCleanProject,
                 nullptr, table->buildBuildSolution, table->buildRebuildSolution,
                 table->buildCleanSolution, nullptr, table->buildBatchBuildProject,
                 table->buildBatchRebuildProject, table->buildBatchCleanProject, nullptr,
                 table->buildBatchBuildSolution, table->buildBatchRebuildSolution,
                 table->buildBatchCleanSolution }) {
            if (command)
                buildMenu->addAction(command);
            else
                buildMenu->insertSeparator();
        }
    }
    buildMenu->clearAccels();
    buildDropdown = new DropdownAction(this, buildMenu, nullptr);
    if (table && table->buildBuildProject) {
        // These are copies taken once; nothing in this method carries later changes of the command
        // over to the drop-down.
        buildDropdown->setText(table->buildBuildProject->text());
        buildDropdown->setIcon(table->buildBuildProject->icon());
        buildDropdown->setStatusTip(table->buildBuildProject->statusTip());
        buildDropdown->setWhatsThis(table->buildBuildProject->whatsThis());
        buildDropdown->setToolTip(table->buildBuildProject->toolTip());
    }
    // The button builds what the build-project command builds: the active project.
    if (table && table->buildBuildProject)
        connect(buildDropdown, &QAction::triggered, table->buildBuildProject, &QAction::trigger);

    // One line of the table below: where the new action is stored, its texts, the slot it drives
    // and the setting it shows.
    struct Toggle {
        // The address of the window's member, so that one loop can fill four different fields.
        VindleAction** field;
        const char* name;
        const char* menuText;
        const char* text;
        const char* statusTip;
        void (ProjectWindow::*slot)(bool);
        const QString key;
    };
    const Toggle toggles[] = {
        { &showSortIndicatorAction, "ProjectExplorerShowSortIndicator", "Show Sort &Indicator",
            "Show Sort Indicator", "Displays the sort indicator in the project explorer",
            &ProjectWindow::setSortIndicatorDisplay,
            QStringLiteral("Project Explorer/Show Sort Indicator") },
        { &showSizesAction, "ProjectExplorerShowSizes", "Show &Code/Data Size",
            "Show Code/Data Sizes", "Displays the code size field in the project explorer",
            &ProjectWindow::setSizeDisplay, QStringLiteral("Project Explorer/Show Sizes") },
        { &showDependenciesAction, "ProjectExplorerShowDependencies", "Show Dependencies",
            "Show Dependencies", "Refreshes the file dependencies shown for a file after building",
            &ProjectWindow::setDependenciesDisplay,
            QStringLiteral("Project Explorer/Show Dependencies") },
        { &showOutputFilesAction, "ProjectExplorerShowOutputFiles", "Show &Output Files",
            "Show Output Files", "Refreshes the output files folder for each file after building",
            &ProjectWindow::setOutputFilesDisplay,
            QStringLiteral("Project Explorer/Show Output Files") },
    };
    for (const Toggle& t : toggles) {
        auto* action = new VindleAction(QString::fromLatin1(t.text),
            QString::fromLatin1(t.menuText), QKeySequence(), this, t.name, true);
        action->setStatusTip(QString::fromLatin1(t.statusTip));
        // The state is set before the slot is connected. The other way round, a setting that is on
        // would emit toggled here and be written back while the window is still being built.
        action->setChecked(settingOn(t.key));
        connect(action, &QAction::toggled, this, t.slot);
        *t.field = action;
    }

    // Uses the actions the loop has just stored in the members, so it cannot move above the loop.
    auto* optionsMenu = new VindlePopupMenu(this);
    optionsMenu->addAction(showSizesAction);
    optionsMenu->insertSeparator();
    optionsMenu->addAction(showDependenciesAction);
    optionsMenu->addAction(showOutputFilesAction);
    optionsMenu->insertSeparator();
    optionsMenu->addAction(showSortIndicatorAction);
    optionsDropdown = new DropdownAction(this, optionsMenu, "project-option-dropdown", false, true);
    optionsDropdown->setText(QStringLiteral("Options"));
    optionsDropdown->setIcon(imageIcon(optionsDropdownIcon()));
    optionsDropdown->setStatusTip(QStringLiteral("Options for the project explorer window"));

    toolBar = new QToolBar(QStringLiteral("Project Toolbar"), this);
    toolBar->setObjectName(QStringLiteral("project-tool-bar"));
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    toolBar->setStyleSheet(QStringLiteral("QToolBar { border: none; }"));
    if (QLayout* layout = toolBar->layout()) {
        layout->setSpacing(0);
        layout->setContentsMargins(1, 1, 1, 1);
    }
    // The program's two action classes put themselves on a tool bar through their own addTo, so
    // they are tried before the plain QAction case. A null action fails all three tests and adds
    // nothing.
    const auto add = [this](QAction* action) {
        if (auto* vindle = qobject_cast<VindleAction*>(action))
            vindle->addTo(toolBar);
        else if (auto* dropdown = qobject_cast<DropdownAction*>(action))
            dropdown->addTo(toolBar);
        else if (action)
            toolBar->addAction(action);
    };
    if (table) {
        add(table->projectAddExistingItem);
        add(table->projectAddNewFile);
        toolBar->addSeparator();
        add(table->solutionDelete);
        add(table->projectNewFolder);
        toolBar->addSeparator();
    }
    add(buildDropdown);
    if (table)
        add(table->toolDisassemble);
    toolBar->addSeparator();
    add(optionsDropdown);
    if (table)
        add(table->viewProperties);

    openAsBinaryAction = makeEntry(owner, "ProjectFileOpenBinary", QStringLiteral("Binary Editor"),
        QStringLiteral("&Binary Editor"), projectFileOpenBinaryIcon(),
        QStringLiteral("Opens with the binary editor."),
        QStringLiteral("<b>Open With Binary Editor</b><p>Opens an existing file for editing in the "
                       "binary editor."));
    openAsTextAction = makeEntry(owner, "ProjectFileOpenText", QStringLiteral("Text Editor"),
        QStringLiteral("&Text Editor"), projectFileOpenTextIcon(),
        QStringLiteral("Opens with the text editor."),
        QStringLiteral("<b>Open With Text Editor</b><p>Opens an existing file for editing in the "
                       "text editor."));
    openAsHTMLAction = makeEntry(owner, "ProjectFileOpenHTML", QStringLiteral("HTML Editor"),
        QStringLiteral("&HTML Editor"), projectFileOpenHTMLIcon(),
        QStringLiteral("Opens with the HTML editor."),
        QStringLiteral("<b>Open With HTML Editor</b><p>Opens an existing file for editing in the "
                       "HTML editor."));
    openInWebBrowserAction = makeEntry(owner, "ProjectFileOpenBrowser",
        QStringLiteral("Web Browser"), QStringLiteral("&Web Browser"), hTMLPreviewIcon(),
        QStringLiteral("Opens with the web browser."),
        QStringLiteral("<b>Open With Web Browser</b><p>Opens an existing file for editing in the "
                       "web browser."));
    importDirectoryAction = makeEntry(owner, "ImportDirectory", QStringLiteral("Import Directory"),
        QStringLiteral("Import Directory..."), nullptr,
        QStringLiteral("Import files from directories, creating folders"),
        QStringLiteral("<b>Import Directory</b><p>Import files from directories, creating "
                       "folders."));
    showBuildInformationAction = makeEntry(owner, "ShowBuildInformation",
        QStringLiteral("Build Information"), QStringLiteral("Build Information..."), nullptr,
        QStringLiteral("Show build information for the selected project element."),
        QStringLiteral("<b>Show Build Information</b><p>Show build information for the selected "
                       "project element."));
    copyFileLocallyAction = makeEntry(owner, "CopyFileToProject", QStringLiteral("Import"),
        QStringLiteral("Import"), nullptr,
        QStringLiteral("Imports (copies) the file into the project directory."),
        QStringLiteral("<b>Import</b><p>Imports (copies) the file into the project directory."));
    saveSolutionAsAction = makeEntry(owner, "SaveSolutionAs", QStringLiteral("Save Solution As"),
        QStringLiteral("Save Solution As..."), nullptr,
        QStringLiteral("Saves the solution to a named file."),
        QStringLiteral("<b>Save Solution As</b><p>Saves the solution to a named file."));
    // The entries may belong to the parent while their slots belong to this window. Qt drops the
    // connections when either side is destroyed, so an entry that outlives the window no longer
    // calls it.
    connect(openAsBinaryAction, &QAction::triggered, this, &ProjectWindow::openAsBinary);
    connect(openAsTextAction, &QAction::triggered, this, &ProjectWindow::openAsText);
    connect(openAsHTMLAction, &QAction::triggered, this, &ProjectWindow::openAsHTML);
    connect(openInWebBrowserAction, &QAction::triggered, this, &ProjectWindow::openInWebBrowser);
    connect(importDirectoryAction, &QAction::triggered, this, &ProjectWindow::importDirectory);
    connect(showBuildInformationAction, &QAction::triggered, this,
        &ProjectWindow::showBuildInformation);
    connect(copyFileLocallyAction, &QAction::triggered, this, &ProjectWindow::copyFileLocally);
    connect(saveSolutionAsAction, &QAction::triggered, this, &ProjectWindow::saveProjectFileAs);

    if (table) {
        // Connects the command's activated signal, where the own entries above use triggered. A
        // command the table lacks is skipped.
        const auto wire = [this](VindleAction* command, void (ProjectWindow::*slot)()) {
            if (command)
                connect(command, &VindleAction::activated, this, slot);
        };
        wire(table->projectNewFolder, &ProjectWindow::newFolderClicked);
        wire(table->projectMoveTop, &ProjectWindow::moveTopClicked);
        wire(table->projectMoveBottom, &ProjectWindow::moveBottomClicked);
        wire(table->projectMoveUp, &ProjectWindow::moveUpClicked);
        wire(table->projectMoveDown, &ProjectWindow::moveDownClicked);
        wire(table->toolDisassemble, &ProjectWindow::disassemble);
        wire(table->editSolutionAsText, &ProjectWindow::editProjectFileAsText);
        wire(table->projectAddLinkToSolution, &ProjectWindow::importSolution);
    }
    // Focus given to the window or its tool bar goes on to the list, so the keys reach the rows
    // and the focus test in updateCommands succeeds.
    setFocusProxy(list);
    toolBar->setFocusProxy(list);
}

// Sets the enabled state of the table's commands from the current row, the focus and the build
// state. It has to run again whenever one of these changes, because the context menus read some of
// that state.
void ProjectWindow::updateCommands()
{
    Actions* table = Actions::instance();
    if (!table)
        return;
    // Leaves out commands that are null in the table.
    const auto enable = [](QAction* command, bool on) {
        if (command)
            command->setEnabled(on);
    };
    ProjectItem* item = currentItem();
    // The edit commands serve whichever window has the focus: only the explorer's own focus
    // makes them the explorer's.
    if (hasFocus() || list->hasFocus()) {
        enable(table->editCut, canCut());
        enable(table->editCopy, canCopy());
        enable(table->editPaste, canPaste());
        enable(table->editRename, canRename());
        enable(table->editDelete, canDelete());
        enable(table->editUndo, canUndo());
        enable(table->editRedo, canRedo());
    }
    // Not tied to the focus, unlike the edit commands above: this one acts on the explorer's row
    // wherever the focus is.
    enable(table->solutionDelete, canCut());
    // A new folder needs a project or folder row to go under; with no current row the command is
    // off.
    enable(table->projectNewFolder,
        item && (item->kind == ProjectItem::ProjectKind || item->kind == ProjectItem::FolderKind));
    // Adding files depends on the active project, not on the current row.
    enable(table->projectAddExistingItem, activeProject() != nullptr);
    enable(table->projectAddNewFile, activeProject() != nullptr);
    // During a build the compile command keeps the text and state it has. Without services there
    // is no build to wait for, so the command is updated.
    if (!services || !services->busy()) {
        const QString configuration = services ? services->buildConfiguration() : QString();
        // True for a file that the build system compiles in this configuration. Switching the
        // configuration can therefore turn the command off for the same row.
        const bool compiled = item && item->element && item->element->kind() == ProjectElement::File
            && theBuildSystem && theBuildSystem->isCompiledFile(item->element, configuration);
        if (table->buildCompile) {
            // With main.c current the argument is its name; for a row that is not compiled it is
            // empty and the command is disabled.
            table->buildCompile->setMenuTextArgument(compiled ? item->element->name() : QString());
            table->buildCompile->setEnabled(compiled);
        }
    }
    // A null item is allowed: disassemblyFile then returns an empty path and the answer is false.
    enable(table->toolDisassemble, disassemblyAvailable(item));
}

namespace {

// A display toggle stores its switch; the setting's change notice then applies it.
void storeSwitch(EnvironmentPropertyValue* EnvironmentPropertyMembers::*field, bool on)
{
    // Without settings, or with a null member, nothing is stored and so no notice follows.
    if (EnvironmentSettings* settings = EnvironmentSettings::current())
        if (EnvironmentPropertyValue* value = settings->*field)
            value->setValue(on);
}

} // namespace

// Takes the same path as the three slots below: the action's toggled signal arrives here, the
// value is stored, and settingChanged does the visible work. Changing the list here as well would
// do that work twice.
void ProjectWindow::setSortIndicatorDisplay(bool on)
{
    storeSwitch(&EnvironmentPropertyMembers::projectExplorerShowSortIndicator, on);
}

void ProjectWindow::setSizeDisplay(bool on)
{
    storeSwitch(&EnvironmentPropertyMembers::projectExplorerShowSizes, on);
}

void ProjectWindow::setDependenciesDisplay(bool on)
{
    storeSwitch(&EnvironmentPropertyMembers::projectExplorerShowDependencies, on);
}

void ProjectWindow::setOutputFilesDisplay(bool on)
{
    storeSwitch(&EnvironmentPropertyMembers::projectExplorerShowOutputFiles, on);
}

// --- Row commands

void ProjectWindow::open()
{
    ProjectItem* item = currentItem();
    if (!item || !services)
        return;
    // Solution, project, folder and "Output Files" rows are not opened this way.
    if (item->kind != ProjectItem::FileKind && item->kind != ProjectItem::PathKind)
        return;
    const QString path = item->filePath();
    if (!path.isEmpty())
        services->openFile(path);
}

void ProjectWindow::edit()
{
    ProjectItem* item = currentItem();
    if (!item || !services)
        return;
    // Takes the same rows as open(), but asks the services for editFile instead of openFile.
    if (item->kind == ProjectItem::FileKind || item->kind == ProjectItem::PathKind)
        services->editFile(item->filePath());
}

void ProjectWindow::run()
{
    ProjectItem* item = currentItem();
    // File rows only: a path row, such as a build output or a dependency, is not run.
    if (item && services && item->kind == ProjectItem::FileKind)
        services->runFile(item->filePath());
}

namespace {

// Shared by the four "open with" slots. It does not look at the row's kind; any row with a path
// can be opened, and an empty path ends it quietly.
void openRowAs(ProjectItem* item, ExplorerServices* services, ExplorerServices::OpenKind kind)
{
    if (!item || !services)
        return;
    const QString path = item->filePath();
    if (!path.isEmpty())
        services->openFileAs(path, kind);
}

} // namespace

void ProjectWindow::openAsText()
{
    openRowAs(currentItem(), services, ExplorerServices::OpenAsText);
}

void ProjectWindow::openAsBinary()
{
    openRowAs(currentItem(), services, ExplorerServices::OpenAsBinary);
}

void ProjectWindow::openAsHTML()
{
    openRowAs(currentItem(), services, ExplorerServices::OpenAsHTML);
}

void ProjectWindow::openInWebBrowser()
{
    openRowAs(currentItem(), services, ExplorerServices::OpenInWebBrowser);
}

void ProjectWindow::openInExplorer()
{
    ProjectItem* item = currentItem();
    if (!item || !services)
        return;
    const QString path = item->filePath();
    if (path.isEmpty())
        return;
    // Passes the directory that holds the file. On Windows, C:/work/app/main.c becomes
    // C:\work\app.
    services->showFolder(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
}

// Chooses the path from the current build configuration, so one file row can name a different
// output after a switch. The result is empty when there is no row, or when the row has an element
// but there is no build system.
QString ProjectWindow::disassemblyFile(ProjectItem* item) const
{
    if (!item)
        return QString();
    // A row with an element stands for its build output, not its source. Rows without one, such as
    // an entry under "Output Files", already name the file itself.
    if (item->element)
        return theBuildSystem ? theBuildSystem->outputFilePath(
                   item->element, services ? services->buildConfiguration() : QString(), true)
                              : QString();
    return item->filePath();
}

// Asks the cheap questions first and the disk last. The file needs a known type that can be
// opened, and it must exist and be readable, so a project that has not been built yet gives false.
bool ProjectWindow::disassemblyAvailable(ProjectItem* item) const
{
    const QString file = disassemblyFile(item);
    if (file.isEmpty() || !services)
        return false;
    quint32 capabilities = 0;
    quint32 defaults = 0;
    // capabilities is meaningful only after a true return, so the call has to stand before the
    // flag test.
    if (!services->fileTypeActions(file, capabilities, defaults)
        || !(capabilities & FileType::Open))
        return false;
    const QFileInfo info(file);
    return info.isFile() && info.isReadable();
}

void ProjectWindow::disassemble()
{
    ProjectItem* item = currentItem();
    if (!item || !services)
        return;
    const QString file = disassemblyFile(item);
    if (file.isEmpty())
        return;
    // The editor gets the first try: when activateEditor returns true the command ends and the
    // file is not disassembled again.
    if (services->activateEditor(file))
        return;
    quint32 capabilities = 0;
    quint32 defaults = 0;
    // The call is made for its result alone: a file of unknown type is not passed on. The two flag
    // values are not used.
    if (services->fileTypeActions(file, capabilities, defaults))
        services->disassembleFile(file);
}

void ProjectWindow::doubleClick()
{
    ProjectItem* item = currentItem();
    if (!item)
        return;
    // The list toggles a double-clicked row open or closed; rows that open a file or become
    // the active project keep the state they had.
    if (item->kind == ProjectItem::FileKind || item->kind == ProjectItem::PathKind) {
        // Flips the state a second time, which restores it: a row that was open was closed by the
        // list and is opened again here. Folder and solution rows skip this and keep the list's
        // toggle.
        item->setExpanded(!item->isExpanded());
        open();
    } else if (item->kind == ProjectItem::ProjectKind) {
        item->setExpanded(!item->isExpanded());
        setActiveProjectItem(item);
    }
}

// Takes the row out and puts it back under the same parent, or at the top level when parent is
// null. index is the position after the row is taken out: for A B C D, moving B with index 3
// passes through A C D and ends as A C D B.
void ProjectWindow::moveRow(QTreeWidgetItem* row, QTreeWidgetItem* parent, int index)
{
    // The view forgets that a row was expanded once it is taken out, so the state is read first
    // and set again after the insertion.
    const bool open = row->isExpanded();
    if (parent) {
        parent->takeChild(parent->indexOfChild(row));
        parent->insertChild(index, row);
    } else {
        list->takeTopLevelItem(list->indexOfTopLevelItem(row));
        list->insertTopLevelItem(index, row);
    }
    row->setExpanded(open);
    // Taking out the current row makes another one current. Setting it back lets the user repeat
    // the move on the same row.
    list->setCurrentItem(row);
}

void ProjectWindow::moveTopClicked()
{
    QTreeWidgetItem* row = list->currentItem();
    // Top-level rows have no parent and are not moved by this command.
    if (!row || !row->parent())
        return;
    moveRow(row, row->parent(), 0);
}

void ProjectWindow::moveBottomClicked()
{
    QTreeWidgetItem* row = list->currentItem();
    // Top-level rows can be moved here, unlike in moveTopClicked; their siblings are then counted
    // on the list.
    if (!row)
        return;
    QTreeWidgetItem* parent = row->parent();
    const int count = parent ? parent->childCount() : list->topLevelItemCount();
    // With the row taken out one fewer sibling is left, so count - 1 is the end: of four rows,
    // index 3 comes after the remaining three.
    moveRow(row, parent, count - 1);
    refresh();
}

void ProjectWindow::moveUpClicked()
{
    QTreeWidgetItem* row = list->currentItem();
    if (!row || !row->parent())
        return;
    QTreeWidgetItem* parent = row->parent();
    const int index = parent->indexOfChild(row);
    // The first row has nowhere to go.
    if (index <= 0)
        return;
    // In A B C, row C at index 2 goes to index 1 and gives A C B. Row B at index 1 takes the other
    // branch and lands at 0.
    if (index >= 2) {
        moveRow(row, parent, index - 1);
        refresh();
    } else {
        moveRow(row, parent, 0);
    }
}

void ProjectWindow::moveDownClicked()
{
    QTreeWidgetItem* row = list->currentItem();
    if (!row)
        return;
    QTreeWidgetItem* parent = row->parent();
    const int index = parent ? parent->indexOfChild(row) : list->indexOfTopLevelItem(row);
    const int count = parent ? parent->childCount() : list->topLevelItemCount();
    // The last row stays where it is, and a single row is also the last.
    if (index + 1 >= count)
        return;
    // In A B C, row B at index 1 is taken out, leaving A C, and goes in at 2: A C B. The index
    // needs no correction because it is meant for the list without the row.
    moveRow(row, parent, index + 1);
    refresh();
}

void ProjectWindow::rename()
{
    if (ProjectItem* item = currentItem())
        if (item->flags() & Qt::ItemIsEditable)
            item->startRename(0);
}

void ProjectWindow::showBuildInformation()
{
    ProjectItem* item = currentItem();
    // The dialog opens even with no current row or with a row that has no element; it is then
    // given a null element. It lives on the stack, so it must be finished when runModalDialog
    // returns.
    BuildPropertiesDialog dialog(this, item ? item->element : nullptr,
        services ? services->buildConfiguration() : QString());
    runModalDialog(&dialog);
}

void ProjectWindow::editProjectFileAsText()
{
    ProjectItem* item = currentItem();
    if (!item || !item->element || !services)
        return;
    // The text editor reads the file from disk, so the changes held in memory have to be written
    // first. If the save does not succeed, nothing is opened.
    if (!services->saveSolution())
        return;
    const QString path = item->filePath();
    if (!path.isEmpty())
        services->openFileAs(path, ExplorerServices::OpenAsText);
}

void ProjectWindow::saveProjectFileAs()
{
    ProjectItem* item = currentItem();
    if (!item || !item->element)
        return;
    // The solution that the row's element reports, which need not be projects.root().
    ProjectElement* solution = item->element->solution();
    if (!solution)
        return;
    FileChooserRequest request;
    request.kind = FileChooserRequest::SaveFile;
    request.parent = this;
    request.caption = QStringLiteral("Save Solution As");
    // The chooser starts in the directory of the solution's present file.
    request.start = QFileInfo(solution->filePath().toString()).absolutePath();
    request.filter = QStringLiteral("Solution Files (*.hzp)");
    const QString chosen = chooseFile(request);
    // An empty name means that nothing was chosen, and no file has been touched yet.
    if (chosen.isEmpty())
        return;
    // A read-only file of that name is replaced, as a save over it would be.
    const QFileInfo info(chosen);
    if (info.exists() && !info.isWritable()) {
        // Windows refuses to delete a read-only file, so the owner's write permission is added
        // before the removal.
        QFile::setPermissions(chosen, QFile::permissions(chosen) | QFileDevice::WriteOwner);
        QFile::remove(chosen);
    }
    try {
        projects.saveSolutionAs(solution, chosen);
    } catch (const SolutionSaveError& error) {
        const QString path = solution->filePath().toString();
        // An empty cause means that the file could not be opened at all; otherwise the cause is
        // added to the text. Either way the failure goes out as a message, not as a box.
        emit message(error.cause.isEmpty()
                ? QStringLiteral("Can't open %1 for writing").arg(path)
                : QStringLiteral("Can't save %1: %2").arg(path, error.cause));
    }
    // Runs after a failed save too, so the row shows whatever the element holds now.
    if (ProjectItem* row = findItem(solution))
        row->updateText();
    refresh();
}

void ProjectWindow::importSolution()
{
    ProjectItem* item = currentItem();
    // The link goes into the solution of the current row. Without a row, or on a row without an
    // element, the root solution takes it.
    ProjectElement* target = item && item->element ? item->element->solution() : projects.root();
    if (!target)
        return;
    FileChooserRequest request;
    request.parent = this;
    request.caption = QStringLiteral("Insert Link To Existing Solution");
    // Without the settings or this value the request's start is left as it was made.
    if (EnvironmentSettings* s = EnvironmentSettings::current())
        if (PropertyValue* value
            = s->findValue(QStringLiteral("Environment/Projects/Solution Directory")))
            request.start = value->value();
    request.filter = QStringLiteral("Solution Files (*.hzp)");
    const QString chosen = chooseFile(request);
    if (chosen.isEmpty())
        return;
    ProjectElement* linked = nullptr;
    try {
        linked = projects.linkSolution(target, chosen);
    } catch (const SolutionLoadError& e) {
        // Returns before any row is added, so a solution that cannot be loaded leaves the tree
        // unchanged.
        reportLoadError(e);
        return;
    }
    // The new rows go under the target's row; a null result adds none.
    if (linked)
        addItems(linked, findItem(target));
    refresh();
}

// --- Context menu

QMenu* ProjectWindow::extendContextMenu(
    QMenu* menu, ProjectItem* item, const QString& configuration)
{
    (void)item;
    (void)configuration;
    // makeContextMenu goes on with whatever menu is returned here, so an override may hand back
    // another one, but not null.
    return menu;
}

// Adds the submenu and a separator, or nothing at all unless there is a provider that is logged in
// and a command table. Callers therefore need no test and no separator of their own.
void ProjectWindow::addSourceControlMenu(QMenu* menu)
{
    SourceCodeControlSystemInterface* provider = sourceControl();
    Actions* table = Actions::instance();
    if (!provider || !provider->isLoggedIn() || !table)
        return;
    // The submenu is a child of menu and is deleted along with it.
    auto* sub = new VindlePopupMenu(menu);
    sub->setTitle(QStringLiteral("Source Control"));
    addCommand(sub, table->sourceControlGetLatest);
    // Check-out and its undo are offered only by providers that support it; the other entries do
    // not depend on that.
    if (provider->isCheckOutSupported())
        addCommand(sub, table->sourceControlCheckOut);
    addCommand(sub, table->sourceControlCheckIn);
    if (provider->isCheckOutSupported())
        addCommand(sub, table->sourceControlUndoCheckOut);
    sub->insertSeparator();
    addCommand(sub, table->sourceControlAddToSourceControl);
    addCommand(sub, table->sourceControlRemoveFromSourceControl);
    sub->insertSeparator();
    addCommand(sub, table->sourceControlShowDiffs);
    menu->addMenu(sub);
    menu->addSeparator();
}

// Builds the menu for the row's kind out of shared commands and a few entries of its own. Deleting
// the menu removes its own entries and submenus, while the shared actions belong to the table or
// the window and live on. Commands act on the current row and their enabled state follows it, so
// item should be the current row when this is called.
QMenu* ProjectWindow::makeContextMenu(ProjectItem* item)
{
    if (!item || item->kind == ProjectItem::OutputFilesKind)
        return nullptr;
    Actions* table = Actions::instance();
    const QString configuration = services ? services->buildConfiguration() : QString();
    // Made for the first menu and kept for the later ones, so that the connection below exists
    // once.
    if (!excludeFromBuildAction) {
        const QString description = QStringLiteral(
            "Specifies whether or not to exclude the project/file from the build.");
        excludeFromBuildAction = new QAction(QStringLiteral("Exclude From Build"), this);
        excludeFromBuildAction->setObjectName(QStringLiteral("ProjectExcludeFromBuild"));
        excludeFromBuildAction->setCheckable(true);
        excludeFromBuildAction->setStatusTip(description);
        excludeFromBuildAction->setWhatsThis(
            QStringLiteral("<b>Exclude From Build</b><p>") + description);
        connect(excludeFromBuildAction, &QAction::toggled, this, &ProjectWindow::excludeFromBuild);
    }
    auto* menu = new VindlePopupMenu(this);
    // The lambdas capture this variable by reference. When the hook replaces the menu, everything
    // added afterwards goes to the new one.
    QMenu* current = menu;
    // Separators are added freely: by default QMenu folds neighbouring ones and hides those at
    // either end.
    const auto separator = [&current]() { current->addSeparator(); };
    const auto command = [&current](QAction* action) { addCommand(current, action); };
    const auto hook = [&]() {
        // Compares the number of entries before and after the extension: 8 and then 10 adds a
        // separator, while 8 and still 8 adds none.
        const int before = int(current->actions().size());
        current = extendContextMenu(current, item, configuration);
        if (int(current->actions().size()) != before)
            separator();
    };
    // The table's Add To Favorites acts on the explorer's row from the first such menu on,
    // wherever it is invoked.
    const auto favorites = [&]() {
        if (!table || !table->addToFavorites)
            return;
        command(table->addToFavorites);
        if (!favoritesRewired) {
            favoritesRewired = true;
            // The two null arguments remove every receiver of the signal. The flag limits this to
            // once per window, so that receivers connected later are not dropped each time a menu
            // opens.
            disconnect(table->addToFavorites, &VindleAction::activated, nullptr, nullptr);
            connect(table->addToFavorites, &VindleAction::activated, this,
                &ProjectWindow::addToFavorites);
        }
        separator();
    };
    // Adds the entry that opens the file and the "open with" submenu, and returns the type's
    // capabilities so the caller can add more.
    const auto openEntries = [&](const QString& path, const QString& submenuTitle) {
        quint32 capabilities = 0;
        quint32 defaults = 0;
        const bool known = services && services->fileTypeActions(path, capabilities, defaults);
        // Editable by default gives "Open"; editable but not by default gives "Edit". A type that
        // is unknown or cannot be edited gets neither, yet the submenu below is still added.
        if (known && (defaults & FileType::Edit) && (capabilities & FileType::Edit))
            current->addAction(
                imageIcon(openIcon()), QStringLiteral("&Open"), this, &ProjectWindow::open);
        else if (known && (capabilities & FileType::Edit))
            current->addAction(QStringLiteral("&Edit"), this, &ProjectWindow::edit);
        auto* with = new VindlePopupMenu(current);
        with->setTitle(submenuTitle);
        with->addAction(openAsBinaryAction);
        with->addAction(openAsTextAction);
        with->addAction(openAsHTMLAction);
        with->insertSeparator();
        with->addAction(openInWebBrowserAction);
        current->addMenu(with);
        // An unknown type returns 0, so a test for a single capability, such as the one for Run,
        // fails.
        return known ? capabilities : 0u;
    };
    // The build commands for the selection, directly and once more in a "Batch" submenu. Solution
    // and project menus both begin with them.
    const auto batch = [&]() {
        if (!table)
            return;
        command(table->buildBuildSelection);
        command(table->buildRebuildSelection);
        command(table->buildCleanSelection);
        command(table->exportBuildSelection);
        auto* sub = new VindlePopupMenu(current);
        sub->setTitle(QStringLiteral("Batch"));
        addCommand(sub, table->batchBuildBuildSelection);
        addCommand(sub, table->batchBuildRebuildSelectionOnly);
        addCommand(sub, table->batchBuildCleanSelection);
        addCommand(sub, table->batchExportBuildSelection);
        current->addMenu(sub);
    };

    ProjectElement* element = item->element;
    switch (item->kind) {
    case ProjectItem::SolutionKind: {
        batch();
        separator();
        hook();
        if (table) {
            command(table->projectAddNewProject);
            command(table->projectAddLinkToSolution);
        }
        separator();
        favorites();
        if (table) {
            command(table->editPaste);
            // Only a linked solution can be removed.
            if (element && element->isLinked())
                command(table->editRemove);
            command(table->editRename);
        }
        separator();
        addSourceControlMenu(current);
        if (table)
            command(table->editSolutionAsText);
        current->addAction(saveSolutionAsAction);
        separator();
        current->addAction(showBuildInformationAction);
        if (table)
            command(table->viewProperties);
        break;
    }
    case ProjectItem::ProjectKind: {
        // Clears the argument in the command's text before the command may be added below, so no
        // name set earlier shows in a project's menu.
        if (table && table->toolDisassemble)
            table->toolDisassemble->setMenuTextArgument(QString());
        batch();
        QString dependencies;
        // Only the answer whether the property exists is used, not its text. The "selection only"
        // commands are offered just for a project that has dependencies, since they would
        // otherwise repeat the plain ones.
        if (table && element
            && element->configurationProperty(
                configuration, QStringLiteral("project_dependencies"), dependencies)) {
            separator();
            command(table->buildBuildSelectionOnly);
            command(table->buildRebuildSelectionOnly);
            command(table->buildCleanSelectionOnly);
            command(table->exportBuildSelectionOnly);
        }
        // The enabled state comes from updateCommands, which judged the current row and not item.
        // The two must be the same row for this test to fit.
        if (table && table->toolDisassemble && table->toolDisassemble->isEnabled()) {
            separator();
            command(table->toolDisassemble);
        }
        separator();
        if (table)
            command(table->projectSetActiveProject);
        // A project that does not produce something runnable in this configuration gets no "Debug"
        // submenu.
        if (table && theBuildSystem && element
            && theBuildSystem->isRunnable(element, configuration)) {
            auto* debug = new VindlePopupMenu(current);
            debug->setTitle(QStringLiteral("Debug"));
            addCommand(debug, table->debugStart);
            addCommand(debug, table->debugReset);
            addCommand(debug, table->debugExecute);
            addCommand(debug, table->debugAttach);
            addCommand(debug, table->debugVerify);
            current->addMenu(debug);
        }
        separator();
        hook();
        if (table) {
            command(table->projectAddNewFileToSelection);
            command(table->projectAddExistingFileToSelection);
            command(table->projectNewFolder);
            separator();
            command(table->editCut);
            command(table->editCopy);
            command(table->editPaste);
            command(table->editRemove);
            command(table->editRename);
            separator();
            command(table->toolFindInProjectDirectoryFiles);
            separator();
        }
        current->addAction(showBuildInformationAction);
        if (table)
            command(table->viewProperties);
        break;
    }
    // A folder gets neither build commands nor the hook. Without a command table its menu stays
    // empty, and showContextMenu then does not run it.
    case ProjectItem::FolderKind:
        if (table) {
            command(table->projectAddNewFileToSelection);
            command(table->projectAddExistingFileToSelection);
            command(table->projectNewFolder);
            separator();
            command(table->editCut);
            command(table->editCopy);
            command(table->editPaste);
            command(table->editRemove);
            command(table->editRename);
            separator();
            command(table->viewProperties);
        }
        break;
    case ProjectItem::FileKind: {
        const QString path = item->filePath();
        const quint32 capabilities = openEntries(path, QStringLiteral("Open Wit&h"));
        if (capabilities & FileType::Run)
            current->addAction(QStringLiteral("Run"), this, &ProjectWindow::run);
        current->addAction(imageIcon(showDiskExplorerIcon()),
            QStringLiteral("Open in Windows &Explorer"), this, &ProjectWindow::openInExplorer);
        separator();
        // The build entries make sense only for a file that has an output; a header, for example,
        // would normally skip this block.
        if (theBuildSystem && element && theBuildSystem->hasOutputFile(element, configuration)) {
            if (table) {
                command(table->buildCompile);
                separator();
                command(table->exportBuildSelection);
            }
            {
                // The action's toggled signal runs excludeFromBuild. Without the blocker, setting
                // the check mark for this row would count as the user's choice and change the
                // project. The braces end the blocking before the menu is shown, so a real click
                // gets through.
                const QSignalBlocker blocker(excludeFromBuildAction);
                // Checked means excluded, the opposite of what the build system reports.
                excludeFromBuildAction->setChecked(
                    !theBuildSystem->isCompiledFile(element, configuration));
            }
            current->addAction(excludeFromBuildAction);
            if (table && table->toolDisassemble && table->toolDisassemble->isEnabled())
                command(table->toolDisassemble);
            separator();
        }
        hook();
        // File rows get no rename entry, unlike projects and folders.
        if (table) {
            command(table->editCut);
            command(table->editCopy);
            command(table->editPaste);
            command(table->editRemove);
            separator();
        }
        // The import is offered when the file lies outside the project's own directory. Both paths
        // are cleaned first, so C:/work/app/../lib/a.c compares as C:/work/lib against C:/work/app
        // and gets the entry. A file in C:/work/app/src gets it too, because only equal
        // directories count as local.
        if (element
            && QDir::cleanPath(QFileInfo(path).absolutePath())
                != QDir::cleanPath(ProjectSystem::projectDirectory(element->project()))) {
            current->addAction(copyFileLocallyAction);
            separator();
        }
        favorites();
        addSourceControlMenu(current);
        current->addAction(showBuildInformationAction);
        if (table)
            command(table->viewProperties);
        break;
    }
    case ProjectItem::PathKind: {
        // The capabilities are not used: a path row gets no "Run", just as run() ignores it.
        // Having no element, it also gets no edit, build or property commands.
        openEntries(item->filePath(), QStringLiteral("Open &With"));
        current->addAction(imageIcon(showDiskExplorerIcon()),
            QStringLiteral("Open in Windows &Explorer"), this, &ProjectWindow::openInExplorer);
        if (table && table->toolDisassemble && table->toolDisassemble->isEnabled()) {
            separator();
            command(table->toolDisassemble);
        }
        break;
    }
    default:
        break;
    }
    // This may be a different menu from the one made above if the hook replaced it; the caller
    // owns the one returned.
    return current;
}

void ProjectWindow::showContextMenu(QTreeWidgetItem* row, const QPoint& pos, int column)
{
    (void)column;
    auto* item = static_cast<ProjectItem*>(row);
    if (!item)
        return;
    // Must come before the menu is built, because both its commands and their enabled state go by
    // the current row.
    list->setCurrentItem(item);
    item->setSelected(true);
    QMenu* menu = makeContextMenu(item);
    if (!menu)
        return;
    // The entries show no keys: the menu belongs to the row, not to the key map.
    if (auto* popup = qobject_cast<VindlePopupMenu*>(menu))
        popup->clearAccels();
    // exec blocks until the menu closes, so the deletion below comes after the user's choice. A
    // menu without entries is deleted without being shown.
    if (!menu->actions().isEmpty())
        menu->exec(pos);
    delete menu;
}
