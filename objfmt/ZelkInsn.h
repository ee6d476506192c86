#pragma once

#include "objfmt/ZelkObject.h"

#include <cstdint>
#include <cstring>
#include <string>

// Record kinds of a locus.
enum : uint32_t {
    locusKindItem = 53,
    locusKindSymbol = 101,
};

// An item of a fragment: an instruction or a directive.
class ZelkInsn : public ZelkObject {
public:
    ZelkInsn();
    // Places the item so that what the walks read of it lies on one cache line.
    static void* operator new(size_t size);
    void mark(uint8_t v) override;

    virtual std::string listingText() = 0;
    virtual std::string addressText();
    virtual std::string bytesText();
    virtual int32_t byteCount() = 0;
    virtual int32_t neededByteCount() { return byteCount(); }
    virtual unsigned char byteAt(int32_t index);
    // Writes the first count bytes (byteAt(0) to byteAt(count - 1)); items that make many
    // bytes at once write them in one go.
    virtual void copyBytes(unsigned char* out, uint32_t count);
    // Moving a placed item makes its section measure its extent again.
    void setAddress(int32_t value);
    virtual bool relax() { return false; }
    virtual void computeBytes() = 0;
    virtual void encodeTrailer(ZelkWriter& writer);
    virtual void encode(ZelkWriter& writer) = 0;

    // Address and bytes (when there are any), then the item's text.
    std::string listingLine();
    void appendByte(unsigned char byte);
    void putValueBytes(uint32_t value, int count, bool bigEndian);
    void writePlacement(ZelkWriter& writer);
    // The bytes held in the buffer; byteAt may give more for items that make them up.
    const unsigned char* heldBytes() const { return bytes; }

    // What the linker's walks over a section read of every item comes first and together,
    // mostly on one cache line: a large program's items do not stay in the caches, and each
    // further line an item spans is another miss on every walk.
    uint32_t callWord = 0;
    int32_t address = -1;
    // A processor instruction's opcode (0 for other items).
    uint32_t opcode = 0;
    ZelkExpr* operands[4] = { nullptr, nullptr, nullptr, nullptr };
    ZelkFragment* fragment = nullptr;
    ZelkLocus* locus = nullptr;
    int32_t heldByteCount = 0;
    int32_t byteCapacity = 8;
    bool hidden = false;
    int32_t stackAdjustment = 1;
    uint32_t instrumentation = 0;

protected:
    // Tells the item's section that the item's size has changed (relax does so).
    void sizeChanged();

    unsigned char* bytes;
};

class ZelkDefBytesInsn : public ZelkInsn {
public:
    static bool hasKind(ZelkKind k) { return k == ZelkKind::defBytes; }
    ZelkDefBytesInsn(ZelkExpr* value, uint32_t size);
    std::string listingText() override;
    int32_t byteCount() override { return static_cast<int32_t>(size); }
    void computeBytes() override;
    void encode(ZelkWriter& writer) override;
    uint32_t size;
};

// Data items that follow one another in a fragment, held as one run of bytes by a reader
// that reads a module for its sections' images only: a program image of one item per data
// byte would otherwise cost an item, a value and a string per byte. Each item keeps its
// size; bytes given to an item beyond its size are ignored, as a lone item ignores them.
class ZelkByteRun : public ZelkInsn {
public:
    explicit ZelkByteRun(uint32_t size);
    std::string listingText() override { return std::string(); }
    int32_t byteCount() override { return static_cast<int32_t>(length); }
    void copyBytes(unsigned char* out, uint32_t count) override;
    void computeBytes() override { }
    // The run holds no item's value, so it cannot stand for its items in a file.
    void encode(ZelkWriter& writer) override;

    // Adds the next item; its bytes read as 0 until some are given.
    void appendItem(uint32_t size)
    {
        // The bytes the last item was not given read as 0, as they do for a lone item.
        reserve(length);
        heldByteCount = static_cast<int32_t>(length);
        length += size;
    }
    // Gives bytes to the last item.
    void appendItemBytes(const unsigned char* data, uint32_t count)
    {
        const uint32_t room = length - static_cast<uint32_t>(heldByteCount);
        const uint32_t taken = count < room ? count : room;
        reserve(static_cast<uint32_t>(heldByteCount) + taken);
        if (taken == 1) // the bytes of a data line: one item per byte
            bytes[heldByteCount] = *data;
        else
            std::memcpy(bytes + heldByteCount, data, taken);
        heldByteCount += static_cast<int32_t>(taken);
    }

    uint32_t length;

private:
    // Room for count bytes and one more, all of it 0 beyond the held bytes.
    void reserve(uint32_t count)
    {
        if (count >= static_cast<uint32_t>(byteCapacity))
            grow(count);
    }
    void grow(uint32_t count);
};

