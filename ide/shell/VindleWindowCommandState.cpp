// Enables, disables and retitles the commands from what the IDE is doing, and keeps the
// window caption. Each operation sets its group of commands from scratch, so no command's
// state depends on the order of earlier calls.

#include "ide/shell/VindleWindow.h"

#include "core/BuildSystem.h"
#include "core/EnvironmentSettings.h"
#include "core/ProductIdentity.h"
#include "core/ProjectSystem.h"
#include "core/TextUtils.h"
#include "ide/editors/code/CodeEdit.h"
#include "ide/services/ActiveProjectServices.h"
#include "ide/services/NewItemDialogs.h"
#include "ide/sourcecontrol/SCShowStatusWindow.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindleToolBar.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFileInfo>
#include <QHash>
#include <QMdiArea>
#include <QMenuBar>
#include <QMetaProperty>
#include <QToolButton>

#include <utility>

namespace {

// Whether the class has the slot, by the member literal. The command state asks the same
// few questions of the same few classes after every change, and a class's slots never
// change: each answer is looked up once, and the focus chain is then walked by the table.
bool classHasSlot(const QMetaObject* meta, const char* member)
{
    // The key holds the address of the member text, not its characters, so callers must pass
    // string literals. A buffer filled with another name later would get the earlier answer. Equal
    // literals at different addresses only cost a second entry.
    static QHash<std::pair<const QMetaObject*, const char*>, bool> answers;
    const auto key = std::pair { meta, member };
    auto it = answers.constFind(key);
    if (it == answers.cend()) {
        // The leading "1" is the mark that Qt's SLOT macro puts before a slot's signature;
        // indexOfSlot wants the bare normalized form, so "1cut()" is looked up as "cut()".
        const QByteArray signature = QMetaObject::normalizedSignature(member + 1);
        it = answers.insert(key, meta->indexOfSlot(signature.constData()) >= 0);
    }
    return it.value();
}

// Walks from the focus widget up through its parents, and the nearest object with the slot wins.
// The walk can reach the main window itself, which updateGUI allows for with Save As. Without a
// focus widget the result is null.
QObject* findSlotOwner(const char* member)
{
    for (QObject* object = QApplication::focusWidget(); object; object = object->parent())
        if (classHasSlot(object->metaObject(), member))
            return object;
    return nullptr;
}

bool fromFocusChain(const char* member, const char* property)
{
    QObject* owner = findSlotOwner(member);
    if (!owner)
        return false;
    // Only the nearest owner is asked, not the objects above it. An owner that has the slot but no
    // such property counts as enabled, because having the slot is then the only evidence there is.
    if (property && owner->metaObject()->indexOfProperty(property) >= 0)
        return owner->property(property).toBool();
    return true;
}

} // namespace

void VindleWindow::enableCommand(const char* name, bool on) const
{
    // Keyed by the literal's address: the callers pass the same literals every time.
    auto it = stateCommands.find(name);
    // A cached null is looked up again, so a command created after the first request is still
    // found. A name with no action is passed over silently.
    if (it == stateCommands.end() || !it.value())
        it = stateCommands.insert(name, command(name));
    if (QAction* action = it.value())
        action->setEnabled(on);
}

QString VindleWindow::stateCaption(const QString& documentCaption) const
{
    QString caption = QString::fromUtf8(productName());
    switch (state) {
    case Building:
        caption += QStringLiteral(" [building]");
        break;
    case Running:
        caption += isAutoStepping() ? QStringLiteral(" [autostep]") : QStringLiteral(" [run]");
        break;
    case Stopped:
        caption += isAutoStepping() ? QStringLiteral(" [autostep]") : QStringLiteral(" [break]");
        break;
    default:
        break;
    }
    if (!documentCaption.isEmpty())
        caption += QStringLiteral(" - %1").arg(documentCaption);
    return caption;
}

