#include "debugger/ExpressionLexer.h"

#include "core/NumberFormat.h"
#include "debugger/DebugValue.h"

#include <cerrno>
#include <cstdlib>

ExpressionLexer::ExpressionLexer()
{
    static const struct {
        const char* pattern;
        int code;
        int precedence;
    } table[] = {
        { "[\\s]+", whiteSpace, 10 },
        { "\"[^\"]*\"", stringLiteral, 10 },
        { "0x[0-9A-Fa-f]*", hexLiteral, 10 },
        { "\\d+", decimalLiteral, 10 },
        { "[A-Za-z_][A-Za-z_0-9]*", identifier, 10 },
        { "@[A-Za-z_0-9]*", registerName, 10 },
        { ";", semicolon, 10 },
        { "::", scope, 10 },
        { ":", colon, 10 },
        { "\\(", leftParen, 10 },
        { "\\)", rightParen, 10 },
        { "\\[", leftBracket, 10 },
        { "\\]", rightBracket, 10 },
        { "\\{", leftBrace, 10 },
        { "\\}", rightBrace, 10 },
        { "\\.", dot, 10 },
        { "->", arrow, 10 },
        { "\\+\\+", increment, 10 },
        { "\\-\\-", decrement, 10 },
        { "!=", notEqualToken, 5 },
        { "!", logicalNotToken, 10 },
        { "~", bitNotToken, 10 },
        { "\\*=", multiplyAssign, -3 },
        { "\\*", star, 9 },
        { "/=", divideAssign, -3 },
        { "/", slash, 9 },
        { "%=", remainderAssign, -3 },
        { "%", percent, 9 },
        { "\\+=", plusAssign, -3 },
        { "\\+", plus, 8 },
        { "\\-=", minusAssign, -3 },
        { "-", minus, 8 },
        { "<<=", shiftLeftAssign, -3 },
        { "<<", shiftLeftToken, 7 },
        { ">>>=", unsignedShiftRightAssign, -3 },
        { ">>>", unsignedShiftRight, 7 },
        { ">>=", shiftRightAssign, -3 },
        { ">>", shiftRightToken, 7 },
        { "<=", lessEqualToken, 6 },
        { "<", lessToken, 6 },
        { ">=", greaterEqualToken, 6 },
        { ">", greaterToken, 6 },
        { "==", equalToken, 5 },
        { "\\^=", xorAssign, -3 },
        { "\\^", caret, 3 },
        { "&=", andAssign, -3 },
        { "&&", logicalAndToken, 1 },
        { "&", ampersand, 4 },
        { "\\|=", orAssign, -3 },
        { "\\|\\|", logicalOrToken, 0 },
        { "\\|", bar, 2 },
        { "\\?", question, -1 },
        { "=", assignToken, -2 },
        { ",", comma, -4 },
    };
    for (const auto& entry : table)
        addToken(QString::fromLatin1(entry.pattern), entry.code, entry.precedence);
}

void ExpressionLexer::addToken(const QString& pattern, int code, int precedence)
{
    // \d and \s stay ASCII, as the expression language is 8-bit text.
    definitions.push_back({ QRegularExpression(pattern), code, precedence });
}

void ExpressionLexer::setInput(const QString& newInput)
{
    inputPosition = 0;
    // The patterns match without checking the text each time, so it is made valid
    // UTF-16 here once (lone surrogates become replacement characters).
    input = newInput.isValidUtf16() ? newInput : QString::fromUtf8(newInput.toUtf8());
    advance();
}

void ExpressionLexer::readToken()
{
    for (const Definition& definition : definitions) {
        const QRegularExpressionMatch match
            = definition.pattern.match(input, inputPosition, QRegularExpression::NormalMatch,
                // The text was made valid once in setInput; checking it at every token would make
                // a long text quadratic.
                QRegularExpression::AnchorAtOffsetMatchOption
                    | QRegularExpression::DontCheckSubjectStringMatchOption);
        if (match.hasMatch() && match.capturedStart() == inputPosition
            && match.capturedLength() > 0) {
            text = match.captured();
            inputPosition += int(match.capturedLength());
            tokenCode = definition.code;
            tokenPrecedence = definition.precedence;
            return;
        }
    }
    throw ParserException(QStringLiteral("unrecognised token: ") + input.mid(inputPosition));
}

void ExpressionLexer::advance()
{
    do {
        if (inputPosition >= input.size()) {
            tokenCode = endToken;
            text.clear();
            return;
        }
        readToken();
    } while (tokenCode == whiteSpace);
}

int64_t ExpressionLexer::decimalValue() const
{
    return parseInteger(tokenText().constData());
}

uint32_t ExpressionLexer::hexValue() const
{
    const QByteArray digits = tokenText();
    errno = 0;
    const unsigned long long value = std::strtoull(digits.constData(), nullptr, 0);
    if (errno == ERANGE || value > 0xFFFFFFFFull)
        return 0xFFFFFFFFu;
    return uint32_t(value);
}
