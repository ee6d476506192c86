/*
 * Takes the program from its command line to a shown main window and the event loop. orvaneMain
 * checks for a display, hands the request to a running instance if there is one, registers the
 * makers of windows and dialogs, and then lets StartUp build everything in a fixed order. The
 * makers are the link between the two halves: run walks the table of tool windows and builds those
 * whose name has a registered maker, so registration has to come first. StartUp owns the settings,
 * the script system and the GUI builder, and its destructor takes them down in an order that keeps
 * the window alive while others still use it.
 */
#include "ide/main/StartUp.h"

#include "buildsystem/MSP430BuildSystem.h"
#include "buildsystem/MSP430ProjectSystem.h"
#include "core/EnvironmentSettings.h"
#include "core/FileUtils.h"
#include "core/GlobalMacros.h"
#include "core/HException.h"
#include "core/PropertyClass.h"
#include "ide/editors/ide/BookmarksWindow.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/editors/memory/SectionLines.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/main/IdeScripts.h"
#include "ide/main/ProjectDialogRegistration.h"
#include "ide/main/ToolWindowRegistration.h"
#include "ide/main/VindleApplication.h"
#include "ide/services/SessionObject.h"
#include "ide/services/ShellServices.h"
#include "ide/settings/KeyboardMapDialog.h"
#include "ide/settings/PropertiesWindow.h"
#include "ide/settings/PropertiesWindowService.h"
#include "ide/settings/PropertyControlsInstall.h"
#include "ide/settings/ToolConfigureDialog.h"
#include "ide/settings/options/OptionsDialogFactories.h"
#include "ide/shell/InstalledPackages.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/shell/VindleWindow.h"
#include "ide/shell/builder/GUIBuilder.h"
#include "ide/sourcecontrol/CvsInterface.h"
#include "ide/sourcecontrol/DiffDocument.h"
#include "ide/sourcecontrol/SCShowStatusWindow.h"
#include "ide/sourcecontrol/SourceControlProvider.h"
#include "ide/sourcecontrol/SourceOffSite.h"
#include "ide/sourcecontrol/VisualSourceSafe.h"
#include "ide/toolwindows/help/Splash.h"
#include "ide/toolwindows/help/TipOfTheDay.h"
#include "ide/widgets/FindDialog.h"
#include "ide/widgets/PropertyControls.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleIconFactory.h"
#include "platform/WritableFolder.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <iostream>

namespace {

// Qt's warnings say why the program cannot do what it was asked (a platform plugin that will
// not load, a display it cannot reach); its debug and info chatter says nothing to a user.
void passMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    // A platform plugin without a window feature (the offscreen one has no size hints or
    // raising) says so for every window; it changes nothing the user sees.
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    // Warnings, critical and fatal messages end up here; after a fatal one Qt itself ends the
    // program once the handler has returned.
    std::cerr << "orvane: " << message.toLocal8Bit().constData() << std::endl;
}

// Without a display and without a platform chosen, Qt can only abort; the user is better told.
bool displayNamed(const QStringList& arguments)
{
    // One non-empty variable, or the option, is enough. This tells only that a display or platform
    // is named, not that it can be reached; if it cannot, Qt's own message comes out through
    // passMessages.
    return !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        || arguments.contains(QStringLiteral("-platform"));
}

// A menu text as a caption: each "&" that marks a mnemonic goes, "&&" reads "&".
QString withoutMnemonic(const QString& text)
{
    QString caption;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&') {
            // For "R&&D" the first "&" sees the second, one "&" is appended and the extra step
            // skips its partner, giving "R&D". For "&Open" the "&" is followed by "O", so it is
            // dropped and the text reads "Open". An "&" at the very end is dropped too.
            if (i + 1 < text.size() && text.at(i + 1) == u'&') {
                caption.append(u'&');
                ++i;
            }
            continue;
        }
        caption.append(text.at(i));
    }
    return caption;
}

