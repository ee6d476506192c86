#include "objfmt/ZelkMSP430Insn.h"

#include "core/HException.h"
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkLinkContext.h"
#include "objfmt/ZelkWriter.h"
#include "objfmt/isa/MSP430Instruction.h"

#include <cstdio>

namespace {

uint32_t valueOf(ZelkExpr* expression)
{
    if (!expression)
        return 0;
    ZelkValue value;
    expression->evaluate(value);
    return static_cast<uint32_t>(value.value);
}

int64_t fullValueOf(ZelkExpr* expression)
{
    if (!expression)
        return 0;
    ZelkValue value;
    expression->evaluate(value);
    return value.value;
}

std::string textOf(ZelkExpr* expression)
{
    return expression ? expression->text() : std::string();
}

} // namespace

std::string msp430RegisterName(int32_t number)
{
    return msp430::registerName(static_cast<unsigned>(number));
}

ZelkMSP430Insn::ZelkMSP430Insn(uint32_t opcode, ZelkExpr* source, ZelkExpr* destination)
    : ZelkProcessorInsn(opcode)
{
    objectKind = ZelkKind::msp430Insn;
    operands[0] = source;
    operands[1] = destination;
}

bool ZelkMSP430Insn::isJump() const
{
    return msp430::isJumpWord(opcode);
}

std::string ZelkMSP430Insn::addressText()
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%06X", static_cast<unsigned>(address));
    return buffer;
}

int32_t ZelkMSP430Insn::byteCount()
{
    if (hasExtensionWord())
        return 4 + (operands[0] ? 2 : 0) + (operands[1] ? 2 : 0);
    if (opcode >= longJnMark)
        return 8;
    if (opcode >= longJumpMark)
        return 6;
    if (isJump())
        return 2;
    return 2 + (operands[0] ? 2 : 0) + (operands[1] ? 2 : 0);
}

namespace {

// The program counter is 20 bits wide on the MSP430X (16 on the MSP430, whose addresses
// all lie below 64 KiB): a jump's sum wraps there, and nowhere nearer.
constexpr uint64_t addressSpace = uint64_t { 1 } << 20;

// The distance in words from a jump at the address to the target, taken in the processor's
// address arithmetic, and whether a short jump reaches it.
bool inReach(int64_t target, int32_t address, int64_t& distance)
{
    const uint64_t bytes
        = (static_cast<uint64_t>(target) - static_cast<uint64_t>(static_cast<int64_t>(address)) - 2)
        & (addressSpace - 1);
    const int64_t signedBytes = bytes >= addressSpace / 2
        ? static_cast<int64_t>(bytes) - static_cast<int64_t>(addressSpace)
        : static_cast<int64_t>(bytes);
    distance = signedBytes / 2;
    return distance >= -512 && distance <= 511;
}

// The long forms branch with a 16-bit immediate, which sets every bit of the program
// counter: their target must lie in the first 64 KiB.
bool fitsBranchImmediate(int64_t target)
{
    return target >= 0 && target <= 0xFFFF;
}

} // namespace

bool ZelkMSP430Insn::jumpInReach(int64_t& distance)
{
    ZelkValue target;
    operands[0]->evaluate(target);
    return inReach(target.value, address, distance);
}

namespace {

// The value evaluate gives a label, or a symbol that stands for one, without building a
// result: every address walk asks every jump for its size. False for anything else, and
// where evaluate would report a circular or too deep reference.
bool quickTargetValue(ZelkExpr* expression, int64_t& value)
{
    const ZelkMarker* marker = nullptr;
    if (auto* label = zelkCast<ZelkMarkerExpr>(expression)) {
        marker = label->marker;
    } else {
        auto* reference = zelkCast<ZelkSymbolExpr>(expression);
        if (!reference || reference->busy
            || currentLinkContext().evaluationDepth >= maxEvaluationDepth)
            return false;
        marker = reference->namedMarker();
        if (!marker)
            return false;
    }
    const int32_t address = marker->address;
    value = address != -1 ? address : 0;
    return true;
}

} // namespace

int32_t ZelkMSP430Insn::neededByteCount()
{
    if (!isJump())
        return byteCount();
    if (!operands[0])
        return 2;
    int64_t quick = 0;
    if (quickTargetValue(operands[0], quick))
        return neededByteCountFor(quick);
    ZelkValue target;
    operands[0]->evaluate(target);
    return neededByteCountFor(target.value);
}

int32_t ZelkMSP430Insn::neededByteCountFor(int64_t target)
{
    if (!isJump())
        return byteCount();
    int64_t distance;
    if (!operands[0] || inReach(target, address, distance))
        return 2;
    switch (msp430::jumpCondition(opcode)) {
    case msp430::conditionAlways:
        return 4;
    case msp430::conditionN:
        return 8;
    default:
        return 6;
    }
}

