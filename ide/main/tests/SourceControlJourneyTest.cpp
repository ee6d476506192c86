// Source control as a user meets it: CVS switched on in the options of the real main
// window, a solution checked out of a repository the test makes with Debian's cvs, the
// Source Control menu's commands on the explorer's current file and which of them are
// enabled for each kind of row, saving a read-only solution, and start-ups whose session
// holds a login that cannot work.

#include "core/EnvironmentSettings.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "core/PropertyClass.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/main/StartUp.h"
#include "ide/main/VindleApplication.h"
#include "ide/main/tests/ProgramInstallation.h"
#include "ide/project/ProjectItem.h"
#include "ide/project/ProjectWindow.h"
#include "ide/settings/options/EnvironmentOptionsDialog.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/shell/VindleWindow.h"
#include "ide/sourcecontrol/CvsInterface.h"
#include "ide/sourcecontrol/DiffDisplayWidget.h"
#include "ide/sourcecontrol/DiffDocument.h"
#include "ide/sourcecontrol/SCShowStatusWindow.h"
#include "ide/sourcecontrol/SourceControlProvider.h"
#include "ide/toolwindows/BuildLog.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/PropertyAcceptors.h"
#include "ide/widgets/VindleListView.h"
#include "ide/widgets/VindleMessageBox.h"
#include "testsupport/Oracles.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include <unistd.h>

namespace {

// The client as the provider's own tests run it: as root it runs cvs as the owner of the
// test's folder, since cvs refuses to commit as root.
const QString client = QStringLiteral(ORV_SOURCE_DIR "/ide/sourcecontrol/tests/data/cvs-client.sh");

// Each test gets its own folders, one repository and two working copies of it: the IDE opens work,
// while other plays a second user. The three hooks set in SetUp answer questions, dialogs and text
// prompts without a person and record them, and the tests assert on those records. A test writes
// its session file and settings first and calls start afterwards, so that start-up already meets
// them.
class SourceControlJourney : public ::testing::Test {
protected:
    void SetUp() override
    {
        ORV_REQUIRE_PROGRAM("cvs");
        using namespace programinstallation;
        emptySettingsHome();
        // The UI definition an installation has, with its Source Control menu.
        copyInto(install.path(), QStringLiteral(ORV_SOURCE_DIR "/ide/commands/vindle.xml"),
            QStringLiteral("bin/vindle.xml"));
        linkBuildTree(install.path(), { "bin/has", "bin/ostrel", "lib", "include", "targets" });

        top = tmp.path();
        repo = top + QStringLiteral("/repo");
        QDir(top).mkpath(QStringLiteral("home"));
        QDir(top).mkpath(QStringLiteral("import"));
        savedHome = qgetenv("HOME");
        // HOME points into the test's tree so that cvs takes per-user files such as .cvsrc from an
        // empty folder and not from the account running the tests. Both variables have to be set
        // before the first cvs call below, because a child process gets the environment as it
        // stands when it starts.
        qputenv("HOME", (top + QStringLiteral("/home")).toLocal8Bit());
        qputenv("ORV_CVS_TREE", top.toLocal8Bit());
        copyExample(top + QStringLiteral("/import"));
        cvs(top, { "-d", repo, "init" });
        // The last three arguments are cvs import's module, vendor tag and release tag. The import
        // stores sum.s as revision 1.1, so the first commit made in a test becomes 1.2, the number
        // the journey test looks for in the log.
        cvs(top + QStringLiteral("/import"),
            { "-d", repo, "import", "-m", "example", "sum", "vendor", "start" });
        // Both copies check out the same module, so each needs a parent folder of its own: the
        // results are top/wc/sum and top/other/sum.
        for (const char* copy : { "wc", "other" }) {
            QDir(top).mkpath(QLatin1String(copy));
            cvs(top + QLatin1Char('/') + QLatin1String(copy), { "-d", repo, "checkout", "sum" });
        }
        work = top + QStringLiteral("/wc/sum");
        other = top + QStringLiteral("/other/sum");

        // A question is recorded as "caption: text" and answered with the first button it offers.
        // The read-only solution test relies on that first button being the one that goes ahead
        // with the check-out.
        setShellAnswer([this](const ShellQuestion& question) {
            questions.append(question.caption + QStringLiteral(": ") + question.text);
            return question.buttons.first();
        });
        setModalDialogRunner([this](QDialog* dialog) { return answer(dialog); });
        // The prompt is always accepted, with whatever comment holds at that moment. A test that
        // cares about the text sets comment before it chooses the command; otherwise the answer is
        // empty.
        setTextAsker(
            [this](QWidget*, const QString& caption, const QString&, const QString&, bool* ok) {
                shown.append(QStringLiteral("ask: ") + caption);
                *ok = true;
                return comment;
            });
        VindleCodeEdit::defineEditorSettings();
        registerProgramToolWindows();
    }
    void TearDown() override
    {
        // The recorded dialogs are printed only for a failed test, where an unexpected or absent
        // dialog is often the quickest explanation.
        if (HasFailure())
            std::cerr << "shown:\n" << shown.join(u'\n').toStdString() << "\n";
        // The hooks hold this fixture's pointer, so they are removed while the fixture still
        // exists. They go before startUp is reset, which means that nothing raised while the
        // program closes lands in the fixture's lists.
        setShellAnswer({});
        setModalDialogRunner({});
        setTextAsker({});
        static_cast<VindleApplication*>(qApp)->setMessageReceiver({});
        startUp.reset();
        // qgetenv gives a null array for a variable that is not set, so a null value here means
        // there was no HOME to put back, or that SetUp ended before reading it.
        if (!savedHome.isNull())
            qputenv("HOME", savedHome);
        qunsetenv("ORV_CVS_TREE");
    }

