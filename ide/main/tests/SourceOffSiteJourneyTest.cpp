// SourceOffSite as a user meets it in the real main window: the provider chosen in the
// settings, Source Control > Connect against a server of the test's own on 127.0.0.1, and
// the project chooser that the first status sweep opens, whose New Project and Remove
// Project the server refuses.

#include "core/EnvironmentSettings.h"
#include "core/ProjectSystem.h"
#include "ide/main/StartUp.h"
#include "ide/main/VindleApplication.h"
#include "ide/main/tests/ProgramInstallation.h"
#include "ide/project/ProjectItem.h"
#include "ide/project/ProjectWindow.h"
#include "ide/shell/VindleWindow.h"
#include "ide/sourcecontrol/SourceControlProvider.h"
#include "ide/sourcecontrol/SourceOffSite.h"
#include "ide/sourcecontrol/VisualSourceSafe.h"
#include "ide/sourcecontrol/sos/tests/SosTestServer.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleListView.h"
#include "ide/widgets/VindleMessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <mutex>

namespace {

// Builds a reply whose length field counts the body alone, in bytes. withBody("201 ProjectTree",
// "$/\r\nproj\r\n\r\n") gives the status line, then "Content-Length:12", an empty line and the 12
// bytes of the body.
QByteArray withBody(const QByteArray& head, const QByteArray& body)
{
    return head + "\r\nContent-Length:" + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// The command is the number that stands alone on the request's first line, so a request starting
// "103\r\n" gives 103. Text that is not a number gives 0, which the session loop refuses like
// other commands it does not know.
int commandOf(const QByteArray& request)
{
    return request.left(request.indexOf("\r\n")).toInt();
}

// Runs the program and a scripted server in one process. Dialogs do not wait for a user: the
// runner installed in SetUp passes them to answer(), which fills them in, notes them in shown and
// returns their result. The server's handler notes the command numbers in commands. The tests
// trigger menu entries and then compare these two records.
class SourceOffSiteJourney : public ::testing::Test {
protected:
    void SetUp() override
    {
        using namespace programinstallation;
        emptySettingsHome();
        copyInto(install.path(), QStringLiteral(ORV_SOURCE_DIR "/ide/commands/vindle.xml"),
            QStringLiteral("bin/vindle.xml"));
        linkBuildTree(install.path(), { "bin/has", "bin/ostrel", "lib", "include", "targets" });
        copyExample(work.path());
        setModalDialogRunner([this](QDialog* dialog) { return answer(dialog); });
        registerProgramToolWindows();
    }
    void TearDown() override
    {
        // The list of what was shown is printed only for a failed test, where it tells how far the
        // journey came.
        if (HasFailure())
            std::cerr << "shown:\n" << shown.join(u'\n').toStdString() << "\n";
        // The runner captures this fixture, so it is taken away before the fixture goes. The
        // program is then destroyed ahead of the join, because the session loop ends on command
        // 199 or an empty request, and joining first could wait on a connection the program still
        // holds.
        setModalDialogRunner({});
        startUp.reset();
        if (server)
            server->join();
    }

    // The server: the first connection only tells the databases, the second is the session.
    void startServer()
    {
        // The handler works beside the test's own thread, so what it shares with the tests goes
        // through the mutex. The 2 is the number of connections in the script, told apart by
        // index.
        server = std::make_unique<SosTestServer>(2, [this](SosTestPeer& peer, int index) {
            // The challenge goes out before anything is read, on both connections, with the one
            // database name "db" as its body.
            peer.write(withBody("200 Challenge\r\nProtocol-Version:2.0", "db\n"));
            if (index == 0) {
                peer.read(1);
                return;
            }
            for (;;) {
                const QByteArray request = peer.readPlainRequest();
                if (request.isEmpty())
                    return;
                // The number is noted before it is acted on, so 199 and refused commands are in
                // the list too.
                const int command = commandOf(request);
                {
                    // The lock covers the append alone and is released before a reply is written,
                    // so a slow peer cannot hold up a test that reads the list.
                    std::lock_guard lock(mutex);
                    commands.append(command);
                }
                if (command == 199)
                    return;
                if (command == 100)
                    peer.write("300 Success\r\n\r\n");
                else if (command == 101)
                    peer.write(withBody("201 ProjectTree", "$/\r\nproj\r\n\r\n"));
                else
                    peer.write("400 OperationFailed\r\n\r\n");
            }
        });
    }

    // Stands in for the user and returns the result code the dialog would have ended with. Each
    // branch adds its line to shown first, so the order of the lines is the order in which the
    // dialogs came up. It can be entered again while useChooser() runs, since the chooser's
    // commands open an input dialog and message boxes of their own.
    int answer(QDialog* dialog)
    {
        if (auto* box = qobject_cast<VindleMessageBox*>(dialog)) {
            shown.append(
                QStringLiteral("box: ") + box->windowTitle() + QStringLiteral(": ") + box->text());
            return VindleMessageBox::Yes;
        }
        if (auto* serverDialog = qobject_cast<SOSServerDialog*>(dialog)) {
            // Nothing is typed here: the dialog is accepted with the address and port it already
            // holds, and both are noted.
            shown.append(QStringLiteral("server: ") + serverDialog->serverEdit->text() + ':'
                + serverDialog->portEdit->text());
            return QDialog::Accepted;
        }
        if (auto* login = qobject_cast<VSSLoginDialog*>(dialog)) {
            shown.append(QStringLiteral("login: ") + login->databaseCombo->currentText());
            login->userEdit->setText(QStringLiteral("bob"));
            login->passwordEdit->setText(QStringLiteral("pw"));
            return QDialog::Accepted;
        }
        if (auto* input = qobject_cast<QInputDialog*>(dialog)) {
            shown.append(QStringLiteral("ask: ") + input->windowTitle());
            // This is the name given to New Project, and the reason useChooser() looks for "$/lib"
            // afterwards.
            input->setTextValue(QStringLiteral("lib"));
            return QDialog::Accepted;
        }
        if (auto* chooser = qobject_cast<SOSExplorer*>(dialog)) {
            shown.append(QStringLiteral("chooser"));
            if (workTheChooser)
                useChooser(chooser);
            // The chooser is cancelled whether or not it was worked, so no project is picked in
            // it.
            return QDialog::Rejected;
        }
        // A dialog the journey does not expect is cancelled and noted by its class name, so it
        // shows up in the failure output instead of blocking the test.
        shown.append(QString::fromLatin1(dialog->metaObject()->className()));
        return QDialog::Rejected;
    }

    // Compares whole paths over all rows at any depth. The root is "$" without a slash, and a path
    // that is not listed gives null, which is how useChooser() tells whether a row exists.
    static QTreeWidgetItem* itemAt(SOSExplorer* chooser, const char* path)
    {
        for (QTreeWidgetItemIterator it(chooser->listView()); *it; ++it)
            if (SOSExplorer::itemPath(*it) == QLatin1String(path))
                return *it;
        return nullptr;
    }

    // Right-clicks the row as the mouse does and chooses the entry of the menu that opens.
    static void chooseFromRowMenu(SOSExplorer* chooser, QTreeWidgetItem* row, const char* text)
    {
        // Queued before the click, because a menu that runs its own event loop would keep
        // mouseClick() from returning until it closes. The lambda then runs inside that loop and
        // can operate the menu. With the chooser as context, the call is dropped if the chooser is
        // destroyed first.
        QTimer::singleShot(0, chooser, [text] {
            QMenu* menu = nullptr;
            (void)QTest::qWaitFor(
                [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); },
                5000);
            if (!menu)
                return;
            for (QAction* action : menu->actions())
                if (action->text() == QLatin1String(text)) {
                    // Making the entry current and pressing Return takes the menu's own path of
                    // choosing, instead of triggering the action behind its back.
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            // Without a matching entry the menu must still be closed, or the click that opened it
            // might not return.
            menu->close();
        });
        // visualItemRect() is in viewport coordinates while the click goes to the window, so the
        // point is mapped from one to the other. The window handle requires that the chooser has
        // been shown.
        QWidget* viewport = chooser->listView()->viewport();
        const QPoint at = chooser->listView()->visualItemRect(row).center();
        QTest::mouseClick(
            chooser->windowHandle(), Qt::RightButton, {}, viewport->mapTo(chooser, at));
        // Handles what is still pending, including the queued lambda if the click itself ran no
        // event loop.
        QCoreApplication::processEvents();
    }

    // An ASSERT that fails here leaves this method only; answer() still cancels the chooser. The
    // two flags then keep their starting values, which the first test rejects.
    void useChooser(SOSExplorer* chooser)
    {
        chooser->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser));
        QTreeWidgetItem* top = itemAt(chooser, "$");
        ASSERT_NE(top, nullptr);
        ASSERT_NE(itemAt(chooser, "$/proj"), nullptr);
        chooseFromRowMenu(chooser, top, "New Project");
        // Read after the command and its refusal box are over, so it shows the list as the user is
        // left with it.
        newProjectListed = itemAt(chooser, "$/lib") != nullptr;
        chooseFromRowMenu(chooser, itemAt(chooser, "$/proj"), "Remove Project");
        projListed = itemAt(chooser, "$/proj") != nullptr;
        chooser->hide();
    }