// The source-control provider enters and leaves the session table of whichever main window
// is alive.
class WindowSessionTable : public SessionRegistry {
public:
    // Without a main window the call does nothing and is not remembered, so an object has to be
    // registered while the window stands.
    void registerSessionObject(const QString& key, SessionObject* object) override
    {
        if (VindleWindow* window = VindleWindow::instance())
            window->registerSessionObject(key, object);
    }
    void unregisterSessionObject(const QString& key) override
    {
        if (VindleWindow* window = VindleWindow::instance())
            window->unregisterSessionObject(key);
    }
};

// The program's splash screen as start-up sees it; start-up deletes it once the main
// window stands, and the picture goes with it.
class ProgramSplash : public QObject, public SplashScreen {
public:
    ProgramSplash()
        : splash(new Splash(nullptr, *splashImage(), 1000, QString(), true))
    {
    }
    // If the splash has already deleted itself the pointer is null, and deleting null does
    // nothing.
    ~ProgramSplash() override { delete splash.data(); }

    void message(const QString& text) override
    {
        if (splash)
            splash->message(text);
    }
    void addIcon(const QPixmap& icon) override
    {
        if (splash)
            splash->addIcon(&icon);
    }

private:
    // The splash hides and may delete itself when its time is up.
    QPointer<Splash> splash;
};

} // namespace

