// The instruction parsers: one statement of an MSP430 or MSP430X instruction becomes one
// instruction item.

#include "tools/assembler/MSP430Parsers.h"

#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkMSP430Insn.h"
#include "objfmt/isa/MSP430Instruction.h"
#include "objfmt/isa/MSP430Isa.h"
#include "tools/assembler/AssemblerCore.h"
#include "tools/assembler/MSP430Mnemonics.h"
#include "tools/assembler/ZelkTypeExpr.h"

namespace {

// Opcode values carry the extension word in their high half.
constexpr uint32_t extensionBase = msp430::extensionBase << 16;
// The two size bits lie in different halves: A/L sits in the extension word and is shifted up with
// it, while B/W belongs to the instruction word and stays in the low half.
constexpr uint32_t alBit = msp430::extensionAl << 16;
constexpr uint32_t bwBit = msp430::byteBit;

// One parsed operand in the terms of the As field: mode 0 is a register, 1 indexed, 2 @Rn, 3 @Rn+.
// The defaults matter, because register 0 is the PC: an operand that names no register becomes
// PC-relative in mode 1 and an immediate in mode 3. A null expression means that the operand
// brings no value of its own.
struct Operand {
    int mode = 0;
    int reg = 0;
    ZelkExpr* expression = nullptr;
};

// The operand fields of a format I word: the source's As and register, the destination's
// mode as Ad and its register.
uint32_t fields(const Operand& source, const Operand& destination)
{
    return msp430::operandFields(unsigned(source.reg), unsigned(source.mode),
        unsigned(destination.mode), unsigned(destination.reg));
}

// A format II operand stands in the destination register field.
uint32_t singleFields(const Operand& operand)
{
    return msp430::operandFields(0, unsigned(operand.mode), 0, unsigned(operand.reg));
}

// #constant: @PC+.
Operand immediate()
{
    return { 3, msp430::pcRegister };
}

// Walks the tree and accepts constants, type wrappers around them and operators on them; any other
// node, such as a symbol, makes the whole tree non-constant. A binary node with a null right side
// counts as a unary operator. The depth limit turns an overly deep tree into "not constant"
// instead of exhausting the stack.
bool treeIsConstant(ZelkExpr* expression, int depth)
{
    if (!expression || depth > maxEvaluationDepth)
        return false;
    if (dynamic_cast<ZelkConstExpr*>(expression))
        return true;
    if (auto* typed = dynamic_cast<ZelkTypeExpr*>(expression))
        return treeIsConstant(typed->inner, depth + 1);
    if (auto* binary = dynamic_cast<ZelkBinaryExpr*>(expression))
        return treeIsConstant(binary->left, depth + 1)
            && (!binary->right || treeIsConstant(binary->right, depth + 1));
    return false;
}

// Gives the bits an operation works on. Without an extension word, B/W alone decides between 0xFF
// and 0xFFFF; with one, B/W has to be read together with A/L.
uint32_t operandMask(uint32_t v)
{
    if (v < extensionBase)
        return (v & bwBit) ? 0xFF : 0xFFFF;
    return msp430::operandMask(msp430::extendedSize(v & alBit, v & bwBit));
}

// The size code's A/L and B/W bits.
uint32_t alOf(int sizeCode)
{
    return (sizeCode == SizeByte || sizeCode == SizeWord) ? 1u : 0u;
}
// With alOf this tells three sizes apart in two bits: byte is A/L 1 and B/W 1, word is 1 and 0,
// address is 0 and 1.
uint32_t bwOf(int sizeCode)
{
    return (sizeCode == SizeByte || sizeCode == SizeAddress) ? 1u : 0u;
}

// Shared base of the instruction parsers. One object serves all statements of its mnemonic, so the
// three fields stay as the constructor set them and each action() keeps its working state in
// locals.
class MSP430ParserBase : public HAsParser {
public:
    MSP430ParserBase(Assembler& assembler, const MSP430Mnemonic& mnemonic)
        : HAsParser(assembler)
        , opcode(mnemonic.opcode)
        , constant(mnemonic.constant)
        , sizeCode(mnemonic.sizeCode)
    {
    }

protected:
    // Reads one operand and reduces it to mode, register and expression. The leading token decides
    // for '#', '@' and '&'; anything else is a register name or an expression, optionally followed
    // by a register in parentheses.
    Operand parseOperand()
    {
        Operand operand;
        as.skipBlanks();
        SourceReader& reader = as.reader;
        switch (reader.token()) {
        case TokenHash:
            reader.nextToken(1);
            // The register stays 0, so an immediate is encoded as @PC+: the value follows the
            // instruction word and the PC steps over it.
            operand.mode = 3;
            operand.expression = as.expressions.parseExpression();
            return operand;
        case TokenAt:
            reader.nextToken(1);
            operand.reg = as.expressions.parseRegister();
            operand.mode = 2;
            if (reader.token() == TokenPlus) {
                reader.nextToken(1);
                operand.mode = 3;
            }
            return operand;
        case TokenAnd:
            reader.nextToken(1);
            operand.mode = 1;
            // Absolute addressing is indexed mode on register 2, which the processor reads as zero
            // in this mode, so the expression itself is the address.
            operand.reg = 2;
            operand.expression = as.expressions.parseExpression();
            return operand;
        default:
            break;
        }
        ZelkExpr* expression = as.expressions.parseRegisterOrExpression();
        if (auto* registerValue = dynamic_cast<ZelkRegisterExpr*>(expression)) {
            operand.reg = registerValue->registerNumber;
            return operand;
        }
        // Without parentheses the register stays 0, which makes a bare expression an operand
        // relative to the PC.
        operand.mode = 1;
        operand.expression = expression;
        as.skipBlanks();
        if (reader.token() == TokenLeftParen) {
            reader.nextToken(1);
            operand.reg = as.expressions.parseRegister();
            as.skipBlanks();
            if (reader.token() == TokenRightParen)
                reader.nextToken(1);
            else
                as.error() << "')' expected" << std::endl;
            int64_t value = 0;
            // 0(Rn) addresses the same place as @Rn but would cost an extension word. So 0(R5)
            // becomes mode 2, register 5, no expression, while 2(R5) or sym(R5) stays indexed. For
            // a destination, destinationRule() turns this back.
            if (isPlainConstant(expression, value) && value == 0) {
                operand.mode = 2;
                operand.expression = nullptr;
            }
        }
        return operand;
    }

