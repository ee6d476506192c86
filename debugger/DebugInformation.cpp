/*
 * Answers a debugger's questions about one module from indexes built once in the constructor: code
 * items by address, line records by file and line, functions by start address with links to the
 * functions around them, and types by name. Address and line lookups search these sorted vectors,
 * while symbol and scope lookups walk the module's own tables. The source mapping reads the
 * indexes directly; the interlisting mapping builds on it and keeps one text block per file. The
 * indexes hold pointers and list iterators into the module, so the module must outlive them.
 */
#include "debugger/DebugInformation.h"

#include "debugger/OpenFiles.h"
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkObject.h"
#include "objfmt/ZelkType.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The symbol and type lookups compare names by pointer, so a text has to be interned before it can
// be found.
const InternedString* intern(const char* text)
{
    return internCString(text, 2);
}

// Encodes in the same local 8-bit form that fileNameOf decodes, so a file name handed out here
// finds its records again.
const InternedString* intern(const QString& text)
{
    return internStdString(text.toLocal8Bit().toStdString(), 2);
}

// Gives the second spelling that symbol lookups try: for main it is _main.
const InternedString* internUnderscored(const char* name)
{
    return internStdString(std::string("_") + name, 2);
}

// A negative address counts as 0, so it cannot wrap to a huge unsigned number in the indexes.
uint32_t itemAddress(const ZelkInsn* item)
{
    return item->address < 0 ? 0u : uint32_t(item->address);
}

// Returns false and leaves value as it was for a null expression or one whose evaluation reports
// an error.
bool evaluateExpression(ZelkExpr* expression, int64_t& value)
{
    if (!expression)
        return false;
    ZelkValue result;
    expression->evaluate(result);
    if (result.error)
        return false;
    value = result.value;
    return true;
}

// An entry that is not a ZelkSymbol gives null just like a missing name, so callers go on to their
// next candidate.
ZelkSymbol* symbolIn(ZelkScope* scope, const InternedString* name)
{
    auto found = scope->symbols.find(name);
    return found == scope->symbols.end() ? nullptr : dynamic_cast<ZelkSymbol*>(found->second);
}

QString fileNameOf(const ZelkLocus* locus)
{
    if (!locus->file || !locus->file->fileName)
        return QString();
    return QString::fromLocal8Bit(locus->file->fileName->text, int(locus->file->fileName->length));
}

} // namespace

// ---- DebugInformation

DebugInformation::DebugInformation(const QString& key, ZelkModule* module, OpenFileInterface* files)
    : keyText(key)
    , zelkModule(module)
    , files(files)
    , source(std::make_unique<SourceAddressMapping>(this))
{
    if (!module)
        return;
    for (auto& [name, section] : module->sections) {
        // The low four flag bits hold the section kind. Items in sections of other kinds enter
        // neither the instruction nor the line index, so instructionAt cannot find them.
        const uint32_t kind = section->flags & 0xF;
        if (kind != 0 && kind != 1 && kind != 5)
            continue;
        for (ZelkFragment* fragment : section->fragments) {
            for (auto it = fragment->items.begin(); it != fragment->items.end(); ++it) {
                ZelkInsn* item = *it;
                // A line record goes into positions, anything else that takes up bytes into
                // instructions. Each entry keeps its list iterator, because lineRange and
                // codeLength walk on from that place in the fragment.
                if (auto* locus = dynamic_cast<ZelkLocus*>(item)) {
                    const InternedString* file = locus->file ? locus->file->fileName : nullptr;
                    if (!file)
                        continue;
                    positions.push_back(Position { file, locus->line, locus, it });
                    source->files.insert(file);
                } else if (item->byteCount() != 0) {
                    instructions.push_back(Instruction { itemAddress(item), item, it });
                }
            }
        }
    }
    for (ZelkSymbol* symbol : module->allSymbols) {
        ZelkType* type = symbol->objectType;
        // Pointers are peeled off so that a symbol of type pointer to a struct registers the
        // struct itself. When several types share a name, the last symbol's type stays.
        while (type && type->isPtr())
            type = static_cast<ZelkPtrType*>(type)->target;
        if (type && type->objectName)
            types[type->objectName] = type;
    }
    indexFunctions();
    // The binary search in findInstruction needs this order. The sort is stable, so items with
    // equal addresses keep their walk order and the search returns the first.
    std::stable_sort(instructions.begin(), instructions.end(),
        [](const Instruction& a, const Instruction& b) { return a.address < b.address; });
    // Files are ordered by pointer and not by text, which is enough to keep one file's records
    // together. findPosition has to use the very same order.
    std::stable_sort(positions.begin(), positions.end(), [](const Position& a, const Position& b) {
        return a.file != b.file ? std::less<>()(a.file, b.file) : a.line < b.line;
    });
}

