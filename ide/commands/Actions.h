/*
 * Declares one object that holds the IDE's commands as public pointers, so that other code can
 * reach a command without searching for it. The constructor describes each command in a Row and
 * passes it to one of the private makers, which returns the pointer kept in the matching field.
 * The makers share two pieces of state: the window the commands belong to and the exclusive group
 * being filled, so the order of the calls decides which group a command joins. After construction
 * there are two ways in, the field itself or fireByName(), and the second does not reach every
 * command.
 */
#pragma once

#include <QObject>
#include <QString>

#include <array>

// Forward declarations are enough here because the header only holds pointers and references to
// pointers. Code that calls a method on a command, or passes one where a QAction is expected, must
// include the header of its class: with an incomplete type the compiler knows no base class and
// refuses the conversion.
class DeferredVindleAction;
class EnvironmentPropertyValue;
class PropertyAction;
class QAction;
class QActionGroup;
class QPixmap;
class VindleAction;

// The IDE's command table: every command, made once in a fixed order with the main window
// as its parent, each kept in a field of its own. The main window and the other windows
// enable, check and retitle the commands through these fields; the UI definition places
// them by name. The table carries out nothing itself.
class Actions : public QObject {
    Q_OBJECT

public:
    // Makes every command. The environment settings must exist: some commands mirror them.
    explicit Actions(QObject* window);
    // Since the commands have the main window as their parent, Qt's child ownership ties their
    // lifetime to the window and not to this table. The fields are plain pointers, so they do not
    // turn null when a command is deleted.
    ~Actions() override;

    // The program's one table, set by the main window.
    static Actions* instance();
    // instance() needs no pointer to the main window, which is how unrelated windows get at the
    // commands. It depends on this call having been made first, so code that runs while the
    // constructor is still working should not count on it.
    static void setInstance(Actions* actions);

    // Fires the first command among the main window's children with exactly this name, if
    // it is enabled: activated() once, which leaves a toggle's state alone. Commands in an
    // exclusive group and nameless ones are not found.
    void fireByName(const QString& name);

    // One row of the table: keys in the former encoding (Qt3Keys.h).
    struct Row {
        // The key for fireByName(), compared exactly, so a changed name also has to be changed
        // wherever it is spelled out. Left null, the command is nameless and can be used only
        // through its field. Null and "" differ in the texts below: menuText defaults to ""
        // because null there marks a setting-bound command, while a null text asks for the reduced
        // menu text, so "E&xport Build..." becomes "Export Build".
        const char* name = nullptr;
        // Null for a setting-bound command: the setting's short name, which is its text too.
        const char* menuText = "";
        // Null: the menu text without its "&"s, "%1", tab part and closing "...".
        const char* text = nullptr;
        // Up to four key presses forming one sequence, as in QKeySequence, with 0 for an unused
        // place: a two-stroke shortcut fills the first two elements and leaves 0, 0. The braces
        // matter, since they zero the array for rows that give no keys. Values from the current
        // Qt::Key enumeration do not belong here unconverted.
        std::array<int, 4> keys {};
        // A second complete sequence, not a continuation of the first. It stays all zeros in a row
        // that has no alternate. Before adding one, check that no other command has it as its own
        // key, and clear bindAlternate if one does: Qt treats a shortcut bound to two enabled
        // actions in the same context as ambiguous and triggers neither.
        std::array<int, 4> alternateKey {};
        // False where the alternate key is another command's own key: it is only kept.
        bool bindAlternate = true;
        // One of the image accessors; none gives the command an empty icon.
        const QPixmap* (*icon)() = nullptr;
        // Made with the form that takes no icon at all.
        bool noIconForm = false;
        // The row keeps only the pointers to its texts, so these must live at least as long as the
        // row is in use. String literals do; the buffer of a temporary QByteArray does not.
        const char* statusTip = nullptr;
        // Setting-bound commands get this text in another way: bound() joins its whatsThisHead
        // argument to the description of the setting.
        const char* whatsThis = nullptr;
        // Makes the command one with a checked state. A user's click flips that state before the
        // command is announced, but fireByName() announces it without flipping, so a handler of
        // activated() should read the state and not assume that it has just changed.
        bool toggle = false;
    };

    // The short text of a command whose row gives none.
    static QString reducedText(const QString& menuText);

