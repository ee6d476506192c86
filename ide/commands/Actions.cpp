/*
 * Builds the command table of an IDE main window: the constructor turns literal rows of text,
 * keys, icon and help into QAction objects and keeps them in fields. A row passes through
 * command(), deferred(), bound() or member(), which work out the plain text and icon, create the
 * action and give it to bindKeys() so that its shortcut works in the window. member() puts its
 * action in the group left by the latest beginGroup(), so the order of those calls matters. A
 * file-wide pointer, registered with setInstance() and reset by the destructor, leads other code
 * to the table, and fireByName() fires an action by object name.
 */
#include "ide/commands/Actions.h"

#include "core/EnvironmentSettings.h"
#include "core/ProductIdentity.h"
#include "ide/commands/Qt3Keys.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/settings/PropertyAction.h"
#include "ide/widgets/VindleAction.h"

#include <QActionGroup>
#include <QByteArray>
#include <QPixmap>
#include <QWidget>

using namespace Qt3;

namespace {

// Written by setInstance() and reset by the destructor. The constructor does not touch it, so
// instance() gives null until an object has been registered. It is a bare pointer without a lock,
// so registering and reading belong on one thread.
Actions* theActions = nullptr;

// A row that says { CTRL | 'K', 'A' } fills slots 0 and 1 and leaves slots 2 and 3 at zero, which
// makes the two-step chord Ctrl+K, A. Four zeros make an empty sequence, and that is how make()
// sees that a row has no alternate.
QKeySequence keysOf(const std::array<int, 4>& keys)
{
    // Slot order is the order in which the keys are pressed, and a modifier belongs to its own
    // slot alone: { CTRL | 'T', 'M', '1' } is Ctrl+T, then M, then 1. Four steps are also the most
    // a QKeySequence holds, so the array cannot usefully grow.
    return keySequence(keys[0], keys[1], keys[2], keys[3]);
}

// Turns a row's icon function into a QIcon. The row holds a function and not a pixmap, so the
// image is fetched when the action is being made and not when the row is written down.
QIcon iconOf(const Actions::Row& row)
{
    // There are two ways to end up without an image: the row names no icon function, or the
    // function returns null. Both give a null pointer here, and the next line handles them alike.
    const QPixmap* image = row.icon ? row.icon() : nullptr;
    // The pixmap is passed by value into the icon, so the action does not depend on the pointer
    // afterwards. Without an image the result is an icon built from an empty pixmap, which lets
    // the icon form of a constructor be used for a row that has no picture.
    return image ? QIcon(*image) : QIcon(QPixmap());
}

// Chooses the plain text of an action, as opposed to its menu text. A row's own text wins and is
// taken as written; without one, the text is worked out from the menu text by reducedText().
QString textOf(const Actions::Row& row)
{
    const QString menuText = QString::fromUtf8(row.menuText);
    // For example, the Save As row has no text, so "Save%1 &As..." becomes "Save As". The Open As
    // Binary row does have one, so its menu text "&Binary Editor..." plays no part in the plain
    // text.
    return row.text ? QString::fromUtf8(row.text) : Actions::reducedText(menuText);
}

} // namespace

