/*
 * Finds the differing runs of two line lists by matching line hashes and then checking the matches
 * against the text. compare drives steps that hand over their results in member arrays, so their
 * order is fixed: trim the common ends, sort the rest by hash, group equal lines, search the
 * longest common subsequence, and write the matches into J. J[i] is the right line paired with
 * left line i, or 0. Lines count from 1 throughout, which leaves index 0 free as a stop value.
 */
#include "ide/sourcecontrol/core/DiffEngine.h"

namespace {

constexpr int left = 0;
constexpr int right = 1;

bool lessThan(const auto& a, const auto& b)
{
    return a.hash < b.hash || (a.hash == b.hash && a.serial < b.serial);
}

} // namespace

// Each character is shifted by 0, 7, 14, 5, 12 and so on before it is added, so the order of
// characters matters. "ab" gives 1 + 97 + (98 << 7) = 12642, which the folding leaves unchanged.
// Different lines can share a hash; verify sorts those out.
qint32 DiffEngine::lineHash(const QString& line)
{
    // Unsigned arithmetic: the sum wraps like the 32-bit register it was made for.
    quint32 h = 1;
    int shift = 0;
    for (QChar ch : line) {
        h += quint32(ch.unicode()) << (shift % 16);
        shift = shift % 16 + 7;
    }
    const qint32 sum = qint32(h);
    const qint32 t = (sum >> 16) + (sum & 0xFFFF);
    return qint32(qint16(t >> 16)) + qint32(qint16(t & 0xFFFF));
}

QList<DiffChange> DiffEngine::compare(const QStringList& leftLines, const QStringList& rightLines)
{
    if (leftLines == rightLines)
        return {};
    prepare(left, leftLines);
    prepare(right, rightLines);
    prune();
    sort(sfile[left], slen[left]);
    sort(sfile[right], slen[right]);
    equivalenceClasses();
    unsort();
    const int k = stone();
    unravel(klist[k]);
    verify(leftLines, rightLines);
    output();

    for (int side : { left, right }) {
        file[side] = {};
        sfile[side] = {};
    }
    member = {};
    classes = {};
    clist = {};
    klist = {};
    J = {};
    return std::move(changes);
}

void DiffEngine::prepare(int side, const QStringList& lines)
{
    len[side] = int(lines.size());
    file[side].assign(std::size_t(len[side]) + 1, Entry {});
    for (int i = 1; i <= len[side]; ++i)
        file[side][i].hash = lineHash(lines[i - 1]);
}

void DiffEngine::prune()
{
    pref = 0;
    while (pref < len[left] && pref < len[right]
        && file[left][pref + 1].hash == file[right][pref + 1].hash)
        ++pref;
    // The bounds subtract pref so that no line counts in both ends: for one line "a" against two,
    // pref is 1 and suff stays 0.
    suff = 0;
    while (suff < len[left] - pref && suff < len[right] - pref
        && file[left][len[left] - suff].hash == file[right][len[right] - suff].hash)
        ++suff;
    for (int side : { left, right }) {
        slen[side] = len[side] - pref - suff;
        // One spare entry: the right array's end marker of the equivalence classes.
        sfile[side].assign(std::size_t(slen[side]) + 2, Entry {});
        for (int i = 0; i <= slen[side]; ++i) {
            sfile[side][i].hash = file[side][pref + i].hash;
            sfile[side][i].serial = i;
        }
    }
}

void DiffEngine::sort(std::vector<Entry>& entries, int count)
{
    if (count < 2)
        return;
    int p = 1;
    while (p * 2 <= count)
        p *= 2;
    // A Shell sort over entries 1 to count; 10 entries are sorted with gaps 7, 3 and 1. Ties fall
    // back to the serial, so equal lines keep their text order, which stone relies on.
    for (int gap = p - 1; gap > 0; gap /= 2) {
        for (int i = gap + 1; i <= count; ++i) {
            const Entry moving = entries[i];
            int j = i;
            while (j > gap && lessThan(moving, entries[j - gap])) {
                entries[j] = entries[j - gap];
                j -= gap;
            }
            entries[j] = moving;
        }
    }
}

// From here on a left entry's hash field holds the index in member where the right lines of equal
// hash begin, or 0 for none. A negative serial in member opens a run, positive ones continue it:
// sorted hashes 5, 5, 9 with serials 2, 4, 1 give -2, 4, -1, and a last -1 ends the list.
void DiffEngine::equivalenceClasses()
{
    std::vector<Entry>& a = sfile[left];
    std::vector<Entry>& b = sfile[right];
    const int n = slen[left];
    const int m = slen[right];
    int i = 1;
    int j = 1;
    while (i <= n && j <= m) {
        if (a[i].hash < b[j].hash)
            a[i++].hash = 0;
        else if (a[i].hash == b[j].hash)
            a[i++].hash = j;
        else
            ++j;
    }
    while (i <= n)
        a[i++].hash = 0;
    b[m + 1].hash = 0;

    member.assign(std::size_t(m) + 2, 0);
    j = 1;
    while (j <= m) {
        member[j] = -b[j].serial;
        // A line may hash to 0 like the end marker: the run stops at the last line.
        while (j < m && b[j + 1].hash == b[j].hash) {
            ++j;
            member[j] = b[j].serial;
        }
        ++j;
    }
    member[m + 1] = -1;
}