// The rows are worked through from top to bottom, so their order is the order in which windows are
// made and docked. A null progress text means no step is announced and no splash icon is added, a
// null caption takes the view command's text, and a null session name keeps the window out of the
// session table. The name before the session name is the key under which a maker must be
// registered.
const QList<ToolWindowRecord>& toolWindowRecords()
{
    using W = VindleWindow;
    // Built once, at the first call, so the returned reference stays good for the rest of the
    // program.
    static const QList<ToolWindowRecord> records = {
        { "Creating Project Explorer Window...", "Project Explorer", "ShowProjectExplorer",
            W::TopRight, false, false, false, "ProjectWindow", "Project" },
        { "Creating Properties Window...", "Properties", "ShowPropertiesWindow", W::BottomRight,
            true, false, false, "PropertiesWindow", nullptr },
        { "Creating Terminal Emulator Window...", "Terminal Emulator", "ShowTerminalEmulatorWindow",
            W::Bottom, false, false, false, "TerminalEmulatorWindow", nullptr },
        { "Creating Favorites Window...", "Favorites", "ShowFavoritesWindow", W::BottomRight, false,
            false, false, "favoritesWindow", nullptr },
        { "Creating Clipboard Ring Window...", "Clipboard Ring", "ShowClipboardRingWindow",
            W::MiddleRight, false, false, false, "clipboardRingWindow", nullptr },
        { "Creating Windows Window...", "Windows", "WindowWindows", W::MiddleRight, false, false,
            false, "windowsWindow", nullptr },
        { "Creating Output Window...", "Output", "ShowOutputWindow", W::Bottom, false, false, false,
            "OutputWindow", nullptr },
        { "Creating Find And Replace Window...", "Find And Replace", "ShowFindWindow", W::TopRight,
            false, false, false, "FindWindow", nullptr },
        { "Creating JavaScript Console...", "JavaScript Console", "ShowJavaScriptConsoleWindow",
            W::Bottom, false, false, false, "JavaScriptConsoleWindow", nullptr },
        { "Creating Symbols Window...", "Symbol Browser", "ShowSymbolsWindow", W::MiddleRight,
            false, false, false, "SymbolsWindow", nullptr },
        { "Creating Breakpoint Window...", "Breakpoints", "ShowBreakpointsWindow", W::MiddleRight,
            false, false, false, "BreakpointsWindow", "Breakpoints" },
        { "Creating Locals Window...", "Locals", "ShowLocalsWindow", W::MiddleRight, false, true,
            false, "LocalsWindow", nullptr },
        { "Creating Globals Window...", "Globals", "ShowGlobalsWindow", W::MiddleRight, false,
            false, false, "GlobalsWindow", nullptr },
        { "Creating Autos Window...", "Autos", "ShowAutosWindow", W::Bottom, false, false, false,
            "AutosWindow", "Autos" },
        { "Creating Watch Windows...", "Watch 1", "ShowWatch1Window", W::Bottom, false, false,
            false, "Watch1Window", "Watch1" },
        { nullptr, "Watch 2", "ShowWatch2Window", W::Bottom, false, false, false, "Watch2Window",
            "Watch2" },
        { nullptr, "Watch 3", "ShowWatch3Window", W::Bottom, false, false, false, "Watch3Window",
            "Watch3" },
        { nullptr, "Watch 4", "ShowWatch4Window", W::Bottom, false, false, false, "Watch4Window",
            "Watch4" },
        { "Creating Register Windows...", "Registers 1", "ShowRegister1Window", W::MiddleRight,
            false, false, false, "Register1Window", "Register1" },
        { nullptr, "Registers 2", "ShowRegister2Window", W::MiddleRight, false, false, false,
            "Register2Window", "Register2" },
        { nullptr, "Registers 3", "ShowRegister3Window", W::MiddleRight, false, false, false,
            "Register3Window", "Register3" },
        { nullptr, "Registers 4", "ShowRegister4Window", W::MiddleRight, false, false, false,
            "Register4Window", "Register4" },
        { "Creating Source Navigator Window...", "Source Navigator", "ShowSourceNavigator",
            W::MiddleRight, false, false, false, "SourceNavigator", "SourceNavigatorWindow" },
        { "Creating Threads Window...", "Threads", "ShowThreadsWindow", W::MiddleRight, false,
            false, false, "ThreadsWindow", nullptr },
        { "Creating Calls Window...", "Call Stack", "ShowCallsWindow", W::MiddleRight, false, false,
            false, "CallsWindow", nullptr },
        // The memory windows' captions are their view commands' texts.
        { "Creating Memory Windows...", nullptr, "ShowMemory1Window", W::Bottom, false, false,
            false, "Memory1Window", "Memory1" },
        { nullptr, nullptr, "ShowMemory2Window", W::Bottom, false, false, false, "Memory2Window",
            "Memory2" },
        { nullptr, nullptr, "ShowMemory3Window", W::Bottom, false, false, false, "Memory3Window",
            "Memory3" },
        { nullptr, nullptr, "ShowMemory4Window", W::Bottom, false, false, false, "Memory4Window",
            "Memory4" },
        { "Creating Trace Window...", "Execution Trace", "ShowExecutionTraceWindow", W::Bottom,
            false, false, false, "ExecutionTraceWindow", "TraceWindow" },
        { "Creating Execution Count Window...", "Execution Counts", "ShowExecutionCountsWindow",
            W::Bottom, false, false, false, "ExecutionCountsWindow", "ExecutionCountWindow" },
        { "Creating Tip Of The Day Window...", "Tip of the Day", "HelpTipOfTheDay", W::Bottom,
            false, false, false, "TipOfTheDayWindow", nullptr },
        { "Creating Bookmarks Window...", "Bookmarks", "ShowBookmarksWindow", W::MiddleRight, false,
            false, false, "BookmarksWindow", "Bookmarks" },
        { "Creating Source Code Status Window...", "Source Control Status",
            "SourceControlShowStatus", W::Bottom, false, false, false, "SCStatusWindow", nullptr },
    };
    return records;
}

// Moves on by one tip when the day has changed. With index 4 stored yesterday the result is 5;
// stored today it stays 4, so a second start on the same day shows the same tip. No stored date at
// all gives 0. Text that is no ISO date becomes an invalid date, which differs from today and so
// counts as another day.
int tipOfTheDayIndex(const QString& storedDate, int storedIndex, const QDate& today)
{
    if (storedDate.isNull())
        return 0;
    if (QDate::fromString(storedDate, Qt::ISODate) != today)
        return storedIndex + 1;
    return storedIndex;
}

bool isSolutionArgument(const QString& argument)
{
    // The complete suffix runs from the first dot of the file name, so "Sum.hzp" gives "hzp" and
    // passes, while "Sum.hzp.bak" gives "hzp.bak" and does not. Only the name is looked at; the
    // file need not exist.
    return QFileInfo(argument).completeSuffix() == QLatin1String("hzp");
}

