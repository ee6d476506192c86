/*
 * Runs the real start-up over a temporary installation and checks what it leaves behind: splash
 * progress, docked windows, settings, the opened solution, the source control provider, F1 help
 * and the script system. The fixture fills the installation and puts recorders behind the
 * program-wide hooks, so boxes and splash texts end up in lists that the tests compare. What a
 * start depends on, such as window factories, arguments and stored settings, has to be in place
 * before run(). The results are read while the StartUp object is still alive, and TearDown then
 * takes the recorders out of the hooks again.
 */
#include "ide/main/StartUp.h"
#include "core/EnvironmentSettings.h"
#include "core/ProjectSystem.h"
#include "ide/commands/Actions.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/main/VindleApplication.h"
#include "ide/main/tests/ProgramInstallation.h"
#include "ide/services/SessionObject.h"
#include "ide/services/ShellServices.h"
#include "ide/settings/PropertiesWindow.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/shell/VindleWindow.h"
#include "ide/sourcecontrol/SourceControlProvider.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleDockSite.h"
#include "ide/widgets/VindleTabGroup.h"
#include "script/ScriptSystem.h"
#include "target/interfaces/TargetScriptHost.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWhatsThis>

#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace {

// Writes into lists it does not own. The start-up gets the splash from a factory and the test
// keeps no pointer to it, so the record has to live in the fixture to be readable after run().
class RecordingSplash : public QObject, public SplashScreen {
public:
    explicit RecordingSplash(QStringList& texts, int& icons)
        : texts(texts)
        , icons(icons)
    {
    }
    void message(const QString& text) override { texts.append(text); }
    // The picture itself is ignored; only the number of icons is recorded.
    void addIcon(const QPixmap&) override { ++icons; }

    QStringList& texts;
    int& icons;
};

// Keeps the help pages asked for, in order. Ordinary URLs are dropped, so a request that took
// showURL() instead would leave the list empty and fail the F1 test.
class RecordingBrowser : public BrowserService {
public:
    void showHelpURL(const QString& url, const QStringList&) override { pages.append(url); }
    void showURL(const QString&) override { }
    QString currentURL() const override { return {}; }
    QStringList pages;
};

// An installation with the UI definition, or without it; settings emptied; the questions
// recorded; the example solution copied.
class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Emptied before a StartUp can read any settings, since the tests count on first-start
        // values: the first tip, no source control provider and the default dock sites.
        programinstallation::emptySettingsHome();
        programinstallation::copyInto(install.path(),
            QStringLiteral(ORV_SOURCE_DIR "/ide/shell/tests/data/vindle.xml"),
            QStringLiteral("bin/vindle.xml"));
        // Four copies of one file, so a different outcome between them can come only from the
        // name: the plain one, one in capitals, one with a second dot, and the one used as the
        // last open solution.
        for (const char* name : { "Sum.hzp", "SUM.HZP", "sum.rev2.hzp", "Last.hzp" })
            QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/examples/Sum.hzp"), solution(name));
        QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/examples/sum.s"),
            work.path() + QStringLiteral("/sum.s"));
        // No box waits for a user: each question is noted as "caption: text" and answered with its
        // first button, so a question must bring at least one button. The function captures this
        // fixture and has to be removed in TearDown.
        setShellAnswer([this](const ShellQuestion& question) {
            questions.append(question.caption + QStringLiteral(": ") + question.text);
            return question.buttons.first();
        });
        // A new splash is made at each request and handed over as a bare pointer; both recorders
        // it refers to are members of the fixture.
        ShellServices::setSplashFactory([this] { return new RecordingSplash(progress, icons); });
        // Another test of the program may have registered the program's whole set.
        ShellServices::clearToolWindowFactories();
    }

    // The hooks belong to the program and not to the fixture, so whatever refers to this object or
    // to a test's locals is taken out here. The browser of the F1 test, for one, is a local of the
    // test body.
    void TearDown() override
    {
        setShellAnswer({});
        ShellServices::setSplashFactory({});
        ShellServices::registerToolWindowFactory(QStringLiteral("PropertiesWindow"), {});
        ShellServices::setBrowser(nullptr);
    }

    // Gives the absolute path in the work directory and does not look whether the file exists.
    QString solution(const char* name) const
    {
        return work.path() + QLatin1Char('/') + QString::fromUtf8(name);
    }

    // The cast is unchecked: the test program has to create its application object as a
    // VindleApplication.
    static VindleApplication* application() { return static_cast<VindleApplication*>(qApp); }

    // Both directories are deleted with their contents when the fixture is destroyed, so each test
    // starts with fresh files.
    QTemporaryDir install;
    QTemporaryDir work;
    QStringList questions;
    QStringList progress;
    int icons = 0;
};