// Data items of one size that follow one another, each holding a constant that fits its
// size, held as one item: a table or an image written as data lines would otherwise cost an
// item and a value node per element. It writes itself as those items, record for record,
// so a file is the same whichever form made it. An element's value is the little-endian
// number in its bytes; its bytes count as held (given by SETBYTES, or computed) for the
// elements before heldByteCount and not held, reading as 0, after it, as they would for
// the lone items.
class ZelkDataRun : public ZelkInsn {
public:
    static bool hasKind(ZelkKind k) { return k == ZelkKind::dataRun; }
    explicit ZelkDataRun(uint32_t elementSize);
    // The value of a data item of that size that may join a run: a constant from 0 to
    // the largest the size holds (a negative constant or one too large keeps its own item,
    // whose value record a run could not give back).
    static bool joinable(const ZelkExpr* value, uint32_t size, uint32_t& element);
    // Whether a run may take another element: runs stay small enough that growing one
    // costs little.
    bool hasRoom() const { return count < maxElements; }
    // Adds an element that holds no bytes yet.
    void append(uint32_t value);
    uint32_t elementAt(uint32_t index) const;
    // Takes the last element out (for one that something other than its value must be
    // given to) and answers its value.
    uint32_t removeLast();

    std::string listingText() override;
    int32_t byteCount() override { return static_cast<int32_t>(count * elementSize); }
    void copyBytes(unsigned char* out, uint32_t n) override;
    void computeBytes() override { heldByteCount = byteCount(); }
    void encode(ZelkWriter& writer) override;

    uint32_t elementSize;
    uint32_t count = 0;

private:
    static constexpr uint32_t maxElements = 4096;
    // The elements' bytes are kept in the item's byte buffer, held or not.
    void reserve(uint32_t total);
};

class ZelkDefAddrInsn : public ZelkInsn {
public:
    static bool hasKind(ZelkKind k) { return k == ZelkKind::defAddr; }
    explicit ZelkDefAddrInsn(ZelkExpr* value);
    std::string listingText() override;
    int32_t byteCount() override { return 2; }
    void computeBytes() override;
    void encode(ZelkWriter& writer) override;
};

class ZelkAlignInsn : public ZelkInsn {
public:
    static bool hasKind(ZelkKind k) { return k == ZelkKind::align; }
    explicit ZelkAlignInsn(uint32_t alignment)
        : alignment(alignment)
    {
        objectKind = ZelkKind::align;
    }
    std::string listingText() override;
    int32_t byteCount() override;
    unsigned char byteAt(int32_t) override { return 0; }
    void computeBytes() override { }
    void encode(ZelkWriter& writer) override;
    uint32_t alignment;
};

class ZelkOriginInsn : public ZelkInsn {
public:
    static bool hasKind(ZelkKind k) { return k == ZelkKind::origin; }
    explicit ZelkOriginInsn(uint32_t origin)
        : origin(origin)
    {
        objectKind = ZelkKind::origin;
    }
    std::string listingText() override;
    int32_t byteCount() override { return 0; }
    unsigned char byteAt(int32_t) override { return 0; }
    void computeBytes() override { }
    void encode(ZelkWriter& writer) override;
    uint32_t origin;
};

class ZelkFillInsn : public ZelkInsn {
public:
    static bool hasKind(ZelkKind k) { return k == ZelkKind::fill; }
    ZelkFillInsn(uint32_t count, uint32_t value)
        : count(count)
        , value(value)
    {
        objectKind = ZelkKind::fill;
    }
    std::string listingText() override;
    int32_t byteCount() override { return static_cast<int32_t>(count); }
    unsigned char byteAt(int32_t) override { return static_cast<unsigned char>(value); }
    void copyBytes(unsigned char* out, uint32_t n) override;
    void computeBytes() override { }
    void encode(ZelkWriter& writer) override;
    uint32_t count;
    uint32_t value;
};

class ZelkSpaceInsn : public ZelkInsn {
public:
    static bool hasKind(ZelkKind k) { return k == ZelkKind::space; }
    explicit ZelkSpaceInsn(ZelkExpr* size)
        : size(size)
    {
        objectKind = ZelkKind::space;
    }
    void mark(uint8_t v) override;
    std::string listingText() override;
    int32_t byteCount() override;
    unsigned char byteAt(int32_t) override { return 0; }
    void computeBytes() override { }
    void encode(ZelkWriter& writer) override;
    ZelkExpr* size;
};

class ZelkLinkIf : public ZelkInsn {
public:
    static bool hasKind(ZelkKind k) { return k == ZelkKind::linkIf; }
    explicit ZelkLinkIf(ZelkExpr* condition)
    {
        objectKind = ZelkKind::linkIf;
        operands[0] = condition;
    }
    std::string listingText() override;
    int32_t byteCount() override { return 0; }
    void computeBytes() override { }
    void encode(ZelkWriter& writer) override;
};

