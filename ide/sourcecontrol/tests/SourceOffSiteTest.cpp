// The SourceOffSite provider against a server of the test's own on 127.0.0.1, in a
// solution whose project keeps its files in "src".

#include "ide/sourcecontrol/SourceOffSite.h"

#include "core/FileUtils.h"
#include "core/ProductIdentity.h"
#include "core/tests/SolutionFixture.h"
#include "ide/sourcecontrol/VisualSourceSafe.h"
#include "ide/sourcecontrol/core/PasswordCipher.h"
#include "ide/sourcecontrol/sos/tests/SosTestServer.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleListView.h"
#include "ide/widgets/VindleMessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <map>
#include <mutex>

namespace {

// The first line of a request is its command number, so "103\r\nProject:$/proj\r\n" gives 103. A
// first line that is no number gives 0, which has no entry in the reply tables here.
int commandOf(const QByteArray& request)
{
    return request.left(request.indexOf("\r\n")).toInt();
}

// The head comes without its line end, since the length header and the blank line are added here.
// The length counts bytes, zeros inside the body included, so it stays right for a list whose
// entries end in "\0".
QByteArray withBody(const QByteArray& head, const QByteArray& body)
{
    return head + "\r\nContent-Length:" + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Each test plays both sides. The provider talks to a SosTestServer whose replies come from
// replyTable, and each dialog it would show goes to answer(), which notes it in "shown" and
// returns a result at once. Most tests call start(), work with the provider, look at the recorded
// requests and call finish(); those about logging in set up servers and sessions of their own.
class SosProviderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // Set before the solution is made, so data looked up through this variable lands in the
        // temporary directory and not in the user's own.
        qputenv("XDG_DATA_HOME", QFile::encodeName(tmp.path() + "/data"));
        solution = system.newSolution(QStringLiteral("app"), tmp.path() + QStringLiteral("/w"));
        project = system.newProject(solution, QStringLiteral("fw"),
            tmp.path() + QStringLiteral("/w"), QStringLiteral("Executable"));
        // With this property "a/f0.c" is the file w/src/a/f0.c on disk and $/proj/src/a/f0.c on
        // the server; the paths expected below depend on it.
        ProjectSystem::setElementProperty(project, QStringLiteral("project_directory"),
            QStringLiteral("Common"), QStringLiteral("src"));
        // All ten files share the folder "a", which is what lets one listing of a single server
        // project cover them in the sweep test.
        for (int i = 0; i < 10; ++i) {
            auto* file = new ProjectElement(QStringLiteral("file"));
            file->loadProperty(QStringLiteral("file_name"), QStringLiteral("a/f%1.c").arg(i));
            project->appendChild(file);
            files.push_back(file);
        }
        setModalDialogRunner([this](QDialog* dialog) { return answer(dialog); });
    }
    // The installed runner captures the fixture or a test's locals, so it must be gone before they
    // are.
    void TearDown() override { setModalDialogRunner({}); }

    // Dialogs are told apart by type. Each known one but the chooser is noted in "shown" in the
    // order it appears, so tests can check both the texts and that nothing else was asked. An
    // unknown dialog counts as cancelled.
    int answer(QDialog* dialog)
    {
        if (auto* server = qobject_cast<SOSServerDialog*>(dialog)) {
            // Zero leaves the address the provider filled in, which the session tests check;
            // another value sends a login without a session to the test's server.
            if (serverPort) {
                server->serverEdit->setText(QStringLiteral("127.0.0.1"));
                server->portEdit->setText(QString::number(serverPort));
            }
            // Noted after the fields are set, so the text is the address really being accepted.
            shown << server->windowTitle() + ":" + server->serverEdit->text();
            return acceptServer ? QDialog::Accepted : QDialog::Rejected;
        }
        // The fields are accepted as they were filled in, so the noted text shows what the saved
        // session supplied, "bob|pw" after start().
        if (auto* login = qobject_cast<VSSLoginDialog*>(dialog)) {
            shown << "login:" + login->userEdit->text() + "|" + login->passwordEdit->text();
            return QDialog::Accepted;
        }
        if (auto* box = qobject_cast<VindleMessageBox*>(dialog)) {
            shown << box->windowTitle() + ":" + box->text();
            // Each question gets Yes, including the one about a plain login; tests that need
            // another answer install their own runner.
            return VindleMessageBox::Yes;
        }
        if (auto* chooser = qobject_cast<SOSExplorer*>(dialog)) {
            // Selects the project that kTree offers. If no row has this path the selection stays
            // as it was, and the result read back after accept() tells how the chooser ended.
            for (QTreeWidgetItemIterator it(chooser->listView()); *it; ++it) {
                if (SOSExplorer::itemPath(*it) == QLatin1String("$/proj"))
                    chooser->listView()->setCurrentItem(*it);
            }
            chooser->accept();
            return chooser->result();
        }
        return QDialog::Rejected;
    }

