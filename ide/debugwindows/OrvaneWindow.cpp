/*
 * Implements the debugger layer of the main window: it builds the actions, panes and dock windows
 * for target work, holds one current target interface, and reacts to what that target and the
 * debugger report. Control centres on connectTargetInterface, which lets go of the present target,
 * wires up and connects the new one, then refreshes the panes; disconnectTarget and detachTarget
 * undo that wiring. After the constructor, makeConnections loads the targets and passes a null
 * target, which creates the debug I/O server and shows the disconnected state. The methods share
 * the current target, the global debugger and the IDE state, and the first two can be null.
 */
#include "ide/debugwindows/OrvaneWindow.h"
#include "ide/debugwindows/BreakpointItems.h"
#include "ide/debugwindows/DebugLocateDialogs.h"
#include "ide/debugwindows/DisassemblyCodeEdit.h"
#include "ide/debugwindows/OrvaneProjectWindow.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/settings/PathMapEdit.h"
#include "ide/widgets/DialogHooks.h"

#include "core/EnvironmentSettings.h"
#include "core/FileUtils.h"
#include "core/GlobalMacros.h"
#include "core/HException.h"
#include "core/ProductIdentity.h"
#include "core/ProjectSystem.h"
#include "core/PropertyClass.h"
#include "debugger/SymbolicDebuggerInterface.h"
#include "ide/debugwindows/BreakpointWindow.h"
#include "ide/debugwindows/JavaScriptConsoleWindow.h"
#include "ide/debugwindows/LoadFileDisassembly.h"
#include "ide/debugwindows/MemoryWindow.h"
#include "ide/debugwindows/TargetWindow.h"
#include "ide/debugwindows/targetview/TargetIOServerWindow.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/services/ShellServices.h"
#include "ide/shell/DocumentKind.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/shell/builder/GUIBuilder.h"
#include "ide/shell/scripting/VindleScriptObject.h"
#include "ide/shell/scripting/VindleScriptSystem.h"
#include "ide/toolwindows/BuildLog.h"
#include "ide/toolwindows/OutputWindow.h"
#include "ide/widgets/ObjectTree.h"
#include "ide/widgets/VindleLabel.h"
#include "ide/widgets/VindleMessageBox.h"
#include "ide/widgets/VindlePopupMenu.h"
#include "ide/widgets/VindleStatusBar.h"
#include "script/ScriptSystem.h"
#include "target/debugio/TargetIOServer.h"

#include <QActionGroup>
#include <QApplication>
#include <QTimer>
#include <QTimerEvent>

// Null while there is no debugger; the methods here test it before calling through it.
SymbolicDebuggerInterface* theDebugger = nullptr;

namespace {

// Set at the top of the constructor and cleared by the destructor, so instance() returns null
// outside the window's lifetime.
OrvaneWindow* theOrvaneWindow = nullptr;

EnvironmentSettings* settings()
{
    return EnvironmentSettings::current();
}
// When this holds a callable, askTargetText takes its answer instead of opening a dialog.
TargetTextAnswer textAnswer;

// The count with a comma between groups of three digits.
QString groupedNumber(uint32_t value)
{
    QString digits = QString::number(value);
    // Works from the right so that earlier insertions do not shift the later positions. For
    // 1234567 the size is 7: i = 4 gives 1234,567, i = 1 gives 1,234,567, and i = -2 ends the
    // loop. With 123, i starts at 0 and no comma is added.
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return digits;
}

// Searches the settings linearly by property class name, and the first match decides. The result
// is null when there are no settings, when no name matches, or when the match is not an
// EnvironmentPropertyValue, so callers need a fallback.
EnvironmentPropertyValue* environmentValue(const QString& key)
{
    EnvironmentSettings* settings = EnvironmentSettings::current();
    if (!settings || !settings->values())
        return nullptr;
    for (PropertyValue* value : *settings->values())
        if (value && value->propertyClass() && value->propertyClass()->name() == key)
            return dynamic_cast<EnvironmentPropertyValue*>(value);
    return nullptr;
}

} // namespace

// A menu entry for one interrupt source. The number kept here is what interruptPressed sends to
// the target; the texts are for display.
InterruptAction::InterruptAction(
    const QString& text, const QString& menuText, QObject* parent, int number)
    : VindleAction(text, QIcon(), menuText, QKeySequence(), parent, nullptr, true)
    , number(number)
{
}

// Passing an empty callable brings the dialog back.
void setTargetTextAnswer(TargetTextAnswer answer)
{
    textAnswer = std::move(answer);
}

// Clears ok before anything else, so an answer callable that leaves it alone counts as a refusal.
// The callable gets ok by reference and must set it to true for its text to be accepted.
QString askTargetText(QWidget* parent, const QString& caption, const QString& label, bool& ok)
{
    ok = false;
    if (textAnswer)
        return textAnswer(caption, label, ok);
    return askText(parent, caption, label, QString(), &ok);
}

OrvaneWindow* OrvaneWindow::instance()
{
    return theOrvaneWindow;
}

