// The SourceSafe provider as a new user meets it in the real main window: no database set up
// yet, one made from the login dialog in an empty folder, then the example solution mapped
// to a project of it, its source added, checked in and checked out again by the Source
// Control menu.

#include "core/EnvironmentSettings.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/main/StartUp.h"
#include "ide/main/VindleApplication.h"
#include "ide/main/tests/ProgramInstallation.h"
#include "ide/project/ProjectItem.h"
#include "ide/project/ProjectWindow.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/shell/VindleWindow.h"
#include "ide/sourcecontrol/SourceControlProvider.h"
#include "ide/sourcecontrol/VisualSourceSafe.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleListView.h"
#include "ide/widgets/VindleMessageBox.h"
#include "ide/widgets/VindleStatusBar.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace {

class SourceSafeJourney : public ::testing::Test {
protected:
    void SetUp() override
    {
        using namespace programinstallation;
        emptySettingsHome();
        copyInto(install.path(), QStringLiteral(ORV_SOURCE_DIR "/ide/commands/vindle.xml"),
            QStringLiteral("bin/vindle.xml"));
        linkBuildTree(install.path(), { "bin/has", "bin/ostrel", "lib", "include", "targets" });
        copyExample(work.path());
        // The last part of this path matters: the tests expect the new database to be called
        // "team" after its folder. The folder is created empty.
        store = stores.path() + QStringLiteral("/team");
        QDir().mkpath(store);
        setModalDialogRunner([this](QDialog* dialog) { return answer(dialog); });
        setShellAnswer([this](const ShellQuestion& question) {
            shown.append(QStringLiteral("question: ") + question.caption);
            // Takes whatever button is listed first, so a question needs at least one button.
            return question.buttons.first();
        });
        // Every request for a file or folder gets the same folder, whatever its caption.
        setFileChooser([this](const FileChooserRequest& request) {
            shown.append(QStringLiteral("folder: ") + request.caption);
            return store;
        });
        setTextAsker(
            [this](QWidget*, const QString& caption, const QString&, const QString&, bool* ok) {
                shown.append(QStringLiteral("ask: ") + caption);
                *ok = true;
                // With ok set to true this counts as text the user entered and confirmed, not as a
                // cancelled prompt.
                return QStringLiteral("a comment");
            });
        VindleCodeEdit::defineEditorSettings();
        registerProgramToolWindows();
    }
    void TearDown() override
    {
        if (HasFailure())
            std::cerr << "shown:\n" << shown.join(u'\n').toStdString() << "\n";
        // All four callbacks capture this fixture. They are removed before the program is
        // destroyed, so its shutdown does not come back to them.
        setModalDialogRunner({});
        setShellAnswer({});
        setFileChooser({});
        setTextAsker({});
        startUp.reset();
    }

    int answer(QDialog* dialog)
    {
        if (auto* box = qobject_cast<VindleMessageBox*>(dialog)) {
            shown.append(
                QStringLiteral("box: ") + box->windowTitle() + QStringLiteral(": ") + box->text());
            return VindleMessageBox::Yes;
        }
        if (auto* login = qobject_cast<VSSLoginDialog*>(dialog)) {
            shown.append(QStringLiteral("login: %1 databases").arg(login->databaseCombo->count()));
            // The old value is compared, so the first login sees 0 and returns at once, and later
            // ones see 1 or more and go on to fill in the fields.
            if (logins++ == 0)
                return QDialog::Accepted; // Login with nothing to choose.
            login->userEdit->setText(QStringLiteral("ann"));
            login->passwordEdit->setText(QStringLiteral("secret"));
            QPushButton* newDatabase = nullptr;
            // The button is found by its label, with the ampersand that marks the shortcut key. If
            // the label changes, the login is cancelled and the test fails at isLoggedIn().
            for (QPushButton* button : login->findChildren<QPushButton*>())
                if (button->text() == QLatin1String("&New Database..."))
                    newDatabase = button;
            if (!newDatabase)
                return QDialog::Rejected;
            QTest::mouseClick(newDatabase, Qt::LeftButton);
            // Read after the click, so it notes the database the dialog itself selected, which the
            // first test expects to be "team".
            shown.append(QStringLiteral("chosen: ") + login->databaseCombo->currentText());
            // Pictures are taken only when this variable names a folder. The dialog is then shown
            // for a moment, with 50 ms to paint, and hidden again before it is accepted.
            const QString folder = QString::fromLocal8Bit(qgetenv("ORV_SCREENSHOTS"));
            if (!folder.isEmpty()) {
                login->show();
                QTest::qWait(50);
                login->grab().save(folder + QStringLiteral("/sourcesafe-login.png"));
                login->hide();
            }
            return QDialog::Accepted;
        }
        if (auto* chooser = qobject_cast<VSSExplorer*>(dialog)) {
            shown.append(QStringLiteral("chooser"));
            chooser->listView()->setCurrentItem(chooser->listView()->topLevelItem(0));
            // OK is clicked rather than Accepted returned, so the dialog's own handling of the
            // chosen row runs and result() reports what came of it. If no such button exists, the
            // result stays at its initial value, which is Rejected.
            for (QPushButton* button : chooser->findChildren<QPushButton*>())
                if (button->text() == QLatin1String("OK"))
                    QTest::mouseClick(button, Qt::LeftButton);
            return chooser->result();
        }
        shown.append(QString::fromLatin1(dialog->metaObject()->className()));
        return QDialog::Rejected;
    }

