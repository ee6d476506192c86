/*
 * Keeps every record in two vectors, one sorted by address and one by line, so that both
 * directions can be looked up by binary search.
 */
#include "debugger/CodeTextBlock.h"

#include <algorithm>

void CodeTextBlock::add(int line, uint32_t address, uint32_t size)
{
    if (byAddress.size() == byAddress.capacity())
        byAddress.reserve(byAddress.size() + 1024);
    if (byLine.size() == byLine.capacity())
        byLine.reserve(byLine.size() + 100);
    byAddress.push_back(Record { address, size, line });
    byLine.push_back(Record { address, size, line });
}

void CodeTextBlock::sort()
{
    // A stable sort keeps records with equal keys in the order they were added, so the look-ups
    // return the one added first.
    std::stable_sort(byAddress.begin(), byAddress.end(),
        [](const Record& a, const Record& b) { return a.address < b.address; });
    std::stable_sort(byLine.begin(), byLine.end(),
        [](const Record& a, const Record& b) { return a.line < b.line; });
}

bool CodeTextBlock::lineOfAddress(uint32_t address, int& line) const
{
    auto found = std::lower_bound(byAddress.begin(), byAddress.end(), address,
        [](const Record& r, uint32_t a) { return r.address < a; });
    // lower_bound may stop at a later record. With one record at 0x100 of size 4, address 0x102
    // finds nothing and line is left unchanged.
    if (found == byAddress.end() || found->address != address)
        return false;
    line = found->line;
    return true;
}

bool CodeTextBlock::rangeOfLine(int line, uint32_t& start, uint32_t& size) const
{
    auto found = std::lower_bound(
        byLine.begin(), byLine.end(), line, [](const Record& r, int l) { return r.line < l; });
    if (found == byLine.end() || found->line != line)
        return false;
    start = found->address;
    size = found->size;
    return true;
}

QByteArray expandTabs(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\t') {
            // A tab gives at least one blank: after "ab" it adds six, at column 8 a full eight.
            // Columns are bytes counted from the start of the text.
            do
                out.append(' ');
            while (out.size() % 8 != 0);
        } else {
            out.append(c);
        }
    }
    return out;
}
