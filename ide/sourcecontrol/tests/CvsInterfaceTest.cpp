// The CVS provider against Debian's real cvs client, with a repository of the test's own.

#include "ide/sourcecontrol/CvsInterface.h"

#include "core/EnvironmentSettings.h"
#include "core/ProductIdentity.h"
#include "core/ProjectElement.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleMessageBox.h"
#include "testsupport/Oracles.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

// Texts as text in the failure messages.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

const QString client = QStringLiteral(ORV_TEST_DATA "/cvs-client.sh");

// The marker keeps a missing file apart from an empty one, so a comparison fails with a telling
// text.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// What the provider showed, and how each dialog is answered.
struct Shown {
    QString caption;
    // For the login dialog this is the root it offered, not a message.
    QString text;
};

// Gives each test a repository, a working copy and a home folder in a temporary folder, and a
// provider already logged in. Dialogs do not open: a runner records them in shown and answers from
// acceptLogin and typedRoot. Environment variables, settings and the runner outlive the fixture
// object, so TearDown has to put them back.
class CvsTest : public ::testing::Test {
protected:
    // The order matters: the environment is set before the client first runs, the repository must
    // exist before the import and the import before the checkout. The provider logs in last, when
    // its settings and the dialog runner are in place.
    void SetUp() override
    {
        ORV_REQUIRE_PROGRAM("cvs");
        ASSERT_TRUE(tmp.isValid());
        top = tmp.path();
        repo = top + QStringLiteral("/repo");
        log = top + QStringLiteral("/cvs.log");
        QDir(top).mkpath(QStringLiteral("home"));
        QDir(top).mkpath(QStringLiteral("import"));
        write(top + QStringLiteral("/import/a.c"), "int a;\n");
        write(top + QStringLiteral("/import/b.c"), "int b;\n");
        savedHome = qgetenv("HOME");
        // cvs reads personal defaults such as .cvsrc from the home folder, so a private one keeps
        // the account's own options out of the runs.
        qputenv("HOME", (top + QStringLiteral("/home")).toLocal8Bit());
        // Values inherited from the calling shell could otherwise make the set-up commands fail or
        // log.
        qunsetenv("ORV_CVS_FAIL");
        qunsetenv("ORV_CVS_LOG");
        qputenv("ORV_CVS_TREE", top.toLocal8Bit());
        cvs(top, { "-d", repo, "init" });
        cvs(top + QStringLiteral("/import"),
            { "-d", repo, "import", "-m", "start", "mod", "v", "r" });
        // Checking out marks the folder it runs in as a working copy too.
        QDir(top).mkpath(QStringLiteral("wc"));
        cvs(top + QStringLiteral("/wc"), { "-d", repo, "checkout", "mod" });
        work = top + QStringLiteral("/wc/mod");

        settings = std::make_unique<EnvironmentSettings>();
        settings->defineProperties(QStringLiteral("/opt/orvane"));
        settings->cvsExecutable->setValue(client);
        settings->cvsRoot->setValue(repo);
        settings->cvsEditSupported->setValue(false);
        // Message boxes are answered with Ok and login dialogs as the test asks; a dialog of
        // another kind is rejected.
        setModalDialogRunner([this](QDialog* dialog) {
            if (auto* box = qobject_cast<VindleMessageBox*>(dialog)) {
                shown.append({ box->windowTitle(), box->text() });
                return int(VindleMessageBox::Ok);
            }
            if (auto* login = qobject_cast<CVSLoginDialog*>(dialog)) {
                shown.append({ login->windowTitle(), login->cvsRoot() });
                explanations.append(login->explanation());
                login->adjustSize();
                // The dialog is laid out at its natural size first, so this tells whether the
                // whole root fits into its field without scrolling.
                rootVisible = login->rootEdit()->width()
                    >= login->rootEdit()->fontMetrics().horizontalAdvance(login->cvsRoot());
                // A null typedRoot keeps the offered root. An empty string that is not null would
                // be typed in and clear the field.
                if (!typedRoot.isNull())
                    login->rootEdit()->setText(typedRoot);
                return acceptLogin ? int(QDialog::Accepted) : int(QDialog::Rejected);
            }
            return int(QDialog::Rejected);
        });
        logIn(provider, repo);
        // Logging starts after the set-up, so runs() begins with what the test itself caused.
        qputenv("ORV_CVS_LOG", log.toLocal8Bit());
    }
    void TearDown() override
    {
        // What the provider showed and ran tells why a step went wrong.
        if (HasFailure()) {
            for (const Shown& box : shown)
                std::cerr << "shown: " << box.caption.toStdString() << ": "
                          << box.text.toStdString() << "\n";
            std::cerr << "runs:\n" << runs().join(QLatin1Char('\n')).toStdString() << "\n";
        }
        // The runner captures this fixture and must not be called once it is gone.
        setModalDialogRunner({});
        qunsetenv("ORV_CVS_LOG");
        qunsetenv("ORV_CVS_FAIL");
        qunsetenv("ORV_CVS_TREE");
        if (!savedHome.isNull())
            qputenv("HOME", savedHome);
        // TearDown also runs when SetUp stopped early, before the settings were made.
        if (settings) {
            settings->cvsExecutable->remove();
            settings->cvsRoot->remove();
            settings->cvsEditSupported->remove();
        }
    }

