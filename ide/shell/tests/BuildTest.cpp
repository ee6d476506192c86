// Builds from the main window, with stand-in tools run through the real build system.

#include "ShellTestSupport.h"

#include "buildsystem/MSP430BuildSystem.h"
#include "core/EnvironmentSettings.h"
#include "core/GlobalMacros.h"
#include "core/ProjectSystem.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/services/BuildServices.h"
#include "ide/shell/VindleWindow.h"
#include "ide/toolwindows/BuildLog.h"
#include "ide/toolwindows/OutputWindow.h"
#include "ide/toolwindows/VindleWindowBuilder.h"
#include "ide/widgets/ProgressLabel.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindleStatusBar.h"
#include "ide/widgets/VindleToolBar.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <gtest/gtest.h>

namespace {

// Gives "<missing>" when the file can't be opened, so a failed comparison shows that no file was
// there and not just an empty one. Only the ends are trimmed: the newline that echo adds to a path
// in obj.path goes, while the line breaks inside recorded.env stay for the caller to split at.
QString readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()).trimmed()
                                       : QStringLiteral("<missing>");
}

void writeFile(const QString& path, const QByteArray& text)
{
    // Replaces what the file held before, which lets a test put its own Stub.hzp over the
    // fixture's copy. The function has to return void because ASSERT_TRUE leaves it with a plain
    // return; a failure ends only this helper, and the calling test goes on.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Whether a process of the test is still there and not a zombie waiting to be reaped.
bool running(qint64 pid)
{
    // Signal 0 delivers nothing and only asks whether the process exists. Numbers of 0 and below
    // are turned away first, since kill() takes them for groups of processes.
    if (pid <= 0 || ::kill(pid_t(pid), 0) != 0)
        return false;
    // The command name stands in parentheses and may itself hold spaces or a ")", so the state is
    // looked for after the last one: "12 (sh) Z 1" leaves "Z 1", a zombie.
    const QString stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    return !stat.section(u')', -1).trimmed().startsWith(u'Z');
}

// Passes the counts that the log reports on to the window's build pane. There is no test for null,
// so the window has to be set before the log is given this object, as the fixture's constructor
// does.
struct CountsToWindow : BuildStatusServices {
    void setBuildErrorCounts(int e, int w, int n) override { window->setBuildErrorCounts(e, w, n); }
    VindleWindow* window = nullptr;
};

// The main window with an Output window whose build log it builds into, and the
// solution of the stand-in tools in a folder of its own.
class WindowBuild : public ::testing::Test {
protected:
    WindowBuild()
    {
        // Tests that need other tools, or none at all, set this again before they open the
        // solution.
        fixture.settings().toolChainRootDirectory->setValue(shellFixture("stubtools"));
        globalMacroTable.setMacro(QStringLiteral("VindleDir"), QStringLiteral(ORV_BUILD_DIR));
        output = std::make_unique<OutputWindow>();
        log = new BuildLog;
        log->setDiagnosticParser(new ZelkDiagnosticParser);
        output->addPane(QStringLiteral("&Build Log"), log);
        registerGuiObject(output.get(), QStringLiteral("OutputWindow"));
        registerGuiObject(log, QStringLiteral("BuildLog"));
        window = fixture.makeWindow();
        counts.window = window.get();
        log->setStatusServices(&counts);
        // The copy can't meet an older file, as the folder is new for each test. Tests with a
        // solution of their own write over it before they call open().
        QFile::copy(shellFixture("stub/Stub.hzp"), dir.filePath("Stub.hzp"));
    }

    // The solution with the source's stand-in lines, open with Debug chosen.
    void open(const QByteArray& stubLines)
    {
        // A test may call this repeatedly with other lines, as f.s is rewritten each time. The
        // tool folder and a Stub.hzp of the test's own have to be in place before the call.
        writeFile(dir.filePath("f.s"), stubLines);
        window->openSolution(dir.filePath("Stub.hzp"));
        window->setBuildConfiguration(QStringLiteral("Debug"));
    }

    // The log's lines, top-level and nested, in order.
    QStringList logLines() const
    {
        QStringList lines;
        for (BuildLogItem* item : log->items())
            lines.append(item->messageText());
        return lines;
    }

    // Members are destroyed from the last to the first, so the window goes while the counts, the
    // Output window and the build system are still there, and the settings and other support in
    // the fixture go last. Keep that order when adding members.
    ShellFixture fixture;
    MSP430BuildSystem buildSystem { QStringList() };
    QTemporaryDir dir;
    std::unique_ptr<OutputWindow> output;
    BuildLog* log = nullptr;
    CountsToWindow counts;
    std::unique_ptr<VindleWindow> window;
};

TEST_F(WindowBuild, StandInToolsGiveTheResultLineAndThePane)
{
    struct Case {
        const char* source;
        const char* result;
        const char* pane;
        bool built;
    };
    const Case cases[] = {
        { ";stub echo partial > \"$out\"; echo \"$out\" > obj.path; echo 'f.s43:3: error: x'; exit "
          "1\n",
            "Build failed", " 1 ", false },
        // A tool that fails without a word counts one error all the same.
        { ";stub echo \"$out\" > obj.path; exit 1\n", "Build failed", " 1 ", false },
        { ";stub echo \"$out\" > obj.path\n", "Build complete", " Built OK ", true },
    };
    // Window and log are shared by the cases, so the checks read the last line and the last
    // message, which belong to the newest build.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        open(c.source);
        // Created after open(), so messages from opening the solution can't be taken for the
        // build's.
        QSignalSpy messages(window.get(), &VindleWindow::message);
        EXPECT_EQ(window->build(0), c.built);
        ASSERT_FALSE(log->items().empty());
        EXPECT_EQ(logLines().last(), QString::fromLatin1(c.result));
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_EQ(messages.last().value(0).toString(), QString::fromLatin1(c.result));
        EXPECT_EQ(window->buildStatusPaneLabel()->text(0), QString::fromLatin1(c.pane));
        // The tool itself notes where its output goes, so the test needs no knowledge of the
        // output folders. A relative path is taken from the solution's folder, and an absolute one
        // passes through unchanged.
        const QString object
            = QDir(dir.path()).absoluteFilePath(readFile(dir.filePath("obj.path")));
        // The first case has written a partial object before it fails, and that file must be gone,
        // or a later build could take it for a finished one.
        EXPECT_EQ(QFileInfo::exists(object), c.built) << object.toStdString();
        EXPECT_EQ(window->ideState(), VindleWindow::Idle);
        if (c.built) {
            // Built once, the same build has nothing to do.
            EXPECT_TRUE(window->build(0));
            EXPECT_EQ(logLines().last(), QStringLiteral("Build up to date"));
            EXPECT_EQ(window->buildStatusPaneLabel()->text(0), QStringLiteral(" Built OK "));
        }
        window->closeSolution();
    }
}

