/*
 * Turns a module into listing lines by walking its sections, their fragments and the items that
 * are not hidden. Each line goes through the virtual writeLine, which here stores the text in a
 * block and maps lines with code to their addresses. The line buffer and the source-or-code state
 * live in the object and carry over from item to item, so items must be dumped in listing order.
 */
#include "debugger/DumpSections.h"

#include "core/Path.h"
#include "debugger/CodeTextBlock.h"
#include "debugger/SourceLine.h"
#include "objfmt/ItemListing.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkModuleCache.h"
#include "objfmt/ZelkObject.h"
#include "objfmt/ZelkSectionOrder.h"

#include <QString>

#include <algorithm>
#include <cstdio>

namespace {

// The object format's addresses are two bytes wide in this system.
constexpr int addressBytes = 2;

} // namespace

void DumpSections::dumpSections(
    ZelkModule* module, SourceLine* source, bool continuation, bool counts)
{
    for (ZelkSection* section : sectionsInNameOrder(module)) {
        writeLine(std::string(), -1, 0);
        const uint32_t kind = section->flags & 0xF;
        writeLine(sectionListingHeading(section->flags,
                      section->objectName ? section->objectName->str() : std::string()),
            -1, 0);
        for (ZelkFragment* fragment : section->fragments) {
            writeLine(std::string(), -1, 0);
            for (ZelkInsn* item : fragment->items) {
                if (!item->hidden)
                    dumpItem(kind == 1, item, source, continuation, counts);
            }
        }
    }
}

void DumpSections::dumpItem(
    bool record, ZelkInsn* item, SourceLine* source, bool continuation, bool counts)
{
    // Without a source provider, source positions are not singled out and print their own listing
    // text like other items.
    auto* locus = source ? dynamic_cast<ZelkLocus*>(item) : nullptr;
    const bool isSource = locus != nullptr;
    std::string text;
    if (isSource) {
        if (showLineNumbers) {
            char number[16];
            std::snprintf(number, sizeof number, "%4d: ", locus->line);
            text = number;
        }
        text += source->lineText(locus->file ? locus->file->fileName : nullptr, locus->line);
    } else {
        text = item->listingText();
    }
    // A blank line goes in only where source and code meet, so consecutive items of one sort stay
    // together. The state starts as code, so a listing that opens with code gets no extra blank
    // here.
    if (isSource != lastWasSource) {
        writeLine(std::string(), -1, 0);
        lastWasSource = isSource;
    }

    const int32_t count = std::max<int32_t>(item->byteCount(), 0);
    line.clear();
    if (isSource) {
        // Source text stands at the start of its line.
    } else if (item->address == -1) {
        // Blanks take the place of the address and byte columns for an item that has no address.
        line.append(22, ' ');
    } else {
        appendItemCodeColumns(line, *item, counts, showAddresses, addressBytes);
    }
    line += "  ";
    appendExpandingTabs(line, text);
    // An item that is not placed has no address a record could name.
    if (record && item->address != -1)
        writeLine(line, item->address, uint32_t(count));
    else
        writeLine(line, -1, 0);

    if (continuation && count > listingBytesPerLine) {
        // Each further row starts listingBytesPerLine bytes after the last and shows its own
        // address; the min cuts the final row at the item's end. These rows are written without an
        // address record, since the item's first line already covers the full count.
        for (int32_t first = listingBytesPerLine; first < count; first += listingBytesPerLine) {
            line = listingAddressText(uint32_t(int64_t(item->address) + first), addressBytes);
            appendListingBytes(line, *item, first, std::min(count, first + listingBytesPerLine));
            writeLine(line, -1, 0);
        }
    }
}

void MyDumpSections::writeLine(const std::string& text, int64_t address, uint32_t size)
{
    block.lines.append(QString::fromLatin1(text.data(), qsizetype(text.size())));
    // Headings, blanks and source text come with size 0 and get no address entry, but they still
    // advance nextLine, which must match the line's position in the block.
    if (size != 0)
        block.add(nextLine, uint32_t(address), size);
    ++nextLine;
}

std::unique_ptr<CodeTextBlock> loadObjectFileListing(const Path& file)
{
    ZelkModule* module = loadZelkModule(file);
    auto block = std::make_unique<CodeTextBlock>();
    SourceLine source;
    MyDumpSections writer(*block);
    writer.dumpSections(module, &source, false, false);
    // Sorting waits until the writer has added its last entry.
    block->sort();
    return block;
}
