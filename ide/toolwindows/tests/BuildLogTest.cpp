/*
 * Drives a build log through output lines, messages and groups, then checks the rows, icons,
 * counts, signals and status bar reports that result. The base fixture supplies a log with a
 * parser, a recording status bar and a clock the tests move by hand. Parsed lines become
 * diagnostics that add to the counts of the open group, and closing the group turns those counts
 * into its final text and icon. The navigation fixture starts from one finished group and steps
 * through its locations, edits their files, copies the rows and opens their menus.
 */
#include "ide/toolwindows/BuildLog.h"
#include "core/EnvironmentSettings.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/services/BuildServices.h"
#include "ide/widgets/OutputLog.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Stands in for the status bar: it keeps the last counts reported, and the number of reports so
// that a test can prove there were none.
struct StatusBarDouble : BuildStatusServices {
    void setBuildErrorCounts(int errors, int warnings, int notes) override
    {
        counts = { errors, warnings, notes };
        ++calls;
    }
    std::vector<int> counts;
    int calls = 0;
};

// Compares pixel content, since QPixmap has no equality operator; a null second pixmap counts as
// different.
bool samePixmap(const QPixmap& a, const QPixmap* b)
{
    return b && a.toImage() == b->toImage();
}

// Writes separators as "-" so that one list comparison covers the entries, their order and their
// grouping.
QStringList entries(QMenu* menu)
{
    QStringList texts;
    for (QAction* a : menu->actions())
        texts.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

// The log is never handed the settings, yet follows them, so they must exist while it is used.
// Settings and status are declared before the log and therefore outlive it.
class BuildLogTest : public ::testing::Test {
protected:
    BuildLogTest()
        : settings(std::make_unique<EnvironmentSettings>())
    {
        settings->defineProperties(QStringLiteral("/opt/orvane"));
        // With "No", a diagnostic row shows just the parsed message; one test below switches to
        // "Yes" for the whole line.
        settings->showUnparsedErrorOutput->setStringValue(QStringLiteral("No"));
        log.setStatusServices(&status);
        log.setDiagnosticParser(new ZelkDiagnosticParser);
        // The lambda reads the member at each call, so assigning to clock between beginGroup and
        // endGroup sets the time a group appears to take.
        log.setClock([this] { return clock; });
    }

    // The cast is unchecked and an index out of range gives null, so callers must pass the index
    // of an existing row.
    BuildLogItem* top(int i)
    {
        return static_cast<BuildLogItem*>(log.messageTree()->topLevelItem(i));
    }

    std::unique_ptr<EnvironmentSettings> settings;
    StatusBarDouble status;
    BuildLog log;
    QDateTime clock { QDate(2026, 12, 27), QTime(12, 0) };
};

} // namespace

TEST_F(BuildLogTest, BuildGroupCountsItsDiagnosticsAndReportsTheStatusBar)
{
    BuildLogItem* group = log.beginGroup(QStringLiteral("Build"), BuildLog::CollapseAtEnd);
    EXPECT_TRUE(group->isExpanded());
    // The running icon holds until endGroup, which replaces it with one for the outcome.
    EXPECT_EQ(group->pixmap(0).toImage(), buildLogRunningIcon().toImage());
    BuildLogItem* e = log.processOutput(QStringLiteral("sum.s(3): error: unknown opcode 'mvo'"));
    BuildLogItem* w = log.processOutput(QStringLiteral("sum.s(7): warning: value truncated"));
    BuildLogItem* plain = log.processOutput(QStringLiteral("linking"));
    log.endGroup();

    // A kind with a zero count is left out of the text: there are no notes here, so none are
    // mentioned.
    EXPECT_EQ(group->text(0), QStringLiteral("Build \u2014 1 error, 1 warning"));
    EXPECT_TRUE(samePixmap(group->pixmap(0), buildLogErrorIcon()));
    EXPECT_FALSE(group->isExpanded());
    EXPECT_EQ(e->text(0), QStringLiteral("unknown opcode 'mvo'"));
    EXPECT_EQ(e->color(), QColor(128, 0, 0));
    EXPECT_TRUE(samePixmap(e->pixmap(0), buildLogErrorIcon()));
    EXPECT_EQ(w->color(), QColor(204, 102, 0));
    EXPECT_TRUE(samePixmap(w->pixmap(0), buildLogWarningIcon()));
    EXPECT_EQ(plain->diagnostic.severity, 0);
    EXPECT_EQ(plain->pixmap(0).toImage(), buildLogBlankIcon().toImage());
    // The order is errors, warnings, notes; the plain line adds to none of them.
    EXPECT_EQ(status.counts, (std::vector<int> { 1, 1, 0 }));
    // The group and its three output lines make at least four; the bound leaves room for a closing
    // line.
    EXPECT_GE(log.flatLog()->lineCount(), 4);
}

