// The editing aids that run through the main window: the undo and redo drop-downs, the
// text macros and the keystroke recorder's commands.

#include "ide/shell/VindleWindow.h"

#include "ide/editors/code/CodeEdit.h"
#include "ide/editors/code/CodeEditUndo.h"
#include "ide/shell/UndoWidgets.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QApplication>
#include <QWidgetAction>

namespace {

// Goes strictly by the keyboard focus and gives null when another kind of widget, or none, has it.
// The recorder commands use this, while the macros and the undo lists ask activeCodeEdit.
CodeEdit* focusedCodeEdit()
{
    return qobject_cast<CodeEdit*>(QApplication::focusWidget());
}

} // namespace

// Undo and redo drop-downs.

QUndoWidget* VindleWindow::undoListWidget() const
{
    return undoList;
}

QUndoWidget* VindleWindow::redoListWidget() const
{
    return redoList;
}

// Runs each time the drop-down is about to open and builds its content anew, since the
// transactions change with every edit and with the active editor. Without an active code editor
// the menu stays as it was.
void VindleWindow::undoMenuAboutToShow()
{
    auto* code = qobject_cast<CodeEdit*>(activeCodeEdit(true));
    if (!code)
        return;
    // The menu owns the old item, so clear() deletes it together with the list widget inside it.
    // undoList must therefore be pointed at the new widget before anyone uses it again.
    undoMenu->clear();
    auto* widget = new QUndoWidget(undoMenu, QStringLiteral("Undo"));
    undoList = widget;
    // The row number is all that undoMultiple receives, so the rows must stand in the order in
    // which undo() takes the transactions back, the next one first.
    for (const auto& transaction : code->undoList())
        widget->list()->addItem(transaction->kindName());
    auto* item = new QWidgetAction(undoMenu);
    item->setDefaultWidget(widget);
    undoMenu->addAction(item);
    // The connection belongs to this list and ends with it, so rebuilding the menu does not pile
    // up calls.
    connect(widget->list(), &QMyListBox::selected, this, &VindleWindow::undoMultiple);
}

// The counterpart of undoMenuAboutToShow, with the same ownership and the same demand on the order
// of the rows.
void VindleWindow::redoMenuAboutToShow()
{
    auto* code = qobject_cast<CodeEdit*>(activeCodeEdit(true));
    if (!code)
        return;
    redoMenu->clear();
    auto* widget = new QUndoWidget(redoMenu, QStringLiteral("Redo"));
    redoList = widget;
    for (const auto& transaction : code->redoList())
        widget->list()->addItem(transaction->kindName());
    auto* item = new QWidgetAction(redoMenu);
    item->setDefaultWidget(widget);
    redoMenu->addAction(item);
    connect(widget->list(), &QMyListBox::selected, this, &VindleWindow::redoMultiple);
}

// Undoes everything down to and including the chosen row: index 0 is one step, index 2 is three. A
// negative index, meaning no row, does nothing.
void VindleWindow::undoMultiple(int index)
{
    if (!activeCodeEdit(true) || index < 0)
        return;
    // The active editor is looked up again for each step instead of being kept across the undo()
    // calls.
    for (int i = 0; i <= index; ++i)
        if (auto* code = qobject_cast<CodeEdit*>(activeCodeEdit(true)))
            code->undo();
}

void VindleWindow::redoMultiple(int index)
{
    if (!activeCodeEdit(true) || index < 0)
        return;
    for (int i = 0; i <= index; ++i)
        if (auto* code = qobject_cast<CodeEdit*>(activeCodeEdit(true)))
            code->redo();
}

// Text macros.

VindleAction* VindleWindow::createInsertMacroAction(
    const char* name, const QString& word, const QKeySequence& keys)
{
    const QString text = QStringLiteral("Insert \"") + word + QLatin1Char('"');
    auto* action = new VindleAction(text, text, keys, this, name);
    action->setStatusTip(QStringLiteral("Insert \"%1\" at the cursor position.").arg(word));
    // This argument is the text that insertMacroActivated puts into the editor, which lets one
    // slot serve all these actions. The trailing blank separates the word from what follows, as in
    // "const ".
    action->setMenuTextArgument(word + QLatin1Char(' '));
    // The chords work wherever the focus is in the window, in a menu or not.
    addAction(action);
    connect(action, &VindleAction::activated, this, &VindleWindow::insertMacroActivated);
    return action;
}

VindleAction* VindleWindow::createCastMacroAction(
    const char* name, const QString& word, const QKeySequence& keys)
{
    const QString text = QStringLiteral("Declare Or Cast To \"") + word + QLatin1Char('"');
    auto* action = new VindleAction(text, text, keys, this, name);
    // arg() replaces both places of %1 in the text with the word.
    action->setStatusTip(QStringLiteral("Insert \"%1\" at the cursor position if no selection, or "
                                        "parenthesize selection and prefix that with \"(%1)\".")
                             .arg(word));
    // No trailing blank here, unlike in the insert macros: the word is handed to cast(), which may
    // have to put it in parentheses, as in "(int)".
    action->setMenuTextArgument(word);
    addAction(action);
    connect(action, &VindleAction::activated, this, &VindleWindow::insertCastMacroActivated);
    return action;
}