    // As root the client runs as the owner of the test's folder, an unprivileged account.
    void own()
    {
        if (::geteuid() == 0)
            QProcess::execute(QStringLiteral("chown"), { "65534:65534", top });
    }
    void write(const QString& path, const QByteArray& text)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // A file the client left read-only could not be opened for writing, so the owner's write
        // permission is added first.
        if (file.exists())
            file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(text);
        // cvs takes a file whose time equals its checkout time as unchanged: a test
        // writes within that second.
        file.setFileTime(
            QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
        file.close();
    }
    // Runs the client directly, as a second user at another working copy would.
    void cvs(const QString& directory, const QStringList& arguments)
    {
        own();
        QProcess process;
        process.setWorkingDirectory(directory);
        // With no input to read, a client that asks a question meets the end of its input instead
        // of waiting for an answer.
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(client, arguments);
        ASSERT_TRUE(process.waitForFinished(60000));
        ASSERT_EQ(process.exitCode(), 0) << arguments.join(' ').toStdString() << ": "
                                         << process.readAllStandardError().toStdString();
    }
    // Builds the element a saved session holds, CVS/Login with the attribute CVSRoot, and takes
    // the provider through both steps of a restore. loadSession alone does not log in;
    // restoreLogin does, and may show the login dialog first.
    static void logIn(CVSInterface& cvs, const QString& root)
    {
        QDomDocument document;
        QDomElement element = document.createElement(QStringLiteral("CVS"));
        QDomElement login = document.createElement(QStringLiteral("Login"));
        login.setAttribute(QStringLiteral("CVSRoot"), root);
        element.appendChild(login);
        cvs.loadSession(document, element);
        // What the main window does once it is shown.
        cvs.restoreLogin();
    }
    // The fixture keeps the node until it is destroyed itself, so tests may hold the plain pointer
    // and never delete it. The path need not exist yet.
    ProjectElement* file(const QString& path)
    {
        auto* node = new ProjectElement(QStringLiteral("file"));
        node->setAbsoluteFilePath(path);
        nodes.emplace_back(node);
        return node;
    }
    // The client's runs since the log started, as "folder|arguments" with the folder
    // relative to the test's top folder.
    QStringList runs() const
    {
        // Without a log the text is the marker from readAll, so the list then holds "<missing>"
        // and is not empty. Tests therefore filter it or compare its contents.
        QStringList lines = QString::fromLocal8Bit(readAll(log)).split('\n', Qt::SkipEmptyParts);
        // Each occurrence of the folder is shortened, the one in the -d argument included, which
        // gives lines such as "~/wc/mod|-d ~/repo add a".
        for (QString& line : lines)
            line.replace(top, QStringLiteral("~"));
        return lines;
    }
    void clearRuns() { QFile::remove(log); }
    struct State {
        bool controlled = false;
        QString userText;
        bool checkedOut = false;
        bool different = false;
        bool old = false;
    };
    // The answers start out false and empty, so a value that status leaves alone reads as not set.
    State state(ProjectElement* node)
    {
        State s;
        s.controlled = provider.status(node, s.userText, s.checkedOut, s.different, s.old);
        return s;
    }

    // Members are destroyed from the last to the first: the nodes go before the provider, the
    // provider before the settings, and the temporary folder after them all.
    QTemporaryDir tmp;
    QString top, repo, work, log;
    QByteArray savedHome;
    std::unique_ptr<EnvironmentSettings> settings;
    CVSInterface provider;
    QList<Shown> shown;
    bool acceptLogin = true;
    QString typedRoot;
    QStringList explanations;
    bool rootVisible = false;
    std::vector<std::unique_ptr<ProjectElement>> nodes;
};