TEST_F(BuildLogTest, GroupTextAndIconFollowTheCallSequence)
{
    // Each case fills a fresh group "G" and states the text and icon it must have once closed.
    // Text and icon are decided separately: a fatal line is counted as an error but brings its own
    // icon, while an uncounted error changes neither.
    struct Case {
        const char* name;
        std::function<void(BuildLog&)> calls;
        QString text;
        QPixmap icon;
    };
    const Case cases[] = {
        { "fatal counts as an error",
            [](BuildLog& l) { l.processOutput(QStringLiteral("has: fatal: out of memory")); },
            QStringLiteral("G \u2014 1 error"), buildLogFatalIcon() },
        { "notes only", [](BuildLog& l) { l.addNote(QStringLiteral("n")); },
            QStringLiteral("G \u2014 1 note"), *buildLogNoteIcon() },
        { "plain lines and successes",
            [](BuildLog& l) {
                l.processOutput(QStringLiteral("plain"));
                l.addSuccess(QStringLiteral("ok"));
            },
            QStringLiteral("G"), *buildLogSuccessIcon() },
        { "uncounted error",
            [](BuildLog& l) { l.addError(QStringLiteral("e"), BuildLog::Uncounted); },
            QStringLiteral("G"), *buildLogSuccessIcon() },
        { "nested group counts in its parent",
            [](BuildLog& l) {
                // The outer group gets no diagnostics of its own, so its 2 errors and 1 warning
                // can come only from the inner one.
                l.beginGroup(QStringLiteral("Inner"), 0);
                l.addError(QStringLiteral("e1"));
                l.addError(QStringLiteral("e2"));
                l.addWarning(QStringLiteral("w"));
                l.endGroup();
            },
            QStringLiteral("G \u2014 2 errors, 1 warning"), *buildLogErrorIcon() },
        { "occurrences from results",
            [](BuildLog& l) {
                DiagnosticData d;
                d.path = Path(QStringLiteral("/tmp/a.c"));
                d.line = 4;
                d.message = QStringLiteral("hit");
                d.severity = DiagnosticData::Occurrence;
                l.addResult(d, BuildLog::FixedFont);
                // The same result added twice counts twice: equal locations are not merged.
                l.addResult(d, BuildLog::FixedFont);
            },
            QStringLiteral("G \u2014 2 occurrences"), *buildLogSuccessIcon() },
    };
    for (const Case& c : cases) {
        // Removes the previous case's rows so that nothing carries over into the next group.
        log.clear();
        BuildLogItem* group = log.beginGroup(QStringLiteral("G"), 0);
        c.calls(log);
        log.endGroup();
        EXPECT_EQ(group->text(0), c.text) << c.name;
        EXPECT_EQ(group->pixmap(0).toImage(), c.icon.toImage()) << c.name;
    }
}

