// The instruction parsers: one statement of an MSP430 or MSP430X instruction becomes one
// instruction item.

#include "tools/assembler/MSP430Parsers.h"

#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkMSP430Insn.h"
#include "tools/assembler/AssemblerCore.h"
#include "tools/assembler/MSP430Mnemonics.h"
#include "tools/assembler/ZelkTypeExpr.h"

namespace {

constexpr uint32_t extensionBase = 0x18000000;
constexpr uint32_t alBit = 0x00400000;
constexpr uint32_t bwBit = 0x40;

struct Operand {
    int mode = 0;
    int reg = 0;
    ZelkExpr* expression = nullptr;
};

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

uint32_t operandMask(uint32_t v)
{
    if (v < extensionBase)
        return (v & bwBit) ? 0xFF : 0xFFFF;
    const bool al = v & alBit;
    const bool bw = v & bwBit;
    if (al && bw)
        return 0xFF;
    if (al)
        return 0xFFFF;
    if (bw)
        return 0xFFFFF;
    return 0xFFFFFFFF;
}

// The size code's A/L and B/W bits.
uint32_t alOf(int sizeCode)
{
    return (sizeCode == SizeByte || sizeCode == SizeWord) ? 1u : 0u;
}
uint32_t bwOf(int sizeCode)
{
    return (sizeCode == SizeByte || sizeCode == SizeAddress) ? 1u : 0u;
}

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
    Operand parseOperand()
    {
        Operand operand;
        as.skipBlanks();
        SourceReader& reader = as.reader;
        switch (reader.token()) {
        case TokenHash:
            reader.nextToken(1);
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

    void checkOperandSize(const char* name, ZelkExpr* expression, bool byteOperation)
    {
        if (!expression)
            return;
        ZelkType* type = expressionType(expression);
        if (!type)
            return;
        const int32_t wanted = byteOperation ? 1 : 2;
        bool fits = type->size == wanted;
        if (type->isArray()) {
            ZelkType* element = type->elementType();
            fits = !element || element->size == wanted;
        }
        if (!fits)
            as.warning() << name
                         << (byteOperation ? " operand is not a byte" : " operand is not a word")
                         << std::endl;
    }

    void checkMSP430X()
    {
        if (!as.msp430xMode)
            as.error() << "MSP430X instructions are not activated; use MSP430X directive"
                       << std::endl;
    }

    void emit(uint32_t value, ZelkExpr* source, ZelkExpr* destination, bool call = false)
    {
        // Operand values known now must fit the extension word that holds them: 20 bits
        // for the MSP430X forms (an extension word, MOVA and its kin, CALLA), else a word.
        // A jump's target is an address whose offset the link works out.
        const bool jump = value >= 0x2000 && value <= 0x3FFF;
        const bool wide = value > 0xFFFF || value < 0x1000 || (value >= 0x1340 && value < 0x1400);
        if (!jump) {
            const char* field = wide ? "20 bits" : "a word";
            as.expressions.checkFieldValue(source, wide ? 20 : 16, field);
            if (destination != source)
                as.expressions.checkFieldValue(destination, wide ? 20 : 16, field);
        }
        ZelkMSP430Insn* insn = makeMSP430Insn(value, source, destination, true);
        if (call)
            insn->callWord |= itemCallFlag;
        as.emitItem(insn);
    }

    uint32_t opcode;
    int64_t constant;
    int sizeCode;
};

class HAsMSP430FormatIParser : public MSP430ParserBase {
public:
    using MSP430ParserBase::MSP430ParserBase;
    void action() override
    {
        as.defineLabel();
        Operand source = parseOperand();
        if (!comma())
            return;
        Operand destination = parseOperand();
        const bool byteOperation = opcode & bwBit;
        if (source.mode != 3)
            checkOperandSize("source", source.expression, byteOperation);
        checkOperandSize("destination", destination.expression, byteOperation);
        if (!destinationRule(destination))
            return;
        const uint32_t value = opcode | uint32_t(source.reg) << 8 | uint32_t(destination.mode) << 7
            | uint32_t(source.mode) << 4 | uint32_t(destination.reg);
        emit(value, source.expression, destination.expression);
    }
};

class HAsMSP430FormatIIParser : public MSP430ParserBase {
public:
    using MSP430ParserBase::MSP430ParserBase;
    void action() override
    {
        as.defineLabel();
        Operand operand = parseOperand();
        const uint32_t value = opcode | uint32_t(operand.mode) << 4 | uint32_t(operand.reg);
        emit(value, operand.expression, nullptr, opcode == 0x1280);
    }
};

class HAsMSP430FormatIIIParser : public MSP430ParserBase {
public:
    using MSP430ParserBase::MSP430ParserBase;
    void action() override
    {
        as.defineLabel();
        emit(opcode, as.expressions.parseExpression(), nullptr);
    }
};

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
        const uint32_t value
            = opcode | uint32_t(destination.mode) << 7 | 0x30 | uint32_t(destination.reg);
        emit(value, newConstExpr(constant), destination.expression);
    }
};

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
        const uint32_t value = opcode | uint32_t(operand.reg) << 8 | uint32_t(operand.mode) << 7
            | uint32_t(operand.mode) << 4 | uint32_t(operand.reg);
        emit(value, operand.expression, operand.expression);
    }
};

