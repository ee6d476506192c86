// The script lexer: cuts the source text into tokens with literals, keywords and lines.
#include "script/ESCode.h"
#include "script/ESCompiler.h"
#include "script/ESContext.h"

#include <cstdlib>

namespace {

// Bits of classTable. One character may carry several: '7' is digit, hex and octal at once, and
// 'e' is lower case, exponent and hex. scanNumber compares characters directly instead.
enum CharClass : uint32_t {
    ClassLower = 0x01,
    ClassUpper = 0x02,
    ClassDollar = 0x04,
    ClassDigit = 0x08,
    ClassSign = 0x10,
    ClassExponent = 0x20,
    ClassHex = 0x40,
    ClassOctal = 0x80,
};

// A word's position here is its token code minus TokenThis: the constructor adds the index and
// tokenName subtracts it. Adding or moving a word needs the matching change in the token codes and
// in the constructor's count.
const char* const keywordTexts[] = {
    "this",
    "typeof",
    "delete",
    "void",
    "while",
    "for",
    "break",
    "continue",
    "with",
    "return",
    "function",
    "var",
    "if",
    "else",
    "in",
    "new",
    "case",
    "default",
    "switch",
    "true",
    "false",
    "null",
};
const char* const laterKeywordTexts[] = {
    "catch",
    "class",
    "const",
    "debugger",
    "do",
    "enum",
    "export",
    "extends",
    "finally",
    "import",
    "super",
    "throw",
    "try",
};

// Characters from 256 up get no class, so they can neither start nor continue an identifier.
uint32_t classOf(const uint32_t* table, QChar c)
{
    return c.unicode() < 256 ? table[c.unicode()] : 0;
}

bool isDecimal(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

ESCompiler::ESCompiler(ESContext* ctx)
    : context(ctx)
{
    for (int i = 0; i < 22; ++i)
        keywords.insert(QString::fromLatin1(keywordTexts[i]), TokenThis + i);
    for (int i = 0; i < 13; ++i)
        keywords.insert(QString::fromLatin1(laterKeywordTexts[i]), TokenCatch + i);
    for (int c = 0; c < 256; ++c) {
        uint32_t k = 0;
        if (c >= 'a' && c <= 'z')
            k |= ClassLower;
        if (c >= 'A' && c <= 'Z')
            k |= ClassUpper;
        if (c == '$' || c == '_')
            k |= ClassDollar;
        if (c >= '0' && c <= '9')
            k |= ClassDigit | ClassHex;
        if (c == '+' || c == '-')
            k |= ClassSign;
        if (c == 'e' || c == 'E')
            k |= ClassExponent;
        if ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))
            k |= ClassHex;
        if (c >= '0' && c <= '7')
            k |= ClassOctal;
        classTable[c] = k;
    }
    // Gives the cursor fields defined values, so a nextToken before the first real source returns
    // TokenEnd.
    setSource(QString());
}

ESCompiler::~ESCompiler() = default;

// Clears everything the previous text left behind, including a pushed-back token and the depth
// counters, so an interrupted compile does not carry over into the next.
void ESCompiler::setSource(const QString& text)
{
    source = text;
    length = int(text.size());
    position = 0;
    line = 1;
    lineStart = 0;
    tokenStart = 0;
    pushedBack = -1;
    newlineFlag = false;
    loopDepth = 0;
    functionDepth = 0;
    withDepth = 0;
    nesting = 0;
}

QChar ESCompiler::nextChar()
{
    if (position < length)
        ++position;
    return peekChar();
}

// Stops in front of the line break without consuming it, so that nextToken still counts the line
// and sets newlineFlag. Returns -1 when the source ends first.
int ESCompiler::skipLineComment()
{
    while (position < length) {
        const QChar c = source[position];
        if (c == u'\n' || c == u'\r')
            return 0;
        ++position;
    }
    return -1;
}

