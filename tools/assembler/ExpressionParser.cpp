/*
 * Reads operands and builds ZelkExpr trees from them by descending through ten binary precedence
 * levels, with unary operators, parentheses and suffixes handled below the tightest one. Control
 * runs from parseExpression to parsePrimary, which joins parseOperand and parsePostfix, and then
 * to parseLevel if an operator may follow. The trees are kept unfolded and evaluated only where a
 * check, an array index or an array size needs a number. After an error the parse methods still
 * hand back a tree, usually a constant, so callers can go on. The tables filled by registerTypes
 * and registerOperatorWords have to be in place before parsing, and checkDeferredFields belongs
 * after the symbols have their values.
 */
#include "tools/assembler/ExpressionParser.h"

#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkObject.h"
#include "tools/assembler/AsciiCase.h"

#include <sstream>

namespace {

// Has to equal the highest case in binaryOperation: parseLevel stops descending above this level
// and takes a primary, so an operator added at level 11 would not be seen until this is raised.
constexpr int tightestLevel = 10;

// The operation of a binary operator token at a level, or 0 when the token is not one
// of that level's operators.
uint32_t binaryOperation(int level, int token)
{
    // Level 1 binds loosest and level 10 tightest. Callers take 0 as "no operator here", so this
    // relies on the operation codes being nonzero.
    switch (level) {
    case 1:
        return token == TokenLogicalOr ? uint32_t(opLogicalOr) : 0u;
    case 2:
        return token == TokenLogicalAnd ? uint32_t(opLogicalAnd) : 0u;
    case 3:
        return token == TokenOr ? uint32_t(opOr) : 0u;
    case 4:
        return token == TokenExclusiveOr ? uint32_t(opXor) : 0u;
    case 5:
        return token == TokenAnd ? uint32_t(opAnd) : 0u;
    case 6:
        // A single equals sign inside an expression compares, just as the double one does.
        if (token == TokenAssign || token == TokenEqual)
            return opEqual;
        return token == TokenNotEqual ? uint32_t(opNotEqual) : 0u;
    case 7:
        switch (token) {
        case TokenLess:
            return opLess;
        case TokenLessEqual:
            return opLessEqual;
        case TokenGreater:
            return opGreater;
        case TokenGreaterEqual:
            return opGreaterEqual;
        default:
            return 0;
        }
    case 8:
        if (token == TokenShiftLeft)
            return opShiftLeft;
        if (token == TokenShiftRight)
            return opShiftRight;
        // The arithmetic shift exists only as a word, so its code comes from the parser's own word
        // codes, which token() returns alongside the reader's kinds. The two sets must not
        // overlap.
        return token == HAsExpressionParser::WordAshr ? uint32_t(opArithmeticShiftRight) : 0u;
    case 9:
        if (token == TokenPlus)
            return opAdd;
        return token == TokenMinus ? uint32_t(opSubtract) : 0u;
    case 10:
        switch (token) {
        case TokenMultiply:
            return opMultiply;
        case TokenDivide:
            return opDivide;
        case TokenModulo:
            return opModulus;
        default:
            return 0;
        }
    default:
        return 0;
    }
}

ZelkExpr* binary(uint32_t op, ZelkExpr* left, ZelkExpr* right)
{
    // Never folded: the tree goes into the object file as written.
    return new ZelkBinaryExpr(op, left, right);
}

ZelkExpr* constant(int64_t value)
{
    return newConstExpr(value);
}

// Absolute means that evaluation gave no error and the result is not relative to a section. The
// value is filled in on failure too, and requireAbsolute and checkFieldValue read its message to
// learn the cause.
bool isAbsolute(ZelkExpr* expression, ZelkValue& value)
{
    value = ZelkValue();
    expression->evaluate(value);
    return !value.error && !value.section;
}

} // namespace

// Null means either that the name is absent or that its entry is not a ZelkSymbol.
ZelkSymbol* findModuleSymbol(ZelkModule* module, const InternedString* name)
{
    auto found = module->symbols.find(name);
    if (found == module->symbols.end())
        return nullptr;
    return dynamic_cast<ZelkSymbol*>(found->second);
}

