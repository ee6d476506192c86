/*
 * Text helpers for HTML entities, for showing numbers, sizes and paths, and for find and replace.
 * In a search, makeFindRegExp builds the expression, findRegExp steps through its matches until
 * one is acceptable, and expandCaptures fills a replacement from the match handed back.
 */
#include "core/TextUtils.h"

#include <QFileInfo>
#include <QObject>

#include <algorithm>

QString htmlEscape(const QString& text)
{
    QString result = text;
    // First, because the other entities contain ampersands themselves: done last, it would turn <
    // into &lt; and then into &amp;lt;.
    result.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    result.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    result.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    result.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    result.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    result.replace(QChar(0x00B7), QLatin1String("&middot;"));
    return result;
}

QString htmlUnescape(const QString& text)
{
    QString result = text;
    result.replace(QLatin1String("&lt;"), QLatin1String("<"));
    result.replace(QLatin1String("&gt;"), QLatin1String(">"));
    result.replace(QLatin1String("&quot;"), QLatin1String("\""));
    result.replace(QLatin1String("&apos;"), QLatin1String("'"));
    result.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    result.replace(QLatin1String("&middot;"), QString(QChar(0x00B7)));
    // Last, so that an escaped entity such as &amp;lt; is decoded only once.
    result.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return result;
}

QString formatNumber(std::uint32_t n)
{
    // Also covers 0, for which the loop below would leave the text empty.
    if (n < 1000)
        return QString::number(n);
    QString text;
    while (n != 0) {
        // Groups are cut from the low end and zero-padded unless they lead: 1002003 gives 003,
        // then 002, then 1, joined as 1,002,003.
        const QString group = n >= 1000 ? QString::asprintf("%03u", n % 1000) : QString::number(n);
        text = text.isEmpty() ? group : group + QLatin1Char(',') + text;
        n /= 1000;
    }
    return text;
}

QString abbreviatePath(const QString& path, unsigned maxLength)
{
    const qsizetype max = static_cast<qsizetype>(maxLength);
    if (path.size() <= max)
        return path;
    const QString name = QFileInfo(path).fileName();
    if (max < name.size())
        return name;
    const QString marker = QStringLiteral(".../");
    const qsizetype headLength = path.startsWith(QLatin1Char('/')) ? 1 : 0;
    const QString head = path.left(headLength);
    QString rest = path.mid(headLength);
    // Past this check the root, the marker and the bare name fit together, so the loop finds a
    // fitting candidate at the latest when rest is down to the name.
    if ((head + marker + name).size() > max)
        return name;
    for (;;) {
        const QString candidate = head + marker + rest;
        if (candidate.size() <= max)
            return candidate;
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        if (slash < 0)
            return candidate;
        // Drops the leading segment: /a/bb/c.txt with a limit of 10 tries 15, 13 and then 10
        // characters and returns /.../c.txt.
        rest = rest.mid(slash + 1);
    }
}

QString formatSize(std::uint32_t bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 bytes").arg(bytes);
    const std::uint32_t kb = bytes / 1024;
    // Truncated, not rounded: 1536 bytes give 512 * 10 / 1024 = 5, so 1.5 KB, while 1100 bytes
    // give 0 tenths and show as 1 KB.
    const std::uint32_t tenths = ((bytes % 1024) * 10) / 1024;
    if (tenths == 0)
        return QStringLiteral("%1 KB").arg(formatNumber(kb));
    return QStringLiteral("%1.%2 KB").arg(formatNumber(kb)).arg(tenths);
}

// Testing the remainder, instead of adding 1023 before the division, keeps sizes near the top of
// the 32-bit range from wrapping.
QString formatSizeKB(std::uint32_t bytes)
{
    if (bytes == 0)
        return QStringLiteral("0 KB");
    // Rounded up to whole kilobytes: 1 to 1024 bytes are 1 KB.
    return QStringLiteral("%1 KB").arg(formatNumber(bytes / 1024u + (bytes % 1024u != 0)));
}

QString emDash()
{
    return QString(QChar(0x2014));
}

QString leftDoubleQuote()
{
    return QString(QChar(0x201C));
}

QString rightDoubleQuote()
{
    return QString(QChar(0x201D));
}

void prefixEach(QStringList& list, const QString& prefix, const QString& text)
{
    const QStringList items = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& item : items)
        list.append(prefix + item);
}

QString regExpEscape(const QString& text)
{
    static const QString special = QStringLiteral("\\{}[]():?^$.+*,|");
    QString result;
    result.reserve(text.size() * 2);
    for (QChar c : text) {
        if (special.contains(c))
            result += QLatin1Char('\\');
        result += c;
    }
    return result;
}

QRegularExpression makeFindRegExp(const QString& text, bool isRegExp, bool caseSensitive)
{
    // An invalid pattern is not reported here; findRegExp returns -1 for it.
    QRegularExpression rx(isRegExp ? text : regExpEscape(text));
    if (!caseSensitive)
        rx.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
    return rx;
}

namespace {

// ASCII only: an accented letter counts as a boundary in whole-word searches.
bool isWordCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_';
}

// The match that begins nearest at or before start.
QRegularExpressionMatch searchBackward(const QRegularExpression& rx, const QString& text, int start)
{
    // The expression is tried anchored at each offset downwards, so a match may reach past start,
    // and a repetition is met at its tail: \d+ backward from the end of x123 finds 3, not 123.
    for (qsizetype position = std::min<qsizetype>(start, text.size()); position >= 0; --position) {
        QRegularExpressionMatch m = rx.match(text, position, QRegularExpression::NormalMatch,
            QRegularExpression::AnchorAtOffsetMatchOption);
        if (m.hasMatch())
            return m;
    }
    return QRegularExpressionMatch();
}

} // namespace

int findRegExp(const QRegularExpression& rx, const QString& text, int start, bool forward,
    bool wholeWord, QString& matched, QRegularExpressionMatch* match)
{
    if (!rx.isValid() || start < 0)
        return -1;
    if (!forward && start > text.size())
        start = static_cast<int>(text.size());
    while (start >= 0 && start <= text.size()) {
        const QRegularExpressionMatch m
            = forward ? rx.match(text, start) : searchBackward(rx, text, start);
        if (!m.hasMatch())
            return -1;
        const qsizetype position = m.capturedStart(0);
        const qsizetype length = m.capturedLength(0);
        bool accepted = length > 0;
        if (accepted && wholeWord) {
            if (position > 0 && isWordCharacter(text.at(position - 1)))
                accepted = false;
            if (position + length < text.size() && isWordCharacter(text.at(position + length)))
                accepted = false;
        }
        if (accepted) {
            matched = m.captured(0);
            if (match)
                *match = m;
            return static_cast<int>(position);
        }
        // Resumes one character from the rejected match, not past its end, so overlapping matches
        // are still tried. For the whole word cat in "concat cat", the match at 3 follows an n and
        // fails; the search goes on from 4 and finds 7.
        start = static_cast<int>(forward ? position + 1 : position - 1);
    }
    return -1;
}

void expandCaptures(const QRegularExpressionMatch& match, QString& replacement)
{
    // One digit is read, so \10 is group 1 followed by a 0. A group that took no part in the match
    // has an empty text, which removes its placeholder.
    for (int n = 0; n <= 9; ++n)
        replacement.replace(QLatin1Char('\\') + QString::number(n), match.captured(n));
}

bool isDescendantOf(const QObject* object, const QObject* ancestor)
{
    // Ends at null before comparing, so a null object or a null ancestor gives false.
    for (; object; object = object->parent()) {
        if (object == ancestor)
            return true;
    }
    return false;
}