TEST_F(StartUpTest, ShowsItsProgressInOrderAndDocksTheToolWindowsItHas)
{
    // A plain line edit is enough here, since the test looks at docking, caption and visibility
    // and not at the contents. It must be registered before run(), which makes the windows.
    ShellServices::registerToolWindowFactory(
        QStringLiteral("PropertiesWindow"), [](QWidget* parent) { return new QLineEdit(parent); });
    StartUp startUp({ QStringLiteral("/opt/orvane/bin/orvane") }, install.path());
    VindleWindow* window = startUp.run(application());
    ASSERT_NE(window, nullptr);
    // The whole list is compared, so an extra, lost or swapped step fails. SetUp cleared the other
    // tool window factories, which is why Properties is the only one of them named here.
    EXPECT_EQ(progress,
        QStringList({ "Creating Build Log...", "Creating Vindle Window...",
            "Creating Properties Window...", "Creating Help System...", "Creating Script System...",
            "Creating Target Window...", "Loading GUI Configuration...", "Making Connections...",
            "Opening Last Solution...", "Restoring Layout...", "Starting Up..." }));
    EXPECT_EQ(icons, 1);
    EXPECT_TRUE(questions.isEmpty()) << qPrintable(questions.join('\n'));

    // The object is found under the name its factory was registered with, while the caption
    // checked below is a separate text.
    auto* properties = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("PropertiesWindow")));
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(properties->windowTitle(), QStringLiteral("Properties"));
    EnvironmentSettings* settings = EnvironmentSettings::current();
    EXPECT_EQ(settings->dockSite(properties), int(VindleWindow::BottomRight));
    // A negative index would mean that the widget is not in that site's tab group.
    EXPECT_GE(window->dockSiteAt(VindleWindow::BottomRight)->tabGroup()->indexOf(properties), 0);
    // Visibility is kept apart for 1, 2 and 4. After a first start the window has an entry under
    // each of the three, but is switched on only under 1.
    EXPECT_TRUE(settings->dockVisibilities(1).value(properties)->toBool());
    EXPECT_FALSE(settings->dockVisibilities(2).value(properties)->toBool());
    EXPECT_FALSE(settings->dockVisibilities(4).value(properties)->toBool());
    EXPECT_TRUE(properties->isVisible());

    EXPECT_TRUE(window->isVisible());
    // Without an editor the focus is the main window's, not a tool window's, so the caption
    // names no window.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Orvane for MSP430"));
    // The window carries the product's icon at the sizes of the installed icon theme.
    EXPECT_EQ(window->windowIcon().availableSizes(),
        QList<QSize>(
            { QSize(16, 16), QSize(32, 32), QSize(48, 48), QSize(128, 128), QSize(256, 256) }));
    // Two QImages of different pixel formats compare as unequal even when they look the same, so
    // the expected picture is first converted to the format the icon delivers.
    EXPECT_EQ(window->windowIcon().pixmap(QSize(256, 256)).toImage(),
        productIcon256()->toImage().convertToFormat(
            window->windowIcon().pixmap(QSize(256, 256)).toImage().format()));
    EXPECT_EQ(QApplication::focusWidget(), window);
    QStringList menus;
    // Spaces around the menu texts do not count; the ampersand that marks the shortcut letter
    // stays part of the text.
    for (QAction* menu : window->menuBar()->actions())
        menus.append(menu->text().trimmed());
    EXPECT_EQ(menus, QStringList({ "&File", "&View", "&Help" }));
    // Today's tip on a first start is the first, and the day is kept.
    EXPECT_EQ(settings->tipOfTheDayIndex->toInt(), 0);
    EXPECT_EQ(settings->tipOfTheDayDate->value(), QDate::currentDate().toString(Qt::ISODate));
}

