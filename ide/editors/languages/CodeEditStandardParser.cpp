#include "ide/editors/languages/CodeEditStandardParser.h"

#include <QStringView>

namespace {

// The C locale's classes of 7-bit characters; a character above U+007F is in none of them.
bool isLetter(char16_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char16_t c)
{
    return c >= '0' && c <= '9';
}

bool isPunctuation(char16_t c)
{
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`')
        || (c >= '{' && c <= '~');
}

bool isWordCharacter(char16_t c)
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
        *out++ = QChar(CodeEditParser::classMarker);
        *out++ = QChar(colourClass);
        current = colourClass;
    }
    void copy(const QChar*& p) { *out++ = *p++; }
    QChar* end()
    {
        *out++ = QChar(0);
        return out;
    }

private:
    QChar* out;
    std::uint16_t current = CodeEditParser::Text;
};

} // namespace

QChar* CodeEditStandardParser::parseLine(const QChar* text, QChar* out)
{
    MarkedUpWriter writer(out);
    if (!text)
        return writer.end();
    const QChar* p = text;
    while (p->unicode() != 0) {
        const char16_t ch = p[0].unicode();
        const char16_t next = p[1].unicode();

        const bool inString = state_ == InDoubleQuotedString || state_ == InSingleQuotedString;
        // A string continued from the line before comes first, even when the line starts "/*".
        if (state_ == InBlockComment || (!inString && ch == '/' && next == '*')) {
            writer.switchTo(Comment);
            if (state_ != InBlockComment) {
                writer.copy(p);
                writer.copy(p);
                state_ = InBlockComment;
            }
            // The closing pair is looked for only after the opening one: "/*/" stays open.
            while (!(p[0] == u'*' && p[1] == u'/')) {
                if (p->unicode() == 0)
                    return writer.end();
                writer.copy(p);
            }
            writer.copy(p);
            writer.copy(p);
            state_ = Normal;
            continue;
        }

        if (inString || ch == '"' || ch == '\'') {
            writer.switchTo(Literal);
            if (!inString) {
                state_ = ch;
                writer.copy(p);
            }
            for (;;) {
                const char16_t c = p->unicode();
                if (c == 0) {
                    // Only a backslash at the line end carries a string over to the next line.
                    state_ = Normal;
                    return writer.end();
                }
                if (c == '\\') {
                    writer.copy(p);
                    if (p->unicode() == 0)
                        return writer.end();
                    writer.copy(p);
                    continue;
                }
                writer.copy(p);
                if (c == state_) {
                    state_ = Normal;
                    break;
                }
            }
            continue;
        }

        if (ch == '#') {
            writer.switchTo(Preprocessor);
            writer.copy(p);
            while (isLetter(p->unicode()) || isDigit(p->unicode()))
                writer.copy(p);
            continue;
        }

        if (ch == '/' && next == '/') {
            writer.switchTo(Comment);
            while (p->unicode() != 0)
                writer.copy(p);
            state_ = Normal;
            return writer.end();
        }

        if (isLetter(ch) || ch == '_') {
            const QChar* end = p;
            while (isWordCharacter(end->unicode()))
                ++end;
            const QStringView word(p, end - p);
            int colourClass = Text;
            if (keywords_.contains(word) || extraKeywords_.contains(word))
                colourClass = Keyword;
            else if (preprocessorWords_.contains(word))
                colourClass = Preprocessor;
            // A word begins with a letter. One that begins with '_' is taken whole only when
            // it is a listed word (_Bool, __interrupt); otherwise the '_' is punctuation.
            if (isLetter(ch) || colourClass != Text) {
                writer.switchTo(colourClass);
                while (p != end)
                    writer.copy(p);
                continue;
            }
        }

        if (isDigit(ch)) {
            writer.switchTo(Literal);
            while (isLetter(p->unicode()) || isDigit(p->unicode()))
                writer.copy(p);
            continue;
        }

        if (isPunctuation(ch) && ch != '$' && ch != '@')
            writer.switchTo(Operator);
        else
            writer.switchTo(Text);
        writer.copy(p);
    }
    return writer.end();
}
