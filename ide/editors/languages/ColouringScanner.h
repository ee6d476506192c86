#pragma once

#include "ide/editors/languages/CodeEditParser.h"

#include <cstdint>

// What the colouring parsers share: the C locale's classes of 7-bit characters, the writer of
// marked-up lines and the scanners of block comments and quoted strings.
namespace colouring {

// A character above U+007F is in none of these classes.
inline bool isLetter(char16_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline bool isDigit(char16_t c)
{
    return c >= '0' && c <= '9';
}

inline bool isHexDigit(char16_t c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

inline bool isPunctuation(char16_t c)
{
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`')
        || (c >= '{' && c <= '~');
}

inline bool isWhiteSpace(char16_t c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

inline bool isWordCharacter(char16_t c)
{
    return isLetter(c) || isDigit(c) || c == '_';
}

// Writes a marker only when the class changes, so a line costs at most three characters
// for each of its own plus the end character.
class MarkedUpWriter {
public:
    explicit MarkedUpWriter(QChar* out)
        : out(out)
    {
    }

    void switchTo(std::uint16_t colourClass)
    {
        if (colourClass == current)
            return;
        mark(colourClass);
    }
    // Writes the marker even when the class is already in force.
    void mark(std::uint16_t colourClass)
    {
        *out++ = QChar(CodeEditParser::classMarker);
        *out++ = QChar(colourClass);
        current = colourClass;
    }
    void copy(const QChar*& p) { *out++ = *p++; }
    void copyRest(const QChar*& p)
    {
        while (p->unicode() != 0)
            copy(p);
    }
    QChar* end()
    {
        *out++ = QChar(0);
        return out;
    }

private:
    QChar* out;
    std::uint16_t current = CodeEditParser::Text;
};

constexpr std::int32_t normalState = 0;
constexpr std::int32_t blockCommentState = 1;

inline bool opensBlockComment(const QChar* p)
{
    return p[0] == u'/' && p[1] == u'*';
}

// Copies a block comment that starts at p (or, in the block comment state, continues from
// the line before) in the comment class. Returns false when the line ends inside it.
inline bool copyBlockComment(MarkedUpWriter& writer, const QChar*& p, std::int32_t& state)
{
    writer.switchTo(CodeEditParser::Comment);
    if (state != blockCommentState) {
        writer.copy(p);
        writer.copy(p);
        state = blockCommentState;
    }
    // The closing pair is looked for only after the opening one: "/*/" stays open.
    while (!(p[0] == u'*' && p[1] == u'/')) {
        if (p->unicode() == 0)
            return false;
        writer.copy(p);
    }
    writer.copy(p);
    writer.copy(p);
    state = normalState;
    return true;
}

inline bool isQuoteState(std::int32_t state)
{
    return state == '"' || state == '\'';
}

// Copies a string or character literal that opens at p (or continues from the line before
// when state is a quote) in the literal class. Returns false when the line ends inside it:
// a backslash at the line end keeps the string open for the next line, any other end
// closes it.
inline bool copyQuoted(MarkedUpWriter& writer, const QChar*& p, std::int32_t& state)
{
    writer.switchTo(CodeEditParser::Literal);
    if (!isQuoteState(state)) {
        state = p->unicode();
        writer.copy(p);
    }
    for (;;) {
        const char16_t c = p->unicode();
        if (c == 0) {
            state = normalState;
            return false;
        }
        if (c == '\\') {
            writer.copy(p);
            if (p->unicode() == 0)
                return false;
            writer.copy(p);
            continue;
        }
        writer.copy(p);
        if (c == state) {
            state = normalState;
            return true;
        }
    }
}

} // namespace colouring