// Only functions enter the index: the assembler makes every label a symbol, and a label
// inside a procedure (a loop head, an error exit) must not hide the procedure from the
// call stack, which needs its saved registers.
void DebugInformation::indexFunctions()
{
    // 0 can mark an open end because a scope's extent is accepted only with a start of at least 0
    // and an end above it.
    constexpr uint64_t unknownEnd = 0;
    std::map<ZelkSymbol*, size_t> bySymbol;
    for (ZelkSymbol* symbol : zelkModule->allSymbols) {
        int64_t value = 0;
        if (symbol->objectType && symbol->objectType->isFunction()
            && evaluateExpression(symbol->value, value) && !bySymbol.count(symbol)) {
            bySymbol[symbol] = functions.size();
            functions.push_back(Function { uint32_t(value), unknownEnd, symbol, -1 });
        }
    }
    // The second pass replaces symbol-only entries by the extent of the scope that carries the
    // function, and adds functions the first pass did not take.
    std::vector<ZelkScope*> pending { zelkModule };
    while (!pending.empty()) {
        ZelkScope* scope = pending.back();
        pending.pop_back();
        for (ZelkScope* child : scope->children)
            pending.push_back(child);
        int64_t start = 0;
        int64_t end = 0;
        // A scope with an unusable label or an empty range is skipped, but its children are
        // already on the list and still get their turn. An end of exactly 2^32 is allowed, which
        // is why end has 64 bits.
        if (!scope->functionSymbol || !evaluateExpression(scope->startLabel, start)
            || !evaluateExpression(scope->endLabel, end) || start < 0 || end <= start
            || end > (int64_t(1) << 32))
            continue;
        const Function extent { uint32_t(start), uint64_t(end), scope->functionSymbol, -1 };
        auto known = bySymbol.find(scope->functionSymbol);
        if (known != bySymbol.end()) {
            functions[known->second] = extent;
        } else {
            bySymbol[scope->functionSymbol] = functions.size();
            functions.push_back(extent);
        }
    }
    // By address, and of functions that start together the outer one first.
    std::stable_sort(functions.begin(), functions.end(), [](const Function& a, const Function& b) {
        return a.address != b.address ? a.address < b.address : a.end > b.end;
    });
    // An open end becomes the next higher start, passing over functions at the same address. With
    // open functions at 0x100, 0x100 and 0x140, the first two end at 0x140 and the last runs to
    // 2^32.
    for (size_t i = 0; i < functions.size(); ++i) {
        if (functions[i].end != unknownEnd)
            continue;
        functions[i].end = uint64_t(1) << 32;
        for (size_t next = i + 1; next < functions.size(); ++next) {
            if (functions[next].address > functions[i].address) {
                functions[i].end = functions[next].address;
                break;
            }
        }
    }
    // The stack holds the functions that may still enclose the next one. An entry is popped when
    // it ends at or before the new start, or before the new end, so only a function covering the
    // whole new range becomes its parent. With [0x100, 0x200), [0x120, 0x140) and [0x150, 0x160),
    // the second is popped at the third, and both get the first as parent.
    std::vector<int> open;
    for (size_t i = 0; i < functions.size(); ++i) {
        while (!open.empty()
            && (functions[open.back()].end <= functions[i].address
                || functions[open.back()].end < functions[i].end))
            open.pop_back();
        functions[i].parent = open.empty() ? -1 : open.back();
        open.push_back(int(i));
    }
}

DebugInformation::~DebugInformation() = default;

// The record is found by module alone; key matters only when a new one is made. The cache owns the
// result, so callers must not delete it.
DebugInformation* DebugInformation::forModule(const QString& key, ZelkModule* module)
{
    std::unique_ptr<ModuleLineMappingRecord>& record = moduleLineMappings[module];
    if (auto* existing = dynamic_cast<DebugInformation*>(record.get()))
        return existing;
    auto created = std::make_unique<DebugInformation>(key, module, &::openFiles());
    DebugInformation* information = created.get();
    record = std::move(created);
    return information;
}