OrvaneWindow::OrvaneWindow()
{
    // Both instance pointers are set before any child is built, so code that runs during the rest
    // of the constructor can already reach the window through them.
    theOrvaneWindow = this;
    DebuggerMainWindow::setInstance(this);

    // Start-up names the installation before it makes the window; made without it, the
    // window takes the program's own.
    QString install = globalMacroTable.macroValue(QStringLiteral("VindleDir"));
    if (install.isEmpty())
        install = installDirectory();
    globalMacroTable.setMacro(QStringLiteral("VindleDir"), install);
    // These paths derive from the install directory: with /opt/app, TargetsDir becomes
    // /opt/app/targets and SamplesDir becomes /opt/app/samples.
    globalMacroTable.setMacro(QStringLiteral("TargetsDir"), install + QStringLiteral("/targets"));
    globalMacroTable.setMacro(QStringLiteral("SamplesDir"), install + QStringLiteral("/samples"));
    globalMacroTable.setMacro(QStringLiteral("Platform"), QStringLiteral("linux"));

    // Interrupts.
    interruptGroup = new QActionGroup(this);
    // Exclusive, so choosing one source unchecks the previous one and there is a single candidate
    // for the Raise command.
    interruptGroup->setExclusive(true);
    auto* interruptMenu = new VindlePopupMenu(this, "interrupt-popup");
    raiseInterruptAction = new DropdownAction(QStringLiteral("Raise Interrupt"),
        QIcon(*debugRaiseInterruptDropdownIcon()), QStringLiteral("Raise Selected Interrupt"),
        QKeySequence(), this, interruptMenu, "DebugRaiseInterruptDropdown");
    registerGuiObject(raiseInterruptAction);
    connect(raiseInterruptAction, &QAction::triggered, this, &OrvaneWindow::interruptPressed);
    // The Debug menu's entry: the command itself, which raises the selected source, over the
    // sources to choose from, as the tool button and its arrow offer them.
    auto* raiseMenu = new VindlePopupMenu(this, "DebugRaiseInterruptMenu");
    raiseMenu->setTitle(QStringLiteral("Raise &Interrupt"));
    registerGuiObject(raiseMenu);
    connect(raiseMenu, &QMenu::aboutToShow, this, [this, raiseMenu, interruptMenu] {
        // The sources are created and deleted with each target connection, so the menu is refilled
        // every time it opens. Clearing it does not delete the raise action or the sources,
        // because the window and the interrupt group own them; the separator belongs to this menu
        // and goes.
        raiseMenu->clear();
        raiseMenu->addAction(raiseInterruptAction);
        if (!interruptMenu->actions().isEmpty())
            raiseMenu->addSeparator();
        raiseMenu->addActions(interruptMenu->actions());
    });
    auto* processing = new QActionGroup(this);
    processing->setExclusive(true);
    enableInterruptsAction = new VindleAction(QStringLiteral("Enable Interrupt Processing"),
        QIcon(*debugEnableInterruptsIcon()), QStringLiteral("&Enable Interrupt Processing"),
        QKeySequence(QKeyCombination(Qt::CTRL | Qt::Key_T), QKeyCombination(Qt::Key_N)), this,
        "DebugEnableInterrupts", true);
    enableInterruptsAction->setStatusTip(
        QStringLiteral("Allows interrupts to be processed by the CPU"));
    enableInterruptsAction->setWhatsThis(
        QStringLiteral("<b>Enable Interrupt Processing</b><p>This command on the debug tool "
                       "bar lets the CPU process interrupts while the program runs."));
    disableInterruptsAction = new VindleAction(QStringLiteral("Disable Interrupt Processing"),
        QIcon(*debugDisableInterruptsIcon()), QStringLiteral("&Disable Interrupt Processing"),
        QKeySequence(QKeyCombination(Qt::CTRL | Qt::Key_T), QKeyCombination(Qt::Key_X)), this,
        "DebugDisableInterrupts", true);
    disableInterruptsAction->setStatusTip(
        QStringLiteral("Prohibits interrupt processing by the CPU"));
    disableInterruptsAction->setWhatsThis(
        QStringLiteral("<b>Disable Interrupt Processing</b><p>This command on the debug tool "
                       "bar keeps the CPU from processing interrupts while the program runs."));
    processing->addAction(enableInterruptsAction);
    processing->addAction(disableInterruptsAction);
    // Both actions report to the same slot. One click therefore arrives twice, once for the action
    // switched off and once for the one switched on, and the slot reads the state of the Enable
    // action rather than the signal's argument.
    for (VindleAction* toggle : { enableInterruptsAction, disableInterruptsAction })
        connect(toggle, &QAction::toggled, this, &OrvaneWindow::debugInterruptsClicked);

    // The debug I/O terminal.
    auto* showTerminal = new VindleAction(QStringLiteral("Debug I/O Terminal"),
        QIcon(*showDebugIOTerminalIcon()), QStringLiteral("&Debug I/O Terminal"),
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D), this, "ShowDebugIOTerminal");
    SplashScreen* splash = ShellServices::currentSplash();
    if (splash)
        splash->message(QStringLiteral("Creating Debug I/O Window..."));
    auto* terminalView = new TargetIOServerWindow(this);
    terminalView->setWindowTitle(QStringLiteral("Debug I/O Terminal"));
    terminalView->setWindowIcon(showTerminal->icon());
    terminal = terminalView;
    if (splash)
        splash->addIcon(showTerminal->icon().pixmap(16, 16));
    addDockWindow(terminal, Bottom, false, true, false);
    registerGuiObject(terminal, QStringLiteral("Debug I/O Terminal"));
    connect(showTerminal, &VindleAction::activated, this, [this] { focusWindow(terminal); });

    // Cycle counter.
    cycleCounterResetAction = new VindleAction(QStringLiteral("Reset Cycle Counter"),
        QIcon(*debugCycleCounterResetIcon()), QStringLiteral("&Reset Cycle Counter"),
        QKeySequence(QKeyCombination(Qt::CTRL | Qt::Key_T), QKeyCombination(Qt::Key_Z)), this,
        "DebugCycleCounterReset");
    cycleCounterPauseAction = new VindleAction(QStringLiteral("Pause Cycle Counter"),
        QIcon(*debugCycleCounterPauseIcon()), QStringLiteral("&Pause Cycle Counter"),
        QKeySequence(), this, "DebugCycleCounterPause");
    cycleCounterStartAction = new VindleAction(QStringLiteral("Start Cycle Counter"),
        QIcon(*debugCycleCounterStartIcon()), QStringLiteral("Start Cycle &Counter"),
        QKeySequence(), this, "DebugCycleCounterStart");
    // Their place is the cycle pane's own menu, made as it opens; held by the window, they
    // take their keys (Ctrl+T, Z) from anywhere in it.
    for (VindleAction* command :
        { cycleCounterResetAction, cycleCounterPauseAction, cycleCounterStartAction }) {
        // Disabled until connectTargetInterface finds a target that counts cycles or instructions.
        command->setEnabled(false);
        addAction(command);
    }

    // The two panes sit after the IDE state.
    targetStatusPane = new VindleLabel(vindleStatusBar(), "target-pane");
    cycleStatusPane = new VindleLabel(vindleStatusBar(), "cycle-pane");
    vindleStatusBar()->insertPermanentWidget(1, targetStatusPane, 0);
    vindleStatusBar()->insertPermanentWidget(2, cycleStatusPane, 0);
    // Stays hidden until a target that counts is connected.
    cycleStatusPane->hide();

    // The target log, a page of the output window once that is there.
    log = new BuildLog(this, "TargetLog");
    log->hide();
    registerGuiObject(log, QStringLiteral("TargetLog"));

    // Started on connection only for targets that ask to be polled, and stopped in detachTarget.
    pollTimer = new QTimer(this);
    connect(pollTimer, &QTimer::timeout, this, &OrvaneWindow::pollExternalDisconnection);

    targets = new TargetWindow(this);
    targets->setWindowTitle(QStringLiteral("Targets"));
    addDockWindow(targets, TopRight, true, true, false);
    registerGuiObject(targets, QStringLiteral("TargetsWindow"));

    if (EnvironmentSettings* settings = EnvironmentSettings::current())
        connect(settings, &EnvironmentSettings::settingChanged, this,
            &OrvaneWindow::targetSettingChanged);

    // Load files open as disassembly documents.
    for (auto& [extension, kind] : makeLoadFileTypes(this))
        addFileType(extension, std::move(kind));

    // Breakpoints.
    breakpoints = new BreakpointWindow(this);
    breakpoints->setWindowTitle(QStringLiteral("Breakpoints"));
    addDockWindow(breakpoints, MiddleRight, false, false, false);
    registerGuiObject(breakpoints, QStringLiteral("BreakpointsWindow"));
    registerSessionObject(QStringLiteral("Breakpoints"), breakpoints);
    if (auto* show = findChild<VindleAction*>(QStringLiteral("ShowBreakpointsWindow"))) {
        breakpoints->setWindowIcon(show->icon());
        connect(show, &VindleAction::activated, this, [this] { focusWindow(breakpoints); });
    }
}