    // Tree, file and workspace commands; the call-stack display toggles mirror their settings.
    VindleAction* viewExpand = nullptr;
    // As with the other command pointers, the null initializer means that a field reads as null
    // until the constructor has made its command. Anything called during construction can
    // therefore use only the commands made before it.
    VindleAction* viewExpandAll = nullptr;
    VindleAction* viewCollapse = nullptr;
    VindleAction* viewCollapseAll = nullptr;
    VindleAction* fileOpenAsBinary = nullptr;
    VindleAction* fileOpenAsText = nullptr;
    VindleAction* fileOpenAsHTML = nullptr;
    VindleAction* addToFavorites = nullptr;
    VindleAction* reverseWorkspaceLayout = nullptr;
    VindleAction* defaultWorkspaceLayout = nullptr;
    VindleAction* fileOpenFile = nullptr;
    VindleAction* fileOpenSolution = nullptr;
    VindleAction* fileClose = nullptr;
    VindleAction* fileCloseSolution = nullptr;
    VindleAction* fileSave = nullptr;
    VindleAction* fileSaveAs = nullptr;
    VindleAction* fileSaveAndClose = nullptr;
    VindleAction* fileSaveAll = nullptr;
    VindleAction* fileSaveAllAndExit = nullptr;
    VindleAction* filePrint = nullptr;
    VindleAction* filePrintNow = nullptr;
    VindleAction* filePrintPreview = nullptr;
    VindleAction* filePageSetup = nullptr;
    VindleAction* fileExit = nullptr;
    VindleAction* editToggleReadOnly = nullptr;
    VindleAction* fileNewBlankFile = nullptr;
    VindleAction* toolSearchFile = nullptr;
    VindleAction* toolFindInFiles = nullptr;
    VindleAction* toolFindInProjectDirectoryFiles = nullptr;
    VindleAction* toolReplaceInFiles = nullptr;
    // This field and the four after it are PropertyAction, the type bound() returns, and not
    // VindleAction. Each is made from an environment setting, so the place to change the option is
    // the setting, which the command then reflects.
    PropertyAction* callStackShowParameterNames = nullptr;
    PropertyAction* callStackShowParameterValues = nullptr;
    PropertyAction* callStackShowParameterTypes = nullptr;
    PropertyAction* callStackShowCallSourceLocation = nullptr;
    PropertyAction* callStackShowCallAddress = nullptr;