// Starts behind the opening mark and counts newlines itself, because nextToken does not see the
// skipped text. Returns -1 when the source ends before the closing mark.
int ESCompiler::skipBlockComment()
{
    while (position < length) {
        const QChar c = source[position++];
        if (c == u'\n')
            ++line;
        else if (c == u'*' && position < length && source[position] == u'/') {
            ++position;
            return 0;
        }
    }
    return -1;
}

// Returns the character code itself for single-character tokens and a Token constant for the rest.
// Identifiers and strings leave an atom index in tokenValue, numbers an index into the number
// table.
int ESCompiler::nextToken()
{
    // A pushed-back token is not rescanned; tokenValue, tokenStart and newlineFlag stay as they
    // are and still describe the last token scanned.
    if (pushedBack != -1) {
        const int t = pushedBack;
        pushedBack = -1;
        return t;
    }
    newlineFlag = false;
    // Consumes the next character only on a match, so a failed test leaves the position unchanged
    // for the next, and operators can be tried form by form.
    auto follows = [this](char c) {
        if (position < length && source[position] == QLatin1Char(c)) {
            ++position;
            return true;
        }
        return false;
    };
    while (position < length) {
        // Renewed on each round, so that after blanks and comments it marks the first character of
        // the token; scanIdentifier and numberToken cut their text from it.
        tokenStart = position;
        const QChar c = source[position++];
        switch (c.unicode()) {
        case '\t':
        case 11:
        case 12:
        case 26:
        case ' ':
            continue;
        case '\n':
            ++line;
            lineStart = position;
            newlineFlag = true;
            continue;
        // Does not count a line: in a '\r\n' pair the newline does that, so the pair advances line
        // once and lineStart ends up behind both.
        case '\r':
            lineStart = position;
            newlineFlag = true;
            continue;
        case '"':
        case '\'':
            return scanString(c);
        case '(':
        case ')':
        case ',':
        case ':':
        case ';':
        case '?':
        case '[':
        case ']':
        case '{':
        case '}':
        case '~':
            return c.unicode();
        case '!':
            if (follows('='))
                return follows('=') ? TokenStrictNe : TokenNe;
            return '!';
        case '%':
            return follows('=') ? int(TokenModAssign) : int('%');
        case '&':
            if (follows('='))
                return TokenAndAssign;
            return follows('&') ? int(TokenAndAnd) : int('&');
        case '*':
            return follows('=') ? int(TokenMulAssign) : int('*');
        case '+':
            if (follows('='))
                return TokenAddAssign;
            return follows('+') ? int(TokenIncrement) : int('+');
        case '-':
            if (follows('='))
                return TokenSubAssign;
            return follows('-') ? int(TokenDecrement) : int('-');
        case '.':
            // A point starts a number only before a digit: '.5' is one number token, while in
            // 'a.b' the point is returned by itself.
            if (position < length && isDecimal(source[position]))
                return numberToken();
            return '.';
        case '/':
            if (follows('='))
                return TokenDivAssign;
            if (follows('/')) {
                if (skipLineComment() < 0)
                    return TokenEnd;
                continue;
            }
            if (follows('*')) {
                if (skipBlockComment() < 0)
                    return TokenEnd;
                continue;
            }
            return '/';
        case '<':
            if (follows('='))
                return TokenLe;
            if (follows('<'))
                return follows('=') ? TokenShlAssign : TokenShl;
            return '<';
        case '=':
            if (follows('='))
                return follows('=') ? TokenStrictEq : TokenEq;
            return '=';
        case '>':
            if (follows('='))
                return TokenGe;
            // For '>>>=' the tests run in turn: '=' fails, '>' matches, '=' fails, '>' matches,
            // and the last '=' gives TokenUShrAssign.
            if (follows('>')) {
                if (follows('='))
                    return TokenShrAssign;
                if (follows('>'))
                    return follows('=') ? TokenUShrAssign : TokenUShr;
                return TokenShr;
            }
            return '>';
        case '^':
            return follows('=') ? int(TokenXorAssign) : int('^');
        case '|':
            if (follows('='))
                return TokenOrAssign;
            return follows('|') ? int(TokenOrOr) : int('|');
        default:
            if (isDecimal(c))
                return numberToken();
            if (classOf(classTable, c) & (ClassLower | ClassUpper | ClassDollar))
                return scanIdentifier();
            syntaxError(QStringLiteral("unknown character '%1'").arg(c));
        }
    }
    tokenStart = position;
    return TokenEnd;
}

