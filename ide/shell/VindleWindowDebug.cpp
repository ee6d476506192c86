// The IDE state's debug side and the debug commands: go, break, the steps and auto step,
// run to cursor, the next statement, the call frames, the display mode and what the
// debugger reports.

#include "ide/shell/VindleWindow.h"

#include "core/EnvironmentSettings.h"
#include "core/HException.h"
#include "core/ProjectSystem.h"
#include "debugger/SymbolicDebuggerInterface.h"
#include "ide/commands/Actions.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/toolwindows/OutputWindow.h"
#include "ide/widgets/ConsoleWidget.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindleStatusBar.h"
#include "ide/widgets/VindleToolBar.h"

#include <QApplication>
#include <QComboBox>
#include <QMetaMethod>

namespace {

using Mode = SymbolicDebuggerInterface::debugMode;

// The debug windows come from another library and may be missing (the threads window
// always may): each is reached by its GUI name and asked only what it declares.
QObject* debugWindow(const char* name)
{
    return findGuiObject(QString::fromLatin1(name));
}

// Yields -1 both for a null window and for a signature the window's class does not declare, so
// callers need one test for either case. Qt compares the signature as text, so it has to be in
// normalized form, such as "fill()" or "markCurrentFrame(int)".
int methodIndex(QObject* window, const char* signature)
{
    return window ? window->metaObject()->indexOfMethod(signature) : -1;
}

// Does nothing when the window or the method is missing. The direct connection runs the method
// before this returns, so calls made in a row take effect in the order they are written.
void callWindow(const char* name, const char* signature)
{
    QObject* window = debugWindow(name);
    const int index = methodIndex(window, signature);
    if (index >= 0)
        window->metaObject()->method(index).invoke(window, Qt::DirectConnection);
}

// The same for a method with one int parameter. Q_ARG passes the type name along with the value,
// and it has to agree with the parameter type in the signature.
void callWindow(const char* name, const char* signature, int argument)
{
    QObject* window = debugWindow(name);
    const int index = methodIndex(window, signature);
    if (index >= 0)
        window->metaObject()->method(index).invoke(
            window, Qt::DirectConnection, Q_ARG(int, argument));
}

void warn(QWidget* parent, const QString& caption, const QString& text)
{
    ShellQuestion question;
    question.parent = parent;
    question.caption = caption;
    question.text = text;
    askUser(question);
}

EnvironmentSettings* settings()
{
    return EnvironmentSettings::current();
}

} // namespace

// ---- The state

void VindleWindow::refreshIdeState()
{
    // Hands the state already held back to showIdeState, so the display is rebuilt without a
    // change of state.
    showIdeState(state);
}

// Enables the commands for newState first, then brings the frames and debug windows into line, and
// sets the status pane last. A build turns the build commands off but leaves the breakpoint
// commands alone, since those depend only on an open solution.
void VindleWindow::showDebugSide(int newState)
{
    const bool solution = theProjectSystem && theProjectSystem->hasSolution();
    const bool buildable = solution && newState != Building;
    if (actions)
        for (DeferredVindleAction* build : actions->buildCommands)
            if (build)
                build->setEnabled(buildable);
    for (const char* name : { "ProjectDependencies", "ProjectBuildOrder", "ProjectConfigurations",
             "ViewBatchBuildConfigurations" })
        enableCommand(name, buildable);
    // The reverse of the commands above: cancelling is possible only while a build is under way.
    enableCommand("BuildCancelBuild", solution && newState == Building);
    for (const char* name : { "BreakpointDelete", "BreakpointDeleteAll", "BreakpointDisableAll",
             "BreakpointEnableAll", "BreakpointToggle", "BreakpointToggleEnable",
             "BreakpointGoToNext", "BreakpointGoToPrev", "BreakpointNew", "BreakpointNewGroup",
             "BreakpointDisableGroup", "BreakpointEnableGroup", "SetExpressionBreakpoint" })
        enableCommand(name, solution);

    // Without a stop there is no current line or frame to show, and this holds for Running too.
    // The selectFrame(-1) call empties the frame list and leaves frameContext null.
    if (newState != Stopped) {
        clearExecutionPoints();
        selectFrame(-1);
        callWindow("ThreadsWindow", "reset()");
    } else {
        // The windows are refilled before the frame is selected, because selectFrame marks the
        // current frame in the calls window and needs the new list to be there.
        refreshDebugWindows();
        selectFrame(0);
    }

    switch (newState) {
    // The pane keeps the icon and tool tip it had before the build.
    case Building:
        break;
    case Running:
        ideStatePane->setIcon(0, QIcon(*statusRunningIcon()));
        ideStatePane->setToolTip(QStringLiteral("Running"));
        runningBlink = 1;
        break;
    case Stopped:
        // Auto step keeps the running look between its steps.
        if (!autoStepping)
            ideStatePane->setIcon(0, QIcon(*statusStoppedIcon()));
        ideStatePane->setToolTip(QStringLiteral("Stopped"));
        break;
    default:
        // Any state not named above counts as idle. The icon alone tells whether a target is
        // connected; the tool tip is the same for both.
        ideStatePane->setIcon(
            0, QIcon(isTargetConnected() ? *statusIdleAltIcon() : *statusIdleIcon()));
        ideStatePane->setToolTip(QStringLiteral("Idle"));
        break;
    }
}