TEST_F(BuildLogTest, TimedGroupsAppendTheElapsedTime)
{
    // The cases sit at the changes of format: milliseconds below one second, one decimal for short
    // times, whole seconds from ten, minutes from sixty. Fractions are cut, not rounded, so 59999
    // ms gives 59 seconds; 125000 ms is 2 * 60 + 5 seconds, hence 2:05.
    const std::pair<qint64, const char*> cases[] = {
        { 999, "Compiling \u2014 999 ms" },
        { 1234, "Compiling \u2014 1.2 seconds" },
        { 10000, "Compiling \u2014 10 seconds" },
        { 59999, "Compiling \u2014 59 seconds" },
        { 125000, "Compiling \u2014 2:05 minutes" },
    };
    for (const auto& [ms, text] : cases) {
        // Starting one second before midnight makes the cases from 1234 ms on end the next day,
        // where a difference of times without dates would be negative.
        clock = QDateTime(QDate(2026, 12, 27), QTime(23, 59, 59));
        BuildLogItem* group = log.beginGroup(QStringLiteral("Compiling"), BuildLog::Timed);
        clock = clock.addMSecs(ms); // crosses midnight
        log.endGroup();
        EXPECT_EQ(group->text(0), QString::fromUtf8(text)) << ms;
    }
    BuildLogItem* group = log.beginGroup(QStringLiteral("Compiling"), BuildLog::Timed);
    log.addWarning(QStringLiteral("w"));
    clock = clock.addMSecs(3400);
    log.endGroup();
    // The elapsed time comes before the counts.
    EXPECT_EQ(group->text(0), QStringLiteral("Compiling \u2014 3.4 seconds \u2014 1 warning"));
}

// Without an open group there is nothing to add the counts to: the rows get their icons, but the
// error's own counter stays 0 and the status bar hears nothing.
TEST_F(BuildLogTest, MessagesAtTopLevelAreNotCounted)
{
    BuildLogItem* m = log.addMessage(QStringLiteral("done"));
    BuildLogItem* e = log.addError(QStringLiteral("bad"));
    EXPECT_TRUE(samePixmap(m->pixmap(0), buildLogSuccessIcon()));
    EXPECT_TRUE(samePixmap(e->pixmap(0), buildLogErrorIcon()));
    EXPECT_EQ(e->errors, 0);
    EXPECT_EQ(status.calls, 0);
    EXPECT_EQ(log.messageTree()->topLevelItemCount(), 2);
}

TEST_F(BuildLogTest, UnparsedOutputSettingKeepsTheWholeLine)
{
    settings->showUnparsedErrorOutput->setStringValue(QStringLiteral("Yes"));
    // Relative file names in the output are resolved against this folder, so sum.s becomes
    // /work/p/sum.s below.
    log.setWorkingDirectory(QStringLiteral("/work/p"));
    const QString line = QStringLiteral("sum.s(3): error: unknown opcode");
    BuildLogItem* e = log.processOutput(line);
    EXPECT_EQ(e->text(0), line);
    // The setting changes the text alone; severity, colour and path still come from parsing.
    EXPECT_EQ(e->diagnostic.severity, DiagnosticData::Error);
    EXPECT_EQ(e->color(), QColor(128, 0, 0));
    EXPECT_EQ(e->diagnostic.path, Path(QStringLiteral("/work/p/sum.s")));
}

// The fixture's log would take this line for an error; a log that was given no parser keeps it as
// plain text with severity 0.
TEST_F(BuildLogTest, LogWithoutParserAddsPlainLines)
{
    BuildLog other;
    BuildLogItem* item = other.processOutput(QStringLiteral("sum.s(3): error: x"));
    EXPECT_EQ(item->diagnostic.severity, 0);
    EXPECT_EQ(item->text(0), QStringLiteral("sum.s(3): error: x"));
}

