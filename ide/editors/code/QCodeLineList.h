#pragma once

#include "ide/editors/code/QCodeLine.h"

#include <cstddef>
#include <vector>

// The lines of a code buffer in order, held in blocks of a few hundred lines, so that
// inserting or removing lines in the middle moves the lines of one block and the index of
// the blocks rather than every line below. Line n is found by a search over the blocks'
// first indexes; the block found last is tried first, so a walk over neighbouring lines
// costs no search. A reference to a line stays valid until lines are inserted or removed.
class QCodeLineList {
public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear();

    QCodeLine& operator[](std::size_t n) { return at(n); }
    const QCodeLine& operator[](std::size_t n) const { return at(n); }

    void push_back(QCodeLine line);
    // Inserts the lines before line n; n may be the size, which appends them.
    void insert(std::size_t n, std::vector<QCodeLine> lines);
    // Removes the lines from first up to end (exclusive).
    void erase(std::size_t first, std::size_t end);

private:
    struct Block {
        std::vector<QCodeLine> lines;
    };

    QCodeLine& at(std::size_t n) const;
    // The block holding line n; for n equal to the size, the last block.
    std::size_t blockOf(std::size_t n) const;
    // Splits a block grown past the most a block holds into blocks of the usual size.
    void split(std::size_t block);
    // Joins a block shrunk below the fewest a block holds with a neighbour, or drops it
    // when empty.
    void join(std::size_t block);
    // Recounts the first indexes of the blocks from this one on.
    void renumber(std::size_t fromBlock);

    std::vector<Block> blocks_;
    // The index of each block's first line.
    std::vector<std::size_t> starts_;
    std::size_t size_ = 0;
    mutable std::size_t lastBlock_ = 0;
};