// The three lines go to standard error, and the last has no newline, so it arrives only if the
// rest of the stream is flushed when the tool ends. The doubled backslashes leave \n for the
// shell's printf to turn into line breaks.
TEST_F(WindowBuild, StandardErrorArrivesInOrderWithAnUnfinishedLastLine)
{
    open(";stub printf 'e1\\ne2\\nlast without end' >&2\n");
    EXPECT_TRUE(window->build(7));
    const QStringList lines = logLines();
    const qsizetype first = lines.indexOf(QStringLiteral("e1"));
    // indexOf() gives -1 when the line is missing, so the test stops here before that is used as a
    // position.
    ASSERT_GE(first, 0) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines.mid(first, 3), QStringList({ "e1", "e2", "last without end" }));
}

TEST_F(WindowBuild, AMissingProgramCannotStart)
{
    // The folder is never created, so the first tool of the build can't be started. The log must
    // name the full path that was tried, and the build must still end with its usual result line.
    fixture.settings().toolChainRootDirectory->setValue(dir.filePath("none"));
    open(";stub true\n");
    EXPECT_FALSE(window->build(0));
    EXPECT_TRUE(
        logLines().contains(QStringLiteral("Can't start process ") + dir.filePath("none/bin/has")))
        << logLines().join(u'|').toStdString();
    EXPECT_EQ(logLines().last(), QStringLiteral("Build failed"));
}