// The name's entry in the module's table is overwritten, so later lookups by name find this symbol
// and not an earlier one. Trees already built keep pointing at the symbol they were made with.
ZelkSymbol* newModuleSymbol(ZelkModule* module, const InternedString* name)
{
    auto* symbol = new ZelkSymbol(name);
    module->symbols[name] = symbol;
    symbol->ownerScope = module;
    module->addSymbol(symbol);
    return symbol;
}

// The output is written even when the result is false, so it means something only after a true
// return.
bool evaluateAbsolute(ZelkExpr* expression, int64_t& value)
{
    ZelkValue result;
    const bool absolute = isAbsolute(expression, result);
    value = result.value;
    return absolute;
}

HAsExpressionParser::HAsExpressionParser(SourceReader& reader, AssemblerContext& context)
    : reader(reader)
    , context(context)
{
}

const InternedString* HAsExpressionParser::intern(const std::string& text)
{
    return internStdString(text, 2);
}

// Has to run before a type is parsed, because parseType starts from byteType and falls back on it
// after an error.
void HAsExpressionParser::registerTypes()
{
    auto simple = [this](const char* name, uint32_t code, int32_t size) {
        auto* type = new ZelkSimpleType(code, size);
        type->objectName = intern(name);
        defineType(type->objectName, type);
        return type;
    };
    simple("CHAR", typeTagChar, 1);
    // Kept aside because ADDR below points to it and parseType uses it as its default.
    byteType = simple("BYTE", typeTagUnsigned, 1);
    simple("WORD", typeTagUnsigned, 2);
    simple("LONG", typeTagUnsigned, 4);
    simple("LONGLONG", typeTagUnsigned, 8);
    auto* address = new ZelkPtrType(byteType, 2);
    address->representation = pointerRepDefault;
    address->objectName = intern("ADDR");
    defineType(address->objectName, address);
}

ZelkType* HAsExpressionParser::findType(const InternedString* name) const
{
    auto found = typeNames.find(name);
    return found == typeNames.end() ? nullptr : found->second;
}

// Words share token codes with symbols, and the position decides the meaning. HIGH and GT both
// become TokenGreater: before an operand parseOperand takes the high byte, while between two
// operands binaryOperation compares. SHL and LWORD share TokenShiftLeft in the same way.
void HAsExpressionParser::registerOperatorWords()
{
    static const std::pair<const char*, int> words[] = {
        { "HIGH", TokenGreater },
        { "HBYTE", TokenGreater },
        { ".HIGH.", TokenGreater },
        { ".HBYTE.", TokenGreater },
        { "LOW", TokenLess },
        { "LBYTE", TokenLess },
        { ".LOW.", TokenLess },
        { ".LBYTE.", TokenLess },
        { "HWORD", TokenShiftRight },
        { "UHALF", TokenShiftRight },
        { ".HWORD.", TokenShiftRight },
        { "LWORD", TokenShiftLeft },
        { "LHALF", TokenShiftLeft },
        { ".LWORD.", TokenShiftLeft },
        { "THIS", TokenLocation },
        { "SIZEOF", WordSizeof },
        { ".SIZEOF.", WordSizeof },
        { "STARTOF", WordStartof },
        { ".STARTOF.", WordStartof },
        { "SFB", WordStartof },
        { "ENDOF", WordEndof },
        { ".ENDOF.", WordEndof },
        { "SFE", WordEndof },
        { "DEFINED", WordDefined },
        { ".DEFINED.", WordDefined },
        { "NOT", TokenComplement },
        { ".NOT.", TokenComplement },
        { "LNOT", TokenLogicalNot },
        { ".LNOT.", TokenLogicalNot },
        { "EQ", TokenEqual },
        { ".EQ.", TokenEqual },
        { "NE", TokenNotEqual },
        { ".NE.", TokenNotEqual },
        { "GT", TokenGreater },
        { ".GT.", TokenGreater },
        { "LT", TokenLess },
        { ".LT.", TokenLess },
        { "GE", TokenGreaterEqual },
        { ".GE.", TokenGreaterEqual },
        { "LE", TokenLessEqual },
        { ".LE.", TokenLessEqual },
        { "SHL", TokenShiftLeft },
        { ".SHL.", TokenShiftLeft },
        { "SHR", TokenShiftRight },
        { ".SHR.", TokenShiftRight },
        { "ASHR", WordAshr },
        { ".ASHR.", WordAshr },
        { "AND", TokenAnd },
        { ".AND.", TokenAnd },
        { "OR", TokenOr },
        { ".OR.", TokenOr },
        { "XOR", TokenExclusiveOr },
        { ".XOR.", TokenExclusiveOr },
        { "LAND", TokenLogicalAnd },
        { ".LAND.", TokenLogicalAnd },
        { "LOR", TokenLogicalOr },
        { ".LOR.", TokenLogicalOr },
    };
    // Each word is entered as listed and in lower case; a mixed spelling such as "Shl" gets no
    // entry of its own.
    for (const auto& [word, code] : words) {
        operatorWords[word] = code;
        operatorWords[lowerCase(word)] = code;
    }
}