    // Edit and find commands.
    VindleAction* editCut = nullptr;
    VindleAction* editCutAppend = nullptr;
    VindleAction* editCutLines = nullptr;
    VindleAction* editCutLinesAppend = nullptr;
    VindleAction* editCutMarked = nullptr;
    VindleAction* editCutMarkedAppend = nullptr;
    VindleAction* editCutToNewDocument = nullptr;
    VindleAction* editCopy = nullptr;
    VindleAction* editCopyAppend = nullptr;
    VindleAction* editCopyLines = nullptr;
    VindleAction* editCopyLinesAppend = nullptr;
    VindleAction* editCopyMarked = nullptr;
    VindleAction* editCopyMarkedAppend = nullptr;
    VindleAction* editCopyToNewDocument = nullptr;
    VindleAction* editPaste = nullptr;
    VindleAction* editPasteAll = nullptr;
    VindleAction* editPasteAsString = nullptr;
    VindleAction* editPasteAsHTML = nullptr;
    VindleAction* editPasteAsComment = nullptr;
    VindleAction* editPasteAsNewDocument = nullptr;
    VindleAction* editDelete = nullptr;
    VindleAction* editDeleteWord = nullptr;
    VindleAction* editStartEndOfLine = nullptr;
    VindleAction* editDeleteEndOfLine = nullptr;
    VindleAction* editRemove = nullptr;
    VindleAction* editRename = nullptr;
    VindleAction* editClearClipboard = nullptr;
    VindleAction* editClearClipboardRing = nullptr;
    VindleAction* editCycleClipboardRing = nullptr;
    VindleAction* editInsertFile = nullptr;
    VindleAction* editExpandTemplate = nullptr;
    VindleAction* editUndo = nullptr;
    VindleAction* editRedo = nullptr;
    VindleAction* editUndoAll = nullptr;
    VindleAction* editRedoAll = nullptr;
    VindleAction* editSelectAll = nullptr;
    VindleAction* editSelectWord = nullptr;
    VindleAction* editScrollToTop = nullptr;
    VindleAction* editScrollToMiddle = nullptr;
    VindleAction* editScrollToBottom = nullptr;
    VindleAction* editTabify = nullptr;
    VindleAction* editUntabify = nullptr;
    VindleAction* editAlignLeft = nullptr;
    VindleAction* editAlignRight = nullptr;
    VindleAction* editCenter = nullptr;
    VindleAction* editUppercase = nullptr;
    VindleAction* editLowercase = nullptr;
    VindleAction* editSwitchcase = nullptr;
    VindleAction* editIndent = nullptr;
    VindleAction* editOutdent = nullptr;
    VindleAction* editComment = nullptr;
    VindleAction* editUncomment = nullptr;
    VindleAction* editProperties = nullptr;
    VindleAction* editSortAscending = nullptr;
    VindleAction* editSortDescending = nullptr;
    VindleAction* editToggleVisibleWhitespace = nullptr;
    VindleAction* editTransposeLines = nullptr;
    VindleAction* editTransposeWords = nullptr;
    // The three find options are setting-bound too, like the call-stack toggles, although they
    // stand among ordinary edit commands. The field's type is what tells the two kinds apart.
    PropertyAction* editFindToggleMatchCase = nullptr;
    PropertyAction* editFindToggleMatchWholeWord = nullptr;
    PropertyAction* editFindToggleMatchRegexp = nullptr;
    VindleAction* editFind = nullptr;
    VindleAction* editReplace = nullptr;
    VindleAction* editReplaceNext = nullptr;
    VindleAction* editReplaceAll = nullptr;
    VindleAction* editFindNextSelected = nullptr;
    VindleAction* editFindNext = nullptr;
    VindleAction* editFindPrev = nullptr;
    VindleAction* editFindMarkAll = nullptr;
    VindleAction* editFindNextFunction = nullptr;
    VindleAction* editFindPrevFunction = nullptr;
    VindleAction* editGoToLine = nullptr;
    VindleAction* editMatchDelimiter = nullptr;

    // Logs, build options, macros, solution and project commands.
    VindleAction* targetShowLog = nullptr;
    VindleAction* buildShowLog = nullptr;
    // These two build options are the last setting-bound commands in the table. The fields that
    // follow are ordinary, deferred or grouped commands.
    PropertyAction* buildShowCommandLinesOn = nullptr;
    PropertyAction* buildAutoBuildBeforeDebug = nullptr;
    VindleAction* macroStartRecording = nullptr;
    VindleAction* macroPauseRecording = nullptr;
    VindleAction* macroStopRecording = nullptr;
    VindleAction* macroCancelRecording = nullptr;
    VindleAction* macroPlayRecording = nullptr;
    VindleAction* solutionDelete = nullptr;
    VindleAction* solutionImport = nullptr;
    VindleAction* fileNewFile = nullptr;
    VindleAction* projectAddNewFileToSelection = nullptr;
    VindleAction* projectAddExistingFileToSelection = nullptr;
    VindleAction* projectAddNewFile = nullptr;
    VindleAction* projectAddExistingItem = nullptr;
    VindleAction* projectNewBlankSolution = nullptr;
    VindleAction* fileNewProject = nullptr;
    VindleAction* projectAddNewProject = nullptr;
    VindleAction* projectAddLinkToSolution = nullptr;