    // Every dialog is recorded, with whether the main window was on screen then.
    int answer(QDialog* dialog)
    {
        // The suffix marks a dialog that came up while no main window was visible. The tests
        // compare whole strings, so "CVS Login: /x/repo (before the window)" does not equal "CVS
        // Login: /x/repo", and a dialog that comes too early fails them without a check of its
        // own.
        VindleWindow* window = VindleWindow::instance();
        const QString when
            = window && window->isVisible() ? QString() : QStringLiteral(" (before the window)");
        if (auto* options = qobject_cast<EnvironmentOptionsDialog*>(dialog)) {
            shown.append(QStringLiteral("options") + when);
            // fillOptions works on the dialog without its modal loop running. Its click on the OK
            // button is what sets the result returned below; if it stops before the click, or no
            // function is set, an untouched QDialog reports 0, which is Rejected.
            if (fillOptions)
                fillOptions(options);
            return options->result();
        }
        if (auto* login = qobject_cast<CVSLoginDialog*>(dialog)) {
            // Nothing is typed into the login, so the recorded root is the one the program opened
            // it with. acceptLogin alone decides between logging in and cancelling, and the
            // explanation is kept for the test about a root that comes from a session.
            shown.append(QStringLiteral("CVS Login: ") + login->cvsRoot() + when);
            explanations.append(login->explanation());
            return acceptLogin ? QDialog::Accepted : QDialog::Rejected;
        }
        if (auto* box = qobject_cast<VindleMessageBox*>(dialog)) {
            shown.append(QStringLiteral("box: ") + box->windowTitle() + QStringLiteral(": ")
                + box->text() + when);
            return VindleMessageBox::Ok;
        }
        if (auto* difference = qobject_cast<DiffDialog*>(dialog)) {
            shown.append(QStringLiteral("File Difference") + when);
            // The list holds the lines of the latest difference only. They are copied here, while
            // the dialog is certain to exist, and the test reads them after the menu command has
            // returned.
            differences.clear();
            for (int line = 0; line < difference->display()->rightView()->lineCount(); ++line)
                differences.append(difference->display()->rightView()->text(line));
            if (!screenshotFolder.isEmpty()) {
                difference->resize(760, 420);
                difference->show();
                QTest::qWait(50);
                difference->grab().save(screenshotFolder + QStringLiteral("/difference.png"));
            }
            return QDialog::Accepted;
        }
        // A dialog of any other class is recorded by its class name and cancelled. That is how the
        // switch to another provider ends in a cancelled login, recorded as "VSSLoginDialog".
        shown.append(QString::fromLatin1(dialog->metaObject()->className()) + when);
        return QDialog::Rejected;
    }

    // Runs the client directly, as the test's other user would.
    QString cvs(const QString& directory, const QStringList& arguments)
    {
        // As root, the tree is handed over before every call and not just once, because the tests
        // write files between calls, and those would belong to root while the client runs cvs as
        // the folder's owner.
        if (::geteuid() == 0)
            QProcess::execute(QStringLiteral("chown"), { "-R", "65534:65534", top });
        QProcess process;
        process.setWorkingDirectory(directory);
        // With the null device as input, a cvs that tries to read an answer meets end of file at
        // once and does not sit there until the timeout.
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(client, arguments);
        // These are EXPECT checks because gtest's ASSERT macros return without a value and cannot
        // be used in a function that returns a QString. After a failure the caller therefore goes
        // on with whatever output there was.
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << arguments.join(' ').toStdString() << ": "
                                         << process.readAllStandardError().toStdString();
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    }

    // The StartUp object is kept in the fixture, since the running program has to outlast this
    // call; TearDown ends it. Callers check the returned window for null before they use it.
    VindleWindow* start(const QStringList& arguments)
    {
        startUp = std::make_unique<StartUp>(arguments, install.path());
        return startUp->run(static_cast<VindleApplication*>(qApp));
    }

    // The working copy's solution opened with CVS chosen in the options, once the provider
    // has logged in; null when either fails.
    VindleWindow* startInTheWorkingCopy(std::optional<bool> cvsEdit = std::nullopt)
    {
        {
            // The settings object lives only in this block. Its values are set and the object is
            // gone before start builds the program, which then finds them as if an earlier run had
            // left them.
            EnvironmentSettings settings;
            settings.defineProperties(install.path());
            enableCvs(repo);
            // Without an argument the edit setting is left as it is; true or false sets it
            // explicitly. With true, checking out is a step of its own, as the check-out tests
            // need.
            if (cvsEdit)
                settings.cvsEditSupported->setValue(*cvsEdit);
        }
        VindleWindow* main = start({ QStringLiteral("orvane"), work + QStringLiteral("/Sum.hzp") });
        // The login can finish after run has returned, so it is polled for up to five seconds
        // while events are processed. The condition also allows for a provider that does not exist
        // yet.
        const bool loggedIn = main
            && QTest::qWaitFor(
                [] { return sourceControlProvider() && sourceControlProvider()->isLoggedIn(); },
                5000);
        return loggedIn ? main : nullptr;
    }

    // The action of the menu bar's entry, checked to be there as the UI definition made it.
    static QAction* menuEntry(VindleWindow* window, const char* name)
    {
        // The menus are searched breadth first, with submenus queued behind the ones already
        // waiting. Only entries without a submenu are compared, by object name and not by the
        // visible label, so the search does not depend on wording. An unknown name gives null.
        QList<QMenu*> menus;
        for (QAction* top : window->menuBar()->actions())
            if (top->menu())
                menus.append(top->menu());
        while (!menus.isEmpty()) {
            QMenu* menu = menus.takeFirst();
            for (QAction* action : menu->actions()) {
                if (action->menu())
                    menus.append(action->menu());
                else if (action->objectName() == QLatin1String(name))
                    return action;
            }
        }
        return nullptr;
    }
    static bool isEnabled(VindleWindow* window, const char* name)
    {
        // A missing entry counts as not enabled here. choose is stricter and reports a missing
        // entry separately from a disabled one.
        QAction* action = menuEntry(window, name);
        return action && action->isEnabled();
    }
    static void choose(VindleWindow* window, const char* name)
    {
        QAction* action = menuEntry(window, name);
        // A failed ASSERT returns from choose only; the calling test carries on and fails as a
        // whole. When the entry is enabled, trigger calls directly connected slots before it
        // returns, so the tests can look at the recorded dialogs right after choose.
        ASSERT_NE(action, nullptr) << name;
        ASSERT_TRUE(action->isEnabled()) << name;
        action->trigger();
    }

