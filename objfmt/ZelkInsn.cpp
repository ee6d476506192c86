#include "objfmt/ZelkInsn.h"

#include "core/HException.h"
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkLinkContext.h"
#include "objfmt/ZelkWriter.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

std::string exprText(ZelkExpr* expression)
{
    return expression ? expression->text() : std::string();
}

std::string format(const char* pattern, long long a, long long b = 0)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}

void encodeExpr(ZelkWriter& writer, ZelkExpr* expression, const char* what)
{
    if (!expression)
        throw HException(std::string("can't write object file: ") + what + " without a value");
    expression->encode(writer);
}

} // namespace

void* ZelkInsn::operator new(size_t size)
{
    if (size > UINT32_MAX - 8)
        throw std::bad_alloc();
    constexpr uint32_t lineOffset
        = (cacheLineSize - walkedStretchBegins % cacheLineSize) % cacheLineSize;
    static_assert(walkedStretchEnds - walkedStretchBegins <= cacheLineSize);
    return poolAllocateAt(static_cast<uint32_t>(size), lineOffset);
}

ZelkInsn::ZelkInsn()
    : bytes(static_cast<unsigned char*>(poolAllocate(8)))
{
    std::memset(bytes, 0, 8);
}

void ZelkInsn::mark(uint8_t v)
{
    if (markValue == v)
        return;
    markValue = v;
    if (fragment)
        markReachable(fragment, v);
    for (ZelkExpr* operand : operands) {
        if (operand)
            markReachable(operand, v);
    }
}

std::string ZelkInsn::addressText()
{
    return format("%04X", static_cast<unsigned>(address));
}

std::string ZelkInsn::bytesText()
{
    std::string text;
    char buffer[4];
    for (int32_t i = 0; i < heldByteCount; ++i) {
        std::snprintf(buffer, sizeof buffer, "%02X", bytes[i]);
        text += buffer;
    }
    if (heldByteCount < 4)
        text += '\t';
    return text;
}

unsigned char ZelkInsn::byteAt(int32_t index)
{
    return index >= 0 && index < heldByteCount ? bytes[index] : 0;
}

void ZelkInsn::copyBytes(unsigned char* out, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        out[i] = byteAt(static_cast<int32_t>(i));
}

void ZelkInsn::setAddress(int32_t value)
{
    if (value != address)
        sizeChanged();
    address = value;
}

void ZelkInsn::sizeChanged()
{
    if (fragment && fragment->section)
        fragment->section->invalidateExtent();
}

void ZelkInsn::encodeTrailer(ZelkWriter& writer)
{
    if (instrumentation == 0)
        return;
    writer.writeLiteral(instrumentation);
    writer.writeTag(ZelkTag::instrumentationData);
}

std::string ZelkInsn::listingLine()
{
    if (heldByteCount > 0)
        return addressText() + "\t" + bytesText() + listingText();
    return "\t" + listingText();
}

void ZelkInsn::appendByte(unsigned char byte)
{
    if (heldByteCount + 1 >= byteCapacity) {
        auto* grown
            = static_cast<unsigned char*>(poolAllocate(static_cast<uint32_t>(byteCapacity) * 2));
        std::memcpy(grown, bytes, static_cast<size_t>(byteCapacity));
        std::memset(grown + byteCapacity, 0, static_cast<size_t>(byteCapacity));
        bytes = grown;
        byteCapacity *= 2;
    }
    bytes[heldByteCount++] = byte;
}

void ZelkInsn::putValueBytes(uint32_t value, int count, bool bigEndian)
{
    if (!bigEndian) {
        for (int i = 0; i < count; ++i) {
            appendByte(static_cast<unsigned char>(value));
            value = i < 3 ? value >> 8 : 0;
        }
        return;
    }
    if (count < 1 || count > 4)
        return;
    for (int i = count - 1; i >= 0; --i)
        appendByte(static_cast<unsigned char>(value >> (8 * i)));
}

void ZelkInsn::writePlacement(ZelkWriter& writer)
{
    if (address != -1) {
        writer.writeLiteral(static_cast<uint64_t>(static_cast<int64_t>(address)));
        writer.writeTag(ZelkTag::setPc);
    }
    if (stackAdjustment != writer.runningStackAdjustment) {
        writer.writeLiteral(static_cast<uint64_t>(static_cast<int64_t>(stackAdjustment)));
        writer.writeTag(ZelkTag::adjustStack);
        writer.runningStackAdjustment = stackAdjustment;
    }
}