// nextToken has consumed the first character. The word is extended to its full length before the
// keyword lookup, so 'index' is not taken for 'in'.
int ESCompiler::scanIdentifier()
{
    while (position < length
        && (classOf(classTable, source[position])
            & (ClassLower | ClassUpper | ClassDollar | ClassDigit)))
        ++position;
    const QString word = source.mid(tokenStart, position - tokenStart);
    auto it = keywords.constFind(word);
    if (it != keywords.constEnd())
        return it.value();
    tokenValue = int(ESContext::intern(word)->index);
    return TokenIdentifier;
}

// Goes back to the first character, which nextToken has already consumed, because scanNumber must
// see it to tell '.5', '0x1F' and '017' apart. Options 7 allows all three forms.
int ESCompiler::numberToken()
{
    position = tokenStart;
    int end = tokenStart;
    double value = 0.0;
    scanNumber(source, tokenStart, 7, end, value);
    // Moves on by at least one character even if scanNumber accepts nothing, so the lexer cannot
    // stay on the same spot.
    position = end > tokenStart ? end : tokenStart + 1;
    tokenValue = addNumber(value);
    return TokenNumber;
}

// Sets end just past the number found at start; end equal to start with NaN means there was none.
// Option bit 1 allows fractions and exponents, 2 hexadecimal, 4 octal. The first character is not
// checked, so the caller has to start on a digit or a point.
void ESCompiler::scanNumber(const QString& text, int start, int options, int& end, double& value)
{
    enum State {
        Decimal,
        Octal,
        Hexadecimal,
        FractionExpected,
        Fraction,
        ExponentMark,
        ExponentSign,
        Exponent
    };
    const int n = int(text.size());
    int i = start;
    State state = Decimal;
    if (i >= n) {
        end = i;
        value = esNaN;
        return;
    }
    const QChar first = text[i];
    if (first == u'.' && (options & 1)) {
        state = FractionExpected;
        ++i;
    } else if (first == u'0') {
        if (i + 1 >= n) {
            end = i + 1;
            value = 0.0;
            return;
        }
        const QChar second = text[i + 1];
        // The point and the x are tested before octal, since with bit 4 set any other character
        // after a leading zero selects Octal.
        if (second == u'.' && (options & 1)) {
            state = Fraction;
            i += 2;
        } else if ((second == u'x' || second == u'X') && (options & 2)) {
            state = Hexadecimal;
            i += 2;
        } else if (options & 4) {
            state = Octal;
            ++i;
        } else {
            ++i;
        }
    } else {
        ++i;
    }
    bool going = true;
    while (going && i < n) {
        const QChar c = text[i];
        const uint32_t k = c.unicode() < 256 ? uint32_t(c.unicode()) : 0;
        const bool digit = isDecimal(c);
        switch (state) {
        case Decimal:
            if (digit)
                break;
            if ((c == u'e' || c == u'E') && (options & 1))
                state = ExponentMark;
            else if (c == u'.' && (options & 1))
                state = Fraction;
            else
                going = false;
            break;
        case Octal:
            going = k >= '0' && k <= '7';
            break;
        case Hexadecimal:
            going = digit || (k >= 'a' && k <= 'f') || (k >= 'A' && k <= 'F');
            break;
        case FractionExpected:
        case Fraction:
            if (digit)
                state = Fraction;
            else if (c == u'e' || c == u'E')
                state = ExponentMark;
            else
                going = false;
            break;
        case ExponentMark:
            if (c == u'+' || c == u'-')
                state = ExponentSign;
            else if (digit)
                state = Exponent;
            else
                going = false;
            break;
        case ExponentSign:
        case Exponent:
            if (digit)
                state = Exponent;
            else
                going = false;
            break;
        }
        if (going)
            ++i;
    }
    // Gives back an unfinished exponent. For '1e+' the loop stops with i at 3 and 2 is taken off,
    // leaving '1'; for '1em' i is 2 and 1 is taken off. The rest is then scanned as separate
    // tokens.
    switch (state) {
    case FractionExpected:
        end = start;
        value = esNaN;
        return;
    case ExponentMark:
        i -= 1;
        break;
    case ExponentSign:
        i -= 2;
        break;
    default:
        break;
    }
    end = i;
    if (state == Octal) {
        value = parseDigits(text.mid(start, end - start), 8);
    } else if (state == Hexadecimal) {
        value = parseDigits(text.mid(start + 2, end - start - 2), 16);
    } else {
        const QByteArray latin = text.mid(start, end - start).toLatin1();
        value = std::strtod(latin.constData(), nullptr);
    }
}