StartUp::StartUp(const QStringList& programArguments, const QString& installDirectory)
    : arguments(programArguments)
    , installDir(installDirectory)
{
}

// The script system goes first because its objects were built on the window, then the source
// control provider, which reaches the window's session table, and only then the window. The
// project and build systems are members and are destroyed after this body, so the window still has
// them while it is taken down. The window may be gone already, in which case its pointer is null
// and the delete does nothing.
StartUp::~StartUp()
{
    if (ShellServices::currentSplash() == splash)
        ShellServices::setCurrentSplash(nullptr);
    scripts.reset();
    destroySourceControlProvider();
    delete window.data();
    if (GUIBuilder::instance() == builder.get())
        GUIBuilder::setInstance(nullptr);
}

// Called by orvaneMain ahead of run, because the check for a running instance needs a setting; run
// calls it only if nobody has. A registered factory replaces the standard settings object. The
// returned pointer remains owned by StartUp.
EnvironmentSettings* StartUp::createSettings()
{
    const ShellServices::SettingsFactory factory = ShellServices::settingsFactory();
    settings = factory ? factory() : std::make_unique<EnvironmentSettings>();
    settings->defineProperties(installDir);
    // New projects go to the installation's folder, or to the home where a system
    // installation cannot be written.
    if (PropertyClass* projects = settings->solutionDirectory->propertyClass())
        projects->setDefaultValue(QString::fromLocal8Bit(QByteArray::fromStdString(
            platform::writableFolder(installDir.toLocal8Bit().toStdString(), "Projects"))));
    globalMacroTable.setMacro(QStringLiteral("VindleDir"), installDir);
    setVindleDir(installDir);
    return settings.get();
}

// Without a splash this does nothing, so run can announce its steps without asking whether there
// is one.
void StartUp::progress(const QString& text)
{
    if (splash)
        splash->message(text);
}

