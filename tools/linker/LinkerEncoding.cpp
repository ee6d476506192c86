#include "core/HException.h"
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkMSP430Insn.h"
#include "platform/AtomicSave.h"
#include "tools/linker/HLinker.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <sstream>

namespace {

std::string padded(const std::string& text, size_t width)
{
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

bool nameBefore(ZelkSymbol* a, ZelkSymbol* b)
{
    const InternedString* x = a->name();
    const InternedString* y = b->name();
    const uint32_t common = std::min(x->length, y->length);
    const int order = std::memcmp(x->text, y->text, common);
    return order != 0 ? order < 0 : x->length < y->length;
}

int64_t valueOf(ZelkSymbol* symbol)
{
    ZelkValue value;
    symbol->evaluate(value);
    return value.value;
}

} // namespace

void HLinker::encode()
{
    beforeEncoding();
    resolveAddresses(false);
    progress("Encode instructions...");
    linkContext.nameOfAddress = [this](int64_t address) { return labelBefore(address); };
    bool failed = false;
    for (const auto& [name, section] : outputModule->sections) {
        // The processor fetches instructions from even addresses only. Code after the first
        // odd one is odd because of it: that first one is the one to mend.
        bool afterOdd = false;
        for (ZelkFragment* fragment : section->fragments) {
            for (ZelkInsn* item : fragment->items) {
                // Bytes read with the item, or made by an earlier encoding, are made anew.
                item->heldByteCount = 0;
                const bool odd = item->objectKind == ZelkKind::msp430Insn && item->address >= 0
                    && (item->address & 1) != 0;
                if (odd && !afterOdd)
                    reportItemFailure(item, "instruction at an odd address", true);
                if (odd) {
                    failed = true;
                    afterOdd = true;
                    continue;
                }
                if (!zelkCast<ZelkMarker>(item))
                    afterOdd = false;
                if (std::optional<std::string> problem = valueOutsideField(item)) {
                    reportItemFailure(item, *problem, true);
                    failed = true;
                    continue;
                }
                try {
                    item->computeBytes();
                } catch (const HException& failure) {
                    // Each item that cannot be encoded is reported where its source is,
                    // so that one link names them all; none of the bytes is written.
                    reportItemFailure(item, failure.message, false);
                    failed = true;
                }
            }
        }
    }
    if (failed)
        throw LinkerExit { 10 };
    if (!checksums.empty())
        computeChecksums();
    afterChecksums();
    if (writeMapFile)
        writeMap();
}

std::string HLinker::labelBefore(int64_t address, ZelkInsn* item)
{
    // The last label of a source at or before the address, in the section that holds the
    // item, or in any section when no item is given. A module's name for another module's
    // symbol is no label of its own, and the linker's symbols (a section's bounds, a
    // checksum) are no source's.
    ZelkSection* within = item && item->fragment ? item->fragment->section : nullptr;
    ZelkSymbol* best = nullptr;
    int64_t bestAddress = 0;
    auto linkersOwn = [](const std::string& name) {
        for (const char* prefix : { "___begin_", "___end_", "___checksum_" }) {
            if (name.rfind(prefix, 0) == 0)
                return true;
        }
        return false;
    };
    for (ZelkModule* module : objectModules) {
        for (ZelkSymbol* symbol : module->allSymbols) {
            if (!symbol->value || zelkCast<ZelkSymbolExpr>(symbol->value) || !symbol->name()
                || linkersOwn(symbol->name()->str()))
                continue;
            ZelkValue value;
            symbol->evaluate(value);
            if (value.error || !value.section || value.value > address
                || (within && value.section->name() != within->name()))
                continue;
            if (!best || value.value > bestAddress) {
                best = symbol;
                bestAddress = value.value;
            }
        }
    }
    if (!best)
        return std::string();
    std::string text = best->name()->str();
    if (address != bestAddress) {
        char offset[24];
        std::snprintf(offset, sizeof offset, "+0x%llX",
            static_cast<unsigned long long>(address - bestAddress));
        text += offset;
    }
    return text;
}

void HLinker::reportItemFailure(ZelkInsn* item, const std::string& message, bool showItem)
{
    std::string text = message;
    if (showItem && item->objectKind == ZelkKind::msp430Insn) {
        std::string insn = item->listingText();
        std::replace(insn.begin(), insn.end(), '\t', ' ');
        const size_t first = insn.find_first_not_of(' ');
        text += " (" + (first == std::string::npos ? insn : insn.substr(first)) + ")";
    }
    if (item->locus) {
        diagnostics.locatedError(item->locus, text);
        return;
    }
    // Without source positions in the object file the place is the nearest label.
    char where[32];
    std::snprintf(where, sizeof where, "0x%05X", static_cast<unsigned>(item->address));
    const std::string label = labelBefore(item->address, item);
    text += std::string(" at ") + (label.empty() ? where : label + " (" + where + ")");
    diagnostics.error(text);
}

void HLinker::writeMapLines(std::ostream& stream, const std::vector<ZelkSymbol*>& symbols)
{
    for (ZelkSymbol* symbol : symbols) {
        ZelkValue value;
        symbol->evaluate(value);
        if (value.error || !symbol->markValue)
            continue;
        char field[16];
        std::snprintf(field, sizeof field, "%8x", static_cast<uint32_t>(value.value));
        const InternedString* sectionName = value.section ? value.section->name() : nullptr;
        stream << field << ' ' << padded(sectionName ? sectionName->str() : std::string(), 10)
               << ' ' << padded(symbol->name()->str(), 20);
        if (symbol->patchable)
            stream << " (patchable)";
        if (symbol->patched)
            stream << " (patched)";
        stream << '\n';
    }
}

void HLinker::writeMap()
{
    std::vector<ZelkSymbol*> symbols;
    for (const auto& [name, symbol] : publics) {
        if (name)
            symbols.push_back(symbol);
    }
    std::ostringstream map;
    map << "\nSYMBOLS BY NAME\n\n";
    std::sort(symbols.begin(), symbols.end(), nameBefore);
    writeMapLines(map, symbols);
    map << "\n\nSYMBOLS BY VALUE\n\n";
    std::stable_sort(symbols.begin(), symbols.end(),
        [](ZelkSymbol* a, ZelkSymbol* b) { return valueOf(a) < valueOf(b); });
    writeMapLines(map, symbols);

    if (mapFile.empty()) {
        out << map.str();
        out.flush();
        return;
    }
    // Like every output, the map goes to a temporary file that replaces the named one
    // only when it is complete; a map that cannot be written fails the link.
    platform::AtomicSave file(mapFile, platform::AtomicSave::Kind::Output);
    const std::string text = map.str();
    if (!file.open() || !file.write(text.data(), text.size()) || !file.commit())
        throw HException("can't open " + mapFile + " for writing: " + file.errorText() + ".");
}