TEST_F(BuildLogTest, EndGroupWithTextReplacesItAndCancelGroupLeavesNoTrace)
{
    BuildLogItem* first = log.addMessage(QStringLiteral("first"));
    BuildLogItem* g = log.beginGroup(QStringLiteral("Build"), 0);
    // Taken after beginGroup, so the difference below is just what endGroup writes: one line for
    // the closing text.
    const int lines = log.flatLog()->lineCount();
    log.endGroup(QStringLiteral("Done"));
    EXPECT_EQ(g->text(0), QStringLiteral("Done"));
    EXPECT_EQ(log.flatLog()->lineCount(), lines + 1);
    log.beginGroup(QStringLiteral("Kept"), 0);
    log.endGroup();
    // The whole second group adds a single line, because closing it without a text or any counts
    // leaves nothing more to write.
    EXPECT_EQ(log.flatLog()->lineCount(), lines + 2);

    log.beginGroup(QStringLiteral("Empty"), 0);
    log.cancelGroup();
    BuildLogItem* next = log.addMessage(QStringLiteral("next"));
    // The four rows are first, Done, Kept and next; the cancelled group is gone although it was
    // opened before next.
    EXPECT_EQ(log.messageTree()->topLevelItemCount(), 4);
    EXPECT_EQ(top(0), first);
    EXPECT_EQ(top(3), next);

    // A cancelled group that held diagnostics takes them out of the navigation with it.
    log.beginGroup(QStringLiteral("Find"), 0);
    log.processOutput(QStringLiteral("/tmp/x.s(2): error: gone"));
    // The inner group is already closed when its parent is cancelled, which shows that cancelling
    // removes the whole subtree and not just the open level.
    log.beginGroup(QStringLiteral("Inner"), 0);
    log.processOutput(QStringLiteral("/tmp/x.s(3): error: gone too"));
    log.endGroup();
    log.cancelGroup();
    // Back to the four top-level rows: the two groups and the two errors have left the item list
    // as well as the tree.
    EXPECT_EQ(log.items().size(), 4u);
    QSignalSpy notes(&log, &BuildLog::note);
    QSignalSpy located(&log, &BuildLog::locateResult);
    log.locateNext();
    EXPECT_EQ(located.count(), 0);
    // A dangling entry for either error would be located here instead of giving the note.
    EXPECT_EQ(notes.takeFirst().at(0).toString(), QStringLiteral("No more errors"));
    // endGroup and cancelGroup without an open group do nothing.
    log.endGroup();
    log.cancelGroup();
    EXPECT_EQ(log.messageTree()->topLevelItemCount(), 4);
}

TEST_F(BuildLogTest, ExplicitPixmapSurvivesEndGroup)
{
    BuildLogItem* g = log.beginGroup(QStringLiteral("G"), 0);
    const QPixmap mark = *buildLogMarkerIcon();
    // A pixmap set by hand takes precedence: the error added next would otherwise give the group
    // the error icon when it closes.
    log.setPixmap(g, mark);
    log.addError(QStringLiteral("e"));
    log.endGroup();
    EXPECT_EQ(g->pixmap(0).toImage(), mark.toImage());
}