    static ProjectWindow* explorer()
    {
        // The result is null while no explorer exists. row checks for that, whereas select expects
        // an existing explorer and a non-null item.
        return qobject_cast<ProjectWindow*>(findGuiObject(QStringLiteral("ProjectWindow")));
    }
    static ProjectItem* row(const QString& fileName)
    {
        if (!explorer())
            return nullptr;
        // The first file row with this bare name wins, in tree order and whatever its folder, so
        // names have to be unique within the example. Tests fetch the row again after commands
        // that may rebuild the tree, since an old pointer might then no longer be valid.
        for (QTreeWidgetItemIterator it(explorer()->listView()); *it; ++it) {
            auto* item = static_cast<ProjectItem*>(*it);
            if (item->isFile() && item->element && item->element->fileInfo().fileName() == fileName)
                return item;
        }
        return nullptr;
    }
    // The user clicks the file's row in the explorer.
    static void select(ProjectItem* item)
    {
        ProjectListView* list = explorer()->listView();
        // The row is scrolled into view first so that its rectangle lies inside the visible part.
        // visualItemRect is in viewport coordinates, which is why the click goes to the viewport
        // and not to the list itself.
        list->scrollToItem(item);
        const QRect place = list->visualItemRect(item);
        if (place.isValid() && list->isVisible())
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
        // When the list is hidden or the click did not reach the row, the current item is set
        // directly, so the menu state under test still belongs to this row.
        if (list->currentItem() != item)
            list->setCurrentItem(item);
    }

    static QStringList outputLines()
    {
        QStringList lines;
        // Before the Output window exists the result is simply empty, which lets callers poll this
        // function from the moment the program starts.
        if (auto* log = qobject_cast<BuildLog*>(findGuiObject(QStringLiteral("BuildLog"))))
            for (BuildLogItem* item : log->items())
                lines.append(item->messageText());
        return lines;
    }

    void writeSession(const QString& root)
    {
        // The program itself names the session file, so the test writes exactly where it will look
        // for this solution. The root goes into the attribute as it stands and must not contain
        // characters that are special in XML; an empty one yields CVSRoot="".
        QFile session(VindleWindow::sessionFileName(work + QStringLiteral("/Sum.hzp")));
        ASSERT_TRUE(session.open(QIODevice::WriteOnly));
        session.write(QStringLiteral("<session><CVS><Login CVSRoot=\"%1\"/></CVS></session>\n")
                          .arg(root)
                          .toUtf8());
    }
    static void enableCvs(const QString& root)
    {
        // The values go to the current settings object, so a caller that runs before start creates
        // one first. The repository root is a parameter because some tests name one that does not
        // exist, or none.
        EnvironmentSettings* s = EnvironmentSettings::current();
        s->sourceControlEnabled->setValue(true);
        s->sourceControlProvider->setValue(QStringLiteral("CVS"));
        s->cvsExecutable->setValue(client);
        s->cvsRoot->setValue(root);
    }