void ZelkMSP430Insn::sameSizeDistances(int64_t distance, int64_t& low, int64_t& high) const
{
    // A short jump reaches 512 words back and 511 on from the word after it, which inReach
    // gives for distances from -1023 to 1025 bytes. The address arithmetic wraps at the
    // address space, so the short form reaches again around every multiple of it; the long
    // form holds in between.
    constexpr int64_t nearest = -1023;
    constexpr int64_t farthest = 1025;
    constexpr auto period = static_cast<int64_t>(addressSpace);
    constexpr int64_t shortSpan = farthest - nearest + 1;
    // Beyond that the sums below could overflow; a distance that far is asked again.
    constexpr int64_t widest = int64_t { 1 } << 48;
    low = high = distance;
    if (!isJump())
        return;
    if (!operands[0]) {
        low = INT64_MIN;
        high = INT64_MAX;
        return;
    }
    if (distance > widest || distance < -widest)
        return;
    // Each period begins with a short window at nearest (plus a multiple of the period),
    // and the long stretch fills the rest of it.
    const int64_t offset = distance - nearest;
    const int64_t periods = offset >= 0 ? offset / period : -((-offset + period - 1) / period);
    const int64_t begin = nearest + periods * period;
    if (distance < begin + shortSpan) {
        low = begin;
        high = begin + shortSpan - 1;
    } else {
        low = begin + shortSpan;
        high = begin + period - 1;
    }
}

bool ZelkMSP430Insn::relax()
{
    if (opcode > 0xFFFF || !isJump() || !operands[0])
        return false;
    int64_t distance;
    if (jumpInReach(distance))
        return false;
    // JMP becomes BR #target; JN, which has no inverse, and the other conditions get the
    // long forms that computeBytes spells out.
    switch (msp430::jumpCondition(opcode)) {
    case msp430::conditionAlways:
        opcode = msp430::branchImmediateWord;
        lengthenedJump = true;
        break;
    case msp430::conditionN:
        opcode += longJnMark;
        break;
    default:
        opcode += longJumpMark;
        break;
    }
    sizeChanged();
    return true;
}

void ZelkMSP430Insn::appendWord(uint32_t value)
{
    putValueBytes(value & 0xFFFF, 2, false);
}

void ZelkMSP430Insn::computeBytes()
{
    // The bytes are made anew: those read with the item or from an earlier encoding go.
    heldByteCount = 0;
    ZelkExpr* source = operands[0];

    if (opcode >= longJnMark && !hasExtensionWord()) {
        requireReach(msp430::conditionN, fitsBranchImmediate(fullValueOf(source)));
        // JN over the next word, JMP over the two after it, then BR #target.
        appendWord((opcode & 0x3C00) + 1);
        appendWord(msp430::jmpWord + 2);
        appendWord(msp430::branchImmediateWord);
        appendWord(valueOf(source));
        return;
    }

    if (opcode >= longJumpMark && !hasExtensionWord()) {
        // The inverse condition jumps over BR #target.
        const unsigned condition = msp430::jumpCondition(opcode);
        if (!(opcode & 0x2000)) // bits 13-10 are the jump's, as the long form keeps them
            throw HException("problem in insn");
        if (condition == msp430::conditionN)
            throw HException("JN branch out of range");
        if (condition == msp430::conditionAlways)
            throw HException("JMP branch out of range (should never happen)");
        requireReach(condition, fitsBranchImmediate(fullValueOf(source)));
        appendWord(msp430::jumpWord(unsigned(msp430::inverseCondition(condition))) + 2);
        appendWord(msp430::branchImmediateWord);
        appendWord(valueOf(source));
        return;
    }

    if (opcode <= 0xFFFF && isJump()) {
        if (!source) {
            appendWord(opcode);
            return;
        }
        int64_t distance;
        requireReach(msp430::jumpCondition(opcode), jumpInReach(distance));
        appendWord(opcode + (static_cast<uint32_t>(static_cast<uint64_t>(distance)) & 0x3FF));
        return;
    }

    if (lengthenedJump && source)
        requireReach(msp430::conditionAlways, fitsBranchImmediate(fullValueOf(source)));

    uint16_t words[4];
    const int count = msp430::encode(
        opcode, operands[0] != nullptr, operands[1] != nullptr, static_cast<uint32_t>(address),
        [this](int slot) { return valueOf(operands[slot]); }, words);
    for (int i = 0; i < count; ++i)
        appendWord(words[i]);
}

std::optional<std::string> ZelkMSP430Insn::valueOutsideField()
{
    // A jump made long keeps its own message: the jump cannot reach its target.
    if (lengthenedJump)
        return std::nullopt;
    for (int slot = 0; slot < 2; ++slot) {
        if (!operands[slot])
            continue;
        const std::optional<msp430::FieldRange> field = msp430::operandField(opcode, slot);
        if (!field)
            continue;
        ZelkValue value;
        operands[slot]->evaluate(value);
        if (!value.error && !field->contains(value.value))
            return msp430::valueDoesNotFit(value.value, field->name);
    }
    return std::nullopt;
}

