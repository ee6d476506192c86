/*
 * Follows line numbers through the edits of files. Each edit reported to changed() moves the
 * tracked lines at once and, with recording on, is kept for replay by mapLine(). FileLineTracker
 * looks up the tracker of a path and hands the call on. Edits must be reported in the order they
 * happen, because each one counts lines as the edits before it left them.
 */
#include "ide/widgets/LineTracker.h"

#include <algorithm>

namespace {

// The line after an edit; -1 stays -1, as does a line the edit deleted.
int applyDelta(int value, int line, int delta)
{
    if (value == -1 || value < line)
        return value;
    if (delta >= 0)
        return value + delta;
    if (value < line - delta)
        return -1;
    return value + delta;
}

} // namespace

LineTracker::LineTracker(const Path& path, bool record, QObject* parent, const char* name)
    : QObject(parent)
    , filePath(path)
    , recordDeltas(record)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

void LineTracker::clear()
{
    deltas.clear();
    tracked.clear();
}

void LineTracker::track(int line)
{
    // The key keeps the number the caller knows; only the value moves with edits.
    tracked[line] = line;
}

void LineTracker::changed(int line, int delta)
{
    if (recordDeltas)
        deltas.append({ line, delta });
    for (int& value : tracked)
        value = applyDelta(value, line, delta);
}

int LineTracker::mapLine(int line) const
{
    const auto found = tracked.constFind(line);
    if (found != tracked.constEnd())
        return *found;
    if (!recordDeltas)
        return -1;
    // Oldest edit first, each applied to the result of the one before.
    for (const LineTrackerDelta& edit : deltas) {
        line = applyDelta(line, edit.line, edit.delta);
        if (line == -1)
            break;
    }
    return line;
}

FileLineTracker::FileLineTracker(bool record, QObject* parent, const char* name)
    : QObject(parent)
    , recordDeltas(record)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

FileLineTracker::~FileLineTracker()
{
    clear();
}

void FileLineTracker::clear()
{
    // Deleting a tracker also takes it off this object's child list, so QObject does not delete it
    // again.
    for (LineTracker* tracker : trackers)
        delete tracker;
    trackers.clear();
}

std::vector<LineTracker*>::const_iterator FileLineTracker::lowerBound(const Path& path) const
{
    return std::lower_bound(trackers.cbegin(), trackers.cend(), path,
        [](const LineTracker* tracker, const Path& key) { return tracker->path() < key; });
}

LineTracker* FileLineTracker::find(const Path& path) const
{
    const auto found = lowerBound(path);
    if (found == trackers.cend() || (*found)->path() != path)
        return nullptr;
    return *found;
}

void FileLineTracker::track(const Path& path, int line)
{
    LineTracker* tracker = find(path);
    if (!tracker) {
        tracker = new LineTracker(path, recordDeltas, this, "line-tracker");
        // Inserting at the lower bound keeps the order that the binary search depends on.
        trackers.insert(lowerBound(path), tracker);
    }
    tracker->track(line);
}

void FileLineTracker::changed(const Path& path, int line, int delta)
{
    if (LineTracker* tracker = find(path))
        tracker->changed(line, delta);
}

int FileLineTracker::mapLine(const Path& path, int line) const
{
    const LineTracker* tracker = find(path);
    return tracker ? tracker->mapLine(line) : -1;
}
