/*
 * Turns a symbol sequence into sorted orders that answer how many symbols two places have in
 * common, and uses them to find repeated runs. SuffixIndex sorts the suffixes by prefix doubling,
 * derives what each shares with its predecessor, and hands those lengths to SharedPrefixes, whose
 * table of range minima answers both kinds of query. firstCopyOfEachLength walks that index
 * outward from each start to find later copies, while sortByTails builds the same kind of table
 * for runs read backwards from given ends. LowestAbove stands apart: it answers range queries over
 * plain values.
 */
#include "tools/linker/SuffixIndex.h"

#include <algorithm>
#include <iterator>

// On return order and ranks are inverse permutations: order[r] is the position of the suffix at
// place r, and ranks[i] the place of the suffix at i. An empty input returns before any of this is
// built.
SuffixIndex::SuffixIndex(const std::vector<int32_t>& symbols)
{
    const auto n = static_cast<int32_t>(symbols.size());
    if (n == 0)
        return;
    // Every negative symbol becomes one of its own, above all the others.
    int64_t highest = -1;
    for (int32_t symbol : symbols)
        highest = std::max<int64_t>(highest, symbol);
    std::vector<int32_t> initial(symbols.size());
    int32_t classCount = 0;
    // Bounds the counting array to 4n entries. With {5, -1, 5, 3} the highest is 5, below 16, so 3
    // gets rank 0, 5 gets rank 1 and the negative symbol rank 2: initial becomes 1, 2, 1, 0.
    if (highest < 4 * int64_t { n }) {
        // Symbols that lie close together, as class numbers do, are ranked by counting.
        std::vector<int32_t> rankOf(static_cast<size_t>(highest) + 1, 0);
        for (int32_t symbol : symbols) {
            if (symbol >= 0)
                rankOf[static_cast<size_t>(symbol)] = 1;
        }
        // Swaps each presence mark for the number of distinct smaller symbols, so the ranks have
        // no gaps and can index the count array later.
        for (int32_t& rank : rankOf) {
            const int32_t present = rank;
            rank = classCount;
            classCount += present;
        }
        // Negative symbols are numbered here by position, so no two are equal and a match cannot
        // run across one.
        for (int32_t k = 0; k < n; ++k) {
            const int32_t symbol = symbols[static_cast<size_t>(k)];
            initial[static_cast<size_t>(k)]
                = symbol >= 0 ? rankOf[static_cast<size_t>(symbol)] : classCount++;
        }
    } else {
        // Keys are 64 bits wide because highest + 1 + k can pass the int32_t range.
        std::vector<int64_t> keys(symbols.size());
        for (int32_t k = 0; k < n; ++k)
            keys[static_cast<size_t>(k)] = symbols[static_cast<size_t>(k)] >= 0
                ? symbols[static_cast<size_t>(k)]
                : highest + 1 + k;
        std::vector<int64_t> values(keys);
        std::sort(values.begin(), values.end());
        values.erase(std::unique(values.begin(), values.end()), values.end());
        for (int32_t k = 0; k < n; ++k)
            initial[static_cast<size_t>(k)] = static_cast<int32_t>(
                std::lower_bound(values.begin(), values.end(), keys[static_cast<size_t>(k)])
                - values.begin());
        classCount = static_cast<int32_t>(values.size());
    }
    // The doubling rounds overwrite ranks, but the shared lengths below are counted on single
    // symbols, so initial is kept apart.
    ranks = initial;

    // Prefix doubling: order by the first 2^k symbols, each round a counting sort by the
    // rank of the first half, taking the suffixes in the order of their second halves.
    order.resize(symbols.size());
    // Tallies go one slot up, so that after summing count[c] is the first free place of class c;
    // each placement then advances it.
    std::vector<int32_t> count(static_cast<size_t>(classCount) + 1, 0);
    for (int32_t k = 0; k < n; ++k)
        ++count[static_cast<size_t>(ranks[static_cast<size_t>(k)]) + 1];
    for (size_t c = 1; c < count.size(); ++c)
        count[c] += count[c - 1];
    for (int32_t k = 0; k < n; ++k)
        order[static_cast<size_t>(count[static_cast<size_t>(ranks[static_cast<size_t>(k)])]++)] = k;
    std::vector<int32_t> bySecond(symbols.size());
    std::vector<int32_t> next(symbols.size());
    // Ends once each suffix has a class of its own. That is always reached, since two suffixes
    // that agree up to the end of the shorter one still differ in length.
    for (int32_t step = 1; classCount < n; step *= 2) {
        size_t p = 0;
        // These suffixes have no second half, which sorts before any other, so they lead the list.
        for (int32_t k = std::max(0, n - step); k < n; ++k)
            bySecond[p++] = k;
        // Walking the present order and stepping back by step lists the remaining suffixes by the
        // rank of their second half, with no comparison.
        for (int32_t r = 0; r < n; ++r) {
            if (order[static_cast<size_t>(r)] >= step)
                bySecond[p++] = order[static_cast<size_t>(r)] - step;
        }
        count.assign(static_cast<size_t>(classCount) + 1, 0);
        for (int32_t k = 0; k < n; ++k)
            ++count[static_cast<size_t>(ranks[static_cast<size_t>(k)]) + 1];
        for (size_t c = 1; c < count.size(); ++c)
            count[c] += count[c - 1];
        // The sort must be stable: suffixes of equal first half keep the order of bySecond, which
        // is what makes the second half decide.
        for (int32_t position : bySecond)
            order[static_cast<size_t>(
                count[static_cast<size_t>(ranks[static_cast<size_t>(position)])]++)]
                = position;
        // A missing second half gets -1, a value no rank has, so a suffix that ends there never
        // shares a class with a longer one.
        auto secondRank = [&](int32_t position) {
            return position + step < n ? ranks[static_cast<size_t>(position + step)] : -1;
        };
        int32_t c = 0;
        next[static_cast<size_t>(order[0])] = 0;
        for (int32_t r = 1; r < n; ++r) {
            const int32_t a = order[static_cast<size_t>(r - 1)];
            const int32_t b = order[static_cast<size_t>(r)];
            if (ranks[static_cast<size_t>(a)] != ranks[static_cast<size_t>(b)]
                || secondRank(a) != secondRank(b))
                ++c;
            next[static_cast<size_t>(b)] = c;
        }
        // The new classes go to next because the comparisons above still read the old ranks of
        // both halves.
        ranks.swap(next);
        classCount = c + 1;
    }

    // The shared lengths of neighbours, each from the one of the suffix one shorter.
    std::vector<int32_t> shared(symbols.size(), 0);
    int32_t h = 0;
    // Goes by position, not by rank: if the suffix at i shares h symbols with its predecessor, the
    // one at i + 1 shares at least h - 1 with its own. So h drops by at most one a step and the
    // whole scan stays linear.
    for (int32_t i = 0; i < n; ++i) {
        const int32_t r = ranks[static_cast<size_t>(i)];
        // The first suffix in order has no predecessor; its entry stays 0 and the next count
        // starts afresh.
        if (r == 0) {
            h = 0;
            continue;
        }
        const int32_t j = order[static_cast<size_t>(r - 1)];
        while (i + h < n && j + h < n
            && initial[static_cast<size_t>(i + h)] == initial[static_cast<size_t>(j + h)])
            ++h;
        shared[static_cast<size_t>(r)] = h;
        if (h > 0)
            --h;
    }
    prefixes = SharedPrefixes(std::move(shared));
}

