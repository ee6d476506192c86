#pragma once

// The suffixes of a sequence of symbols in sorted order, with the length of the prefix any
// two of them share: the repeats of every run of code are then neighbours in one order,
// found without comparing every pair of positions.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// What neighbours in a sorted list of sequences share at their start, and so what any two
// of them share.
class SharedPrefixes {
public:
    SharedPrefixes() = default;
    // shared[r]: what the sequences at r - 1 and r share (shared[0] is 0).
    explicit SharedPrefixes(std::vector<int32_t> shared);

    int32_t size() const { return static_cast<int32_t>(shared.size()); }
    // What the sequences at two different places share.
    int32_t between(int32_t placeA, int32_t placeB) const;
    // What the sequence at place shares with the one before it; 0 where either is missing.
    int32_t withPrevious(int32_t place) const
    {
        return place > 0 && place < size() ? shared[static_cast<size_t>(place)] : 0;
    }
    // The places, first and last, of the sequences that share at least length symbols
    // with the one at place (length at least 1).
    std::pair<int32_t, int32_t> sharingAtLeast(int32_t place, int32_t length) const;

private:
    std::vector<int32_t> shared;
    // minima[k][r]: the least of shared[r .. r + 2^k - 1].
    std::vector<std::vector<int32_t>> minima;
};

// The lowest value above a bound among the values at a range of places.
class LowestAbove {
public:
    explicit LowestAbove(const std::vector<int32_t>& values);
    // INT32_MAX when there is none.
    int32_t find(int32_t first, int32_t last, int32_t bound) const;

private:
    int32_t leaves = 1;
    // Per level of a tree over the places, each node's values in order, level by level.
    std::vector<int32_t> levels;
};

class SuffixIndex {
public:
    // A negative symbol matches nothing, not even a negative one at another position, so
    // that no shared prefix runs across it.
    explicit SuffixIndex(const std::vector<int32_t>& symbols);

    int32_t size() const { return static_cast<int32_t>(order.size()); }
    int32_t rankOf(int32_t position) const { return ranks[static_cast<size_t>(position)]; }
    int32_t positionAt(int32_t rank) const { return order[static_cast<size_t>(rank)]; }
    // The length of the prefix that the suffixes at two ranks share.
    int32_t sharedLength(int32_t rankA, int32_t rankB) const
    {
        return rankA == rankB ? size() - positionAt(rankA) : prefixes.between(rankA, rankB);
    }
    // The same for the suffixes at rank - 1 and rank; 0 where either is missing.
    int32_t sharedWithPrevious(int32_t rank) const { return prefixes.withPrevious(rank); }
    // The ranks, first and last, of the suffixes that share at least length symbols with
    // the one at rank (length at least 1).
    std::pair<int32_t, int32_t> sharingAtLeast(int32_t rank, int32_t length) const
    {
        return prefixes.sharingAtLeast(rank, length);
    }

private:
    std::vector<int32_t> order;
    std::vector<int32_t> ranks;
    SharedPrefixes prefixes;
};

// A run that starts at start and has a copy at copy matching length symbols.
struct RunCopy {
    int32_t start;
    int32_t copy;
    int32_t length;
};

// For every position i where starts holds: each length n of at least 2 that a later copy
// j (where copies holds) matches, j - i >= n, with the first such j. A copy matches the
// shorter of what the two suffixes share and reach[i], the longest run that may start at
// i. The answers come by start, each start's by copy.
std::vector<RunCopy> firstCopyOfEachLength(const SuffixIndex& index,
    const std::vector<int32_t>& reach, const std::vector<char>& starts,
    const std::vector<char>& copies);

// Puts into order the indexes of ends, sorted by the symbols read backward from each end
// (an end of -1 reads nothing), and answers what neighbours in that order share. A
// negative symbol matches nothing and stops the reading.
SharedPrefixes sortByTails(const std::vector<int32_t>& symbols, const std::vector<int32_t>& ends,
    std::vector<int32_t>& order);
