/*
 * Gives the object model's nodes their behaviour in three walks: marking what is reachable,
 * writing the object file, and measuring and filling section images. Marking goes through
 * markReachable, which keeps its depth and its queue in the current link context so that long
 * chains do not exhaust the stack. Writing emits records for a reader with an operand stack; a
 * node defines its alias number once and is referred to by it afterwards. Section images rest on
 * an extent that size and fillImage share. The tables at the end turn numbers from a file back
 * into objects.
 */
#include "objfmt/ZelkObject.h"

#include "core/HException.h"
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkLinkContext.h"
#include "objfmt/ZelkMSP430Insn.h"
#include "objfmt/ZelkType.h"
#include "objfmt/ZelkWriter.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int maxMarkDepth = 1000;

// Marks through the object's own class, which a caller that knows a final class gives.
template <class T> void markThrough(T* object, uint8_t value)
{
    // In a chain of 2500 objects where each marks the next, the first 1000 are marked by nested
    // calls and the 1001st is queued. Once the outermost call has unwound, the loop below marks
    // 1001 to 2000, which queues 2001, and then the rest.
    ZelkLinkContext& context = currentLinkContext();
    auto& deferred = context.deferredMarks;
    if (context.markDepth >= maxMarkDepth) {
        deferred.emplace_back(object, value);
        return;
    }
    ++context.markDepth;
    object->mark(value);
    --context.markDepth;
    // Just the outermost call empties the queue; an inner one returns so that the stack unwinds
    // first.
    if (context.markDepth > 0)
        return;
    while (!deferred.empty()) {
        // Copied out before the pop, because marking it can append to the same list.
        const auto [next, nextValue] = deferred.back();
        deferred.pop_back();
        // With the depth at 1 or more, calls made from this mark do not start an emptying loop of
        // their own.
        ++context.markDepth;
        next->mark(nextValue);
        --context.markDepth;
    }
}

} // namespace

void markReachable(ZelkObject* object, uint8_t value)
{
    markThrough(object, value);
}

const InternedString* ZelkObject::name()
{
    return objectName;
}

// The first scope given stays: once there is an owner, later calls change nothing. A null scope
// leaves the object without an owner, so a later call can still set one.
void ZelkObject::setScope(ZelkScope* scope)
{
    if (ownerScope)
        return;
    ownerScope = scope;
    if (scope)
        scope->symbols[name()] = this;
}

void ZelkObject::writeAlias(ZelkWriter& writer)
{
    writer.writeDefinition(this);
}

// ---------------------------------------------------------------------------------------

ZelkString::ZelkString(const char* text)
    : ZelkString(text, static_cast<uint32_t>(std::strlen(text)))
{
}

ZelkString::ZelkString(const char* text, uint32_t length)
    : text(internString(text, length, 2))
    , length(length)
{
    objectKind = ZelkKind::string;
}

// ---------------------------------------------------------------------------------------

ZelkSymbol::ZelkSymbol(const InternedString* name)
{
    objectKind = ZelkKind::symbol;
    objectName = name;
}

// A mark equal to v means this walk has been here already. The mark is set before anything is
// followed, so circular definitions end. Fresh nodes hold 0, so a walk needs another value to
// reach them.
void ZelkSymbol::mark(uint8_t v)
{
    if (markValue == v)
        return;
    markValue = v;
    if (!value) {
        if (const auto& hook = currentLinkContext().undefinedSymbolHook)
            hook(this);
    }
    // Tested again rather than in an else, because the hook may have given the symbol a value.
    if (value)
        markReachable(value, v);
    if (ownerScope)
        markReachable(ownerScope, v);
}

void ZelkSymbol::setValue(ZelkExpr* expression)
{
    // This assignment also raises symbolValueChanges, which tells holders of labels kept from the
    // old value to read it again.
    value = expression;
    if (!objectType && expression)
        objectType = expression->objectType;
}

void ZelkSymbol::evaluate(ZelkValue& result)
{
    if (value) {
        value->evaluate(result);
    } else {
        // An undefined symbol is reported in the result and not thrown, so the caller has to look
        // at the error flag.
        result = ZelkValue();
        result.error = true;
        result.message = "undefined symbol " + (objectName ? objectName->str() : std::string());
    }
    // Set after the value has been evaluated, so for a symbol defined through another one the
    // outer symbol's codelet and patch flags win, even when its codelet is -1.
    result.codelet = codelet;
    result.patchable = patchable;
    result.patched = patched;
}

