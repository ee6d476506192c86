#include "ide/widgets/TextLogEscapes.h"

namespace {

constexpr QChar escape(0x1b);
constexpr QChar tab(u'\t');
// Larger parameters mean nothing to the reader; capping them keeps long digit runs from
// overflowing.
constexpr int parameterCap = 10000;

bool isParameterCharacter(QChar c)
{
    return (c >= u'0' && c <= u'9') || c == u';';
}

quint8 applyParameter(quint8 attribute, int parameter)
{
    if (parameter >= 30 && parameter <= 37)
        return quint8((attribute & ~0x07) | (parameter - 30));
    if (parameter >= 40 && parameter <= 47)
        return quint8((attribute & ~0x38) | ((parameter - 40) << 3));
    switch (parameter) {
    case 0:
        return attribute & ~0xc0;
    case 1:
        return attribute | 0x40;
    case 22:
        return attribute & ~0x40;
    case 4:
        return attribute | 0x80;
    case 24:
        return attribute & ~0x80;
    default:
        return attribute;
    }
}

// Applies the parameters between '[' and the final 'm'.
quint8 applySequence(quint8 attribute, QStringView parameters)
{
    int value = 0;
    for (const QChar c : parameters) {
        if (c == u';') {
            attribute = applyParameter(attribute, value);
            value = 0;
        } else if (value < parameterCap) {
            value = value * 10 + (c.unicode() - u'0');
        }
    }
    return applyParameter(attribute, value);
}

} // namespace

int textLogEscapeLength(QStringView text, int index)
{
    const int size = int(text.size());
    if (index < 0 || index >= size || text[index] != escape)
        return 0;
    if (index + 1 == size)
        return 1; // the rest of a sequence still to come
    if (text[index + 1] != u'[')
        return 0;
    int end = index + 2;
    while (end < size && isParameterCharacter(text[end]))
        ++end;
    if (end == size)
        return end - index;
    return end + 1 - index;
}

TextLogEscapeReading readTextLogEscapes(QStringView text, quint8 startAttribute)
{
    TextLogEscapeReading reading;
    quint8 attribute = startAttribute;
    const int size = int(text.size());
    int runStart = 0;
    auto flush = [&](int end) {
        if (end > runStart)
            reading.runs.append(TextLogRun { runStart, end - runStart, attribute });
    };
    for (int i = 0; i < size;) {
        const int length = textLogEscapeLength(text, i);
        if (length == 0) {
            ++i;
            continue;
        }
        flush(i);
        const int last = i + length - 1;
        if (length >= 3 && text[last] == u'm')
            attribute = applySequence(attribute, text.mid(i + 2, length - 3));
        i += length;
        runStart = i;
    }
    flush(size);
    reading.endAttribute = attribute;
    return reading;
}

QString stripTextLogEscapes(QStringView text)
{
    if (!text.contains(escape))
        return text.toString();
    QString result;
    result.reserve(text.size());
    for (const TextLogRun& run : readTextLogEscapes(text, TextLogAttribute::initial).runs)
        result += text.mid(run.start, run.length);
    return result;
}

namespace {

// Walks the displayed characters, calling visit(index, startColumn, endColumn) for each;
// visit returns false to stop. Returns the column reached.
template <typename Visit> int walkColumns(QStringView text, Visit visit)
{
    int column = 0;
    const int size = int(text.size());
    for (int i = 0; i < size;) {
        const int length = textLogEscapeLength(text, i);
        if (length > 0) {
            i += length;
            continue;
        }
        const int next
            = text[i] == tab ? (column / textLogTabWidth + 1) * textLogTabWidth : column + 1;
        if (!visit(i, column, next))
            return column;
        column = next;
        ++i;
    }
    return column;
}

bool isPlain(QStringView text)
{
    return !text.contains(escape) && !text.contains(tab);
}

} // namespace

int textLogDisplayWidth(QStringView text)
{
    if (isPlain(text))
        return int(text.size());
    return walkColumns(text, [](int, int, int) { return true; });
}

int textLogDisplayColumn(QStringView text, int index)
{
    if (isPlain(text))
        return qBound(0, index, int(text.size()));
    return walkColumns(text, [index](int i, int, int) { return i < index; });
}

int textLogCharacterIndex(QStringView text, int column)
{
    if (isPlain(text))
        return qBound(0, column, int(text.size()));
    int found = int(text.size());
    walkColumns(text, [&](int i, int, int end) {
        if (column < end) {
            found = i;
            return false;
        }
        return true;
    });
    return found;
}