TEST_F(CvsTest, AddingTwoNewLevelsDownAddsEachLevelThenCommitsInTheFilesFolder)
{
    write(work + QStringLiteral("/a/b/f.c"), "int f;\n");
    ProjectElement* f = file(work + QStringLiteral("/a/b/f.c"));
    provider.add(f, QStringLiteral("new file"));
    EXPECT_TRUE(shown.isEmpty()) << shown.value(0).text.toStdString();
    const QStringList all = runs();
    const QStringList adds = all.filter(QStringLiteral(" add "));
    // Folders must be known to cvs before what they contain, so the adds go from the outermost new
    // level inwards. All of them run in mod, the nearest folder already controlled, with paths
    // relative to it.
    EXPECT_EQ(adds,
        (QStringList { "~/wc/mod|-d ~/repo add a", "~/wc/mod|-d ~/repo add a/b",
            "~/wc/mod|-d ~/repo add a/b/f.c" }));
    EXPECT_EQ(all.last(), "~/wc/mod/a/b|-d ~/repo commit -m new file f.c");
    const State s = state(f);
    EXPECT_TRUE(s.controlled);
    // The user text is the path of the file's history in the repository, which cvs names with a
    // trailing ",v".
    EXPECT_EQ(s.userText, repo + QStringLiteral("/mod/a/b/f.c,v"));
}

TEST_F(CvsTest, AddingInAControlledFolderIsOneAddAndTheCommit)
{
    write(work + QStringLiteral("/g.c"), "int g;\n");
    provider.add(file(work + QStringLiteral("/g.c")), QString());
    const QStringList all = runs();
    ASSERT_EQ(all.size(), 3) << all.join('\n').toStdString();
    EXPECT_EQ(all[1], "~/wc/mod|-d ~/repo add g.c");
    // The two blanks after -m enclose the empty comment: it is still passed as an argument of its
    // own, or the file name would be taken for the message.
    EXPECT_EQ(all[2], "~/wc/mod|-d ~/repo commit -m  g.c");
}

TEST_F(CvsTest, AFileOutsideEveryWorkingCopyIsNotAdded)
{
    write(top + QStringLiteral("/loose/h.c"), "int h;\n");
    const QString path = top + QStringLiteral("/loose/h.c");
    provider.add(file(path), QString());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].caption, QLatin1String("Add To Source Control"));
    EXPECT_EQ(shown[0].text, path + "\n is not in a CVS controlled directory hierarchy");
    // Other runs may be logged from looking for a controlled folder, so just the absence of an add
    // is checked.
    EXPECT_TRUE(runs().filter(QStringLiteral(" add ")).isEmpty());
}

TEST_F(CvsTest, NamesAndCommentsReachTheClientAsTheyAre)
{
    // Nothing in a name or a comment is read by a shell.
    const QString name = QStringLiteral("$(touch named);x.c");
    write(work + QLatin1Char('/') + name, "int x;\n");
    ProjectElement* x = file(work + QLatin1Char('/') + name);
    provider.add(x, QStringLiteral("`touch commented` \"quoted\""));
    EXPECT_TRUE(shown.isEmpty()) << shown.value(0).text.toStdString();
    EXPECT_TRUE(state(x).controlled);
    // Had a shell read the name or the comment, the touch commands in them would have left these
    // files in the folder the client ran in.
    EXPECT_FALSE(QFile::exists(work + QStringLiteral("/named")));
    EXPECT_FALSE(QFile::exists(work + QStringLiteral("/commented")));

    // Nor is a name that looks like an option taken as one.
    write(work + QStringLiteral("/-n.c"), "int n;\n");
    ProjectElement* option = file(work + QStringLiteral("/-n.c"));
    provider.add(option, QStringLiteral("-m"));
    EXPECT_TRUE(shown.isEmpty()) << shown.value(0).text.toStdString();
    EXPECT_TRUE(state(option).controlled);
    // getTemporary returns the path of a new file that the caller has to delete. Fetching it puts
    // the name with the leading dash through one more command of the client.
    const QString copy = provider.getTemporary(option);
    EXPECT_EQ(readAll(copy), "int n;\n");
    QFile::remove(copy);
}