InterlistingMapping* DebugInformation::interlistingMapping()
{
    if (!interlisting)
        interlisting = std::make_unique<InterlistingMapping>(this);
    return interlisting.get();
}

// Only the first address of an item matches: with a single 4-byte item at 0x100, asking for 0x102
// gives null.
const DebugInformation::Instruction* DebugInformation::findInstruction(uint32_t address) const
{
    auto found = std::lower_bound(instructions.begin(), instructions.end(), address,
        [](const Instruction& i, uint32_t a) { return i.address < a; });
    if (found == instructions.end() || found->address != address)
        return nullptr;
    return &*found;
}

// The result may be the end, or a record of another file or line, so callers compare both before
// they use it.
std::vector<DebugInformation::Position>::const_iterator DebugInformation::findPosition(
    const InternedString* file, int line) const
{
    return std::lower_bound(positions.begin(), positions.end(), std::make_pair(file, line),
        [](const Position& p, auto key) {
            return p.file != key.first ? std::less<>()(p.file, key.first) : p.line < key.second;
        });
}

// Stops at the first item of another locus or at the end of the fragment, so code of the same line
// that resumes later is not counted.
uint32_t DebugInformation::codeLength(
    ItemIterator position, ZelkFragment* fragment, ZelkInsn* locus)
{
    uint32_t length = 0;
    for (auto it = position; it != fragment->items.end() && (*it)->locus == locus; ++it)
        length += uint32_t(std::max((*it)->byteCount(), 0));
    return length;
}

ZelkInsn* DebugInformation::instructionAt(uint32_t address) const
{
    const Instruction* found = findInstruction(address);
    return found ? found->item : nullptr;
}

ZelkSymbol* DebugInformation::functionAt(uint32_t address, bool exactOnly) const
{
    // The last function that starts at or below the address is the innermost one there;
    // when it ends below the address, one of the functions that enclose it may hold it.
    auto after = std::upper_bound(functions.begin(), functions.end(), address,
        [](uint32_t a, const Function& f) { return a < f.address; });
    if (after == functions.begin())
        return nullptr;
    const Function* candidate = &*(after - 1);
    if (exactOnly)
        return candidate->address == address ? candidate->symbol : nullptr;
    // Climbs from a function that ends too early to the ones around it. With an outer [0x100,
    // 0x200) and an inner [0x120, 0x140), address 0x150 begins at the inner one and is found in
    // the outer, while 0x210 runs out of parents and gives null.
    while (candidate->end <= address) {
        if (candidate->parent < 0)
            return nullptr;
        candidate = &functions[size_t(candidate->parent)];
    }
    return candidate->symbol;
}

// The address has to be the start of an item with a locus. The range begins at the nearest line
// record going back in the fragment, or at the fragment's first item if there is none. start and
// length are written only on success.
bool DebugInformation::lineRange(uint32_t address, uint32_t& start, uint32_t& length) const
{
    const Instruction* found = findInstruction(address);
    if (!found || !found->item->locus)
        return false;
    ZelkFragment* fragment = found->item->fragment;
    if (!fragment)
        return false;
    ItemIterator it = found->position;
    while (it != fragment->items.begin() && !dynamic_cast<ZelkLocus*>(*it))
        --it;
    start = itemAddress(*it);
    length = codeLength(it, fragment, found->item->locus);
    return true;
}

// Remembers the last marker with a symbol from the beginning of the fragment up to the item
// itself. Other fragments are not searched, so the result may be null.
ZelkSymbol* DebugInformation::labelBefore(uint32_t address) const
{
    const Instruction* found = findInstruction(address);
    if (!found || !found->item->fragment)
        return nullptr;
    ZelkSymbol* label = nullptr;
    ZelkFragment* fragment = found->item->fragment;
    for (auto it = fragment->items.begin(); it != fragment->items.end(); ++it) {
        if (auto* marker = dynamic_cast<ZelkMarker*>(*it); marker && marker->definingSymbol)
            label = marker->definingSymbol;
        if (it == found->position)
            break;
    }
    return label;
}

ZelkSection* DebugInformation::sectionAt(uint32_t address) const
{
    if (!zelkModule)
        return nullptr;
    for (auto& [name, section] : zelkModule->sections) {
        section->computeExtent();
        // The 64-bit sum keeps a section at the top of the address space from wrapping: 0xFFFFFF00
        // plus 0x100 gives 0x100000000.
        const uint64_t low
            = section->lowestAddress < 0 ? 0 : uint64_t(uint32_t(section->lowestAddress));
        if (low <= address && address < low + section->size())
            return section;
    }
    return nullptr;
}

