#pragma once

#include "core/Path.h"
#include "debugger/DebuggerMainWindow.h"
#include "ide/shell/VindleWindow.h"
#include "ide/widgets/VindleAction.h"
#include "target/interfaces/TargetInterface.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class BreakpointWindow;
class BuildLog;
class CodeTextBlock;
class CodeEdit;
class ExplorerServices;
class ProjectSystem;
class ProjectWindow;
class DebugIOTerminal;
class LoadFileInterface;
class ProjectElement;
class QActionGroup;
class QTimer;
class SymbolicDebuggerInterface;
class TargetIOServer;
class TargetWindow;
class VindleLabel;

// The program's one debugger; the MSP430 main window makes it.
extern SymbolicDebuggerInterface* theDebugger;

// One interrupt the connected target can raise, as an entry of the raise drop-down.
class InterruptAction : public VindleAction {
    Q_OBJECT

public:
    InterruptAction(const QString& text, const QString& menuText, QObject* parent, int number);

    int number;
};

// The text box the target layer asks with ("Specify Load Address", ...). A test installs
// an answer; without one the toolkit's input dialog runs. ok is false for Cancel.
using TargetTextAnswer
    = std::function<QString(const QString& caption, const QString& label, bool& ok)>;
void setTargetTextAnswer(TargetTextAnswer answer);
QString askTargetText(QWidget* parent, const QString& caption, const QString& label, bool& ok);

// The layer of the main window that holds the connection to the one debug target: it
// connects and disconnects it, wires its signals to the debugger and the target log,
// shows it in the status bar, loads, downloads and verifies programs, counts cycles and
// raises interrupts. The target interfaces themselves belong to the target window's tree.
class OrvaneWindow : public VindleWindow, public DebuggerMainWindow {
    Q_OBJECT
    Q_PROPERTY(QString autoConnectTarget READ autoConnectTargetPath WRITE setAutoConnectTarget)
    Q_PROPERTY(uint autoConnectCapabilities READ autoConnectCapabilityWord WRITE
            setAutoConnectCapabilities)

public:
    OrvaneWindow();
    ~OrvaneWindow() override;

    static OrvaneWindow* instance();

    // ---- The target
    TargetInterface* targetInterface() override { return target; }
    TargetIOServer* ioServer() const { return server; }
    void serviceTargetIO(TargetMemoryInterface* dataMemory, TargetMemoryInterface* programMemory,
        int requestCode, uint32_t commWordAddress) override;
    TargetWindow* targetWindow() const { return targets; }
    BreakpointWindow* breakpointWindow() const { return breakpoints; }
    QWidget* terminalWindow() const { return terminal; }
    BuildLog* targetLog() const { return log; }
    VindleLabel* targetPane() const { return targetStatusPane; }
    VindleLabel* cyclePane() const { return cycleStatusPane; }

    QString autoConnectTargetPath() const;
    void setAutoConnectTarget(const QString& path) { autoConnectPath = path; }
    uint autoConnectCapabilityWord() const;
    void setAutoConnectCapabilities(uint word) { autoConnectWord = word; }

    // ---- The main window's questions
    bool isTargetConnected() const override;
    bool isTargetSelected() const override { return hasAutoConnectTarget(); }
    // Before any target was connected F5 starts, and the start says where to choose one.
    bool startSaysThereIsNoTarget() const override { return !target && !hasAutoConnectTarget(); }
    bool hasAutoConnectTarget() const { return !autoConnectPath.isEmpty(); }
    bool targetCanDebug() const override { return capabilityBit(TargetInterface::CanDebug); }
    bool targetCanAttach() const override { return capabilityBit(TargetInterface::CanAttach); }
    bool targetCanExecute() const override { return capabilityBit(TargetInterface::CanRun); }
    bool targetCanLoad() const override { return capabilityBit(TargetInterface::CanDownload); }
    bool targetCanAccessMemory() const override;
    bool targetCanVerify() const override { return capabilityBit(TargetInterface::CanVerify); }
    bool debuggerReportsTrace() const override;
    bool debuggerReportsExecutionCounts() const override;
    int debuggerFrameCount() const override;
    QString debugDataTip(const QString& word, const Path& file, int line) override;
    QString functionTip(const QString& word) override;
    SymbolicDebuggerInterface* debugger() const override;
    // The main window's settings, then the target list when it changed.
    void saveSettings() override;
    void showIdeState(int state) override;
    // Enable or Disable Interrupt Processing checked as the processor's interrupt flag is,
    // after anything that may change it (a stop, an edit of the registers).
    void showInterruptProcessing();
    // A target's failure in the status bar; one to load its driver library in a box that
    // names the path tried and the property that sets it.
    void displayTargetError(QObject* failing, const QString& text);
    // Before a start: the last connected target connected again when none is; false, said
    // where the user looks, when there is none to connect.
    bool connectTargetForStart();
    // After a start: a line in the Target Log when none of the enabled breakpoints could
    // be placed, with the reason.
    void reportUnplacedBreakpoints();
    void makeConnections() override;
    bool canExit(const QString& reason) override;
    void clearDebugViews() override;