    QTemporaryDir install;
    QTemporaryDir work;
    QTemporaryDir home;
    std::unique_ptr<SosTestServer> server;
    // Guards commands, which the server's handler appends to while a test may be reading.
    std::mutex mutex;
    QList<int> commands;
    QStringList shown;
    // Both flags start at the opposite of what the first test expects, so a chooser that never
    // came up or broke off early cannot pass for a refused command.
    bool newProjectListed = true;
    bool projListed = false;
    bool workTheChooser = true;
    std::unique_ptr<StartUp> startUp;
};

// Walks the menus level by level: submenus join the end of the queue, and the first plain action
// with this object name is returned, or null. An action that carries a submenu is not itself
// compared. Whether the entry is enabled is left to the caller.
QAction* menuEntry(VindleWindow* window, const char* name)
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

// Logs in with the settings of SourceOffSite and this server, on the example solution.
VindleWindow* startOn(SosTestServer& server, const QString& install, const QString& home,
    const QString& solution, std::unique_ptr<StartUp>& startUp)
{
    {
        // The block ends the settings object before StartUp is built. The server must already be
        // running, as its port is one of the values.
        EnvironmentSettings settings;
        settings.defineProperties(install);
        settings.sourceControlEnabled->setValue(true);
        settings.sourceControlProvider->setValue(QStringLiteral("SourceOffSite"));
        settings.sosServer->setValue(QStringLiteral("127.0.0.1"));
        settings.sosPort->setValue(int(server.port()));
        settings.sosHome->setValue(home);
    }
    // The caller's pointer owns the program, so the returned window is of use only until the
    // fixture resets it in TearDown.
    startUp
        = std::make_unique<StartUp>(QStringList { QStringLiteral("orvane"), solution }, install);
    return startUp->run(static_cast<VindleApplication*>(qApp));
}

