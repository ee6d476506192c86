#pragma once

#include "debugger/DebugValue.h"
#include "debugger/ExpressionLexer.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class Expression;

// The C type that a cast names: in C words, by a name the program knows, or as an
// inline structure or register layout.
class BaseType {
public:
    virtual ~BaseType() = default;
    virtual QString text() const = 0;
};

class SimpleType : public BaseType {
public:
    enum SizeClass { charSize = 0, shortSize = 1, intSize = 2, longSize = 3, longLongSize = 4 };
    SimpleType(int sizeClass, bool isUnsigned)
        : sizeClass(sizeClass)
        , isUnsigned(isUnsigned)
    {
    }
    QString text() const override;
    int sizeClass;
    bool isUnsigned;
};

class UserType : public BaseType {
public:
    explicit UserType(const QString& name)
        : name(name)
    {
    }
    QString text() const override { return name; }
    QString name;
};

class PointerType : public BaseType {
public:
    explicit PointerType(std::unique_ptr<BaseType> target)
        : target(std::move(target))
    {
    }
    QString text() const override;
    std::unique_ptr<BaseType> target;
};

class ArrayType : public BaseType {
public:
    ArrayType(std::unique_ptr<BaseType> element, std::shared_ptr<Expression> count);
    ~ArrayType() override;
    QString text() const override;
    std::unique_ptr<BaseType> element;
    std::shared_ptr<Expression> count;
};

class StructType : public BaseType {
public:
    struct Field {
        QString name;
        std::unique_ptr<BaseType> type;
        int bitSize;
    };
    QString text() const override;
    std::vector<Field> fields;
};

// Bit offsets of the fields count from the least significant bit of the register.
class RegisterType : public BaseType {
public:
    struct Field {
        QString name;
        int bitOffset;
        int bitSize;
    };
    explicit RegisterType(int size)
        : size(size)
    {
    }
    QString text() const override;
    int size;
    std::vector<Field> fields;
};

// Turns debug expression text into a tree of expression nodes. The nodes that reach the
// program call back into the parser that built them; an evaluator implements those
// operations over a real target.
class ExpressionParser {
public:
    // The lowest binary level: the comma.
    static constexpr int lowestLevel = -4;

    explicit ExpressionParser(std::unique_ptr<ExpressionLexer> lexer);
    virtual ~ExpressionParser();
    ExpressionParser(const ExpressionParser&) = delete;
    ExpressionParser& operator=(const ExpressionParser&) = delete;

    ExpressionLexer* lexer() const { return expressionLexer.get(); }

    // Null for a null or empty text (position untouched). Otherwise one expression; the
    // position receives the index just behind the first token not used. Tokens left behind
    // the expression are for the caller to judge.
    std::shared_ptr<Expression> parse(const char* text, int* position = nullptr);

    // ---- Evaluation, called by the nodes
    virtual std::shared_ptr<MarkerType> lookupScopedIdentifier(const QStringList& names) = 0;
    virtual std::shared_ptr<MarkerType> lookupIdentifier(const char* name) = 0;
    virtual std::shared_ptr<MarkerType> lookupRegister(const char* name) = 0;
    virtual bool isTypeName(const char* name) = 0;
    virtual DebugValue cast(const BaseType& type, const DebugValue& value) = 0;
    virtual DebugValue scopedMember(
        const std::shared_ptr<MarkerType>& location, const QStringList& names)
        = 0;
    virtual DebugValue member(const std::shared_ptr<MarkerType>& location, const char* name) = 0;
    virtual DebugValue index(const std::shared_ptr<MarkerType>& location, int32_t index) = 0;
    virtual DebugValue addressOf(const std::shared_ptr<MarkerType>& location);
    virtual DebugValue sizeOf(const std::shared_ptr<MarkerType>& location);
    virtual DebugValue assign(MarkerType* location, const DebugValue& value) = 0;
    virtual DebugValue valueOf(MarkerType* location) = 0;

private:
    std::shared_ptr<Expression> expression(int level);
    std::shared_ptr<Expression> unary();
    std::shared_ptr<Expression> postfix(std::shared_ptr<Expression> node);
    std::shared_ptr<Expression> identifierPath(bool global);
    std::shared_ptr<Expression> castOrParenthesised();
    std::shared_ptr<Expression> binaryNode(
        int token, std::shared_ptr<Expression> left, std::shared_ptr<Expression> right);
    std::unique_ptr<BaseType> simpleType();
    std::unique_ptr<BaseType> structType();
    std::unique_ptr<BaseType> registerType();
    std::shared_ptr<Expression> checked(std::shared_ptr<Expression> node);
    [[noreturn]] void syntaxError(const char* message);
    void expect(int token, const char* message);

    std::unique_ptr<ExpressionLexer> expressionLexer;
    // Guards the machine stack against deeply nested outside text.
    int nesting = 0;
};