// minima[k][r] is the least of the 2^k entries from r on, each level made from two overlapping
// halves of the one below. Entry r of the input is what places r - 1 and r share, so entry 0
// belongs to no pair.
SharedPrefixes::SharedPrefixes(std::vector<int32_t> neighbours)
    : shared(std::move(neighbours))
{
    const int32_t n = size();
    minima.push_back(shared);
    for (int32_t width = 2; width <= n; width *= 2) {
        // Taken anew each round, because the push_back below may move the levels and leave the
        // reference dangling.
        const std::vector<int32_t>& below = minima.back();
        std::vector<int32_t> level(static_cast<size_t>(n - width + 1));
        for (int32_t r = 0; r + width <= n; ++r)
            level[static_cast<size_t>(r)] = std::min(
                below[static_cast<size_t>(r)], below[static_cast<size_t>(r + width / 2)]);
        minima.push_back(std::move(level));
    }
}

// What two places share is the least of the neighbour lengths between them, from the lower place +
// 1 up to the higher. The places must differ, as equal ones leave no pair to look at.
int32_t SharedPrefixes::between(int32_t placeA, int32_t placeB) const
{
    const int32_t first = std::min(placeA, placeB) + 1;
    const int32_t last = std::max(placeA, placeB);
    size_t k = 0;
    // Finds the largest power of two that fits the range; two such windows, one at each end, cover
    // it, and overlap does no harm to a minimum. For entries 3 to 7, k is 2 and the windows are
    // 3..6 and 4..7.
    while ((int64_t { 2 } << k) <= last - first + 1)
        ++k;
    return std::min(minima[k][static_cast<size_t>(first)],
        minima[k][static_cast<size_t>(last - (int32_t { 1 } << k) + 1)]);
}