TEST_F(CvsTest, StatesFollowTheWorkingCopyAndTheRepository)
{
    ProjectElement* a = file(work + QStringLiteral("/a.c"));
    ProjectElement* b = file(work + QStringLiteral("/b.c"));
    State s = state(a);
    EXPECT_TRUE(s.controlled);
    // A fresh checkout matches the repository, so none of the three flags is set.
    EXPECT_FALSE(s.different || s.old || s.checkedOut);

    write(work + QStringLiteral("/a.c"), "int a = 1;\n");
    s = state(a);
    EXPECT_TRUE(s.controlled && s.different && !s.old);

    // A second working copy commits newer revisions of both files.
    cvs(top + QStringLiteral("/wc"), { "-d", repo, "checkout", "-d", "other", "mod" });
    write(top + QStringLiteral("/wc/other/a.c"), "int a = 2;\n");
    write(top + QStringLiteral("/wc/other/b.c"), "int b = 2;\n");
    cvs(top + QStringLiteral("/wc/other"), { "-d", repo, "commit", "-m", "newer" });
    s = state(b);
    // Here b.c was changed by the other copy alone and is merely old, while a.c was changed on
    // both sides and is old and different at once.
    EXPECT_TRUE(s.controlled && !s.different && s.old);
    s = state(a);
    EXPECT_TRUE(s.controlled && s.different && s.old);

    write(work + QStringLiteral("/new.c"), "int n;\n");
    cvs(work, { "-d", repo, "add", "new.c" });
    // An added file counts as controlled after its commit, not before it.
    EXPECT_FALSE(state(file(work + QStringLiteral("/new.c"))).controlled);
}

TEST_F(CvsTest, ASweepAsksEachFolderOnceAndOutsideASweepEachFileAfresh)
{
    write(top + QStringLiteral("/plain/p.c"), "int p;\n");
    write(top + QStringLiteral("/plain/q.c"), "int q;\n");
    ProjectElement* p = file(top + QStringLiteral("/plain/p.c"));
    ProjectElement* q = file(top + QStringLiteral("/plain/q.c"));
    ProjectElement* a = file(work + QStringLiteral("/a.c"));
    ProjectElement* b = file(work + QStringLiteral("/b.c"));
    provider.beginStatusUpdate();
    EXPECT_FALSE(state(p).controlled);
    EXPECT_FALSE(state(q).controlled);
    EXPECT_TRUE(state(a).controlled);
    EXPECT_TRUE(state(b).controlled);
    provider.endStatusUpdate();
    // Four questions lead to two runs: the first file of a folder starts a status for the whole
    // folder, without a file name, and the second is answered from that result. The folder outside
    // a working copy is asked once as well.
    EXPECT_EQ(
        runs(), (QStringList { "~/plain|-d ~/repo status -l", "~/wc/mod|-d ~/repo status -l" }));
    clearRuns();
    EXPECT_TRUE(state(a).controlled);
    EXPECT_TRUE(state(a).controlled);
    EXPECT_FALSE(state(p).controlled);
    // Both questions about a.c reach the client, now with the file's name, so a change between
    // them would be seen. The question about p.c adds no run.
    EXPECT_EQ(runs(),
        (QStringList { "~/wc/mod|-d ~/repo status -l a.c", "~/wc/mod|-d ~/repo status -l a.c" }));
}

TEST_F(CvsTest, WithEditSupportAnEditFromThisFolderIsACheckOut)
{
    settings->cvsEditSupported->setValue(true);
    ASSERT_TRUE(provider.isCheckOutSupported());
    ProjectElement* a = file(work + QStringLiteral("/a.c"));
    provider.checkOut(a, QStringLiteral("a comment edit does not take"), true);
    EXPECT_TRUE(shown.isEmpty()) << shown.value(0).text.toStdString();
    EXPECT_TRUE(runs().contains("~/wc/mod|-d ~/repo edit a.c"));
    EXPECT_TRUE(state(a).checkedOut);
    // A sweep takes its answers from a folder's status, so the edit has to be found on that path
    // too, and for a.c without marking its neighbour b.c.
    provider.beginStatusUpdate();
    EXPECT_TRUE(state(a).checkedOut);
    EXPECT_FALSE(state(file(work + QStringLiteral("/b.c"))).checkedOut);
    provider.endStatusUpdate();

    // The edit itself still stands in the working copy; with the setting off it is no longer
    // reported as a check out.
    settings->cvsEditSupported->setValue(false);
    EXPECT_FALSE(state(a).checkedOut);
}

