// Gives the IDE's commands their meaning: every command of the table is joined here to the
// slot that handles it, on the main window, on a tool window or on whatever has the focus.

#include "ide/shell/VindleWindow.h"

#include "ide/commands/Actions.h"
#include "ide/shell/builder/GUIBuilder.h"
#include "ide/widgets/FileDialog.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindlePopupMenu.h"
#include "ide/widgets/VindleStatusBar.h"
#include "ide/widgets/VindleToolBar.h"

#include <QComboBox>
#include <QMetaMethod>
#include <QSignalMapper>
#include <QToolButton>

#include <utility>

namespace {

// One connection. An end is a command's object name, "@" and the name a window is
// registered under, "=" and a main-window part (below), or null for the main window.
// Windows of later steps are found by name at connection time, so the shell wires them
// without linking them; one that is not there is left out.
struct Wire {
    // Both ends go through wiringEnd, so a prefix means the same in either place: "DebugGo" is
    // looked up as a command, "@Debugger" as a registered window, "=statusBar" as a member of the
    // main window. Null stands for the main window itself.
    const char* sender;
    // Holds the text made by Qt's SIGNAL macro, which puts the digit 2 before the signature.
    // hasMethod reads that digit, so a bare signature typed here by hand would lose its first
    // letter and be looked up as a slot.
    const char* signal;
    // A name that finds nothing drops the whole row without a message, so a misspelt window name
    // here looks just like a window that is not there.
    const char* receiver;
    // Text from the SLOT macro, whose leading digit is 1. The slot may take fewer arguments than
    // the signal sends, but those it does take must match the signal's first ones in type and
    // order.
    const char* slot;
};

// Sends a command to the main window. The command has to declare activated(), so a plain QAction
// named in such a row is reported as lacking the signal and left unconnected. The drop-down rows
// near the end of the table are written out because they listen to triggered() instead.
#define ON(command, slot)                                                                          \
    {                                                                                              \
        command, SIGNAL(activated()), nullptr, SLOT(slot)                                          \
    }
// For commands with an on and off state. The slot chooses whether it wants the new state:
// viewFullScreenToggled(bool) receives it, while debugModeChanged() drops it and has to find out
// the mode for itself.
#define TOGGLE(command, slot)                                                                      \
    {                                                                                              \
        command, SIGNAL(toggled(bool)), nullptr, SLOT(slot)                                        \
    }
// The window argument must carry its "@". Without it wiringEnd would take the name for a command,
// most likely find none, and the row would be dropped in silence. Toggles that go to a tool
// window, such as the two for the call stack columns, are written out because this macro is tied
// to activated().
#define TO(command, window, slot)                                                                  \
    {                                                                                              \
        command, SIGNAL(activated()), window, SLOT(slot)                                           \
    }

// The order matters where one signal reaches several receivers: Qt calls them in the
// order they were connected.
const Wire wires[] = {
    // Tool windows and the debugger.
    { "@clipboardRingWindow", SIGNAL(pasteText(QString)), nullptr, SLOT(pasteText(QString)) },
    TO("EditClearClipboardRing", "@clipboardRingWindow", clearRing()),
    { "@HelpSystem", SIGNAL(helpSelectionChanged(QString, QStringList)), nullptr,
        SLOT(showHelpURL(QString, QStringList)) },
    { "@HelpSystem", SIGNAL(pdfPageSelected(QString, int)), nullptr,
        SLOT(showPDFPage(QString, int)) },
    { "@HelpSystem", SIGNAL(pdfDestSelected(QString, QString)), nullptr,
        SLOT(showPDFDest(QString, QString)) },
    { "@ProjectWindow", SIGNAL(activeProjectChanged(ProjectElement*)), "@SymbolsWindow",
        SLOT(invalidate()) },
    // Qt 6's combo box names its text signal textActivated.
    { "=buildConfigurationCombo", SIGNAL(textActivated(QString)), "@SymbolsWindow",
        SLOT(update()) },
    { "@Debugger", SIGNAL(onBreakpoint()), nullptr, SLOT(breakpointHit()) },
    { "@Debugger", SIGNAL(onThrow(const char*, const char*, bool&)), nullptr,
        SLOT(exceptionThrown(const char*, const char*, bool&)) },
    { "@Debugger", SIGNAL(debugMessage(const char*)), nullptr, SLOT(debugMessage(const char*)) },
    { "@Debugger", SIGNAL(packageloaded(const char*)), nullptr, SLOT(packageLoaded(const char*)) },
    { "@Debugger", SIGNAL(packagedeleted(const char*)), nullptr,
        SLOT(packageDeleted(const char*)) },
    { "@Debugger", SIGNAL(onConnect()), nullptr, SLOT(emit_invalidateDisplayWindows()) },
    { "@Debugger", SIGNAL(onDisconnect()), nullptr, SLOT(emit_invalidateDisplayWindows()) },
    { "@Debugger", SIGNAL(onExit()), nullptr, SLOT(debugStopClicked()) },

    // Debug display modes, locating and debug sessions.
    TOGGLE("DebugSourceMode", debugModeChanged()),
    TOGGLE("DebugInterleavedMode", debugModeChanged()),
    TOGGLE("DebugAssemblyMode", debugModeChanged()),
    ON("DebugLocate", locateToAddress()),
    ON("DebugStartActive", debugStartActiveClicked()),
    ON("DebugResetActive", debugResetActiveClicked()),
    ON("DebugAttachActive", debugAttachActiveClicked()),
    ON("DebugExecuteActive", debugExecuteActiveClicked()),
    ON("DebugVerifyActive", debugVerifyActiveClicked()),
    ON("DebugStart", debugStartSelectedClicked()),
    ON("DebugReset", debugResetSelectedClicked()),
    ON("DebugAttach", debugAttachSelectedClicked()),
    ON("DebugExecute", debugExecuteSelectedClicked()),
    ON("DebugVerify", debugVerifySelectedClicked()),
    ON("DebugGo", debugGoClicked()),
    ON("DebugBreak", debugBreakClicked()),
    ON("DebugStop", debugStopClicked()),
    ON("DebugRestart", debugRestartClicked()),
    ON("DebugStepInto", debugStepIntoClicked()),
    ON("DebugStepOver", debugStepOverClicked()),
    ON("DebugStepOut", debugStepOutClicked()),
    TOGGLE("DebugAutoStep", debugAutoStepToggled(bool)),
    ON("DebugRunToCursor", debugRunToClicked()),
    ON("DebugShowNextStatement", debugShowNextClicked()),
    ON("DebugSetNextStatement", debugSetNextStatementClicked()),
    ON("DebugFrameUp", debugFrameUpClicked()),
    ON("DebugFrameDown", debugFrameDownClicked()),
    ON("CustomiseWorkspaceLayout", customize()),

    // Opening files and source navigation.
    ON("FileOpenFile", fileOpenFileClicked()),
    ON("FileOpenAsBinary", fileOpenBinaryFileClicked()),
    ON("FileOpenAsText", fileOpenTextFileClicked()),
    ON("FileOpenAsHTML", fileOpenHTMLFileClicked()),
    ON("SourceBrowserBack", sourceNavigateBack()),
    ON("SourceBrowserForward", sourceNavigateForward()),
    ON("SourceBrowserDropMarker", sourceDropBookmark()),

    // Saving, closing, printing and searching files.
    ON("FileClose", fileCloseClicked()),
    ON("FileSaveAll", fileSaveAllClicked()),
    ON("FilePrint", print()),
    ON("FilePrintNow", print()),
    ON("FilePrintPreview", printPreview()),
    ON("FilePageSetup", pageSetup()),
    ON("FileExit", exit()),
    ON("FileSaveAllAndExit", fileSaveAllAndExit()),
    ON("ToolSearchFile", searchForFile()),
    ON("ToolFindInFiles", findInFiles()),
    ON("ToolFindInProjectDirectoryFiles", findInProjectDirectoryFiles()),
    ON("ToolReplaceInFiles", replaceInFiles()),
    ON("WindowClose", fileCloseClicked()),

    // Solutions.
    ON("FileOpenSolution", fileOpenSolutionClicked()),
    ON("FileCloseSolution", closeSolution()),

    // The document area and window cycling.
    ON("WindowCascade", cascade()),
    ON("WindowTileHorizontally", tileHorizontally()),
    ON("WindowTileVertically", tileVertically()),
    ON("WindowWindows", windowWindowsClicked()),
    ON("WindowNewHorizontalTabGroup", newHorizontalTabGroup()),
    ON("WindowCloseAll", windowCloseAllClicked()),
    ON("WindowCloseOtherWindows", closeOtherWindows()),
    ON("WindowCloseAllUnedited", closeAllUneditedWindows()),

    // Bookmarks, then the help, navigation and web-browser commands.
    { "@BookmarksWindow", SIGNAL(locateResult(DiagnosticData)), nullptr,
        SLOT(locateOutputLogResult(DiagnosticData)) },
    { "@BookmarksWindow", SIGNAL(message(QString)), nullptr, SLOT(showMessage(QString)) },
    TO("BookmarkNext", "@BookmarksWindow", nextBookmark()),
    TO("BookmarkPrev", "@BookmarksWindow", prevBookmark()),
    TO("BookmarkFirst", "@BookmarksWindow", firstBookmark()),
    TO("BookmarkLast", "@BookmarksWindow", lastBookmark()),
    TO("BookmarkClearAll", "@BookmarksWindow", clearAllBookmarks()),
    TO("BookmarkNextInDocument", "@BookmarksWindow", nextBookmarkInDocument()),
    TO("BookmarkPrevInDocument", "@BookmarksWindow", prevBookmarkInDocument()),
    TO("BookmarkFirstInDocument", "@BookmarksWindow", firstBookmarkInDocument()),
    TO("BookmarkLastInDocument", "@BookmarksWindow", lastBookmarkInDocument()),
    TO("BookmarkClearAllInDocument", "@BookmarksWindow", clearAllBookmarksInDocument()),
    TO("BookmarkClear", "@BookmarksWindow", clearBookmark()),
    TO("BookmarkSet1", "@BookmarksWindow", dropBookmark1()),
    TO("BookmarkSet2", "@BookmarksWindow", dropBookmark2()),
    TO("BookmarkSet3", "@BookmarksWindow", dropBookmark3()),
    TO("BookmarkSet4", "@BookmarksWindow", dropBookmark4()),
    TO("BookmarkSet5", "@BookmarksWindow", dropBookmark5()),
    TO("BookmarkSet6", "@BookmarksWindow", dropBookmark6()),
    TO("BookmarkSet7", "@BookmarksWindow", dropBookmark7()),
    TO("BookmarkSet8", "@BookmarksWindow", dropBookmark8()),
    TO("BookmarkSet9", "@BookmarksWindow", dropBookmark9()),
    TO("BookmarkGoTo1", "@BookmarksWindow", goToBookmark1()),
    TO("BookmarkGoTo2", "@BookmarksWindow", goToBookmark2()),
    TO("BookmarkGoTo3", "@BookmarksWindow", goToBookmark3()),
    TO("BookmarkGoTo4", "@BookmarksWindow", goToBookmark4()),
    TO("BookmarkGoTo5", "@BookmarksWindow", goToBookmark5()),
    TO("BookmarkGoTo6", "@BookmarksWindow", goToBookmark6()),
    TO("BookmarkGoTo7", "@BookmarksWindow", goToBookmark7()),
    TO("BookmarkGoTo8", "@BookmarksWindow", goToBookmark8()),
    TO("BookmarkGoTo9", "@BookmarksWindow", goToBookmark9()),
    ON("HelpAbout", helpAboutClicked()),
    ON("HelpF1Help", helpHelpClicked()),
    ON("HelpWhatsThis", whatsThis()),
    ON("HelpSyncContents", helpSyncContents()),
    ON("HelpReload", helpReload()),
    TO("HelpNextTopic", "@HelpContentsWindow", nextTopic()),
    TO("HelpPrevTopic", "@HelpContentsWindow", previousTopic()),
    ON("ShowWebBrowser", viewWebBrowser()),
    ON("WebBrowserBack", webBrowserBack()),
    ON("WebBrowserForward", webBrowserForward()),
    ON("WebBrowserHome", webBrowserHome()),
    ON("WebBrowserOpenExternal", webBrowserOpenExternal()),
    ON("WebBrowserIncreaseTextSize", webBrowserIncreaseTextSize()),
    ON("WebBrowserDecreaseTextSize", webBrowserDecreaseTextSize()),
    ON("WebBrowserSmallestTextSize", webBrowserSmallestTextSize()),
    ON("WebBrowserSmallerTextSize", webBrowserSmallerTextSize()),
    ON("WebBrowserMediumTextSize", webBrowserMediumTextSize()),
    ON("WebBrowserLargerTextSize", webBrowserLargerTextSize()),
    ON("WebBrowserLargestTextSize", webBrowserLargestTextSize()),
    ON("BuildCancelBuild", cancelBuild()),

    // Breakpoints.
    TO("BreakpointDeleteAll", "@BreakpointsWindow", deleteAllBreakpoints()),
    TO("BreakpointEnableAll", "@BreakpointsWindow", enableAllBreakpoints()),
    TO("BreakpointDisableAll", "@BreakpointsWindow", disableAllBreakpoints()),
    TO("BreakpointEnableGroup", "@BreakpointsWindow", enableBreakpointGroup()),
    TO("BreakpointDisableGroup", "@BreakpointsWindow", disableBreakpointGroup()),
    TO("BreakpointGoToNext", "@BreakpointsWindow", nextBreakpoint()),
    TO("BreakpointGoToPrev", "@BreakpointsWindow", previousBreakpoint()),
    TO("BreakpointNewGroup", "@BreakpointsWindow", newBreakpointGroup()),
    TO("BreakpointDeleteGroup", "@BreakpointsWindow", deleteBreakpointGroup()),
    { nullptr, SIGNAL(fileLinesChanged(Path, int, int)), "@BreakpointsWindow",
        SLOT(editorLinesChanged(Path, int, int)) },
    { nullptr, SIGNAL(fileLinesChanged(Path, int, int)), "@BookmarksWindow",
        SLOT(editorLinesChanged(Path, int, int)) },
    { "@BreakpointsWindow",
        SIGNAL(sourceBreakpointStateChanged(Path, SymbolicDebuggerInterface::debugMode, int)),
        nullptr,
        SLOT(sourceBreakpointStateChanged(Path, SymbolicDebuggerInterface::debugMode, int)) },

    // New items, project properties and project dialogs.
    ON("ViewProperties", buildInformationClicked()),
    ON("ProjectConfigurations", configurationsClicked()),
    ON("FileNewBlankFile", newBlankFile()),
    ON("EditPasteAsNewDocument", pasteNewDocument()),
    ON("ProjectAddExistingFileToSelection", addExistingFileToSelection()),
    ON("FileNewFile", newFile()),
    ON("ProjectAddNewFileToSelection", addNewFileToSelection()),
    ON("ProjectAddExistingItem", addExistingFileToActiveProject()),
    ON("ProjectAddNewFile", addNewFileToActiveProject()),
    ON("ProjectAddNewProject", addNewProjectToSolution()),
    ON("FileNewProject", newProject()),
    ON("ProjectNewBlankSolution", newBlankSolution()),
    ON("ProjectDependencies", projectDependencies()),
    ON("ProjectBuildOrder", projectBuildOrder()),
    ON("ViewProjectMacros", toolMacrosClicked()),
    ON("ViewBatchBuildConfigurations", toolBatchBuildConfigurationsClicked()),
    TO("ProjectAddLinkToSolution", "@ProjectWindow", importSolution()),
    TO("ProjectSetActiveProject", "@ProjectWindow", setActiveProject()),
    { "@ProjectWindow", SIGNAL(activeProjectChanged(ProjectElement*)), nullptr,
        SLOT(activeProjectChanged(ProjectElement*)) },
    { "@ProjectWindow", SIGNAL(activeProjectChanged(ProjectElement*)), "@SourceNavigator",
        SLOT(invalidate()) },

    // Tools, tool-window layout, full screen, options and properties.
    ON("EditProperties", viewEditorProperties()),
    ON("ToolOptions", toolOptionsClicked()),
    ON("ToolConfigure", toolConfigureClicked()),
    ON("HelpKeyboardMap", keyboardMapClicked()),
    TOGGLE("ViewFullScreen", viewFullScreenToggled(bool)),
    ON("WindowCollapse", toggleCollapse()),
    ON("ReverseWorkspaceLayout", reverseLayout()),
    ON("DefaultWorkspaceLayout", defaultLayout()),
    ON("WindowDockHide", dockHide()),
    ON("WindowDockTopLeft", dockTopLeft()),
    ON("WindowDockTopRight", dockTopRight()),
    ON("WindowDockMiddleLeft", dockMiddleLeft()),
    ON("WindowDockMiddleRight", dockMiddleRight()),
    ON("WindowDockBottomLeft", dockBottomLeft()),
    ON("WindowDockBottomRight", dockBottomRight()),
    ON("WindowDockBottom", dockBottom()),
    { "=activeProjectCombo", SIGNAL(textActivated(QString)), "@ProjectWindow",
        SLOT(setActiveProject(QString)) },
    TO("EditLocateNext", "@OutputWindow", locateNext()),
    TO("EditLocatePrev", "@OutputWindow", locatePrevious()),
    ON("DebugToggleMode", debugToggleModeClicked()),
    TO("JavaScriptStopScript", "@ScriptSystem", requestStop()),
    { nullptr, SIGNAL(stoppingDebugger()), "@ScriptSystem", SLOT(requestStop()) },
    { nullptr, SIGNAL(stoppingDebugger()), "@AutosWindow", SLOT(reset()) },
    { nullptr, SIGNAL(fileLinesChanged(Path, int, int)), "@Watch1Window",
        SLOT(editorLinesChanged(Path, int, int)) },
    { nullptr, SIGNAL(fileLinesChanged(Path, int, int)), "@Watch2Window",
        SLOT(editorLinesChanged(Path, int, int)) },
    { nullptr, SIGNAL(fileLinesChanged(Path, int, int)), "@Watch3Window",
        SLOT(editorLinesChanged(Path, int, int)) },
    { nullptr, SIGNAL(fileLinesChanged(Path, int, int)), "@Watch4Window",
        SLOT(editorLinesChanged(Path, int, int)) },

    // Window cycling and the status bar.
    ON("WindowNext", windowNextClicked()),
    ON("WindowPrev", windowPrevClicked()),
    ON("WindowNextTabGroup", windowNextTabGroupClicked()),
    ON("WindowPrevTabGroup", windowPrevTabGroupClicked()),
    ON("EditClearClipboard", clearClipboard()),
    ON("ToggleTargetDeviceStatus", toggleTargetDeviceStatusDisplay()),
    ON("ToggleBuildStatus", toggleBuildStatusDisplay()),
    ON("ToggleInsertOverwriteStatus", toggleInsertOverwriteStatusDisplay()),
    ON("ToggleReadOnlyStatus", toggleReadOnlyStatusDisplay()),
    ON("ToggleCaretPositionStatus", toggleCaretPositionStatusDisplay()),
    ON("ToggleCapsLockStatus", toggleCapsLockStatusDisplay()),
    ON("ToggleNumLockStatus", toggleNumLockStatusDisplay()),
    ON("ToggleScrollLockStatus", toggleScrollLockStatusDisplay()),
    ON("ToggleTimeStatus", toggleTimeDisplay()),
    ON("ToggleStatusBarSizeGrip", toggleStatusBarSizeGrip()),
    ON("ToggleStatusBarFramePane", toggleStatusBarFramePanes()),
    ON("ToggleStatusBar", toggleStatusBar()),
    ON("HideStatusBar", hideStatusBar()),
    ON("ShowStatusBar", showStatusBar()),
    { "@ProjectWindow", SIGNAL(message(QString)), "=statusBar", SLOT(showMessage(QString)) },

    // Macros, source control, packages, the recent lists, builds and logs.
    ON("MacroCancelRecording", cancelRecording()),
    ON("MacroStartRecording", startRecording()),
    ON("MacroStopRecording", stopRecording()),
    TOGGLE("MacroPauseRecording", pauseRecording(bool)),
    ON("MacroPlayRecording", playRecording()),
    ON("SourceControlConnect", openSourceCodeControlSystem()),
    ON("SourceControlRefreshStatus", refreshSourceControlStatus()),
    ON("SourceControlGetLatest", getLatest()),
    ON("SourceControlCheckOut", checkOut()),
    ON("SourceControlCheckIn", checkInTo()),
    ON("SourceControlUndoCheckOut", undoCheckOut()),
    ON("SourceControlAddToSourceControl", addToSourceControl()),
    ON("SourceControlRemoveFromSourceControl", removeFromSourceControl()),
    ON("SourceControlShowDiffs", showDifferences()),
    ON("SourceControlShowHistory", showHistory()),
    ON("InstallPackage", installPackage()),
    ON("UnInstallPackage", unInstallPackage()),
    ON("ViewPackages", viewPackages()),
    ON("DownloadPackages", downloadPackages()),
    ON("ClearRecentFilesList", clearRecentFilesList()),
    ON("ClearRecentProjectsList", clearRecentProjectsList()),
    ON("BuildAndDebug", buildAndDebug()),
    ON("BuildAndRun", buildAndRun()),
    ON("TargetShowLog", showTargetLog()),
    ON("BuildShowLog", showBuildLog()),
    { "=buildStatusPane", SIGNAL(doubleClicked()), nullptr, SLOT(showBuildLog()) },
    { "CallStackShowCallSourceLocation", SIGNAL(toggled(bool)), "@CallsWindow",
        SLOT(setUpColumns()) },
    { "CallStackShowCallAddress", SIGNAL(toggled(bool)), "@CallsWindow", SLOT(setUpColumns()) },

    // The drop-down buttons' own click, beside the popup they open.
    { "FileNewFileDropdown", SIGNAL(triggered()), nullptr, SLOT(addNewFileToActiveProject()) },
    { "FileOpenFileDropdown", SIGNAL(triggered()), nullptr, SLOT(fileOpenFileClicked()) },
    { "WebBrowserTextSizeDropdown", SIGNAL(triggered()), nullptr,
        SLOT(webBrowserIncreaseTextSize()) },
};

#undef ON
#undef TOGGLE
#undef TO

// Commands that act on whatever has the keyboard focus: the nearest object up the focus
// chain that declares the slot gets the call.
struct Forward {
    // Must name a VindleAction, because the forwarding loop connects that class's activated signal
    // and passes over anything else without a message.
    const char* command;
    // A SLOT text for a receiver that is not known until the command is used. It therefore cannot
    // be checked at start-up as the slots of the wires are, and a misspelt one leaves no trace in
    // missingWires.
    const char* slot;
};

// Two commands may share a slot, as EditDelete and SolutionDelete both do with del(). Each row
// gets a proxy of its own, so the commands stay independent and the focus decides what is deleted.
const Forward forwards[] = {
    { "EditCut", SLOT(cut()) },
    { "EditCutAppend", SLOT(cutAppend()) },
    { "EditCutLines", SLOT(cutLines()) },
    { "EditCutLinesAppend", SLOT(cutLinesAppend()) },
    { "EditCutMarked", SLOT(cutMarked()) },
    { "EditCutMarkedAppend", SLOT(cutMarkedAppend()) },
    { "EditCopy", SLOT(copy()) },
    { "EditCopyAppend", SLOT(copyAppend()) },
    { "EditCopyLines", SLOT(copyLines()) },
    { "EditCopyLinesAppend", SLOT(copyLinesAppend()) },
    { "EditCopyMarked", SLOT(copyMarked()) },
    { "EditCopyMarkedAppend", SLOT(copyMarkedAppend()) },
    { "EditCycleClipboardRing", SLOT(cycleClipboardRing()) },
    { "EditPaste", SLOT(paste()) },
    { "EditPasteAsString", SLOT(pasteAsString()) },
    { "EditPasteAsComment", SLOT(pasteAsComment()) },
    { "EditPasteAsHTML", SLOT(pasteAsHTML()) },
    { "EditPasteAll", SLOT(pasteAll()) },
    { "EditDelete", SLOT(del()) },
    { "EditDeleteWord", SLOT(deleteWord()) },
    { "EditStartEndOfLine", SLOT(deleteStartOfLine()) },
    { "EditDeleteEndOfLine", SLOT(deleteEndOfLine()) },
    { "EditRemove", SLOT(remove()) },
    { "EditRename", SLOT(rename()) },
    { "EditInsertFile", SLOT(insertFile()) },
    { "EditExpandTemplate", SLOT(expandTemplate()) },
    { "EditUndo", SLOT(undo()) },
    { "EditRedo", SLOT(redo()) },
    { "EditUndoAll", SLOT(undoAll()) },
    { "EditRedoAll", SLOT(redoAll()) },
    { "EditSelectAll", SLOT(selectAll()) },
    { "EditSelectWord", SLOT(selectWord()) },
    { "EditIndent", SLOT(tab()) },
    { "EditOutdent", SLOT(backtab()) },
    { "EditComment", SLOT(commentSelection()) },
    { "EditUncomment", SLOT(uncommentSelection()) },
    { "EditSortAscending", SLOT(sortAscending()) },
    { "EditSortDescending", SLOT(sortDescending()) },
    { "EditToggleVisibleWhitespace", SLOT(viewWhitespace()) },
    { "EditTransposeLines", SLOT(transposeLines()) },
    { "EditTransposeWords", SLOT(transposeWords()) },
    { "EditGoToLine", SLOT(gotoLine()) },
    { "EditGoToDefinition", SLOT(goToDefinition()) },
    { "EditGoToDeclaration", SLOT(goToDeclaration()) },
    { "EditMatchDelimiter", SLOT(matchDelimiter()) },
    { "EditTabify", SLOT(tabify()) },
    { "EditUntabify", SLOT(untabify()) },
    { "EditAlignLeft", SLOT(alignLeft()) },
    { "EditAlignRight", SLOT(alignRight()) },
    { "EditCenter", SLOT(center()) },
    { "EditUppercase", SLOT(uppercase()) },
    { "EditLowercase", SLOT(lowercase()) },
    { "EditSwitchcase", SLOT(switchcase()) },
    { "EditScrollToTop", SLOT(scrollTop()) },
    { "EditScrollToMiddle", SLOT(scrollMiddle()) },
    { "EditScrollToBottom", SLOT(scrollBottom()) },
    { "EditToggleReadOnly", SLOT(toggleReadOnly()) },
    { "EditIncreaseTextSize", SLOT(increaseTextSize()) },
    { "EditDecreaseTextSize", SLOT(decreaseTextSize()) },
    { "SolutionDelete", SLOT(del()) },
    { "EditFind", SLOT(find()) },
    { "EditReplace", SLOT(replace()) },
    { "EditReplaceNext", SLOT(replaceNext()) },
    { "EditReplaceAll", SLOT(replaceAll()) },
    { "EditFindNext", SLOT(findNext()) },
    { "EditFindPrev", SLOT(findPrev()) },
    { "EditFindNextSelected", SLOT(findNextSelected()) },
    { "EditFindMarkAll", SLOT(markAll()) },
    { "EditFindNextFunction", SLOT(findNextFunction()) },
    { "EditFindPrevFunction", SLOT(findPrevFunction()) },
    { "HTMLBold", SLOT(bold()) },
    { "HTMLItalic", SLOT(italic()) },
    { "HTMLUnderline", SLOT(underline()) },
    { "HTMLSuperscript", SLOT(superscript()) },
    { "HTMLSubscript", SLOT(subscript()) },
    { "HTMLNumberedList", SLOT(numberedList()) },
    { "HTMLBulletList", SLOT(bulletList()) },
    { "HTMLListItem", SLOT(listItem()) },
    { "HTMLHorizontalLine", SLOT(horizontalLine()) },
    { "HTMLHeading1", SLOT(heading1()) },
    { "HTMLHeading2", SLOT(heading2()) },
    { "HTMLHeading3", SLOT(heading3()) },
    { "HTMLHeading4", SLOT(heading4()) },
    { "HTMLHeading5", SLOT(heading5()) },
    { "HTMLHeading6", SLOT(heading6()) },
    { "HTMLPreview", SLOT(preview()) },
    { "FileSave", SLOT(save()) },
    { "FileSaveAndClose", SLOT(saveAndClose()) },
    { "FileSaveAs", SLOT(saveAs()) },
    { "ViewExpand", SLOT(expand()) },
    { "ViewCollapse", SLOT(collapse()) },
    { "ViewExpandAll", SLOT(expandAll()) },
    { "ViewCollapseAll", SLOT(collapseAll()) },
    { "ViewRefresh", SLOT(refresh()) },
    { "ToolCheckSyntax", SLOT(checkSyntax()) },
    { "JavaScriptRunScript", SLOT(runScript()) },
    { "NewFileComparison", SLOT(toolDiffClicked()) },
    { "CompareRedo", SLOT(recompare()) },
    { "CompareSwapFiles", SLOT(swapFiles()) },
    { "CompareNextDifference", SLOT(nextDifference()) },
    { "ComparePreviousDifference", SLOT(prevDifference()) },
    { "CompareSideBySide", SLOT(viewSideBySide()) },
    { "CompareAboveAndBelow", SLOT(viewAboveAndBelow()) },
    { "DebugLocateMemory", SLOT(locateMemory()) },
    { "DebugLocateDisassembly", SLOT(locateDisassembly()) },
    { "DebugAddToWatch", SLOT(addToWatch()) },
    { "DebugWatchClearAll", SLOT(clearAllWatches()) },
    { "DebugRemoveFromWatch", SLOT(removeFromWatch()) },
    { "DebugQuickWatch", SLOT(quickWatch()) },
    { "DebugEditFileSearchPaths", SLOT(debugEditSearchPaths()) },
    { "DebugSetToZero", SLOT(dataSetToZero()) },
    { "DebugSetToOne", SLOT(dataSetToOne()) },
    { "DebugIncrement", SLOT(dataIncrement()) },
    { "DebugDecrement", SLOT(dataDecrement()) },
    { "DebugInvert", SLOT(dataInvert()) },
    { "DebugNegate", SLOT(dataNegate()) },
    { "BookmarkToggle", SLOT(bookmarkToggle()) },
    { "BreakpointToggle", SLOT(toggleBreakpoint()) },
    { "BreakpointToggleEnable", SLOT(toggleBreakpointEnable()) },
    { "BreakpointDelete", SLOT(deleteBreakpoint()) },
    { "BreakpointNew", SLOT(newBreakpoint()) },
    { "SetExpressionBreakpoint", SLOT(setExpressionBreakpoint()) },
};

// The drop-down commands and the UI definitions that fill their popups.
struct DropdownPopup {
    // The name under which GUIBuilder looks up the popup's contents. It is separate from the
    // command's name, and the two need not resemble each other: "DebugWindowsMenu" fills the popup
    // of "DebugDropdown".
    const char* definition;
    // The command must be a DropdownAction to receive a popup. A missing command, or one of
    // another class, is passed over and the remaining rows still get theirs.
    const char* command;
};

// These rows give the buttons their popups but not the effect of a click on the button itself. For
// the new-file, open-file and text-size buttons that comes from the wires table; for paste, debug
// and windows it is connected by hand in makeConnections. A new drop-down needs both parts.
const DropdownPopup dropdownPopups[] = {
    { "NewMenu", "FileNewFileDropdown" },
    { "OpenMenu", "FileOpenFileDropdown" },
    { "PasteMenu", "EditPasteDropdown" },
    { "DebugWindowsMenu", "DebugDropdown" },
    { "VindleWindowMenu", "VindleWindowDropdown" },
    { "WebBrowserTextSizeMenu", "WebBrowserTextSizeDropdown" },
};

// Commands whose action nothing in the program gives: they stay disabled rather than
// enabled and silent. The command state never enables them.
const char* const withoutAction[]
    = { "EditCutToNewDocument", "EditCopyToNewDocument", "SolutionImport", "ProjectLoadAndInstall",
          "ShowDiskExplorer", "ShowPropertyPages", "ShowBoardSimulatorWindow", "ViewExceptions",
          "ToolImportImage", "ToolSearchFile", "ToolReplaceInFiles" };

// Asks the object at run time whether it has the signal or slot, so that a faulty row can be named
// before connect is tried. The code must come from SIGNAL or SLOT: its first character is read as
// the kind and the rest as the signature. Methods inherited from base classes count as well.
bool hasMethod(const QObject* object, const char* code)
{
    // Qt stores signatures in a normal form, without spare spaces and with "const T&" reduced to
    // "T", and the lookup compares text. "2fileLinesChanged(Path, int, int)" is therefore searched
    // for as "fileLinesChanged(Path,int,int)"; unnormalized, the spaces alone would make it fail.
    const QByteArray signature = QMetaObject::normalizedSignature(code + 1);
    // metaObject() is virtual and gives the object's real class, so slots declared in a tool
    // window are found even though the caller holds a bare QObject pointer.
    const QMetaObject* meta = object->metaObject();
    // Both lookups return -1 when nothing matches, and 0 is a valid index, hence the test for zero
    // or more. A signal with a default argument is registered in its short form too, which is why
    // triggered() is found on an action whose signal is triggered(bool).
    return (*code == '2' ? meta->indexOfSignal(signature.constData())
                         : meta->indexOfSlot(signature.constData()))
        >= 0;
}

} // namespace