// Maps operator words to their codes without consuming anything. Code that calls reader.token()
// directly sees such a word as a plain identifier, which is how the names after DEFINED and
// STARTOF are read.
int HAsExpressionParser::token()
{
    const int kind = reader.token();
    if (kind == TokenIdentifier) {
        auto found = operatorWords.find(reader.tokenText());
        if (found != operatorWords.end())
            return found->second;
    }
    return kind;
}

void HAsExpressionParser::skipBlanks()
{
    while (reader.token() == TokenBlank)
        reader.nextToken(1);
}

std::ostream& HAsExpressionParser::error()
{
    // Once an operand nests too deeply the line is abandoned; the levels that unwind
    // from it have nothing more to say.
    if (abandoned)
        return discard;
    return reader.error();
}

// Counts one more nested call and refuses past maxNesting, which bounds the recursion. The count
// goes up even on refusal, so every caller has to call leave() on both paths. A pair of
// parentheses costs two counts, one in parseExpression and one in parsePrimary, while a chain such
// as 1+2+3 costs none per operator because parseLevel loops.
bool HAsExpressionParser::enter()
{
    if (++nesting <= maxNesting)
        return true;
    // The report has to come before the flag is set, since error() discards its text once
    // abandoned is true.
    if (!abandoned) {
        error() << "expression nested too deeply" << std::endl;
        abandoned = true;
    }
    // The rest of the line is dropped so that the unwinding levels find no more operands to
    // descend into. At a line end there is nothing left to skip.
    if (reader.token() != TokenNewline && reader.token() != TokenEnd)
        reader.skipLine();
    return false;
}

// Reports stay silenced until the outermost call has unwound; only then can the next expression
// report errors again.
void HAsExpressionParser::leave()
{
    if (--nesting == 0)
        abandoned = false;
}

ZelkExpr* HAsExpressionParser::parseExpression()
{
    if (!enter()) {
        leave();
        return constant(0);
    }
    // Most operands (those of a data line above all) are one primary followed by a comma
    // or the end of the line, where no level has an operator to look for.
    ZelkExpr* first = parsePrimary();
    // The blanks must go first, or a blank before a comma would hide it and send a plain operand
    // through all the levels.
    skipBlanks();
    const int next = reader.token();
    ZelkExpr* result = next == TokenComma || next == TokenNewline || next == TokenEnd
        ? first
        : parseLevel(1, first);
    leave();
    return result;
}

// Handles the operators of one level, with tighter ones taken by the recursive call. The primary
// that parseExpression has already read travels down as first and is used at the bottom instead of
// reading a new one. For 2+3*4, level 9 gets 2, sees the plus, and its right side at level 10
// returns 3*4, giving 2+(3*4).
ZelkExpr* HAsExpressionParser::parseLevel(int level, ZelkExpr* first)
{
    if (level > tightestLevel)
        return first ? first : parsePrimary();
    ZelkExpr* left = parseLevel(level + 1, first);
    for (;;) {
        skipBlanks();
        const uint32_t op = binaryOperation(level, token());
        if (!op)
            return left;
        reader.nextToken(1);
        // Going one level tighter for the right side makes equal operators group to the left:
        // 10-4-3 becomes (10-4)-3, which is 3. The null makes the bottom level read a fresh
        // primary.
        ZelkExpr* right = parseLevel(level + 1, nullptr);
        left = binary(op, left, right);
        if (op == opShiftLeft)
            checkShift(left);
    }
}