TEST_F(CvsTest, UndoCheckOutGivesBackTheTextAndKeepsTheFileWhenUneditFails)
{
    settings->cvsEditSupported->setValue(true);
    const QString path = work + QStringLiteral("/a.c");
    ProjectElement* a = file(path);
    provider.checkOut(a, QString(), true);
    write(path, "edited\n");

    // ORV_CVS_FAIL names the cvs command the client script is to refuse; the other commands keep
    // working, so the states can still be asked.
    qputenv("ORV_CVS_FAIL", "unedit");
    provider.undoCheckOut(a, true);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].caption, QLatin1String("Undo Checkout (cvs unedit)"));
    EXPECT_EQ(shown[0].text, path + QStringLiteral("\ncvs unedit: refused"));
    // A refused unedit must leave the user's changes in place, and the folder listing shows that
    // no helper file stays behind.
    EXPECT_EQ(readAll(path), "edited\n");
    EXPECT_TRUE(state(a).checkedOut);
    EXPECT_EQ(QDir(work).entryList(QDir::Files), (QStringList { "a.c", "b.c" }));

    qunsetenv("ORV_CVS_FAIL");
    provider.undoCheckOut(a, true);
    // The count is still the one from the refused attempt, so the second attempt showed nothing.
    EXPECT_EQ(shown.size(), 1) << shown.last().text.toStdString();
    EXPECT_EQ(readAll(path), "int a;\n");
    const State s = state(a);
    EXPECT_TRUE(s.controlled && !s.checkedOut && !s.different);
    EXPECT_EQ(QDir(work).entryList(QDir::Files), (QStringList { "a.c", "b.c" }));
}

TEST_F(CvsTest, CheckInCommitsAndEndsTheEdit)
{
    settings->cvsEditSupported->setValue(true);
    const QString path = work + QStringLiteral("/b.c");
    ProjectElement* b = file(path);
    provider.checkOut(b, QString(), true);
    write(path, "int b = 3;\n");
    provider.checkIn(b, QStringLiteral("three"));
    EXPECT_TRUE(shown.isEmpty()) << shown.value(0).text.toStdString();
    const State s = state(b);
    // One check in settles everything: the edit is over and the working file is the newest
    // revision.
    EXPECT_TRUE(s.controlled && !s.checkedOut && !s.different && !s.old);
    EXPECT_TRUE(runs().contains("~/wc/mod|-d ~/repo commit -m three b.c"));
}

TEST_F(CvsTest, RemoveKeepsTheWorkingFileAndARefusedCommitKeepsTheCopy)
{
    const QString path = work + QStringLiteral("/a.c");
    ProjectElement* a = file(path);
    provider.remove(a);
    EXPECT_TRUE(shown.isEmpty()) << shown.value(0).text.toStdString();
    EXPECT_EQ(readAll(path), "int a;\n");
    // While the removal runs, the text is kept under this name. After success the file is back
    // under its own name and the copy is gone.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".removed")));
    EXPECT_FALSE(state(a).controlled);

    // The server refuses every further commit.
    QFile commitinfo(repo + QStringLiteral("/CVSROOT/commitinfo"));
    // cvs runs the commands in commitinfo before it accepts a commit and refuses it when one
    // fails. The line "ALL false" therefore makes each later commit fail, while adding and
    // removing locally still work.
    ASSERT_TRUE(commitinfo.open(QIODevice::Append));
    commitinfo.write("ALL false\n");
    commitinfo.close();
    const QString other = work + QStringLiteral("/b.c");
    provider.remove(file(other));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].caption, QLatin1String("Remove From Source Control (cvs commit)"));
    EXPECT_TRUE(shown[0].text.startsWith(other + QLatin1Char('\n')));
    // The removal has not reached the repository, so the text stays available under the second
    // name instead of being lost.
    EXPECT_EQ(readAll(other + QStringLiteral(".removed")), "int b;\n");
}

TEST_F(CvsTest, TheTemporaryCopyIsTheRepositoryRevision)
{
    write(work + QStringLiteral("/a.c"), "changed here\n");
    const QString copy = provider.getTemporary(file(work + QStringLiteral("/a.c")));
    ASSERT_FALSE(copy.isEmpty());
    // The copy keeps the file's extension, although its text comes from the repository and not
    // from the changed working file.
    EXPECT_TRUE(copy.endsWith(QLatin1String(".c")));
    EXPECT_EQ(readAll(copy), "int a;\n");
    QFile::remove(copy);

    // A failed fetch gives an empty path, which callers have to test for, and the user is shown
    // the reason once.
    qputenv("ORV_CVS_FAIL", "update");
    EXPECT_TRUE(provider.getTemporary(file(work + QStringLiteral("/b.c"))).isEmpty());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].caption, QLatin1String("Get Temporary (cvs update)"));
}

