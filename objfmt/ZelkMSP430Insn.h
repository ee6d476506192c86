#pragma once

#include "objfmt/ZelkInsn.h"
#include "objfmt/isa/MSP430Isa.h"

#include <cstdint>
#include <optional>
#include <string>

// An MSP430 or MSP430X instruction. The opcode's low 16 bits are the instruction word; the
// high 16 bits are 0, a long-jump marker (1 for a conditional jump, 2 for JN), or the
// extension word that precedes the instruction word (0x1800 and above).
class ZelkMSP430Insn final : public ZelkProcessorInsn {
public:
    ZelkMSP430Insn(uint32_t opcode, ZelkExpr* source, ZelkExpr* destination);
    static bool hasKind(ZelkKind k) { return k == ZelkKind::msp430Insn; }

    std::string listingText() override;
    std::string addressText() override;
    int32_t byteCount() override;
    int32_t neededByteCount() override;
    // The size neededByteCount gives when operand 1 evaluates to the given value.
    int32_t neededByteCountFor(int64_t target);
    // The distances from the jump's address to its target, around the given one, over which
    // neededByteCountFor gives the size it gives at that one.
    void sameSizeDistances(int64_t distance, int64_t& low, int64_t& high) const;
    bool relax() override;
    void computeBytes() override;
    void encode(ZelkWriter& writer) override;
    // The message for the first operand value outside the field the encoding writes it
    // into; computeBytes keeps the field's low bits, as the object model does.
    std::optional<std::string> valueOutsideField();

    bool isJump() const;
    bool opcodeBelowExtensionRange() const { return (opcode & 0xFFFF) < msp430::extensionBase; }
    bool hasExtensionWord() const { return opcode >= msp430::extensionBase << 16; }

    ZelkExpr*& sourceOperand() { return operands[0]; }
    ZelkExpr*& destinationOperand() { return operands[1]; }

private:
    // The high half of a conditional jump, and of a JN, that relax made long.
    static constexpr uint32_t longJumpMark = 0x10000;
    static constexpr uint32_t longJnMark = 0x20000;

    // A JMP that relax made BR #target, whose immediate must still reach the target. Not
    // kept in the object format: the link that lengthens the jump is the one that checks.
    bool lengthenedJump = false;

    // The text of an operand's expression, if it has one.
    std::optional<std::string> operandText(int slot) const;
    // The jump distance in words and whether a short jump reaches it.
    bool jumpInReach(int64_t& distance);
    // Throws, naming the jump of the condition and its target, unless reached.
    void requireReach(unsigned condition, bool reached);
    void appendWord(uint32_t value);
};

// An item's byteCount and neededByteCount, told by its kind where that names a class whose
// sizes are final: an address walk asks every item, and asking through the item's class
// would read a line of the item the walk has no other use for.
inline int32_t itemSize(ZelkInsn* item)
{
    if (item->objectKind == ZelkKind::msp430Insn)
        return static_cast<ZelkMSP430Insn*>(item)->byteCount();
    return zelkCast<ZelkMarker>(item) ? 0 : item->byteCount();
}
inline int32_t neededItemSize(ZelkInsn* item)
{
    if (item->objectKind == ZelkKind::msp430Insn)
        return static_cast<ZelkMSP430Insn*>(item)->neededByteCount();
    return zelkCast<ZelkMarker>(item) ? 0 : item->neededByteCount();
}

// The message for an item's value that the field holding it cannot take: an instruction's
// operand, data of one to four bytes, an address word. The link asks before it encodes.
std::optional<std::string> valueOutsideField(ZelkInsn* item);

std::string msp430RegisterName(int32_t number);
inline std::string msp430RegisterText(int32_t number)
{
    return msp430RegisterName(number);
}