// Only reports; the shift node stays in the tree either way. Shifts with an operand that is not
// yet absolute are passed over.
void HAsExpressionParser::checkShift(ZelkExpr* shift)
{
    // The evaluation keeps 64 bits: a shift of known values that pushes set bits past
    // them would silently give another value.
    auto* node = static_cast<ZelkBinaryExpr*>(shift);
    int64_t value = 0;
    int64_t count = 0;
    if (!evaluateAbsolute(node->left, value) || !evaluateAbsolute(node->right, count))
        return;
    // Only the low eight bits of the count matter, so a count of 256 acts as 0.
    const uint32_t bits = static_cast<uint32_t>(count) & 0xFF;
    if (value == 0)
        return;
    const auto pattern = static_cast<uint64_t>(value);
    // Shifts there and back and compares. 1 shifted by 63 returns as 1 and is kept, while 3
    // shifted by 63 returns as 1 and is reported. Negative values come back through a signed
    // shift, so -1 by 63 is kept. Testing bits first avoids a C++ shift by 64 or more, which is
    // undefined.
    const bool kept = bits < 64
        && (value < 0 ? static_cast<int64_t>(pattern << bits) >> bits == value
                      : (pattern << bits) >> bits == pattern);
    if (!kept)
        error() << "shifted value does not fit in 64 bits" << std::endl;
}

// Reads one operand with its suffixes. Unary operators call back into this method, so they apply
// after the suffixes and before any binary operator: -a[1] negates the element, and HIGH 0x1234 +
// 1 is 0x12 + 1.
ZelkExpr* HAsExpressionParser::parsePrimary()
{
    if (!enter()) {
        leave();
        return constant(0);
    }
    ZelkExpr* result = parsePostfix(parseOperand());
    leave();
    return result;
}

// Never returns null: the context's symbols come first, then the module's, and an unknown name is
// entered in the module as a new symbol. That lets an operand name a label defined further down,
// but it also means that a mere lookup can add a symbol.
ZelkSymbol* HAsExpressionParser::symbolFor(const InternedString* name)
{
    if (ZelkSymbol* found = context.findSymbol(name))
        return found;
    if (ZelkSymbol* found = findModuleSymbol(context.module(), name))
        return found;
    return newModuleSymbol(context.module(), name);
}

// The symbol's type is captured at this moment in the ZelkTypeExpr wrapper, which is what
// indexing, field selection and SIZEOF look at later.
ZelkExpr* HAsExpressionParser::referenceSymbol(const InternedString* name)
{
    ZelkSymbol* symbol = symbolFor(name);
    if (auto* registerValue = dynamic_cast<ZelkRegisterExpr*>(symbol->value.get())) {
        // The register node handed back after the report is the symbol's own, not a copy.
        error() << "register is illegal in an expression" << std::endl;
        return registerValue;
    }
    return new ZelkTypeExpr(new ZelkSymbolExpr(symbol), symbol->objectType);
}

// Builds the name of a section's start or end symbol, for example "___begin_" followed by the
// section name. The symbol is created if it does not exist yet, so its value can come later.
ZelkExpr* HAsExpressionParser::boundSymbol(const char* prefix, const InternedString* section)
{
    ZelkSymbol* symbol = symbolFor(intern(std::string(prefix) + section->str()));
    return new ZelkTypeExpr(new ZelkSymbolExpr(symbol), symbol->objectType);
}

ZelkExpr* HAsExpressionParser::definedOperand()
{
    reader.nextToken(1);
    const bool parenthesised = reader.token() == TokenLeftParen;
    if (parenthesised)
        reader.nextToken(1);
    if (reader.token() != TokenIdentifier) {
        error() << "identifier expected" << std::endl;
        return constant(0);
    }
    ZelkModule* module = context.module();
    // Looks in the table directly, because symbolFor would enter the name and so make the answer
    // 1.
    const bool exists = module->symbols.count(intern(reader.tokenText())) != 0;
    reader.nextToken(1);
    if (parenthesised) {
        if (reader.token() == TokenRightParen)
            reader.nextToken(1);
        else
            error() << ") expected" << std::endl;
    }
    return constant(exists ? 1 : 0);
}

