#include "ide/toolwindows/help/HelpText.h"

#include "core/ProductIdentity.h"
#include "core/TextUtils.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether the block of this directive stays: null when the text is no directive.
std::optional<bool> keepsBlock(const QString& directive, const QStringList& items)
{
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
            from = start + 7;
            continue;
        }
        const QStringList items
            = text.mid(open + 1, close - open - 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        const std::optional<bool> keep = keepsBlock(text.mid(start, open - start), items);
        if (!keep || *keep) {
            from = start + 7;
            continue;
        }
        const qsizetype end = text.indexOf(blockEnd, start);
        if (end < 0)
            return;
        for (qsizetype i = start; i < end + blockEnd.size(); ++i)
            text[i] = QLatin1Char(' ');
        from = end;
    }
}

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
    return u != 0 && std::strchr("!#$%&/@\\_", u) != nullptr;
}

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
    const auto refuse = [&](const QString& why) {
        if (error)
            *error = path + QStringLiteral(": ") + why;
        return false;
    };
    bytes->clear();
    // Opened without waiting: a FIFO with no writer would otherwise hold the program.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return refuse(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat status { };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return refuse(QStringLiteral("not a regular file"));
    }
    if (status.st_size > limit) {
        ::close(fd);
        return refuse(QStringLiteral("larger than %1 bytes").arg(limit));
    }
    bytes->reserve(qsizetype(status.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int code = errno;
            ::close(fd);
            bytes->clear();
            return refuse(QString::fromLocal8Bit(std::strerror(code)));
        }
        if (n == 0)
            break;
        // A file that grows while it is read stops at the limit as well.
        if (bytes->size() + n > limit) {
            ::close(fd);
            bytes->clear();
            return refuse(QStringLiteral("larger than %1 bytes").arg(limit));
        }
        bytes->append(buffer, n);
    }
    ::close(fd);
    return true;
}