// Turns the name in a table row into a live object, at the moment of the call. The result may be
// null, which tells makeConnections to leave the row out. Parts of the main window have to be
// built before the wiring runs, since a member that is still null counts as absent.
QObject* VindleWindow::wiringEnd(const char* name) const
{
    // This test has to come first, as the later ones read the first character of the name. The
    // cast is needed because the method is const while connect wants an object it may change.
    if (!name)
        return const_cast<VindleWindow*>(this);
    // The prefix is cut off before the lookup, so "@ProjectWindow" is searched for as
    // "ProjectWindow", the same name the click handlers below use directly.
    if (*name == '@')
        return findGuiObject(QString::fromLatin1(name + 1));
    // These parts are reached through members rather than by name. A new "=" name in the table
    // needs a branch here as well.
    if (*name == '=') {
        // The copy into a QByteArray makes the comparisons below compare text; comparing two char
        // pointers would compare addresses.
        const QByteArray part(name + 1);
        if (part == "buildConfigurationCombo")
            return buildConfigurationCombo;
        if (part == "activeProjectCombo")
            return activeProjectCombo;
        if (part == "buildStatusPane")
            return buildStatusPane;
        if (part == "statusBar")
            return windowStatusBar;
        // An unknown part name ends here instead of falling through to the command lookup. The row
        // is then dropped like one whose window is absent, with no warning.
        return nullptr;
    }
    // A name without a prefix is a command, so no command's object name may begin with "@" or "=".
    return command(name);
}