TEST_F(SourceOffSiteJourney, NewAndRemoveProjectChangeTheListOnlyWhenTheServerAgrees)
{
    // Comes before the settings, which need the port the server was given.
    startServer();
    {
        EnvironmentSettings settings;
        settings.defineProperties(install.path());
        settings.sourceControlEnabled->setValue(true);
        settings.sourceControlProvider->setValue(QStringLiteral("SourceOffSite"));
        settings.sosServer->setValue(QStringLiteral("127.0.0.1"));
        settings.sosPort->setValue(int(server->port()));
        settings.sosHome->setValue(home.path());
    }
    startUp = std::make_unique<StartUp>(
        QStringList { QStringLiteral("orvane"), work.path() + QStringLiteral("/Sum.hzp") },
        install.path());
    VindleWindow* main = startUp->run(static_cast<VindleApplication*>(qApp));
    ASSERT_NE(main, nullptr);
    ASSERT_NE(sourceControlProvider(), nullptr);
    auto* explorer = qobject_cast<ProjectWindow*>(findGuiObject(QStringLiteral("ProjectWindow")));
    ASSERT_NE(explorer, nullptr);
    // The solution's row is made current before Connect is looked up and required to be enabled.
    for (QTreeWidgetItemIterator it(explorer->listView()); *it; ++it)
        if (static_cast<ProjectItem*>(*it)->isSolution())
            explorer->listView()->setCurrentItem(*it);

    // Source Control > Connect: the server, the login, then the chooser of the solution's
    // project.
    QAction* connect = menuEntry(main, "SourceControlConnect");
    ASSERT_NE(connect, nullptr);
    ASSERT_TRUE(connect->isEnabled());
    // The server dialog, the login and the chooser are answered inside this call, which is why the
    // checks below follow without waiting.
    connect->trigger();
    ASSERT_TRUE(sourceControlProvider()->isLoggedIn()) << shown.join(u'\n').toStdString();
    ASSERT_TRUE(shown.contains(QStringLiteral("chooser"))) << shown.join(u'\n').toStdString();

    // The server refused both: neither row changed, and each refusal was said.
    EXPECT_FALSE(newProjectListed);
    EXPECT_TRUE(projListed);
    // contains() compares whole entries, so the caption, the two spaces and the final newline all
    // have to match.
    const QString refused = QStringLiteral("Error:  Server response = 400 OperationFailed\n");
    EXPECT_TRUE(shown.contains(QStringLiteral("box: New Project: ") + refused))
        << shown.join(u'\n').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("box: Remove Project: ") + refused))
        << shown.join(u'\n').toStdString();
    // The session is still open here and its handler may yet append, so the list is read under the
    // lock.
    std::lock_guard lock(mutex);
    EXPECT_TRUE(commands.contains(103));
    EXPECT_TRUE(commands.contains(113));
}