    QTemporaryDir install;
    QTemporaryDir tmp;
    QString top, repo, work, other;
    QByteArray savedHome;
    QStringList questions;
    // One entry for each dialog or text prompt, in the order they came up. The tests compare the
    // whole list, so an extra dialog fails them just as a missing one does.
    QStringList shown;
    QStringList explanations;
    bool acceptLogin = true;
    QStringList differences;
    QString comment;
    // Empty unless ORV_SCREENSHOTS is set, and then no pictures are taken. The checks do not
    // depend on it; it only adds steps that show and save windows.
    QString screenshotFolder = QString::fromLocal8Bit(qgetenv("ORV_SCREENSHOTS"));
    std::function<void(EnvironmentOptionsDialog*)> fillOptions;
    // Declared last and so destroyed first: even without TearDown's reset, the program would end
    // before the temporary folders above are removed.
    std::unique_ptr<StartUp> startUp;
};

// Sets the value that the options page's control for a setting shows.
template <typename Control> Control* control(QWidget* dialog, const char* setting)
{
    // Both the widget's type and the name of its setting have to match. A page has several
    // controls of one type, and propertyValue may be null for a control that is not bound to a
    // setting, so it is checked before use.
    for (QWidget* widget : dialog->findChildren<QWidget*>()) {
        auto* candidate = dynamic_cast<Control*>(widget);
        if (candidate && candidate->propertyValue()
            && candidate->propertyValue()->propertyClass()->name() == QLatin1String(setting))
            return candidate;
    }
    return nullptr;
}

// The line edit of a file or directory setting, whichever control the page made for it.
QLineEdit* lineEditOf(QWidget* dialog, const char* setting)
{
    // The two usual kinds of control are tried first. The loop after them accepts any control
    // bound to the setting, names its class on the error stream and returns the first line edit
    // inside it, which may be null.
    if (auto* path = control<PathEditPropertyAcceptor>(dialog, setting))
        return path->lineEdit();
    if (auto* line = control<StringLineEditPropertyAcceptor>(dialog, setting))
        return line;
    for (QWidget* widget : dialog->findChildren<QWidget*>())
        if (auto* acceptor = dynamic_cast<PropertyAcceptorInterface*>(widget); acceptor
            && acceptor->propertyValue()
            && acceptor->propertyValue()->propertyClass()->name() == QLatin1String(setting)) {
            std::cerr << "control of " << setting << ": " << widget->metaObject()->className()
                      << "\n";
            return widget->findChild<QLineEdit*>();
        }
    return nullptr;
}

TEST_F(SourceControlJourney, FromTheOptionsThroughAnEditACheckInAndAnotherUsersChange)
{
    // This run starts without enableCvs, so there is no provider until the options are confirmed.
    // Everything after that follows from what the user sets in the dialog.
    VindleWindow* main = start({ QStringLiteral("orvane"), work + QStringLiteral("/Sum.hzp") });
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(theProjectSystem && theProjectSystem->hasSolution());
    EXPECT_EQ(sourceControlProvider(), nullptr);

    // Tools > Options: source control on, CVS, the client and the repository.
    fillOptions = [this](EnvironmentOptionsDialog* options) {
        options->setCurrentPath(QStringLiteral("Source Control/General"));
        auto* enabled = control<BooleanCheckBoxPropertyAcceptor>(
            options, "Environment/Source Code Control/Enabled");
        auto* provider = control<StringComboBoxPropertyAcceptor>(
            options, "Environment/Source Code Control/Provider");
        // A failed ASSERT leaves only this lambda. The OK button is then not clicked, the dialog
        // counts as cancelled, and the wait for a login below fails too.
        ASSERT_NE(enabled, nullptr);
        ASSERT_NE(provider, nullptr);
        // The box is clicked, and only when it is off, because a click toggles it. click also
        // sends the clicked signal, as the mouse would, which setChecked does not.
        if (!enabled->isChecked())
            enabled->click();
        provider->setCurrentIndex(provider->findText(QStringLiteral("CVS")));
        options->setCurrentPath(QStringLiteral("Source Control/CVS"));
        QLineEdit* executable
            = lineEditOf(options, "Environment/Source Code Control/CVSExecutable");
        QLineEdit* root = lineEditOf(options, "Environment/Source Code Control/CVSRoot");
        ASSERT_NE(executable, nullptr);
        ASSERT_NE(root, nullptr);
        // The executable is empty until the user types one: cvs comes from the PATH.
        EXPECT_TRUE(executable->text().isEmpty());
        executable->setText(client);
        root->setText(repo);
        if (!screenshotFolder.isEmpty()) {
            options->show();
            QTest::qWait(50);
            options->grab().save(screenshotFolder + QStringLiteral("/options-cvs.png"));
        }
        options->okButton->click();
    };
    choose(main, "ToolOptions");
    // Only the chosen provider's login opens, with the root the options give.
    ASSERT_TRUE(QTest::qWaitFor([this] { return shown.size() >= 2; }, 5000));
    // The wait above ends at the second dialog. This pause gives a surplus third one time to
    // appear, so that comparing the complete list means something.
    QTest::qWait(100);
    EXPECT_EQ(
        shown, (QStringList { QStringLiteral("options"), QStringLiteral("CVS Login: ") + repo }));
    ASSERT_NE(sourceControlProvider(), nullptr);
    EXPECT_TRUE(sourceControlProvider()->isLoggedIn());

    // The checked-out file is known at once, unchanged.
    ProjectItem* sum = row(QStringLiteral("sum.s"));
    ASSERT_NE(sum, nullptr);
    EXPECT_TRUE(sum->controlled);
    EXPECT_FALSE(sum->different);
    select(sum);
    // With edit commands off, an unchanged file can already be checked in and has a history, but
    // there is nothing to compare and nothing newer to fetch. A separate check-out is not offered
    // either.
    EXPECT_TRUE(isEnabled(main, "SourceControlRefreshStatus"));
    EXPECT_TRUE(isEnabled(main, "SourceControlShowHistory"));
    EXPECT_TRUE(isEnabled(main, "SourceControlCheckIn"));
    EXPECT_FALSE(isEnabled(main, "SourceControlGetLatest"));
    EXPECT_FALSE(isEnabled(main, "SourceControlShowDiffs"));
    EXPECT_FALSE(isEnabled(main, "SourceControlCheckOut"));

    // Edit sum.s and save it with Ctrl+S: the explorer shows it modified.
    const QString path = work + QStringLiteral("/sum.s");
    main->openFile(Path(path));
    auto* editor = qobject_cast<VindleCodeEdit*>(main->findEditor(Path(path)));
    ASSERT_NE(editor, nullptr);
    editor->insertText({ 0, 0 }, QStringLiteral("; checked in by the journey\n"), true);
    ASSERT_TRUE(editor->isModified());
    ASSERT_TRUE(isEnabled(main, "FileSave"));
    // The key press is sent to the widget that has the focus, so the editor must take it first.
    // Using the shortcut tests the way a user saves, not just the save function.
    editor->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(editor->isModified());
    // The row fetched before the edit is read again on purpose: saving has to update the item
    // already in the tree, without a Refresh Status.
    EXPECT_TRUE(sum->different);
    select(sum);
    for (const char* name : { "SourceControlCheckIn", "SourceControlGetLatest",
             "SourceControlShowDiffs", "SourceControlShowHistory" })
        EXPECT_TRUE(isEnabled(main, name)) << name;

    // Source Control > Show Differences shows the change.
    shown.clear();
    choose(main, "SourceControlShowDiffs");
    EXPECT_TRUE(shown.contains(QStringLiteral("File Difference")));
    // The working file's side shows the new first line as inserted (green).
    ASSERT_FALSE(differences.isEmpty());
    // The display text carries colour codes. "32;m" is the end of the one for green, and the
    // following "; " already belongs to the inserted line, so the match proves both the text and
    // its colour.
    EXPECT_TRUE(differences.first().contains(QStringLiteral("32;m; checked in by the journey")))
        << differences.join(u'\n').toStdString();

    // Check In with a comment: cvs log shows the new revision with it.
    comment = QStringLiteral("journey: a comment at the top");
    choose(main, "SourceControlCheckIn");
    EXPECT_TRUE(shown.contains(QStringLiteral("ask: Check In")));
    // The repository is asked through the client directly, so the check does not rest on what the
    // IDE believes. The line break in the pattern keeps a longer number such as 1.20 from matching
    // 1.2.
    const QString log = cvs(work, { "log", "sum.s" });
    EXPECT_TRUE(log.contains(QStringLiteral("revision 1.2\n"))) << log.toStdString();
    EXPECT_TRUE(log.contains(comment)) << log.toStdString();
    EXPECT_FALSE(sum->different);

    // Show History puts the file's log into the Output window.
    choose(main, "SourceControlShowHistory");
    EXPECT_TRUE(outputLines().contains(QStringLiteral("revision 1.2")))
        << outputLines().join(u'\n').toStdString();
    EXPECT_TRUE(outputLines().contains(comment));

    // Another working copy commits a change; Refresh Status sees it, Get Latest brings it
    // into the open editor.
    cvs(other, { "update" });
    QFile theirs(other + QStringLiteral("/sum.s"));
    ASSERT_TRUE(theirs.open(QIODevice::Append));
    theirs.write("; added by another user\n");
    theirs.close();
    // cvs refuses a commit from a file that is not up to date. This copy was still at 1.1 when the
    // IDE committed 1.2, so the update above has to come first, and the file is closed so that the
    // appended line is on disk.
    cvs(other, { "commit", "-m", "another user", "sum.s" });
    choose(main, "SourceControlRefreshStatus");
    sum = row(QStringLiteral("sum.s"));
    ASSERT_NE(sum, nullptr);
    EXPECT_TRUE(sum->oldVersion);
    select(sum);
    choose(main, "SourceControlGetLatest");
    editor = qobject_cast<VindleCodeEdit*>(main->findEditor(Path(path)));
    ASSERT_NE(editor, nullptr);
    // The fetched text must hold both changes: the other user's line at the end and the first line
    // checked in earlier. The editor is looked up again because the reload may have replaced it.
    EXPECT_TRUE(editor->text().contains(QStringLiteral("; added by another user")));
    EXPECT_TRUE(editor->text().startsWith(QStringLiteral("; checked in by the journey")));
    EXPECT_FALSE(row(QStringLiteral("sum.s"))->oldVersion);

    // The status window, as the user opens it from the menu.
    if (!screenshotFolder.isEmpty()) {
        choose(main, "SourceControlShowStatus");
        main->resize(1100, 760);
        QTest::qWait(200);
        if (QWidget* status
            = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("SCStatusWindow"))))
            status->window()->grab().save(screenshotFolder + QStringLiteral("/status.png"));
    }
    // The whole journey, including the reload into an open editor, has to pass without a single
    // question to the user.
    EXPECT_TRUE(questions.isEmpty()) << questions.join(u'\n').toStdString();
}

