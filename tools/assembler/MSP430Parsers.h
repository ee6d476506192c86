#pragma once

#include <cstdint>

class ZelkExpr;
class ZelkMSP430Insn;

// Builds an instruction from its opcode value and operand expressions. With `optimise`,
// an immediate source that a constant generator can supply loses its extension word.
ZelkMSP430Insn* makeMSP430Insn(
    uint32_t opcode, ZelkExpr* source, ZelkExpr* destination, bool optimise);

// True when the expression is made of constants only: no symbol, label or register.
bool isPlainConstant(ZelkExpr* expression, int64_t& value);
