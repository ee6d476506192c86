#include "objfmt/ZelkWriter.h"

#include "core/HException.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkObject.h"
#include "platform/AtomicSave.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

constexpr uint32_t readerStackSize = 100;
constexpr uint32_t maxStringPool = 0xFFFFFF;

struct StackEffect {
    uint8_t pops;
    uint8_t pushes;
    bool known;
};

// What each record takes from and leaves on the reader's operand stack.
constexpr std::array<StackEffect, 256> makeStackEffects()
{
    std::array<StackEffect, 256> effects {};
    auto set = [&effects](int tag, uint8_t pops, uint8_t pushes) {
        effects[static_cast<size_t>(tag)] = StackEffect { pops, pushes, true };
    };
    for (int tag = 0; tag <= 8; ++tag)
        set(tag, 0, 1);
    set(9, 0, 1);
    set(10, 0, 2);
    for (int tag = 11; tag <= 28; ++tag)
        set(tag, 2, 1);
    set(85, 2, 1);
    set(94, 2, 1);
    set(105, 2, 1);
    set(29, 1, 1);
    set(31, 1, 1);
    set(32, 1, 1);
    set(33, 2, 0);
    set(34, 1, 1);
    set(35, 2, 1);
    set(36, 2, 0);
    set(37, 1, 1);
    set(39, 1, 0);
    set(40, 1, 1);
    set(41, 2, 0);
    set(42, 2, 0);
    set(43, 2, 1);
    set(44, 2, 0);
    set(45, 3, 0);
    set(46, 3, 0);
    set(47, 2, 0);
    set(48, 1, 0);
    set(49, 1, 0);
    set(50, 0, 0);
    set(51, 1, 0);
    set(53, 2, 0);
    set(54, 1, 1);
    set(55, 1, 0);
    set(56, 1, 0);
    set(57, 1, 1);
    set(58, 1, 1);
    set(59, 1, 1);
    set(60, 0, 1);
    set(61, 2, 1);
    set(62, 3, 1);
    set(63, 2, 0);
    set(64, 1, 1);
    set(65, 1, 1);
    set(66, 3, 1);
    set(67, 1, 1);
    set(68, 4, 1);
    set(69, 5, 1);
    set(70, 2, 1);
    set(71, 2, 1);
    set(72, 1, 0);
    set(73, 2, 1);
    set(74, 3, 1);
    set(75, 3, 1);
    set(76, 3, 1);
    set(78, 1, 2);
    set(79, 1, 0);
    set(80, 1, 0);
    set(81, 2, 0);
    set(82, 1, 1);
    set(83, 0, 0);
    set(86, 2, 1);
    set(87, 1, 1);
    set(88, 1, 0);
    set(89, 2, 1);
    set(91, 1, 0);
    set(92, 2, 1);
    set(93, 1, 1);
    set(95, 1, 0);
    set(96, 1, 0);
    set(97, 0, 0);
    set(98, 2, 0);
    set(99, 1, 0);
    set(100, 1, 0);
    set(101, 3, 1);
    set(102, 0, 0);
    set(103, 1, 0);
    set(104, 1, 0);
    for (int tag = 106; tag <= 109; ++tag)
        set(tag, 1, 1);
    set(110, 0, 0);
    set(111, 0, 0);
    set(112, 1, 0);
    set(113, 0, 0);
    return effects;
}

constexpr std::array<StackEffect, 256> stackEffects = makeStackEffects();

void putLiteral(HByteStream& stream, uint64_t value)
{
    if (value < 8) {
        stream.putByte(static_cast<unsigned char>(value));
        return;
    }
    unsigned n = 0;
    while (n < 8 && (value >> (8 * n)) != 0)
        ++n;
    stream.putByte(ZelkTag::litx);
    stream.putByte(static_cast<unsigned char>(n));
    for (unsigned i = n; i-- > 0;)
        stream.putByte(static_cast<unsigned char>(value >> (8 * i)));
}

} // namespace

namespace {

std::atomic<uint32_t> lastWriterNumber { 0 };

// What precedes the pool in a file: its length and STRINGPOOL.
void putPoolHead(HByteStream& head, size_t poolSize)
{
    putLiteral(head, poolSize);
    head.putByte(ZelkTag::stringPool);
}

} // namespace

ZelkWriter::ZelkWriter()
    : records(65536, 65536)
    , stringPool(16384, 16384)
    , writerNumber(++lastWriterNumber)
{
}