    // Restores a saved login against the server, which answers every request by its
    // command; the requests are recorded.
    void start(std::map<int, QByteArray> replies, const QString& root = QString())
    {
        // Filled before the server exists, because its handler looks replies up here as soon as a
        // request arrives.
        replyTable = std::move(replies);
        server = std::make_unique<SosTestServer>([this](SosTestPeer& peer) {
            // The server speaks first: the client gets this challenge before it sends its login.
            peer.write("200 Challenge\r\nProtocol-Version:2.0\r\n\r\n");
            for (;;) {
                const QByteArray request = peer.readPlainRequest();
                // An empty request means there is nothing more to read from this connection, so
                // the handler ends and the server can be joined.
                if (request.isEmpty())
                    return;
                const int command = commandOf(request);
                // A command missing from the table is answered with a refusal, so a test lists
                // just the commands it expects to succeed and the client is not left waiting for
                // the rest.
                QByteArray answer("400 OperationFailed\r\n\r\n");
                {
                    // The test's thread reads and clears the requests, and may change a reply,
                    // while the connection is open. A request is recorded before its answer is
                    // written, so once a provider call has its answer the request is in the list.
                    std::lock_guard lock(mutex);
                    requests << request;
                    if (const auto found = replyTable.find(command); found != replyTable.end())
                        answer = found->second;
                }
                // The login succeeds whatever the table holds; the request is still recorded like
                // the others.
                if (command == 100) {
                    peer.write("300 Success\r\n\r\n");
                    continue;
                }
                // This command gets no answer: the handler just ends, which closes the exchange
                // for finish().
                if (command == 199)
                    return;
                peer.write(answer);
            }
        });
        QDomDocument document;
        QDomElement element = document.createElement("SOS");
        QDomElement login = document.createElement("Login");
        login.setAttribute("server", "127.0.0.1");
        login.setAttribute("port", QString::number(server->port()));
        login.setAttribute("database", "db");
        login.setAttribute("user", "bob");
        login.setAttribute("password", encryptPassword("pw"));
        // A null root leaves the solution unmapped, so the first status() brings up the chooser.
        // An empty but non-null one still writes a Root element, which stands for a solution the
        // user declined to map.
        if (!root.isNull()) {
            QDomElement mapped = document.createElement("Root");
            // The mapping is stored under the solution's key in the project system, not its path,
            // so it must be the key the provider will look up.
            mapped.setAttribute("solution", system.solutions().key(solution));
            mapped.setAttribute("root", root);
            login.appendChild(mapped);
        }
        element.appendChild(login);
        // Loading only reads the session; restoreLogin() is the step that shows the dialogs and
        // connects, so it has to come second.
        provider.loadSession(document, element);
        provider.restoreLogin();
    }
    // Gives the command numbers in order of arrival, taken under the lock because the server may
    // still be recording.
    QList<int> commands()
    {
        std::lock_guard lock(mutex);
        QList<int> list;
        for (const QByteArray& request : requests)
            list << commandOf(request);
        return list;
    }
    // Logging out comes first: the handler loops until the connection ends or command 199 arrives,
    // so a join before that would wait on a loop with no reason to stop.
    void finish()
    {
        provider.logout();
        server->join();
    }

    QTemporaryDir tmp;
    RecordingBuildSystem buildSystem;
    TestProjectSystem system;
    ProjectElement* solution = nullptr;
    ProjectElement* project = nullptr;
    std::vector<ProjectElement*> files;
    SourceOffSiteInterface provider;
    QStringList shown;
    // False makes the user refuse the server address, which has to stop the login before anything
    // connects.
    bool acceptServer = true;
    int serverPort = 0;
    // Guards "requests" and "replyTable", the two members shared with the server's handler.
    std::mutex mutex;
    QList<QByteArray> requests;
    std::map<int, QByteArray> replyTable;
    // Declared last and so destroyed first, while the mutex, the requests and the replies its
    // handler uses still exist.
    std::unique_ptr<SosTestServer> server;
};

