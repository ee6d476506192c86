#pragma once

#include "objfmt/HByteStream.h"
#include "objfmt/ObjectPool.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

class ZelkFragment;
class ZelkModule;
class ZelkObject;
class ZelkSection;

// Record tags of the Zelk format.
namespace ZelkTag {
enum : unsigned char {
    litx = 8,
    null = 9,
    nullNull = 10,
    mkAlias = 33,
    alias = 32,
    mkStringNul = 34,
    mkString = 35,
    symbolVal = 31,
    markerRef = 37,
    registerRef = 93,
    mkSymbol = 29,
    symbolDef = 41,
    setType = 42,
    setName = 43,
    symbolLocus = 101,
    publicSymbol = 51,
    codelet = 86,
    patchable = 89,
    patched = 92,
    library = 72,
    attribute = 81,
    linkOrderPriority = 88,
    endOfInfo = 102,
    scopeModule = 74,
    scopeFunction = 75,
    scopeBlock = 76,
    setScope = 73,
    setFctSymbol = 98,
    mkSection = 40,
    section = 39,
    setFlags = 96,
    breakFragment = 50,
    setPc = 55,
    adjustStack = 99,
    mkFilename = 54,
    resetLocus = 97,
    locus = 53,
    markerDef = 36,
    defBytes = 44,
    defAddr = 104,
    init = 100,
    localInsn = 95,
    insn = 45,
    hiddenInsn = 46,
    align = 48,
    origin = 49,
    fill = 47,
    space = 80,
    linkIf = 112,
    endLinkIf = 113,
    setBytes = 56,
    instrumentationData = 91,
    setCall = 103,
    typeChar = 57,
    typeInt = 58,
    typeUnsigned = 59,
    untyped = 64,
    floatType = 65,
    array = 61,
    countedArray = 62,
    forwardType = 82,
    ptr = 63,
    ptrRep = 110,
    ptrRepAlternate = 111,
    memSpaceFirst = 106,
    memSpaceLast = 109,
    struc = 87,
    strucObsolete = 60,
    staticField = 68,
    dynamicField = 69,
    function = 66,
    member = 67,
    paramIn = 70,
    paramOut = 71,
    dup = 78,
    drop = 79,
    nop = 83,
    stringPool = 38,
    maxTag = 113,
};
}

// The module attribute in which a writer records the module's whole: the count, in decimal,
// of the record bytes that follow that record to the end of the file. It comes right after
// the module's own definition, so that a file cut anywhere after it is known to be cut. A
// reader that does not know it keeps it as an attribute; this system's reader refuses a
// file that holds fewer bytes, and keeps it out of the module's attributes.
inline constexpr char zelkWholeModuleAttribute[] = "zelk.record_bytes";

// Collects the records and the string pool of one Zelk file while the model's nodes write
// themselves, then joins them into the file. It refuses (with an HException) any model that
// would give a file its own reader rejects.
class ZelkWriter {
public:
    ZelkWriter();

    void writeLiteral(uint64_t value);
    void writeString(const char* bytes, uint32_t length);
    // The records of a data item holding a constant, after its placement: SETPC with the
    // address when placed, the value, the size, DEFBYTES and SETBYTES with its held bytes.
    // The same records as the item writing itself through the calls above, made in one go
    // for runs of many such items.
    void writeConstantData(bool placed, int32_t address, uint64_t value, uint32_t size,
        const unsigned char* bytes, uint32_t held);
    // A counted string, or NULL when there is none.
    void writeName(const char* text);
    void writeName(const InternedString* text);
    // A counted string where the format needs one; a missing name is refused with the
    // description of what lacks it.
    void writeRequiredName(const InternedString* text, const char* what);
    // One record tag; the writer follows the reader's operand stack to keep it readable.
    void writeTag(unsigned char tag);
    // The object's alias number (given now when it has none) and ALIAS.
    void writeReference(ZelkObject* object);
    // The object's alias number and MKALIAS.
    void writeDefinition(ZelkObject* object);
    uint32_t aliasFor(ZelkObject* object);

    void writeModule(ZelkModule* module, bool hideItems = false);
    // Called by the top module right after its definition: the record of the module's
    // whole goes there when the file is made.
    void markModuleWhole();
    void writeSection(ZelkSection* section);
    void writeFragment(ZelkFragment* fragment);

    // The whole file: the string pool's length, STRINGPOOL, the pool and the records.
    std::vector<unsigned char> finish();
    // The whole file as its three parts, in order, handed to the sink one after the other
    // (false from the sink stops it and is answered): a large file is written out without
    // a joined copy of it in memory.
    bool writeParts(const std::function<bool(const unsigned char*, size_t)>& sink);
    // Refuses (with an HException) a file whose records leave operands on the reader's
    // stack; finish, writeParts and saveToFile ask it first.
    void checkFinished() const;
    // Writes the file through a temporary beside it, so a failure leaves no partial file.
    void saveToFile(const std::string& fileName);

    // Guards the machine stack against models nested without end.
    struct NestingGuard {
        explicit NestingGuard(ZelkWriter& writer);
        ~NestingGuard() { --writer.nesting; }
        ZelkWriter& writer;
    };

    uint32_t nextAliasNumber = 0;
    uint32_t nextMarkerNumber = 0;
    HByteStream records;
    HByteStream stringPool;
    int32_t runningStackAdjustment = 0;

private:
    // Marks the objects whose definition this writer has written; a reference to any
    // other is refused.
    // The records and the pool bytes of the module's whole, for the mark; none without one.
    struct WholeRecord {
        std::vector<unsigned char> records;
        std::vector<unsigned char> pool;
    };
    WholeRecord wholeRecord() const;

    uint32_t writerNumber;
    // Where in the records the record of the module's whole goes; none when SIZE_MAX.
    size_t wholeMark = SIZE_MAX;
    uint32_t stackDepth = 0;
    uint32_t nesting = 0;
};

// Deepest nesting of model objects that the writer follows.
constexpr uint32_t maxWriterNesting = 5000;