    // A destination @Rn is written as 0(Rn); @Rn+ and immediates are no destinations.
    bool destinationRule(Operand& operand)
    {
        // The destination mode has one bit, so mode 2 can't be encoded there. Indexed mode with an
        // explicit zero reaches the same address and also restores a 0(Rn) that parseOperand()
        // shortened.
        if (operand.mode == 2) {
            operand.mode = 1;
            operand.expression = newConstExpr(0);
            return true;
        }
        if (operand.mode == 3) {
            as.error() << "destination addressing mode can't be @Rx+" << std::endl;
            return false;
        }
        return true;
    }

    // Reports a missing comma itself; a caller that gets false just returns, and the statement
    // then produces no instruction.
    bool comma()
    {
        as.skipBlanks();
        if (as.reader.token() != TokenComma) {
            as.error() << "',' expected" << std::endl;
            return false;
        }
        as.reader.nextToken(1);
        return true;
    }

    // Warns when the declared type of an operand disagrees with the size of the operation.
    // Operands without an expression or a type pass silently. It knows sizes 1 and 2 only, so
    // callers leave it out for address-sized operations.
    void checkOperandSize(const char* name, ZelkExpr* expression, bool byteOperation)
    {
        if (!expression)
            return;
        ZelkType* type = expressionType(expression);
        if (!type)
            return;
        const int32_t wanted = byteOperation ? 1 : 2;
        bool fits = type->size == wanted;
        // An array is judged by its element: a byte operation on an array of 2-byte elements
        // warns, whatever the array's total size.
        if (type->isArray()) {
            ZelkType* element = type->elementType();
            fits = !element || element->size == wanted;
        }
        if (!fits)
            as.warning() << name
                         << (byteOperation ? " operand is not a byte" : " operand is not a word")
                         << std::endl;
    }