// Accumulates in a double, so a long literal loses precision instead of overflowing an integer.
// Digits are not checked against the radix; scanNumber passes only those it accepted. '017' in
// radix 8 goes 0, 1, 15, and a bare '0x' arrives empty and gives NaN.
double ESCompiler::parseDigits(const QString& text, int radix)
{
    if (text.isEmpty())
        return esNaN;
    double value = 0.0;
    for (QChar c : text) {
        int d = 0;
        const ushort u = c.unicode();
        if (u >= '0' && u <= '9')
            d = u - '0';
        else if (u >= 'a' && u <= 'z')
            d = u - 'a' + 10;
        else if (u >= 'A' && u <= 'Z')
            d = u - 'A' + 10;
        value = value * radix + d;
    }
    return value;
}

// Puts the value into the code being compiled, or into a private ESCode made on first use when
// there is none, so numbers can also be scanned outside a compile.
int ESCompiler::addNumber(double value)
{
    if (!currentCode) {
        if (!lexerCode)
            lexerCode = std::make_unique<ESCode>();
        return lexerCode->addNumber(value);
    }
    return currentCode->addNumber(value);
}

// Reads from the object that addNumber chose, so currentCode must not change in between. Call it
// only after a number token: otherwise tokenValue may be an atom index, which the range check
// cannot tell apart.
double ESCompiler::tokenNumber() const
{
    const ESCode* code = currentCode ? currentCode : lexerCode.get();
    if (!code || tokenValue < 0 || size_t(tokenValue) >= code->numbers.size())
        return esNaN;
    return code->numbers[size_t(tokenValue)];
}

int ESCompiler::scanString(QChar quote)
{
    QString text;
    while (position < length) {
        const QChar c = source[position];
        if (c == u'\n' || c == u'\r')
            syntaxError(QStringLiteral("newline in string constant"));
        ++position;
        if (c == quote) {
            tokenValue = int(ESContext::intern(text)->index);
            return TokenString;
        }
        if (c == u'\\') {
            const int e = scanEscape();
            // A negative result means the source ended after the backslash; nothing is appended,
            // the loop ends and the end-of-file error follows.
            if (e >= 0)
                text.append(QChar(char16_t(e)));
        } else {
            text.append(c);
        }
    }
    syntaxError(QStringLiteral("end of file in string constant"));
}

