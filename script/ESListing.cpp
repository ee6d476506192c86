// The text listing of compiled code, one line per instruction.
#include "script/ESCode.h"
#include "script/ESCompiler.h"
#include "script/ESContext.h"

#include <cstdio>

int esDebugWord = 0;

// Walks the bytecode from offset 0. listInstruction takes the offset by value and writes the
// following one back, moving at least one byte each time, so the loop ends even on bytes it cannot
// name.
void ESCompiler::listCode(const ESCode* code) const
{
    std::fputc('\n', stderr);
    int position = 0;
    while (size_t(position) < code->code.size()) {
        const QByteArray text = listInstruction(code, position, &position).toLocal8Bit();
        std::fprintf(stderr, "%s\n", text.constData());
    }
}

namespace {

// Number of 16-bit operands behind each opcode. It has to agree with what is emitted: an opcode
// with an operand left out here falls to 0, and listCode would then read the operand bytes as
// instructions.
int operandCount(int op)
{
    switch (op) {
    case OpNum:
    case OpStr:
    case OpNewA:
    case OpNext:
    case OpClosure:
    case OpMkArray:
    case OpInitF:
    case OpCallX:
    case OpGetW:
    case OpGetF:
    case OpGetG:
    case OpGetA:
    case OpGetL:
    case OpGetAM:
    case OpGetLM:
    case OpPutW:
    case OpPutF:
    case OpPutG:
    case OpPutA:
    case OpPutL:
    case OpPutAM:
    case OpPutLM:
    case OpIncG:
    case OpIncA:
    case OpIncL:
    case OpIncM:
    case OpIncLM:
    case OpDecG:
    case OpDecA:
    case OpDecL:
    case OpDecAM:
    case OpDecLM:
    case OpDeleteW:
    case OpLogAnd:
    case OpLogOr:
    case OpJ:
    case OpJT:
    case OpJF:
    case OpJTDrop:
    case OpJLt:
    case OpTry:
    case OpCatchScope:
    case OpCallV:
        return 1;
    case OpCallW:
    case OpCallF:
    case OpCallG:
    case OpCallA:
    case OpCallAM:
    case OpCallL:
    case OpCallLM:
        return 2;
    default:
        return 0;
    }
}

// An index outside the table or an empty entry prints as (null), so the listing goes on instead of
// dereferencing it.
QString atomText(const ESCode* code, int index)
{
    if (index >= 0 && size_t(index) < code->atoms.size() && code->atoms[size_t(index)])
        return code->atoms[size_t(index)]->text;
    return QStringLiteral("(null)");
}

// The variables table holds parameters first and locals after them, so callers add parameterCount
// to a local's operand: with 2 parameters, local 1 is entry 3.
QString variableName(const ESCode* code, int index)
{
    if (index >= 0 && size_t(index) < code->variables.size() && code->variables[size_t(index)].atom)
        return code->variables[size_t(index)].atom->text;
    return QStringLiteral("(null)");
}

} // namespace

// Decodes one instruction into its offset, mnemonic and operand text. next may be null; otherwise
// it receives the offset of the following instruction.
QString ESCompiler::listInstruction(const ESCode* code, int position, int* next) const
{
    const std::vector<uint8_t>& bytes = code->code;
    QString line = QString::asprintf("%04x:  ", unsigned(position));
    if (position < 0 || size_t(position) >= bytes.size()) {
        if (next)
            *next = position + 1;
        return line;
    }
    const int op = bytes[size_t(position)];
    const int count = operandCount(op);
    int operands[2] = { 0, 0 };
    for (int i = 0; i < count; ++i) {
        const size_t at = size_t(position) + 1 + size_t(2 * i);
        // Operands are stored high byte first: 0x01 0x2C is 1 * 256 + 44 = 300. One cut off by the
        // end of the code reads as 0.
        operands[i] = at + 1 < bytes.size() ? (bytes[at] << 8) | bytes[at + 1] : 0;
    }
    // One opcode byte plus two per operand, so a call with two operands moves on by 5. Set before
    // the return below, so an opcode without a name is still stepped over.
    if (next)
        *next = position + 1 + 2 * count;
    const char* name = esOpcodeName(op);
    if (!name || op == OpNotIdentity)
        return line;
    const QString mnemonic = QString::fromLatin1(name);
    const int parameters = code->parameterCount;
    // A global operand is a slot number in the global object's properties, so the name comes from
    // the context as it is now, not from the code object.
    auto global = [this](int g) {
        const std::vector<ESSlot>& properties = context->globalObject->properties;
        const bool named = g >= 0 && size_t(g) < properties.size() && properties[size_t(g)].atom;
        return QStringLiteral("%1 [idx=%2]")
            .arg(named ? properties[size_t(g)].atom->text : QStringLiteral("(null)"))
            .arg(g);
    };
    switch (op) {
    case OpNum: {
        const double v
            = size_t(operands[0]) < code->numbers.size() ? code->numbers[size_t(operands[0])] : 0.0;
        return line + QString::asprintf("NUM\t%g", v);
    }
    case OpStr:
    case OpInitF:
    case OpGetW:
    case OpGetF:
    case OpPutW:
    case OpPutF:
    case OpDeleteW:
    case OpCatchScope:
        return line + mnemonic + QLatin1Char('\t') + atomText(code, operands[0]);
    case OpGetG:
    case OpPutG:
    case OpIncG:
    case OpDecG:
        return line + mnemonic + QLatin1Char('\t') + global(operands[0]);
    case OpGetA:
    case OpGetAM:
    case OpPutA:
    case OpPutAM:
    case OpIncA:
    case OpIncM:
    case OpDecA:
    case OpDecAM:
        return line + mnemonic + QLatin1Char('\t') + variableName(code, operands[0]);
    case OpGetL:
    case OpGetLM:
    case OpPutL:
    case OpPutLM:
    case OpIncL:
    case OpIncLM:
    case OpDecL:
    case OpDecLM:
        return line + mnemonic + QLatin1Char('\t') + variableName(code, parameters + operands[0]);
    case OpCallW:
    case OpCallF:
        return line + mnemonic + QLatin1Char('\t') + atomText(code, operands[0])
            + QStringLiteral(", #%1").arg(operands[1]);
    case OpCallG:
        return line + mnemonic + QLatin1Char('\t') + global(operands[0])
            + QStringLiteral(", #%1").arg(operands[1]);
    case OpCallA:
    case OpCallAM:
        return line + mnemonic + QLatin1Char('\t') + variableName(code, operands[0])
            + QStringLiteral(", #%1").arg(operands[1]);
    case OpCallL:
    case OpCallLM:
        return line + mnemonic + QLatin1Char('\t') + variableName(code, parameters + operands[0])
            + QStringLiteral(", #%1").arg(operands[1]);
    case OpCallX:
    case OpNewA:
    case OpClosure:
    case OpMkArray:
    case OpCallV:
        return line + mnemonic + QStringLiteral("\t#%1").arg(operands[0]);
    case OpJ:
    case OpJT:
    case OpJF:
    case OpJLt:
    case OpJTDrop:
    case OpLogAnd:
    case OpLogOr:
    case OpNext:
    case OpTry:
        // The operand is shown in the same four-digit hex as the offset that starts each line, so
        // the two can be compared by eye.
        return line + mnemonic + QString::asprintf("\t%04x", unsigned(operands[0]));
    default:
        return line + mnemonic;
    }
}
