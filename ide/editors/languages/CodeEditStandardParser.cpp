/*
 * Scans a line of a C-like language in one pass, each branch taking a whole token and starting the
 * loop again. The constructs that can span lines are tested first, because state_ may say that the
 * line begins inside one. The word lists are read afresh for each word, so the same code serves
 * each subclass, whatever it put in them.
 */
#include "ide/editors/languages/CodeEditStandardParser.h"

#include "ide/editors/languages/ColouringScanner.h"

#include <QStringView>

using namespace colouring;

QChar* CodeEditStandardParser::parseLine(const QChar* text, QChar* out)
{
    MarkedUpWriter writer(out);
    if (!text)
        return writer.end();
    const QChar* p = text;
    while (p->unicode() != 0) {
        const char16_t ch = p[0].unicode();
        // Reading one character ahead stays within the text: ch is not the end character, so next
        // is at worst that.
        const char16_t next = p[1].unicode();

        // A string continued from the line before comes first, even when the line starts "/*".
        if (state_ == InBlockComment || (!isQuoteState(state_) && opensBlockComment(p))) {
            if (!copyBlockComment(writer, p, state_))
                return writer.end();
            continue;
        }

        if (isQuoteState(state_) || ch == '"' || ch == '\'') {
            if (!copyQuoted(writer, p, state_))
                return writer.end();
            continue;
        }

        // A "#" is coloured wherever it stands outside comments and strings, together with the
        // word glued to it. In "# define" the class covers the "#" alone, and define goes through
        // the word lists.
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
            // Keywords win over preprocessor words when a word is in both.
            if (keywords_.contains(word) || extraKeywords_.contains(word))
                colourClass = Keyword;
            else if (preprocessorWords_.contains(word))
                colourClass = Preprocessor;
            // A word begins with a letter. One that begins with '_' is taken whole only when
            // it is a listed word (_Bool, __interrupt); otherwise the '_' is punctuation.
            if (isLetter(ch) || colourClass != Text) {
                // When this is skipped for an unlisted "_name", p has not moved: the "_" is copied
                // below as an operator and the next turn scans "name" as a word of its own.
                writer.switchTo(colourClass);
                while (p != end)
                    writer.copy(p);
                continue;
            }
        }

        // Letters are taken too, so "0x1F" is one literal; "1.5e3" gives the literal 1, an
        // operator and the literal 5e3.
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