// Uses the builder directly, without window or solution, with a program that records its folder,
// arguments and environment into files in its working directory.
TEST_F(WindowBuild, TheToolSeesItsFolderAndTheEnvironmentItIsGiven)
{
    // Set in the test's own process, the mark shows in the tool's environment only if that was
    // inherited.
    qputenv("ORV_BUILD_TEST_MARK", "inherited");
    const QString record = shellFixture("stubtools/record");
    struct Case {
        QStringList environment;
        QStringList present;
        QStringList absent;
    };
    // A list that is given replaces the inherited environment, so the mark is absent beside
    // NAME=value. An empty list doesn't mean an empty environment: the tool then inherits the
    // test's, mark included.
    const Case cases[] = {
        { { "NAME=value", "SPACED=two words" }, { "NAME=value", "SPACED=two words" },
            { "ORV_BUILD_TEST_MARK=inherited" } },
        { {}, { "ORV_BUILD_TEST_MARK=inherited" }, { "NAME=value" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment.join(u',').toStdString());
        QTemporaryDir folder;
        VindleWindowBuilder builder(buildSystem, log);
        builder.setWorkingDirectory(folder.path());
        builder.setEnvironment(c.environment);
        // The blank and the dollar sign show that no shell comes between: "a b" has to arrive as
        // one argument and "$HOME" unexpanded, giving two recorded lines.
        builder.setCommand({ record, "a b", "$HOME" });
        builder.run();
        EXPECT_FALSE(buildSystem.buildFailed);
        // The temporary folder may be reached through a symbolic link, while the record is
        // expected to hold the resolved path.
        EXPECT_EQ(readFile(folder.filePath("recorded.dir")), QDir(folder.path()).canonicalPath());
        EXPECT_EQ(readFile(folder.filePath("recorded.args")), QStringLiteral("a b\n$HOME"));
        // Split into whole entries, so contains() matches a complete "NAME=value" and not a part
        // of a longer one.
        const QStringList environment = readFile(folder.filePath("recorded.env")).split(u'\n');
        for (const QString& entry : c.present)
            EXPECT_TRUE(environment.contains(entry)) << entry.toStdString();
        for (const QString& entry : c.absent)
            EXPECT_FALSE(environment.contains(entry)) << entry.toStdString();
    }
    // The environment belongs to the whole test process, and later tests would pass the mark on to
    // their tools.
    qunsetenv("ORV_BUILD_TEST_MARK");
}

TEST_F(WindowBuild, AFailedToolLosesItsOutputAndAuxiliaryFiles)
{
    QTemporaryDir folder;
    const QString out = folder.filePath("o/out.hzo");
    const QString aux = folder.filePath("a/out.lst");
    VindleWindowBuilder builder(buildSystem, log);
    builder.setOutputFiles({ out });
    builder.setSideOutputFiles({ aux });
    // With sh -c, the first word after the script becomes $0, so "sh" fills that place and the two
    // paths arrive as $1 and $2. Both files are written before exit code 2 reports the failure,
    // and the builder has to remove the declared output and the side output alike.
    builder.setCommand(
        { "/bin/sh", "-c", "echo x > \"$1\"; echo y > \"$2\"; exit 2", "sh", out, aux });
    builder.run();
    EXPECT_TRUE(buildSystem.buildFailed);
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_FALSE(QFileInfo::exists(aux));
}

// The tool starts a background process of its own, so that cancelling has to end both. While the
// build runs, the test also tries to close the window, which must be refused with a message.
TEST_F(WindowBuild, CancelStopsTheToolAndWhatItStartedAndExitWaits)
{
    // $! is the number of the background sleep and $$ that of the shell. tool.pid is written last,
    // so once it holds a number sleeper.pid is complete too. The final wait keeps the tool alive
    // until it is cancelled.
    open(";stub echo partial > \"$out\"; echo \"$out\" > obj.path; sleep 60 & echo $! > "
         "sleeper.pid; echo $$ > tool.pid; wait\n");
    qint64 tool = 0;
    qint64 sleeper = 0;
    QTimer poll;
    poll.setInterval(20);
    // build() returns only when the build is over, so whatever has to happen during it runs from
    // this timer, in the events handled while the tool works.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Once tool is set, later ticks do nothing, so the close and the cancel happen once.
        if (!QFileInfo::exists(dir.filePath("tool.pid")) || tool)
            return;
        // The file may exist before the shell has written the number into it.
        const qint64 pid = readFile(dir.filePath("tool.pid")).trimmed().toLongLong();
        if (pid <= 0)
            return;
        // Set before close() and cancelBuild(), so a tick that arrives while either of them
        // handles events returns at once.
        tool = pid;
        sleeper = readFile(dir.filePath("sleeper.pid")).toLongLong();
        EXPECT_EQ(window->ideState(), VindleWindow::Building);
        EXPECT_FALSE(window->close());
        window->cancelBuild();
    });
    poll.start();
    EXPECT_FALSE(window->build(0));
    poll.stop();
    // If the timer never saw the tool, the checks below would be about process 0, so the test ends
    // here.
    ASSERT_GT(tool, 0);
    EXPECT_EQ(fixture.questions,
        QStringList({ "Exit: You cannot exit/close while build is still in progress" }));
    EXPECT_EQ(VindleWindowBuilder::currentProcess(), nullptr);
    EXPECT_FALSE(running(tool));
    // running() is also false for a zombie, so this asks separately that the process number is
    // gone, which needs the tool to have been waited for.
    EXPECT_EQ(::kill(pid_t(tool), 0), -1) << "the tool was not reaped";
    // The sleeper is a child of the tool and not of the test, so its end can't be waited for
    // directly. It gets up to 100 rounds of 20 ms, about 2 seconds, to disappear.
    for (int i = 0; i < 100 && running(sleeper); ++i)
        QThread::msleep(20);
    EXPECT_FALSE(running(sleeper));
    EXPECT_EQ(logLines().last(), QStringLiteral("Build terminated"));
    EXPECT_FALSE(
        QFileInfo::exists(QDir(dir.path()).absoluteFilePath(readFile(dir.filePath("obj.path")))));
    // A cancelled build shows neither an error count nor " Built OK ".
    EXPECT_EQ(window->buildStatusPaneLabel()->text(0), QString());
}

