#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// The text log's attribute byte: foreground colour index in bits 0-2, background colour
// index in bits 3-5, bold in bit 6, underline in bit 7.
namespace TextLogAttribute {
constexpr quint8 initial = 0x38; // black on white, neither bold nor underlined
constexpr int foreground(quint8 attribute)
{
    return attribute & 7;
}
constexpr int background(quint8 attribute)
{
    return (attribute >> 3) & 7;
}
constexpr bool bold(quint8 attribute)
{
    return attribute & 0x40;
}
constexpr bool underline(quint8 attribute)
{
    return attribute & 0x80;
}
} // namespace TextLogAttribute

// A stretch of displayed characters (escape sequences excluded) in one attribute.
struct TextLogRun {
    int start = 0; // index of the first character in the text
    int length = 0;
    quint8 attribute = TextLogAttribute::initial;
};

struct TextLogEscapeReading {
    QList<TextLogRun> runs;
    quint8 endAttribute = TextLogAttribute::initial;
};

// Reads the ANSI colour sequences of one line of text: ESC '[', digits and ';', and one
// final character. Only sequences ending in 'm' change the attribute; none is displayed.
// Text comes from tools and serial ports, so anything goes: a sequence left open at the
// end of the text is taken as one still arriving and hides the rest, a lone ESC not
// followed by '[' is an ordinary character, and numbers too large for any meaning are
// ignored.
TextLogEscapeReading readTextLogEscapes(QStringView text, quint8 startAttribute);

// The length of the escape sequence at index i, or 0 when none starts there.
int textLogEscapeLength(QStringView text, int index);
// The text without its escape sequences.
QString stripTextLogEscapes(QStringView text);

// Display columns: a tab advances to the next multiple of the tab width, an escape
// sequence takes none, every other character one.
constexpr int textLogTabWidth = 8;
int textLogDisplayWidth(QStringView text);
// The display column at which the character at index starts (the width for the end).
int textLogDisplayColumn(QStringView text, int index);
// The index of the character that covers the display column (the length past the end).
int textLogCharacterIndex(QStringView text, int column);