// Each caller here follows this with selectFrame(0), which fills the combo box emptied here and
// tells the display windows to update.
void VindleWindow::refreshDebugWindows()
{
    callWindow("BreakpointsWindow", "showHitBreakpoint()");
    callFrameCombo->clear();
    callWindow("CallsWindow", "fill()");
    // The frame selected next refreshes the autos: once, as a stop at a new place, so that
    // they keep the previous stop's names.
    callWindow("AutosWindow", "setNeedsUpdate()");
}

// The frame context counts only while a program is running or stopped. In any other state the
// answer is null, whatever the member holds.
FrameContext* VindleWindow::currentContext() const
{
    return state == Running || state == Stopped ? frameContext : nullptr;
}

void VindleWindow::clearCallStack()
{
    callFrameCombo->clear();
    callWindow("CallsWindow", "clear()");
}

void VindleWindow::clearExecutionPoints()
{
    for (VindleCodeEdit* code : collectCodeEditors()) {
        code->setExecutionPointLine(-1);
        code->update();
    }
}

// Prefers the calls window's own texts, so that the combo box and that window name the frames
// alike, and asks the session only when the window cannot answer. The texts must run from the
// highest frame number down to frame 0, because selectFrame works out the combo box index from
// that order.
QStringList VindleWindow::callFrameTexts()
{
    QStringList texts;
    if (QObject* calls = debugWindow("CallsWindow")) {
        const int index = methodIndex(calls, "frameTexts()");
        if (index >= 0) {
            // The direct connection is needed for the return value: a queued call could not fill
            // texts before the next line returns it.
            calls->metaObject()->method(index).invoke(
                calls, Qt::DirectConnection, Q_RETURN_ARG(QStringList, texts));
            return texts;
        }
    }
    SymbolicDebuggerInterface* session = debugger();
    if (!session)
        return texts;
    // As the call stack names a frame, without its parameters.
    for (int n = session->frameCount() - 1; n >= 0; --n) {
        Mode mode = SymbolicDebuggerInterface::sourceMode;
        QString file;
        QString function;
        int line = 0;
        uint32_t address = 0;
        const bool located
            = session->locateFrame(mode, session->frame(n), nullptr, file, function, line, address);
        if (!located)
            function = QStringLiteral("(Unknown function)");
        texts.append(located && !function.isEmpty() ? function + QStringLiteral("()")
                                                    : function + QStringLiteral("???"));
    }
    return texts;
}

