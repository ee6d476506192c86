/*
 * Converts between a string list and its single text form, the join escaping exactly what the
 * split reads specially, so a list of non-empty items survives the round trip unchanged.
 */
#include "core/EscapedList.h"

QStringList splitEscapedList(const QString& text)
{
    QStringList list;
    QString item;
    const qsizetype length = text.length();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' && i + 1 < length) {
            item += text.at(++i);
        } else if (c == u';') {
            if (!item.isEmpty())
                list.append(item);
            item.clear();
        } else {
            item += c;
        }
    }
    if (!item.isEmpty())
        list.append(item);
    return list;
}

QString escapeListItem(const QString& item)
{
    QString escaped;
    escaped.reserve(item.length());
    for (const QChar c : item) {
        if (c == u';' || c == u'\\')
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

QString joinEscapedList(const QStringList& list)
{
    QString text;
    for (const QString& item : list) {
        if (!text.isEmpty())
            text += u';';
        text += escapeListItem(item);
    }
    return text;
}
