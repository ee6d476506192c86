#pragma once

#include "objfmt/ObjectPool.h"
#include "objfmt/PoolOrderedMap.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class ZelkExpr;
class ZelkFragment;
class ZelkInsn;
class ZelkLocus;
class ZelkMarker;
class ZelkModule;
class ZelkScope;
class ZelkSection;
class ZelkType;
class ZelkWriter;
struct ZelkValue;

// Scope kinds; the numbers are the tags of the records that make the scopes.
enum : uint32_t {
    scopeKindModule = 74,
    scopeKindFunction = 75,
    scopeKindBlock = 76,
};

// The class of a model node, for the type tests of the linker's and writer's walks: a
// test of the tag is one compare where a dynamic_cast walks the class hierarchy. Classes
// that set no kind of their own (those of the tools and tests) are `other`.
enum class ZelkKind : uint8_t {
    other,
    defBytes,
    defAddr,
    align,
    origin,
    fill,
    space,
    linkIf,
    endLinkIf,
    localInsn,
    init,
    marker,
    filename,
    locus,
    resetLocus,
    processorInsn,
    msp430Insn,
    constExpr,
    symbolExpr,
    markerExpr,
    registerExpr,
    binaryExpr,
    string,
    symbol,
    section,
    dataRun,
};

// The common base of every node of the object model.
class ZelkObject : public PoolObject {
public:
    ZelkObject() = default;
    virtual const InternedString* name();
    virtual void setScope(ZelkScope* scope);
    virtual void mark(uint8_t value) = 0;
    virtual ~ZelkObject() = default;

    // Gives the object its alias number on first use and writes its definition.
    void writeAlias(ZelkWriter& writer);

    // Packed without holes: every node of a large program carries these fields, and the
    // fewer lines a node spans, the fewer a walk over the nodes misses in the caches. What
    // the linker's walks read of every node (its kind, its mark) comes last, next to what
    // a subclass puts first, so that a walk reads one stretch of the node and not its
    // start as well.
    ZelkType* objectType = nullptr;
    const InternedString* objectName = nullptr;
    ZelkScope* ownerScope = nullptr;
    ZelkModule* module = nullptr;
    uint32_t aliasNumber = 0;
    // The writer that has written this object's definition (0: none); each writer has
    // its own number, so a definition from an earlier file does not count.
    uint32_t definedByWriter = 0;
    uint32_t scopeKind = scopeKindBlock;
    bool aliasAssigned = false;
    bool written = false;
    uint8_t markValue = 0;
    ZelkKind objectKind = ZelkKind::other;
};

// The object as a T when its kind is one of T's, else null: dynamic_cast<T*> for the
// classes that carry a kind.
template <class T> T* zelkCast(ZelkObject* object)
{
    return object && T::hasKind(object->objectKind) ? static_cast<T*>(object) : nullptr;
}
template <class T> const T* zelkCast(const ZelkObject* object)
{
    return object && T::hasKind(object->objectKind) ? static_cast<const T*>(object) : nullptr;
}

// A string operand: names given to records, interned as they are.
class ZelkString : public ZelkObject {
public:
    explicit ZelkString(const char* text);
    ZelkString(const char* text, uint32_t length);
    static bool hasKind(ZelkKind k) { return k == ZelkKind::string; }
    void mark(uint8_t value) override { markValue = value; }

    const InternedString* text;
    uint32_t length;
};

// How many times any symbol's value has been set in this process. What is kept from a
// symbol's value (a reference's label, which every address walk reads for every jump)
// holds while the count is unchanged, so the symbol, far from the code in memory, need not
// be read again.
inline std::atomic<uint64_t> symbolValueChanges { 1 };

// A symbol's value, which counts every assignment in symbolValueChanges and otherwise
// reads as the expression it holds.
class ZelkSymbolValue {
public:
    ZelkSymbolValue() = default;
    ZelkSymbolValue(const ZelkSymbolValue&) = default;
    ZelkSymbolValue& operator=(ZelkExpr* expression)
    {
        held = expression;
        symbolValueChanges.fetch_add(1, std::memory_order_relaxed);
        return *this;
    }
    ZelkSymbolValue& operator=(const ZelkSymbolValue& other) { return *this = other.held; }
    operator ZelkExpr*() const { return held; }
    ZelkExpr* operator->() const { return held; }
    ZelkExpr* get() const { return held; }

private:
    ZelkExpr* held = nullptr;
};

class ZelkSymbol : public ZelkObject {
public:
    explicit ZelkSymbol(const InternedString* name);
    static bool hasKind(ZelkKind k) { return k == ZelkKind::symbol; }
    void mark(uint8_t value) override;

    // Sets the value; a symbol without a type takes the expression's type.
    void setValue(ZelkExpr* expression);
    void evaluate(ZelkValue& result);
    void encode(ZelkWriter& writer);

    ZelkSymbolValue value;
    ZelkLocus* locus = nullptr;
    int32_t codelet = -1;
    // Set while the writer writes what the symbol's value and type refer to.
    bool encoding = false;
    bool patchable = false;
    bool patched = false;
    int32_t patchValue = -1;
};

class ZelkFragment : public ZelkObject {
public:
    explicit ZelkFragment(ZelkSection* section);
    ~ZelkFragment() override { items.clear(); }
    void mark(uint8_t value) override;

    PoolList<ZelkInsn*> items;
    ZelkSection* section;
};

class ZelkSection : public ZelkObject {
public:
    explicit ZelkSection(const InternedString* name);
    static bool hasKind(ZelkKind k) { return k == ZelkKind::section; }
    ~ZelkSection() override { fragments.clear(); }
    void mark(uint8_t value) override;