int ESCompiler::scanEscape()
{
    if (position >= length)
        return -1;
    const QChar c = source[position++];
    const ushort u = c.unicode();
    // Exactly four hex digits after u or two after x: in '\x41' the value goes 4, then 4 * 16 + 1
    // = 65, the letter A.
    if (u == 'u' || u == 'x') {
        const int count = u == 'u' ? 4 : 2;
        int value = 0;
        for (int i = 0; i < count; ++i) {
            if (position >= length)
                syntaxError(QStringLiteral("malformed hex escape sequence"));
            const ushort h = source[position].unicode();
            int d;
            if (h >= '0' && h <= '9')
                d = h - '0';
            else if (h >= 'a' && h <= 'f')
                d = h - 'a' + 10;
            else if (h >= 'A' && h <= 'F')
                d = h - 'A' + 10;
            else
                syntaxError(QStringLiteral("malformed hex escape sequence"));
            value = value * 16 + d;
            ++position;
        }
        return value;
    }
    if (u >= '0' && u <= '7') {
        int value = u - '0';
        auto octalAt
            = [this](int p) { return p < length && source[p] >= u'0' && source[p] <= u'7'; };
        if (octalAt(position)) {
            value = value * 8 + (source[position++].unicode() - '0');
            // A third digit is taken only if the result still fits in 255, as 31 * 8 + 7 = 255.
            // '\101' gives 1, 8, 65; '\400' reaches 32 after two digits and leaves the last 0 as
            // text.
            if (value <= 31 && octalAt(position))
                value = value * 8 + (source[position++].unicode() - '0');
        }
        return value;
    }
    switch (u) {
    case 'b':
        return 8;
    case 'f':
        return 12;
    case 'n':
        return 10;
    case 'r':
        return 13;
    case 't':
        return 9;
    // Other characters stand for themselves, which is how an escaped quote or backslash gets into
    // the string.
    default:
        return u;
    }
}

QString ESCompiler::tokenName(int code)
{
    static const char* const assignNames[]
        = { "&=", "|=", "^=", "<<=", ">>=", ">>>=", "+=", "-=", "*=", "/=", "%=" };
    static const char* const operatorNames[]
        = { "||", "&&", "===", "!==", "==", "!=", "<=", ">=", "<<", ">>", ">>>", "++", "--" };
    if (code >= 0 && code < 128)
        return QString(QChar(char16_t(code)));
    if (code == TokenEnd)
        return QStringLiteral("end of input");
    // The literal ranges tie the two tables to the token codes: 129 is '&=' and 139 '%=', 140 is
    // '||' and 152 '--'. Renumbering the tokens means changing these too.
    if (code >= 129 && code <= 139)
        return QString::fromLatin1(assignNames[code - 129]);
    if (code >= 140 && code <= 152)
        return QString::fromLatin1(operatorNames[code - 140]);
    switch (code) {
    case TokenNumber:
        return QStringLiteral("a number");
    case 154:
        return QStringLiteral("0");
    case 155:
        return QStringLiteral("1");
    case 156:
        return QStringLiteral("2");
    case 157:
        return QStringLiteral("3");
    case TokenIdentifier:
        return QStringLiteral("an identifier");
    case TokenString:
        return QStringLiteral("a string");
    case 184:
        return QStringLiteral("#line");
    case 185:
        return QStringLiteral("#col");
    case 186:
        return QStringLiteral("++");
    case 187:
        return QStringLiteral("--");
    case 188:
        return QStringLiteral("-");
    case 189:
        return QStringLiteral("+");
    case 190:
        return QStringLiteral("call");
    case 191:
        return QStringLiteral("newcall");
    case 192:
        return QStringLiteral("forin");
    case 193:
        return QStringLiteral("forvar");
    case 194:
        return QStringLiteral("forvarin");
    case 195:
        return QStringLiteral("arrayinit");
    case 196:
        return QStringLiteral("objectinit");
    case 212:
        return QStringLiteral("try-catch");
    case 213:
        return QStringLiteral("try-finally");
    case 214:
        return QStringLiteral("try-catch-finally");
    default:
        break;
    }
    if (code >= TokenThis && code <= TokenSwitch)
        return QString::fromLatin1(keywordTexts[code - TokenThis]);
    if (code >= TokenCatch && code <= TokenTry)
        return QString::fromLatin1(laterKeywordTexts[code - TokenCatch]);
    return QStringLiteral("token<%1>").arg(code);
}

// Hands the line reached by the lexer to the context before throwing. It must not return:
// scanString has no return statement after its last call, and scanEscape would go on with d unset.
void ESCompiler::syntaxError(const QString& message)
{
    context->currentLine = line;
    context->throwSyntaxError(message);
}
