#pragma once

#include "script/ESObject.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

// The instruction set of the stack machine. Operands are 16 bits, high byte first;
// jump operands are absolute code positions.
enum ESOpcode : uint8_t {
    OpNum = 0,
    OpNum0,
    OpNum1,
    OpNum2,
    OpNum3,
    OpNum4,
    OpNumM1,
    OpNull,
    OpTrue,
    OpFalse,
    OpUndefined,
    OpThis,
    OpStr,
    OpNew,
    OpNewA,
    OpDrop,
    OpDup,
    OpVoid,
    OpTypeof,
    OpEnum,
    OpNext,
    OpClosure,
    OpMkArray,
    OpNewObj,
    OpWith,
    OpEndWith,
    OpInitF,
    OpCallW,
    OpCallF,
    OpCallG,
    OpCallA,
    OpCallAM,
    OpCallL,
    OpCallLM,
    OpCallX,
    OpGetW,
    OpGetF,
    OpGetG,
    OpGetA,
    OpGetL,
    OpGetAM,
    OpGetLM,
    OpGetX,
    OpPutW,
    OpPutF,
    OpPutG,
    OpPutA,
    OpPutL,
    OpPutAM,
    OpPutLM,
    OpPutX,
    OpAdd, // 51; each operator is followed by its member form (o[k] = o[k] op v)
    OpAddX,
    OpSub,
    OpSubX,
    OpMul,
    OpMulX,
    OpDiv,
    OpDivX,
    OpMod,
    OpModX,
    OpBitAnd,
    OpBitAndX,
    OpBitOr,
    OpBitOrX,
    OpBitXor,
    OpBitXorX,
    OpShl,
    OpShlX,
    OpShr,
    OpShrX,
    OpUShr,
    OpUShrX,
    OpInc, // 73, never generated
    OpIncG,
    OpIncA,
    OpIncL,
    OpIncM,
    OpIncLM,
    OpDec, // 79, never generated
    OpDecG,
    OpDecA,
    OpDecL,
    OpDecAM,
    OpDecLM,
    OpPreIncX,
    OpPostIncX,
    OpPreDecX,
    OpPostDecX,
    OpDeleteW,
    OpDeleteX,
    OpLt,
    OpLe,
    OpEq,
    OpNe,
    OpIdentity,
    OpNotIdentity,
    OpLogNot,
    OpBitNot,
    OpPos,
    OpNeg,
    OpLogAnd,
    OpLogOr,
    OpJ,
    OpJT,
    OpJF,
    OpJTDrop,
    OpJLt,
    OpRet,
    OpRetU, // 109
    // Exceptions, property updates and calls of computed functions.
    OpThrow, // x -> (throws x)
    OpTry, // t: installs a handler that resumes at t with the thrown value pushed
    OpEndTry, // removes the innermost handler
    OpCatchScope, // a: x -> ; a scope whose property a holds x becomes innermost
    OpPreIncP, // o k -> v: o[k] = ToNumber(o[k]) + 1, yields the new value
    OpPostIncP, // o k -> v: the same, yields the old value as a number
    OpPreDecP,
    OpPostDecP,
    OpCallV, // c: args.. f -> r, this = the global object
    OpCount
};

// One compiled function or program text.
struct ESCode {
    std::vector<uint8_t> code;
    std::vector<int> lines;
    std::vector<double> numbers;
    int parameterCount = 0;
    int localCount = 0;
    uint8_t hasArgumentsStore = 0;
    uint8_t needsActivation = 0;
    std::vector<ESSlot> variables;
    // Literal values to their number-table index, so that adding a literal is not a
    // linear search (NaN is never entered: it equals nothing).
    std::unordered_map<uint64_t, int> numberIndex;
    // Names and inner functions that operands refer to, by their position here. Keeping
    // them per block bounds the 16-bit operands by one block's needs, not by every atom
    // and function the process ever made.
    std::vector<ESAtom*> atoms;
    std::unordered_map<const ESAtom*, int> atomIndex;
    std::vector<ESCode*> functions;
    // The collection in which the block was last found in use.
    uint32_t mark = 0;

    ESCode() { code.reserve(200); }
    int addNumber(double value);
    int addAtom(ESAtom* atom);
    int addFunction(ESCode* function);
};

const char* esOpcodeName(int opcode);

static_assert(OpAdd == 51 && OpInc == 73 && OpDec == 79 && OpPreIncX == 85);
static_assert(OpLt == 91 && OpNotIdentity == 96 && OpJ == 103 && OpRetU == 109);
