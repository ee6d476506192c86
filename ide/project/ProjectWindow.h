#pragma once

#include "ide/services/ActiveProjectServices.h"
#include "ide/services/BuildMarkServices.h"
#include "ide/services/SessionObject.h"
#include "ide/services/SolutionExplorerServices.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class DropdownAction;
class ExplorerServices;
class QAction;
class QMenu;
class QPoint;
class QToolBar;
class VindleAction;
class ProjectElement;
class ProjectItem;
class ProjectListView;
class ProjectSystem;
class QTreeWidgetItem;
class PropertiesWindow;
class PropertyClass;
class PropertyListViewItem;
class PropertyValueList;
class ProjectPropertyOperations;
class SolutionLoadError;
class SourceCodeControlSystemInterface;

// One explorer edit that undo and redo replay: a row added under or taken from its parent
// row, or a row renamed (its name to give back).
struct ProjectUndoRecord {
    enum Kind { Removal = 0, Addition = 1, Rename = 2 };
    ProjectItem* item = nullptr;
    ProjectItem* child = nullptr;
    QString name;
    int kind = Removal;
};

// The project explorer: the open solution as a tree of its projects, folders and files.
class ProjectWindow : public QWidget,
                      public SessionObject,
                      public ActiveProjectServices,
                      public BuildMarkServices,
                      public SolutionExplorerServices {
    Q_OBJECT
    Q_PROPERTY(bool canCut READ canCut)
    Q_PROPERTY(bool canCopy READ canCopy)
    Q_PROPERTY(bool canPaste READ canPaste)
    Q_PROPERTY(bool canRename READ canRename)
    Q_PROPERTY(bool canDelete READ canDelete)
    Q_PROPERTY(bool canUndo READ canUndo)
    Q_PROPERTY(bool canRedo READ canRedo)

public:
    ProjectWindow(ProjectSystem& projects, ExplorerServices* services, QWidget* parent = nullptr);
    ~ProjectWindow() override;

    ProjectListView* listView() const { return list; }

    // Opens the solution and rebuilds the tree; false after reporting why it could not be
    // loaded, with the tree left as it was.
    bool loadSolution(const QString& path);
    bool openSolution(const QString& path) override { return loadSolution(path); }
    bool checkSolution(const QString& path) override;
    ProjectItem* addItems(ProjectElement* first, ProjectItem* parent);
    ProjectItem* addElementItems(ProjectElement* element);
    ProjectItem* findItem(ProjectElement* element) const;
    ProjectItem* findOutputFilesItem(ProjectElement* element) const;
    static ProjectItem* findItemOfKind(ProjectItem* start, int kind);
    static bool contains(ProjectItem* root, ProjectItem* row);
    static QTreeWidgetItem* previousSibling(QTreeWidgetItem* row);
    static bool hasChildNamed(ProjectElement* element, const QString& name);
    ProjectItem* findItemByPath(ProjectItem* start, const QStringList& names, int index) const;

    void saveSession(QDomDocument& document, QDomElement& element) override;
    void loadSession(const QDomDocument& document, const QDomElement& element) override;

    ProjectItem* currentItem() const;
    ProjectElement* currentElement() const;
    ProjectElement* activeProject() const override;
    ProjectItem* activeProjectItem() const { return activeItem; }
    QString activeProjectName() const;
    void setActiveProjectItem(ProjectItem* item);
    // After a rename (or its undo or redo) of the row.
    void announceRenamedActiveProject(ProjectItem* renamed);

    // Editing with undo. Each addition, paste, rename and removal is one undo step; a new
    // edit forgets what was undone.
    ProjectItem* newFolder(ProjectItem* item, const QString& name, const QString& filter);
    ProjectItem* addFile(ProjectItem* item, const QString& fileName);
    ProjectItem* addProjectElement(ProjectElement* element);
    // Empties the tree and forgets the edits, the rows they took out and the copied element.
    void closeSolution() override;
    ProjectElement* clipboard() const { return clipboardElement.get(); }

    // Build marks: the sizes, outputs and dependencies of what was built.
    void refreshBuildMarks(ProjectElement* element);
    void clearBuildMarks(ProjectElement* first) override;
    static QMap<ProjectElement*, QStringList>& buildOutputFiles();

    // Source-control status of the row (and below it when recursive).
    void updateSourceControlStatus(ProjectItem* item, bool recursive, bool skipFiles);
    void refreshSourceControlStatus();
    // The provider the status comes from; null without source control.
    virtual SourceCodeControlSystemInterface* sourceControl() const;

    // The Properties window the current row's values go to; none at first.
    void setPropertiesWindow(PropertiesWindow* window);
    ProjectPropertyOperations* operations() const { return propertyOperations.get(); }
    // The row's values in the configuration, for the Properties window to own: the
    // element's, then a controlled row's source-control status; file information for a
    // path row; null for an "Output Files" row.
    PropertyValueList* propertyValues(ProjectItem* item, const QString& configuration);
    // The "Configuration" row's definition and the five source-control definitions.
    static PropertyClass* configurationPropertyClass();
    static PropertyClass* sourceControlPropertyClass(const QString& key);
    // Opens the file the way its type asks.
    void openFile(const QString& path);

    QString propertyConfiguration;

    // The explorer's tool bar and its drop-downs and display toggles; the commands of the
    // program's table it holds are the table's own.
    QToolBar* toolBar = nullptr;
    DropdownAction* buildDropdown = nullptr;
    DropdownAction* optionsDropdown = nullptr;
    VindleAction* showSortIndicatorAction = nullptr;
    VindleAction* showSizesAction = nullptr;
    VindleAction* showOutputFilesAction = nullptr;
    VindleAction* showDependenciesAction = nullptr;
    // Context-menu entries of the window's own.
    QAction* openAsTextAction = nullptr;
    QAction* openAsBinaryAction = nullptr;
    QAction* openAsHTMLAction = nullptr;
    QAction* openInWebBrowserAction = nullptr;
    QAction* excludeFromBuildAction = nullptr;
    QAction* importDirectoryAction = nullptr;
    QAction* showBuildInformationAction = nullptr;
    QAction* copyFileLocallyAction = nullptr;
    QAction* saveSolutionAsAction = nullptr;

    // Builds the row's context menu, lets extendContextMenu add to it and runs it at pos.
    virtual void showContextMenu(QTreeWidgetItem* item, const QPoint& pos, int column);
    // Where a window made for a target adds its entries; the menu comes back unchanged here.
    virtual QMenu* extendContextMenu(QMenu* menu, ProjectItem* item, const QString& configuration);
    // The context menu of the row as it would run, for showContextMenu and for tests; null
    // for a row that has none. The caller owns it.
    QMenu* makeContextMenu(ProjectItem* item);

signals:
    void activeProjectChanged(ProjectElement* project);
    // A failure the main window shows in its status bar.
    void message(const QString& text);
    void warning(const QString& text);

public slots:
    ProjectItem* getTopProjectItem() const;
    ProjectItem* selectNode(ProjectElement* element);
    void setActiveProject() override;
    void setActiveProject(const QString& name) override;
    void setActiveProject(ProjectElement* element);

    // Row commands.
    void open();
    void edit();
    void run();
    void runScript() { run(); }
    void openAsText();
    void openAsBinary();
    void openAsHTML();
    void openInWebBrowser();
    void openInExplorer();
    void disassemble();
    void doubleClick();
    void moveTopClicked();
    void moveBottomClicked();
    void moveUpClicked();
    void moveDownClicked();
    void rename();
    void showBuildInformation();
    void editProjectFileAsText();
    void saveProjectFileAs();
    void importSolution();
    // The display toggles store their setting; its change notice applies it.
    void setSortIndicatorDisplay(bool on);
    void setSizeDisplay(bool on);
    void setDependenciesDisplay(bool on);
    void setOutputFilesDisplay(bool on);
    void copyFileLocally();
    void excludeFromBuild(bool on);
    void addToFavorites();

    bool canCut() const;
    bool canDelete() const { return canCut(); }
    bool canCopy() const { return canCut(); }
    bool canRename() const;
    bool canPaste() const;
    bool canUndo() const { return !undoStack.empty(); }
    bool canRedo() const { return !redoStack.empty(); }
    bool newFolderAvailable() const;
    bool newClassAvailable() const;
    bool newPackageAvailable() const;

    ProjectItem* findNode(ProjectElement* element, QTreeWidgetItem* from) const;
    // Brings the rows' texts up to date with the model.
    virtual void refresh();

    void itemRenamed(QTreeWidgetItem* item, int column);
    void newFolderClicked();
    void cut();
    void copy();
    void paste();
    void del();
    void remove() { del(); }
    void removeSelectedItem();
    // Adds a folder named after the directory under the row, with the directory's files
    // and folders below it, one undo step per row.
    void importDirectory();
    void importDirectoryTree(ProjectItem* parent, const QString& directory);
    void undo();
    void redo();

    void beginBuild(ProjectElement* element) override;
    void setOutputFiles(ProjectElement* element, const QStringList& files) override;
    void endBuild(ProjectElement* element) override;
    void buildEnded(ProjectElement* element) override;
    void settingChanged(const QString& key);
    // The list in the "Project Explorer/Font" setting's font, else the window's.
    void applyFont();
    void activeConfigurationChanged(const QString& configuration) override;
    void valueChanged(PropertyListViewItem* item);

protected:
    ProjectSystem& projectSystem() const { return projects; }
    ExplorerServices* explorerServices() const { return services; }

private:
    // The build marks of one row, and of every row whose element is of the sibling run
    // that starts at first (with their descendants), found in one walk over the rows.
    void markRow(ProjectItem* row);
    void forRowsOf(ProjectElement* first, const std::function<void(ProjectItem*)>& action);
    static ProjectItem* outputFilesRow(QTreeWidgetItem* row);
    void buildToolBar();
    // "Project load failed" with the reader's reason; after the box, shown runs, then an XML
    // error opens the file at its line.
    void reportLoadError(const SolutionLoadError& error, const std::function<void()>& shown = {});
    // The program's commands that follow the current row.
    void updateCommands();
    bool favoritesRewired = false;
    void addSourceControlMenu(QMenu* menu);
    // The file ToolDisassemble works on for the row: the element's output, else the row's path.
    QString disassemblyFile(ProjectItem* item) const;
    bool disassemblyAvailable(ProjectItem* item) const;
    void moveRow(QTreeWidgetItem* row, QTreeWidgetItem* parent, int index);
    PropertyValueList* propertySetValues(ProjectItem* item);
    void showProperties();
    // The current row's set again, when the Properties window shows another window's.
    void showPropertiesUnlessShown();
    void record(ProjectItem* item, ProjectItem* child, int kind, const QString& name = QString());
    // Takes the child row and its element out, or puts them back as the parent's last child.
    void detach(ProjectItem* parent, ProjectItem* child);
    void attach(ProjectItem* parent, ProjectItem* child);
    void replay(ProjectUndoRecord& record, bool forwards);
    // Drops the undo history and the rows it kept: they belong to a solution that is gone.
    void forgetEdits();
    // Drops every row with the active project and the edit history.
    void forgetSolutionRows();
    // After the rows were taken out: the active project moves to the first project left.
    void moveActiveProjectFrom(ProjectItem* removed, bool announce);
    ProjectItem* addItemTree(ProjectElement* element, ProjectItem* parent);
    QString buildConfiguration() const;
    bool settingOn(const QString& key) const;

    std::vector<std::unique_ptr<ProjectUndoRecord>> undoStack;
    std::vector<std::unique_ptr<ProjectUndoRecord>> redoStack;
    QList<ProjectItem*> detachedItems;
    std::unique_ptr<ProjectElement> clipboardElement;
    QPointer<PropertiesWindow> properties;
    std::unique_ptr<ProjectPropertyOperations> propertyOperations;

    ProjectSystem& projects;
    ExplorerServices* services;
    ProjectListView* list;
    ProjectItem* activeItem = nullptr;
    // The width the rows asked for when they were last measured; -1 after a solution was
    // opened or closed, whose rows keep the room the user gave them.
    int measuredWidth = -1;
};