    // The 27 deferred build commands, in build-number order: the main window walks
    // buildCommands as one array and hands each position to its build slot. Each is also
    // reached by its own name. The first "Rebuild" and "E&xport Build" share their command
    // names with the "(selection only)" ones that follow.
    std::array<DeferredVindleAction*, 27> buildCommands {};
    // Each name is a reference to an array element, not a second pointer: storing a command
    // through buildCompile fills buildCommands[14], and the reverse. The array must stay declared
    // above the references, because members are initialized in declaration order. Putting a new
    // command in the middle shifts every later build number, so the array size, the indexes below
    // and the slot that receives the position must all change together.
    DeferredVindleAction*& buildBuildSolution = buildCommands[0];
    DeferredVindleAction*& buildRebuildSolution = buildCommands[1];
    DeferredVindleAction*& buildCleanSolution = buildCommands[2];
    DeferredVindleAction*& buildBatchBuildSolution = buildCommands[3];
    DeferredVindleAction*& buildBatchRebuildSolution = buildCommands[4];
    DeferredVindleAction*& buildBatchCleanSolution = buildCommands[5];
    DeferredVindleAction*& exportBatchBuildSolution = buildCommands[6];
    // The project commands repeat the seven solution commands in the same order, seven places
    // later: buildRebuildSolution is 1 and buildRebuildProject is 8, exportBatchBuildSolution is 6
    // and exportBatchBuildProject is 13.
    DeferredVindleAction*& buildBuildProject = buildCommands[7];
    DeferredVindleAction*& buildRebuildProject = buildCommands[8];
    DeferredVindleAction*& buildCleanProject = buildCommands[9];
    DeferredVindleAction*& buildBatchBuildProject = buildCommands[10];
    DeferredVindleAction*& buildBatchRebuildProject = buildCommands[11];
    DeferredVindleAction*& buildBatchCleanProject = buildCommands[12];
    DeferredVindleAction*& exportBatchBuildProject = buildCommands[13];
    // Number 14 stands alone between the runs of seven and the runs of four, so the step of seven
    // does not carry on past it.
    DeferredVindleAction*& buildCompile = buildCommands[14];
    // From here on there are three runs of four, each in the order build, rebuild, clean, export,
    // starting at 15, 19 and 23. Rebuild is thus 16, 20 and 24. Despite the ending of its name,
    // batchBuildRebuildSelectionOnly is number 20 and so belongs to the batch run, not to the last
    // one.
    DeferredVindleAction*& buildBuildSelection = buildCommands[15];
    DeferredVindleAction*& buildRebuildSelection = buildCommands[16];
    DeferredVindleAction*& buildCleanSelection = buildCommands[17];
    DeferredVindleAction*& exportBuildSelection = buildCommands[18];
    DeferredVindleAction*& batchBuildBuildSelection = buildCommands[19];
    DeferredVindleAction*& batchBuildRebuildSelectionOnly = buildCommands[20];
    DeferredVindleAction*& batchBuildCleanSelection = buildCommands[21];
    DeferredVindleAction*& batchExportBuildSelection = buildCommands[22];
    // Because fireByName() stops at the first match, a command of this run that shares its name
    // with an earlier one is reached only through its field or its build number. This holds even
    // when the earlier one is disabled: the search does not go on to the second.
    DeferredVindleAction*& buildBuildSelectionOnly = buildCommands[23];
    DeferredVindleAction*& buildRebuildSelectionOnly = buildCommands[24];
    DeferredVindleAction*& buildCleanSelectionOnly = buildCommands[25];
    DeferredVindleAction*& exportBuildSelectionOnly = buildCommands[26];
    // An ordinary command again, outside buildCommands, so the main window's walk over the build
    // commands does not meet it or the next one.
    VindleAction* clearRecentFilesList = nullptr;
    VindleAction* clearRecentProjectsList = nullptr;

    // Watch, data, breakpoint, source-control and package commands.
    VindleAction* debugAddToWatch = nullptr;
    VindleAction* debugRemoveFromWatch = nullptr;
    VindleAction* debugWatchClearAll = nullptr;
    VindleAction* debugQuickWatch = nullptr;
    VindleAction* debugSetNextStatement = nullptr;
    VindleAction* debugSetToZero = nullptr;
    VindleAction* debugSetToOne = nullptr;
    VindleAction* debugIncrement = nullptr;
    VindleAction* debugDecrement = nullptr;
    VindleAction* debugNegate = nullptr;
    VindleAction* debugInvert = nullptr;
    VindleAction* breakpointGoToNext = nullptr;
    VindleAction* breakpointGoToPrev = nullptr;
    VindleAction* breakpointToggle = nullptr;
    VindleAction* breakpointDelete = nullptr;
    VindleAction* breakpointDeleteAll = nullptr;
    VindleAction* breakpointEnableAll = nullptr;
    VindleAction* breakpointDisableAll = nullptr;
    VindleAction* breakpointToggleEnable = nullptr;
    VindleAction* breakpointNew = nullptr;
    VindleAction* breakpointNewGroup = nullptr;
    VindleAction* breakpointDeleteGroup = nullptr;
    VindleAction* breakpointEnableGroup = nullptr;
    VindleAction* breakpointDisableGroup = nullptr;
    VindleAction* setExpressionBreakpoint = nullptr;
    VindleAction* showJavaScriptConsoleWindow = nullptr;
    VindleAction* sourceControlConnect = nullptr;
    VindleAction* sourceControlRefreshStatus = nullptr;
    VindleAction* sourceControlShowStatus = nullptr;
    VindleAction* sourceControlAddToSourceControl = nullptr;
    VindleAction* sourceControlRemoveFromSourceControl = nullptr;
    VindleAction* sourceControlGetLatest = nullptr;
    VindleAction* sourceControlCheckOut = nullptr;
    VindleAction* sourceControlCheckIn = nullptr;
    VindleAction* sourceControlUndoCheckOut = nullptr;
    VindleAction* sourceControlShowHistory = nullptr;
    VindleAction* sourceControlShowDiffs = nullptr;
    VindleAction* editSolutionAsText = nullptr;
    VindleAction* installPackage = nullptr;
    VindleAction* unInstallPackage = nullptr;
    VindleAction* viewPackages = nullptr;
    VindleAction* downloadPackages = nullptr;
    VindleAction* toolConfigure = nullptr;