TEST_F(SourceControlJourney, AStoredLoginThatFailsIsSaidOnceAfterTheWindowIsShown)
{
    // The session holds a root whose repository has gone away.
    const QString gone = top + QStringLiteral("/gone");
    // Session and settings name the same missing repository, so the login needs no question and
    // the failure shows only once cvs is run.
    writeSession(gone);
    {
        // Settings as an earlier run left them.
        EnvironmentSettings settings;
        settings.defineProperties(install.path());
        enableCvs(gone);
    }
    VindleWindow* main = start({ QStringLiteral("orvane"), work + QStringLiteral("/Sum.hzp") });
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    auto failures = [] {
        int count = 0;
        // startsWith gives a bool, which adds 1 for each line that opens a failure report. Other
        // lines of the same report are not counted.
        for (const QString& line : outputLines())
            count += line.startsWith(QStringLiteral("cvs status failed in "));
        return count;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return failures() > 0; }, 10000))
        << outputLines().join(u'\n').toStdString();
    // The wait above ends at the first report; this pause lets a second one arrive, so that the
    // count of exactly one is a real check.
    QTest::qWait(200);
    EXPECT_EQ(failures(), 1) << outputLines().join(u'\n').toStdString();
    // The report is an error, line by line: none carries the tick of a success.
    auto* log = qobject_cast<BuildLog*>(findGuiObject(QStringLiteral("BuildLog")));
    ASSERT_NE(log, nullptr);
    for (BuildLogItem* item : log->items()) {
        if (item->messageText() == QLatin1String("Source Control")) {
            EXPECT_GT(item->errors, 0);
        }
        // The report is a "Source Control" item with its lines as children. The top item must have
        // counted errors, and no child may be of the success kind. KindMask strips the other
        // flags, since flags holds more than the kind.
        if (item->parent()
            && static_cast<BuildLogItem*>(item->parent())->messageText()
                == QLatin1String("Source Control")) {
            EXPECT_NE(item->flags() & BuildLog::KindMask, int(BuildLog::Success))
                << item->messageText().toStdString();
        }
    }
    for (const QString& dialog : shown)
        EXPECT_FALSE(dialog.endsWith(QStringLiteral("(before the window)")))
            << dialog.toStdString();
    ASSERT_NE(row(QStringLiteral("sum.s")), nullptr);
    // The folder on disk is still a cvs working copy, yet with the status unread its row must not
    // claim to be controlled.
    EXPECT_FALSE(row(QStringLiteral("sum.s"))->controlled);
}

TEST_F(SourceControlJourney, ASessionOfAUserWhoNeverConnectedStartsWithoutAQuestion)
{
    writeSession(QString());
    {
        EnvironmentSettings settings;
        settings.defineProperties(install.path());
        enableCvs(QString());
    }
    VindleWindow* main = start({ QStringLiteral("orvane"), work + QStringLiteral("/Sum.hzp") });
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    // A login dialog could still come up shortly after the window, so its absence is checked only
    // after a pause. The provider exists, since CVS is chosen in the settings, but it is not
    // logged in.
    QTest::qWait(300);
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
    ASSERT_NE(sourceControlProvider(), nullptr);
    EXPECT_FALSE(sourceControlProvider()->isLoggedIn());
}

TEST_F(SourceControlJourney, AWorkingCopyOfTheUsersRepositoryConnectsWhenItOpens)
{
    VindleWindow* main = startInTheWorkingCopy();
    ASSERT_NE(main, nullptr);
    QTest::qWait(100);
    // The working copy's root equals the one in the settings, so the provider connects without
    // asking.
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
    ASSERT_NE(row(QStringLiteral("sum.s")), nullptr);
    EXPECT_TRUE(row(QStringLiteral("sum.s"))->controlled);

    // A root from a session that the user never set up is asked for, once the window is
    // on screen.
    main->closeSolution();
    writeSession(QStringLiteral(":ext:nobody@far.example:/cvs"));
    // The list is emptied after the first opening, so the comparison below covers the second one
    // alone. It follows openSolution directly, which means the login has to come up within that
    // call.
    shown.clear();
    main->openSolution(work + QStringLiteral("/Sum.hzp"));
    EXPECT_EQ(shown, QStringList { QStringLiteral("CVS Login: :ext:nobody@far.example:/cvs") });
}

TEST_F(SourceControlJourney, ASessionsStrangeRootSaysWhereItComesFromAndCancelLeavesCvsOff)
{
    const QString far = QStringLiteral(":ext:nobody@far.example:/cvs");
    writeSession(far);
    {
        EnvironmentSettings settings;
        settings.defineProperties(install.path());
        // The settings name the real repository while the session names another root. That
        // difference is what makes the program ask instead of connecting.
        enableCvs(repo);
    }
    acceptLogin = false;
    VindleWindow* main = start({ QStringLiteral("orvane"), work + QStringLiteral("/Sum.hzp") });
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !explanations.isEmpty(); }, 10000));
    EXPECT_EQ(shown, QStringList { QStringLiteral("CVS Login: ") + far });
    // value(0) gives an empty string for an empty list, where indexing would be invalid. The
    // phrases below must tell the user where the root comes from and that an :ext: root has cvs
    // start a remote shell.
    const QString text = explanations.value(0);
    EXPECT_TRUE(text.contains(far)) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("session of this solution"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("keeps it trusted"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("remote shell"))) << text.toStdString();
    ASSERT_NE(sourceControlProvider(), nullptr);
    EXPECT_FALSE(sourceControlProvider()->isLoggedIn());
    ASSERT_TRUE(QTest::qWaitFor([] { return row(QStringLiteral("sum.s")) != nullptr; }, 10000));
    EXPECT_FALSE(row(QStringLiteral("sum.s"))->controlled);
}

} // namespace