// Joins everything in one pass: popups and special buttons first, then the wires table, the focus
// commands and the build commands, and last a refresh of the command states. It belongs after the
// commands, buttons and tool windows exist and should run once, because Qt accepts duplicate
// connections: after a second call, one activation of "DebugGo" would call debugGoClicked() twice.
void VindleWindow::makeConnections()
{
    // Without a builder the drop-downs simply get no popup; everything after this block is still
    // wired.
    if (GUIBuilder* builder = GUIBuilder::instance()) {
        for (const DropdownPopup& row : dropdownPopups) {
            // qobject_cast gives null both for a null pointer and for an action of another class,
            // so one test covers a missing command and one that cannot hold a popup.
            auto* dropdown = qobject_cast<DropdownAction*>(command(row.command));
            if (!dropdown)
                continue;
            auto* popup = new VindlePopupMenu(this);
            // Filled before it is handed over, so the drop-down never holds an empty popup in
            // between.
            builder->populate(popup, QString::fromLatin1(row.definition));
            dropdown->setPopup(popup);
        }
    }
    // The windows drop-down itself, rather than an item of its popup, brings the project
    // explorer forward.
    if (QAction* windows = command("VindleWindowDropdown"))
        connect(windows, &QAction::triggered, this, [this] {
            // The explorer is looked up on each click instead of being captured now, so one
            // registered or replaced after start-up is still found. When the name finds no widget,
            // focusWindow is passed null.
            focusWindow(qobject_cast<QWidget*>(findGuiObject(QStringLiteral("ProjectWindow"))));
        });

    if (QAction* paste = command("EditPasteDropdown")) {
        // A click on the button itself pastes into whatever has the focus, the same route as the
        // plain EditPaste command, while the arrow opens the popup set above. The slot's owner is
        // therefore not chosen until the click.
        auto* proxy = new ProxyAction(this, SLOT(paste()));
        connect(paste, &QAction::triggered, proxy, &ProxyAction::activated);
    }
    if (QAction* breakpoints = command("DebugDropdown"))
        connect(breakpoints, &QAction::triggered, this, [this] {
            // As with the explorer, the window is looked up by name at the time of the click, and
            // null is passed on if no such widget is registered.
            showWindow(
                qobject_cast<QWidget*>(findGuiObject(QStringLiteral("BreakpointsWindow"))), true);
        });
    // The tool buttons are widgets, not commands, so the forwards table cannot name them and they
    // are joined here. Both pairs must deduce to the same type for the braced list to compile, so
    // the two button members need the same pointer type.
    for (const auto& [button, slot] :
        { std::pair { undoButton, SLOT(undo()) }, std::pair { redoButton, SLOT(redo()) } }) {
        // Gives the button the same slot text as EditUndo or EditRedo, so button and command act
        // on the same focused object.
        auto* proxy = new ProxyAction(this, slot);
        connect(button, &QToolButton::clicked, proxy, &ProxyAction::activated);
    }
    for (const char* name : withoutAction)
        if (QAction* action = command(name))
            action->setEnabled(false);

    // A window found by name may be missing (a start-up without it); a wire whose end is
    // there but lacks the signal or slot is a fault, and is reported rather than made.
    missingWires.clear();
    // Rows are connected from top to bottom, and that fixes the order of the calls. When the
    // active project changes, for instance, the symbols window is invalidated first, then the main
    // window's activeProjectChanged runs, and the source navigator is invalidated last. Moving a
    // row can change behaviour even though its text stays the same.
    for (const Wire& wire : wires) {
        // The ends are resolved once, here. A window registered after this loop stays unconnected
        // until something else wires it.
        QObject* sender = wiringEnd(wire.sender);
        QObject* receiver = wiringEnd(wire.receiver);
        // Tested before hasMethod, which uses the object without a check of its own.
        if (!sender || !receiver)
            continue;
        // Stays empty for a good row. The sender is examined first, so a row that is wrong at both
        // ends reports just its signal.
        QString missing;
        // The message shows the end as the table spells it, prefix included, and drops the digit
        // in front of the signature. A debugger without that signal would give "@Debugger has no
        // signal onExit()".
        if (!hasMethod(sender, wire.signal))
            missing = QStringLiteral("%1 has no signal %2")
                          .arg(QString::fromLatin1(wire.sender ? wire.sender : "VindleWindow"),
                              QString::fromLatin1(wire.signal + 1));
        else if (!hasMethod(receiver, wire.slot))
            missing = QStringLiteral("%1 has no slot %2")
                          .arg(QString::fromLatin1(wire.receiver ? wire.receiver : "VindleWindow"),
                              QString::fromLatin1(wire.slot + 1));
        // A faulty row costs no more than its own connection: the loop goes on, so one renamed
        // slot does not leave the rest of the IDE unwired.
        if (!missing.isEmpty()) {
            // The text is passed through "%s" rather than as the format itself, so a percent sign
            // in it could not be misread. The pointer from qPrintable lasts until the end of this
            // statement, which is long enough for the call.
            qWarning("VindleWindow::makeConnections: %s", qPrintable(missing));
            // Kept in a member as well as logged, so the faults can still be read after this
            // method returns. The list is emptied before the loop and so describes the latest run
            // alone.
            missingWires.append(missing);
            continue;
        }
        // The string form of connect is needed because both ends are bare QObject pointers found
        // by name, with no class the compiler could check. hasMethod has shown that each method
        // exists; whether their arguments fit together is checked by connect itself.
        connect(sender, wire.signal, receiver, wire.slot);
    }

    // The two interface toggles of the group that goes off call nothing.
    for (const char* name : { "ViewMDIWorkspace", "ViewTabbedWorkspace", "ViewSingleWorkspace" })
        if (QAction* toggle = command(name))
            connect(toggle, &QAction::toggled, this, [this](bool on) {
                // Going from the MDI to the tabbed layout raises toggled twice, false from the one
                // and true from the other. Without this test interfaceChanged would run twice for
                // a single switch.
                if (on)
                    interfaceChanged();
            });

    // These connections end at a proxy instead of a window, because the receiver depends on where
    // the focus is when the command is used.
    for (const Forward& forward : forwards) {
        // The cast is needed to reach the activated signal, which QAction does not have. Commands
        // that are absent or of another class are skipped and not recorded in missingWires.
        auto* action = qobject_cast<VindleAction*>(command(forward.command));
        if (!action)
            continue;
        // One proxy for each command, since a proxy carries a single slot text. For "EditCopy" it
        // holds copy(), and the search for an object with that slot starts afresh at each
        // activation.
        auto* proxy = new ProxyAction(this, forward.slot);
        connect(action, &VindleAction::activated, proxy, &ProxyAction::activated);
    }

    // The build commands are numbered by their place in the table, not by their names: two
    // pairs of them share a name.
    buildMapper = new QSignalMapper(this);
    // Checked by hand since this connection is not a row of the table. If the window had no
    // build(int), the mapper would still exist and be fed below, but its number would reach
    // nothing, and no warning would be given.
    if (hasMethod(this, SLOT(build(int))))
        connect(buildMapper, SIGNAL(mappedInt(int)), this, SLOT(build(int)));
    // With no command table there is nothing to number, and the mapper is left without mappings.
    if (Actions* table = actions) {
        // The index itself becomes the argument of build(int), so the order of buildCommands is
        // part of the contract between the table and that slot. Inserting an entry in the middle
        // shifts the number of each one after it.
        for (int kind = 0; kind < int(table->buildCommands.size()); ++kind) {
            // Empty places are allowed and keep their number: with places 0 and 2 filled and 1
            // null, the commands still send 0 and 2.
            DeferredVindleAction* build = table->buildCommands[kind];
            if (!build)
                continue;
            // The mapper finds the number by the object that sent the signal. The command at place
            // 3 raises deferredActivated, map() looks up its sender, mappedInt(3) is emitted, and
            // build(3) runs.
            buildMapper->setMapping(build, kind);
            // map is overloaded, and the empty qOverload picks the form without arguments, which
            // works out the sender itself. That form relies on being called through a signal;
            // called directly, it would have no sender to look up.
            connect(build, &DeferredVindleAction::deferredActivated, buildMapper,
                qOverload<>(&QSignalMapper::map));
        }
    }
    connectWebBrowser();
    // The Window menu says so while no document is open, and the debug commands start from
    // the rules rather than from how the table made them.
    refreshWindowActions();
    // Both refreshes come after the wiring, so a signal raised by a command whose state they
    // change already reaches the slots connected above.
    updateDebugActions();
}