    // A queue of menus is worked off from the menu bar down, with submenus added at its end. The
    // first action without a submenu that has this object name wins; null means there is none.
    static QAction* menuEntry(VindleWindow* window, const char* name)
    {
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
    // The asserts end this helper only, not the test that called it. A caller that must stop on a
    // missing or disabled entry wraps the call in ASSERT_NO_FATAL_FAILURE or checks the effect
    // afterwards.
    static void choose(VindleWindow* window, const char* name)
    {
        QAction* action = menuEntry(window, name);
        ASSERT_NE(action, nullptr) << name;
        ASSERT_TRUE(action->isEnabled()) << name;
        action->trigger();
    }
    // Looked up anew at each call, and of use only once StartUp has run, because row() uses the
    // result without a null check.
    static ProjectWindow* explorer()
    {
        return qobject_cast<ProjectWindow*>(findGuiObject(QStringLiteral("ProjectWindow")));
    }
    // With true, finds the solution's row; with false, the row of the file sum.s. The element is
    // tested before its file name is read, so file rows without one are passed over. The tests
    // call this again after a command instead of keeping the old pointer, as the command may have
    // rebuilt the tree.
    static ProjectItem* row(bool solution)
    {
        for (QTreeWidgetItemIterator it(explorer()->listView()); *it; ++it) {
            auto* item = static_cast<ProjectItem*>(*it);
            if (solution ? item->isSolution()
                         : item->isFile() && item->element
                        && item->element->fileInfo().fileName() == QLatin1String("sum.s"))
                return item;
        }
        return nullptr;
    }

    QTemporaryDir install;
    QTemporaryDir work;
    QTemporaryDir stores;
    QString store;
    QStringList shown;
    // Counts the logins of one test, since each test gets a fresh fixture, so the untouched first
    // login happens in both.
    int logins = 0;
    std::unique_ptr<StartUp> startUp;
};

TEST_F(SourceSafeJourney, ADatabaseMadeFromTheLoginTakesTheExampleThroughCheckInAndCheckOut)
{
    {
        // The provider is chosen but no database is named, which is what makes the first login
        // come up with nothing to select. The block closes the settings before StartUp is built.
        EnvironmentSettings settings;
        settings.defineProperties(install.path());
        settings.sourceControlEnabled->setValue(true);
        settings.sourceControlProvider->setValue(QStringLiteral("Visual SourceSafe"));
    }
    startUp = std::make_unique<StartUp>(
        QStringList { QStringLiteral("orvane"), work.path() + QStringLiteral("/Sum.hzp") },
        install.path());
    VindleWindow* main = startUp->run(static_cast<VindleApplication*>(qApp));
    ASSERT_NE(main, nullptr);
    ASSERT_NE(sourceControlProvider(), nullptr);
    ASSERT_NE(row(true), nullptr);
    explorer()->listView()->setCurrentItem(row(true));

    // Source Control > Connect: with no database the login says so and asks again; New
    // Database... makes one in the chosen folder and the login opens it.
    choose(main, "SourceControlConnect");
    ASSERT_TRUE(sourceControlProvider()->isLoggedIn()) << shown.join(u'\n').toStdString();
    // Protects the at() calls below, which need those entries to exist. The expected order is
    // login, box, login, and then what New Database... asks.
    ASSERT_GE(shown.size(), 4);
    EXPECT_EQ(shown.at(0), QStringLiteral("login: 0 databases"));
    EXPECT_TRUE(shown.at(1).startsWith(QStringLiteral("box: VSS Login: No SourceSafe database is "
                                                      "set up.")))
        << shown.at(1).toStdString();
    EXPECT_EQ(shown.at(2), QStringLiteral("login: 0 databases"));
    EXPECT_TRUE(QFileInfo(store + QStringLiteral("/srcsafe.ini")).isFile());
    // Searched for anywhere in the list, since the prompts between the second login and this line
    // are not part of what is being checked.
    EXPECT_TRUE(shown.contains(QStringLiteral("chosen: team")));
    // The chooser of the solution's project came, and the solution file went in.
    EXPECT_TRUE(shown.contains(QStringLiteral("chooser")));
    EXPECT_TRUE(row(true)->controlled);

    // Add the example's source.
    ProjectItem* sum = row(false);
    ASSERT_NE(sum, nullptr);
    // Establishes the starting state, so that the same flag being true after the add is the work
    // of the command.
    ASSERT_FALSE(sum->controlled);
    explorer()->listView()->setCurrentItem(sum);
    choose(main, "SourceControlAddToSourceControl");
    sum = row(false);
    ASSERT_TRUE(sum->controlled) << shown.join(u'\n').toStdString();
    // A file just added is still checked out, which is what lets Check In follow directly.
    EXPECT_TRUE(sum->checkedOut);

    // Check In with a comment, then Check Out again.
    explorer()->listView()->setCurrentItem(sum);
    choose(main, "SourceControlCheckIn");
    sum = row(false);
    // Checking in ends the checkout but not the control: one flag stays true while the other goes
    // false.
    EXPECT_TRUE(sum->controlled);
    EXPECT_FALSE(sum->checkedOut) << shown.join(u'\n').toStdString();
    explorer()->listView()->setCurrentItem(sum);
    choose(main, "SourceControlCheckOut");
    EXPECT_TRUE(row(false)->checkedOut) << shown.join(u'\n').toStdString();

    // The next login lists the database by its name.
    QMap<QString, QString> folders;
    // The whole list is compared, so a second entry would fail as well as a missing one. The call
    // also fills folders, which maps the name "team" to the full path of its folder.
    EXPECT_EQ(sourceSafeDatabases(folders), QStringList { QStringLiteral("team") });
    EXPECT_EQ(folders.value(QStringLiteral("team")), store);
}

// Show History on a file under SourceSafe is offered, and chosen it says in the status bar
// that the provider keeps no history, rather than doing nothing.
TEST_F(SourceSafeJourney, ShowHistorySaysInTheStatusBarThatSourceSafeOffersNoHistory)
{
    {
        EnvironmentSettings settings;
        settings.defineProperties(install.path());
        settings.sourceControlEnabled->setValue(true);
        settings.sourceControlProvider->setValue(QStringLiteral("Visual SourceSafe"));
    }
    startUp = std::make_unique<StartUp>(
        QStringList { QStringLiteral("orvane"), work.path() + QStringLiteral("/Sum.hzp") },
        install.path());
    VindleWindow* main = startUp->run(static_cast<VindleApplication*>(qApp));
    ASSERT_NE(main, nullptr);
    ASSERT_NE(row(true), nullptr);
    explorer()->listView()->setCurrentItem(row(true));
    choose(main, "SourceControlConnect");
    ASSERT_TRUE(sourceControlProvider()->isLoggedIn()) << shown.join(u'\n').toStdString();
    // The solution's row was current for Connect; the add works on the source file, so the
    // selection moves first.
    explorer()->listView()->setCurrentItem(row(false));
    choose(main, "SourceControlAddToSourceControl");
    ProjectItem* sum = row(false);
    ASSERT_NE(sum, nullptr);
    ASSERT_TRUE(sum->controlled) << shown.join(u'\n').toStdString();

    explorer()->listView()->setCurrentItem(sum);
    auto* status = main->findChild<VindleStatusBar*>();
    ASSERT_NE(status, nullptr);
    // Taken after the login and the add, which leave lines of their own in the list.
    const qsizetype before = shown.size();
    // The wrapper stops the test if choose() failed, because the status bar would otherwise be
    // read for a command that was not run.
    ASSERT_NO_FATAL_FAILURE(choose(main, "SourceControlShowHistory"));
    EXPECT_EQ(status->lastKind(), int(WarningMessage));
    EXPECT_EQ(status->lastText(),
        QStringLiteral("The source-control provider keeps no history of its files."));
    EXPECT_EQ(shown.size(), before) << "no box and no dialog: " << shown.join(u'\n').toStdString();
}

} // namespace