// Lets go of the target while the log, timer and actions that detachTarget uses still exist; Qt
// deletes the child objects after this body has run. The instance pointers are cleared only if
// they still refer to this window, so a newer window's registration survives.
OrvaneWindow::~OrvaneWindow()
{
    if (target) {
        try {
            disconnectTarget();
        } catch (const HException&) {
            // Closing down: a target that fails to let go is left as it is.
        }
    }
    qDeleteAll(interruptActions);
    interruptActions.clear();
    if (DebuggerMainWindow::instance() == this)
        DebuggerMainWindow::setInstance(nullptr);
    if (theOrvaneWindow == this)
        theOrvaneWindow = nullptr;
}

// Requests are dropped until the server exists, which is from the first call of
// connectTargetInterface onwards.
void OrvaneWindow::serviceTargetIO(TargetMemoryInterface* dataMemory,
    TargetMemoryInterface* programMemory, int requestCode, uint32_t commWordAddress)
{
    if (server)
        server->serve(dataMemory, programMemory, requestCode, commWordAddress);
}

DebugIOTerminal* OrvaneWindow::debugTerminal()
{
    auto* view = dynamic_cast<TargetIOServerWindow*>(terminal);
    return view ? view->terminal() : nullptr;
}

// The fallback is returned when the setting cannot be found, not when it is false.
bool OrvaneWindow::targetSetting(const QString& key, bool fallback)
{
    EnvironmentPropertyValue* value = environmentValue(key);
    return value ? value->toBool() : fallback;
}

ProjectElement* OrvaneWindow::activeProjectElement() const
{
    if (!theProjectSystem || !theProjectSystem->root())
        return nullptr;
    return ProjectSystem::findProject(theProjectSystem->root(), activeProject());
}

// ---- Auto-connect properties and the main window's questions

QString OrvaneWindow::autoConnectTargetPath() const
{
    // A live target wins; otherwise this is the remembered path, which connectTargetInterface
    // updates after a successful connection and leaves alone on a disconnect. The target can thus
    // still be named once it has gone.
    return target ? ObjectTree::objectPath(target) : autoConnectPath;
}

// Follows the same rule as the path: the live target's capabilities, or the remembered word while
// there is no target.
uint OrvaneWindow::autoConnectCapabilityWord() const
{
    return target ? target->capabilities() : autoConnectWord;
}

// Holding a target is not enough: the target must also report itself connected, since the pointer
// is set before the connection is made and can outlast it.
bool OrvaneWindow::isTargetConnected() const
{
    return target && target->isConnected();
}

// Can answer true while disconnected, because it uses the remembered word. A mask of several bits
// passes if one of them is set: word 6 with mask 3 gives 2, hence true.
bool OrvaneWindow::capabilityBit(uint32_t bit) const
{
    return (autoConnectCapabilityWord() & bit) != 0;
}

// Unlike capabilityBit this needs a live target, and both bits must be set; either one alone gives
// false.
bool OrvaneWindow::targetCanAccessMemory() const
{
    const uint32_t both = TargetInterface::CanLocateMemory | TargetInterface::CanLocateDisassembly;
    return target && (target->capabilities() & both) == both;
}

bool OrvaneWindow::debuggerReportsTrace() const
{
    return theDebugger && theDebugger->traceSupported() != 0;
}

bool OrvaneWindow::debuggerReportsExecutionCounts() const
{
    return theDebugger && theDebugger->executionCountsSupported();
}

int OrvaneWindow::debuggerFrameCount() const
{
    return theDebugger ? theDebugger->frameCount() : 0;
}

// ---- Connecting

void OrvaneWindow::connectTargetInterface(TargetInterface* t)
{
    connectTargetInterface(t, true);
}

