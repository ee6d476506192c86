#include "ide/debugwindows/MSP430OrvaneWindow.h"

#include "ide/project/ProjectWindow.h"

#include "buildsystem/MSP430BuildSystem.h"
#include "buildsystem/MSP430ProjectSystem.h"
#include "core/PropertyClass.h"
#include "debugger/MSP430Debugger.h"
#include "debugger/ZelkLoadFileFactory.h"
#include "ide/debugwindows/CallStackWindow.h"
#include "ide/debugwindows/EEMWindows.h"
#include "ide/debugwindows/JavaScriptConsoleWindow.h"
#include "ide/debugwindows/MemoryWindow.h"
#include "ide/debugwindows/RegisterWindow.h"
#include "ide/debugwindows/SymbolBrowser.h"
#include "ide/debugwindows/ThreadsWindow.h"
#include "ide/debugwindows/TraceWindows.h"
#include "ide/debugwindows/VariableView.h"
#include "ide/debugwindows/WatchWindow.h"
#include "ide/debugwindows/targetview/OrvaneEnvironmentSettings.h"
#include "ide/services/ShellServices.h"
#include "ide/shell/builder/GUIBuilder.h"
#include "ide/shell/scripting/DebugScriptObject.h"
#include "ide/widgets/DialogHooks.h"
#include "target/jtag/MSP430JTAGMonitorInterface.h"
#include "target/widgets/ClockControlEditor.h"

MSP430OrvaneWindow::MSP430OrvaneWindow()
{
    projects = std::make_unique<MSP430ProjectSystem>();
    QStringList types;
    for (const LoadFileFormat& format : ZelkLoadFileFactory::instance().formats())
        types.append(QString::fromLatin1(format.name));
    builds = std::make_unique<MSP430BuildSystem>(types);
    debugger = std::make_unique<MSP430Debugger>();
    debugger->setObjectName(QStringLiteral("Debugger"));
    theDebugger = debugger.get();
    // The shell wires the debugger's stop and exit signals by this name.
    registerGuiObject(debugger.get(), QStringLiteral("Debugger"));
    setScriptDebugger(debugger.get());
    setScriptFrameContext(currentFrameContext);

    if (PropertyClass* map = builds->propertyClass(QStringLiteral("linker_memory_map_file")))
        map->setDefaultValue(QStringLiteral("$(VindleDir)/targets/MSP430F449.xml"));
    if (PropertyClass* placement
        = builds->propertyClass(QStringLiteral("linker_section_placement_file")))
        placement->setDefaultValue(QStringLiteral("$(VindleDir)/targets/section_placement.xml"));

    const auto addEEM = [this](DisplayWindow* window, const char* command, const QString& text,
                            const QString& menuText, const char* guiName) {
        auto* show = new VindleAction(text, menuText, QKeySequence(), this, command);
        window->setWindowTitle(text);
        addDockWindow(window, Bottom, false, true, false);
        registerGuiObject(window, QString::fromLatin1(guiName));
        connect(show, &VindleAction::activated, this, [this, window] { focusWindow(window); });
        return show;
    };
    eemWindow = new EEMWindow(this);
    showEEMWindowAction = addEEM(eemWindow, "ShowEEMWindow", QStringLiteral("EEM Registers"),
        QStringLiteral("EEM Re&gisters"), "EEMWindow");
    eemStateStorageWindow = new EEMStateStorageWindow(this);
    showEEMStateStorageAction = addEEM(eemStateStorageWindow, "ShowEEMStateStorageWindow",
        QStringLiteral("EEM State Storage"), QStringLiteral("EEM State Storage"),
        "EEMStateStorageWindow");
    eemTriggersWindow = new EEMTriggersWindow(this);
    showEEMTriggersAction = addEEM(eemTriggersWindow, "ShowEEMTriggersWindow",
        QStringLiteral("EEM Triggers"), QStringLiteral("EEM Triggers"), "EEMTriggersWindow");

    clockControlAction = new VindleAction(QStringLiteral("Clock Control..."),
        QStringLiteral("Clock Control..."), QKeySequence(), this, "ShowClockControl");
    connect(
        clockControlAction, &VindleAction::activated, this, &MSP430OrvaneWindow::showClockControl);
    clockControlAction->setEnabled(false);
}

MSP430OrvaneWindow::~MSP430OrvaneWindow()
{
    // The target goes before the debugger that listens to it.
    connectTargetInterface(nullptr, false);
    setScriptDebugger(nullptr);
    setScriptFrameContext({});
    if (theDebugger == debugger.get())
        theDebugger = nullptr;
}

void MSP430OrvaneWindow::showIdeState(int state)
{
    OrvaneWindow::showIdeState(state);
    if (clockControlAction)
        clockControlAction->setEnabled(
            dynamic_cast<MSP430JTAGMonitorInterface*>(targetInterface()) != nullptr);
}

void MSP430OrvaneWindow::showClockControl()
{
    auto* jtag = dynamic_cast<MSP430JTAGMonitorInterface*>(targetInterface());
    if (!jtag)
        return;
    ClockControlEditor editor(jtag, generalClockControl, moduleClockControl, basicTimerClockControl,
        timerAClockControl, timerBClockControl);
    if (runModalDialog(&editor) != QDialog::Accepted)
        return;
    generalClockControl = editor.general();
    moduleClockControl = editor.module();
    basicTimerClockControl = editor.basicTimer();
    timerAClockControl = editor.timerA();
    timerBClockControl = editor.timerB();
    jtag->setGeneralClockControl(generalClockControl);
    jtag->setModuleClockControl(moduleClockControl);
    jtag->setSoftwareClockControl(0, basicTimerClockControl);
    jtag->setSoftwareClockControl(1, timerAClockControl);
    jtag->setSoftwareClockControl(2, timerBClockControl);
}

void registerMSP430MainWindow()
{
    ShellServices::setMainWindowFactory([]() -> VindleWindow* { return new MSP430OrvaneWindow; });
    // The explorer comes from the main window, which adds its target commands.
    ShellServices::setProjectWindowMaker(
        [](ProjectSystem& projects, ExplorerServices* services, QWidget* parent) -> ProjectWindow* {
            auto* window = qobject_cast<OrvaneWindow*>(parent);
            return window ? window->createProjectWindow(projects, services, parent) : nullptr;
        });
    // The IDE's settings carry the target settings.
    ShellServices::setSettingsFactory([]() -> std::unique_ptr<EnvironmentSettings> {
        return std::make_unique<OrvaneEnvironmentSettings>();
    });
    // The debug windows start-up makes.
    registerJavaScriptConsoleWindow();
    registerTraceWindows();
    registerThreadsWindow();
    // The call stack window that start-up makes under its GUI name.
    ShellServices::registerToolWindowFactory(
        QStringLiteral("CallsWindow"), [](QWidget* parent) { return new CallWindow(parent); });
    // The symbol browser, likewise.
    ShellServices::registerToolWindowFactory(
        QStringLiteral("SymbolsWindow"), [](QWidget* parent) { return new SymbolsWindow(parent); });
    registerVariableWindows();
    // The register and memory windows, likewise.
    registerRegisterWindows();
    registerMemoryWindows();
}
