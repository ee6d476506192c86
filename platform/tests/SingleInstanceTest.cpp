#include "platform/instance/SingleInstance.h"
#include "platform/instance/SingleApplication.h"
#include "testsupport/Oracles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString identifier = QStringLiteral("Tavolen Associates Limited Orvane for MSP430 1.4 Setup");

// One application for every test of this program, with the instance folders in a
// private runtime folder of its own.
SingleApplication& application()
{
    static QTemporaryDir runtime;
    static int argc = 1;
    static char name[] = "platform_tests";
    static char* argv[] = { name, nullptr };
    static SingleApplication* app = [] {
        ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return new SingleApplication(argc, argv, QStringLiteral("platform tests"));
    }();
    return *app;
}

// Sends from another thread, as another program would, while this one takes the message.
bool sendFromElsewhere(const QString& id, const QString& message, QSignalSpy& received)
{
    std::atomic<int> result { -1 };
    std::thread sender([&] {
        SingleInstance second(id);
        result = second.isRunning() && second.sendMessage(message, 5000) ? 1 : 0;
    });
    while (result < 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    sender.join();
    QCoreApplication::processEvents();
    return result == 1 && received.count() == 1;
}

TEST(SingleInstance, ASecondStartHandsItsMessageToTheFirst)
{
    application();
    SingleInstance first(identifier);
    EXPECT_FALSE(first.isRunning());
    ASSERT_TRUE(first.listen());
    EXPECT_TRUE(first.socketPath().startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));
    QSignalSpy received(&first, &SingleInstance::messageReceived);
    ASSERT_TRUE(sendFromElsewhere(identifier, QStringLiteral("/home/u/Sum.hzp é"), received));
    EXPECT_EQ(received[0][0].toString(), QStringLiteral("/home/u/Sum.hzp é"));

    // The empty message of the installer arrives as well.
    received.clear();
    ASSERT_TRUE(sendFromElsewhere(identifier, QString(), received));
    EXPECT_EQ(received[0][0].toString(), QString());

    // Another identifier is another program.
    SingleInstance other(QStringLiteral("another program"));
    EXPECT_FALSE(other.isRunning());
}