ZelkExpr* HAsExpressionParser::sectionBound(bool end)
{
    reader.nextToken(1);
    const bool parenthesised = reader.token() == TokenLeftParen;
    if (parenthesised)
        reader.nextToken(1);
    if (reader.token() != TokenIdentifier) {
        error() << "identifier expected" << std::endl;
        return constant(0);
    }
    // The name has to be taken before nextToken moves the reader on; it is also needed for the
    // error text.
    const InternedString* name = intern(reader.tokenText());
    ZelkExpr* result = nullptr;
    // The section has to be known to the module when the operator is read; a section introduced
    // further down is reported as unknown.
    if (context.module()->findSection(name)) {
        result = boundSymbol(end ? "___end_" : "___begin_", name);
    } else {
        error() << "unknown section " << name->str() << std::endl;
        result = constant(0);
    }
    reader.nextToken(1);
    if (parenthesised) {
        if (reader.token() == TokenRightParen)
            reader.nextToken(1);
        else
            error() << ") expected" << std::endl;
    }
    return result;
}

ZelkExpr* HAsExpressionParser::parseOperand()
{
    // Kept in a variable because the byte and half-word operators choose their tree from it after
    // the reader has moved past the operator.
    const int kind = token();
    switch (kind) {
    // The token is left in place, so the caller still sees the line end. A blank counts as a
    // missing operand here, so leading blanks have to be skipped before the call.
    case TokenNewline:
    case TokenEnd:
    case TokenBlank:
        error() << "expression required" << std::endl;
        return constant(0);
    case TokenInteger: {
        // Literals are cut to 32 bits and widened without sign: 0x100000001 becomes 1, and
        // 0xFFFFFFFF stays 4294967295 and does not become -1.
        const uint32_t value = static_cast<uint32_t>(reader.tokenValue());
        reader.nextToken(1);
        return constant(static_cast<int64_t>(value));
    }
    case TokenString: {
        // Characters are packed with the first one highest: "AB" gives 0x41 * 256 + 0x42 = 0x4142.
        // Past four characters the earlier ones are shifted out of the 32 bits, and an empty
        // string gives 0. Characters are sign-extended before the addition, so a lone byte 0x80
        // gives 0xFFFFFF80.
        uint32_t value = 0;
        for (char c : reader.tokenText())
            value = value * 256u
                + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
        reader.nextToken(1);
        return constant(static_cast<int64_t>(value));
    }
    case TokenLocation:
        reader.nextToken(1);
        return new ZelkMarkerExpr(context.locationMarker());
    case WordDefined:
        return definedOperand();
    case TokenGreater:
    case TokenLess:
    case TokenShiftRight:
    case TokenShiftLeft: {
        reader.nextToken(1);
        ZelkExpr* operand = parsePrimary();
        // With the operand 0x12345678 the four cases give 0x56, 0x78, 0x1234 and 0x5678, in the
        // order written.
        switch (kind) {
        case TokenGreater:
            return binary(opAnd, binary(opShiftRight, operand, constant(8)), constant(0xFF));
        case TokenLess:
            return binary(opAnd, operand, constant(0xFF));
        case TokenShiftRight:
            return binary(opAnd, binary(opShiftRight, operand, constant(16)), constant(0xFFFF));
        default:
            return binary(opAnd, operand, constant(0xFFFF));
        }
    }
    case WordSizeof: {
        reader.nextToken(1);
        // Cleared so that a name left from an earlier operand cannot be taken for the section
        // below.
        lastIdentifier = nullptr;
        ZelkExpr* operand = parsePrimary();
        // The type is tried first, so a typed symbol wins over a section of the same name. A
        // section's size cannot be a constant here; it becomes the difference of its end and begin
        // symbols.
        if (ZelkType* type = expressionType(operand))
            return constant(type->size);
        if (lastIdentifier && context.module()->findSection(lastIdentifier))
            return binary(opSubtract, boundSymbol("___end_", lastIdentifier),
                boundSymbol("___begin_", lastIdentifier));
        error() << "SIZEOF requires a typed expression or section name" << std::endl;
        return constant(1);
    }
    case WordStartof:
        return sectionBound(false);
    case WordEndof:
        return sectionBound(true);
    case TokenComplement:
        reader.nextToken(1);
        // Exclusive or with all ones flips each bit, so 5 gives -6.
        return binary(opXor, constant(-1), parsePrimary());
    case TokenLogicalNot:
        reader.nextToken(1);
        // Comparing with 0 yields true only for a zero operand, which is logical negation without
        // a unary node.
        return binary(opEqual, constant(0), parsePrimary());
    case TokenMinus:
        reader.nextToken(1);
        return binary(opSubtract, constant(0), parsePrimary());
    case TokenPlus:
        reader.nextToken(1);
        return parsePrimary();
    case TokenIdentifier: {
        const InternedString* name = intern(reader.tokenText());
        lastIdentifier = name;
        reader.nextToken(1);
        return referenceSymbol(name);
    }
    case TokenLeftParen: {
        reader.nextToken(1);
        // Goes back to the loosest level, so every operator may appear inside the parentheses. The
        // inner tree is returned unwrapped and keeps its type for a suffix after the closing
        // parenthesis.
        ZelkExpr* inner = parseExpression();
        skipBlanks();
        if (reader.token() == TokenRightParen)
            reader.nextToken(1);
        else
            error() << "')' expected" << std::endl;
        return inner;
    }
    default:
        error() << "expression expected" << std::endl;
        return constant(0);
    }
}