    ZelkFragment* newFragment();
    void addInsn(ZelkInsn* item);

    // Always measures the extent anew.
    void computeExtent();
    // The bytes from the lowest to the highest placed address, or, when nothing is placed,
    // the sum of the items' sizes.
    uint32_t size();
    // Writes the placed items' bytes into a buffer of size() bytes, as size() answered just
    // before: nothing of the section may change in between.
    void fillImage(unsigned char* buffer);
    // Makes size() and fillImage() measure the extent again.
    void invalidateExtent() { extentKnown = false; }

    // size() and fillImage() keep the extent from its last measuring until the model
    // changes it: addInsn, an item's setAddress to another address and a relax that
    // lengthens an item invalidate it. Changes that bypass the model's operations (writing
    // an item's address, opcode, count or bytes directly, or a size expression whose value
    // changes) are not seen: whoever makes them calls invalidateExtent() or computeExtent().
    bool extentKnown = false;
    int32_t lowestAddress = -1;
    int32_t highestAddress = -1;
    PoolList<ZelkFragment*> fragments;
    ZelkFragment* currentFragment = nullptr;
    uint32_t flags = 0;

    // Kept by the .INIT items that measure the section: set while one measures it (an image
    // that holds itself through other images), and the measuring pass whose size is kept.
    bool measuringForInit = false;
    uint64_t initMeasuringPass = 0;
    uint32_t initMeasuredSize = 0;
};

class ZelkScope : public ZelkObject {
public:
    ZelkScope();
    ZelkScope(ZelkScope* parent, ZelkExpr* startLabel, ZelkExpr* endLabel);
    ~ZelkScope() override
    {
        symbols.clear();
        children.clear();
    }
    void setScope(ZelkScope* parent) override;
    void mark(uint8_t value) override;
    virtual void encode(ZelkWriter& writer);

    // In order of entry, so that writing a scope gives the same bytes every run.
    PoolOrderedMap<const InternedString*, ZelkObject*> symbols;
    PoolList<ZelkScope*> children;
    ZelkExpr* startLabel = nullptr;
    ZelkExpr* endLabel = nullptr;
    ZelkSymbol* functionSymbol = nullptr;

protected:
    // A module keeps its containers in its own pool.
    explicit ZelkScope(ObjectPool* containerPool);
};

class ZelkModule : public ZelkScope {
public:
    ZelkModule();
    // A module inside another one read from the same file lives in that module's pool and
    // goes with it.
    explicit ZelkModule(ObjectPool* sharedPool);
    ~ZelkModule() override;
    void encode(ZelkWriter& writer) override;

    // Always a new section: an existing one of that name leaves the map but stays alive.
    ZelkSection* newSection(const InternedString* name);
    void addPublic(ZelkSymbol* symbol);
    void addSymbol(ZelkSymbol* symbol);
    void addLibrary(const InternedString* name);
    void setAttribute(const InternedString* name, const InternedString* value);
    ZelkSection* findSection(const InternedString* name) const;
    // The attribute's value, or null.
    const InternedString* attribute(const InternedString* name) const;

    ObjectPool* pool;
    bool ownsPool;
    PoolList<ZelkObject*> reserved; // left to the tools; never written
    // Each in order of first entry (for a module read from a file, the order of its records),
    // so writing, linking and listing a module give the same output every run.
    PoolOrderedMap<const InternedString*, ZelkSection*> sections;
    PoolOrderedMap<const InternedString*, ZelkSymbol*> publics;
    PoolList<ZelkSymbol*> allSymbols;
    PoolOrderedSet<const InternedString*> libraries;
    PoolOrderedMap<const InternedString*, const InternedString*> attributes;
    int32_t linkOrderPriority = 10;
    PoolList<ZelkSymbol*> patchList;

private:
    // Libraries, attributes, the end of the info part, publics, patches and sections.
    void encodeContents(ZelkWriter& writer);
};

// Marks an object from inside another's mark. Marking follows chains of any length: past a
// depth it queues the objects and marks them when the outer walk returns.
void markReachable(ZelkObject* object, uint8_t value);

// Releases every node made in the module's pool, and the pool. Nothing of the module may be
// used afterwards.
void releaseModulePool(ZelkModule* module);

// The bytes of the target's address space (MSP430X: 20-bit addresses). No image of a
// section is made larger than this.
constexpr uint32_t zelkAddressSpaceBytes = 0x100000;

// Alias and marker numbers that a file may use at most; the tables never grow beyond them.
constexpr uint32_t maxZelkTableEntries = 1u << 24;

// Objects by alias number while one file is read.
class ZelkAliasTable {
public:
    // Numbers at or above the limit are refused as a bad object file.
    explicit ZelkAliasTable(uint32_t limit = maxZelkTableEntries)
        : limit(limit)
    {
    }
    void define(uint32_t number, ZelkObject* object);
    ZelkObject* lookup(uint32_t number) const;
    size_t size() const { return entries.size(); }

private:
    std::vector<ZelkObject*> entries;
    uint32_t limit;
};

// Markers by number while one file is read; a reference may come before the definition.
class ZelkMarkerTable {
public:
    explicit ZelkMarkerTable(uint32_t limit = maxZelkTableEntries)
        : limit(limit)
    {
    }
    ZelkMarker* get(uint32_t number);
    size_t size() const { return entries.size(); }
    ZelkMarker* at(size_t index) const { return entries[index]; }

private:
    std::vector<ZelkMarker*> entries;
    uint32_t limit;
};