// One project, "proj", below the root "$/", which the chooser shows as $/proj. The body is 12
// bytes, so the header reads Content-Length:12.
const QByteArray kTree = withBody("201 ProjectTree", "$/\r\nproj\r\n\r\n");

TEST_F(SosProviderTest, MapsTheSolutionAndAddsAFileWithItsProjects)
{
    // No root is passed, so the mapping has to come from the chooser. The file list is empty,
    // which makes f0.c unknown to the server, while the 112 reply makes app.hzp known.
    start({ { 101, kTree }, { 112, "205 FileInfo\r\nVersion:1\r\n\r\n" },
        { 102, "202 FileList\r\n\r\n" }, { 103, "300 Success\r\n\r\n" },
        { 104, "303 FileAdded\r\n\r\n" }, { 106, "304 FileLocked\r\n\r\n" } });
    ASSERT_TRUE(provider.isLoggedIn()) << sosLastError();
    // The server is not the one set up, so it was confirmed before anything connected.
    EXPECT_EQ(shown.value(0), "Connect to server:127.0.0.1");
    EXPECT_EQ(shown.value(1), "login:bob|pw");

    QString userText;
    bool checkedOut = false, different = false, old = false;
    EXPECT_TRUE(provider.status(solution, userText, checkedOut, different, old));
    EXPECT_EQ(userText, "$/proj/app.hzp");
    // An uncontrolled file still reports the path it would have on the server, built from the
    // mapping, the project's directory and the file's name.
    EXPECT_FALSE(provider.status(files[0], userText, checkedOut, different, old));
    EXPECT_EQ(userText, "$/proj/src/a/f0.c");

    {
        std::lock_guard lock(mutex);
        // Drops the login and mapping requests, so what follows holds just those of add().
        requests.clear();
    }
    QDir().mkpath(tmp.path() + "/w/src/a");
    QFile working(tmp.path() + "/w/src/a/f0.c");
    ASSERT_TRUE(working.open(QIODevice::WriteOnly));
    working.write("int f;\n");
    working.close();
    provider.add(files[0], QStringLiteral("a comment that is not sent"));
    QList<QByteArray> creates;
    {
        std::lock_guard lock(mutex);
        for (const QByteArray& request : requests) {
            // The comment has no place in this protocol exchange: no request may carry a Log
            // header.
            EXPECT_FALSE(request.contains("\r\nLog:")) << request.constData();
            // "103\r\n" is 5 bytes, so the cut starts at the second line and runs to its end:
            // "103\r\nProject:$/proj\r\n" gives "Project:$/proj".
            if (commandOf(request) == 103)
                creates << request.mid(5, request.indexOf("\r\n", 5) - 5);
        }
    }
    // One create for each level, a parent before its child. Levels that exist already, "$/" and
    // "$/proj", are sent too, so a server's answer for them must not stop the add.
    EXPECT_EQ(creates,
        (QList<QByteArray> {
            "Project:$/", "Project:$/proj", "Project:$/proj/src", "Project:$/proj/src/a" }));
    const QList<int> sent = commands();
    // Checked first so that the start of the slice below cannot be negative.
    ASSERT_GE(sent.size(), 3);
    // After the projects the file is added (104), then locked (106), and last its information is
    // asked for (112), so the new file ends up checked out.
    EXPECT_EQ(sent.mid(sent.size() - 3), (QList<int> { 104, 106, 112 }));

    // The session keeps the mapping and the password only enciphered.
    QDomDocument document;
    QDomElement element = document.createElement("SOS");
    provider.saveSession(document, element);
    const QDomElement login = element.firstChildElement("Login");
    EXPECT_NE(login.attribute("password"), "pw");
    EXPECT_EQ(decryptPassword(login.attribute("password")), "pw");
    // This root was never in the loaded session; it was chosen in the dialog and has to survive
    // into the saved one.
    EXPECT_EQ(login.firstChildElement("Root").attribute("root"), "$/proj");
    finish();
}

