/*
 * Fills the constant tables of a code block and maps opcodes to their names. Each add method
 * returns the position of its entry, which the generator emits as an instruction operand, and
 * reuses an entry when the same constant comes again. Entries are only appended here, so positions
 * already emitted stay valid.
 */
#include "script/ESCode.h"

#include <cstring>
#include <memory>

namespace {
// Indexed by opcode, so the order must follow ESOpcode exactly; a name left out in the middle
// would shift the later ones, and one missing at the end would leave a null entry.
const char* const opcodeNames[OpCount] = {
    "NUM",
    "NUM_0",
    "NUM_1",
    "NUM_2",
    "NUM_3",
    "NUM_4",
    "NUM_M1",
    "NULL",
    "TRUE",
    "FALSE",
    "UNDEFINED",
    "THIS",
    "STR",
    "NEW",
    "NEWA",
    "DROP",
    "DUP",
    "VOID",
    "TYPEOF",
    "ENUM",
    "NEXT",
    "CLOSURE",
    "MKARRAY",
    "NEWOBJ",
    "WITH",
    "ENDWITH",
    "INITF",
    "CALLW",
    "CALLF",
    "CALLG",
    "CALLA",
    "CALLAM",
    "CALLL",
    "CALLLM",
    "CALLX",
    "GETW",
    "GETF",
    "GETG",
    "GETA",
    "GETL",
    "GETAM",
    "GETLM",
    "GETX",
    "PUTW",
    "PUTF",
    "PUTG",
    "PUTA",
    "PUTL",
    "PUTAM",
    "PUTLM",
    "PUTX",
    "ADD",
    "ADDX",
    "SUB",
    "SUBX",
    "MUL",
    "MULX",
    "DIV",
    "DIVX",
    "MOD",
    "MODX",
    "BITAND",
    "BITANDX",
    "BITOR",
    "BITORX",
    "BITXOR",
    "BITXORX",
    "SHL",
    "SHLX",
    "SHR",
    "SHRX",
    "USHR",
    "USHRX",
    "INC",
    "INCG",
    "INCA",
    "INCL",
    "INCM",
    "INCLM",
    "DEC",
    "DECG",
    "DECA",
    "DECL",
    "DECAM",
    "DECLM",
    "PREINCX",
    "POSTINCX",
    "PREDECX",
    "POSTDECX",
    "DELETEW",
    "DELETEX",
    "LT",
    "LE",
    "EQ",
    "NE",
    "IDENTITY",
    "NOTIDENTITY",
    "LOGNOT",
    "BITNOT",
    "POS",
    "NEG",
    "LOGAND",
    "LOGOR",
    "J",
    "JT",
    "JF",
    "JT_DROP",
    "JLT",
    "RET",
    "RETU",
    "THROW",
    "TRY",
    "ENDTRY",
    "CATCHSCOPE",
    "PREINCP",
    "POSTINCP",
    "PREDECP",
    "POSTDECP",
    "CALLV",
};
} // namespace

int ESCode::addNumber(double value)
{
    uint64_t bits = 0;
    const bool isNaN = value != value;
    if (!isNaN) {
        if (value == 0.0)
            value = 0.0; // -0 and +0 are one entry
        // The key is the bit pattern: a second 2.5 in the block finds the first one's index, while
        // NaN skips the lookup and gets a new entry at each use.
        std::memcpy(&bits, &value, sizeof bits);
        auto it = numberIndex.find(bits);
        if (it != numberIndex.end())
            return it->second;
    }
    numbers.push_back(value);
    const int index = int(numbers.size()) - 1;
    if (!isNaN)
        numberIndex.emplace(bits, index);
    return index;
}

int ESCode::addAtom(ESAtom* atom)
{
    auto it = atomIndex.find(atom);
    if (it != atomIndex.end())
        return it->second;
    atoms.push_back(atom);
    const int index = int(atoms.size()) - 1;
    atomIndex.emplace(atom, index);
    return index;
}

int ESCode::addFunction(ESCode* function)
{
    // Functions are matched by pointer, so generating a body a second time gives the closure
    // operand the same index.
    for (size_t i = 0; i < functions.size(); ++i)
        if (functions[i] == function)
            return int(i);
    functions.push_back(function);
    return int(functions.size()) - 1;
}

const char* esOpcodeName(int opcode)
{
    return opcode >= 0 && opcode < OpCount ? opcodeNames[opcode] : nullptr;
}