// Returns the inclusive range of places around place that share at least length symbols with it;
// with no such neighbour that is place alone.
std::pair<int32_t, int32_t> SharedPrefixes::sharingAtLeast(int32_t place, int32_t length) const
{
    // Widened by halving steps: what the neighbours share only falls away from place.
    int32_t first = place;
    int32_t last = place;
    // One try per width is enough: the distance to each edge is below n, and taking widths from
    // the largest down spells it out in binary.
    for (size_t k = minima.size(); k-- > 0;) {
        const int32_t width = int32_t { 1 } << k;
        if (first - width >= 0 && minima[k][static_cast<size_t>(first - width + 1)] >= length)
            first -= width;
        if (last + width < size() && minima[k][static_cast<size_t>(last + 1)] >= length)
            last += width;
    }
    return { first, last };
}

// Values {3, 1, 2} give the levels 3 1 2 MAX, then 1 3 | 2 MAX, then 1 2 3 MAX, stored one after
// the other in one vector.
LowestAbove::LowestAbove(const std::vector<int32_t>& values)
{
    while (leaves < static_cast<int32_t>(values.size()))
        leaves *= 2;
    // Level d holds every node of 2^d places as a sorted slice, the places past the values
    // filled with INT32_MAX, which is what find answers when there is nothing above.
    const auto width = static_cast<size_t>(leaves);
    levels.assign(width, INT32_MAX);
    std::copy(values.begin(), values.end(), levels.begin());
    for (size_t size = 1; size < width; size *= 2) {
        // The start of the last level is kept as an offset, and iterators are made only after the
        // resize, which may move the storage.
        const size_t from = levels.size() - width;
        levels.resize(levels.size() + width);
        const auto below = levels.begin() + static_cast<std::ptrdiff_t>(from);
        const auto above = below + static_cast<std::ptrdiff_t>(width);
        for (size_t at = 0; at < width; at += 2 * size) {
            const auto a = below + static_cast<std::ptrdiff_t>(at);
            const auto b = a + static_cast<std::ptrdiff_t>(size);
            std::merge(a, b, b, b + static_cast<std::ptrdiff_t>(size),
                above + static_cast<std::ptrdiff_t>(at));
        }
    }
}

