#pragma once

#include <QList>
#include <QStringList>

#include <vector>

// One place where two texts differ: a run of left lines and a run of right lines.
// An insertion names the left line after which the right lines stand (0 before the first),
// a deletion the right line after which the left lines stood.
struct DiffChange {
    enum Kind { Inserted = 0, Deleted = 1, Changed = 2 };

    qint32 firstLeft = 0;
    qint32 lastLeft = 0;
    qint32 firstRight = 0;
    qint32 lastRight = 0;
    Kind kind = Changed;

    friend bool operator==(const DiffChange&, const DiffChange&) = default;
};

// Compares two lists of lines (Hunt and McIlroy's longest common subsequence over line
// hashes, every matched pair then checked by its text) and returns the differences in
// order. Between two records, and before the first and after the last, the lines of both
// lists are pairwise equal. An engine serves one comparison.
class DiffEngine {
public:
    DiffEngine() = default;
    DiffEngine(const DiffEngine&) = delete;
    DiffEngine& operator=(const DiffEngine&) = delete;

    QList<DiffChange> compare(const QStringList& left, const QStringList& right);

    // The 16-bit-folded hash that lines are first matched by; white space counts.
    static qint32 lineHash(const QString& line);

private:
    struct Entry {
        qint32 serial = 0;
        qint32 hash = 0;
    };
    struct Candidate {
        qint32 x = 0;
        qint32 y = 0;
        qint32 pred = 0;
    };

    void prepare(int side, const QStringList& lines);
    void prune();
    static void sort(std::vector<Entry>& entries, int count);
    void equivalenceClasses();
    void unsort();
    int stone();
    int search(int k, int y) const;
    int newCandidate(int x, int y, int pred);
    void unravel(int p);
    void verify(const QStringList& left, const QStringList& right);
    void output();
    void addChange(int a, int b, int c, int d);

    std::vector<Entry> file[2];
    std::vector<Entry> sfile[2];
    int len[2] = { 0, 0 };
    int slen[2] = { 0, 0 };
    int pref = 0;
    int suff = 0;
    std::vector<int> member;
    std::vector<int> classes;
    std::vector<Candidate> clist;
    std::vector<int> klist;
    std::vector<int> J;
    QList<DiffChange> changes;
};
