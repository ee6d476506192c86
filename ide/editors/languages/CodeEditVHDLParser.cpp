/*
 * Colours a line of VHDL in one pass, carrying an open string or character literal to the next
 * line in state_. The difficulty is the tick, which is either an operator or an opening quote;
 * afterIdentifier, kept up to date by the branches as they copy, decides between them. Words are
 * looked up in keywords_ alone.
 */
#include "ide/editors/languages/CodeEditVHDLParser.h"

#include "ide/editors/languages/ColouringScanner.h"

#include <QStringView>

using namespace colouring;

CodeEditVHDLParser::CodeEditVHDLParser()
{
    // Lower-case spellings only; the reserved words not and shared are left out.
    keywords_ = QStringList { "abs", "access", "after", "alias", "all", "and", "architecture",
        "array", "assert", "attribute", "begin", "block", "body", "buffer", "bus", "case",
        "component", "configuration", "constant", "disconnect", "downto", "else", "elsif", "end",
        "entity", "exit", "file", "for", "function", "generate", "generic", "group", "guarded",
        "if", "impure", "in", "inertial", "inout", "is", "label", "library", "linkage", "literal",
        "loop", "map", "mod", "nand", "new", "next", "nor", "null", "of", "on", "open", "or",
        "others", "out", "package", "port", "postponed", "procedure", "process", "pure", "range",
        "record", "register", "reject", "rem", "report", "return", "rol", "ror", "select",
        "severity", "signal", "sla", "sll", "sra", "srl", "subtype", "then", "to", "transport",
        "type", "unaffected", "units", "until", "use", "variable", "wait", "when", "while", "with",
        "xnor", "xor" };
}

QChar* CodeEditVHDLParser::parseLine(const QChar* text, QChar* out)
{
    MarkedUpWriter writer(out);
    if (!text)
        return writer.end();
    const QChar* p = text;
    // In "clk'event" the tick follows a word and is an operator; in "('1')" it follows punctuation
    // and opens a literal. The flag is local, so a word at the end of one line does not affect a
    // tick that starts the next.
    bool afterIdentifier = false;
    while (p->unicode() != 0) {
        const char16_t ch = p[0].unicode();
        if (state_ == InDoubleQuotedString) {
            if (!copyQuoted(writer, p, state_))
                return writer.end();
            continue;
        }
        // Clearing the flag lets a literal follow: in "bit'('1')" the first tick is an operator,
        // the second opens '1'.
        if (ch == '\'' && afterIdentifier) {
            writer.switchTo(Operator);
            writer.copy(p);
            afterIdentifier = false;
            continue;
        }
        // A literal continued from the line before gets here even if the line starts with a tick,
        // because afterIdentifier is still false then.
        if (state_ == InSingleQuotedString || ch == '"' || ch == '\'') {
            if (!copyQuoted(writer, p, state_))
                return writer.end();
            continue;
        }
        // A single "-" falls through to the operators.
        if (ch == '-' && p[1] == u'-') {
            writer.switchTo(Comment);
            writer.copyRest(p);
            state_ = Normal;
            return writer.end();
        }
        if (isLetter(ch)) {
            const QChar* end = p;
            while (isWordCharacter(end->unicode()))
                ++end;
            writer.switchTo(keywords_.contains(QStringView(p, end - p)) ? Keyword : Text);
            while (p != end)
                writer.copy(p);
            afterIdentifier = true;
            continue;
        }
        // Digits and letters are taken, but not "#": "16#FF#" gives the literal 16, an operator,
        // the word FF and another operator.
        if (isDigit(ch)) {
            writer.switchTo(Literal);
            while (isLetter(p->unicode()) || isDigit(p->unicode()))
                writer.copy(p);
            afterIdentifier = false;
            continue;
        }
        if (isPunctuation(ch) && ch != '$' && ch != '@') {
            writer.switchTo(Operator);
            writer.copy(p);
            afterIdentifier = false;
            continue;
        }
        // A space keeps the class in force, while a tab or a character outside the 7-bit range
        // switches to text.
        if (ch != ' ')
            writer.switchTo(Text);
        // White space leaves the flag alone, so the tick in "clk 'event" is still an operator.
        if (!isWhiteSpace(ch))
            afterIdentifier = false;
        writer.copy(p);
    }
    return writer.end();
}