TEST_F(SosProviderTest, ASweepListsEachProjectOnce)
{
    QByteArray list;
    // Each entry is a name, two further lines and a blank line, "f0.c\r\n1\r\nd\r\n\r\n", or 14
    // bytes; ten of them make a body of 140.
    for (int i = 0; i < 10; ++i)
        list += "f" + QByteArray::number(i) + ".c\r\n1\r\nd\r\n\r\n";
    start({ { 101, kTree }, { 112, "205 FileInfo\r\nVersion:1\r\n\r\n" },
        { 102, withBody("202 FileList", list) } });
    ASSERT_TRUE(provider.isLoggedIn());
    QString userText;
    bool checkedOut = false, different = false, old = false;
    // Maps the solution before the requests are cleared, so that the requests of the mapping are
    // not counted in the sweep.
    ASSERT_TRUE(provider.status(solution, userText, checkedOut, different, old));
    {
        std::lock_guard lock(mutex);
        requests.clear();
    }
    // Between this call and endStatusUpdate() a listing is reused, so ten files of one project
    // cost a single 102 rather than ten.
    provider.beginStatusUpdate();
    for (ProjectElement* file : files)
        EXPECT_TRUE(provider.status(file, userText, checkedOut, different, old));
    provider.endStatusUpdate();
    EXPECT_EQ(commands(), QList<int> { 102 });
    EXPECT_TRUE(old); // never fetched
    finish();
}

TEST_F(SosProviderTest, AWrongPasswordThenTheRightOneLogsInOnANewConnection)
{
    // The first connection only tells the databases; each attempt then greets afresh.
    QList<QByteArray> passwords;
    // Serves three connections in turn; the index tells which one the handler is on: 0 for the
    // databases, 1 for the wrong password, 2 for the right one.
    SosTestServer three(3, [&](SosTestPeer& peer, int index) {
        if (index == 0) {
            // The names are separated by zero bytes, so the length is given: 2 + 1 + 5 + 1 = 9.
            // Without it the array would stop at the first zero and hold just "db".
            peer.write(
                withBody("200 Challenge\r\nProtocol-Version:2.0", QByteArray("db\0other\0", 9)));
            peer.readPlainRequest();
            return;
        }
        peer.write("200 Challenge\r\nProtocol-Version:2.0\r\n\r\n");
        const QByteArray request = peer.readPlainRequest();
        // "Password:" is 9 characters long. The value starts after it and ends where the
        // Message-ID line begins, so the cut is the password as it was sent.
        passwords << request.mid(request.indexOf("Password:") + 9,
            request.indexOf("\r\nMessage-ID") - request.indexOf("Password:") - 9);
        peer.write(index == 1 ? "403 AuthorizationFailed\r\n\r\n" : "300 Success\r\n\r\n");
        if (index == 2)
            peer.readPlainRequest(); // the tree of a new cache
    });
    QStringList databases;
    int attempt = 0;
    setModalDialogRunner([&](QDialog* dialog) {
        if (auto* server = qobject_cast<SOSServerDialog*>(dialog)) {
            server->serverEdit->setText("127.0.0.1");
            server->portEdit->setText(QString::number(three.port()));
            return int(QDialog::Accepted);
        }
        if (auto* login = qobject_cast<VSSLoginDialog*>(dialog)) {
            // This runs for each login dialog, so the list can hold the names more than once; the
            // check below looks at the first two.
            for (int i = 0; i < login->databaseCombo->count(); ++i)
                databases << login->databaseCombo->itemText(i);
            login->userEdit->setText("bob");
            login->passwordEdit->setText(attempt++ == 0 ? "wrong" : "right");
            return int(QDialog::Accepted);
        }
        if (auto* box = qobject_cast<VindleMessageBox*>(dialog)) {
            shown << box->windowTitle() + ":" + box->text();
            // The server asks for a plain login: the user lets the password go, once.
            if (box->windowTitle() == QLatin1String("Plain Login"))
                return int(VindleMessageBox::Yes);
        }
        return int(QDialog::Rejected);
    });
    provider.login();
    EXPECT_TRUE(provider.isLoggedIn()) << sosLastError();
    provider.logout();
    // Joined before "passwords" is read, since the handler fills that list.
    three.join();
    EXPECT_EQ(databases.mid(0, 2), (QStringList { "db", "other" }));
    EXPECT_EQ(passwords, (QList<QByteArray> { "wrong", "right" }));
    // The questions about a plain login are taken out, so that the first text left is the message
    // for the refused password.
    shown.removeAll(QStringLiteral("Plain Login:The server 127.0.0.1 asks for the password in "
                                   "clear text, which anyone on the network between can read.\n"
                                   "Send it to this server in clear text?"));
    EXPECT_EQ(
        shown.value(0), "Login:Login Failed.  Could not authenticate user name and password.\n");
}