TEST_F(WindowBuild, NoBuildWhileDebugging)
{
    open(";stub true\n");
    // The state alone makes the build refuse; no debugger runs here. The refusal is a question box
    // and leaves the log empty, so it comes before anything is logged.
    window->showIdeState(VindleWindow::Stopped);
    EXPECT_FALSE(window->build(0));
    EXPECT_EQ(fixture.questions, QStringList({ "Build: Cannot build while debugging" }));
    EXPECT_TRUE(log->items().empty());
}

TEST_F(WindowBuild, CleansRemoveTheOutputsWithoutAResultLine)
{
    open(";stub true\n");
    ASSERT_TRUE(window->build(0));
    // The path is asked for while the solution is open, and its existence is checked before the
    // clean, so that its absence afterwards means something.
    const QString executable = buildSystem.outputFilePath(
        ProjectSystem::findProject(theProjectSystem->root(), QStringLiteral("Stub")),
        QStringLiteral("Debug"), true);
    ASSERT_TRUE(QFileInfo::exists(executable));
    EXPECT_TRUE(window->build(2));
    EXPECT_FALSE(QFileInfo::exists(executable));
    // The filter keeps the blank after "Build", so it finds any result line but not "Batch clean
    // solution". The earlier "Build complete" must be gone as well, so the clean can't simply add
    // to the old log.
    EXPECT_FALSE(logLines().filter(QStringLiteral("Build ")).size() > 0)
        << logLines().join(u'|').toStdString();
    EXPECT_TRUE(window->build(5));
    ASSERT_FALSE(log->items().empty());
    EXPECT_EQ(log->items().front()->messageText(), QStringLiteral("Batch clean solution"));
    EXPECT_FALSE(logLines().contains(QStringLiteral("Build up to date")));
}