    // HTML formatting, numbered windows and bookmarks, the web browser.
    VindleAction* htmlPreview = nullptr;
    VindleAction* htmlBold = nullptr;
    VindleAction* htmlItalic = nullptr;
    VindleAction* htmlUnderline = nullptr;
    VindleAction* htmlSuperscript = nullptr;
    VindleAction* htmlSubscript = nullptr;
    VindleAction* htmlBulletList = nullptr;
    VindleAction* htmlNumberedList = nullptr;
    VindleAction* htmlListItem = nullptr;
    VindleAction* htmlHorizontalLine = nullptr;
    VindleAction* htmlHeading1 = nullptr;
    VindleAction* htmlHeading2 = nullptr;
    VindleAction* htmlHeading3 = nullptr;
    VindleAction* htmlHeading4 = nullptr;
    VindleAction* htmlHeading5 = nullptr;
    VindleAction* htmlHeading6 = nullptr;
    VindleAction* showMemory1Window = nullptr;
    VindleAction* showMemory2Window = nullptr;
    VindleAction* showMemory3Window = nullptr;
    VindleAction* showMemory4Window = nullptr;
    // Numbered commands such as these, the memory windows and the watch windows are separate
    // fields, unlike the build commands. Code that handles them by number has to list the fields
    // itself; stepping a pointer from one member to the next is undefined behavior in C++.
    VindleAction* bookmarkSet1 = nullptr;
    VindleAction* bookmarkSet2 = nullptr;
    VindleAction* bookmarkSet3 = nullptr;
    VindleAction* bookmarkSet4 = nullptr;
    VindleAction* bookmarkSet5 = nullptr;
    VindleAction* bookmarkSet6 = nullptr;
    VindleAction* bookmarkSet7 = nullptr;
    VindleAction* bookmarkSet8 = nullptr;
    VindleAction* bookmarkSet9 = nullptr;
    // Go-to commands pair with the set commands above by number, 1 to 9. They are distinct
    // objects, so enabling bookmarkGoTo3 does nothing to bookmarkSet3.
    VindleAction* bookmarkGoTo1 = nullptr;
    VindleAction* bookmarkGoTo2 = nullptr;
    VindleAction* bookmarkGoTo3 = nullptr;
    VindleAction* bookmarkGoTo4 = nullptr;
    VindleAction* bookmarkGoTo5 = nullptr;
    VindleAction* bookmarkGoTo6 = nullptr;
    VindleAction* bookmarkGoTo7 = nullptr;
    VindleAction* bookmarkGoTo8 = nullptr;
    VindleAction* bookmarkGoTo9 = nullptr;
    VindleAction* webBrowserForward = nullptr;
    VindleAction* webBrowserBack = nullptr;
    VindleAction* webBrowserHome = nullptr;
    VindleAction* webBrowserOpenExternal = nullptr;
    VindleAction* webBrowserIncreaseTextSize = nullptr;
    VindleAction* webBrowserDecreaseTextSize = nullptr;
    // The browser's text sizes, one exclusive group.
    QActionGroup* webBrowserTextSizeGroup = nullptr;
    // Checking one of these five unchecks the one checked before, through the group, so no code
    // has to clear the others. As group members they are out of reach of fireByName() and must be
    // used through their fields or the group.
    VindleAction* webBrowserLargestTextSize = nullptr;
    VindleAction* webBrowserLargerTextSize = nullptr;
    VindleAction* webBrowserMediumTextSize = nullptr;
    VindleAction* webBrowserSmallerTextSize = nullptr;
    VindleAction* webBrowserSmallestTextSize = nullptr;
    VindleAction* showRegister1Window = nullptr;
    VindleAction* showRegister2Window = nullptr;
    VindleAction* showRegister3Window = nullptr;
    VindleAction* showRegister4Window = nullptr;
    VindleAction* showThreadsWindow = nullptr;
    VindleAction* showWatch1Window = nullptr;
    VindleAction* showWatch2Window = nullptr;
    VindleAction* showWatch3Window = nullptr;
    VindleAction* showWatch4Window = nullptr;

