// The main window's address dispatch and internal browser, with a view that records what
// it is asked to show.

#include "ShellTestSupport.h"

#include "core/EnvironmentSettings.h"
#include "core/ProductIdentity.h"
#include "core/ProjectSystem.h"
#include "ide/editors/code/CodeEditPrompts.h"
#include "ide/services/BrowserView.h"
#include "ide/services/NewItemDialogs.h"
#include "ide/shell/InstalledPackages.h"
#include "ide/shell/VindleWindow.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindleStatusBar.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A browser view that loads nothing and turns each request into a line of text, so a test can
// compare the order and the arguments of the calls in one go.
class RecordingView : public QWidget, public BrowserView {
    Q_OBJECT
public:
    explicit RecordingView(QWidget* parent)
        : QWidget(parent)
    {
    }
    QWidget* viewWidget() override { return this; }
    void setContents(const QString& html, const QString& title, const QString& context) override
    {
        // The page's HTML is kept apart from the call list, and only that of the latest page.
        calls.append(QStringLiteral("contents ") + title + QLatin1Char(' ') + context);
        text = html;
    }
    void showFile(const QString& url, const QString& title) override
    {
        // An empty title leaves a space at the end: showing /a.htm without one gives "file /a.htm
        // ". The expected texts in the tests carry that space.
        calls.append(QStringLiteral("file ") + url + QLatin1Char(' ') + title);
    }
    void findWords(const QStringList& words) override
    {
        calls.append(QStringLiteral("words ") + words.join(QLatin1Char(',')));
    }
    void setHelpTextSize(int points) override { size = points; }

    QStringList calls;
    QString text;
    int size = 0;

signals:
    void highlighted(const QString& link);
    void linkClicked(const QString& link);
    void contextMenuRequested(const QPoint& position);
    void message(const QString& text);
};

// What the new-project command asks for: its dialog. Making none ends the command.
struct WizardRecorder {
    WizardRecorder()
    {
        ShellServices::setNewProjectDialogMaker([this](QWidget*, ProjectElement*) {
            ++opened;
            return std::unique_ptr<NewProjectDialogInterface>();
        });
    }
    // The maker holds this object's address, so it must be taken out before the counter goes.
    ~WizardRecorder() { ShellServices::setNewProjectDialogMaker({}); }
    int opened = 0;
};

// Gives each test a main window over an empty temporary installation folder. The view is made only
// when a page is first shown, so a count of 0 in views proves an address was handled without the
// browser.
class Browser : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The factory and the installation folder are in place before the window is made, so
        // whatever it reads of them already belongs to this test.
        ShellServices::setBrowserViewFactory([this](QWidget* parent) {
            view = new RecordingView(parent);
            ++views;
            return view.data();
        });
        setVindleDir(install.path());
        window = fixture.makeWindow();
    }
    void TearDown() override
    {
        // The window goes first, while the factory and folder it was working with are still set.
        // Both settings outlive the fixture and the factory holds its address, so they are cleared
        // for the next test.
        window.reset();
        ShellServices::setBrowserViewFactory({});
        setVindleDir(QString());
    }

    // Writes a small page into the installation folder, over one of the same name, and returns its
    // full path. The file is closed on return, so the window finds it complete.
    QString page(const char* name)
    {
        const QString path = install.path() + QLatin1Char('/') + QLatin1String(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("<html><body>page</body></html>");
        return path;
    }

    QTemporaryDir install;
    ShellFixture fixture;
    std::unique_ptr<VindleWindow> window;
    // Turns null by itself when the view is deleted, which is how a test sees that the browser was
    // closed. The counter below tells a reused view from a new one.
    QPointer<RecordingView> view;
    int views = 0;
};

} // namespace

