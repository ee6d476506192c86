#pragma once

#include "core/AtomicFile.h"
#include "core/Path.h"
#include "core/gui/FileType.h"
#include "debugger/SymbolicDebuggerInterface.h"
#include "debugger/ZelkFileTypes.h"
#include "ide/editors/code/Edit.h"
#include "ide/editors/memorymap/MemoryMapEditHost.h"
#include "ide/services/MainWindowServices.h"
#include "ide/shell/builder/GUIBuilder.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindleTabGroup.h"

#include <QDate>
#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Actions;
class EnvironmentPropertyValue;
class FindFilesDialog;
class ObjectFileInterface;
class SessionObject;
class DropdownAction;
class QComboBox;
class QDateTime;
class QFrame;
class QIcon;
class QLabel;
class QMdiArea;
class QSignalMapper;
class QSplitter;
class QTimer;
class QToolButton;
class QVBoxLayout;
class TextIconLabel;
class VindleAction;
class VindleDockSite;
class VindleFloatingWindow;
class VindlePopupMenu;
class VindleStatusBar;
class BinaryEdit;
class CodeEdit;
class FileDialog;
class NewFileDialogInterface;
class NewProjectDialogInterface;
class ProjectElement;
class QMenu;
class QPrinter;
class QUndoWidget;
class VindleCodeEdit;
class BrowserView;
class InstalledPackagesPages;

// Thrown to abandon the command that runs when the user cancels deep inside it; the close
// handling and the event loop catch it and carry on silently.
class VindleCancelException { };

