/*
 * Replays DiffChange records on the left lines, so that tests can check them without trusting the
 * engine that made them. applyChanges walks both sides with two line counters, uses copyUnchanged
 * for the stretch before each record and after the last one, and takes inserted or changed lines
 * from the right side.
 */
#include "DiffTestSupport.h"

namespace {

// Copies the unchanged lines up to (not including) left line toLeft and right line toRight.
bool copyUnchanged(const QStringList& left, const QStringList& right, int& i, int& j, int toLeft,
    int toRight, QStringList& result, int& unchanged)
{
    // Both sides must have equally many lines left to copy, and a target behind the counter means
    // that the records overlap or are out of order.
    if (toLeft - i != toRight - j || toLeft < i || toLeft > left.size() + 1
        || toRight > right.size() + 1)
        return false;
    for (; i < toLeft; ++i, ++j) {
        if (left[i - 1] != right[j - 1])
            return false;
        result.append(left[i - 1]);
        ++unchanged;
    }
    return true;
}

} // namespace

bool applyChanges(const QStringList& left, const QStringList& right,
    const QList<DiffChange>& changes, QStringList& result, int& unchanged)
{
    result.clear();
    unchanged = 0;
    int i = 1; // next left line
    int j = 1; // next right line
    for (const DiffChange& c : changes) {
        int leftStart = c.firstLeft;
        int rightStart = c.firstRight;
        int leftEnd = c.lastLeft + 1;
        int rightEnd = c.lastRight + 1;
        switch (c.kind) {
        case DiffChange::Inserted:
            if (c.firstLeft != c.lastLeft || c.firstRight > c.lastRight)
                return false;
            leftStart = leftEnd = c.firstLeft + 1;
            break;
        case DiffChange::Deleted:
            if (c.firstRight != c.lastRight || c.firstLeft > c.lastLeft)
                return false;
            rightStart = rightEnd = c.firstRight + 1;
            break;
        case DiffChange::Changed:
            if (c.firstLeft > c.lastLeft || c.firstRight > c.lastRight)
                return false;
            break;
        }
        if (!copyUnchanged(left, right, i, j, leftStart, rightStart, result, unchanged))
            return false;
        // copyUnchanged has checked only where the record starts; its end must be in range before
        // right is indexed.
        if (leftEnd > left.size() + 1 || rightEnd > right.size() + 1)
            return false;
        for (; j < rightEnd; ++j)
            result.append(right[j - 1]);
        i = leftEnd;
    }
    return copyUnchanged(
        left, right, i, j, int(left.size()) + 1, int(right.size()) + 1, result, unchanged);
}