TEST_F(Browser, SwAddressesAreMatchedWhole)
{
    WizardRecorder wizard;
    window->showURL(QStringLiteral("sw://open-new"));
    EXPECT_EQ(wizard.opened, 1);

    // With the slash it names a file, whose editor reports it cannot be read.
    QStringList editorMessages;
    CodeEditPromptHandlers prompts;
    // Answers the editor's message with its default button, so that no box waits for a user.
    prompts.message = [&editorMessages](const CodeEditMessage& message) {
        editorMessages.append(message.text);
        return message.defaultButton;
    };
    setCodeEditPromptHandlers(prompts);
    window->showURL(QStringLiteral("sw://open-new/"));
    // The handler refers to the local list above, so it is removed as soon as the call is over.
    setCodeEditPromptHandlers({});
    EXPECT_EQ(wizard.opened, 1);
    EXPECT_EQ(editorMessages, QStringList { QStringLiteral("Can't open open-new for reading") });
    EXPECT_EQ(views, 0);

    QString caption;
    // The dialog runs its own event loop inside showURL, so the closing has to be queued
    // beforehand. It fires in that loop, notes the title and closes the dialog, which lets the
    // call return. If no dialog comes up, the caption stays empty and the check fails.
    QTimer::singleShot(0, [&caption] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            caption = modal->windowTitle();
            modal->close();
        }
    });
    window->showURL(QStringLiteral("sw://open-existing"));
    EXPECT_EQ(caption, QStringLiteral("Open Solution"));
}

TEST_F(Browser, ActionAddressesFireEnabledCommandsOnly)
{
    QAction* build = window->findChild<QAction*>(QStringLiteral("BuildBuildSolution"));
    ASSERT_NE(build, nullptr);
    int fired = 0;
    QObject::connect(
        static_cast<VindleAction*>(build), &VindleAction::activated, [&fired] { ++fired; });
    build->setEnabled(true);
    // The slash at the end is optional: this form and the one without it name the same command.
    window->showURL(QStringLiteral("action://BuildBuildSolution/"));
    EXPECT_EQ(fired, 1);
    build->setEnabled(false);
    window->showURL(QStringLiteral("action://BuildBuildSolution"));
    // An unknown command is passed over quietly, without falling back to a page or a file.
    window->showURL(QStringLiteral("action://NoSuchCommand"));
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(views, 0);
}

TEST_F(Browser, SolutionAddressesOpenBelowTheInstallation)
{
    QDir(install.path()).mkpath(QStringLiteral("x"));
    QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/examples/Sum.hzp"),
        install.path() + QStringLiteral("/x/y.hzp"));
    QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/examples/Sum.hzp"),
        install.path() + QStringLiteral("/a.hzp"));
    QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/examples/sum.s"),
        install.path() + QStringLiteral("/sum.s"));
    QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/examples/sum.s"),
        install.path() + QStringLiteral("/x/sum.s"));

    auto* explorer = new QWidget(window.get());
    auto* properties = new QWidget(window.get());
    registerGuiObject(explorer, QStringLiteral("ProjectWindow"));
    registerGuiObject(properties, QStringLiteral("PropertiesWindow"));
    // Hidden first, so that finding them shown afterwards proves that opening the solution did it.
    explorer->hide();
    properties->hide();
    window->showURL(QStringLiteral("project://x/y.hzp"));
    ASSERT_TRUE(theProjectSystem->hasSolution());
    // isHidden asks about the widget's own state, so the check also holds while the main window
    // itself is not on screen.
    EXPECT_FALSE(explorer->isHidden());
    EXPECT_FALSE(properties->isHidden());
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link, which would make two spellings of one file differ.
    EXPECT_EQ(QFileInfo(theProjectSystem->solutionFilePath()).canonicalFilePath(),
        QFileInfo(install.path() + QStringLiteral("/x/y.hzp")).canonicalFilePath());

    // A bare file name is looked up below the installation as well, and its solution takes the
    // place of the open one.
    window->showURL(QStringLiteral("a.hzp"));
    EXPECT_EQ(QFileInfo(theProjectSystem->solutionFilePath()).canonicalFilePath(),
        QFileInfo(install.path() + QStringLiteral("/a.hzp")).canonicalFilePath());
    EXPECT_EQ(window->vindleStatusBar()->lastText(), QStringLiteral("Solution \"a.hzp\" opened"));
    EXPECT_EQ(window->vindleStatusBar()->lastKind(), int(NoteMessage));
    // Closed while its files still exist, as the temporary folder is deleted with the fixture.
    window->closeSolution();
}