    // Build and run, locations, project arrangement and the tool windows.
    VindleAction* buildCancelBuild = nullptr;
    VindleAction* buildAndDebug = nullptr;
    VindleAction* buildAndRun = nullptr;
    VindleAction* editLocateNext = nullptr;
    VindleAction* editLocatePrev = nullptr;
    VindleAction* toolDisassemble = nullptr;
    VindleAction* projectNewFolder = nullptr;
    VindleAction* projectMoveTop = nullptr;
    VindleAction* projectMoveBottom = nullptr;
    VindleAction* projectMoveUp = nullptr;
    VindleAction* projectMoveDown = nullptr;
    VindleAction* projectLoadAndInstall = nullptr;
    VindleAction* projectDependencies = nullptr;
    VindleAction* projectBuildOrder = nullptr;
    VindleAction* projectConfigurations = nullptr;
    VindleAction* projectSetActiveProject = nullptr;
    VindleAction* viewProjectMacros = nullptr;
    VindleAction* viewBatchBuildConfigurations = nullptr;
    VindleAction* showProjectExplorer = nullptr;
    VindleAction* showDiskExplorer = nullptr;
    VindleAction* showOutputWindow = nullptr;
    VindleAction* showClipboardRingWindow = nullptr;
    VindleAction* viewRefresh = nullptr;
    VindleAction* showPropertiesWindow = nullptr;
    VindleAction* showPropertyPages = nullptr;
    VindleAction* viewProperties = nullptr;
    VindleAction* showBreakpointsWindow = nullptr;
    VindleAction* showBookmarksWindow = nullptr;
    VindleAction* showSourceNavigator = nullptr;
    VindleAction* viewExceptions = nullptr;
    VindleAction* viewFullScreen = nullptr;
    VindleAction* viewTabbedWorkspace = nullptr;
    VindleAction* viewSingleWorkspace = nullptr;
    VindleAction* viewMDIWorkspace = nullptr;
    VindleAction* showWebBrowser = nullptr;
    VindleAction* showTerminalEmulatorWindow = nullptr;
    VindleAction* showFavoritesWindow = nullptr;
    VindleAction* showTargetsWindow = nullptr;
    VindleAction* showBoardSimulatorWindow = nullptr;
    VindleAction* showExecutionCountsWindow = nullptr;
    VindleAction* showExecutionTraceWindow = nullptr;
    VindleAction* showSymbolsWindow = nullptr;