// Builds the whole program around the window and returns it. Null means the user interface
// description could not be loaded; the user has been told by then and status holds 1. Exceptions
// are not caught here but go on to the caller. The steps build on each other, so moving one needs
// a look at what it uses.
VindleWindow* StartUp::run(VindleApplication* application)
{
    if (!settings)
        createSettings();
    installCoreHandlers();
    installEmbeddedImages();
    installVindleLook(arguments.value(0));

    builder = std::make_unique<GUIBuilder>();
    GUIBuilder::setInstance(builder.get());
    // A failed load returns before a splash or a window has been made, so there is nothing of
    // either to take down.
    if (!builder->load(installDir + QStringLiteral("/bin/vindle.xml"))) {
        // The box keeps its one text; what the reader found goes where a developer looks,
        // past the message handler that silences Qt's own output.
        std::fprintf(stderr, "orvane: %s\n", builder->loadError().toLocal8Bit().constData());
        ShellQuestion question;
        question.icon = QMessageBox::Critical;
        question.caption = QStringLiteral("Critical");
        question.text
            = QStringLiteral("Can't find 'vindle.xml' user interface configuration file.");
        askUser(question);
        status = 1;
        return nullptr;
    }

    // With no factory the splash stays null, and null is then also what ShellServices reports as
    // the current one.
    if (const ShellServices::SplashFactory factory = ShellServices::splashFactory())
        splash = factory();
    ShellServices::setCurrentSplash(splash);

    // The build log comes with the tool windows; its step keeps its place.
    progress(QStringLiteral("Creating Build Log..."));
    progress(QStringLiteral("Creating Vindle Window..."));
    // A registered main window makes the project and build systems itself.
    if (const ShellServices::MainWindowFactory factory = ShellServices::mainWindowFactory()) {
        window = factory();
    } else {
        // Both exist before the window's constructor runs, and as members of StartUp they also
        // outlive the window.
        projects = std::make_unique<MSP430ProjectSystem>();
        buildSystem = std::make_unique<MSP430BuildSystem>(QStringList());
        window = new VindleWindow;
    }
    // A filter on the application object sees the events of all its objects before they do, so the
    // main window gets the first look at each.
    application->installEventFilter(window);

    for (const ToolWindowRecord& record : toolWindowRecords()) {
        const ShellServices::WindowFactory factory
            = ShellServices::toolWindowFactory(QString::fromLatin1(record.guiName));
        // A record without a maker is passed over before its progress text is shown, so a program
        // with fewer makers registered simply has fewer windows.
        if (!factory)
            continue;
        if (record.progress)
            progress(QString::fromUtf8(record.progress));
        QWidget* tool = factory(window);
        if (!tool)
            continue;
        // The command is a child of the window and found by its object name; it may be missing, so
        // each use of it below allows for null.
        auto* view = window->findChild<VindleAction*>(QString::fromLatin1(record.viewCommand));
        // The caption comes from the record, else from the view command without its mnemonic, else
        // from the GUI name. The memory windows have no caption of their own: a command text of
        // "&Memory 1" would give "Memory 1", and without the command the title would be
        // "Memory1Window".
        tool->setWindowTitle(record.caption ? QString::fromUtf8(record.caption)
                : view                      ? withoutMnemonic(view->text())
                                            : QString::fromLatin1(record.guiName));
        // The source control status window keeps the icon it came with, and further down it adds
        // none to the splash either.
        if (view && qstrcmp(record.guiName, "SCStatusWindow") != 0)
            tool->setWindowIcon(view->icon());
        window->addDockWindow(
            tool, record.dockSite, record.editing, record.debug, record.fullScreen);
        registerGuiObject(tool, QString::fromLatin1(record.guiName));
        // Two things are needed: the window can save a session, and the record names a key for it.
        // The key can differ from the GUI name, as "TraceWindow" does for "ExecutionTraceWindow",
        // so the two must not be swapped.
        if (auto* state = dynamic_cast<SessionObject*>(tool); state && record.sessionName)
            window->registerSessionObject(QString::fromLatin1(record.sessionName), state);
        // One icon is added for each announced step, not for each window: of the four Watch
        // windows only the first has a progress text, so they add one icon together. Without a
        // view command an empty pixmap is passed.
        if (splash && record.progress && qstrcmp(record.guiName, "SCStatusWindow") != 0)
            splash->addIcon(view ? view->icon().pixmap(16, 16) : QPixmap());
        if (view) {
            QPointer<QWidget> target = tool;
            // The connection ends with the main window, its context object. The tool window can be
            // deleted sooner, so it is held through a QPointer and tested at each activation.
            QObject::connect(view, &VindleAction::activated, window, [w = window, target] {
                if (target && w)
                    w->focusWindow(target);
            });
        }
    }

    // Static, so the pointer handed over is still good after run has returned. It is set before
    // source control starts, since the provider enters the session table through it.
    static WindowSessionTable sessionTable;
    setSessionRegistry(&sessionTable);
    startSourceControl();
    QObject::connect(settings.get(), &EnvironmentSettings::settingChanged, window,
        [](const QString& key) { sourceControlSettingChanged(key); });
    // No connection with a context object ends this callback when the window goes, so it tests the
    // window itself at each call.
    setSourceControlReporter(
        [w = QPointer<VindleWindow>(window)](const QString& title, const QStringList& lines) {
            if (w)
                w->showSourceControlOutput(title, lines, true);
        });

    // The help system and the target window are later steps' windows.
    progress(QStringLiteral("Creating Help System..."));
    createHelpSystem(window, installDir);
    progress(QStringLiteral("Creating Script System..."));
    // IdeScripts registers the script system under the name that the main window's wiring uses, so
    // it is made before makeConnections runs.
    scripts = std::make_unique<IdeScripts>(window);
    progress(QStringLiteral("Creating Target Window..."));

    progress(QStringLiteral("Loading GUI Configuration..."));
    window->buildQuickLinksAndToolbars();
    progress(QStringLiteral("Making Connections..."));
    window->makeConnections();
    connectToolWindows(window);
    window->webBrowserHome();

    const QString argument = arguments.value(1);
    // A solution named on the command line wins over the setting, and the last solution is then
    // not opened. Any other argument is passed over here and leaves the choice to the setting.
    if (arguments.size() > 1 && isSolutionArgument(argument)) {
        progress(QStringLiteral("Opening Solution..."));
        window->openSolution(argument);
    } else if (settings->startupAction->toBool()) {
        progress(QStringLiteral("Opening Last Solution..."));
        window->openLastProject();
    }

    progress(QStringLiteral("Restoring Layout..."));
    // Comes after the loop above, because a layout can only place windows that have been made and
    // docked.
    window->restoreLayout();
    // Read once, so the day compared and the day stored are the same even if midnight passes
    // during the start.
    const QDate today = QDate::currentDate();
    if (auto* tips
        = qobject_cast<TipOfTheDay*>(findGuiObject(QStringLiteral("TipOfTheDayWindow")))) {
        tips->showStartupTip(today);
    } else {
        // The index is worked out before the new day is stored; the other way round each start
        // would look like a second one on the same day and the tip would not move on.
        const int tip
            = tipOfTheDayIndex(settings->readValue(settings->tipOfTheDayDate->propertyClass()),
                settings->tipOfTheDayIndex->toInt(), today);
        // The tip window stores the index it shows; without it the index is kept here.
        settings->tipOfTheDayIndex->setValue(tip);
        settings->tipOfTheDayDate->setValue(today.toString(Qt::ISODate));
    }

    progress(QStringLiteral("Starting Up..."));
    window->helpSyncContents();
    // The help's contents came forward; an open solution's explorer goes before them.
    window->showSolutionExplorer();
    if (auto* properties
        = qobject_cast<PropertiesWindow*>(findGuiObject(QStringLiteral("PropertiesWindow")))) {
        // Without an editor settings list the grid gets the environment set alone. orvaneMain
        // defines the list before it calls run.
        if (PropertyValueList* editorList = VindleCodeEdit::editorSettingsList())
            properties->addPropertySet(QStringLiteral("global-editor-properties"), nullptr,
                QStringLiteral("Editor Properties"), editorList, false);
        properties->addPropertySet(QStringLiteral("environment-properties"), nullptr,
            QStringLiteral("Environment Properties"), settings->values(), true);
    }
    // With the windows filled, a first start gives the side columns the room their texts need.
    // The Properties grid fills its rows once the events now queued have run.
    QTimer::singleShot(0, window, [shown = window] { shown->fitSideColumnsToContents(); });
    // The splash is withdrawn from ShellServices before it is deleted, so nobody can fetch a
    // pointer to a dead one. It is known here only as a SplashScreen, and the delete goes through
    // QObject, so whatever a splash factory returns has to be a QObject as well. With splash null,
    // the destructor later finds nothing left over.
    ShellServices::setCurrentSplash(nullptr);
    delete dynamic_cast<QObject*>(splash);
    splash = nullptr;
    // Takes what a second start sends through sendMessage in orvaneMain: an absolute path, or an
    // empty text when it had no argument.
    application->setMessageReceiver([w = window](const QString& message) {
        if (w)
            w->handleMessage(message);
    });
    window->show();
    // A store refused at the start, or by a write before the window showed (opening the
    // solution writes the recent lists), is said now; one refused later, when it comes.
    const auto tellStore = [shown = window](const QString& text) {
        shown->noteInOutput(text);
        shown->showBuildLog();
    };
    if (const QString told = settings->storeProblemText(); !told.isEmpty())
        tellStore(told);
    QObject::connect(settings.get(), &EnvironmentSettings::storeProblem, window, tellStore);
    // Lets the events queued so far, the showing of the window among them, run for up to about 100
    // ms before the focus is given; what they do to the focus is then overruled below.
    QApplication::processEvents(QEventLoop::AllEvents, 100);
    // The first keys typed go to the active code editor, or to the main window when none
    // is open: never to a tool window that took the focus while it was made.
    if (QWidget* code = window->activeCodeEdit(true))
        window->focusEdit(code);
    else
        window->setFocus();
    return window;
}