// The parent serves twice: it owns this object, and through the window field it is the parent
// handed to the actions. The actions therefore do not hang on this object's own lifetime. It
// should be a QWidget, because bindKeys() attaches shortcuts only to a widget. Registering the
// finished object with setInstance() is left to the caller.
Actions::Actions(QObject* parentWindow)
    : QObject(parentWindow)
    , window(parentWindow)
{
    // The settings have to exist before the table is built: bound() follows the setting pointers
    // at once to read names and descriptions, and there is no null check on the way.
    EnvironmentSettings* settings = EnvironmentSettings::current();

    // Tree, file and workspace commands; the call-stack display toggles mirror their settings.
    viewExpand = command({ .name = "ViewExpand",
        .menuText = "&Expand",
        .icon = viewExpandIcon,
        .statusTip = "Expands the selected item",
        .whatsThis = "<b>Expand</b><p>Expands the selected item." });
    // Rows use designated initializers, which C++ requires in the order in which Row declares its
    // fields, so a field added out of turn does not compile. Fields left out keep their defaults.
    // This row gives no text, so the plain text is reduced from the menu text: "&Expand All"
    // becomes "Expand All".
    viewExpandAll = command({ .name = "ViewExpandAll",
        .menuText = "&Expand All",
        .icon = viewExpandIcon,
        .statusTip = "Expands the selected item and all subitems",
        .whatsThis = "<b>Expand&nbsp;All</b><p>Expands the selected item and all subitems." });
    viewCollapse = command({ .name = "ViewCollapse",
        .menuText = "&Collapse",
        .icon = viewCollapseIcon,
        .statusTip = "Collapses the selected item",
        .whatsThis = "<b>Collapse</b><p>Collapses the selected item." });
    viewCollapseAll = command({ .name = "ViewCollapseAll",
        .menuText = "&Collapse All",
        .icon = viewCollapseIcon,
        .statusTip = "Collapses the selected item and all subitems",
        .whatsThis = "<b>Collapse&nbsp;All</b><p>Collapses the selected item and all subitems." });
    // Left to reducedText(), the plain text would be "Binary Editor", which names an editor and
    // not an action. The explicit text keeps the command understandable when it is read away from
    // its menu; the text and HTML rows below do the same.
    fileOpenAsBinary = command({ .name = "FileOpenAsBinary",
        .menuText = "&Binary Editor...",
        .text = "Open As Binary",
        .statusTip = "Opens an existing file for editing in the binary editor",
        .whatsThis = "<b>Open&nbsp;As&nbsp;Binary&nbsp;(File&nbsp;Menu)</b><p>Opens an existing "
                     "file for editing in the binary editor." });
    fileOpenAsText = command({ .name = "FileOpenAsText",
        .menuText = "&Text Editor...",
        .text = "Open As Text",
        .statusTip = "Opens an existing file for editing in the text editor",
        .whatsThis = "<b>Open&nbsp;As&nbsp;Text&nbsp;(File&nbsp;Menu)</b><p>Opens an existing file "
                     "for editing in the text editor." });
    fileOpenAsHTML = command({ .name = "FileOpenAsHTML",
        .menuText = "&HTML Editor...",
        .text = "Open As HTML",
        .statusTip = "Opens an existing file for editing in the HTML editor",
        .whatsThis = "<b>Open&nbsp;As&nbsp;HTML&nbsp;(File&nbsp;Menu)</b><p>Opens an existing file "
                     "for editing in the HTML editor." });
    // The Favorites key is used by two commands. With Ctrl it adds an item here, and by itself it
    // is the alternate key of showFavoritesWindow, so dropping the modifier would make the two
    // collide.
    addToFavorites = command({ .name = "AddToFavorites",
        .menuText = "Add To &Favorites",
        .keys = { CTRL | Key_Favorites },
        .icon = addToFavoritesIcon,
        .statusTip = "Adds the selected item to the favorites window",
        .whatsThis
        = "<b>Add&nbsp;To&nbsp;Favorites</b><p>Adds the selected item to the favorites window." });
    reverseWorkspaceLayout = command({ .name = "ReverseWorkspaceLayout",
        .menuText = "&Reverse Workspace Layout",
        .icon = reverseWorkspaceLayoutIcon,
        .statusTip = "Reverses the layout of the workspace",
        .whatsThis = "<b>Reverse&nbsp;Workspace&nbsp;Layout</b><p>Reverses the layout of the "
                     "workspace, exchanging the left and right dock areas." });
    // Has neither an icon nor noIconForm, so make() still uses the icon constructor and passes the
    // empty icon from iconOf(). That differs from a noIconForm row, where the constructor called
    // takes no icon argument.
    defaultWorkspaceLayout = command({ .name = "DefaultWorkspaceLayout",
        .menuText = "&Default Workspace Layout",
        .statusTip = "Reset the workspace layout to the default configuration",
        .whatsThis = "<b>Default&nbsp;Workspace&nbsp;Layout</b><p>Reset the workspace layout to "
                     "the default configuration." });
    fileOpenFile = command({ .name = "FileOpenFile",
        .menuText = "&Open...",
        .keys = { CTRL | 'O' },
        .icon = fileOpenFileIcon,
        .statusTip = "Opens an existing file",
        .whatsThis = "<b>Open&nbsp;(File&nbsp;Menu)</b><p>Opens an existing file." });
    // The ampersand stands before the e, so the menu mnemonic is E and leaves O to "&Open..." in
    // fileOpenFile. The shortcut follows the same pairing: Ctrl+O opens a file and the added Shift
    // opens a solution.
    fileOpenSolution = command({ .name = "FileOpenSolution",
        .menuText = "Op&en Solution...",
        .keys = { CTRL | SHIFT | 'O' },
        .icon = fileOpenSolutionIcon,
        .statusTip = "Opens an existing solution",
        .whatsThis
        = "<b>Open&nbsp;Solution&nbsp;(File&nbsp;Menu)</b><p>Opens an existing solution." });
    // noIconForm sends the row to the constructor that takes no icon. Ctrl+F4 is one of a set of
    // F4 bindings: F4 and Shift+F4 step through locations, Ctrl+Shift+F4 closes the windows, and
    // two Ctrl+K chords end in F4, so check those before adding another.
    fileClose = command({ .name = "FileClose",
        .menuText = "&Close",
        .keys = { CTRL | Key_F4 },
        .noIconForm = true,
        .statusTip = "Closes the active file or window",
        .whatsThis = "<b>Close&nbsp;(File&nbsp;Menu)</b><p>Closes the active file or window. You "
                     "are asked to save unsaved changes before the file is closed." });
    fileCloseSolution = command({ .name = "FileCloseSolution",
        .menuText = "Close Solu&tion",
        .icon = fileCloseSolutionIcon,
        .statusTip = "Closes the solution",
        .whatsThis = "<b>Close&nbsp;Solution&nbsp;(File&nbsp;Menu)</b><p>Closes the solution. You "
                     "are asked to save unsaved changes before the solution is closed." });
    // The %1 is a place marker in the style of QString::arg(). It stays in the menu text given to
    // the action, while reducedText() takes it out of the plain text: "&Save%1" gives "Save".
    fileSave = command({ .name = "FileSave",
        .menuText = "&Save%1",
        .keys = { CTRL | 'S' },
        .icon = fileSaveIcon,
        .statusTip = "Saves the document",
        .whatsThis = "<b>Save&nbsp;(File&nbsp;Menu)</b><p>Saves the active document." });
    // Plain text, step by step: "Save%1 &As..." loses the marker to give "Save &As...", loses the
    // ampersand to give "Save As...", and loses the dots to give "Save As".
    fileSaveAs = command({ .name = "FileSaveAs",
        .menuText = "Save%1 &As...",
        .keys = { CTRL | 'K', 'A' },
        .noIconForm = true,
        .statusTip = "Saves the document with a new name",
        .whatsThis
        = "<b>Save&nbsp;As&nbsp;(File&nbsp;Menu)</b><p>Saves the document with a new name." });
    // Ctrl+K opens many of the chords in this table, and no row binds Ctrl+K by itself. Keep it
    // that way: a row that did would compete with the first step of those chords.
    fileSaveAndClose = command({ .name = "FileSaveAndClose",
        .menuText = "Save%1 An&d Close",
        .keys = { CTRL | 'K', 'D' },
        .icon = fileSaveAndCloseIcon,
        .statusTip = "Saves the document and closes the edit window",
        .whatsThis = "<b>Save&nbsp;And&nbsp;Close&nbsp;(File&nbsp;Menu)</b><p>Saves the document "
                     "and closes the edit window." });
    // Save and Save All differ by Shift, as do many pairs here. When such a pair is rebound,
    // change both rows together, since nothing in the table checks for two rows that carry the
    // same sequence.
    fileSaveAll = command({ .name = "FileSaveAll",
        .menuText = "Save A&ll",
        .keys = { CTRL | SHIFT | 'S' },
        .icon = fileSaveAllIcon,
        .statusTip = "Saves all open files",
        .whatsThis = "<b>Save&nbsp;All&nbsp;(File&nbsp;Menu)</b><p>Saves all open files, the "
                     "solution file included." });
    // Shift is part of the sequence on purpose to be kept: Alt+F4 without it is commonly the
    // window system's own close key, and no row in this table binds it.
    fileSaveAllAndExit = command({ .name = "FileSaveAllAndExit",
        .menuText = "Save All and Exit",
        .keys = { ALT | SHIFT | Key_F4 },
        .noIconForm = true,
        .statusTip = "Saves all open files and exits the program",
        .whatsThis = "<b>Save&nbsp;All&nbsp;and&nbsp;Exit&nbsp;(File&nbsp;Menu)</b><p>Saves all "
                     "open files, the solution file included, and exits the program." });
    filePrint = command({ .name = "FilePrint",
        .menuText = "&Print...",
        .keys = { CTRL | 'P' },
        .icon = filePrintIcon,
        .statusTip = "Prints the current file",
        .whatsThis
        = "<b>Print&nbsp;(File&nbsp;Menu)</b><p>Prints the current file or the selected items." });
    // Reduces to the plain text "Print", exactly as filePrint's "&Print..." does. The object name
    // and the tips are what tell the two apart, and Ctrl+P stays with the row whose menu text ends
    // in dots.
    filePrintNow = command({ .name = "FilePrintNow",
        .menuText = "&Print",
        .icon = filePrintIcon,
        .statusTip = "Prints the current file to the printer immediately",
        .whatsThis = "<b>Print&nbsp;(Standard&nbsp;Toolbar)</b><p>Prints the current file to the "
                     "printer immediately." });
    filePrintPreview = command({ .name = "FilePrintPreview",
        .menuText = "Print Pre&view...",
        .icon = filePrintPreviewIcon,
        .statusTip = "Shows how a page will look when you print it",
        .whatsThis = "<b>Print&nbsp;Preview&nbsp;(File&nbsp;Menu)</b><p>Shows how a page will look "
                     "when you print it." });
    filePageSetup = command({ .name = "FilePageSetup",
        .menuText = "Page Set&up...",
        .icon = filePageSetupIcon,
        .statusTip = "Sets up the page layout",
        .whatsThis = "<b>Page&nbsp;Setup&nbsp;(File&nbsp;Menu)</b><p>Sets up the page layout: "
                     "paper size, page margins, orientation and other layout options." });
    fileExit = command({ .name = "FileExit",
        .menuText = "E&xit",
        .noIconForm = true,
        .statusTip = "Exits the program",
        .whatsThis = "<b>Exit&nbsp;(File&nbsp;Menu)</b><p>Exits the program. You are asked to save "
                     "modified documents before the program exits." });
    // Both steps carry Ctrl, which makes this a different chord from Ctrl+K, R. The latter is the
    // start of Paste All (Ctrl+K, R, V) and of Clear Clipboard Ring (Ctrl+K, R, Delete), so
    // removing the second CTRL would make this sequence a prefix of theirs.
    editToggleReadOnly = command({ .name = "EditToggleReadOnly",
        .menuText = "Toggle Read Only",
        .keys = { CTRL | 'K', CTRL | 'R' },
        .icon = editToggleReadOnlyIcon,
        .statusTip = "Toggles the read-only status of the file on disk",
        .whatsThis = "<b>Toggle&nbsp;Read&nbsp;Only</b><p>Toggles the read-only status of the file "
                     "on disk." });
    // Four commands share the letter N: Ctrl+N adds a file to the active project, Ctrl+Shift+N
    // adds a project, this chord makes a blank file, and Ctrl+K, Ctrl+Shift+N makes a blank
    // solution.
    fileNewBlankFile = command({ .name = "FileNewBlankFile",
        .menuText = "New &Blank File",
        .keys = { CTRL | 'K', CTRL | 'N' },
        .icon = fileNewBlankFileIcon,
        .statusTip = "Creates a new, unnamed text file",
        .whatsThis = "<b>New&nbsp;Blank&nbsp;File&nbsp;(File&nbsp;Menu)</b><p>Creates a new, "
                     "unnamed text file and opens an editor on it." });
    // No status tip or What's This text is given; describe() skips null fields, so the action
    // keeps whatever its constructor left there.
    toolSearchFile = command(
        { .name = "ToolSearchFile", .menuText = "Search For File...", .icon = toolSearchFileIcon });
    // A row with an alternate key goes through the first branch of make(), which passes both
    // sequences to the constructor. The Search key is shared by modifier: Shift+Search is this
    // command, and Search alone is the alternate of helpSearch. The plain text reduces from
    // "F&ind%1 in Files..." to "Find in Files".
    toolFindInFiles = command({ .name = "ToolFindInFiles",
        .menuText = "F&ind%1 in Files...",
        .keys = { CTRL | SHIFT | 'F' },
        .alternateKey = { SHIFT | Key_Search },
        .icon = toolFindInFilesIcon,
        .statusTip = "Searches for a string in multiple files",
        .whatsThis = "<b>Find&nbsp;in&nbsp;Files</b><p>Searches for a string in multiple files." });
    // Shows the same icon as toolFindInFiles but has no shortcut; Ctrl+Shift+F belongs to the
    // general search. The plain text becomes "Find in Project Files".
    toolFindInProjectDirectoryFiles = command({ .name = "ToolFindInProjectDirectoryFiles",
        .menuText = "F&ind%1 in Project Files...",
        .icon = toolFindInFilesIcon,
        .statusTip = "Searches for a string in files contained within the directory of the "
                     "currently selected project",
        .whatsThis = "<b>Find&nbsp;in&nbsp;Project&nbsp;Files</b><p>Searches for a string in files "
                     "contained within the directory of the currently selected project." });
    toolReplaceInFiles = command({ .name = "ToolReplaceInFiles",
        .menuText = "R&eplace in Files...",
        .keys = { CTRL | SHIFT | 'H' },
        .icon = toolReplaceInFilesIcon });
    // Tied to a stored setting, not to a command: bound() builds a PropertyAction on the setting
    // value. The help text given here is just the heading, ending with a paragraph tag, and
    // bound() appends the description held by the setting's property class. A statusTip or
    // whatsThis put in such a row would not be read.
    callStackShowParameterNames = bound(settings->callStackShowParameterNames,
        { .name = "CallStackShowParameterNames",
            .menuText = "Parameter &Names",
            .text = "Show Parameter Names" },
        "<b>Show&nbsp;Parameter&nbsp;Names</b><p>", "Show Parameter Names");
    callStackShowParameterValues = bound(settings->callStackShowParameterValues,
        { .name = "CallStackShowParameterValues",
            .menuText = "Parameter &Values",
            .text = "Show Parameter Values" },
        "<b>Show&nbsp;Parameter&nbsp;Values</b><p>", "Show Parameter Values");
    callStackShowParameterTypes = bound(settings->callStackShowParameterTypes,
        { .name = "CallStackShowParameterTypes",
            .menuText = "Parameter &Types",
            .text = "Show Parameter Types" },
        "<b>Show&nbsp;Parameter&nbsp;Types</b><p>", "Show Parameter Types");
    // The setting is called callStackShowCallLocation while the action and its object name say
    // CallSourceLocation. Code that looks for the action by name needs the action's spelling.
    callStackShowCallSourceLocation = bound(settings->callStackShowCallLocation,
        { .name = "CallStackShowCallSourceLocation",
            .menuText = "Call Source &Location",
            .text = "Show Call Source Location" },
        "<b>Show&nbsp;Call&nbsp;Source&nbsp;Location</b><p>", "Show Call Source Location");
    callStackShowCallAddress = bound(settings->callStackShowCallAddress,
        { .name = "CallStackShowCallAddress",
            .menuText = "Call &Address",
            .text = "Show Call Address" },
        "<b>Show&nbsp;Call&nbsp;Address</b><p>", "Show Call Address");

    // Edit and find commands.
    editCut = command({ .name = "EditCut",
        .menuText = "Cu&t",
        .keys = { CTRL | 'X' },
        .alternateKey = { SHIFT | Key_Delete },
        .icon = editCutIcon,
        .statusTip = "Cut the selected text to the clipboard",
        .whatsThis
        = "<b>Cut&nbsp;(Edit&nbsp;Menu)</b><p>Cut the selected text to the clipboard." });
    // The three Append commands with keys or icons follow a pattern: Shift added to the ordinary
    // Cut or Copy shortcut means append to the clipboard rather than replace it.
    editCutAppend = command({ .name = "EditCutAppend",
        .menuText = "Cu&t Append",
        .keys = { CTRL | SHIFT | 'X' },
        .icon = editCutAppendIcon,
        .statusTip = "Cut the selected text and append it to the clipboard",
        .whatsThis
        = "<b>Cut&nbsp;Append</b><p>Cut the selected text and append it to the clipboard." });
    // In a Qt menu the part after the tab is shown in the shortcut column. Here it is just a
    // label, since the row has no keys and so binds nothing itself. reducedText() cuts at the tab,
    // so the plain text is "Cut Lines" and not "Cut Lines Num -".
    editCutLines = command({ .name = "EditCutLines",
        .menuText = "Cut Lines\tNum -",
        .noIconForm = true,
        .statusTip = "Cut the current line to the clipboard",
        .whatsThis = "<b>Cut&nbsp;Lines</b><p>Cut the current line to the clipboard." });
    editCutLinesAppend = command({ .name = "EditCutLinesAppend",
        .menuText = "Cut Lines Append\tShift+Num -",
        .noIconForm = true,
        .statusTip = "Cut the current line and append it to the clipboard",
        .whatsThis = "<b>Cut&nbsp;Lines&nbsp;Append</b><p>Cut the current line "
                     "and append it to the clipboard." });
    // Works on bookmarked lines and, like its Append partner, has no key and no icon. The menu
    // text has no ampersand and no dots, so it passes through reducedText() unchanged.
    editCutMarked = command({ .name = "EditCutMarked",
        .menuText = "Cut Marked Lines",
        .noIconForm = true,
        .statusTip = "Cut all bookmarked lines to the clipboard",
        .whatsThis
        = "<b>Cut&nbsp;Marked&nbsp;Lines</b><p>Cut all bookmarked lines to the clipboard." });
    editCutMarkedAppend = command({ .name = "EditCutMarkedAppend",
        .menuText = "Cut Marked Lines Append",
        .noIconForm = true,
        .statusTip = "Cut all bookmarked lines and append them to the clipboard",
        .whatsThis = "<b>Cut&nbsp;Marked&nbsp;Lines&nbsp;Append</b><p>Cut all bookmarked lines and "
                     "append them to the clipboard." });
    // Alt+Shift with X, C or V is the "new document" form of cut, copy and paste. The three rows
    // are far apart, so keep their modifiers in step when one of them is changed.
    editCutToNewDocument = command({ .name = "EditCutToNewDocument",
        .menuText = "Cu&t To New Document",
        .keys = { ALT | SHIFT | 'X' },
        .noIconForm = true,
        .statusTip = "Cuts the selected text to a new document",
        .whatsThis = "<b>Cut&nbsp;To&nbsp;New&nbsp;Document&nbsp;(Edit&nbsp;Menu)</b><p>Cuts the "
                     "selected text to a new document." });
    // Ctrl+Insert is bound along with Ctrl+C, because the row has an alternate key and leaves
    // bindAlternate at its default, as do Cut with Shift+Delete and Paste with Shift+Insert.
    editCopy = command({ .name = "EditCopy",
        .menuText = "&Copy",
        .keys = { CTRL | 'C' },
        .alternateKey = { CTRL | Key_Insert },
        .icon = editCopyIcon,
        .statusTip = "Copy the selected text to the clipboard",
        .whatsThis
        = "<b>Copy&nbsp;(Edit&nbsp;Menu)</b><p>Copy the selected text to the clipboard." });
    editCopyAppend = command({ .name = "EditCopyAppend",
        .menuText = "&Copy Append",
        .keys = { CTRL | SHIFT | 'C' },
        .icon = editCopyAppendIcon,
        .statusTip = "Copy the selected text and append it to the clipboard",
        .whatsThis
        = "<b>Copy&nbsp;Append</b><p>Copy the selected text and append it to the clipboard." });
    editCopyLines = command({ .name = "EditCopyLines",
        .menuText = "Copy Lines\tNum +",
        .noIconForm = true,
        .statusTip = "Copy the current line to the clipboard",
        .whatsThis = "<b>Copy&nbsp;Lines</b><p>Copy the current line to the clipboard." });
    editCopyLinesAppend = command({ .name = "EditCopyLinesAppend",
        .menuText = "Copy Lines Append\tShift+Num +",
        .noIconForm = true,
        .statusTip = "Copy the current line and append it to the clipboard",
        .whatsThis = "<b>Copy&nbsp;Lines&nbsp;Append</b><p>Copy the current "
                     "line and append it to the clipboard." });
    editCopyMarked = command({ .name = "EditCopyMarked",
        .menuText = "Copy Marked Lines",
        .noIconForm = true,
        .statusTip = "Copy all bookmarked lines to the clipboard",
        .whatsThis
        = "<b>Copy&nbsp;Marked&nbsp;Lines</b><p>Copy all bookmarked lines to the clipboard." });
    editCopyMarkedAppend = command({ .name = "EditCopyMarkedAppend",
        .menuText = "Copy Marked Lines Append",
        .noIconForm = true,
        .statusTip = "Copy all bookmarked lines and append them to the clipboard",
        .whatsThis = "<b>Copy&nbsp;Marked&nbsp;Lines&nbsp;Append</b><p>Copy all bookmarked lines "
                     "and append them to the clipboard." });
    editCopyToNewDocument = command({ .name = "EditCopyToNewDocument",
        .menuText = "&Copy To New Document",
        .keys = { ALT | SHIFT | 'C' },
        .noIconForm = true,
        .statusTip = "Copy the selected text to a new document",
        .whatsThis = "<b>Copy&nbsp;To&nbsp;New&nbsp;Document&nbsp;(Edit&nbsp;Menu)</b><p>Copy the "
                     "selected text to a new document." });
    // Insert appears with Ctrl for copy and with Shift for paste. No row binds bare Insert, so the
    // editor remains free to give that key a meaning of its own.
    editPaste = command({ .name = "EditPaste",
        .menuText = "&Paste",
        .keys = { CTRL | 'V' },
        .alternateKey = { SHIFT | Key_Insert },
        .icon = editPasteIcon,
        .statusTip = "Pastes the clipboard into the document",
        .whatsThis = "<b>Paste&nbsp;(Edit&nbsp;Menu)</b><p>Pastes the clipboard into the document "
                     "at the insertion point. Any selection is removed." });
    // A three-step chord: Ctrl+K, then R, then V. Ctrl+K, R is shared with Clear Clipboard Ring,
    // so those two steps must not become a complete shortcut of some other command.
    editPasteAll = command({ .name = "EditPasteAll",
        .menuText = "&Paste All",
        .keys = { CTRL | 'K', 'R', 'V' },
        .icon = editPasteAllIcon,
        .statusTip = "Pastes all items on the clipboard ring into the document",
        .whatsThis
        = "<b>Paste&nbsp;All&nbsp;(Edit&nbsp;Menu)</b><p>Pastes all items on the clipboard ring "
          "into the document at the insertion point. Any selection is removed." });
    // The three Paste As commands share Ctrl+K, V and differ in the last step: S for string, H for
    // HTML and a slash for comment. Ctrl+K, Ctrl+V is something else again and belongs to
    // toolDisassemble.
    editPasteAsString = command({ .name = "EditPasteAsString",
        .menuText = "Paste As &String",
        .keys = { CTRL | 'K', 'V', 'S' },
        .icon = editPasteIcon,
        .statusTip = "Pastes the clipboard into the document as a string",
        .whatsThis = "<b>Paste&nbsp;As&nbsp;String</b><p>Pastes the clipboard into the document as "
                     "a string." });
    editPasteAsHTML = command({ .name = "EditPasteAsHTML",
        .menuText = "Paste As &HTML",
        .keys = { CTRL | 'K', 'V', 'H' },
        .icon = editPasteIcon,
        .statusTip = "Pastes the clipboard into the document as a HTML source",
        .whatsThis = "<b>Paste&nbsp;As&nbsp;HTML</b><p>Pastes the clipboard into the document as a "
                     "HTML source." });
    editPasteAsComment = command({ .name = "EditPasteAsComment",
        .menuText = "Paste As C&omment",
        .keys = { CTRL | 'K', 'V', '/' },
        .icon = editPasteIcon,
        .statusTip = "Pastes the clipboard into the document as a comment",
        .whatsThis = "<b>Paste&nbsp;As&nbsp;Comment</b><p>Pastes the clipboard into the document "
                     "as a comment." });
    editPasteAsNewDocument = command({ .name = "EditPasteAsNewDocument",
        .menuText = "&Paste To New Document",
        .keys = { ALT | SHIFT | 'V' },
        .noIconForm = true,
        .statusTip = "Pastes the clipboard into a new document",
        .whatsThis = "<b>Paste&nbsp;To&nbsp;New&nbsp;Document&nbsp;(Edit&nbsp;Menu)</b><p>Pastes "
                     "the clipboard into a new document." });
    // Bare Delete, with no modifier, and no narrower shortcut context is set here as it is for
    // editIndent. In Qt a focused text widget can claim such a key for itself first, through a
    // ShortcutOverride event.
    editDelete = command({ .name = "EditDelete",
        .menuText = "De&lete",
        .keys = { Key_Delete },
        .icon = editDeleteIcon,
        .statusTip = "Deletes the selection",
        .whatsThis = "<b>Delete&nbsp;(Edit&nbsp;Menu)</b><p>Deletes the selected text or the "
                     "selected item." });
    editDeleteWord = command({ .name = "EditDeleteWord",
        .menuText = "Delete Word",
        .keys = { CTRL | 'K', 'T' },
        .icon = editDeleteIcon,
        .statusTip = "Deletes the word under the cursor",
        .whatsThis = "<b>Delete&nbsp;Word</b><p>Deletes the word under the cursor." });
    // Deletes back to the start of the line, as its text and tips say, and is the counterpart of
    // editDeleteEndOfLine. fireByName() compares names exactly, so a caller must ask for
    // "EditStartEndOfLine" as it is spelt here.
    editStartEndOfLine = command({ .name = "EditStartEndOfLine",
        .menuText = "Delete To Start Of Line",
        .keys = { CTRL | 'K', Key_Backspace },
        .icon = editDeleteIcon,
        .statusTip = "Deletes to the start of line",
        .whatsThis
        = "<b>Delete&nbsp;To&nbsp;Start&nbsp;Of&nbsp;Line</b><p>Deletes to the start of line." });
    // The same key press twice, Ctrl+K, Ctrl+K, is a valid sequence. It works because Ctrl+K is
    // not a shortcut in its own right in this table.
    editDeleteEndOfLine = command({ .name = "EditDeleteEndOfLine",
        .menuText = "Delete To End Of Line",
        .keys = { CTRL | 'K', CTRL | 'K' },
        .icon = editDeleteIcon,
        .statusTip = "Deletes to the end of line",
        .whatsThis
        = "<b>Delete&nbsp;To&nbsp;End&nbsp;Of&nbsp;Line</b><p>Deletes to the end of line." });
    // Remove borrows the Delete icon but has no shortcut, so the Delete key is left to editDelete
    // alone and the two do not compete for it.
    editRemove = command({ .name = "EditRemove",
        .menuText = "Remo&ve",
        .icon = editDeleteIcon,
        .statusTip = "Removes the selected item",
        .whatsThis = "<b>Remove</b><p>Removes the selected item." });
    editRename = command({ .name = "EditRename",
        .menuText = "Rena&me",
        .icon = editRenameIcon,
        .statusTip = "Renames the selected item",
        .whatsThis = "<b>Rename</b><p>Renames the selected item." });
    editClearClipboard = command({ .name = "EditClearClipboard",
        .menuText = "Clear Clip&board",
        .icon = editClearClipboardIcon,
        .statusTip = "Clears the clipboard",
        .whatsThis = "<b>Clear&nbsp;Clipboard</b><p>Clears the clipboard." });
    // Empties the ring, whereas editClearClipboard above empties the clipboard itself. Both use
    // one icon, and this one alone has a shortcut: Ctrl+K, R, Delete.
    editClearClipboardRing = command({ .name = "EditClearClipboardRing",
        .menuText = "Clear Clip&board Ring",
        .keys = { CTRL | 'K', 'R', Key_Delete },
        .icon = editClearClipboardIcon,
        .statusTip = "Clears the clipboard ring",
        .whatsThis = "<b>Clear&nbsp;Clipboard&nbsp;Ring</b><p>Clears the clipboard ring." });
    editCycleClipboardRing = command({ .name = "EditCycleClipboardRing",
        .menuText = "C&ycle Clipboard Ring",
        .keys = { CTRL | SHIFT | 'V' },
        .noIconForm = true,
        .statusTip = "Cycles the clipboard ring",
        .whatsThis = "<b>Cycle&nbsp;Clipboard&nbsp;Ring</b><p>Cycles the clipboard ring." });
    editInsertFile = command({ .name = "EditInsertFile",
        .menuText = "&Insert File",
        .keys = { CTRL | 'K', CTRL | 'I' },
        .icon = editInsertFileIcon,
        .statusTip = "Inserts a file into the document",
        .whatsThis = "<b>Insert&nbsp;File&nbsp;(Edit&nbsp;Menu)</b><p>Inserts the file's contents "
                     "into the document at the insertion point. Any selection is removed." });
    // Ctrl+J here is a complete shortcut, yet it is also the second step of the alignment chords
    // below. They do not clash, because a sequence is matched from its first key and those begin
    // with Ctrl+K.
    editExpandTemplate = command({ .name = "EditExpandTemplate",
        .menuText = "E&xpand Template",
        .keys = { CTRL | 'J' },
        .icon = editExpandTemplateIcon,
        .statusTip = "Forces expansion of the template at the cursor",
        .whatsThis = "<b>Expand&nbsp;Template&nbsp;(Edit&nbsp;Menu)</b><p>Forces expansion of the "
                     "template at the cursor." });
    // Alt+Backspace is bound beside Ctrl+Z. Redo mirrors it, with Shift added to the alternate but
    // a different letter as the main key, so the two rows should be read together.
    editUndo = command({ .name = "EditUndo",
        .menuText = "&Undo",
        .keys = { CTRL | 'Z' },
        .alternateKey = { ALT | Key_Backspace },
        .icon = editUndoIcon,
        .statusTip = "Undoes the last action",
        .whatsThis
        = "<b>Undo&nbsp;(Edit&nbsp;Menu)</b><p>Undoes the last action. Several actions are undone "
          "at once by picking them from the arrow next to the Undo icon on the toolbar." });
    editRedo = command({ .name = "EditRedo",
        .menuText = "&Redo",
        .keys = { CTRL | 'Y' },
        .alternateKey = { ALT | SHIFT | Key_Backspace },
        .icon = editRedoIcon,
        .statusTip = "Redoes the last undone action",
        .whatsThis
        = "<b>Redo&nbsp;(Edit&nbsp;Menu)</b><p>Redoes the last undone action. Several actions are "
          "redone at once by picking them from the arrow next to the Redo icon on the toolbar." });
    // Undo All and Redo All reuse Z and Y from the single-step commands behind a Ctrl+K prefix,
    // which keeps a command that affects the whole history one deliberate key press further away.
    editUndoAll = command({ .name = "EditUndoAll",
        .menuText = "Undo All",
        .keys = { CTRL | 'K', CTRL | 'Z' },
        .noIconForm = true,
        .statusTip = "Undoes all actions",
        .whatsThis = "<b>Undo&nbsp;All&nbsp;(Advanced&nbsp;Menu)</b><p>Undoes all actions." });
    editRedoAll = command({ .name = "EditRedoAll",
        .menuText = "Redo All",
        .keys = { CTRL | 'K', CTRL | 'Y' },
        .noIconForm = true,
        .statusTip = "Redoes all undone actions",
        .whatsThis
        = "<b>Redo&nbsp;All&nbsp;(Advanced&nbsp;Menu)</b><p>Redoes all undone actions." });
    editSelectAll = command({ .name = "EditSelectAll",
        .menuText = "Select &All",
        .keys = { CTRL | 'A' },
        .noIconForm = true,
        .statusTip = "Selects all text or items in the selected window",
        .whatsThis = "<b>Select&nbsp;All&nbsp;(Edit&nbsp;Menu)</b><p>Selects all text or items in "
                     "the selected window." });
    // Ctrl+Q, T selects a word, while Ctrl+Q, Ctrl+T scrolls the line to the top. Holding Ctrl
    // through the second step picks another command, so both modifiers matter here.
    editSelectWord = command({ .name = "EditSelectWord",
        .menuText = "Select &Word",
        .keys = { CTRL | 'Q', 'T' },
        .noIconForm = true,
        .statusTip = "Selects the current word",
        .whatsThis = "<b>Select&nbsp;Word&nbsp;(Edit&nbsp;Menu)</b><p>Selects the current word." });
    editScrollToTop = command({ .name = "EditScrollToTop",
        .menuText = "Scroll To Top",
        .keys = { CTRL | 'Q', CTRL | 'T' },
        .icon = editScrollToTopIcon,
        .statusTip = "Scrolls the display so the cursor line is at the top of the window",
        .whatsThis = "<b>Scroll&nbsp;To&nbsp;Top</b><p>Scrolls the display so the cursor line is "
                     "at the top of the window." });
    editScrollToMiddle = command({ .name = "EditScrollToMiddle",
        .menuText = "Scroll To Middle",
        .keys = { CTRL | 'Q', CTRL | 'M' },
        .icon = editScrollToMiddleIcon,
        .statusTip = "Scrolls the display so the cursor line is in the middle of the window",
        .whatsThis = "<b>Scroll&nbsp;To&nbsp;Middle</b><p>Scrolls the display so the cursor line "
                     "is in the middle of the window." });
    // The three scroll commands use Ctrl+Q and then Ctrl with T, M or B, for top, middle and
    // bottom. Other Ctrl+Q chords use a plain letter in the second step, such as G for Go To Line.
    editScrollToBottom = command({ .name = "EditScrollToBottom",
        .menuText = "Scroll To Bottom",
        .keys = { CTRL | 'Q', CTRL | 'B' },
        .icon = editScrollToBottomIcon,
        .statusTip = "Scrolls the display so the cursor line is at the bottom of the window",
        .whatsThis = "<b>Scroll&nbsp;To&nbsp;Bottom</b><p>Scrolls the display so the cursor line "
                     "is at the bottom of the window." });
    editTabify = command({ .name = "EditTabify",
        .menuText = "Ta&bify",
        .keys = { CTRL | 'K', Key_Tab },
        .icon = editTabifyIcon,
        .statusTip = "Converts spaces to tabs in the selected region",
        .whatsThis = "<b>Tabify&nbsp;(Advanced&nbsp;Edit&nbsp;Menu)</b><p>Converts spaces to tabs "
                     "in the selected region." });
    // Shift belongs to the second step: Ctrl+K is pressed first and Shift+Tab after it. Writing
    // SHIFT in the first slot would describe another chord altogether.
    editUntabify = command({ .name = "EditUntabify",
        .menuText = "U&ntabify",
        .keys = { CTRL | 'K', SHIFT | Key_Tab },
        .icon = editUntabifyIcon,
        .statusTip = "Converts tabs to spaces in the selected region",
        .whatsThis = "<b>Untabify&nbsp;(Advanced&nbsp;Edit&nbsp;Menu)</b><p>Converts tabs to "
                     "spaces in the selected region." });
    // Three steps with Ctrl on the first two: Ctrl+K, Ctrl+J, L. The right and centre rows differ
    // just in the last key, R or C, so Ctrl+K, Ctrl+J has to stay unbound as a shortcut of its
    // own.
    editAlignLeft = command({ .name = "EditAlignLeft",
        .menuText = "Align Le&ft",
        .keys = { CTRL | 'K', CTRL | 'J', 'L' },
        .icon = editAlignLeftIcon,
        .statusTip = "Left align selection to leftmost text column",
        .whatsThis = "<b>Align&nbsp;Left&nbsp;(Advanced&nbsp;Edit&nbsp;Menu)</b><p>Left align "
                     "selection to leftmost text column." });
    editAlignRight = command({ .name = "EditAlignRight",
        .menuText = "Align Ri&ght",
        .keys = { CTRL | 'K', CTRL | 'J', 'R' },
        .icon = editAlignRightIcon,
        .statusTip = "Right align selection to rightmost text column",
        .whatsThis = "<b>Align&nbsp;Right&nbsp;(Advanced&nbsp;Edit&nbsp;Menu)</b><p>Right align "
                     "selection to rightmost text column." });
    editCenter = command({ .name = "EditCenter",
        .menuText = "Cente&r",
        .keys = { CTRL | 'K', CTRL | 'J', 'C' },
        .icon = editCenterIcon,
        .statusTip = "Center selection",
        .whatsThis = "<b>Center&nbsp;(Advanced&nbsp;Edit&nbsp;Menu)</b><p>Centres the selection on "
                     "the central column." });
    // The three case commands all sit on U: Ctrl+Shift for upper case, Ctrl for lower case and
    // Alt+Shift to switch. The plain text here becomes "Make Uppercase".
    editUppercase = command({ .name = "EditUppercase",
        .menuText = "Make &Uppercase",
        .keys = { CTRL | SHIFT | 'U' },
        .icon = editUppercaseIcon,
        .statusTip = "Make selection all uppercase",
        .whatsThis = "<b>Make&nbsp;Uppercase&nbsp;(Advanced&nbsp;Edit&nbsp;Menu)</b><p>Make "
                     "selection all uppercase." });
    editLowercase = command({ .name = "EditLowercase",
        .menuText = "Make &Lowercase",
        .keys = { CTRL | 'U' },
        .icon = editLowercaseIcon,
        .statusTip = "Make selection all lowercase",
        .whatsThis = "<b>Make&nbsp;Lowercase&nbsp;(Advanced&nbsp;Edit&nbsp;Menu)</b><p>Make "
                     "selection all lowercase." });
    editSwitchcase = command({ .name = "EditSwitchcase",
        .menuText = "S&witch Case",
        .keys = { ALT | SHIFT | 'U' },
        .icon = editSwitchcaseIcon,
        .statusTip = "Switch the letter case of the selection",
        .whatsThis = "<b>Switch&nbsp;Case&nbsp;(Advanced&nbsp;Edit&nbsp;Menu)</b><p>Switch the "
                     "letter case of the selection." });
    // Tab is normally the key that moves the focus, so a window-wide shortcut on it would take it
    // away from other widgets. For that reason the action gets a narrower shortcut context as soon
    // as command() has returned it.
    editIndent = command({ .name = "EditIndent",
        .menuText = "&Increase Line Indent",
        .keys = { Key_Tab },
        .icon = editIndentIcon,
        .statusTip = "Indents the selected text one tab stop right",
        .whatsThis = "<b>Increase&nbsp;Line&nbsp;Indent&nbsp;(Advanced&nbsp;Edit&nbsp;Menu)</"
                     "b><p>Indents the selected text one tab stop right." });
    // The former accelerator took Tab on the whole main window; dialogs and floating windows
    // keep their own.
    editIndent->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    editOutdent = command({ .name = "EditOutdent",
        .menuText = "&Decrease Line Indent",
        .keys = { SHIFT | Key_Tab },
        .icon = editOutdentIcon,
        .statusTip = "Indents the selected text one tab stop left",
        .whatsThis = "<b>Decrease&nbsp;Line&nbsp;Indent&nbsp;(Advanced&nbsp;Edit&nbsp;Menu)</"
                     "b><p>Indents the selected text one tab stop left." });
    // Shift+Tab moves the focus backwards, so it needs the same limit as Tab. The action then
    // fires when the focus is in the widget that bindKeys() added it to, or in one of that
    // widget's children.
    editOutdent->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    editComment = command({ .name = "EditComment",
        .menuText = "Co&mment",
        .keys = { CTRL | '/' },
        .icon = editCommentIcon,
        .statusTip = "Add comments to the start of lines in the selected region",
        .whatsThis = "<b>Comment&nbsp;(Advanced&nbsp;Edit&nbsp;Menu)</b><p>Add comments to the "
                     "start of lines in the selected region." });
    // The shortcut combines Shift with a character that is itself typed together with Shift on
    // some layouts. What Qt receives can then be the shifted character, so one sequence is not
    // enough and a second one is added straight after.
    editUncomment = command({ .name = "EditUncomment",
        .menuText = "Uncomm&ent",
        .keys = { CTRL | SHIFT | '/' },
        .icon = editUncommentIcon,
        .statusTip = "Removes comments from the start of lines in the selected region",
        .whatsThis = "<b>Uncomment&nbsp;(Advanced&nbsp;Edit&nbsp;Menu)</b><p>Removes comments from "
                     "the start of lines in the selected region." });
    // A US keyboard sends "?" with Shift for Shift+/, and "*" for Shift+8.
    alsoBind(editUncomment, CTRL | SHIFT | '?');
    editProperties = command({ .name = "EditProperties",
        .menuText = "Editor P&roperties",
        .icon = editPropertiesIcon,
        .statusTip = "Displays the editor properties dialog",
        .whatsThis = "<b>Editor&nbsp;Properties</b><p>Displays the editor properties dialog." });
    editSortAscending = command({ .name = "EditSortAscending",
        .menuText = "Sort &Ascending",
        .icon = editSortAscendingIcon,
        .statusTip = "Sorts lines in the selected region into ascending alphabetical order",
        .whatsThis = "<b>Sort&nbsp;Ascending&nbsp;(Advanced&nbsp;Edit&nbsp;Menu)</b><p>Sorts lines "
                     "in the selected region into ascending alphabetical order." });
    editSortDescending = command({ .name = "EditSortDescending",
        .menuText = "&Sort Descending",
        .icon = editSortDescendingIcon,
        .statusTip = "Sorts lines in the selected region into descending alphabetical order",
        .whatsThis = "<b>Sort&nbsp;Descending&nbsp;(Advanced&nbsp;Edit&nbsp;Menu)</b><p>Sorts "
                     "lines in the selected region into descending alphabetical order." });
    // Same situation as Uncomment: Shift and a digit key arrive as a symbol on some keyboards, so
    // the sequence written here gets a companion below.
    editToggleVisibleWhitespace = command({ .name = "EditToggleVisibleWhitespace",
        .menuText = "Visible &Whitespace",
        .keys = { CTRL | SHIFT | '8' },
        .icon = editToggleVisibleWhitespaceIcon,
        .statusTip = "Makes whitespace in the file visible",
        .whatsThis
        = "<b>Visible&nbsp;Whitespace&nbsp;(Advanced&nbsp;Edit&nbsp;Menu)</b><p>Displays tab and "
          "space characters in the editor using a circle and a right chevron." });
    // Adds to the list and does not replace it: Ctrl+Shift+8 stays first and remains the shortcut
    // that Qt shows in menus.
    alsoBind(editToggleVisibleWhitespace, CTRL | SHIFT | '*');
    // Ctrl+K, L swaps lines and Ctrl+K, Ctrl+T swaps words. The second cannot drop its Ctrl, since
    // Ctrl+K, T already deletes a word.
    editTransposeLines = command({ .name = "EditTransposeLines",
        .menuText = "Transpose &Lines",
        .keys = { CTRL | 'K', 'L' },
        .icon = editTransposeLinesIcon,
        .statusTip = "Swaps the order of the line the cursor is on and the following line",
        .whatsThis = "<b>Transpose&nbsp;Lines&nbsp;(Advanced&nbsp;Edit&nbsp;Menu)</b><p>Swaps the "
                     "order of the line the cursor is on and the following line." });
    editTransposeWords = command({ .name = "EditTransposeWords",
        .menuText = "Transpose Words",
        .keys = { CTRL | 'K', CTRL | 'T' },
        .icon = editTransposeWordsIcon,
        .statusTip = "Swaps the order of the word the cursor is on and the following word",
        .whatsThis = "<b>Transpose&nbsp;Words&nbsp;(Advanced&nbsp;Edit&nbsp;Menu)</b><p>Swaps the "
                     "order of the word the cursor is on and the following word." });
    // Backed by a setting. The three Find toggles share Alt+F3 as a first step and go on with C, W
    // or X, and Alt+F3 is not bound by itself. The tooltip is given as a literal here; with null
    // in its place bound() would show the setting's description.
    editFindToggleMatchCase = bound(settings->findMatchCase,
        { .name = "EditFindToggleMatchCase",
            .menuText = "&Case Sensitive Matching",
            .text = "Toggle Case Sensitivity",
            .keys = { ALT | Key_F3, 'C' },
            .icon = editFindToggleMatchCaseIcon },
        "<b>Case&nbsp;Sensitive&nbsp;Matching&nbsp;(Find&nbsp;Menu)</b><p>",
        "Toggle Case Sensitivity");
    editFindToggleMatchWholeWord = bound(settings->findMatchWholeWord,
        { .name = "EditFindToggleMatchWholeWord",
            .menuText = "Whole &Word Matching",
            .text = "Toggle Match Whole Word",
            .keys = { ALT | Key_F3, 'W' },
            .icon = editFindToggleMatchWholeWordIcon },
        "<b>Whole&nbsp;Word&nbsp;Matching&nbsp;(Find&nbsp;Menu)</b><p>",
        "Toggles whole word matching.");
    // The title and the menu label are worded differently, and both differ from the setting's
    // name, findUseRegExp. The heading is joined to the setting's description, so a change to that
    // description also changes this help text.
    editFindToggleMatchRegexp = bound(settings->findUseRegExp,
        { .name = "EditFindToggleMatchRegexp",
            .menuText = "Re&gular Expression Matching",
            .text = "Toggle Regexp Matching",
            .keys = { ALT | Key_F3, 'X' },
            .icon = editFindToggleMatchRegexpIcon },
        "<b>Toggle&nbsp;Regexp&nbsp;Matching&nbsp;(Find&nbsp;Menu)</b><p>",
        "Toggles regular expression matching.");
    editFind = command({ .name = "EditFind",
        .menuText = "&Find...",
        .keys = { CTRL | 'F' },
        .icon = editFindIcon,
        .statusTip = "Find the specified text",
        .whatsThis = "<b>Find&nbsp;(Edit&nbsp;Menu)</b><p>Finds the specified text in the current "
                     "document." });
    editReplace = command({ .name = "EditReplace",
        .menuText = "&Replace...",
        .keys = { CTRL | 'H' },
        .icon = editReplaceIcon,
        .statusTip = "Replaces the specified text with different text",
        .whatsThis = "<b>Replace&nbsp;(Edit&nbsp;Menu)</b><p>Replaces the specified text with "
                     "different text in the current document." });
    // "R&eplace Next..." uses E as its mnemonic, which leaves R to "&Replace...". None of the
    // commands derived from Replace has a shortcut apart from editReplace and toolReplaceInFiles.
    editReplaceNext = command({ .name = "EditReplaceNext",
        .menuText = "R&eplace Next...",
        .icon = editReplaceIcon,
        .statusTip = "Replaces the current match with different text and finds the next occurrence "
                     "of the specified text",
        .whatsThis = "<b>Replace&nbsp;Next</b><p>Replaces the current match with different text "
                     "and finds the next occurrence of the specified text." });
    editReplaceAll = command({ .name = "EditReplaceAll",
        .menuText = "R&eplace All",
        .icon = editReplaceIcon,
        .statusTip = "Replaces all occurrences of the specified text with different text",
        .whatsThis = "<b>Replace&nbsp;All</b><p>Replaces all occurrences of the specified text "
                     "with different text in the current document." });
    // F3 family: alone it finds the next match, with Shift the previous one, with Ctrl the
    // selected text, and with Alt+Shift it marks the matches. Alt+F3 is kept for the chords of the
    // Find toggles.
    editFindNextSelected = command({ .name = "EditFindNextSelected",
        .menuText = "Find &Selected Text",
        .keys = { CTRL | Key_F3 },
        .icon = editFindNextSelectedIcon,
        .statusTip = "Find the next occurrence of the selected text",
        .whatsThis = "<b>Find&nbsp;Selected&nbsp;Text</b><p>Finds the next occurrence of the "
                     "selected text in the current document." });
    editFindNext = command({ .name = "EditFindNext",
        .menuText = "Find &Next",
        .keys = { Key_F3 },
        .icon = editFindNextIcon,
        .statusTip = "Find the next occurrence of the specified text",
        .whatsThis = "<b>Find&nbsp;Next</b><p>Finds the next occurrence of the specified text in "
                     "the current document." });
    editFindPrev = command({ .name = "EditFindPrev",
        .menuText = "Find &Previous",
        .keys = { SHIFT | Key_F3 },
        .icon = editFindPrevIcon,
        .statusTip = "Find the previous occurrence of the specified text",
        .whatsThis = "<b>Find&nbsp;Previous</b><p>Finds the previous occurrence of the specified "
                     "text in the current document." });
    editFindMarkAll = command({ .name = "EditFindMarkAll",
        .menuText = "Find and Mark &All",
        .keys = { ALT | SHIFT | Key_F3 },
        .icon = editFindMarkAllIcon,
        .statusTip = "Find all mark all occurrences of the specified text",
        .whatsThis
        = "<b>Find&nbsp;and&nbsp;Mark&nbsp;All</b><p>Find all mark all occurrences of the "
          "specified text. Every occurrence in the current document is marked with a bookmark." });
    // Key_Next and Key_Prior are the Qt 3 names for Page Down and Page Up. So Ctrl+Page Down goes
    // to the next function and Ctrl+Page Up to the previous one.
    editFindNextFunction = command({ .name = "EditFindNextFunction",
        .menuText = "Next Function",
        .keys = { CTRL | Key_Next },
        .icon = editFindNextFunctionIcon,
        .statusTip = "Find the next occurrence of a function declaration",
        .whatsThis = "<b>Next&nbsp;Function</b><p>Finds the next occurrence of a function "
                     "declaration in the current document." });
    editFindPrevFunction = command({ .name = "EditFindPrevFunction",
        .menuText = "Previous Function",
        .keys = { CTRL | Key_Prior },
        .icon = editFindPrevFunctionIcon,
        .statusTip = "Find the previous occurrence of a function declaration",
        .whatsThis = "<b>Previous&nbsp;Function</b><p>Finds the previous occurrence of a function "
                     "declaration in the current document." });
    editGoToLine = command({ .name = "EditGoToLine",
        .menuText = "G&o To Line...",
        .keys = { CTRL | 'Q', 'G' },
        .icon = editGoToLineIcon,
        .statusTip = "Moves to a specified line",
        .whatsThis
        = "<b>Go&nbsp;To&nbsp;Line</b><p>Moves to a specified line in the current file." });
    // The plain text comes out as "Go To Mate", because the row gives none of its own; the tips
    // are what explain that a matching bracket is meant.
    editMatchDelimiter = command({ .name = "EditMatchDelimiter",
        .menuText = "Go To &Mate",
        .keys = { CTRL | ']' },
        .noIconForm = true,
        .statusTip = "Goes to the matching brace, bracket, or parenthesis",
        .whatsThis
        = "<b>Go&nbsp;To&nbsp;Mate</b><p>Goes to the matching brace, bracket, or parenthesis." });

    // Logs, build options, macros, solution and project commands.
    targetShowLog = command({ .name = "TargetShowLog",
        .menuText = "Sho&w Target Log",
        .noIconForm = true,
        .statusTip = "Activates and shows the Target Log",
        .whatsThis = "<b>Show&nbsp;Target&nbsp;Log&nbsp;(Target&nbsp;Menu)</b><p>Activates and "
                     "shows the Target Log." });
    // The build log and the target log both use W as the mnemonic, so in a single menu Alt+W would
    // step between them instead of choosing one.
    buildShowLog = command({ .name = "BuildShowLog",
        .menuText = "Sho&w Build Log",
        .noIconForm = true,
        .statusTip = "Activates and shows the Build Log",
        .whatsThis = "<b>Show&nbsp;Build&nbsp;Log&nbsp;(Build&nbsp;Menu)</b><p>Activates and shows "
                     "the Build Log." });
    // With a null menuText, bound() takes both the menu text and the plain text from the short
    // name of the setting's property class. The null last argument does the same for the tooltip,
    // which becomes the description. Wording for this action is therefore changed in the property
    // class and not here.
    buildShowCommandLinesOn = bound(settings->showCommandLines,
        { .name = "BuildShowCommandLinesOn", .menuText = nullptr },
        "<b>Echo&nbsp;Build&nbsp;Command&nbsp;Lines</b><p>", nullptr);
    // Follows the same route as the row above: what is written here is the object name and the
    // help heading, and the remaining wording is read from the setting when the action is made.
    buildAutoBuildBeforeDebug = bound(settings->buildBeforeDebug,
        { .name = "BuildAutoBuildBeforeDebug", .menuText = nullptr },
        "<b>Build&nbsp;Before&nbsp;Debug</b><p>", nullptr);
    macroStartRecording = command({ .name = "MacroStartRecording",
        .menuText = "Start &Recording",
        .keys = { CTRL | SHIFT | 'R' },
        .icon = macroStartRecordingIcon });
    // A checkable action: toggle is passed to the constructor. One command covers both pausing and
    // resuming, so its checked state is what can tell which of the two applies.
    macroPauseRecording = command({ .name = "MacroPauseRecording",
        .menuText = "Pa&use/Resume Recording",
        .icon = macroPauseRecordingIcon,
        .toggle = true });
    macroStopRecording = command({ .name = "MacroStopRecording",
        .menuText = "St&op Recording",
        .icon = macroStopRecordingIcon });
    macroCancelRecording = command({ .name = "MacroCancelRecording",
        .menuText = "&Cancel Recording",
        .icon = macroCancelRecordingIcon });
    macroPlayRecording = command({ .name = "MacroPlayRecording",
        .menuText = "&Play Recording",
        .keys = { CTRL | SHIFT | 'P' },
        .icon = macroPlayRecordingIcon });
    // "De&lete%1" reduces to "Delete", the same plain text as editDelete, and the icon is the same
    // too. Use the object name "SolutionDelete" to tell it from the edit command.
    solutionDelete
        = command({ .name = "SolutionDelete", .menuText = "De&lete%1", .icon = editDeleteIcon });
    solutionImport
        = command({ .name = "SolutionImport", .menuText = "&Import", .icon = solutionImportIcon });
    fileNewFile = command({ .name = "FileNewFile",
        .menuText = "New &File...",
        .icon = fileNewFileIcon,
        .statusTip = "Creates a new file",
        .whatsThis = "<b>New&nbsp;File&nbsp;(File&nbsp;Menu)</b><p>Creates a new file. The new "
                     "file is not added to the project." });
    // Three commands create a file with the same icon: fileNewFile leaves it out of the project,
    // this one adds it to the selected project or folder, and projectAddNewFile adds it to the
    // active project. Ctrl+N belongs to the last of them.
    projectAddNewFileToSelection = command({ .name = "ProjectAddNewFileToSelection",
        .menuText = "Add Ne&w File...",
        .icon = fileNewFileIcon,
        .statusTip = "Adds a new file to the selected project or folder",
        .whatsThis = "<b>Add&nbsp;New&nbsp;File&nbsp;(Project&nbsp;Menu)</b><p>Adds a new file to "
                     "the selected project or folder." });
    projectAddExistingFileToSelection = command({ .name = "ProjectAddExistingFileToSelection",
        .menuText = "Add Existin&g File...",
        .icon = projectAddExistingFileToSelectionIcon,
        .statusTip = "Adds an existing file to the selected project or folder",
        .whatsThis = "<b>Add&nbsp;Existing&nbsp;File&nbsp;(Project&nbsp;Menu)</b><p>Adds an "
                     "existing file to the selected project or folder." });
    projectAddNewFile = command({ .name = "ProjectAddNewFile",
        .menuText = "Add &New File...",
        .keys = { CTRL | 'N' },
        .icon = fileNewFileIcon,
        .statusTip = "Adds a new file to the active project",
        .whatsThis = "<b>Add&nbsp;New&nbsp;File&nbsp;(Project&nbsp;Menu)</b><p>Adds a new file to "
                     "the active project." });
    // Has the same menu text as projectAddExistingFileToSelection, and so the same plain text,
    // "Add Existing File". This one works on the active project and has Ctrl+D; the other works on
    // the selection and has no shortcut.
    projectAddExistingItem = command({ .name = "ProjectAddExistingItem",
        .menuText = "Add Existin&g File...",
        .keys = { CTRL | 'D' },
        .icon = projectAddExistingFileToSelectionIcon,
        .statusTip = "Adds an existing file to the active project",
        .whatsThis = "<b>Add&nbsp;Existing&nbsp;File&nbsp;(Project&nbsp;Menu)</b><p>Adds an "
                     "existing file to the active project." });
    projectNewBlankSolution = command({ .name = "ProjectNewBlankSolution",
        .menuText = "New Blan&k Solution...",
        .keys = { CTRL | 'K', CTRL | SHIFT | 'N' },
        .icon = projectNewBlankSolutionIcon });
    fileNewProject = command({ .name = "FileNewProject",
        .menuText = "New Pro&ject...",
        .icon = fileNewProjectIcon,
        .statusTip = "Creates a new project in a new solution",
        .whatsThis = "<b>New&nbsp;Project&nbsp;(File&nbsp;Menu)</b><p>Creates a new project in a "
                     "new solution." });
    projectAddNewProject = command({ .name = "ProjectAddNewProject",
        .menuText = "Add New &Project...",
        .keys = { CTRL | SHIFT | 'N' },
        .icon = fileNewProjectIcon,
        .statusTip = "Adds a new project to the solution",
        .whatsThis = "<b>Add&nbsp;New&nbsp;Project&nbsp;(Project&nbsp;Menu)</b><p>Adds a new "
                     "project to the solution." });
    // textOf() returns a given text as it stands, so the dots stay in the plain text. Without the
    // text field, reducedText() would have given "Add Existing Project" with no dots.
    projectAddLinkToSolution = command({ .name = "ProjectAddLinkToSolution",
        .menuText = "Add E&xisting Project...",
        .text = "Add Existing Project...",
        .keys = { CTRL | SHIFT | 'D' },
        .icon = projectAddLinkToSolutionIcon,
        .statusTip = "Add a link to an existing solution into this solution.",
        .whatsThis = "<b>Add&nbsp;Existing&nbsp;Project</b><p>Add a link to an existing "
                     "solution into this solution." });

    // The 27 deferred build commands, in build-number order, and the recent lists.
    buildBuildSolution = deferred({ .name = "BuildBuildSolution",
        .menuText = "B&uild Solution%1",
        .keys = { SHIFT | Key_F7 },
        .icon = buildBuildSolutionIcon,
        .statusTip = "Builds all projects in the solution using the active configuration",
        .whatsThis = "<b>Build&nbsp;Solution&nbsp;(Project&nbsp;Menu)</b><p>Builds all projects in "
                     "the solution using the active configuration." });
    // deferred() also honours noIconForm and then uses the constructor without an icon. It does
    // not look at alternateKey or bindAlternate, so a second sequence written in one of these rows
    // would have no effect.
    buildRebuildSolution = deferred({ .name = "BuildRebuildSolution",
        .menuText = "R&ebuild Solution%1",
        .keys = { ALT | SHIFT | Key_F7 },
        .noIconForm = true,
        .statusTip = "Rebuilds all projects in the solution using the active configuration",
        .whatsThis = "<b>Rebuild&nbsp;Solution&nbsp;(Project&nbsp;Menu)</b><p>Cleans and then "
                     "rebuilds all projects in the solution using the active configuration." });
    // Without the explicit text the plain text would be "Clean Solution"; here it is shortened to
    // "Clean". The menu text is unaffected and keeps its place marker.
    buildCleanSolution = deferred({ .name = "BuildCleanSolution",
        .menuText = "Clea&n Solution%1",
        .text = "Clean",
        .statusTip = "Deletes intermediate and output files for all projects in the solution using "
                     "the active configuration (cleans the solution)",
        .whatsThis = "<b>Clean&nbsp;Solution&nbsp;(Project&nbsp;Menu)</b><p>Deletes intermediate "
                     "and output files for all projects in the solution using the active "
                     "configuration (cleans the solution)." });
    // The batch commands use the batch build configurations where the ones above use the active
    // configuration. They have no shortcuts, so the F7 keys stay with the ordinary builds.
    buildBatchBuildSolution = deferred({ .name = "BuildBatchBuildSolution",
        .menuText = "Batch B&uild Solution",
        .statusTip = "Builds the solution using the batch build configurations",
        .whatsThis = "<b>Batch&nbsp;Build&nbsp;Solution&nbsp;(Project&nbsp;Menu)</b><p>Builds the "
                     "solution using the batch build configurations." });
    buildBatchRebuildSolution = deferred({ .name = "BuildBatchRebuildSolution",
        .menuText = "Batch R&ebuild Solution",
        .statusTip = "Rebuilds the solution using the batch build configurations",
        .whatsThis = "<b>Batch&nbsp;Rebuild&nbsp;Solution&nbsp;(Project&nbsp;Menu)</b><p>Rebuilds "
                     "the solution using the batch build configurations." });
    buildBatchCleanSolution = deferred({ .name = "BuildBatchCleanSolution",
        .menuText = "Batch Clea&n Solution",
        .statusTip = "Cleans the solution using the batch build configurations",
        .whatsThis
        = "<b>Batch&nbsp;Clean&nbsp;Solution&nbsp;(Project&nbsp;|&nbsp;Batch&nbsp;Build&nbsp;Menu)<"
          "/b><p>Cleans the solution using the batch build configurations." });
    // Sends the build commands to the editor as text and does not run them. The help text has no
    // bold heading, unlike the rows above, so it appears as one plain paragraph.
    exportBatchBuildSolution = deferred({ .name = "ExportBatchBuildSolution",
        .menuText = "E&xport Batch Build Solution",
        .statusTip = "Exports the build commands of the solution using the batch build "
                     "configurations to the editor",
        .whatsThis = "Exports the build commands of the solution using the batch build "
                     "configurations to the editor." });
    // F7 by itself builds the active project. Shift moves it to the solution, Alt turns build into
    // rebuild, Alt+Shift rebuilds the solution, and Ctrl compiles one file. The text is explicit
    // because "&Build%1" would shrink to a bare "Build".
    buildBuildProject = deferred({ .name = "BuildBuildProject",
        .menuText = "&Build%1",
        .text = "Build Active Project",
        .keys = { Key_F7 },
        .icon = buildBuildProjectIcon,
        .statusTip
        = "Builds the active project and dependent projects using the active configuration",
        .whatsThis = "<b>Build&nbsp;Project&nbsp;(Project&nbsp;Menu)</b><p>Builds the active "
                     "project and dependent projects using the active configuration." });
    buildRebuildProject = deferred({ .name = "BuildRebuildProject",
        .menuText = "&Rebuild%1",
        .text = "Rebuild Active Project",
        .keys = { ALT | Key_F7 },
        .noIconForm = true,
        .statusTip
        = "Rebuilds the active project and dependent projects using the active configuration",
        .whatsThis
        = "<b>Rebuild&nbsp;Project&nbsp;(Project&nbsp;Menu)</b><p>Cleans and then builds the "
          "active project and dependent projects using the active configuration." });
    // Cleaning has no shortcut for the project or for the solution, so it cannot be started by a
    // slip among the F7 keys. The explicit text adds which project is meant.
    buildCleanProject = deferred({ .name = "BuildCleanProject",
        .menuText = "&Clean%1",
        .text = "Clean Active Project",
        .statusTip = "Deletes intermediate and output files for the active project and dependent "
                     "projects using the active configuration",
        .whatsThis
        = "<b>Clean&nbsp;Project&nbsp;(Project&nbsp;Menu)</b><p>Deletes intermediate and output "
          "files for the active project and dependent projects using the active configuration." });
    buildBatchBuildProject = deferred({ .name = "BuildBatchBuildProject",
        .menuText = "Batch &Build%1",
        .text = "Batch Build Active Project",
        .statusTip
        = "Builds the active project and dependent projects using the batch build configurations",
        .whatsThis
        = "<b>Batch&nbsp;Build&nbsp;Project&nbsp;(Project&nbsp;Menu)</b><p>Builds the active "
          "project and dependent projects using the batch build configurations." });
    buildBatchRebuildProject = deferred({ .name = "BuildBatchRebuildProject",
        .menuText = "Batch &Rebuild%1",
        .text = "Batch &Rebuild Active Project",
        .statusTip
        = "Rebuilds the active project and dependent projects using the batch build configurations",
        .whatsThis = "<b>Batch&nbsp;Rebuild&nbsp;Project</b><p>Rebuilds the active project and "
                     "dependent projects using the batch build configurations." });
    buildBatchCleanProject = deferred({ .name = "BuildBatchCleanProject",
        .menuText = "Batch &Clean%1",
        .text = "Batch Clean Project",
        .statusTip
        = "Cleans the active project and dependent projects using the batch build configurations",
        .whatsThis
        = "<b>Batch&nbsp;Clean&nbsp;Project&nbsp;(Project&nbsp;Menu)</b><p>Cleans the active "
          "project and dependent projects using the batch build configurations." });
    // Gives no status tip, so describe() sets the What's This text alone.
    exportBatchBuildProject = deferred({ .name = "ExportBatchBuildProject",
        .menuText = "E&xport Batch Build%1",
        .text = "Export Batch Build Active Project",
        .whatsThis = "Exports the build commands of the active project and dependent projects "
                     "using the batch build configurations to the editor." });
    buildCompile = deferred({ .name = "BuildCompile",
        .menuText = "Co&mpile%1",
        .keys = { CTRL | Key_F7 },
        .icon = buildCompileIcon,
        .statusTip = "Compiles the selected file",
        .whatsThis = "<b>Compile&nbsp;(Project&nbsp;Menu)</b><p>Compiles the selected file." });
    // From here the commands act on the selected project element rather than on the active
    // project. The menu text has no ampersand, marker or dots, so the menu text and the plain text
    // are both "Build".
    buildBuildSelection = deferred({ .name = "BuildBuildSelection",
        .menuText = "Build",
        .statusTip = "Builds the selected project element using the active configuration",
        .whatsThis = "Builds the selected project element using the active configuration." });
    buildRebuildSelection = deferred({ .name = "BuildRebuildSelectionOnly",
        .menuText = "Rebuild",
        .statusTip = "Rebuilds the selected project element using the active configuration",
        .whatsThis = "Rebuilds the selected project element using the active configuration." });
    buildCleanSelection = deferred({ .name = "BuildCleanSelection",
        .menuText = "Clean",
        .statusTip = "Cleans the selected project element using the active configuration",
        .whatsThis = "Cleans the selected project element using the active configuration." });
    exportBuildSelection = deferred({ .name = "ExportBuildSelectionOnly",
        .menuText = "E&xport Build",
        .statusTip = "Exports the build commands of the selected project element using the active "
                     "configuration",
        .whatsThis = "Exports the build commands of the selected project element using the active "
                     "configuration to the editor." });
    // The same selection as in the rows above, but with the batch build configurations. No
    // shortcuts are given, as the selection commands are told apart by object name and tips.
    batchBuildBuildSelection = deferred({ .name = "BatchBuildBuildSelection",
        .menuText = "Batch Build",
        .statusTip = "Builds the selected project element using the batch build configurations",
        .whatsThis = "Builds the selected project element using the batch build configurations." });
    batchBuildRebuildSelectionOnly = deferred({ .name = "BatchBuildRebuildSelectionOnly",
        .menuText = "Batch Rebuild",
        .statusTip
        = "Batch rebuilds the selected project element using the batch build configurations",
        .whatsThis
        = "Rebuilds the selected project element using the batch build configurations." });
    batchBuildCleanSelection = deferred({ .name = "BatchBuildCleanSelection",
        .menuText = "Batch Clean",
        .statusTip = "Cleans the selected project element using the batch build configurations",
        .whatsThis = "Cleans the selected project element using the batch build configurations." });
    batchExportBuildSelection = deferred({ .name = "BatchExportBuildSelection",
        .menuText = "Batch Export Build",
        .statusTip = "Exports the build commands of the selected project element using the batch "
                     "build configurations",
        .whatsThis = "Exports the build commands of the selected project element using the batch "
                     "build configurations to the editor." });
    // "Selection only" means that dependent projects are left out, while buildBuildSelection makes
    // no such promise in its tips. The words in brackets survive reducedText(), so the plain text
    // still shows the difference.
    buildBuildSelectionOnly = deferred({ .name = "BuildBuildSelectionOnly",
        .menuText = "Build (selection only)",
        .statusTip = "Builds the selected project element but not any dependent projects using the "
                     "active configuration",
        .whatsThis = "Builds the selected project element but not any dependent projects using the "
                     "active configuration." });
    buildRebuildSelectionOnly = deferred({ .name = "BuildRebuildSelectionOnly",
        .menuText = "Rebuild (selection only)",
        .statusTip = "Rebuilds the selected project element but not any dependent projects using "
                     "the active configuration",
        .whatsThis = "Rebuilds the selected project element but not any dependent projects using "
                     "the active configuration." });
    // Leaves the output of dependent projects in place, in contrast to cleaning the active
    // project, which covers its dependent projects as well.
    buildCleanSelectionOnly = deferred({ .name = "BuildCleanSelectionOnly",
        .menuText = "Clean (selection only)",
        .statusTip = "Cleans the selected project element but not any dependent projects using the "
                     "active configuration",
        .whatsThis = "Cleans the selected project element but not any dependent projects using the "
                     "active configuration." });
    exportBuildSelectionOnly = deferred({ .name = "ExportBuildSelectionOnly",
        .menuText = "E&xport Build (selection only)",
        .statusTip = "Exports the build commands of the selected project element but not any "
                     "dependent projects using the active configuration",
        .whatsThis = "Exports the build commands of the selected project element but not any "
                     "dependent projects using the active configuration to the editor." });
    // Back to command(): this row and the ones after it are created as VindleAction again. Keep
    // build commands above this point if the order in which they are made is to be preserved.
    clearRecentFilesList = command({ .name = "ClearRecentFilesList",
        .menuText = "&Clear Recent Files List",
        .noIconForm = true,
        .statusTip = "Clears the list of recent files",
        .whatsThis
        = "<b>Clear&nbsp;Recent&nbsp;Files&nbsp;List</b><p>Clears the list of recent files." });
    clearRecentProjectsList = command({ .name = "ClearRecentProjectsList",
        .menuText = "&Clear Recent Projects List",
        .noIconForm = true,
        .statusTip = "Clears the list of recent projects",
        .whatsThis = "<b>Clear&nbsp;Recent&nbsp;Projects&nbsp;List</b><p>Clears the list of recent "
                     "projects." });

    // Watch, data, breakpoint, source-control and package commands.
    debugAddToWatch = command({ .name = "DebugAddToWatch",
        .menuText = "Add%1 to &Watch",
        .keys = { CTRL | 'T', CTRL | 'W' },
        .icon = debugAddToWatchIcon,
        .statusTip = "Adds the selected item to the current watch window",
        .whatsThis
        = "<b>Add&nbsp;to&nbsp;Watch</b><p>Adds the selected item to the current watch window." });
    // The marker follows the word without a space, so taking it out leaves "Remove from Watch"
    // with single spaces. A value that is put in its place therefore has to bring its own leading
    // space.
    debugRemoveFromWatch = command({ .name = "DebugRemoveFromWatch",
        .menuText = "R&emove%1 from Watch",
        .icon = debugRemoveFromWatchIcon,
        .statusTip = "Removes the selected item from the current watch window",
        .whatsThis = "<b>Remove&nbsp;from&nbsp;Watch</b><p>Removes the selected item from the "
                     "current watch window." });
    debugWatchClearAll = command({ .name = "DebugWatchClearAll",
        .menuText = "Clear &All Watches",
        .icon = debugWatchClearAllIcon,
        .statusTip = "Clears all watched expressions",
        .whatsThis = "<b>Clear&nbsp;All&nbsp;Watches</b><p>Clears all watched expressions of the "
                     "selected watch window." });
    // The marker is at the end here, so the plain text is "Quick Watch". Shift+F9 is a watch
    // command among the F9 breakpoint keys; F9 with Alt, Ctrl and Ctrl+Shift is taken by
    // breakpoints.
    debugQuickWatch = command({ .name = "DebugQuickWatch",
        .menuText = "&Quick Watch%1",
        .keys = { SHIFT | Key_F9 },
        .icon = debugQuickWatchIcon,
        .statusTip = "Evaluates and displays the value of a variable or expression",
        .whatsThis = "<b>Quick&nbsp;Watch</b><p>Evaluates and displays the value of a variable or "
                     "expression." });
    // The alternate is the chord Ctrl+T and then a full stop. It differs from Ctrl+full stop,
    // which breaks execution, so a missed first step triggers another debugger command.
    debugSetNextStatement = command({ .name = "DebugSetNextStatement",
        .menuText = "Set Ne&xt Statement",
        .keys = { SHIFT | Key_F10 },
        .alternateKey = { CTRL | 'T', '.' },
        .icon = debugSetNextStatementIcon,
        .statusTip = "Sets the instruction pointer to the line containing the cursor",
        .whatsThis = "<b>Set&nbsp;Next&nbsp;Statement</b><p>Sets the instruction pointer to the "
                     "line containing the cursor." });
    // The mnemonic is the digit in brackets. reducedText() removes just the ampersand and would
    // leave "Set To Zero (0)", which is why the plain text is written out here and in the next
    // row.
    debugSetToZero = command({ .name = "DebugSetToZero",
        .menuText = "Set To Zero (&0)",
        .text = "Set To Zero",
        .icon = debugSetToZeroIcon,
        .statusTip = "Sets the selected data item to zero",
        .whatsThis = "<b>Set&nbsp;To&nbsp;Zero</b><p>Sets the selected data item to zero." });
    debugSetToOne = command({ .name = "DebugSetToOne",
        .menuText = "Set To One (&1)",
        .text = "Set To One",
        .icon = debugSetToOneIcon,
        .statusTip = "Sets the selected data item to one",
        .whatsThis = "<b>Set&nbsp;To&nbsp;One</b><p>Sets the selected data item to one." });
    // Increment, decrement, negate and invert have no explicit text, since theirs reduces cleanly:
    // "I&ncrement" becomes "Increment". They have no shortcuts either.
    debugIncrement = command({ .name = "DebugIncrement",
        .menuText = "I&ncrement",
        .icon = debugIncrementIcon,
        .statusTip = "Increments the selected data item by one",
        .whatsThis = "<b>Increment</b><p>Increments the selected data item by one." });
    debugDecrement = command({ .name = "DebugDecrement",
        .menuText = "D&ecrement",
        .icon = debugDecrementIcon,
        .statusTip = "Decrements the selected data item by one",
        .whatsThis = "<b>Decrement</b><p>Decrements the selected data item by one." });
    debugNegate = command({ .name = "DebugNegate",
        .menuText = "Ne&gate",
        .icon = debugNegateIcon,
        .statusTip = "Negates the selected data item",
        .whatsThis = "<b>Negate</b><p>Negates the selected data item." });
    // Gives the ones' complement, meaning every bit is flipped, while debugNegate changes the
    // sign. In two's complement the two differ by one: inverting 5 gives -6 and negating it gives
    // -5.
    debugInvert = command({ .name = "DebugInvert",
        .menuText = "In&vert",
        .icon = debugInvertIcon,
        .statusTip = "Inverts the selected data item",
        .whatsThis
        = "<b>Invert</b><p>Inverts the selected data item, forming its ones complement." });
    // F9 family: Alt goes to the next breakpoint and Alt+Shift to the previous one, F9 alone
    // toggles, Ctrl enables or disables, and Ctrl+Shift clears them. Ctrl+K, F9 makes a new one.
    breakpointGoToNext = command({ .name = "BreakpointGoToNext",
        .menuText = "Ne&xt Breakpoint",
        .keys = { ALT | Key_F9 },
        .icon = breakpointGoToNextIcon });
    breakpointGoToPrev = command({ .name = "BreakpointGoToPrev",
        .menuText = "Pre&vious Breakpoint",
        .keys = { ALT | SHIFT | Key_F9 },
        .icon = breakpointGoToPrevIcon });
    breakpointToggle = command({ .name = "BreakpointToggle",
        .menuText = "Toggle &Breakpoint",
        .keys = { Key_F9 },
        .icon = breakpointToggleIcon,
        .statusTip = "Inserts or removes a breakpoint",
        .whatsThis = "<b>Toggle&nbsp;Breakpoint&nbsp;(Standard&nbsp;Toolbar)</b><p>Inserts or "
                     "removes a breakpoint." });
    // The zero is a character in quotes, so the second step is the digit key. An unquoted 0 would
    // mean an empty slot and would leave just Ctrl+T, the prefix of many debugger chords.
    breakpointDelete = command({ .name = "BreakpointDelete",
        .menuText = "Delete Breakpoint",
        .keys = { CTRL | 'T', '0' },
        .icon = breakpointDeleteIcon,
        .statusTip = "Deletes selected breakpoint",
        .whatsThis = "<b>Delete&nbsp;Breakpoint&nbsp;(Breakpoint&nbsp;Window)</b><p>Deletes the "
                     "breakpoint selected in the breakpoint window." });
    breakpointDeleteAll = command({ .name = "BreakpointDeleteAll",
        .menuText = "Clear &All Breakpoints",
        .keys = { CTRL | SHIFT | Key_F9 },
        .icon = breakpointDeleteAllIcon,
        .statusTip = "Clears all breakpoints",
        .whatsThis = "<b>Clear&nbsp;All&nbsp;Breakpoints&nbsp;(Debug&nbsp;Menu)</b><p>Clears all "
                     "breakpoints." });
    breakpointEnableAll = command({ .name = "BreakpointEnableAll",
        .menuText = "&Enable All Breakpoints",
        .icon = breakpointEnableAllIcon,
        .statusTip = "Enables all breakpoints",
        .whatsThis = "<b>Enable&nbsp;All&nbsp;Breakpoints&nbsp;(Debug&nbsp;Menu)</b><p>Enables all "
                     "breakpoints." });
    breakpointDisableAll = command({ .name = "BreakpointDisableAll",
        .menuText = "&Disable All Breakpoints",
        .icon = breakpointDisableAllIcon,
        .statusTip = "Disables all breakpoints",
        .whatsThis = "<b>Disable&nbsp;All&nbsp;Breakpoints&nbsp;(Debug&nbsp;Menu)</b><p>Disables "
                     "all breakpoints." });
    // Acts on one breakpoint, whereas breakpointEnableAll and breakpointDisableAll above cover the
    // full set and come as two separate commands without shortcuts.
    breakpointToggleEnable = command({ .name = "BreakpointToggleEnable",
        .menuText = "Enable/Disable Breakpoint",
        .keys = { CTRL | Key_F9 },
        .icon = breakpointToggleEnableIcon,
        .statusTip = "Enables or disables a breakpoint",
        .whatsThis = "<b>Enable/Disable&nbsp;Breakpoint&nbsp;(Debug&nbsp;Menu)</b><p>Enables or "
                     "disables a breakpoint." });
    breakpointNew = command({ .name = "BreakpointNew",
        .menuText = "&New Breakpoint...",
        .keys = { CTRL | 'K', Key_F9 },
        .icon = breakpointNewIcon,
        .statusTip = "Creates a new breakpoint",
        .whatsThis = "<b>New&nbsp;Breakpoint&nbsp;(Breakpoint&nbsp;Toolbar)</b><p>Creates a new "
                     "complex breakpoint." });
    breakpointNewGroup = command({ .name = "BreakpointNewGroup",
        .menuText = "New Breakpoint &Group...",
        .icon = breakpointNewGroupIcon,
        .statusTip = "Creates a new breakpoint group",
        .whatsThis = "<b>New&nbsp;Breakpoint&nbsp;Group&nbsp;(Breakpoint&nbsp;Toolbar)</"
                     "b><p>Creates a new breakpoint group." });
    breakpointDeleteGroup = command({ .name = "BreakpointDeleteGroup",
        .menuText = "De&lete Breakpoint Group",
        .icon = editDeleteIcon,
        .statusTip = "Deletes a breakpoint group",
        .whatsThis = "<b>Delete&nbsp;Breakpoint&nbsp;Group</b><p>Deletes a breakpoint group." });
    // The group commands reuse the icons of the commands for all breakpoints, so on a toolbar the
    // text or tooltip has to show that a single group is meant.
    breakpointEnableGroup = command({ .name = "BreakpointEnableGroup",
        .menuText = "Enable Breakpoint Group",
        .icon = breakpointEnableAllIcon,
        .statusTip = "Enables all breakpoints in the selected group",
        .whatsThis = "<b>Enable&nbsp;Breakpoint&nbsp;Group&nbsp;(Debug&nbsp;Menu)</b><p>Enables "
                     "all breakpoints in the selected group." });
    breakpointDisableGroup = command({ .name = "BreakpointDisableGroup",
        .menuText = "Disable Breakpoint Group",
        .icon = breakpointDisableAllIcon,
        .statusTip = "Disables all breakpoints in the selected group",
        .whatsThis = "<b>Disable&nbsp;Breakpoint&nbsp;Group&nbsp;(Debug&nbsp;Menu)</b><p>Disables "
                     "all breakpoints in the selected group." });
    // Without its own text this would reduce to "Set Breakpoint on", a phrase cut off where the
    // marker stood. The menu text keeps the marker at the end so that an expression can follow.
    setExpressionBreakpoint = command({ .name = "SetExpressionBreakpoint",
        .menuText = "Set Breakpoint on%1",
        .text = "Set Expression Breakpoint",
        .noIconForm = true,
        .statusTip = "Set a breakpoint on the expression",
        .whatsThis
        = "<b>Set&nbsp;Expression&nbsp;Breakpoint</b><p>Set a breakpoint on the expression." });
    // Ctrl+Alt with a letter is the pattern for opening a tool window, and many rows further down
    // follow it. Look through those letters before giving one to a new window.
    showJavaScriptConsoleWindow = command({ .name = "ShowJavaScriptConsoleWindow",
        .menuText = "&JavaScript Console",
        .keys = { CTRL | ALT | 'J' },
        .icon = showJavaScriptConsoleWindowIcon });
    sourceControlConnect = command({ .name = "SourceControlConnect",
        .menuText = "&Connect...",
        .icon = sourceControlConnectIcon,
        .statusTip = "Connect to source code control system",
        .whatsThis = "<b>Connect</b><p>Connect to source code control system." });
    sourceControlRefreshStatus = command({ .name = "SourceControlRefreshStatus",
        .menuText = "&Refresh Status",
        .icon = sourceControlRefreshStatusIcon,
        .statusTip = "Refresh status of source code controlled files",
        .whatsThis
        = "<b>Refresh&nbsp;Status</b><p>Refresh status of source code controlled files." });
    sourceControlShowStatus = command({ .name = "SourceControlShowStatus",
        .menuText = "Show Status",
        .statusTip = "Show source code control status window",
        .whatsThis = "<b>Show&nbsp;Status</b><p>Show source code control status window." });
    sourceControlAddToSourceControl = command({ .name = "SourceControlAddToSourceControl",
        .menuText = "&Add To Source Control",
        .keys = { CTRL | 'R', 'A' },
        .icon = sourceControlAddToSourceControlIcon,
        .statusTip = "Add file to source code control system",
        .whatsThis = "<b>Add&nbsp;To&nbsp;Source&nbsp;Control</b><p>Add file to source code "
                     "control system." });
    // Ctrl+R followed by R without Ctrl. The second step is the plain letter, as in the other
    // source control chords, so holding Ctrl down does not give the sequence written here.
    sourceControlRemoveFromSourceControl = command({ .name = "SourceControlRemoveFromSourceControl",
        .menuText = "Re&move From Source Control",
        .keys = { CTRL | 'R', 'R' },
        .icon = sourceControlRemoveFromSourceControlIcon,
        .statusTip = "Remove file from source code control system",
        .whatsThis = "<b>Remove&nbsp;From&nbsp;Source&nbsp;Control</b><p>Remove file from source "
                     "code control system." });
    sourceControlGetLatest = command({ .name = "SourceControlGetLatest",
        .menuText = "&Get Latest Version",
        .keys = { CTRL | 'R', 'G' },
        .icon = sourceControlGetLatestIcon,
        .statusTip = "Get latest version from source code control system",
        .whatsThis = "<b>Get&nbsp;Latest&nbsp;Version</b><p>Get latest version from source code "
                     "control system." });
    sourceControlCheckOut = command({ .name = "SourceControlCheckOut",
        .menuText = "Check &Out",
        .keys = { CTRL | 'R', 'O' },
        .icon = sourceControlCheckOutIcon,
        .statusTip = "Check out from source code control system",
        .whatsThis = "<b>Check&nbsp;Out</b><p>Check out from source code control system." });
    sourceControlCheckIn = command({ .name = "SourceControlCheckIn",
        .menuText = "Check &In",
        .keys = { CTRL | 'R', 'I' },
        .icon = sourceControlCheckInIcon,
        .statusTip = "Check in to source code control system",
        .whatsThis = "<b>Check&nbsp;In</b><p>Check in to source code control system." });
    sourceControlUndoCheckOut = command({ .name = "SourceControlUndoCheckOut",
        .menuText = "&Undo Check Out",
        .keys = { CTRL | 'R', 'U' },
        .icon = sourceControlUndoCheckOutIcon,
        .statusTip = "Undo check out of a file",
        .whatsThis = "<b>Undo&nbsp;Check&nbsp;Out</b><p>Undo check out of a file." });
    // Uses the constructor without an icon, while sourceControlShowStatus above has no icon either
    // but does not set noIconForm and so gets an empty one.
    sourceControlShowHistory = command({ .name = "SourceControlShowHistory",
        .menuText = "Show &History...",
        .noIconForm = true,
        .statusTip = "Show history of a file",
        .whatsThis = "<b>Show&nbsp;History</b><p>Show history of a file." });
    sourceControlShowDiffs = command({ .name = "SourceControlShowDiffs",
        .menuText = "Show &Differences...",
        .keys = { CTRL | 'R', '/' },
        .icon = sourceControlShowDiffsIcon,
        .statusTip = "Show differences of the local file and the latest version in the source code "
                     "control system",
        .whatsThis = "<b>Show&nbsp;Differences</b><p>Show differences of the local file and the "
                     "latest version in the source code control system." });
    // This row passes a null name where its neighbours pass a string. fireByName() turns away an
    // empty name, so this action is reached through its field instead.
    editSolutionAsText = command({ .name = nullptr,
        .menuText = "Edit Solution As Text",
        .statusTip = "Opens project file with the text editor",
        .whatsThis = "<b>Edit&nbsp;Solution&nbsp;As&nbsp;Text</b><p>Opens project file with the "
                     "text editor." });
    // The package commands form a set of four, and the three that work with local packages take no
    // icon. None of them has a shortcut.
    installPackage = command({ .name = "InstallPackage",
        .menuText = "&Install Package...",
        .noIconForm = true,
        .statusTip = "Installs a target support package",
        .whatsThis = "<b>Install&nbsp;Package</b><p>Installs a target support package." });
    unInstallPackage = command({ .name = "UnInstallPackage",
        .menuText = "&Remove Package...",
        .noIconForm = true,
        .statusTip = "Removes a target support package",
        .whatsThis = "<b>Remove&nbsp;Package</b><p>Removes a target support package." });
    viewPackages = command({ .name = "ViewPackages",
        .menuText = "S&how Installed Packages",
        .noIconForm = true,
        .statusTip = "Shows the installed board and CPU support packages",
        .whatsThis = "<b>Show&nbsp;Installed&nbsp;Packages</b><p>Shows the installed board and CPU "
                     "support packages." });
    downloadPackages = command({ .name = "DownloadPackages",
        .menuText = "&Download Packages From Web",
        .icon = downloadPackagesIcon,
        .statusTip = "Download packages from the Tavolen Associates website",
        .whatsThis = "<b>Download&nbsp;Packages&nbsp;From&nbsp;Web</b><p>Download packages from "
                     "the Tavolen Associates website." });
    toolConfigure = command({ .name = "ToolConfigure",
        .menuText = "E&xternal Tools...",
        .noIconForm = true,
        .statusTip = "Customizes the Tools menu",
        .whatsThis = "<b>External&nbsp;Tools</b><p>Customizes the Tools menu." });

    // HTML formatting, numbered windows and bookmarks, the web browser.
    htmlPreview = command({ .name = "HTMLPreview",
        .menuText = "&Preview In Browser",
        .keys = { CTRL | '\'' },
        .icon = hTMLPreviewIcon,
        .statusTip = "Previews the page in the HTML browser",
        .whatsThis = "<b>Preview&nbsp;(Formatting&nbsp;Toolbar)</b><p>Previews the page in the "
                     "HTML browser." });
    // Ctrl+L is the prefix for formatting, followed by a letter, a digit, a minus sign or an arrow
    // key. As with the other prefixes, Ctrl+L is not a shortcut by itself; the Locals window uses
    // Ctrl+Alt+L.
    htmlBold = command({ .name = "HTMLBold",
        .menuText = "&Bold",
        .keys = { CTRL | 'L', 'B' },
        .icon = hTMLBoldIcon,
        .statusTip = "Makes selected text and numbers bold",
        .whatsThis = "<b>Bold&nbsp;(Format&nbsp;Menu)</b><p>Makes selected text and numbers bold. "
                     "If the selected text is already bold, it will remove the formatting." });
    htmlItalic = command({ .name = "HTMLItalic",
        .menuText = "&Italic",
        .keys = { CTRL | 'L', 'I' },
        .icon = hTMLItalicIcon,
        .statusTip = "Makes selected text and numbers italic",
        .whatsThis
        = "<b>Italic&nbsp;(Format&nbsp;Menu)</b><p>Makes selected text and numbers italic. If the "
          "selected text is already italic, it will remove the formatting." });
    htmlUnderline = command({ .name = "HTMLUnderline",
        .menuText = "&Underline",
        .keys = { CTRL | 'L', 'U' },
        .icon = hTMLUnderlineIcon,
        .statusTip = "Makes selected text and numbers underlined",
        .whatsThis
        = "<b>Underline&nbsp;(Format&nbsp;Menu)</b><p>Makes selected text and numbers underlined. "
          "If the selected text is already underlined, it will remove the formatting." });
    // The arrow keys give the direction: Ctrl+L, Up raises the text and Ctrl+L, Down lowers it.
    // Ctrl+T with the same arrows moves through stack frames, so the prefix decides.
    htmlSuperscript = command({ .name = "HTMLSuperscript",
        .menuText = "&Superscript",
        .keys = { CTRL | 'L', Key_Up },
        .icon = hTMLSuperscriptIcon,
        .statusTip = "Converts the selected text to superscript",
        .whatsThis = "<b>Superscript&nbsp;(Format&nbsp;Menu)</b><p>Converts the selected text to "
                     "superscript." });
    htmlSubscript = command({ .name = "HTMLSubscript",
        .menuText = "Su&bscript",
        .keys = { CTRL | 'L', Key_Down },
        .icon = hTMLSubscriptIcon,
        .statusTip = "Converts the selected text to subscript",
        .whatsThis
        = "<b>Subscript&nbsp;(Format&nbsp;Menu)</b><p>Converts the selected text to subscript." });
    // The second step is L again but without Ctrl: press Ctrl+L, release Ctrl and press L.
    htmlBulletList = command({ .name = "HTMLBulletList",
        .menuText = "Bu&llets",
        .keys = { CTRL | 'L', 'L' },
        .icon = hTMLBulletListIcon,
        .statusTip = "Inserts a new bullet list",
        .whatsThis = "<b>Bullets&nbsp;(Format&nbsp;Menu)</b><p>Inserts a new bullet list." });
    htmlNumberedList = command({ .name = "HTMLNumberedList",
        .menuText = "&Numbering",
        .keys = { CTRL | 'L', 'N' },
        .icon = hTMLNumberedListIcon,
        .statusTip = "Inserts a new numbered list",
        .whatsThis = "<b>Numbering&nbsp;(Format&nbsp;Menu)</b><p>Inserts a new numbered list." });
    htmlListItem = command({ .name = "HTMLListItem",
        .menuText = "Ite&m",
        .keys = { CTRL | 'L', 'M' },
        .icon = hTMLListItemIcon,
        .statusTip = "Inserts a new item in the list",
        .whatsThis = "<b>Item&nbsp;(Format&nbsp;Menu)</b><p>Inserts a new item in the list." });
    htmlHorizontalLine = command({ .name = "HTMLHorizontalLine",
        .menuText = "&Horizontal Line",
        .keys = { CTRL | 'L', '-' },
        .icon = hTMLHorizontalLineIcon,
        .statusTip = "Inserts a horizontal line",
        .whatsThis
        = "<b>Horizontal&nbsp;Line&nbsp;(Format&nbsp;Menu)</b><p>Inserts a horizontal line." });
    // The digit is a character constant, '1', and not the number 1, since key codes for digits
    // follow the character codes. The headings share one status tip, and the level shows in the
    // text and in the What's This help.
    htmlHeading1 = command({ .name = "HTMLHeading1",
        .menuText = "Heading &1",
        .keys = { CTRL | 'L', '1' },
        .noIconForm = true,
        .statusTip = "Converts the selected text to a heading",
        .whatsThis
        = "<b>Heading&nbsp;1</b><p>Converts the selected text to a first-level heading." });
    htmlHeading2 = command({ .name = "HTMLHeading2",
        .menuText = "Heading &2",
        .keys = { CTRL | 'L', '2' },
        .noIconForm = true,
        .statusTip = "Converts the selected text to a heading",
        .whatsThis
        = "<b>Heading&nbsp;2</b><p>Converts the selected text to a second-level heading." });
    htmlHeading3 = command({ .name = "HTMLHeading3",
        .menuText = "Heading &3",
        .keys = { CTRL | 'L', '3' },
        .noIconForm = true,
        .statusTip = "Converts the selected text to a heading",
        .whatsThis
        = "<b>Heading&nbsp;3</b><p>Converts the selected text to a third-level heading." });
    htmlHeading4 = command({ .name = "HTMLHeading4",
        .menuText = "Heading &4",
        .keys = { CTRL | 'L', '4' },
        .noIconForm = true,
        .statusTip = "Converts the selected text to a heading",
        .whatsThis
        = "<b>Heading&nbsp;4</b><p>Converts the selected text to a fourth-level heading." });
    htmlHeading5 = command({ .name = "HTMLHeading5",
        .menuText = "Heading &5",
        .keys = { CTRL | 'L', '5' },
        .noIconForm = true,
        .statusTip = "Converts the selected text to a heading",
        .whatsThis
        = "<b>Heading&nbsp;5</b><p>Converts the selected text to a fifth-level heading." });
    htmlHeading6 = command({ .name = "HTMLHeading6",
        .menuText = "Heading &6",
        .keys = { CTRL | 'L', '6' },
        .noIconForm = true,
        .statusTip = "Converts the selected text to a heading",
        .whatsThis
        = "<b>Heading&nbsp;6</b><p>Converts the selected text to a sixth-level heading." });
    // Numbered windows use three steps: Ctrl+T, a letter for the kind of window, and its number. M
    // is memory, R is registers and W is watch. Ctrl+T, M must not be bound by itself, or it would
    // stand in the way of the four chords.
    showMemory1Window = command({ .name = "ShowMemory1Window",
        .menuText = "Memory &1",
        .keys = { CTRL | 'T', 'M', '1' },
        .icon = showMemory1WindowIcon });
    showMemory2Window = command({ .name = "ShowMemory2Window",
        .menuText = "Memory &2",
        .keys = { CTRL | 'T', 'M', '2' },
        .icon = showMemory2WindowIcon });
    showMemory3Window = command({ .name = "ShowMemory3Window",
        .menuText = "Memory &3",
        .keys = { CTRL | 'T', 'M', '3' },
        .icon = showMemory3WindowIcon });
    showMemory4Window = command({ .name = "ShowMemory4Window",
        .menuText = "Memory &4",
        .keys = { CTRL | 'T', 'M', '4' },
        .icon = showMemory4WindowIcon });
    // Ctrl+K with a digit sets a bookmark and Ctrl+Q with the same digit goes to it. Digits 1 to 9
    // are numbered bookmarks, and Ctrl+K, 0 is used by bookmarkClear for the current line.
    bookmarkSet1 = command({ .name = "BookmarkSet1",
        .menuText = "Set Bookmark &1",
        .keys = { CTRL | 'K', '1' },
        .icon = bookmarkSet1Icon,
        .statusTip = "Sets bookmark 1",
        .whatsThis = "<b>Set&nbsp;Bookmark&nbsp;1</b><p>Sets bookmark 1." });
    bookmarkSet2 = command({ .name = "BookmarkSet2",
        .menuText = "Set Bookmark &2",
        .keys = { CTRL | 'K', '2' },
        .icon = bookmarkSet2Icon,
        .statusTip = "Sets bookmark 2",
        .whatsThis = "<b>Set&nbsp;Bookmark&nbsp;2</b><p>Sets bookmark 2." });
    bookmarkSet3 = command({ .name = "BookmarkSet3",
        .menuText = "Set Bookmark &3",
        .keys = { CTRL | 'K', '3' },
        .icon = bookmarkSet3Icon,
        .statusTip = "Sets bookmark 3",
        .whatsThis = "<b>Set&nbsp;Bookmark&nbsp;3</b><p>Sets bookmark 3." });
    bookmarkSet4 = command({ .name = "BookmarkSet4",
        .menuText = "Set Bookmark &4",
        .keys = { CTRL | 'K', '4' },
        .icon = bookmarkSet4Icon,
        .statusTip = "Sets bookmark 4",
        .whatsThis = "<b>Set&nbsp;Bookmark&nbsp;4</b><p>Sets bookmark 4." });
    bookmarkSet5 = command({ .name = "BookmarkSet5",
        .menuText = "Set Bookmark &5",
        .keys = { CTRL | 'K', '5' },
        .icon = bookmarkSet5Icon,
        .statusTip = "Sets bookmark 5",
        .whatsThis = "<b>Set&nbsp;Bookmark&nbsp;5</b><p>Sets bookmark 5." });
    bookmarkSet6 = command({ .name = "BookmarkSet6",
        .menuText = "Set Bookmark &6",
        .keys = { CTRL | 'K', '6' },
        .icon = bookmarkSet6Icon,
        .statusTip = "Sets bookmark 6",
        .whatsThis = "<b>Set&nbsp;Bookmark&nbsp;6</b><p>Sets bookmark 6." });
    bookmarkSet7 = command({ .name = "BookmarkSet7",
        .menuText = "Set Bookmark &7",
        .keys = { CTRL | 'K', '7' },
        .icon = bookmarkSet7Icon,
        .statusTip = "Sets bookmark 7",
        .whatsThis = "<b>Set&nbsp;Bookmark&nbsp;7</b><p>Sets bookmark 7." });
    bookmarkSet8 = command({ .name = "BookmarkSet8",
        .menuText = "Set Bookmark &8",
        .keys = { CTRL | 'K', '8' },
        .icon = bookmarkSet8Icon,
        .statusTip = "Sets bookmark 8",
        .whatsThis = "<b>Set&nbsp;Bookmark&nbsp;8</b><p>Sets bookmark 8." });
    bookmarkSet9 = command({ .name = "BookmarkSet9",
        .menuText = "Set Bookmark &9",
        .keys = { CTRL | 'K', '9' },
        .icon = bookmarkSet9Icon,
        .statusTip = "Sets bookmark 9",
        .whatsThis = "<b>Set&nbsp;Bookmark&nbsp;9</b><p>Sets bookmark 9." });
    // Reuses the icon of the matching Set command, so the picture shows the number and not whether
    // the bookmark is being set or visited.
    bookmarkGoTo1 = command({ .name = "BookmarkGoTo1",
        .menuText = "Go To Bookmark &1",
        .keys = { CTRL | 'Q', '1' },
        .icon = bookmarkSet1Icon,
        .statusTip = "Goes to bookmark 1",
        .whatsThis = "<b>Go&nbsp;To&nbsp;Bookmark&nbsp;1</b><p>Goes to bookmark 1." });
    bookmarkGoTo2 = command({ .name = "BookmarkGoTo2",
        .menuText = "Go To Bookmark &2",
        .keys = { CTRL | 'Q', '2' },
        .icon = bookmarkSet2Icon,
        .statusTip = "Goes to bookmark 2",
        .whatsThis = "<b>Go&nbsp;To&nbsp;Bookmark&nbsp;2</b><p>Goes to bookmark 2." });
    bookmarkGoTo3 = command({ .name = "BookmarkGoTo3",
        .menuText = "Go To Bookmark &3",
        .keys = { CTRL | 'Q', '3' },
        .icon = bookmarkSet3Icon,
        .statusTip = "Goes to bookmark 3",
        .whatsThis = "<b>Go&nbsp;To&nbsp;Bookmark&nbsp;3</b><p>Goes to bookmark 3." });
    bookmarkGoTo4 = command({ .name = "BookmarkGoTo4",
        .menuText = "Go To Bookmark &4",
        .keys = { CTRL | 'Q', '4' },
        .icon = bookmarkSet4Icon,
        .statusTip = "Goes to bookmark 4",
        .whatsThis = "<b>Go&nbsp;To&nbsp;Bookmark&nbsp;4</b><p>Goes to bookmark 4." });
    bookmarkGoTo5 = command({ .name = "BookmarkGoTo5",
        .menuText = "Go To Bookmark &5",
        .keys = { CTRL | 'Q', '5' },
        .icon = bookmarkSet5Icon,
        .statusTip = "Goes to bookmark 5",
        .whatsThis = "<b>Go&nbsp;To&nbsp;Bookmark&nbsp;5</b><p>Goes to bookmark 5." });
    bookmarkGoTo6 = command({ .name = "BookmarkGoTo6",
        .menuText = "Go To Bookmark &6",
        .keys = { CTRL | 'Q', '6' },
        .icon = bookmarkSet6Icon,
        .statusTip = "Goes to bookmark 6",
        .whatsThis = "<b>Go&nbsp;To&nbsp;Bookmark&nbsp;6</b><p>Goes to bookmark 6." });
    bookmarkGoTo7 = command({ .name = "BookmarkGoTo7",
        .menuText = "Go To Bookmark &7",
        .keys = { CTRL | 'Q', '7' },
        .icon = bookmarkSet7Icon,
        .statusTip = "Goes to bookmark 7",
        .whatsThis = "<b>Go&nbsp;To&nbsp;Bookmark&nbsp;7</b><p>Goes to bookmark 7." });
    bookmarkGoTo8 = command({ .name = "BookmarkGoTo8",
        .menuText = "Go To Bookmark &8",
        .keys = { CTRL | 'Q', '8' },
        .icon = bookmarkSet8Icon,
        .statusTip = "Goes to bookmark 8",
        .whatsThis = "<b>Go&nbsp;To&nbsp;Bookmark&nbsp;8</b><p>Goes to bookmark 8." });
    bookmarkGoTo9 = command({ .name = "BookmarkGoTo9",
        .menuText = "Go To Bookmark &9",
        .keys = { CTRL | 'Q', '9' },
        .icon = bookmarkSet9Icon,
        .statusTip = "Goes to bookmark 9",
        .whatsThis = "<b>Go&nbsp;To&nbsp;Bookmark&nbsp;9</b><p>Goes to bookmark 9." });
    // The alternate is a dedicated browser key without modifiers, as found on multimedia
    // keyboards. Ctrl+Alt with the arrows is used because Alt with the arrows already moves
    // through the source navigation history.
    webBrowserForward = command({ .name = "WebBrowserForward",
        .menuText = "&Forward",
        .keys = { CTRL | ALT | Key_Right },
        .alternateKey = { Key_Forward },
        .icon = webBrowserForwardIcon });
    webBrowserBack = command({ .name = "WebBrowserBack",
        .menuText = "&Back",
        .keys = { CTRL | ALT | Key_Left },
        .alternateKey = { Key_Back },
        .icon = webBrowserBackIcon });
    webBrowserHome = command({ .name = "WebBrowserHome",
        .menuText = "H&ome",
        .keys = { CTRL | ALT | Key_Home },
        .alternateKey = { Key_HomePage },
        .icon = webBrowserHomeIcon });
    // Reducing the menu text would give "Open in External Browser"; the explicit text is shorter.
    // The row has no tips, keys or icon, so it gets an empty icon.
    webBrowserOpenExternal = command({ .name = "WebBrowserOpenExternal",
        .menuText = "Open in E&xternal Browser",
        .text = "External Browser" });
    webBrowserIncreaseTextSize = command({ .name = "WebBrowserIncreaseTextSize",
        .menuText = "Increase Text Size",
        .icon = webBrowserIncreaseTextSizeIcon,
        .statusTip = "Increases the size of the text in the browser",
        .whatsThis
        = "<b>Increase&nbsp;Text&nbsp;Size</b><p>Increases the size of the text in the browser." });
    webBrowserDecreaseTextSize = command({ .name = "WebBrowserDecreaseTextSize",
        .menuText = "Decrease Text Size",
        .icon = webBrowserDecreaseTextSizeIcon,
        .statusTip = "Decreases the size of the text in the browser",
        .whatsThis
        = "<b>Decrease&nbsp;Text&nbsp;Size</b><p>Decreases the size of the text in the browser." });
    // Opens an exclusive group that the next five member() calls join. The pointer is also kept in
    // a field, so code that needs the group as a whole can get at it.
    webBrowserTextSizeGroup = beginGroup();
    // member() sets toggle itself, so these rows do not have to. The action is parented to the
    // group rather than to the window.
    webBrowserLargestTextSize = member({ .name = "WebBrowserLargestTextSize",
        .menuText = "Lar&gest",
        .statusTip = "Selects the largest font size" });
    webBrowserLargerTextSize = member({ .name = "WebBrowserLargerTextSize",
        .menuText = "&Larger",
        .statusTip = "Selects the large font size" });
    webBrowserMediumTextSize = member({ .name = "WebBrowserMediumTextSize",
        .menuText = "&Medium",
        .statusTip = "Selects the medium font size" });
    webBrowserSmallerTextSize = member({ .name = "WebBrowserSmallerTextSize",
        .menuText = "&Smaller",
        .statusTip = "Selects the small font size" });
    webBrowserSmallestTextSize = member({ .name = "WebBrowserSmallestTextSize",
        .menuText = "Smalles&t",
        .statusTip = "Selects the smallest font size" });
    // The four Registers rows have the same tips, so the number in the text and the object name
    // are what identify the window. The plain text is "Registers 1".
    showRegister1Window = command({ .name = "ShowRegister1Window",
        .menuText = "Registers &1",
        .keys = { CTRL | 'T', 'R', '1' },
        .icon = showRegister1WindowIcon,
        .statusTip = "Activates the Registers window",
        .whatsThis
        = "<b>Registers&nbsp;(View&nbsp;Menu)</b><p>Activates and shows the Registers window." });
    showRegister2Window = command({ .name = "ShowRegister2Window",
        .menuText = "Registers &2",
        .keys = { CTRL | 'T', 'R', '2' },
        .icon = showRegister2WindowIcon,
        .statusTip = "Activates the Registers window",
        .whatsThis
        = "<b>Registers&nbsp;(View&nbsp;Menu)</b><p>Activates and shows the Registers window." });
    showRegister3Window = command({ .name = "ShowRegister3Window",
        .menuText = "Registers &3",
        .keys = { CTRL | 'T', 'R', '3' },
        .icon = showRegister3WindowIcon,
        .statusTip = "Activates the Registers window",
        .whatsThis
        = "<b>Registers&nbsp;(View&nbsp;Menu)</b><p>Activates and shows the Registers window." });
    showRegister4Window = command({ .name = "ShowRegister4Window",
        .menuText = "Registers &4",
        .keys = { CTRL | 'T', 'R', '4' },
        .icon = showRegister4WindowIcon,
        .statusTip = "Activates the Registers window",
        .whatsThis
        = "<b>Registers&nbsp;(View&nbsp;Menu)</b><p>Activates and shows the Registers window." });
    showThreadsWindow = command(
        { .name = "ShowThreadsWindow", .menuText = "T&hreads", .icon = showThreadsWindowIcon });
    // Ctrl+T, W, 1 opens a window, whereas Ctrl+T, Ctrl+W adds an item to the watch window. The
    // modifier on the second step is the difference.
    showWatch1Window = command({ .name = "ShowWatch1Window",
        .menuText = "Watch &1",
        .keys = { CTRL | 'T', 'W', '1' },
        .icon = showWatch1WindowIcon });
    showWatch2Window = command({ .name = "ShowWatch2Window",
        .menuText = "Watch &2",
        .keys = { CTRL | 'T', 'W', '2' },
        .icon = showWatch2WindowIcon });
    showWatch3Window = command({ .name = "ShowWatch3Window",
        .menuText = "Watch &3",
        .keys = { CTRL | 'T', 'W', '3' },
        .icon = showWatch3WindowIcon });
    showWatch4Window = command({ .name = "ShowWatch4Window",
        .menuText = "Watch &4",
        .keys = { CTRL | 'T', 'W', '4' },
        .icon = showWatch4WindowIcon });

    // Build and run, locations, project arrangement and the tool windows.
    buildCancelBuild = command({ .name = "BuildCancelBuild",
        .menuText = "Cance&l Build",
        .keys = { SHIFT | Key_Pause },
        .icon = buildCancelBuildIcon,
        .statusTip = "Stops the build",
        .whatsThis = "<b>Cancel&nbsp;Build&nbsp;(Project&nbsp;Menu)</b><p>Stops the build." });
    // The text repeats the reduced menu text apart from one capital: reduction gives "Build and
    // Debug" and the row asks for "Build And Debug".
    buildAndDebug = command({ .name = "BuildAndDebug",
        .menuText = "Build and &Debug",
        .text = "Build And Debug",
        .keys = { CTRL | 'T', Key_F5 },
        .icon = buildAndDebugIcon,
        .statusTip = "Builds, downloads, and starts the active project under the debugger",
        .whatsThis = "<b>Build&nbsp;And&nbsp;Debug&nbsp;(Build&nbsp;Menu)</b><p>Builds, downloads, "
                     "and starts the active project under the debugger." });
    // Differs from Build And Debug in one modifier: the second step is Ctrl+F5 and not F5. That
    // matches the single-step keys, where Ctrl+F5 starts without the debugger.
    buildAndRun = command({ .name = "BuildAndRun",
        .menuText = "Bu&ild and Run",
        .text = "Build And Run",
        .keys = { CTRL | 'T', CTRL | Key_F5 },
        .icon = buildAndRunIcon,
        .statusTip = "Builds, downloads, and runs the active projectit",
        .whatsThis = "<b>Build&nbsp;And&nbsp;Run&nbsp;(Build&nbsp;Menu)</b><p>Builds, downloads, "
                     "and runs the active project without the debugger." });
    // F4 and Shift+F4 walk forwards and backwards through errors or tags. Ctrl+F4 closes a file,
    // so the modifier separates moving from closing.
    editLocateNext = command({ .name = "EditLocateNext",
        .menuText = "Ne&xt Location",
        .keys = { Key_F4 },
        .icon = editLocateNextIcon,
        .statusTip = "Moves to the line containing the next error or tag",
        .whatsThis = "<b>Next&nbsp;Location&nbsp;(Standard&nbsp;Toolbar)</b><p>Moves to the line "
                     "containing the next error or tag." });
    editLocatePrev = command({ .name = "EditLocatePrev",
        .menuText = "Pre&vious Location",
        .keys = { SHIFT | Key_F4 },
        .icon = editLocatePrevIcon,
        .statusTip = "Moves to the line containing the previous error or tag",
        .whatsThis = "<b>Previous&nbsp;Location&nbsp;(Standard&nbsp;Toolbar)</b><p>Moves to the "
                     "line containing the previous error or tag." });
    // The second step has Ctrl. Without it, Ctrl+K, V would be the beginning of the Paste As
    // chords, and this command would get in their way.
    toolDisassemble = command({ .name = "ToolDisassemble",
        .menuText = "Di&sassemble%1",
        .keys = { CTRL | 'K', CTRL | 'V' },
        .icon = toolDisassembleIcon,
        .statusTip = "Disassembles the selected object file or application",
        .whatsThis
        = "<b>Disassemble</b><p>Disassembles the selected object file or application." });
    projectNewFolder = command({ .name = "ProjectNewFolder",
        .menuText = "New &Folder...",
        .icon = projectNewFolderIcon,
        .statusTip = "Inserts a new folder into the project",
        .whatsThis = "<b>New&nbsp;Folder</b><p>Inserts a new folder into the project." });
    // The four move commands rearrange items in the project and have no shortcuts or tips;
    // describe() leaves both tips alone for them.
    projectMoveTop = command(
        { .name = "ProjectMoveTop", .menuText = "Move to &Top", .icon = projectMoveTopIcon });
    projectMoveBottom = command({ .name = "ProjectMoveBottom",
        .menuText = "Move to &Bottom",
        .icon = projectMoveBottomIcon });
    projectMoveUp
        = command({ .name = "ProjectMoveUp", .menuText = "Move &Up", .icon = projectMoveUpIcon });
    projectMoveDown = command(
        { .name = "ProjectMoveDown", .menuText = "Move Do&wn", .icon = projectMoveDownIcon });
    // The tips warn that the target loses what it already holds, yet F8 starts the command with a
    // single key press. Keep that in mind when reassigning keys nearby.
    projectLoadAndInstall = command({ .name = "ProjectLoadAndInstall",
        .menuText = "Reload and Install Solution",
        .keys = { Key_F8 },
        .icon = projectLoadAndInstallIcon,
        .statusTip = "Reloads and installs the solution onto the currently selected target",
        .whatsThis
        = "<b>Reload&nbsp;and&nbsp;Install&nbsp;Solution&nbsp;(Project&nbsp;Menu)</b><p>Reloads "
          "and installs the solution onto the currently selected target. Packages and applications "
          "already on the card are removed before the solution is loaded." });
    // Alone, "&Dependencies..." would reduce to "Dependencies". The explicit text adds the word
    // Project, as the build order row below also does.
    projectDependencies = command({ .name = "ProjectDependencies",
        .menuText = "&Dependencies...",
        .text = "Project Dependencies",
        .icon = projectDependenciesIcon,
        .statusTip = "Edits the project dependencies",
        .whatsThis = "<b>Project&nbsp;Dependencies&nbsp;(Project&nbsp;Menu)</b><p>Edits the "
                     "project dependencies in the project dependencies dialog." });
    projectBuildOrder = command({ .name = "ProjectBuildOrder",
        .menuText = "Build &Order...",
        .text = "Project Build Order",
        .icon = projectBuildOrderIcon,
        .statusTip = "Displays the project build order",
        .whatsThis = "<b>Project&nbsp;Build&nbsp;Order&nbsp;(Project&nbsp;Menu)</b><p>Displays the "
                     "project build order in the project dependencies dialog." });
    projectConfigurations = command({ .name = "ProjectConfigurations",
        .menuText = "Build &Configurations...",
        .icon = projectConfigurationsIcon,
        .statusTip = "Edits the project configurations",
        .whatsThis = "<b>Build&nbsp;Configurations&nbsp;(Project&nbsp;Menu)</b><p>Edits the "
                     "project configurations in the configurations dialog." });
    projectSetActiveProject = command({ .name = "ProjectSetActiveProject",
        .menuText = "Set as &Active Project",
        .text = "Set Active Project",
        .noIconForm = true,
        .statusTip = "Sets the selected project as the active project",
        .whatsThis = "<b>Set&nbsp;Active&nbsp;Project</b><p>Sets the selected project as the "
                     "active project." });
    viewProjectMacros = command({ .name = "ViewProjectMacros",
        .menuText = "&Macros...",
        .noIconForm = true,
        .statusTip = "Edit the project macros",
        .whatsThis = "<b>Macros</b><p>Edit the project macros in the project macros dialog." });
    // "Con&figurations..." would reduce to the same word whichever configurations are meant, so
    // the text says Batch Build. The icon is shared with projectConfigurations.
    viewBatchBuildConfigurations = command({ .name = "ViewBatchBuildConfigurations",
        .menuText = "Con&figurations...",
        .text = "Batch Build Configurations",
        .icon = projectConfigurationsIcon,
        .statusTip = "Edit the batch build configurations",
        .whatsThis
        = "<b>Batch&nbsp;Build&nbsp;Configurations</b><p>Edit the batch build configurations." });
    showProjectExplorer = command({ .name = "ShowProjectExplorer",
        .menuText = "&Project Explorer",
        .keys = { CTRL | ALT | 'P' },
        .icon = showProjectExplorerIcon,
        .statusTip = "Activates the Project Explorer window",
        .whatsThis = "<b>Project&nbsp;Explorer&nbsp;(View&nbsp;Menu)</b><p>Activates the Project "
                     "Explorer window." });
    showDiskExplorer = command({ .name = "ShowDiskExplorer",
        .menuText = "Disk E&xplorer",
        .keys = { CTRL | ALT | 'X' },
        .icon = showDiskExplorerIcon,
        .statusTip = "Activates the Disk Explorer window",
        .whatsThis = "<b>Disk&nbsp;Explorer&nbsp;(View&nbsp;Menu)</b><p>Activates the Disk "
                     "Explorer window." });
    showOutputWindow = command({ .name = "ShowOutputWindow",
        .menuText = "&Output",
        .keys = { CTRL | ALT | 'O' },
        .icon = showOutputWindowIcon,
        .statusTip = "Activates the Output window",
        .whatsThis = "<b>Output&nbsp;(View&nbsp;Menu)</b><p>Activates the Output window." });
    showClipboardRingWindow = command({ .name = "ShowClipboardRingWindow",
        .menuText = "Clipboard &Ring",
        .keys = { CTRL | ALT | 'C' },
        .icon = showClipboardRingWindowIcon,
        .statusTip = "Activates the Clipboard Ring window",
        .whatsThis = "<b>Clipboard&nbsp;Ring&nbsp;(View&nbsp;Menu)</b><p>Activates the Clipboard "
                     "Ring window." });
    // There is no main shortcut, just an alternate: the Refresh key. make() tests the alternate by
    // itself, so the row still uses the two-sequence constructor, with the first sequence empty.
    viewRefresh = command({ .name = "ViewRefresh",
        .menuText = "&Refresh",
        .alternateKey = { Key_Refresh },
        .icon = viewRefreshIcon,
        .statusTip = "Refreshes the display",
        .whatsThis = "<b>Refresh&nbsp;(View&nbsp;Menu)</b><p>Refreshes the display." });
    showPropertiesWindow = command({ .name = "ShowPropertiesWindow",
        .menuText = "Properties &Window",
        .keys = { CTRL | ALT | 'W' },
        .icon = showPropertiesWindowIcon,
        .statusTip = "Activates the Properties window",
        .whatsThis = "<b>Properties&nbsp;Window&nbsp;(View&nbsp;Menu)</b><p>Activates the "
                     "Properties window." });
    // Shares its icon with the Properties window, while viewProperties below uses the icon of the
    // editor properties dialog. The three are separate commands with similar names.
    showPropertyPages = command({ .name = "ShowPropertyPages",
        .menuText = "Propert&y Pages",
        .icon = showPropertiesWindowIcon });
    viewProperties = command({ .name = "ViewProperties",
        .menuText = "&Properties...",
        .keys = { ALT | Key_Return },
        .icon = editPropertiesIcon });
    showBreakpointsWindow = command({ .name = "ShowBreakpointsWindow",
        .menuText = "&Breakpoints",
        .keys = { CTRL | ALT | 'B' },
        .icon = showBreakpointsWindowIcon,
        .statusTip = "Displays the Breakpoints window",
        .whatsThis = "<b>Breakpoints&nbsp;(Debug&nbsp;Windows&nbsp;Menu)</b><p>Displays the "
                     "Breakpoints window." });
    showBookmarksWindow = command({ .name = "ShowBookmarksWindow",
        .menuText = "Boo&kmarks",
        .keys = { CTRL | ALT | 'K' },
        .icon = showBookmarksWindowIcon,
        .statusTip = "Displays the Bookmarks window",
        .whatsThis = "<b>Bookmarks&nbsp;(View&nbsp;Menu)</b><p>Displays the Bookmarks window." });
    showSourceNavigator = command({ .name = "ShowSourceNavigator",
        .menuText = "Source &Navigator",
        .keys = { CTRL | ALT | 'N' },
        .icon = showSourceNavigatorIcon,
        .statusTip = "Displays the source navigator",
        .whatsThis
        = "<b>Source&nbsp;Navigator&nbsp;(View&nbsp;Menu)</b><p>Displays the source navigator." });
    viewExceptions = command({ .name = "ViewExceptions",
        .menuText = "&Exceptions...",
        .keys = { CTRL | SHIFT | 'E' },
        .icon = viewExceptionsIcon,
        .statusTip = "Displays the Exceptions dialog",
        .whatsThis = "<b>Exceptions&nbsp;(Debug&nbsp;Menu)</b><p>Displays the Exceptions dialog, "
                     "in which you set how the debugger behaves when an exception occurs." });
    // Checkable, because the same command both enters and leaves full screen. Alt+Shift+Return
    // adds Shift to Alt+Return, which opens the properties.
    viewFullScreen = command({ .name = "ViewFullScreen",
        .menuText = "F&ull Screen",
        .keys = { ALT | SHIFT | Key_Return },
        .icon = viewFullScreenIcon,
        .statusTip = "Displays the IDE using the whole screen",
        .whatsThis = "<b>Full&nbsp;Screen&nbsp;(View&nbsp;Menu)</b><p>Displays the IDE using the "
                     "whole screen. Choosing it again restores the window.",
        .toggle = true });
    // The returned pointer is not stored, because member() reads the group from the field that
    // beginGroup() fills. The group is a child of the window and lives on with it. Without this
    // call the three workspace modes would join the text size group and uncheck one of its sizes.
    beginGroup();
    viewTabbedWorkspace
        = member({ .name = "ViewTabbedWorkspace", .menuText = "Ta&bbed Document Workspace" });
    viewSingleWorkspace
        = member({ .name = "ViewSingleWorkspace", .menuText = "&Single Document Workspace" });
    viewMDIWorkspace
        = member({ .name = "ViewMDIWorkspace", .menuText = "&Multiple Document Workspace" });
    // The product name is known at run time only, and a Row holds plain character pointers. So the
    // three actions are made without tips, and the texts that contain the name are put together as
    // QString and set afterwards.
    const QString product = QString::fromUtf8(productName());
    viewTabbedWorkspace->setStatusTip(QStringLiteral("Configures ") + product
        + QStringLiteral(" to use a tabbed document interface workspace"));
    // Sets by hand what describe() would do for a row with a literal text. The heading uses
    // non-breaking spaces like the other rows, so that the title is not split across lines.
    viewTabbedWorkspace->setWhatsThis(
        QStringLiteral(
            "<b>Tabbed&nbsp;Document&nbsp;Workspace&nbsp;(Window&nbsp;Menu)</b><p>Configures ")
        + product + QStringLiteral(" to use a Tabbed Document Interface (TDI) workspace."));
    viewSingleWorkspace->setStatusTip(QStringLiteral("Configures ") + product
        + QStringLiteral(" to use a single document interface workspace"));
    viewSingleWorkspace->setWhatsThis(
        QStringLiteral(
            "<b>Single&nbsp;Document&nbsp;Workspace&nbsp;(Window&nbsp;Menu)</b><p>Configures ")
        + product + QStringLiteral(" to use a Single Document Interface (SDI) workspace."));
    // The status tip is plain text in the status bar, while the What's This text is rich text and
    // spells out the abbreviation. Both need a change if the name of the mode changes.
    viewMDIWorkspace->setStatusTip(
        QStringLiteral("Configures ") + product + QStringLiteral(" to use an MDI workspace"));
    viewMDIWorkspace->setWhatsThis(
        QStringLiteral(
            "<b>Multiple&nbsp;Document&nbsp;Workspace&nbsp;(Window&nbsp;Menu)</b><p>Configures ")
        + product + QStringLiteral(" to use a Multiple Document Interface (MDI) workspace."));
    showWebBrowser = command({ .name = "ShowWebBrowser",
        .menuText = "&Show Browser",
        .keys = { CTRL | ALT | 'H' },
        .icon = showWebBrowserIcon,
        .statusTip = "Activates the Browser window",
        .whatsThis = "<b>Show&nbsp;Browser&nbsp;(HTML&nbsp;Browser&nbsp;Menu)</b><p>Activates the "
                     "Browser window." });
    showTerminalEmulatorWindow = command({ .name = "ShowTerminalEmulatorWindow",
        .menuText = "Ter&minal Emulator",
        .keys = { CTRL | ALT | 'M' },
        .icon = showTerminalEmulatorWindowIcon,
        .statusTip = "Activates the Terminal Emulator window",
        .whatsThis = "<b>Terminal&nbsp;Emulator&nbsp;(View&nbsp;Menu)</b><p>Activates the Terminal "
                     "Emulator window." });
    // Both Ctrl+Alt+V and the bare Favorites key open the window. The same key with Ctrl adds an
    // item to it, as set in addToFavorites.
    showFavoritesWindow = command({ .name = "ShowFavoritesWindow",
        .menuText = "Fa&vorites",
        .keys = { CTRL | ALT | 'V' },
        .alternateKey = { Key_Favorites },
        .icon = showFavoritesWindowIcon,
        .statusTip = "Activates the Favorites window",
        .whatsThis = "<b>Favorites&nbsp;(View&nbsp;Menu)</b><p>Activates the Favorites window." });
    showTargetsWindow = command({ .name = "ShowTargetsWindow",
        .menuText = "&Targets",
        .keys = { CTRL | ALT | 'T' },
        .icon = showTargetsWindowIcon,
        .statusTip = "Activates the Targets window",
        .whatsThis = "<b>Targets&nbsp;(View&nbsp;Menu)</b><p>Activates the Targets window." });
    // Checkable, unlike the neighbouring window commands, and it borrows the icon of the Targets
    // window. It has no tips and no shortcut.
    showBoardSimulatorWindow = command({ .name = "ShowBoardSimulatorWindow",
        .menuText = "Board Si&mulator",
        .icon = showTargetsWindowIcon,
        .toggle = true });
    showExecutionCountsWindow = command({ .name = "ShowExecutionCountsWindow",
        .menuText = "E&xecution Counts",
        .icon = showExecutionCountsWindowIcon,
        .statusTip = "Activates the Execution Counts window",
        .whatsThis = "<b>Execution&nbsp;Counts&nbsp;(Debug&nbsp;Windows&nbsp;Menu)</b><p>Activates "
                     "the Execution Counts window." });
    // The menu says "Execution Trace" but the plain text and the tips say "Instruction Trace".
    // Both mean this one window, so search for both when changing the wording.
    showExecutionTraceWindow = command({ .name = "ShowExecutionTraceWindow",
        .menuText = "Execution &Trace",
        .text = "Instruction Trace",
        .icon = showExecutionTraceWindowIcon,
        .statusTip = "Activates the Instruction Trace window",
        .whatsThis = "<b>Instruction&nbsp;Trace&nbsp;(Debug&nbsp;Windows&nbsp;Menu)</"
                     "b><p>Activates the Instruction Trace window." });
    showSymbolsWindow = command({ .name = "ShowSymbolsWindow",
        .menuText = "S&ymbol Browser",
        .keys = { CTRL | ALT | 'Y' },
        .icon = showSymbolsWindowIcon,
        .statusTip = "Activates the Symbol Browser window",
        .whatsThis = "<b>Symbol&nbsp;Browser&nbsp;(View&nbsp;Menu)</b><p>Activates the Symbol "
                     "Browser window." });

    // Bookmarks, windows and docking, navigation, the status bar and help.
    bookmarkToggle = command({ .name = "BookmarkToggle",
        .menuText = "&Toggle Bookmark",
        .keys = { CTRL | Key_F2 },
        .icon = bookmarkToggleIcon,
        .statusTip = "Toggles a bookmark for the current line on and off",
        .whatsThis
        = "<b>Toggle&nbsp;Bookmark</b><p>Toggles a bookmark for the current line on and off." });
    // F2 family: Alt+F2 and Alt+Shift+F2 move through bookmarks in general, and F2 and Shift+F2
    // stay within the document. Ctrl+F2 toggles the bookmark on the current line.
    bookmarkNext = command({ .name = "BookmarkNext",
        .menuText = "&Next Bookmark",
        .keys = { ALT | Key_F2 },
        .icon = bookmarkNextIcon,
        .statusTip = "Moves to the line containing the next bookmark",
        .whatsThis
        = "<b>Next&nbsp;Bookmark</b><p>Moves to the line containing the next bookmark." });
    bookmarkPrev = command({ .name = "BookmarkPrev",
        .menuText = "&Previous Bookmark",
        .keys = { ALT | SHIFT | Key_F2 },
        .icon = bookmarkPrevIcon,
        .statusTip = "Moves to the line containing the previous bookmark",
        .whatsThis
        = "<b>Previous&nbsp;Bookmark</b><p>Moves to the line containing the previous bookmark." });
    // A Ctrl+Q prefix turns "next" into "first" and "previous" into "last". The second step is the
    // same key as in the simple command: Alt+F2 is next, so Ctrl+Q, Alt+F2 is first.
    bookmarkFirst = command({ .name = "BookmarkFirst",
        .menuText = "&First Bookmark",
        .keys = { CTRL | 'Q', ALT | Key_F2 },
        .noIconForm = true,
        .statusTip = "Moves to the line containing the first bookmark",
        .whatsThis
        = "<b>First&nbsp;Bookmark</b><p>Moves to the line containing the first bookmark." });
    bookmarkLast = command({ .name = "BookmarkLast",
        .menuText = "&Last Bookmark",
        .keys = { CTRL | 'Q', ALT | SHIFT | Key_F2 },
        .noIconForm = true,
        .statusTip = "Moves to the line containing the last bookmark",
        .whatsThis
        = "<b>Last&nbsp;Bookmark</b><p>Moves to the line containing the last bookmark." });
    // Ctrl+K in front of the F2 keys clears instead of moving. With Alt on the second step it
    // covers all documents, and without Alt, as in bookmarkClearAllInDocument, just the current
    // one.
    bookmarkClearAll = command({ .name = "BookmarkClearAll",
        .menuText = "&Clear All Bookmarks",
        .keys = { CTRL | 'K', ALT | Key_F2 },
        .icon = bookmarkClearAllIcon,
        .statusTip = "Clears all bookmarks in all documents",
        .whatsThis
        = "<b>Clear&nbsp;All&nbsp;Bookmarks</b><p>Clears all bookmarks in all documents." });
    bookmarkNextInDocument = command({ .name = "BookmarkNextInDocument",
        .menuText = "&Next Bookmark In Document",
        .keys = { Key_F2 },
        .icon = bookmarkNextIcon,
        .statusTip = "Moves to the line containing the next bookmark in the document",
        .whatsThis = "<b>Next&nbsp;Bookmark&nbsp;In&nbsp;Document</b><p>Moves to the line "
                     "containing the next bookmark in the document." });
    bookmarkPrevInDocument = command({ .name = "BookmarkPrevInDocument",
        .menuText = "&Previous Bookmark In Document",
        .keys = { SHIFT | Key_F2 },
        .icon = bookmarkPrevIcon,
        .statusTip = "Moves to the line containing the previous bookmark in the document",
        .whatsThis = "<b>Previous&nbsp;Bookmark&nbsp;In&nbsp;Document</b><p>Moves to the line "
                     "containing the previous bookmark in the document." });
    bookmarkFirstInDocument = command({ .name = "BookmarkFirstInDocument",
        .menuText = "&First Bookmark In Document",
        .keys = { CTRL | 'Q', Key_F2 },
        .noIconForm = true,
        .statusTip = "Moves to the line containing the first bookmark in the document",
        .whatsThis = "<b>First&nbsp;Bookmark&nbsp;In&nbsp;Document</b><p>Moves to the line "
                     "containing the first bookmark in the document." });
    bookmarkLastInDocument = command({ .name = "BookmarkLastInDocument",
        .menuText = "&Last Bookmark In Document",
        .keys = { CTRL | 'Q', SHIFT | Key_F2 },
        .noIconForm = true,
        .statusTip = "Moves to the line containing the last bookmark in the document",
        .whatsThis = "<b>Last&nbsp;Bookmark&nbsp;In&nbsp;Document</b><p>Moves to the line "
                     "containing the last bookmark in the document." });
    bookmarkClearAllInDocument = command({ .name = "BookmarkClearAllInDocument",
        .menuText = "&Clear All Bookmarks In Document",
        .keys = { CTRL | 'K', Key_F2 },
        .icon = bookmarkClearAllIcon,
        .statusTip = "Clears all bookmarks in the document",
        .whatsThis = "<b>Clear&nbsp;All&nbsp;Bookmarks&nbsp;In&nbsp;Document</b><p>Clears all "
                     "bookmarks in the document." });
    // Clears one bookmark, the one on the current line. Zero is the digit left over by the
    // numbered bookmarks, which use 1 to 9 after the same prefix.
    bookmarkClear = command({ .name = "BookmarkClear",
        .menuText = "Clear Bookmark",
        .keys = { CTRL | 'K', '0' },
        .noIconForm = true,
        .statusTip = "Clears the bookmark on the current line",
        .whatsThis = "<b>Clear&nbsp;Bookmark</b><p>Clears the bookmark on the current line." });
    // Ctrl+Tab is a different sequence from the bare Tab of editIndent, so the default shortcut
    // context is kept here. The text is explicit because "Ne&xt" would reduce to "Next", which
    // does not say next what.
    windowNext = command({ .name = "WindowNext",
        .menuText = "Ne&xt",
        .text = "Activate Next Window",
        .keys = { CTRL | Key_Tab },
        .icon = windowNextIcon,
        .statusTip = "Activates the next window" });
    windowPrev = command({ .name = "WindowPrev",
        .menuText = "Pre&vious",
        .text = "Activate Previous Window",
        .keys = { CTRL | SHIFT | Key_Tab },
        .icon = windowPrevIcon });
    windowTileHorizontally = command({ .name = "WindowTileHorizontally",
        .menuText = "Tile Hor&izontally",
        .icon = windowTileHorizontallyIcon,
        .statusTip = "Arranges the windows as horizontal, non-overlapping tiles",
        .whatsThis = "<b>Tile&nbsp;Horizontally</b><p>Arranges the windows as horizontal, "
                     "non-overlapping tiles." });
    windowTileVertically = command({ .name = "WindowTileVertically",
        .menuText = "&Tile Vertically",
        .icon = windowTileVerticallyIcon,
        .statusTip = "Arranges the windows as vertical, non-overlapping tiles",
        .whatsThis = "<b>Tile&nbsp;Vertically</b><p>Arranges the windows as vertical, "
                     "non-overlapping tiles." });
    windowCascade = command({ .name = "WindowCascade",
        .menuText = "&Cascade",
        .icon = windowCascadeIcon,
        .statusTip = "Arranges the windows as overlapping tiles",
        .whatsThis = "<b>Cascade</b><p>Arranges the windows as overlapping tiles." });
    // Moves between tab groups, while Ctrl+Tab moves between windows. Ctrl+F6 is taken too: it
    // makes a new horizontal tab group.
    windowNextTabGroup = command({ .name = "WindowNextTabGroup",
        .menuText = "Next Tab Group",
        .text = "Activate Next Tab Group",
        .keys = { Key_F6 },
        .noIconForm = true });
    windowPrevTabGroup = command({ .name = "WindowPrevTabGroup",
        .menuText = "Previous Tab Group",
        .text = "Activate Previous Tab Group",
        .keys = { SHIFT | Key_F6 },
        .noIconForm = true });
    windowClose = command({ .name = "WindowClose",
        .menuText = "Cl&ose",
        .text = "Close Window",
        .icon = windowCloseIcon });
    windowCloseAll = command({ .name = "WindowCloseAll",
        .menuText = "Close Al&l",
        .text = "Close All Windows",
        .keys = { CTRL | SHIFT | Key_F4 },
        .icon = windowCloseAllIcon });
    // Ctrl+K, Ctrl+F4 closes the unedited documents, and Ctrl+K, F4 in the next row closes
    // everything but the active window. One modifier on the second step separates them, so take
    // care when changing either.
    windowCloseAllUnedited = command({ .name = "WindowCloseAllUnedited",
        .menuText = "Close All &Unedited Documents",
        .keys = { CTRL | 'K', CTRL | Key_F4 },
        .noIconForm = true });
    windowCloseOtherWindows = command({ .name = "WindowCloseOtherWindows",
        .menuText = "Close All But This",
        .keys = { CTRL | 'K', Key_F4 },
        .noIconForm = true,
        .statusTip = "Close all but the active editor window" });
    windowWindows = command({ .name = "WindowWindows",
        .menuText = "&Windows...",
        .keys = { CTRL | ALT | 'R' },
        .icon = windowWindowsIcon });
    windowNewHorizontalTabGroup = command({ .name = "WindowNewHorizontalTabGroup",
        .menuText = "New Hori&zontal Tab Group",
        .keys = { CTRL | Key_F6 },
        .icon = windowNewHorizontalTabGroupIcon });
    // In the docking rows the menu text gives just the place, such as "Top Left". The text field
    // adds the verb, so the plain text reads "Dock Top Left".
    windowDockTopLeft = command({ .name = "WindowDockTopLeft",
        .menuText = "Top &Left",
        .text = "Dock Top Left",
        .icon = windowDockTopLeftIcon,
        .statusTip = "Dock the window at the top left corner" });
    windowDockTopRight = command({ .name = "WindowDockTopRight",
        .menuText = "Top &Right",
        .text = "Dock Top Right",
        .icon = windowDockTopRightIcon,
        .statusTip = "Dock the window at the top right corner" });
    windowDockMiddleLeft = command({ .name = "WindowDockMiddleLeft",
        .menuText = "M&iddle Left",
        .text = "Dock Middle Left",
        .icon = windowDockMiddleLeftIcon,
        .statusTip = "Dock the window at the middle on the left" });
    windowDockMiddleRight = command({ .name = "WindowDockMiddleRight",
        .menuText = "Mi&ddle Right",
        .text = "Dock Middle Right",
        .icon = windowDockMiddleRightIcon,
        .statusTip = "Dock the window at the middle on the right" });
    windowDockBottomLeft = command({ .name = "WindowDockBottomLeft",
        .menuText = "B&ottom Left",
        .text = "Dock Bottom Left",
        .icon = windowDockBottomLeftIcon,
        .statusTip = "Dock the window at the bottom left corner" });
    windowDockBottomRight = command({ .name = "WindowDockBottomRight",
        .menuText = "Bo&ttom Right",
        .text = "Dock Bottom Right",
        .icon = windowDockBottomRightIcon,
        .statusTip = "Dock the window at the bottom right corner" });
    windowDockBottom = command({ .name = "WindowDockBottom",
        .menuText = "&Bottom",
        .text = "Dock Bottom",
        .icon = windowDockBottomIcon,
        .statusTip = "Dock the window at the bottom in the middle" });
    // The marker leaves room for a window title in the menu, and the plain text reduces to "Hide".
    windowDockHide = command({ .name = "WindowDockHide",
        .menuText = "&Hide%1",
        .noIconForm = true,
        .statusTip = "Hides the docked window",
        .whatsThis = "<b>Hide</b><p>Hides the docked window." });
    // Shift+Escape, since bare Escape is commonly used to cancel things and is not bound in this
    // table. The command steps between states but is not checkable.
    windowCollapse = command({ .name = "WindowCollapse",
        .menuText = "&Collapse",
        .keys = { SHIFT | Key_Escape },
        .noIconForm = true,
        .statusTip = "Toggles between collapsed states.",
        .whatsThis = "<b>Collapse</b><p>Toggles between collapsed states." });
    // The text removes the ampersand but keeps the dots, because textOf() does not shorten a text
    // that a row supplies.
    customiseWorkspaceLayout = command({ .name = "CustomiseWorkspaceLayout",
        .menuText = "Customi&ze Workspace Layout...",
        .text = "Customize Workspace Layout...",
        .noIconForm = true });
    sourceBrowserForward = command({ .name = "SourceBrowserForward",
        .menuText = "Navigate &Forward",
        .keys = { ALT | Key_Right },
        .icon = sourceBrowserForwardIcon });
    sourceBrowserBack = command({ .name = "SourceBrowserBack",
        .menuText = "Navigate &Back",
        .keys = { ALT | Key_Left },
        .icon = sourceBrowserBackIcon });
    // Ctrl with a comma drops a marker; Alt with a comma opens the options in toolOptions. Back
    // and Forward beside it use Alt with the arrows.
    sourceBrowserDropMarker = command({ .name = "SourceBrowserDropMarker",
        .menuText = "Drop &Navigation Marker",
        .keys = { CTRL | ',' },
        .noIconForm = true });
    helpPrevTopic = command({ .name = "HelpPrevTopic",
        .menuText = "&Previous Topic",
        .keys = { CTRL | ALT | Key_Up },
        .icon = helpPrevTopicIcon });
    helpNextTopic = command({ .name = "HelpNextTopic",
        .menuText = "&Next Topic",
        .keys = { CTRL | ALT | Key_Down },
        .icon = helpNextTopicIcon });
    helpReload = command({ .name = "HelpReload",
        .menuText = "R&eload Contents",
        .noIconForm = true,
        .statusTip = "Reindexes the help pages and updates the contents window" });
    // Works in the opposite direction to choosing a topic: it takes the page shown in the browser
    // and selects the matching entry in the contents.
    helpSyncContents = command({ .name = "HelpSyncContents",
        .menuText = "&Locate Topic",
        .icon = helpSyncContentsIcon,
        .statusTip = "Synchronises the help contents with the topic in the HTML browser.",
        .whatsThis
        = "<b>Locate&nbsp;Topic&nbsp;(Help&nbsp;Menu)</b><p>Selects the item in the Help Contents "
          "window corresponding to the topic displayed in the documentation browser." });
    // The status bar items are checkable and have no icon. The rows create the switches but do not
    // set a starting state, so whatever owns the status bar has to bring the checks into line with
    // what is shown.
    toggleTargetDeviceStatus = command({ .name = "ToggleTargetDeviceStatus",
        .menuText = "&Target Device Status",
        .noIconForm = true,
        .toggle = true });
    toggleBuildStatus = command({ .name = "ToggleBuildStatus",
        .menuText = "&Build Status",
        .noIconForm = true,
        .toggle = true });
    toggleInsertOverwriteStatus = command({ .name = "ToggleInsertOverwriteStatus",
        .menuText = "&Insert/Overwrite Status",
        .noIconForm = true,
        .toggle = true });
    toggleReadOnlyStatus = command({ .name = "ToggleReadOnlyStatus",
        .menuText = "&Read Only Status",
        .noIconForm = true,
        .toggle = true });
    toggleCaretPositionStatus = command({ .name = "ToggleCaretPositionStatus",
        .menuText = "&Caret Position",
        .noIconForm = true,
        .toggle = true });
    toggleCapsLockStatus = command({ .name = "ToggleCapsLockStatus",
        .menuText = "C&aps Lock",
        .noIconForm = true,
        .toggle = true });
    toggleNumLockStatus = command({ .name = "ToggleNumLockStatus",
        .menuText = "&Num Lock",
        .noIconForm = true,
        .toggle = true });
    toggleScrollLockStatus = command({ .name = "ToggleScrollLockStatus",
        .menuText = "&Scroll Lock",
        .noIconForm = true,
        .toggle = true });
    toggleTimeStatus = command(
        { .name = "ToggleTimeStatus", .menuText = "Ti&me", .noIconForm = true, .toggle = true });
    toggleStatusBarSizeGrip = command({ .name = "ToggleStatusBarSizeGrip",
        .menuText = "Size &Grip",
        .noIconForm = true,
        .toggle = true });
    toggleStatusBarFramePane = command({ .name = "ToggleStatusBarFramePane",
        .menuText = "Frame &Panes",
        .noIconForm = true,
        .toggle = true });
    // The status bar has three commands: this checkable one, and separate Hide and Show commands
    // that hold no state. Code that changes the visibility by one route has to keep this check
    // mark in step.
    toggleStatusBar = command({ .name = "ToggleStatusBar",
        .menuText = "Status &Bar",
        .noIconForm = true,
        .toggle = true });
    hideStatusBar
        = command({ .name = "HideStatusBar", .menuText = "Hide Status &Bar", .noIconForm = true });
    showStatusBar
        = command({ .name = "ShowStatusBar", .menuText = "S&how Status Bar", .noIconForm = true });
    // Affects the window that has the focus, while webBrowserIncreaseTextSize above works on the
    // browser. Both reduce to "Increase Text Size", so tell them apart by object name.
    editIncreaseTextSize = command({ .name = "EditIncreaseTextSize",
        .menuText = "Increase Text Size",
        .icon = editIncreaseTextSizeIcon,
        .statusTip = "Increases the size of the text in the currently focused window",
        .whatsThis = "<b>Increase&nbsp;Text&nbsp;Size</b><p>Increases the size of the text in the "
                     "currently focused window." });
    editDecreaseTextSize = command({ .name = "EditDecreaseTextSize",
        .menuText = "Decrease Text Size",
        .icon = editDecreaseTextSizeIcon,
        .statusTip = "Decreases the size of the text in the currently focused window",
        .whatsThis = "<b>Decrease&nbsp;Text&nbsp;Size</b><p>Decreases the size of the text in the "
                     "currently focused window." });
    helpKeyboardMap = command({ .name = "HelpKeyboardMap",
        .menuText = "&Keyboard Map",
        .keys = { ALT | Key_F1, 'M' },
        .icon = helpKeyboardMapIcon,
        .statusTip = "Displays all keyboard commands",
        .whatsThis
        = "<b>Keyboard&nbsp;Map&nbsp;(Help&nbsp;Menu)</b><p>Displays all keyboard commands." });
    // These two arrays are named so that their bytes stay alive while the rows below point into
    // them. A Row stores a bare pointer, and make() copies the text with fromUtf8(), so the arrays
    // are not needed after the command() calls.
    const QByteArray helpMenuText = QByteArray(productShortName()) + " &Help";
    const QByteArray aboutMenuText = QByteArray("&About ") + productShortName();
    // The menu text begins with the product's short name, so the plain text is fixed to "Help".
    // Otherwise reducedText() would include the name, and the text would change with the product.
    helpF1Help = command({ .name = "HelpF1Help",
        .menuText = helpMenuText.constData(),
        .text = "Help",
        .keys = { Key_F1 },
        .icon = helpF1HelpIcon });
    helpWhatsThis = command({ .name = "HelpWhatsThis",
        .menuText = "&What's This?",
        .keys = { SHIFT | Key_F1 },
        .icon = helpWhatsThisIcon });
    helpContents = command({ .name = "HelpContents",
        .menuText = "&Contents",
        .keys = { ALT | Key_F1, 'C' },
        .icon = helpContentsIcon });
    helpIndex = command({ .name = "HelpIndex",
        .menuText = "&Index",
        .keys = { ALT | Key_F1, 'I' },
        .icon = helpIndexIcon });
    // The bare Search key opens the help search, and Shift+Search is the alternate of
    // toolFindInFiles.
    helpSearch = command({ .name = "HelpSearch",
        .menuText = "&Search",
        .keys = { ALT | Key_F1, 'S' },
        .alternateKey = { Key_Search },
        .icon = helpSearchIcon });
    helpAbout = command({ .name = "HelpAbout",
        .menuText = aboutMenuText.constData(),
        .text = "About",
        .icon = helpAboutIcon,
        .statusTip = "Displays the program information, license, and copyright" });
    // Replaces nothing, since the row gave no What's This text. The title includes the short
    // product name, which a literal in the row could not hold, so it is set after the action
    // exists.
    helpAbout->setWhatsThis(QStringLiteral("<b>About&nbsp;") + QString::fromUtf8(productShortName())
        + QStringLiteral("&nbsp;(Help&nbsp;Menu)</b><p>Displays the program information, license, "
                         "and copyright."));
    helpTipOfTheDay = command(
        { .name = "HelpTipOfTheDay", .menuText = "&Tip of the Day", .icon = helpTipOfTheDayIcon });
    javaScriptRunScript = command({ .name = "JavaScriptRunScript",
        .menuText = "R&un JavaScript",
        .keys = { CTRL | 'K', 'J' },
        .icon = javaScriptRunScriptIcon });
    javaScriptStopScript = command({ .name = "JavaScriptStopScript",
        .menuText = "&Stop JavaScript",
        .icon = javaScriptStopScriptIcon });
    toolOptions = command({ .name = "ToolOptions",
        .menuText = "&Options...",
        .keys = { ALT | ',' },
        .noIconForm = true });
    // The same key press twice, Ctrl+Q, Ctrl+Q. The prefix Ctrl+Q is shared with going to lines,
    // bookmarks and definitions, and it is not bound by itself.
    toolCheckSyntax = command({ .name = "ToolCheckSyntax",
        .menuText = "Check S&yntax",
        .keys = { CTRL | 'Q', CTRL | 'Q' },
        .icon = toolCheckSyntaxIcon,
        .statusTip = "Checks the syntax of the current document",
        .whatsThis = "<b>Check&nbsp;Syntax&nbsp;Document</b><p>Checks the syntax of the current "
                     "document and reports errors." });

    // Compare, debug modes, debugging and the debug windows.
    newFileComparison = command({ .name = "NewFileComparison",
        .menuText = "New File &Comparison",
        .keys = { CTRL | 'T', 'F' },
        .icon = newFileComparisonIcon,
        .statusTip = "Show differences between two text files",
        .whatsThis = "<b>Compare&nbsp;Files</b><p>Show differences between two text files." });
    compareRedo = command({ .name = "CompareRedo",
        .menuText = "&Redo Comparison",
        .icon = compareRedoIcon,
        .statusTip = "Re-reads both files and compares the files again",
        .whatsThis
        = "<b>Redo&nbsp;Comparison</b><p>Re-reads both files and compares the files again." });
    compareSwapFiles = command({ .name = "CompareSwapFiles",
        .menuText = "S&wap Files",
        .icon = compareSwapFilesIcon,
        .statusTip = "Swaps the left and right files",
        .whatsThis
        = "<b>Swap&nbsp;Files</b><p>Swaps the left and right files and compares them again." });
    // Alt with Down or Up moves through the differences. Ctrl+Alt with the same arrows moves
    // through help topics, so these four bindings should be seen as one set.
    compareNextDifference = command({ .name = "CompareNextDifference",
        .menuText = "&Next Difference",
        .keys = { ALT | Key_Down },
        .icon = compareNextDifferenceIcon,
        .statusTip = "Moves to the next difference",
        .whatsThis = "<b>Next&nbsp;Difference</b><p>Moves to the next difference." });
    comparePreviousDifference = command({ .name = "ComparePreviousDifference",
        .menuText = "&Previous Difference",
        .keys = { ALT | Key_Up },
        .icon = comparePreviousDifferenceIcon,
        .statusTip = "Moves to the previous difference",
        .whatsThis = "<b>Previous&nbsp;Difference</b><p>Moves to the previous difference." });
    // This and the row below are two ways of showing a comparison but are ordinary commands and
    // not members of a group. Qt does not keep one of them checked for you.
    compareSideBySide = command({ .name = "CompareSideBySide",
        .menuText = "&Side By Side",
        .icon = compareSideBySideIcon,
        .statusTip = "Compares files side by side",
        .whatsThis = "<b>Side&nbsp;By&nbsp;Side</b><p>Compares files side by side." });
    compareAboveAndBelow = command({ .name = "CompareAboveAndBelow",
        .menuText = "&Above and Below",
        .text = "Above And Below",
        .icon = compareAboveAndBelowIcon,
        .statusTip = "Compares files one above the other",
        .whatsThis = "<b>Above&nbsp;And&nbsp;Below</b><p>Compares files one above the other." });
    toolImportImage = command({ .name = "ToolImportImage",
        .menuText = "&Import Image...",
        .icon = toolImportImageIcon,
        .statusTip = "Opens the import image file dialogue",
        .whatsThis = "<b>Import&nbsp;Image</b><p>Opens the import image file dialogue." });
    // From here member() adds to this group and no longer to the workspace modes. It is the last
    // group the constructor opens, so the group field still points to it when the constructor
    // ends.
    debugModeGroup = beginGroup();
    // The action is a child of the group, but make() also adds it to the window, so Ctrl+T, S
    // works without a menu being open. Choosing one mode unchecks the other two.
    debugSourceMode = member({ .name = "DebugSourceMode",
        .menuText = "&Source Mode",
        .keys = { CTRL | 'T', 'S' },
        .icon = debugSourceModeIcon });
    debugInterleavedMode = member({ .name = "DebugInterleavedMode",
        .menuText = "&Interleaved Mode",
        .keys = { CTRL | 'T', 'I' },
        .icon = debugInterleavedModeIcon });
    debugAssemblyMode = member({ .name = "DebugAssemblyMode",
        .menuText = "&Assembly Mode",
        .keys = { CTRL | 'T', 'A' },
        .icon = debugAssemblyModeIcon });
    // Stays outside the group: it is a plain command that switches between two of the three modes.
    // Made with member(), it would become a fourth choice in the exclusive set.
    debugToggleMode = command({ .name = "DebugToggleMode",
        .menuText = "&Toggle Debug Mode",
        .keys = { CTRL | Key_F11 },
        .noIconForm = true,
        .statusTip = "Switches the debugging mode between Source and Interleaved",
        .whatsThis = "<b>Toggle&nbsp;Debug&nbsp;Mode&nbsp;(Debug&nbsp;Menu)</b><p>Switches the "
                     "debugging mode between Source and Interleaved." });
    debugLocate = command({ .name = "DebugLocate", .menuText = "&Locate...", .noIconForm = true });
    debugLocateMemory = command({ .name = "DebugLocateMemory",
        .menuText = "Locate Memor&y",
        .keys = { CTRL | 'T', 'Y' },
        .icon = debugLocateMemoryIcon });
    debugLocateDisassembly = command(
        { .name = "DebugLocateDisassembly", .menuText = "Locate Disassembly", .noIconForm = true });
    // The commands ending in Active work on the active project and carry the shortcuts. The set
    // that follows without that ending has the same menu texts but works on the selected project.
    debugStartActive = command({ .name = "DebugStartActive",
        .menuText = "St&art Debugging",
        .keys = { ALT | Key_F5 },
        .icon = debugStartActiveIcon,
        .statusTip = "Loads the active project onto the target and runs it under the debugger",
        .whatsThis = "<b>Start&nbsp;Debugging&nbsp;(Debug&nbsp;Menu)</b><p>Loads the active "
                     "project onto the target and runs it under the debugger." });
    debugResetActive = command({ .name = "DebugResetActive",
        .menuText = "&Reset And Debug",
        .keys = { CTRL | ALT | Key_F5 },
        .icon = debugResetActiveIcon,
        .statusTip = "Resets the target without loading the active project and starts debugging",
        .whatsThis = "<b>Reset&nbsp;And&nbsp;Debug&nbsp;(Debug&nbsp;Menu)</b><p>Resets the target "
                     "without loading the active project and starts debugging." });
    // Attaches to a project already running on the target, so nothing is loaded. By its tips,
    // debugResetActive does not load either but resets the target first.
    debugAttachActive = command({ .name = "DebugAttachActive",
        .menuText = "Attach &Debugger",
        .keys = { CTRL | 'T', 'H' },
        .icon = debugAttachActiveIcon,
        .statusTip = "Attach debugger to the active project running on the target",
        .whatsThis = "<b>Attach&nbsp;Debugger&nbsp;(Debug&nbsp;Menu)</b><p>Attach debugger to the "
                     "active project running on the target." });
    debugExecuteActive = command({ .name = "DebugExecuteActive",
        .menuText = "Start Without Debugging",
        .keys = { CTRL | Key_F5 },
        .icon = debugExecuteActiveIcon,
        .statusTip = "Loads the active project onto the target and runs it without the debugger",
        .whatsThis = "<b>Start&nbsp;Without&nbsp;Debugging&nbsp;(Debug&nbsp;Menu)</b><p>Loads the "
                     "active project onto the target and runs it without the debugger." });
    debugVerifyActive = command({ .name = "DebugVerifyActive",
        .menuText = "&Verify",
        .text = "Verify Download",
        .keys = { CTRL | 'T', 'V' },
        .icon = debugVerifyActiveIcon,
        .statusTip
        = "Verifies that the active project has been downloaded correctly onto the target",
        .whatsThis = "<b>Verify&nbsp;Download&nbsp;(Debug&nbsp;Menu)</b><p>Verifies that the "
                     "active project has been downloaded correctly onto the target." });
    // No keys here: Alt+F5 belongs to debugStartActive. If both rows had it, Qt would see an
    // ambiguous shortcut and trigger neither. The same goes for the four rows that follow.
    debugStart = command({ .name = "DebugStart",
        .menuText = "St&art Debugging",
        .statusTip = "Loads the selected project onto the target and runs it under the debugger",
        .whatsThis = "<b>Start&nbsp;Debugging&nbsp;(Debug&nbsp;Menu)</b><p>Loads the selected "
                     "project onto the target and runs it under the debugger." });
    debugReset = command({ .name = "DebugReset",
        .menuText = "&Reset And Debug",
        .statusTip = "Resets the target without loading the selected project and starts debugging",
        .whatsThis = "<b>Reset&nbsp;And&nbsp;Debug&nbsp;(Debug&nbsp;Menu)</b><p>Resets the target "
                     "without loading the selected project and starts debugging." });
    debugAttach = command({ .name = "DebugAttach",
        .menuText = "Attach &Debugger",
        .statusTip = "Attach debugger to the selected project running on the target",
        .whatsThis = "<b>Attach&nbsp;Debugger&nbsp;(Debug&nbsp;Menu)</b><p>Attach debugger to the "
                     "selected project running on the target." });
    debugExecute = command({ .name = "DebugExecute",
        .menuText = "Start Without Debugging",
        .statusTip = "Loads the selected project onto the target and runs it without the debugger",
        .whatsThis = "<b>Start&nbsp;Without&nbsp;Debugging&nbsp;(Debug&nbsp;Menu)</b><p>Loads the "
                     "selected project onto the target and runs it without the debugger." });
    debugVerify = command({ .name = "DebugVerify",
        .menuText = "&Verify",
        .text = "Verify Download",
        .statusTip
        = "Verifies that the selected project has been downloaded correctly onto the target",
        .whatsThis = "<b>Verify&nbsp;Download&nbsp;(Debug&nbsp;Menu)</b><p>Verifies that the "
                     "selected project has been downloaded correctly onto the target." });
    // F5 family while debugging: F5 continues, Shift+F5 stops and Ctrl+Shift+F5 restarts. The text
    // says more than the menu, where the reduced form would be just "Go".
    debugGo = command({ .name = "DebugGo",
        .menuText = "&Go",
        .text = "Continue Execution",
        .keys = { Key_F5 },
        .icon = debugGoIcon });
    debugRestart = command({ .name = "DebugRestart",
        .menuText = "&Restart",
        .text = "Restart Debugging",
        .keys = { CTRL | SHIFT | Key_F5 },
        .icon = debugRestartIcon });
    debugBreak = command({ .name = "DebugBreak",
        .menuText = "Brea&k",
        .text = "Break Execution",
        .keys = { CTRL | '.' },
        .icon = debugBreakIcon });
    debugStop = command({ .name = "DebugStop",
        .menuText = "&Stop",
        .text = "Stop Debugging",
        .keys = { SHIFT | Key_F5 },
        .icon = debugStopIcon });
    debugStepInto = command({ .name = "DebugStepInto",
        .menuText = "Step &Into",
        .keys = { Key_F11 },
        .alternateKey = { CTRL | 'T', 'I' },
        .bindAlternate = false,
        .icon = debugStepIntoIcon });
    // Here the alternate Ctrl+T, O is free, so it is bound along with F10. Step Out does likewise
    // with Ctrl+T, U.
    debugStepOver = command({ .name = "DebugStepOver",
        .menuText = "Step &Over",
        .keys = { Key_F10 },
        .alternateKey = { CTRL | 'T', 'O' },
        .icon = debugStepOverIcon });
    debugStepOut = command({ .name = "DebugStepOut",
        .menuText = "Step O&ut",
        .keys = { SHIFT | Key_F11 },
        .alternateKey = { CTRL | 'T', 'U' },
        .icon = debugStepOutIcon });
    // Same case as Step Into: Ctrl+T, A belongs to debugAssemblyMode. This one is also checkable,
    // as stepping goes on until it is switched off.
    debugAutoStep = command({ .name = "DebugAutoStep",
        .menuText = "Au&to Step",
        .keys = { ALT | Key_F11 },
        .alternateKey = { CTRL | 'T', 'A' },
        .bindAlternate = false,
        .icon = debugAutoStepIcon,
        .toggle = true });
    debugRunToCursor = command({ .name = "DebugRunToCursor",
        .menuText = "&Run To Cursor",
        .keys = { CTRL | Key_F10 },
        .alternateKey = { CTRL | 'T', '=' },
        .icon = debugRunToCursorIcon });
    // The alternate ends in a question mark, which needs Shift on some keyboards. The row gives
    // just the character, without SHIFT, and no further sequence is added with alsoBind().
    debugShowNextStatement = command({ .name = "DebugShowNextStatement",
        .menuText = "S&how Next Statement",
        .keys = { ALT | '*' },
        .alternateKey = { CTRL | 'T', '?' },
        .icon = debugShowNextStatementIcon });
    debugEditFileSearchPaths
        = command({ .name = "DebugEditFileSearchPaths", .menuText = "Search &Paths..." });
    // Up and Down after Ctrl+T change the stack frame. The explicit text spells out the direction,
    // since "Frame Up" alone says little outside the menu.
    debugFrameUp = command({ .name = "DebugFrameUp",
        .menuText = "Frame &Up",
        .text = "Up One Stack Frame",
        .keys = { CTRL | 'T', Key_Up },
        .icon = debugFrameUpIcon });
    debugFrameDown = command({ .name = "DebugFrameDown",
        .menuText = "Frame &Down",
        .text = "Down One Stack Frame",
        .keys = { CTRL | 'T', Key_Down },
        .icon = debugFrameDownIcon });
    showCallsWindow = command({ .name = "ShowCallsWindow",
        .menuText = "&Call Stack",
        .keys = { CTRL | ALT | 'S' },
        .icon = showCallsWindowIcon });
    showAutosWindow = command({ .name = "ShowAutosWindow",
        .menuText = "&Autos",
        .keys = { CTRL | ALT | 'A' },
        .icon = showAutosWindowIcon });
    showLocalsWindow = command({ .name = "ShowLocalsWindow",
        .menuText = "&Locals",
        .keys = { CTRL | ALT | 'L' },
        .icon = showLocalsWindowIcon });
    showGlobalsWindow = command({ .name = "ShowGlobalsWindow",
        .menuText = "&Globals",
        .keys = { CTRL | ALT | 'G' },
        .icon = showGlobalsWindowIcon });

    // Made after all the others.
    editGoToDefinition = command({ .name = "EditGoToDefinition",
        .menuText = "&Go To Definition",
        .keys = { CTRL | 'Q', 'D' },
        .icon = editGoToDefinitionIcon,
        .statusTip = "Moves to a definition of the symbol" });
    // Ctrl+Q, E for the declaration and Ctrl+Q, D for the definition: both words begin with D, so
    // the declaration takes another letter.
    editGoToDeclaration = command({ .name = "EditGoToDeclaration",
        .menuText = "Go To Decl&aration",
        .keys = { CTRL | 'Q', 'E' },
        .icon = editGoToDeclarationIcon,
        .statusTip = "Moves to a declaration of the symbol" });
    // Opens the window for finding and replacing and borrows the icon of editFind. It is a
    // separate command from Ctrl+F; the added Alt follows the pattern of the tool windows.
    showFindWindow = command({ .name = "ShowFindWindow",
        .menuText = "Find And Replace",
        .keys = { CTRL | ALT | 'F' },
        .icon = editFindIcon,
        .statusTip = "Activates the Find And Replace window",
        .whatsThis
        = "<b>Find&nbsp;And&nbsp;Replace</b><p>Activates and shows the Find And Replace window." });
}