void DiffEngine::unsort()
{
    const int n = slen[left];
    classes.assign(std::size_t(n) + 2, 0);
    for (int i = 1; i <= n; ++i)
        classes[sfile[left][i].serial] = sfile[left][i].hash;
}

int DiffEngine::newCandidate(int x, int y, int pred)
{
    clist.push_back(Candidate { x, y, pred });
    return int(clist.size()) - 1;
}

// klist[l] is the candidate that ends a common subsequence of length l at the smallest right line
// known so far; pred links lead back through clist. Returns the greatest length reached.
int DiffEngine::stone()
{
    const int n = slen[left];
    klist.assign(std::size_t(n) + 2, 0);
    clist.clear();
    klist[0] = newCandidate(0, 0, 0);
    int k = 0;
    for (int i = 1; i <= n; ++i) {
        int j = classes[i];
        if (j == 0)
            continue;
        int y = -member[j];
        int oldl = 0;
        int oldc = klist[0];
        do {
            // In this do loop continue jumps to the condition, which moves on to the next right
            // line of the class.
            if (y <= clist[oldc].y)
                continue;
            const int l = search(k, y);
            if (l != oldl + 1)
                oldc = klist[l - 1];
            if (l <= k) {
                if (clist[klist[l]].y <= y)
                    continue;
                // The replaced candidate is kept as a possible predecessor, so that left line i is
                // never chained to itself.
                const int t = klist[l];
                klist[l] = newCandidate(i, y, oldc);
                oldc = t;
                oldl = l;
            } else {
                klist[l] = newCandidate(i, y, oldc);
                ++k;
                break;
            }
        } while ((y = member[++j]) > 0);
    }
    return k;
}

// Finds the length l that a match at right line y would end. With y values 0, 2, 5, 9 in klist, 6
// gives 3, and 5 gives 2, its own place.
int DiffEngine::search(int k, int y) const
{
    if (clist[klist[k]].y < y)
        return k + 1;
    int i = 0;
    int j = k + 1;
    int l = 0;
    for (;;) {
        l = (i + j) / 2;
        if (l <= i)
            break;
        const int t = clist[klist[l]].y;
        if (t > y)
            j = l;
        else if (t < y)
            i = l;
        else
            return l;
    }
    return l + 1;
}

void DiffEngine::unravel(int p)
{
    J.assign(std::size_t(len[left]) + 2, 0);
    for (int i = 0; i <= len[left]; ++i) {
        if (i <= pref)
            J[i] = i;
        else if (i > len[left] - suff)
            J[i] = i + len[right] - len[left];
        else
            J[i] = 0;
    }
    // Candidates count within the trimmed middle, so pref is added to both sides.
    for (const Candidate* q = &clist[p]; q->y != 0; q = &clist[q->pred])
        J[q->x + pref] = q->y + pref;
}

void DiffEngine::verify(const QStringList& leftLines, const QStringList& rightLines)
{
    for (int i = 1; i <= len[left]; ++i) {
        if (J[i] != 0 && leftLines[i - 1] != rightLines[J[i] - 1])
            J[i] = 0;
    }
}

void DiffEngine::output()
{
    const int m = len[left];
    J[0] = 0;
    J[m + 1] = len[right] + 1;
    int i0 = 1;
    while (i0 <= m) {
        while (i0 <= m && J[i0] == J[i0 - 1] + 1)
            ++i0;
        const int j0 = J[i0 - 1] + 1;
        int i1 = i0 - 1;
        while (i1 < m && J[i1 + 1] == 0)
            ++i1;
        const int j1 = J[i1 + 1] - 1;
        // Lets the next round go on after right line j1. In a pure insertion i0 does not advance,
        // and without this the loop would find the same gap forever.
        J[i1] = j1;
        addChange(i0, i1, j0, j1);
        i0 = i1 + 1;
    }
    if (m == 0)
        addChange(1, 0, 1, len[right]);
}

void DiffEngine::addChange(int a, int b, int c, int d)
{
    // Both runs are empty when the texts end in a match; nothing is recorded then.
    if (a > b && c > d)
        return;
    DiffChange change;
    change.firstLeft = a > b ? b : a;
    change.lastLeft = b;
    change.firstRight = c > d ? d : c;
    change.lastRight = d;
    change.kind = a > b ? DiffChange::Inserted : c > d ? DiffChange::Deleted : DiffChange::Changed;
    changes.append(change);
}