// The solution of one source file under the name, whose link ends with the command.
QByteArray exportSolution(const QString& file, const QString& postBuild)
{
    // Both texts go into attributes in double quotes, so quotes, ampersands and angle brackets are
    // escaped first. The two-argument arg() fills %1 and %2 in one pass, so a percent sign in the
    // file name isn't taken for a place to fill.
    return QStringLiteral("<!DOCTYPE Orvane_Project_File>\n<solution Name=\"Stub\" version=\"1\">\n"
                          "  <configuration Name=\"Debug\"/>\n  <project Name=\"Stub\">\n"
                          "    <configuration Name=\"Common\" batch_build_configurations=\"Debug\" "
                          "linker_post_build_command=\"%2\" project_directory=\"\" "
                          "project_type=\"Executable\"/>\n"
                          "    <file Name=\"%1\" file_name=\"%1\"/>\n  </project>\n</solution>\n")
        .arg(file.toHtmlEscaped(), postBuild.toHtmlEscaped())
        .toUtf8();
}

TEST_F(WindowBuild, AnExportedBuildRunsWithShAsTheBuildWould)
{
    fixture.settings().toolChainRootDirectory->setValue(shellFixture("echotools"));
    // The name holds what a shell would act on if it weren't quoted: a leading dash, an
    // apostrophe, blanks, a command substitution and a semicolon. Run by mistake, the substitution
    // would leave a file named "pwned".
    const QString weird = QStringLiteral("-it's $(touch pwned); x.s");
    // Written before open(), which reads it. The f.s that open() writes isn't part of this
    // solution; the oddly named source is its only file.
    writeFile(dir.filePath("Stub.hzp"), exportSolution(weird, QStringLiteral("cp a.xml b.xml")));
    open(";stub true\n");
    writeFile(dir.filePath(weird), "nop\n");
    writeFile(dir.filePath("a.xml"), "<a/>\n");
    EXPECT_TRUE(window->build(6));
    ASSERT_EQ(window->collectCodeEditors().size(), 1);
    VindleCodeEdit* editor = window->collectCodeEditors().first();
    const QString script = editor->text();
    ASSERT_FALSE(script.isEmpty());

    // The script is run from an unrelated folder, so it has to change to the solution's folder by
    // itself. The first printed line shows whether it did.
    QTemporaryDir elsewhere;
    QProcess sh;
    sh.setWorkingDirectory(elsewhere.path());
    sh.start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), script });
    ASSERT_TRUE(sh.waitForFinished(10000));
    const QStringList printed = QString::fromLocal8Bit(sh.readAllStandardOutput()).split(u'\n');
    EXPECT_EQ(sh.exitCode(), 0) << sh.readAllStandardError().toStdString();
    EXPECT_EQ(printed.value(0), QDir(dir.path()).canonicalPath()) << script.toStdString();
    // The name must come back as one whole line, which shows that it reached a tool as a single
    // argument.
    EXPECT_TRUE(printed.contains(weird)) << printed.join(u'|').toStdString();
    // Both folders are searched, since the substitution could run before or after the script
    // changes its folder.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("pwned")));
    EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath("pwned")));
    // The build's own copy is exported as the shell's.
    EXPECT_EQ(readFile(dir.filePath("b.xml")), QStringLiteral("<a/>"));
}