// The cache of the server's database, beyond the size of any the program writes: the login
// neither reads it nor waits on it, and closing the solution, which logs out, leaves it as
// it was rather than putting the session's cache in its place.
TEST_F(SourceOffSiteJourney, ACacheBeyondTheBoundIsNeitherReadNorReplaced)
{
    const QString folder = home.filePath(QStringLiteral("servers/127000000001"));
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QFile index(folder + QStringLiteral("/index.sos"));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        // Ties the database name "db", the one the server announces, to the file database1.sos
        // made below.
        index.write("db\r\ndatabase1.sos\r\n");
    }
    const QString cache = folder + QStringLiteral("/database1.sos");
    const QByteArray head = "$$$Version 3.0$$$\r\n$/\r\n$/\r\n\r\n\r\n";
    // 64 shifted left by 20 is 67108864, and one more makes 67108865 bytes, the smallest size
    // above 64 MiB.
    const qint64 size = (qint64(64) << 20) + 1;
    {
        QFile file(cache);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(head);
        // Holes, not written bytes: the test writes almost nothing.
        ASSERT_TRUE(file.resize(size));
    }
    // The chooser may still open, but it is cancelled without sending the commands of the first
    // test.
    workTheChooser = false;
    startServer();
    VindleWindow* main = startOn(
        *server, install.path(), home.path(), work.filePath(QStringLiteral("Sum.hzp")), startUp);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(sourceControlProvider(), nullptr);
    QAction* connect = menuEntry(main, "SourceControlConnect");
    ASSERT_NE(connect, nullptr);
    ASSERT_TRUE(connect->isEnabled());
    connect->trigger();
    ASSERT_TRUE(sourceControlProvider()->isLoggedIn()) << shown.join(u'\n').toStdString();

    QAction* close = menuEntry(main, "FileCloseSolution");
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->isEnabled());
    close->trigger();
    EXPECT_FALSE(sourceControlProvider()->isLoggedIn());
    // Size and beginning are checked together: a cache written by the session would differ in
    // length, and the 31 bytes of the head show that the start was not overwritten.
    EXPECT_EQ(QFileInfo(cache).size(), size);
    QFile file(cache);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(head.size()), head);
}

} // namespace