namespace {

// Writes the symbols that an expression refers to.
void encodeReferencedSymbols(ZelkExpr* expression, ZelkWriter& writer)
{
    if (auto* reference = zelkCast<ZelkSymbolExpr>(expression)) {
        reference->symbol->encode(writer);
    } else if (auto* binary = zelkCast<ZelkBinaryExpr>(expression)) {
        ZelkWriter::NestingGuard guard(writer);
        encodeReferencedSymbols(binary->left, writer);
        // An operator with a single operand has no right side.
        if (binary->right)
            encodeReferencedSymbols(binary->right, writer);
    }
}

} // namespace

void ZelkSymbol::encode(ZelkWriter& writer)
{
    if (written)
        return;
    ZelkWriter::NestingGuard guard(writer);
    // What the value and the type refer to is written first, while nothing of this symbol
    // is on the reader's stack, so chains of definitions do not pile up there. A symbol met
    // again on the way (a circular definition) is written at once, in the format's order.
    if (!encoding) {
        encoding = true;
        if (value)
            encodeReferencedSymbols(value, writer);
        if (objectType)
            objectType->encode(writer);
        encoding = false;
        // If A's value refers to B and B's value refers back to A, A was written during the visit
        // to B. Going on would define it twice.
        if (written)
            return;
    }
    if (!objectName)
        throw HException("can't write object file: symbol without a name");
    // The codelet record applies to a symbol copy still on the reader's stack after the alias
    // definition, and copies are made just for a value or a type.
    if (codelet != -1 && !value && !objectType)
        throw HException("can't write object file: symbol " + objectName->str()
            + " has a codelet but neither value nor type");
    // Set before the parts are written, so a path that leads back here returns at once instead of
    // recursing.
    written = true;
    writer.writeRequiredName(objectName, "symbol");
    writer.writeTag(ZelkTag::mkSymbol);
    // One copy is pushed for symbolDef and one for setType. A symbol with both a value and a type
    // has three on the stack, and the alias definition takes one of them.
    if (value)
        writer.writeTag(ZelkTag::dup);
    if (objectType)
        writer.writeTag(ZelkTag::dup);
    if (locus && locus->file && locus->file->fileName) {
        if (locus->kind == locusKindSymbol && !locus->written) {
            locus->encode(writer);
        } else {
            // A position that is also a fragment's item, or one shared with another symbol,
            // is repeated as a symbol's own.
            locus->file->encode(writer);
            writer.writeReference(locus->file);
            // Widened through int64_t to keep the sign: a line of -1 is written as 64 one bits,
            // not as 0xFFFFFFFF.
            writer.writeLiteral(static_cast<uint64_t>(static_cast<int64_t>(locus->line)));
            writer.writeTag(ZelkTag::symbolLocus);
        }
    }
    // The alias is defined before the value and type are written, so that whatever they contain
    // can refer to this symbol by number.
    writeAlias(writer);
    if (codelet != -1) {
        writer.writeLiteral(static_cast<uint64_t>(static_cast<int64_t>(codelet)));
        writer.writeTag(ZelkTag::codelet);
        if (patchable) {
            writer.writeLiteral(static_cast<uint64_t>(static_cast<int64_t>(patchValue)));
            writer.writeTag(ZelkTag::patchable);
        }
        if (patched) {
            writer.writeLiteral(static_cast<uint64_t>(static_cast<int64_t>(patchValue)));
            writer.writeTag(ZelkTag::patched);
        }
    }
    if (value) {
        value->encode(writer);
        writer.writeTag(ZelkTag::symbolDef);
    }
    if (objectType) {
        objectType->encode(writer);
        writer.writeReference(objectType);
        writer.writeTag(ZelkTag::setType);
    }
    // The scope writes its own symbols in turn; this one is already marked written and returns at
    // once.
    if (ownerScope)
        ownerScope->encode(writer);
}

// ---------------------------------------------------------------------------------------

ZelkFragment::ZelkFragment(ZelkSection* section)
    : section(section)
{
}

// Positions are not marked but remembered as the current one, so that whatever is reached from the
// items after them can be tied to a source position.
void ZelkFragment::mark(uint8_t v)
{
    if (markValue == v)
        return;
    markValue = v;
    ZelkLinkContext& context = currentLinkContext();
    PrefetchAhead prefetch(items);
    for (ZelkInsn* item : items) {
        prefetch.step();
        if (auto* itemLocus = zelkCast<ZelkLocus>(item)) {
            context.currentMarkLocus = itemLocus;
            continue;
        }
        if (zelkCast<ZelkMarker>(item))
            continue;
        // Marking an item can lead into other fragments, which set their own position. Restoring
        // it keeps the following items of this fragment at theirs.
        ZelkLocus* saved = context.currentMarkLocus;
        // Most items are instructions, whose class is known from their kind: marking them
        // without a virtual call reads only the line that the walks read of them.
        if (auto* insn = zelkCast<ZelkMSP430Insn>(item))
            markThrough(insn, v);
        else
            markReachable(item, v);
        context.currentMarkLocus = saved;
    }
}

