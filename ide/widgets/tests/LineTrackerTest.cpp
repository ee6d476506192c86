/*
 * Reports insertions and deletions of lines to trackers and checks where given lines have moved
 * to. A line is asked for by the number it had when it was tracked, while an edit is given in the
 * numbering of the moment it happens; -1 stands for a deleted line as well as for an unknown one.
 * With recording on, a tracker can also answer for lines never tracked, by replaying the edits it
 * has seen. Fixed cases come first, then single and per-file trackers are compared with a simple
 * model of a file over random edits.
 */
#include "ide/widgets/LineTracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

TEST(LineTrackerTest, TrackedLinesFollowTheEdits)
{
    // A positive delta inserts that many lines before `line`; a negative one deletes that many,
    // starting with `line` itself.
    struct Edit {
        int line;
        int delta;
    };
    struct Case {
        int tracked;
        std::vector<Edit> edits;
        int expected;
    };
    const Case cases[] = {
        { 10, { { 5, 3 } }, 13 }, { 10, { { 5, 3 }, { 12, -2 } }, -1 }, // line 13 was in 12..13
        { 10, { { 10, 2 } }, 12 }, // inserting at the line pushes it down
        { 10, { { 11, 5 } }, 10 }, { 8, { { 5, -3 } }, 5 }, { 7, { { 5, -3 } }, -1 },
        { 4, { { 5, -3 } }, 4 }, { 10, { { 10, -1 }, { 2, 20 } }, -1 }, // deleted stays deleted
    };
    for (const Case& c : cases) {
        LineTracker tracker(Path("/src/main.c"), false);
        tracker.track(c.tracked);
        for (const Edit& edit : c.edits)
            tracker.changed(edit.line, edit.delta);
        EXPECT_EQ(tracker.mapLine(c.tracked), c.expected) << "line " << c.tracked;
    }
}

TEST(LineTrackerTest, UntrackedLinesAreReplayedOnlyWhenDeltasAreRecorded)
{
    for (const bool record : { false, true }) {
        LineTracker tracker(Path("/src/main.c"), record);
        tracker.track(3);
        tracker.changed(1, 2);
        tracker.changed(20, -4);
        EXPECT_EQ(tracker.mapLine(3), 5);
        EXPECT_EQ(tracker.mapLine(10), record ? 12 : -1);
        EXPECT_EQ(tracker.mapLine(19), record ? -1 : -1);
        EXPECT_EQ(tracker.mapLine(30), record ? 28 : -1);
        // Clearing forgets the edits along with the tracked lines, so a recording tracker then
        // maps 3 to itself.
        tracker.clear();
        EXPECT_EQ(tracker.mapLine(3), record ? 3 : -1);
    }
}

TEST(LineTrackerTest, EachFileHasItsOwnTracker)
{
    FileLineTracker files(true, nullptr, "output-log-file-line-tracker");
    EXPECT_EQ(files.mapLine(Path("/src/a.c"), 4), -1);
    files.track(Path("/src/b.c"), 4);
    files.track(Path("/src/a.c"), 4);
    files.track(Path("/src/c.c"), 4);
    files.track(Path("/src/B.c"), 4);
    files.changed(Path("/src/b.c"), 1, 1);
    // An edit to a file without a tracker is dropped and creates none, and neither does asking for
    // a line.
    files.changed(Path("/src/none.c"), 1, 1);
    // File names are case-sensitive on this host; a trailing '/' names the same path.
    files.changed(Path("/src/c.c/"), 1, 3);
    EXPECT_EQ(files.mapLine(Path("/src/a.c"), 4), 4);
    EXPECT_EQ(files.mapLine(Path("/src/b.c"), 4), 5);
    EXPECT_EQ(files.mapLine(Path("/src/B.c"), 4), 4);
    EXPECT_EQ(files.mapLine(Path("/src/c.c"), 4), 7);
    EXPECT_EQ(files.mapLine(Path("/src/none.c"), 4), -1);
    const QList<LineTracker*> children = files.findChildren<LineTracker*>();
    // One tracker each for b.c, a.c, c.c and B.c; the path with the trailing '/' found the one for
    // c.c.
    ASSERT_EQ(children.size(), 4);
    EXPECT_EQ(children[0]->objectName(), "line-tracker");
    files.clear();
    EXPECT_EQ(files.mapLine(Path("/src/b.c"), 4), -1);
    EXPECT_TRUE(files.findChildren<LineTracker*>().isEmpty());
}

