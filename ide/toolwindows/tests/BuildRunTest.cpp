/*
 * Runs builds and single commands against a build log and checks what the log ends up showing. The
 * fixture copies an example solution into a temporary folder with one instruction misspelt, so
 * that a build fails at a known line. Each test puts a VindleWindowBuilder over the fixture's
 * build system and log, lets it run to its end, then reads the log's items and the system's flags.
 * The first test builds the solution; the others hand the builder a command of their own.
 */
#include "buildsystem/MSP430BuildSystem.h"
#include "buildsystem/MSP430ProjectSystem.h"
#include "core/EnvironmentSettings.h"
#include "core/GlobalMacros.h"
#include "ide/services/BuildServices.h"
#include "ide/toolwindows/BuildLog.h"
#include "ide/toolwindows/VindleWindowBuilder.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct CountsDouble : BuildStatusServices {
    void setBuildErrorCounts(int e, int w, int n) override { counts = { e, w, n }; }
    // Each report replaces the one before. The vector is empty until the log first reports, and
    // at() then throws instead of reading past its end.
    std::vector<int> counts;
};

// The example solution in a folder of its own, with one line of its source broken.
class ExampleBuildTest : public ::testing::Test {
protected:
    ExampleBuildTest()
    {
        settings.defineProperties(QStringLiteral(ORV_BUILD_DIR));
        settings.showUnparsedErrorOutput->setStringValue(QStringLiteral("No"));
        const QString examples = QStringLiteral(ORV_SOURCE_DIR "/examples/");
        QFile::copy(examples + "Sum.hzp", dir.filePath("Sum.hzp"));
        QFile source(examples + "sum.s");
        source.open(QIODevice::ReadOnly);
        QList<QByteArray> lines = source.readAll().split('\n');
        // indexOf counts from zero and diagnostics count from one: an instruction at index 11
        // gives badLine 12, and the next line goes back to index 11 to change it. The match is on
        // the whole line, indentation included.
        badLine = lines.indexOf("        dec.w r5") + 1;
        lines[badLine - 1] = "        dcx.w r5";
        QFile copy(dir.filePath("sum.s"));
        copy.open(QIODevice::WriteOnly);
        copy.write(lines.join('\n'));
        // Closing flushes the copy to disk, which has to happen before the build's tools read it.
        copy.close();
        globalMacroTable.setMacro(QStringLiteral("VindleDir"), QStringLiteral(ORV_BUILD_DIR));
        globalMacroTable.setMacro(QStringLiteral("Platform"), QStringLiteral("msp430"));
        log.setStatusServices(&status);
        log.setDiagnosticParser(new ZelkDiagnosticParser);
        projects.openSolution(dir.filePath("Sum.hzp"));
    }
    // The solution is closed while its folder still exists; the folder goes afterwards, with the
    // member dir.
    ~ExampleBuildTest() override { projects.closeSolution(); }

    EnvironmentSettings settings;
    QTemporaryDir dir;
    int badLine = 0;
    MSP430ProjectSystem projects;
    MSP430BuildSystem system { QStringList() };
    // Declared before the log, which is given a pointer to it: members are destroyed in reverse
    // order, so the log goes first.
    CountsDouble status;
    BuildLog log;
};

} // namespace

