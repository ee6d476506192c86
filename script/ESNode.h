#pragma once

#include <cstdint>

class ESAtom;
struct ESCode;

// Node kinds that are not token codes of their own.
enum ESNodeKind : int {
    NodeLine = 184,
    NodeColumn = 185,
    NodePostIncrement = 186,
    NodePostDecrement = 187,
    NodeNegate = 188,
    NodePlus = 189,
    NodeCall = 190,
    NodeNewCall = 191,
    NodeForIn = 192,
    NodeForVar = 193,
    NodeForVarIn = 194,
    NodeArrayInit = 195,
    NodeObjectInit = 196,
    NodeElision = 197,
    NodeLabel = 198,
    NodeTryCatch = 212,
    NodeTryFinally = 213,
    NodeTryCatchFinally = 214,
};

// One node of the syntax tree. Nodes belong to the compiler that made them and are
// freed with it, so a syntax error midway loses nothing and frees everything.
struct ESNode {
    int breakChain = 0xFFFF;
    int continueChain = 0xFFFF;
    int kind = 0;
    double number = 0.0;
    ESAtom* atom = nullptr;
    int functionIndex = 0;
    ESNode* kids[4] = { nullptr, nullptr, nullptr, nullptr };
    ESNode* enclosing = nullptr;
    ESCode* code = nullptr;
    int line = 0;
};