// ---------------------------------------------------------------------------------------

ZelkDefBytesInsn::ZelkDefBytesInsn(ZelkExpr* value, uint32_t size)
    : size(size)
{
    objectKind = ZelkKind::defBytes;
    operands[0] = value;
}

std::string ZelkDefBytesInsn::listingText()
{
    const std::string text = exprText(operands[0]);
    switch (size) {
    case 1: {
        std::string line = "\tDB\t" + text;
        if (operands[0]) {
            ZelkValue value;
            operands[0]->evaluate(value);
            if (!value.error && !value.section && value.value >= 32 && value.value <= 126) {
                line += "\t// ";
                line += static_cast<char>(value.value);
            }
        }
        return line;
    }
    case 2:
        return "\tDW\t" + text;
    case 4:
        return "\tDL\t" + text;
    default:
        return "\tDC" + std::to_string(size) + "\t" + text;
    }
}

void ZelkDefBytesInsn::computeBytes()
{
    heldByteCount = 0;
    ZelkValue value;
    if (operands[0])
        operands[0]->evaluate(value);
    putValueBytes(static_cast<uint32_t>(value.value), static_cast<int>(size), false);
}

void ZelkDefBytesInsn::encode(ZelkWriter& writer)
{
    if (size < 1 || size > 4)
        throw HException(
            "can't write object file: data item of " + std::to_string(size) + " bytes");
    writePlacement(writer);
    encodeExpr(writer, operands[0], "data item");
    writer.writeLiteral(size);
    writer.writeTag(ZelkTag::defBytes);
    writer.writeString(reinterpret_cast<const char*>(bytes), static_cast<uint32_t>(heldByteCount));
    writer.writeTag(ZelkTag::setBytes);
    encodeTrailer(writer);
}

ZelkByteRun::ZelkByteRun(uint32_t size)
    : length(size)
{
}

void ZelkByteRun::copyBytes(unsigned char* out, uint32_t count)
{
    const uint32_t held = std::min(count, static_cast<uint32_t>(heldByteCount));
    std::memcpy(out, bytes, held);
    std::memset(out + held, 0, count - held);
}

void ZelkByteRun::encode(ZelkWriter&)
{
    throw HException("can't write object file: data read for its image only");
}

void ZelkByteRun::grow(uint32_t count)
{
    // As appendByte keeps them: room beyond the held bytes, all of it 0.
    uint32_t capacity = static_cast<uint32_t>(byteCapacity);
    while (capacity <= count)
        capacity *= 2;
    auto* grown = static_cast<unsigned char*>(poolAllocate(capacity));
    std::memcpy(grown, bytes, static_cast<size_t>(heldByteCount));
    std::memset(grown + heldByteCount, 0, capacity - static_cast<uint32_t>(heldByteCount));
    bytes = grown;
    byteCapacity = static_cast<int32_t>(capacity);
}

ZelkDataRun::ZelkDataRun(uint32_t elementSize)
    : elementSize(elementSize)
{
    objectKind = ZelkKind::dataRun;
}

bool ZelkDataRun::joinable(const ZelkExpr* value, uint32_t size, uint32_t& element)
{
    const auto* constant = zelkCast<ZelkConstExpr>(value);
    if (!constant || (size != 1 && size != 2 && size != 4) || constant->value < 0)
        return false;
    const uint64_t largest = size == 4 ? 0xFFFFFFFFu : (1u << (8 * size)) - 1;
    if (static_cast<uint64_t>(constant->value) > largest)
        return false;
    element = static_cast<uint32_t>(constant->value);
    return true;
}

void ZelkDataRun::reserve(uint32_t total)
{
    // The bytes past the elements stay 0, as in any item's buffer.
    if (total < static_cast<uint32_t>(byteCapacity))
        return;
    uint32_t capacity = static_cast<uint32_t>(byteCapacity);
    while (capacity <= total)
        capacity *= 2;
    auto* grown = static_cast<unsigned char*>(poolAllocate(capacity));
    const uint32_t used = count * elementSize;
    std::memcpy(grown, bytes, used);
    std::memset(grown + used, 0, capacity - used);
    bytes = grown;
    byteCapacity = static_cast<int32_t>(capacity);
}

