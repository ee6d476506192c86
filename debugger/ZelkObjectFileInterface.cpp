/*
 * Turns a loaded module into a flat list of records: sections first, then public symbols, then the
 * symbols of the nested scopes, and adds the section sizes up to code and data totals. codeSize(),
 * dataSize() and firstSymbol() trigger the work through load(), which repeats it only after a
 * failed read. nextSymbol() does not load; it steps through the finished list, so firstSymbol()
 * has to come before it.
 */
#include "debugger/ZelkObjectFileInterface.h"

#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkModuleCache.h"
#include "objfmt/ZelkObject.h"
#include "objfmt/ZelkSectionOrder.h"
#include "objfmt/ZelkType.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// Scopes of this kind declare no storage of their own; nothing below them is listed.
constexpr uint32_t unlistedScopeKind = 77;

// Values of the low four bits of a section's flags, as load() masks them.
enum SectionType : uint32_t { codeType = 1, dataType = 2, bssType = 3, constType = 4 };

QString text(const InternedString* s)
{
    return s ? QString::fromLatin1(s->text, qsizetype(s->length)) : QString();
}

std::string_view view(const InternedString* s)
{
    return s ? std::string_view(s->text, s->length) : std::string_view();
}

// Symbols of a map keyed by the names' identity, in the order of their names.
template <class Map> std::vector<ZelkSymbol*> symbolsByName(const Map& map)
{
    std::vector<ZelkSymbol*> result;
    for (const auto& entry : map) {
        if (auto* symbol = dynamic_cast<ZelkSymbol*>(entry.second))
            result.push_back(symbol);
    }
    // Sorting by text makes the order independent of that identity. The sort is stable, and a
    // symbol without a name counts as empty text and comes first.
    std::stable_sort(result.begin(), result.end(), [](const ZelkSymbol* a, const ZelkSymbol* b) {
        return view(a->objectName) < view(b->objectName);
    });
    return result;
}

// Whether the symbol lives in a register or in a stack frame rather than at an address.
bool isFrameOrRegister(const ZelkExpr* value)
{
    if (dynamic_cast<const ZelkRegisterExpr*>(value))
        return true;
    // A null value fails both casts and counts as neither; describe() then drops such a symbol.
    const auto* binary = dynamic_cast<const ZelkBinaryExpr*>(value);
    return binary && binary->op == opRange;
}

bool evaluatesAbsolute(ZelkExpr* expression, int64_t& value)
{
    if (!expression)
        return false;
    ZelkValue result;
    expression->evaluate(result);
    // The value is written even when the evaluation fails, so a caller must look at the result
    // first.
    value = result.value;
    return !result.error;
}

} // namespace

ZelkObjectFileInterface::ZelkObjectFileInterface(const Path& file)
    : file(file)
{
}

void ZelkObjectFileInterface::load()
{
    if (loaded)
        return;
    // Raised before reading and lowered again only when the read throws. A null module leaves it
    // raised, so the file is not tried again.
    loaded = true;
    code = data = 0;
    records.clear();
    described.clear();
    functionScopes.clear();
    position = 0;
    try {
        module = loadZelkModule(file);
    } catch (...) {
        loaded = false;
        throw;
    }
    if (!module)
        return;

    for (ZelkSection* section : sectionsInNameOrder(module)) {
        section->computeExtent();
        // A negative lowest address is recorded as 0.
        const uint32_t address = section->lowestAddress < 0 ? 0 : uint32_t(section->lowestAddress);
        records.push_back(std::make_unique<SymbolInformation>(SymbolInformation::Section,
            text(section->objectName), address, section->size(), QString(), QString(), QString(), 0,
            0));
    }
    // The scopes are gathered before a symbol is described, because describe() looks up a
    // function's labels there. Publics go before the scopes: describe() keeps the first visit, so
    // a symbol found in both places is listed once and as not local.
    collectFunctionScopes(module);
    for (ZelkSymbol* symbol : symbolsByName(module->publics))
        describe(symbol, 0);
    describeScope(module);

    for (ZelkSection* section : sectionsInNameOrder(module)) {
        const uint32_t type = section->flags & 0xF;
        if (type == codeType || type == constType)
            code += section->size();
        else if (type == dataType || type == bssType)
            data += section->size();
    }
}

void ZelkObjectFileInterface::collectFunctionScopes(ZelkScope* scope)
{
    // The first scope found for a function stays, since emplace() does not replace an entry.
    // Unlike describeScope(), this walk also enters the unlisted scopes.
    if (scope->functionSymbol)
        functionScopes.emplace(scope->functionSymbol, scope);
    for (ZelkScope* child : scope->children)
        collectFunctionScopes(child);
}

void ZelkObjectFileInterface::describeScope(ZelkScope* scope)
{
    if (scope->scopeKind == unlistedScopeKind)
        return;
    for (ZelkSymbol* symbol : symbolsByName(scope->symbols)) {
        if (!isFrameOrRegister(symbol->value))
            describe(symbol, 1);
    }
    for (ZelkScope* child : scope->children)
        describeScope(child);
}

void ZelkObjectFileInterface::describe(ZelkSymbol* symbol, int isLocal)
{
    // The symbol is remembered even when the next check drops it, so a later visit ends here.
    if (!described.insert(symbol).second)
        return;
    const std::string_view name = view(symbol->objectName);
    if (name.find('$') != std::string_view::npos || !symbol->value)
        return;

    ZelkValue value;
    symbol->evaluate(value);
    const uint32_t address = uint32_t(value.value);
    const QString sectionName = value.section ? text(value.section->objectName) : QString();

    QString typeName;
    uint32_t size = 0;
    ZelkType* type = symbol->objectType;
    if (type) {
        typeName = text(type->name());
        size = type->size > 0 ? uint32_t(type->size) : 0;
    }
    QString fileName;
    int line = 0;
    if (ZelkLocus* locus = symbol->locus) {
        if (locus->file)
            fileName = text(locus->file->fileName);
        line = locus->line;
    }

    int kind = SymbolInformation::TypedData;
    if (!value.section) {
        kind = SymbolInformation::NoSection;
    } else if (!type) {
        kind = SymbolInformation::Untyped;
    } else if (type->isFunction()) {
        kind = SymbolInformation::Function;
        const auto scope = functionScopes.find(symbol);
        int64_t begin = 0;
        int64_t end = 0;
        // The labels give a function its size: a start of 0x100 and an end of 0x140 make 64 bytes.
        // If a label is absent or does not evaluate, or the end lies before the start, the type's
        // size stays.
        if (scope != functionScopes.end() && evaluatesAbsolute(scope->second->startLabel, begin)
            && evaluatesAbsolute(scope->second->endLabel, end) && end >= begin)
            size = uint32_t(end - begin);
    }
    records.push_back(std::make_unique<SymbolInformation>(kind, text(symbol->objectName), address,
        size, typeName, sectionName, fileName, line, isLocal));
}

uint32_t ZelkObjectFileInterface::codeSize()
{
    load();
    return code;
}

uint32_t ZelkObjectFileInterface::dataSize()
{
    load();
    return data;
}

void ZelkObjectFileInterface::firstSymbol()
{
    load();
    position = 0;
}

SymbolInformation* ZelkObjectFileInterface::nextSymbol()
{
    // At the end the position stays put, so further calls keep returning null until firstSymbol()
    // rewinds.
    if (position >= records.size())
        return nullptr;
    return records[position++].get();
}