TEST(SingleInstance, TheNextStartAfterTheFirstEndedRunsAndListens)
{
    application();
    {
        SingleInstance first(identifier);
        ASSERT_TRUE(first.listen());
    }
    SingleInstance later(identifier);
    EXPECT_FALSE(later.isRunning());
    // The instance itself has nobody to send to.
    EXPECT_FALSE(later.sendMessage(QStringLiteral("x"), 200));
    // A socket file left behind by a crashed instance does not stop the next one.
    QFile stale(later.socketPath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    EXPECT_TRUE(later.listen());
}

// A first instance whose process becomes another program (the installer handing over to
// its uninstaller) leaves neither its socket nor its lock behind.
TEST(SingleInstance, AReleasedInstanceLeavesNoSocketOrLock)
{
    application();
    SingleInstance first(QStringLiteral("handed over"));
    ASSERT_TRUE(first.listen());
    ASSERT_TRUE(QFileInfo::exists(first.socketPath()));
    ASSERT_TRUE(QFileInfo::exists(first.lockPath()));
    first.release();
    EXPECT_FALSE(QFileInfo::exists(first.socketPath()));
    EXPECT_FALSE(QFileInfo::exists(first.lockPath()));
}

TEST(SingleInstance, AStartedButSilentInstanceTimesOut)
{
    application();
    SingleInstance first(identifier);
    // Holds the identifier but is not listening yet.
    SingleInstance second(identifier);
    ASSERT_TRUE(second.isRunning());
    EXPECT_FALSE(second.sendMessage(QStringLiteral("x"), 300));
}

TEST(SingleApplication, AMessageBringsTheActivationWindowBack)
{
    SingleApplication& app = application();
    ASSERT_FALSE(app.isRunning());
    ASSERT_TRUE(app.initialize());
    QWidget window;
    window.show();
    window.setWindowState(Qt::WindowMinimized);
    app.setActivationWindow(&window);
    EXPECT_EQ(app.activationWindow(), &window);
    QSignalSpy received(&app, &SingleApplication::messageReceived);
    ASSERT_TRUE(
        sendFromElsewhere(QStringLiteral("platform tests"), QStringLiteral("front"), received));
    EXPECT_FALSE(window.windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(window.isVisible());
}

// The instance files of another user (made here by root, who can hand them over) are
// never used: the lock of someone else means no instance of ours runs, and a connection
// from someone else is dropped unread.
class OtherUser : public testing::Test {
protected:
    void SetUp() override
    {
        if (::getuid() != 0)
            GTEST_SKIP() << "needs root to act as another user";
        application();
        setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        // One that the other user may run, not a copy in root's own folders.
        python = QStandardPaths::findExecutable(
            QStringLiteral("python3"), { QStringLiteral("/usr/bin"), QStringLiteral("/bin") });
        ORV_REQUIRE_ORACLE(!setpriv.isEmpty(), "setpriv");
        ORV_REQUIRE_ORACLE(!python.isEmpty(), "python3");
        // A shared folder, as the temporary folder is when there is no runtime folder.
        saved = qgetenv("XDG_RUNTIME_DIR");
        qunsetenv("XDG_RUNTIME_DIR");
        savedTmp = qgetenv("TMPDIR");
        ::chmod(QFile::encodeName(shared.path()).constData(), 01777);
        qputenv("TMPDIR", QFile::encodeName(shared.path()));
    }
    void TearDown() override
    {
        if (!saved.isNull())
            qputenv("XDG_RUNTIME_DIR", saved);
        if (savedTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTmp);
    }

    QTemporaryDir shared;
    QString setpriv;
    QString python;
    QByteArray saved;
    QByteArray savedTmp;
};

TEST_F(OtherUser, SomeoneElsesLockIsNoInstanceOfOurs)
{
    QString lock;
    {
        SingleInstance probe(identifier);
        lock = probe.lockPath();
    }
    ASSERT_TRUE(lock.startsWith(shared.path())) << lock.toStdString();
    QFile::remove(lock);
    QFile planted(lock);
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.close();
    ASSERT_EQ(::chown(QFile::encodeName(lock).constData(), 65534, 65534), 0);
    SingleInstance mine(identifier);
    EXPECT_FALSE(mine.isRunning());
    EXPECT_FALSE(mine.sendMessage(QStringLiteral("secret"), 200));
    EXPECT_FALSE(mine.listen());
}

TEST_F(OtherUser, AConnectionFromSomeoneElseIsDroppedUnread)
{
    SingleInstance first(identifier);
    ASSERT_TRUE(first.listen());
    // Opened to everyone, so only the credentials check stands in the way.
    ::chmod(QFile::encodeName(first.socketPath()).constData(), 0777);
    QSignalSpy received(&first, &SingleInstance::messageReceived);
    QProcess intruder;
    intruder.start(setpriv,
        { QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
            QStringLiteral("--clear-groups"), python, QStringLiteral("-c"),
            QStringLiteral("import socket,struct,sys\n"
                           "s=socket.socket(socket.AF_UNIX)\n"
                           "s.connect(sys.argv[1])\n"
                           "m=b'intruder'\n"
                           "try:\n"
                           "  s.sendall(struct.pack('>I',len(m))+m)\n"
                           "  a=s.recv(1)\n"
                           "except OSError:\n"
                           "  a=b''\n"
                           "print('answered' if a else 'dropped')\n"),
            first.socketPath() });
    ASSERT_TRUE(intruder.waitForStarted());
    while (intruder.state() != QProcess::NotRunning)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(intruder.readAllStandardOutput().trimmed(), QByteArray("dropped"))
        << intruder.readAllStandardError().toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(received.count(), 0);
}

} // namespace