// Applies suffixes from left to right, each one wrapping the address built so far in a new typed
// expression. A bad suffix is reported and leaves the operand as it was. Blanks are not skipped at
// the top of the loop, so a blank token ends the operand.
ZelkExpr* HAsExpressionParser::parsePostfix(ZelkExpr* operand)
{
    for (;;) {
        const int kind = reader.token();
        if (kind == TokenLeftBracket) {
            // A missing or wrong type is reported first, but the index is still parsed so that the
            // reader gets past the bracket.
            ZelkType* type = expressionType(operand);
            if (!type)
                error() << "no type information for array indexing" << std::endl;
            else if (!type->isArray())
                error() << "indexed value is not an array" << std::endl;
            reader.nextToken(1);
            ZelkExpr* index = parseExpression();
            ZelkValue value;
            const bool absolute = isAbsolute(index, value);
            if (!absolute)
                error() << "absolute assemble-time constant required for array index" << std::endl;
            if (type && type->isArray() && absolute) {
                ZelkType* element = type->elementType();
                // The index is scaled by the element size: index 3 on an array of WORD adds 6 to
                // the address. The result carries the element type, so a further index or field
                // can follow.
                const int64_t offset = value.value * (element ? element->size : 0);
                operand = new ZelkTypeExpr(binary(opAdd, operand, constant(offset)), element);
            }
            skipBlanks();
            if (reader.token() == TokenRightBracket)
                reader.nextToken(1);
            else
                error() << "expected ']'" << std::endl;
            continue;
        }
        if (kind == TokenFieldDot) {
            reader.nextToken(1);
            if (reader.token() != TokenIdentifier) {
                error() << "identifier required after '.' for field selection" << std::endl;
                // The dot is already consumed, so going round the loop again still makes progress.
                continue;
            }
            const InternedString* fieldName = intern(reader.tokenText());
            reader.nextToken(1);
            ZelkType* type = expressionType(operand);
            if (!type) {
                error() << "no type information for field selection" << std::endl;
                continue;
            }
            auto* field = dynamic_cast<ZelkDynamicField*>(type->findField(fieldName));
            if (!field) {
                const InternedString* typeName = type->name();
                error() << "field " << fieldName->str() << " does not exist in type "
                        << (typeName ? typeName->str() : std::string()) << std::endl;
                continue;
            }
            // Field offsets are kept in bits: a field at bit 16 adds 2 to the address.
            operand = new ZelkTypeExpr(
                binary(opAdd, operand, constant(field->bitOffset / 8)), field->objectType);
            continue;
        }
        if (kind == TokenDoubleColon) {
            reader.nextToken(1);
            // Changes only the type, not the value. Brackets after the type name belong to the
            // type, so x::WORD[4] types x as four words; indexing that array takes parentheses,
            // and (x::WORD[4])[1] is x plus 2.
            operand = new ZelkTypeExpr(operand, parseType());
            continue;
        }
        return operand;
    }
}