    // Bookmarks, windows and docking, navigation, the status bar and help.
    VindleAction* bookmarkToggle = nullptr;
    VindleAction* bookmarkNext = nullptr;
    VindleAction* bookmarkPrev = nullptr;
    VindleAction* bookmarkFirst = nullptr;
    VindleAction* bookmarkLast = nullptr;
    VindleAction* bookmarkClearAll = nullptr;
    // The five InDocument commands match bookmarkNext to bookmarkClearAll one for one. Each pair
    // is two commands, so code that updates their enabled state must treat both scopes.
    VindleAction* bookmarkNextInDocument = nullptr;
    VindleAction* bookmarkPrevInDocument = nullptr;
    VindleAction* bookmarkFirstInDocument = nullptr;
    VindleAction* bookmarkLastInDocument = nullptr;
    VindleAction* bookmarkClearAllInDocument = nullptr;
    VindleAction* bookmarkClear = nullptr;
    VindleAction* windowNext = nullptr;
    VindleAction* windowPrev = nullptr;
    VindleAction* windowTileHorizontally = nullptr;
    VindleAction* windowTileVertically = nullptr;
    VindleAction* windowCascade = nullptr;
    VindleAction* windowNextTabGroup = nullptr;
    VindleAction* windowPrevTabGroup = nullptr;
    VindleAction* windowClose = nullptr;
    VindleAction* windowCloseAll = nullptr;
    VindleAction* windowCloseAllUnedited = nullptr;
    VindleAction* windowCloseOtherWindows = nullptr;
    VindleAction* windowWindows = nullptr;
    VindleAction* windowNewHorizontalTabGroup = nullptr;
    VindleAction* windowDockTopLeft = nullptr;
    VindleAction* windowDockTopRight = nullptr;
    VindleAction* windowDockMiddleLeft = nullptr;
    VindleAction* windowDockMiddleRight = nullptr;
    VindleAction* windowDockBottomLeft = nullptr;
    VindleAction* windowDockBottomRight = nullptr;
    VindleAction* windowDockBottom = nullptr;
    VindleAction* windowDockHide = nullptr;
    VindleAction* windowCollapse = nullptr;
    VindleAction* customiseWorkspaceLayout = nullptr;
    VindleAction* sourceBrowserForward = nullptr;
    VindleAction* sourceBrowserBack = nullptr;
    VindleAction* sourceBrowserDropMarker = nullptr;
    VindleAction* helpPrevTopic = nullptr;
    VindleAction* helpNextTopic = nullptr;
    VindleAction* helpReload = nullptr;
    VindleAction* helpSyncContents = nullptr;
    // The status bar toggles are plain VindleAction fields, not made by bound(), so nothing in
    // this table ties them to a setting. Whoever shows or hides a part must keep the check mark in
    // step.
    VindleAction* toggleTargetDeviceStatus = nullptr;
    VindleAction* toggleBuildStatus = nullptr;
    VindleAction* toggleInsertOverwriteStatus = nullptr;
    VindleAction* toggleReadOnlyStatus = nullptr;
    VindleAction* toggleCaretPositionStatus = nullptr;
    VindleAction* toggleCapsLockStatus = nullptr;
    VindleAction* toggleNumLockStatus = nullptr;
    VindleAction* toggleScrollLockStatus = nullptr;
    VindleAction* toggleTimeStatus = nullptr;
    VindleAction* toggleStatusBarSizeGrip = nullptr;
    VindleAction* toggleStatusBarFramePane = nullptr;
    VindleAction* toggleStatusBar = nullptr;
    VindleAction* hideStatusBar = nullptr;
    VindleAction* showStatusBar = nullptr;
    // Separate from webBrowserIncreaseTextSize and its counterpart: enabling or disabling one pair
    // leaves the other as it was.
    VindleAction* editIncreaseTextSize = nullptr;
    VindleAction* editDecreaseTextSize = nullptr;
    VindleAction* helpKeyboardMap = nullptr;
    VindleAction* helpF1Help = nullptr;
    VindleAction* helpWhatsThis = nullptr;
    VindleAction* helpContents = nullptr;
    VindleAction* helpIndex = nullptr;
    VindleAction* helpSearch = nullptr;
    VindleAction* helpAbout = nullptr;
    VindleAction* helpTipOfTheDay = nullptr;
    VindleAction* javaScriptRunScript = nullptr;
    VindleAction* javaScriptStopScript = nullptr;
    VindleAction* toolOptions = nullptr;
    VindleAction* toolCheckSyntax = nullptr;