std::optional<std::string> valueOutsideField(ZelkInsn* item)
{
    if (auto* insn = zelkCast<ZelkMSP430Insn>(item))
        return insn->valueOutsideField();
    // Data of one to four bytes, and an address word.
    static const char* const fields[] = { "a byte", "a word", "3 bytes", "a long word" };
    int bytes = 0;
    if (auto* data = zelkCast<ZelkDefBytesInsn>(item))
        bytes = data->size >= 1 && data->size <= 4 ? static_cast<int>(data->size) : 0;
    else if (zelkCast<ZelkDefAddrInsn>(item))
        bytes = 2;
    if (!bytes || !item->operands[0])
        return std::nullopt;
    ZelkValue value;
    item->operands[0]->evaluate(value);
    const msp430::FieldRange field = msp430::fieldOfBits(bytes * 8, fields[bytes - 1]);
    if (value.error || field.contains(value.value))
        return std::nullopt;
    return msp430::valueDoesNotFit(value.value, field.name);
}

void ZelkMSP430Insn::requireReach(unsigned condition, bool reached)
{
    if (reached)
        return;
    char where[64];
    std::snprintf(
        where, sizeof where, " at 0x%05X cannot reach its target ", static_cast<unsigned>(address));
    const int64_t target = fullValueOf(operands[0]);
    char value[32];
    std::snprintf(value, sizeof value, " (0x%llX)", static_cast<unsigned long long>(target));
    // A target with no name of a source (a label the optimizer put in) is named by the
    // source label before it.
    std::string name = textOf(operands[0]);
    std::string made;
    auto* reference = zelkCast<ZelkMarkerExpr>(operands[0]);
    if (reference && !reference->marker->definingSymbol) {
        const ZelkLinkContext& context = currentLinkContext();
        const std::string nearest = context.nameOfAddress ? context.nameOfAddress(target) : "";
        if (!nearest.empty())
            name = nearest;
        if (reference->marker->madeByOptimizer)
            made = " (code the optimizer made)";
    }
    throw HException(std::string(msp430::jumpName(condition)) + where + name + value + made);
}

void ZelkMSP430Insn::encode(ZelkWriter& writer)
{
    writePlacement(writer);
    if (!operands[0] && !operands[1]) {
        writer.writeTag(ZelkTag::nullNull);
    } else {
        if (operands[0])
            operands[0]->encode(writer);
        else
            writer.writeTag(ZelkTag::null);
        if (operands[1])
            operands[1]->encode(writer);
        else
            writer.writeTag(ZelkTag::null);
    }
    writer.writeLiteral(opcode);
    writer.writeTag(ZelkTag::insn);
    if (callWord & 0xFFFF) {
        writer.writeLiteral(callWord & 0xFFFF);
        writer.writeTag(ZelkTag::setCall);
    }
    if (heldByteCount > 0) {
        writer.writeString(
            reinterpret_cast<const char*>(bytes), static_cast<uint32_t>(heldByteCount));
        writer.writeTag(ZelkTag::setBytes);
    }
}

std::string ZelkMSP430Insn::listingText()
{
    ZelkExpr* source = operands[0];
    if (hasExtensionWord()) {
        const msp430::Instruction insn
            = msp430::decode(static_cast<uint16_t>(opcode), 0, static_cast<uint16_t>(opcode >> 16));
        return "\t" + msp430::format(insn, [this](int slot) { return operandText(slot); });
    }
    if (opcode >= longJnMark)
        return "\tLJN\t" + textOf(source);
    if (opcode >= longJumpMark) {
        const unsigned condition = msp430::jumpCondition(opcode);
        if (!(opcode & 0x2000)) // bits 13-10 are the jump's, as the long form keeps them
            throw HException("problem in insn");
        if (condition == msp430::conditionN)
            throw HException("JN has no long equivalent");
        if (condition == msp430::conditionAlways)
            throw HException("JMP should not be cross-jumping");
        return std::string("\tL") + msp430::jumpName(condition) + "\t" + textOf(source);
    }
    const msp430::Instruction insn = msp430::decode(static_cast<uint16_t>(opcode));
    std::string text = "\t" + msp430::format(insn, [this](int slot) { return operandText(slot); });
    if (insn.format == msp430::Format::Jump && source) {
        // The target's value follows as a comment when it is known.
        ZelkValue target;
        source->evaluate(target);
        if (!target.error) {
            // A target above 64 KiB, where MSP430X code runs, is shown whole.
            char buffer[32];
            if (target.value > 0xFFFF)
                std::snprintf(buffer, sizeof buffer, "\t ; = %05llX",
                    static_cast<unsigned long long>(target.value));
            else
                std::snprintf(buffer, sizeof buffer, "\t ; = %04X",
                    static_cast<unsigned>(static_cast<uint64_t>(target.value) & 0xFFFF));
            text += buffer;
        }
    }
    return text;
}

std::optional<std::string> ZelkMSP430Insn::operandText(int slot) const
{
    if (!operands[slot])
        return std::nullopt;
    return operands[slot]->text();
}