// Replaces the current target with t, or just disconnects when t is null. With promptOnError the
// user is asked before a debug session is stopped and failures are displayed; without it the
// session is stopped unasked and errors are swallowed. HExceptions raised while switching are
// caught here, so a caller learns the outcome from the current target rather than from an
// exception.
void OrvaneWindow::connectTargetInterface(TargetInterface* t, bool promptOnError)
{
    cycleBase = 0;
    cyclePausedCount = 0;
    // The console's next input runs in a fresh context, which sees the new target.
    if (JavaScriptConsoleWindow* console = JavaScriptConsoleWindow::instance())
        console->deleteContext();

    // Created once and kept across targets, so its signals are connected a single time. Connecting
    // them on every call would run each slot several times per event.
    if (!server) {
        server = new TargetIOServer(this, debugTerminal());
        connect(server, &TargetIOServer::errorOccurred, this, &OrvaneWindow::targetErrorOccurred);
        connect(server, &TargetIOServer::debugBreakOccurred, this,
            &OrvaneWindow::targetDebugBreakOccurred);
        connect(server, &TargetIOServer::inputRequested, this,
            &OrvaneWindow::debugTerminalInputRequested);
        connect(server, &TargetIOServer::outputUpdated, this,
            &OrvaneWindow::debugTerminalOutputUpdated);
        connect(server, &TargetIOServer::exitOccurred, this, &OrvaneWindow::targetExitOccurred);
    }

    // What was loaded into one target says nothing about the contents of the next.
    invalidateLoadDependencyChecking();

    // A target that cannot be connected does not cost the user the one that was.
    const QPointer<TargetInterface> previous = target;
    // Separates a failed connection attempt from a failed disconnect, because only the former
    // should bring the previous target back.
    bool failed = false;
    try {
        if (target) {
            if (promptOnError) {
                // Yes stops the session, and with Auto Disconnect set that already disconnects the
                // target through a nested call. The target may therefore be null afterwards, which
                // disconnectTarget accepts. No keeps the present target and abandons the switch.
                if (!confirmStopDebugging())
                    return;
            } else {
                try {
                    stopDebugging();
                } catch (const HException&) {
                    // A silent reconnect goes on whatever the stop said.
                }
            }
            disconnectTarget();
        }
        if (t) {
            try {
                // Set before connecting so that slots triggered while the target connects see it
                // as the current one. The signals are wired before aboutToConnect for the same
                // reason: messages, progress and errors of the connection itself must reach the
                // log and the window.
                target = t;
                connect(t, &TargetInterface::stateChanged, this,
                    qOverload<const TargetInterface::TargetState&>(
                        &OrvaneWindow::targetStateChanged));
                // This text-based connection is matched at run time. Both signatures must be
                // spelled as the classes declare them, since a mismatch compiles and only gives a
                // warning when the connection is attempted.
                if (theDebugger)
                    connect(t, SIGNAL(stateChanged(TargetInterface::TargetState)), theDebugger,
                        SLOT(targetStateChanged(TargetInterface::TargetState)));
                if (theDebugger)
                    connect(t, &TargetInterface::commRXReady, theDebugger,
                        &SymbolicDebuggerInterface::targetCommRXReady);
                connect(t, qOverload<const QString&>(&TargetInterface::message), log,
                    qOverload<const QString&>(&BuildLog::addMessage));
                connect(t, &TargetInterface::error, this, &OrvaneWindow::showTargetError);
                connect(t, &TargetInterface::beginGroup, log, &BuildLog::beginGroup);
                connect(t, &TargetInterface::endGroup, log,
                    qOverload<const QString&>(&BuildLog::endGroup));
                connect(t, qOverload<const QString&, int>(&TargetInterface::message), log,
                    qOverload<const QString&, int>(&BuildLog::addMessage));
                // Carries the number emitted by interruptPressed to the target. detachTarget has
                // to drop it separately, because here the window is the sender.
                connect(this, &OrvaneWindow::raiseInterrupt, t, &TargetInterface::raiseInterrupt);
                // Downloads, verifies and erases show their progress in the status bar.
                connect(t, &TargetInterface::progress, this, &VindleWindow::displayProgress);
                // The tree owns the target; should it go anyway, it is let go of here and
                // never called again.
                connect(t, &QObject::destroyed, this, [this] {
                    // Cleared first so that detachTarget skips the object being destroyed and only
                    // resets the menus, actions and timer.
                    target = nullptr;
                    detachTarget();
                    showTargetPane();
                });

                t->aboutToConnect();
                t->connect();

                const uint32_t word = t->capabilities();
                const bool counts
                    = (word & (TargetInterface::CountsCycles | TargetInterface::CountsInstructions))
                    != 0;
                // The text is written before the pane is shown, so it does not appear with the
                // previous target's count.
                refreshCyclePane(false);
                cycleStatusPane->setVisible(counts);
                cycleCounterResetAction->setEnabled(counts);
                cycleCounterPauseAction->setEnabled(counts);
                // The counter runs from the moment of connection, so there is nothing to start
                // until it has been paused.
                cycleCounterStartAction->setEnabled(false);

                if (word & TargetInterface::CanRaiseInterrupts) {
                    for (int i = 0; i < t->interruptCount(); ++i) {
                        int number = 0;
                        QString text;
                        QString menuText;
                        t->interruptNames(i, number, text, menuText);
                        addInterruptAction(number, text, menuText);
                    }
                }
                // Checks once a second, for targets that cannot announce a lost connection
                // themselves.
                if (t->pollsForDisconnection())
                    pollTimer->start(1000);
                showMessage(
                    QStringLiteral("Connected target interface \"%1\"").arg(t->objectName()));
            } catch (const HException&) {
                // Undoes the wiring of a half-made connection and leaves the target null, which
                // the reconnect below tests for. The error then goes on to the outer handler,
                // which displays it if asked to.
                disconnectTarget();
                throw;
            }
        }
    } catch (const HException& error) {
        // With a null t the call was only a disconnect, and an error in it must not reconnect the
        // old target.
        failed = t != nullptr;
        if (promptOnError)
            displayTargetError(t, QString::fromStdString(error.message));
    }
    // Returns to the earlier target when the new one failed. The QPointer turns null if that
    // target was destroyed in the meantime, and a target that has just failed itself is not tried
    // again. The nested call starts with no current target, so its own previous is null and the
    // recursion ends after one level, even if the reconnect fails too.
    if (failed && !target && previous && previous != t) {
        connectTargetInterface(previous, false);
        // The nested call has already refreshed the windows and panes.
        return;
    }

    if (target)
        targets->ensureTargetInterfaceVisible(target);
    targets->refresh();
    showTargetPane();
    if (target) {
        // Remembered on success only, so a later disconnect or failed attempt keeps the last
        // target that worked.
        autoConnectPath = ObjectTree::objectPath(target);
        autoConnectWord = target->capabilities();
    } else {
        cycleStatusPane->hide();
    }
    // The breakpoints window, once there, lists the new target's built-in breakpoints.
    if (QObject* breakpoints = findGuiObject(QStringLiteral("BreakpointsWindow"));
        breakpoints && breakpoints->metaObject()->indexOfMethod("loadBuiltinGroups()") >= 0)
        QMetaObject::invokeMethod(breakpoints, "loadBuiltinGroups");
    // Repeats the present state so that actions depending on the target, such as Raise Interrupt,
    // are enabled or disabled for the new one.
    showIdeState(ideState());
}

// Chooses between a status message and a box. The box appears only if the failing object has the
// library path property and the text contains the phrase tested below, so rewording that phrase
// where the error is raised would silently turn the box off. A null object gets the plain message.
void OrvaneWindow::displayTargetError(QObject* failing, const QString& text)
{
    // The library a target is driven through is the user's to set: a box says which path
    // was tried and where to set another, which a line in the status bar cannot.
    const QMetaObject* meta = failing ? failing->metaObject() : nullptr;
    const PropertyClass* library = TargetInterface::targetDllPathProperty();
    if (!meta || meta->indexOfProperty(library->name().toLatin1().constData()) < 0
        || !text.contains(QLatin1String("target driver DLL"))) {
        displayError(text);
        return;
    }
    ShellQuestion question;
    question.icon = QMessageBox::Critical;
    question.parent = this;
    question.caption = failing->objectName();
    question.text = text
        + QStringLiteral("<p>The library is loaded from the \"%1\" property of the target "
                         "\"%2\": set it in the Targets window to where the library is.")
              .arg(library->shortName(), failing->objectName());
    askUser(question);
}