TEST_F(CvsTest, AClientThatCannotStartLogsOut)
{
    const QString missing = top + QStringLiteral("/no-such-cvs");
    settings->cvsExecutable->setValue(missing);
    EXPECT_FALSE(state(file(work + QStringLiteral("/a.c"))).controlled);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].caption, QString());
    EXPECT_EQ(shown[0].text, QStringLiteral("failed to start process ") + missing);
    // A start that fails ends the login as well, so later status questions do not bring up the
    // same message again.
    EXPECT_FALSE(provider.isLoggedIn());

    // Adding stops at the first failed start instead of trying every parent folder.
    shown.clear();
    provider.add(file(work + QStringLiteral("/a.c")), QString());
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(CvsTest, LoginAndSessionRoots)
{
    // Login offers the configured root and takes what the user typed.
    typedRoot = top + QStringLiteral("/typed");
    provider.login();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].caption, QLatin1String("CVS Login"));
    EXPECT_EQ(shown[0].text, repo);
    EXPECT_TRUE(provider.isLoggedIn());
    EXPECT_EQ(provider.root(), typedRoot);
    // Cancelling the dialog while logged in ends the login; the earlier root does not stay in use.
    acceptLogin = false;
    provider.login();
    EXPECT_FALSE(provider.isLoggedIn());

    // A session's root other than the configured one is shown before it is used, and not
    // while the session is read (that may be at start-up) but when the window asks.
    typedRoot.clear();
    shown.clear();
    CVSInterface restored;
    {
        QDomDocument document;
        QDomElement element = document.createElement(QStringLiteral("CVS"));
        QDomElement login = document.createElement(QStringLiteral("Login"));
        login.setAttribute(QStringLiteral("CVSRoot"), QStringLiteral(":ext:stranger@far:/cvs"));
        element.appendChild(login);
        restored.loadSession(document, element);
        EXPECT_TRUE(shown.isEmpty());
        EXPECT_FALSE(restored.isLoggedIn());
    }
    // The dialog is still being refused here, so the root is shown but not used. The refusal is
    // not remembered as consent, and the same root can be accepted next.
    logIn(restored, QStringLiteral(":ext:someone@elsewhere:/cvs"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QLatin1String(":ext:someone@elsewhere:/cvs"));
    EXPECT_FALSE(restored.isLoggedIn());
    acceptLogin = true;
    logIn(restored, QStringLiteral(":ext:someone@elsewhere:/cvs"));
    EXPECT_TRUE(restored.isLoggedIn());
    EXPECT_EQ(restored.root(), QLatin1String(":ext:someone@elsewhere:/cvs"));
    // Once accepted, the root is the user's own: the next session with it asks nothing.
    shown.clear();
    // A new provider object knows nothing of the earlier login, so the silence shows that the
    // accepted root was stored outside of it.
    CVSInterface again;
    logIn(again, QStringLiteral(":ext:someone@elsewhere:/cvs"));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(again.isLoggedIn());

    // A stored empty root is a user who never connected: nothing is asked or connected.
    CVSInterface never;
    logIn(never, QString());
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_FALSE(never.isLoggedIn());

    // The configured root logs in silently; a session without "Login" changes nothing.
    shown.clear();
    CVSInterface silent;
    logIn(silent, repo);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(silent.isLoggedIn());
    CVSInterface untouched;
    QDomDocument document;
    untouched.loadSession(document, document.createElement(QStringLiteral("CVS")));
    EXPECT_FALSE(untouched.isLoggedIn());

    // Saving writes the root only.
    QDomElement saved = document.createElement(QStringLiteral("CVS"));
    silent.saveSession(document, saved);
    EXPECT_EQ(saved.firstChildElement(QStringLiteral("Login")).attribute(QStringLiteral("CVSRoot")),
        repo);
}