    // Reports the error but doesn't stop the statement: the caller goes on parsing, so mistakes in
    // the operands show up in the same run.
    void checkMSP430X()
    {
        if (!as.msp430xMode)
            as.error() << "MSP430X instructions are not activated; use MSP430X directive"
                       << std::endl;
    }

    // The common last step of the parsers. `value` holds the instruction word, with the extension
    // word in its high half if there is one. `source` belongs to field 0 and `destination` to
    // field 1; either may be null.
    void emit(uint32_t value, ZelkExpr* source, ZelkExpr* destination, bool call = false)
    {
        // Operand values must fit the fields that hold them; a jump's target is an address
        // whose offset the link works out.
        if (auto field = msp430::operandField(value, 0))
            as.expressions.checkFieldValue(source, *field);
        // Emulated instructions with one operand pass the same expression twice; testing it once
        // keeps a bad value from being reported twice.
        if (destination != source) {
            if (auto field = msp430::operandField(value, 1))
                as.expressions.checkFieldValue(destination, *field);
        }
        ZelkMSP430Insn* insn = makeMSP430Insn(value, source, destination, true);
        if (call)
            insn->callWord |= itemCallFlag;
        as.emitItem(insn);
        as.checkInstructionAddress(insn);
    }

    // The mnemonic's bits with the operand fields still to be OR'd in. `constant` is the immediate
    // that the emulated forms supply, and `sizeCode` selects the A/L and B/W bits of the extended
    // forms.
    uint32_t opcode;
    int64_t constant;
    int sizeCode;
};

// Two-operand instructions: source, comma, destination.
class HAsMSP430FormatIParser : public MSP430ParserBase {
public:
    using MSP430ParserBase::MSP430ParserBase;
    void action() override
    {
        // Comes first, so the label is defined even when the operands are refused further down.
        as.defineLabel();
        Operand source = parseOperand();
        if (!comma())
            return;
        Operand destination = parseOperand();
        const bool byteOperation = opcode & bwBit;
        // Mode 3 is an immediate or @Rn+. The type of an immediate's expression says nothing about
        // the size of a memory access, so it isn't compared.
        if (source.mode != 3)
            checkOperandSize("source", source.expression, byteOperation);
        checkOperandSize("destination", destination.expression, byteOperation);
        // Runs after the size check, so that the zero it may put in isn't examined as if it had
        // been written as an operand.
        if (!destinationRule(destination))
            return;
        // For MOV #5,R6 the fields are source register 0, As 3 and destination 6: 0x4000 | 0x0030
        // | 0x0006 = 0x4036, with 5 in the word that follows.
        const uint32_t value = opcode | fields(source, destination);
        emit(value, source.expression, destination.expression);
    }
};

// One-operand instructions. The operand is read, so immediates and @Rn+ are allowed and
// destinationRule() isn't applied.
class HAsMSP430FormatIIParser : public MSP430ParserBase {
public:
    using MSP430ParserBase::MSP430ParserBase;
    void action() override
    {
        as.defineLabel();
        Operand operand = parseOperand();
        const uint32_t value = opcode | singleFields(operand);
        // CALL shares this parser with the other one-operand instructions, so the call mark is
        // decided by comparing the opcode.
        emit(value, operand.expression, nullptr,
            opcode == msp430::singleOperandBase(msp430::singleCall));
    }
};

// Jumps. The statement's operand is a plain target expression with no addressing mode, and it
// travels as the source of the item.
class HAsMSP430FormatIIIParser : public MSP430ParserBase {
public:
    using MSP430ParserBase::MSP430ParserBase;
    void action() override
    {
        as.defineLabel();
        emit(opcode, as.expressions.parseExpression(), nullptr);
    }
};

// An emulated instruction whose source is a fixed constant, as CLR dst is MOV #0,dst. It is
// written out with a full immediate, and makeMSP430Insn() then shortens it where a constant
// generator can supply the value.
class HAsMSP430FormatEmulatedIParser : public MSP430ParserBase {
public:
    using MSP430ParserBase::MSP430ParserBase;
    void action() override
    {
        as.defineLabel();
        Operand destination = parseOperand();
        checkOperandSize("destination", destination.expression, opcode & bwBit);
        if (!destinationRule(destination))
            return;
        const uint32_t value = opcode | fields(immediate(), destination);
        emit(value, newConstExpr(constant), destination.expression);
    }
};

// An emulated instruction that uses its operand as both source and destination, as RLA dst is ADD
// dst,dst.
class HAsMSP430FormatEmulatedIIParser : public MSP430ParserBase {
public:
    using MSP430ParserBase::MSP430ParserBase;
    void action() override
    {
        as.defineLabel();
        Operand operand = parseOperand();
        checkOperandSize("destination", operand.expression, opcode & bwBit);
        if (!destinationRule(operand))
            return;
        // After destinationRule() the mode is 0 or 1, which is valid in both the source and the
        // destination field; @Rn+ would have moved the register between the two accesses.
        const uint32_t value = opcode | fields(operand, operand);
        emit(value, operand.expression, operand.expression);
    }
};

// Emulated instructions without operands that change status bits. SETC, for instance, is BIS
// #1,SR: 0xD032 with the immediate, 0xD312 once the constant generator supplies the 1.
class HAsMSP430FormatEmulatedIIIParser : public MSP430ParserBase {
public:
    using MSP430ParserBase::MSP430ParserBase;
    void action() override
    {
        as.defineLabel();
        emit(opcode | fields(immediate(), { 0, msp430::srRegister }), newConstExpr(constant),
            nullptr);
    }
};

// POP dst is MOV @SP+,dst. The popped operand has no expression, so a null source goes to emit().
// With the MOV opcode, POP R6 becomes 0x4130 | 6 = 0x4136.
class HAsMSP430PopParser : public MSP430ParserBase {
public:
    using MSP430ParserBase::MSP430ParserBase;
    void action() override
    {
        as.defineLabel();
        Operand destination = parseOperand();
        checkOperandSize("destination", destination.expression, opcode & bwBit);
        if (!destinationRule(destination))
            return;
        const Operand popped { 3, msp430::spRegister };
        const uint32_t value = opcode | fields(popped, destination);
        emit(value, nullptr, destination.expression);
    }
};

class HAsMSP430BrParser : public MSP430ParserBase {
public:
    using MSP430ParserBase::MSP430ParserBase;
    void action() override
    {
        as.defineLabel();
        Operand source = parseOperand();
        // A branch is a MOV to the PC, built here without using the mnemonic's own opcode. The
        // source may have any addressing mode; BR #label, for example, is 0x4030 followed by the
        // address.
        emit(msp430::doubleOperandBase(msp430::opMov) | fields(source, { 0, msp430::pcRegister }),
            source.expression, nullptr);
    }
};

class HAsMSP430InherentParser : public MSP430ParserBase {
public:
    using MSP430ParserBase::MSP430ParserBase;
    void action() override
    {
        as.defineLabel();
        emit(opcode, nullptr, nullptr);
    }
};

// Two-operand instructions with an extension word. The steps are those of format I, but the size
// comes from sizeCode and not from a B/W bit already in the opcode.
class HAsMSP430XParser : public MSP430ParserBase {
public:
    using MSP430ParserBase::MSP430ParserBase;
    void action() override
    {
        as.defineLabel();
        checkMSP430X();
        Operand source = parseOperand();
        if (!comma())
            return;
        Operand destination = parseOperand();
        // ".A" operations move addresses of 20 bits, which no data type describes.
        if (sizeCode != SizeAddress) {
            const bool byteOperation = sizeCode == SizeByte;
            if (source.mode != 3)
                checkOperandSize("source", source.expression, byteOperation);
            checkOperandSize("destination", destination.expression, byteOperation);
        }
        if (!destinationRule(destination))
            return;
        // The size is spread over both halves: A/L goes into the extension word and B/W into the
        // instruction word. An address operation is marked by a clear A/L with B/W set.
        const uint32_t value = extensionBase | (alOf(sizeCode) ? alBit : 0) | opcode
            | (bwOf(sizeCode) ? bwBit : 0) | fields(source, destination);
        emit(value, source.expression, destination.expression);
    }
};

// The extended counterpart of the emulated constant form. Its immediate can move to a constant
// generator as well, since that rewrite changes the low half of the value and keeps the extension
// word.
class HAsMSP430XEmulatedIParser : public MSP430ParserBase {
public:
    using MSP430ParserBase::MSP430ParserBase;
    void action() override
    {
        as.defineLabel();
        checkMSP430X();
        Operand destination = parseOperand();
        if (sizeCode != SizeAddress)
            checkOperandSize("destination", destination.expression, sizeCode == SizeByte);
        if (!destinationRule(destination))
            return;
        const uint32_t value = extensionBase | (alOf(sizeCode) ? alBit : 0) | opcode
            | (bwOf(sizeCode) ? bwBit : 0) | fields(immediate(), destination);
        emit(value, newConstExpr(constant), destination.expression);
    }
};

class HAsMSP430XInherentParser : public MSP430ParserBase {
public:
    using MSP430ParserBase::MSP430ParserBase;
    void action() override
    {
        as.defineLabel();
        checkMSP430X();
        emit(opcode, nullptr, nullptr);
    }
};

// Address instructions such as MOVA. They have no general mode fields; each permitted pair of
// modes has its own instruction word, so the pair is matched against a list and the rest is
// refused.
class HAsMSP430xxxAParser : public MSP430ParserBase {
public:
    using MSP430ParserBase::MSP430ParserBase;
    void action() override
    {
        as.defineLabel();
        Operand source = parseOperand();
        if (!comma())
            return;
        Operand destination = parseOperand();
        // The same rewrite as destinationRule(), done here because a mode 3 destination should end
        // in this parser's own message below.
        if (destination.mode == 2) {
            destination.mode = 1;
            destination.expression = newConstExpr(0);
        }
        const uint32_t rs = uint32_t(source.reg);
        const uint32_t rd = uint32_t(destination.reg);
        const int s = source.mode;
        const int d = destination.mode;
        using msp430::addressWord;
        // The immediate form's word identifies MOVA here. It is used for recognition, and the word
        // emitted depends on the operand modes.
        if (opcode == msp430::addressFormWord(msp430::movaImmediate)) {
            if (s == 0 && d == 0)
                return emit(addressWord(msp430::movaRegister, rs, rd), nullptr, nullptr);
            if (d == 0) {
                // 0(Rn) reads as @Rn, so both load through the pointer register.
                if (s == 2)
                    return emit(addressWord(msp430::movaIndirect, rs, rd), nullptr, nullptr);
                // Mode 3 on the PC is an immediate, so it has to be kept apart from a real @Rn+
                // before the next test takes all that is left of mode 3.
                if (s == 3 && rs != msp430::pcRegister)
                    return emit(addressWord(msp430::movaIncrement, rs, rd), nullptr, nullptr);
                if (s == 3)
                    return emit(
                        addressWord(msp430::movaImmediate, 0, rd), source.expression, nullptr);
                // Register 2 in mode 1 is how parseOperand() marks &address. That form has no base
                // register, so the register field goes in as 0. This test must precede the general
                // indexed one, which would otherwise take register 2 as a base.
                if (s == 1 && rs == msp430::srRegister)
                    return emit(
                        addressWord(msp430::movaAbsoluteSource, 0, rd), source.expression, nullptr);
                if (s == 1)
                    return emit(
                        addressWord(msp430::movaIndexedSource, rs, rd), source.expression, nullptr);
            }
            if (s == 0 && d == 1) {
                if (rd == msp430::srRegister)
                    return emit(addressWord(msp430::movaAbsoluteDestination, rs, 0), nullptr,
                        destination.expression);
                return emit(addressWord(msp430::movaIndexedDestination, rs, rd), nullptr,
                    destination.expression);
            }
        } else if (d == 0) {
            // The other address instructions accept an immediate or a register as source and a
            // register as destination.
            if (s == 3 && rs == msp430::pcRegister)
                return emit(opcode | rd, source.expression, nullptr);
            // The extra bit switches from the immediate to the register form; source register 5
            // and destination 6 add 0x0506 to it.
            if (s == 0)
                return emit(opcode | msp430::addressRegisterBit | rs << 8 | rd, nullptr, nullptr);
        }
        as.error() << "incompatible addressing modes" << std::endl;
    }
};

// CALLA's operand forms; CALLX uses them too once MSP430X instructions are on.
uint32_t callaWord(const Operand& operand)
{
    return msp430::callaWord(unsigned(operand.mode), unsigned(operand.reg));
}

class HAsMSP430CALLAParser : public MSP430ParserBase {
public:
    using MSP430ParserBase::MSP430ParserBase;
    void action() override
    {
        as.defineLabel();
        checkMSP430X();
        Operand operand = parseOperand();
        emit(callaWord(operand), operand.expression, nullptr, true);
    }
};

// The form depends on msp430xMode at the moment the statement is parsed, so the same mnemonic
// gives a plain CALL ahead of the directive and a CALLA form after it.
class HAsMSP430CALLXParser : public MSP430ParserBase {
public:
    using MSP430ParserBase::MSP430ParserBase;
    void action() override
    {
        as.defineLabel();
        Operand operand = parseOperand();
        if (as.msp430xMode)
            emit(callaWord(operand), operand.expression, nullptr);
        else
            emit(msp430::singleOperandBase(msp430::singleCall) | singleFields(operand),
                operand.expression, nullptr);
    }
};

// Chooses between RETA and RET by the mode in force at this statement, so that it matches what
// CALLX does there.
class HAsMSP430RETXParser : public MSP430ParserBase {
public:
    using MSP430ParserBase::MSP430ParserBase;
    void action() override
    {
        as.defineLabel();
        emit(as.msp430xMode ? msp430::retaWord : msp430::retWord, nullptr, nullptr);
    }
};

class HAsMSP430XDirective : public HAsParser {
public:
    using HAsParser::HAsParser;
    void action() override
    {
        as.rejectLabel();
        as.msp430xMode = true;
    }
};

// Maps a mnemonic's kind to the class that parses it. A new kind needs a case here, or the result
// is null.
HAsParser* makeParser(Assembler& as, const MSP430Mnemonic& m)
{
    using K = MSP430ParserKind;
    switch (m.kind) {
    case K::FormatI:
        return as.makeHandler<HAsMSP430FormatIParser>(m);
    case K::FormatII:
        return as.makeHandler<HAsMSP430FormatIIParser>(m);
    case K::FormatIII:
        return as.makeHandler<HAsMSP430FormatIIIParser>(m);
    case K::EmulatedI:
        return as.makeHandler<HAsMSP430FormatEmulatedIParser>(m);
    case K::EmulatedII:
        return as.makeHandler<HAsMSP430FormatEmulatedIIParser>(m);
    case K::EmulatedIII:
        return as.makeHandler<HAsMSP430FormatEmulatedIIIParser>(m);
    case K::Pop:
        return as.makeHandler<HAsMSP430PopParser>(m);
    case K::Br:
        return as.makeHandler<HAsMSP430BrParser>(m);
    case K::Inherent:
        return as.makeHandler<HAsMSP430InherentParser>(m);
    case K::X:
        return as.makeHandler<HAsMSP430XParser>(m);
    case K::XEmulatedI:
        return as.makeHandler<HAsMSP430XEmulatedIParser>(m);
    case K::XInherent:
        return as.makeHandler<HAsMSP430XInherentParser>(m);
    case K::AddressA:
        return as.makeHandler<HAsMSP430xxxAParser>(m);
    case K::Calla:
        return as.makeHandler<HAsMSP430CALLAParser>(m);
    case K::Callx:
        return as.makeHandler<HAsMSP430CALLXParser>(m);
    case K::Retx:
        return as.makeHandler<HAsMSP430RETXParser>(m);
    }
    return nullptr;
}

} // namespace