TEST_F(SosProviderTest, APlainLoginIsAskedOncePerServerAndASilentServerTimesOut)
{
    // The user refuses: the password is not sent, and the answer is kept for the server.
    const QString key = QStringLiteral("SourceControl/SOSPlainLogin/localhost");
    // Forgets an answer kept by an earlier run. With one in place the question would not come up
    // at all and "asked" would stay 0.
    QSettings(QSettings::IniFormat, QSettings::UserScope, QString::fromUtf8(makerName()),
        QString::fromUtf8(productName()))
        .remove(key);
    int asked = 0;
    QByteArray sent;
    SosTestServer refusing(2, [&](SosTestPeer& peer, int) {
        peer.write("200 Challenge\r\nProtocol-Version:2.0\r\n\r\n");
        sent += peer.readPlainRequest();
    });
    QDomDocument document;
    // Both rounds load the same login and try again. The first stores the refusal, the second must
    // find it and end without a question, so "asked" stays at 1.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QDomElement element = document.createElement("SOS");
        QDomElement login = document.createElement("Login");
        login.setAttribute("server", "localhost");
        login.setAttribute("port", QString::number(refusing.port()));
        login.setAttribute("database", "db");
        login.setAttribute("user", "bob");
        element.appendChild(login);
        setModalDialogRunner([&](QDialog* dialog) {
            if (qobject_cast<SOSServerDialog*>(dialog))
                return int(QDialog::Accepted);
            if (auto* login = qobject_cast<VSSLoginDialog*>(dialog)) {
                // The session carries no password, so this is the text that must not turn up in
                // what the server received.
                login->passwordEdit->setText("pw");
                return int(QDialog::Accepted);
            }
            if (auto* box = qobject_cast<VindleMessageBox*>(dialog)) {
                shown << box->windowTitle() + ":" + box->text();
                if (box->windowTitle() == QLatin1String("Plain Login")) {
                    ++asked;
                    return int(VindleMessageBox::No);
                }
            }
            return int(QDialog::Rejected);
        });
        provider.loadSession(document, element);
        provider.restoreLogin();
        EXPECT_FALSE(provider.isLoggedIn());
    }
    // Both connections are over after this, so "sent" is complete when it is searched.
    refusing.join();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(sent.contains("pw"));

    // A server that accepts the connection and says nothing is given up after the time-out,
    // and the window's events run meanwhile.
    sosSetTimeout(1000);
    // The handler stays for 2500 ms without a greeting. The limit of 2400 ms below lies under
    // that, so the test passes only if the client gave up by itself after its 1000 ms and not
    // because the server went away.
    SosTestServer silent(
        [](SosTestPeer&) { std::this_thread::sleep_for(std::chrono::milliseconds(2500)); });
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    // In a wait of 1 s about ten ticks fit; more than three are asked for, which leaves room for a
    // slow machine. A wait that blocked the event loop would leave the count at 0.
    ticker.start(100);
    QDomElement element = document.createElement("SOS");
    QDomElement login = document.createElement("Login");
    login.setAttribute("server", "127.0.0.1");
    login.setAttribute("port", QString::number(silent.port()));
    login.setAttribute("database", "db");
    login.setAttribute("user", "bob");
    element.appendChild(login);
    shown.clear();
    const auto begun = std::chrono::steady_clock::now();
    // The runner of the loop above is still installed and accepts the server and login dialogs, so
    // this attempt gets as far as connecting.
    provider.loadSession(document, element);
    provider.restoreLogin();
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::milliseconds(2400));
    EXPECT_FALSE(provider.isLoggedIn());
    EXPECT_GT(ticks, 3);
    EXPECT_NE(
        QString::fromLocal8Bit(sosLastError()).indexOf(QLatin1String("timed out after 1 s")), -1)
        << sosLastError();
    // The time-out is not part of the fixture, so it is set back by hand for the tests that run
    // later.
    sosSetTimeout(30000);
    silent.join();
}