void ZelkDataRun::append(uint32_t value)
{
    const uint32_t at = count * elementSize;
    reserve(at + elementSize);
    for (uint32_t i = 0; i < elementSize; ++i)
        bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
    ++count;
    sizeChanged();
}

uint32_t ZelkDataRun::elementAt(uint32_t index) const
{
    const unsigned char* at = bytes + index * elementSize;
    uint32_t value = 0;
    for (uint32_t i = elementSize; i-- > 0;)
        value = (value << 8) | at[i];
    return value;
}

uint32_t ZelkDataRun::removeLast()
{
    const uint32_t value = elementAt(count - 1);
    --count;
    const uint32_t end = count * elementSize;
    std::memset(bytes + end, 0, elementSize);
    heldByteCount = std::min(heldByteCount, static_cast<int32_t>(end));
    sizeChanged();
    return value;
}

std::string ZelkDataRun::listingText()
{
    // The lines of the lone items, one after the other.
    std::string text;
    for (uint32_t i = 0; i < count; ++i) {
        ZelkConstExpr value(elementAt(i));
        ZelkDefBytesInsn item(&value, elementSize);
        if (i > 0)
            text += '\n';
        text += item.listingText();
    }
    return text;
}

void ZelkDataRun::copyBytes(unsigned char* out, uint32_t n)
{
    const uint32_t held = std::min(n, static_cast<uint32_t>(heldByteCount));
    std::memcpy(out, bytes, held);
    std::memset(out + held, 0, n - held);
}

void ZelkDataRun::encode(ZelkWriter& writer)
{
    // The first element's placement may adjust the stack; the others' only set the address.
    if (count > 0)
        writePlacement(writer);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = i * elementSize;
        const bool held = offset + elementSize <= static_cast<uint32_t>(heldByteCount);
        writer.writeConstantData(i > 0 && address != -1,
            static_cast<int32_t>(static_cast<int64_t>(address) + offset), elementAt(i), elementSize,
            bytes + offset, held ? elementSize : 0);
    }
    encodeTrailer(writer);
}

ZelkDefAddrInsn::ZelkDefAddrInsn(ZelkExpr* value)
{
    objectKind = ZelkKind::defAddr;
    operands[0] = value;
}

std::string ZelkDefAddrInsn::listingText()
{
    return "\tDA\t" + exprText(operands[0]);
}

void ZelkDefAddrInsn::computeBytes()
{
    heldByteCount = 0;
    ZelkValue value;
    if (operands[0])
        operands[0]->evaluate(value);
    putValueBytes(static_cast<uint32_t>(value.value) & 0xFFFF, 2, false);
}

void ZelkDefAddrInsn::encode(ZelkWriter& writer)
{
    writePlacement(writer);
    encodeExpr(writer, operands[0], "address item");
    writer.writeTag(ZelkTag::defAddr);
    const int32_t count = heldByteCount < 2 ? heldByteCount : 2;
    writer.writeString(reinterpret_cast<const char*>(bytes), static_cast<uint32_t>(count));
    writer.writeTag(ZelkTag::setBytes);
    encodeTrailer(writer);
}

// ---------------------------------------------------------------------------------------

std::string ZelkAlignInsn::listingText()
{
    return "\t.ALIGN\t" + format("BYTE[%d]", static_cast<int>(alignment));
}

int32_t ZelkAlignInsn::byteCount()
{
    // An alignment of 0 pads nothing.
    if (address == -1 || alignment == 0)
        return 0;
    const int64_t remainder = static_cast<int64_t>(address) % static_cast<int32_t>(alignment);
    if (remainder == 0)
        return 0;
    return static_cast<int32_t>(static_cast<int32_t>(alignment) - remainder);
}

void ZelkAlignInsn::encode(ZelkWriter& writer)
{
    writePlacement(writer);
    writer.writeLiteral(alignment);
    writer.writeTag(ZelkTag::align);
}

std::string ZelkOriginInsn::listingText()
{
    return "\tORG\t" + std::to_string(origin);
}

void ZelkOriginInsn::encode(ZelkWriter& writer)
{
    writePlacement(writer);
    writer.writeLiteral(origin);
    writer.writeTag(ZelkTag::origin);
}