    // ---- Loading programs
    virtual void loadExecutable(ProjectElement* project, bool reset, bool download);
    virtual void executeProject(ProjectElement* project);
    virtual void verifyProject(ProjectElement* project);
    virtual bool buildBeforeDebug(ProjectElement* project);
    bool saveAllDocuments();
    virtual bool checkTargetProcessor(ProjectElement* project);
    QString loadFileTypeFor(const Path& path, ProjectElement* project);
    virtual LoadFileInterface* loadFileFor(
        const Path& path, const char* type, ProjectElement* project);
    virtual std::unique_ptr<LoadFileInterface> loadFileByType(const Path& path, const char* type);
    virtual void downloadLoadFile(TargetInterface* t, LoadFileInterface* f, const char* path);
    virtual void verifyLoadFile(
        TargetInterface* t, LoadFileInterface* f, const char* path, bool report);
    virtual QString loadFileSummary(const Path& path);
    QString buildResultSuffix(ProjectElement* element, const QString& configuration) override;
    uint32_t programStart() const { return programStartAddress; }
    // The path and time of the last download that load avoidance compares with.
    const Path& lastLoaded() const { return lastLoadedPath; }

    // ---- Debugging as the main window runs it
    bool confirmStopDebugging() override;
    // Ends the debug session while there is one: a running target is stopped, then the
    // main window ends the session (the debugger forgets the program, the windows hear
    // stoppingDebugger() and the editing layout comes back).
    void stopDebugging();

    // A new untitled text editor ("File%1.txt" with the running count) holding the lines;
    // null while no code editor can be made.
    QWidget* openUntitledTextEditor(const QStringList& lines);
    // A register of the memory-map editor, watched in the current watch window.
    void addWatch(const QString& name, const QString& expression) override;

    // ---- Load-file disassembly
    // Appends one line per instruction of the bytes at address to lines and records in
    // the entry which address each line shows. The object-format layer provides it.
    virtual void disassembleLoadSection(uint32_t address, uint32_t size, const uint8_t* data,
        QStringList& lines, CodeTextBlock& entry);

    // ---- Memory window
    // The memory-map editor's ranges go to the current memory window, which is shown.
    void showMemory(std::uint32_t start, std::uint32_t size) override;

    // ---- Interrupts
    void addInterruptAction(int number, const QString& text, const QString& menuText);
    const QList<InterruptAction*>& interruptSources() const { return interruptActions; }
    InterruptAction* selectedInterruptSource() const { return selectedInterrupt; }
    DropdownAction* raiseInterruptCommand() const { return raiseInterruptAction; }

    // A saved target definition file is read again by the target window.
    void editorSaved(Edit* editor) override;

    // The one disassembly view, made on first use, showing the address.
    QWidget* locateDisassemblyEditor(
        const QString& range, unsigned address, bool executionPoint) override;

    // ---- Project explorer
    // The explorer this window docks: one that adds the target commands to projects.
    virtual ProjectWindow* createProjectWindow(
        ProjectSystem& projects, ExplorerServices* services, QWidget* parent);

public slots:
    void connectTargetInterface(TargetInterface* target);
    void connectTargetInterface(TargetInterface* target, bool promptOnError);
    virtual void debugRestartClicked();
    virtual void debugStopClicked();
    virtual void cycleCounterReset();
    virtual void cycleCounterPause();
    virtual void cycleCounterStart();
    uint32_t cycleCount();
    void targetStateChanged(const TargetInterface::TargetState& state);
    void invalidateLoadDependencyChecking();
    void targetErrorOccurred(const char* text);
    void targetDebugBreakOccurred();
    void targetExitOccurred(int code);
    // A target's error: a line in the Target Log, which comes forward, and on the status bar.
    void showTargetError(const QString& text);
    void logTargetError(const QString& text);
    // A line in the Target Log, which comes forward.
    void logTargetMessage(const QString& text);
    void targetContextMenuRequested(const QPoint& position);
    void cycleCounterMenuRequested(const QPoint& position);
    void debugTerminalInputRequested();
    void debugTerminalOutputUpdated();
    void interruptPressed();
    void interruptSourceToggled(bool on);
    void debugInterruptsClicked();
    void debugInterruptsToggled(bool on);
    void pollExternalDisconnection();

