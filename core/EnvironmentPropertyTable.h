#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class EnvironmentPropertyValue;
class EnvironmentSettings;
class PropertyClass;

// The formats that a debugger data tip can add to a value, and whether each is shown
// unless the user says otherwise.
struct ExtendedDataTipFormat {
    const char* name;
    bool shownByDefault;
};
constexpr int extendedDataTipFormatCount = 6;
extern const ExtendedDataTipFormat extendedDataTipFormats[extendedDataTipFormatCount];

// The built-in code templates, three items each: the key sequence that the editor
// replaces, a description and the expansion text, in which "|" marks the caret.
const QStringList& defaultCodeTemplates();

// The environment settings, one member each, in the order in which they are defined. The
// settings object carries these members beside a few of its own (the global macros, the
// find and replace histories and the four find flags). Each member is set when the table
// is defined and lives as long as the settings object.
struct EnvironmentPropertyMembers {
    // "Environment/Main Window/Left Splitter"
    EnvironmentPropertyValue* mainWindowLeftSplitter = nullptr;
    // "Environment/Main Window/Right Splitter"
    EnvironmentPropertyValue* mainWindowRightSplitter = nullptr;
    // "Environment/Main Window/Central Splitter"
    EnvironmentPropertyValue* mainWindowCentralSplitter = nullptr;
    // "Environment/Main Window/Main Splitter"
    EnvironmentPropertyValue* mainWindowMainSplitter = nullptr;
    // "Environment/Main Window/State"
    EnvironmentPropertyValue* mainWindowState = nullptr;
    // "Environment/Main Window/Geometry"
    EnvironmentPropertyValue* mainWindowGeometry = nullptr;
    // "Environment/Main Window/Toolbar State"
    EnvironmentPropertyValue* mainWindowToolbarState = nullptr;
    // "Environment/Recent Files"
    EnvironmentPropertyValue* recentFiles = nullptr;
    // "Environment/Recent Projects"
    EnvironmentPropertyValue* recentProjects = nullptr;
    // "Environment/Max Recent Files"
    EnvironmentPropertyValue* maxRecentFiles = nullptr;
    // "Environment/Max Recent Projects"
    EnvironmentPropertyValue* maxRecentProjects = nullptr;
    // "Environment/Open Project"
    EnvironmentPropertyValue* openProject = nullptr;
    // "Environment/Call Stack/Show Parameter Names"
    EnvironmentPropertyValue* callStackShowParameterNames = nullptr;
    // "Environment/Call Stack/Show Parameter Values"
    EnvironmentPropertyValue* callStackShowParameterValues = nullptr;
    // "Environment/Call Stack/Show Parameter Types"
    EnvironmentPropertyValue* callStackShowParameterTypes = nullptr;
    // "Environment/Call Stack/Show Call Location"
    EnvironmentPropertyValue* callStackShowCallLocation = nullptr;
    // "Environment/Call Stack/Show Call Address"
    EnvironmentPropertyValue* callStackShowCallAddress = nullptr;
    // "Environment/Startup Action"
    EnvironmentPropertyValue* startupAction = nullptr;
    // "Environment/Permit Multiple Vindle Instances"
    EnvironmentPropertyValue* permitMultipleInstances = nullptr;
    // "Environment/Underline Web Links"
    EnvironmentPropertyValue* underlineWebLinks = nullptr;
    // "Environment/External Web Browser"
    EnvironmentPropertyValue* externalWebBrowser = nullptr;
    // "Environment/Favorites"
    EnvironmentPropertyValue* favorites = nullptr;
    // "Environment/Show Contents While Sizing"
    EnvironmentPropertyValue* showContentsWhileSizing = nullptr;
    // "Environment/Max Window Menu Items"
    EnvironmentPropertyValue* maxWindowMenuItems = nullptr;
    // "Text Editor/HScroll Bar"
    EnvironmentPropertyValue* editorHScrollBar = nullptr;
    // "Text Editor/VScroll Bar"
    EnvironmentPropertyValue* editorVScrollBar = nullptr;
    // "Text Editor/Icon Gutter"
    EnvironmentPropertyValue* editorIconGutter = nullptr;
    // "Text Editor/Drag Drop Editing"
    EnvironmentPropertyValue* editorDragDropEditing = nullptr;
    // "Environment/Status Bar"
    EnvironmentPropertyValue* statusBar = nullptr;
    // "Environment/General/Status Bar/Frame Panes"
    EnvironmentPropertyValue* statusBarFramePanes = nullptr;
    // "Environment/General/Status Bar/Show Target"
    EnvironmentPropertyValue* statusBarShowTarget = nullptr;
    // "Environment/General/Status Bar/Show Build Status"
    EnvironmentPropertyValue* statusBarShowBuildStatus = nullptr;
    // "Environment/General/Status Bar/Show Insert Mode"
    EnvironmentPropertyValue* statusBarShowInsertMode = nullptr;
    // "Environment/General/Status Bar/Show Caret Pos"
    EnvironmentPropertyValue* statusBarShowCaretPos = nullptr;
    // "Environment/General/Status Bar/Show Read Only"
    EnvironmentPropertyValue* statusBarShowReadOnly = nullptr;
    // "Environment/General/Status Bar/Show Caps Lock"
    EnvironmentPropertyValue* statusBarShowCapsLock = nullptr;
    // "Environment/General/Status Bar/Show Num Lock"
    EnvironmentPropertyValue* statusBarShowNumLock = nullptr;
    // "Environment/General/Status Bar/Show Scroll Lock"
    EnvironmentPropertyValue* statusBarShowScrollLock = nullptr;
    // "Environment/General/Status Bar/Show Time"
    EnvironmentPropertyValue* statusBarShowTime = nullptr;
    // "Environment/General/Status Bar/Show Size Grip"
    EnvironmentPropertyValue* statusBarShowSizeGrip = nullptr;
    // "Environment/File Name Caption Format"
    EnvironmentPropertyValue* fileNameCaptionFormat = nullptr;
    // "Environment/Large Icons"
    EnvironmentPropertyValue* largeIcons = nullptr;
    // "Environment/Dock Toolbars"
    EnvironmentPropertyValue* dockToolbars = nullptr;
    // "Environment/Error Display Mode"
    EnvironmentPropertyValue* errorDisplayMode = nullptr;
    // "Environment/Error Display Timeout"
    EnvironmentPropertyValue* errorDisplayTimeout = nullptr;
    // "Text Editor/Code Templates"
    EnvironmentPropertyValue* codeTemplates = nullptr;
    // "Text Editor/Highlight Lines"
    EnvironmentPropertyValue* editorHighlightLines = nullptr;
    // "Text Editor/Color Scheme"
    EnvironmentPropertyValue* colorScheme = nullptr;
    // "Text Editor/Font"
    EnvironmentPropertyValue* editorFont = nullptr;
    // "Text Editor/Confirm Modified File Reload"
    EnvironmentPropertyValue* editorConfirmModifiedFileReload = nullptr;
    // "Text Editor/Backup File Depth"
    EnvironmentPropertyValue* editorBackupFileDepth = nullptr;
    // "Symbol Browser/Font"
    EnvironmentPropertyValue* symbolBrowserFont = nullptr;
    // "Project Explorer/Font"
    EnvironmentPropertyValue* projectExplorerFont = nullptr;
    // "Project Explorer/Show Sort Indicator"
    EnvironmentPropertyValue* projectExplorerShowSortIndicator = nullptr;
    // "Project Explorer/Show Sizes"
    EnvironmentPropertyValue* projectExplorerShowSizes = nullptr;
    // "Project Explorer/Show Dependencies"
    EnvironmentPropertyValue* projectExplorerShowDependencies = nullptr;
    // "Project Explorer/Show Output Files"
    EnvironmentPropertyValue* projectExplorerShowOutputFiles = nullptr;
    // "Windows List/Show Sort Indicator"
    EnvironmentPropertyValue* windowsListShowSortIndicator = nullptr;
    // "Windows List/Show Sizes"
    EnvironmentPropertyValue* windowsListShowSizes = nullptr;
    // "Windows List/Grouping"
    EnvironmentPropertyValue* windowsListGrouping = nullptr;
    // "Call Stack/Font"
    EnvironmentPropertyValue* callStackFont = nullptr;
    // "Text Editor/Numeric Keypad Enabled"
    EnvironmentPropertyValue* editorNumericKeypadEnabled = nullptr;
    // "Text Editor/Auto Select"
    EnvironmentPropertyValue* editorAutoSelect = nullptr;
    // "Text Editor/Hide Cursor When Typing"
    EnvironmentPropertyValue* editorHideCursorWhenTyping = nullptr;
    // "Text Editor/Ibeam cursor"
    EnvironmentPropertyValue* editorIbeamCursor = nullptr;
    // "Text Editor/Auto Expand Templates"
    EnvironmentPropertyValue* editorAutoExpandTemplates = nullptr;
    // "Text Editor/Enable Virtual Space"
    EnvironmentPropertyValue* editorEnableVirtualSpace = nullptr;
    // "Text Editor/Insert Caret Style"
    EnvironmentPropertyValue* editorInsertCaretStyle = nullptr;
    // "Text Editor/Overwrite Caret Style"
    EnvironmentPropertyValue* editorOverwriteCaretStyle = nullptr;
    // "Text Editor/Line Number Mode"
    EnvironmentPropertyValue* editorLineNumberMode = nullptr;
    // "Text Editor/Mate Matching Mode"
    EnvironmentPropertyValue* editorMateMatchingMode = nullptr;
    // "Text Editor/Error Highlight Mode"
    EnvironmentPropertyValue* editorErrorHighlightMode = nullptr;
    // "Text Editor/Edit Read Only"
    EnvironmentPropertyValue* editorEditReadOnly = nullptr;
    // "Text Editor/Undo Mode"
    EnvironmentPropertyValue* editorUndoMode = nullptr;
    // "Text Editor/Find/Keep Find Dialog Open"
    EnvironmentPropertyValue* findKeepDialogOpen = nullptr;
    // "Text Editor/Margins/Enabled"
    EnvironmentPropertyValue* editorMarginsEnabled = nullptr;
    // "Text Editor/Margins/Left"
    EnvironmentPropertyValue* editorMarginLeft = nullptr;
    // "Text Editor/Margins/Right"
    EnvironmentPropertyValue* editorMarginRight = nullptr;
    // "Text Editor/Margins/Top"
    EnvironmentPropertyValue* editorMarginTop = nullptr;
    // "Text Editor/Margins/Bottom"
    EnvironmentPropertyValue* editorMarginBottom = nullptr;
    // "Find In Files/File Type"
    EnvironmentPropertyValue* findInFilesFileType = nullptr;
    // "Find In Files/Folder History"
    EnvironmentPropertyValue* findInFilesFolderHistory = nullptr;
    // "Find In Files/Match Whole Word"
    EnvironmentPropertyValue* findInFilesMatchWholeWord = nullptr;
    // "Find In Files/Match Case"
    EnvironmentPropertyValue* findInFilesMatchCase = nullptr;
    // "Find In Files/Use RegExp"
    EnvironmentPropertyValue* findInFilesUseRegExp = nullptr;
    // "Find In Files/Look In Subfolders"
    EnvironmentPropertyValue* findInFilesLookInSubfolders = nullptr;
    // "Find In Files/Output To Pane 2"
    EnvironmentPropertyValue* findInFilesOutputToPane2 = nullptr;
    // "Environment/Projects/Solution Directory"
    EnvironmentPropertyValue* solutionDirectory = nullptr;
    // "Environment/Printing/Left Margin"
    EnvironmentPropertyValue* printLeftMargin = nullptr;
    // "Environment/Printing/Right Margin"
    EnvironmentPropertyValue* printRightMargin = nullptr;
    // "Environment/Printing/Top Margin"
    EnvironmentPropertyValue* printTopMargin = nullptr;
    // "Environment/Printing/Bottom Margin"
    EnvironmentPropertyValue* printBottomMargin = nullptr;
    // "Environment/Printing/Orientation"
    EnvironmentPropertyValue* printOrientation = nullptr;
    // "Environment/Printing/Page Size"
    EnvironmentPropertyValue* printPageSize = nullptr;
    // "Environment/Build/Tool Chain Root Directory"
    EnvironmentPropertyValue* toolChainRootDirectory = nullptr;
    // "Environment/Build/Inhibit Debugger Stop Dialog"
    EnvironmentPropertyValue* inhibitDebuggerStopDialog = nullptr;
    // "Environment/Build/Show Command Lines"
    EnvironmentPropertyValue* showCommandLines = nullptr;
    // "Environment/Build/Show Unparsed Error Output"
    EnvironmentPropertyValue* showUnparsedErrorOutput = nullptr;
    // "Environment/Build/Build Before Debug"
    EnvironmentPropertyValue* buildBeforeDebug = nullptr;
    // "Environment/Build/Find Error After Build"
    EnvironmentPropertyValue* findErrorAfterBuild = nullptr;
    // "Environment/Build/Show Dependencies"
    EnvironmentPropertyValue* showDependencies = nullptr;
    // "Environment/Build/Save Project File On Build"
    EnvironmentPropertyValue* saveProjectFileOnBuild = nullptr;
    // "Environment/Build/Show Build Information"
    EnvironmentPropertyValue* showBuildInformation = nullptr;
    // "Environment/Debugger/Default Variable Display Mode"
    EnvironmentPropertyValue* debuggerDefaultDisplayMode = nullptr;
    // "Environment/Debugger/Extended Tooltip Display Mode/" + each format's name, in the
    // order of extendedDataTipFormats.
    EnvironmentPropertyValue* extendedDataTips[extendedDataTipFormatCount] = {};
    // "Environment/Debugger/Maximum Array Elements Displayed"
    EnvironmentPropertyValue* debuggerMaxArrayElements = nullptr;
    // "Environment/Debugger/Array Elements Prompt Size"
    EnvironmentPropertyValue* debuggerArrayElementsPromptSize = nullptr;
    // "Environment/Debugger/Floating Point Format Display"
    EnvironmentPropertyValue* debuggerFloatingPointFormat = nullptr;
    // "Environment/Debugger/Source Path"
    EnvironmentPropertyValue* debuggerSourcePath = nullptr;
    // "Environment/Debugger/Initial Breakpoint"
    EnvironmentPropertyValue* debuggerInitialBreakpoint = nullptr;
    // "Environment/Debugger/Set Initial Breakpoint"
    EnvironmentPropertyValue* debuggerSetInitialBreakpoint = nullptr;
    // "Environment/Debugger/Disassembly Show Labels"
    EnvironmentPropertyValue* disassemblyShowLabels = nullptr;
    // "Environment/Debugger/Disassembly Show Source"
    EnvironmentPropertyValue* disassemblyShowSource = nullptr;
    // "Environment/Debugger/Restart Resets Target"
    EnvironmentPropertyValue* restartResetsTarget = nullptr;
    // "Environment/General/Property View Details"
    EnvironmentPropertyValue* propertyViewDetails = nullptr;
    // "Environment/General/Tip of the Day/Date"
    EnvironmentPropertyValue* tipOfTheDayDate = nullptr;
    // "Environment/General/Tip of the Day/Index"
    EnvironmentPropertyValue* tipOfTheDayIndex = nullptr;
    // "Environment/General/Tip of the Day/Show at Startup"
    EnvironmentPropertyValue* tipOfTheDayShowAtStartup = nullptr;
    // "Environment/General/Interface Style"
    EnvironmentPropertyValue* interfaceStyle = nullptr;
    // "Environment/Source Code Control/Enabled"
    EnvironmentPropertyValue* sourceControlEnabled = nullptr;
    // "Environment/Source Code Control/Provider"
    EnvironmentPropertyValue* sourceControlProvider = nullptr;
    // "Environment/Source Code Control/CommentOnAdd"
    EnvironmentPropertyValue* sourceControlCommentOnAdd = nullptr;
    // "Environment/Source Code Control/CommentOnCheckout"
    EnvironmentPropertyValue* sourceControlCommentOnCheckout = nullptr;
    // "Environment/Source Code Control/CommentOnCheckin"
    EnvironmentPropertyValue* sourceControlCommentOnCheckin = nullptr;
    // "Environment/Source Code Control/CheckoutOnEdit"
    EnvironmentPropertyValue* sourceControlCheckoutOnEdit = nullptr;
    // "Environment/Source Code Control/SOSHome"
    EnvironmentPropertyValue* sosHome = nullptr;
    // "Environment/Source Code Control/SOSServer"
    EnvironmentPropertyValue* sosServer = nullptr;
    // "Environment/Source Code Control/SOSPort"
    EnvironmentPropertyValue* sosPort = nullptr;
    // "Environment/Source Code Control/CVSExecutable"
    EnvironmentPropertyValue* cvsExecutable = nullptr;
    // "Environment/Source Code Control/CVSRoot"
    EnvironmentPropertyValue* cvsRoot = nullptr;
    // "Environment/Source Code Control/CVSEditSupported"
    EnvironmentPropertyValue* cvsEditSupported = nullptr;
    // "Environment/Show Build Log On Build"
    EnvironmentPropertyValue* showBuildLogOnBuild = nullptr;
    // "Environment/Hide Build Log On Successful Build"
    EnvironmentPropertyValue* hideBuildLogOnSuccessfulBuild = nullptr;
    // "Environment/Show Target Log On Load"
    EnvironmentPropertyValue* showTargetLogOnLoad = nullptr;
    // "Environment/Hide Target Log On Successful Load"
    EnvironmentPropertyValue* hideTargetLogOnSuccessfulLoad = nullptr;
    // "Environment/Show Debug Terminal"
    EnvironmentPropertyValue* showDebugTerminal = nullptr;
    // "Environment/Clear Debug Terminal On Run"
    EnvironmentPropertyValue* clearDebugTerminalOnRun = nullptr;
    // "Environment/Clipboard Ring/Contents"
    EnvironmentPropertyValue* clipboardRingContents = nullptr;
    // "Environment/Clipboard Ring/Max Entries"
    EnvironmentPropertyValue* clipboardRingMaxEntries = nullptr;
    // "Environment/Clipboard Ring/Save"
    EnvironmentPropertyValue* clipboardRingSave = nullptr;
    // "Environment/Help System/Files List"
    EnvironmentPropertyValue* helpFilesList = nullptr;
    // "Environment/General/Workspace/Debug/Front Tabs"
    EnvironmentPropertyValue* debugWorkspaceFrontTabs = nullptr;
    // "Environment/General/Workspace/Editing/Front Tabs"
    EnvironmentPropertyValue* editingWorkspaceFrontTabs = nullptr;
    // "Environment/General/Workspace/Full Screen/Front Tabs"
    EnvironmentPropertyValue* fullScreenWorkspaceFrontTabs = nullptr;
    // "Environment/Package/Directory"
    EnvironmentPropertyValue* packageDirectory = nullptr;
    // "Environment/Package/Download Address"
    EnvironmentPropertyValue* packageDownloadAddress = nullptr;
};

// Creates a setting's value from its definition and keeps both; with inProperties the value
// also goes, in this order, into the Properties list.
using EnvironmentPropertyDefiner = std::function<EnvironmentPropertyValue*(
    std::unique_ptr<PropertyClass> definition, bool inProperties)>;

// Defines every environment setting in its fixed order and sets its member. The
// installation directory gives the default projects directory.
void defineEnvironmentPropertyTable(EnvironmentSettings& settings, const QString& installDirectory,
    const EnvironmentPropertyDefiner& define);
