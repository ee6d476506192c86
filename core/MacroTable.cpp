#include "core/MacroTable.h"

#include <vector>

#include <QDate>
#include <QLocale>
#include <QTime>

namespace {

// Enough for any realistic nesting of defaults; a text that keeps regenerating its
// own references (values referring to each other) stops here as it stands.
constexpr int maximumExpansionPasses = 32;
// Values that insert their own reference twice double the text at every pass; no
// further pass starts once the text is this long (far beyond any path or option list,
// and short enough that such a text ends at once).
constexpr qsizetype maximumExpandedLength = qsizetype(1) << 18;

// One left-to-right pass. Sets nested when a reference body held a '$'.
QString expandOnce(const MacroMap& map, const QString& text, bool firstPass, bool& nested)
{
    QString output;
    if (!firstPass)
        output = QStringLiteral("");
    nested = false;
    const qsizetype length = text.length();
    // Each "(" is paired with its ")" once, up front: scanning ahead from every "$(" would
    // make a text full of unclosed references quadratic, and solution files are outside input.
    std::vector<qsizetype> closing(size_t(length), -1);
    std::vector<qsizetype> dollarsFrom(size_t(length) + 1, 0);
    {
        std::vector<qsizetype> open;
        for (qsizetype k = 0; k < length; ++k) {
            const QChar b = text.at(k);
            if (b == u'(') {
                open.push_back(k);
            } else if (b == u')' && !open.empty()) {
                closing[size_t(open.back())] = k;
                open.pop_back();
            }
        }
        for (qsizetype k = length - 1; k >= 0; --k)
            dollarsFrom[size_t(k)] = dollarsFrom[size_t(k) + 1] + (text.at(k) == u'$' ? 1 : 0);
    }
    qsizetype i = 0;
    while (i < length) {
        const QChar c = text.at(i);
        if (c != u'$' || i + 1 >= length || text.at(i + 1) != u'(') {
            output += c;
            ++i;
            continue;
        }
        const qsizetype j = closing[size_t(i + 1)];
        if (j < 0) {
            // An unclosed reference loses its '$'; the rest is copied as plain text
            // (a later "$(" in it is again a reference without its ')').
            if (dollarsFrom[size_t(i + 2 <= length ? i + 2 : length)] > 0)
                nested = true;
            ++i;
            continue;
        }
        if (dollarsFrom[size_t(i + 2)] - dollarsFrom[size_t(j)] > 0)
            nested = true;
        const QString body = text.mid(i + 2, j - i - 2);
        const qsizetype colon = body.indexOf(u':');
        QString name;
        QString defaultText;
        if (colon < 0) {
            name = body;
            defaultText = QStringLiteral("$(") + body + u')';
        } else {
            name = body.left(colon);
            defaultText = body.mid(colon + 1);
        }
        const auto found = map.constFind(name);
        if (found != map.constEnd()) {
            QString systemValue;
            if (systemMacroValue(name, systemValue))
                output += systemValue;
            else
                output += found.value();
        } else {
            output += defaultText;
        }
        i = j + 1;
    }
    return output;
}

} // namespace

MacroTable::MacroTable()
{
    map.insert(QStringLiteral("Date"), QString());
    map.insert(QStringLiteral("Time"), QString());
}

void MacroTable::setMacro(const QString& name, const QString& value)
{
    map.insert(name, value);
}

MacroMap MacroTable::macroMapCopy() const
{
    return map;
}

QString MacroTable::expandMacros(const MacroMap& map, const QString& text)
{
    bool nested = false;
    QString current = expandOnce(map, text, true, nested);
    for (int pass = 1;
         nested && pass < maximumExpansionPasses && current.size() <= maximumExpandedLength;
         ++pass) {
        QString next = expandOnce(map, current, false, nested);
        if (next == current)
            break;
        current = std::move(next);
    }
    return current;
}

bool systemMacroValue(const QString& name, QString& value)
{
    if (name == QLatin1String("Date")) {
        value = QLocale::c().toString(QDate::currentDate(), QStringLiteral("d MMMM yyyy"));
        return true;
    }
    if (name == QLatin1String("Time")) {
        value = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
        return true;
    }
    return false;
}

MacroMap parseMacroList(const QStringList& list)
{
    MacroMap map;
    for (const QString& entry : list) {
        const qsizetype equals = entry.indexOf(u'=');
        if (equals < 0)
            map.insert(entry, QString());
        else
            map.insert(entry.left(equals), entry.mid(equals + 1));
    }
    return map;
}

QStringList macroMapToList(const MacroMap& map)
{
    QStringList list;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        list.append(it.key().trimmed() + u'=' + it.value());
    return list;
}

MacroMap mergeMacroMaps(const MacroMap& first, const MacroMap& second)
{
    MacroMap merged = first;
    for (auto it = second.constBegin(); it != second.constEnd(); ++it)
        merged.insert(it.key(), it.value());
    return merged;
}