// Stops, the frame commands and the combo box all change the frame through here. Frame 0 is the
// one chosen at a stop, higher numbers lie further up, and -1 means no frame. An absent session
// counts as zero frames.
void VindleWindow::selectFrame(int n)
{
    selectedFrame = n;
    // Cleared first, so that the branch without frames leaves no context from an earlier stop and
    // the signal at the end is not sent.
    frameContext = nullptr;
    SymbolicDebuggerInterface* session = debugger();
    const int count = session ? session->frameCount() : 0;
    if (n == -1 || count == 0) {
        clearCallStack();
    } else {
        callWindow("CallsWindow", "markCurrentFrame(int)", n);
        {
            // Filling the box is no choice of the user's.
            const QSignalBlocker quiet(callFrameCombo);
            callFrameCombo->clear();
            callFrameCombo->addItems(callFrameTexts());
            // The box lists the frames in reverse: with 3 frames, frame 0 is at index 2 and frame
            // 2 at index 0. callFrameSelected turns the index back in the same way.
            callFrameCombo->setCurrentIndex(count - n - 1);
        }
        frameContext = session->frame(n);
        // With 3 frames, frame 2 gets no Up and frame 0 no Down. The two click handlers add or
        // take 1 without a range check, so they depend on these limits.
        enableCommand("DebugFrameUp", n + 1 < count);
        enableCommand("DebugFrameDown", n > 0);
        locateEditor(frameContext);
    }
    // Sent only once the new context is in place, so a window that asks for currentContext in
    // response gets the new frame.
    if (frameContext)
        emit invalidateDisplayWindows();
}

void VindleWindow::debugFrameUpClicked()
{
    selectFrame(selectedFrame + 1);
}

void VindleWindow::debugFrameDownClicked()
{
    selectFrame(selectedFrame - 1);
}

void VindleWindow::callFrameSelected(int index)
{
    // Undoes the reversed order of the box: with 3 entries, index 2 is frame 0 and index 0 is
    // frame 2.
    selectFrame(callFrameCombo->count() - index - 1);
}

void VindleWindow::updateDebugState()
{
    refreshDebugWindows();
    selectFrame(0);
}

void VindleWindow::checkDebugDisplays()
{
    // showDebugSide leaves the execution points alone when the state is Stopped, so they are
    // cleared here before the display is built again.
    clearExecutionPoints();
    refreshIdeState();
}

// ---- Sessions

QString VindleWindow::beginDebugSession()
{
    // Stays empty unless the initial breakpoint was wanted and the debugger refused it; the caller
    // then gets the text to show. That refusal does not end the session.
    QString unset;
    emit startingDebugger();
    showIdeState(Running);
    for (VindleCodeEdit* code : collectCodeEditors())
        code->clearBreakpointMarks();
    // Stays 0 when the breakpoints window is missing, so the "Only With No Breakpoints Set" choice
    // then sets the initial breakpoint.
    int enabled = 0;
    if (QObject* breakpoints = debugWindow("BreakpointsWindow")) {
        const int index = methodIndex(breakpoints, "refreshStates()");
        if (index >= 0)
            breakpoints->metaObject()->method(index).invoke(
                breakpoints, Qt::DirectConnection, Q_RETURN_ARG(int, enabled));
    }
    const EnvironmentSettings* s = settings();
    // Without settings the initial breakpoint is set every time, and on main. A value other than
    // the two tested below sets none.
    const QString when = s && s->debuggerSetInitialBreakpoint
        ? s->debuggerSetInitialBreakpoint->stringValue()
        : QStringLiteral("Always");
    if (when == QLatin1String("Always")
        || (when == QLatin1String("Only With No Breakpoints Set") && enabled == 0)) {
        const QString expression = s && s->debuggerInitialBreakpoint
            ? s->debuggerInitialBreakpoint->stringValue()
            : QStringLiteral("main");
        // An empty expression turns the initial breakpoint off, even under "Always".
        if (SymbolicDebuggerInterface* session = debugger(); session && !expression.isEmpty()) {
            try {
                session->setAddressBreakpoint(
                    DebugContext(), expression, 0, false, 1, 0, 0, 1, true, true);
            } catch (const HException& error) {
                // A program without the symbol runs without the breakpoint, which the user
                // hears of: a start that was to stop runs on.
                unset = QStringLiteral("The program cannot stop at %1 in the %2 build (%3): it "
                                       "runs until a breakpoint or Break stops it")
                            .arg(expression, buildConfiguration(),
                                QString::fromStdString(error.message));
            }
        }
    }
    clearExecutionPoints();
    refreshIdeState();
    return unset;
}

void VindleWindow::exceptionThrown(const char* type, const char* where, bool& stop)
{
    // The program stops where it raised the exception, so the user sees it; nothing lets
    // the user choose to run on past it.
    stop = true;
    showMessage(
        QStringLiteral("Exception %1 at %2")
            .arg(QString::fromUtf8(type ? type : ""), QString::fromUtf8(where ? where : "")));
}