// Returns the least value strictly greater than bound among places first to last, both included.
int32_t LowestAbove::find(int32_t first, int32_t last, int32_t bound) const
{
    int32_t result = INT32_MAX;
    const auto width = static_cast<size_t>(leaves);
    // The node at heap index k of the level of 2^depth places.
    auto look = [&](size_t k, size_t depth) {
        const size_t size = size_t { 1 } << depth;
        const size_t start = (k - (width >> depth)) * size;
        const auto values = levels.begin() + static_cast<std::ptrdiff_t>(depth * width + start);
        auto above = std::upper_bound(values, values + static_cast<std::ptrdiff_t>(size), bound);
        if (above != values + static_cast<std::ptrdiff_t>(size))
            result = std::min(result, *above);
    };
    // Splits the range into whole nodes, at most two a level. With four leaves, places 1 to 3
    // become leaf 5 (place 1) and node 3 one level up (places 2 and 3).
    size_t lo = static_cast<size_t>(first + leaves);
    size_t hi = static_cast<size_t>(last + leaves) + 1;
    for (size_t depth = 0; lo < hi; lo /= 2, hi /= 2, ++depth) {
        if (lo & 1)
            look(lo++, depth);
        if (hi & 1)
            look(--hi, depth);
    }
    return result;
}

// For each flagged start, and each length of 2 or more at which some later suffix stops matching
// it (capped by reach), reports the lowest flagged copy that begins at or after the end of the
// matched run. In 7 8 9 7 8 5 7 8 9, start 0 with reach 3 and copies flagged at 3 and 6 gives copy
// 3 with length 2 and copy 6 with length 3.
std::vector<RunCopy> firstCopyOfEachLength(const SuffixIndex& index,
    const std::vector<int32_t>& reach, const std::vector<char>& starts,
    const std::vector<char>& copies)
{
    const int32_t n = index.size();
    // The copies that match exactly d symbols of the suffix at rank r lie in the two bands
    // that widening its range from sharing d + 1 to sharing d adds; those that match reach
    // or more, in the range that shares reach. Each band asks for its lowest copy at or
    // after i + d.
    struct Band {
        int32_t from;
        int32_t first;
        int32_t last;
        int32_t start;
        int32_t length;
    };
    std::vector<Band> bands;
    for (int32_t i = 0; i < n; ++i) {
        if (!starts[static_cast<size_t>(i)] || reach[static_cast<size_t>(i)] < 2)
            continue;
        const int32_t r = index.rankOf(i);
        const int32_t depth = std::min(reach[static_cast<size_t>(i)],
            std::max(index.sharedWithPrevious(r), index.sharedWithPrevious(r + 1)));
        if (depth < 2)
            continue;
        auto [first, last] = index.sharingAtLeast(r, depth);
        bands.push_back({ i + depth, first, last, i, depth });
        for (;;) {
            // The larger share just outside the range is the next length at which it grows. It is
            // below the present one, so the loop ends.
            const int32_t wider
                = std::max(index.sharedWithPrevious(first), index.sharedWithPrevious(last + 1));
            if (wider < 2)
                break;
            const auto [widerFirst, widerLast] = index.sharingAtLeast(r, wider);
            // Only the newly added ranks form a band; those already covered match longer and were
            // asked for at their own length.
            if (widerFirst < first)
                bands.push_back({ i + wider, widerFirst, first - 1, i, wider });
            if (widerLast > last)
                bands.push_back({ i + wider, last + 1, widerLast, i, wider });
            first = widerFirst;
            last = widerLast;
        }
    }
    // Answered from the highest threshold down, with the copies at or above it entered in
    // a tree of minima over their ranks.
    std::sort(
        bands.begin(), bands.end(), [](const Band& x, const Band& y) { return x.from > y.from; });
    int32_t leaves = 1;
    while (leaves < n)
        leaves *= 2;
    const int32_t none = INT32_MAX;
    std::vector<int32_t> lowest(2 * static_cast<size_t>(leaves), none);
    auto enter = [&](int32_t rank, int32_t position) {
        size_t k = static_cast<size_t>(rank + leaves);
        lowest[k] = position;
        for (k /= 2; k >= 1; k /= 2)
            lowest[k] = std::min(lowest[2 * k], lowest[2 * k + 1]);
    };
    auto lowestIn = [&](int32_t first, int32_t last) {
        int32_t result = none;
        size_t lo = static_cast<size_t>(first + leaves);
        size_t hi = static_cast<size_t>(last + leaves) + 1;
        for (; lo < hi; lo /= 2, hi /= 2) {
            if (lo & 1)
                result = std::min(result, lowest[lo++]);
            if (hi & 1)
                result = std::min(result, lowest[--hi]);
        }
        return result;
    };
    std::vector<RunCopy> found;
    int32_t entered = n - 1;
    for (const Band& band : bands) {
        // Since from only falls, each position is entered at most once for all bands together. The
        // start itself lies in its first range but below from, so it is not yet in the tree and
        // cannot be its own copy.
        for (; entered >= band.from; --entered) {
            if (copies[static_cast<size_t>(entered)])
                enter(index.rankOf(entered), entered);
        }
        const int32_t copy = lowestIn(band.first, band.last);
        if (copy != none)
            found.push_back({ band.start, copy, band.length });
    }
    // Both bands of one length give one answer: the lower copy.
    std::sort(found.begin(), found.end(), [](const RunCopy& x, const RunCopy& y) {
        return x.start != y.start  ? x.start < y.start
            : x.length != y.length ? x.length < y.length
                                   : x.copy < y.copy;
    });
    found.erase(std::unique(found.begin(), found.end(),
                    [](const RunCopy& x, const RunCopy& y) {
                        return x.start == y.start && x.length == y.length;
                    }),
        found.end());
    // The bands of one start are disjoint, so no copy occurs twice under it and this order has no
    // ties.
    std::sort(found.begin(), found.end(), [](const RunCopy& x, const RunCopy& y) {
        return x.start != y.start ? x.start < y.start : x.copy < y.copy;
    });
    return found;
}