// Joins many requests into one update: ten calls while one event is handled queue a single
// updateGUI, which then sees the final state.
void VindleWindow::scheduleGUIUpdate()
{
    if (guiUpdateScheduled)
        return;
    guiUpdateScheduled = true;
    // Passing this as the context object makes Qt drop the queued call if the window is destroyed
    // first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the update runs, so a change made during updateGUI can queue another
            // one.
            guiUpdateScheduled = false;
            updateGUI(nullptr);
        },
        Qt::QueuedConnection);
}

// A null focus means the current focus widget. The argument only affects the early return, the
// HTML view test and the caption; the focus-chain helpers start from the application's own focus
// widget whatever is passed here.
void VindleWindow::updateGUI(QWidget* focus)
{
    if (QCoreApplication::closingDown() || !displayEnabled)
        return;
    if (!focus)
        focus = QApplication::focusWidget();
    // An open menu or a dialog takes the focus only for a while. Recomputing now would judge the
    // commands by the menu or dialog instead of the document, so everything keeps its last state
    // until a later update.
    if (QApplication::activePopupWidget() || (focus && focus == menuBar())
        || (focus && qobject_cast<QDialog*>(focus->window())))
        return;

    // An HTML view answers for itself through the focus chain, even beside an editor.
    Edit* edit = nullptr;
    if (!(focus && focus->inherits("HTMLView"))) {
        edit = activeEdit(false);
        if (!edit)
            edit = dynamic_cast<Edit*>(activeCodeEdit(true));
    }
    // Null when there is no editor or when it is of another kind. Commands that any editor can
    // answer use edit, those that need a code editor use code.
    auto* code = dynamic_cast<CodeEdit*>(edit);

    QString documentCaption;
    // A copy that one of the two branches below recolours; it is set back on the pane once, after
    // them.
    QPalette readOnlyColours = readOnlyPane->palette();
    if (edit) {
        const QString path = edit->path().toString();
        const EnvironmentSettings* settings = EnvironmentSettings::current();
        // Without settings the format is 0, which like any value other than 1 and 2 shows the bare
        // file name.
        switch (settings ? settings->fileNameCaptionFormat->toInt() : 0) {
        case 1:
            documentCaption = abbreviatePath(path, 40);
            break;
        case 2:
            documentCaption = path;
            break;
        default:
            documentCaption = QFileInfo(path).fileName();
            break;
        }
        if (edit->isModified())
            documentCaption += QStringLiteral(" *");
        caretPositionPane->setText(
            0, QStringLiteral("  ") + edit->positionText() + QLatin1Char(' '));
        // The pane's text does not change, only its colour: normal when the document is read-only,
        // dimmed when it can be edited.
        readOnlyColours.setColor(QPalette::WindowText,
            palette().color(edit->isReadOnly() ? QPalette::WindowText : QPalette::Mid));
    } else {
        // Without an editor the nearest titled widget around the focus names the caption. The walk
        // stops before the main window, whose title is the caption set by the last update and
        // would otherwise be built into the new one.
        if (focus && focus != this)
            for (QWidget* w = focus; w && w != this; w = w->parentWidget())
                if (!w->windowTitle().isEmpty()) {
                    documentCaption = w->windowTitle();
                    break;
                }
        caretPositionPane->setText(0, QString());
        caretPositionPane->setIcon(0, QIcon());
        readOnlyColours.setColor(QPalette::WindowText, palette().color(QPalette::Mid));
    }
    readOnlyPane->setPalette(readOnlyColours);
    setWindowTitle(stateCaption(documentCaption));

    // The editor answers for its own commands; without one the focus chain does, for the
    // commands that name a slot.
    const auto fromEditor = [edit](int id, const char* member, const char* property) {
        // An editor's answer is final: if it says no, the focus chain is not tried. Without an
        // editor, a row with no member is disabled.
        if (edit)
            return edit->isCommandEnabled(id);
        return member ? fromFocusChain(member, property) : false;
    };
    // One table row. The id is what the editor's isCommandEnabled is asked, so it must agree with
    // the editor's own numbering. The member and the optional property serve the focus chain when
    // there is no editor.
    struct EditorCommand {
        const char* command;
        int id;
        const char* member;
        const char* property;
    };
    static const EditorCommand clipboardCommands[] = {
        { "EditCut", 10, "1cut()", nullptr },
        { "EditCopy", 16, "1copy()", nullptr },
        { "EditPaste", 29, "1paste()", nullptr },
        { "EditPasteAll", 33, "1pasteAll()", nullptr },
        { "EditCutAppend", 11, nullptr, nullptr },
        { "EditCopyAppend", 17, nullptr, nullptr },
        { "EditCutLines", 12, nullptr, nullptr },
        { "EditCutLinesAppend", 13, nullptr, nullptr },
        { "EditCopyLines", 18, nullptr, nullptr },
        { "EditCopyLinesAppend", 19, nullptr, nullptr },
        { "EditCutMarked", 14, nullptr, nullptr },
        { "EditCutMarkedAppend", 15, nullptr, nullptr },
        { "EditCopyMarked", 20, nullptr, nullptr },
        { "EditCopyMarkedAppend", 21, nullptr, nullptr },
    };
    for (const EditorCommand& row : clipboardCommands)
        enableCommand(row.command, fromEditor(row.id, row.member, row.property));

    // The cascade and tile commands need an MDI area and the tab group command needs its absence,
    // so the two groups are never enabled together.
    const bool multiple = mdi != nullptr;
    enableCommand("WindowCascade", multiple);
    enableCommand("WindowTileHorizontally", multiple);
    enableCommand("WindowTileVertically", multiple);
    enableCommand("WindowNewHorizontalTabGroup", !multiple);

    enableCommand("EditInsertFile", code && code->canModify());
    enableCommand("EditExpandTemplate", fromEditor(105, nullptr, nullptr));

    // These have no editor id, so the focus chain decides alone, even when an editor is open: a
    // command is on while some object from the focus widget upwards has its slot.
    for (const auto& [name, member] : { std::pair { "CompareNextDifference", "1nextDifference()" },
             std::pair { "ComparePreviousDifference", "1prevDifference()" },
             std::pair { "CompareSideBySide", "1viewSideBySide()" },
             std::pair { "CompareAboveAndBelow", "1viewAboveAndBelow()" },
             std::pair { "CompareRedo", "1recompare()" },
             std::pair { "CompareSwapFiles", "1swapFiles()" } })
        enableCommand(name, findSlotOwner(member) != nullptr);

    // Delete and Remove share one answer, taken from the focus chain and not from the editor.
    const bool canDelete = fromFocusChain("1del()", "canDelete");
    enableCommand("EditDelete", canDelete);
    enableCommand("EditRemove", canDelete);
    // A code editor is enough by itself; otherwise something in the focus chain must offer the
    // slot.
    enableCommand("EditSelectAll", code || findSlotOwner("1selectAll()") != nullptr);
    enableCommand("EditRename", fromFocusChain("1rename()", "canRename"));
    enableCommand("EditGoToLine", code != nullptr);

    // Rows without a member work only with an editor. Undo All and Redo All read the same
    // properties as Undo and Redo, since they are possible exactly when a single step is.
    static const EditorCommand textCommands[] = {
        { "EditMatchDelimiter", 95, nullptr, nullptr },
        { "EditTabify", 80, nullptr, nullptr },
        { "EditUntabify", 81, nullptr, nullptr },
        { "EditUppercase", 82, nullptr, nullptr },
        { "EditLowercase", 83, nullptr, nullptr },
        { "EditSwitchcase", 84, nullptr, nullptr },
        { "EditAlignLeft", 85, nullptr, nullptr },
        { "EditAlignRight", 86, nullptr, nullptr },
        { "EditCenter", 87, nullptr, nullptr },
        { "EditComment", 63, nullptr, nullptr },
        { "EditUncomment", 64, nullptr, nullptr },
        { "EditSortAscending", 65, nullptr, nullptr },
        { "EditSortDescending", 66, nullptr, nullptr },
        { "EditTransposeWords", 104, nullptr, nullptr },
        { "EditTransposeLines", 103, nullptr, nullptr },
        { "EditIndent", 78, nullptr, nullptr },
        { "EditOutdent", 79, nullptr, nullptr },
        { "EditUndo", 38, "1undo()", "canUndo" },
        { "EditRedo", 39, "1redo()", "canRedo" },
        { "EditUndoAll", 40, "1undoAll()", "canUndo" },
        { "EditRedoAll", 41, "1redoAll()", "canRedo" },
        { "EditFind", 22, "1find()", nullptr },
        { "EditFindNextSelected", 24, "1findNextSelected()", nullptr },
        { "EditFindNext", 23, "1findNext()", nullptr },
        { "EditFindPrev", 25, "1findPrev()", nullptr },
        { "EditReplace", 26, "1replace()", nullptr },
        { "EditFindNextFunction", 27, "1findNextFunction()", nullptr },
        { "EditFindPrevFunction", 28, "1findPrevFunction()", nullptr },
        { "FileSave", 2, "1save()", nullptr },
        { "FileSaveAndClose", 4, "1saveAndClose()", nullptr },
        { "FilePrint", 5, "1print()", nullptr },
        { "FileSaveAs", 3, "1saveAs()", nullptr },
        { "BookmarkToggle", 88, "1bookmarkToggle()", nullptr },
        { "EditToggleVisibleWhitespace", 106, "1viewWhitespace()", nullptr },
        { "EditToggleReadOnly", 111, "1toggleReadOnly()", nullptr },
        { "ViewExpandAll", 108, "1expandAll()", nullptr },
        { "ViewCollapseAll", 110, "1collapseAll()", nullptr },
        { "ViewExpand", 107, "1expand()", nullptr },
        { "ViewCollapse", 109, "1collapse()", nullptr },
        { "ToolCheckSyntax", 112, "1checkSyntax()", nullptr },
    };
    for (const EditorCommand& row : textCommands)
        enableCommand(row.command, fromEditor(row.id, row.member, row.property));
    // The main window's own Save As is no document: it needs an editor to save from.
    if (!edit && findSlotOwner("1saveAs()") == this)
        enableCommand("FileSaveAs", activeCodeEdit(true) || activeBinaryEdit());
    // A tool window that keeps undo steps of its own (the Project Explorer's edits) answers
    // Undo and Redo while it has the focus, whichever document is in front: the commands
    // and the buttons reach it through the focus chain.
    QObject* undoOwner = findSlotOwner("1undo()");
    // The owner must have the canUndo property: without it fromFocusChain would report Undo as
    // enabled merely because the slot exists. Editors are left out because the table above has
    // asked them already.
    const bool toolUndo = undoOwner && !dynamic_cast<Edit*>(undoOwner)
        && undoOwner->metaObject()->indexOfProperty("canUndo") >= 0;
    // Replaces what the table loop has just set from the document, so it must stay after that
    // loop.
    if (toolUndo) {
        enableCommand("EditUndo", fromFocusChain("1undo()", "canUndo"));
        enableCommand("EditRedo", fromFocusChain("1redo()", "canRedo"));
        enableCommand("EditUndoAll", fromFocusChain("1undoAll()", "canUndo"));
        enableCommand("EditRedoAll", fromFocusChain("1redoAll()", "canRedo"));
    }

    const QClipboard* clipboard = QApplication::clipboard();
    // Only text counts; a clipboard that holds just an image leaves the command off.
    enableCommand("EditPasteAsNewDocument", clipboard && !clipboard->text().isEmpty());
    // The document the caption names and Save offers is the one Close closes, wherever the
    // focus is.
    enableCommand("FileClose", activeDocumentWindow(true) != nullptr);
    // Empty without an editor, so the save commands' menu texts do not go on naming the last
    // document.
    const QString fileName = edit ? QFileInfo(edit->path().toString()).fileName() : QString();
    for (const char* name : { "FileSave", "FileSaveAs", "FileSaveAndClose" })
        if (auto* action = qobject_cast<VindleAction*>(command(name)))
            action->setMenuTextArgument(fileName);

    // False also when there is no project system, so the uses of solution below need no test of
    // their own.
    const bool solution = theProjectSystem && theProjectSystem->hasSolution();
    // Save All has something to save while a document or a solution is open.
    enableCommand("FileSaveAll", solution || !documents().isEmpty());
    for (const char* name : { "ProjectAddNewProject", "FileCloseSolution", "ViewProperties",
             "ProjectAddExistingItem", "ProjectAddLinkToSolution" })
        enableCommand(name, solution);
    ExplorerSelection* selection = ShellServices::explorerSelection();
    // The tests run from left to right, so the selection is not used without a solution and
    // currentElement() is not called on a null selection.
    const bool current = solution && selection && selection->currentElement();
    enableCommand("ProjectAddNewFileToSelection", current);
    enableCommand("ProjectAddExistingFileToSelection", current);
    enableCommand("ProjectNewFolder", solution && selection && selection->newFolderAvailable());
    auto* explorer
        = dynamic_cast<ActiveProjectServices*>(findGuiObject(QStringLiteral("ProjectWindow")));
    enableCommand("ProjectAddNewFile", solution && explorer && explorer->activeProject());

    // The texts name the stack the commands act on now.
    applyUndoTexts(toolUndo ? nullptr : code, toolUndo || edit || undoOwner);
    if (toolUndo) {
        undoButton->setEnabled(fromFocusChain("1undo()", "canUndo"));
        redoButton->setEnabled(fromFocusChain("1redo()", "canRedo"));
    } else {
        // With no tool window owning undo, the buttons follow the active code editor and do not
        // consult the focus chain, unlike the Undo and Redo commands. The two can therefore differ
        // when no editor answers.
        auto* undoCode = qobject_cast<CodeEdit*>(activeCodeEdit(false));
        undoButton->setEnabled(undoCode && undoCode->isUndoAvailable());
        redoButton->setEnabled(undoCode && undoCode->isRedoAvailable());
    }
    updateSourceControlActions();
}