TEST_F(Browser, PagesShowInsideAndFilesWithTwoDotsOpenAsFiles)
{
    const QString first = page("first.htm");
    window->showURL(first);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->calls, QStringList { QStringLiteral("file ") + first + QLatin1Char(' ') });
    EXPECT_EQ(window->currentWebBrowserURL(), first);

    // The same page again without an anchor is neither loaded nor recorded; another
    // anchor loads it at the anchor.
    window->showURL(first);
    EXPECT_EQ(view->calls.size(), 1);
    window->showURL(first + QStringLiteral("#part"));
    EXPECT_EQ(view->calls.value(1), QStringLiteral("file ") + first + QStringLiteral("#part "));
    // A single entry: the repeated call above added none, and the page at its anchor is now the
    // current one, which the back list leaves out.
    EXPECT_EQ(window->webBrowserBackHistory(), QStringList { first });

    const QString notes = page("notes.old.htm");
    window->showURL(notes);
    // Still 2, so the view was not asked. "first.htm" with its one dot is a page to show, while
    // "notes.old.htm" with two goes to an editor despite the same ending.
    EXPECT_EQ(view->calls.size(), 2);
    EXPECT_EQ(
        window->vindleStatusBar()->lastText(), QStringLiteral("File \"notes.old.htm\" opened"));
    EXPECT_FALSE(window->findEditor(Path(notes)) == nullptr);
    EXPECT_EQ(views, 1);
}

TEST_F(Browser, GeneratedPagesShowUnderTheirTitles)
{
    window->showURL(QStringLiteral("dynamic://packages"));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->calls,
        QStringList { QStringLiteral("contents Installed Packages dynamic://packages") });
    // Only the beginning is compared, as more text may follow. The installation folder is new, so
    // the list has nothing to name.
    EXPECT_TRUE(
        view->text.startsWith(QStringLiteral("<p>There are no packages currently installed.</p>")));
    // The list is shown anew on request, which the same address alone would not do.
    window->showURL(QStringLiteral("dynamic://packages"));
    EXPECT_EQ(view->calls.size(), 1);
    window->viewPackages();
    EXPECT_EQ(view->calls.size(), 2);
    // The list's own links use backslashes.
    window->showURL(QStringLiteral("dynamic:\\\\packages\\Some Package"));
    // No package of that name is installed, yet a page comes up under the name after the last
    // backslash. The address is handed on with its backslashes as they were.
    EXPECT_EQ(view->calls.last(),
        QStringLiteral("contents Some Package dynamic:\\\\packages\\Some Package"));
}

TEST_F(Browser, BackAndForwardWalkTheHistory)
{
    const QString a = page("a.htm");
    const QString b = page("b.htm");
    const QString c = page("c.htm");
    for (const QString& p : { a, b, c })
        window->showURL(p);
    // The latest page comes first and the current one, c, is not in the list.
    EXPECT_EQ(window->webBrowserBackHistory(), (QStringList { b, a }));
    window->webBrowserBack();
    EXPECT_EQ(window->currentWebBrowserURL(), b);
    // Going back from c moves it to the forward list, and going forward takes it out again.
    EXPECT_EQ(window->webBrowserForwardHistory(), QStringList { c });
    EXPECT_EQ(view->calls.last(), QStringLiteral("file ") + b + QLatin1Char(' '));
    window->webBrowserForward();
    EXPECT_EQ(window->currentWebBrowserURL(), c);
    EXPECT_TRUE(window->webBrowserForwardHistory().isEmpty());
    // Walking back and forth adds nothing to the box: it has the three pages once each.
    EXPECT_EQ(window->webBrowserHistoryComboBox()->count(), 3);
    EXPECT_EQ(window->webBrowserHistoryComboBox()->currentText(), c);
}