ZelkWriter::NestingGuard::NestingGuard(ZelkWriter& writer)
    : writer(writer)
{
    if (++writer.nesting > maxWriterNesting) {
        --writer.nesting;
        throw HException("can't write object file: objects nested too deeply");
    }
}

void ZelkWriter::writeTag(unsigned char tag)
{
    const StackEffect& effect = stackEffects[tag];
    if (!effect.known || stackDepth < effect.pops)
        throw HException(
            "can't write object file: record " + std::to_string(tag) + " out of place");
    stackDepth = stackDepth - effect.pops + effect.pushes;
    if (stackDepth > readerStackSize)
        throw HException("can't write object file: objects nested too deeply");
    records.putByte(tag);
}

void ZelkWriter::writeLiteral(uint64_t value)
{
    if (stackDepth + 1 > readerStackSize)
        throw HException("can't write object file: objects nested too deeply");
    ++stackDepth;
    putLiteral(records, value);
}

void ZelkWriter::writeString(const char* bytes, uint32_t length)
{
    if (stringPool.size() + length > maxStringPool)
        throw HException("can't write object file: more than 16 MB of names and bytes");
    writeLiteral(stringPool.size());
    writeLiteral(length);
    writeTag(ZelkTag::mkString);
    stringPool.putBytes(bytes, length);
}

namespace {

// putLiteral into a buffer of at least 10 bytes; answers the bytes written.
unsigned literalBytes(unsigned char* out, uint64_t value)
{
    if (value < 8) {
        out[0] = static_cast<unsigned char>(value);
        return 1;
    }
    unsigned n = 0;
    while (n < 8 && (value >> (8 * n)) != 0)
        ++n;
    out[0] = ZelkTag::litx;
    out[1] = static_cast<unsigned char>(n);
    for (unsigned i = 0; i < n; ++i)
        out[2 + i] = static_cast<unsigned char>(value >> (8 * (n - 1 - i)));
    return n + 2;
}

} // namespace

void ZelkWriter::writeConstantData(bool placed, int32_t address, uint64_t value, uint32_t size,
    const unsigned char* bytes, uint32_t held)
{
    // The deepest the records take the reader's stack is two operands: the value and the
    // size, or the string's offset and length.
    if (stackDepth + 2 > readerStackSize)
        throw HException("can't write object file: objects nested too deeply");
    if (stringPool.size() + held > maxStringPool)
        throw HException("can't write object file: more than 16 MB of names and bytes");
    unsigned char record[64];
    unsigned length = 0;
    if (placed) {
        length
            += literalBytes(record + length, static_cast<uint64_t>(static_cast<int64_t>(address)));
        record[length++] = ZelkTag::setPc;
    }
    length += literalBytes(record + length, value);
    length += literalBytes(record + length, size);
    record[length++] = ZelkTag::defBytes;
    length += literalBytes(record + length, stringPool.size());
    length += literalBytes(record + length, held);
    record[length++] = ZelkTag::mkString;
    record[length++] = ZelkTag::setBytes;
    // The string's bytes go to the pool; its records to the record stream.
    records.putBytes(record, length);
    stringPool.putBytes(bytes, held);
}

void ZelkWriter::writeName(const char* text)
{
    if (!text) {
        writeTag(ZelkTag::null);
        return;
    }
    writeString(text, static_cast<uint32_t>(std::strlen(text)));
}

void ZelkWriter::writeName(const InternedString* text)
{
    if (!text) {
        writeTag(ZelkTag::null);
        return;
    }
    writeString(text->text, text->length);
}

void ZelkWriter::writeRequiredName(const InternedString* text, const char* what)
{
    if (!text)
        throw HException(std::string("can't write object file: ") + what + " without a name");
    writeString(text->text, text->length);
}

uint32_t ZelkWriter::aliasFor(ZelkObject* object)
{
    if (!object->aliasAssigned) {
        object->aliasAssigned = true;
        object->aliasNumber = nextAliasNumber++;
    }
    return object->aliasNumber;
}

void ZelkWriter::writeDefinition(ZelkObject* object)
{
    writeLiteral(aliasFor(object));
    writeTag(ZelkTag::mkAlias);
    object->definedByWriter = writerNumber;
}