TEST_F(CvsTest, ASessionsRootIsShownWholeWithWhereItComesFromAndWhatItRuns)
{
    const QString far = QStringLiteral(":ext:a-rather-long-user-name@build-server-42.far-away."
                                       "example.org:/srv/repositories/cvs/firmware/msp430");
    struct Case {
        QString root;
        bool accept;
        bool remoteShell;
    };
    // The order matters: accepting a root is remembered and would silence the next question, so
    // the long root is refused first and accepted in the last row. An :ext: root reaches its
    // server through a remote shell program, which the text must mention; a :pserver: root
    // connects directly.
    const Case cases[] = {
        { far, false, true },
        { QStringLiteral(":pserver:anonymous@cvs.example.org:/cvsroot"), false, false },
        { far, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root.toStdString());
        shown.clear();
        explanations.clear();
        // Cleared for each row, so that a result left over from the row before cannot pass for
        // this one.
        rootVisible = false;
        acceptLogin = c.accept;
        CVSInterface restored;
        logIn(restored, c.root);
        ASSERT_EQ(explanations.size(), 1);
        const QString text = explanations[0];
        EXPECT_TRUE(text.contains(c.root)) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String("session of this solution"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String("keeps it trusted"))) << text.toStdString();
        EXPECT_EQ(text.contains(QLatin1String("remote shell")), c.remoteShell)
            << text.toStdString();
        EXPECT_TRUE(rootVisible);
        EXPECT_EQ(restored.isLoggedIn(), c.accept);
    }
    // The login command asks for the user's own root and needs no such word.
    explanations.clear();
    provider.login();
    ASSERT_EQ(explanations.size(), 1);
    EXPECT_TRUE(explanations[0].isEmpty());
}

// With a link planted in the settings file's place, accepting a session's root leaves the
// file the link names alone: the root is trusted for that login only, and asked again.
TEST_F(CvsTest, AcceptingARootNeverWritesThroughALinkInTheSettingsFilesPlace)
{
    // This object just yields the path of the settings file under the product's names; nothing is
    // set through it.
    const QString settingsFile = QSettings(QSettings::IniFormat, QSettings::UserScope,
        QString::fromUtf8(makerName()), QString::fromUtf8(productName()))
                                     .fileName();
    const QString victim = top + QStringLiteral("/bashrc");
    const QByteArray precious = "export PATH=/usr/bin\n";
    write(victim, precious);
    QDir().mkpath(QFileInfo(settingsFile).absolutePath());
    // A link cannot be made where a file already exists, so whatever earlier logins stored there
    // goes first.
    QFile::remove(settingsFile);
    ASSERT_TRUE(QFile::link(victim, settingsFile));
    const QString root = QStringLiteral(":ext:someone@elsewhere:/cvs");
    acceptLogin = true;
    CVSInterface restored;
    logIn(restored, root);
    EXPECT_TRUE(restored.isLoggedIn());
    QFile kept(victim);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Neither the target's contents nor the link itself may change: replacing the link by a
    // regular file would pass this check but fail the one on the link.
    EXPECT_EQ(kept.readAll(), precious);
    EXPECT_TRUE(QFileInfo(settingsFile).isSymLink());
    shown.clear();
    CVSInterface again;
    logIn(again, root);
    EXPECT_EQ(shown.size(), 1);
    // Removes the link and not the file it names, so later tests find no link in the settings
    // file's place.
    QFile::remove(settingsFile);
}

TEST_F(CvsTest, AnEmptyExecutableRunsCvsFromThePath)
{
    // A cvs of the test's own first on the PATH, which says that it ran.
    const QString bin = top + QStringLiteral("/bin");
    // The script hands over to the real client by its full path. Calling plain cvs would find this
    // script again, since its folder comes first on the PATH.
    write(bin + QStringLiteral("/cvs"),
        "#!/bin/sh\necho ran >>\"$ORV_CVS_LOG\"\nexec /usr/bin/cvs \"$@\"\n");
    QFile::setPermissions(bin + QStringLiteral("/cvs"),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadOther | QFileDevice::ExeOther);
    settings->cvsExecutable->setValue(QString());
    EXPECT_EQ(CVSInterface::clientProgram(), QLatin1String("cvs"));
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", bin.toLocal8Bit() + ":" + savedPath);
    const State a = state(file(work + QStringLiteral("/a.c")));
    // Restored before the first check, so that a failure cannot leave the changed PATH to other
    // tests.
    qputenv("PATH", savedPath);
    EXPECT_TRUE(a.controlled);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(runs().contains(QLatin1String("ran")));
}