namespace {

TEST_F(SourceControlJourney, SavingAReadOnlySolutionOffersItsCheckOutAndSavesAfterIt)
{
    // The client's edit is the check-out.
    VindleWindow* main = startInTheWorkingCopy(true);
    ASSERT_NE(main, nullptr);
    const QString solution = work + QStringLiteral("/Sum.hzp");
    // The working copy hands its files out read-only until they are checked out.
    ASSERT_TRUE(
        QFile::setPermissions(solution, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // The solution is marked as changed so that Save All has a reason to write it and therefore
    // meets the read-only file.
    theProjectSystem->root()->setModified(true);
    questions.clear();
    shown.clear();

    // File > Save All.
    choose(main, "FileSaveAll");
    const QString offer = QStringLiteral("Sum.hzp read-only: ")
        + QFileInfo(solution).absoluteFilePath()
        + QStringLiteral(
            "\nThis file is read-only and under source control. Proceed with check out?");
    // Other questions may come up during a save, so only those about read-only files are compared.
    // There must be exactly one, with the full path in its text.
    EXPECT_EQ(questions.filter(QStringLiteral("read-only")), QStringList { offer })
        << questions.join(u'\n').toStdString();
    // The write permission was removed above, so finding it again shows that the check-out really
    // ran: cvs edit makes the file writable. The bits are read directly, so the check also holds
    // for root, who could write to the file regardless.
    EXPECT_TRUE(QFile::permissions(solution) & QFile::WriteOwner);
    EXPECT_FALSE(theProjectSystem->isSolutionModified());
    // The repository knows who is editing it.
    EXPECT_TRUE(
        cvs(work, { "-d", repo, "editors", "Sum.hzp" }).contains(QStringLiteral("Sum.hzp")));

    // Cancel keeps the file as it is and the solution unsaved.
    ASSERT_TRUE(
        QFile::setPermissions(solution, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    theProjectSystem->root()->setModified(true);
    // Replaces the fixture's answer for the rest of this test: Cancel where the question offers
    // it, otherwise the first button as before.
    setShellAnswer([this](const ShellQuestion& question) {
        questions.append(question.caption + QStringLiteral(": ") + question.text);
        return question.buttons.contains(QMessageBox::Cancel) ? QMessageBox::Cancel
                                                              : question.buttons.first();
    });
    questions.clear();
    choose(main, "FileSaveAll");
    EXPECT_EQ(questions.filter(QStringLiteral("read-only")).size(), 1)
        << questions.join(u'\n').toStdString();
    EXPECT_TRUE(theProjectSystem->isSolutionModified());
    EXPECT_FALSE(QFile::permissions(solution) & QFile::WriteOwner);
    // The cancelled save leaves the solution marked as changed. Clearing the mark means that
    // closing the program in TearDown has no unsaved solution to deal with.
    theProjectSystem->root()->setModified(false);
}

TEST_F(SourceControlJourney, SavingTheSolutionReadsTheSourceControlStateOfTheWholeTreeAgain)
{
    VindleWindow* main = startInTheWorkingCopy();
    ASSERT_NE(main, nullptr);
    ProjectItem* sum = row(QStringLiteral("sum.s"));
    ASSERT_NE(sum, nullptr);
    ASSERT_TRUE(sum->controlled);
    ASSERT_FALSE(sum->different);

    // Another program changes the file; the IDE has it in no editor.
    QFile file(work + QStringLiteral("/sum.s"));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("; changed outside the IDE\n");
    file.close();
    theProjectSystem->root()->setModified(true);

    // File > Save All: the explorer shows the change the save found.
    choose(main, "FileSaveAll");
    EXPECT_FALSE(theProjectSystem->isSolutionModified());
    // No refresh command is chosen and no editor holds the file, so this row can only have learnt
    // of the change from the save itself.
    EXPECT_TRUE(sum->different);
}

} // namespace

namespace {

// The fixture beside the tests: for each row, the Source Control entries a user finds
// enabled.
std::map<QString, QStringList> sourceControlFixture()
{
    QFile file(QStringLiteral(ORV_SOURCE_DIR "/ide/main/tests/data/source-control-commands.txt"));
    std::map<QString, QStringList> states;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return states;
    QString state;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // "[project row]" has 13 characters, and mid(1, 11) leaves "project row". Assigning state
        // inside the subscript also creates the entry, so a row with no enabled commands is still
        // present, with an empty list.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
            states[state = line.mid(1, line.size() - 2)];
        else
            states[state].append(line);
    }
    return states;
}

TEST_F(SourceControlJourney, TheSourceControlEntriesFollowTheCurrentRowAsTheRulesSay)
{
    VindleWindow* main = startInTheWorkingCopy(false);
    ASSERT_NE(main, nullptr);
    const std::map<QString, QStringList> fixture = sourceControlFixture();
    // An unreadable fixture gives an empty map and stops here, before at, which throws for an
    // unknown name, is reached.
    ASSERT_EQ(fixture.size(), 5u);
    const QStringList names
        = { "SourceControlConnect", "SourceControlRefreshStatus", "SourceControlShowStatus",
              "SourceControlAddToSourceControl", "SourceControlRemoveFromSourceControl",
              "SourceControlGetLatest", "SourceControlCheckOut", "SourceControlCheckIn",
              "SourceControlUndoCheckOut", "SourceControlShowDiffs", "SourceControlShowHistory" };
    const auto enabled = [&] {
        QStringList on;
        for (const QString& name : names)
            if (isEnabled(main, name.toLatin1().constData()))
                on.append(name);
        // Sorted by character code, so the fixture has to list its entries in that order:
        // SourceControlCheckIn comes before SourceControlConnect. The fixture's own lists are not
        // sorted when they are read.
        on.sort();
        return on;
    };
    ProjectItem* solutionRow = nullptr;
    ProjectItem* projectRow = nullptr;
    for (QTreeWidgetItemIterator it(explorer()->listView()); *it; ++it) {
        auto* item = static_cast<ProjectItem*>(*it);
        // The first row of each kind is kept, so further projects in the tree do not matter.
        if (item->isSolution() && !solutionRow)
            solutionRow = item;
        if (item->kind == ProjectItem::ProjectKind && !projectRow)
            projectRow = item;
    }
    ASSERT_NE(solutionRow, nullptr);
    ASSERT_NE(projectRow, nullptr);
    ProjectItem* sum = row(QStringLiteral("sum.s"));
    ASSERT_NE(sum, nullptr);

    select(solutionRow);
    EXPECT_EQ(enabled(), fixture.at(QStringLiteral("solution row")));
    select(projectRow);
    EXPECT_EQ(enabled(), fixture.at(QStringLiteral("project row")));
    select(sum);
    EXPECT_EQ(enabled(), fixture.at(QStringLiteral("unchanged file row")));

    EnvironmentSettings::current()->cvsEditSupported->setValue(true);
    // sum.s is already the current row, and selecting it again would change nothing. Going to the
    // project and back gives a real change of row after the new setting.
    select(projectRow);
    select(sum);
    EXPECT_EQ(enabled(), fixture.at(QStringLiteral("unchanged file row, edit commands on")));
    EnvironmentSettings::current()->cvsEditSupported->setValue(false);

    // Changed and saved.
    const QString path = work + QStringLiteral("/sum.s");
    main->openFile(Path(path));
    auto* editor = qobject_cast<VindleCodeEdit*>(main->findEditor(Path(path)));
    ASSERT_NE(editor, nullptr);
    editor->insertText({ 0, 0 }, QStringLiteral("; changed\n"), true);
    editor->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(editor->isModified());
    select(projectRow);
    select(sum);
    EXPECT_EQ(enabled(), fixture.at(QStringLiteral("changed file row")));
}

} // namespace

namespace {

// What the Source Control Status window shows for each of its rows, and which of its six
// buttons can be pressed.
struct StatusWindowView {
    QStringList rows;
    QStringList enabledButtons;
};
StatusWindowView statusWindowView()
{
    StatusWindowView view;
    auto* window
        = qobject_cast<SCShowStatusWindow*>(findGuiObject(QStringLiteral("SCStatusWindow")));
    // Without the window both lists are empty, so a check that no button is enabled would pass by
    // itself. The tests therefore also compare the rows, which cannot match unless the window is
    // there.
    if (!window)
        return view;
    for (int i = 0; i < window->listView()->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = window->listView()->topLevelItem(i);
        // The window shows whole paths, which differ from run to run. Only the file name is kept,
        // giving for example "sum.s: checked out".
        view.rows.append(QFileInfo(row->text(0)).fileName() + QStringLiteral(": ") + row->text(1));
    }
    for (int i = 0; i < 6; ++i)
        if (window->button(i)->isEnabled())
            view.enabledButtons.append(window->button(i)->text());
    return view;
}

TEST_F(SourceControlJourney, NothingReadsAsControlledAfterACancelledLoginOrWithSourceControlOff)
{
    // CVS with its edit commands: a file is checked out as a separate step.
    VindleWindow* main = startInTheWorkingCopy(true);
    ASSERT_NE(main, nullptr);
    ProjectItem* sum = row(QStringLiteral("sum.s"));
    ASSERT_NE(sum, nullptr);
    select(sum);
    choose(main, "SourceControlCheckOut");
    ASSERT_TRUE(sum->controlled);
    ASSERT_TRUE(sum->checkedOut);
    choose(main, "SourceControlShowStatus");
    QTest::qWait(50);
    EXPECT_EQ(statusWindowView().rows, QStringList { QStringLiteral("sum.s: checked out") });
    EXPECT_TRUE(statusWindowView().enabledButtons.contains(QStringLiteral("Check In")));

    const auto switchTo = [&](const char* provider, bool on) {
        // provider and on are captured by value, because the function stays in the fixture after
        // switchTo has returned. A null provider leaves the current choice alone and changes only
        // the check box.
        fillOptions = [provider, on](EnvironmentOptionsDialog* options) {
            options->setCurrentPath(QStringLiteral("Source Control/General"));
            auto* enabled = control<BooleanCheckBoxPropertyAcceptor>(
                options, "Environment/Source Code Control/Enabled");
            auto* choice = control<StringComboBoxPropertyAcceptor>(
                options, "Environment/Source Code Control/Provider");
            ASSERT_NE(enabled, nullptr);
            ASSERT_NE(choice, nullptr);
            if (enabled->isChecked() != on)
                enabled->click();
            if (provider)
                choice->setCurrentIndex(choice->findText(QLatin1String(provider)));
            options->okButton->click();
        };
        choose(main, "ToolOptions");
        QTest::qWait(200);
    };
    const QStringList onlyConnect { QStringLiteral("SourceControlConnect") };
    const QStringList names
        = { "SourceControlConnect", "SourceControlRefreshStatus", "SourceControlShowStatus",
              "SourceControlAddToSourceControl", "SourceControlRemoveFromSourceControl",
              "SourceControlGetLatest", "SourceControlCheckOut", "SourceControlCheckIn",
              "SourceControlUndoCheckOut", "SourceControlShowDiffs", "SourceControlShowHistory" };
    const auto enabledEntries = [&] {
        QStringList on;
        for (const QString& name : names)
            if (isEnabled(main, name.toLatin1().constData()))
                on.append(name);
        return on;
    };

    // Another provider whose login the user cancels.
    shown.clear();
    switchTo("Visual SourceSafe", true);
    EXPECT_TRUE(shown.contains(QStringLiteral("VSSLoginDialog")))
        << shown.join(u'\n').toStdString();
    // This state differs from source control being off: a provider exists but is not logged in.
    // The row's earlier check-out must not show through.
    ASSERT_NE(sourceControlProvider(), nullptr);
    ASSERT_FALSE(sourceControlProvider()->isLoggedIn());
    sum = row(QStringLiteral("sum.s"));
    ASSERT_NE(sum, nullptr);
    EXPECT_FALSE(sum->controlled);
    select(sum);
    // The status window has been open since the check-out, so this shows that it follows the
    // change of provider and does not keep its old state and buttons.
    EXPECT_EQ(statusWindowView().rows, QStringList { QStringLiteral("sum.s: not controlled") });
    EXPECT_EQ(statusWindowView().enabledButtons, QStringList());
    EXPECT_EQ(enabledEntries(), onlyConnect);

    // Back to CVS: the check-out is seen again.
    switchTo("CVS", true);
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return sourceControlProvider() && sourceControlProvider()->isLoggedIn(); }, 5000));
    sum = row(QStringLiteral("sum.s"));
    ASSERT_NE(sum, nullptr);
    EXPECT_TRUE(sum->checkedOut && sum->controlled);
    select(sum);
    EXPECT_EQ(statusWindowView().rows, QStringList { QStringLiteral("sum.s: checked out") });

    // Source control switched off: no row keeps its check-out, nothing can be pressed.
    switchTo(nullptr, false);
    ASSERT_EQ(sourceControlProvider(), nullptr);
    sum = row(QStringLiteral("sum.s"));
    ASSERT_NE(sum, nullptr);
    EXPECT_FALSE(sum->controlled);
    select(sum);
    EXPECT_EQ(statusWindowView().rows, QStringList { QStringLiteral("sum.s: not controlled") });
    EXPECT_EQ(statusWindowView().enabledButtons, QStringList());
    // Here even Connect is disabled, whereas after the cancelled login it was the one entry left.
    EXPECT_EQ(enabledEntries(), QStringList());
}

} // namespace

