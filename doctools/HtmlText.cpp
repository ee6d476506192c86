#include "doctools/HtmlText.h"

QString withCharacterReferences(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80) {
            result += c;
            continue;
        }
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            code = QChar::surrogateToUcs4(c, text.at(++i));
        else if (c.isSurrogate())
            code = QChar::ReplacementCharacter;
        result += QStringLiteral("&#") + QString::number(code) + QLatin1Char(';');
    }
    return result;
}

QByteArray asciiBytes(const QString& text)
{
    return withCharacterReferences(text).toLatin1();
}

QString escapeHtmlEntities(const QString& text)
{
    QString result = text;
    result.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    result.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    result.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    result.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    result.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
    // A character reference, which every XML reader takes, where HTML's named entity
    // would make the file unreadable as XML (the -hct template pass reads it back).
    result.replace(QChar(0x00B7), QStringLiteral("&#183;"));
    return result;
}