void VindleWindow::breakpointHit()
{
    // Switches the workspace only when the stop comes from outside a running or stopped session,
    // so later stops leave the user where they are. The test has to come before showIdeState,
    // which changes the state it reads.
    if (state != Running && state != Stopped && workspace != 2)
        setWorkspace(2);
    showIdeState(Stopped);
    callWindow("ThreadsWindow", "invalidate()");
}

void VindleWindow::resetCard()
{
    // Only a stop is turned back into running; in any other state nothing changes.
    if (state == Stopped)
        showIdeState(Running);
}

// ---- Running and stepping

void VindleWindow::debugGoClicked()
{
    SymbolicDebuggerInterface* session = debugger();
    if (!session)
        return;
    // The state changes before go(), so that a stop reported while go() is still at work is not
    // overwritten with Running afterwards.
    showIdeState(Running);
    session->go();
}

// Kind 0 steps into, 1 steps over and any other value steps out. True means that the debugger
// accepted the step; a refusal or an HException gives false, after the user has been warned and
// the state put back to Stopped.
bool VindleWindow::runStep(int kind)
{
    SymbolicDebuggerInterface* session = debugger();
    if (!session)
        return false;
    showIdeState(Running);
    const Mode mode = Mode(displayMode);
    try {
        switch (kind) {
        case 0:
            if (!session->stepInto(mode)) {
                warn(this, QStringLiteral("Warning"), QStringLiteral("can't step into"));
                // Running was shown before the attempt, so it has to be taken back here, or the
                // IDE would go on showing a program that never moved.
                showIdeState(Stopped);
                return false;
            }
            break;
        case 1:
            session->stepOver(mode);
            break;
        default:
            session->stepOut(mode);
            break;
        }
    } catch (const HException& failure) {
        warn(this, QStringLiteral("Warning"), QString::fromStdString(failure.message));
        showIdeState(Stopped);
        return false;
    }
    return true;
}

void VindleWindow::debugStepIntoClicked()
{
    runStep(0);
}

void VindleWindow::debugStepOverClicked()
{
    runStep(1);
}

void VindleWindow::debugStepOutClicked()
{
    runStep(2);
}

void VindleWindow::debugBreakClicked()
{
    if (state == Running)
        if (SymbolicDebuggerInterface* session = debugger())
            session->stop();
    // Ends auto step in any state, since Break may come between two steps. The command is
    // unchecked as well, because the loop tests both the flag and the check mark.
    autoStepping = false;
    if (QAction* autoStep = command("DebugAutoStep"))
        autoStep->setChecked(false);
}