TEST_F(WindowBuild, ABuiltInCommandWithoutAShellFormIsMarkedAndTheExportGoesOn)
{
    // This post-build command is one that the export can't express for a shell. The export still
    // returns true and opens its editor, with a marker line in the command's place.
    writeFile(dir.filePath("Stub.hzp"), exportSolution("f.s", "xmlcp a.xml b.xml"));
    open(";stub true\n");
    EXPECT_TRUE(window->build(13));
    ASSERT_EQ(window->collectCodeEditors().size(), 1);
    const QStringList lines = window->collectCodeEditors().first()->text().split(u'\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines.at(1).contains(QStringLiteral("/bin/has")));
    EXPECT_TRUE(lines.at(2).contains(QStringLiteral("/bin/ostrel")));
    EXPECT_EQ(lines.at(3), QStringLiteral("ERROR occured xmlcp not exportable"));
}

TEST_F(WindowBuild, TheBuildPaneShowsTheCounts)
{
    struct Case {
        int state;
        int errors, warnings, notes;
        QStringList texts;
    };
    // An error count of zero shows only beside warnings: 0 errors and 4 warnings give " 0 " and "
    // 4 ", while notes alone leave the first two parts empty.
    const Case cases[] = {
        { VindleWindow::Building, 0, 0, 0, { " Building ", "", "" } },
        { VindleWindow::Idle, 0, 0, 3, { "", "", " 3 " } },
        { VindleWindow::Idle, 2, 0, 0, { " 2 ", "", "" } },
        { VindleWindow::Idle, 0, 4, 0, { " 0 ", " 4 ", "" } },
    };
    auto* pane = window->buildStatusPaneLabel();
    ASSERT_NE(pane, nullptr);
    for (const Case& c : cases) {
        // Packs the counts into one number to name the case: 2 errors give 200, 4 warnings 40 and
        // 3 notes 3.
        SCOPED_TRACE(c.errors * 100 + c.warnings * 10 + c.notes);
        window->showIdeState(c.state);
        window->setBuildErrorCounts(c.errors, c.warnings, c.notes);
        // For 3 notes alone the first part has neither text nor icon; with no counts at all it has
        // an icon, even where its text is " Building ".
        EXPECT_EQ(QStringList({ pane->text(0), pane->text(1), pane->text(2) }), c.texts);
        // Every part with a text has its icon; the status icon marks "no counts".
        EXPECT_EQ(!pane->icon(0).isNull(), c.errors || c.warnings || !c.notes);
        EXPECT_EQ(!pane->icon(2).isNull(), c.notes != 0);
    }
}

TEST(BuildTexts, DurationsAndRates)
{
    // Pairs on both sides of each limit: 999 is still in milliseconds and 1000 turns to seconds.
    // 1949 rounds down to 1.9 and 1950 up to 2.0; since 1.95 has no exact double, formatting the
    // plain quotient could give 1.9 instead.
    const std::pair<unsigned, const char*> durations[] = {
        { 0, "0 ms" },
        { 999, "999 ms" },
        { 1000, "1.0 s" },
        { 1949, "1.9 s" },
        { 1950, "2.0 s" },
        { 61234, "61.2 s" },
    };
    for (const auto& [ms, text] : durations)
        EXPECT_EQ(VindleWindow::formatDuration(ms), QString::fromLatin1(text)) << ms;
    EXPECT_EQ(VindleWindow::formatRate(2048, 1000, "bytes"), QStringLiteral("2,048 bytes/sec"));
    // A duration of zero gives a rate of zero, not a division by zero.
    EXPECT_EQ(VindleWindow::formatRate(2048, 0, "bytes"), QStringLiteral("0 bytes/sec"));
    // 5,000,000 bytes in 2000 ms make 2,500,000 a second. Multiplying by 1000 first gives
    // 5,000,000,000, which doesn't fit in 32 bits, so the sum needs a wider type.
    EXPECT_EQ(
        VindleWindow::formatRate(5000000, 2000, "bytes"), QStringLiteral("2,500,000 bytes/sec"));
}

TEST_F(WindowBuild, ProgressShowsTheTimeLeftAndItsEndClosesTheTargetLogsGroup)
{
    BuildLog targetLog;
    registerGuiObject(&targetLog, QStringLiteral("TargetLog"));
    window->openLastProject(); // no last solution: the display comes on
    // The first call brings the text and the unit. The later ones pass null for both and must keep
    // showing "Downloading" and counting in bytes.
    window->displayProgress(0, 100, "Downloading", "bytes");
    auto* label = qobject_cast<ProgressLabel*>(window->progressLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Downloading"));
    // Lets measurable time pass, as no rate can be worked out for 0 ms. After 30 ms, 50 of 100
    // bytes would mean about 1,666 bytes a second and 30 ms remaining, so the patterns leave the
    // numbers open.
    QThread::msleep(30);
    // Still at 0, there is nothing to estimate from, so the label keeps its plain text although
    // time has passed.
    window->displayProgress(0, 100, nullptr, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Downloading"));
    window->displayProgress(50, 100, nullptr, nullptr);
    EXPECT_TRUE(QRegularExpression(
        QStringLiteral("^Downloading \u2014 \\d+ ms remaining at [0-9,]+ bytes/sec$"))
                    .match(label->text())
                    .hasMatch())
        << label->text().toStdString();
    // Reaching the total ends the display. The window then gives no label, and the pointer taken
    // above isn't used again.
    window->displayProgress(100, 100, nullptr, nullptr);
    EXPECT_EQ(window->progressLabel(), nullptr);
    // The group that the first call opened ends with the time and the rate.
    ASSERT_FALSE(targetLog.items().empty());
    const QString end = targetLog.items().front()->messageText();
    EXPECT_TRUE(QRegularExpression(
        QStringLiteral("^Downloading completed in \\d+ ms \u2014 [0-9,]+ bytes/sec"))
                    .match(end)
                    .hasMatch())
        << end.toStdString();
}

TEST_F(WindowBuild, ALocatedResultOpensItsLineAtTheTextAndShowsBySeverity)
{
    const QString file = dir.filePath("t.s");
    // The second line starts with four blanks, which tells the start of the line from the start of
    // its text.
    writeFile(file, "first\n    indented line\nthird\n");
    struct Case {
        int severity;
        int kind;
    };
    // Severities 0 to 5 map to the message kinds in turn, with 4 and 5 both shown as errors.
    for (const Case& c :
        { Case { 0, PlainMessage }, Case { 1, FindMessage }, Case { 2, NoteMessage },
            Case { 3, WarningMessage }, Case { 4, ErrorMessage }, Case { 5, ErrorMessage } }) {
        SCOPED_TRACE(c.severity);
        DiagnosticData d;
        d.path = Path(file);
        d.line = 2;
        d.column = 9;
        d.severity = c.severity;
        // The text differs in each round, so a message left from the round before can't pass the
        // check.
        d.message = QStringLiteral("text %1").arg(c.severity);
        window->locateOutputLogResult(d);
        auto* editor = qobject_cast<VindleCodeEdit*>(window->findEditor(Path(file)));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->caret().line, 1);
        EXPECT_EQ(editor->caret().column, 4);
        EXPECT_EQ(window->vindleStatusBar()->currentMessage(), d.message);
        EXPECT_EQ(window->vindleStatusBar()->lastKind(), c.kind);
    }
}

} // namespace