// A widget that is also a SessionObject but has no state to store, so the test is about its
// registration alone.
class SessionWindow : public QWidget, public SessionObject {
public:
    using QWidget::QWidget;
    void saveSession(QDomDocument&, QDomElement&) override { }
    void loadSession(const QDomDocument&, const QDomElement&) override { }
};

TEST_F(StartUpTest, WindowsWithAStateAreRegisteredUnderTheirSessionNames)
{
    ShellServices::registerToolWindowFactory(QStringLiteral("SourceNavigator"),
        [](QWidget* parent) { return new SessionWindow(parent); });
    StartUp startUp({ QStringLiteral("orvane") }, install.path());
    VindleWindow* window = startUp.run(application());
    // Taken back at once and ahead of the first ASSERT, which could leave the test early. TearDown
    // withdraws only the PropertiesWindow factory.
    ShellServices::registerToolWindowFactory(QStringLiteral("SourceNavigator"), {});
    ASSERT_NE(window, nullptr);
    auto* navigator = findGuiObject(QStringLiteral("SourceNavigator"));
    ASSERT_NE(navigator, nullptr);
    // The cast goes across from the QObject side to the SessionObject base, which is another part
    // of the same object. Comparing the two pointers without it would not compile.
    EXPECT_EQ(window->sessionObject(QStringLiteral("SourceNavigatorWindow")),
        dynamic_cast<SessionObject*>(navigator));
    // The session name has "Window" at its end and the GUI name does not: "SourceNavigatorWindow"
    // finds the object, "SourceNavigator" finds nothing.
    EXPECT_EQ(window->sessionObject(QStringLiteral("SourceNavigator")), nullptr);
    EXPECT_EQ(static_cast<QWidget*>(navigator)->windowTitle(), QStringLiteral("Source Navigator"));
}

// A provider that only says when it logs in and when it goes.
class JournalProvider : public SourceCodeControlSystemInterface {
public:
    JournalProvider(QString name, QStringList& journal)
        : name(std::move(name))
        , journal(journal)
    {
    }
    // Writes to the journal while being destroyed, so the list passed to the constructor must
    // outlive the provider.
    ~JournalProvider() override { journal.append(name + " destroyed"); }
    void saveSession(QDomDocument&, QDomElement&) override { }
    void loadSession(const QDomDocument&, const QDomElement&) override { }
    void login() override { journal.append(name + " login"); }
    void logout() override { journal.append(name + " logout"); }
    // Stays false even after login(), so the journal is the only place where a login shows.
    bool isLoggedIn() const override { return false; }
    bool isCheckOutSupported() const override { return true; }
    void beginStatusUpdate() override { }
    void endStatusUpdate() override { }
    bool status(ProjectElement*, QString&, bool&, bool&, bool&) override { return false; }
    void add(ProjectElement*, const QString&) override { }
    void remove(ProjectElement*) override { }
    void getLatest(ProjectElement*) override { }
    QString getTemporary(ProjectElement*) override { return {}; }
    void checkOut(ProjectElement*, const QString&, bool) override { }
    void undoCheckOut(ProjectElement*, bool) override { }
    void checkIn(ProjectElement*, const QString&) override { }

    QString name;
    QStringList& journal;
};

TEST_F(StartUpTest, TheSourceControlProviderFollowsTheSettingsInTheSessionTable)
{
    // Declared outside the inner block because the provider still writes to it when the StartUp at
    // the end of that block is destroyed.
    QStringList journal;
    for (const char* key : { "VSS", "SOS" }) {
        const QString name = QString::fromLatin1(key);
        // The name is captured by value, as the loop variable is gone when the factory is called;
        // the journal is captured by reference so that both providers write to one list.
        registerSourceControlProvider(
            name, [name, &journal] { return new JournalProvider(name, journal); });
    }
    {
        StartUp startUp({ QStringLiteral("orvane") }, install.path());
        VindleWindow* window = startUp.run(application());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(sourceControlProvider(), nullptr);
        EnvironmentSettings* settings = EnvironmentSettings::current();

        // The reaction runs from the event loop, once for the settings stored together.
        settings->sourceControlEnabled->setValue(true);
        QCoreApplication::processEvents();
        ASSERT_NE(sourceControlProvider(), nullptr);
        // Only the enabling setting was changed, so the provider name still has its default, which
        // is VSS. The session table uses that same name as its key.
        EXPECT_EQ(window->sessionObject("VSS"), sourceControlProvider());
        settings->sourceControlProvider->setValue("SOS");
        QCoreApplication::processEvents();
        EXPECT_EQ(window->sessionObject("VSS"), nullptr);
        EXPECT_EQ(window->sessionObject("SOS"), sourceControlProvider());
        // The order matters: the old provider is logged out and destroyed before the new one logs
        // in, so the two are never logged in together.
        EXPECT_EQ(
            journal, QStringList({ "VSS login", "VSS logout", "VSS destroyed", "SOS login" }));
        // From here on the journal can hold only what the end of the block causes.
        journal.clear();
    }
    // The provider goes with the IDE.
    EXPECT_EQ(journal, QStringList { "SOS destroyed" });
    EXPECT_EQ(sourceControlProvider(), nullptr);
    // An empty factory replaces each registered one, because those refer to the local journal.
    for (const char* key : { "VSS", "SOS" })
        registerSourceControlProvider(QString::fromLatin1(key), {});
}

