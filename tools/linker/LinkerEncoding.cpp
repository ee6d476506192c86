#include "core/HException.h"
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkInsn.h"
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
    for (const auto& [name, section] : outputModule->sections) {
        for (ZelkFragment* fragment : section->fragments) {
            for (ZelkInsn* item : fragment->items) {
                // Bytes read with the item, or made by an earlier encoding, are made anew.
                item->heldByteCount = 0;
                item->computeBytes();
            }
        }
    }
    if (!checksums.empty())
        computeChecksums();
    afterChecksums();
    if (writeMapFile)
        writeMap();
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