// Fills order with indexes into ends, not positions, sorted by the symbols read backwards from
// each end until a negative symbol or the front. For symbols {1, 2, -1, 1, 2} and ends {1, 4},
// both tails share 2 symbols, then meet stops valued -1 and -4, so order is {1, 0}.
SharedPrefixes sortByTails(const std::vector<int32_t>& symbols, const std::vector<int32_t>& ends,
    std::vector<int32_t>& order)
{
    // Each stop is a symbol of its own, below every other and unlike every other stop.
    auto symbolAt = [&symbols](int64_t position) -> int64_t {
        // Position -1, just before the front, is a valid stop and maps to -1; a negative symbol at
        // position p maps to -(p + 2), so the two never collide.
        const int32_t symbol = position >= 0 ? symbols[static_cast<size_t>(position)] : -1;
        return symbol >= 0 ? symbol : -(position + 2);
    };
    auto shared = [&](int32_t a, int32_t b) {
        int32_t n = 0;
        while (a - n >= 0 && b - n >= 0 && symbols[static_cast<size_t>(a - n)] >= 0
            && symbols[static_cast<size_t>(a - n)] == symbols[static_cast<size_t>(b - n)])
            ++n;
        return n;
    };
    order.resize(ends.size());
    for (size_t k = 0; k < ends.size(); ++k)
        order[k] = static_cast<int32_t>(k);
    std::sort(order.begin(), order.end(), [&](int32_t x, int32_t y) {
        const int32_t a = ends[static_cast<size_t>(x)];
        const int32_t b = ends[static_cast<size_t>(y)];
        // Equal ends must compare as equivalent, which std::sort requires. Distinct ends always
        // differ at the first unshared symbol, as even two stops have different values.
        if (a == b)
            return false;
        const int32_t n = shared(a, b);
        return symbolAt(int64_t { a } - n) < symbolAt(int64_t { b } - n);
    });
    std::vector<int32_t> neighbours(ends.size(), 0);
    // Entry 0 stays 0 for want of a predecessor. Two equal ends share their whole tail, down to
    // the stop.
    for (size_t r = 1; r < order.size(); ++r)
        neighbours[r]
            = shared(ends[static_cast<size_t>(order[r - 1])], ends[static_cast<size_t>(order[r])]);
    return SharedPrefixes(std::move(neighbours));
}