namespace {

// The pixels of the image that differ from its first one: the drawn ones.
int drawnPixels(const QImage& image)
{
    // The top left pixel stands for the background, so it must not be part of the drawing itself.
    // Each differing pixel adds 1, and an image of a single colour gives 0.
    const QRgb ground = image.pixel(0, 0);
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += image.pixel(x, y) != ground;
    return drawn;
}

TEST_F(SourceControlJourney, TheStatusWindowShowsWholePathsAndLabelsItsDisabledButtons)
{
    VindleWindow* main = startInTheWorkingCopy();
    ASSERT_NE(main, nullptr);
    main->resize(1100, 760);
    ProjectItem* sum = row(QStringLiteral("sum.s"));
    ASSERT_NE(sum, nullptr);
    select(sum);
    choose(main, "SourceControlShowStatus");
    QTest::qWait(100);
    auto* window
        = qobject_cast<SCShowStatusWindow*>(findGuiObject(QStringLiteral("SCStatusWindow")));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    VindleListView* list = window->listView();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    const QString path = list->topLevelItem(0)->text(0);
    // A column at least as wide as the text in the list's own font is what keeps the path from
    // being cut short.
    EXPECT_GE(list->columnWidth(0), list->fontMetrics().horizontalAdvance(path))
        << path.toStdString();
    // Every button, enabled or not, draws its label.
    int disabled = 0;
    for (int i = 0; i < 6; ++i) {
        QToolButton* button = window->button(i);
        SCOPED_TRACE(button->text().toStdString());
        disabled += !button->isEnabled();
        const QImage image = button->grab().toImage();
        EXPECT_GT(image.width(), button->fontMetrics().horizontalAdvance(button->text()));
        // A button that drew a plain surface without its label would leave few pixels or none that
        // differ from its corner.
        EXPECT_GT(drawnPixels(image), 20);
    }
    // At least one button has to be disabled, or the loop would have shown nothing about how
    // disabled labels are drawn.
    EXPECT_GT(disabled, 0);
    if (!screenshotFolder.isEmpty())
        window->window()->grab().save(screenshotFolder + QStringLiteral("/status-labels.png"));
}

// Source Control > Add To Source Control on a file the repository does not hold, with
// comments asked for on adding: the comment box's title bar has room for its caption whole.
TEST_F(SourceControlJourney, TheAddBoxHasRoomForItsCaption)
{
    {
        // The block closes added when it ends, so its content is on disk before the program
        // starts. The solution is edited as text for the same reason: the extra row has to be
        // there when the solution opens.
        QFile added(work + QStringLiteral("/added.s"));
        ASSERT_TRUE(added.open(QIODevice::WriteOnly));
        added.write("; not in the repository yet\n");
        QFile solution(work + QStringLiteral("/Sum.hzp"));
        ASSERT_TRUE(solution.open(QIODevice::ReadOnly));
        QByteArray text = solution.readAll();
        solution.close();
        text.replace("<file Name=\"sum.s\" file_name=\"sum.s\"/>",
            "<file Name=\"sum.s\" file_name=\"sum.s\"/>\n"
            "    <file Name=\"added.s\" file_name=\"added.s\"/>");
        // replace does nothing when the searched line is absent. This check stops the test there,
        // before a solution without the new file is written back.
        ASSERT_TRUE(text.contains("added.s"));
        ASSERT_TRUE(solution.open(QIODevice::WriteOnly | QIODevice::Truncate));
        solution.write(text);
    }
    VindleWindow* main = startInTheWorkingCopy();
    ASSERT_NE(main, nullptr);
    EnvironmentSettings::current()->sourceControlCommentOnAdd->setValue(true);
    ProjectItem* added = row(QStringLiteral("added.s"));
    ASSERT_NE(added, nullptr);
    EXPECT_FALSE(added->controlled);
    select(added);

    // The box as the user sees it: the caption in the title bar's bold type beside the
    // window's icon and its three buttons, each as wide as the bar is high.
    QString caption;
    // Both widths start at 0 and would satisfy the comparison at the end if no box appeared. The
    // caption, which then stays empty, is checked first and catches that case.
    int width = 0;
    int needed = 0;
    // The fixture's asker would supply the comment without any box. With it removed, the program
    // has to show its real input dialog, whose size is what this test measures.
    setTextAsker({});
    setModalDialogRunner([&](QDialog* dialog) {
        if (qobject_cast<QInputDialog*>(dialog)) {
            dialog->show();
            (void)QTest::qWaitForWindowExposed(dialog);
            caption = dialog->windowTitle();
            // The frame belongs to the measured width because the title bar spans it. It is read
            // only after the window is exposed, when the frame is more likely to be known.
            width = dialog->frameGeometry().width();
            QFont bold = QApplication::font();
            bold.setBold(true);
            // The four bar heights stand for the icon and the three buttons. With a caption of 200
            // pixels and a bar of 24, the box has to be at least 200 + 4 * 24 = 296 pixels wide.
            needed = QFontMetrics(bold).horizontalAdvance(caption)
                + 4 * dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, dialog);
            if (!screenshotFolder.isEmpty())
                dialog->grab().save(screenshotFolder + QStringLiteral("/add-comment.png"));
        }
        // Every dialog is cancelled, the comment box as well as any other, so the command ends
        // without adding the file.
        dialog->reject();
        return int(QDialog::Rejected);
    });
    // A box run by a modal loop of its own, past the program's dialog runner, is closed
    // after a while, as a user would close it.
    QTimer closer;
    closer.setSingleShot(true);
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget()))
            box->reject();
    });
    // Started before the command, because choose does not return while a modal loop is running;
    // the timer fires inside that loop. It is stopped afterwards so that it cannot close a later
    // box.
    closer.start(5000);
    choose(main, "SourceControlAddToSourceControl");
    closer.stop();
    // The temporary runner refers to local variables of this test, so it is replaced before the
    // ASSERT below, which may leave the function early.
    setModalDialogRunner([this](QDialog* dialog) { return answer(dialog); });
    ASSERT_EQ(caption.toStdString(), "Add To Source Code Control");
    EXPECT_GE(width, needed);
    EXPECT_FALSE(row(QStringLiteral("added.s"))->controlled) << "cancelled, nothing is added";
}

} // namespace