// File names are compared as text here, symbol names by pointer. The first match in the module's
// symbol order wins, in either spelling.
ZelkSymbol* DebugInformation::findSymbolInFile(
    const char* name, const QString& file, int line) const
{
    if (!zelkModule)
        return nullptr;
    const InternedString* plain = intern(name);
    const InternedString* underscored = internUnderscored(name);
    const QByteArray fileText = file.toLocal8Bit();
    for (ZelkSymbol* symbol : zelkModule->allSymbols) {
        if (symbol->objectName != plain && symbol->objectName != underscored)
            continue;
        const ZelkLocus* locus = symbol->locus;
        if (!locus || !locus->file || !locus->file->fileName)
            continue;
        if (locus->file->fileName->str() != fileText.toStdString())
            continue;
        if (line == 0 || locus->line == line)
            return symbol;
    }
    return nullptr;
}

// A scope is visited before its children, so a deeper match replaces an outer one and the last
// match of the walk is returned. A scope whose labels are missing or fail to evaluate cannot
// match, but its children are still searched.
ZelkScope* DebugInformation::innermostScope(uint32_t address) const
{
    if (!zelkModule)
        return nullptr;
    ZelkScope* result = nullptr;
    std::vector<ZelkScope*> pending { zelkModule };
    while (!pending.empty()) {
        ZelkScope* scope = pending.back();
        pending.pop_back();
        int64_t start = 0;
        int64_t end = 0;
        if (scope->startLabel && scope->endLabel && evaluateExpression(scope->startLabel, start)
            && evaluateExpression(scope->endLabel, end) && start <= int64_t(address)
            && int64_t(address) < end)
            result = scope;
        // Children go on in reverse so the walk visits them in their order.
        for (auto child = scope->children.rbegin(); child != scope->children.rend(); ++child)
            pending.push_back(*child);
    }
    return result;
}

// Searches from the innermost scope outward, so a local name hides an outer one. Without a scope
// at the address, just the module's own scope is searched.
ZelkSymbol* DebugInformation::findVisibleSymbol(const char* name, uint32_t address) const
{
    if (!zelkModule)
        return nullptr;
    const InternedString* plain = intern(name);
    const InternedString* underscored = internUnderscored(name);
    ZelkScope* scope = innermostScope(address);
    if (!scope)
        scope = zelkModule;
    for (; scope; scope = scope->ownerScope) {
        if (ZelkSymbol* symbol = symbolIn(scope, plain))
            return symbol;
        if (ZelkSymbol* symbol = symbolIn(scope, underscored))
            return symbol;
        if (scope == zelkModule)
            break;
    }
    return nullptr;
}

// The module's own scope goes first in both spellings. Only then is the full symbol list searched,
// which may return a symbol that the scope's table does not hold.
ZelkSymbol* DebugInformation::findGlobalSymbol(const char* name) const
{
    if (!zelkModule)
        return nullptr;
    const InternedString* plain = intern(name);
    const InternedString* underscored = internUnderscored(name);
    if (ZelkSymbol* symbol = symbolIn(zelkModule, plain))
        return symbol;
    if (ZelkSymbol* symbol = symbolIn(zelkModule, underscored))
        return symbol;
    for (ZelkSymbol* symbol : zelkModule->allSymbols)
        if (symbol->objectName == plain || symbol->objectName == underscored)
            return symbol;
    return nullptr;
}

ZelkSymbol* DebugInformation::findPublicSymbol(const char* name) const
{
    if (!zelkModule)
        return nullptr;
    for (const InternedString* key : { intern(name), internUnderscored(name) }) {
        auto found = zelkModule->publics.find(key);
        if (found != zelkModule->publics.end())
            return found->second;
    }
    return nullptr;
}

// Only the exact name is tried, without an underscored form.
ZelkType* DebugInformation::findType(const char* name) const
{
    auto found = types.find(intern(name));
    return found == types.end() ? nullptr : found->second;
}

// ---- SourceAddressMapping