// Gives the pane one of three forms. With a connected name of CPU0 on an object called Simulator
// it reads "CPU0 on Simulator"; with no connected name it shows the object name alone; with no
// target it reads "Disconnected".
void OrvaneWindow::showTargetPane()
{
    if (!target) {
        targetStatusPane->setText(QStringLiteral(" Disconnected "));
        return;
    }
    const QString connected = target->connectedName();
    if (connected.isEmpty())
        targetStatusPane->setText(QLatin1Char(' ') + target->objectName() + QLatin1Char(' '));
    else
        targetStatusPane->setText(QLatin1Char(' ') + connected + QStringLiteral(" on ")
            + target->objectName() + QLatin1Char(' '));
}

// Disconnects the device if it is connected and then drops the wiring on success and on failure
// alike, so the target is null even when this throws. Does nothing without a target.
void OrvaneWindow::disconnectTarget()
{
    if (!target)
        return;
    try {
        if (target->isConnected()) {
            // A state change reported during the disconnect would reach targetStateChanged, which
            // calls connectTargetInterface and so would re-enter this method. The earlier blocking
            // state is restored on both ways out, because the object lives on and may be connected
            // again.
            const bool blocked = target->blockSignals(true);
            try {
                target->disconnect();
            } catch (...) {
                target->blockSignals(blocked);
                throw;
            }
            target->blockSignals(blocked);
            showMessage(
                QStringLiteral("Disconnected target interface \"%1\"").arg(target->objectName()));
        }
    } catch (...) {
        detachTarget();
        throw;
    }
    detachTarget();
}

// Forgets the target without talking to the device, and resets what depended on it: the interrupt
// sources, the cycle counter actions, the pane and the poll timer. It works without a target too,
// as the destroyed handler needs. The target object is not deleted, so connectTargetInterface can
// go back to it.
void OrvaneWindow::detachTarget()
{
    if (target) {
        // Also removes the handler for the target's destruction, since the window is that
        // connection's context.
        QObject::disconnect(target, nullptr, this, nullptr);
        QObject::disconnect(target, nullptr, log, nullptr);
        if (theDebugger)
            QObject::disconnect(target, nullptr, theDebugger, nullptr);
        QObject::disconnect(this, &OrvaneWindow::raiseInterrupt, target, nullptr);
    }
    if (QMenu* menu = raiseInterruptAction->popup())
        menu->clear();
    // The menu has been emptied first, so it shows none of these while they are deleted.
    // selectedInterrupt may point to one of them and is therefore reset before this method
    // returns.
    qDeleteAll(interruptActions);
    interruptActions.clear();
    for (VindleAction* command :
        { cycleCounterResetAction, cycleCounterPauseAction, cycleCounterStartAction })
        command->setEnabled(false);
    cycleStatusPane->hide();
    pollTimer->stop();
    target = nullptr;
    selectedInterrupt = nullptr;
}

void OrvaneWindow::targetStateChanged(const TargetInterface::TargetState& state)
{
    if (!target)
        return;
    refreshCyclePane(true);
    // The target reports that it has disconnected, so the normal path is run with no new target to
    // clean up this side.
    if (state == TargetInterface::Disconnected) {
        connectTargetInterface(nullptr, true);
        // Needed when the user declines to stop debugging: connectTargetInterface then returns
        // before its own refresh.
        targets->refresh();
    }
}

// Runs on each tick of the poll timer. A target that is no longer connected, reports a lost
// connection or throws when asked counts as lost; it is then let go without questions and the loss
// is written to the log.
void OrvaneWindow::pollExternalDisconnection()
{
    // Guards against re-entry: if the work below runs an event loop, the timer can fire again
    // before this call has finished.
    static bool polling = false;
    if (polling || !target)
        return;
    polling = true;
    bool lost = false;
    try {
        lost = !target->isConnected() || target->connectionLost();
    } catch (const HException&) {
        lost = true;
    }
    if (lost) {
        connectTargetInterface(nullptr, false);
        showTargetLog();
        log->addError(QStringLiteral("Target connection has been lost"));
    }
    polling = false;
}

// An empty path and an invalid time mean that no load is on record.
void OrvaneWindow::invalidateLoadDependencyChecking()
{
    lastLoadedPath = Path();
    lastLoadedTime = QDateTime();
}

// ---- Errors and the debug I/O server

void OrvaneWindow::targetErrorOccurred(const char* text)
{
    if (ideState() != Running && ideState() != Stopped)
        return;
    // Stops the program before the box opens, so that it does not run on while the user reads.
    // Errors that arrive outside a debug session are dropped by the test above.
    if (theDebugger)
        theDebugger->stop();
    const QString message = QString::fromUtf8(text);
    displayError(message);
    ShellQuestion question;
    question.icon = QMessageBox::Critical;
    question.parent = this;
    question.caption = QString::fromUtf8(productName());
    question.text = QStringLiteral("Target error: %1").arg(message);
    askUser(question);
}

void OrvaneWindow::targetDebugBreakOccurred()
{
    if ((ideState() == Running || ideState() == Stopped) && theDebugger)
        theDebugger->stop();
}

// Ends the session as the Stop command does, including the optional automatic disconnect. The exit
// code is not used.
void OrvaneWindow::targetExitOccurred(int)
{
    if (ideState() == Running || ideState() == Stopped)
        debugStopClicked();
}

void OrvaneWindow::showTargetError(const QString& text)
{
    // A target's error stops what it was doing, a run among them: the Target Log comes
    // forward with the reason, which the status bar shows only for a while.
    showTargetLog();
    log->addError(text);
    displayError(text);
}

// Differs from showTargetError in leaving the status bar alone.
void OrvaneWindow::logTargetError(const QString& text)
{
    showTargetLog();
    log->addError(text);
}

void OrvaneWindow::logTargetMessage(const QString& text)
{
    showTargetLog();
    log->addMessage(text);
}

// The pane title must match the one makeConnections registers. Without an output window nothing is
// raised, but callers still write to the log, which exists from construction.
void OrvaneWindow::showTargetLog()
{
    if (auto* output = qobject_cast<OutputWindow*>(findGuiObject(QStringLiteral("OutputWindow")))) {
        output->showPane(QStringLiteral("Target Log"));
        showWindow(output, true);
    }
}

void OrvaneWindow::clearTargetLog()
{
    log->clear();
}