class ZelkEndLinkIf : public ZelkInsn {
public:
    static bool hasKind(ZelkKind k) { return k == ZelkKind::endLinkIf; }
    ZelkEndLinkIf() { objectKind = ZelkKind::endLinkIf; }
    std::string listingText() override { return "\tENDLINKIF"; }
    int32_t byteCount() override { return 0; }
    void computeBytes() override { }
    void encode(ZelkWriter& writer) override;
};

class ZelkLocalInsn : public ZelkInsn {
public:
    explicit ZelkLocalInsn(ZelkExpr* expression)
    {
        objectKind = ZelkKind::localInsn;
        operands[0] = expression;
    }
    static bool hasKind(ZelkKind k) { return k == ZelkKind::localInsn; }
    std::string listingText() override;
    int32_t byteCount() override { return 0; }
    void computeBytes() override { }
    void encode(ZelkWriter& writer) override;
};

// A copy of another section's image, for initialised data.
class ZelkInitInsn : public ZelkInsn {
public:
    static bool hasKind(ZelkKind k) { return k == ZelkKind::init; }
    explicit ZelkInitInsn(const InternedString* sectionName)
        : sectionName(sectionName)
    {
        objectKind = ZelkKind::init;
    }
    std::string listingText() override;
    int32_t byteCount() override;
    unsigned char byteAt(int32_t index) override;
    void computeBytes() override { }
    void encode(ZelkWriter& writer) override;

    const InternedString* sectionName;
    ZelkSection* section = nullptr;
    unsigned char* image = nullptr;
    uint32_t imageSize = 0;

private:
    void resolveSection();
    // The section's size, refused beyond the target's address space.
    uint32_t checkedSectionSize();
    // An image that holds itself, directly or through other images, reads as empty.
    bool busy = false;
};

// A label: the position in its fragment that marker expressions refer to.
class ZelkMarker : public ZelkInsn {
public:
    static bool hasKind(ZelkKind k)
    {
        return k == ZelkKind::marker || k == ZelkKind::filename || k == ZelkKind::locus;
    }
    ZelkMarker() { objectKind = ZelkKind::marker; }
    std::string listingText() override;
    // Final, so that a walk that knows an item is a marker knows its size without asking.
    int32_t byteCount() final { return 0; }
    int32_t neededByteCount() final { return 0; }
    void computeBytes() override { }
    void encode(ZelkWriter& writer) override;
    // Gives the marker a number from the writer when it has none yet.
    uint32_t numberFor(ZelkWriter& writer);

    int32_t markerNumber = -1;
    int32_t listingNumber = -1;
    ZelkSymbol* definingSymbol = nullptr;
    // Put in by the link's optimizer, at code it made or moved; never written.
    bool madeByOptimizer = false;
};

class ZelkFilename : public ZelkMarker {
public:
    explicit ZelkFilename(const InternedString* fileName)
        : fileName(fileName)
    {
        objectKind = ZelkKind::filename;
    }
    static bool hasKind(ZelkKind k) { return k == ZelkKind::filename; }
    std::string listingText() override { return std::string(); }
    void encode(ZelkWriter& writer) override;
    const InternedString* fileName;
};

class ZelkLocus : public ZelkMarker {
public:
    ZelkLocus(int32_t line, ZelkFilename* file, uint32_t kind)
        : line(line)
        , kind(kind)
        , file(file)
    {
        objectKind = ZelkKind::locus;
    }
    static bool hasKind(ZelkKind k) { return k == ZelkKind::locus; }
    std::string listingText() override { return std::string(); }
    void encode(ZelkWriter& writer) override;
    int32_t line;
    uint32_t kind;
    ZelkFilename* file;
};

// The linker's item that clears the pending locus of a reader.
class ZelkResetLocusInsn : public ZelkInsn {
public:
    static bool hasKind(ZelkKind k) { return k == ZelkKind::resetLocus; }
    ZelkResetLocusInsn() { objectKind = ZelkKind::resetLocus; }
    std::string listingText() override { return std::string(); }
    int32_t byteCount() override { return 0; }
    void computeBytes() override { }
    void encode(ZelkWriter& writer) override;
};

class ZelkProcessorInsn : public ZelkInsn {
public:
    static bool hasKind(ZelkKind k)
    {
        return k == ZelkKind::processorInsn || k == ZelkKind::msp430Insn;
    }
    explicit ZelkProcessorInsn(uint32_t word)
    {
        opcode = word;
        objectKind = ZelkKind::processorInsn;
    }
};
