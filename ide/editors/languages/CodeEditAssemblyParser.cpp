/*
 * Colours a line of assembly in one pass from left to right, copying it through the writer, which
 * adds a marker where the colour class changes. A comment or string left open by the line before
 * is finished first, by way of state_. The order of the tests matters: quotes, ";", "." and "$"
 * are punctuation characters too, so the punctuation test has to come after theirs.
 */
#include "ide/editors/languages/CodeEditAssemblyParser.h"

#include "ide/editors/languages/ColouringScanner.h"

#include <QStringView>

using namespace colouring;

namespace {

// The dot keeps a mnemonic and its suffix one word: "mov.b" is coloured whole.
bool isAssemblyWordCharacter(char16_t c)
{
    return isWordCharacter(c) || c == '.' || c == '$' || c == '@';
}

} // namespace

CodeEditAssemblyParser::CodeEditAssemblyParser()
{
    // Each register in lower and in upper case; mixed spellings such as Sp are no registers.
    registers_ = QStringList { "r0", "R0", "r1", "R1", "r2", "R2", "r3", "R3", "r4", "R4", "r5",
        "R5", "r6", "R6", "r7", "R7", "r8", "R8", "r9", "R9", "r10", "R10", "r11", "R11", "r12",
        "R12", "r13", "R13", "r14", "R14", "r15", "R15", "sr", "SR", "pc", "PC", "sp", "SP" };
}

QChar* CodeEditAssemblyParser::parseLine(const QChar* text, QChar* out)
{
    MarkedUpWriter writer(out);
    if (!text)
        return writer.end();
    const QChar* p = text;
    // A "#" at the start of a line that continues a block comment or string belongs to that, hence
    // the state test.
    if (state_ == Normal && p->unicode() == '#') {
        writer.switchTo(Preprocessor);
        writer.copyRest(p);
        return writer.end();
    }
    // The runs of white space met so far: 1 while in the mnemonic field.
    int field = 0;
    while (p->unicode() != 0) {
        const char16_t ch = p[0].unicode();
        const char16_t next = p[1].unicode();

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
        if (ch == ';' || (ch == '/' && next == '/')) {
            writer.switchTo(Comment);
            writer.copyRest(p);
            state_ = Normal;
            return writer.end();
        }
        if (isLetter(ch) || ch == '.') {
            const QChar* end = p;
            while (isAssemblyWordCharacter(end->unicode()))
                ++end;
            int colourClass = Text;
            // In " mov r5, r6" the leading blank makes field 1, so mov is a keyword; the next
            // blank makes it 2, so r5 and r6 are looked up as registers. The field test comes
            // first, so a register name in the mnemonic field is coloured as a keyword.
            if (field == 1)
                colourClass = Keyword;
            else if (registers_.contains(QStringView(p, end - p)))
                colourClass = Register;
            writer.switchTo(colourClass);
            while (p != end)
                writer.copy(p);
            continue;
        }
        // "$1F" becomes one literal; a "$" without a hexadecimal digit after it falls through to
        // punctuation.
        if (isDigit(ch) || (ch == '$' && isHexDigit(next))) {
            writer.switchTo(Literal);
            writer.copy(p);
            while (isLetter(p->unicode()) || isDigit(p->unicode()))
                writer.copy(p);
            continue;
        }
        if (isPunctuation(ch)) {
            writer.switchTo(Operator);
            writer.copy(p);
            continue;
        }
        // Blanks inside comments and strings are copied by those scanners and do not advance the
        // field.
        if (isWhiteSpace(ch)) {
            // The run keeps the class in force.
            ++field;
            while (isWhiteSpace(p->unicode()))
                writer.copy(p);
            continue;
        }
        writer.switchTo(Text);
        writer.copy(p);
    }
    return writer.end();
}
