#pragma once

#include "debugger/DebugValue.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <memory>

class BaseType;
class ExpressionParser;

// A node of a parsed debug expression. Nodes own their operands; a compound assignment
// shares its target's subtree between the assignment and the operator, so operands are
// held by shared pointers.
class Expression {
public:
    virtual ~Expression() = default;
    virtual DebugValue evaluate() = 0;
    virtual QString print() const = 0;

    // How deep the subtree under this node goes; leaves are 1.
    int depth = 1;
    // The nodes that evaluating this one visits: a subtree shared by a compound
    // assignment counts each time it is visited. Saturates instead of overflowing.
    int64_t weight = 1;

protected:
    void combine(const Expression& operand)
    {
        depth = std::max(depth, operand.depth + 1);
        weight = std::min<int64_t>(weight + operand.weight, int64_t(1) << 40);
    }
};

using ExpressionPtr = std::shared_ptr<Expression>;

class IdentifierExpression : public Expression {
public:
    IdentifierExpression(const QString& name, ExpressionParser* parser)
        : name(name)
        , parser(parser)
    {
    }
    DebugValue evaluate() override;
    QString print() const override;
    QString name;
    ExpressionParser* parser;
};

class ScopedIdentifierExpression : public Expression {
public:
    ScopedIdentifierExpression(const QStringList& names, ExpressionParser* parser)
        : names(names)
        , parser(parser)
    {
    }
    DebugValue evaluate() override;
    QString print() const override;
    QStringList names;
    ExpressionParser* parser;
};

class RegisterExpression : public Expression {
public:
    RegisterExpression(const QString& name, ExpressionParser* parser)
        : name(name)
        , parser(parser)
    {
    }
    DebugValue evaluate() override;
    QString print() const override;
    QString name;
    ExpressionParser* parser;
};

class ConstantExpression : public Expression {
public:
    explicit ConstantExpression(const DebugValue& value)
        : value(value)
    {
    }
    DebugValue evaluate() override { return value; }
    QString print() const override;
    DebugValue value;
};

class IntegerConstantExpression : public ConstantExpression {
public:
    explicit IntegerConstantExpression(int64_t number)
        : ConstantExpression(DebugValue::makeSigned(number, 8))
    {
    }
};

class StringConstantExpression : public ConstantExpression {
public:
    explicit StringConstantExpression(const QString& text)
        : ConstantExpression(DebugValue(text, 0))
    {
    }
};

class UnaryExpression : public Expression {
public:
    explicit UnaryExpression(ExpressionPtr operand);
    QString print() const override;
    ExpressionPtr operand;

protected:
    virtual const char* className() const { return ""; }
};

#define ORV_UNARY_NODE(Name, operation)                                                            \
    class Name : public UnaryExpression {                                                          \
    public:                                                                                        \
        using UnaryExpression::UnaryExpression;                                                    \
        DebugValue evaluate() override { return operand->evaluate().operation(); }                 \
                                                                                                   \
    protected:                                                                                     \
        const char* className() const override { return #Name; }                                   \
    };

ORV_UNARY_NODE(LogicalNotExpression, logicalNot)
ORV_UNARY_NODE(BitNotExpression, bitNot)
ORV_UNARY_NODE(NegateExpression, negate)

#undef ORV_UNARY_NODE

class BinaryExpression : public Expression {
public:
    BinaryExpression(ExpressionPtr left, ExpressionPtr right);
    QString print() const override;
    ExpressionPtr left;
    ExpressionPtr right;

protected:
    virtual const char* className() const { return ""; }
};

// The operator nodes evaluate the right operand first, then the left, and always both.
#define ORV_OPERATOR_NODE(Name, operation)                                                         \
    class Name : public BinaryExpression {                                                         \
    public:                                                                                        \
        using BinaryExpression::BinaryExpression;                                                  \
        DebugValue evaluate() override                                                             \
        {                                                                                          \
            DebugValue r = right->evaluate();                                                      \
            DebugValue l = left->evaluate();                                                       \
            return l.operation(std::move(r));                                                      \
        }                                                                                          \
                                                                                                   \
    protected:                                                                                     \
        const char* className() const override { return #Name; }                                   \
    };

ORV_OPERATOR_NODE(PlusExpression, add)
ORV_OPERATOR_NODE(MinusExpression, subtract)
ORV_OPERATOR_NODE(MultiplyExpression, multiply)
ORV_OPERATOR_NODE(DivideExpression, divide)
ORV_OPERATOR_NODE(ModExpression, remainder)
ORV_OPERATOR_NODE(LogicalAndExpression, logicalAnd)
ORV_OPERATOR_NODE(LogicalOrExpression, logicalOr)
ORV_OPERATOR_NODE(BitAndExpression, bitAnd)
ORV_OPERATOR_NODE(BitOrExpression, bitOr)
ORV_OPERATOR_NODE(BitXorExpression, bitXor)
ORV_OPERATOR_NODE(EqExpression, equal)
ORV_OPERATOR_NODE(NeExpression, notEqual)
ORV_OPERATOR_NODE(LtExpression, less)
ORV_OPERATOR_NODE(LeExpression, lessOrEqual)
ORV_OPERATOR_NODE(GtExpression, greater)
ORV_OPERATOR_NODE(GeExpression, greaterOrEqual)
ORV_OPERATOR_NODE(LshiftExpression, shiftLeft)
ORV_OPERATOR_NODE(RshiftExpression, shiftRight)

#undef ORV_OPERATOR_NODE

// A binary node that needs the parser to evaluate: indexing, members and assignment go
// through the program's types and the target's memory.
class ParserBinaryExpression : public BinaryExpression {
public:
    ParserBinaryExpression(ExpressionPtr left, ExpressionPtr right, ExpressionParser* parser)
        : BinaryExpression(std::move(left), std::move(right))
        , parser(parser)
    {
    }
    ExpressionParser* parser;
};

class LeftSquareBracketExpression : public ParserBinaryExpression {
public:
    using ParserBinaryExpression::ParserBinaryExpression;
    DebugValue evaluate() override;

protected:
    const char* className() const override { return "LeftSquareBracket"; }
};

class DotExpression : public ParserBinaryExpression {
public:
    using ParserBinaryExpression::ParserBinaryExpression;
    DebugValue evaluate() override;

protected:
    const char* className() const override { return "Dot"; }
};

class AssignExpression : public ParserBinaryExpression {
public:
    using ParserBinaryExpression::ParserBinaryExpression;
    DebugValue evaluate() override;

protected:
    const char* className() const override { return "="; }
};

class AddressofExpression : public Expression {
public:
    AddressofExpression(ExpressionPtr operand, ExpressionParser* parser);
    DebugValue evaluate() override;
    QString print() const override;
    ExpressionPtr operand;
    ExpressionParser* parser;
};

class CastExpression : public Expression {
public:
    CastExpression(std::shared_ptr<BaseType> type, ExpressionPtr operand, ExpressionParser* parser);
    DebugValue evaluate() override;
    QString print() const override;
    std::shared_ptr<BaseType> type;
    ExpressionPtr operand;
    ExpressionParser* parser;
};

class SizeofExpression : public Expression {
public:
    SizeofExpression(ExpressionPtr operand, ExpressionParser* parser);
    DebugValue evaluate() override;
    QString print() const override;
    ExpressionPtr operand;
    ExpressionParser* parser;
};