// With a link planted in the settings file's place, the answer to the plain-login question
// is not written through it: the file the link names keeps its bytes.
TEST_F(SosProviderTest, APlainLoginAnswerNeverWritesThroughALinkInTheSettingsFilesPlace)
{
    const QString settingsFile = QSettings(QSettings::IniFormat, QSettings::UserScope,
        QString::fromUtf8(makerName()), QString::fromUtf8(productName()))
                                     .fileName();
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath(QStringLiteral("bashrc"));
    const QByteArray precious = "export PATH=/usr/bin\n";
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(precious);
    }
    const QString kept = settingsFile + QStringLiteral(".kept");
    // QFile::rename does not replace an existing file, so a leftover copy would keep the real
    // settings from being moved aside.
    QFile::remove(kept);
    QFile::rename(settingsFile, kept);
    // The folder may not exist if no settings were ever written, and the link could not be made
    // then.
    QDir().mkpath(QFileInfo(settingsFile).absolutePath());
    ASSERT_TRUE(QFile::link(victim, settingsFile));
    int asked = 0;
    SosTestServer refusing(1, [&](SosTestPeer& peer, int) {
        peer.write("200 Challenge\r\nProtocol-Version:2.0\r\n\r\n");
        peer.readPlainRequest();
    });
    QDomDocument document;
    QDomElement element = document.createElement("SOS");
    QDomElement login = document.createElement("Login");
    login.setAttribute("server", "localhost");
    login.setAttribute("port", QString::number(refusing.port()));
    login.setAttribute("database", "db");
    login.setAttribute("user", "bob");
    element.appendChild(login);
    setModalDialogRunner([&](QDialog* dialog) {
        if (qobject_cast<SOSServerDialog*>(dialog))
            return int(QDialog::Accepted);
        if (auto* login = qobject_cast<VSSLoginDialog*>(dialog)) {
            login->passwordEdit->setText("pw");
            return int(QDialog::Accepted);
        }
        if (auto* box = qobject_cast<VindleMessageBox*>(dialog))
            if (box->windowTitle() == QLatin1String("Plain Login")) {
                ++asked;
                // A refusal is an answer to be kept as well, so it leads to the attempt to store
                // it that this test is about.
                return int(VindleMessageBox::No);
            }
        return int(QDialog::Rejected);
    });
    provider.loadSession(document, element);
    provider.restoreLogin();
    refusing.join();
    // Shows that the question was really put; otherwise an untouched file would prove nothing.
    EXPECT_EQ(asked, 1);
    // The link must also still be there: replacing it with a new file would spare the target too,
    // but is not what is expected here.
    EXPECT_TRUE(QFileInfo(settingsFile).isSymLink());
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), precious);
    // Removes the link itself, not the file it names, and frees the name for the settings that
    // were moved aside.
    QFile::remove(settingsFile);
    QFile::rename(kept, settingsFile);
}

TEST_F(SosProviderTest, AServerThatNeverGreetsIsSaidToHaveTimedOutOrTheWaitCancelled)
{
    // The connection is taken and nothing is ever said: the message tells what ended the
    // wait, not a server response that never came.
    struct Case {
        bool cancel;
        const char* said;
    };
    for (const Case c : { Case { false, "timed out after 1 s" }, Case { true, "cancelled" } }) {
        SCOPED_TRACE(c.said);
        // Atomic because the server's handler polls it while the test's thread sets it.
        std::atomic<bool> done { false };
        SosTestServer silent([&done](SosTestPeer&) {
            while (!done)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        });
        // The cancel case waits up to 600 s, so the time-out cannot be what ends it; the other
        // case gives up after 1 s.
        sosSetTimeout(c.cancel ? 600000 : 1000);
        serverPort = silent.port();
        // The user presses Cancel in the box that shows the wait.
        QTimer press;
        if (c.cancel) {
            // Looks every 50 ms, since the progress box appears only some time after login()
            // begins. The timer can fire during login() only because the wait runs the event loop.
            QObject::connect(&press, &QTimer::timeout, [] {
                for (QWidget* widget : QApplication::topLevelWidgets())
                    if (auto* box = qobject_cast<QProgressDialog*>(widget); box && box->isVisible())
                        box->cancel();
            });
            press.start(50);
        }
        shown.clear();
        provider.login();
        press.stop();
        // Set before the join, as the handler loops until it sees this.
        done = true;
        silent.join();
        sosSetTimeout(30000);
        // Exactly the server dialog and the error: no login dialog may follow a server that never
        // greeted. It is an ASSERT because shown[1] is read next.
        ASSERT_EQ(shown.size(), 2) << shown.join(u'\n').toStdString();
        EXPECT_TRUE(shown[1].startsWith(QLatin1String("GetDatabases:"))) << shown[1].toStdString();
        EXPECT_TRUE(shown[1].contains(QLatin1String(c.said))) << shown[1].toStdString();
        EXPECT_TRUE(shown[1].contains(QString::number(serverPort))) << shown[1].toStdString();
        EXPECT_FALSE(shown[1].contains(QLatin1String("Server response"))) << shown[1].toStdString();
        EXPECT_FALSE(provider.isLoggedIn());
    }
    serverPort = 0;
}

