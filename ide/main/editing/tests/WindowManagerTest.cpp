// The real program's first start under a virtual display with a window manager, as a new
// user meets it: keys typed at once, the window moved and resized, closed, started again.

#include "testsupport/BuildTreeInstallation.h"
#include "testsupport/ChildHome.h"
#include "testsupport/GroupedProcess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const char* const session = R"sh(
openbox >/dev/null 2>&1 & wm=$!
sleep 1
main_window() {
  for i in $(seq 100); do
    w=$(xdotool search --name "^Orvane for MSP430" 2>/dev/null | head -1)
    [ -n "$w" ] && break
    sleep 0.2
  done
  echo $w
}
geometry() { xdotool getwindowgeometry "$1" | tr '\n' ' ' | sed 's/  */ /g'; echo; }
"$ORVANE" Sum.hzp & ide=$!
w=$(main_window); sleep 2
# Keys typed as soon as the window is there.
xdotool type --window "$w" "yy"; xdotool key --window "$w" Down space Return Down
# The first start is maximized: a double click on the title bar makes it normal.
xdotool mousemove 700 8 click --repeat 2 --delay 100 1; sleep 1
xdotool windowsize "$w" 900 700; xdotool windowmove "$w" 100 80; sleep 1
echo "moved: $(geometry $w)"
xdotool windowactivate --sync "$w"; xdotool key alt+F4
for i in $(seq 75); do kill -0 $ide 2>/dev/null || break; sleep 0.2; done
kill -0 $ide 2>/dev/null && { echo "still running"; kill $ide; }
"$ORVANE" Sum.hzp & ide=$!
w=$(main_window); sleep 2
echo "again: $(geometry $w)"
kill $ide; wait $ide 2>/dev/null
kill $wm
)sh";

TEST(WindowManager, TypingAtFirstStartChangesNoSettingAndTheGeometryComesBack)
{
    for (const char* tool : { "xvfb-run", "openbox", "xdotool" })
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is needed";
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("run"));
    QFile::setPermissions(home.path() + QStringLiteral("/run"),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const char* name : { "Sum.hzp", "sum.s" })
        QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/examples/") + QLatin1String(name),
            home.filePath(QLatin1String(name)));
    // The display, the window manager and the program end with the test.
    testsupport::GroupedProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    testsupport::giveHome(environment, home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
    // The program of an installation of its own: what it writes beside its files (the help
    // cache) stays out of the build tree.
    QTemporaryDir installation;
    QString error;
    ASSERT_TRUE(
        testsupport::installBuildTree(QStringLiteral(ORV_BUILD_DIR), installation.path(), &error))
        << error.toStdString();
    environment.insert(
        QStringLiteral("ORVANE"), installation.path() + QStringLiteral("/bin/orvane"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(home.path());
    process.start(QStringLiteral("xvfb-run"),
        { QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1400x1000x24"),
            QStringLiteral("bash"), QStringLiteral("-c"), QString::fromLatin1(session) });
    ASSERT_TRUE(process.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(process.readAllStandardOutput());

    // The window's id differs from one run to the next; its place and size must not.
    const QRegularExpression moved(QStringLiteral("moved: Window \\d+ (.*)\n"));
    const QRegularExpression again(QStringLiteral("again: Window \\d+ (.*)\n"));
    const QString before = moved.match(output).captured(1);
    EXPECT_TRUE(before.contains(QStringLiteral("Geometry: 900x700"))) << output.toStdString();
    EXPECT_EQ(again.match(output).captured(1), before) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("still running"))) << output.toStdString();

    // The settings file the program wrote has no changed setting from the typed keys.
    QString settings;
    for (QDirIterator it(home.filePath(QStringLiteral(".config")), { QStringLiteral("*.ini") },
             QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            settings += QString::fromUtf8(file.readAll());
    }
    EXPECT_TRUE(settings.contains(QStringLiteral("Geometry=\"100,80,900,700\"")))
        << settings.toStdString();
    EXPECT_FALSE(settings.contains(QStringLiteral("Build%20Before%20Debug")))
        << settings.toStdString();
}

} // namespace