std::string ZelkFillInsn::listingText()
{
    return "\t.FILL\t" + format("%d, %d", static_cast<int>(count), static_cast<int>(value));
}

void ZelkFillInsn::copyBytes(unsigned char* out, uint32_t n)
{
    std::memset(out, static_cast<unsigned char>(value), n);
}

void ZelkFillInsn::encode(ZelkWriter& writer)
{
    writePlacement(writer);
    writer.writeLiteral(value);
    writer.writeLiteral(count);
    writer.writeTag(ZelkTag::fill);
    encodeTrailer(writer);
}

void ZelkSpaceInsn::mark(uint8_t v)
{
    if (markValue == v)
        return;
    markValue = v;
    if (size)
        markReachable(size, v);
}

std::string ZelkSpaceInsn::listingText()
{
    return "\t.SPACE\t" + exprText(size);
}

int32_t ZelkSpaceInsn::byteCount()
{
    if (!size)
        return 0;
    ZelkValue value;
    size->evaluate(value);
    return static_cast<int32_t>(static_cast<uint32_t>(value.value));
}

void ZelkSpaceInsn::encode(ZelkWriter& writer)
{
    writePlacement(writer);
    if (size && size->isConstant()) {
        const auto low = static_cast<int32_t>(static_cast<ZelkConstExpr*>(size)->value);
        writer.writeLiteral(static_cast<uint64_t>(static_cast<int64_t>(low)));
    } else {
        encodeExpr(writer, size, "space item");
    }
    writer.writeTag(ZelkTag::space);
    encodeTrailer(writer);
}

std::string ZelkLinkIf::listingText()
{
    return "\tLINKIF\t" + exprText(operands[0]);
}

void ZelkLinkIf::encode(ZelkWriter& writer)
{
    writePlacement(writer);
    encodeExpr(writer, operands[0], "conditional block");
    writer.writeTag(ZelkTag::linkIf);
}

void ZelkEndLinkIf::encode(ZelkWriter& writer)
{
    writePlacement(writer);
    writer.writeTag(ZelkTag::endLinkIf);
}

std::string ZelkLocalInsn::listingText()
{
    std::string text = "\tLOCAL\t" + exprText(operands[0]);
    if (auto* reference = zelkCast<ZelkSymbolExpr>(operands[0])) {
        if (reference->symbol->value)
            text += " @ " + reference->symbol->value->text();
    }
    return text;
}

void ZelkLocalInsn::encode(ZelkWriter& writer)
{
    writePlacement(writer);
    encodeExpr(writer, operands[0], "local item");
    writer.writeTag(ZelkTag::localInsn);
}

// ---------------------------------------------------------------------------------------

std::string ZelkInitInsn::listingText()
{
    return "\t.INIT\t\"" + (sectionName ? sectionName->str() : std::string()) + "\"";
}

void ZelkInitInsn::resolveSection()
{
    if (const auto& hook = currentLinkContext().initSectionHook)
        section = hook(sectionName);
    else if (module)
        section = module->findSection(sectionName);
}