void OrvaneWindow::targetContextMenuRequested(const QPoint& position)
{
    if (QMenu* menu = targets->targetMenu()) {
        if (auto* popup = qobject_cast<VindlePopupMenu*>(menu))
            popup->clearAccels();
        menu->exec(position);
    }
}

void OrvaneWindow::debugTerminalInputRequested()
{
    const QString mode = settings() ? settings()->showDebugTerminal->stringValue() : QString();
    if (mode == QLatin1String("Unchanged on Input and Output"))
        return;
    // Input needs the keyboard, so every other mode, and the empty one used without settings,
    // gives the terminal the focus.
    if (mode == QLatin1String("Show on Input and Output"))
        showWindow(terminal, true);
    else
        focusWindow(terminal);
}

void OrvaneWindow::debugTerminalOutputUpdated()
{
    const QString mode = settings() ? settings()->showDebugTerminal->stringValue() : QString();
    if (mode == QLatin1String("Unchanged on Input and Output"))
        return;
    // Output needs no typing, so the default here is the reverse of the input case: other modes
    // show the terminal instead of focusing it. A mode other than the three named in these two
    // methods focuses on input and only shows on output.
    if (mode == QLatin1String("Focus on Input and Output"))
        focusWindow(terminal);
    else
        showWindow(terminal, true);
}

// ---- The cycle counter

uint32_t OrvaneWindow::targetCycles() const
{
    return target ? target->cycleCount() : 0;
}

// Returns the frozen count while paused, otherwise the target's count less the base. The disabled
// Pause action is what marks the paused state, so changing its enabled state changes what this
// returns. The subtraction is modulo 2^32, so a counter that wraps from 0xFFFFFFF0 to 0x10 still
// gives 32.
uint32_t OrvaneWindow::cycleCount()
{
    if (!target || !cycleCounterPauseAction->isEnabled())
        return cyclePausedCount;
    return targetCycles() - cycleBase;
}

void OrvaneWindow::cycleCounterReset()
{
    if (!target)
        return;
    // Moves the base instead of touching the target's own counter. A reset at 5000 shows 250 once
    // the target reaches 5250. It also ends a pause, as the Pause action is enabled again.
    cycleBase = targetCycles();
    cyclePausedCount = 0;
    cycleCounterPauseAction->setEnabled(true);
    cycleCounterStartAction->setEnabled(false);
}

void OrvaneWindow::cycleCounterPause()
{
    if (!target)
        return;
    // Must come before Pause is disabled, because after that cycleCount returns the old frozen
    // value instead of the running one.
    cyclePausedCount = cycleCount();
    cycleCountAtPause = targetCycles();
    cycleCounterPauseAction->setEnabled(false);
    cycleCounterStartAction->setEnabled(true);
}

void OrvaneWindow::cycleCounterStart()
{
    if (!target)
        return;
    // Leaves out the cycles that passed during the pause. With base 100, a pause at 350 freezes
    // 250; starting again at 400 moves the base to 150, so at 420 the count is 270, the 250 from
    // before plus 20 new ones.
    cycleBase += targetCycles() - cycleCountAtPause;
    cyclePausedCount = 0;
    cycleCounterPauseAction->setEnabled(true);
    cycleCounterStartAction->setEnabled(false);
}

// Unlike cycleCounterReset this sets the base to zero, so the count shown is the target's own.
// Pause becomes available only if the pane is visible, so a target that does not count keeps it
// disabled.
void OrvaneWindow::resetCycleCounterForStart()
{
    cycleBase = 0;
    cyclePausedCount = 0;
    cycleCounterPauseAction->setEnabled(target != nullptr && cycleStatusPane->isVisible());
    cycleCounterStartAction->setEnabled(false);
}

// Writes the count with its unit, and cycles win if a target reports both. A target that counts
// neither leaves the text as it was.
void OrvaneWindow::refreshCyclePane(bool show)
{
    if (!target)
        return;
    const uint32_t word = target->capabilities();
    if (word & TargetInterface::CountsCycles) {
        cycleStatusPane->setText(QStringLiteral(" %1 Cycles ").arg(groupedNumber(cycleCount())));
        if (show)
            cycleStatusPane->show();
    } else if (word & TargetInterface::CountsInstructions) {
        cycleStatusPane->setText(
            QStringLiteral(" %1 Instructions ").arg(groupedNumber(cycleCount())));
    }
}

void OrvaneWindow::cycleCounterMenuRequested(const QPoint& position)
{
    // The menu lives only for this call. The actions belong to the window and outlast it.
    VindlePopupMenu menu(this);
    menu.addAction(cycleCounterStartAction);
    menu.addAction(cycleCounterPauseAction);
    menu.addAction(cycleCounterResetAction);
    menu.clearAccels();
    menu.exec(position);
}

void OrvaneWindow::timerEvent(QTimerEvent* event)
{
    VindleWindow::timerEvent(event);
    // Uses the base window's status timer to keep the count current while the program runs,
    // without making a hidden pane appear.
    if (event->timerId() == statusTimerId())
        refreshCyclePane(false);
}

// ---- Interrupts

void OrvaneWindow::addInterruptAction(int number, const QString& text, const QString& menuText)
{
    auto* source = new InterruptAction(text, menuText, interruptGroup, number);
    interruptGroup->addAction(source);
    source->setStatusTip(QStringLiteral("Raise ") + text + QStringLiteral(" Interrupt"));
    QMenu* menu = raiseInterruptAction->popup();
    // Has to be read before the source is added, after which the menu is no longer empty.
    const bool first = menu && menu->actions().isEmpty();
    if (menu)
        menu->addAction(source);
    connect(source, &QAction::toggled, this, &OrvaneWindow::interruptSourceToggled);
    // Done after the connection above, so that the toggle reaches interruptSourceToggled, which
    // records the selection and puts a text such as "Raise INT4 Interrupt" on the tool button.
    if (first)
        source->setChecked(true);
    interruptActions.append(source);
}

void OrvaneWindow::interruptSourceToggled(bool on)
{
    auto* source = qobject_cast<InterruptAction*>(sender());
    // Changing the choice also signals the source that is switched off; only the one switched on
    // matters.
    if (!on || !source)
        return;
    selectedInterrupt = source;
    raiseInterruptAction->setText(source->statusTip());
}

void OrvaneWindow::interruptPressed()
{
    // Nothing is selected while no target with interrupts is connected, and the command then does
    // nothing.
    if (selectedInterrupt)
        emit raiseInterrupt(selectedInterrupt->number);
}

void OrvaneWindow::debugInterruptsClicked()
{
    debugInterruptsToggled(enableInterruptsAction->isChecked());
}