TEST_F(ExampleBuildTest, BadLineLeadsToTheSource)
{
    ASSERT_GT(badLine, 1);
    VindleWindowBuilder builder(system, &log);
    system.build(projects.root(), QStringLiteral("Debug"), &builder, 10, false, false);
    EXPECT_TRUE(system.buildFailed);

    BuildLogItem* errorGroup = nullptr;
    for (BuildLogItem* item : log.items()) {
        // Needs children, exactly one error and a parent, which rules out top-level groups. The
        // loop does not stop at a match, so the last such group is taken.
        if (item->childCount() > 0 && item->errors == 1 && item->parent())
            errorGroup = item;
    }
    ASSERT_TRUE(errorGroup) << "no group with the error";
    EXPECT_TRUE(errorGroup->text(0).endsWith(QStringLiteral(" \u2014 1 error")))
        << errorGroup->text(0).toStdString();
    EXPECT_EQ(status.counts.at(0), 1);

    const QString path = QDir(dir.path()).filePath("sum.s");
    QSignalSpy located(&log, &BuildLog::locateResult);
    QSignalSpy notes(&log, &BuildLog::note);
    log.locateNext();
    ASSERT_EQ(located.count(), 1);
    auto d = located.at(0).at(0).value<DiagnosticData>();
    EXPECT_EQ(d.path.toString(), path);
    EXPECT_EQ(d.line, badLine);
    // Locating also makes the error's row the current one in the tree, so this is the item just
    // located.
    auto* item = static_cast<BuildLogItem*>(log.messageTree()->currentItem());
    std::unique_ptr<QMenu> menu(log.createContextMenu(item));
    bool found = false;
    for (QAction* a : menu->actions())
        found = found || a->text() == QStringLiteral("&Locate \"sum.s\", line %1").arg(badLine);
    EXPECT_TRUE(found);
    // The only error is already current, so the next step wraps round to nothing and sends a note.
    // value(0) gives an empty string if no note came, so the check fails without a crash.
    log.locateNext();
    EXPECT_EQ(notes.value(0).value(0).toString(), QStringLiteral("No more errors"));

    log.fileLinesChanged(Path(path), 1, 2);
    log.locateNext();
    ASSERT_EQ(located.count(), 2);
    EXPECT_EQ(located.at(1).at(0).value<DiagnosticData>().line, badLine + 2);

    // This removes the very line the error has moved to, and the error drops out of the stepping.
    // With no current item the search has no position to start after, so the row is not missed
    // just for being current.
    log.fileLinesChanged(Path(path), badLine + 2, -1);
    log.messageTree()->setCurrentItem(nullptr);
    log.locateNext();
    EXPECT_EQ(located.count(), 2);
    EXPECT_EQ(notes.last().at(0).toString(), QStringLiteral("No more errors"));
}

TEST_F(ExampleBuildTest, ProgramThatCannotStartIsReported)
{
    VindleWindowBuilder builder(system, &log);
    builder.setCommand({ dir.filePath("no-such-tool") });
    // run returns even though no process started; the failure shows in buildFailed and as the last
    // item of the log.
    builder.run();
    EXPECT_TRUE(system.buildFailed);
    ASSERT_FALSE(log.items().empty());
    EXPECT_EQ(log.items().back()->text(0),
        QStringLiteral("Can't start process ") + dir.filePath("no-such-tool"));
}

TEST_F(ExampleBuildTest, CommandLinesAreEchoedWhenAsked)
{
    settings.showCommandLines->setStringValue(QStringLiteral("Yes"));
    VindleWindowBuilder builder(system, &log);
    builder.setWorkingDirectory(dir.path());
    // The shell prints one line in the form of a diagnostic and one plain line. With the echoed
    // command in front that makes three items, and a warning alone does not fail the build.
    builder.setCommand({ "/bin/sh", "-c", "echo 'a.s(4): warning: w'; echo plain" });
    builder.run();
    EXPECT_FALSE(system.buildFailed);
    ASSERT_EQ(log.items().size(), 3u);
    EXPECT_EQ(log.items()[0]->text(0),
        Builder::commandLineText({ "/bin/sh", "-c", "echo 'a.s(4): warning: w'; echo plain" }));
    // The tool printed a bare a.s; the path is completed with the builder's working directory.
    EXPECT_EQ(log.items()[1]->diagnostic.path.toString(), dir.filePath("a.s"));
    EXPECT_EQ(log.items()[2]->text(0), QStringLiteral("plain"));
}

TEST_F(ExampleBuildTest, AToolThatKeepsWritingLeavesTheWindowLiveToCancelIt)
{
    VindleWindowBuilder builder(system, &log);
    // The tool ends by itself after a while, so a window that gets no events while lines
    // keep coming shows as a late cancel instead of a hang.
    builder.setCommand({ "/bin/sh", "-c", "exec timeout 20 yes 'assembling section CODE'" });
    QElapsedTimer clock;
    clock.start();
    qint64 cancelledAt = -1;
    // The timer can only fire if run handles events while it waits. The lambda may refer to locals
    // because run has not returned by then.
    QTimer::singleShot(200, [&] {
        cancelledAt = clock.elapsed();
        builder.cancel(system);
    });
    builder.run();
    EXPECT_GE(cancelledAt, 0);
    EXPECT_LT(cancelledAt, 5000);
    // The tool would go on for 20 seconds by itself, so a return within 10 comes from the cancel.
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_TRUE(system.cancelRequested);
    ASSERT_FALSE(log.items().empty());
    // The last item is still a line of the tool's output: cancelling adds none after it.
    EXPECT_EQ(log.items().back()->text(0), QStringLiteral("assembling section CODE"));
}