// Deletes none of the actions: they were given the window as parent, or a group that belongs to
// the window, and Qt removes them along with it.
Actions::~Actions()
{
    // The comparison matters when a second object exists: destroying one that is not registered
    // must not clear the pointer to the one that is. After the reset, instance() gives null and
    // not a dangling address.
    if (theActions == this)
        theActions = nullptr;
}

// May return null, both before setInstance() has been called and after the registered object is
// gone, so callers have to check.
Actions* Actions::instance()
{
    return theActions;
}

// Takes no ownership and does not delete the object that was registered before. Passing null
// simply withdraws the registration.
void Actions::setInstance(Actions* actions)
{
    theActions = actions;
}

// Makes plain text from menu text by removing what has meaning only in a menu: the shortcut
// column, the place marker, the mnemonic sign and the closing dots. For example, "F&ind%1 in
// Files..." becomes "Find in Files". Empty input gives empty output.
QString Actions::reducedText(const QString& menuText)
{
    // Takes the part before the first tab, or the whole string when there is no tab. This has to
    // come first: in a text such as "Find...\tF3" the dots are not at the end until the tab and
    // what follows are gone.
    QString text = menuText.section(QLatin1Char('\t'), 0, 0);
    text.remove(QStringLiteral("%1"));
    // Removes each ampersand in the string and not just the first. A doubled one, which Qt menus
    // use to show a real ampersand, would vanish as well.
    text.remove(QLatin1Char('&'));
    // Dots count only at the very end and only as three separate full stops, so dots inside the
    // text stay, and so does the single ellipsis character.
    if (text.endsWith(QLatin1String("...")))
        text.chop(3);
    return text;
}

