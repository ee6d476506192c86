#include "debugger/DumpSections.h"

#include "core/Path.h"
#include "debugger/CodeTextBlock.h"
#include "debugger/SourceLine.h"
#include "debugger/ZelkSectionOrder.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkModuleCache.h"
#include "objfmt/ZelkObject.h"

#include <QString>

#include <algorithm>
#include <cstdio>

namespace {

// The object format's addresses are two bytes wide in this system.
constexpr int addressBytes = 2;
constexpr int bytesPerLine = 8;

std::string addressText(int64_t address)
{
    char text[16];
    switch (addressBytes) {
    case 3:
        std::snprintf(text, sizeof text, "%06x  ", unsigned(address & 0xFFFFFF));
        break;
    case 4:
        std::snprintf(text, sizeof text, "%08x  ", unsigned(address & 0xFFFFFFFF));
        break;
    default:
        std::snprintf(text, sizeof text, "%04x  ", unsigned(address & 0xFFFF));
        break;
    }
    return text;
}

void appendHex(std::string& line, unsigned char byte)
{
    static const char digits[] = "0123456789abcdef";
    line.push_back(digits[byte >> 4]);
    line.push_back(digits[byte & 0xF]);
}

const char* kindPrefix(uint32_t kind)
{
    switch (kind) {
    case 1:
        return "CODE ";
    case 2:
        return "DATA ";
    case 3:
        return "BSS ";
    case 4:
        return "CONST ";
    case 5:
        return "ABS ";
    case 6:
        return "EEPROM ";
    default:
        return "";
    }
}

constexpr uint32_t loadFlag = 0x80000;

} // namespace

void DumpSections::dumpSections(
    ZelkModule* module, SourceLine* source, bool continuation, bool counts)
{
    for (ZelkSection* section : sectionsInNameOrder(module)) {
        writeLine(std::string(), -1, 0);
        const uint32_t kind = section->flags & 0xF;
        writeLine(std::string(kindPrefix(kind)) + "SECTION "
                + (section->objectName ? section->objectName->str() : std::string())
                + " [LOAD=" + ((section->flags & loadFlag) ? "YES" : "NO") + "]",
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
    if (isSource != lastWasSource) {
        writeLine(std::string(), -1, 0);
        lastWasSource = isSource;
    }

    const int32_t count = std::max<int32_t>(item->byteCount(), 0);
    const int n = std::min(count, bytesPerLine);
    line.clear();
    if (isSource) {
        // Source text stands at the start of its line.
    } else if (item->address == -1) {
        line.append(22, ' ');
    } else {
        if (counts) {
            if (item->instrumentation != 0) {
                char number[24];
                std::snprintf(number, sizeof number, "%7u / ", item->instrumentation);
                line += number;
            } else {
                line.append(10, ' ');
            }
        }
        if (showAddresses) {
            line += addressText(item->address);
        } else {
            line.push_back(char(0xA0));
            line.push_back('\t');
        }
        for (int i = 0; i < n; ++i)
            appendHex(line, item->byteAt(i));
        for (int i = n; i < bytesPerLine; ++i)
            line += "  ";
    }
    line += "  ";
    for (char c : text) {
        if (c == '\t') {
            line.push_back(' ');
            while (line.size() % 8 != 0)
                line.push_back(' ');
        } else {
            line.push_back(c);
        }
    }
    // An item that is not placed has no address a record could name.
    if (record && item->address != -1)
        writeLine(line, item->address, uint32_t(count));
    else
        writeLine(line, -1, 0);

    if (continuation && count > bytesPerLine) {
        for (int32_t first = bytesPerLine; first < count; first += bytesPerLine) {
            line = addressText(int64_t(item->address) + first);
            const int32_t last = std::min(count, first + bytesPerLine);
            for (int32_t i = first; i < last; ++i)
                appendHex(line, item->byteAt(i));
            writeLine(line, -1, 0);
        }
    }
}

void MyDumpSections::writeLine(const std::string& text, int64_t address, uint32_t size)
{
    block.lines.append(QString::fromLatin1(text.data(), qsizetype(text.size())));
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
    block->sort();
    return block;
}