TEST_F(CvsTest, ASilentClientIsStoppedAfterTheTimeOutAndCanBeCancelled)
{
    const QString hang = top + QStringLiteral("/hang");
    // With exec the sleep takes the place of the shell, so stopping the started process stops the
    // sleep too and leaves no child behind.
    write(hang, "#!/bin/sh\nexec sleep 60\n");
    QFile::setPermissions(hang, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    settings->cvsExecutable->setValue(hang);
    provider.setClientTimeout(1500);
    QElapsedTimer clock;
    clock.start();
    // The window keeps running its events while it waits.
    int ticks = 0;
    QTimer ticker;
    // The ticker counts only while events are being handled. At one tick per 100 ms a wait of 1500
    // ms allows about 15, so asking for more than 3 leaves room for a slow machine.
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(100);
    const CVSInterface::Run stopped
        = provider.runCvs(QStringLiteral("status"), {}, {}, work, QString());
    EXPECT_LT(clock.elapsed(), 10000);
    // The lower bound shows that the client was given its full time and did not simply fail to
    // start.
    EXPECT_GE(clock.elapsed(), 1500);
    EXPECT_EQ(stopped.status, -1);
    ASSERT_FALSE(stopped.errors.isEmpty());
    EXPECT_TRUE(stopped.errors.last().contains("did not answer within 1.5 seconds"))
        << stopped.errors.last().toStdString();
    EXPECT_GT(ticks, 3);

    // Cancel in the box that appears ends the wait at once.
    provider.setClientTimeout(60000);
    QTimer canceller;
    // runCvs does not return while it waits, so the timer looks for the box from within that wait.
    // It tries again every 200 ms because the box may not be visible yet.
    QObject::connect(&canceller, &QTimer::timeout, [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<QProgressDialog*>(widget);
                progress && progress->isVisible())
                progress->cancel();
    });
    canceller.start(200);
    clock.restart();
    const CVSInterface::Run cancelled
        = provider.runCvs(QStringLiteral("update"), {}, {}, work, QString());
    // Both the time limit and the sleep last 60 seconds, so ending within 10 can only come from
    // the cancelling.
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(cancelled.status, -1);
    ASSERT_FALSE(cancelled.errors.isEmpty());
    EXPECT_EQ(cancelled.errors.last(), QByteArray("cvs update was cancelled"));
}

TEST_F(CvsTest, AWorkingCopyWhoseRepositoryIsGoneIsReportedOnce)
{
    CVSInterface lost;
    // This root is not the configured one yet, so the login dialog comes up and the runner accepts
    // it. Once the setting names the same root, the login is repeated.
    logIn(lost, top + QStringLiteral("/gone"));
    settings->cvsRoot->setValue(top + QStringLiteral("/gone"));
    logIn(lost, top + QStringLiteral("/gone"));
    ASSERT_TRUE(lost.isLoggedIn());
    lost.beginStatusUpdate();
    QString text;
    bool checkedOut = false, different = false, old = false;
    // Two files of one folder are asked within a sweep, and the failure is kept for the report
    // instead of being raised for each file.
    EXPECT_FALSE(
        lost.status(file(work + QStringLiteral("/a.c")), text, checkedOut, different, old));
    EXPECT_FALSE(
        lost.status(file(work + QStringLiteral("/b.c")), text, checkedOut, different, old));
    lost.endStatusUpdate();
    const QString report = lost.takeFailureReport();
    EXPECT_TRUE(report.startsWith(QStringLiteral("cvs status failed in ") + work))
        << report.toStdString();
    EXPECT_TRUE(report.contains(top + QStringLiteral("/gone"))) << report.toStdString();
    // Taking the report also empties it, so the same failure is not told twice.
    EXPECT_TRUE(lost.takeFailureReport().isEmpty());
    // A folder outside every working copy is no failure.
    lost.beginStatusUpdate();
    // Importing does not turn the source folder into a working copy, so these files are
    // uncontrolled but nothing has failed.
    EXPECT_FALSE(
        lost.status(file(top + QStringLiteral("/import/a.c")), text, checkedOut, different, old));
    lost.endStatusUpdate();
    EXPECT_TRUE(lost.takeFailureReport().isEmpty());
}

TEST_F(CvsTest, ShowHistoryIsTheFilesLog)
{
    const QStringList lines = provider.history(file(work + QStringLiteral("/a.c")));
    EXPECT_TRUE(lines.contains(QLatin1String("revision 1.1"))) << lines.join('\n').toStdString();
    // This is the message given to the import in SetUp, so the lines come from the repository's
    // log and not from the working copy.
    EXPECT_TRUE(lines.contains(QLatin1String("start"))) << lines.join('\n').toStdString();
}

} // namespace
