#include "debugger/ExpressionParser.h"

#include "debugger/Expression.h"

namespace {

using Lx = ExpressionLexer;

// Nesting of parentheses, unary operators and casts that the parser follows, and the depth
// of the tree it builds; deeper text is refused before it can exhaust the machine stack.
constexpr int maxNesting = 200;
constexpr int maxTreeDepth = 2000;
// Nodes visited by one evaluation, counting each visit of a shared subtree: a chain of
// increments doubles the visits with every "++".
constexpr int64_t maxTreeWeight = 10000;

class NestingGuard {
public:
    explicit NestingGuard(int& counter)
        : counter(counter)
    {
        if (++counter > maxNesting) {
            --counter;
            throw ParserException(QStringLiteral("expression nested too deeply"));
        }
    }
    ~NestingGuard() { --counter; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    int& counter;
};

ExpressionPtr one()
{
    return std::make_shared<IntegerConstantExpression>(1);
}

} // namespace

QString SimpleType::text() const
{
    static const char* const names[] = { "char", "short", "int", "long", "long long" };
    QString result = isUnsigned ? QStringLiteral("unsigned ") : QString();
    const int i = sizeClass >= 0 && sizeClass <= 4 ? sizeClass : 2;
    return result + QString::fromLatin1(names[i]);
}

QString PointerType::text() const
{
    return QStringLiteral("*") + target->text();
}

ArrayType::ArrayType(std::unique_ptr<BaseType> elementType, std::shared_ptr<Expression> countNode)
    : element(std::move(elementType))
    , count(std::move(countNode))
{
}

ArrayType::~ArrayType() = default;

QString ArrayType::text() const
{
    return element->text() + QStringLiteral("[") + count->print() + QStringLiteral("]");
}

QString StructType::text() const
{
    QString result;
    for (const Field& field : fields) {
        result += field.type->text() + QStringLiteral(" ") + field.name;
        if (field.bitSize != 0)
            result += QStringLiteral(":") + QString::number(field.bitSize);
        result += QStringLiteral(";");
    }
    return result;
}

QString RegisterType::text() const
{
    QString result = QString::number(size);
    for (const Field& field : fields)
        result
            += QStringLiteral(" %1 %2 %3").arg(field.name).arg(field.bitOffset).arg(field.bitSize);
    return result;
}

ExpressionParser::ExpressionParser(std::unique_ptr<ExpressionLexer> lexer)
    : expressionLexer(std::move(lexer))
{
}

ExpressionParser::~ExpressionParser() = default;

DebugValue ExpressionParser::addressOf(const std::shared_ptr<MarkerType>&)
{
    return DebugValue();
}

DebugValue ExpressionParser::sizeOf(const std::shared_ptr<MarkerType>&)
{
    return DebugValue();
}

void ExpressionParser::syntaxError(const char* message)
{
    throw ParserException(QString::fromLatin1(message));
}

void ExpressionParser::expect(int token, const char* message)
{
    if (expressionLexer->token() != token)
        syntaxError(message);
}

std::shared_ptr<Expression> ExpressionParser::parse(const char* text, int* position)
{
    if (!text || !*text)
        return nullptr;
    nesting = 0;
    expressionLexer->setInput(QString::fromLatin1(text));
    ExpressionPtr result = expression(lowestLevel);
    if (position)
        *position = expressionLexer->position();
    return result;
}

ExpressionPtr ExpressionParser::checked(ExpressionPtr node)
{
    if (node->depth > maxTreeDepth)
        syntaxError("expression nested too deeply");
    if (node->weight > maxTreeWeight)
        syntaxError("expression too complex");
    return node;
}

ExpressionPtr ExpressionParser::expression(int level)
{
    ExpressionPtr left = level >= 9 ? unary() : expression(level + 1);
    // At the end of the input the precedence keeps its last value, so the token is tested.
    while (expressionLexer->token() != Lx::endToken && expressionLexer->precedence() == level) {
        const int op = expressionLexer->token();
        switch (op) {
        case Lx::unsignedShiftRight:
        case Lx::unsignedShiftRightAssign:
        case Lx::question:
        case Lx::comma:
            syntaxError("operator not supported");
        default:
            break;
        }
        expressionLexer->advance();
        ExpressionPtr right = level >= 9 ? unary() : expression(level + 1);
        left = checked(binaryNode(op, std::move(left), std::move(right)));
    }
    return left;
}

ExpressionPtr ExpressionParser::binaryNode(int token, ExpressionPtr left, ExpressionPtr right)
{
    switch (token) {
    case Lx::star:
        return std::make_shared<MultiplyExpression>(left, right);
    case Lx::slash:
        return std::make_shared<DivideExpression>(left, right);
    case Lx::percent:
        return std::make_shared<ModExpression>(left, right);
    case Lx::plus:
        return std::make_shared<PlusExpression>(left, right);
    case Lx::minus:
        return std::make_shared<MinusExpression>(left, right);
    case Lx::shiftLeftToken:
        return std::make_shared<LshiftExpression>(left, right);
    case Lx::shiftRightToken:
        return std::make_shared<RshiftExpression>(left, right);
    case Lx::lessToken:
        return std::make_shared<LtExpression>(left, right);
    case Lx::lessEqualToken:
        return std::make_shared<LeExpression>(left, right);
    case Lx::greaterToken:
        return std::make_shared<GtExpression>(left, right);
    case Lx::greaterEqualToken:
        return std::make_shared<GeExpression>(left, right);
    case Lx::equalToken:
        return std::make_shared<EqExpression>(left, right);
    case Lx::notEqualToken:
        return std::make_shared<NeExpression>(left, right);
    case Lx::ampersand:
        return std::make_shared<BitAndExpression>(left, right);
    case Lx::caret:
        return std::make_shared<BitXorExpression>(left, right);
    case Lx::bar:
        return std::make_shared<BitOrExpression>(left, right);
    case Lx::logicalAndToken:
        return std::make_shared<LogicalAndExpression>(left, right);
    case Lx::logicalOrToken:
        return std::make_shared<LogicalOrExpression>(left, right);
    case Lx::assignToken:
        return std::make_shared<AssignExpression>(left, right, this);
    case Lx::plusAssign:
    case Lx::minusAssign:
    case Lx::multiplyAssign:
    case Lx::divideAssign:
    case Lx::remainderAssign:
    case Lx::shiftRightAssign:
    case Lx::shiftLeftAssign:
    case Lx::andAssign:
    case Lx::xorAssign:
    case Lx::orAssign: {
        static const struct {
            int assign;
            int op;
        } pairs[] = {
            { Lx::plusAssign, Lx::plus },
            { Lx::minusAssign, Lx::minus },
            { Lx::multiplyAssign, Lx::star },
            { Lx::divideAssign, Lx::slash },
            { Lx::remainderAssign, Lx::percent },
            { Lx::shiftRightAssign, Lx::shiftRightToken },
            { Lx::shiftLeftAssign, Lx::shiftLeftToken },
            { Lx::andAssign, Lx::ampersand },
            { Lx::xorAssign, Lx::caret },
            { Lx::orAssign, Lx::bar },
        };
        int op = Lx::plus;
        for (const auto& pair : pairs)
            if (pair.assign == token)
                op = pair.op;
        // The target's subtree is shared by the assignment and the operator.
        ExpressionPtr value = checked(binaryNode(op, left, right));
        return std::make_shared<AssignExpression>(left, value, this);
    }
    default:
        syntaxError("operator not supported");
    }
}

ExpressionPtr ExpressionParser::unary()
{
    NestingGuard guard(nesting);
    ExpressionLexer& lx = *expressionLexer;
    ExpressionPtr node;
    switch (lx.token()) {
    case Lx::decimalLiteral:
        node = std::make_shared<IntegerConstantExpression>(lx.decimalValue());
        lx.advance();
        break;
    case Lx::hexLiteral:
        node = std::make_shared<IntegerConstantExpression>(int64_t(lx.hexValue()));
        lx.advance();
        break;
    case Lx::stringLiteral: {
        const QString& text = lx.tokenString();
        node = std::make_shared<StringConstantExpression>(text.mid(1, text.size() - 2));
        lx.advance();
        break;
    }
    case Lx::identifier:
        if (lx.isText("sizeof")) {
            lx.advance();
            expect(Lx::leftParen, "'(' expected");
            lx.advance();
            ExpressionPtr operand = expression(lowestLevel);
            expect(Lx::rightParen, "')' expected");
            node = std::make_shared<SizeofExpression>(operand, this);
            lx.advance();
        } else {
            node = identifierPath(false);
        }
        break;
    case Lx::registerName:
        node = std::make_shared<RegisterExpression>(lx.tokenString().mid(1), this);
        lx.advance();
        break;
    case Lx::scope:
        lx.advance();
        node = identifierPath(true);
        break;
    case Lx::leftParen:
        lx.advance();
        node = castOrParenthesised();
        break;
    case Lx::increment:
    case Lx::decrement: {
        const bool up = lx.token() == Lx::increment;
        lx.advance();
        ExpressionPtr target = unary();
        ExpressionPtr step = up ? ExpressionPtr(std::make_shared<PlusExpression>(target, one()))
                                : ExpressionPtr(std::make_shared<MinusExpression>(target, one()));
        node = std::make_shared<AssignExpression>(target, checked(step), this);
        break;
    }
    case Lx::bitNotToken:
        lx.advance();
        node = std::make_shared<BitNotExpression>(unary());
        break;
    case Lx::logicalNotToken:
        lx.advance();
        node = std::make_shared<LogicalNotExpression>(unary());
        break;
    case Lx::star:
        lx.advance();
        node = std::make_shared<LeftSquareBracketExpression>(
            unary(), std::make_shared<ConstantExpression>(DebugValue::makeUnsigned(0, 2)), this);
        break;
    case Lx::plus:
        lx.advance();
        node = unary();
        break;
    case Lx::minus:
        lx.advance();
        node = std::make_shared<NegateExpression>(unary());
        break;
    case Lx::ampersand:
        lx.advance();
        node = std::make_shared<AddressofExpression>(unary(), this);
        break;
    default:
        syntaxError("expression expected");
    }
    return postfix(checked(std::move(node)));
}

ExpressionPtr ExpressionParser::postfix(ExpressionPtr node)
{
    ExpressionLexer& lx = *expressionLexer;
    for (;;) {
        switch (lx.token()) {
        case Lx::leftBracket: {
            lx.advance();
            ExpressionPtr subscript = expression(lowestLevel);
            expect(Lx::rightBracket, "expected ']'");
            node = std::make_shared<LeftSquareBracketExpression>(node, subscript, this);
            lx.advance();
            break;
        }
        case Lx::dot:
        case Lx::arrow:
            lx.advance();
            node = std::make_shared<DotExpression>(node, identifierPath(false), this);
            break;
        case Lx::increment:
        case Lx::decrement: {
            // The value of x++ is the value after the increment.
            ExpressionPtr step = lx.token() == Lx::increment
                ? ExpressionPtr(std::make_shared<PlusExpression>(node, one()))
                : ExpressionPtr(std::make_shared<MinusExpression>(node, one()));
            node = std::make_shared<AssignExpression>(node, checked(step), this);
            lx.advance();
            break;
        }
        default:
            return node;
        }
        node = checked(std::move(node));
    }
}

ExpressionPtr ExpressionParser::identifierPath(bool global)
{
    ExpressionLexer& lx = *expressionLexer;
    expect(Lx::identifier, "identifier expected");
    QStringList names { lx.tokenString() };
    lx.advance();
    while (lx.token() == Lx::scope) {
        lx.advance();
        expect(Lx::identifier, "identifier expected after '::'");
        names.append(lx.tokenString());
        lx.advance();
    }
    if (!global && names.size() == 1)
        return std::make_shared<IdentifierExpression>(names.first(), this);
    return std::make_shared<ScopedIdentifierExpression>(names, this);
}

ExpressionPtr ExpressionParser::castOrParenthesised()
{
    ExpressionLexer& lx = *expressionLexer;
    std::unique_ptr<BaseType> type;
    if (lx.token() == Lx::identifier) {
        if (lx.isText("struct"))
            type = structType();
        else if (lx.isText("register"))
            type = registerType();
        else
            type = simpleType();
    }
    if (!type) {
        ExpressionPtr inner = expression(lowestLevel);
        expect(Lx::rightParen, "')' expected");
        lx.advance();
        return inner;
    }
    for (;;) {
        if (lx.token() == Lx::star) {
            type = std::make_unique<PointerType>(std::move(type));
            lx.advance();
        } else if (lx.token() == Lx::leftBracket) {
            lx.advance();
            ExpressionPtr count = expression(lowestLevel);
            expect(Lx::rightBracket, "']' expected");
            type = std::make_unique<ArrayType>(std::move(type), count);
            lx.advance();
        } else {
            break;
        }
    }
    expect(Lx::rightParen, "')' expected");
    lx.advance();
    ExpressionPtr operand = expression(lowestLevel);
    return std::make_shared<CastExpression>(
        std::shared_ptr<BaseType>(std::move(type)), operand, this);
}

std::unique_ptr<BaseType> ExpressionParser::simpleType()
{
    ExpressionLexer& lx = *expressionLexer;
    bool sawLong = false;
    bool sawQualifier = false;
    bool isUnsigned = false;
    while (lx.token() == Lx::identifier) {
        if (lx.isText("long")) {
            lx.advance();
            if (sawLong)
                return std::make_unique<SimpleType>(SimpleType::longLongSize, isUnsigned);
            sawLong = true;
        } else if (lx.isText("int") || lx.isText("short") || lx.isText("char")) {
            const int sizeClass = lx.isText("int")
                ? SimpleType::intSize
                : (lx.isText("short") ? SimpleType::shortSize : SimpleType::charSize);
            lx.advance();
            return std::make_unique<SimpleType>(sizeClass, isUnsigned);
        } else if (lx.isText("unsigned")) {
            isUnsigned = true;
            sawQualifier = true;
            lx.advance();
        } else if (lx.isText("signed") || lx.isText("const") || lx.isText("volatile")) {
            sawQualifier = true;
            lx.advance();
        } else {
            const QByteArray word = lx.tokenText();
            if (!isTypeName(word.constData()))
                break;
            lx.advance();
            return std::make_unique<UserType>(QString::fromLatin1(word));
        }
    }
    if (!sawLong && !sawQualifier)
        return nullptr;
    return std::make_unique<SimpleType>(
        sawLong ? SimpleType::longSize : SimpleType::intSize, isUnsigned);
}

std::unique_ptr<BaseType> ExpressionParser::structType()
{
    ExpressionLexer& lx = *expressionLexer;
    lx.advance();
    if (lx.token() == Lx::identifier) {
        const QByteArray name = QByteArray("struct ") + lx.tokenText();
        if (!isTypeName(name.constData()))
            syntaxError("struct type not found");
        lx.advance();
        return std::make_unique<UserType>(QString::fromLatin1(name));
    }
    if (lx.token() != Lx::leftBrace)
        syntaxError("'{' expected");
    lx.advance();
    auto layout = std::make_unique<StructType>();
    while (lx.token() != Lx::rightBrace) {
        std::unique_ptr<BaseType> fieldType = simpleType();
        if (!fieldType)
            syntaxError("struct parse error");
        QString name;
        if (lx.token() == Lx::identifier) {
            name = lx.tokenString();
            lx.advance();
        }
        int bitSize = 0;
        if (lx.token() == Lx::colon) {
            lx.advance();
            expect(Lx::decimalLiteral, "integer must follow ':'");
            bitSize = int(lx.decimalValue());
            lx.advance();
        }
        expect(Lx::semicolon, "';' expected");
        layout->fields.push_back({ name, std::move(fieldType), bitSize });
        lx.advance();
    }
    lx.advance();
    return layout;
}

std::unique_ptr<BaseType> ExpressionParser::registerType()
{
    ExpressionLexer& lx = *expressionLexer;
    lx.advance();
    expect(Lx::decimalLiteral, "size expected");
    auto layout = std::make_unique<RegisterType>(int(lx.decimalValue()));
    lx.advance();
    while (lx.token() != Lx::semicolon) {
        if (lx.token() != Lx::identifier && lx.token() != Lx::stringLiteral)
            syntaxError("fieldname expected");
        const QString name = lx.tokenString();
        lx.advance();
        expect(Lx::decimalLiteral, "bitoffset expected");
        const int offset = int(lx.decimalValue());
        lx.advance();
        expect(Lx::decimalLiteral, "bitsize expected");
        const int size = int(lx.decimalValue());
        layout->fields.push_back({ name, offset, size });
        lx.advance();
    }
    lx.advance();
    return layout;
}
