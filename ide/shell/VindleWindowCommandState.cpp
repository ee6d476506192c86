// Enables, disables and retitles the commands from what the IDE is doing, and keeps the
// window caption. Each operation sets its group of commands from scratch, so no command's
// state depends on the order of earlier calls.

#include "ide/shell/VindleWindow.h"

#include "core/EnvironmentSettings.h"
#include "core/ProductIdentity.h"
#include "core/ProjectSystem.h"
#include "ide/widgets/VindleAction.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMdiArea>
#include <QMenuBar>
#include <QMetaProperty>

namespace {

QObject* findSlotOwner(const char* member)
{
    const QByteArray signature = QMetaObject::normalizedSignature(member + 1);
    for (QObject* object = QApplication::focusWidget(); object; object = object->parent())
        if (object->metaObject()->indexOfSlot(signature.constData()) >= 0)
            return object;
    return nullptr;
}

bool fromFocusChain(const char* member, const char* property)
{
    QObject* owner = findSlotOwner(member);
    if (!owner)
        return false;
    if (property && owner->metaObject()->indexOfProperty(property) >= 0)
        return owner->property(property).toBool();
    return true;
}

} // namespace

void VindleWindow::enableCommand(const char* name, bool on) const
{
    // Keyed by the literal's address: the callers pass the same literals every time.
    auto it = stateCommands.find(name);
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

void VindleWindow::updateGUI(QWidget* focus)
{
    if (QCoreApplication::closingDown() || !displayEnabled)
        return;
    if (!focus)
        focus = QApplication::focusWidget();
    if (QApplication::activePopupWidget() || (focus && focus == menuBar())
        || (focus && qobject_cast<QDialog*>(focus->window())))
        return;

    // Editors report their file and state through their own interface, which comes with
    // them; until then the document caption is the focused window's.
    QString documentCaption;
    if (focus && focus != this)
        for (QWidget* w = focus; w && w != this; w = w->parentWidget())
            if (!w->windowTitle().isEmpty()) {
                documentCaption = w->windowTitle();
                break;
            }
    setWindowTitle(stateCaption(documentCaption));

    for (const auto& [name, member] :
        { std::pair { "EditCut", "1cut()" }, std::pair { "EditCopy", "1copy()" },
            std::pair { "EditPaste", "1paste()" }, std::pair { "EditPasteAll", "1pasteAll()" } })
        enableCommand(name, fromFocusChain(member, nullptr));
    for (const char* name :
        { "EditCutAppend", "EditCopyAppend", "EditCutLines", "EditCutLinesAppend", "EditCopyLines",
            "EditCopyLinesAppend", "EditCutMarked", "EditCutMarkedAppend", "EditCopyMarked",
            "EditCopyMarkedAppend", "EditInsertFile", "EditExpandTemplate", "EditGoToLine",
            "EditMatchDelimiter", "EditTabify", "EditUntabify", "EditUppercase", "EditLowercase",
            "EditSwitchcase", "EditAlignLeft", "EditAlignRight", "EditCenter", "EditComment",
            "EditUncomment", "EditSortAscending", "EditSortDescending", "EditTransposeWords",
            "EditTransposeLines", "EditIndent", "EditOutdent" })
        enableCommand(name, false);

    const bool multiple = mdi != nullptr;
    enableCommand("WindowCascade", multiple);
    enableCommand("WindowTileHorizontally", multiple);
    enableCommand("WindowTileVertically", multiple);
    enableCommand("WindowNewHorizontalTabGroup", !multiple);

    for (const auto& [name, member] : { std::pair { "CompareNextDifference", "1nextDifference()" },
             std::pair { "ComparePreviousDifference", "1prevDifference()" },
             std::pair { "CompareSideBySide", "1viewSideBySide()" },
             std::pair { "CompareAboveAndBelow", "1viewAboveAndBelow()" },
             std::pair { "CompareRedo", "1recompare()" },
             std::pair { "CompareSwapFiles", "1swapFiles()" } })
        enableCommand(name, findSlotOwner(member) != nullptr);

    const bool canDelete = fromFocusChain("1del()", "canDelete");
    enableCommand("EditDelete", canDelete);
    enableCommand("EditRemove", canDelete);
    enableCommand("EditSelectAll", findSlotOwner("1selectAll()") != nullptr);
    enableCommand("EditRename", fromFocusChain("1rename()", "canRename"));

    struct Fallback {
        const char* command;
        const char* member;
        const char* property;
    };
    static const Fallback fallbacks[] = {
        { "EditUndo", "1undo()", "canUndo" },
        { "EditRedo", "1redo()", "canRedo" },
        { "EditUndoAll", "1undoAll()", "canUndo" },
        { "EditRedoAll", "1redoAll()", "canRedo" },
        { "EditFind", "1find()", nullptr },
        { "EditFindNextSelected", "1findNextSelected()", nullptr },
        { "EditFindNext", "1findNext()", nullptr },
        { "EditFindPrev", "1findPrev()", nullptr },
        { "EditReplace", "1replace()", nullptr },
        { "EditFindNextFunction", "1findNextFunction()", nullptr },
        { "EditFindPrevFunction", "1findPrevFunction()", nullptr },
        { "FileSave", "1save()", nullptr },
        { "FileSaveAndClose", "1saveAndClose()", nullptr },
        { "FilePrint", "1print()", nullptr },
        { "FileSaveAs", "1saveAs()", nullptr },
        { "BookmarkToggle", "1bookmarkToggle()", nullptr },
        { "EditToggleVisibleWhitespace", "1viewWhitespace()", nullptr },
        { "EditToggleReadOnly", "1toggleReadOnly()", nullptr },
        { "ViewExpandAll", "1expandAll()", nullptr },
        { "ViewCollapseAll", "1collapseAll()", nullptr },
        { "ViewExpand", "1expand()", nullptr },
        { "ViewCollapse", "1collapse()", nullptr },
        { "ToolCheckSyntax", "1checkSyntax()", nullptr },
    };
    for (const Fallback& row : fallbacks)
        enableCommand(row.command, fromFocusChain(row.member, row.property));

    const QClipboard* clipboard = QApplication::clipboard();
    enableCommand("EditPasteAsNewDocument", clipboard && !clipboard->text().isEmpty());
    enableCommand("FileClose", activeDocumentWindow(false) != nullptr);
    for (const char* name : { "FileSave", "FileSaveAs", "FileSaveAndClose" })
        if (auto* action = qobject_cast<VindleAction*>(command(name)))
            action->setMenuTextArgument(QString());

    const bool solution = theProjectSystem && theProjectSystem->hasSolution();
    for (const char* name : { "ProjectAddNewProject", "FileCloseSolution", "ViewProperties",
             "ProjectAddExistingItem", "ProjectAddLinkToSolution" })
        enableCommand(name, solution);
    // The project explorer's current element and active project come with it.
    for (const char* name : { "ProjectAddNewFileToSelection", "ProjectAddExistingFileToSelection",
             "ProjectNewFolder", "ProjectAddNewFile" })
        enableCommand(name, false);
}

void VindleWindow::updateDebugActions()
{
    const bool solution = theProjectSystem && theProjectSystem->hasSolution();
    const int st = state;
    const int frames = st == Stopped ? debuggerFrameCount() : 0;
    const int sel = st == Stopped ? selectedFrameIndex() : 0;
    const bool autoStep = isAutoStepping();
    const bool connected = isTargetConnected();
    const bool idle = solution && st == Idle;
    const bool canDebug
        = idle && (connected || isTargetSelected()) && targetCanLoad() && targetCanDebug();
    const bool canRun = idle && connected && targetCanLoad() && targetCanExecute();
    const bool canVerify = idle && connected && targetCanVerify();
    const bool canAttach = idle && connected && targetCanAttach();
    // Whether a project can be debugged comes from the project explorer, which comes later.
    const bool activeOK = false;
    const bool selectedOK = false;
    const bool session = st == Running || st == Stopped;
    const bool stopped = st == Stopped && !autoStep;

    enableCommand("BuildAndDebug", canDebug && activeOK);
    enableCommand("BuildAndRun", canRun && activeOK);
    enableCommand("DebugStartActive", canDebug && activeOK);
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
    enableCommand("DebugStepOut", stopped && frames > 1);
    for (const char* name : { "DebugRunToCursor", "DebugRestart", "DebugSetNextStatement" })
        enableCommand(name, stopped);
    enableCommand("DebugFrameUp", stopped && sel != -1 && sel + 1 < frames);
    enableCommand("DebugFrameDown", stopped && sel != -1 && sel > 0);
    enableCommand("DebugLocate", session && !autoStep);
    enableCommand("DebugQuickWatch", session && !autoStep);
    enableCommand("DebugLocateMemory", connected && targetCanAccessMemory());
    enableCommand("DebugLocateDisassembly", connected && targetCanAccessMemory());
    // Trace and execution counts are the debugger's to report; without it they are off.
    enableCommand("ShowExecutionTraceWindow", false);
    enableCommand("ShowExecutionCountsWindow", false);
    for (const char* name : { "DebugSetToZero", "DebugSetToOne", "DebugIncrement", "DebugDecrement",
             "DebugInvert", "DebugNegate" })
        enableCommand(name, session);

    // F5 continues a stopped program, else starts one.
    QAction* go = command("DebugGo");
    QAction* start = command("DebugStartActive");
    if (go && start) {
        const bool goGetsKey = go->isEnabled() || !start->isEnabled();
        go->setShortcut(goGetsKey ? QKeySequence(Qt::Key_F5) : QKeySequence());
        start->setShortcut(goGetsKey ? QKeySequence() : QKeySequence(Qt::Key_F5));
    }
}