TEST_F(BuildLogTest, RowsOfLogsFilledTogetherStayTheirOwnThroughClearAndRefill)
{
    // Enough rows that both logs take their rows from several blocks, side by side.
    constexpr int count = 2500;
    BuildLog other;
    auto fill = [](BuildLog& target, const QString& prefix) {
        target.beginGroup(prefix, 0);
        for (int i = 0; i < count; ++i)
            target.processOutput(prefix + QString::number(i));
        target.endGroup();
    };
    // Expects the group at index 0 and row i at index i + 1, with rtti() equal to that index. The
    // size is compared first, which keeps the indexing in range. Plain lines add no counts, so the
    // group's text remains the bare prefix.
    auto intact = [](BuildLog& target, const QString& prefix) {
        const auto& items = target.items();
        if (items.size() != std::size_t(count) + 1 || items[0]->text(0) != prefix)
            return false;
        for (int i = 0; i < count; ++i) {
            const BuildLogItem* item = items[std::size_t(i) + 1];
            if (item->rtti() != i + 1 || item->parent() != items[0]
                || item->text(0) != prefix + QString::number(i))
                return false;
        }
        return true;
    };
    log.beginGroup(QStringLiteral("a"), 0);
    other.beginGroup(QStringLiteral("b"), 0);
    // Adding to the logs in turn interleaves their rows, so a mix-up between them would show as a
    // wrong text, parent or index.
    for (int i = 0; i < count; ++i) {
        log.processOutput(QStringLiteral("a") + QString::number(i));
        other.processOutput(QStringLiteral("b") + QString::number(i));
    }
    log.endGroup();
    other.endGroup();
    EXPECT_TRUE(intact(log, QStringLiteral("a")));
    EXPECT_TRUE(intact(other, QStringLiteral("b")));

    // Clearing and refilling one log must leave the rows of the other untouched, hence the check
    // of both.
    log.clear();
    fill(log, QStringLiteral("c"));
    EXPECT_TRUE(intact(log, QStringLiteral("c")));
    EXPECT_TRUE(intact(other, QStringLiteral("b")));
    {
        // This log is destroyed at the end of the scope while the other two still hold rows, which
        // are checked again afterwards.
        BuildLog third;
        fill(third, QStringLiteral("d"));
        EXPECT_TRUE(intact(third, QStringLiteral("d")));
    }
    other.clear();
    fill(other, QStringLiteral("e"));
    EXPECT_TRUE(intact(log, QStringLiteral("c")));
    EXPECT_TRUE(intact(other, QStringLiteral("e")));
}

// ---- Navigation

namespace {

class BuildLogNavigationTest : public BuildLogTest {
protected:
    BuildLogNavigationTest()
    {
        log.setWorkingDirectory(QStringLiteral("/p"));
        log.beginGroup(QStringLiteral("Build"), 0);
        log.processOutput(QStringLiteral("a.s(10): error: first"));
        log.processOutput(QStringLiteral("plain"));
        log.addMessage(QStringLiteral("message"));
        log.processOutput(QStringLiteral("a.s(20): warning: second"));
        log.endGroup();
    }

    std::vector<std::pair<QString, int>> steps(void (BuildLog::*slot)(), int count)
    {
        std::vector<std::pair<QString, int>> seen;
        QSignalSpy located(&log, &BuildLog::locateResult);
        QSignalSpy notes(&log, &BuildLog::note);
        for (int i = 0; i < count; ++i) {
            located.clear();
            notes.clear();
            (log.*slot)();
            if (!located.isEmpty()) {
                const auto d = located.at(0).at(0).value<DiagnosticData>();
                seen.emplace_back(d.path.toString(), d.line);
                EXPECT_EQ(d.column, -1);
            } else {
                // value() returns a default when the index is missing, so a step that signals
                // nothing is recorded as an empty text and fails the comparison.
                seen.emplace_back(notes.value(0).value(0).toString(), 0);
            }
        }
        return seen;
    }
};

} // namespace

TEST_F(BuildLogNavigationTest, StepsForwardAndBackOverUsableLocations)
{
    using S = std::vector<std::pair<QString, int>>;
    // Running off the end gives a note and resets the walk, so the fourth step is back at the
    // first error.
    EXPECT_EQ(steps(&BuildLog::locateNext, 4),
        (S { { "/p/a.s", 10 }, { "/p/a.s", 20 }, { "No more errors", 0 }, { "/p/a.s", 10 } }));
    // With no current row, stepping back begins at the last location.
    log.messageTree()->clearSelection();
    log.messageTree()->setCurrentItem(nullptr);
    EXPECT_EQ(steps(&BuildLog::locatePrevious, 3),
        (S { { "/p/a.s", 20 }, { "/p/a.s", 10 }, { "No previous errors", 0 } }));
    // Running past the first location also leaves no row selected.
    EXPECT_EQ(log.messageTree()->selectedItems().size(), 0);
}