TEST_F(StartUpTest, ThePropertiesWindowShowsTheEnvironmentSettings)
{
    // Registers the program's real windows, so PropertiesWindow is the real class here and the
    // qobject_cast below can succeed.
    registerProgramToolWindows();
    StartUp startUp({ QStringLiteral("orvane") }, install.path());
    ASSERT_NE(startUp.run(application()), nullptr);
    auto* properties
        = qobject_cast<PropertiesWindow*>(findGuiObject(QStringLiteral("PropertiesWindow")));
    ASSERT_NE(properties, nullptr);
    ASSERT_NE(properties->currentPropertySet(), nullptr);
    EXPECT_EQ(properties->currentPropertySet(),
        properties->propertySet(QStringLiteral("environment-properties")));
    EXPECT_EQ(properties->currentPropertySet()->name, QStringLiteral("Environment Properties"));
    // Pointers are compared: the window shows the settings' own list, not one with equal contents.
    EXPECT_EQ(properties->shownList(), EnvironmentSettings::current()->values());
    EXPECT_TRUE(properties->isVisible());
}

TEST_F(StartUpTest, WithoutTheUiDefinitionItSaysSoAndEndsWithStatusOne)
{
    // Takes away the one file SetUp put into the installation.
    QFile::remove(install.path() + QStringLiteral("/bin/vindle.xml"));
    StartUp startUp({ QStringLiteral("orvane") }, install.path());
    EXPECT_EQ(startUp.run(application()), nullptr);
    EXPECT_EQ(startUp.exitStatus(), 1);
    EXPECT_EQ(VindleWindow::instance(), nullptr);
    EXPECT_EQ(questions,
        QStringList { "Critical: Can't find 'vindle.xml' user interface configuration file." });
    // With no splash text recorded, the missing definition must have been noticed before the first
    // progress step.
    EXPECT_TRUE(progress.isEmpty());
}

TEST_F(StartUpTest, AMalformedUiDefinitionKeepsTheBoxTextAndWritesTheReasonToStandardError)
{
    const QString definition = install.path() + QStringLiteral("/bin/vindle.xml");
    for (const QByteArray& text : { QByteArray("<vindle>\n  <definemenu name=\"x\">\n</vindle>"),
             QByteArray("<vindle>") + QByteArray(300 * 3, 'x').replace("xxx", "<a>") }) {
        QFile file(definition);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        questions.clear();
        // Standard error is taken into a file while the start-up runs.
        QTemporaryFile captured;
        ASSERT_TRUE(captured.open());
        // Text still buffered belongs to the real standard error and is written out before
        // descriptor 2 is pointed at the file.
        std::fflush(stderr);
        // Keeps a second handle on the real standard error, which is put back after the run and
        // then closed, so that no descriptor is left over from either round.
        const int saved = ::dup(2);
        ::dup2(captured.handle(), 2);
        StartUp startUp({ QStringLiteral("orvane") }, install.path());
        EXPECT_EQ(startUp.run(application()), nullptr);
        // Pushes buffered output into the file before descriptor 2 is restored; otherwise it would
        // appear on the real standard error. The check before it is an EXPECT, so a failure there
        // still reaches the restoring.
        std::fflush(stderr);
        ::dup2(saved, 2);
        ::close(saved);
        EXPECT_EQ(startUp.exitStatus(), 1);
        EXPECT_EQ(questions,
            QStringList { "Critical: Can't find 'vindle.xml' user interface configuration file." });
        // The duplicated descriptor shares its file position with the temporary file, which
        // therefore stands at the end of what was written.
        captured.seek(0);
        const QString written = QString::fromLocal8Bit(captured.readAll());
        EXPECT_TRUE(written.startsWith(QStringLiteral("orvane: ") + definition + u':'))
            << written.toStdString();
        EXPECT_TRUE(text.size() > 100
                ? written.contains(QStringLiteral("elements nested too deeply"))
                : written.contains(QStringLiteral(":3:")))
            << written.toStdString();
    }
}