namespace {

// Nesting of .INIT items measuring their sections, and the number of the outermost
// measuring: within one, each section is measured once however many images hold it, so
// sections that initialise from one another many times over cost no more than once. The
// numbers are unique in the process, so a section never takes a size measured in another
// context's pass for its own.
std::atomic<uint64_t> lastInitPass { 0 };

struct InitNesting {
    InitNesting()
        : context(currentLinkContext())
    {
        if (context.initNesting++ == 0)
            context.initPass = ++lastInitPass;
    }
    ~InitNesting() { --context.initNesting; }
    uint64_t pass() const { return context.initPass; }
    ZelkLinkContext& context;
    InitNesting(const InitNesting&) = delete;
    InitNesting& operator=(const InitNesting&) = delete;
};

struct FlagGuard {
    explicit FlagGuard(bool& flag)
        : flag(flag)
    {
        flag = true;
    }
    ~FlagGuard() { flag = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;
    bool& flag;
};

// The section's bytes counted without wrapping: the span of the placed items, or the sum
// of all items when none is placed. A size of 2^31 or more is a count, not an error code.
uint64_t unwrappedSize(ZelkSection* section)
{
    bool anyPlaced = false;
    uint64_t lowest = 0;
    uint64_t end = 0;
    uint64_t total = 0;
    for (ZelkFragment* fragment : section->fragments) {
        for (ZelkInsn* item : fragment->items) {
            const uint64_t count = static_cast<uint32_t>(item->byteCount());
            total += count;
            if (item->address < 0 || count == 0)
                continue;
            const uint64_t start = static_cast<uint32_t>(item->address);
            if (!anyPlaced || start < lowest)
                lowest = start;
            if (!anyPlaced || start + count > end)
                end = start + count;
            anyPlaced = true;
        }
    }
    return anyPlaced ? end - lowest : total;
}

} // namespace

uint32_t ZelkInitInsn::checkedSectionSize()
{
    InitNesting nesting;
    // A section met again while it is being measured holds itself through other images:
    // that image reads as empty, which ends the cycle.
    if (section->measuringForInit)
        return 0;
    if (section->initMeasuringPass != nesting.pass()) {
        FlagGuard measuring(section->measuringForInit);
        section->computeExtent();
        const uint64_t bytes = unwrappedSize(section);
        if (bytes > zelkAddressSpaceBytes)
            throw HException(".INIT of section "
                + (sectionName ? sectionName->str() : std::string()) + ": " + std::to_string(bytes)
                + " bytes exceed the target's address space of "
                + std::to_string(zelkAddressSpaceBytes) + " bytes");
        section->initMeasuredSize = section->size();
        section->initMeasuringPass = nesting.pass();
    }
    return section->initMeasuredSize;
}

int32_t ZelkInitInsn::byteCount()
{
    resolveSection();
    if (!section || busy)
        return 0;
    FlagGuard guard(busy);
    return static_cast<int32_t>(checkedSectionSize());
}

unsigned char ZelkInitInsn::byteAt(int32_t index)
{
    if (!section)
        resolveSection();
    if (busy)
        return 0;
    if (!image && section) {
        FlagGuard guard(busy);
        const uint32_t size = checkedSectionSize();
        auto* made = static_cast<unsigned char*>(poolAllocate(size));
        std::memset(made, 0, size);
        section->fillImage(made);
        image = made;
        imageSize = size;
    }
    // The image is kept from its first use; a section that has grown since then reads
    // as zeros past its end rather than past the block.
    if (!image || index < 0 || static_cast<uint32_t>(index) >= imageSize)
        return 0;
    return image[index];
}

void ZelkInitInsn::encode(ZelkWriter& writer)
{
    if (written)
        return;
    // The image is placed like any other item; without its address a linked file read back
    // would hold an unplaced item.
    writePlacement(writer);
    writer.writeRequiredName(sectionName, "init item");
    written = true;
    writer.writeTag(ZelkTag::init);
}

// ---------------------------------------------------------------------------------------

std::string ZelkMarker::listingText()
{
    if (objectName)
        return objectName->str();
    if (listingNumber == -1)
        listingNumber = currentLinkContext().listingLabelCounter++;
    return "@" + std::to_string(listingNumber);
}

uint32_t ZelkMarker::numberFor(ZelkWriter& writer)
{
    if (markerNumber == -1)
        markerNumber = static_cast<int32_t>(writer.nextMarkerNumber++);
    return static_cast<uint32_t>(markerNumber);
}

void ZelkMarker::encode(ZelkWriter& writer)
{
    if (written)
        return;
    written = true;
    writePlacement(writer);
    writer.writeName(objectName);
    writer.writeLiteral(numberFor(writer));
    writer.writeTag(ZelkTag::markerDef);
}

void ZelkFilename::encode(ZelkWriter& writer)
{
    if (written)
        return;
    writer.writeRequiredName(fileName, "source file");
    written = true;
    writer.writeTag(ZelkTag::mkFilename);
    writeAlias(writer);
}

void ZelkLocus::encode(ZelkWriter& writer)
{
    if (written)
        return;
    if (!file)
        throw HException("can't write object file: source position without a file");
    written = true;
    writePlacement(writer);
    file->encode(writer);
    writer.writeReference(file);
    writer.writeLiteral(static_cast<uint64_t>(static_cast<int64_t>(line)));
    writer.writeTag(kind == locusKindSymbol ? ZelkTag::symbolLocus : ZelkTag::locus);
}

void ZelkResetLocusInsn::encode(ZelkWriter& writer)
{
    writer.writeTag(ZelkTag::resetLocus);
}