void ZelkWriter::writeReference(ZelkObject* object)
{
    // Objects that refer to one another without a pointer or structure between them have
    // no order that the reader could follow.
    if (object->definedByWriter != writerNumber)
        throw HException("can't write object file: object referred to before its definition");
    writeLiteral(aliasFor(object));
    writeTag(ZelkTag::alias);
}

void ZelkWriter::writeModule(ZelkModule* module, bool hideItems)
{
    if (hideItems) {
        for (const auto& [key, section] : module->sections) {
            for (ZelkFragment* fragment : section->fragments) {
                for (ZelkInsn* item : fragment->items)
                    item->hidden = true;
            }
        }
    }
    module->encode(*this);
}

void ZelkWriter::writeSection(ZelkSection* section)
{
    if (section->written)
        return;
    writeRequiredName(section->objectName, "section");
    section->written = true;
    writeTag(ZelkTag::mkSection);
    writeDefinition(section);
    writeReference(section);
    writeTag(ZelkTag::section);
    if (section->flags) {
        writeLiteral(section->flags);
        writeTag(ZelkTag::setFlags);
    }
    for (ZelkFragment* fragment : section->fragments)
        writeFragment(fragment);
}

void ZelkWriter::writeFragment(ZelkFragment* fragment)
{
    writeTag(ZelkTag::breakFragment);
    for (ZelkInsn* item : fragment->items)
        item->encode(*this);
}

void ZelkWriter::checkFinished() const
{
    if (stackDepth != 0)
        throw HException("can't write object file: records leave operands behind");
}

void ZelkWriter::markModuleWhole()
{
    if (wholeMark == SIZE_MAX)
        wholeMark = records.size();
}

ZelkWriter::WholeRecord ZelkWriter::wholeRecord() const
{
    WholeRecord whole;
    if (wholeMark == SIZE_MAX)
        return whole;
    const std::string key = zelkWholeModuleAttribute;
    const std::string value = std::to_string(records.size() - wholeMark);
    // Its strings go at the end of the pool, so no other string moves.
    if (stringPool.size() + key.size() + value.size() > maxStringPool)
        throw HException("can't write object file: more than 16 MB of names and bytes");
    HByteStream out(64, 64);
    size_t offset = stringPool.size();
    for (const std::string* text : { &key, &value }) {
        putLiteral(out, offset);
        putLiteral(out, text->size());
        out.putByte(ZelkTag::mkString);
        offset += text->size();
    }
    out.putByte(ZelkTag::attribute);
    whole.records.assign(out.begin(), out.end());
    whole.pool.assign(key.begin(), key.end());
    whole.pool.insert(whole.pool.end(), value.begin(), value.end());
    return whole;
}

std::vector<unsigned char> ZelkWriter::finish()
{
    std::vector<unsigned char> file;
    writeParts([&file](const unsigned char* bytes, size_t size) {
        file.insert(file.end(), bytes, bytes + size);
        return true;
    });
    return file;
}

bool ZelkWriter::writeParts(const std::function<bool(const unsigned char*, size_t)>& sink)
{
    checkFinished();
    const WholeRecord whole = wholeRecord();
    HByteStream head(16, 16);
    putPoolHead(head, stringPool.size() + whole.pool.size());
    const size_t mark = std::min(wholeMark, records.size());
    const std::pair<const unsigned char*, size_t> parts[] = {
        { head.begin(), head.size() },
        { stringPool.begin(), stringPool.size() },
        { whole.pool.data(), whole.pool.size() },
        { records.begin(), mark },
        { whole.records.data(), whole.records.size() },
        { records.begin() + mark, records.size() - mark },
    };
    for (const auto& [bytes, size] : parts) {
        if (size && !sink(bytes, size))
            return false;
    }
    return true;
}

void ZelkWriter::saveToFile(const std::string& fileName)
{
    // The three parts go out as they are, without joining them in memory first.
    checkFinished();
    // A new temporary of its own beside the file, renamed over it once whole; a device
    // or FIFO under the name takes the bytes directly.
    platform::AtomicSave out(fileName, platform::AtomicSave::Kind::Output);
    if (!out.open())
        throw HException("can't create file " + fileName + ": " + out.errorText());
    const bool written = writeParts([&out](const unsigned char* bytes, size_t size) {
        return out.write(reinterpret_cast<const char*>(bytes), size);
    });
    if (!written || !out.commit())
        throw HException("can't write file " + fileName + ": " + out.errorText());
}