void OrvaneWindow::debugInterruptsToggled(bool on)
{
    // Changes made by showInterruptProcessing are not user choices, and the processor's flag is
    // written only while the program is stopped.
    if (showingInterruptState || !theDebugger || ideState() != Stopped)
        return;
    // The second of the two signals from one click finds the flag already as wanted and ends here.
    // After a real change the stop handling runs again, so that the windows show the processor's
    // new state.
    if (on != theDebugger->interruptsEnabled()) {
        theDebugger->setInterruptsEnabled(on);
        breakpointHit();
    }
}

void OrvaneWindow::showInterruptProcessing()
{
    // Auto-stepping counts as running here, so the pair stays disabled between steps. A stopped
    // debugger that cannot control interrupts still has its flag shown, with both actions
    // disabled.
    const bool stopped = ideState() == Stopped && !isAutoStepping() && theDebugger;
    const bool control = stopped && theDebugger->canControlInterrupts();
    // The pair shows the processor's flag; showing it must not write it back. Their
    // signals stay unblocked, so that the exclusive group keeps exactly one of them checked:
    // a blocked pair lets both be checked, and the group's next change then toggles the
    // flag on its own (a step or a stop clearing GIE) or swallows the user's choice.
    showingInterruptState = true;
    enableInterruptsAction->setEnabled(control);
    disableInterruptsAction->setEnabled(control);
    if (stopped && theDebugger->interruptsEnabled())
        enableInterruptsAction->setChecked(true);
    else
        disableInterruptsAction->setChecked(true);
    showingInterruptState = false;
}

void OrvaneWindow::showIdeState(int state)
{
    VindleWindow::showIdeState(state);
    // Raising makes sense only while the program runs on a target that supports it.
    raiseInterruptAction->setEnabled(state == Running && target
        && (target->capabilities() & TargetInterface::CanRaiseInterrupts));
    showInterruptProcessing();
    // The threads a script reported hold only while the program stays stopped.
    if (QObject* threads = findGuiObject(QStringLiteral("ThreadsWindow"));
        state != Stopped && threads && threads->metaObject()->indexOfMethod("reset()") >= 0)
        QMetaObject::invokeMethod(threads, "reset");
}

// ---- Debugging

bool OrvaneWindow::confirmStopDebugging()
{
    // With no session there is nothing to ask about. Callers must give up their operation when
    // this method returns false.
    if (ideState() != Running && ideState() != Stopped)
        return true;
    // Once the user ticked "Don't show this dialog again", Yes comes back unasked.
    const bool yes
        = VindleMessageBox::warningWithDontAsk(this, QStringLiteral("Stop Debugging?"),
              QStringLiteral("This operation will stop the debugger.\n\nDo you want to "
                             "stop the debugger?"),
              VindleMessageBox::Yes | VindleMessageBox::Default | VindleMessageBox::DontAskAnswer,
              VindleMessageBox::No | VindleMessageBox::Escape, 0,
              settings() ? settings()->inhibitDebuggerStopDialog : nullptr)
        == VindleMessageBox::Yes;
    // Stopping may also disconnect the target, so callers cannot rely on it still being there
    // after a yes.
    if (yes)
        debugStopClicked();
    return yes;
}

void OrvaneWindow::stopDebugging()
{
    if (ideState() != Running && ideState() != Stopped)
        return;
    // The debugger is told to stop only if the program is running on a live connection; a lost
    // target could not answer. The base class then ends the session in either case.
    if (theDebugger && ideState() == Running && target && target->isConnected())
        theDebugger->stop();
    VindleWindow::stopDebugging();
}

SymbolicDebuggerInterface* OrvaneWindow::debugger() const
{
    return theDebugger;
}

void OrvaneWindow::saveSettings()
{
    VindleWindow::saveSettings();
    targets->save(true);
}

void OrvaneWindow::debugStopClicked()
{
    stopDebugging();
    // Off unless the setting says otherwise, and done without prompts because the user has already
    // chosen to stop.
    if (targetSetting(QStringLiteral("Target/Auto Disconnect"), false))
        connectTargetInterface(nullptr, false);
}

// Restarts inside the session: it does not pass through stopDebugging, so the automatic disconnect
// does not apply. A running program is halted first, and the optional reset comes before the start
// so that it cannot undo the new run.
void OrvaneWindow::debugRestartClicked()
{
    if (!target || !theDebugger)
        return;
    if (ideState() == Stopped)
        showIdeState(Running);
    else
        theDebugger->stop();
    if (settings() && settings()->restartResetsTarget->toBool())
        target->reset(true);
    theDebugger->start(programStartAddress, false);
}

void OrvaneWindow::breakpointHit()
{
    VindleWindow::breakpointHit();
    // Selecting frame 0 has refreshed the windows; refreshing them again would show every
    // value that changed at this stop as unchanged.
    if (!currentContext())
        emit invalidateDisplayWindows();
    // The threads window, once there, asks the project's script at every stop.
    if (QObject* threads = findGuiObject(QStringLiteral("ThreadsWindow"));
        threads && threads->metaObject()->indexOfMethod("invalidate()") >= 0)
        QMetaObject::invokeMethod(threads, "invalidate");
}

// The questions come before the disconnect, so a user who cancels at either one keeps the target
// connected. False means the exit must not go on.
bool OrvaneWindow::canExit(const QString& reason)
{
    if (!confirmStopDebugging())
        return false;
    if (!VindleWindow::canExit(reason))
        return false;
    connectTargetInterface(nullptr, true);
    // The session kept the watches; they must not pass to the next solution.
    for (int i = 1; i <= 4; ++i)
        if (QObject* watch = findGuiObject(QStringLiteral("Watch%1Window").arg(i)))
            QMetaObject::invokeMethod(watch, "clearAllWatches");
    return true;
}

void OrvaneWindow::clearDebugViews()
{
    VindleWindow::clearDebugViews();
    if (BreakpointWindow* breakpoints = BreakpointWindow::instance())
        breakpoints->clearSourceBreakpoints();
}