// Only stores makers, so no window or dialog is made here. It has to run before StartUp::run,
// which looks up each tool window's maker by the GUI name in toolWindowRecords; a name spelled
// differently here would leave that window out without a message.
void registerProgramToolWindows()
{
    ShellServices::registerToolWindowFactory(
        QStringLiteral("PropertiesWindow"), [](QWidget* parent) {
            auto* properties = new PropertiesWindow(parent);
            // Installed together with the window, so that the service and the window it works on
            // come into being in one step.
            installPropertiesWindowService(properties);
            return properties;
        });
    ShellServices::registerToolWindowFactory(QStringLiteral("BookmarksWindow"),
        [](QWidget* parent) { return new BookmarksWindow(parent); });
    // The kit and the editors reach these through makers of their own, so that they link
    // neither the property grid nor the file comparison.
    ShellServices::setToolConfigureFactory(
        [](QWidget* parent) { return new ToolConfigureDialog(parent, nullptr, true); });
    ShellServices::setKeyboardMapFactory(
        [](QWidget* parent) { return new KeyboardMapDialog(parent); });
    registerToolWindowFactories();
    registerEnvironmentOptionsDialog();
    installPropertyControls();
    installFindDialog();
    installSectionLinesFormatter();
    registerFileCompare();
    registerCvsProvider();
    registerVisualSourceSafeProvider();
    registerSourceOffSiteProvider();
    ShellServices::registerToolWindowFactory(QStringLiteral("SCStatusWindow"),
        [](QWidget* parent) { return new SCShowStatusWindow(parent); });
    ShellServices::setSolutionClosedHandler(sourceControlSolutionClosed);
    registerNewItemDialogs();
    registerProjectDialogs();
}

