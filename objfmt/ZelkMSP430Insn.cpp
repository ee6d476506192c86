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

// The distance in words from a jump at the address to the target, and whether a short jump
// reaches it.
bool inReach(int64_t target, int32_t address, int64_t& distance)
{
    distance = static_cast<int64_t>(static_cast<uint64_t>(target)
                   - static_cast<uint64_t>(static_cast<int64_t>(address)) - 2)
        / 2;
    const uint32_t low = static_cast<uint32_t>(static_cast<uint64_t>(distance) & 0xFFFF);
    return low <= 0x1FF || low >= 0xFE00;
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
    // gives for distances from -1023 to 1025 bytes. The word distance wraps at 128 KiB, so
    // the short form reaches again around every multiple of that, one byte nearer zero on
    // the negative side, where inReach's halving rounds towards zero; the long form holds
    // in between.
    constexpr int64_t nearest = -1023;
    constexpr int64_t farthest = 1025;
    constexpr int64_t period = 131072;
    // The windows further out span 1024 words.
    constexpr int64_t longSpan = period - 2048;
    // Beyond that the sums below could overflow; a distance that far is asked again.
    constexpr int64_t widest = int64_t { 1 } << 48;
    low = high = distance;
    if (!isJump())
        return;
    if (!operands[0]) {
        low = INT64_MIN;
        high = INT64_MAX;
    } else if (distance >= nearest && distance <= farthest) {
        low = nearest;
        high = farthest;
    } else if (distance > farthest && distance <= widest) {
        // Periods of a long stretch and a short window, from farthest on.
        const int64_t begin = farthest + 1 + (distance - farthest - 1) / period * period;
        if (distance < begin + longSpan) {
            low = begin;
            high = begin + longSpan - 1;
        } else {
            low = begin + longSpan;
            high = begin + period - 1;
        }
    } else if (distance < nearest && distance >= -widest) {
        // The same from nearest down.
        const int64_t end = nearest - 1 - (nearest - 1 - distance) / period * period;
        if (distance > end - longSpan) {
            high = end;
            low = end - longSpan + 1;
        } else {
            high = end - longSpan;
            low = end - period + 1;
        }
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
        jumpInReach(distance);
        appendWord(opcode + (static_cast<uint32_t>(static_cast<uint64_t>(distance)) & 0x3FF));
        return;
    }

    uint16_t words[4];
    const int count = msp430::encode(
        opcode, operands[0] != nullptr, operands[1] != nullptr, static_cast<uint32_t>(address),
        [this](int slot) { return valueOf(operands[slot]); }, words);
    for (int i = 0; i < count; ++i)
        appendWord(words[i]);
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
            char buffer[24];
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