bool isPlainConstant(ZelkExpr* expression, int64_t& value)
{
    // Checked before evaluating: it rejects a null expression, and also a symbol that happens to
    // have a known value now but could get another one later.
    if (!treeIsConstant(expression, 0))
        return false;
    ZelkValue result;
    expression->evaluate(result);
    if (result.error || result.section)
        return false;
    // `value` is written on success only; after false it keeps what the caller had in it.
    value = result.value;
    return true;
}

// Builds the item and, when asked, replaces an immediate by a constant generator. The generators
// are register and mode combinations that read as a small constant, so the word holding the value
// disappears.
ZelkMSP430Insn* makeMSP430Insn(uint32_t v, ZelkExpr* source, ZelkExpr* destination, bool optimise)
{
    if (optimise && source) {
        const uint32_t mask = operandMask(v);
        const uint32_t word = v & 0xFFFF;
        int64_t c = 0;
        const bool immediateSource
            = msp430::sourceRegister(word) == msp430::pcRegister && msp430::sourceMode(word) == 3;
        // One-operand instructions keep their register in the destination field, hence the
        // separate test.
        const bool immediateOperand = msp430::destinationRegister(word) == msp430::pcRegister
            && msp430::sourceMode(word) == 3;
        unsigned reg = 0;
        unsigned mode = 0;
        // A value too wide for the operation keeps its immediate, so that the check of the
        // field refuses it instead of a generated constant standing for its low bits.
        auto fits = [v](int64_t value) {
            const std::optional<msp430::FieldRange> field = msp430::operandField(v, 0);
            return !field || field->contains(value);
        };
        if (msp430::isDoubleOperandWord(word) && immediateSource && isPlainConstant(source, c)
            && fits(c)) {
            // Masking makes equal bit patterns compare equal: -1 in a byte operation becomes 0xFF,
            // which equals the mask and counts as all ones.
            const uint32_t k = static_cast<uint32_t>(c) & mask;
            if (msp430::constantGeneratorFor(k, k == mask, true, reg, mode)) {
                // 0xF30 covers the source register and As; opcode, B/W and destination survive.
                // MOV #0,R6 goes from 0x4036 to 0x4006 and, with register 3 and mode 0, to 0x4306.
                v = (v & ~0xF30u) | msp430::operandFields(reg, mode, 0, 0);
                source = nullptr;
            }
        } else if (v < extensionBase && msp430::isSingleOperandWord(word)
            && msp430::singleOperation(word) <= msp430::singleCall && immediateOperand
            && isPlainConstant(source, c) && fits(c)) {
            // RRC, SWPB, RRA, SXT, PUSH and CALL: only 0, 1, 2 and all ones have a generator
            // form here.
            const bool allOnes = (static_cast<uint32_t>(c) & mask) == mask;
            if (msp430::constantGeneratorFor(
                    static_cast<uint32_t>(c) & 0xFFFF, allOnes, false, reg, mode)) {
                // 0x3F covers As and the register but not B/W at 0x40. PUSH #1 goes from 0x1230 to
                // 0x1200 and, with register 3 and mode 1, to 0x1213.
                v = (v & ~0x3Fu) | msp430::operandFields(0, mode, 0, reg);
                source = nullptr;
            }
        }
    }
    return new ZelkMSP430Insn(v, source, destination);
}

void registerMSP430Parsers(Assembler& as)
{
    for (const MSP430RegisterName& name : msp430RegisterNames())
        as.defineRegisterName(name.name, name.number);
    // One parser per mnemonic, shared by its two spellings.
    for (const MSP430Mnemonic& mnemonic : msp430Mnemonics()) {
        HAsParser* parser = makeParser(as, mnemonic);
        as.registerDirective(mnemonic.spelling, parser, false);
    }
    as.registerDirective(".MSP430X", as.makeHandler<HAsMSP430XDirective>(), false);
}
