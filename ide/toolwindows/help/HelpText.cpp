/*
 * Prepares help pages for display and indexing: it blanks conditional blocks, strips tags,
 * recognises words, decodes a few entities and reads files within a size limit. The functions keep
 * no state between calls, so they need no particular order. What counts as a word is decided in
 * isHelpWordChar() alone, on which splitHelpWords() relies.
 */
#include "ide/toolwindows/help/HelpText.h"

#include "core/OwnFolder.h"
#include "core/ProductIdentity.h"
#include "core/TextUtils.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <optional>

namespace {

// Whether the block of this directive stays: null when the text is no directive.
std::optional<bool> keepsBlock(const QString& directive, const QStringList& items)
{
    // Items are compared exactly and with case, so one with a space beside its comma does not
    // match.
    const bool ide = items.contains(QString::fromLatin1(productShortName()));
    const bool platform = items.contains(QString::fromLatin1(platformName()));
    if (directive == QLatin1String("#htmlif ide=") || directive == QLatin1String("#htmlif "))
        return ide;
    if (directive == QLatin1String("#htmlif platform="))
        return platform;
    if (directive == QLatin1String("#htmlifnot ide=") || directive == QLatin1String("#htmlifnot "))
        return !ide;
    if (directive == QLatin1String("#htmlifnot platform="))
        return !platform;
    return std::nullopt;
}

} // namespace

void processHtmlConditionals(QString& text)
{
    static const QString directiveStart = QStringLiteral("#htmlif");
    static const QString blockEnd = QStringLiteral("#endhtmlif");
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = text.indexOf(directiveStart, from);
        if (start < 0)
            return;
        const qsizetype open = text.indexOf(QLatin1Char('('), start);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char(')'), open);
        if (close < 0) {
            // Seven is the length of "#htmlif", so the search goes on behind this marker and
            // cannot find it again.
            from = start + 7;
            continue;
        }
        const QStringList items
            = text.mid(open + 1, close - open - 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        // The text between the marker and the parenthesis must equal a known directive; anything
        // else gives null and is left as it stands.
        const std::optional<bool> keep = keepsBlock(text.mid(start, open - start), items);
        if (!keep || *keep) {
            from = start + 7;
            continue;
        }
        const qsizetype end = text.indexOf(blockEnd, start);
        if (end < 0)
            return;
        // Overwriting instead of removing keeps end valid as the place where the next search
        // starts.
        for (qsizetype i = start; i < end + blockEnd.size(); ++i)
            text[i] = QLatin1Char(' ');
        from = end;
    }
}

// Tags are removed before entities are decoded; the other way round, an encoded "&lt;b&gt;" would
// vanish as if it were a tag.
QString stripHtmlTags(const QString& html)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString text = html;
    text.remove(tag);
    return htmlUnescape(text);
}

bool isHelpWordChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9'))
        return true;
    // strchr() also finds the terminating zero, so a zero byte has to be ruled out first.
    return u != 0 && std::strchr("!#$%&/@\\_", u) != nullptr;
}

// Entities are not decoded here. "file_name (new)" gives "file_name" and "new"; a null text gives
// an empty list.
QStringList splitHelpWords(const char* text)
{
    QStringList words;
    if (!text)
        return words;
    const char* p = text;
    while (*p) {
        while (*p && !isHelpWordChar(*p))
            ++p;
        const char* begin = p;
        while (*p && isHelpWordChar(*p))
            ++p;
        if (p > begin)
            words.append(QString::fromLatin1(begin, p - begin));
    }
    return words;
}

// Names are compared with case and with their semicolon: "lt;b" consumes 3 characters, "lt b"
// none. strncmp() stops at the terminator, so text may be shorter than a name.
int decodeHelpEntity(const char* text, char& c)
{
    struct Entity {
        const char* name;
        char character;
    };
    static const Entity entities[]
        = { { "amp;", '&' }, { "apos;", '\'' }, { "gt;", '>' }, { "lt;", '<' }, { "nbsp;", ' ' },
              { "quot;", '"' }, { "middot;", static_cast<char>(0xBB) } };
    for (const Entity& entity : entities) {
        const std::size_t length = std::strlen(entity.name);
        if (std::strncmp(text, entity.name, length) == 0) {
            c = entity.character;
            return static_cast<int>(length);
        }
    }
    return 0;
}

bool readHelpFile(const QString& path, QByteArray* bytes, QString* error, qint64 limit)
{
    QString why;
    if (readOwnFile(path, bytes, &why, limit))
        return true;
    // A failure that came without a reason is reported as a missing file.
    if (error)
        *error = path + QStringLiteral(": ")
            + (why.isEmpty() ? QString::fromLocal8Bit(std::strerror(ENOENT)) : why);
    return false;
}