// Shared by make() and deferred(). bound() does not use it, because its help comes from the
// setting's property class.
void Actions::describe(QAction* action, const Row& row)
{
    // A null field means "not given", and the setter is skipped so that a text the constructor may
    // have supplied is not overwritten with an empty one. An empty string, by contrast, would be
    // set.
    if (row.statusTip)
        action->setStatusTip(QString::fromUtf8(row.statusTip));
    if (row.whatsThis)
        action->setWhatsThis(QString::fromUtf8(row.whatsThis));
}

// Qt shortcuts work only once their action belongs to a widget. Adding the action to the window
// makes its keys work even if it is in no menu or toolbar. QWidget::addAction() does not take
// ownership, so the parent given at creation still decides when the action is deleted.
void Actions::bindKeys(QAction* action)
{
    // With a window that is null or not a widget the cast gives null and nothing happens: the
    // action exists and can be fired, but its keys stay dead.
    if (auto* widget = qobject_cast<QWidget*>(window))
        widget->addAction(action);
}

// Gives an existing action one more single-step shortcut. Call it after command() has returned,
// because it extends the list the action already has.
void Actions::alsoBind(QAction* action, int code)
{
    // setShortcuts() replaces the complete list, so the present one is read and extended. The new
    // sequence goes at the end, since Qt treats the first entry as the main shortcut and shows
    // that one in menus.
    QList<QKeySequence> keys = action->shortcuts();
    keys << keySequence(code);
    action->setShortcuts(keys);
}

