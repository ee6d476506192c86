// The real orvane program under a virtual X display, with a home of its own.

#include "ide/main/VindleApplication.h"
#include "testsupport/BuildTreeInstallation.h"
#include "testsupport/ChildHome.h"
#include "testsupport/DeadWire.h"
#include "testsupport/GroupedProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the script under xvfb-run with the program of an installation of the build tree, the
// example and a private home in its environment; its standard output comes back.
class RealProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty())
            GTEST_SKIP() << "xvfb-run and xwininfo are needed";
        if (!QFile::exists(QStringLiteral(ORV_BIN_DIR "/vindle.xml")))
            GTEST_SKIP() << "no installed UI definition in " ORV_BIN_DIR;
        QDir(home.path()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(home.path() + QStringLiteral("/run"),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/examples/Sum.hzp"),
            home.path() + QStringLiteral("/Sum.hzp"));
        QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/examples/sum.s"),
            home.path() + QStringLiteral("/sum.s"));
        QString error;
        ASSERT_TRUE(testsupport::installBuildTree(
            QStringLiteral(ORV_BUILD_DIR), installation.path(), &error))
            << error.toStdString();
    }

    QString run(const QString& script)
    {
        // The display and the programs the script starts end with it.
        testsupport::GroupedProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        testsupport::giveHome(environment, home.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + QStringLiteral("/run"));
        environment.insert(
            QStringLiteral("ORVANE"), installation.path() + QStringLiteral("/bin/orvane"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(home.path());
        process.start(QStringLiteral("xvfb-run"),
            { QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"),
                QStringLiteral("bash"), QStringLiteral("-c"), script });
        process.waitForFinished(60000);
        // The program passes Qt's warnings on to its standard error, each after its name.
        const QStringList errors = QString::fromLocal8Bit(process.readAllStandardError())
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& line : errors) {
            const QString message = line.startsWith(QLatin1String("orvane: ")) ? line.mid(8) : line;
            EXPECT_FALSE(testsupport::isDeadWireMessage(message)) << line.toStdString();
        }
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    }

    QTemporaryDir home;
    // What the program writes beside its files (the help cache) stays out of the build tree.
    QTemporaryDir installation;
};

// Waits until N windows carry the product's name (followed by the focused window's caption
// once one has the focus), then says how many there are.
const char* const waitForWindows = R"sh(
wait_windows() {
  for i in $(seq 75); do
    n=$(xwininfo -root -tree | grep -cE '"Orvane for MSP430( - [^"]*)?"')
    [ "$n" -ge "$1" ] && break
    sleep 0.2
  done
  echo "windows=$n"
}
)sh";

TEST_F(RealProgram, OpensTheSolutionAndASecondStartHandsOverAndEnds)
{
    const QString output = run(QString::fromLatin1(waitForWindows) + QStringLiteral(R"sh(
"$ORVANE" Sum.hzp & first=$!
wait_windows 1
timeout 10 "$ORVANE" Sum.hzp; echo "second=$?"
xwininfo -root -tree | grep -cE '"Orvane for MSP430( - [^"]*)?"' | sed 's/^/after=/'
sleep 1
kill $first; wait $first
)sh"));
    EXPECT_TRUE(output.contains(QStringLiteral("windows=1"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("second=0"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("after=1"))) << output.toStdString();
    // The solution opened is the one the settings now name.
    QSettings stored(
        home.path() + QStringLiteral("/.config/Tavolen Associates Limited/Orvane for MSP430.ini"),
        QSettings::IniFormat);
    EXPECT_EQ(stored.value(QStringLiteral("Environment/Open Project")).toString(),
        home.path() + QStringLiteral("/Sum.hzp"));
}

TEST_F(RealProgram, WithSeveralInstancesPermittedTheSecondStartsFully)
{
    {
        QSettings stored(home.path()
                + QStringLiteral("/.config/Tavolen Associates Limited/Orvane for MSP430.ini"),
            QSettings::IniFormat);
        stored.setValue(
            QStringLiteral("Environment/Permit Multiple Vindle Instances"), QStringLiteral("Yes"));
    }
    const QString output = run(QString::fromLatin1(waitForWindows) + QStringLiteral(R"sh(
"$ORVANE" & first=$!
wait_windows 1
"$ORVANE" & second=$!
wait_windows 2
kill $first $second; wait
)sh"));
    EXPECT_TRUE(output.contains(QStringLiteral("windows=2"))) << output.toStdString();
}

TEST(RealProgramAlone, WithoutADisplayItSaysSoInOneLineAndExitsWithOne)
{
    QTemporaryDir home;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        environment.remove(QString::fromLatin1(name));
    testsupport::giveHome(environment, home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ORV_BIN_DIR "/orvane"), QStringList {});
    ASSERT_TRUE(process.waitForFinished(15000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    const QString error = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_EQ(error.count('\n'), 1) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("no display"))) << error.toStdString();
}

} // namespace

namespace {

// The test process is the running instance: it holds the identifier in the runtime folder
// that its main set up, and a program started with that folder hands over to it.
class HandOver : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* application = static_cast<VindleApplication*>(qApp);
        ASSERT_TRUE(application->initialize());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), home.path());
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(home.path());
    }

    void TearDown() override
    {
        // A hand-over that the test did not take may still be on its way: it is taken here,
        // so that the next test hears only its own.
        auto* application = static_cast<VindleApplication*>(qApp);
        application->setMessageReceiver([](const QString&) {});
        QDeadlineTimer deadline(500);
        while (!deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        application->setMessageReceiver({});
    }

    QTemporaryDir home;
    QProcess process;
};

TEST_F(HandOver, ARelativeSolutionArrivesAbsolute)
{
    QStringList received;
    static_cast<VindleApplication*>(qApp)->setMessageReceiver(
        [&received](const QString& message) { received.append(message); });
    process.start(QStringLiteral(ORV_BIN_DIR "/orvane"), { QStringLiteral("Blink.hzp") });
    QDeadlineTimer deadline(10000);
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        process.waitForFinished(50);
    }
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(received, QStringList { home.path() + QStringLiteral("/Blink.hzp") });
}

TEST_F(HandOver, WithoutAReceiptTheSecondStartSaysSoAndFails)
{
    // The test takes no events while it waits, so the hand-over is never acknowledged.
    process.start(QStringLiteral(ORV_BIN_DIR "/orvane"), { QStringLiteral("Blink.hzp") });
    ASSERT_TRUE(process.waitForFinished(15000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains("did not take"));
}

} // namespace