ZelkSection::ZelkSection(const InternedString* name)
{
    objectKind = ZelkKind::section;
    objectName = name;
}

// A reached section brings in its fragments, but a fragment does not mark the section that holds
// it.
void ZelkSection::mark(uint8_t v)
{
    if (markValue == v)
        return;
    markValue = v;
    for (ZelkFragment* fragment : fragments)
        markReachable(fragment, v);
}

ZelkFragment* ZelkSection::newFragment()
{
    currentFragment = new ZelkFragment(this);
    fragments.push_back(currentFragment);
    return currentFragment;
}

void ZelkSection::addInsn(ZelkInsn* item)
{
    // The first item of a section opens its first fragment; later ones go to the fragment opened
    // last.
    if (!currentFragment)
        newFragment();
    currentFragment->items.push_back(item);
    item->fragment = currentFragment;
    extentKnown = false;
}

// The extent runs from the lowest placed byte to the highest, gaps included. Items of 4 bytes at
// 0x4400 and 2 bytes at 0x4410 give 0x4400 to 0x4411, a size of 18. Items with a negative address
// or no bytes do not count.
void ZelkSection::computeExtent()
{
    bool any = false;
    uint32_t lowest = 0;
    uint64_t end = 0;
    for (ZelkFragment* fragment : fragments) {
        for (ZelkInsn* item : fragment->items) {
            if (item->address < 0)
                continue;
            const int32_t count = item->byteCount();
            if (count <= 0)
                continue;
            const uint32_t start = static_cast<uint32_t>(item->address);
            const uint64_t itemEnd = static_cast<uint64_t>(start) + static_cast<uint32_t>(count);
            if (!any || start < lowest)
                lowest = start;
            // The end is one past the last byte, hence the subtraction when it is stored.
            if (!any || itemEnd > end)
                end = itemEnd;
            any = true;
        }
    }
    if (any) {
        lowestAddress = static_cast<int32_t>(lowest);
        highestAddress = static_cast<int32_t>(end - 1);
    } else {
        // A pair of -1 says that nothing is placed, which sends size to its sum of item sizes.
        lowestAddress = -1;
        highestAddress = -1;
    }
    extentKnown = true;
}

uint32_t ZelkSection::size()
{
    if (!extentKnown)
        computeExtent();
    if (lowestAddress != -1 && highestAddress != -1)
        return static_cast<uint32_t>(highestAddress) - static_cast<uint32_t>(lowestAddress) + 1;
    uint32_t total = 0;
    for (ZelkFragment* fragment : fragments) {
        for (ZelkInsn* item : fragment->items)
            total += static_cast<uint32_t>(item->byteCount());
    }
    return total;
}

void ZelkSection::fillImage(unsigned char* buffer)
{
    // Calling size first also measures the extent if needed, so lowestAddress below is current.
    const uint64_t limit = size();
    // Bytes in gaps between items are left as the caller had them, and where items overlap the
    // later one in fragment order wins.
    for (ZelkFragment* fragment : fragments) {
        for (ZelkInsn* item : fragment->items) {
            if (item->address < 0)
                continue;
            const int32_t count = item->byteCount();
            // The subtraction is unsigned, so an item below the extent fails the same test as one
            // above it: 0x43FE against a lowest address of 0x4400 gives 0xFFFFFFFE.
            const uint32_t offset
                = static_cast<uint32_t>(item->address) - static_cast<uint32_t>(lowestAddress);
            // The extent is kept from its first computation: bytes of items placed later
            // outside it have no room in the buffer.
            if (count <= 0 || offset >= limit)
                continue;
            // An item that runs past the end is cut: in an extent of 18 bytes, a 4-byte item at
            // offset 16 copies 2.
            item->copyBytes(
                buffer + offset, static_cast<uint32_t>(std::min<uint64_t>(count, limit - offset)));
        }
    }
}

// ---------------------------------------------------------------------------------------

ZelkScope::ZelkScope() = default;