// The ordinary route: an action parented to the window. member() uses make() directly, since it
// needs the group as the parent.
VindleAction* Actions::command(const Row& row)
{
    return make(row, window);
}

// Chooses one of three constructors. The alternate key is tested first, so a row with a bound
// alternate gets the icon form even if it also sets noIconForm. Both command() and member() end up
// here, which is why the parent is a parameter.
VindleAction* Actions::make(const Row& row, QObject* parent)
{
    const QString menuText = QString::fromUtf8(row.menuText);
    // Built ahead of the choice because two branches need it. A row without an alternate gives an
    // empty sequence here.
    const QKeySequence alternate = keysOf(row.alternateKey);
    VindleAction* made = nullptr;
    // Both conditions count: there must be an alternate, and the row must allow it to be bound.
    // Step Into has one but sets bindAlternate to false, so it goes on to the icon form below.
    if (!alternate.isEmpty() && row.bindAlternate) {
        made = new VindleAction(textOf(row), iconOf(row), menuText, keysOf(row.keys), alternate,
            parent, row.name, row.toggle);
    } else if (row.noIconForm) {
        // Takes no notice of an alternate that is not to be bound. In a row with noIconForm, such
        // an alternate would be lost.
        made = new VindleAction(
            textOf(row), menuText, keysOf(row.keys), parent, row.name, row.toggle);
    } else {
        made = new VindleAction(
            textOf(row), iconOf(row), menuText, keysOf(row.keys), parent, row.name, row.toggle);
        // Reached with an alternate only when bindAlternate is false, because the first branch has
        // dealt with the others. For Auto Step this passes Ctrl+T, A along after construction and
        // not as a shortcut in the constructor.
        if (!alternate.isEmpty())
            made->keepAlternateAccel(alternate);
    }
    describe(made, row);
    // Binds to the window whatever the parent is, so the members of a group get working shortcuts
    // too.
    bindKeys(made);
    return made;
}