// Reads a type name and then its suffixes, each applied to the type so far: WORD[4] PTR is a
// pointer to an array, while WORD PTR[4] is an array of four pointers. An unknown name is reported
// and treated as BYTE, so the suffixes are still read.
ZelkType* HAsExpressionParser::parseType()
{
    ZelkType* type = byteType;
    if (reader.token() == TokenIdentifier) {
        const InternedString* name = intern(reader.tokenText());
        if (ZelkType* found = findType(name))
            type = found;
        else
            error() << "type " << name->str() << " not defined" << std::endl;
        reader.nextToken(1);
    } else {
        error() << "type identifier expected" << std::endl;
        return byteType;
    }
    for (;;) {
        skipBlanks();
        if (reader.token() == TokenLeftBracket) {
            type = parseArraySuffix(type);
            continue;
        }
        // Compared with the exact upper case text, and not part of the operator word table.
        if (reader.token() == TokenIdentifier && reader.tokenText() == "PTR") {
            auto* pointer = new ZelkPtrType(type, 2);
            pointer->representation = pointerRepDefault;
            type = pointer;
            reader.nextToken(1);
            continue;
        }
        return type;
    }
}

// Guards arraySuffix against deep recursion, since each further bracket pair nests one call inside
// another.
ZelkType* HAsExpressionParser::parseArraySuffix(ZelkType* element)
{
    if (!enter()) {
        leave();
        return element;
    }
    ZelkType* result = arraySuffix(element);
    leave();
    return result;
}

ZelkType* HAsExpressionParser::arraySuffix(ZelkType* element)
{
    reader.nextToken(1);
    ZelkExpr* countExpression = parseExpression();
    ZelkValue value;
    // Stays 0 when the size is not absolute, which makes the code below return the plain element
    // type.
    int64_t count = 0;
    if (!isAbsolute(countExpression, value)) {
        error() << "absolute assemble-time constant required for array size" << std::endl;
    } else if (value.value <= 0) {
        error() << "arrays must have strictly positive size" << std::endl;
        count = 1;
    } else {
        count = value.value;
    }
    skipBlanks();
    if (reader.token() == TokenRightBracket)
        reader.nextToken(1);
    else
        error() << "expected ']'" << std::endl;
    skipBlanks();
    // A following suffix belongs to the element: [2][3] is two arrays of three.
    if (reader.token() == TokenLeftBracket)
        element = parseArraySuffix(element);
    // A count of 1 creates no array type, so the element type itself is the result.
    if (count <= 1)
        return element;
    // Dividing avoids overflow in the product: with four-byte elements 536870911 is the largest
    // accepted count. The size test in front keeps a zero-sized element from causing a division by
    // zero.
    if (count > INT32_MAX || (element->size > 0 && count > INT32_MAX / element->size)) {
        error() << "array size too large" << std::endl;
        return element;
    }
    return new ZelkArrayType(element, static_cast<int32_t>(count));
}

// Replaces the contents of the list. With strings allowed, each character becomes an entry of its
// own, so "AB",1 yields 65, 66 and 1, and an empty string adds none. Otherwise a string is an
// ordinary operand packed into one value. A comma with nothing after it is reported by
// parseOperand and adds a 0.
void HAsExpressionParser::parseExpressionList(std::vector<ZelkExpr*>& list, bool stringsAllowed)
{
    list.clear();
    for (;;) {
        skipBlanks();
        if (stringsAllowed && reader.token() == TokenString) {
            // A leading string is a complete item: an operator after it is not read and ends the
            // list.
            for (char c : reader.tokenText())
                list.push_back(constant(static_cast<int64_t>(static_cast<signed char>(c))));
            reader.nextToken(1);
        } else {
            list.push_back(parseExpression());
        }
        skipBlanks();
        if (reader.token() != TokenComma)
            return;
        reader.nextToken(1);
    }
}

// Registers are symbols whose value is a ZelkRegisterExpr, so aliases work like any other name. On
// failure the token is not consumed and 0 is returned, so the error report is the only sign.
int HAsExpressionParser::parseRegister()
{
    if (reader.token() == TokenIdentifier) {
        ZelkSymbol* symbol = symbolFor(intern(reader.tokenText()));
        if (auto* registerValue = dynamic_cast<ZelkRegisterExpr*>(symbol->value.get())) {
            reader.nextToken(1);
            return registerValue->registerNumber;
        }
    }
    error() << "register expected" << std::endl;
    return 0;
}