TEST_F(Browser, TheHistoryMenuShowsTwentyEntries)
{
    auto link = [this](int n) {
        return window->findChild<QAction*>(QStringLiteral("WebBrowserLink%1").arg(n));
    };
    QAction* none = window->findChild<QAction*>(QStringLiteral("WebBrowserNoLinks"));
    ASSERT_NE(none, nullptr);
    window->showURL(page("p0.htm"));
    // One page shown means nothing to go back to, so the placeholder stands in for the links.
    EXPECT_TRUE(none->isVisible());
    EXPECT_FALSE(link(1)->isVisible());

    QStringList shown;
    // After this p25 is current and the back list runs from p24 down to p0, 25 entries. The menu
    // takes the first twenty: link 1 is p24, link 20 is p5, and p4 to p0 are left out.
    for (int i = 1; i <= 25; ++i)
        window->showURL(page(QStringLiteral("p%1.htm").arg(i).toLatin1().constData()));
    ASSERT_EQ(window->webBrowserBackHistory().size(), 25);
    for (int n = 1; n <= 20; ++n) {
        EXPECT_TRUE(link(n)->isVisible()) << n;
        // Links count from 1 and the list from 0, so link 3 is the entry at index 2, which is p22.
        EXPECT_EQ(link(n)->text(), window->webBrowserBackHistory().at(n - 1));
    }
    EXPECT_FALSE(none->isVisible());

    // Choosing an entry shows it.
    const QString chosen = link(3)->text();
    emit static_cast<VindleAction*>(link(3))->activated();
    EXPECT_EQ(window->currentWebBrowserURL(), chosen);
}

TEST_F(Browser, HelpPagesMarkTheirWordsAndAClosedBrowserForgetsItsPage)
{
    const QString help = page("help.htm");
    window->showHelpURL(help, { QStringLiteral("alpha"), QStringLiteral("beta") });
    ASSERT_TRUE(view);
    // The words come last, after the page itself was asked for, since marking needs a page to work
    // on.
    EXPECT_EQ(view->calls.last(), QStringLiteral("words alpha,beta"));
    view->close();
    QApplication::processEvents();
    // Serving events does not by itself carry out a delayed deletion requested outside an event
    // loop, so it is forced here. Only then does the pointer to the view turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(view);
    EXPECT_TRUE(window->currentWebBrowserURL().isNull());
    // The history outlives the view. Only the current page is forgotten, so the same address below
    // counts as a new one and makes a second view.
    EXPECT_EQ(window->webBrowserHistoryComboBox()->count(), 1);
    window->showURL(help);
    EXPECT_EQ(views, 2);
}

TEST_F(Browser, TextSizesStepRoundAndCheckTheirCommand)
{
    struct Step {
        int from;
        bool increase;
        int to;
    };
    // The commands have the sizes 6, 7, 8, 10 and 12, and the ends join: up from 12 gives 6, down
    // from 6 gives 12. The size 9 lies between two of them; up it goes to 10, but down it goes to
    // 7 and not to 8.
    const Step steps[] = { { 12, true, 6 }, { 6, false, 12 }, { 8, true, 10 }, { 9, true, 10 },
        { 9, false, 7 }, { 10, false, 8 } };
    for (const Step& step : steps) {
        window->setWebBrowserTextSize(step.from);
        if (step.increase)
            window->webBrowserIncreaseTextSize();
        else
            window->webBrowserDecreaseTextSize();
        EXPECT_EQ(window->webBrowserTextSizeValue(), step.to) << step.from;
    }
    const std::pair<int, const char*> commands[] = { { 6, "WebBrowserSmallestTextSize" },
        { 7, "WebBrowserSmallerTextSize" }, { 8, "WebBrowserMediumTextSize" },
        { 10, "WebBrowserLargerTextSize" }, { 12, "WebBrowserLargestTextSize" } };
    // Collects every checked command instead of the first, so an old check mark left beside the
    // new one would also be noticed.
    auto checked = [&] {
        QStringList names;
        for (const auto& [points, name] : commands)
            if (window->findChild<QAction*>(QLatin1String(name))->isChecked())
                names.append(QLatin1String(name));
        return names;
    };
    window->setWebBrowserTextSize(12);
    EXPECT_EQ(checked(), QStringList { QStringLiteral("WebBrowserLargestTextSize") });
    window->setWebBrowserTextSize(9);
    // No command has the size 9, so none may stay checked from the 12 before it.
    EXPECT_TRUE(checked().isEmpty());

    window->showURL(page("sized.htm"));
    // The command must reach the view that is already open as well as the stored value.
    window->webBrowserLargerTextSize();
    EXPECT_EQ(view->size, 10);
}