    // Compare, debug modes, debugging and the debug windows.
    VindleAction* newFileComparison = nullptr;
    VindleAction* compareRedo = nullptr;
    VindleAction* compareSwapFiles = nullptr;
    VindleAction* compareNextDifference = nullptr;
    VindleAction* comparePreviousDifference = nullptr;
    VindleAction* compareSideBySide = nullptr;
    VindleAction* compareAboveAndBelow = nullptr;
    VindleAction* toolImportImage = nullptr;
    // The debug display modes, one exclusive group.
    QActionGroup* debugModeGroup = nullptr;
    // Starting this group ends the browser's text-size group for member(), so a further text size
    // has to be made before the debug modes, not after them.
    VindleAction* debugSourceMode = nullptr;
    VindleAction* debugInterleavedMode = nullptr;
    VindleAction* debugAssemblyMode = nullptr;
    VindleAction* debugToggleMode = nullptr;
    VindleAction* debugLocate = nullptr;
    VindleAction* debugLocateMemory = nullptr;
    VindleAction* debugLocateDisassembly = nullptr;
    // The five Active commands are followed by the same five without the suffix. They are
    // different objects, so a change of debugger state that affects both sets has to be applied to
    // each.
    VindleAction* debugStartActive = nullptr;
    VindleAction* debugResetActive = nullptr;
    VindleAction* debugAttachActive = nullptr;
    VindleAction* debugExecuteActive = nullptr;
    VindleAction* debugVerifyActive = nullptr;
    VindleAction* debugStart = nullptr;
    VindleAction* debugReset = nullptr;
    VindleAction* debugAttach = nullptr;
    VindleAction* debugExecute = nullptr;
    VindleAction* debugVerify = nullptr;
    VindleAction* debugGo = nullptr;
    VindleAction* debugRestart = nullptr;
    VindleAction* debugBreak = nullptr;
    VindleAction* debugStop = nullptr;
    VindleAction* debugStepInto = nullptr;
    VindleAction* debugStepOver = nullptr;
    VindleAction* debugStepOut = nullptr;
    VindleAction* debugAutoStep = nullptr;
    VindleAction* debugRunToCursor = nullptr;
    VindleAction* debugShowNextStatement = nullptr;
    VindleAction* debugEditFileSearchPaths = nullptr;
    VindleAction* debugFrameUp = nullptr;
    VindleAction* debugFrameDown = nullptr;
    VindleAction* showCallsWindow = nullptr;
    VindleAction* showAutosWindow = nullptr;
    VindleAction* showLocalsWindow = nullptr;
    VindleAction* showGlobalsWindow = nullptr;

    // Made after all the others.
    VindleAction* editGoToDefinition = nullptr;
    // Being made last also puts these behind the others among the window's children, so if one
    // shared a name with an earlier command, fireByName() would find the earlier one.
    VindleAction* editGoToDeclaration = nullptr;
    VindleAction* showFindWindow = nullptr;

private:
    // Makes an ordinary command outside any group, even while a group is open. The row is passed
    // by reference and can be a temporary, as it is needed only during the call.
    VindleAction* command(const Row& row);
    // Has its own maker because buildCommands needs DeferredVindleAction pointers, which make()
    // does not return. The row is read by the same rules as for an ordinary command.
    DeferredVindleAction* deferred(const Row& row);
    // whatsThisHead ends in "</b><p>"; the setting's description follows it. A null tool
    // tip gives the description.
    PropertyAction* bound(EnvironmentPropertyValue* setting, const Row& row,
        const char* whatsThisHead, const char* toolTip);
    // The members() that follow, up to the next group, go into this new exclusive group.
    QActionGroup* beginGroup();
    // beginGroup() must have been called first, since until then there is no group to join. The
    // row comes by value, unlike in the other makers, so this method can adjust its own copy
    // without changing the caller's. Qt applies exclusivity only to checkable actions, so a member
    // needs a checked state to take part.
    VindleAction* member(Row row);
    // The parent is an argument and not simply the window because it decides whether a command can
    // be found by name: fireByName() looks among the window's children, and group members are not
    // found there.
    VindleAction* make(const Row& row, QObject* parent);
    // Takes a QAction and not a VindleAction, so that one routine can serve every kind of command
    // derived from it. Rows must be tested for null and not for emptiness, because an empty text
    // is a value while a null one asks for a substitute.
    void describe(QAction* command, const Row& row);
    // A command's keys work wherever the main window has the focus, as menu entries or not.
    void bindKeys(QAction* command);
    // A further form of the command's own key, bound but never shown.
    static void alsoBind(QAction* command, int key);

    // Has no initializer, so the constructor must set it before making the first command;
    // otherwise parents and key bindings would use an indeterminate pointer. It is held as a
    // QObject, so widget functions, such as adding an action to make its shortcut work, need a
    // cast first.
    QObject* window;
    // The group that member() fills, null until the first beginGroup(). It keeps pointing to the
    // latest group after its last member, so what keeps later commands out is that they are made
    // with command() and not member(). The public group fields hold on to each group for outside
    // use.
    QActionGroup* group = nullptr;
};
