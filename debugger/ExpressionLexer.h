#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <cstdint>
#include <vector>

// Cuts the text of a debug expression into tokens for the expression parser. The
// debugger makes one when it is created and its parser reuses it for every expression.
// The tokens are a table of patterns tried in order; the first that matches at the
// position wins, which is why longer operators stand before their prefixes.
class ExpressionLexer {
public:
    // Token codes the parser switches on.
    enum Token : int {
        endToken = 0,
        whiteSpace = 2,
        decimalLiteral = 3,
        hexLiteral = 4,
        stringLiteral = 7,
        identifier = 8,
        registerName = 9,
        semicolon = 10,
        colon = 11,
        scope = 12,
        leftParen = 13,
        rightParen = 14,
        leftBracket = 15,
        rightBracket = 16,
        leftBrace = 17,
        rightBrace = 18,
        dot = 19,
        arrow = 20,
        increment = 21,
        decrement = 22,
        bitNotToken = 23,
        logicalNotToken = 24,
        star = 25,
        slash = 26,
        percent = 27,
        plus = 28,
        minus = 29,
        shiftLeftToken = 30,
        shiftRightToken = 31,
        unsignedShiftRight = 32,
        lessToken = 33,
        lessEqualToken = 34,
        greaterToken = 35,
        greaterEqualToken = 36,
        equalToken = 37,
        notEqualToken = 38,
        ampersand = 39,
        caret = 40,
        bar = 41,
        logicalAndToken = 42,
        logicalOrToken = 43,
        question = 44,
        assignToken = 45,
        plusAssign = 46,
        minusAssign = 47,
        multiplyAssign = 48,
        divideAssign = 49,
        remainderAssign = 50,
        shiftRightAssign = 51,
        shiftLeftAssign = 52,
        unsignedShiftRightAssign = 53,
        andAssign = 54,
        xorAssign = 55,
        orAssign = 56,
        comma = 57,
    };
    // The precedence of tokens that are no binary operator.
    static constexpr int noPrecedence = 10;

    ExpressionLexer();
    virtual ~ExpressionLexer() = default;

    void addToken(const QString& pattern, int code, int precedence);
    void setInput(const QString& text);
    // Reads the next token that is not white space; token 0 at the end of the input.
    void advance();

    // Code of the current token; 0 at the end of the input.
    int token() const { return tokenCode; }
    int precedence() const { return tokenPrecedence; }
    // Just behind the current token.
    int position() const { return inputPosition; }
    QByteArray tokenText() const { return text.toLatin1(); }
    const QString& tokenString() const { return text; }
    bool isText(const char* word) const { return text == QLatin1String(word); }
    int64_t decimalValue() const;
    uint32_t hexValue() const;

protected:
    struct Definition {
        QRegularExpression pattern;
        int code;
        int precedence;
    };

    int tokenCode = 0;
    int tokenPrecedence = 10;
    int inputPosition = 0;
    QString input;
    QString text;
    std::vector<Definition> definitions;

private:
    void readToken();
};
