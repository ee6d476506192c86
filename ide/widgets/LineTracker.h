#pragma once

#include "core/Path.h"

#include <QList>
#include <QMap>
#include <QObject>

#include <vector>

// One edit of a file: delta lines inserted before `line` (delta > 0), or -delta lines
// deleted starting at it.
struct LineTrackerDelta {
    int line = 0;
    int delta = 0;
};

// Keeps line numbers of one file in step with its edits: a tracked line moves with the
// lines inserted or deleted before it and becomes -1 once it is deleted itself.
class LineTracker : public QObject {
    Q_OBJECT

public:
    // With recordDeltas the edits are kept, so lines never tracked can be mapped too.
    LineTracker(
        const Path& path, bool recordDeltas, QObject* parent = nullptr, const char* name = nullptr);

    const Path& path() const { return filePath; }
    // The current line of a tracked line; an untracked one is replayed through the
    // recorded edits, or -1 when none are recorded.
    int mapLine(int line) const;

public slots:
    void clear();
    // Tracking a line already tracked starts it afresh from its number.
    void track(int line);
    void changed(int line, int delta);

private:
    Path filePath;
    bool recordDeltas;
    QList<LineTrackerDelta> deltas;
    QMap<int, int> tracked;
};

// One LineTracker per file, created on the first line tracked in it.
class FileLineTracker : public QObject {
    Q_OBJECT

public:
    explicit FileLineTracker(
        bool recordDeltas, QObject* parent = nullptr, const char* name = nullptr);
    ~FileLineTracker() override;

    // -1 for a file with no tracked line.
    int mapLine(const Path& path, int line) const;

public slots:
    void clear();
    void track(const Path& path, int line);
    // Edits of files without a tracked line are ignored.
    void changed(const Path& path, int line, int delta);

private:
    std::vector<LineTracker*>::const_iterator lowerBound(const Path& path) const;
    LineTracker* find(const Path& path) const;

    bool recordDeltas;
    // Sorted by path, owned (and children of this object as well).
    std::vector<LineTracker*> trackers;
};