// Reads the debugger, target and project state once, combines it into a few conditions and then
// sets each command from those, so that all commands are judged by the same moment.
void VindleWindow::updateDebugActions()
{
    const bool solution = theProjectSystem && theProjectSystem->hasSolution();
    const int st = state;
    // The stack is read only while the program is stopped. In other states both values are 0, and
    // the commands that depend on frames are off.
    const int frames = st == Stopped ? debuggerFrameCount() : 0;
    const int sel = st == Stopped ? selectedFrameIndex() : 0;
    const bool autoStep = isAutoStepping();
    const bool connected = isTargetConnected();
    const bool idle = solution && st == Idle;
    // Debugging can start with a target that is merely selected, while running, verifying and
    // attaching below need a connected one. All four need an open solution and an idle IDE.
    const bool canDebug
        = idle && (connected || isTargetSelected()) && targetCanLoad() && targetCanDebug();
    const bool canRun = idle && connected && targetCanLoad() && targetCanExecute();
    const bool canVerify = idle && connected && targetCanVerify();
    const bool canAttach = idle && connected && targetCanAttach();
    // A project can be debugged when the build system can run what it makes: the active
    // project, and the project of the explorer's current row.
    const QString configuration = buildConfiguration();
    // False for a null project, so the callers can pass the result of a failed lookup directly.
    const auto debuggable = [&](ProjectElement* project) {
        return solution && theBuildSystem && project
            && theBuildSystem->isRunnable(project, configuration);
    };
    ProjectElement* active = nullptr;
    if (auto* explorer
        = dynamic_cast<ActiveProjectServices*>(findGuiObject(QStringLiteral("ProjectWindow"))))
        active = explorer->activeProject();
    // Used when there is no explorer or it has no active project: the project is then looked up
    // from the solution's root by what activeProject() returns.
    if (!active && solution && theProjectSystem->root())
        active = ProjectSystem::findProject(theProjectSystem->root(), activeProject());
    ExplorerSelection* selection = ShellServices::explorerSelection();
    ProjectElement* current = selection ? selection->currentElement() : nullptr;
    const bool activeOK = debuggable(active);
    // The selected row may be a file or a folder, so the question goes to the project it belongs
    // to.
    const bool selectedOK = debuggable(current ? current->project() : nullptr);
    const bool session = st == Running || st == Stopped;
    // A stop during auto-stepping is only a pause between steps, so it does not count as stopped
    // here. The step, run-to-cursor and frame commands stay off, while Break stays on to end the
    // stepping.
    const bool stopped = st == Stopped && !autoStep;

    enableCommand("BuildAndDebug", canDebug && activeOK);
    enableCommand("BuildAndRun", canRun && activeOK);
    // Also offered while idle without a usable target when startSaysThereIsNoTarget() holds, so
    // Start can be on while Reset and Build and Debug are off. The active project must still be
    // runnable.
    enableCommand(
        "DebugStartActive", (canDebug || (idle && startSaysThereIsNoTarget())) && activeOK);
    enableCommand("DebugResetActive", canDebug && activeOK);
    enableCommand("DebugAttachActive", canAttach && activeOK);
    enableCommand("DebugExecuteActive", canRun && activeOK);
    enableCommand("DebugVerifyActive", canVerify && activeOK);
    enableCommand("DebugStart", canDebug && selectedOK);
    enableCommand("DebugReset", canDebug && selectedOK);
    enableCommand("DebugAttach", canAttach && selectedOK);
    enableCommand("DebugExecute", canRun && selectedOK);
    enableCommand("DebugVerify", canVerify && selectedOK);
    enableCommand("DebugGo", st == Stopped && connected && !autoStep);
    enableCommand("DebugStop", session);
    enableCommand("DebugBreak", st == Running || (st == Stopped && autoStep));
    enableCommand("DebugAutoStep", session);
    for (const char* name : { "DebugStepInto", "DebugStepOver", "DebugShowNextStatement" })
        enableCommand(name, stopped && frames != 0);
    // Stepping out needs a caller to return to, so one frame is not enough.
    enableCommand("DebugStepOut", stopped && frames > 1);
    for (const char* name : { "DebugRunToCursor", "DebugRestart", "DebugSetNextStatement" })
        enableCommand(name, stopped);
    // Up moves to a higher index. With three frames, index 0 allows only up, index 1 both and
    // index 2 only down. An index of -1 means that no frame is selected and turns both off.
    enableCommand("DebugFrameUp", stopped && sel != -1 && sel + 1 < frames);
    enableCommand("DebugFrameDown", stopped && sel != -1 && sel > 0);
    enableCommand("DebugLocate", session && !autoStep);
    enableCommand("DebugQuickWatch", session && !autoStep);
    // This and the next three commands depend on the connection and what the target or debugger
    // offers, not on a session, so they can be on before a program is started.
    enableCommand("DebugLocateMemory", connected && targetCanAccessMemory());
    enableCommand("DebugLocateDisassembly", connected && targetCanAccessMemory());
    enableCommand("ShowExecutionTraceWindow", connected && debuggerReportsTrace());
    enableCommand("ShowExecutionCountsWindow", connected && debuggerReportsExecutionCounts());
    for (const char* name : { "DebugSetToZero", "DebugSetToOne", "DebugIncrement", "DebugDecrement",
             "DebugInvert", "DebugNegate" })
        enableCommand(name, session);

    // F5 continues a stopped program, else starts one.
    QAction* go = command("DebugGo");
    QAction* start = command("DebugStartActive");
    if (go && start) {
        // Reads the enabled states set above, so it must come after them. Just one of the two
        // holds F5, since Qt treats a shortcut shared by two enabled actions as ambiguous and
        // triggers neither. Go gets the key when it is enabled, and also when both are disabled;
        // Start gets it only when it alone is enabled.
        const bool goGetsKey = go->isEnabled() || !start->isEnabled();
        go->setShortcut(goGetsKey ? QKeySequence(Qt::Key_F5) : QKeySequence());
        start->setShortcut(goGetsKey ? QKeySequence() : QKeySequence(Qt::Key_F5));
    }
}
