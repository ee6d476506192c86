#include "ide/debugwindows/navigator/SourceBrowserLexer.h"

#include <array>
#include <cstring>
#include <string_view>

namespace {

using namespace SourceBrowserToken;

// What each byte can be, looked up once per byte rather than tested case by case.
enum CharacterClass : unsigned char {
    Blank = 1, // \t \v \f and space
    LineEnd = 2,
    IdentifierStart = 4,
    IdentifierPart = 8,
    SingleToken = 16, // a token of its own: ! & ( ) * + , - ; < = > ? [ ] ^ { } ~
};

constexpr std::array<unsigned char, 256> characterClasses = [] {
    std::array<unsigned char, 256> classes {};
    for (const char c : std::string_view("\t\v\f "))
        classes[static_cast<unsigned char>(c)] |= Blank;
    for (const char c : std::string_view("\n\r"))
        classes[static_cast<unsigned char>(c)] |= LineEnd;
    for (int c = 0; c < 256; ++c) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')
            classes[size_t(c)] |= IdentifierStart | IdentifierPart;
        if (c >= '0' && c <= '9')
            classes[size_t(c)] |= IdentifierPart;
    }
    for (const char c : std::string_view("!&()*+,-;<=>?[]^{}~"))
        classes[static_cast<unsigned char>(c)] |= SingleToken;
    return classes;
}();

bool is(char c, CharacterClass kind)
{
    return (characterClasses[static_cast<unsigned char>(c)] & kind) != 0;
}

bool isBlank(char c)
{
    return is(c, Blank);
}

bool isLineEnd(char c)
{
    return is(c, LineEnd);
}

bool isIdentifierStart(char c)
{
    return is(c, IdentifierStart);
}

bool isIdentifierPart(char c)
{
    return is(c, IdentifierPart);
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool isOctalDigit(char c)
{
    return c >= '0' && c <= '7';
}

bool isSingleCharacterToken(char c)
{
    return is(c, SingleToken);
}

struct Keyword {
    std::string_view word;
    int code;
};

// Words that make no token at all have code -1.
constexpr Keyword keywords[] = {
    { "class", Class },
    { "extern", Extern },
    { "public", Public },
    { "signals", Public },
    { "protected", Protected },
    { "private", Private },
    { "const", Const },
    { "volatile", Volatile },
    { "union", Union },
    { "static", Static },
    { "virtual", Virtual },
    { "enum", Enum },
    { "typedef", Typedef },
    { "friend", Friend },
    { "struct", Struct },
    { "operator", Operator },
    { "template", Template },
    { "throw", Throw },
    { "namespace", Namespace },
    { "__interrupt", Interrupt },
    { "__qzr_interrupt", Interrupt },
    { "__monitor", Interrupt },
    { "__toplevel", Interrupt },
    { "inline", -1 },
    { "Q_OBJECT", -1 },
    { "slots", -1 },
};

// Most words are no keyword: their length or first letter tells them apart before any
// comparison.
constexpr size_t shortestKeyword = 4;
constexpr size_t longestKeyword = 15;

constexpr std::array<bool, 256> keywordStarts = [] {
    std::array<bool, 256> starts {};
    for (const Keyword& k : keywords)
        starts[static_cast<unsigned char>(k.word[0])] = true;
    return starts;
}();

static_assert([] {
    for (const Keyword& k : keywords) {
        if (k.word.size() < shortestKeyword || k.word.size() > longestKeyword)
            return false;
    }
    return true;
}());

// The keywords of each length, so that a word is compared with a few of them only.
constexpr size_t keywordsOfOneLength = 8;
constexpr auto keywordsByLength = [] {
    std::array<std::array<signed char, keywordsOfOneLength>, longestKeyword + 1> byLength {};
    for (auto& list : byLength)
        list.fill(-1);
    for (size_t i = 0; i < std::size(keywords); ++i) {
        auto& list = byLength[keywords[i].word.size()];
        size_t at = 0;
        while (list[at] >= 0)
            ++at;
        list[at] = static_cast<signed char>(i);
    }
    return byLength;
}();

static_assert([] {
    for (const auto& list : keywordsByLength) {
        if (list.back() >= 0)
            return false;
    }
    return true;
}());

int wordCode(std::string_view word)
{
    if (word.size() < shortestKeyword || word.size() > longestKeyword
        || !keywordStarts[static_cast<unsigned char>(word[0])])
        return Identifier;
    for (const signed char i : keywordsByLength[word.size()]) {
        if (i < 0)
            break;
        if (keywords[size_t(i)].word == word)
            return keywords[size_t(i)].code;
    }
    return Identifier;
}

} // namespace

SourceBrowserLexer::SourceBrowserLexer(const char* text)
    : position(text ? text : "")
    , end(position + std::strlen(position))
{
    startLine();
}

SourceBrowserLexer::SourceBrowserLexer(const QByteArray& bytes)
    : copy(bytes)
    , position(copy.constData())
    , end(position + copy.size())
{
    startLine();
}