// The counterpart of make() for build commands: same text, icon and help rules, but it creates a
// DeferredVindleAction and uses the window as the parent. It has no branch for an alternate key.
DeferredVindleAction* Actions::deferred(const Row& row)
{
    const QString menuText = QString::fromUtf8(row.menuText);
    // Both forms pass the same values in the same order apart from the icon. A change to one
    // argument list usually belongs in the other as well.
    DeferredVindleAction* made = row.noIconForm
        ? new DeferredVindleAction(
            textOf(row), menuText, keysOf(row.keys), window, row.name, row.toggle)
        : new DeferredVindleAction(
            textOf(row), iconOf(row), menuText, keysOf(row.keys), window, row.name, row.toggle);
    describe(made, row);
    bindKeys(made);
    return made;
}

// Makes an action for a stored setting. From the row it uses name, menu text, text, keys and icon;
// toggle, alternate key and tips are not read. The setting and its property class must not be
// null, as both are followed without a check.
PropertyAction* Actions::bound(EnvironmentPropertyValue* setting, const Row& row,
    const char* whatsThisHead, const char* toolTip)
{
    const QString shortName = setting->propertyClass()->shortName();
    // A null menu text means that the setting names itself. Build Before Debug is such a row: its
    // menu text and plain text are both the short name.
    const QString menuText = row.menuText ? QString::fromUtf8(row.menuText) : shortName;
    // Tests menuText and not text: with a null menuText the short name is used even if the row has
    // a text of its own.
    const QString text = row.menuText ? textOf(row) : shortName;
    auto* made = new PropertyAction(
        setting, text, iconOf(row), menuText, keysOf(row.keys), window, row.name);
    const QString description = setting->propertyClass()->description();
    // Null selects the setting's description. Where a tooltip is given, as for Parameter Names,
    // the description still appears in the What's This help.
    made->setToolTip(toolTip ? QString::fromUtf8(toolTip) : description);
    // The heading is passed in already marked up and ends in a paragraph tag, so the two parts can
    // be joined without a separator. Help text for settings thus has a single source, the property
    // class.
    made->setWhatsThis(QString::fromUtf8(whatsThisHead) + description);
    bindKeys(made);
    return made;
}