bool SourceAddressMapping::ByText::operator()(
    const InternedString* a, const InternedString* b) const
{
    // Compares the common length first and puts the shorter text ahead on a tie, so ab sorts
    // before abc. Names of equal text become one entry in the set.
    const int order = std::strncmp(a->text, b->text, std::min(a->length, b->length));
    return order != 0 ? order < 0 : a->length < b->length;
}

QStringList SourceAddressMapping::fileNames() const
{
    QStringList names;
    for (const InternedString* file : files)
        names.append(QString::fromLocal8Bit(file->text, int(file->length)));
    return names;
}

// Needs a record for exactly this line and does not move on to a later line that has code. Of
// several records for the line the first is used. start and length stay untouched on failure.
bool SourceAddressMapping::lineToAddress(
    const QString& file, int line, uint32_t& start, uint32_t& length)
{
    const InternedString* key = intern(file);
    auto found = info->findPosition(key, line);
    if (found == info->positions.end() || found->file != key || found->line != line)
        return false;
    ZelkFragment* fragment = found->locus->fragment;
    if (!fragment)
        return false;
    // A record that ends its fragment has no item after it that could be its code.
    auto next = found->position;
    if (++next == fragment->items.end())
        return false;
    start = itemAddress(found->locus);
    length = DebugInformation::codeLength(found->position, fragment, found->locus);
    return true;
}

// Works only for the first address of an item. A locus without a file name still succeeds, with an
// empty file.
bool SourceAddressMapping::addressToLine(uint32_t address, QString& file, int& line)
{
    ZelkInsn* item = info->instructionAt(address);
    if (!item || !item->locus)
        return false;
    file = fileNameOf(item->locus);
    line = item->locus->line;
    return true;
}

QStringList SourceAddressMapping::lines(const QString& file)
{
    if (!info->files)
        return QStringList();
    return info->files->lines(file.toLocal8Bit().constData());
}

// ---- InterlistingMapping

CodeTextBlock& InterlistingMapping::block(const QString& file)
{
    // The text is built once per file and not refreshed, so later changes to the source lines do
    // not show in it.
    auto cached = blocks.find(file);
    if (cached != blocks.end())
        return *cached->second;

    auto block = std::make_unique<CodeTextBlock>();
    const QStringList sourceLines = info->sourceMapping()->lines(file);
    const InternedString* key = intern(file);
    int outputLine = 1;
    int sourceLine = 1;
    for (const QString& text : sourceLines) {
        if (!text.trimmed().isEmpty()) {
            block->lines.append(text);
            ++outputLine;
        }
        // Lists the code of every record of the line, where SourceAddressMapping::lineToAddress
        // uses just the first.
        for (auto entry = info->findPosition(key, sourceLine);
             entry != info->positions.end() && entry->file == key && entry->line == sourceLine;
             ++entry) {
            ZelkFragment* fragment = entry->locus->fragment;
            if (!fragment)
                continue;
            for (auto it = entry->position;
                 it != fragment->items.end() && (*it)->locus == entry->locus; ++it) {
                ZelkInsn* item = *it;
                if (item->hidden || item->byteCount() == 0)
                    continue;
                // 0xA0 is the no-break space in Latin-1, so the line must be decoded as Latin-1
                // below to keep it one character.
                QByteArray line("\xA0\t");
                line += QByteArray::fromStdString(item->bytesText());
                line += QByteArray::fromStdString(item->listingText());
                block->lines.append(QString::fromLatin1(expandTabs(line)));
                // Registers the item under the line just appended, so outputLine may be raised
                // only afterwards.
                block->add(outputLine, itemAddress(item), uint32_t(item->byteCount()));
                ++outputLine;
            }
        }
        ++sourceLine;
    }
    block->sort();
    // Taken before the move: the block stays at its heap address, so the reference still holds
    // once the map owns it.
    CodeTextBlock& stored = *block;
    blocks.emplace(file, std::move(block));
    return stored;
}

bool InterlistingMapping::lineToAddress(
    const QString& file, int line, uint32_t& start, uint32_t& length)
{
    return block(file).rangeOfLine(line, start, length);
}

// The source mapping supplies the file and its source line, then line is replaced by the line in
// the interlisted text. If only the second step fails, file has already been changed.
bool InterlistingMapping::addressToLine(uint32_t address, QString& file, int& line)
{
    if (!info->sourceMapping()->addressToLine(address, file, line))
        return false;
    return block(file).lineOfAddress(address, line);
}

QStringList InterlistingMapping::lines(const QString& file)
{
    return block(file).lines;
}