TEST_F(SosProviderTest, ADeclinedSolutionStaysSilent)
{
    // QString("") is empty but not null, so the session holds a Root element with an empty root
    // and no chooser comes up.
    start({ { 101, kTree } }, QString(""));
    ASSERT_TRUE(provider.isLoggedIn());
    {
        std::lock_guard lock(mutex);
        requests.clear();
    }
    shown.clear();
    QString userText;
    bool checkedOut = false, different = false, old = false;
    EXPECT_FALSE(provider.status(solution, userText, checkedOut, different, old));
    EXPECT_FALSE(provider.status(files[0], userText, checkedOut, different, old));
    // The refusal is known locally, so neither the solution nor a file below it costs a request or
    // a dialog.
    EXPECT_TRUE(commands().isEmpty());
    EXPECT_TRUE(shown.isEmpty());
    finish();
}

TEST_F(SosProviderTest, TemporaryCopiesGoToAPrivateFolder)
{
    start({ { 101, kTree }, { 102, "202 FileList\r\n\r\n" },
              { 105, withBody("203 File", "int t;\n") } },
        QStringLiteral("$/proj"));
    ASSERT_TRUE(provider.isLoggedIn());
    const QString path = provider.getTemporary(files[1]);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.endsWith("/f1.c"));
    QFile copy(path);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "int t;\n");
    // Masks out reading by group and others and writing by others; none of the three bits may be
    // set on the folder that holds the copy.
    EXPECT_EQ(QFile::permissions(QFileInfo(path).absolutePath())
            & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
        QFileDevice::Permissions());
    // A successful fetch leaves its folder to the caller, so it is removed here, before the
    // folders are listed for the comparison.
    QDir(QFileInfo(path).absolutePath()).removeRecursively();
    // A refused fetch leaves no folder behind.
    const QStringList before = QDir(tempDirectory()).entryList({ "orvane-sos-*" }, QDir::Dirs);
    {
        std::lock_guard lock(mutex);
        // Changed under the lock while the connection is open; the next 105 gets the refusal.
        replyTable[105] = "401 NoSuchFileOrProject\r\n\r\n";
    }
    shown.clear();
    EXPECT_TRUE(provider.getTemporary(files[2]).isEmpty());
    EXPECT_EQ(shown.value(0), "GetFile:Error:  Server response = 401 NoSuchFileOrProject\n");
    finish();
    // The same list as before the refused fetch, so the folder made for it, if one was, has been
    // removed again.
    EXPECT_EQ(QDir(tempDirectory()).entryList({ "orvane-sos-*" }, QDir::Dirs), before);
}

TEST_F(SosProviderTest, SessionWithoutUserOrConfirmationConnectsNothing)
{
    QDomDocument document;
    QDomElement element = document.createElement("SOS");
    QDomElement login = document.createElement("Login");
    login.setAttribute("server", "elsewhere.example");
    login.setAttribute("database", "db");
    element.appendChild(login);
    provider.loadSession(document, element);
    provider.restoreLogin();
    // Without a user the restore ends before the first dialog, so not even the server is asked
    // about.
    EXPECT_TRUE(shown.isEmpty());
    // A QDomElement is a handle to a shared node, so this changes the login already inside
    // "element", and loading it again picks up the user.
    login.setAttribute("user", "bob");
    acceptServer = false;
    provider.loadSession(document, element);
    provider.restoreLogin();
    // The server question is the only dialog: once it is refused, no login dialog follows.
    EXPECT_EQ(shown, QStringList { "Connect to server:elsewhere.example" });
    EXPECT_FALSE(provider.isLoggedIn());
}

} // namespace