// Returns 0 when a running instance has taken the request, 1 when there is no display, the other
// instance does not answer or start-up throws, and otherwise the status of run or of the event
// loop.
int orvaneMain(int argc, char** argv)
{
    // Set before the application object is made, so that messages from Qt's own start already pass
    // through it.
    qInstallMessageHandler(passMessages);
    QStringList arguments;
    // Copied before the application object gets argc and argv, because Qt takes the options it
    // knows out of them, and displayNamed has to see "-platform".
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (!displayNamed(arguments)) {
        std::cerr << "orvane: no display to show the IDE on: DISPLAY is not set\n";
        return 1;
    }
    VindleApplication application(argc, argv);
    // Declared after the application, so it is destroyed before it: the widgets StartUp deletes
    // still have their application object.
    StartUp startUp(arguments, installDirectory());
    EnvironmentSettings* settings = startUp.createSettings();

    if (!settings->permitMultipleInstances->toBool() && application.isRunning()) {
        // A relative file name means nothing in the other instance's working folder.
        QString message = arguments.value(1);
        // Started in the folder /work with "Sum.hzp", this sends "/work/Sum.hzp". Without an
        // argument the message stays empty and is still sent.
        if (!message.isEmpty())
            message = QFileInfo(message).absoluteFilePath();
        // The wait is 5000 ms, which the message below gives as 5 seconds; the two have to change
        // together.
        if (application.sendMessage(message, 5000))
            return 0;
        std::cerr << "orvane: the running instance did not take the request within 5 seconds\n";
        return 1;
    }
    // Reached only by an instance that goes on to run itself; one that handed its request over has
    // left by now.
    application.initialize();
    // The editors' settings list names the settings of this run, which live as long as
    // the program.
    VindleCodeEdit::defineEditorSettings();
    registerProgramToolWindows();
    // run calls this factory and takes over the object it returns, deleting it just before the
    // window is shown.
    ShellServices::setSplashFactory([]() -> SplashScreen* { return new ProgramSplash; });

    VindleWindow* window = nullptr;
    try {
        // An exception of any type is turned into a box and exit status 1 instead of ending the
        // process unhandled. Returning from the handler still destroys startUp, which takes down
        // what run had finished making.
        window = startUp.run(&application);
    } catch (...) {
        ShellQuestion question;
        question.icon = QMessageBox::Critical;
        question.caption = QStringLiteral("Unrecoverable failure");
        question.text = QStringLiteral("Internal error detected");
        askUser(question);
        return 1;
    }
    // run has already told the user what went wrong, so only its status is passed on.
    if (!window)
        return startUp.exitStatus();
    return QApplication::exec();
}