// The IDE's one main window: the splitters, side bars and seven dock sites of the
// workspace, the document area in one of its three styles, the menus, tool bars and
// status bar, and the solution that is open. It is the widget kit's host and the GUI
// builder's dock operation.
class VindleWindow : public QMainWindow,
                     public VindleHost,
                     public WindowDockHost,
                     public MainWindowServices,
                     public FileTypeHandler,
                     public MemoryMapEditHost,
                     public ObjectListingHost {
    Q_OBJECT
    Q_PROPERTY(QString buildConfiguration READ buildConfiguration WRITE setBuildConfigurationValue)
    Q_PROPERTY(QString activeProject READ activeProject WRITE setActiveProjectValue)
    Q_PROPERTY(QString fileDialogInitialDirectory READ fileDialogInitialDirectory WRITE
            setFileDialogInitialDirectory)
    Q_PROPERTY(QString fileDialogDefaultFilter READ fileDialogDefaultFilter WRITE
            setFileDialogDefaultFilter)
    Q_PROPERTY(QStringList debugSearchPath READ debugSearchPath WRITE setDebugSearchPath)
    Q_PROPERTY(QStringList debugSearchFileMap READ debugSearchFileMap WRITE setDebugSearchFileMap)

public:
    // Dock positions: the index into the dock sites; Floating has no site.
    enum DockPosition {
        TopLeft,
        MiddleLeft,
        BottomLeft,
        Bottom,
        TopRight,
        MiddleRight,
        BottomRight,
        Floating
    };
    // 0 Idle, 1 Building (also while a solution opens), 2 Running, 3 Stopped.
    enum IdeState { Idle, Building, Running, Stopped };

    VindleWindow();
    ~VindleWindow() override;

    // The one main window, set first thing while it is being made.
    static VindleWindow* instance();

    // The kit's host.
    QWidget* mainWindow() const override { return const_cast<VindleWindow*>(this); }
    int currentWorkspace() const override { return workspace; }
    bool isSwitchingWorkspace() const override { return workspaceSwitching; }
    QAction* editCopyCommand() const override { return command("EditCopy"); }
    QAction* editPasteCommand() const override { return command("EditPaste"); }
    QAction* editSelectAllCommand() const override { return command("EditSelectAll"); }
    QList<QWidget*> activeToolWindows() const override;
    QList<QWidget*> documentWindows() const override { return documents(); }
    QWidget* activeEdit() const override { return activeDocumentWindow(true); }
    QString documentPath(QWidget* window) const override;
    QStringList fileTypeFilters() const override;

    // The services to the editors and tool windows.
    QWidget* findEditor(const Path& path) const override;
    QWidget* activeCodeEdit(bool fallback) const override;

    // The builder's layouts dock through this.
    void dock(QWidget* window, int position, int index) override;

    // Connects the commands this window answers to its slots; start-up calls it once.
    virtual void makeConnections();
    // The wires of the last makeConnections whose signal or slot was missing.
    const QStringList& missingConnections() const { return missingWires; }
    // Builds the quick links menu, the menu bar and the tool bars of the UI definition.
    void buildQuickLinksAndToolbars();

    // Puts a tool window at the end of a dock site and defines its dock settings.
    virtual void addDockWindow(
        QWidget* window, int position, bool showEditing, bool showDebug, bool showFullScreen);
    // Tool windows that other libraries make dock as start-up's own do.
    void addToolWindow(
        QWidget* window, int dockSite, bool editing, bool debug, bool fullScreen) override;
    // Moves a tool window into a dock site at the index (-1 the end) and records the site.
    virtual void moveToDockSite(QWidget* window, int position, int index);
    // Positions 0 to 6; null for any other.
    VindleDockSite* dockSiteAt(int position) const override;
    // Switches the workspace whose dock visibilities are in force (1, 2 or 4).
    void setWorkspace(int id);

    // The exit check; the reason is the caption of a refusal.
    virtual bool canExit(const QString& reason);
    // After a solution closed: what its session restored must not pass to the next one
    // (the breakpoints, the call frames).
    virtual void clearDebugViews();
    bool querySaveSolution();
    // Lets every untitled code editor ask about its changes and deletes those that still
    // have no file; false when the user cancelled.
    bool closeUntitledEditors();
    // The session file of a solution: beside it, its complete base name, ".hzs".
    static QString sessionFileName(const QString& solutionPath);

    // The windows whose state goes into the session file, by session name. A later entry
    // under a name replaces the earlier one.
    void registerSessionObject(const QString& name, SessionObject* object);
    SessionObject* sessionObject(const QString& name) const { return session.value(name); }
    void unregisterSessionObject(const QString& name) { session.remove(name); }

    int ideState() const { return state; }
    // What the debug commands ask of the debugger and the target. The plain window has
    // no target: not connected nor selected, every ability yes, no call frames.
    virtual bool isTargetConnected() const { return false; }
    virtual bool isTargetSelected() const { return false; }
    // Whether a start with no target to connect is let through to say so, rather than
    // leaving its key dead.
    virtual bool startSaysThereIsNoTarget() const { return false; }
    virtual bool targetCanDebug() const { return true; }
    virtual bool targetCanAttach() const { return true; }
    virtual bool targetCanExecute() const { return true; }
    virtual bool targetCanLoad() const { return true; }
    virtual bool targetCanAccessMemory() const { return true; }
    virtual bool targetCanVerify() const { return true; }
    // Whether the debugger reports an instruction trace and execution counts; the plain
    // window has no debugger.
    virtual bool debuggerReportsTrace() const { return false; }
    virtual bool debuggerReportsExecutionCounts() const { return false; }
    virtual int debuggerFrameCount() const { return 0; }
    virtual int selectedFrameIndex() const { return selectedFrame; }
    virtual bool isAutoStepping() const { return autoStepping; }
    virtual void showIdeState(int newState);

    // The document area.
    VindleTabGroup* currentDocumentTabGroup(bool fallback) const;
    QWidget* activeDocumentWindow(bool fallback) const;
    QMdiArea* mdiWorkspace() const { return mdi; }
    VindleTabGroup* firstDocumentTabGroup() const { return documentTabGroup; }
    // Every tab group in navigation order: the left column, the documents, the bottom site,
    // the right column. The documents' entry is null in the Multiple Windows style.
    QList<VindleTabGroup*> tabGroupList() const;
    // The open documents, in the order of their kinds.
    QList<QWidget*> documents() const;

    // The open editors (code, binary and memory-map documents), in the order of their kinds.
    QList<QWidget*> collectEditors() const;
    // The editors, most recently focused last, those never focused after them.
    QList<QWidget*> windowsInRecentOrder();

    // The focus bookkeeping.
    VindleDockSite* activeDockSite() const { return activeSite; }
    QWidget* dockContextWindow() const { return dockContext; }
    const QList<QPointer<QWidget>>& editorOrder() const { return editors; }
    const QList<QPointer<QWidget>>& toolWindowOrder() const { return toolWindows; }
    QRect normalGeometry() const { return normal; }

    QString buildConfiguration() const;
    QString activeProject() const;
    void setBuildConfigurationValue(const QString& name);
    void setActiveProjectValue(const QString& name);

    VindleStatusBar* vindleStatusBar() const { return windowStatusBar; }
    QLabel* clockLabel() const { return clockPane; }
    // The status timer's tick at a given time: the clock, and its tool tip on a new day.
    void showClock(const QDateTime& now);
    QComboBox* activeProjectComboBox() const { return activeProjectCombo; }
    QComboBox* buildConfigurationComboBox() const { return buildConfigurationCombo; }
    QSplitter* centralSplitter() const { return centreSplitter; }
    // Numbers the build commands for build(int); made by makeConnections.
    QSignalMapper* buildSignalMapper() const { return buildMapper; }

    // Documents: file kinds, opening, locating, saving, printing and new documents.
    // A place in the source navigation history; line and column count from 0.
    struct SourcePosition {
        Path path;
        int line = 0;
        int column = 0;
    };

    const FileTypeMap& fileTypeMap() const { return fileTypes; }
    // A file kind that a layer of the main window adds, replacing any of the extension.
    void addFileType(const QString& extension, std::unique_ptr<FileType> kind)
    {
        addFileKind(extension, std::move(kind));
    }
    FileDialog* openFileDialog() const { return fileDialog; }
    // The shared file dialog's start folder and filter, kept by the session.
    QString fileDialogInitialDirectory() const;
    void setFileDialogInitialDirectory(const QString& folder);
    QString fileDialogDefaultFilter() const;
    void setFileDialogDefaultFilter(const QString& patterns);
    // The document of the file, opened by its kind, as text or, when it is not plain
    // text and the user says so, as binary data. Null when none came of it (a solution
    // or a PDF file is not a document).
    Edit* openFile(const Path& path, bool addToRecent, Edit::ModState mode);
    QWidget* openFile(const Path& path) override;
    // The widget kit's path editors open their file as File Open would.
    void openFile(const Path& path, bool addToRecent) override
    {
        openFile(path, addToRecent, Edit::Modifiable);
    }
    static bool isPlainTextFile(const Path& path);
    // For a file above the text editor's limit: asks whether to open it in the binary
    // editor and does so on Yes (opened is then that editor, null otherwise). False, asking
    // nothing, for a file the text editor takes.
    bool offerBinaryEditor(const Path& path, Edit*& opened);
    void addRecentFile(const Path& path) override;
    void addRecentProject(const Path& path);
    VindleCodeEdit* createCodeEditor();
    VindleCodeEdit* createHTMLEditor();
    BinaryEdit* createBinaryEditor();
    void connectCodeEditor(CodeEdit* editor);
    QStringList chooseFilesToOpen(
        const QString& folder, const QString& name, const QString& caption, const QString& okText);
    QString chooseFileToOpen(
        const QString& folder, const QString& name, const QString& caption, const QString& okText);
    QString sessionFolder() const;
    // Gives a shown site that has no room for its window the room it needs.
    void makeRoomFor(VindleDockSite* site);

    Edit* activeEdit(bool fallback) const;
    BinaryEdit* activeBinaryEdit() const;
    QList<VindleCodeEdit*> collectCodeEditors() const;
    VindleCodeEdit* findEditorBySourcePath(const Path& path) const;
    VindleCodeEdit* findCodeEditor(const Path& path, int debugMode) const;
    VindleCodeEdit* findCodeEditorOfMode(int debugMode) const;
    VindleCodeEdit* findCodeEditorBySuffix(const Path& path, int debugMode) const;
    // The debugger's side: the editor of a source file as the program records it.
    VindleCodeEdit* locateSourceEditor(const Path& recorded);
    VindleCodeEdit* openSourceFileEditor(const Path& path);
    // Line n (from 1) of the recorded source; empty outside the file.
    QString sourceLineText(const Path& recorded, int line);
    bool findFileInDirectories(const QStringList& folders, Path& path) const;
    QMap<QString, QString> activeBuildMacros() const;
    // Where the debugger finds a recorded source: the file itself, the solution's element,
    // the search paths, the located files, else the user's choice; empty when ignored.
    virtual Path findDebugSourceFile(const Path& recorded);
    void locateSourcePosition(const QString& file, int line, int column);
    const QList<SourcePosition>& backPositions() const { return navigateBack; }
    const QList<SourcePosition>& forwardPositions() const { return navigateForward; }

    // What the code editor's IDE side asks.
    int debugState() const override;
    void goToLocation(const Path& path, int line, int column) override;
    void runScript(const QString& text, int flags) override;
    // The memory-map editor's side of opening a file; its watch and memory requests wait
    // for the debug windows.
    void addWatch(const QString& name, const QString& expression) override;
    void showMemory(std::uint32_t start, std::uint32_t size) override;
    void focusEdit(QWidget* editor) override;
    void addEditor(MemoryMapEdit* editor) override;
    // An object file or executable as a read-only listing under the caption.
    void openObjectListing(const Path& path, const QString& caption) override;

    // Prints the view on the printer with the page settings, page by page.
    void printDocument(QWidget* view, QPrinter* printer);
    // Runs the tab context menu at a point; tests install their own. An empty function
    // restores the menu's own modal run.
    static void setTabMenuRunner(std::function<void(QMenu*, const QPoint&)> runner);

    // New documents.
    VindleCodeEdit* newUntitledDocument(const QString& nameTemplate);
    BinaryEdit* newUntitledBinaryDocument();
    // What the New File and New Project commands hand the dialogs of the project step.
    virtual void addTargetFileTemplates(NewFileDialogInterface* dialog) { (void)dialog; }
    virtual void addTargetSolutionTemplates(NewProjectDialogInterface* dialog) { (void)dialog; }
    QUndoWidget* undoListWidget() const;
    QUndoWidget* redoListWidget() const;
    // The macro commands; the constructor makes the nine text macros with these.
    VindleAction* createInsertMacroAction(
        const char* name, const QString& word, const QKeySequence& keys);
    VindleAction* createCastMacroAction(
        const char* name, const QString& word, const QKeySequence& keys);

    // Tool-window layout: dock sites, workspaces, the collapsed side bars, full screen.
    // Besides setVisible(QWidget*, bool), the window's own.
    using QMainWindow::setVisible;
    // Applies the stored window state once at start-up, after the tool windows exist.
    void restoreLayout();
    // The four splitters from their settings, or from the primary screen's size when the
    // left one has none.
    void restoreSplitterSizes();
    // At a first start, widens the side columns so that their windows and tabs show their
    // texts whole, as far as the documents keep a third of the width.
    void fitSideColumnsToContents();
    // Widens the side column the window is docked in so that the window gets that width, as
    // far as the documents keep a third of the width.
    void giveRoom(QWidget* window, int width);
    // A side column shows while one of its dock sites does, so that no empty column takes
    // room from the documents.
    void followSideColumns();
    // With a solution open: the Project Explorer in front, unless the user chose to hide it.
    void showSolutionExplorer();
    // Left, right, centre and main splitter sizes for a screen with no stored sizes.
    static std::array<QList<int>, 4> defaultSplitterSizes(const QSize& screen);
    // Docks every tool window of the workspace at its stored site; Floating ones stay.
    void restoreDockSites();
    // The shown tool windows, oldest focus first.
    QList<QWidget*> visibleToolWindows();
    // Ends a debug session and returns the IDE to the editing workspace.
    void stopDebugging();
    bool isCollapsed() const { return collapsed; }
    QFrame* leftSideBar() const { return leftBar; }
    QFrame* rightSideBar() const { return rightBar; }
    QTimer* slideTimer() const { return slideTimer_; }
    QTimer* unslideTimer() const { return unslideTimer_; }
    QWidget* slidWindow() const { return slid; }
    // The menu bar's exit item while the window is full screen, else null.
    QAction* fullScreenExitItem() const { return fullScreenItem; }
    QSplitter* leftColumn() const { return leftSplitter; }
    QSplitter* rightColumn() const { return rightSplitter; }
    QSplitter* columns() const { return mainSplitter; }
    // The context menu of the tool-bar area: the View popup without shortcut texts.
    bool showDockMenu(const QPoint& position);
    VindlePopupMenu* viewPopup() const { return viewMenu; }
    // One tick of the status timer at a given time: the running blink and the clock.
    void statusTick(const QDateTime& now);
    TextIconLabel* ideStateLabel() const { return ideStatePane; }
    // The window's one Find in Files dialog, made on first use.
    FindFilesDialog* findFilesDialog();

    // Builds from the main window.
    // "999 ms" below a second, else tenths of seconds: "1.9 s".
    static QString formatDuration(unsigned milliseconds);
    // The amount per second with its thousands grouped: "2,048 bytes/sec".
    static QString formatRate(unsigned amount, unsigned milliseconds, const QString& unit);
    // Whether a build may start now; the target layer offers to stop a debug session.
    virtual bool confirmStopDebugging() { return true; }
    // What a successful build of the element adds to its result line; the target layer
    // gives the program's sizes.
    virtual QString buildResultSuffix(ProjectElement* element, const QString& configuration)
    {
        (void)element;
        (void)configuration;
        return QString();
    }
    // The object file or executable at the path, for the sizes and symbols the windows
    // show; the object-format layer opens one, null for any other file.
    virtual std::unique_ptr<ObjectFileInterface> objectFileInterface(const Path& path);
    // The counts setBuildErrorCounts was last given: errors, warnings, notes.
    std::array<int, 3> buildErrorCounts() const { return buildCounts; }
    QWidget* progressLabel() const;
    TextIconLabel* buildStatusPaneLabel() const { return buildStatusPane; }
    TextIconLabel* caretPositionLabel() const { return caretPositionPane; }

    // Debugging: the IDE state's debug side, the call frames and their display.
    void refreshIdeState();
    // The selected frame's registers while a session runs or is stopped, else null.
    FrameContext* currentContext() const;
    // Frame n (0 the innermost) becomes the one shown and evaluated in; -1 none.
    void selectFrame(int n);
    virtual void clearCallStack();
    void clearExecutionPoints();
    // A debug session starts: the initial breakpoint as the settings ask, then Running.
    // Returns what to tell the user when the initial breakpoint could not be set (the
    // program then runs past the place the user expects it to stop at); empty otherwise.
    QString beginDebugSession();
    // 0 source, 1 interleaved, 2 assembly.
    int debugDisplayMode() const { return displayMode; }
    QComboBox* callFrameComboBox() const { return callFrameCombo; }
    // The call-frame box's entries, outermost frame first: the call stack window's rows
    // where it offers them, else a name per frame from the debugger.
    virtual QStringList callFrameTexts();
    // The value text of a data tip's word evaluated in the selected frame; empty when it
    // cannot be evaluated. The layer that knows the value views gives it.
    virtual QString debugDataTip(const QString& word, const Path& file, int line);
    // Outside a session: the signature of the one function of that name the source
    // navigator knows; empty for none or several.
    virtual QString functionTip(const QString& word);
    // Shows the address in the disassembly window (with its block's range text, or
    // empty to keep the range shown), marking it as the execution point when asked; the
    // window, or null when there is none.
    virtual QWidget* locateDisassemblyEditor(
        const QString& range, unsigned address, bool executionPoint);
    // What Yes to All said to ignoring a missing source; not kept past the run.
    bool ignoresMissingSources() const { return ignoreMissingSources; }
    // The code editor the last locate in source mode showed, while it is open.
    VindleCodeEdit* lastCodeEdit() const;

    // The internal web browser (VindleWindowBrowser.cpp): its view, made on first use and
    // null without a view factory, and what it shows and has shown.
    QWidget* webBrowserWindow();
    QString currentWebBrowserURL() const { return currentURL; }
    const QStringList& webBrowserBackHistory() const { return browserBackHistory; }
    const QStringList& webBrowserForwardHistory() const { return browserForwardHistory; }
    int webBrowserTextSizeValue() const { return webBrowserTextSize; }
    QComboBox* webBrowserHistoryComboBox() const { return webBrowserHistoryCombo; }
    // Support packages (VindleWindowPackages.cpp): the text of a "dynamic" address and,
    // through the second argument, its title.
    QString dynamicPageText(const QString& url, QString& title);

public slots:
    // Also the bookmarks window's and the logs' locateResult, connected by name.
    void locateOutputLogResult(const DiagnosticData& result) override;
    void openSolution(const QString& path);
    void openLastProject();
    void setCurrentProject(const QString& path);
    bool closeSolution();
    bool saveSolution();
    bool saveSession();
    // Restores the session kept beside the solution, when there is one.
    void loadSession(const QString& solutionPath);
    // The registered windows, the documents and the window's own properties, into or out of
    // the file; false when it cannot be written or read.
    bool writeSessionFile(
        const QString& path, QString* error = nullptr, AtomicFile::Failure* failure = nullptr);
    bool readSessionFile(const QString& path);
    void fileOpenSolutionClicked();
    void exit() { close(); }

    void helpHelpClicked();
    void helpSyncContents();
    void helpReload();
    // Help > What's This: the next click on a control shows its what's-this text.
    void whatsThis();
    // Search For File and Replace In Files have no function yet: their commands stay
    // disabled and these do nothing.
    void searchForFile() { }
    void replaceInFiles() { }
    void showPDFPage(const QString& file, int page);
    void showPDFDest(const QString& file, const QString& destination);
    void toolDiffClicked();
    void showURL(const QString& url);
    void showHelpURL(const QString& url, const QStringList& words);

    void tabbedDocumentInterface();
    void singleDocumentInterface();
    void multipleDocumentInterface();
    void interfaceChanged();
    VindleTabGroup* newHorizontalTabGroup();
    void addWindow(QWidget* window);
    void focusWindow(QWidget* window) override;
    void showWindow(QWidget* window, bool raise = true) override;
    void hideWindow(QWidget* window);
    virtual void windowNextClicked();
    virtual void windowPrevClicked();
    virtual void windowNextTabGroupClicked();
    virtual void windowPrevTabGroupClicked();
    virtual void cycleTabGroup(int offset);
    void refreshWindowActions();
    void selectEditorByIndex();
    void windowWindowsClicked();
    virtual void windowCloseAllClicked();
    virtual void closeAllUneditedWindows();
    virtual void closeOtherWindows();
    void tileVertically();
    void tileHorizontally();
    void cascade();

    // Sets the editing, file, window and solution commands and the caption for the focus
    // widget (null: the application's).
    void updateGUI(QWidget* focus = nullptr);
    // updateGUI for the focus widget once the event loop next turns: an editor reports
    // every key it takes, and the commands need setting once for all it took at a time.
    void scheduleGUIUpdate();
    void updateDebugActions();

    virtual void recentFilesMenuAboutToShow();
    virtual void recentProjectsMenuAboutToShow();
    void clearRecentFilesList();
    void clearRecentProjectsList();
    void recentProjectSelected(int index);
    void activeProjectSelected(int index);
    void activeConfigurationSelected(int index);
    virtual void toolbarMenuAboutToShow();

    void toggleStatusBar();
    void toggleTargetDeviceStatusDisplay();
    void toggleBuildStatusDisplay();
    void toggleInsertOverwriteStatusDisplay();
    void toggleReadOnlyStatusDisplay();
    void toggleCaretPositionStatusDisplay();
    void toggleCapsLockStatusDisplay();
    void toggleNumLockStatusDisplay();
    void toggleScrollLockStatusDisplay();
    void toggleTimeDisplay();
    void toggleStatusBarSizeGrip();
    void toggleStatusBarFramePanes();
    void hideStatusBar();
    void showStatusBar();
    virtual void clearClipboard();
    void settingChanged(const QString& key);
    void displayError(const QString& text);
    void showMessage(const QString& text) override;
    void showNote(const QString& text) override;

    void setBuildConfiguration(const QString& name);
    void setActiveProject(const QString& name);
    void activeProjectChanged(const QString& project);
    // The explorer announces the active project as its element.
    void activeProjectChanged(ProjectElement* project);
    void handleMessage(const QString& message);

    // Documents.
    bool onFileView(FileType* type, const Path& path, ProjectFile* node) override;
    bool onFileEdit(FileType* type, const Path& path, ProjectFile* node) override;
    bool onFileLoad(FileType* type, const Path& path, ProjectFile* node) override;
    bool onFileRun(FileType* type, const Path& path, ProjectFile* node) override;
    bool onFileCompile(FileType* type, const Path& path, ProjectFile* node) override;
    bool onFileBuild(FileType* type, const Path& path, ProjectFile* node) override;
    Edit* openTextFile(
        const Path& path, bool addToRecent, Edit::ModState mode, const QPixmap& icon = QPixmap());
    Edit* openBinaryFile(
        const Path& path, bool addToRecent, Edit::ModState mode, const QPixmap& icon = QPixmap());
    Edit* openHTMLFile(
        const Path& path, bool addToRecent, Edit::ModState mode, const QPixmap& icon = QPixmap());
    QWidget* openPDFViewer(const QString& file);
    void editFile(const Path& path, bool addToRecent = true);
    void runFile(const Path& path);
    void fileOpenFileClicked();
    void fileOpenTextFileClicked();
    void fileOpenBinaryFileClicked();
    void fileOpenHTMLFileClicked();
    void recentFileSelected(int index);
    void locateTextEditor(const QString& file, int column, int line);
    void previewText(const QString& text) override;
    void sourceNavigateBack();
    void sourceNavigateForward();
    void sourceDropBookmark();
    void updateEditInfo();
    void updateEditInfo(Edit* edit);

    bool saveAll();
    void fileSaveAllClicked();
    void fileSaveAllAndExit();
    void saveAs();
    void fileCloseClicked();
    void refreshEditors();
    void updateEditor();
    void editorFocused();
    void editorRenamed(Edit* editor);
    virtual void editorSaved(Edit* editor);
    void editorDestroyed(QObject* object);
    void editorLinesChanged(int first, int count);
    void editTabContextMenuRequested(QWidget* page, const QPoint& position);
    void pageSetup();
    void printPreview();
    void print();
    void pasteText(const QString& text);
    // The text logs take the background of the editors' colour scheme.
    void updateColorScheme();

    void newFile();
    void addNewFileToActiveProject();
    void newProject();
    void addNewFileToSelection();
    void addExistingFileToActiveProject();
    void addExistingFileToSelection();
    void addNewProjectToSolution();
    void newBlankSolution();
    void newBlankFile();
    void pasteNewDocument();

    void undoMenuAboutToShow();
    void redoMenuAboutToShow();
    void undoMultiple(int index);
    void redoMultiple(int index);

    void insertMacroActivated();
    void insertCastMacroActivated();
    void playRecording();
    void startRecording();
    void pauseRecording(bool on);
    void stopRecording();
    void cancelRecording();

    void dockTopLeft();
    void dockMiddleLeft();
    void dockBottomLeft();
    void dockBottom();
    void dockTopRight();
    void dockMiddleRight();
    void dockBottomRight();
    void dockHide();
    void dockTabContextMenuRequested(QWidget* window, const QPoint& position);
    void dockedWidget(VindleDockSite* site, QWidget* window);
    void undockedWidget(VindleDockSite* site, QWidget* window);
    void floatClosed(VindleFloatingWindow* window);
    void setVisible(QWidget* window, bool visible);
    void updateWindowVisibilities();
    void toggleCollapse();
    void slideWindow(QWidget* window) override;
    virtual void slideWindowNow();
    virtual void unslide();
    virtual void unslideNow();
    void defaultLayout();
    void reverseLayout();
    void viewFullScreenToggled(bool on);
    void exitFullScreenMode();
    virtual void saveSettings();
    void viewEnvironmentOptionsDialog(const QString& page);
    void viewEditorProperties();
    virtual void toolOptionsClicked();
    void toolConfigureClicked();
    virtual void logMenuAboutToShow();
    void logWindowSelected(int id);
    virtual void activeProjectMenuAboutToShow();
    virtual void activeConfigurationMenuAboutToShow();
    void keyboardMapClicked();
    virtual void showStatusBarMenu(const QPoint& position);
    // The dialogs the main window opens itself (VindleWindowDialogs.cpp).
    virtual void customize();
    void helpAboutClicked();
    void findInFiles();
    void findInProjectDirectoryFiles();

    void buildInformationClicked();
    void configurationsClicked();
    void projectDependencies();
    void projectBuildOrder();
    void toolMacrosClicked();
    void toolBatchBuildConfigurationsClicked();

    // Builds: kind 0 .. 26 as the build commands number them.
    bool build(int kind);
    virtual bool buildActiveProject();
    void cancelBuild();
    void clearAndShowBuildLog();
    void showBuildLog();
    // A warning line in the Output window's build log about a file the IDE passed over
    // (a session's document that is gone, a broken target file), kept with what is there.
    void noteInOutput(const QString& text) override;
    // Adds the notes made before the Build Log was registered (while start-up makes the
    // windows) to it, in their order.
    void deliverEarlyNotes();
    void setBuildErrorCounts(int errors, int warnings, int notes);
    void displayProgress(int position, int total, const char* action, const char* unit);

    // Housekeeping.
    void pruneRecentLists();
    void packageLoaded(const char* name);
    void packageDeleted(const char* name);

    // Debug commands and the debugger's notifications.
    virtual void debugGoClicked();
    virtual void debugBreakClicked();
    virtual void debugStepIntoClicked();
    virtual void debugStepOverClicked();
    virtual void debugStepOutClicked();
    virtual void debugAutoStepToggled(bool on);
    virtual void debugRunToClicked();
    virtual void debugSetNextStatementClicked();
    virtual void debugShowNextClicked();
    void debugFrameUpClicked();
    void debugFrameDownClicked();
    void callFrameSelected(int index);
    void debugToggleModeClicked();
    void debugModeChanged();
    void checkDebugDisplays();
    void updateDebugState();
    virtual void breakpointHit();
    // The debugger reports a thrown exception; the main window lets it go on.
    virtual void exceptionThrown(const char* type, const char* where, bool& stop);
    void debugMessage(const char* text);
    void newBreakpoint();
    void sourceBreakpointStateChanged(
        const Path& path, SymbolicDebuggerInterface::debugMode mode, int line);
    void resetCard();
    void showAPDULog();

    // Locating code while debugging.
    void locateEditor(FrameContext* frame);
    virtual void locateDisassembly(unsigned address);
    void locateDisassembly(const QString& text);
    QStringList debugSearchPath() const { return sessionSearchPath; }
    void setDebugSearchPath(const QStringList& list) { sessionSearchPath = list; }
    QStringList debugSearchFileMap() const;
    void setDebugSearchFileMap(const QStringList& list);
    void dataTipRequested(CodeEdit* edit, int line, const QString& word);

    // The internal web browser and address dispatch.
    void showURL(const QString& url, bool record, bool focus = true);
    void webBrowserBack();
    void webBrowserForward();
    void webBrowserHistory();
    void webBrowserHome();
    void viewWebBrowser();
    void setWebBrowserTextSize(int points);
    void webBrowserSmallestTextSize() { setWebBrowserTextSize(6); }
    void webBrowserSmallerTextSize() { setWebBrowserTextSize(7); }
    void webBrowserMediumTextSize() { setWebBrowserTextSize(8); }
    void webBrowserLargerTextSize() { setWebBrowserTextSize(10); }
    void webBrowserLargestTextSize() { setWebBrowserTextSize(12); }
    void webBrowserIncreaseTextSize();
    void webBrowserDecreaseTextSize();
    void linkHighlighted(const QString& link);
    void helpWindowDestroyed();
    void webBrowserContextMenuRequested(const QPoint& position);
    void webBrowserOpenExternal();
    void externalBrowserShowURL(const QString& url);
    bool sendMail(const QString& to, const QString& subject, const QString& body);

    // Support packages.
    void installPackage();
    void unInstallPackage();
    void viewPackages();
    void downloadPackages();

    // A group of lines in the Output window's build log, which is shown.
    void showSourceControlOutput(
        const QString& title, const QStringList& lines, bool failure = false);

    // Source-control commands on the project explorer's current item.
    void openSourceCodeControlSystem();
    void refreshSourceControlStatus();
    void getLatest();
    void checkOut();
    void checkInTo();
    void undoCheckOut();
    void addToSourceControl();
    void removeFromSourceControl();
    void showDifferences();
    void showHistory();

signals:
    void message(const QString& text);
    void fileSaved(const Path& path);
    void fileLinesChanged(const Path& path, int first, int count);
    void stoppingDebugger();
    void startingDebugger();
    void invalidateDisplayWindows();
    void invalidateMemoryWindows();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void timerEvent(QTimerEvent* event) override;
    // Becoming active again offers to reload the files changed meanwhile.
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The 333 ms status timer, whose ticks a subclass's timerEvent may follow too.
    int statusTimerId() const { return statusTimer; }

private:
    void buildSkeleton();
    void buildMenusAndBoxes();
    void buildStatusPanes();
    void updateLockKeyPanes();
    // False while a key event the filter has seen passes on to the next receiver: from the
    // window to its focus widget, or from a widget that left it to its parent.
    bool firstSightOfKey(QObject* object, QEvent* event);
    void rememberGeometry();
    void trackFocus(QObject* object);
    bool keypadCommand(QKeyEvent* event);
    // True for the last key of a key sequence whose command is disabled: the shortcut map
    // hands such a key on to the focus widget, which would take it as typed text.
    bool disabledSequenceKey(QObject* object, QKeyEvent* event);
    void switchToTabs(bool single);
    void enableDisplay(bool on);
    QAction* command(const char* name) const;
    QString dockVisibilityKey(QWidget* window) const;
    VindlePopupMenu* popupMenu(const char* name, const QString& caption);
    QComboBox* comboBox(const char* name, bool editable);
    bool hasDockVisibility(QWidget* window) const;
    void enableCommand(const char* name, bool on) const;
    // The texts of Undo and Redo and of their buttons: the kind of the code editor's next
    // step, or, for any other stack the commands act on, whether there is a step; with no
    // stack to act on, the commands' own texts.
    void applyUndoTexts(const CodeEdit* code, bool stack = true);
    // Makes the floating tool bars tool windows of this window, in front of it.
    void frontFloatingToolBars();
    void fillRecentMenu(VindlePopupMenu* menu, EnvironmentPropertyValue* list, const char* selected,
        const char* clear);
    void selectItem(const char* slot, int index);
    QString stateCaption(const QString& documentCaption) const;
    // An end of a command connection by its name in the wiring table.
    QObject* wiringEnd(const char* name) const;
    QStringList missingWires;
    // Notes that came before the Build Log existed, waiting for it.
    QStringList earlyNotes;

    bool filterSuspended = false;
    int workspace = 1;
    bool workspaceSwitching = false;
    int state = Idle;
    bool displayEnabled = false;
    QRect normal { 0, 0, -1, -1 };
    int controlHeld = 0;
    bool guiUpdateScheduled = false;
    const QEvent* lastKeyEvent = nullptr;
    QPointer<QObject> lastKeyReceiver;
    // The keys of the sequence the user is typing, as far as the filter sees them: a key
    // that starts one is offered as a shortcut override first; a later key of the same
    // sequence is not.
    QList<QKeyCombination> sequenceKeys;
    bool sequenceOverridePending = false;
    const QEvent* sequenceEvent = nullptr;
    int sequenceEventType = 0;
    QPointer<QObject> sequenceReceiver;
    QString pendingBuildConfiguration;
    QMap<QString, SessionObject*> session;

    Actions* actions = nullptr;
    QWidget* central = nullptr;
    QFrame* leftBar = nullptr;
    QFrame* rightBar = nullptr;
    QVBoxLayout* leftBarLayout = nullptr;
    QVBoxLayout* rightBarLayout = nullptr;
    QSplitter* mainSplitter = nullptr;
    QSplitter* leftSplitter = nullptr;
    QSplitter* centreSplitter = nullptr;
    QSplitter* rightSplitter = nullptr;
    std::array<VindleDockSite*, 7> dockSites {};
    QList<QPointer<VindleTabGroup>> tabGroups;
    QPointer<VindleTabGroup> documentTabGroup;
    QPointer<VindleTabGroup> lastDocumentTabGroup;
    QMdiArea* mdi = nullptr;

    VindlePopupMenu* logMenu = nullptr;
    VindlePopupMenu* toolbarMenu = nullptr;
    VindlePopupMenu* recentFilesMenu = nullptr;
    VindlePopupMenu* recentProjectsMenu = nullptr;
    VindlePopupMenu* activeProjectMenu = nullptr;
    VindlePopupMenu* buildConfigurationMenu = nullptr;
    VindlePopupMenu* undoMenu = nullptr;
    VindlePopupMenu* redoMenu = nullptr;
    VindlePopupMenu* quickLinksMenu = nullptr;
    QToolButton* undoButton = nullptr;
    QToolButton* redoButton = nullptr;
    QComboBox* activeProjectCombo = nullptr;
    QComboBox* buildConfigurationCombo = nullptr;
    QComboBox* callFrameCombo = nullptr;
    QComboBox* locateDisassemblyCombo = nullptr;
    QComboBox* webBrowserHistoryCombo = nullptr;

    VindleStatusBar* windowStatusBar = nullptr;
    TextIconLabel* ideStatePane = nullptr;
    TextIconLabel* targetStatePane = nullptr;
    TextIconLabel* buildStatusPane = nullptr;
    QLabel* insertModePane = nullptr;
    QLabel* readOnlyPane = nullptr;
    TextIconLabel* caretPositionPane = nullptr;
    QLabel* capsLockPane = nullptr;
    QLabel* numLockPane = nullptr;
    QLabel* scrollLockPane = nullptr;
    QLabel* clockPane = nullptr;

    VindleDockSite* activeSite = nullptr;
    QPointer<QWidget> dockContext;
    // While a tab's or a header's menu is open its window is the one the menu acts on: the
    // focus coming back as the menu closes does not make another window the context.
    bool dockMenuOpen = false;
    QList<QPointer<QWidget>> editors;
    QList<QPointer<QWidget>> toolWindows;
    // The docked tool windows in the order they were added.
    QList<QPointer<QWidget>> dockedWindows;
    // The site each floating tool window was dragged out of, where closing it docks it back.
    QHash<const QWidget*, QPointer<VindleDockSite>> floatedFrom;
    QSignalMapper* buildMapper = nullptr;
    // The commands the state refresh sets, found once: it runs on every focus change.
    mutable QHash<const char*, QPointer<QAction>> stateCommands;
    int statusTimer = 0;
    QDate clockDate;

    // Documents.
    void registerFileKinds();
    // An editor closes through its own close, which asks about unsaved changes; false
    // when the user keeps it open.
    static bool closeDocument(QWidget* document);
    static bool isModifiedDocument(QWidget* document);
    void closeDocumentsInTurn(const QList<QWidget*>& editors);
    void makeMacroCommands();
    void addFileKind(const QString& extension, std::unique_ptr<FileType> kind);
    void warnOpenAsOtherType(const Path& path);
    // A newly loaded editor takes its icon and state, joins the documents, takes the focus
    // and, when asked, the recent files.
    void showOpenedEditor(QWidget* window, Edit* editor, const QIcon& icon, const Path& path,
        bool addToRecent, Edit::ModState mode);
    void addRecent(
        EnvironmentPropertyValue* list, EnvironmentPropertyValue* maximum, const QString& text);
    bool currentSourcePosition(SourcePosition& position) const;
    void showSourcePosition(const SourcePosition& position, bool selectLine);
    void updateNavigationCommands();
    QWidget* printableView() const;
    void addNewFileTemplates(ProjectElement* target);
    void addNewSolutionTemplates(ProjectElement* solution, bool blankSolution);
    void addExistingItems(ProjectElement* target);

    std::vector<std::unique_ptr<FileType>> ownedFileTypes;
    FileTypeMap fileTypes;
    FileDialog* fileDialog = nullptr;
    QList<SourcePosition> navigateBack;
    QList<SourcePosition> navigateForward;
    Path sourceLineCachePath;
    QString sourceLineCacheKey;
    QStringList sourceLineCache;
    QPointer<QUndoWidget> undoList;
    QPointer<QUndoWidget> redoList;

    // Tool-window layout.
    void setUpLayout();
    void saveFrontTabs();
    void restoreFrontTabs();
    void buildSideBars();
    void addSideBarButtons(QFrame* bar, int position);
    void applyStatusPanes();
    // Every live window or tool bar with a dock-visibility setting in the workspace.
    QList<QWidget*> workspaceWindows() const;
    bool collapsed = false;
    QTimer* slideTimer_ = nullptr;
    QTimer* unslideTimer_ = nullptr;
    QPointer<QWidget> slideRequest;
    QPointer<QWidget> slid;
    bool separatorPending = false;
    bool barEmpty = true;
    QPointer<QAction> fullScreenItem;
    // What the window was before full screen: leaving it brings a maximized window back
    // maximized.
    Qt::WindowStates stateBeforeFullScreen;
    // The workspace and the splitters' sizes (left, right, centre, columns) that full
    // screen was entered from.
    int workspaceBeforeFullScreen = 0;
    std::array<QList<int>, 4> sizesBeforeFullScreen;
    VindlePopupMenu* viewMenu = nullptr;
    int runningBlink = 0;
    // Debugging.
    void showDebugSide(int newState);
    void refreshDebugWindows();
    // The debugger's answer to a step; false (and Stopped, with the warning) when refused.
    bool runStep(int kind);
    int displayMode = 0;
    bool autoStepping = false;
    int selectedFrame = -1;
    FrameContext* frameContext = nullptr;
    QWidget* debugMessages = nullptr;
    QStringList sessionSearchPath;
    QMap<Path, Path> sourceFileMap;
    bool ignoreMissingSources = false;
    QPointer<QWidget> lastLocatedEditor;
    void fillNameMenu(VindlePopupMenu* menu, const QStringList& names, const QString& current,
        const QString& none, const char* selected);
    // The names the project and configuration menus list, in their order.
    QStringList solutionProjectNames() const;
    QStringList activeConfigurationNames() const;

    // Builds.
    bool runBuild(const QString& title, ProjectElement* element, bool batch, bool clean, bool force,
        bool withDependencies);
    void runClean(ProjectElement* element, bool batch, bool withDependencies);
    void exportBuild(ProjectElement* element, bool batch);
    // The build pane's share of an IDE state change.
    void showBuildState(int newState);
    // A solution file that could not be written and is under source control: offers the
    // check-out and saves again. No value when the offer does not apply; otherwise whether
    // the solution is saved.
    std::optional<bool> checkOutToSave(ProjectElement* element);
    std::array<int, 3> buildCounts {};
    // The last build failed or was stopped: the pane says nothing of it being fine.
    bool lastBuildUnsuccessful = false;
    // Before the first build the pane has nothing to tell.
    bool buildStarted = false;
    // A build or clean is running: only its Building and Idle states are the pane's (the
    // open of a solution and the export of the build commands show Building too).
    bool buildRunning = false;
    QPointer<QWidget> progress;
    QString progressTitle;
    QString progressText;
    qint64 progressStart = 0;
    // The internal web browser.
    void connectWebBrowser();
    void showInternally(const QString& url, bool record, bool focus);
    void refreshBrowserHistory(bool record);
    void openSolutionAddress(const QString& path);
    void enableTopicCommands(bool sync);
    QPointer<QWidget> webBrowser;
    BrowserView* webBrowserView = nullptr;
    QString currentURL;
    QString dynamicPage;
    QStringList browserBackHistory;
    QStringList browserForwardHistory;
    int webBrowserTextSize = 8;
    QString highlightedLink;

    // Support packages.
    InstalledPackagesPages& installedPackagesPages();
    std::shared_ptr<InstalledPackagesPages> packagePages;

    // Source control.
    void reloadAfterSourceControl(ProjectElement* element);
    // After a solution and its session are open: the provider finishes its login and every
    // file's state is asked for. At start-up this waits until the window is shown, so that
    // no question or failure holds start-up.
    void connectSourceControl();
};