struct ArgumentCase {
    const char* argument;
    bool startupAction;
    // The solution open afterwards; null for none.
    const char* opened;
};

// GoogleTest finds this function through the namespace of the type, so it has to stay beside
// ArgumentCase. Failures then name the case instead of printing its bytes.
void PrintTo(const ArgumentCase& c, std::ostream* out)
{
    *out << c.argument << (c.startupAction ? " restoring" : " not restoring");
}

class StartUpArguments : public StartUpTest, public ::testing::WithParamInterface<ArgumentCase> { };

TEST_P(StartUpArguments, OpenOnlyAnHzpSolutionElseTheStartupActionDecides)
{
    StartUp startUp({ QStringLiteral("orvane"), solution(GetParam().argument) }, install.path());
    // Made ahead of run() so that values can be stored first. The test relies on run() working
    // with this same object, since it reads the recent projects from it afterwards.
    EnvironmentSettings* settings = startUp.createSettings();
    settings->startupAction->setValue(GetParam().startupAction);
    settings->openProject->setValue(solution("Last.hzp"));
    ASSERT_NE(startUp.run(application()), nullptr);
    if (GetParam().opened) {
        ASSERT_TRUE(theProjectSystem->hasSolution());
        // The copies have the same contents, so the path at the head of the recent projects is
        // what tells which one was opened.
        EXPECT_EQ(settings->recentProjects->toStringList().value(0), solution(GetParam().opened));
    } else {
        EXPECT_FALSE(theProjectSystem->hasSolution());
    }
}

// The argument wins only for "Sum.hzp", even with the startup action off. "SUM.HZP" and
// "sum.rev2.hzp" are both passed over although the files exist; then the action decides, giving
// Last.hzp when it is on and no solution when it is off.
INSTANTIATE_TEST_SUITE_P(Arguments, StartUpArguments,
    ::testing::Values(ArgumentCase { "Sum.hzp", false, "Sum.hzp" },
        ArgumentCase { "SUM.HZP", true, "Last.hzp" }, ArgumentCase { "SUM.HZP", false, nullptr },
        ArgumentCase { "sum.rev2.hzp", true, "Last.hzp" },
        ArgumentCase { "sum.rev2.hzp", false, nullptr }));

TEST(TipOfTheDay, AdvancesOncePerDay)
{
    const QDate today(2026, 12, 27);
    // Without a stored date the stored index 5 is ignored and counting begins at 0. A date of
    // yesterday moves 3 on to 4, and today's date keeps 3.
    EXPECT_EQ(tipOfTheDayIndex(QString(), 5, today), 0);
    EXPECT_EQ(tipOfTheDayIndex(QStringLiteral("2026-12-26"), 3, today), 4);
    EXPECT_EQ(tipOfTheDayIndex(QStringLiteral("2026-12-27"), 3, today), 3);
}