    // The main window's debug commands that reach this layer.
    void debugStartActiveClicked();
    void debugResetActiveClicked();
    void debugAttachActiveClicked();
    void debugExecuteActiveClicked();
    void debugVerifyActiveClicked();
    // Builds the active project and, when that succeeds, debugs it.
    bool buildAndDebug();
    // Builds the active project and, when that succeeds, runs it without debugging.
    bool buildAndRun();
    void breakpointHit() override;
    void showTargetLog();
    void emit_invalidateDisplayWindows() { emit invalidateDisplayWindows(); }
    void emit_invalidateMemoryWindows() { emit invalidateMemoryWindows(); }
    void refreshCyclePane(bool show);
    // Debug locate: the register set the user types becomes the debugger's context.
    void locateToAddress();
    // "Debug Search Paths": the global and session search paths and the file map.
    void debugEditSearchPaths();
    // The margin tip of a code editor's line: where its breakpoint lies.
    void marginTipRequested(CodeEdit* editor, int line);
    // The project commands on the explorer's selected element.
    void debugStartSelectedClicked();
    void debugResetSelectedClicked();
    void debugAttachSelectedClicked();
    void debugExecuteSelectedClicked();
    void debugVerifySelectedClicked();

signals:
    void raiseInterrupt(int number);
    void usingLoadFile(LoadFileInterface* file);

protected:
    void timerEvent(QTimerEvent* event) override;
    // The terminal the debug I/O server writes to; the terminal window's own once one
    // is there.
    virtual DebugIOTerminal* debugTerminal();
    // The target settings ("Target/...") by key; the default while none is defined.
    static bool targetSetting(const QString& key, bool fallback);
    ProjectElement* activeProjectElement() const;

private:
    void disconnectTarget();
    void detachTarget();
    void targetSettingChanged(const QString& key);
    bool capabilityBit(uint32_t bit) const;
    void showTargetPane();
    uint32_t targetCycles() const;
    void resetCycleCounterForStart();
    void clearTargetLog();

    TargetInterface* target = nullptr;
    TargetIOServer* server = nullptr;
    QWidget* terminal = nullptr;
    TargetWindow* targets = nullptr;
    BuildLog* log = nullptr;
    VindleLabel* targetStatusPane = nullptr;
    VindleLabel* cycleStatusPane = nullptr;
    Path lastLoadedPath;
    QDateTime lastLoadedTime;
    VindleAction* disableInterruptsAction = nullptr;
    VindleAction* enableInterruptsAction = nullptr;
    // Set while the pair is made to show the processor's flag.
    bool showingInterruptState = false;
    DropdownAction* raiseInterruptAction = nullptr;
    QActionGroup* interruptGroup = nullptr;
    InterruptAction* selectedInterrupt = nullptr;
    VindleAction* cycleCounterPauseAction = nullptr;
    VindleAction* cycleCounterStartAction = nullptr;
    VindleAction* cycleCounterResetAction = nullptr;
    uint32_t cycleBase = 0;
    uint32_t cyclePausedCount = 0;
    uint32_t cycleCountAtPause = 0;
    std::unique_ptr<LoadFileInterface> cachedLoadFile;
    struct LoadFileKey {
        Path path;
        QDateTime modified;
        QString type;
    } cachedLoadFileKey;
    QList<InterruptAction*> interruptActions;
    QTimer* pollTimer = nullptr;
    QString autoConnectPath;
    uint32_t autoConnectWord = 0;
    uint32_t programStartAddress = 0;
    // Set by a verify that found differences, so that the download is not remembered.
    bool verifyFailed = false;
    BreakpointWindow* breakpoints = nullptr;
};