// Starts a set of which at most one action can be checked. It replaces the current group for the
// member() calls that follow; the earlier group stays alive as a child of the window.
QActionGroup* Actions::beginGroup()
{
    group = new QActionGroup(window);
    group->setExclusive(true);
    return group;
}

// Adds a checkable action to the group opened last. beginGroup() must have run before, as the
// group serves as the parent. The row is taken by value so that it can be changed here without
// touching the caller's copy.
VindleAction* Actions::member(Row row)
{
    // An exclusive group works through checked states, so its members have to be checkable.
    // Setting this here spares each row from repeating it.
    row.toggle = true;
    // The parent does the joining: a QAction created with a QActionGroup as its parent is inserted
    // into that group by Qt, so there is no separate call to add it.
    return make(row, group);
}

// Fires the first matching action, without telling the caller whether one was found. An unknown
// name, a disabled action and a missing window all end quietly with nothing done.
void Actions::fireByName(const QString& name)
{
    // Unnamed objects have an empty object name in Qt, so searching for an empty name could fire
    // some unrelated action.
    if (name.isEmpty() || !window)
        return;
    // children() lists the direct children of the window and does not go deeper. Objects are
    // visited in the order in which the window holds them, which matters if two share a name.
    for (QObject* child : window->children()) {
        auto* action = qobject_cast<QAction*>(child);
        // The window has children of other kinds too, such as widgets, and the cast gives null for
        // those. The comparison is exact and case-sensitive.
        if (!action || action->objectName() != name)
            continue;
        // Emitting the signal by hand does not go through QAction's own check for disabled
        // actions, so it is made here. It returns instead of searching on: the name has been
        // found, and the command is just not available.
        if (!action->isEnabled())
            return;
        // A VindleAction reports through activated(), another QAction through triggered(). Either
        // way the signal is emitted directly and trigger() is not called, so a checkable action
        // does not change its state.
        if (auto* vindleAction = qobject_cast<VindleAction*>(action))
            emit vindleAction->activated();
        else
            emit action->triggered(action->isChecked());
        // Leaving at once also protects the loop: a connected slot may add or remove children of
        // the window, and going on with the iteration after that would use a changed list.
        return;
    }
}