ZelkExpr* HAsExpressionParser::parseRegisterOrExpression()
{
    // The reader advances only for a register, so for any other name parseExpression starts again
    // at the same identifier. This has to come first because referenceSymbol rejects registers.
    if (reader.token() == TokenIdentifier) {
        ZelkSymbol* symbol = symbolFor(intern(reader.tokenText()));
        if (auto* registerValue = dynamic_cast<ZelkRegisterExpr*>(symbol->value.get())) {
            reader.nextToken(1);
            return registerValue;
        }
    }
    return parseExpression();
}

// A null expression, standing for an absent operand, passes.
bool HAsExpressionParser::requireAbsolute(ZelkExpr* expression, const std::string& keyword)
{
    if (!expression)
        return true;
    ZelkValue value;
    if (isAbsolute(expression, value))
        return true;
    error() << "absolute constant required for " << keyword << " (cause: " << value.message << ")"
            << std::endl;
    return false;
}

bool HAsExpressionParser::checkFieldValue(ZelkExpr* expression, int bits, const char* field)
{
    return checkFieldValue(expression, msp430::fieldOfBits(bits, field));
}

// Returns false only for errors that are certain now. A value that is not absolute yet passes for
// the moment and is queued for checkDeferredFields.
bool HAsExpressionParser::checkFieldValue(ZelkExpr* expression, const msp430::FieldRange& field)
{
    if (!expression)
        return true;
    ZelkValue value;
    if (!isAbsolute(expression, value)) {
        // These two failures are reported at once and not queued, because checkDeferredFields
        // passes over whatever fails to evaluate. They are recognised by their text, so the
        // wording has to match the messages set during evaluation.
        if (value.error
            && (value.message == "division by zero" || value.message == "modulus by zero")) {
            error() << value.message << std::endl;
            return false;
        }
        // The source name and line are stored because the reader will have moved on by the time of
        // the later check. The queue keeps the expression pointer, so the tree has to stay alive
        // until then.
        deferredFields.push_back({ expression, field, reader.currentName(), reader.currentLine() });
        return true;
    }
    if (!field.contains(value.value)) {
        error() << msp430::valueDoesNotFit(value.value, field.name) << std::endl;
        return false;
    }
    return true;
}

// Evaluates the queued expressions again, now with the symbol values known. Those still not
// absolute are passed over without a report.
void HAsExpressionParser::checkDeferredFields()
{
    for (const DeferredField& deferred : deferredFields) {
        ZelkValue value;
        if (isAbsolute(deferred.expression, value) && !deferred.field.contains(value.value))
            reader.errorAt(deferred.sourceName, deferred.line)
                << msp430::valueDoesNotFit(value.value, deferred.field.name) << std::endl;
    }
    // Emptied so that a second call does not repeat the reports.
    deferredFields.clear();
}

// The value is left untouched when the check fails.
bool HAsExpressionParser::requireAbsoluteValue(
    ZelkExpr* expression, const std::string& keyword, int64_t& value)
{
    if (!requireAbsolute(expression, keyword))
        return false;
    evaluateAbsolute(expression, value);
    return true;
}

// Rebuilds the tree and looks its symbols up again by name, so the copy can refer to a different
// symbol than the source tree if the name has been redefined since. Types are shared, not copied.
ZelkExpr* HAsExpressionParser::copyExpression(ZelkExpr* expression)
{
    if (!expression)
        return nullptr;
    if (auto* c = dynamic_cast<ZelkConstExpr*>(expression))
        return constant(c->value);
    if (auto* typed = dynamic_cast<ZelkTypeExpr*>(expression))
        return new ZelkTypeExpr(copyExpression(typed->inner), typed->type);
    if (auto* b = dynamic_cast<ZelkBinaryExpr*>(expression))
        return binary(b->op, copyExpression(b->left), copyExpression(b->right));
    if (auto* s = dynamic_cast<ZelkSymbolExpr*>(expression)) {
        // The newest symbol of the name; a name removed since gets a fresh undefined one.
        return new ZelkSymbolExpr(symbolFor(s->symbol->objectName));
    }
    // Other kinds of node, such as location markers and registers, are shared with the source
    // tree, so a copied marker still denotes the original place.
    return expression;
}
