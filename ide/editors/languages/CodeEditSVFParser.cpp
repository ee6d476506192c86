/*
 * Colours a line of SVF in one pass that neither reads nor changes state_, so a line comes out the
 * same whatever precedes it. Words are matched in lower case against two lists, and what is in
 * neither counts as data.
 */
#include "ide/editors/languages/CodeEditSVFParser.h"

#include "ide/editors/languages/ColouringScanner.h"

#include <QString>

using namespace colouring;

CodeEditSVFParser::CodeEditSVFParser()
{
    commandWords_ = QStringList { "enddr", "endir", "frequency", "hdr", "hir", "pio", "piomap",
        "runtest", "sdr", "sir", "state", "tdr", "tir", "trst", "tdi", "tdo", "mask", "smask",
        "endstate", "maximum" };
    parameterWords_ = QStringList { "reset", "idle", "drselect", "drcapture", "drshift", "drpause",
        "drexit1", "drexit2", "drupdate", "irselect", "ircapture", "irshift", "irpause", "irexit1",
        "irexit2", "irupdate", "hz", "in", "out", "tck", "inout", "sec", "on", "off", "z",
        "absent" };
}

QChar* CodeEditSVFParser::parseLine(const QChar* text, QChar* out)
{
    MarkedUpWriter writer(out);
    if (!text)
        return writer.end();
    const QChar* p = text;
    while (p->unicode() != 0) {
        const char16_t ch = p[0].unicode();
        // Both comment openers are punctuation characters, so this test has to come before the
        // operator test.
        if (ch == '!' || (ch == '/' && p[1] == u'/')) {
            writer.switchTo(Comment);
            writer.copyRest(p);
            return writer.end();
        }
        if (isLetter(ch) || isDigit(ch)) {
            const QChar* end = p;
            while (isWordCharacter(end->unicode()))
                ++end;
            // Numbers and the hexadecimal data in parentheses are words of neither list.
            const QString word = QString(p, end - p).toLower();
            // In "SDR 8 TDI (FF)" SDR and TDI are keywords, while 8 and FF match nothing and stay
            // literals. The command list is searched first and wins if a word is in both.
            int colourClass = Literal;
            if (commandWords_.contains(word))
                colourClass = Keyword;
            else if (parameterWords_.contains(word))
                colourClass = Preprocessor;
            writer.switchTo(colourClass);
            while (p != end)
                writer.copy(p);
            continue;
        }
        // A space keeps the class in force and so needs no marker; a tab switches to text.
        if (isPunctuation(ch))
            writer.switchTo(Operator);
        else if (ch != ' ')
            writer.switchTo(Text);
        writer.copy(p);
    }
    return writer.end();
}