TEST_F(BuildLogNavigationTest, EditsMoveAndDeleteTrackedLines)
{
    using S = std::vector<std::pair<QString, int>>;
    log.fileLinesChanged(Path(QStringLiteral("/p/a.s")), 5, 2);
    log.fileLinesChanged(Path(QStringLiteral("/p/a.s")), 22, -1); // the warning's line
    EXPECT_EQ(steps(&BuildLog::locateNext, 2), (S { { "/p/a.s", 12 }, { "No more errors", 0 } }));

    // Double-clicking still opens the file of a deleted line, without a line.
    QSignalSpy located(&log, &BuildLog::locateResult);
    log.listViewDoubleClicked(log.items().back());
    ASSERT_EQ(located.count(), 1);
    EXPECT_EQ(located.at(0).at(0).value<DiagnosticData>().line, -1);
    log.listViewDoubleClicked(log.items()[0]); // the group has no path
    EXPECT_EQ(located.count(), 1);
}

TEST_F(BuildLogNavigationTest, OtherLogsSpeakOfTags)
{
    BuildLog find;
    // Made before the spy exists, so its note is not among the two counted below.
    find.locateNext();
    QSignalSpy notes(&find, &BuildLog::note);
    find.locateNext();
    find.locatePrevious();
    ASSERT_EQ(notes.count(), 2);
    EXPECT_EQ(notes.at(0).at(0).toString(), QStringLiteral("No more tags"));
    EXPECT_EQ(notes.at(1).at(0).toString(), QStringLiteral("No previous tags"));
}

TEST_F(BuildLogNavigationTest, ResultWalkAndClear)
{
    DiagnosticData d;
    int count = 0;
    for (bool more = log.firstResult(d); more; more = log.nextResult(d))
        ++count;
    // The walk visits all five rows, including the group and the lines without a location, unlike
    // locateNext.
    EXPECT_EQ(count, 5);
    EXPECT_FALSE(log.nextResult(d));
    EXPECT_TRUE(log.firstResult(d));

    log.clear();
    // Clearing also reports zero counts, so the status bar does not keep those of the removed
    // build.
    EXPECT_EQ(status.counts, (std::vector<int> { 0, 0, 0 }));
    EXPECT_FALSE(log.firstResult(d));
    EXPECT_EQ(log.messageTree()->topLevelItemCount(), 0);
}

TEST_F(BuildLogNavigationTest, CopyAllIndentsByLevel)
{
    log.copyAll();
    // Two spaces per level, and the texts are those shown in the rows: the parsed message without
    // file and line, and the group with its counts.
    EXPECT_EQ(QApplication::clipboard()->text(),
        QStringLiteral("Build \u2014 1 error, 1 warning\n  first\n  plain\n  message\n  second"));
}

TEST_F(BuildLogNavigationTest, ContextMenuEntriesFollowTheRow)
{
    const QStringList common
        = QStringList({ "Copy &All", "Clea&r", "-", "&Hierarchical View", "&Flat View" });
    // The caller owns the returned menu; a null row stands for a click on empty space and gets
    // just the common entries.
    std::unique_ptr<QMenu> empty(log.createContextMenu(nullptr));
    EXPECT_EQ(entries(empty.get()), common);
    std::unique_ptr<QMenu> plain(log.createContextMenu(log.items()[2]));
    EXPECT_EQ(entries(plain.get()), QStringList({ "&Copy Line" }) + common);
    std::unique_ptr<QMenu> located(log.createContextMenu(log.items()[1]));
    // The label shows the file name without its folder, and is added only for a row with a
    // location.
    EXPECT_EQ(entries(located.get()),
        QStringList({ "&Copy Line" }) + common + QStringList({ "-", "&Locate \"a.s\", line 10" }));
    // The action carries the row's index in items(), here 1, the same number the row was fetched
    // with.
    EXPECT_EQ(located->actions().last()->data().toInt(), 1);
}

TEST_F(BuildLogNavigationTest, ViewsSwitch)
{
    // A new log starts in the hierarchical view.
    EXPECT_TRUE(log.isHierarchical());
    log.showFlat();
    EXPECT_FALSE(log.isHierarchical());
    log.showHierarchical();
    EXPECT_TRUE(log.isHierarchical());
}