ZelkScope::ZelkScope(ZelkScope* parent, ZelkExpr* startLabel, ZelkExpr* endLabel)
    : startLabel(startLabel)
    , endLabel(endLabel)
{
    ownerScope = parent;
    if (parent)
        parent->children.push_back(this);
}

ZelkScope::ZelkScope(ObjectPool* containerPool)
    : symbols(PoolAllocator<std::pair<const InternedString* const, ZelkObject*>>(containerPool))
    , children(PoolAllocator<ZelkScope*>(containerPool))
{
}

// Unlike the base version, this enters the scope among the parent's children and not in its
// symbols, so a scope needs no name, and it replaces an earlier owner.
void ZelkScope::setScope(ZelkScope* parent)
{
    ownerScope = parent;
    if (parent)
        parent->children.push_back(this);
}

void ZelkScope::mark(uint8_t v)
{
    if (markValue == v)
        return;
    markValue = v;
    if (ownerScope)
        markReachable(ownerScope, v);
    if (startLabel)
        markReachable(startLabel, v);
    if (endLabel)
        markReachable(endLabel, v);
    // Children are followed from a function scope alone. Marking also climbs to the owner, so if a
    // module did the same, one reached symbol would bring in every scope of the module. The
    // symbols map is not followed at all.
    if (scopeKind == scopeKindFunction) {
        for (ZelkScope* child : children)
            markReachable(child, v);
    }
}

void ZelkScope::encode(ZelkWriter& writer)
{
    if (written)
        return;
    ZelkWriter::NestingGuard guard(writer);
    // Set first because writing the owner also writes its children, this scope among them.
    written = true;
    if (ownerScope) {
        ownerScope->encode(writer);
        writer.writeReference(ownerScope);
    } else {
        // An absent owner or label is written as null, since the scope record expects three
        // operands in a fixed order.
        writer.writeTag(ZelkTag::null);
    }
    if (startLabel)
        startLabel->encode(writer);
    else
        writer.writeTag(ZelkTag::null);
    if (endLabel)
        endLabel->encode(writer);
    else
        writer.writeTag(ZelkTag::null);
    // The kind's number is itself the record's tag: 74, 75 or 76.
    writer.writeTag(static_cast<unsigned char>(scopeKind));
    // The alias definition takes one copy; the other stays on the stack for the setScope records
    // below.
    writer.writeTag(ZelkTag::dup);
    writeAlias(writer);
    if (!ownerScope && scopeKind == ZelkTag::scopeModule)
        writer.markModuleWhole();
    for (const auto& [key, object] : symbols) {
        auto* symbol = zelkCast<ZelkSymbol>(object);
        if (!symbol)
            continue; // only symbols can be entered in a scope by the format
        symbol->encode(writer);
        writer.writeReference(symbol);
        writer.writeTag(ZelkTag::setScope);
    }
    // Either record removes the scope copy that is left, so the stack is level again before the
    // children are written.
    if (functionSymbol) {
        functionSymbol->encode(writer);
        writer.writeReference(functionSymbol);
        writer.writeTag(ZelkTag::setFctSymbol);
    } else {
        writer.writeTag(ZelkTag::drop);
    }
    // Children come after the alias definition because each refers to this scope as its owner.
    for (ZelkScope* child : children)
        child->encode(writer);
}

// ---------------------------------------------------------------------------------------

namespace {
ObjectPool* newModulePool()
{
    return new ObjectPool;
}
} // namespace

// The delegated constructor records the pool as shared, so ownership is set afterwards.
ZelkModule::ZelkModule()
    : ZelkModule(newModulePool())
{
    ownsPool = true;
}

// The pool is read back from the base's container, which was built with it. It is declared before
// the other containers, so it is set by the time their allocators take it.
ZelkModule::ZelkModule(ObjectPool* containerPool)
    : ZelkScope(containerPool)
    , pool(symbols.get_allocator().pool)
    , reserved(PoolAllocator<ZelkObject*>(pool))
    , sections(PoolAllocator<std::pair<const InternedString* const, ZelkSection*>>(pool))
    , publics(PoolAllocator<std::pair<const InternedString* const, ZelkSymbol*>>(pool))
    , allSymbols(PoolAllocator<ZelkSymbol*>(pool))
    , libraries(PoolAllocator<const InternedString*>(pool))
    , attributes(PoolAllocator<std::pair<const InternedString* const, const InternedString*>>(pool))
    , patchList(PoolAllocator<ZelkSymbol*>(pool))
{
    scopeKind = scopeKindModule;
    ownsPool = false;
}