namespace {

// The stub browser: a script that writes its arguments, one a line, into a file.
QString argumentRecorder(const QString& folder, const QString& record)
{
    const QString path = folder + QStringLiteral("/browser.sh");
    QFile script(path);
    script.open(QIODevice::WriteOnly);
    // The lines go to a second file that is renamed when complete, so a reader waiting for the
    // record never finds it half written. The quoted "$@" keeps an argument with spaces on one
    // line.
    script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + record.toUtf8()
        + ".part\"\nmv \"" + record.toUtf8() + ".part\" \"" + record.toUtf8() + "\"\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// The browser runs as a process of its own, so its record is looked for every 20 ms, for up to 10
// seconds. An empty list means that it never came.
QStringList waitForLines(const QString& path)
{
    QElapsedTimer clock;
    clock.start();
    while (!QFileInfo::exists(path) && clock.elapsed() < 10000)
        QThread::msleep(20);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

TEST_F(Browser, TheExternalBrowserGetsTheAddressAsItsOneArgument)
{
    const QString record = install.path() + QStringLiteral("/arguments");
    fixture.settings().externalWebBrowser->setValue(argumentRecorder(install.path(), record));
    window->showURL(QStringLiteral("http://example.org/a?x=1&y=$HOME;z"));
    // One line means one argument. The & and ; did not split the address and $HOME was not
    // replaced, as would happen if a shell read it unquoted.
    EXPECT_EQ(
        waitForLines(record), QStringList { QStringLiteral("http://example.org/a?x=1&y=$HOME;z") });
    EXPECT_TRUE(fixture.questions.isEmpty()) << fixture.questions.join('|').toStdString();
    EXPECT_EQ(views, 0);

    // An internal page's link to another scheme goes outside too; a plain path gets its
    // scheme.
    QFile::remove(record);
    window->externalBrowserShowURL(QStringLiteral("/opt/doc/page.htm"));
    EXPECT_EQ(waitForLines(record), QStringList { QStringLiteral("file:///opt/doc/page.htm") });

    // The download page names the platform and the release.
    QFile::remove(record);
    window->downloadPackages();
    // With the address ending in "packages_" and a release 1.2, for example, the query would end
    // in "packages_msp430_1_2".
    EXPECT_EQ(waitForLines(record),
        QStringList { fixture.settings().packageDownloadAddress->value() + QStringLiteral("msp430_")
            + QString::fromLatin1(releaseNumber()).replace('.', '_') });
    EXPECT_TRUE(fixture.settings().packageDownloadAddress->value().endsWith(
        QStringLiteral(".invalid/get?packages_")));
}

TEST_F(Browser, AMissingOrBrokenExternalBrowserIsReported)
{
    const QString hint = QStringLiteral(
        "<p>You can select the external web browser command line by setting the "
        "<b>Environment Properties | External Web Browser</b> environment option.</p>");
    fixture.settings().externalWebBrowser->setValue(QString());
    window->showURL(QStringLiteral("http://example.org/"));
    fixture.settings().externalWebBrowser->setValue(install.path() + QStringLiteral("/missing"));
    window->showURL(QStringLiteral("http://example.org/"));
    // Both warnings are there without any waiting, so a program that cannot be started is reported
    // before showURL returns. The second names the address asked for, not the command that failed.
    EXPECT_EQ(fixture.questions,
        (QStringList {
            QStringLiteral("Warning: <p>No external web browser command line specified.</p>")
                + hint,
            QStringLiteral("Warning: <p>Cannot start external web browser for "
                           "http://example.org/.</p>")
                + hint }));
}

#include "BrowserTest.moc"