class HAsMSP430FormatEmulatedIIIParser : public MSP430ParserBase {
public:
    using MSP430ParserBase::MSP430ParserBase;
    void action() override
    {
        as.defineLabel();
        emit(opcode | 0x32, newConstExpr(constant), nullptr);
    }
};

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
        const uint32_t value
            = opcode | 0x130 | uint32_t(destination.mode) << 7 | uint32_t(destination.reg);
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
        emit(0x4000 | uint32_t(source.reg) << 8 | uint32_t(source.mode) << 4, source.expression,
            nullptr);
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
        const uint32_t value = extensionBase | alOf(sizeCode) << 22 | opcode
            | uint32_t(source.reg) << 8 | uint32_t(destination.mode) << 7 | bwOf(sizeCode) << 6
            | uint32_t(source.mode) << 4 | uint32_t(destination.reg);
        emit(value, source.expression, destination.expression);
    }
};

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
        const uint32_t value = extensionBase | alOf(sizeCode) << 22 | opcode
            | uint32_t(destination.mode) << 7 | bwOf(sizeCode) << 6 | 0x30
            | uint32_t(destination.reg);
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
        if (destination.mode == 2) {
            destination.mode = 1;
            destination.expression = newConstExpr(0);
        }
        const uint32_t rs = uint32_t(source.reg);
        const uint32_t rd = uint32_t(destination.reg);
        const int s = source.mode;
        const int d = destination.mode;
        if (opcode == 0x80) {
            if (s == 0 && d == 0)
                return emit(0x00C0 | rs << 8 | rd, nullptr, nullptr);
            if (d == 0) {
                // 0(Rn) reads as @Rn, so both load through the pointer register.
                if (s == 2)
                    return emit(rs << 8 | rd, nullptr, nullptr);
                if (s == 3 && rs != 0)
                    return emit(0x0010 | rs << 8 | rd, nullptr, nullptr);
                if (s == 3)
                    return emit(0x0080 | rd, source.expression, nullptr);
                if (s == 1 && rs == 2)
                    return emit(0x0020 | rd, source.expression, nullptr);
                if (s == 1)
                    return emit(0x0030 | rs << 8 | rd, source.expression, nullptr);
            }
            if (s == 0 && d == 1) {
                if (rd == 2)
                    return emit(0x0060 | rs << 8, nullptr, destination.expression);
                return emit(0x0070 | rs << 8 | rd, nullptr, destination.expression);
            }
        } else if (d == 0) {
            if (s == 3 && rs == 0)
                return emit(opcode | rd, source.expression, nullptr);
            if (s == 0)
                return emit(opcode | 0x40 | rs << 8 | rd, nullptr, nullptr);
        }
        as.error() << "incompatible addressing modes" << std::endl;
    }
};

// CALLA's operand forms; CALLX uses them too once MSP430X instructions are on.
uint32_t callaWord(const Operand& operand)
{
    switch (operand.mode) {
    case 0:
        return 0x1300 | 4u << 4 | uint32_t(operand.reg);
    case 1:
        if (operand.reg == 2)
            return 0x1300 | 8u << 4;
        if (operand.reg == 0)
            return 0x1300 | 9u << 4;
        return 0x1300 | 5u << 4 | uint32_t(operand.reg);
    case 2:
        return 0x1300 | 6u << 4 | uint32_t(operand.reg);
    default:
        if (operand.reg == 0)
            return 0x1300 | 11u << 4;
        return 0x1300 | 7u << 4 | uint32_t(operand.reg);
    }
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
            emit(0x1280 | uint32_t(operand.mode) << 4 | uint32_t(operand.reg), operand.expression,
                nullptr);
    }
};

class HAsMSP430RETXParser : public MSP430ParserBase {
public:
    using MSP430ParserBase::MSP430ParserBase;
    void action() override
    {
        as.defineLabel();
        emit(as.msp430xMode ? 0x0110 : 0x4130, nullptr, nullptr);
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
    if (!treeIsConstant(expression, 0))
        return false;
    ZelkValue result;
    expression->evaluate(result);
    if (result.error || result.section)
        return false;
    value = result.value;
    return true;
}

ZelkMSP430Insn* makeMSP430Insn(uint32_t v, ZelkExpr* source, ZelkExpr* destination, bool optimise)
{
    if (optimise && source) {
        const uint32_t mask = operandMask(v);
        const uint32_t word = v & 0xFFFF;
        int64_t c = 0;
        if (word >= 0x4000 && (v & 0xF30) == 0x030 && isPlainConstant(source, c)) {
            const uint32_t k = static_cast<uint32_t>(c) & mask;
            uint32_t field = 0;
            if (k == mask)
                field = 0x330;
            else if (k == 0)
                field = 0x300;
            else if (k == 1)
                field = 0x310;
            else if (k == 2)
                field = 0x320;
            else if (k == 4)
                field = 0x220;
            else if (k == 8)
                field = 0x230;
            if (field) {
                v = (v & ~0xF30u) | field;
                source = nullptr;
            }
        } else if (v < extensionBase && word >= 0x1000 && word <= 0x12FF && (word & 0x3F) == 0x30
            && isPlainConstant(source, c)) {
            // RRC, SWPB, RRA, SXT, PUSH and CALL: only 0, 1, 2 and all ones have a generator
            // form here.
            uint32_t field = 0;
            if ((static_cast<uint32_t>(c) & mask) == mask)
                field = 0x33;
            else if ((c & 0xFFFF) == 0)
                field = 0x03;
            else if ((c & 0xFFFF) == 1)
                field = 0x13;
            else if ((c & 0xFFFF) == 2)
                field = 0x23;
            if (field) {
                v = (v & ~0x3Fu) | field;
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