// Steps into again and again until the user switches it off, a step fails, the session goes away
// or the state is neither Running nor Stopped. The loop runs inside this call and handles events
// as it waits, so the user can check the command again meanwhile; the autoStepping test keeps a
// second loop from starting inside the first.
void VindleWindow::debugAutoStepToggled(bool on)
{
    // Switching off only ends the loop at its next test.
    if (!on || autoStepping)
        return;
    autoStepping = true;
    QAction* autoStep = command("DebugAutoStep");
    try {
        while (autoStepping && autoStep && autoStep->isChecked()
            && (state == Running || state == Stopped)) {
            SymbolicDebuggerInterface* session = debugger();
            if (!session)
                break;
            showIdeState(Running);
            bool stepped = false;
            try {
                stepped = session->stepInto(Mode(displayMode));
            } catch (const HException& failure) {
                // Reported in the status bar, where runStep opens a warning box.
                windowStatusBar->error(QString::fromStdString(failure.message));
                showIdeState(Stopped);
                break;
            }
            if (!stepped) {
                windowStatusBar->error(QStringLiteral("Can't step into"));
                showIdeState(Stopped);
                break;
            }
            // The stop arrives as an event, through breakpointHit, and so does a click on Break.
            // Without handling events here the state would stay Running and the loop would not
            // end.
            while (state == Running)
                QCoreApplication::processEvents(
                    QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        }
    } catch (...) {
        // A flag left set would make the test at the top turn down each later auto step.
        autoStepping = false;
        throw;
    }
    // Cleared before the refresh, because showDebugSide sets the stopped icon only when
    // autoStepping is false; this is where the running look ends.
    autoStepping = false;
    refreshIdeState();
    updateDebugActions();
    updateGUI();
}

void VindleWindow::debugRunToClicked()
{
    auto* code = qobject_cast<VindleCodeEdit*>(activeDocumentWindow(false));
    SymbolicDebuggerInterface* session = debugger();
    if (!code || !session)
        return;
    try {
        session->setSourceBreakpoint(Mode(code->debugMode()), nullptr,
            code->sourcePath().toString(), code->caret().line + 1, true, false, 0, 0);
        showIdeState(Running);
        session->go();
    } catch (const HException& failure) {
        warn(this, QStringLiteral("Warning"), QString::fromStdString(failure.message));
        showIdeState(Stopped);
    }
}

void VindleWindow::debugSetNextStatementClicked()
{
    auto* code = qobject_cast<VindleCodeEdit*>(activeDocumentWindow(false));
    SymbolicDebuggerInterface* session = debugger();
    if (!code || !session)
        return;
    // The frames are selected anew only when the debugger accepted the move; otherwise the display
    // stays as it was.
    if (session->setNextStatement(Mode(code->debugMode()), currentContext(),
            code->path().toString(), code->caret().line + 1))
        selectFrame(0);
}

void VindleWindow::debugShowNextClicked()
{
    // Takes the context from the target again before the windows are refilled, then goes back to
    // frame 0, whichever frame the user had chosen.
    if (SymbolicDebuggerInterface* session = debugger())
        session->setContextFromTarget();
    refreshDebugWindows();
    selectFrame(0);
    callWindow("ThreadsWindow", "clearSelection()");
}

// ---- The display mode

void VindleWindow::debugToggleModeClicked()
{
    QAction* source = command("DebugSourceMode");
    // Only source mode leads to interleaved; both interleaved and assembly mode lead back to
    // source.
    QAction* next
        = command(source && source->isChecked() ? "DebugInterleavedMode" : "DebugSourceMode");
    if (next)
        next->setChecked(true);
}

void VindleWindow::debugModeChanged()
{
    // Starts from the present mode, so that nothing changes if no action is checked. The values 0,
    // 1 and 2 are cast to the debugger's mode type when stepping, so they have to agree with its
    // order.
    int mode = displayMode;
    if (QAction* a = command("DebugSourceMode"); a && a->isChecked())
        mode = 0;
    else if (QAction* b = command("DebugInterleavedMode"); b && b->isChecked())
        mode = 1;
    else if (QAction* c = command("DebugAssemblyMode"); c && c->isChecked())
        mode = 2;
    // A repeated report of the same mode ends here, without redrawing anything.
    if (mode == displayMode)
        return;
    displayMode = mode;
    if (state == Running || state == Stopped) {
        clearExecutionPoints();
        refreshIdeState();
    }
}

// ---- What the debugger and the breakpoints report

void VindleWindow::debugMessage(const char* text)
{
    // The console is made at the first message and kept in debugMessages, so later messages go to
    // the same pane.
    auto* console = qobject_cast<ConsoleWidget*>(debugMessages);
    if (!console) {
        console = new ConsoleWidget(this);
        debugMessages = console;
        if (auto* output
            = qobject_cast<OutputWindow*>(findGuiObject(QStringLiteral("OutputWindow"))))
            output->addPane(QStringLiteral("Debug Messages"), console);
    }
    console->appendText(QString::fromUtf8(text));
}

void VindleWindow::newBreakpoint()
{
    callWindow("BreakpointsWindow", "newBreakpoint()");
}

void VindleWindow::sourceBreakpointStateChanged(
    const Path&, SymbolicDebuggerInterface::debugMode, int)
{
    // The arguments are ignored: whichever breakpoint changed, the marks in each open code editor
    // are cleared.
    for (VindleCodeEdit* code : collectCodeEditors())
        code->clearBreakpointMarks();
}

void VindleWindow::showAPDULog()
{
    auto* output = qobject_cast<OutputWindow*>(findGuiObject(QStringLiteral("OutputWindow")));
    if (!output)
        return;
    // The Output window comes up even when it has no such pane; it then shows the pane it had.
    showWindow(output, true);
    if (output->paneNames().contains(QStringLiteral("APDU Log")))
        output->showPane(QStringLiteral("APDU Log"));
}
