/*
 * Evaluates and prints the nodes of a parsed expression tree. A node first evaluates its operands,
 * then hands the real work, such as lookup, indexing, assignment or casting, to the parser it was
 * given. Operands that must name a place in the target go through requireLocation, while those
 * needed for their contents go through plainValue, which reads a location into a value. Errors
 * leave as ParserException.
 */
#include "debugger/Expression.h"

#include "debugger/ExpressionParser.h"

#include <algorithm>

namespace {

// The location an operand stands for; anything else is refused with the message.
std::shared_ptr<MarkerType> requireLocation(Expression& node, const char* message)
{
    DebugValue value = node.evaluate();
    // A marker value can also hold a null location, so the kind alone is not enough.
    if (value.kind() != DebugValue::markerKind || !value.marker())
        throw ParserException(QString::fromLatin1(message));
    // Handing back the shared pointer keeps the location alive after the local value is gone.
    return value.sharedMarker();
}

// An operand's value, a location read through the evaluator.
DebugValue plainValue(ExpressionParser* parser, DebugValue value)
{
    // Constants pass through unchanged, so callers need not know whether the operand was a literal
    // or a variable.
    if (value.kind() == DebugValue::markerKind && value.marker())
        return parser->valueOf(value.marker());
    return value;
}

} // namespace

DebugValue IdentifierExpression::evaluate()
{
    // The temporary Latin-1 bytes last until the end of the full expression, so the pointer stays
    // valid during the lookup.
    return DebugValue(parser->lookupIdentifier(name.toLatin1().constData()));
}

QString IdentifierExpression::print() const
{
    return QStringLiteral("Identifier(") + name + QStringLiteral(")");
}

DebugValue ScopedIdentifierExpression::evaluate()
{
    return DebugValue(parser->lookupScopedIdentifier(names));
}

QString ScopedIdentifierExpression::print() const
{
    return QStringLiteral("Identifier(") + names.join(QStringLiteral("::")) + QStringLiteral(")");
}

DebugValue RegisterExpression::evaluate()
{
    return DebugValue(parser->lookupRegister(name.toLatin1().constData()));
}

QString RegisterExpression::print() const
{
    // Registers print with the same label as identifiers, so the printed tree does not tell the
    // two apart.
    return QStringLiteral("Identifier(") + name + QStringLiteral(")");
}

QString ConstantExpression::print() const
{
    return QStringLiteral("Constant(") + value.toString(10, false, false, nullptr)
        + QStringLiteral(")");
}

UnaryExpression::UnaryExpression(ExpressionPtr operandNode)
    : operand(std::move(operandNode))
{
    // The member is used because the parameter has been moved from and is null by now.
    combine(*operand);
}

QString UnaryExpression::print() const
{
    return QString::fromLatin1(className()) + QStringLiteral("(") + operand->print()
        + QStringLiteral(")");
}

BinaryExpression::BinaryExpression(ExpressionPtr leftNode, ExpressionPtr rightNode)
    : left(std::move(leftNode))
    , right(std::move(rightNode))
{
    combine(*left);
    combine(*right);
}

QString BinaryExpression::print() const
{
    return QString::fromLatin1(className()) + QStringLiteral("(") + left->print()
        + QStringLiteral(",") + right->print() + QStringLiteral(")");
}

DebugValue LeftSquareBracketExpression::evaluate()
{
    const std::shared_ptr<MarkerType> location = requireLocation(*left, "bad expression type");
    const DebugValue indexValue = plainValue(parser, right->evaluate());
    // The check comes after a location has been read, so an integer variable works as an index,
    // while a floating or boolean value is refused.
    if (indexValue.kind() != DebugValue::signedKind
        && indexValue.kind() != DebugValue::unsignedKind)
        throw ParserException(QStringLiteral("bad index type"));
    // Only the low 32 bits are kept and read as signed: an index of -1 becomes 0xFFFFFFFF and then
    // -1 again, so negative indexes reach the parser intact.
    return parser->index(location, int32_t(uint32_t(uint64_t(indexValue.toSigned()))));
}

DebugValue DotExpression::evaluate()
{
    const std::shared_ptr<MarkerType> location = requireLocation(*left, "bad expression type");
    // The right side is never evaluated, as a member name has meaning only within the left
    // location; its node just supplies the name or the scoped names.
    if (auto* identifier = dynamic_cast<IdentifierExpression*>(right.get()))
        return parser->member(location, identifier->name.toLatin1().constData());
    if (auto* scoped = dynamic_cast<ScopedIdentifierExpression*>(right.get()))
        return parser->scopedMember(location, scoped->names);
    throw ParserException(QStringLiteral("identifier expected"));
}

DebugValue AssignExpression::evaluate()
{
    // The target is resolved before the right side is evaluated, so a left side that is no
    // location fails before anything on the right happens.
    const std::shared_ptr<MarkerType> location = requireLocation(*left, "bad expression type");
    const DebugValue value = plainValue(parser, right->evaluate());
    // The parser gets a bare pointer here; the local shared pointer holds the location until the
    // call returns.
    return parser->assign(location.get(), value);
}

AddressofExpression::AddressofExpression(ExpressionPtr operandNode, ExpressionParser* parser)
    : operand(std::move(operandNode))
    , parser(parser)
{
    combine(*operand);
}

DebugValue AddressofExpression::evaluate()
{
    return parser->addressOf(requireLocation(*operand, "cannot take address of a constant"));
}

QString AddressofExpression::print() const
{
    return QStringLiteral("&") + operand->print();
}

CastExpression::CastExpression(
    std::shared_ptr<BaseType> typeDescription, ExpressionPtr operandNode, ExpressionParser* parser)
    : type(std::move(typeDescription))
    , operand(std::move(operandNode))
    , parser(parser)
{
    combine(*operand);
}

DebugValue CastExpression::evaluate()
{
    // The operand is passed on unread, so the parser receives a location as a location and can
    // tell it from a plain value.
    return parser->cast(*type, operand->evaluate());
}

QString CastExpression::print() const
{
    return QStringLiteral("(") + type->text() + QStringLiteral(")") + operand->print();
}

SizeofExpression::SizeofExpression(ExpressionPtr operandNode, ExpressionParser* parser)
    : operand(std::move(operandNode))
    , parser(parser)
{
    combine(*operand);
}

DebugValue SizeofExpression::evaluate()
{
    // The operand is evaluated to find its location, unlike in C, so an assignment inside it is
    // carried out too.
    return parser->sizeOf(requireLocation(*operand, "cannot determine sizeof of a constant"));
}

QString SizeofExpression::print() const
{
    return QStringLiteral("sizeof(") + operand->print() + QStringLiteral(")");
}