void OrvaneWindow::makeConnections()
{
    VindleWindow::makeConnections();
    // Makes the log built in the constructor a page of the output window, under the title that
    // showTargetLog looks for.
    if (auto* output = qobject_cast<OutputWindow*>(findGuiObject(QStringLiteral("OutputWindow"))))
        output->addPane(QStringLiteral("Target Log"), log);
    targets->load();
    // Connects nothing: the call creates the debug I/O server and brings the panes and actions
    // into their disconnected state. The targets are loaded before it because it refreshes their
    // window.
    connectTargetInterface(nullptr, true);
    connect(targetStatusPane, &VindleLabel::contextMenuRequested, this,
        &OrvaneWindow::targetContextMenuRequested);
    // The targets window is this layer's: its view command brings it forward.
    auto* showTargets = findChild<VindleAction*>(QStringLiteral("ShowTargetsWindow"));
    if (showTargets)
        connect(showTargets, &VindleAction::activated, this, [this] { focusWindow(targets); });
    connect(targetStatusPane, &VindleLabel::doubleClicked, this, [showTargets] {
        if (showTargets)
            showTargets->activate();
    });
    connect(cycleStatusPane, &VindleLabel::contextMenuRequested, this,
        &OrvaneWindow::cycleCounterMenuRequested);
    connect(cycleStatusPane, &VindleLabel::doubleClicked, this, &OrvaneWindow::cycleCounterReset);
    connect(
        cycleCounterPauseAction, &VindleAction::activated, this, &OrvaneWindow::cycleCounterPause);
    connect(
        cycleCounterResetAction, &VindleAction::activated, this, &OrvaneWindow::cycleCounterReset);
    connect(
        cycleCounterStartAction, &VindleAction::activated, this, &OrvaneWindow::cycleCounterStart);
    // A script still running when debugging ends is asked to stop.
    if (ScriptSystem* scripts = ScriptSystem::instance())
        connect(this, &OrvaneWindow::stoppingDebugger, scripts, &ScriptSystem::requestStop);
    // Scripts reach the breakpoints through their object Breakpoint.
    if (auto* scripts = dynamic_cast<VindleScriptSystem*>(ScriptSystem::instance()))
        if (auto* host = dynamic_cast<VindleScriptObject*>(scripts->host()))
            host->setBreakpointObjectDefiner(
                [](ESContext* context) { BreakpointWindow::createScriptObject(context); });
}

QWidget* OrvaneWindow::openUntitledTextEditor(const QStringList& lines)
{
    // The program's own untitled editor, as File > New > Blank File makes it.
    VindleCodeEdit* editor = newUntitledDocument(QStringLiteral("File%1.txt"));
    editor->setLines(lines);
    return editor;
}

void OrvaneWindow::targetSettingChanged(const QString& key)
{
    if (key == QLatin1String("Target/Definition File Path"))
        targets->load();
    // The disassembly is built with these settings: the open view reads its range again.
    if (key.startsWith(QLatin1String("Environment/Debugger/Disassembly"))) {
        // Refreshing the first view is enough for views opened through locateDisassemblyEditor,
        // which reuses an existing one.
        const QList<DisassemblyCodeEdit*> views = findChildren<DisassemblyCodeEdit*>();
        if (!views.isEmpty())
            views.first()->refreshSettings();
    }
}

// Reports by exception and leaves the output lists untouched.
void OrvaneWindow::disassembleLoadSection(
    uint32_t, uint32_t, const uint8_t*, QStringList&, CodeTextBlock&)
{
    throw HException("This main window cannot disassemble load files");
}

ProjectWindow* OrvaneWindow::createProjectWindow(
    ProjectSystem& projects, ExplorerServices* services, QWidget* parent)
{
    return new OrvaneProjectWindow(projects, services, parent);
}

void OrvaneWindow::editorSaved(Edit* editor)
{
    VindleWindow::editorSaved(editor);
    // Saving the target definition file in an editor reloads the targets at once. The test for an
    // empty path keeps a document without a path from matching when no definition file is set.
    if (editor && targets && !targets->targetsFile().isEmpty()
        && editor->path() == targets->targetsFile())
        targets->load();
}

// Shows an address in the disassembly view, reusing the first one found and creating one only if
// there is none.
QWidget* OrvaneWindow::locateDisassemblyEditor(
    const QString& range, unsigned address, bool executionPoint)
{
    DisassemblyCodeEdit* view = nullptr;
    const QList<DisassemblyCodeEdit*> views = findChildren<DisassemblyCodeEdit*>();
    if (!views.isEmpty())
        view = views.first();
    if (!view) {
        view = new DisassemblyCodeEdit(this, QString());
        // A closed view is deleted, so the search above does not find it again and the next
        // request makes a new one.
        view->setAttribute(Qt::WA_DeleteOnClose);
        markDocument(view, VindleDocument::CodeEdit);
        // An editor like the others: F1 looks its word up, the caret pane follows it.
        connectCodeEditor(view);
        addWindow(view);
    }
    // An empty range keeps the one the view shows; a new view takes the block the debugger
    // finds around the address.
    QString shown = range.isEmpty() ? view->sourcePath().toString() : range;
    if (shown.isEmpty() && theDebugger) {
        SymbolicDebuggerInterface::debugMode mode = SymbolicDebuggerInterface::disassemblyMode;
        QString function;
        int line = 0;
        // Only the block written to shown is used; the function and line are required by the call
        // and then ignored. Without a debugger shown stays empty.
        theDebugger->locateAddress(mode, address, nullptr, shown, function, line);
    }
    view->locate(Path(shown), address, executionPoint, address);
    return view;
}

void OrvaneWindow::debugEditSearchPaths()
{
    EnvironmentSettings* settings = EnvironmentSettings::current();
    EnvironmentPropertyValue* global = settings ? settings->debuggerSourcePath : nullptr;
    PathMap map;
    pathMapFromStringList(map, debugSearchFileMap());
    DebugSearchPathDialog dialog(
        global ? global->toStringList() : QStringList(), debugSearchPath(), map, this);
    // Cancelling leaves the global paths, the session paths and the file map as they were, since
    // the dialog works on copies and the results are stored below.
    if (runModalDialog(&dialog) != QDialog::Accepted)
        return;
    if (global)
        global->setValue(dialog.globalPaths());
    setDebugSearchPath(dialog.sessionPaths());
    setDebugSearchFileMap(pathMapToStringList(dialog.fileMap()));
}

// Does nothing if there is no memory window. The range is set first, so the window comes forward
// with the requested memory.
void OrvaneWindow::showMemory(std::uint32_t start, std::uint32_t size)
{
    MemoryWindow* memory = MemoryWindow::current();
    if (!memory)
        return;
    memory->setRange(start, size);
    showWindow(memory);
}

void OrvaneWindow::marginTipRequested(CodeEdit* editor, int line)
{
    auto* code = qobject_cast<VindleCodeEdit*>(editor);
    BreakpointWindow* breakpoints = BreakpointWindow::instance();
    if (!code || !breakpoints)
        return;
    if (BreakpointListItem* row
        = breakpoints->findBreakpoint(code->sourcePath(), line + 1, code->debugMode()))
        code->appendTipText(row->locationText());
}