QString SourceBrowserLexer::tokenText() const
{
    return textStart ? QString::fromLatin1(textStart, textLength) : QString();
}

QString SourceBrowserLexer::tokenSource() const
{
    if (!tokenStart)
        return QString();
    const qsizetype size = position - tokenStart;
    if (size > longestInterned)
        return QString::fromLatin1(tokenStart, size);
    size_t hash = 2166136261u;
    for (qsizetype i = 0; i < size; ++i)
        hash = (hash ^ static_cast<unsigned char>(tokenStart[i])) * 16777619u;
    QString& text = interned[hash % internedTexts];
    if (text.size() == size) {
        const QChar* kept = text.constData();
        qsizetype i = 0;
        while (i < size && kept[i].unicode() == static_cast<unsigned char>(tokenStart[i]))
            ++i;
        if (i == size)
            return text;
    }
    text = QString::fromLatin1(tokenStart, size);
    return text;
}

void SourceBrowserLexer::startLine()
{
    while (position < end) {
        ++lineCount_;
        while (position < end && isBlank(*position))
            ++position;
        if (position >= end || *position != '#')
            return;
        // A directive runs to the first line end without a backslash before it; the lines
        // it continues over are counted, so later declarations keep their true lines.
        char previous = 0;
        while (position < end) {
            const char c = *position++;
            if (c == '\n') {
                if (previous != '\\')
                    break;
                ++lineCount_;
            }
            previous = c;
        }
    }
}

void SourceBrowserLexer::skipLiteral(char quote)
{
    // The opening quote is taken; a literal ends at its closing quote or, unterminated,
    // before the line end.
    while (position < end) {
        const char c = *position;
        if (c == quote) {
            ++position;
            return;
        }
        if (isLineEnd(c))
            return;
        ++position;
        if (c != '\\' || position >= end)
            continue;
        const char escaped = *position;
        if (isLineEnd(escaped))
            return;
        if (isOctalDigit(escaped)) {
            for (int i = 0; i < 3 && position < end && isOctalDigit(*position); ++i)
                ++position;
        } else if (escaped == 'x') {
            ++position;
            if (position < end && isHexDigit(*position)) {
                while (position < end && isHexDigit(*position))
                    ++position;
            } else if (position < end && *position != quote && !isLineEnd(*position)) {
                ++position;
            }
        } else {
            ++position;
        }
    }
}

int SourceBrowserLexer::nextToken()
{
    for (;;) {
        while (position < end && isBlank(*position))
            ++position;
        if (position >= end)
            return End;
        tokenLine_ = lineCount_;
        tokenStart = position;
        const char c = *position++;
        const auto code = static_cast<unsigned char>(c);
        if (code < 10 || code > 126)
            continue;
        if (isLineEnd(c) || c == '\v' || c == '\f') {
            startLine();
            if (position >= end)
                return End;
            continue;
        }
        if (isSingleCharacterToken(c)) {
            textStart = tokenStart;
            textLength = 1;
            return code;
        }
        const bool wide = c == 'L' && position < end && (*position == '"' || *position == '\'');
        if (wide || c == '"' || c == '\'') {
            const char quote = wide ? *position++ : c;
            skipLiteral(quote);
            if (quote == '\'')
                return Number;
            // Adjacent string literals, across line ends, are one token.
            for (;;) {
                while (position < end && (isBlank(*position) || isLineEnd(*position))) {
                    if (isLineEnd(*position++))
                        startLine();
                }
                if (position >= end || *position != '"')
                    break;
                ++position;
                skipLiteral('"');
            }
            return String;
        }
        if (c == '.') {
            if (end - position >= 2 && position[0] == '.' && position[1] == '.') {
                position += 2;
                return Ellipsis;
            }
            return '.';
        }
        if (c == '/') {
            if (position < end && *position == '/') {
                while (position < end && !isLineEnd(*position))
                    ++position;
                continue;
            }
            if (position < end && *position == '*') {
                ++position;
                commentLine_ = lineCount_;
                const char* start = position;
                while (position < end && *position
                    && !(*position == '*' && position + 1 < end && position[1] == '/')) {
                    if (isLineEnd(*position))
                        ++lineCount_;
                    ++position;
                }
                comment_ = QString::fromLatin1(start, position - start);
                if (position < end && *position == '*')
                    position += 2;
                continue;
            }
            return '/';
        }
        if (c >= '0' && c <= '9') {
            while (position < end && isIdentifierPart(*position))
                ++position;
            return Number;
        }
        if (c == ':') {
            if (position < end && *position == ':') {
                ++position;
                return Scope;
            }
            return ':';
        }
        if (isIdentifierStart(c)) {
            while (position < end && isIdentifierPart(*position))
                ++position;
            const std::string_view word(tokenStart, position - tokenStart);
            const int wordToken = wordCode(word);
            if (wordToken < 0)
                continue;
            textStart = tokenStart;
            textLength = qsizetype(word.size());
            return wordToken;
        }
    }
}