TEST_F(StartUpTest, F1AnywhereAsksForHelpAndIsStillDelivered)
{
    RecordingBrowser browser;
    ShellServices::setBrowser(&browser);
    StartUp startUp({ QStringLiteral("orvane") }, install.path());
    VindleWindow* window = startUp.run(application());
    ASSERT_NE(window, nullptr);
    auto* field = new QLineEdit(window);
    // The help page is named after the object without its leading dollar sign: "$ide_field" asks
    // for "ide_field.htm".
    field->setObjectName(QStringLiteral("$ide_field"));
    window->setCentralWidget(field);
    field->show();
    window->activateWindow();
    // Activation depends on the window system and is not immediate. Until the window is active,
    // QApplication::focusWidget() would not report the field.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);

    // Watches the field's events and returns false, so the events go on to the field. Only F1
    // presses are counted, not the releases that keyClick() also sends.
    struct KeyCounter : QObject {
        int presses = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::KeyPress
                && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1)
                ++presses;
            return false;
        }
    } counter;
    field->installEventFilter(&counter);

    QTest::keyClick(field, Qt::Key_F1);
    ASSERT_EQ(browser.pages.size(), 1);
    EXPECT_TRUE(browser.pages.value(0).endsWith(QStringLiteral("/ide_field.htm")))
        << browser.pages.value(0).toStdString();
    // The key reached the field as well: asking for help did not swallow it.
    EXPECT_EQ(counter.presses, 1);

    QTest::keyClick(field, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(browser.pages.size(), 1);
    // Shift+F1 asks what the next click shows; Escape takes the question back.
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
}

TEST_F(StartUpTest, MessagesBeforeTheWindowIsReadyAreKeptAndDeliveredInOrder)
{
    VindleApplication* app = application();
    // The application object is shared by the tests of the program, so a receiver left from an
    // earlier start-up would take the messages at once and nothing would be kept.
    app->setMessageReceiver({});
    emit app->messageReceived(QStringLiteral("first"));
    emit app->messageReceived(QStringLiteral("second"));
    EXPECT_EQ(app->pendingMessages(), 2);
    QStringList delivered;
    // Setting a receiver hands over the waiting messages before the call returns, which is why the
    // list can be checked on the next line without running the event loop.
    app->setMessageReceiver([&delivered](const QString& text) { delivered.append(text); });
    EXPECT_EQ(delivered, QStringList({ "first", "second" }));
    emit app->messageReceived(QStringLiteral("third"));
    EXPECT_EQ(delivered.size(), 3);
    // The receiver writes to a local list and must be gone before that list is.
    app->setMessageReceiver({});
}

// Start-up installs the script system: its boxes are the main window's questions, the
// exit check refuses while a script runs, the stop command ends the script, and the IDE
// hosts the targets' scripts.
TEST_F(StartUpTest, ScriptsRunInTheIdeAndKeepItOpenWhileTheyRun)
{
    StartUp startUp({ QStringLiteral("orvane") }, install.path());
    VindleWindow* window = startUp.run(application());
    ASSERT_NE(window, nullptr);
    ScriptSystem* scripts = ScriptSystem::instance();
    ASSERT_NE(scripts, nullptr);
    EXPECT_NE(targetScriptHost(), nullptr);
    questions.clear();

    EXPECT_FALSE(scripts->run(QStringLiteral("throw new Error('x');"), true));
    EXPECT_EQ(questions, QStringList({ "Script Runtime Error: x" }));
    questions.clear();

    // These start with the opposite of what is expected, so the checks fail if the timer function
    // never runs.
    bool mayExit = true;
    VindleAction* run = Actions::instance()->javaScriptRunScript;
    VindleAction* stop = Actions::instance()->javaScriptStopScript;
    bool runEnabled = true, stopEnabled = false;
    // Has to be queued before run(), which does not return while the endless script is going. It
    // fires only because events are still handled during a script, and its stop command is what
    // ends the loop.
    QTimer::singleShot(0, [&] {
        mayExit = window->canExit(QStringLiteral("Exit"));
        runEnabled = run->isEnabled();
        stopEnabled = stop->isEnabled();
        stop->activate();
    });
    // A script ended by the stop command counts as run: the result is true and no error box joins
    // the exit refusal in the questions.
    EXPECT_TRUE(scripts->run(QStringLiteral("while (true) ;"), true));
    EXPECT_FALSE(mayExit);
    EXPECT_FALSE(runEnabled);
    EXPECT_TRUE(stopEnabled);
    EXPECT_EQ(questions, QStringList({ "Exit: You cannot exit/close while a script is running" }));
    EXPECT_TRUE(run->isEnabled());
    EXPECT_FALSE(stop->isEnabled());
}

TEST(InstanceIdentifier, NamesMakerProductAndRelease)
{
    // Asked of the class itself, so no start-up is needed.
    EXPECT_EQ(VindleApplication::instanceIdentifier(),
        QStringLiteral("Tavolen Associates Limited Orvane for MSP430 1.4"));
}

} // namespace