ZelkModule::~ZelkModule()
{
    reserved.clear();
    sections.clear();
    publics.clear();
    allSymbols.clear();
    libraries.clear();
    attributes.clear();
    patchList.clear();
}

ZelkSection* ZelkModule::newSection(const InternedString* name)
{
    auto* section = new ZelkSection(name);
    sections[name] = section;
    return section;
}

// Publics are keyed by name, so a second symbol of the same name takes the place of the first.
void ZelkModule::addPublic(ZelkSymbol* symbol)
{
    publics[symbol->name()] = symbol;
}

void ZelkModule::addSymbol(ZelkSymbol* symbol)
{
    allSymbols.push_back(symbol);
}

void ZelkModule::addLibrary(const InternedString* name)
{
    libraries.insert(name);
}

void ZelkModule::setAttribute(const InternedString* name, const InternedString* value)
{
    attributes[name] = value;
}

ZelkSection* ZelkModule::findSection(const InternedString* name) const
{
    auto it = sections.find(name);
    return it == sections.end() ? nullptr : it->second;
}

const InternedString* ZelkModule::attribute(const InternedString* name) const
{
    auto it = attributes.find(name);
    return it == attributes.end() ? nullptr : it->second;
}

void ZelkModule::encode(ZelkWriter& writer)
{
    if (written)
        return;
    // This sets written and writes the scope part, which is all that a module inside another one
    // gets apart from its priority.
    ZelkScope::encode(writer);
    if (!ownerScope)
        encodeContents(writer);
    // 10 is the value a new module starts with, so it is left out of the file.
    if (linkOrderPriority != 10) {
        writer.writeLiteral(static_cast<uint64_t>(static_cast<int64_t>(linkOrderPriority)));
        writer.writeTag(ZelkTag::linkOrderPriority);
    }
}

void ZelkModule::encodeContents(ZelkWriter& writer)
{
    for (const InternedString* name : libraries) {
        writer.writeRequiredName(name, "library");
        writer.writeTag(ZelkTag::library);
    }
    for (const auto& [key, value] : attributes) {
        writer.writeRequiredName(key, "attribute");
        writer.writeRequiredName(value, "attribute value");
        writer.writeTag(ZelkTag::attribute);
    }
    // Written even when there are no libraries or attributes, since it separates the info part
    // from what follows.
    writer.writeTag(ZelkTag::endOfInfo);
    for (const auto& [key, symbol] : publics) {
        // Has no effect for a symbol already written with its scope; the reference then names it
        // by its alias.
        symbol->encode(writer);
        writer.writeReference(symbol);
        writer.writeTag(ZelkTag::publicSymbol);
    }
    // Patch symbols get no record of their own here: the flags are written with the symbol's
    // codelet.
    for (ZelkSymbol* symbol : patchList)
        symbol->encode(writer);
    for (const auto& [key, section] : sections)
        writer.writeSection(section);
}

void releaseModulePool(ZelkModule* module)
{
    if (!module || !module->pool)
        return;
    // The pointer is copied out and cleared before the delete, and the module is not touched after
    // it, as it may go with the pool. For a module that shares its pool, this just detaches it.
    ObjectPool* pool = module->pool;
    module->pool = nullptr;
    if (module->ownsPool)
        delete pool;
}

// ---------------------------------------------------------------------------------------

void ZelkAliasTable::define(uint32_t number, ZelkObject* object)
{
    if (number < entries.size() && entries[number])
        throw HException("bad object file: alias defined more than once");
    // Tested before the resize, so a huge number in a file cannot cause a huge allocation.
    if (number >= limit)
        throw HException("bad object file: alias number out of range");
    // Skipped numbers are filled with null, which stands for not defined: defining 5 in an empty
    // table makes six entries, and a lookup of 3 still throws.
    if (number >= entries.size())
        entries.resize(static_cast<size_t>(number) + 1, nullptr);
    entries[number] = object;
}

ZelkObject* ZelkAliasTable::lookup(uint32_t number) const
{
    if (number >= entries.size() || !entries[number])
        throw HException("bad object file: alias not defined");
    return entries[number];
}

ZelkMarker* ZelkMarkerTable::get(uint32_t number)
{
    if (number >= entries.size()) {
        if (number >= limit)
            throw HException("bad object file: marker number out of range");
        entries.resize(static_cast<size_t>(number) + 1, nullptr);
    }
    // The marker is made at the first mention, so a reference and a later definition share one
    // object. Numbers that were skipped stay null, and at returns them as such.
    if (!entries[number])
        entries[number] = new ZelkMarker;
    return entries[number];
}
