#include "ide/editors/code/QCodeLineList.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// A block is split when it grows past the most and joined when it shrinks below the
// fewest; a split and a load make blocks of the usual size, so an insertion after either
// has room before the next split.
constexpr std::size_t usualLines = 256;
constexpr std::size_t mostLines = 2 * usualLines;
constexpr std::size_t fewestLines = usualLines / 4;

} // namespace

void QCodeLineList::clear()
{
    blocks_.clear();
    starts_.clear();
    size_ = 0;
    lastBlock_ = 0;
}

QCodeLine& QCodeLineList::at(std::size_t n) const
{
    const std::size_t block = blockOf(n);
    // The blocks are the list's own; a const list hands out const references only.
    auto& lines = const_cast<std::vector<QCodeLine>&>(blocks_[block].lines);
    return lines[n - starts_[block]];
}

std::size_t QCodeLineList::blockOf(std::size_t n) const
{
    const std::size_t count = blocks_.size();
    if (n >= size_)
        return count - 1;
    // The walks of the painter, the colouring and the search step from line to line.
    for (std::size_t b = lastBlock_; b < count && b <= lastBlock_ + 1; ++b)
        if (n >= starts_[b] && n - starts_[b] < blocks_[b].lines.size())
            return lastBlock_ = b;
    if (lastBlock_ > 0 && lastBlock_ - 1 < count && n >= starts_[lastBlock_ - 1]
        && n < starts_[lastBlock_ - 1] + blocks_[lastBlock_ - 1].lines.size())
        return --lastBlock_;
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), n);
    lastBlock_ = std::size_t(std::distance(starts_.begin(), after)) - 1;
    return lastBlock_;
}

void QCodeLineList::push_back(QCodeLine line)
{
    if (blocks_.empty() || blocks_.back().lines.size() >= usualLines) {
        blocks_.push_back(Block {});
        blocks_.back().lines.reserve(usualLines);
        starts_.push_back(size_);
    }
    blocks_.back().lines.push_back(std::move(line));
    ++size_;
}

void QCodeLineList::insert(std::size_t n, std::vector<QCodeLine> lines)
{
    if (lines.empty())
        return;
    n = std::min(n, size_);
    if (blocks_.empty()) {
        for (QCodeLine& line : lines)
            push_back(std::move(line));
        return;
    }
    // Into the block that holds line n, or at the end of the one before it: a line appended
    // at a block's end keeps the blocks after it as they are.
    std::size_t block = blockOf(n);
    if (block > 0 && n == starts_[block])
        --block;
    std::vector<QCodeLine>& into = blocks_[block].lines;
    const std::size_t offset = n - starts_[block];
    into.insert(into.begin() + std::ptrdiff_t(offset), std::make_move_iterator(lines.begin()),
        std::make_move_iterator(lines.end()));
    size_ += lines.size();
    renumber(block + 1);
    if (into.size() > mostLines)
        split(block);
}

void QCodeLineList::erase(std::size_t first, std::size_t end)
{
    end = std::min(end, size_);
    if (first >= end)
        return;
    const std::size_t firstBlock = blockOf(first);
    std::size_t block = firstBlock;
    std::size_t left = end - first;
    std::size_t offset = first - starts_[block];
    while (left > 0) {
        std::vector<QCodeLine>& from = blocks_[block].lines;
        const std::size_t taken = std::min(left, from.size() - offset);
        from.erase(
            from.begin() + std::ptrdiff_t(offset), from.begin() + std::ptrdiff_t(offset + taken));
        left -= taken;
        offset = 0;
        ++block;
    }
    size_ -= end - first;
    // The blocks emptied on the way, all between the first and the last touched.
    const std::size_t lastBlock = block - 1;
    std::size_t keep = firstBlock;
    for (std::size_t b = firstBlock; b <= lastBlock; ++b) {
        if (blocks_[b].lines.empty() && b != firstBlock)
            continue;
        if (keep != b)
            blocks_[keep] = std::move(blocks_[b]);
        ++keep;
    }
    blocks_.erase(
        blocks_.begin() + std::ptrdiff_t(keep), blocks_.begin() + std::ptrdiff_t(lastBlock + 1));
    starts_.resize(blocks_.size());
    renumber(firstBlock);
    join(firstBlock);
    lastBlock_ = 0;
}

void QCodeLineList::split(std::size_t block)
{
    std::vector<QCodeLine> whole = std::move(blocks_[block].lines);
    std::vector<Block> pieces;
    for (std::size_t from = 0; from < whole.size(); from += usualLines) {
        const std::size_t to = std::min(whole.size(), from + usualLines);
        Block piece;
        piece.lines.reserve(mostLines);
        piece.lines.insert(piece.lines.end(),
            std::make_move_iterator(whole.begin() + std::ptrdiff_t(from)),
            std::make_move_iterator(whole.begin() + std::ptrdiff_t(to)));
        pieces.push_back(std::move(piece));
    }
    blocks_[block] = std::move(pieces.front());
    blocks_.insert(blocks_.begin() + std::ptrdiff_t(block) + 1,
        std::make_move_iterator(pieces.begin() + 1), std::make_move_iterator(pieces.end()));
    starts_.resize(blocks_.size());
    renumber(block);
    lastBlock_ = block;
}

void QCodeLineList::join(std::size_t block)
{
    if (block >= blocks_.size())
        return;
    if (blocks_[block].lines.empty()) {
        blocks_.erase(blocks_.begin() + std::ptrdiff_t(block));
        starts_.resize(blocks_.size());
        renumber(block);
        return;
    }
    if (blocks_[block].lines.size() >= fewestLines || blocks_.size() < 2)
        return;
    // With the neighbour before it, or else after it, when the two fit in one block.
    const std::size_t into = block > 0 ? block - 1 : block;
    const std::size_t from = into + 1;
    std::vector<QCodeLine>& target = blocks_[into].lines;
    std::vector<QCodeLine>& source = blocks_[from].lines;
    if (target.size() + source.size() > mostLines)
        return;
    target.insert(target.end(), std::make_move_iterator(source.begin()),
        std::make_move_iterator(source.end()));
    blocks_.erase(blocks_.begin() + std::ptrdiff_t(from));
    starts_.resize(blocks_.size());
    renumber(into);
}

void QCodeLineList::renumber(std::size_t fromBlock)
{
    fromBlock = std::min(fromBlock, blocks_.size());
    std::size_t start
        = fromBlock == 0 ? 0 : starts_[fromBlock - 1] + blocks_[fromBlock - 1].lines.size();
    for (std::size_t b = fromBlock; b < blocks_.size(); ++b) {
        starts_[b] = start;
        start += blocks_[b].lines.size();
    }
}
