#include "core/OwnFolder.h"

#include "core/AtomicFile.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString inTheWay(const QString& path, int code)
{
    if (code == ELOOP)
        return path + QStringLiteral(" is a symbolic link, which is left alone");
    if (code == ENOTDIR)
        return path + QStringLiteral(" is not a folder");
    return path + QStringLiteral(": ") + systemErrorText(code);
}

// Walks the names of relative below base, creating the missing ones when asked; the
// descriptor of the last folder, or -1 with why in refusal (a missing folder that is not
// to be made gives -1 and no refusal).
int walk(const QString& base, const QString& relative, bool create, QString* refusal)
{
    if (create && !QDir().mkpath(base)) {
        *refusal = base + QStringLiteral(": ") + systemErrorText(errno ? errno : EACCES);
        return -1;
    }
    int fd = ::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        // The user's own folder is the user's to fix; only the names below it are looked at
        // when nothing is made.
        if (create)
            *refusal = inTheWay(base, errno);
        return -1;
    }
    QString path = base;
    for (const QString& name : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + name;
        const QByteArray native = QFile::encodeName(name);
        if (create && ::mkdirat(fd, native.constData(), 0700) != 0 && errno != EEXIST) {
            *refusal = inTheWay(path, errno);
            ::close(fd);
            return -1;
        }
        const int next
            = ::openat(fd, native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int code = errno;
        ::close(fd);
        if (next < 0) {
            // A link to a folder opens as ENOTDIR with O_NOFOLLOW on some systems.
            struct stat status { };
            const bool link = ::lstat(QFile::encodeName(path).constData(), &status) == 0
                && S_ISLNK(status.st_mode);
            if (link || code != ENOENT || create)
                *refusal = inTheWay(path, link ? ELOOP : code);
            return -1;
        }
        fd = next;
    }
    return fd;
}

} // namespace

QString makeOwnFolder(const QString& base, const QString& relative, bool ownerOnly)
{
    QString refusal;
    const int fd = walk(base, relative, true, &refusal);
    if (fd < 0)
        return refusal.isEmpty() ? base + QStringLiteral(": cannot be made") : refusal;
    QString result;
    if (ownerOnly && ::fchmod(fd, S_IRWXU) != 0)
        result = QDir(base).filePath(relative) + QStringLiteral(": ") + systemErrorText(errno);
    ::close(fd);
    return result;
}

QString ownFolderRefusal(const QString& base, const QString& relative)
{
    QString refusal;
    const int fd = walk(base, relative, false, &refusal);
    if (fd >= 0)
        ::close(fd);
    return refusal;
}

namespace {

bool readRegularFile(
    const QString& path, bool followLinks, QByteArray* bytes, QString* error, qint64 limit)
{
    const auto refuse = [&](const QString& why) {
        if (error)
            *error = why;
        bytes->clear();
        return false;
    };
    bytes->clear();
    // Opened without waiting: a FIFO with no writer would otherwise hold the program.
    const int fd = platform::openRegularFileDescriptor(QFile::encodeName(path).toStdString(),
        nullptr, followLinks ? platform::Links::Follow : platform::Links::Refuse);
    if (fd < 0 && (errno == EINVAL || errno == EISDIR))
        return refuse(QString::fromLatin1(platform::notRegularFileText()));
    if (fd < 0)
        return refuse(errno == ENOENT ? QString() : systemErrorText(errno));
    struct stat status { };
    if (::fstat(fd, &status) != 0) {
        const int code = errno;
        ::close(fd);
        return refuse(systemErrorText(code));
    }
    if (status.st_size > limit) {
        ::close(fd);
        return refuse(QStringLiteral("it is larger than %1 bytes").arg(limit));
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
            return refuse(systemErrorText(code));
        }
        if (n == 0)
            break;
        // A file that grows while it is read is taken as it was when opened: at most the
        // size seen then, and never past the limit.
        if (bytes->size() + n > status.st_size) {
            bytes->append(buffer, qsizetype(status.st_size - bytes->size()));
            break;
        }
        if (bytes->size() + n > limit) {
            ::close(fd);
            return refuse(QStringLiteral("it is larger than %1 bytes").arg(limit));
        }
        bytes->append(buffer, n);
    }
    ::close(fd);
    if (error)
        error->clear();
    return true;
}

} // namespace

bool readOwnFile(const QString& path, QByteArray* bytes, QString* error, qint64 limit)
{
    return readRegularFile(path, true, bytes, error, limit);
}

bool readOwnRecord(const QString& path, QByteArray* bytes, QString* error, qint64 limit)
{
    return readRegularFile(path, false, bytes, error, limit);
}
