#pragma once

#include "objfmt/ZelkInsn.h"

#include <cstdint>
#include <string>

// An MSP430 or MSP430X instruction. The opcode's low 16 bits are the instruction word; the
// high 16 bits are 0, a long-jump marker (1 for a conditional jump, 2 for JN), or the
// extension word that precedes the instruction word (0x1800 and above).
class ZelkMSP430Insn : public ZelkProcessorInsn {
public:
    ZelkMSP430Insn(uint32_t opcode, ZelkExpr* source, ZelkExpr* destination);
    static bool hasKind(ZelkKind k) { return k == ZelkKind::msp430Insn; }

    std::string listingText() override;
    std::string addressText() override;
    int32_t byteCount() override;
    int32_t neededByteCount() override;
    bool relax() override;
    void computeBytes() override;
    void encode(ZelkWriter& writer) override;

    bool isJump() const;
    bool opcodeBelowExtensionRange() const { return (opcode & 0xFFFF) <= 0x17FF; }
    bool hasExtensionWord() const { return opcode >= 0x18000000; }

    ZelkExpr*& sourceOperand() { return operands[0]; }
    ZelkExpr*& destinationOperand() { return operands[1]; }

private:
    // The jump distance in words and whether a short jump reaches it.
    bool jumpInReach(int64_t& distance);
    uint32_t position() const;
    void appendWord(uint32_t value);
};

std::string msp430RegisterName(int32_t number);
inline std::string msp430RegisterText(int32_t number)
{
    return msp430RegisterName(number);
}