// A file as a list of line identities, edited alongside the trackers: a line's current
// number is where its identity now stands.
TEST(LineTrackerTest, AgreesWithAModelOfTheFileOverRandomEdits)
{
    for (const bool record : { false, true }) {
        // The fixed seed makes a failing step repeatable and gives both rounds the same edits.
        std::mt19937 random(20261227);
        const int originalLines = 60;
        std::vector<int> file(originalLines);
        for (int i = 0; i < originalLines; ++i)
            file[i] = i;
        // Identities are never reused, so a deleted line cannot be mistaken for an inserted one.
        int nextIdentity = originalLines;
        std::map<int, int> trackedIdentity; // number given to track -> identity
        const Path path("/src/model.c");
        FileLineTracker files(record);
        LineTracker single(path, record);

        // The file's tracker starts with its first tracked line; edits before it are lost.
        trackedIdentity[0] = 0;
        files.track(path, 0);
        single.track(0);
        auto position = [&file](int identity) {
            const auto found = std::find(file.begin(), file.end(), identity);
            return found == file.end() ? -1 : int(found - file.begin());
        };
        for (int step = 0; step < 300; ++step) {
            // Of ten values, three track a line, four insert and three delete. With an empty file
            // the tracking values fall through to the insertion and the deletion is skipped.
            const int action = int(random() % 10);
            if (action < 3 && !file.empty()) {
                const int line = int(random() % file.size());
                // Tracking a number again replaces its earlier meaning: from now on it stands for
                // the line that has this number at present.
                trackedIdentity[line] = file[line];
                files.track(path, line);
                single.track(line);
            } else if (action < 7) {
                // The extra position allows an insertion behind the last line.
                const int line = int(random() % (file.size() + 1));
                const int count = 1 + int(random() % 4);
                for (int i = 0; i < count; ++i)
                    file.insert(file.begin() + line, nextIdentity++);
                files.changed(path, line, count);
                single.changed(line, count);
            } else if (!file.empty()) {
                const int line = int(random() % file.size());
                // Deletes one or two lines, but only one when `line` is the last, so the range
                // stays inside the file.
                const int count = 1 + int(random() % std::min<size_t>(2, file.size() - line));
                file.erase(file.begin() + line, file.begin() + line + count);
                files.changed(path, line, -count);
                single.changed(line, -count);
            }
            for (const auto& [line, identity] : trackedIdentity) {
                ASSERT_EQ(files.mapLine(path, line), position(identity))
                    << "step " << step << " line " << line;
                ASSERT_EQ(single.mapLine(line), position(identity));
            }
        }
        ASSERT_GT(trackedIdentity.size(), 20u);
        int survivors = 0;
        for (int line = 0; line < originalLines; ++line)
            survivors += position(line) >= 0;
        // Both outcomes of the replay are exercised.
        ASSERT_GT(survivors, 5);
        ASSERT_LT(survivors, originalLines - 5);
        for (int line = 0; line < originalLines; ++line) {
            // A tracked number refers to the file as it was when tracked, not to the original, so
            // it cannot be compared with position(line).
            if (trackedIdentity.count(line))
                continue;
            EXPECT_EQ(files.mapLine(path, line), record ? position(line) : -1) << line;
            EXPECT_EQ(single.mapLine(line), record ? position(line) : -1) << line;
        }
    }
}