// Creates the macro actions and hooks up the undo and redo menus, which must exist by then. Call
// it once per window: a second call would add the actions and their chords again and fill each
// menu twice per opening.
void VindleWindow::makeMacroCommands()
{
    struct Macro {
        const char* name;
        const char* word;
        Qt::Key key;
        bool cast;
    };
    // The last column chooses the kind of action: true wraps a selection in a cast, false only
    // inserts the word. The qualifiers and extern are of the second kind.
    const Macro macros[] = {
        { "EditDeclareCastChar", "char", Qt::Key_C, true },
        { "EditDeclareCastShort", "short", Qt::Key_S, true },
        { "EditDeclareCastInt", "int", Qt::Key_I, true },
        { "EditDeclareCastUnsigned", "unsigned", Qt::Key_U, true },
        { "EditDeclareCastLong", "long", Qt::Key_L, true },
        { "EditDeclareCastVoid", "void", Qt::Key_V, true },
        { "EditDeclareVolatile", "volatile", Qt::Key_O, false },
        { "EditDeclareConst", "const", Qt::Key_K, false },
        { "EditDeclareExtern", "extern", Qt::Key_X, false },
    };
    for (const Macro& m : macros) {
        // A sequence of two chords, not one: "const" is Ctrl+Q followed by Ctrl+K. All macros
        // share the first chord, so the second key must be unique within the table.
        const QKeySequence keys(Qt::CTRL | Qt::Key_Q, Qt::CTRL | m.key);
        if (m.cast)
            createCastMacroAction(m.name, QString::fromLatin1(m.word), keys);
        else
            createInsertMacroAction(m.name, QString::fromLatin1(m.word), keys);
    }
    // Here the second chord is Tab alone, without Ctrl.
    auto* hardTab
        = new VindleAction(QStringLiteral("Insert Hard Tab"), QStringLiteral("Insert Hard &Tab"),
            QKeySequence(QKeyCombination(Qt::CTRL, Qt::Key_Q), QKeyCombination(Qt::Key_Tab)), this,
            "EditInsertHardTab");
    hardTab->setStatusTip(QStringLiteral("Insert a hard tab at the cursor position."));
    // Character 9 is the tab itself. It takes the same way through insertMacroActivated as the
    // words, with no blank added.
    hardTab->setMenuTextArgument(QString(QChar(9)));
    addAction(hardTab);
    connect(hardTab, &VindleAction::activated, this, &VindleWindow::insertMacroActivated);

    connect(undoMenu, &QMenu::aboutToShow, this, &VindleWindow::undoMenuAboutToShow);
    connect(redoMenu, &QMenu::aboutToShow, this, &VindleWindow::redoMenuAboutToShow);
}

// sender() is set only while a signal is being delivered, so this must run as a slot; called
// directly, it finds no action and does nothing.
void VindleWindow::insertMacroActivated()
{
    auto* action = qobject_cast<VindleAction*>(sender());
    auto* code = qobject_cast<CodeEdit*>(activeCodeEdit(true));
    if (action && code)
        code->insertAtCaret(action->menuTextArgument());
}

void VindleWindow::insertCastMacroActivated()
{
    auto* action = qobject_cast<VindleAction*>(sender());
    auto* code = qobject_cast<CodeEdit*>(activeCodeEdit(true));
    if (action && code)
        code->cast(action->menuTextArgument());
}

// Keystroke recording.

void VindleWindow::startRecording()
{
    if (!focusedCodeEdit())
        return;
    enableCommand("MacroStartRecording", false);
    enableCommand("MacroPauseRecording", true);
    enableCommand("MacroStopRecording", true);
    enableCommand("MacroPlayRecording", false);
    enableCommand("MacroCancelRecording", true);
    auto* start = qobject_cast<VindleAction*>(command("MacroStartRecording"));
    auto* stop = qobject_cast<VindleAction*>(command("MacroStopRecording"));
    // One shortcut serves both commands by moving to whichever can be used next. It is copied to
    // stop before start loses it; the other order would lose the key, and leaving it on both would
    // make it ambiguous.
    if (start && stop) {
        stop->setAccel(start->accel());
        start->setAccel(QKeySequence());
    }
    CodeEdit::startMacroRecording();
}

// The argument is the new state: true pauses, false resumes. With the focus outside a code editor
// the recorder stays as it is.
void VindleWindow::pauseRecording(bool on)
{
    if (!focusedCodeEdit())
        return;
    if (on)
        CodeEdit::pauseMacroRecording();
    else
        CodeEdit::resumeMacroRecording();
}

// Needs no focused editor, so a recording can be ended from anywhere. It must follow a
// startRecording: without one, stop has not been given the shortcut that is moved back to start
// below.
void VindleWindow::stopRecording()
{
    if (QAction* pause = command("MacroPauseRecording")) {
        // Keeps the unchecking from sending a signal that could arrive as pauseRecording(false)
        // and resume the recorder just as it is being stopped. The block ends with this scope.
        const QSignalBlocker blocker(pause);
        pause->setChecked(false);
    }
    enableCommand("MacroStartRecording", true);
    enableCommand("MacroPauseRecording", false);
    enableCommand("MacroStopRecording", false);
    enableCommand("MacroPlayRecording", true);
    enableCommand("MacroCancelRecording", false);
    auto* start = qobject_cast<VindleAction*>(command("MacroStartRecording"));
    auto* stop = qobject_cast<VindleAction*>(command("MacroStopRecording"));
    if (start && stop) {
        start->setAccel(stop->accel());
        stop->setAccel(QKeySequence());
    }
    CodeEdit::stopMacroRecording();
}

// Ends the recording in the normal way first, which restores the commands and the shortcut, and
// then cancels it in the recorder.
void VindleWindow::cancelRecording()
{
    stopRecording();
    CodeEdit::cancelMacroRecording();
}

// Plays into the editor that has the focus; without one, nothing happens.
void VindleWindow::playRecording()
{
    if (CodeEdit* code = focusedCodeEdit())
        code->playMacro();
}
